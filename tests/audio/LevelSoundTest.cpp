#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "app/Script.h"
#include "audio/MixRecorder.h"
#include "hazards/VillainCannon.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LiveList.h"
#include "support/GameInProcess.h"

// Level 7 (every kind of hazard: volleys, missiles, mines and the cannon) played by its
// finishing script, with the mixer rendered offscreen for the whole run, results screen
// and the change back to the menu included.
namespace {

constexpr double Frame = 1.0 / 60.0;

// A hazard "reaches" the runner when it comes closest; one flight of a pooled projectile.
struct Flight {
    const SceneObject* object = nullptr;
    std::string tag;
    double launched = 0.0;
    double closestAt = 0.0;
    float closest = 1e9f;
    bool fromCannon = false;
    double ended = 1e9;  // back in its pool
};

// The pointers are lookup keys. The recorder and the game are locals of PlayLevel7 and are gone
// when the tests run, which is why each clip's path is copied out beforehand.
struct LevelRun {
    std::vector<float> samples;
    std::vector<Mixer::Mark> marks;
    std::vector<Flight> flights;
    std::map<const Clip*, std::string> clipNames;
    std::map<const SoundSource*, const SceneObject*> owners;  // warning source -> its hazard
    double firstNow = 0.0;
    double seconds = 0.0;
    // Below zero means the finish has not been seen; PlayLevel7 relies on that to keep the first
    // frame that saw it.
    double finishAt = -1.0;
};

const char* const HazardTags[] = {"Torpedo", "Missile", "Mine"};

void FollowHazards(Engine& engine, std::vector<Flight>& flights,
                   std::map<const SceneObject*, std::size_t>& open) {
    const SceneObject* runner = SceneObject::FindWithTag("Player");
    if (runner == nullptr)
        return;
    std::vector<SceneObject*> cannons;
    SceneObject::FindAllWithTag("Cañon", cannons);
    std::vector<SceneObject*> found;
    for (const char* tag : HazardTags) {
        found.clear();
        SceneObject::FindAllWithTag(tag, found);
        for (const SceneObject* hazard : found) {
            auto at = open.find(hazard);
            if (at == open.end()) {
                Flight flight{hazard, tag, engine.Now(), engine.Now(), 1e9f, false, 1e9};
                // A shot of an active cannon starts where the cannon stands.
                for (const SceneObject* trigger : cannons) {
                    const VillainCannon* cannon = trigger->GetComponent<VillainCannon>();
                    if (cannon != nullptr && cannon->isActive && cannon->cannon != nullptr &&
                        glm::distance(cannon->cannon->Position(), hazard->Position()) < 1.0f)
                        flight.fromCannon = true;
                }
                at = open.emplace(hazard, flights.size()).first;
                flights.push_back(flight);
            }
            Flight& flight = flights[at->second];
            const float distance = glm::distance(hazard->Position(), runner->Position());
            if (distance < flight.closest) {
                flight.closest = distance;
                flight.closestAt = engine.Now();
            }
        }
    }
    // A projectile back in its pool ends its flight; its next launch is a new one.
    for (auto it = open.begin(); it != open.end();) {
        if (it->first->IsActive()) {
            ++it;
            continue;
        }
        flights[it->second].ended = engine.Now();
        it = open.erase(it);
    }
}

LevelRun PlayLevel7() {
    LevelRun run;
    GameInProcess game("heartrun-level-sound");
    Engine& engine = game.engine;
    MixRecorder recorder;
    engine.AddOutput(recorder);
    EXPECT_TRUE(game.Load(7).IsOk());
    const Result<Script> script = ReadScriptFile(game.source + "/tests/scenario/level7_solved.script");
    EXPECT_TRUE(script.IsOk()) << script.Error();
    ScriptPlayer player(*script, engine);
    std::map<const SceneObject*, std::size_t> open;
    while (!App::QuitRequested() && engine.Now() < 100.0) {
        player.BeforeFrame(engine.Now() + Frame);
        engine.Frame(Frame);
        if (engine.ActiveScene().Index() == 7) {
            FollowHazards(engine, run.flights, open);
            for (SoundSource* source : Engine::Current().Live().soundSources.All()) {
                // A warning sound sits on its hazard or on one of the hazard's children.
                const SceneObject* owner = &source->Object();
                while (owner != nullptr && owner->Tag().empty() && owner->Parent() != nullptr)
                    owner = owner->Parent();
                run.owners[source] = owner;
            }
        }
        if (run.finishAt < 0.0 && EventLog::Count("finish") > 0)
            run.finishAt = engine.Now();
    }
    run.seconds = engine.Now();
    engine.RemoveOutput(recorder);
    run.samples = recorder.samples;
    run.marks = recorder.mixer.Marks();
    run.firstNow = recorder.firstNow;
    for (const Mixer::Mark& mark : run.marks)
        run.clipNames[mark.clip] = mark.clip->path;
    return run;
}

// The static is filled on the first call, so whichever test comes first takes the time of the play
// and gets the failures of the checks inside PlayLevel7.
const LevelRun& TheRun() {
    static const LevelRun run = PlayLevel7();
    return run;
}

// With firstNow at 0.5, a mark at 2 * Mixer::Rate lies at 2.5 s.
double TimeOf(const LevelRun& run, std::uint64_t frame) {
    return run.firstNow + static_cast<double>(frame) / Mixer::Rate;
}

std::vector<double> StartsOf(const LevelRun& run, const std::string& clip,
                             const SceneObject* owner = nullptr) {
    std::vector<double> times;
    for (const Mixer::Mark& mark : run.marks) {
        // A source that joined the same clip's start in the same frame is heard through it.
        const bool started = mark.kind == Mixer::MarkKind::Start || mark.kind == Mixer::MarkKind::Joined;
        if (!started || run.clipNames.at(mark.clip) != clip)
            continue;
        const auto found = run.owners.find(mark.source);
        if (owner == nullptr || (found != run.owners.end() && found->second == owner))
            times.push_back(TimeOf(run, mark.frame));
    }
    return times;
}

}  // namespace

