#include "platform/render/Meshes.h"

#include <cmath>
#include <functional>
#include <memory>

#include <glm/gtc/constants.hpp>

namespace {
constexpr float Pi = glm::pi<float>();

class Builder {
public:
    explicit Builder(MeshData& target) : mesh(target) {}

    // A (rows+1) × (cols+1) sheet of points with smooth normals from the neighbours.
    // u runs around (wraps when `closedU`), v along.
    void Sheet(int cols, int rows, bool closedU, const std::function<glm::vec3(float u, float v)>& at,
               const std::function<glm::vec3(float u, float v)>& colorAt, bool flip = false) {
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const int stride = cols + 1;
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= cols; ++c) {
                const float u = static_cast<float>(c) / static_cast<float>(cols);
                const float v = static_cast<float>(r) / static_cast<float>(rows);
                const float e = 1e-3f;
                const glm::vec3 p = at(u, v);
                const float u0 = closedU ? u - e : std::max(0.0f, u - e);
                const float u1 = closedU ? u + e : std::min(1.0f, u + e);
                const glm::vec3 du = at(u1, v) - at(u0, v);
                glm::vec3 dv = at(u, std::min(1.0f, v + e)) - at(u, std::max(0.0f, v - e));
                if (glm::length(dv) < 1e-7f) {
                    // A pole: step a little inwards to find the direction along v.
                    const float vv = v < 0.5f ? v + 0.02f : v - 0.02f;
                    dv = (at(u, vv) - p) * (v < 0.5f ? 1.0f : -1.0f);
                }
                glm::vec3 n = glm::cross(du, dv);
                if (glm::length(n) < 1e-9f) {
                    const glm::vec3 du2 =
                        at(u1, v < 0.5f ? v + 0.02f : v - 0.02f) - at(u0, v < 0.5f ? v + 0.02f : v - 0.02f);
                    n = glm::cross(du2, dv);
                }
                n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
                if (flip)
                    n = -n;
                mesh.vertices.push_back({p, n, colorAt(u, v)});
            }
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const std::uint32_t a = base + static_cast<std::uint32_t>(r * stride + c);
                const std::uint32_t b = a + 1;
                const std::uint32_t d = a + static_cast<std::uint32_t>(stride);
                const std::uint32_t e = d + 1;
                if (!flip) {
                    Tri(a, d, b);
                    Tri(b, d, e);
                } else {
                    Tri(a, b, d);
                    Tri(b, e, d);
                }
            }
        }
    }

    // A surface of revolution about `axis` through `centre`: radius(v), height(v) for v in 0..1.
    void Lathe(glm::vec3 centre, int axis, int segments, int rings, const std::function<float(float)>& radius,
               const std::function<float(float)>& height, glm::vec3 color, bool inward = false) {
        Sheet(
            segments, rings, true,
            [&](float u, float v) {
                const float a = u * 2.0f * Pi;
                const float r = radius(v);
                const float h = height(v);
                const float s = std::sin(a) * r;
                const float c = std::cos(a) * r;
                if (axis == 0)
                    return centre + glm::vec3(h, c, s);
                if (axis == 1)
                    return centre + glm::vec3(s, h, c);
                return centre + glm::vec3(c, s, h);
            },
            [&](float, float) { return color; }, inward);
    }

    void Sphere(glm::vec3 centre, glm::vec3 radii, glm::vec3 color, int segments = 16, int rings = 10) {
        Sheet(
            segments, rings, true,
            [&](float u, float v) {
                const float a = u * 2.0f * Pi;
                const float b = (v - 0.5f) * Pi;
                return centre + glm::vec3(std::sin(a) * std::cos(b) * radii.x, std::sin(b) * radii.y,
                                          std::cos(a) * std::cos(b) * radii.z);
            },
            [&](float, float) { return color; });
    }

    // Capped cylinder or cone along `axis` (0 x, 1 y, 2 z), from h0 to h1.
    void Cylinder(glm::vec3 centre, int axis, float r0, float r1, float h0, float h1, glm::vec3 color,
                  int segments = 16) {
        Lathe(
            centre, axis, segments, 1, [&](float v) { return r0 + (r1 - r0) * v; },
            [&](float v) { return h0 + (h1 - h0) * v; }, color);
        Disc(centre, axis, r0, h0, color, false, segments);
        Disc(centre, axis, r1, h1, color, true, segments);
    }

    void Disc(glm::vec3 centre, int axis, float r, float h, glm::vec3 color, bool facingUp, int segments) {
        if (r <= 0.0f)
            return;
        glm::vec3 n(0.0f);
        n[axis] = facingUp ? 1.0f : -1.0f;
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        glm::vec3 mid = centre;
        mid[axis] += h;
        mesh.vertices.push_back({mid, n, color});
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Pi;
            const float s = std::sin(a) * r;
            const float c = std::cos(a) * r;
            glm::vec3 p = axis == 0   ? glm::vec3(h, c, s)
                          : axis == 1 ? glm::vec3(s, h, c)
                                      : glm::vec3(c, s, h);
            mesh.vertices.push_back({centre + p, n, color});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = base + 1 + static_cast<std::uint32_t>(i);
            if (facingUp)
                Tri(base, a, a + 1);
            else
                Tri(base, a + 1, a);
        }
    }

    void Box(glm::vec3 centre, glm::vec3 size, glm::vec3 color) {
        const glm::vec3 h = size * 0.5f;
        const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const glm::vec3& n : normals) {
            const glm::vec3 t = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 b = glm::cross(n, t);
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            const glm::vec3 corners[4] = {n - t - b, n + t - b, n + t + b, n - t + b};
            for (const glm::vec3& c : corners)
                mesh.vertices.push_back({centre + c * h, n, color});
            Tri(base, base + 1, base + 2);
            Tri(base, base + 2, base + 3);
        }
    }

    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Counter-clockwise seen from outside; the check keeps every builder consistent
        // with its normals whatever parametrisation it used.
        const glm::vec3& pa = mesh.vertices[a].position;
        const glm::vec3& pb = mesh.vertices[b].position;
        const glm::vec3& pc = mesh.vertices[c].position;
        const glm::vec3 n = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f)
            std::swap(b, c);
        mesh.indices.push_back(a);
        mesh.indices.push_back(b);
        mesh.indices.push_back(c);
    }

