// updateWalkingCharacter over the path queue world's factory and units:
// each unit also runs the specialised "WorkerTestAI". The engine answers
// each unit's state of "CharacterAI" from a table, and the path's curve 0
// runs from (0, 1, 0) to (10, 1, -10).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <map>

#include "SDK/OVXXValues.h"
#include "Sources/support/OptimStandIns.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/PathQueueWorld.h"
#include "support/AIProbeModel.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

using OVXX::N;
using Texts = std::vector<std::string>;

// The curve's point at t, clamped to 0 to 1 as the engine does.
i32 Curve(i32 count, const Value* arguments, Value* results) {
    // A missing t reads as 0. The clamp is what keeps a unit with factor 1.03 at the curve's end,
    // (10, 1, -10), instead of beyond it.
    const float t = std::clamp(count > 2 ? arguments[2].ToNumber() : 0.0f, 0.0f, 1.0f);
    const float point[7] = {10.0f * t, 1.0f, -10.0f * t, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 7; ++i) {
        results[i] = N(point[i]);
    }
    // The return value is the number of results written, here the point followed by four ones.
    return 7;
}

// Each unit's state of "CharacterAI", by its description ("o:64").
std::map<std::string, std::string> gStates;

// Returns no result for an unknown unit, for another model or when an argument is missing, so only
// the "CharacterAI" state is ever answered.
i32 StateOf(i32 count, const Value* arguments, Value* results) {
    const auto it = count > 1 ? gStates.find(ai_probe::Describe(arguments[0])) : gStates.end();
    // The order of the tests matters. With fewer than two arguments the iterator is already the
    // end, so arguments[1] is not read, and the null test comes before a std::string is built from
    // the text.
    if (it == gStates.end() || arguments[1].ToString() == nullptr ||
        std::string(arguments[1].ToString()) != "CharacterAI") {
        return 0;
    }
    results[0] = Value::MakeString(it->second.c_str());
    return 1;
}

// A number where the state's name goes.
i32 NumberState(i32, const Value*, Value* results) {
    results[0] = N(7.0f);
    return 1;
}

class KorvaOptimWalking : public ::testing::Test {
protected:
    KorvaOptimWalking() {
        optim_stand_in::Reset();
        world.Engine().Override(Slot::shape_evaluateCurve, &Curve);
        world.Engine().Override(Slot::object_getAIState, &StateOf);
        // The map is global and would carry states from one test into the next, so it is emptied
        // here and again in the destructor.
        gStates.clear();
    }
    ~KorvaOptimWalking() override { gStates.clear(); }

    // A unit on the path in that state, added to the factory's enemies.
    ::Object* Walker(u32 id, float factor, float speed, const char* state = "Walking") {
        ::Object* unit = world.AddUnit(id, factor);
        world.Host().Attach(unit, optim_stand_in::kWorker);
        world.SetNumber(unit, "CharacterAI", "nSpeedPath", speed);
        world.InCall([&] {
            ScriptTestHost& host = world.Host();
            const Value self = world.Handle(unit);
            host.Call(Slot::object_setAIVariable,
                      {self, host.S("CharacterAI"), host.S("hCurrentPath"), world.PathHandle()});
            // Names the second model that is told about the end of the path, next to
            // "CharacterAI".
            host.Call(Slot::object_setAIVariable,
                      {self, host.S("CharacterAI"), host.S("sSpecCharAIModelName"), host.S(optim_stand_in::kWorker)});
            const Value enemies =
                host.Call(Slot::object_getAIVariable,
                          {world.Handle(world.SceneManager()), host.S("CharacterFactoryAI"), host.S("htActiveEnemies")})
                    .results[0];
            // The update finds units through this table of the factory, so a unit left out of it
            // would not move. The key is the decimal id, "64" for 0x40.
            host.Call(Slot::hashtable_add, {enemies, host.S(std::to_string(id)), self});
        });
        // The key must have the form that ai_probe::Describe gives a unit's handle, or StateOf()
        // would not find the state.
        gStates["o:" + std::to_string(id)] = state;
        return unit;
    }
    void SetWaiting(::Object* unit, bool waiting) {
        world.InCall([&] {
            world.Host().Call(Slot::object_setAIVariable, {world.Handle(unit), world.Host().S("CharacterAI"),
                                                           world.Host().S("bWaiting"), Value::MakeBoolean(waiting)});
        });
    }
    void Update(float dt) {
        // Clears the log but not the recording, so a test calls Record() first and then reads the
        // calls of this update alone.
        world.Engine().ClearCalls();
        world.InCall([&] {
            package_calls::Call("korvaOptim", "updateWalkingCharacter", {N(dt), world.Handle(world.SceneManager())});
        });
    }
    float X(::Object* unit) {
        float x = 0.0f;
        world.InCall([&] {
            x = world.Host().Call(Slot::object_getTranslation, {world.Handle(unit), N(0.0f)}).results[0].ToNumber();
        });
        return x;
    }
    float Factor(::Object* unit) { return world.GetNumber(unit, "CharacterAI", "nPathFactor"); }
    // The handler calls the update's events reach when delivered.
    Texts Delivered() {
        world.TakeEvents();
        optim_stand_in::Reset();
        world.Host().RunFrames(1);
        Texts calls = world.TakeEvents();
        for (const std::string& call : optim_stand_in::Calls()) {
            calls.push_back(call);
        }
        return calls;
    }

