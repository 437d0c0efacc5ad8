#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "LevelShot.h"
#include "OffscreenGl.h"
#include "hazards/VillainCannon.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlImages.h"
#include "player/MoveAhead.h"

// Every level played along its solved line in its own colours at a phone's size; each time a
// kind of hazard comes to the distance where it must be acted on (the runner's 1.5 s of running
// ahead), its pixels are found by drawing it in a key colour, and their luminance is compared
// with the tunnel's just around them.
namespace {

constexpr int ShotWidth = 390;
constexpr int ShotHeight = 844;
constexpr float ActSeconds = 1.5f;
constexpr float WindowSeconds = 0.25f;  // either side of the act distance
constexpr double RepeatSeconds = 12.0;  // a kind is measured again after this long
constexpr double RetrySeconds = 0.1;    // after a look that found too few of its pixels
constexpr double FadeInSeconds = 1.0;   // the level fades in from black: nothing to read before
constexpr int MinPixels = 30;           // fewer and the kind counts as not yet in sight
constexpr int SurroundPixels = 8;
constexpr float MinContrast = 3.0f;
constexpr int LevelCount = 9;

enum class Kind { Wall, Torpedo, Missile, Mine, Cannon, Villain };
const char* const KindNames[] = {"wall", "torpedo", "missile", "mine", "cannon", "villain"};
constexpr int KindCount = 6;

bool KindOfTag(const std::string& tag, Kind& kind) {
    struct Tagged {
        const char* tag;
        Kind kind;
    };
    static const Tagged Tags[] = {{"Muralla", Kind::Wall},    {"Torpedo", Kind::Torpedo},
                                  {"Missile", Kind::Missile}, {"Mine", Kind::Mine},
                                  {"Cañon", Kind::Cannon},    {"Villano", Kind::Villain}};
    for (const Tagged& t : Tags) {
        if (tag == t.tag) {
            kind = t.kind;
            return true;
        }
    }
    return false;
}

// What draws an object of a kind: its own renderers, or for the cannon the renderers of the
// object its trigger moves.
void AddDrawn(const SceneObject& object, std::vector<MeshRenderer*>& drawn) {
    std::vector<MeshRenderer*> found;
    const VillainCannon* cannon = object.GetComponent<VillainCannon>();
    if (cannon != nullptr) {
        if (cannon->cannon != nullptr && cannon->cannon->IsActive())
            cannon->cannon->GetComponentsInChildren<MeshRenderer>(found);
    } else {
        object.GetComponentsInChildren<MeshRenderer>(found);
    }
    for (MeshRenderer* r : found) {
        if (r->IsLive())
            drawn.push_back(r);
    }
}

// Where the runner is along the tube and how fast it runs.
struct RunnerNow {
    float z = 0.0f;
    float speed = 20.0f;
};

RunnerNow Runner() {
    RunnerNow now;
    if (const SceneObject* runner = SceneObject::FindWithTag("Player"))
        now.z = runner->Position().z;
    const SceneObject* rig = SceneObject::Find("Player");
    if (const MoveAhead* move = rig != nullptr ? rig->GetComponent<MoveAhead>() : nullptr)
        now.speed = move->speed;
    return now;
}

float Ahead(const SceneObject& object, const RunnerNow& runner) {
    const VillainCannon* cannon = object.GetComponent<VillainCannon>();
    const SceneObject& shown = cannon != nullptr && cannon->cannon != nullptr ? *cannon->cannon : object;
    return shown.Position().z - runner.z;
}

// Each kind's objects; pools fill in their first frame, after which the level makes none.
using KindObjects = std::vector<std::vector<const SceneObject*>>;

KindObjects ObjectsByKind(Scene& scene) {
    KindObjects objects(KindCount);
    for (const auto& object : scene.Objects()) {
        Kind kind = Kind::Wall;
        if (KindOfTag(object->Tag(), kind))
            objects[static_cast<std::size_t>(kind)].push_back(object.get());
    }
    return objects;
}

// The kind's renderers whose objects are at the act distance now.
std::vector<MeshRenderer*> AtActDistance(const std::vector<const SceneObject*>& objects,
                                         const RunnerNow& runner) {
    std::vector<MeshRenderer*> drawn;
    for (const SceneObject* object : objects) {
        if (!object->IsActive())
            continue;
        const float seconds = Ahead(*object, runner) / runner.speed;
        if (std::abs(seconds - ActSeconds) <= WindowSeconds)
            AddDrawn(*object, drawn);
    }
    return drawn;
}

std::vector<MeshRenderer*> TunnelRenderers(Scene& scene) {
    std::vector<MeshRenderer*> tunnel;
    for (const auto& object : scene.Objects()) {
        MeshRenderer* r = object->GetComponent<MeshRenderer>();
        if (r != nullptr && r->mesh == "tunnel" && object->IsActive())
            tunnel.push_back(r);
    }
    return tunnel;
}

struct Reading {
    int level = 0;
    double seconds = 0.0;
    Kind kind = Kind::Wall;
    int pixels = 0;
    int surround = 0;
    float contrast = 0.0f;  // (lighter + 0.05) / (darker + 0.05), of the two medians
};

// Whether any of `marked` lies within `radius` of each index along one line of `count` cells,
// `stride` apart: a running count over the window, so the cost does not grow with the radius.
void NearAlongLine(const std::vector<unsigned char>& marked, std::vector<unsigned char>& near,
                   std::size_t start, std::size_t stride, int count, int radius) {
    int inWindow = 0;
    for (int i = 0; i < std::min(radius, count); ++i)
        inWindow += marked[start + static_cast<std::size_t>(i) * stride];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            inWindow += marked[start + static_cast<std::size_t>(i + radius) * stride];
        if (i - radius - 1 >= 0)
            inWindow -= marked[start + static_cast<std::size_t>(i - radius - 1) * stride];
        near[start + static_cast<std::size_t>(i) * stride] = inWindow > 0 ? 1 : 0;
    }
}

