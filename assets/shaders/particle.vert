// Camera-facing sprites, one instance per particle.
layout(location = 0) in vec2 aCorner;    // -1..1
layout(location = 1) in vec4 aCentre;    // xyz, size
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSprite;    // kind, spin

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform float uBendAmount;

out vec2 vUv;
out vec4 vColor;
out float vKind;

void main() {
    float c = cos(aSprite.y);
    float s = sin(aSprite.y);
    vec2 corner = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    vec3 world = aCentre.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * aCentre.w * 0.5;
#ifdef ENABLE_BENDING
    float ahead = max(0.0, world.z - uCameraPosition.z);
    world.y -= uBendAmount * ahead * ahead;
#endif
    vUv = aCorner;
    vColor = aColor;
    vKind = aSprite.x;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
