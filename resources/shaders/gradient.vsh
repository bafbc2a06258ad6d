#version 300 es
// Colour fill of the unit square; the corner colours are spread over it by position.
in vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
out vec2 corner;

void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    corner = position;
}
