// The ink effects for ES 2 contexts (see the ES 3 form for INK_FAMILY and inkEffect); without
// integer operations the bytes of XOR, AND and OR are combined bit by bit.
#ifndef INK_FAMILY
#define INK_FAMILY 0
#endif
precision mediump float;
varying vec2 texCoord;
uniform sampler2D imgTexture;
uniform vec4 blendColor;
uniform int inkEffect;

vec3 inverted(vec3 colour) {
    return (1.0 - colour) * blendColor.rgb;
}

float bitwise(float colour, float other, int op) {
    float x = floor(colour * 255.0 + 0.5);
    float y = floor(other * 255.0 + 0.5);
    float result = 0.0;
    float bit = 1.0;
    for (int k = 0; k < 8; k++) {
        float xb = mod(x, 2.0);
        float yb = mod(y, 2.0);
        float r = op == 3 ? abs(xb - yb) : (op == 4 ? xb * yb : max(xb, yb));
        result += r * bit;
        x = floor(x / 2.0);
        y = floor(y / 2.0);
        bit *= 2.0;
    }
    return result / 255.0;
}

vec3 bitwise3(vec3 colour, int op) {
    return vec3(bitwise(colour.r, blendColor.r, op), bitwise(colour.g, blendColor.g, op),
                bitwise(colour.b, blendColor.b, op));
}

vec3 mono(vec3 colour) {
    return vec3(dot(colour, vec3(0.299, 0.587, 0.114))) * blendColor.rgb;
}

void main() {
    vec4 c = texture2D(imgTexture, texCoord);
#if INK_FAMILY == 1
    gl_FragColor = c;
#elif INK_FAMILY == 2
    gl_FragColor = c * blendColor;
#elif INK_FAMILY == 3
    gl_FragColor = vec4(inverted(c.rgb), c.a * blendColor.a);
#elif INK_FAMILY == 4
    gl_FragColor = vec4(bitwise3(c.rgb, inkEffect), c.a * blendColor.a);
#elif INK_FAMILY == 5
    gl_FragColor = vec4(mono(c.rgb), c.a * blendColor.a);
#else
    vec3 rgb = c.rgb * blendColor.rgb;
    if (inkEffect == 2) {
        rgb = inverted(c.rgb);
    } else if (inkEffect >= 3 && inkEffect <= 5) {
        rgb = bitwise3(c.rgb, inkEffect);
    } else if (inkEffect == 10) {
        rgb = mono(c.rgb);
    }
    gl_FragColor = vec4(rgb, c.a * blendColor.a);
#endif
}
