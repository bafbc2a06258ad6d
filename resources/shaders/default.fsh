#version 300 es
// The ink effects over the texture colour. INK_FAMILY, set when the program is built, fixes
// the effect at compile time so that no fragment branches on it: 1 copy (the texture as it
// is), 2 blend (times blendColor), 3 invert, 4 bitwise (XOR, AND, OR by inkEffect), 5 mono.
// Without it (0) the effect comes from inkEffect: 0 copy and 1 blend multiply by blendColor;
// 2 invert; 3 XOR, 4 AND, 5 OR combine the colour's bytes with blendColor's; 9 add and
// 11 subtract are made by the blend state; 10 mono keeps the luminance.
#ifndef INK_FAMILY
#define INK_FAMILY 0
#endif
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
uniform vec4 blendColor;
uniform int inkEffect;
out vec4 fragColor;

vec3 inverted(vec3 colour) {
    return (1.0 - colour) * blendColor.rgb;
}

vec3 bitwise(vec3 colour, vec3 other, int op) {
    uvec3 x = uvec3(colour * 255.0 + 0.5);
    uvec3 y = uvec3(other * 255.0 + 0.5);
    uvec3 r = op == 3 ? (x ^ y) : (op == 4 ? (x & y) : (x | y));
    return vec3(r) / 255.0;
}

vec3 mono(vec3 colour) {
    return vec3(dot(colour, vec3(0.299, 0.587, 0.114))) * blendColor.rgb;
}

void main() {
    vec4 c = texture(imgTexture, texCoord);
#if INK_FAMILY == 1
    fragColor = c;
#elif INK_FAMILY == 2
    fragColor = c * blendColor;
#elif INK_FAMILY == 3
    fragColor = vec4(inverted(c.rgb), c.a * blendColor.a);
#elif INK_FAMILY == 4
    fragColor = vec4(bitwise(c.rgb, blendColor.rgb, inkEffect), c.a * blendColor.a);
#elif INK_FAMILY == 5
    fragColor = vec4(mono(c.rgb), c.a * blendColor.a);
#else
    vec3 rgb = c.rgb * blendColor.rgb;
    if (inkEffect == 2) {
        rgb = inverted(c.rgb);
    } else if (inkEffect >= 3 && inkEffect <= 5) {
        rgb = bitwise(c.rgb, blendColor.rgb, inkEffect);
    } else if (inkEffect == 10) {
        rgb = mono(c.rgb);
    }
    fragColor = vec4(rgb, c.a * blendColor.a);
#endif
}
