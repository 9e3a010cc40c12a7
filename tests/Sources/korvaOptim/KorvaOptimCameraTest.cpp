// cameraPadUpdate and cameraMouseUpdate over the stand-in camera models on
// the fixture's frame clock: a camera object and its look-at target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/EventTestBed.h"
#include "Sources/support/OptimStandIns.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/PlayerStandIn.h"
#include "Sources/support/WaitedEvent.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

using OVXX::N;
using Texts = std::vector<std::string>;

struct Position {
    float x, y, z;
};

// The camera at (3, 10, 4), the target at the origin; the camera's
// placement spans heights 10 to 20, target heights 0 to 4 and distances
// 15 to 25. Speeds, bounds and tuning start at 0, triggers unarmed.
class KorvaOptimCamera : public ::testing::Test {
protected:
    KorvaOptimCamera() : engine(bed.Engine()) {
        optim_stand_in::Reset();
        player_stand_in::Reset();
        camera = Host().AddObject(5);
        target = Host().AddObject(6);
        // All three models sit on the same camera object. The camera model holds the changing
        // state and the placement, while the pad and mouse models each hold their own tuning.
        for (const char* model : {optim_stand_in::kCamera, optim_stand_in::kCameraPad, optim_stand_in::kCameraMouse}) {
            Host().Attach(camera, model);
        }
        Host().Attach(bed.User(), player_stand_in::kPlayerAI);
        Place(camera, {3.0f, 10.0f, 4.0f});
        Place(target, {0.0f, 0.0f, 0.0f});
        {
            ScriptTestHost::Scope scope(Host());
            Host().Call(Slot::object_setAIVariable,
                        {Handle(camera), Host().S(optim_stand_in::kCamera), Host().S("hLookAtTarget"), Handle(target)});
            // Both tables get three entries up front, because the update overwrites a range of
            // existing entries. The -99 matches no position used in these tests, so a leftover
            // entry shows that nothing was saved.
            for (const char* table : {"tSavedCameraPosition", "tSavedTargetPosition"}) {
                const Value t = Host()
                                    .Call(Slot::object_getAIVariable,
                                          {Handle(camera), Host().S(optim_stand_in::kCamera), Host().S(table)})
                                    .results[0];
                for (int i = 0; i < 3; ++i) {
                    Host().Call(Slot::table_add, {t, N(-99.0f)});
                }
            }
        }
        // A value of -1 leaves a trigger unarmed. It is also what the update writes back once the
        // horizontal trigger has fired.
        State("nAngleToTriggerHorizontalMove", -1.0f);
        State("nDistanceToTriggerVerticalMove", -1.0f);
        // The altitude ratio runs between these pairs: 0 puts the camera at height 10 and 1 at
        // height 20, with the target height and the distance following the same ratio.
        State("nCameraConfigMinHeight", 10.0f);
        State("nCameraConfigMaxHeight", 20.0f);
        State("nCameraConfigTargetMinHeight", 0.0f);
        State("nCameraConfigTargetMaxHeight", 4.0f);
        State("nCameraConfigCameraToTargetDistanceAtMinHeight", 15.0f);
        State("nCameraConfigCameraToTargetDistanceAtMaxHeight", 25.0f);
    }

    ScriptTestHost& Host() { return engine.Host(); }
    Value Handle(::Object* object) { return Host().H(AIModelManager::kHandleObject, object); }

    // Opens its own scope, so it can be called from a test body. Nothing is recorded for it, as
    // RecordMoves does not list setAIVariable.
    void Set(const char* model, const char* variable, float value) {
        ScriptTestHost::Scope scope(Host());
        Host().Call(Slot::object_setAIVariable, {Handle(camera), Host().S(model), Host().S(variable), N(value)});
    }
    void State(const char* variable, float value) { Set(optim_stand_in::kCamera, variable, value); }
    // Writes the value to the pad and the mouse model alike, so one call prepares a test that runs
    // both functions.
    void Tuning(const char* variable, float value) {
        Set(optim_stand_in::kCameraPad, variable, value);
        Set(optim_stand_in::kCameraMouse, variable, value);
    }
    float Read(const char* variable) {
        ScriptTestHost::Scope scope(Host());
        return Host()
            .Call(Slot::object_getAIVariable, {Handle(camera), Host().S(optim_stand_in::kCamera), Host().S(variable)})
            .results[0]
            .ToNumber();
    }
    // Reads the table's entries 0 to 2, which hold x, y and z in that order.
    std::vector<float> Saved(const char* table) {
        ScriptTestHost::Scope scope(Host());
        const Value t =
            Host()
                .Call(Slot::object_getAIVariable, {Handle(camera), Host().S(optim_stand_in::kCamera), Host().S(table)})
                .results[0];
        std::vector<float> items;
        for (int i = 0; i < 3; ++i) {
            items.push_back(Host().Call(Slot::table_getAt, {t, N(static_cast<float>(i))}).results[0].ToNumber());
        }
        return items;
    }
    void Place(::Object* object, Position p) {
        ScriptTestHost::Scope scope(Host());
        Host().Call(Slot::object_setTranslation, {Handle(object), N(p.x), N(p.y), N(p.z), N(0.0f)});
    }
    Position Where(::Object* object) {
        ScriptTestHost::Scope scope(Host());
        const auto r = Host().Call(Slot::object_getTranslation, {Handle(object), N(0.0f)});
        return {r.results[0].ToNumber(), r.results[1].ToNumber(), r.results[2].ToNumber()};
    }