TEST(LevelSound, MusicSoundsInEverySecondOfTheRun) {
    const LevelRun& run = TheRun();
    ASSERT_GT(run.seconds, 70.0);
    ASSERT_GT(run.finishAt, 0.0) << "the script reaches the finish";
    const std::size_t second = Mixer::Rate;
    ASSERT_GE(run.samples.size(), 70 * second);
    // Only whole seconds are judged; a shorter rest at the end is left out. A silent second has an
    // RMS of 0, a steady level of 0.02 has one of 0.02.
    for (std::size_t s = 0; s + second <= run.samples.size(); s += second) {
        double energy = 0.0;
        for (std::size_t i = s; i < s + second; ++i)
            energy += static_cast<double>(run.samples[i]) * run.samples[i];
        const double rms = std::sqrt(energy / second);
        EXPECT_GT(rms, 0.01) << "second " << s / second;
    }
    EXPECT_FALSE(StartsOf(run, "music/chapter3.json").empty());
    EXPECT_FALSE(StartsOf(run, "music/menu.json").empty()) << "the menu's loop comes in after the level";
    EXPECT_EQ(StartsOf(run, "music/finish.json").size(), 1u);
}

TEST(LevelSound, EveryWarningStartsBeforeItsHazardReachesTheRunner) {
    const LevelRun& run = TheRun();
    // Seconds of warning at the least, before the hazard comes closest.
    constexpr double Ahead = 0.3;
    // Counted in the order missile, mine, torpedo, as the index at the end of the loop gives it.
    int warned[3] = {0, 0, 0};
    for (const Flight& flight : run.flights) {
        if (flight.fromCannon || flight.launched > run.finishAt)
            continue;
        SCOPED_TRACE(testing::Message() << flight.tag << " launched at " << flight.launched);
        const char* clip = flight.tag == "Missile" ? "music/missile_lock.json"
                           : flight.tag == "Mine"  ? "music/mine_flight.json"
                                                   : "music/torpedo_launch.json";
        const std::vector<double> starts = StartsOf(run, clip, flight.object);
        // The window belongs to this flight alone, since a pooled object sounds again on later
        // ones. It opens a frame early because a mark and a launch can be a frame apart. For a
        // launch at 20.0 closest at 21.2, a start at 20.01 passes, while one at 21.0 is found but
        // is later than 20.9 and fails.
        const auto heard = std::find_if(starts.begin(), starts.end(), [&](double t) {
            return t >= flight.launched - Frame && t <= flight.closestAt;
        });
        ASSERT_NE(heard, starts.end()) << "no warning for this flight";
        EXPECT_LE(*heard, flight.closestAt - Ahead);
        ++warned[flight.tag == "Missile" ? 0 : flight.tag == "Mine" ? 1 : 2];
    }
    // Minimum counts keep the test from passing when the level launched nothing.
    EXPECT_GE(warned[0], 2) << "missiles";
    EXPECT_GE(warned[1], 2) << "mines";
    EXPECT_GE(warned[2], 3) << "torpedoes";
    const std::vector<double> landings = StartsOf(run, "music/mine_land.json");
    EXPECT_GE(landings.size(), static_cast<std::size_t>(warned[1])) << "every mine lands audibly";

    // The cannon charges before each of its shots.
    const std::vector<double> charges = StartsOf(run, "music/cannon_charge.json");
    int shots = 0;
    for (const Flight& flight : run.flights) {
        if (!flight.fromCannon)
            continue;
        ++shots;
        SCOPED_TRACE(testing::Message() << "cannon shot at " << flight.launched);
        // A shot at 30.0 s needs a charge that started between 29.0 and 29.7 s.
        const bool charged = std::any_of(charges.begin(), charges.end(), [&](double t) {
            return t <= flight.launched - Ahead && t >= flight.launched - 1.0;
        });
        EXPECT_TRUE(charged);
    }
    EXPECT_GE(shots, 8);
}

