precision highp float;

in vec3 vNormal;
in vec3 vColor;
in vec4 vTint;
in vec3 vWorld;
in vec4 vParams;

uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;

layout(location = 0) out vec4 fragColor;

float Bayer4(vec2 p) {
    int x = int(mod(p.x, 4.0));
    int y = int(mod(p.y, 4.0));
    int i = x + y * 4;
    // 4×4 ordered dither thresholds.
    float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    return (m[i] + 0.5) / 16.0;
}

void main() {
#ifdef DITHER
    float near = max(vParams.z, 0.001);
    float visible = clamp((vParams.y - near * 0.35) / (near * 0.65), 0.0, 1.0);
    if (visible < Bayer4(gl_FragCoord.xy)) discard;
#endif
    // Grey vertices: the mesh's colours shade the tint by half their brightness, hue dropped.
    vec3 own = mix(vColor, vec3(0.5 + 0.5 * dot(vColor, vec3(0.2126, 0.7152, 0.0722))), vParams.w);
    vec3 albedo = own * vTint.rgb;
    vec3 n = normalize(vNormal);
    vec3 toCamera = normalize(uCameraPosition - vWorld);
    if (dot(n, toCamera) < 0.0) n = -n;
#ifdef UNLIT
    vec3 lit = albedo;
#else
    vec3 l = -normalize(uLightDirection);
    float wrap = dot(n, l) * 0.5 + 0.5;
    float diffuse = wrap * wrap;
    vec3 sky = uAmbient * 1.1;
    vec3 ground = uAmbient * vec3(0.75, 0.7, 0.8);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + toCamera);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.18;
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * 0.12;
    vec3 lit = albedo * (ambient + uLightColor * diffuse) + uLightColor * specular + rim;
    lit = mix(lit, albedo * 1.15, clamp(vParams.x, 0.0, 1.0));
#endif
    float fog = smoothstep(uFogStart, uFogEnd, length(vWorld - uCameraPosition));
    fragColor = vec4(mix(lit, uFogColor, fog), vTint.a);
}
