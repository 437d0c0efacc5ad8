#pragma once

// Owning handles of GL objects, like GlProgram: each makes its object when constructed with
// Make(), deletes it when it goes, and moves but never copies, so no object is deleted twice
// or leaked. Every one needs the GL context that made it to be current when it goes.
template <class Kind>
class GlObject {
public:
    GlObject() = default;
    [[nodiscard]] static GlObject Make() { return GlObject(Kind::Create()); }
    GlObject(GlObject&& other) noexcept : id(other.id) { other.id = 0; }
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            Reset();
            id = other.id;
            other.id = 0;
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() { Reset(); }

    [[nodiscard]] unsigned Id() const { return id; }
    [[nodiscard]] bool IsMade() const { return id != 0; }
    void Reset() {
        if (id != 0)
            Kind::Destroy(id);
        id = 0;
    }

private:
    explicit GlObject(unsigned made) : id(made) {}
    unsigned id = 0;
};

struct GlBufferKind {
    static unsigned Create();
    static void Destroy(unsigned id);
};
struct GlVertexArrayKind {
    static unsigned Create();
    static void Destroy(unsigned id);
};
struct GlTextureKind {
    static unsigned Create();
    static void Destroy(unsigned id);
};
struct GlFramebufferKind {
    static unsigned Create();
    static void Destroy(unsigned id);
};
struct GlRenderbufferKind {
    static unsigned Create();
    static void Destroy(unsigned id);
};

using GlBuffer = GlObject<GlBufferKind>;
using GlVertexArray = GlObject<GlVertexArrayKind>;
using GlTexture = GlObject<GlTextureKind>;
using GlFramebuffer = GlObject<GlFramebufferKind>;
using GlRenderbuffer = GlObject<GlRenderbufferKind>;
