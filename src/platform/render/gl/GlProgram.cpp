/*
 * Turns a pair of shader text files into one linked GL program. LoadProgram puts a version line
 * and the requested defines ahead of both texts, compiles each stage, links them and hands the id
 * to a GlProgram, which owns it from then on. The first failure ends the work and comes back as an
 * error Result. A GL context must be current for loading, uniform lookups and deletion.
 */
#include "platform/render/gl/GlProgram.h"

#include <utility>

#include <epoxy/gl.h>

#include "platform/core/Files.h"
#include "platform/render/Assets.h"

namespace {

// No shader comes near this; a longer file is not one.
constexpr std::size_t MaxShaderFileBytes = 256u * 1024u;

Result<std::string> ReadText(const std::string& path) {
    return Files::ReadText(path, MaxShaderFileBytes);
}

Result<unsigned> Compile(GLenum stage, const std::string& source, const std::string& path) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // With a null length array GL reads the text up to its terminating zero, which c_str()
    // supplies.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        return Result<unsigned>::Fail(path + ": " + log);
    }
    return static_cast<unsigned>(shader);
}
}  // namespace

GlProgram::GlProgram(GlProgram&& other) noexcept : program(std::exchange(other.program, 0u)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (program != 0)
            glDeleteProgram(program);
        program = std::exchange(other.program, 0u);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (program != 0)
        glDeleteProgram(program);
}

// Gives -1 for a name the linked program does not use. GL ignores uniform calls on -1, so callers
// may set uniforms that a variant leaves out.
int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program, name);
}

Result<GlProgram> LoadProgram(std::string_view name, const std::vector<std::string_view>& defines,
                              GlslTarget target) {
    // GLSL wants #version ahead of everything else, so the shader files cannot carry their own. ES
    // fragment shaders have no default float precision, hence the extra line.
    std::string header =
        target == GlslTarget::Desktop ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    for (std::string_view define : defines) {
        header += "#define ";
        header += define;
        header += '\n';
    }
    const std::string base = AssetRoot::PathOf("shaders/" + std::string(name));
    const Result<std::string> vertexText = ReadText(base + ".vert");
    if (!vertexText)
        return Result<GlProgram>::Fail(vertexText.Error());
    const Result<std::string> fragmentText = ReadText(base + ".frag");
    if (!fragmentText)
        return Result<GlProgram>::Fail(fragmentText.Error());
    const Result<unsigned> vertex = Compile(GL_VERTEX_SHADER, header + *vertexText, base + ".vert");
    if (!vertex)
        return Result<GlProgram>::Fail(vertex.Error());
    const Result<unsigned> fragment = Compile(GL_FRAGMENT_SHADER, header + *fragmentText, base + ".frag");
    if (!fragment) {
        // The Result holds a bare id and frees nothing, so the finished vertex shader is deleted
        // by hand.
        glDeleteShader(*vertex);
        return Result<GlProgram>::Fail(fragment.Error());
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        return Result<GlProgram>::Fail(base + ": link: " + log);
    }
    return GlProgram(program);
}
