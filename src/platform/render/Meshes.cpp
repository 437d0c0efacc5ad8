/*
 * Supplies meshes by name, from a few shapes built at construction or from text files read on
 * first request. MeshLibrary owns them and hands out plain pointers; Find searches what it holds,
 * then the names that failed before, then the meshes folder. ParseMesh and FormatMesh are the two
 * directions of the same text format, with Words splitting the input and counting lines for
 * errors. Whatever its source, a mesh enters through Add, which gives it its id and bounds.
 */
#include "platform/render/Meshes.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/MeshBuilder.h"

namespace {
constexpr float Pi = glm::pi<float>();
// A mesh file far larger than any procedural mesh is a mistake, not a mesh.
constexpr std::size_t MaxMeshFileBytes = 8u * 1024u * 1024u;

// The profile is a half circle, a straight part and another half circle. At v = 0 the height is -1
// and the radius 0; at v = 0.25 the height is -0.5 and the full 0.5 is reached. Sixteen rings put
// four in each cap and eight between.
void BuildCapsule(MeshBuilder& b) {
    b.Lathe(
        {0, 0, 0}, 1, 16, 16,
        [](float v) {
            const float h = -1.0f + 2.0f * v;
            if (std::abs(h) <= 0.5f)
                return 0.5f;
            // Runs from 0 where the straight part ends to 1 at the tip. The max keeps a rounding
            // error from putting a negative number under the root.
            const float d = (std::abs(h) - 0.5f) / 0.5f;
            return 0.5f * std::sqrt(std::max(0.0f, 1.0f - d * d));
        },
        [](float v) { return -1.0f + 2.0f * v; }, glm::vec3(1.0f));
}

void BuildTorus(MeshBuilder& b) {
    b.Sheet(
        32, 12, true,
        [](float u, float v) {
            const float a = u * 2.0f * Pi;
            const float c = v * 2.0f * Pi;
            // The tube has radius 0.1, so the ring reaches from 0.4 to 0.6 from its centre. Sheet
            // wraps only u; the first and last rows of v meet as separate vertices.
            const float r = 0.5f + 0.1f * std::cos(c);
            return glm::vec3(std::cos(a) * r, std::sin(a) * r, 0.1f * std::sin(c));
        },
        [](float, float) { return glm::vec3(1.0f); });
}

void SetBounds(MeshData& mesh) {
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    mesh.boundsMin = lo;
    mesh.boundsMax = hi;
}

// The builder refers to the mesh, which must outlive the build call. Id and bounds are still unset
// here; Add fills them in.
std::unique_ptr<MeshData> Made(const char* name, const std::function<void(MeshBuilder&)>& build) {
    auto mesh = std::make_unique<MeshData>();
    mesh->name = name;
    MeshBuilder builder(*mesh);
    build(builder);
    return mesh;
}

// Reads whitespace-separated words, counting lines for the error messages.
class Words {
public:
    explicit Words(std::string_view source) : text(source) {}

    // The word is a view into the source, so that text must outlive it. At the end the result is
    // empty, which callers take as a missing word.
    [[nodiscard]] std::string_view Next() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
            if (text[at] == '\n')
                ++line;
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' &&
               text[at] != '\n')
            ++at;
        return text.substr(start, at - start);
    }
    // A line break is counted when the next word is sought, so this is the line of the word read
    // last.
    [[nodiscard]] int Line() const { return line; }

private:
    std::string_view text;
    std::size_t at = 0;
    int line = 1;
};

// strtof needs a terminated string, which a view doesn't promise, hence the copy. The end check
// refuses leftovers as in "1.5x", and the finite check refuses "nan", "inf" and overflow as in
// "1e999". Hexadecimal floats, which FormatMesh writes, are read too.
bool ReadFloat(std::string_view word, float& out) {
    const std::string copy(word);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool ReadCount(std::string_view word, std::uint64_t limit, std::uint64_t& out) {
    // Ten digits come to at most 9,999,999,999, so the sum below can't overflow 64 bits. Signs
    // fail the digit test.
    if (word.empty() || word.size() > 10)
        return false;
    out = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return out <= limit;
}

// Hexadecimal notation holds a float exactly, so a mesh written and read back keeps its values;
// the default six decimals would round them.
void AppendHex(std::string& out, float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
    out += buffer;
}
}  // namespace

MeshLibrary::MeshLibrary() {
    // Shared by all libraries and atomic, so two made on different threads still get different
    // serials. The first is 1.
    static std::atomic<std::uint64_t> made{0};
    serial = ++made;
    // name        size at scale 1
    Add(Made("box", [](MeshBuilder& b) { b.Box({0, 0, 0}, glm::vec3(1.0f), glm::vec3(1.0f)); }));  // 1 cube
    Add(Made("sphere", [](MeshBuilder& b) {
        b.Sphere({0, 0, 0}, glm::vec3(0.5f), glm::vec3(1.0f), 20, 12);
    }));
    Add(Made("cylinder", [](MeshBuilder& b) {
        b.Cylinder({0, 0, 0}, 1, 0.5f, 0.5f, -0.5f, 0.5f, glm::vec3(1.0f), 20);
    }));
    Add(Made("capsule", BuildCapsule));  // radius 0.5, height 2 along Y
    // Half the thickness below the origin, so the top face lies at y = 0.
    Add(Made("plane", [](MeshBuilder& b) { b.Box({0, -0.005f, 0}, {1.0f, 0.01f, 1.0f}, glm::vec3(1.0f)); }));
    Add(Made("torus", BuildTorus));  // ring of radius 0.5 in the XY plane
}