    // One frame of dt seconds through the pad or the mouse function.
    void Frame(bool pad, float dt = 0.1f) {
        // The clock is set before the update because dt scales the movement: a speed of 10 over
        // the default 0.1 seconds turns the camera by 1.
        engine.SetFrameClock(10.0f, dt);
        ScriptTestHost::Scope scope(Host());
        package_calls::Call("korvaOptim", pad ? "cameraPadUpdate" : "cameraMouseUpdate", {Handle(camera)});
    }
    // Slot names of the recorded calls.
    Texts Recorded() {
        Texts names;
        for (const std::string& call : engine.Calls()) {
            // Cuts the call at its opening bracket, so the tests compare which slots were used and
            // in what order, not the arguments. Reading also clears the list, so the next call
            // reports new entries only.
            names.push_back(call.substr(0, call.find('(')));
        }
        engine.ClearCalls();
        return names;
    }
    void RecordMoves() {
        // Only these slots are recorded. Positions set up in the constructor do not show up, since
        // recording starts later, but a Place made after this call would.
        for (const Slot slot : {Slot::object_rotateAround, Slot::object_setTranslation, Slot::user_sendEvent,
                                Slot::object_lookAt, Slot::table_setRangeAt}) {
            engine.Record(slot);
        }
    }

    // Must stay declared before engine, which is a reference to this bed's fixture and is bound
    // while the members are initialised.
    EventTestBed bed;
    PluginEngineFixture& engine;
    ::Object* camera = nullptr;
    ::Object* target = nullptr;
};

}  // namespace

