#version 300 es
// Bilinear ramp of the four corners held in colorMatrix's columns: top-left, top-right,
// bottom-left, bottom-right.
precision mediump float;
in vec2 corner;
uniform mat4 colorMatrix;
uniform vec4 blendColor;
out vec4 fragColor;

void main() {
    vec4 top = mix(colorMatrix[0], colorMatrix[1], corner.x);
    vec4 bottom = mix(colorMatrix[2], colorMatrix[3], corner.x);
    fragColor = mix(top, bottom, corner.y) * blendColor;
}