private:
    MeshData& mesh;
};

// The outline of a heart in the XY plane, about 1 wide, for t in 0..1.
glm::vec2 HeartOutline(float t) {
    const float a = t * 2.0f * Pi;
    const float x = 16.0f * std::pow(std::sin(a), 3.0f);
    const float y = 13.0f * std::cos(a) - 5.0f * std::cos(2 * a) - 2.0f * std::cos(3 * a) - std::cos(4 * a);
    return glm::vec2(x, y + 2.0f) / 32.0f;
}

void BuildHeart(Builder& b) {
    // A pillow: the outline shrinks towards the middle as it bulges out front and back.
    b.Sheet(
        48, 12, true,
        [](float u, float v) {
            const float phi = (v - 0.5f) * Pi;
            const glm::vec2 o = HeartOutline(u) * std::cos(phi);
            return glm::vec3(o.x, o.y, std::sin(phi) * 0.22f);
        },
        [](float, float) { return glm::vec3(1.0f); });
}

void BuildCharacter(Builder& b) {
    const glm::vec3 hoodie(0.95f, 0.35f, 0.45f);
    const glm::vec3 skin(1.0f, 0.84f, 0.72f);
    const glm::vec3 dark(0.15f, 0.12f, 0.2f);
    const glm::vec3 trousers(0.25f, 0.3f, 0.55f);
    const glm::vec3 shoe(0.95f, 0.95f, 0.98f);
    b.Lathe(
        {0, -0.05f, 0}, 1, 16, 8, [](float v) { return 0.28f + 0.04f * std::sin(v * Pi); },
        [](float v) { return -0.25f + 0.6f * v; }, hoodie);
    b.Disc({0, -0.05f, 0}, 1, 0.28f, 0.35f, hoodie, true, 16);
    b.Disc({0, -0.05f, 0}, 1, 0.28f, -0.25f, hoodie, false, 16);
    b.Sphere({0, 0.55f, 0}, glm::vec3(0.27f), skin);
    b.Sphere({0, 0.62f, -0.04f}, {0.29f, 0.24f, 0.28f}, dark, 16, 8);  // hair
    b.Sphere({-0.09f, 0.57f, 0.24f}, glm::vec3(0.045f), dark, 8, 6);
    b.Sphere({0.09f, 0.57f, 0.24f}, glm::vec3(0.045f), dark, 8, 6);
    b.Sphere({-0.16f, 0.49f, 0.2f}, {0.05f, 0.03f, 0.02f}, {1.0f, 0.55f, 0.6f}, 8, 4);
    b.Sphere({0.16f, 0.49f, 0.2f}, {0.05f, 0.03f, 0.02f}, {1.0f, 0.55f, 0.6f}, 8, 4);
    b.Cylinder({-0.13f, 0, 0}, 1, 0.1f, 0.09f, -0.8f, -0.28f, trousers, 10);
    b.Cylinder({0.13f, 0, 0}, 1, 0.1f, 0.09f, -0.8f, -0.28f, trousers, 10);
    b.Box({-0.13f, -0.84f, 0.05f}, {0.16f, 0.1f, 0.28f}, shoe);
    b.Box({0.13f, -0.84f, 0.05f}, {0.16f, 0.1f, 0.28f}, shoe);
    b.Cylinder({-0.36f, 0, 0}, 1, 0.07f, 0.08f, -0.2f, 0.28f, hoodie, 10);
    b.Cylinder({0.36f, 0, 0}, 1, 0.07f, 0.08f, -0.2f, 0.28f, hoodie, 10);
    b.Sphere({-0.36f, -0.24f, 0}, glm::vec3(0.07f), skin, 8, 6);
    b.Sphere({0.36f, -0.24f, 0}, glm::vec3(0.07f), skin, 8, 6);
}

