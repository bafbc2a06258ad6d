#version 300 es
// Sine wave: the picture waves across its length. Horizontally (pDir 0) each column moves up
// or down by Zoom (the zoom over the height) times the sine of Offset + x * WaveIncrement *
// height / width degrees, which makes the set number of waves over the width; vertically
// (pDir 1) each row moves sideways by Zoom (the zoom over the width) times the sine of
// Offset + y * WaveIncrement degrees.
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
        p.y += Zoom * sin(radians(Offset + p.x * WaveIncrement * size.y / size.x));
    } else {
        p.x += Zoom * sin(radians(Offset + p.y * WaveIncrement));
    }
    fragColor = texture(imgTexture, (textureMatrix * vec3(p, 1.0)).xy);
}
