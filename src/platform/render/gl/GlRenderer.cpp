#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "platform/core/DebugDraw.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/engine/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/Light.h"
#include "platform/render/LiveList.h"
#include "platform/render/Meshes.h"
#include "platform/render/Shader.h"
#include "platform/render/gl/GlImages.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace {
constexpr float BendAmount = 0.0011f;
constexpr int InstanceFloats = 24;  // model (16), tint (4), params (4)
constexpr int ParticleFloats = 10;  // centre + size (4), colour (4), sprite kind + spin (2)
constexpr int UiFloats = 20;        // position, uv, colour, local, shape, outline
constexpr float ModeShape = 0.0f;
constexpr float ModeText = 1.0f;
constexpr float ModeTextured = 2.0f;
constexpr float ModeWorldPicture = 3.0f;  // the smaller world with its edges smoothed

// While a buffer is bound, GL reads the pointer argument of attribute and index calls as a byte
// offset into it; this only changes the type.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// A name's place in its list is the number its shader tests; unknown names take the first.
float IndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0.0f : static_cast<float>(found - names.begin());
}

// Accepts only a non-empty array of strings and keeps its order, since IndexOf turns positions
// into shader numbers and falls back to position 0. Errors point at the bad entry, for example
// "/image/2: expected a name" for the third one.
Result<std::vector<std::string>> NameList(const nlohmann::json& document, const char* key,
                                          const std::string& file) {
    const auto found = document.find(key);
    if (found == document.end() || !found->is_array() || found->empty())
        return Result<std::vector<std::string>>::Fail(file + ": /" + key + ": expected a list of names");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < found->size(); ++i) {
        if (!(*found)[i].is_string()) {
            return Result<std::vector<std::string>>::Fail(file + ": /" + key + "/" + std::to_string(i) +
                                                          ": expected a name");
        }
        names.push_back((*found)[i].get<std::string>());
    }
    return names;
}

// A fixed scramble of small integers into [0, 1): particle directions are part of the look,
// not of the game, and must come out the same in every run.
float Hash01(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeping 24 bits lets a float hold the integer exactly. The largest result is 16777215 /
    // 16777216, so 1 itself is not reached.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

// Points attributes 3 to 8 of the bound vertex array at the bound array buffer: four matrix
// columns, tint and params, each a vec4. The starting instance is folded into the byte offset, so
// a batch can begin anywhere in the shared buffer: instance 10 starts at 10 * 96 = 960 bytes. The
// divisor of 1 moves these attributes on once per instance instead of once per vertex.
void InstanceAttributes(std::size_t firstInstance) {
    const std::size_t stride = InstanceFloats * sizeof(float);
    const std::size_t base = firstInstance * stride;
    for (int i = 0; i < 6; ++i) {
        const auto location = static_cast<GLuint>(3 + i);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              Offset(base + static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
}
}  // namespace

GlRenderer::GlRenderer() = default;

// The GL objects delete themselves; the context that made them is still current here.
GlRenderer::~GlRenderer() = default;

// The target is stored first because the program builders read it. An early failure leaves
// initialized false, which keeps Present from drawing with half-made objects.
Status GlRenderer::Initialize(GlslTarget glsl) {
    target = glsl;
    if (const Status shapes = LoadShapeNames(); !shapes)
        return shapes;
    Result<GlProgram> ui = LoadProgram("ui", {}, target);
    if (!ui)
        return Status::Fail(ui.Error());
    uiProgram = std::move(*ui);
    // Compile the common variants now so a shader error shows at start-up, not mid-game.
    for (bool bending : {false, true}) {
        // The unlit and dithered world variants are not built here; WorldProgram compiles them
        // when a batch first asks for one.
        if (WorldProgram(bending, false, false) == nullptr || ParticleProgram(bending) == nullptr) {
            return Status::Fail("the world or particle shader does not build (see the log)");
        }
    }
    // This must exist before the first UploadMeshes, which ties the instance attributes of new
    // meshes to it.
    instanceBuffer = GlBuffer::Make();

    particleVao = GlVertexArray::Make();
    glBindVertexArray(particleVao.Id());
    // One square in triangle strip order, shared by all sprites. Attribute 0 steps through it per
    // vertex, while attributes 1 to 3 have a divisor of 1 and step once per sprite.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    particleCorners = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners.Id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    particleBuffer = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer.Id());
    const GLsizei pStride = ParticleFloats * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pStride, Offset(0));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pStride, Offset(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, pStride, Offset(8 * sizeof(float)));
    glVertexAttribDivisor(3, 1);

    uiVao = GlVertexArray::Make();
    glBindVertexArray(uiVao.Id());
    uiBuffer = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer.Id());
    const GLsizei uStride = UiFloats * sizeof(float);
    // Component counts of the six attributes, in the order AddQuad writes them. They add up to
    // UiFloats, and the running offset comes out as 0, 2, 4, 8, 12 and 16 floats.
    const int sizes[] = {2, 2, 4, 4, 4, 4};
    std::size_t offset = 0;
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), sizes[i], GL_FLOAT, GL_FALSE, uStride,
                              Offset(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[i]);
    }
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Bound for quads without an image, for images that failed to load and in place of a missing
    // font, so the ui samplers have a texture to read in those cases too.
    whiteTexture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, whiteTexture.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A missing font is logged but does not fail start-up: DrawInterface skips labels and still
    // draws images.
    const Status fontStatus = font.Load();
    if (!fontStatus)
        Log::Error("render", fontStatus.Error(), "; text labels will not show");

    // Clearing a vector keeps its capacity, so frames within these sizes add no allocations here;
    // a larger frame simply grows them.
    instanceScratch.reserve(4096 * InstanceFloats);
    particleScratch.reserve(2048 * ParticleFloats);
    uiScratch.reserve(4096 * 6 * UiFloats);
    uiBatches.reserve(64);
    uiElements.reserve(256);
    glyphScratch.reserve(1024);
    initialized = true;
    return Status::Ok();
}

