// Interface quads in display pixels (top-left origin).
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;     // position inside the rect, rect size
layout(location = 4) in vec4 aShape;     // mode, corner radius, outline width, shape
layout(location = 5) in vec4 aOutline;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
out vec4 vShape;
out vec4 vOutline;

void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vOutline = aOutline;
    vec2 clip = aPosition / uScreen * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
}
