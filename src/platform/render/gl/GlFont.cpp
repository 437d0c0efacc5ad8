#include "platform/render/gl/GlFont.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <epoxy/gl.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace {
// Glyph metrics are stored at this pixel height; drawing at 20 pixels scales them by 20 / 40 =
// 0.5.
constexpr float BakeSize = 40.0f;
// Margin in pixels around each glyph, which leaves room for the distance field to fall off outside
// the outline.
constexpr int Padding = 5;
constexpr int AtlasWidth = 1024;
// Dashes, curly quotes, the ellipsis, star, heart and euro sign, which lie outside the two ranges
// baked in Load.
constexpr std::uint32_t Extra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                   0x201D, 0x2026, 0x2605, 0x2665, 0x20AC};

// Listed in order of preference, since Load stops at the first that opens.
std::vector<std::string> Candidates() {
    std::vector<std::string> paths;
#ifdef HEARTRUN_FONT_PATH
    paths.emplace_back(HEARTRUN_FONT_PATH);
#endif
    std::error_code error;
    // The error code overload does not throw, so where the link cannot be read the two paths
    // beside the program are just left out.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        paths.push_back((exe.parent_path() / "fonts" / "DejaVuSans.ttf").string());
        paths.push_back((exe.parent_path() / "DejaVuSans.ttf").string());
    }
    paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return paths;
}
}  // namespace

GlFont::GlFont() = default;
GlFont::~GlFont() = default;

// Needs `at` inside the text, and moves it by at least one byte, so loops over a string end. The
// bytes E2 82 AC start with 2 from the lead, then take six bits from each follower: 0x82, then
// 0x20AC.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    int extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
    } else {
        ++at;
        return 0xFFFD;
    }
    // The sequence runs past the end of the text, so the rest is consumed as one bad character.
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        at = text.size();
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const std::uint8_t b = byte(at + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it: in E2 41 42 the 41 is read next as
            // an ordinary A.
            at += static_cast<std::size_t>(i);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

Status GlFont::Load() {
    for (const std::string& candidate : Candidates()) {
        std::ifstream in(candidate, std::ios::binary);
        if (!in)
            continue;
        fontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        path = candidate;
        break;
    }
    if (fontData.empty())
        return Status::Fail(
            "DejaVuSans.ttf not found in the build's fonts/, beside the program or in /usr/share/fonts");
    stbtt_fontinfo fontInfo;
    if (stbtt_InitFont(&fontInfo, fontData.data(), stbtt_GetFontOffsetForIndex(fontData.data(), 0)) == 0) {
        return Status::Fail(path + ": not a TrueType font");
    }
    const float scale = stbtt_ScaleForPixelHeight(&fontInfo, BakeSize);
    int a = 0;
    int d = 0;
    int g = 0;
    stbtt_GetFontVMetrics(&fontInfo, &a, &d, &g);
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
    lineGap = static_cast<float>(g) * scale;

    std::vector<std::uint32_t> codepoints;
    for (std::uint32_t c = 32; c < 127; ++c)
        codepoints.push_back(c);
    for (std::uint32_t c = 160; c < 256; ++c)
        codepoints.push_back(c);
    codepoints.insert(codepoints.end(), std::begin(Extra), std::end(Extra));
    codepoints.push_back(0xFFFD);

    // Only the places are laid out now: a glyph's distance field is baked the first time it
    // is drawn, since baking all of them is most of a slow phone's start-up.
    int penX = 1;
    int penY = 1;
    int rowHeight = 0;
    for (const std::uint32_t codepoint : codepoints) {
        Glyph glyph;
        glyph.codepoint = codepoint;
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&fontInfo, static_cast<int>(codepoint), &advance, &bearing);
        glyph.advance = static_cast<float>(advance) * scale;
        // The box the baked field will have: the outline's pixels and the padding around them.
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&fontInfo, static_cast<int>(codepoint), scale, scale, 0.0f, 0.0f,
                                            &x0, &y0, &x1, &y1);
        if (x0 != x1 && y0 != y1) {
            const int w = x1 - x0 + 2 * Padding;
            const int h = y1 - y0 + 2 * Padding;
            glyph.offset = glm::vec2(static_cast<float>(x0 - Padding), static_cast<float>(y0 - Padding));
            glyph.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
            if (penX + w + 1 > AtlasWidth) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            glyph.atlasX = penX;
            glyph.atlasY = penY;
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        glyphs.push_back(glyph);
    }
    atlasHeight = 1;
    while (atlasHeight < penY + rowHeight + 1)
        atlasHeight *= 2;
    for (Glyph& glyph : glyphs) {
        glyph.uvMin = glm::vec2(static_cast<float>(glyph.atlasX) / AtlasWidth,
                                static_cast<float>(glyph.atlasY) / static_cast<float>(atlasHeight));
        glyph.uvMax =
            glm::vec2((static_cast<float>(glyph.atlasX) + glyph.size.x) / AtlasWidth,
                      (static_cast<float>(glyph.atlasY) + glyph.size.y) / static_cast<float>(atlasHeight));
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& x, const Glyph& y) { return x.codepoint < y.codepoint; });

    const std::vector<std::uint8_t> empty(static_cast<std::size_t>(AtlasWidth * atlasHeight), 0);
    texture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasWidth, atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    info = std::make_unique<stbtt_fontinfo>(fontInfo);
    lines.reserve(16);
    return Status::Ok();
}

