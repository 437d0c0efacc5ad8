#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Lent.h"
#include "platform/render/LiveList.h"

Canvas::~Canvas() = default;

void Canvas::OnCreate() {
    live.Join(Lent<LiveLists>::Current().canvases, *this);
}

float Canvas::ScaleFor(int displayWidth, int displayHeight) const {
    const float byWidth = referenceWidth > 0.0f ? static_cast<float>(displayWidth) / referenceWidth : 1.0f;
    const float byHeight =
        referenceHeight > 0.0f ? static_cast<float>(displayHeight) / referenceHeight : 1.0f;
    // log2 needs positive ratios, so a display of zero size gets scale 1.
    if (byWidth <= 0.0f || byHeight <= 0.0f)
        return 1.0f;
    // Blending in log space keeps the scale between the two ratios whatever the shape.
    const float t = match < 0.0f ? 0.0f : match > 1.0f ? 1.0f : match;
    // Ratios 2 and 0.5 at match 0.5 give 1, not 1.25.
    return std::exp2(std::log2(byWidth) * (1.0f - t) + std::log2(byHeight) * t);
}
