// Bilinear ramp of the four corners for ES 2 contexts.
precision mediump float;
varying vec2 corner;
uniform mat4 colorMatrix;
uniform vec4 blendColor;

void main() {
    vec4 top = mix(colorMatrix[0], colorMatrix[1], corner.x);
    vec4 bottom = mix(colorMatrix[2], colorMatrix[3], corner.x);
    gl_FragColor = mix(top, bottom, corner.y) * blendColor;
}
