// The flow host: its frame order and clock, the trace, the overrides it
// puts back, and the in-memory environments.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "SDK/OVXXSDK.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Test doubles under names no game model has.
std::vector<std::string>& Journal() {
    // Built at first use and shared by the whole process, so the fixture empties it at both ends.
    static std::vector<std::string> journal;
    return journal;
}

// The models are created by the engine and cannot see the fixture, so they reach the host through
// this pointer. It is null when no fixture is alive.
FlowModelHost* gFlow = nullptr;

// Adds the tick in which the handler ran, so that ping@3 means the third tick. Without a host the
// number is 0.
std::string At(const std::string& what) {
    return what + "@" + std::to_string(gFlow != nullptr ? gFlow->GetTick() : 0);
}

// Sends one event to the receiver in every frame. The entry is written before the send, so the
// journal would show it if the receiver ran inside the call.
class FlowTestSender : public OVXX::AIModel {
public:
    int onEnterFrame(int, const Value*) {
        Journal().push_back(At("enter"));
        OVXX::user.sendEvent(GetLinkedUser(), S("FlowTestReceiver"), S("onPing"));
        return 0;
    }
    int onClock(int, const Value*) {
        // Reads the clock through the script API. std::to_string prints six decimals, which is why
        // the expected text holds 0.250000.
        Journal().push_back("last " + std::to_string(OVXX::application.getLastFrameTime().ToNumber()) + " total " +
                            std::to_string(OVXX::application.getTotalFrameTime().ToNumber()));
        return 0;
    }
};

// Notes just the tick of arrival. Arguments are ignored, so the tests that pass some check them in
// the trace.
class FlowTestReceiver : public OVXX::AIModel {
public:
    int onPing(int, const Value*) {
        Journal().push_back(At("ping"));
        return 0;
    }
};

const OVXX::StateDescriptor* NoStates() {
    // The table is handed over as a bare pointer without a length, so an entry with an empty name
    // marks its end; here it is the sole entry. Static storage keeps the pointer valid after the
    // return.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}
const OVXX::VariableDescriptor* NoVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}
const OVXX::HandlerDescriptor* SenderHandlers() {
    // A new handler goes before the closing entry with the empty name, as whatever follows that
    // entry would not be found.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onClock", &OVXX::Thunk<FlowTestSender, &FlowTestSender::onClock>},
        {"onEnterFrame", &OVXX::Thunk<FlowTestSender, &FlowTestSender::onEnterFrame>},
        {"", nullptr}};
    return kHandlers;
}
const OVXX::HandlerDescriptor* ReceiverHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onPing", &OVXX::Thunk<FlowTestReceiver, &FlowTestReceiver::onPing>}, {"", nullptr}};
    return kHandlers;
}

class FlowModelHostTest : public ::testing::Test {
protected:
    // The host member already exists here. The two models are registered by name before a test
    // body can attach them.
    FlowModelHostTest() {
        ScriptTestHost::RegisterCompiledModel<FlowTestSender>("FlowTestSender", &NoStates, &SenderHandlers,
                                                              &NoVariables);
        ScriptTestHost::RegisterCompiledModel<FlowTestReceiver>("FlowTestReceiver", &NoStates, &ReceiverHandlers,
                                                                &NoVariables);
        Journal().clear();
        gFlow = &flow;
    }
    ~FlowModelHostTest() override {
        // Cleared in the body, before the host member is destroyed, so a handler that ran during
        // its teardown would note tick 0 instead of asking a dying host.
        gFlow = nullptr;
        Journal().clear();
    }

    // A script API call from a handler's point of view, its results.
    ScriptTestHost::CallResult Call(Slot slot, const std::vector<Value>& arguments) {
        // Opens no scope itself; the tests open one around their calls.
        return flow.Host().Call(slot, arguments);
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }

    FlowModelHost flow;
};

}  // namespace