// With every clip's edges faded, no clip start or end moves the mix by more than the sound
// around it already does.
TEST(LevelSound, NoClipBoundaryClicks) {
    const LevelRun& run = TheRun();
    constexpr float Threshold = 0.05f;
    constexpr std::size_t Around = 16;
    int boundaries = 0;
    for (const Mixer::Mark& mark : run.marks) {
        if (mark.kind == Mixer::MarkKind::Release || mark.kind == Mixer::MarkKind::Joined)
            continue;
        const std::size_t at = static_cast<std::size_t>(mark.frame);
        if (at < Around + 1 || at + Around + 1 >= run.samples.size())
            continue;
        float around = 0.0f;
        for (std::size_t i = at - Around; i < at + Around; ++i) {
            if (i != at)
                around = std::max(around, std::abs(run.samples[i] - run.samples[i - 1]));
        }
        const float jump = std::abs(run.samples[at] - run.samples[at - 1]);
        EXPECT_LE(jump, around + Threshold)
            << run.clipNames.at(mark.clip) << " at " << TimeOf(run, mark.frame);
        ++boundaries;
    }
    EXPECT_GT(boundaries, 50);
}

// The lock beep goes on while the missile flies straight at the end of its homing: it stops
// only once the missile has passed the runner, or is gone.
TEST(LevelSound, TheMissileWarningLastsUntilTheMissileHasPassedOrIsGone) {
    const LevelRun& run = TheRun();
    int missiles = 0;
    for (const Flight& flight : run.flights) {
        if (flight.tag != "Missile" || flight.launched > run.finishAt)
            continue;
        SCOPED_TRACE(testing::Message() << "missile launched at " << flight.launched << ", closest at "
                                        << flight.closestAt << ", gone at " << flight.ended);
        const SoundSource* lock = nullptr;
        double startedAt = -1.0;
        for (const Mixer::Mark& mark : run.marks) {
            const auto owner = run.owners.find(mark.source);
            const double t = TimeOf(run, mark.frame);
            if (mark.kind == Mixer::MarkKind::Start && owner != run.owners.end() &&
                owner->second == flight.object && run.clipNames.at(mark.clip) == "music/missile_lock.json" &&
                t >= flight.launched - Frame && t <= flight.closestAt) {
                lock = mark.source;
                startedAt = t;
                break;
            }
        }
        ASSERT_NE(lock, nullptr) << "no lock beep for this missile";
        double stoppedAt = 1e9;
        for (const Mixer::Mark& mark : run.marks) {
            const double t = TimeOf(run, mark.frame);
            if (mark.source == lock && mark.kind != Mixer::MarkKind::Start && t > startedAt) {
                stoppedAt = t;
                break;
            }
        }
        const double passedOrGone = std::min(flight.closestAt, flight.ended);
        EXPECT_GE(stoppedAt, passedOrGone - 2 * Frame);
        EXPECT_LE(stoppedAt, flight.ended + 0.1) << "and not after it is gone";
        ++missiles;
    }
    EXPECT_GE(missiles, 2);
}