// Both lists are read and checked before either member is replaced, so a failure leaves the names
// as they were.
Status GlRenderer::LoadShapeNames() {
    const std::string file = AssetRoot::PathOf("shaders/shapes.json");
    const Result<std::string> text = Files::ReadText(file);
    if (!text)
        return Status::Fail(text.Error());
    // The last argument turns parse exceptions off; broken JSON comes back as a discarded value
    // and is caught below.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Status::Fail(file + ": expected a JSON object");
    Result<std::vector<std::string>> images = NameList(document, "image", file);
    if (!images)
        return images.ToStatus();
    Result<std::vector<std::string>> particles = NameList(document, "particle", file);
    if (!particles)
        return particles.ToStatus();
    imageShapes = std::move(*images);
    particleSprites = std::move(*particles);
    return Status::Ok();
}

// A surface of zero size, as from a minimised window, is treated as one pixel so that viewports
// and render storage keep a valid size.
void GlRenderer::SetSurfaceSize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
}

// Redirects output to an offscreen target. Until this is called, framebuffer.Id() is 0, which GL
// takes as the window's own framebuffer; afterwards Present and ReadPixels use the one made here.
// The objects are made once, and later calls only give them storage of the new size.
Status GlRenderer::UseFramebuffer(int w, int h) {
    SetSurfaceSize(w, h);
    if (!framebuffer.IsMade()) {
        framebuffer = GlFramebuffer::Make();
        colorBuffer = GlRenderbuffer::Make();
        depthBuffer = GlRenderbuffer::Make();
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer.Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer.Id());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return Status::Fail("offscreen framebuffer incomplete");
    return Status::Ok();
}

void GlRenderer::UploadMeshes(const MeshLibrary& library) {
    // A mesh's id is its place in its engine's library: another engine's ids mean other meshes.
    if (library.Serial() != uploadedLibrary) {
        meshes.clear();
        uploadedLibrary = library.Serial();
    }
    // Only the count is compared, so meshes are taken as append-only: new ones at the end are
    // uploaded, while changed contents of an uploaded mesh would go unnoticed.
    const std::vector<const MeshData*>& all = library.All();
    if (meshes.size() == all.size())
        return;
    for (std::size_t i = meshes.size(); i < all.size(); ++i) {
        const MeshData* mesh = all[i];
        GpuMesh gpu;
        gpu.vao = GlVertexArray::Make();
        glBindVertexArray(gpu.vao.Id());
        gpu.vertices = GlBuffer::Make();
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.Id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, color)));
        gpu.indices = GlBuffer::Make();
        // The vertex array records this binding, so the index buffer has to be bound while gpu.vao
        // is. The array buffer is recorded differently, by each glVertexAttribPointer call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.Id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        gpu.indexCount = static_cast<int>(mesh->indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Id());
        InstanceAttributes(0);
        // Pushing in library order keeps a mesh's position here equal to its id, which DrawCamera
        // uses as the index.
        meshes.push_back(std::move(gpu));
    }
    glBindVertexArray(0);
}

