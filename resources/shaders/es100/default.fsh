// The ink effects for ES 2 contexts; without integer operations the bytes of XOR, AND and
// OR are combined bit by bit.
precision mediump float;
varying vec2 texCoord;
uniform sampler2D imgTexture;
uniform vec4 blendColor;
uniform int inkEffect;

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

void main() {
    vec4 c = texture2D(imgTexture, texCoord);
    vec3 rgb = c.rgb * blendColor.rgb;
    if (inkEffect == 2) {
        rgb = (1.0 - c.rgb) * blendColor.rgb;
    } else if (inkEffect >= 3 && inkEffect <= 5) {
        rgb = vec3(bitwise(c.r, blendColor.r, inkEffect), bitwise(c.g, blendColor.g, inkEffect),
                   bitwise(c.b, blendColor.b, inkEffect));
    } else if (inkEffect == 10) {
        rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))) * blendColor.rgb;
    }
    gl_FragColor = vec4(rgb, c.a * blendColor.a);
}
