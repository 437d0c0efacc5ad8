precision highp float;

in vec2 vUv;
in vec4 vColor;
in float vKind;

layout(location = 0) out vec4 fragColor;

float Dot2(vec2 v) { return dot(v, v); }

// Negative inside a heart filling the sprite, point down.
float Heart(vec2 p) {
    vec2 q = vec2(abs(p.x) * 0.58, p.y * 0.58 + 0.55);
    if (q.y + q.x > 1.0) return sqrt(Dot2(q - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    return sqrt(min(Dot2(q - vec2(0.0, 1.0)), Dot2(q - 0.5 * max(q.x + q.y, 0.0)))) * sign(q.x - q.y);
}

void main() {
    float alpha;
    if (vKind < 0.5) {
        alpha = smoothstep(1.0, 0.4, length(vUv));
    } else if (vKind < 1.5) {
        alpha = 1.0 - smoothstep(-0.03, 0.03, Heart(vUv));
    } else {
        float streak = (1.0 - smoothstep(0.0, 0.25, abs(vUv.y))) * (1.0 - smoothstep(0.3, 1.0, abs(vUv.x)));
        alpha = max(streak, smoothstep(0.5, 0.0, length(vUv)));
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a < 0.01) discard;
}
