#pragma once

#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

class Scene;
class Canvas;
class Image;
class TextLabel;
class Button;
class SceneObject;

// One interface element in drawing order (later ones are on top).
struct UiElement {
    const SceneObject* object = nullptr;
    ScreenRect rect;
    float opacity = 1.0f;
    float unit = 1.0f;  // display pixels per reference pixel
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    Button* button = nullptr;
};

// Lays out every live canvas of the scene for a display size: canvases by sort order, each
// subtree depth first, parents under their children. Only active objects take part. Canvases
// fill the display less its insets; backdrops that cover the insets reach its edges.
class UiLayout {
public:
    static void Build(const Scene& scene, int displayWidth, int displayHeight, std::vector<UiElement>& out,
                      const SafeInsets& insets = {});
};
