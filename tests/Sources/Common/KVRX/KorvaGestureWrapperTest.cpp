// The game's gesture wrapper on the game's engine: which gestures the game
// phase and the power states allow, the camera release, what reaches the
// listener script and the posture filter.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestureWrapper.h"
#include "Common/pEngine/Game/AbstractGesture.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Sources/support/KorvaGameBed.h"
#include "Sources/support/PlayerStandIn.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

using Context = KorvaGameContext;

// The ids the game registers for each player.
const std::set<u32> kRegistered = {1, 2, 3, 6, 7, 8, 9, 10, 20, 21, 27};

// Reads numbers separated by blanks and stops at the first thing that is not one; a repeated id
// counts once.
std::set<u32> Ids(const std::string& text) {
    std::set<u32> ids;
    std::istringstream stream(text);
    u32 id = 0;
    while (stream >> id) {
        ids.insert(id);
    }
    return ids;
}

std::string Unregistered(u32 id) {
    return "warning: [INPUT] GestureManager::AllowGesture(). Gesture " + std::to_string(id) +
           " has not been registered. Ignoring.";
}

// A global, because AnswerName() is a plain function with nowhere else to find the answer.
// WrapperBed sets it anew, so a value does not pass from one test to the next.
Value gName = Value::MakeNil();

i32 AnswerName(i32, const Value*, Value* results) {
    results[0] = gName;
    // One result has been written.
    return 1;
}

// The engine started on the game bed, with player 0's wrapper, manager and
// the context at hand, and player 0 current; the application's name is
// under the test's hand.
class WrapperBed : public KorvaGameBed {
public:
    WrapperBed() {
        // Set before the start, so that a query for the name during it does not get an earlier
        // test's answer.
        gName = Value::MakeString("Korva");
        Engine().Override(Slot::application_getName, &AnswerName);
        Start();
        engine = GetEngine();
        EXPECT_NE(engine, nullptr);
        if (engine != nullptr) {
            context = engine->GetKorvaGameContext();
            wrapper = engine->GetGestureWrapper(0);
            manager = engine->GetGestureManager(0);
            // The engine's frames then check player 0 alone.
            context->SetCurrentPlayerCount(1);
        }
        // The start logs many lines; with those gone, LinesWith() sees just what the test itself
        // causes.
        ClearLines();
    }
    // Sets every registered id of player 0 to allowed.
    void SetRegistered(bool allowed) {
        // Limited to the registered ids, since the manager logs a warning for any other and
        // several tests count those warnings.
        for (const u32 id : kRegistered) {
            manager->AllowGesture(id, allowed);
        }
    }
    // The lines logged since the last clear that contain the text.
    std::vector<std::string> LinesWith(const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    // Users 0 and 1, the player AI on user 1, listening.
    void AddPlayerUsers() {
        // Not part of the constructor, because some tests need the bed without users or without a
        // listener. Where a test uses it, it belongs before the first event.
        player_stand_in::Reset();
        Host().AddUser(0);
        Host().Attach(Host().AddUser(1), player_stand_in::kPlayerAI);
        context->SetGestureListenerModel(player_stand_in::kPlayerAI);
    }

    KorvaEngine* engine = nullptr;
    Context* context = nullptr;
    KorvaGestureWrapper* wrapper = nullptr;
    GestureManager* manager = nullptr;
};

}  // namespace

