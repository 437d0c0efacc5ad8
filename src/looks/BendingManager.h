#pragma once

#include "platform/core/Behaviour.h"

class Camera;
struct RenderContext;

// Switches the world-bending shader variant on in play, unless the player asked for reduced
// motion, and widens every camera's culling to a box around it, so geometry the bending pulls
// into view is not culled.
class BendingManager final : public Behaviour {
public:
    static constexpr const char* BENDING_FEATURE = "ENABLE_BENDING";

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

    static void OnBeginCameraRendering(RenderContext& context, Camera& camera);
    static void OnEndCameraRendering(RenderContext& context, Camera& camera);

private:
    void ShowBending(bool bent);
    bool isBent = false;
};
