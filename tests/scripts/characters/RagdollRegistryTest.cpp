// CharacterFactoryAI's registry of units in ragdoll: the element budget,
// the next ragdoll's quality and the time-out checks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UnitWorld.h"

using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

namespace {

// A factory with a game clock the test sets and units carrying CharacterAI
// with their element counts.
struct RegistryWorld {
    // Declared ahead of level and now because members are built in this order and level binds to
    // world.level. The clock override also keeps this, so a RegistryWorld has to stay where it was
    // built.
    UnitWorld world;
    SpawnerLevel& level = world.level;
    float now = 0.0f;

    RegistryWorld() {
        // The lambda reads now afresh at each call, so a test moves game time just by assigning
        // now. The returned 1 is the number of results.
        world.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(now);
            return 1;
        });
        level.Set("nMaxPermitedRagdollElementsInScene", Arg::Number(100));
        level.Set("nRagdollMaximumTime", Arg::Number(10));
        level.Set("nTimeBetweenCheckRagdollTime", Arg::Number(1));
    }
    Object* Unit(const Arg& elements) {
        Object* u = world.InitUnit("Worker", "CharacterWorkerAI");
        world.Set(u, "nCurrentNbRagdollElements", elements);
        return u;
    }
    void Register(Object* u) {
        // Flushed before returning, so that the expectations after it read the factory's variables
        // once the message is handled.
        level.Send("onRegisterRagdollCharacter", {Arg::ObjectRef(u)});
        world.flow.Flush();
    }
    void Unregister(Object* u) {
        level.Send("onUnregisterRagdollCharacter", {Arg::ObjectRef(u)});
        world.flow.Flush();
    }
    float Quality() { return level.Number("nNextCharacterRagdollQuality"); }
    float Active() { return level.Number("nNbActiveRagdollElement"); }
};

}  // namespace

TEST(RagdollRegistry, BudgetGivesTheNextQuality) {
    RegistryWorld r;
    Object* a = r.Unit(Arg::Number(30));
    Object* b = r.Unit(Arg::Number(20));
    Object* c = r.Unit(Arg::Number(60));
    Object* none = r.Unit(Arg::Nil());
    // With nothing active the budget is untouched, 0 of 100 elements, which gives the full quality
    // 1.
    r.Unregister(a);  // not registered: only the budget again
    EXPECT_EQ(r.Quality(), 1.0f);
    EXPECT_EQ(r.Active(), 0.0f);
    r.Register(a);
    r.Register(b);
    EXPECT_EQ(r.Active(), 50.0f);
    EXPECT_FLOAT_EQ(r.Quality(), 0.5f);
    // 30 + 20 + 60 = 110 elements exceed the budget of 100; the quality stops at 0 and does not
    // become -0.1.
    r.Register(c);
    EXPECT_EQ(r.Active(), 110.0f);
    EXPECT_EQ(r.Quality(), 0.0f);
    r.Unregister(c);
    EXPECT_EQ(r.Active(), 50.0f);
    EXPECT_FLOAT_EQ(r.Quality(), 0.5f);
    r.Register(none);  // nil elements count 0
    EXPECT_EQ(r.Active(), 50.0f);
    EXPECT_EQ(r.level.Keys("htCharacterInRagdoll").size(), 3u);
    for (Object* u : {a, b, none}) {
        r.Unregister(u);
    }
    EXPECT_EQ(r.Quality(), 1.0f);
    EXPECT_TRUE(r.level.Keys("htCharacterInRagdollTime").empty());
}

// Registering at 5 and again at 8 must leave one key and the time 5. If the second call restarted
// the time, a unit that registers repeatedly would never time out.
TEST(RagdollRegistry, ASecondRegistrationKeepsTheFirstTime) {
    RegistryWorld r;
    Object* a = r.Unit(Arg::Number(5));
    r.now = 5;
    r.Register(a);
    r.now = 8;
    r.Register(a);
    const std::string id = FlowModelHost::IDString(a->GetID());
    EXPECT_EQ(r.level.Keys("htCharacterInRagdoll"), Texts{id});
    EXPECT_EQ(r.level.At("htCharacterInRagdollTime", id), "n:5");
}

// Without a positive budget no share can be computed: the quality is 0 while the 3 elements are
// active and 1 once they are gone, and an error is logged. NAN has its own row because comparisons
// with it are false, so a plain "budget <= 0" test would let it through.
TEST(RagdollRegistry, ABudgetThatIsNotPositiveGivesAllOrNothing) {
    for (const float budget : {0.0f, -5.0f, NAN}) {
        SCOPED_TRACE(budget);
        RegistryWorld r;
        r.level.Set("nMaxPermitedRagdollElementsInScene", Arg::Number(budget));
        Object* a = r.Unit(Arg::Number(3));
        r.Register(a);
        EXPECT_EQ(r.Quality(), 0.0f);
        r.Unregister(a);
        EXPECT_EQ(r.Quality(), 1.0f);
        EXPECT_FALSE(r.level.Log(LogRecorder::kError).empty());
    }
}

// With a maximum of 10, the unit registered at 5 is due after 15 and the one registered at 12
// after 22. The limit itself does not count as past, so the check at 15 sends nothing.
TEST(RagdollRegistry, TimedOutUnitsAreToldToDestroyThemselvesAtEachCheck) {
    {
        RegistryWorld r;
        Object* a = r.Unit(Arg::Number(3));
        Object* fresh = r.Unit(Arg::Number(3));
        r.now = 5;
        r.Register(a);
        r.now = 12;
        r.Register(fresh);
        const std::string destroy = "send " + r.level.O(a) + " CharacterWorkerAI.onAutoDestroy()";
        r.world.flow.ClearTrace();
        r.now = 15;  // not past 5 + 10
        r.level.Send("onCheckRagdollCharacter");
        r.world.flow.Flush();
        EXPECT_TRUE(r.level.Trace("send " + r.level.O(a) + " CharacterWorkerAI.onAutoDestroy").empty());
        // The check posts its own successor, with the delay of 1 taken from
        // nTimeBetweenCheckRagdollTime. Exactly one post matters: two would multiply the checks
        // from then on.
        EXPECT_EQ(r.level.Trace("post 1 " + r.level.O(r.level.factory) + " CharacterFactoryAI.onCheck").size(), 1u);
        // The message does not remove the unit from the registry here, so 15.5 and 16 each send it
        // once more. The trace is cleared on each round to keep the two apart.
        for (const float t : {15.5f, 16.0f}) {
            r.world.flow.ClearTrace();
            r.now = t;
            r.level.Send("onCheckRagdollCharacter");
            r.world.flow.Flush();
            EXPECT_EQ(r.level.Trace("send " + r.level.O(a) + " CharacterWorkerAI.onAutoDestroy"), Texts{destroy});
            EXPECT_TRUE(r.level.Trace("send " + r.level.O(fresh) + " CharacterWorkerAI.onAutoDestroy").empty());
        }
    }
}
