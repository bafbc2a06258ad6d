#version 300 es
// Sine offset: slices of the picture slide along their own length. Horizontally (pDir 0) each
// row moves sideways by zoom pixels (Zoom is the zoom over the height) times the sine of
// Offset + y * WaveIncrement degrees; vertically (pDir 1) each column moves up or down by
// Zoom times the sine of Offset + x * WaveIncrement * height / width degrees.
precision highp float;
in vec2 picturePoint;
uniform sampler2D imgTexture;
uniform highp mat3 textureMatrix;
uniform float Zoom;
uniform float WaveIncrement;
uniform float Offset;
uniform int pDir;
out vec4 fragColor;

void main() {
    vec2 p = picturePoint;
    vec2 size = vec2(textureSize(imgTexture, 0));
    if (pDir == 0) {
        p.x += Zoom * size.y / size.x * sin(radians(Offset + p.y * WaveIncrement));
    } else {
        p.y += Zoom * sin(radians(Offset + p.x * WaveIncrement * size.y / size.x));
    }
    fragColor = texture(imgTexture, (textureMatrix * vec3(p, 1.0)).xy);
}
