/*
 * Exercises the registry's self-check from both sides: the full set of test registrations must
 * pass, and a deliberately broken set must have its mistakes named. Each test fills a registry of
 * its own, so the bad entries of one cannot reach the other.
 */
#include <gtest/gtest.h>

#include "platform/scene/TypeRegistry.h"
#include "scene/TestTypes.h"

namespace {

// Deliberately left out of the registry, so that both a plain field and a vector of it are
// reported.
struct Unlisted {
    int n = 0;
};

class Holder final : public Behaviour {
public:
    Unlisted inner;
    std::vector<Unlisted> many;
    int value = 0;
};

}  // namespace

TEST(TypeRegistry, TheGameAndTestRegistrationsAreSound) {
    TypeRegistry registry;
    RegisterTestTypes(registry);
    EXPECT_TRUE(registry.Check().IsOk()) << registry.Check().Error();
    ASSERT_NE(registry.FindComponent("Probe"), nullptr);
    EXPECT_EQ(registry.FindComponent("Tuning"), nullptr);  // a record, not a component
    EXPECT_NE(registry.Find("Tuning"), nullptr);
    EXPECT_EQ(registry.FindByType(typeid(Probe)), registry.FindComponent("Probe"));
}

TEST(TypeRegistry, CheckNamesEveryMistakeInTheRegistrations) {
    TypeRegistry registry;
    registry.Component<Holder>("Holder")
        .Field("inner", &Holder::inner)
        .Field("many", &Holder::many)
        .Field("value", &Holder::value)
        .Field("value", &Holder::value);
    registry.Component<Other>("Twice");
    registry.Component<Other>("Twice");
    // One status carries all the mistakes together, which is why four separate messages are
    // searched for in the same text.
    const Status status = registry.Check();
    ASSERT_FALSE(status.IsOk());
    const std::string& text = status.Error();
    EXPECT_NE(text.find("type \"Twice\" is registered twice"), std::string::npos) << text;
    EXPECT_NE(text.find("Holder.inner holds a record type that is not registered"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Holder.many holds a record type that is not registered"), std::string::npos) << text;
    EXPECT_NE(text.find("Holder.value is registered twice"), std::string::npos) << text;
}