void BuildTunnel(Builder& b) {
    // Inside of a tube of radius 1 and length 1 along Z, in panels of alternating tone. Each
    // panel has its own vertices so the tones stay crisp instead of blending.
    // Sections are scaled to long lengths and the bending variant curves vertices by the
    // square of their distance ahead: along a single long edge the straight chord would sag
    // inwards by up to a few units and hide what runs on the upper wall, so the length is cut
    // into rings.
    const int panels = 24;
    const int rings = 20;
    for (int p = 0; p < panels; ++p) {
        const float a0 = static_cast<float>(p) / panels * 2.0f * Pi;
        const float a1 = static_cast<float>(p + 1) / panels * 2.0f * Pi;
        const glm::vec3 tone = p % 2 == 0 ? glm::vec3(1.0f) : glm::vec3(0.8f, 0.83f, 0.92f);
        b.Sheet(
            3, rings, false,
            [a0, a1](float u, float v) {
                const float a = a0 + (a1 - a0) * u;
                return glm::vec3(std::cos(a), std::sin(a), v - 0.5f);
            },
            [tone](float, float) { return tone; }, true);
    }
    // Ribs at both ends.
    for (float z : {-0.5f, 0.5f}) {
        b.Sheet(
            panels * 2, 1, true,
            [z](float u, float v) {
                const float a = u * 2.0f * Pi;
                const float r = 0.97f - 0.03f * std::sin(v * Pi);
                return glm::vec3(std::cos(a) * r, std::sin(a) * r, z + (v - 0.5f) * 0.06f);
            },
            [](float, float) { return glm::vec3(0.55f, 0.5f, 0.7f); }, true);
    }
}

void BuildTorpedo(Builder& b) {
    const glm::vec3 body(0.35f, 0.38f, 0.45f);
    const glm::vec3 red(0.9f, 0.2f, 0.2f);
    b.Lathe(
        {0, 0, 0}, 2, 16, 12,
        [](float v) {
            if (v > 0.75f)
                return 0.25f * std::sqrt(std::max(0.0f, 1.0f - std::pow((v - 0.75f) / 0.25f, 2.0f)));
            if (v < 0.08f)
                return 0.25f * (0.6f + 0.4f * v / 0.08f);
            return 0.25f;
        },
        [](float v) { return -1.0f + 2.0f * v; }, body);
    b.Cylinder({0, 0, 0}, 2, 0.255f, 0.255f, 0.35f, 0.5f, red);
    b.Box({0, 0, -0.85f}, {0.9f, 0.05f, 0.3f}, red);
    b.Box({0, 0, -0.85f}, {0.05f, 0.9f, 0.3f}, red);
    b.Disc({0, 0, 0}, 2, 0.15f, -1.0f, {0.1f, 0.1f, 0.1f}, false, 12);
}

void BuildMissile(Builder& b) {
    const glm::vec3 white(0.95f, 0.95f, 0.97f);
    const glm::vec3 red(0.95f, 0.25f, 0.2f);
    b.Cylinder({0, 0, 0}, 2, 0.14f, 0.14f, -0.7f, 0.35f, white, 12);
    b.Cylinder({0, 0, 0}, 2, 0.14f, 0.0f, 0.35f, 0.7f, red, 12);
    b.Box({0, 0, -0.55f}, {0.6f, 0.04f, 0.25f}, red);
    b.Box({0, 0, -0.55f}, {0.04f, 0.6f, 0.25f}, red);
    b.Cylinder({0, 0, 0}, 2, 0.1f, 0.06f, -0.8f, -0.7f, {1.0f, 0.7f, 0.2f}, 10);
}

