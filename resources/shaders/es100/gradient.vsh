// Colour fill of the unit square for ES 2 contexts.
attribute vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
varying vec2 corner;

void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    corner = position;
}
