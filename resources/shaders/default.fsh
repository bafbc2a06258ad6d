#version 300 es
// The ink effects over the texture colour: 0 copy and 1 blend multiply by blendColor;
// 2 invert; 3 XOR, 4 AND, 5 OR combine the colour's bytes with blendColor's; 9 add and
// 11 subtract are made by the blend state; 10 mono keeps the luminance.
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
uniform vec4 blendColor;
uniform int inkEffect;
out vec4 fragColor;

vec3 bitwise(vec3 colour, vec3 other, int op) {
    uvec3 x = uvec3(colour * 255.0 + 0.5);
    uvec3 y = uvec3(other * 255.0 + 0.5);
    uvec3 r = op == 3 ? (x ^ y) : (op == 4 ? (x & y) : (x | y));
    return vec3(r) / 255.0;
}

void main() {
    vec4 c = texture(imgTexture, texCoord);
    vec3 rgb = c.rgb * blendColor.rgb;
    if (inkEffect == 2) {
        rgb = (1.0 - c.rgb) * blendColor.rgb;
    } else if (inkEffect >= 3 && inkEffect <= 5) {
        rgb = bitwise(c.rgb, blendColor.rgb, inkEffect);
    } else if (inkEffect == 10) {
        rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))) * blendColor.rgb;
    }
    fragColor = vec4(rgb, c.a * blendColor.a);
}
