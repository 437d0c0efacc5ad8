// GLSL ES 3.00 without its #version line: the renderer adds the line for its target and a
// #define for every enabled variant keyword (ENABLE_BENDING, UNLIT, DITHER).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec4 aParams;  // emission, _Distance, _DitherNear, grey vertices

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uBendAmount;

out vec3 vNormal;
out vec3 vColor;
out vec4 vTint;
out vec3 vWorld;
out vec4 vParams;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Scale divides back out of the normal twice: the inverse transpose of rotation × scale.
    vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
#ifdef ENABLE_BENDING
    // The world curves down and away with the square of the distance ahead of the camera.
    float ahead = max(0.0, world.z - uCameraPosition.z);
    world.y -= uBendAmount * ahead * ahead;
#endif
    vWorld = world.xyz;
    vColor = aColor;
    vTint = aTint;
    vParams = aParams;
    gl_Position = uViewProjection * world;
}
