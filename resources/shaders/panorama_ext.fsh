#version 300 es
// Panorama: the picture seen on the inside of a cylinder. Horizontally (pDir 0) each column is
// stretched about the middle row by 1 / (1 - fB (1 - sin(pi x))), fB being the zoom over the
// height: the middle column keeps its size, the edges grow by zoom pixels. Vertically (pDir 1)
// the same with rows and columns exchanged.
precision highp float;
in vec2 picturePoint;
uniform sampler2D imgTexture;
uniform highp mat3 textureMatrix;
uniform float fB;
uniform int pDir;
out vec4 fragColor;

void main() {
    vec2 p = picturePoint;
    if (pDir == 0) {
        p.y = 0.5 + (p.y - 0.5) * (1.0 - fB * (1.0 - sin(3.14159265 * p.x)));
    } else {
        p.x = 0.5 + (p.x - 0.5) * (1.0 - fB * (1.0 - sin(3.14159265 * p.y)));
    }
    fragColor = texture(imgTexture, (textureMatrix * vec3(p, 1.0)).xy);
}
