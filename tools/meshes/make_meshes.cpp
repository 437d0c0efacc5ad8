// Writes the game's meshes as mesh files, one per mesh, into the folder it is given
// (assets/meshes): make_meshes assets/meshes. The game reads them by name; run this again
// after changing a shape here and commit what it writes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/Meshes.h"

namespace {
constexpr float Pi = glm::pi<float>();

// The outline of a heart in the XY plane, about 1 wide, for t in 0..1.
glm::vec2 HeartOutline(float t) {
    const float a = t * 2.0f * Pi;
    const float x = 16.0f * std::pow(std::sin(a), 3.0f);
    const float y = 13.0f * std::cos(a) - 5.0f * std::cos(2 * a) - 2.0f * std::cos(3 * a) - std::cos(4 * a);
    return glm::vec2(x, y + 2.0f) / 32.0f;
}

void BuildHeart(MeshBuilder& b) {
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

void BuildCharacter(MeshBuilder& b) {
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
    b.Cylinder({-0.11f, 0, 0}, 1, 0.1f, 0.08f, -0.8f, -0.28f, trousers, 10);
    b.Cylinder({0.11f, 0, 0}, 1, 0.1f, 0.08f, -0.8f, -0.28f, trousers, 10);
    // Shoes kept close under the legs: the body's capsule narrows to a point at the soles.
    b.Box({-0.11f, -0.84f, 0.03f}, {0.13f, 0.1f, 0.22f}, shoe);
    b.Box({0.11f, -0.84f, 0.03f}, {0.13f, 0.1f, 0.22f}, shoe);
    b.Cylinder({-0.36f, 0, 0}, 1, 0.07f, 0.08f, -0.2f, 0.28f, hoodie, 10);
    b.Cylinder({0.36f, 0, 0}, 1, 0.07f, 0.08f, -0.2f, 0.28f, hoodie, 10);
    b.Sphere({-0.36f, -0.24f, 0}, glm::vec3(0.07f), skin, 8, 6);
    b.Sphere({0.36f, -0.24f, 0}, glm::vec3(0.07f), skin, 8, 6);
}

void BuildTunnel(MeshBuilder& b) {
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

void BuildTorpedo(MeshBuilder& b) {
    // A light body the scene's tint colours through, so it reads on the darker tunnels.
    const glm::vec3 body(0.85f, 0.87f, 0.9f);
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

void BuildMissile(MeshBuilder& b) {
    const glm::vec3 white(0.95f, 0.95f, 0.97f);
    const glm::vec3 red(0.95f, 0.25f, 0.2f);
    // It homes nose first: a pale warning-yellow nose reads on the lightest stretch of tunnel.
    const glm::vec3 nose(1.0f, 0.93f, 0.5f);
    b.Cylinder({0, 0, 0}, 2, 0.14f, 0.14f, -0.7f, 0.35f, white, 12);
    b.Cylinder({0, 0, 0}, 2, 0.14f, 0.0f, 0.35f, 0.7f, nose, 12);
    b.Box({0, 0, -0.55f}, {0.6f, 0.04f, 0.25f}, red);
    b.Box({0, 0, -0.55f}, {0.04f, 0.6f, 0.25f}, red);
    b.Cylinder({0, 0, 0}, 2, 0.1f, 0.06f, -0.8f, -0.7f, {1.0f, 0.7f, 0.2f}, 10);
}

void BuildMine(MeshBuilder& b) {
    // A light body the scene's tint colours through (a dark one stays a dark speck on the
    // darker tunnels whatever the tint), with dark spikes against it.
    const glm::vec3 body(0.8f, 0.78f, 0.76f);
    b.Sphere({0, 0, 0}, glm::vec3(0.4f), body, 16, 10);
    const glm::vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& d : dirs) {
        const int axis = std::abs(d.x) > 0.5f ? 0 : std::abs(d.y) > 0.5f ? 1 : 2;
        const float s = d[axis];
        b.Cylinder({0, 0, 0}, axis, s > 0 ? 0.08f : 0.0f, s > 0 ? 0.0f : 0.08f, s > 0 ? 0.35f : -0.55f,
                   s > 0 ? 0.55f : -0.35f, {0.32f, 0.3f, 0.32f}, 8);
    }
    b.Sphere({0, 0.28f, 0.28f}, glm::vec3(0.08f), {1.0f, 0.15f, 0.15f}, 8, 6);
}

void BuildCannon(MeshBuilder& b) {
    // Light metal and wood the scene's tint colours through: a dark cannon vanished into the
    // brown tunnels.
    const glm::vec3 metal(0.85f, 0.85f, 0.9f);
    const glm::vec3 wood(0.95f, 0.8f, 0.6f);
    const glm::vec3 wheel(0.5f, 0.38f, 0.28f);
    b.Box({0, -0.35f, 0}, {0.9f, 0.3f, 1.1f}, wood);
    b.Cylinder({-0.45f, -0.35f, 0}, 0, 0.3f, 0.3f, -0.05f, 0.05f, wheel, 14);
    b.Cylinder({0.45f, -0.35f, 0}, 0, 0.3f, 0.3f, -0.05f, 0.05f, wheel, 14);
    b.Sphere({0, 0, -0.2f}, glm::vec3(0.32f), metal);
    b.Cylinder({0, 0, 0}, 2, 0.26f, 0.2f, -0.2f, 0.9f, metal);
    b.Cylinder({0, 0, 0}, 2, 0.26f, 0.26f, 0.8f, 1.0f, {0.45f, 0.45f, 0.5f});
    b.Disc({0, 0, 0}, 2, 0.17f, 1.001f, {0.02f, 0.02f, 0.02f}, true, 12);
}

void BuildVillain(MeshBuilder& b) {
    // Light enough to read against the darkest tunnel from the far end.
    const glm::vec3 purple(0.86f, 0.66f, 1.0f);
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

void BuildArch(MeshBuilder& b) {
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

struct GameMesh {
    const char* name;
    void (*build)(MeshBuilder&);
};

// name        size at scale 1
const GameMesh GameMeshes[] = {
    {"heart", BuildHeart},          // 1 wide, in the XY plane, 0.44 thick
    {"character", BuildCharacter},  // 1.8 tall, centred, facing +Z
    {"tunnel", BuildTunnel},        // inside of a tube, radius 1, length 1 along Z
    {"torpedo", BuildTorpedo},      // 2 long along Z, radius 0.25
    {"missile", BuildMissile},      // 1.5 long along Z
    {"mine", BuildMine},            // 1.1 across with spikes
    {"cannon", BuildCannon},        // barrel along +Z, 1 long
    {"villain", BuildVillain},      // 1.6 across
    {"arch", BuildArch},            // 2 wide, 2.2 tall, centred
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_meshes FOLDER (the game's is assets/meshes)\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const GameMesh& entry : GameMeshes) {
        MeshData mesh;
        MeshBuilder builder(mesh);
        entry.build(builder);
        const std::string path = folder + "/" + entry.name + ".mesh";
        std::ofstream out(path, std::ios::binary);
        out << FormatMesh(mesh);
        out.close();
        if (!out) {
            std::fprintf(stderr, "make_meshes: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu vertices, %zu triangles\n", path.c_str(), mesh.vertices.size(),
                    mesh.indices.size() / 3);
    }
    return 0;
}