// Builds each variant on first request and keeps it under a key of packed flags: bending with
// dither gives 1 | 4 = 5. A failed build is stored as an empty program, so it is logged once and
// later requests return null without reading and compiling the files again. Callers must handle
// null.
const GlProgram* GlRenderer::WorldProgram(bool bending, bool unlit, bool dither) {
    const int key = (bending ? 1 : 0) | (unlit ? 2 : 0) | (dither ? 4 : 0);
    const auto found = worldPrograms.find(key);
    if (found != worldPrograms.end())
        return found->second.Id() != 0 ? &found->second : nullptr;
    std::vector<std::string_view> defines;
    if (bending)
        defines.emplace_back("ENABLE_BENDING");
    if (unlit)
        defines.emplace_back("UNLIT");
    if (dither)
        defines.emplace_back("DITHER");
    Result<GlProgram> program = LoadProgram("world", defines, target);
    if (!program) {
        Log::Error("render", program.Error());
        worldPrograms.emplace(key, GlProgram());
        return nullptr;
    }
    return &worldPrograms.emplace(key, std::move(*program)).first->second;
}

// Caches in the same way as WorldProgram, failures included, but bending is the only switch and
// the key is 0 or 1.
const GlProgram* GlRenderer::ParticleProgram(bool bending) {
    const int key = bending ? 1 : 0;
    const auto found = particlePrograms.find(key);
    if (found != particlePrograms.end())
        return found->second.Id() != 0 ? &found->second : nullptr;
    std::vector<std::string_view> defines;
    if (bending)
        defines.emplace_back("ENABLE_BENDING");
    Result<GlProgram> program = LoadProgram("particle", defines, target);
    if (!program) {
        Log::Error("render", program.Error());
        particlePrograms.emplace(key, GlProgram());
        return nullptr;
    }
    return &particlePrograms.emplace(key, std::move(*program)).first->second;
}

void GlRenderer::SetWorldScale(float scale) {
    worldScale = std::clamp(scale, 0.1f, 1.0f);
}