    PathQueueWorld world;
};

}  // namespace

TEST_F(KorvaOptimWalking, OnlyWalkingUnitsThatDoNotWaitMove) {
    ::Object* walking = Walker(0x40, 0.2f, 0.1f);
    ::Object* waiting = Walker(0x41, 0.2f, 0.1f);
    // The state stays "Walking", so the flag alone has to hold this unit back.
    SetWaiting(waiting, true);
    ::Object* frozen = Walker(0x42, 0.2f, 0.1f, "frozen");
    ::Object* ragdoll = Walker(0x43, 0.2f, 0.1f, "Ragdoll");
    // The factor grows by speed * time, 0.2 + 0.1 * 1 = 0.3, which the curve turns into x = 3. The
    // waiting unit keeps x = 0 and is not even placed at its own point, x = 2.
    Update(1.0f);
    EXPECT_FLOAT_EQ(Factor(walking), 0.3f);
    EXPECT_FLOAT_EQ(Factor(waiting), 0.2f);
    EXPECT_FLOAT_EQ(Factor(frozen), 0.2f);
    EXPECT_FLOAT_EQ(Factor(ragdoll), 0.2f);
    EXPECT_FLOAT_EQ(X(walking), 3.0f);
    EXPECT_FLOAT_EQ(X(waiting), 0.0f);
}

TEST_F(KorvaOptimWalking, PastTheEndTheUnitStandsAtTheEndAndBothModelsAreTold) {
    ::Object* unit = Walker(0x40, 0.98f, 0.1f);
    world.Engine().Record(Slot::object_lookAt);
    world.Engine().Record(Slot::object_setTranslation);
    world.Engine().Record(Slot::object_sendEvent);
    Update(0.5f);
    // 0.98 + 0.1 * 0.5 = 1.03 is stored without a limit; only the point on the curve stops at the
    // end.
    EXPECT_FLOAT_EQ(Factor(unit), 1.03f);
    // The unit turns towards the new point before it is moved there. Both events follow the move,
    // so they are sent with the unit already in place.
    EXPECT_EQ(world.Engine().Calls(),
              (Texts{"object.lookAt(o:64,n:10,n:1,n:-10,n:0,n:1)", "object.setTranslation(o:64,n:10,n:1,n:-10,n:0)",
                     "object.sendEvent(o:64,s:CharacterAI,s:onEndPath)",
                     "object.sendEvent(o:64,s:WorkerTestAI,s:onEndPath)"}));
    EXPECT_EQ(Delivered(), (Texts{"64 CharacterAI.onEndPath()", "WorkerTestAI.onEndPath()"}));
    // Again while the factor stays above 1.
    Update(0.0f);
    // A time of 0 leaves the factor at 1.03, and that is enough for both events to be sent again:
    // the end is announced at each update, not once.
    EXPECT_EQ(Delivered(), (Texts{"64 CharacterAI.onEndPath()", "WorkerTestAI.onEndPath()"}));
}

TEST_F(KorvaOptimWalking, ExactlyOneSendsNothingAndANegativeTimeWalksBack) {
    ::Object* unit = Walker(0x40, 0.5f, 0.25f);
    // 0.5 + 0.25 * 2 is exactly 1 in floating point, so this pins the comparison as strictly above
    // 1.
    Update(2.0f);
    EXPECT_FLOAT_EQ(Factor(unit), 1.0f);
    EXPECT_EQ(Delivered(), Texts{});
    // Nothing holds the unit at the end: 1 - 0.25 * 2 = 0.5 puts it back at x = 5.
    Update(-2.0f);
    EXPECT_FLOAT_EQ(Factor(unit), 0.5f);
    EXPECT_FLOAT_EQ(X(unit), 5.0f);
}

TEST_F(KorvaOptimWalking, AStateGivenAsANumberIsNotWalking) {
    ::Object* unit = Walker(0x40, 0.5f, 0.25f);
    // Takes the place of StateOf() for every unit. The unit would otherwise walk to 0.5 + 0.25 =
    // 0.75, so an unchanged factor shows that the number is not taken for the state's name.
    world.Engine().Override(Slot::object_getAIState, &NumberState);
    Update(1.0f);
    EXPECT_FLOAT_EQ(Factor(unit), 0.5f);
}

TEST_F(KorvaOptimWalking, AFactoryWithoutEnemiesMovesNothing) {
    ::Object* unit = Walker(0x40, 0.5f, 0.25f);
    world.InCall([&] {
        // The unit is passed where the scene manager belongs and has no list of enemies to offer.
        // The next two calls leave out the object and then the time as well.
        package_calls::Call("korvaOptim", "updateWalkingCharacter", {N(1.0f), world.Handle(unit)});
        package_calls::Call("korvaOptim", "updateWalkingCharacter", {N(1.0f)});
        package_calls::Call("korvaOptim", "updateWalkingCharacter", {});
    });
    EXPECT_FLOAT_EQ(Factor(unit), 0.5f);
}
