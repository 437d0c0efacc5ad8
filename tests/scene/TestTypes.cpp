/*
 * Supplies the scene tests with behaviours that leave traces of what happened to them, and with
 * the registration that lets a registry know their fields and operations. Creation and destruction
 * hooks append to one journal shared by all objects, while the ticker also counts in a static from
 * a routine begun on its first frame.
 */
#include "scene/TestTypes.h"

#include "platform/scene/EngineTypes.h"

// The vector lives as long as the process, so entries from an earlier test remain until a caller
// clears it through this reference.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::OnCreate() {
    ++created;
    Journal().push_back("create " + Object().Name());
}

void Probe::OnDestroy() {
    Journal().push_back("destroy " + Object().Name());
}

void Ticker::OnFirstFrame() {
    StartRoutine(Tick());
}

void Ticker::OnDestroy() {
    Journal().push_back("destroy ticker " + Object().Name());
}

// The wait comes before the count: with a period of 0.1 nothing is counted until 0.1 seconds have
// passed. The loop has no exit of its own.
Routine Ticker::Tick() {
    for (;;) {
        co_await Seconds(period);
        ++ticks;
    }
}

void RegisterTestTypes(TypeRegistry& registry) {
    RegisterEngineTypes(registry);
    registry.Component<Probe>("Probe")
        .Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("mask", &Probe::mask)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("v2", &Probe::v2)
        .Field("v3", &Probe::v3)
        .Field("v4", &Probe::v4)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("anyBehaviour", &Probe::anyBehaviour)
        .Field("targets", &Probe::targets)
        .Field("weights", &Probe::weights)
        .Field("words", &Probe::words)
        .Field("tuning", &Probe::tuning)
        .Field("tunings", &Probe::tunings)
        .Field("triple", &Probe::triple)
        .Field("spawn", &Probe::spawn)
        .Field("sound", &Probe::sound)
        .Field("clip", &Probe::clip, FieldRule::Asset)
        .Field("divisor", &Probe::divisor, FieldRule::NonZero)
        .Field("onDone", &Probe::onDone)
        .Operation("Bump", &Probe::Bump)
        .Operation("Add", &Probe::Add)
        .Operation("Toggle", &Probe::Toggle)
        .Operation("Scale", &Probe::Scale)
        .Operation("Say", &Probe::Say);
    // Probe holds this record in two fields, and Check reports a field whose record type is
    // unregistered, so both registrations belong together.
    registry.Record<Tuning>("Tuning")
        .Field("laps", &Tuning::laps, FieldRule::NonZero)
        .Field("gain", &Tuning::gain)
        .Field("marker", &Tuning::marker)
        .Field("steps", &Tuning::steps);
    registry.Component<Ticker>("Ticker").Field("period", &Ticker::period, FieldRule::NonZero);
    registry.Component<Other>("Other");
}

std::string SceneAssets() {
    return std::string(HEARTRUN_SOURCE_DIR) + "/tests/fixtures/scene_assets";
}