void GlRenderer::Present(Engine& engine) {
    if (!initialized)
        return;
    stats = RenderStats{};
    clearedThisFrame = false;
    ++frameNumber;
    const bool scaled = worldScale < 1.0f;
    const int worldWidth = scaled ? std::max(1, static_cast<int>(std::lround(width * worldScale))) : width;
    const int worldHeight = scaled ? std::max(1, static_cast<int>(std::lround(height * worldScale))) : height;
    if (scaled)
        UseWorldTarget(worldWidth, worldHeight);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glViewport(0, 0, worldWidth, worldHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise about their outward normals in our left-handed world;
    // the view's Z flip mirrors that, so on screen the front faces turn clockwise.
    glFrontFace(GL_CW);
    UploadMeshes(engine.Meshes());
    Scene& scene = engine.ActiveScene();
    engine.Pipeline().RenderCameras(scene, RenderContext{worldWidth, worldHeight, frameNumber}, *this);
    if (!clearedThisFrame) {
        glClearColor(0.12f, 0.1f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (scaled) {
        const unsigned picture = SmoothWorldImage(worldWidth, worldHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
        glViewport(0, 0, width, height);
        DrawWorldImage(picture);
    }
    DrawInterface(scene);
    glBindVertexArray(0);
}

void GlRenderer::DrawCamera(const CameraFrame& frame) {
    ++stats.cameras;
    stats.visible += frame.visible;
    stats.culled += frame.culled;
    const Camera& camera = *frame.camera;
    // The first camera of a frame clears colour and depth. Later ones clear depth only, so they
    // draw over the earlier picture without being hidden by its depth values.
    if (!clearedThisFrame) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clearedThisFrame = true;
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const bool bending = Engine::Current().Pipeline().Keywords().IsEnabled("ENABLE_BENDING");
    const glm::mat4 viewProjection = frame.projection * frame.view;

    instanceScratch.clear();
    for (const DrawInstance& instance : frame.instances) {
        // glm stores a matrix as 16 floats in a row, column by column. With the eight values that
        // follow, this makes the 24 floats per instance that InstanceAttributes expects, in the
        // same order.
        const float* m = &instance.model[0][0];
        instanceScratch.insert(instanceScratch.end(), m, m + 16);
        instanceScratch.insert(instanceScratch.end(), {instance.color.r, instance.color.g, instance.color.b,
                                                       instance.color.a, instance.emission, instance.distance,
                                                       instance.ditherNear, instance.greyVertices});
    }
    // All batches share this one upload; batch.first later picks out where each begins. Specifying
    // the buffer anew lets the driver supply fresh storage instead of waiting for draws still
    // using the old data.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(float)),
                 instanceScratch.data(), GL_STREAM_DRAW);

    // These values light the scene when there is no main light.
    glm::vec3 lightDirection(0.3f, -0.8f, 0.5f);
    glm::vec3 lightColor(1.0f, 0.97f, 0.92f);
    glm::vec3 ambient(0.42f, 0.45f, 0.55f);
    if (const Light* light = Light::Main()) {
        lightDirection = light->Direction();
        lightColor = light->color * light->intensity;
        ambient = light->ambient;
    }

    // Program and blend state are changed only when a batch differs from the one before. Both
    // trackers start from what is assumed on entry: no program chosen, blending off and depth
    // writes on.
    const GlProgram* bound = nullptr;
    bool blending = false;
    for (const DrawBatch& batch : frame.batches) {
        const GlProgram* program = WorldProgram(bending, batch.unlit, batch.dither);
        // A variant that failed to build costs only its own batches; the rest of the camera is
        // still drawn.
        if (program == nullptr)
            continue;
        if (program != bound) {
            bound = program;
            glUseProgram(program->Id());
            glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
            glUniform3fv(program->Uniform("uCameraPosition"), 1, &frame.position[0]);
            glUniform1f(program->Uniform("uBendAmount"), BendAmount);
            glUniform3fv(program->Uniform("uLightDirection"), 1, &lightDirection[0]);
            glUniform3fv(program->Uniform("uLightColor"), 1, &lightColor[0]);
            glUniform3fv(program->Uniform("uAmbient"), 1, &ambient[0]);
            glUniform3f(program->Uniform("uFogColor"), camera.clearColor.r, camera.clearColor.g,
                        camera.clearColor.b);
            glUniform1f(program->Uniform("uFogStart"), camera.fogStart);
            // Keeps the fog range at least 0.01 wide, even if the end is set at or before the
            // start: start 50 and end 50 become 50 and 50.01.
            glUniform1f(program->Uniform("uFogEnd"), std::max(camera.fogEnd, camera.fogStart + 0.01f));
        }
        if (batch.transparent != blending) {
            blending = batch.transparent;
            // Transparent surfaces are still tested against depth, so solid ones in front hide
            // them, but they write none and so do not block what is drawn behind them later.
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        const GpuMesh& mesh = meshes[static_cast<std::size_t>(batch.mesh->id)];
        glBindVertexArray(mesh.vao.Id());
        // Attribute pointers capture the array buffer bound at the time, so it is bound again
        // before they are moved to this batch's first instance. The draw call itself has no
        // argument for a starting instance.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Id());
        InstanceAttributes(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, Offset(0),
                                static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        stats.triangles += batch.mesh->TriangleCount() * static_cast<int>(batch.count);
    }
    DrawParticles(frame, bending);
    // Leaves the state that the next camera counts on. The depth mask also governs glClear: if it
    // stayed off, the next depth clear would do nothing.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Keeps no state per particle. Each frame works out every position, colour and size afresh from
// the elapsed time, the particle's index and hashes seeded with the object's creation order.
// Sprites from all effects of the camera's scene end up in one buffer and one draw call.
void GlRenderer::DrawParticles(const CameraFrame& frame, bool bending) {
    const Scene* scene = &frame.camera->Object().OwnerScene();
    const double now = Time::Now();
    particleScratch.clear();
    for (const ParticleEffect* effect : Engine::Current().Live().particleEffects.All()) {
        // A negative start time means there is nothing to show yet.
        if (!effect->IsLive() || &effect->Object().OwnerScene() != scene || effect->StartedAt() < 0.0)
            continue;
        const bool playing = effect->IsPlaying();
        // The floor of 0.05 keeps the divisions by life below valid for a zero or negative
        // duration.
        const double life = std::max(0.05, static_cast<double>(effect->duration));
        const double elapsed = now - effect->StartedAt();
        // A stopped one-shot effect plays out until its life is over, whereas a stopped looping
        // effect disappears at once.
        if (!playing && !effect->loop && elapsed > life)
            continue;
        if (!playing && effect->loop)
            continue;
        // With followObject, particles already in flight move along with the object, since the
        // frame is taken anew for each draw; otherwise the effect's own emit frame is used.
        const glm::mat4 emit =
            effect->followObject ? InterpolatedPose::DrawMatrix(effect->Object()) : effect->EmitFrame();
        const glm::vec3 origin(emit[3]);
        // Normalizing removes the object's scale, so scaling it does not change how far or how
        // evenly particles spread.
        const glm::vec3 right = glm::normalize(glm::vec3(emit[0]));
        const glm::vec3 up = glm::normalize(glm::vec3(emit[1]));
        const glm::vec3 forward = glm::normalize(glm::vec3(emit[2]));
        const float kind = IndexOf(particleSprites, effect->sprite);
        const int count = std::clamp(effect->DrawnCount(), 0, 2000);
        const auto seed = static_cast<std::uint32_t>(effect->Object().CreationOrder());
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            double age = elapsed;
            if (effect->loop) {
                // Births are spread evenly over one life so that a loop has no visible start. With
                // life 2 and four particles they fall at 0, 0.5, 1 and 1.5; at elapsed 2.75 the
                // second has age fmod(2.25, 2) = 0.25.
                const double birth = life * static_cast<double>(i) / static_cast<double>(count);
                if (elapsed < birth)
                    continue;
                age = std::fmod(elapsed - birth, life);
            }
            if (age < 0.0 || age > life)
                continue;
            const float k = static_cast<float>(age / life);
            // The inputs 3n, 3n + 1 and 3n + 2 give each particle its own values for angle, spread
            // and speed.
            const float a = Hash01(seed, n * 3u) * 6.2831853f;
            const float b = Hash01(seed, n * 3u + 1u);
            glm::vec3 direction;
            // A ring lies in the right-up plane, with even steps and up to 0.3 radians of jitter
            // so that it does not look mechanical.
            if (effect->shape == "ring") {
                const float angle =
                    static_cast<float>(i) / static_cast<float>(std::max(count, 1)) * 6.2831853f + b * 0.3f;
                direction = right * std::cos(angle) + up * std::sin(angle);
            } else if (effect->shape == "cone") {
                // The square root spreads directions evenly over the cone's cross-section; without
                // it they would crowd the middle. The widest offset of 0.45 is about 24 degrees
                // from forward.
                const float spread = 0.45f * std::sqrt(b);
                direction = glm::normalize(forward + (right * std::cos(a) + up * std::sin(a)) * spread);
            } else {
                // Any other shape name gives a full sphere. An even z together with an even angle
                // covers the sphere evenly, without bunching at the poles. World axes serve here
                // because the emitter's rotation makes no difference.
                const float z = b * 2.0f - 1.0f;
                const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                direction = glm::vec3(r * std::cos(a), r * std::sin(a), z);
            }
            const float speed = effect->speed * (0.6f + 0.4f * Hash01(seed, n * 3u + 2u));
            const auto t = static_cast<float>(age);
            // Drag: the burst slows as it spreads, which reads better than a constant speed.
            const float travelled = speed * (1.0f - std::exp(-2.5f * t)) / 2.5f;
            // The distance levels off at speed / 2.5: at speed 5 a particle comes no farther than
            // 2 units from the origin before gravity is added.
            glm::vec3 position = origin + direction * travelled;
            // Gravity pulls along world y whatever the emitter's rotation, and the drag above does
            // not slow it.
            position.y -= 0.5f * effect->gravity * t * t;
            const glm::vec4 color = glm::mix(effect->color, effect->endColor, k);
            // A particle shrinks to half its size over its life, on top of a fixed factor of its
            // own between 0.7 and 1.3.
            const float size = effect->size * (1.0f - 0.5f * k) * (0.7f + 0.6f * Hash01(seed, n * 7u + 5u));
            const float spin = Hash01(seed, n * 5u + 3u) * 6.2831853f + t * 2.0f;
            // The order must match the particle attributes set up in Initialize. The sprite at
            // position 1 in the particle list stays upright; the others turn by 2 radians per
            // second from a hashed start.
            particleScratch.insert(particleScratch.end(),
                                   {position.x, position.y, position.z, size, color.r, color.g, color.b,
                                    color.a, kind, kind == 1.0f ? 0.0f : spin});
            ++stats.particles;
        }
    }
    // Added before the test for emptiness, so debug shapes show even when no effect is running.
    AddDebugShapes();
    if (particleScratch.empty())
        return;
    const GlProgram* program = ParticleProgram(bending);
    if (program == nullptr)
        return;
    glUseProgram(program->Id());
    const glm::mat4 viewProjection = frame.projection * frame.view;
    // The first two columns of the inverse view are the camera's right and up in world space; the
    // shader gets them so that sprites can face the viewer.
    const glm::mat4 cameraToWorld = glm::inverse(frame.view);
    const glm::vec3 right(cameraToWorld[0]);
    const glm::vec3 up(cameraToWorld[1]);
    glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(program->Uniform("uCameraRight"), 1, &right[0]);
    glUniform3fv(program->Uniform("uCameraUp"), 1, &up[0]);
    glUniform3fv(program->Uniform("uCameraPosition"), 1, &frame.position[0]);
    glUniform1f(program->Uniform("uBendAmount"), BendAmount);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites are hidden by solid geometry but write no depth, so overlapping ones do not cut
    // holes in each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleScratch.size() * sizeof(float)),
                 particleScratch.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4,
                          static_cast<GLsizei>(particleScratch.size() / ParticleFloats));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(particleScratch.size() / ParticleFloats);
    // Culling goes back on because a later camera draws its meshes without setting it.
    glEnable(GL_CULL_FACE);
}

// Debug shapes go out as rows of round sprites through the particle pass: no program or
// buffer of their own, and they cost nothing while debug drawing is off.
void GlRenderer::AddDebugShapes() {
    constexpr float Spacing = 0.2f;
    constexpr float DotSize = 0.07f;
    auto dot = [this](glm::vec3 p, glm::vec4 color) {
        particleScratch.insert(particleScratch.end(),
                               {p.x, p.y, p.z, DotSize, color.r, color.g, color.b, color.a, 0.0f, 0.0f});
    };
    for (const DebugShape& shape : DebugDraw::Shapes()) {
        if (shape.kind == DebugShape::Kind::Line) {
            const int dots =
                std::clamp(static_cast<int>(glm::length(shape.to - shape.from) / Spacing), 1, 400);
            for (int i = 0; i <= dots; ++i)
                dot(glm::mix(shape.from, shape.to, static_cast<float>(i) / dots), shape.color);
            continue;
        }
        // Anything other than a line is drawn as three circles, one in each axis plane. Radius 1
        // gives 31 dots per circle, 93 in all. The loop stops short of dots because the last would
        // fall on the first.
        const int dots = std::clamp(static_cast<int>(6.2831853f * shape.radius / Spacing), 8, 400);
        for (int i = 0; i < dots; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(dots);
            const float c = shape.radius * std::cos(angle);
            const float s = shape.radius * std::sin(angle);
            dot(shape.from + glm::vec3(c, s, 0), shape.color);
            dot(shape.from + glm::vec3(c, 0, s), shape.color);
            dot(shape.from + glm::vec3(0, c, s), shape.color);
        }
    }
}

void GlRenderer::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                         glm::vec4 shape, glm::vec4 outline, unsigned texture) {
    // Only neighbouring quads with the same texture share a batch, which preserves the painting
    // order: textures A, A, B, A make three batches. The batch start is counted in vertices, hence
    // the division by UiFloats.
    if (uiBatches.empty() || uiBatches.back().texture != texture) {
        uiBatches.push_back({texture, static_cast<int>(uiScratch.size() / UiFloats), 0});
    }
    const glm::vec2 size = max - min;
    // Besides its screen position, each corner carries its offset from the quad's min corner and
    // the quad's whole size, so that distances to the edges can be worked out per pixel. The
    // values follow the attribute order of Initialize.
    const auto vertex = [&](float x, float y, float u, float v) {
        uiScratch.insert(
            uiScratch.end(),
            {x,      y,      u,       v,       color.r, color.g, color.b,   color.a,   x - min.x, y - min.y,
             size.x, size.y, shape.x, shape.y, shape.z, shape.w, outline.r, outline.g, outline.b, outline.a});
    };
    vertex(min.x, min.y, uvMin.x, uvMin.y);
    vertex(max.x, min.y, uvMax.x, uvMin.y);
    vertex(max.x, max.y, uvMax.x, uvMax.y);
    vertex(min.x, min.y, uvMin.x, uvMin.y);
    vertex(max.x, max.y, uvMax.x, uvMax.y);
    vertex(min.x, max.y, uvMin.x, uvMax.y);
    uiBatches.back().count += 6;
    ++stats.uiQuads;
}

// Loads an image on first use and keeps it by path, so a file changed on disk is not read again.
// The caller gets a usable id in every case: failures are kept as an empty handle and answered
// with the white texture.
unsigned GlRenderer::ImageTexture(const std::string& path) {
    const auto found = textures.find(path);
    if (found != textures.end())
        return found->second.IsMade() ? found->second.Id() : whiteTexture.Id();
    int w = 0;
    int h = 0;
    const Result<std::vector<std::uint8_t>> pixels = ReadPng(AssetRoot::PathOf(path), w, h);
    if (!pixels) {
        Log::Error("render", pixels.Error());
        textures.emplace(path, GlTexture());  // an image that does not read is tried once
        return whiteTexture.Id();
    }
    GlTexture texture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    // The chosen minifying filter reads mipmaps, so they have to be generated; without them the
    // texture would count as incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Read before the move, which leaves the local handle at 0.
    const unsigned id = texture.Id();
    textures.emplace(path, std::move(texture));
    return id;
}

// A texture rather than a blit: a multisampled window surface (WebGL2's antialias) cannot be
// blitted into.
void GlRenderer::UseWorldTarget(int worldWidth, int worldHeight) {
    if (!worldFramebuffer.IsMade()) {
        worldFramebuffer = GlFramebuffer::Make();
        worldColor = GlTexture::Make();
        worldDepth = GlRenderbuffer::Make();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer.Id());
    // Storage and attachments last from frame to frame, so binding is enough until the size
    // changes.
    if (worldWidth == worldTargetWidth && worldHeight == worldTargetHeight)
        return;
    worldTargetWidth = worldWidth;
    worldTargetHeight = worldHeight;
    glBindTexture(GL_TEXTURE_2D, worldColor.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, worldWidth, worldHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture has none of; linear
    // filtering makes it complete and smooths the stretched picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, worldDepth.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, worldWidth, worldHeight);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor.Id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, worldDepth.Id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("render", "the smaller world framebuffer is incomplete; drawing at full size");
        worldScale = 1.0f;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    }
}

// The smaller world's edges smoothed at its own size, a sixth of the pixels of the surface
// at 0.4; returns the texture to stretch (the unsmoothed one when no target can be made).
unsigned GlRenderer::SmoothWorldImage(int worldWidth, int worldHeight) {
    if (!smoothFramebuffer.IsMade()) {
        smoothFramebuffer = GlFramebuffer::Make();
        smoothColor = GlTexture::Make();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, smoothFramebuffer.Id());
    if (worldWidth != smoothWidth || worldHeight != smoothHeight) {
        smoothWidth = worldWidth;
        smoothHeight = worldHeight;
        glBindTexture(GL_TEXTURE_2D, smoothColor.Id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, worldWidth, worldHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor.Id(), 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return worldColor.Id();
    glViewport(0, 0, worldWidth, worldHeight);
    // The quad is laid out on the surface's size, which the shader maps onto the viewport.
    uiScratch.clear();
    uiBatches.clear();
    AddQuad({0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}, {0.0f, 1.0f}, {1.0f, 0.0f},
            glm::vec4(1.0f), {ModeWorldPicture, 0, 0, 0}, {}, worldColor.Id());
    DrawUiBatches(false);
    return smoothColor.Id();
}

// The world's picture stretched over the whole surface (texture rows start at the bottom).
void GlRenderer::DrawWorldImage(unsigned picture) {
    uiScratch.clear();
    uiBatches.clear();
    AddQuad({0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}, {0.0f, 1.0f}, {1.0f, 0.0f},
            glm::vec4(1.0f), {ModeTextured, 0, 0, 0}, {}, picture);
    DrawUiBatches(false);
}

void GlRenderer::DrawInterface(const Scene& scene) {
    // Insets belong to the display the input knows; a surface of another size has none.
    const InputState& input = Engine::Current().Input();
    const bool sameSurface = input.DisplayWidth() == width && input.DisplayHeight() == height;
    UiLayout::Build(scene, width, height, uiElements, sameSurface ? input.Insets() : SafeInsets{});
    if (uiElements.empty())
        return;
    uiScratch.clear();
    uiBatches.clear();
    for (const UiElement& e : uiElements) {
        if (e.opacity <= 0.001f)
            continue;
        if (e.image != nullptr && e.image->IsLive()) {
            const Image& image = *e.image;
            glm::vec4 color = image.color;
            color.a *= e.opacity;
            glm::vec4 outline = image.outlineColor;
            outline.a *= e.opacity;
            ScreenRect rect = e.rect;
            const float shape = IndexOf(imageShapes, image.shape);
            if (image.preserveAspect && shape > 0.0f) {
                const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
                const float side = std::min(rect.Size().x, rect.Size().y) * 0.5f;
                rect.min = centre - side;
                rect.max = centre + side;
            }
            unsigned texture = whiteTexture.Id();
            float mode = ModeShape;
            if (!image.texture.empty()) {
                texture = ImageTexture(image.texture);
                mode = ModeTextured;
            }
            if (color.a > 0.001f || outline.a > 0.001f) {
                AddQuad(rect.min, rect.max, {0, 0}, {1, 1}, color,
                        {mode, image.cornerRadius * e.unit, image.outlineWidth * e.unit, shape}, outline,
                        texture);
            }
        }
        if (e.label != nullptr && e.label->IsLive() && !e.label->text.empty()) {
            if (!font.IsLoaded())
                continue;
            const TextLabel& label = *e.label;
            GlFont::Options options;
            options.pixelSize = label.fontSize * e.unit;
            options.align = label.align;
            options.verticalAlign = label.verticalAlign;
            options.wrap = label.wrap;
            glyphScratch.clear();
            font.Layout(label.text, e.rect.min, e.rect.max, options, glyphScratch);
            glm::vec4 shadow = label.shadowColor;
            shadow.a *= e.opacity;
            if (shadow.a > 0.001f) {
                const glm::vec2 offset(options.pixelSize * 0.05f + 0.5f);
                for (const GlFont::Quad& q : glyphScratch) {
                    AddQuad(q.min + offset, q.max + offset, q.uvMin, q.uvMax, shadow, {ModeText, 0, 0, 0}, {},
                            whiteTexture.Id());
                }
            }
            glm::vec4 color = label.color;
            color.a *= e.opacity;
            for (const GlFont::Quad& q : glyphScratch) {
                AddQuad(q.min, q.max, q.uvMin, q.uvMax, color, {ModeText, 0, 0, 0}, {}, whiteTexture.Id());
            }
        }
    }
    DrawUiBatches(true);
}

void GlRenderer::DrawUiBatches(bool blend) {
    if (uiScratch.empty())
        return;
    // Order alone decides what covers what in the interface, so depth testing is off. Culling
    // stays off after this call, and Present turns it on for the next frame.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (blend) {
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that coverage adds up properly: a quad of alpha 0.5 over
        // an opaque pixel leaves 0.5 + 0.5 = 1. The colour factors would leave 0.25 + 0.5 = 0.75
        // and make the surface partly transparent.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glUseProgram(uiProgram.Id());
    glUniform2f(uiProgram.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    // Unit 0 holds the font for the whole pass, and only unit 1 changes from batch to batch.
    glUniform1i(uiProgram.Uniform("uFont"), 0);
    glUniform1i(uiProgram.Uniform("uImage"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font.IsLoaded() ? font.Texture() : whiteTexture.Id());
    glBindVertexArray(uiVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiScratch.size() * sizeof(float)), uiScratch.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& batch : uiBatches) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++stats.drawCalls;
        stats.triangles += batch.count / 3;
    }
    // Code elsewhere binds textures without choosing a unit, so unit 0 is made current again.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Blocks until the GPU has carried out all commands issued so far.
void GlRenderer::Finish() const {
    glFinish();
}

// Returns the current target as tightly packed RGBA, top row first, sized by the last surface size
// set. The read waits for pending drawing to finish.
std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 then 1 and 3 trade
    // places, and row 2 stays put.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    }
    // Blending can leave other alpha values in the target; the returned picture is made fully
    // opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}
