/*
 * Checks that render state stays with its own engine and that the lists of live objects keep their
 * order and storage. The pipeline test fills one engine with state, destroys it and looks for
 * traces in the next, with a device that counts instances instead of drawing them. The list tests
 * join, leave and await entries by hand and compare the pointers held.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/LiveList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Shader.h"
#include "support/TestScene.h"

namespace {
// Outside any object because the hook is a plain function; the test sets it to zero just before
// the render it measures.
int hookCalls = 0;
void CountingHook(RenderContext&, Camera&) {
    ++hookCalls;
}

class CountingDevice final : public IRenderDevice {
public:
    void DrawCamera(const CameraFrame& frame) override { drawn += static_cast<int>(frame.instances.size()); }
    int drawn = 0;
};

struct Item {
    int value = 0;
};
}  // namespace

TEST(RenderPipeline, EachEngineStartsWithItsOwnKeywordsHooksAndLiveLists) {
    {
        // The inner block destroys this engine before the second one is made.
        TestScene earlier;
        earlier.Add("Camera").Attach<Camera>();
        earlier.Add("Box").Attach<MeshRenderer>();
        earlier.Frames(1);
        Shader::EnableKeyword("ENABLE_BENDING");
        earlier.GetEngine().Pipeline().AddBeginCameraHook(&CountingHook);
        // Shows that the list did fill, so finding no leftovers later means something.
        ASSERT_EQ(earlier.GetEngine().Live().cameras.All().size(), 1u);
    }
    TestScene scene;
    scene.Add("Camera").Attach<Camera>();
    scene.Frames(1);
    RenderPipeline& pipeline = scene.GetEngine().Pipeline();
    EXPECT_FALSE(Shader::IsKeywordEnabled("ENABLE_BENDING")) << "a keyword stays with its engine";
    EXPECT_EQ(pipeline.Keywords().Version(), 0u);
    EXPECT_EQ(pipeline.BeginCameraHookCount(), 0);
    // One camera, the new scene's own; a leftover from the earlier engine would make it two.
    EXPECT_EQ(scene.GetEngine().Live().cameras.All().size(), 1u);
    EXPECT_TRUE(scene.GetEngine().Live().meshRenderers.All().empty());

    hookCalls = 0;
    CountingDevice device;
    pipeline.RenderCameras(scene.GetScene(), {640, 360, 0}, device);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(device.drawn, 0) << "the earlier engine's box is not drawn";
}

TEST(LiveList, KeepsCreationOrderAndAnEntryOutlivingItsListForgetsIt) {
    Item a;
    Item b;
    Item c;
    LiveEntry<Item> outliving;
    {
        LiveList<Item> list;
        LiveEntry<Item> first;
        LiveEntry<Item> second;
        first.Join(list, a);
        second.Join(list, b);
        outliving.Join(list, c);
        EXPECT_EQ(list.All(), (std::vector<Item*>{&a, &b, &c}));
        second.Leave();
        // Leaving twice must change nothing: `c` stays in the list.
        second.Leave();
        EXPECT_EQ(list.All(), (std::vector<Item*>{&a, &c}));
        // Joining again puts `b` at the end, not back between `a` and `c`.
        second.Join(list, b);
        EXPECT_EQ(list.All(), (std::vector<Item*>{&a, &c, &b}));
    }
    outliving.Leave();  // the list is gone; this must not touch it (the sanitizer build checks)
}

TEST(LiveList, RoomKeptForAwaitedEntriesSoJoiningThemMovesNothing) {
    std::vector<Item> items(40);
    LiveList<Item> list;
    LiveEntry<Item> early;
    early.Join(list, items[0]);
    std::vector<LiveEntry<Item>> awaited(items.size());
    for (LiveEntry<Item>& entry : awaited)
        entry.Await(list);
    // Taken after the awaits and before the joins. A vector that outgrows its storage moves to a
    // new address, so an equal pointer afterwards shows that the room was already there for all
    // 40.
    const Item* const* storage = list.All().data();
    for (std::size_t i = 0; i < awaited.size(); ++i)
        awaited[i].Join(list, items[i]);
    EXPECT_EQ(list.All().size(), 41u);
    EXPECT_EQ(list.All().data(), storage) << "no join grew the list";

    // This entry awaits but never joins, so the list's end must release a mere reservation too.
    LiveEntry<Item> outliving;
    {
        LiveList<Item> shortLived;
        outliving.Await(shortLived);
    }
    // The list is gone; the entry's end must not touch it (the sanitizer build checks).
}
