#version 300 es
// Textured unit square: placed by the object, layer and projection matrices, textured
// through the texture matrix.
in vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;
out vec2 texCoord;

void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    texCoord = (textureMatrix * vec3(position, 1.0)).xy;
}