void BuildMine(Builder& b) {
    const glm::vec3 dark(0.22f, 0.2f, 0.26f);
    b.Sphere({0, 0, 0}, glm::vec3(0.4f), dark, 16, 10);
    const glm::vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& d : dirs) {
        const int axis = std::abs(d.x) > 0.5f ? 0 : std::abs(d.y) > 0.5f ? 1 : 2;
        const float s = d[axis];
        b.Cylinder({0, 0, 0}, axis, s > 0 ? 0.08f : 0.0f, s > 0 ? 0.0f : 0.08f, s > 0 ? 0.35f : -0.55f,
                   s > 0 ? 0.55f : -0.35f, {0.6f, 0.6f, 0.65f}, 8);
    }
    b.Sphere({0, 0.28f, 0.28f}, glm::vec3(0.08f), {1.0f, 0.15f, 0.15f}, 8, 6);
}

void BuildCannon(Builder& b) {
    const glm::vec3 metal(0.3f, 0.3f, 0.36f);
    const glm::vec3 wood(0.55f, 0.35f, 0.2f);
    b.Box({0, -0.35f, 0}, {0.9f, 0.3f, 1.1f}, wood);
    b.Cylinder({-0.45f, -0.35f, 0}, 0, 0.3f, 0.3f, -0.05f, 0.05f, {0.3f, 0.2f, 0.12f}, 14);
    b.Cylinder({0.45f, -0.35f, 0}, 0, 0.3f, 0.3f, -0.05f, 0.05f, {0.3f, 0.2f, 0.12f}, 14);
    b.Sphere({0, 0, -0.2f}, glm::vec3(0.32f), metal);
    b.Cylinder({0, 0, 0}, 2, 0.26f, 0.2f, -0.2f, 0.9f, metal);
    b.Cylinder({0, 0, 0}, 2, 0.26f, 0.26f, 0.8f, 1.0f, {0.2f, 0.2f, 0.24f});
    b.Disc({0, 0, 0}, 2, 0.17f, 1.001f, {0.02f, 0.02f, 0.02f}, true, 12);
}

void BuildVillain(Builder& b) {
    const glm::vec3 purple(0.45f, 0.2f, 0.6f);
    const glm::vec3 white(1.0f);
    const glm::vec3 dark(0.08f, 0.05f, 0.1f);
    b.Sphere({0, 0, 0}, {0.8f, 0.75f, 0.7f}, purple, 20, 12);
    b.Sphere({-0.25f, 0.2f, 0.58f}, glm::vec3(0.18f), white, 10, 8);
    b.Sphere({0.25f, 0.2f, 0.58f}, glm::vec3(0.18f), white, 10, 8);
    b.Sphere({-0.25f, 0.2f, 0.73f}, glm::vec3(0.07f), dark, 8, 6);
    b.Sphere({0.25f, 0.2f, 0.73f}, glm::vec3(0.07f), dark, 8, 6);
    b.Box({-0.27f, 0.42f, 0.6f}, {0.3f, 0.06f, 0.06f}, dark);
    b.Box({0.27f, 0.42f, 0.6f}, {0.3f, 0.06f, 0.06f}, dark);
    b.Sphere({0, -0.25f, 0.6f}, {0.3f, 0.08f, 0.1f}, dark, 10, 6);
    b.Cylinder({-0.45f, 0.55f, 0}, 1, 0.12f, 0.0f, 0.0f, 0.45f, {0.9f, 0.85f, 0.6f}, 10);
    b.Cylinder({0.45f, 0.55f, 0}, 1, 0.12f, 0.0f, 0.0f, 0.45f, {0.9f, 0.85f, 0.6f}, 10);
    b.Sphere({-0.75f, -0.2f, 0.1f}, glm::vec3(0.18f), purple, 10, 8);
    b.Sphere({0.75f, -0.2f, 0.1f}, glm::vec3(0.18f), purple, 10, 8);
}

