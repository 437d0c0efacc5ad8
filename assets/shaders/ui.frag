precision highp float;

in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec4 vShape;
in vec4 vOutline;

uniform sampler2D uFont;
uniform sampler2D uImage;

layout(location = 0) out vec4 fragColor;

// Signed distances in pixels, negative inside.
float RoundedBox(vec2 p, vec2 half_, float r) {
    r = min(r, min(half_.x, half_.y));
    vec2 q = abs(p) - half_ + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Dot2(vec2 v) { return dot(v, v); }

// A heart with its point down, fitted into a square of `size` pixels.
float HeartShape(vec2 p, float size) {
    float k = 1.25 / size;
    vec2 q = vec2(abs(p.x) * k, -p.y * k + 0.55);
    float d;
    if (q.y + q.x > 1.0) {
        d = sqrt(Dot2(q - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    } else {
        d = sqrt(min(Dot2(q - vec2(0.0, 1.0)), Dot2(q - 0.5 * max(q.x + q.y, 0.0)))) * sign(q.x - q.y);
    }
    return d / k;
}

float ShieldShape(vec2 p, float size) {
    vec2 q = p / size;
    float top = RoundedBox(q - vec2(0.0, -0.2), vec2(0.4, 0.25), 0.06);
    float vee = max(dot(vec2(abs(q.x), q.y), normalize(vec2(1.0, 0.85))) - 0.34, abs(q.x) - 0.4);
    vee = max(vee, -q.y - 0.1);
    return min(top, vee) * size;
}

// A five-pointed star, point up, fitted into a square of `size` pixels.
float StarShape(vec2 p, float size) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    float r = 0.5 * size;
    vec2 q = vec2(abs(p.x), -p.y + 0.06 * size);
    q -= 2.0 * max(dot(k1, q), 0.0) * k1;
    q -= 2.0 * max(dot(k2, q), 0.0) * k2;
    q.x = abs(q.x);
    q.y -= r;
    vec2 ba = 0.45 * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(q, ba) / dot(ba, ba), 0.0, r);
    return length(q - ba * h) * sign(q.y * ba.x - q.x * ba.y);
}

float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// A curved arrow round most of a circle: from the bottom, anticlockwise (as seen, y up) round
// to the upper left, where its head points on; `turn` -1 mirrors it into a clockwise one.
float TurnArrow(vec2 p, float size, float turn) {
    vec2 q = vec2(p.x * turn, -p.y) / size;
    float r = 0.3;
    float w = 0.055;
    // The arc spans 240 degrees centred on 30 degrees: turned so that its middle is up.
    float c = cos(radians(60.0)), s = sin(radians(60.0));
    vec2 t = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
    vec2 sc = vec2(sin(radians(120.0)), cos(radians(120.0)));
    t.x = abs(t.x);
    float arc = ((sc.y * t.x > sc.x * t.y) ? length(t - sc * r) : abs(length(t) - r)) - w;
    float end = radians(150.0);
    vec2 tip = r * vec2(cos(end), sin(end));
    vec2 ahead = vec2(-sin(end), cos(end));
    vec2 out_ = vec2(cos(end), sin(end));
    float head = Triangle(q, tip + ahead * 0.2, tip + out_ * 0.15, tip - out_ * 0.15);
    return min(arc, head) * size;
}

// The world drawn smaller and stretched over the surface: where an edge crosses its pixels,
// the picture is blended along the edge's direction (a light fast approximate antialiasing),
// so a world drawn at a fraction of the size shows no stair steps once stretched.
vec4 SmoothedWorld(vec2 uv) {
    vec2 texel = 1.0 / vec2(textureSize(uImage, 0));
    const vec3 toLuma = vec3(0.299, 0.587, 0.114);
    vec4 centre = texture(uImage, uv);
    float lc = dot(centre.rgb, toLuma);
    float nw = dot(texture(uImage, uv + vec2(-0.5, -0.5) * texel).rgb, toLuma);
    float ne = dot(texture(uImage, uv + vec2(0.5, -0.5) * texel).rgb, toLuma);
    float sw = dot(texture(uImage, uv + vec2(-0.5, 0.5) * texel).rgb, toLuma);
    float se = dot(texture(uImage, uv + vec2(0.5, 0.5) * texel).rgb, toLuma);
    float lo = min(lc, min(min(nw, ne), min(sw, se)));
    float hi = max(lc, max(max(nw, ne), max(sw, se)));
    // Flat areas and faint edges stay as they are.
    if (hi - lo < max(0.015, hi * 0.04)) return centre;
    vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    // The game's pastel walls meet at small steps of brightness: the span along an edge is
    // scaled by the edge's steepness alone, up to eight of the smaller picture's pixels.
    along = clamp(along / (min(abs(along.x), abs(along.y)) + 1.0 / 128.0), -8.0, 8.0) * texel;
    vec4 near = 0.5 * (texture(uImage, uv - along / 6.0) + texture(uImage, uv + along / 6.0));
    vec4 far = 0.5 * near + 0.25 * (texture(uImage, uv - along * 0.5) + texture(uImage, uv + along * 0.5));
    float lf = dot(far.rgb, toLuma);
    return (lf < lo || lf > hi) ? near : far;
}

void main() {
    float mode = vShape.x;
    if (mode > 2.5) {
        fragColor = SmoothedWorld(vUv);
        return;
    }
    if (mode > 0.5 && mode < 1.5) {
        // Text: a signed-distance glyph atlas keeps edges sharp at any size.
        float d = texture(uFont, vUv).r;
        float w = fwidth(d) * 0.75 + 1e-4;
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
        if (fragColor.a < 0.004) discard;
        return;
    }
    vec2 halfSize = vLocal.zw * 0.5;
    vec2 p = vLocal.xy - halfSize;
    float size = min(vLocal.z, vLocal.w);
    float shape = vShape.w;
    float d;
    if (shape < 0.5) {
        d = RoundedBox(p, halfSize, vShape.y);
    } else if (shape < 1.5) {
        d = length(p) - size * 0.5;
    } else if (shape < 2.5) {
        d = HeartShape(p, size);
    } else if (shape < 3.5) {
        d = ShieldShape(p, size);
    } else if (shape < 4.5) {
        d = StarShape(p, size);
    } else if (shape < 5.5) {
        d = abs(length(p) - size * 0.4) - size * 0.08;
    } else if (shape < 6.5) {
        d = TurnArrow(p, size, -1.0);
    } else {
        d = TurnArrow(p, size, 1.0);
    }
    float aa = 0.75;
    float fill = 1.0 - smoothstep(-aa, aa, d);
    vec4 color = vColor;
    if (mode > 1.5) color *= texture(uImage, vUv);
    float outline = vShape.z;
    if (outline > 0.0) {
        float inner = 1.0 - smoothstep(-aa, aa, d + outline);
        color = mix(vOutline, color, inner);
    }
    fragColor = vec4(color.rgb, color.a * fill);
    if (fragColor.a < 0.004) discard;
}
