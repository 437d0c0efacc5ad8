#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "OffscreenGl.h"
#include "app/Script.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

class MeshRenderer;

// A level of the game's assets played from one of the committed scripts (or none: ""), frame by frame as the
// game's own loop feeds it, and drawn at a phone's proportions on request.
class LevelShot {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // Drawn at width × height: the renderer must draw at that size (UseFramebuffer).
    LevelShot(int scene, const std::string& scriptFile, bool colourSafe, bool reducedMotion, int width,
              int height);
    ~LevelShot();
    LevelShot(const LevelShot&) = delete;
    LevelShot& operator=(const LevelShot&) = delete;

    void RunTo(double seconds);
    void Step();  // one frame
    [[nodiscard]] double Seconds() const { return frames * FrameSeconds; }
    [[nodiscard]] Engine& GetEngine() { return engine; }

    [[nodiscard]] Picture Draw(GlRenderer& renderer);
    // The same frame with these renderers alone drawn in a key colour, lit from within.
    [[nodiscard]] Picture DrawKeyed(GlRenderer& renderer, const std::vector<MeshRenderer*>& keyed);

private:
    static TypeRegistry& Filled(TypeRegistry& r);

    TypeRegistry registry;
    SceneLoader loader;
    Engine engine;
    Script script;
    std::unique_ptr<ScriptPlayer> player;
    int width;
    int height;
    int frames = 0;
};

// Per pixel of two pictures of one frame: whether the keyed draw changed it.
[[nodiscard]] std::vector<bool> KeyedPixels(const Picture& plain, const Picture& keyed);

// sRGB channel to linear light, and the relative luminance of a screen pixel.
[[nodiscard]] float LinearChannel(int c);
[[nodiscard]] float Luminance(glm::ivec3 pixel);

// The middle value (the upper of the two middle ones for an even count); 0 for none.
[[nodiscard]] float Median(std::vector<float> values);
