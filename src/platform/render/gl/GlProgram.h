#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

// A linked GL program; move-only, deletes itself.
class GlProgram {
public:
    GlProgram() = default;
    explicit GlProgram(unsigned id) : program(id) {}
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    [[nodiscard]] unsigned Id() const { return program; }
    [[nodiscard]] int Uniform(const char* name) const;

private:
    unsigned program = 0;
};

// Which GLSL dialect the #version line asks for: desktop GL 3.3 core or WebGL2.
enum class GlslTarget { Desktop, WebGl2 };

// Builds assets/shaders/<name>.vert + .frag with a #define per keyword.
[[nodiscard]] Result<GlProgram> LoadProgram(std::string_view name,
                                            const std::vector<std::string_view>& defines, GlslTarget target);
