/*
 * Tests boxes and points against six planes taken from a matrix; a test ends at the first plane
 * that rejects.
 */
#include "platform/render/Frustum.h"

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix; glm stores columns.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space x passes when -w <= x <= w, so row3 + row0 and row3 - row0 must both give zero
    // or more. The planes stay unnormalised because the tests read only the sign.
    planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::Intersects(glm::vec3 min, glm::vec3 max) const {
    for (const glm::vec4& p : planes) {
        // The corner furthest along the plane's normal: if even that one is behind the plane, the
        // whole box is.
        const glm::vec3 farthest(p.x >= 0.0f ? max.x : min.x, p.y >= 0.0f ? max.y : min.y,
                                 p.z >= 0.0f ? max.z : min.z);
        if (glm::dot(glm::vec3(p), farthest) + p.w < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::Contains(glm::vec3 point) const {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), point) + p.w < 0.0f)
            return false;
    }
    return true;
}