// The pixels with a kind pixel in the square of SurroundPixels around them: along the rows,
// then along the columns of that.
std::vector<unsigned char> NearKind(const std::vector<bool>& kind, int width, int height) {
    std::vector<unsigned char> marked(kind.begin(), kind.end());
    std::vector<unsigned char> alongRows(marked.size());
    for (int y = 0; y < height; ++y)
        NearAlongLine(marked, alongRows, static_cast<std::size_t>(y * width), 1, width, SurroundPixels);
    std::vector<unsigned char> near(marked.size());
    for (int x = 0; x < width; ++x)
        NearAlongLine(alongRows, near, static_cast<std::size_t>(x), static_cast<std::size_t>(width), height,
                      SurroundPixels);
    return near;
}

// The kind's pixels, and the tunnel pixels within a few of them, in one frame.
Reading Measure(const Picture& plain, const std::vector<bool>& kind, const std::vector<bool>& tunnel) {
    Reading r;
    std::vector<float> own;
    std::vector<float> around;
    const std::vector<unsigned char> near = NearKind(kind, plain.width, plain.height);
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * plain.width + x);
            if (kind[i])
                own.push_back(Luminance(plain.Pixel(x, y)));
            else if (tunnel[i] && near[i] != 0)
                around.push_back(Luminance(plain.Pixel(x, y)));
        }
    }
    r.pixels = static_cast<int>(own.size());
    r.surround = static_cast<int>(around.size());
    const float a = Median(own);
    const float b = Median(around);
    r.contrast = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
    return r;
}

void KeepPicture(const Picture& picture, const Reading& r) {
    const char* folder = std::getenv("HEARTRUN_SHOTS");
    if (folder == nullptr)
        return;
    const std::string name = std::string(folder) + "/contrast-level" + std::to_string(r.level) + "-" +
                             KindNames[static_cast<int>(r.kind)] + "-" +
                             std::to_string(static_cast<int>(r.seconds * 10.0)) + ".png";
    EXPECT_TRUE(WritePng(name, picture.width, picture.height, picture.rgba).IsOk());
}