TEST_F(KorvaOptimCamera, WithoutInputNothingMovesButThePositionsAreSaved) {
    RecordMoves();
    for (const bool pad : {true, false}) {
        Frame(pad);
        // The look and the two saves happen even on an idle frame. A rotation, a translation or a
        // pointer event would appear in this list too, so their absence is checked at the same
        // time.
        EXPECT_EQ(Recorded(), (Texts{"object.lookAt", "table.setRangeAt", "table.setRangeAt"}));
        EXPECT_EQ(Saved("tSavedCameraPosition"), (std::vector<float>{3.0f, 10.0f, 4.0f}));
        EXPECT_EQ(Saved("tSavedTargetPosition"), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    }
    // Events are delivered when the host runs a frame, so one is run before concluding that the
    // player model received nothing.
    Host().RunFrames(1);
    EXPECT_EQ(player_stand_in::Calls(), Texts{});
}

TEST_F(KorvaOptimCamera, HalfAnInputAcceleratesByItsSquareOnThePadAndAsItIsOnTheMouse) {
    State("nInputX", 0.5f);
    State("nInputY", 0.5f);
    Tuning("nConfigMaxRotationAcceleration", 1.0f);
    Tuning("nConfigMaxAltitudeAcceleration", 1.0f);
    struct Case {
        bool pad;
        float speed;
    };
    // With an acceleration of 1 over 1 second, the pad gives 0.5 * 0.5 = 0.25 and the mouse 0.5.
    // The ratio goes from 0.25 to 0.5 and to 0.75, both below 1, so the limit does not interfere.
    for (const Case c : {Case{true, 0.25f}, Case{false, 0.5f}}) {
        SCOPED_TRACE(c.pad ? "pad" : "mouse");
        // The whole state is set again for each case because a frame writes speeds and ratio back.
        // The bounds of 100 are far above the speeds reached, so they cut nothing.
        State("nCurrentMaxRotationSpeed", 100.0f);
        State("nCurrentRotationSpeed", 0.0f);
        State("nCurrentMaxAltitudeSpeed", 100.0f);
        State("nCurrentAltitudeSpeed", 0.0f);
        State("nCurrentAltitudeRatio", 0.25f);
        Frame(c.pad, 1.0f);
        EXPECT_FLOAT_EQ(Read("nCurrentRotationSpeed"), c.speed);
        EXPECT_FLOAT_EQ(Read("nCurrentAltitudeSpeed"), c.speed);
        EXPECT_FLOAT_EQ(Read("nCurrentAltitudeRatio"), 0.25f + c.speed);
    }
}

TEST_F(KorvaOptimCamera, ARotationBoundOfZeroHoldsTheCamera) {
    // The bound is left at the fixture's 0. Neither the speed already present nor the full input
    // may turn the camera, and the speed itself is brought down to 0.
    State("nCurrentRotationSpeed", 90.0f);
    State("nInputX", 1.0f);
    Tuning("nConfigMaxRotationAcceleration", 50.0f);
    RecordMoves();
    Frame(true);
    EXPECT_EQ(Read("nCurrentRotationSpeed"), 0.0f);
    EXPECT_EQ(Recorded(), (Texts{"object.lookAt", "table.setRangeAt", "table.setRangeAt"}));
}

TEST_F(KorvaOptimCamera, TheAltitudeRatioStopsAtEitherEnd) {
    struct Case {
        float ratio;
        float speed;
        float end;
    };
    // In 0.1 seconds the first case would go from 0.95 to 1.45 and the second from 0.05 to -0.45,
    // so each overshoots its end and must be held at 1 or 0.
    for (const Case c : {Case{0.95f, 5.0f, 1.0f}, Case{0.05f, -5.0f, 0.0f}}) {
        SCOPED_TRACE(c.end);
        State("nCurrentAltitudeRatio", c.ratio);
        State("nCurrentAltitudeSpeed", c.speed);
        State("nCurrentMaxAltitudeSpeed", 10.0f);
        Frame(false);
        EXPECT_EQ(Read("nCurrentAltitudeRatio"), c.end);
        // Reaching an end clears the speed and its bound as well, which is why every case sets
        // them anew.
        EXPECT_EQ(Read("nCurrentAltitudeSpeed"), 0.0f);
        EXPECT_EQ(Read("nCurrentMaxAltitudeSpeed"), 0.0f);
        EXPECT_NEAR(Where(camera).y, c.end == 1.0f ? 20.0f : 10.0f, 1e-4f);
    }
}

TEST_F(KorvaOptimCamera, TheCameraKeepsItsBearingAtTheNewHeightAndDistance) {
    // Ratio 0.5: height 15, target height 2, distance 20.
    State("nCurrentAltitudeRatio", 0.5f);
    // The speed is 0, so the ratio stays at 0.5. The bound is raised because the fixture leaves it
    // at 0, and with that the first test saw no translation at all.
    State("nCurrentMaxAltitudeSpeed", 1.0f);
    RecordMoves();
    Frame(false);
    // The distance of 20 is the slanted side and the height difference is 15 - 2 = 13, which
    // leaves sqrt(400 - 169), about 15.2, on the ground. The start at x 3 and z 4 is 5 away from
    // the target, so the bearing is 0.6 and 0.8, giving about 9.12 and 12.16.
    const float across = std::sqrt(20.0f * 20.0f - 13.0f * 13.0f);
    const Position at = Where(camera);
    EXPECT_NEAR(at.x, across * 0.6f, 1e-4f);
    EXPECT_NEAR(at.y, 15.0f, 1e-4f);
    EXPECT_NEAR(at.z, across * 0.8f, 1e-4f);
    const Position aim = Where(target);
    EXPECT_NEAR(aim.x, 0.0f, 1e-4f);
    EXPECT_NEAR(aim.y, 2.0f, 1e-4f);
    EXPECT_NEAR(aim.z, 0.0f, 1e-4f);
    // Target, camera, look, then the two saved positions.
    EXPECT_EQ(Recorded(), (Texts{"object.setTranslation", "object.setTranslation", "object.lookAt", "table.setRangeAt",
                                 "table.setRangeAt"}));
    // The saved values are those after the move, so saving has to come last in the frame.
    const std::vector<float> saved = Saved("tSavedCameraPosition");
    EXPECT_NEAR(saved[0], at.x, 1e-4f);
    EXPECT_NEAR(saved[1], 15.0f, 1e-4f);
    EXPECT_NEAR(saved[2], at.z, 1e-4f);
    EXPECT_EQ(Saved("tSavedTargetPosition")[1], aim.y);

    // A distance shorter than the height difference: straight above.
    State("nCameraConfigCameraToTargetDistanceAtMinHeight", 1.0f);
    // With both ends at 1 the distance is 1 whatever the ratio. The height difference is still 13,
    // so 1 - 169 would be negative under the root; the ground distance must come out as 0 and not
    // as an invalid number.
    State("nCameraConfigCameraToTargetDistanceAtMaxHeight", 1.0f);
    State("nCurrentMaxAltitudeSpeed", 1.0f);
    Frame(false);
    const Position above = Where(camera);
    EXPECT_NEAR(above.x, 0.0f, 1e-4f);
    EXPECT_NEAR(above.y, 15.0f, 1e-4f);
    EXPECT_NEAR(above.z, 0.0f, 1e-4f);
}

TEST_F(KorvaOptimCamera, ThePointerRefreshGoesToUserZeroOrToThePlayersUser) {
    State("nPlayerId", 1.0f);
    State("nCurrentMaxRotationSpeed", 100.0f);
    State("nCurrentRotationSpeed", 10.0f);
    Frame(true);
    // The player's id is 1 but only one user exists so far, so the event goes to user 0. The turn
    // of this frame is what causes it: an idle frame sends none.
    EXPECT_EQ(bed.Sends(), Texts{"send u0 PlayerAI.onPointerForceUpdate()"});
    // Sending only queues the event; the player model gets it when the host runs its next frame.
    Host().RunFrames(1);
    EXPECT_EQ(player_stand_in::Calls(), Texts{"PlayerAI.onPointerForceUpdate()"});

    Host().AddUser(1);
    // Clears the earlier send so that the list below holds this frame's alone. With user 1
    // present, the same id now leads to that user.
    bed.ClearSends();
    Frame(true);
    EXPECT_EQ(bed.Sends(), Texts{"send u1 PlayerAI.onPointerForceUpdate()"});
}

TEST_F(KorvaOptimCamera, TheHorizontalTriggerFiresOnceTheVerticalOneEveryTime) {
    State("nCurrentMaxRotationSpeed", 100.0f);
    State("nCurrentRotationSpeed", 10.0f);
    // Each frame turns the camera by 10 * 0.1 = 1 degree, which is more than this 0.5.
    State("nAngleToTriggerHorizontalMove", 0.5f);
    State("nPlayerId", 1.0f);
    WaitedEvent horizontal("onCameraHorizontalMove", 1);
    WaitedEvent vertical("onCameraVerticalMove", 1);
    Frame(true);
    EXPECT_TRUE(horizontal.Came());
    // Firing disarms the trigger, so the next frame turns just as far and stays silent until a
    // script sets a new angle.
    EXPECT_EQ(Read("nAngleToTriggerHorizontalMove"), -1.0f);
    horizontal.Reset();
    Frame(true);
    EXPECT_FALSE(horizontal.Came());
    // A turn of 1 degree a frame does not meet 2.
    State("nAngleToTriggerHorizontalMove", 2.0f);
    Frame(true);
    EXPECT_FALSE(horizontal.Came());
    // A trigger that was not met keeps its value and stays armed.
    EXPECT_EQ(Read("nAngleToTriggerHorizontalMove"), 2.0f);
    EXPECT_FALSE(vertical.Came());

    // Ratio 0.5 holds: height 15, and 2 away from it the trigger is met on
    // every frame the camera is moved there.
    State("nCurrentAltitudeRatio", 0.5f);
    State("nCurrentMaxAltitudeSpeed", 1.0f);
    State("nDistanceToTriggerVerticalMove", 0.5f);
    for (int frame = 0; frame < 2; ++frame) {
        vertical.Reset();
        // The frame moves the camera to height 15, so it is put back to 13 each time; otherwise
        // the second round would find no height change. The difference of 2 exceeds 0.5 both
        // times, and the trigger keeps its value.
        Place(camera, {3.0f, 13.0f, 4.0f});
        Frame(true);
        EXPECT_TRUE(vertical.Came()) << frame;
        EXPECT_EQ(Read("nDistanceToTriggerVerticalMove"), 0.5f);
    }
    // Within it: not met.
    vertical.Reset();
    Place(camera, {3.0f, 15.25f, 4.0f});
    // From 15.25 to 15 is a move of 0.25, which is less than the 0.5 asked for.
    Frame(true);
    EXPECT_FALSE(vertical.Came());
}

TEST_F(KorvaOptimCamera, ACameraWithoutTheModelsOnlyLooksAndRecords) {
    ::Object* bare = Host().AddObject(9);
    RecordMoves();
    engine.SetFrameClock(10.0f, 0.1f);
    {
        ScriptTestHost::Scope scope(Host());
        // The first call gets an object without any of the models, the second no argument at all.
        // Neither may stop early or move anything: each still makes one look and two saves, hence
        // the six entries below.
        package_calls::Call("korvaOptim", "cameraPadUpdate", {Handle(bare)});
        package_calls::Call("korvaOptim", "cameraMouseUpdate", {});
    }
    EXPECT_EQ(Recorded(), (Texts{"object.lookAt", "table.setRangeAt", "table.setRangeAt", "object.lookAt",
                                 "table.setRangeAt", "table.setRangeAt"}));
}