TEST_F(FlowModelHostTest, TicksGiveTheFrameClockToModelsAndNatives) {
    flow.Attach("FlowTestSender");
    flow.Tick(0.25f);
    flow.Tick(0.25f);
    flow.Send("FlowTestSender", "onClock");
    flow.Flush();
    // The flush ran the handler without moving the clock: the total is still the two ticks of
    // 0.25.
    EXPECT_EQ(Journal().back(), "last 0.250000 total 0.500000");
    Value total;
    Value last;
    {
        ScriptTestHost::Scope scope(flow.Host());
        // The same two values by the native route, which has to agree with what the script handler
        // saw.
        pEngine::CallEngine(Slot::application_getTotalFrameTime, 0, nullptr, &total);
        pEngine::CallEngine(Slot::application_getLastFrameTime, 0, nullptr, &last);
    }
    EXPECT_EQ(total.GetNumber(), 0.5f);
    EXPECT_EQ(last.GetNumber(), 0.25f);
    // The framework clock was read at the frame's start.
    EXPECT_EQ(pEngine::TimeCounter::GetGlobalTime(), 0.5f);
    // One second is run as 60 ticks, which with the two before gives 62. The total is the sum of
    // many rounded steps, so it is compared with a tolerance.
    flow.RunFor(1.0f);
    EXPECT_NEAR(flow.GetTotalTime(), 1.5f, 1e-4f);
    EXPECT_EQ(flow.GetTick(), 62u);
}

TEST_F(FlowModelHostTest, AnEventSentWhileUpdatingLandsAtTheNextFlush) {
    flow.Attach("FlowTestReceiver");
    flow.Attach("FlowTestSender");
    for (int i = 0; i < 4; ++i) {
        flow.Tick();
    }
    // Tick 1 starts the models; from tick 2 the sender sends each frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter@2", "ping@3", "enter@3", "ping@4", "enter@4"}));
    // Three sends but two pings: the one from tick 4 is still waiting in the queue.
    EXPECT_EQ(flow.TraceTexts("send u0 FlowTestReceiver"),
              (std::vector<std::string>(3, "send u0 FlowTestReceiver.onPing()")));
    EXPECT_EQ(flow.Trace().front().tick, 2u);
}

