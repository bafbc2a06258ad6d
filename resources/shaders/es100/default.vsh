// Textured unit square for ES 2 contexts, or with INK_FAMILY set, batched quads placed in
// target pixels (see the ES 3 form for the contract).
#ifdef INK_FAMILY
attribute vec2 position;
attribute vec2 texPosition;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
varying vec2 texCoord;

void main() {
    vec3 p = projectionMatrix * (transformMatrix * vec3(position, 1.0));
    gl_Position = vec4(p, 1.0);
    texCoord = texPosition;
}
#else
attribute vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;
varying vec2 texCoord;

void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    texCoord = (textureMatrix * vec3(position, 1.0)).xy;
}
#endif