// Each phase is tried on a fresh engine from two starting points, and the result is compared with
// a small model that replays the listed calls on the same starting values.
TEST(KorvaGestureWrapper, PhasesAllowAndBlockTheirGesturesInOrder) {
    struct Case {
        const char* name;
        i32 phase;
        // The calls the phase makes, in order: id, then + (allow) or - (block).
        const char* calls;
    };
    const Case cases[] = {
        {"running", Context::kGamePhaseRunning,
         "1+ 7+ 8- 9- 2+ 3- 5- 4- 10- 15+ 16+ 17+ 18+ 19+ 20+ 22+ 24+ 25+ 27- 28+"},
        {"mini-game", Context::kGamePhaseMiniGame, "1- 7- 9- 2- 3- 5- 4- 10+ 16- 15- 17- 18- 19+ 20- 22- 27- 24+ 28-"},
        {"cut-scene", Context::kGamePhaseCutscene, "27+ 24+"},
        {"menu", Context::kGamePhaseMenu, ""},
        {"game over", Context::kGamePhaseGameOver, ""},
        {"paused", Context::kGamePhasePaused, ""},
        {"loading", Context::kGamePhaseLoading, ""},
        {"unknown", 9, ""},
    };
    for (const Case& c : cases) {
        // One starting point is not enough: an id that was allowed before and is allowed after may
        // not have been touched. With both, a set id ends the same twice, while an untouched one,
        // such as 8 in the mini-game, follows its start.
        for (const bool before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", all allowed before" : ", all blocked before"));
            WrapperBed bed;
            ASSERT_NE(bed.wrapper, nullptr);
            bed.SetRegistered(before);
            // A held button and a running recording are set up so that the reset checked at the
            // end has something to clear.
            bed.manager->OnButtonDown(22);
            bed.manager->SetPointerRecording(true);
            // The phase is set on the context, not through the engine, so the wrapper is notified
            // by the one call below. The context must hold the new phase by then; the argument is
            // the old one, hence "from 0".
            bed.context->SetGamePhase(c.phase);
            bed.ClearLines();
            bed.wrapper->GamePhaseChanged(Context::kGamePhaseMenu);

            std::map<u32, bool> expected;
            for (const u32 id : kRegistered) {
                expected[id] = before;
            }
            std::istringstream calls(c.calls);
            u32 called = 0;
            char sign = 0;
            // Reads a number and then its sign: "20+" gives 20 and '+'.
            while (calls >> called >> sign) {
                // Ids that touch does not register, such as 15, are listed with the phase's calls
                // but have no state in the manager to compare.
                if (kRegistered.count(called) != 0) {
                    expected[called] = sign == '+';
                }
            }
            for (const auto& [id, allowed] : expected) {
                EXPECT_EQ(bed.manager->IsGestureAllowed(id), allowed) << "id " << id;
            }
            // The ids of other devices, which touch does not register, are skipped.
            EXPECT_EQ(bed.LinesWith("has not been registered"), std::vector<std::string>{});
            EXPECT_EQ(bed.LinesWith("GamePhaseChanged"),
                      std::vector<std::string>{"info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=0, "
                                               "from 0  to " +
                                               std::to_string(c.phase)});
            // The input state starts afresh.
            EXPECT_FALSE(bed.manager->GetInputState().GetButton(22).down);
            EXPECT_FALSE(bed.manager->IsPointerRecording());
        }
    }
}

TEST(KorvaGestureWrapper, PowerStatesAllowAndBlockTheirGestures) {
    struct Case {
        i32 dir;
        i32 trail;
        // Whether the pointer is recorded afterwards. By the table this is so in directional
        // states 2 and 3, and in any directional state with trail state 1.
        bool recording;
        // The two states act side by side. Trail 0 goes with 7, trail 1 with 8 and 9, trail 2 with
        // 9 and trail 3 with 6, but 7 also needs a directional state other than 1 and 2.
        // Directional state 3 adds 4. 2 passes in directional states 0 and 5, except with trail 2.
        // Directional state 1 takes away 1 and 15 to 18, and state 2 takes away 22 as well.
        const char* allowed;
    };
    // Of the ids 1, 2, 4, 6, 7, 8, 9, 15, 16, 17, 18 and 22.
    const Case cases[] = {
        {0, 0, false, "1 2 7 15 16 17 18 22"},
        {0, 1, true, "1 2 8 9 15 16 17 18 22"},
        {0, 2, false, "1 9 15 16 17 18 22"},
        {0, 3, false, "1 2 6 15 16 17 18 22"},
        {1, 0, false, "22"},
        {1, 1, true, "8 9 22"},
        {1, 2, false, "9 22"},
        {1, 3, false, "6 22"},
        {2, 0, true, ""},
        {2, 1, true, "8 9"},
        {2, 2, true, "9"},
        {2, 3, true, "6"},
        {3, 0, true, "1 4 7 15 16 17 18 22"},
        {3, 1, true, "1 4 8 9 15 16 17 18 22"},
        {3, 2, true, "1 4 9 15 16 17 18 22"},
        {3, 3, true, "1 4 6 15 16 17 18 22"},
        {4, 0, false, "1 7 15 16 17 18 22"},
        {4, 1, true, "1 8 9 15 16 17 18 22"},
        {4, 2, false, "1 9 15 16 17 18 22"},
        {4, 3, false, "1 6 15 16 17 18 22"},
        {5, 0, false, "1 2 7 15 16 17 18 22"},
        {5, 1, true, "1 2 8 9 15 16 17 18 22"},
        {5, 2, false, "1 9 15 16 17 18 22"},
        {5, 3, false, "1 2 6 15 16 17 18 22"},
    };
    const std::vector<u32> watched = {1, 2, 4, 6, 7, 8, 9, 15, 16, 17, 18, 22};
    for (const Case& c : cases) {
        SCOPED_TRACE("D " + std::to_string(c.dir) + ", T " + std::to_string(c.trail));
        WrapperBed bed;
        ASSERT_NE(bed.wrapper, nullptr);
        // The ids the game does not register, registered here to be seen.
        for (const u32 id : {4u, 5u, 15u, 16u, 17u, 18u, 22u}) {
            // Registered for input type 5, the same type as the game's own gestures, so that the
            // manager knows these ids and can report them.
            bed.wrapper->RegisterGesture(5, new GestureNoButton(0, id));
        }
        for (const u32 id : watched) {
            // Gestures start blocked, so all are allowed first; an id found blocked later was
            // blocked by PowerStateChanged().
            bed.manager->AllowGesture(id, true);
        }
        // Starts from the opposite of the expected value, so the call must really switch the
        // recording.
        bed.manager->SetPointerRecording(!c.recording);
        bed.context->GetPlayerPowerState(0)->m_iDirState = c.dir;
        bed.context->GetPlayerPowerState(0)->m_iTrailState = c.trail;
        // Reads both states from the record of its own player. Player 1's record is still 0 and 0,
        // which would allow gesture 1, so the last check would notice if that player's gestures
        // were updated too.
        bed.wrapper->PowerStateChanged();

        const std::set<u32> allowed = Ids(c.allowed);
        for (const u32 id : watched) {
            EXPECT_EQ(bed.manager->IsGestureAllowed(id), allowed.count(id) != 0) << "id " << id;
        }
        EXPECT_EQ(bed.manager->IsPointerRecording(), c.recording);
        // Player 1 is left alone.
        EXPECT_FALSE(bed.engine->GetGestureManager(1)->IsGestureAllowed(1));
    }
}

