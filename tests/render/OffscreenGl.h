#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/backend/sdl/MediaRun.h"
#include "platform/backend/sdl/SdlSession.h"
#include "platform/render/gl/GlRenderer.h"

class Engine;

// A picture read back from the renderer: RGBA rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] glm::ivec3 Pixel(int x, int y) const;
    // Pixels in [x0,x1)×[y0,y1) whose colour differs from `other`'s by more than `tolerance`
    // in some channel.
    [[nodiscard]] int CountDifferent(const Picture& other, glm::ivec4 region, int tolerance) const;
    // Pixels in the region within `tolerance` of `color`.
    [[nodiscard]] int CountNear(glm::ivec3 color, glm::ivec4 region, int tolerance) const;
};

// One GL context on SDL's offscreen driver for the whole test program (contexts do not
// share objects, so every test draws through this one).
class OffscreenGl {
public:
    static constexpr int Width = 320;
    static constexpr int Height = 180;

    [[nodiscard]] static OffscreenGl& Shared();
    [[nodiscard]] bool IsReady() const { return ready; }
    [[nodiscard]] const std::string& Failure() const { return failure; }

    // Draws the engine's active scene at Width × Height and reads the picture back.
    [[nodiscard]] Picture Render(Engine& engine);
    [[nodiscard]] GlRenderer& Renderer() { return renderer; }
    [[nodiscard]] SdlSession& Session() { return session; }

private:
    OffscreenGl();
    SdlSession session;
    GlRenderer renderer;
    std::string failure;
    bool ready = false;
};
