#version 300 es
// Perspective: the picture on a plane that recedes from one edge to the other. Horizontally
// (pDir 0) the column at x is scaled about the middle row by 1 / g(x), where g goes linearly
// from fA at the left edge to fB at the right one; vertically (pDir 1) the row at y is scaled
// about the middle column likewise from the top to the bottom.
precision highp float;
in vec2 picturePoint;
uniform sampler2D imgTexture;
uniform highp mat3 textureMatrix;
uniform float fA;
uniform float fB;
uniform int pDir;
out vec4 fragColor;

void main() {
    vec2 p = picturePoint;
    if (pDir == 0) {
        p.y = 0.5 + (p.y - 0.5) * mix(fA, fB, p.x);
    } else {
        p.x = 0.5 + (p.x - 0.5) * mix(fA, fB, p.y);
    }
    fragColor = texture(imgTexture, (textureMatrix * vec3(p, 1.0)).xy);
}