TEST(KorvaGestureWrapper, PowerStatesSkipTheGesturesTouchDoesNotRegister) {
    // These two directional states between them want all the ids that touch lacks: 0 asks for 15
    // to 18 and 22, and 3 asks for 4 as well.
    for (const i32 dir : {0, 3}) {
        SCOPED_TRACE("D " + std::to_string(dir));
        WrapperBed bed;
        ASSERT_NE(bed.wrapper, nullptr);
        bed.context->GetPlayerPowerState(0)->m_iDirState = dir;
        bed.wrapper->PowerStateChanged();
        EXPECT_EQ(bed.LinesWith("has not been registered"), std::vector<std::string>{});
        // Gesture 1 was blocked at the start, so this shows that the power state was applied and
        // the silence is not that of a call that did nothing.
        EXPECT_TRUE(bed.manager->IsGestureAllowed(1));
        for (const u32 id : {4u, 15u, 22u}) {
            EXPECT_FALSE(bed.manager->IsGestureRegistered(id)) << "id " << id;
        }
    }
    // The manager itself still refuses an unknown id aloud.
    WrapperBed bed;
    ASSERT_NE(bed.manager, nullptr);
    // For contrast, the same id given to the manager directly is refused with a warning. The
    // skipping above is thus the wrapper's doing.
    bed.manager->AllowGesture(15, true);
    EXPECT_EQ(bed.LinesWith("has not been registered"), std::vector<std::string>{Unregistered(15)});
}

