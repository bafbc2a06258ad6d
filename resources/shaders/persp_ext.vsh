#version 300 es
// The unit square placed by the object, layer and projection matrices. The fragment stage gets
// the point's place in the picture (0 to 1 across and down) and maps it through the
// distortion before it looks the picture up through the texture matrix.
in vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
out vec2 picturePoint;

void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    picturePoint = position;
}
