#version 300 es
// Textured unit square: placed by the object, layer and projection matrices, textured
// through the texture matrix. The ink family programs (INK_FAMILY set) draw batched quads
// instead: each vertex already placed in target pixels and carrying its texture coordinate.
#ifdef INK_FAMILY
in vec2 position;
in vec2 texPosition;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
out vec2 texCoord;

void main() {
    vec3 p = projectionMatrix * (transformMatrix * vec3(position, 1.0));
    gl_Position = vec4(p, 1.0);
    texCoord = texPosition;
}
#else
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
#endif
