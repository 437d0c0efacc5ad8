#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/gl/GlFont.h"
#include "platform/render/gl/GlObjects.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/ui/UiLayout.h"

class MeshLibrary;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int visible = 0;
    int culled = 0;
    int particles = 0;
    int uiQuads = 0;
};

// Draws the active scene with OpenGL 3.3 core (or WebGL2): every camera through the render
// pipeline, then particles, then the interface. Needs a current GL context.
class GlRenderer final : public IFrameOutput, public IRenderDevice {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    [[nodiscard]] Status Initialize(GlslTarget target);
    // Pixels of the surface it draws to.
    void SetSurfaceSize(int width, int height);
    // Draws into an offscreen framebuffer of that size instead of the window's (pictures
    // of any size, whatever surface the context came with).
    [[nodiscard]] Status UseFramebuffer(int width, int height);
    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    // The world is drawn at this share of the surface's width and height (0.1 to 1) and
    // stretched over it; the interface is always drawn at the surface's own size, sharp.
    void SetWorldScale(float scale);
    [[nodiscard]] float WorldScale() const { return worldScale; }

    void Present(Engine& engine) override;
    void DrawCamera(const CameraFrame& frame) override;

    [[nodiscard]] const RenderStats& Stats() const { return stats; }
    // Waits until the GL has drawn everything asked so far (benchmarks).
    void Finish() const;
    // What was last drawn, RGBA rows from the top.
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels() const;

private:
    struct GpuMesh {
        GlVertexArray vao;
        GlBuffer vertices;
        GlBuffer indices;
        int indexCount = 0;
    };
    struct UiBatch {
        unsigned texture = 0;
        int first = 0;
        int count = 0;
    };

    [[nodiscard]] Status LoadShapeNames();
    [[nodiscard]] const GlProgram* WorldProgram(bool bending, bool unlit, bool dither);
    [[nodiscard]] const GlProgram* ParticleProgram(bool bending);
    void UploadMeshes(const MeshLibrary& library);
    void DrawParticles(const CameraFrame& frame, bool bending);
    void AddDebugShapes();
    void UseWorldTarget(int worldWidth, int worldHeight);
    [[nodiscard]] unsigned SmoothWorldImage(int worldWidth, int worldHeight);
    void DrawWorldImage(unsigned picture);
    void DrawInterface(const Scene& scene);
    void DrawUiBatches(bool blend);
    void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                 glm::vec4 shape, glm::vec4 outline, unsigned texture);
    [[nodiscard]] unsigned ImageTexture(const std::string& path);

    GlslTarget target = GlslTarget::Desktop;
    int width = 1280;
    int height = 720;
    bool initialized = false;
    bool clearedThisFrame = false;
    std::uint64_t frameNumber = 0;
    RenderStats stats;

    std::map<int, GlProgram> worldPrograms;
    std::map<int, GlProgram> particlePrograms;
    GlProgram uiProgram;
    std::vector<GpuMesh> meshes;  // by mesh id
    std::uint64_t uploadedLibrary = 0;
    GlBuffer instanceBuffer;
    GlVertexArray particleVao;
    GlBuffer particleCorners;
    GlBuffer particleBuffer;
    GlVertexArray uiVao;
    GlBuffer uiBuffer;
    GlTexture whiteTexture;
    GlFramebuffer framebuffer;
    GlRenderbuffer colorBuffer;
    GlRenderbuffer depthBuffer;
    float worldScale = 1.0f;
    GlFramebuffer worldFramebuffer;  // made once the world is first drawn smaller
    GlTexture worldColor;
    GlFramebuffer smoothFramebuffer;  // the smaller world with its edges smoothed, same size
    GlTexture smoothColor;
    int smoothWidth = 0;
    int smoothHeight = 0;
    GlRenderbuffer worldDepth;
    int worldTargetWidth = 0;
    int worldTargetHeight = 0;
    GlFont font;
    std::vector<std::string> imageShapes;      // by the index the interface shader tests
    std::vector<std::string> particleSprites;  // by the index the particle shader tests

    std::vector<float> instanceScratch;
    std::vector<float> particleScratch;
    std::vector<float> uiScratch;
    std::vector<UiBatch> uiBatches;
    std::vector<UiElement> uiElements;
    std::vector<GlFont::Quad> glyphScratch;
    std::map<std::string, GlTexture> textures;  // not made: the image did not read
};
