#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/render/gl/GlObjects.h"

struct stbtt_fontinfo;

// DejaVu Sans as a signed-distance atlas in one GL texture, and the layout of a string.
class GlFont {
public:
    struct Quad {
        glm::vec2 min;
        glm::vec2 max;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
    };
    struct Options {
        float pixelSize = 32.0f;
        int align = 0;          // -1 left, 0 centre, 1 right
        int verticalAlign = 0;  // -1 top, 0 middle, 1 bottom
        bool wrap = false;
    };

    GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;
    ~GlFont();

    // Finds the font (build folder, beside the executable, the system fonts) and bakes it.
    [[nodiscard]] Status Load();
    [[nodiscard]] bool IsLoaded() const { return texture.IsMade(); }
    [[nodiscard]] unsigned Texture() const { return texture.Id(); }
    [[nodiscard]] const std::string& Path() const { return path; }

    // The advance width of one line of text at the size, in display pixels.
    [[nodiscard]] float MeasureWidth(std::string_view line, float pixelSize) const;

    // Appends the glyph quads of `text` laid out inside [min, max] (display pixels).
    void Layout(std::string_view text, glm::vec2 min, glm::vec2 max, const Options& options,
                std::vector<Quad>& out);

private:
    struct Glyph {
        std::uint32_t codepoint = 0;
        float advance = 0.0f;  // at the bake size
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        int atlasX = 0;  // the field's place in the atlas, in texels
        int atlasY = 0;
        mutable bool baked = false;
    };
    // Bakes the glyph's distance field into the atlas the first time it is drawn.
    void Bake(const Glyph& glyph);
    [[nodiscard]] const Glyph* Find(std::uint32_t codepoint) const;
    [[nodiscard]] float LineWidth(std::string_view line, float scale) const;

    std::vector<Glyph> glyphs;  // sorted by codepoint
    std::vector<std::uint8_t> fontData;
    std::unique_ptr<stbtt_fontinfo> info;  // reads fontData; kept for glyphs baked later
    int atlasHeight = 1;
    std::vector<std::string_view> lines;
    std::string path;
    GlTexture texture;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
};

// Next code point of UTF-8 text at `at`, which it advances; U+FFFD for a bad sequence.
[[nodiscard]] std::uint32_t NextCodepoint(std::string_view text, std::size_t& at);