// The glyph's distance field into its place in the atlas, once; the texture binding and the
// unpack alignment are put back as they were.
void GlFont::Bake(const Glyph& glyph) {
    if (glyph.baked || !info)
        return;
    glyph.baked = true;
    int w = 0;
    int h = 0;
    int xoff = 0;
    int yoff = 0;
    unsigned char* pixels = stbtt_GetCodepointSDF(info.get(), stbtt_ScaleForPixelHeight(info.get(), BakeSize),
                                                  static_cast<int>(glyph.codepoint), Padding, 128,
                                                  128.0f / static_cast<float>(Padding), &w, &h, &xoff, &yoff);
    if (pixels == nullptr)
        return;
    // The box laid out at load and the field's own are the same computation; a mismatch would
    // write over a neighbour.
    if (w == static_cast<int>(glyph.size.x) && h == static_cast<int>(glyph.size.y)) {
        GLint bound = 0;
        GLint alignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glBindTexture(GL_TEXTURE_2D, texture.Id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, glyph.atlasX, glyph.atlasY, w, h, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    stbtt_FreeSDF(pixels, nullptr);
}

// An unbaked code point is looked up again as U+FFFD; the test on that value ends the recursion,
// and null means even the replacement is absent.
const GlFont::Glyph* GlFont::Find(std::uint32_t codepoint) const {
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                                     [](const Glyph& g, std::uint32_t c) { return g.codepoint < c; });
    if (it != glyphs.end() && it->codepoint == codepoint)
        return &*it;
    if (codepoint != 0xFFFD)
        return Find(0xFFFD);
    return nullptr;
}

float GlFont::LineWidth(std::string_view line, float scale) const {
    float width = 0.0f;
    for (std::size_t at = 0; at < line.size();) {
        const Glyph* g = Find(NextCodepoint(line, at));
        if (g != nullptr)
            width += g->advance * scale;
    }
    return width;
}

float GlFont::MeasureWidth(std::string_view line, float pixelSize) const {
    return LineWidth(line, pixelSize / BakeSize);
}

void GlFont::Layout(std::string_view text, glm::vec2 min, glm::vec2 max, const Options& options,
                    std::vector<Quad>& out) {
    if (!IsLoaded() || text.empty())
        return;
    const float scale = options.pixelSize / BakeSize;
    const float boxWidth = max.x - min.x;
    lines.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (options.wrap && boxWidth > 0.0f) {
            // Greedy: keep adding words while the line still fits.
            while (!paragraph.empty()) {
                std::size_t cut = paragraph.size();
                if (LineWidth(paragraph, scale) > boxWidth) {
                    std::size_t fit = 0;
                    for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
                         space = paragraph.find(' ', space + 1)) {
                        if (LineWidth(paragraph.substr(0, space), scale) > boxWidth)
                            break;
                        fit = space;
                    }
                    cut = fit > 0 ? fit : paragraph.size();
                }
                lines.push_back(paragraph.substr(0, cut));
                paragraph = cut < paragraph.size() ? paragraph.substr(cut + 1) : std::string_view();
            }
            if (end - start == 0)
                lines.emplace_back();
        } else {
            lines.push_back(paragraph);
        }
        start = end + 1;
    }
    const float lineHeight = (ascent - descent + lineGap) * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - lineGap * scale;
    float top = min.y;
    if (options.verticalAlign == 0)
        top = (min.y + max.y - blockHeight) * 0.5f;
    if (options.verticalAlign > 0)
        top = max.y - blockHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const float width = LineWidth(line, scale);
        float x = min.x;
        if (options.align == 0)
            x = (min.x + max.x - width) * 0.5f;
        if (options.align > 0)
            x = max.x - width;
        const float baseline = top + static_cast<float>(i) * lineHeight + ascent * scale;
        for (std::size_t at = 0; at < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, at));
            if (g == nullptr)
                continue;
            if (g->size.x > 0.0f) {
                Bake(*g);
                Quad q;
                q.min = glm::vec2(x, baseline) + g->offset * scale;
                q.max = q.min + g->size * scale;
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                out.push_back(q);
            }
            x += g->advance * scale;
        }
    }
}