void BuildArch(Builder& b) {
    const glm::vec3 post(0.95f, 0.95f, 1.0f);
    b.Box({-1.0f, 0.0f, 0}, {0.2f, 2.0f, 0.2f}, post);
    b.Box({1.0f, 0.0f, 0}, {0.2f, 2.0f, 0.2f}, post);
    // A chequered banner across the top.
    const int cells = 10;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < 2; ++j) {
            const bool black = (i + j) % 2 == 0;
            const float x = -1.0f + (static_cast<float>(i) + 0.5f) * 2.0f / cells;
            b.Box({x, 0.85f + 0.15f * static_cast<float>(j), 0}, {2.0f / cells, 0.15f, 0.08f},
                  black ? glm::vec3(0.1f) : glm::vec3(1.0f));
        }
    }
    b.Sphere({-1.0f, 1.05f, 0}, glm::vec3(0.14f), {1.0f, 0.4f, 0.6f}, 10, 8);
    b.Sphere({1.0f, 1.05f, 0}, glm::vec3(0.14f), {1.0f, 0.4f, 0.6f}, 10, 8);
}

void BuildCapsule(Builder& b) {
    b.Lathe(
        {0, 0, 0}, 1, 16, 16,
        [](float v) {
            const float h = -1.0f + 2.0f * v;
            if (std::abs(h) <= 0.5f)
                return 0.5f;
            const float d = (std::abs(h) - 0.5f) / 0.5f;
            return 0.5f * std::sqrt(std::max(0.0f, 1.0f - d * d));
        },
        [](float v) { return -1.0f + 2.0f * v; }, glm::vec3(1.0f));
}

void BuildTorus(Builder& b) {
    b.Sheet(
        32, 12, true,
        [](float u, float v) {
            const float a = u * 2.0f * Pi;
            const float c = v * 2.0f * Pi;
            const float r = 0.5f + 0.1f * std::cos(c);
            return glm::vec3(std::cos(a) * r, std::sin(a) * r, 0.1f * std::sin(c));
        },
        [](float, float) { return glm::vec3(1.0f); });
}

struct Library {
    std::vector<std::unique_ptr<MeshData>> meshes;
    std::vector<const MeshData*> view;
};

void Add(Library& library, const char* name, const std::function<void(Builder&)>& build) {
    auto mesh = std::make_unique<MeshData>();
    mesh->id = static_cast<int>(library.meshes.size());
    mesh->name = name;
    Builder builder(*mesh);
    build(builder);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const MeshVertex& v : mesh->vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    mesh->boundsMin = lo;
    mesh->boundsMax = hi;
    library.view.push_back(mesh.get());
    library.meshes.push_back(std::move(mesh));
}

const Library& TheLibrary() {
    static const Library library = [] {
        Library l;
        // name        size at scale 1
        Add(l, "box", [](Builder& b) { b.Box({0, 0, 0}, glm::vec3(1.0f), glm::vec3(1.0f)); });  // 1 cube
        Add(l, "sphere", [](Builder& b) { b.Sphere({0, 0, 0}, glm::vec3(0.5f), glm::vec3(1.0f), 20, 12); });
        Add(l, "cylinder", [](Builder& b) {
            b.Cylinder({0, 0, 0}, 1, 0.5f, 0.5f, -0.5f, 0.5f, glm::vec3(1.0f), 20);
        });
        Add(l, "capsule", BuildCapsule);  // radius 0.5, height 2 along Y
        Add(l, "plane", [](Builder& b) { b.Box({0, -0.005f, 0}, {1.0f, 0.01f, 1.0f}, glm::vec3(1.0f)); });
        Add(l, "heart", BuildHeart);          // 1 wide, in the XY plane, 0.44 thick
        Add(l, "character", BuildCharacter);  // 1.8 tall, centred, facing +Z
        Add(l, "tunnel", BuildTunnel);        // inside of a tube, radius 1, length 1 along Z
        Add(l, "torpedo", BuildTorpedo);      // 2 long along Z, radius 0.25
        Add(l, "missile", BuildMissile);      // 1.5 long along Z
        Add(l, "mine", BuildMine);            // 1.1 across with spikes
        Add(l, "cannon", BuildCannon);        // barrel along +Z, 1 long
        Add(l, "villain", BuildVillain);      // 1.6 across
        Add(l, "arch", BuildArch);            // 2 wide, 2.2 tall, centred
        Add(l, "torus", BuildTorus);          // ring of radius 0.5 in the XY plane
        return l;
    }();
    return library;
}
}  // namespace

const MeshData* Meshes::Find(std::string_view name) {
    for (const MeshData* mesh : TheLibrary().view) {
        if (mesh->name == name)
            return mesh;
    }
    return nullptr;
}

const std::vector<const MeshData*>& Meshes::All() {
    return TheLibrary().view;
}
