/*
 * Checks when debug shapes leave the static DebugDraw buffer: as scene frames advance, when
 * drawing is off, and when the buffer is full.
 */
#include <gtest/gtest.h>

#include "platform/core/DebugDraw.h"
#include "support/TestScene.h"

namespace {

class DebugDrawTest : public testing::Test {
protected:
    // The switch is static and outlives a test, so it is turned off here for the next one.
    void TearDown() override { DebugDraw::SetEnabled(false); }
};

}  // namespace

TEST_F(DebugDrawTest, ShapesLastTheirTimeAndAFrameShapeOneFrame) {
    DebugDraw::SetEnabled(true);
    TestScene scene;
    scene.Frames(1);
    DebugDraw::Line(glm::vec3(0), glm::vec3(0, 0, 5), glm::vec4(1, 0, 0, 1), 0.1);
    DebugDraw::WireSphere(glm::vec3(0), 2.0f, glm::vec4(1, 0, 0, 1));
    ASSERT_EQ(DebugDraw::Shapes().size(), 2u);
    // A default frame is 1/60 s: the 0.1 s line outlives it, the sphere without a duration does
    // not.
    scene.Frames(1);
    ASSERT_EQ(DebugDraw::Shapes().size(), 1u) << "the frame's sphere is gone in the next frame";
    EXPECT_EQ(DebugDraw::Shapes()[0].kind, DebugShape::Kind::Line);
    scene.Run(0.1);
    EXPECT_TRUE(DebugDraw::Shapes().empty());
}

TEST_F(DebugDrawTest, SwitchedOffItKeepsNothing) {
    TestScene scene;
    DebugDraw::Line(glm::vec3(0), glm::vec3(1), glm::vec4(1), 10.0);
    EXPECT_TRUE(DebugDraw::Shapes().empty());
}

TEST_F(DebugDrawTest, AFullBufferDropsNewShapesInsteadOfGrowing) {
    DebugDraw::SetEnabled(true);
    TestScene scene;
    for (std::size_t i = 0; i < DebugDraw::Capacity + 5; ++i)
        DebugDraw::Line(glm::vec3(0), glm::vec3(1), glm::vec4(1), 1.0);
    EXPECT_EQ(DebugDraw::Shapes().size(), DebugDraw::Capacity);
    // An unchanged capacity after five surplus calls shows that the vector did not reallocate.
    EXPECT_EQ(DebugDraw::Shapes().capacity(), DebugDraw::Capacity);
}