MeshLibrary::~MeshLibrary() = default;

const MeshData* MeshLibrary::Add(std::unique_ptr<MeshData> mesh) {
    // The id is the mesh's index in the list, so it must be taken before the push.
    mesh->id = static_cast<int>(meshes.size());
    SetBounds(*mesh);
    // Must come before the move, which empties `mesh`. The meshes are separate heap objects, so
    // pointers handed out earlier stay valid as the lists grow.
    view.push_back(mesh.get());
    meshes.push_back(std::move(mesh));
    return view.back();
}

// Meshes already held come first, so a file can't replace a built-in shape of the same name. Null
// means the name is unknown or its file couldn't be used.
const MeshData* MeshLibrary::Find(std::string_view name) {
    for (const MeshData* mesh : view) {
        if (mesh->name == name)
            return mesh;
    }
    // A failed name isn't tried again: its error is logged once and the disk left alone, but a
    // file added later goes unseen by this library.
    if (std::find(missing.begin(), missing.end(), name) != missing.end())
        return nullptr;
    // A name is a file name, never a path: nothing outside the meshes folder is read.
    const bool plain = !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name[0] != '.';
    const std::string file = AssetRoot::PathOf("meshes/" + std::string(name) + ".mesh");
    if (plain && Files::Exists(file)) {
        Result<std::string> text = Files::ReadText(file, MaxMeshFileBytes);
        Result<MeshData> parsed = text ? ParseMesh(*text, file) : Result<MeshData>::Fail(text.Error());
        if (parsed) {
            // The file doesn't carry a name; without this the next Find would miss the mesh and
            // load it again.
            parsed->name = std::string(name);
            return Add(std::make_unique<MeshData>(std::move(*parsed)));
        }
        Log::Error("render", parsed.Error());
    }
    missing.emplace_back(name);
    return nullptr;
}

// Expects the header, a vertex count with nine numbers per vertex (position, normal, colour), then
// a triangle count with three indices per triangle. Line breaks count as any other space. The
// first mismatch ends the parse with file and line.
Result<MeshData> ParseMesh(std::string_view text, const std::string& file) {
    Words words(text);
    const auto fail = [&](const std::string& message) {
        return Result<MeshData>::Fail(file + ":" + std::to_string(words.Line()) + ": " + message);
    };
    if (words.Next() != "mesh" || words.Next() != "1")
        return fail("expected the header \"mesh 1\"");
    // Far more than any mesh needs, and small enough that the sizes below never overflow.
    constexpr std::uint64_t MaxCount = 1u << 22;
    std::uint64_t vertexCount = 0;
    // || works from left to right, so the keyword is read before the number.
    if (words.Next() != "vertices" || !ReadCount(words.Next(), MaxCount, vertexCount))
        return fail("expected \"vertices N\" with N at most " + std::to_string(MaxCount));
    MeshData mesh;
    mesh.vertices.resize(vertexCount);
    for (MeshVertex& v : mesh.vertices) {
        float numbers[9];
        for (float& n : numbers) {
            if (!ReadFloat(words.Next(), n))
                return fail("expected a vertex of nine finite numbers");
        }
        v.position = {numbers[0], numbers[1], numbers[2]};
        v.normal = {numbers[3], numbers[4], numbers[5]};
        v.color = {numbers[6], numbers[7], numbers[8]};
    }
    std::uint64_t triangleCount = 0;
    if (words.Next() != "triangles" || !ReadCount(words.Next(), MaxCount, triangleCount))
        return fail("expected \"triangles N\" with N at most " + std::to_string(MaxCount));
    mesh.indices.resize(triangleCount * 3);
    for (std::uint32_t& index : mesh.indices) {
        std::uint64_t value = 0;
        // With 3 vertices the highest index allowed is 2. With none, vertexCount - 1 would wrap
        // round, so the limit becomes 0 and the last test refuses even index 0.
        if (!ReadCount(words.Next(), vertexCount == 0 ? 0 : vertexCount - 1, value) || vertexCount == 0)
            return fail("expected a vertex index below " + std::to_string(vertexCount));
        index = static_cast<std::uint32_t>(value);
    }
    // Catches a triangle count lower than the number of triangles listed.
    if (!words.Next().empty())
        return fail("unexpected text after the last triangle");
    return mesh;
}

// Writes what ParseMesh reads. Name, id and bounds are left out, since the library sets them on
// loading.
std::string FormatMesh(const MeshData& mesh) {
    std::string out = "mesh 1\nvertices " + std::to_string(mesh.vertices.size()) + "\n";
    for (const MeshVertex& v : mesh.vertices) {
        const float numbers[9] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                                  v.normal.z,   v.color.x,    v.color.y,    v.color.z};
        for (int i = 0; i < 9; ++i) {
            AppendHex(out, numbers[i]);
            out += i == 8 ? '\n' : ' ';
        }
    }
    out += "triangles " + std::to_string(mesh.indices.size() / 3) + "\n";
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        out += std::to_string(mesh.indices[i]);
        // The third index of a triangle ends its line.
        out += i % 3 == 2 ? '\n' : ' ';
    }
    return out;
}
