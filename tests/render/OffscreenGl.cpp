#include "OffscreenGl.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"

glm::ivec3 Picture::Pixel(int x, int y) const {
    // Four bytes a pixel with no gap between rows: at a width of 320, pixel (2, 1) starts at (1 *
    // 320 + 2) * 4 = 1288. The caller keeps x and y inside the picture.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

int Picture::CountDifferent(const Picture& other, glm::ivec4 region, int tolerance) const {
    int count = 0;
    for (int y = region.y; y < region.w; ++y) {
        for (int x = region.x; x < region.z; ++x) {
            // Pixel returns ints, so a difference can go below zero before abs; in bytes it would
            // wrap.
            const glm::ivec3 d = glm::abs(Pixel(x, y) - other.Pixel(x, y));
            if (d.r > tolerance || d.g > tolerance || d.b > tolerance)
                ++count;
        }
    }
    return count;
}

int Picture::CountNear(glm::ivec3 color, glm::ivec4 region, int tolerance) const {
    int count = 0;
    for (int y = region.y; y < region.w; ++y) {
        for (int x = region.x; x < region.z; ++x) {
            const glm::ivec3 d = glm::abs(Pixel(x, y) - color);
            if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance)
                ++count;
        }
    }
    return count;
}

OffscreenGl& OffscreenGl::Shared() {
    static OffscreenGl gl;
    return gl;
}

OffscreenGl::OffscreenGl() {
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    MediaOptions options;
    options.width = Width;
    options.height = Height;
    const Status opened = session.Open(options, true);
    if (!opened) {
        failure = opened.Error();
        return;
    }
    // The renderer comes after the session, since its GL calls need the context the session opens.
    const Status initialised = renderer.Initialize(GlslTarget::Desktop);
    if (!initialised) {
        failure = initialised.Error();
        return;
    }
    const Status target = renderer.UseFramebuffer(Width, Height);
    if (!target) {
        failure = target.Error();
        return;
    }
    ready = true;
}

Picture OffscreenGl::Render(Engine& engine) {
    engine.Input().SetDisplaySize(Width, Height);
    renderer.Present(engine);
    // The size comes from the constants, so a test that switched the framebuffer must switch it
    // back before this is called.
    return Picture{Width, Height, renderer.ReadPixels()};
}

// Mesa's software GL driver keeps a window's back buffer past the window's end; the leak
// check of the sanitizer builds must not count it against us.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\n";
}