// The wrapper asks for the application's name and compares it with KVRX_Low; on a match the camera
// gesture 20 and the launch 3 stay allowed in every directional state.
TEST(KorvaGestureWrapper, TheSampleGameKeepsTheCameraAndTheDirectionalLaunch) {
    struct Case {
        const char* name;
        Value answer;
        bool low;
    };
    const Case names[] = {
        {"KVRX_Low", Value::MakeString("KVRX_Low"), true},
        {"another game", Value::MakeString("KVRX"), false},
        {"no name", Value::MakeNil(), false},
    };
    // By directional state: ids 3, 20 and 5 allowed, under each answer.
    const char* lowAllowed[] = {"3 20", "3 20 5", "3 20 5", "3 20", "3 20", "3 20"};
    // Under any other name, or none, 3 is allowed in state 2 alone, and 20 is blocked exactly
    // there. 5 is allowed in state 1, while the sample game has it in state 2 as well.
    const char* otherAllowed[] = {"20", "20 5", "3", "20", "20", "20"};
    for (const Case& n : names) {
        for (i32 dir = 0; dir <= 5; ++dir) {
            SCOPED_TRACE(std::string(n.name) + ", D " + std::to_string(dir));
            WrapperBed bed;
            ASSERT_NE(bed.wrapper, nullptr);
            // Must follow the bed, whose constructor puts its own name here.
            gName = n.answer;
            bed.wrapper->RegisterGesture(5, new GestureNoButton(0, 5));
            // Recording begins after the start, so the calls counted below come from
            // PowerStateChanged() alone.
            bed.Engine().Record(Slot::string_compare);
            bed.context->GetPlayerPowerState(0)->m_iDirState = dir;
            bed.wrapper->PowerStateChanged();
            const std::set<u32> allowed = Ids(n.low ? lowAllowed[dir] : otherAllowed[dir]);
            for (const u32 id : {3u, 20u, 5u}) {
                EXPECT_EQ(bed.manager->IsGestureAllowed(id), allowed.count(id) != 0) << "id " << id;
            }
            // Fatal, because the next lines read the first call. There is exactly one comparison,
            // even when the application has no name.
            ASSERT_EQ(bed.Engine().Calls().size(), 1u);
            // rfind() with position 0 can match only at the very beginning, so this tests the
            // prefix. The first argument is left out because it changes with the answer.
            EXPECT_EQ(bed.Engine().Calls()[0].rfind("string.compare(", 0), 0u);
            EXPECT_NE(bed.Engine().Calls()[0].find(",s:KVRX_Low)"), std::string::npos);
        }
    }
}

// With no finger down, gesture 21 is detected at the frame. The wrapper uses it to allow the
// camera gesture 20 again and still passes it on.
TEST(KorvaGestureWrapper, LiftingEveryFingerReleasesABlockedCamera) {
    for (const bool cameraAllowed : {false, true}) {
        SCOPED_TRACE(cameraAllowed ? "camera allowed" : "camera blocked");
        WrapperBed bed;
        ASSERT_NE(bed.wrapper, nullptr);
        bed.AddPlayerUsers();
        bed.context->SetGamePhase(Context::kGamePhaseRunning);
        bed.manager->SetInputType(5);
        // No rule of the game allows 21.
        bed.manager->AllowGesture(21, true);
        // Set last, after the phase and the power states, so that it alone decides which way the
        // case goes.
        bed.manager->AllowGesture(20, cameraAllowed);
        bed.Frame(1.0f);
        EXPECT_TRUE(bed.manager->IsGestureAllowed(20));
        // The release is logged when it changes something; a camera that is already allowed stays
        // so without a line.
        EXPECT_EQ(bed.LinesWith("Releasing the camera").size(), cameraAllowed ? 0u : 1u);
        if (!cameraAllowed) {
            EXPECT_EQ(bed.LinesWith("Releasing the camera")[0], "info: [GENERAL] Releasing the camera (0.00 0.00)");
        }
        // 21 itself goes on to the listener.
        EXPECT_EQ(player_stand_in::Calls(),
                  std::vector<std::string>{"PlayerAI.onGestureDetected(n:0,n:21,n:0,n:0,n:0)"});
    }
}

TEST(KorvaGestureWrapper, WithoutAListenerOrAUserNothingIsSent) {
    struct Case {
        const char* name;
        bool listener;
        bool users;
        // How many warnings three frames with an event each should leave. Without a listener the
        // events are dropped silently.
        int warnings;
    };
    const Case cases[] = {
        {"no listener", false, true, 0},
        {"no user at player + 1", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapperBed bed;
        ASSERT_NE(bed.wrapper, nullptr);
        player_stand_in::Reset();
        if (c.users) {
            bed.Host().AddUser(0);
            bed.Host().Attach(bed.Host().AddUser(1), player_stand_in::kPlayerAI);
        } else {
            // Player 0 reports to user 1, which is missing here. The script is put on user 0 so
            // that an event sent to the wrong user would be recorded.
            bed.Host().Attach(bed.Host().AddUser(0), player_stand_in::kPlayerAI);
        }
        bed.context->SetGestureListenerModel(c.listener ? player_stand_in::kPlayerAI : "");
        bed.context->SetGamePhase(Context::kGamePhaseRunning);
        bed.manager->SetInputType(5);
        bed.manager->AllowGesture(6, true);
        // Gesture 6 (no finger down) at every frame.
        for (int frame = 1; frame <= 3; ++frame) {
            bed.Frame(static_cast<float>(frame));
        }
        EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{});
        // One warning for three dropped events: the wrapper warns the first time and then keeps
        // quiet.
        EXPECT_EQ(bed.LinesWith("warning: [GENERAL] No user for player 0: gesture events are dropped").size(),
                  static_cast<size_t>(c.warnings));
    }
}

