/*
 * Turns anchors, pivot and size into a display rectangle.
 */
#include "platform/ui/RectTransform.h"

ScreenRect LayoutRect(const RectTransform& rect, const ScreenRect& parent, float unit) {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 anchorLo = parent.min + parentSize * rect.anchorMin;
    const glm::vec2 anchorHi = parent.min + parentSize * rect.anchorMax;
    const glm::vec2 size = (anchorHi - anchorLo) + rect.size * unit;
    const glm::vec2 pivotPoint = anchorLo + (anchorHi - anchorLo) * rect.pivot + rect.position * unit;
    const glm::vec2 scaled = size * rect.scale;
    ScreenRect out;
    // Offsetting by the scaled size keeps the pivot fixed; defaults at unit 2 in a 1000x600 parent
    // give 400,200 to 600,400.
    out.min = pivotPoint - scaled * rect.pivot;
    out.max = out.min + scaled;
    return out;
}