// The level's solved run to its end, measuring each kind when it comes to the act distance.
std::vector<Reading> ReadLevel(int level) {
    GlRenderer& renderer = OffscreenGl::Shared().Renderer();
    EXPECT_TRUE(renderer.UseFramebuffer(ShotWidth, ShotHeight).IsOk());
    EventLog::Clear();
    LevelShot shot(level, "level" + std::to_string(level) + "_solved.script", false, false, ShotWidth,
                   ShotHeight);
    std::vector<Reading> readings;
    double nextDue[KindCount];
    std::fill(std::begin(nextDue), std::end(nextDue), FadeInSeconds);
    KindObjects byKind;
    const char* until = std::getenv("HEARTRUN_CONTRAST_UNTIL");
    const double last = until != nullptr ? std::atof(until) : 200.0;
    while (shot.Seconds() < last && EventLog::Count("finish") == 0) {
        shot.Step();
        Scene& scene = shot.GetEngine().ActiveScene();
        if (byKind.empty())
            byKind = ObjectsByKind(scene);
        const RunnerNow runner = Runner();
        for (int k = 0; k < KindCount; ++k) {
            if (shot.Seconds() < nextDue[k])
                continue;
            const std::vector<MeshRenderer*> drawn =
                AtActDistance(byKind[static_cast<std::size_t>(k)], runner);
            if (drawn.empty())
                continue;
            const Picture plain = shot.Draw(renderer);
            const std::vector<bool> kind = KeyedPixels(plain, shot.DrawKeyed(renderer, drawn));
            const std::vector<bool> tunnel =
                KeyedPixels(plain, shot.DrawKeyed(renderer, TunnelRenderers(scene)));
            Reading r = Measure(plain, kind, tunnel);
            if (r.pixels < MinPixels) {
                nextDue[k] = shot.Seconds() + RetrySeconds;
                continue;
            }
            r.level = level;
            r.seconds = shot.Seconds();
            r.kind = static_cast<Kind>(k);
            readings.push_back(r);
            KeepPicture(plain, r);
            nextDue[k] = shot.Seconds() + RepeatSeconds;
        }
    }
    EXPECT_TRUE(renderer.UseFramebuffer(OffscreenGl::Width, OffscreenGl::Height).IsOk());
    return readings;
}

// The kinds each level's scene holds: walls everywhere, the rest where the scene has them.
std::vector<Kind> KindsOf(int level) {
    LevelShot shot(level, "level" + std::to_string(level) + "_solved.script", false, false, ShotWidth,
                   ShotHeight);
    std::vector<Kind> kinds;
    for (const auto& object : shot.GetEngine().ActiveScene().Objects()) {
        Kind kind = Kind::Wall;
        if (KindOfTag(object->Tag(), kind) && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    return kinds;
}

}  // namespace

class HazardContrast : public testing::TestWithParam<int> {};

TEST_P(HazardContrast, EveryHazardStandsOutFromItsTunnelWhereItMustBeActedOn) {
    ASSERT_TRUE(OffscreenGl::Shared().IsReady()) << OffscreenGl::Shared().Failure();
    const int level = GetParam();
    const std::vector<Reading> readings = ReadLevel(level);
    bool seen[KindCount] = {};
    for (const Reading& r : readings) {
        seen[static_cast<int>(r.kind)] = true;
        std::printf("level %d %6.2f s %-8s %6d px, tunnel %6d px: %5.2f:1\n", r.level, r.seconds,
                    KindNames[static_cast<int>(r.kind)], r.pixels, r.surround, r.contrast);
        EXPECT_GE(r.surround, MinPixels) << "at " << r.seconds << " s";
        EXPECT_GE(r.contrast, MinContrast)
            << "at " << r.seconds << " s: " << KindNames[static_cast<int>(r.kind)];
    }
    std::fflush(stdout);
    // What the level holds was met, so nothing escaped the measure by never showing.
    for (const Kind kind : KindsOf(level))
        EXPECT_TRUE(seen[static_cast<int>(kind)])
            << KindNames[static_cast<int>(kind)] << " never came to the act distance";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HazardContrast, testing::Range(1, LevelCount + 1),
                         [](const testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });
