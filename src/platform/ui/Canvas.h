#pragma once

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"

// The root of a screen-space interface. Its descendants with rect transforms lay out in
// reference pixels, scaled to the display: the scale blends the width ratio (match 0) and
// the height ratio (match 1). Canvases draw over the 3D view in increasing sortOrder.
class Canvas : public Component {
public:
    float referenceWidth = 1280.0f;
    float referenceHeight = 720.0f;
    float match = 0.5f;
    int sortOrder = 0;

    ~Canvas() override;
    void OnCreate() override;

    // Display pixels per reference pixel.
    [[nodiscard]] float ScaleFor(int displayWidth, int displayHeight) const;

private:
    LiveEntry<Canvas> live;
};