TEST_F(FlowModelHostTest, APostedEventLandsOnTheFirstTickPastItsDelay) {
    flow.Attach("FlowTestReceiver");
    {
        ScriptTestHost::Scope scope(flow.Host());
        Call(Slot::user_postEvent, {User(), N(0.25f), S("FlowTestReceiver"), S("onPing"), N(3)});
    }
    // The trace notes the post when it is made, with its delay, before the clock has moved.
    EXPECT_EQ(flow.TraceTexts(), (std::vector<std::string>{"post 0.25 u0 FlowTestReceiver.onPing(n:3)"}));
    // With steps of 0.1 the clock stands at 0.1, 0.2 and 0.3, so 0.25 is first passed in tick 3.
    // The fourth tick shows that the event is not delivered again.
    for (int i = 0; i < 4; ++i) {
        flow.Tick(0.1f);
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ping@3"}));
}

TEST_F(FlowModelHostTest, TracesSendsOfBothTablesAndRequestedCalls) {
    Object* box = flow.Host().AddObject(7);
    // Attached to the object, not to the user. The id 7 given above is what the trace prints as
    // o7.
    flow.Attach("FlowTestReceiver", box);
    // Sends are traced without being asked for. Other slots and package functions have to be named
    // first, as here.
    flow.TraceSlots({Slot::user_setViewport});
    flow.TracePackage("korvaGame", "setGamePhase");
    {
        ScriptTestHost::Scope scope(flow.Host());
        // This receiver is not attached, nor is NobodyAI below: a send is traced even if no model
        // is there to take it.
        Call(Slot::user_sendEventImmediate, {User(), S("LeaderBoardsAI"), S("onReturnToStartMenu")});
        Call(Slot::object_sendEvent,
             {flow.Host().H(AIModelManager::kHandleObject, box), S("FlowTestReceiver"), S("onPing"), S("x")});
        Call(Slot::user_sendEvent, {User(), S("NobodyAI"), S("onNothing"), Value::MakeBoolean(true)});
        Call(Slot::user_setViewport, {User(), N(0), N(0), N(1), N(1)});
        korvaGame::setGamePhase(N(0));
        // A native immediate send, through the plug-in's table.
        korvaGame::getPlayerInput(N(1));
    }
    // The first word tells the route: now for an immediate send, send for a queued one, call for a
    // requested slot, pkg for a package function. The entries stand in call order. The call to
    // getPlayerInput is absent because setGamePhase was the one function requested; the event it
    // sends is there.
    EXPECT_EQ(flow.TraceTexts(), (std::vector<std::string>{
                                     "now u0 LeaderBoardsAI.onReturnToStartMenu()",
                                     "send o7 FlowTestReceiver.onPing(s:x)",
                                     "send u0 NobodyAI.onNothing(b:1)",
                                     "call user.setViewport(u0, n:0, n:0, n:1, n:1)",
                                     "pkg korvaGame.setGamePhase(n:0)",
                                     "now u0 FakePlatformAI.onGetPlayerInput(n:1)",
                                 }));
    flow.Tick();
    // Of all these calls, the object's queued event is the one that reaches the receiver, in the
    // first tick.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ping@1"}));
}

TEST(FlowModelHost, OverridesArePutBackAtTheEnd) {
    // Kept outside the block so that the second host can be compared with what the first one
    // reported before its override.
    float type = 0.0f;
    {
        FlowModelHost flow;
        ScriptTestHost::Scope scope(flow.Host());
        // Has to be read before SetOSType, or the test would compare the override with itself.
        type = flow.Host().Call(Slot::system_getOSType, {}).results[0].GetNumber();
        flow.SetOSType(13);
        flow.OverridePackage("korvaGame", "getGamePhase", [](i32, const Value*, Value* results) {
            results[0] = N(42);
            return 1;
        });
        flow.QueueRandom({0.5f});
        EXPECT_EQ(OVXX::system.getOSType().GetNumber(), 13.0f);
        EXPECT_EQ(korvaGame::getGamePhase().GetNumber(), 42.0f);
        EXPECT_EQ(OVXX::math.random(N(0), N(1)).GetNumber(), 0.5f);
        Value native;
        // The override must also hold for calls made by native code, not just for the script's
        // table.
        pEngine::CallEngine(Slot::system_getOSType, 0, nullptr, &native);
        EXPECT_EQ(native.GetNumber(), 13.0f);
    }
    // With the host gone the package's function pointer is null again, so the replacement cannot
    // be reached through it.
    EXPECT_EQ(korvaGame::getGamePhaseFn, nullptr);
    FlowModelHost flow;
    ScriptTestHost::Scope scope(flow.Host());
    EXPECT_EQ(OVXX::system.getOSType().GetNumber(), type);
    // The replacement's 42 did not carry over to the new host, whose trace also starts empty.
    EXPECT_EQ(korvaGame::getGamePhase().GetNumber(), 0.0f);
    EXPECT_TRUE(flow.TraceTexts().empty());
}

TEST_F(FlowModelHostTest, EnvironmentsLiveInMemory) {
    // Tells whether the load was accepted, not how it ended. The outcome is asked for separately,
    // as a held load is accepted first and ends ticks later.
    auto load = [&](const char* name) {
        ScriptTestHost::Scope scope(flow.Host());
        return Call(Slot::user_loadEnvironment, {User(), S(name)}).results[0].IsTrue();
    };
    auto result = [&] {
        ScriptTestHost::Scope scope(flow.Host());
        return Call(Slot::user_getLoadEnvironmentResult, {User()}).results[0].GetNumber();
    };
    // Refused at once.
    flow.PresetEnvironment("KorvaData", {{"nLaunches", ScriptTestHost::Arg::Number(4)}});
    // Holds for one load: the same name loads on the next try.
    flow.RefuseNextLoad();
    EXPECT_FALSE(load("KorvaData"));
    EXPECT_EQ(result(), -1.0f);
    // Done at once.
    EXPECT_TRUE(load("KorvaData"));
    EXPECT_EQ(result(), 1.0f);
    // The one variable is nLaunches from the preset, now in the user's environment.
    EXPECT_EQ(flow.MainUser()->GetEnvironmentVariableCount(), 1u);
    // Missing.
    EXPECT_FALSE(load("Nothing"));
    // An unknown name and a refused load both return false, and the result code tells them apart:
    // -7 here, -1 above.
    EXPECT_EQ(result(), -7.0f);
    // Pending for three ticks, then the chosen code.
    flow.HoldNextOperation(3, 2);
    EXPECT_TRUE(load("KorvaData"));
    for (int tick = 1; tick <= 3; ++tick) {
        // Looked at before each tick, so the load is still pending after two ticks and ends within
        // the third.
        EXPECT_EQ(flow.MainUser()->GetEnvironmentStatus(), GamePlayer::kEnvironmentLoading) << tick;
        flow.Tick();
    }
    EXPECT_EQ(flow.MainUser()->GetEnvironmentStatus(), GamePlayer::kEnvironmentIdle);
    // The code passed to HoldNextOperation comes back as the result, in place of the usual 1.
    EXPECT_EQ(result(), 2.0f);
    // A save lands in the store.
    {
        ScriptTestHost::Scope scope(flow.Host());
        // The save goes under the user's current environment name, so the name is set first.
        Call(Slot::user_setEnvironmentName, {User(), S("Other")});
        Call(Slot::user_saveEnvironment, {User()});
    }
    // No hold was asked for, so the save is in the store without a tick.
    EXPECT_TRUE(flow.HasEnvironment("Other"));
}

// A held save changes the store only when it ends with 1, and then only
// when it ends.
TEST_F(FlowModelHostTest, AHeldSaveLandsOnlyWhenItEndsWell) {
    flow.PresetEnvironment("KorvaData", {{"nLaunches", ScriptTestHost::Arg::Number(4)}});
    auto launches = [&] {
        const auto stored = flow.EnvironmentVariables("KorvaData");
        // Gives -1 unless the stored environment holds exactly the one expected variable. That
        // value differs from the 4, 5 and 6 used below, so a damaged store cannot pass.
        return stored.size() == 1 && stored[0].first == "nLaunches" ? stored[0].second.number : -1.0f;
    };
    auto save = [&](float value) {
        ScriptTestHost::Scope scope(flow.Host());
        Call(Slot::user_setEnvironmentName, {User(), S("KorvaData")});
        // Emptied first, so that the save holds nLaunches alone, as the lambda above requires.
        flow.MainUser()->ClearEnvironment();
        ::AIVariable number;
        number.SetNumber(value);
        flow.MainUser()->SetEnvironmentVariable(String("nLaunches"), number);
        Call(Slot::user_saveEnvironment, {User()});
    };
    flow.HoldNextOperation(2, -5);
    save(5.0f);
    flow.Tick();
    flow.Tick();
    // The save of 5 ended with -5 after its two ticks, so the preset 4 is still stored.
    EXPECT_EQ(launches(), 4.0f);
    flow.HoldNextOperation(2, 1);
    save(6.0f);
    // Checked before the ticks: a store written when the save is asked for would already hold 6.
    EXPECT_EQ(launches(), 4.0f);
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(launches(), 6.0f);
}

TEST_F(FlowModelHostTest, AnsweredVariablesStandInForModelsNotAttached) {
    Object* box = flow.Host().AddObject(7);
    GamePlayer* second = flow.AddUser(1);
    // Given without a target, the answer belongs to the main user: the second user gets nil for
    // the same variable further down.
    flow.AnswerVariable("CharacterFactoryAI", "nSpeed", FlowModelHost::Arg::Number(2.5f));
    flow.AnswerVariable("CharacterFactoryAI", "sName", FlowModelHost::Arg::Text("Factory"), second);
    flow.AnswerVariable("TowerAI", "bLoaded", FlowModelHost::Arg::Boolean(true), box);
    // An attached model answers for itself.
    flow.AnswerVariable("FakePlatformAI", "kOSType", FlowModelHost::Arg::Number(99));
    // This model is attached, so its own 5 must win over the 99 offered as an answer.
    flow.SetVar("FakePlatformAI", "kOSType", FlowModelHost::Arg::Number(5));

    ScriptTestHost::Scope scope(flow.Host());
    const Value user = User();
    const Value other = flow.Host().H(AIModelManager::kHandleUser, second);
    const Value object = flow.Host().H(AIModelManager::kHandleObject, box);
    auto get = [&](Slot slot, const Value& target, const char* model, const char* variable) {
        // The text carries the type as well as the value, so a number and a string with the same
        // digits would not compare equal.
        return ai_probe::Describe(Call(slot, {target, S(model), S(variable)}).results[0]);
    };
    auto has = [&](Slot slot, const Value& target, const char* model) {
        return Call(slot, {target, S(model)}).results[0].IsTrue();
    };
    EXPECT_EQ(get(Slot::user_getAIVariable, user, "CharacterFactoryAI", "nSpeed"), "n:2.5");
    // An answer covers one variable. Others of the same model read as nil, although the model
    // counts as present.
    EXPECT_EQ(get(Slot::user_getAIVariable, user, "CharacterFactoryAI", "sOther"), "nil");
    EXPECT_EQ(get(Slot::user_getAIVariable, other, "CharacterFactoryAI", "sName"), "s:Factory");
    EXPECT_EQ(get(Slot::user_getAIVariable, other, "CharacterFactoryAI", "nSpeed"), "nil");
    EXPECT_EQ(get(Slot::user_getAIVariable, user, "FakePlatformAI", "kOSType"), "n:5");
    EXPECT_TRUE(has(Slot::user_hasAIModel, user, "CharacterFactoryAI"));
    // TowerAI was answered on the object, so the user does not have it; the last check is the same
    // the other way round.
    EXPECT_FALSE(has(Slot::user_hasAIModel, user, "TowerAI"));
    EXPECT_EQ(get(Slot::object_getAIVariable, object, "TowerAI", "bLoaded"), "b:1");
    EXPECT_TRUE(Call(Slot::object_hasAIVariable, {object, S("TowerAI"), S("bLoaded")}).results[0].IsTrue());
    // Unlike reading a variable, this asks whether it exists, so an unanswered name gives false.
    EXPECT_FALSE(Call(Slot::object_hasAIVariable, {object, S("TowerAI"), S("nOther")}).results[0].IsTrue());
    EXPECT_TRUE(has(Slot::object_hasAIModel, object, "TowerAI"));
    EXPECT_FALSE(has(Slot::object_hasAIModel, object, "CharacterFactoryAI"));
}

// Under a started kernel the game's scenes are the kernel's, which go when
// the game lets go of them: the host keeps them while its scene objects
// may be in them, and the objects leave before the host ends.
TEST(FlowModelHost, SceneObjectsOutliveNoKernelScene) {
    // Declared before the host, so the kernel is destroyed after it.
    KernelScope kernel;
    FlowModelHost flow;
    auto closed = [&flow] {
        // Copied into a local because both iterators below must come from the same vector.
        const std::vector<std::string> lines = flow.Host().LogTexts();
        return std::count(lines.begin(), lines.end(), "Closed Scene 'HostScene1'");
    };
    Object* anchor = flow.AddSceneObject(900);
    Scene* scene = anchor->GetScene();
    // Asserted because the pointer is used below, after the anchor itself is gone.
    ASSERT_NE(scene, nullptr);
    anchor->CreateAttributes(Object::kAttributeShape, false);
    Object* unit = flow.AddUnit(910, "CharacterWorker");
    ASSERT_NE(unit, nullptr);
    // With the anchor gone the unit and its parts are what is left in the scene, so what follows
    // does not rest on the anchor.
    flow.DestroyObject(anchor);

    // The game lets go of the scene while the unit and its parts are in it.
    flow.Host().GetGame()->UnreferenceScene(String("HostScene1"));
    // The game no longer lists the scene, yet reading its id here needs it alive: the host still
    // holds it.
    EXPECT_EQ(flow.Host().GetGame()->FindReferencedScene(scene->GetID()), nullptr);
    // The log line is matched whole; a count of 0 means that the kernel has not closed the scene.
    EXPECT_EQ(closed(), 0) << "the unit is still in it";
    EXPECT_EQ(unit->GetScene(), scene);
    // The unit leaves while its scene still exists, before the host and then the kernel are
    // destroyed.
    flow.DestroyObject(unit);
    // The unit's parts go with the host.
}