TEST(KorvaGestureWrapper, PosturesBecomeGesturesOnceASecond) {
    WrapperBed bed;
    ASSERT_NE(bed.wrapper, nullptr);
    bed.AddPlayerUsers();
    struct Step {
        const char* name;
        float time;
        u32 type;
        std::vector<u32> values;
        std::vector<std::string> calls;
        bool unhandled;
    };
    // The steps share one wrapper, so each depends on the last posture let through. Those at 10.5
    // and 10.9 are dropped and do not restart the second: at 11.0 a full second has passed since
    // 10.0, so it goes through. A change of value or type passes at once. The empty one at 12.8 is
    // not remembered, so 12.9 is still a repeat of 12.7.
    const Step steps[] = {
        {"first", 10.0f, 2, {4}, {"PlayerAI.onKinectGestureFailed(n:7,n:4)"}, false},
        {"same 0.5 s later", 10.5f, 2, {4}, {}, false},
        {"same 0.9 s after the first", 10.9f, 2, {4}, {}, false},
        {"same a second after the first", 11.0f, 2, {4}, {"PlayerAI.onKinectGestureFailed(n:7,n:4)"}, false},
        {"same 1.5 s later", 12.5f, 2, {4}, {"PlayerAI.onKinectGestureFailed(n:7,n:4)"}, false},
        {"another value at once", 12.6f, 2, {5}, {"PlayerAI.onKinectGestureFailed(n:7,n:5)"}, false},
        {"another type at once", 12.7f, 3, {5}, {"PlayerAI.onKinectGestureFailed(n:8,n:5)"}, false},
        {"no values", 12.8f, 3, {}, {}, false},
        {"the same again after no values", 12.9f, 3, {5}, {}, false},
        {"unknown type", 14.0f, 4, {1}, {"PlayerAI.onKinectGestureFailed(n:1,n:1)"}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        player_stand_in::Reset();
        bed.ClearLines();
        bed.SetClock(step.time, 0.1f);
        {
            // The wrapper sends its event through the script API, so the call is made within the
            // host's scope.
            ScriptTestHost::Scope scope(bed.Host());
            bed.wrapper->OnPostureDetected(0, step.type, step.values);
        }
        // Queued: the user gets it at the next frame.
        EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{});
        bed.Host().RunFrames(1);
        EXPECT_EQ(player_stand_in::Calls(), step.calls);
        // An unknown type is logged but not dropped: type 4 still reaches the script, as gesture
        // 1.
        EXPECT_EQ(bed.LinesWith("Posture not handled").size(), step.unhandled ? 1u : 0u);
    }
}

TEST(KorvaGestureWrapper, PostureTypesMapToGestures) {
    struct Case {
        u32 type;
        u32 gesture;
    };
    // Pairs of type and gesture: 2 becomes 7, and 5 and 6 both become 3. Types without a gesture
    // of their own, up to the largest u32, come out as 1.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 7},  {3, 8}, {4, 1},          {5, 3},
                          {6, 3}, {7, 4}, {8, 16}, {9, 1}, {0xFFFFFFFFu, 1}};
    WrapperBed bed;
    ASSERT_NE(bed.wrapper, nullptr);
    bed.AddPlayerUsers();
    float time = 0.0f;
    for (const Case& c : cases) {
        player_stand_in::Reset();
        // Past the repeat filter every time.
        time += 2.0f;
        bed.SetClock(time, 0.1f);
        {
            ScriptTestHost::Scope scope(bed.Host());
            // The value 3 is the same in every case and arrives unchanged as the second argument,
            // next to the mapped gesture.
            bed.wrapper->OnPostureDetected(0, c.type, {3});
        }
        bed.Host().RunFrames(1);
        EXPECT_EQ(player_stand_in::Calls(),
                  std::vector<std::string>{"PlayerAI.onKinectGestureFailed(n:" + std::to_string(c.gesture) + ",n:3)"})
            << c.type;
    }
}
