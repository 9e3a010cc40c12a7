/*
 * Calls the script API's user functions through a test host and checks their results against the
 * GamePlayer, Game and Scene they act on. A user is added to the host, turned into a handle inside
 * a Host::Scope and passed as the first argument; effects are read back through other slots, the
 * engine objects and the captured log. A probe model records the events that reach its handlers,
 * and callbacks on a fake storage stand in for saving and loading. The probe's records, the fake
 * storage and the native dialog state live outside the host, so tests reset them around their use.
 */
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Text/StringManager.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/AIProbeModel.h"
#include "support/LogRecorder.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Turns a handle result back into the pointer it stands for, or null if the manager has no entry
// for it. The kind is not checked, so callers compare the address with the object or scene they
// expect.
void* HandleObject(Host& host, const Value& value) {
    const HandleEntry* entry = host.GetManager()->ResolveHandle(value);
    return entry != nullptr ? entry->object : nullptr;
}

// Reads through the script and not from the player, so a user the slot refuses shows the refusal
// answer here and not its stored rectangle.
std::vector<float> Viewport(Host& host, const Value& user) {
    const Host::CallResult r = host.Call(Slot::user_getViewport, {user});
    EXPECT_EQ(r.count, 4);
    std::vector<float> v;
    for (int i = 0; i < 4; ++i) {
        v.push_back(r.results[i].ToNumber());
    }
    return v;
}

}  // namespace

TEST(ScriptAPIUserState, ANewUserHasItsDefaults) {
    Host host;
    host.AddUser(3);
    Host::Scope scope(host);
    const Value user = host.H(kUser, host.GetGame()->GetPlayer(3));
    EXPECT_EQ(Viewport(host, user), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_TRUE(Boolean(host.Call(Slot::user_isRenderingEnabled, {user})));
    EXPECT_EQ(Number(host.Call(Slot::user_getRenderingPriority, {user})), 127.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getBufferClearMode, {user})), 0.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getFactorA, {user})), 1.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getFactorB, {user})), 1.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getCustomValue, {user})), 0.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getID, {user})), 3.0f);
    EXPECT_TRUE(Boolean(host.Call(Slot::user_isLocal, {user})));
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentName, {user})), "Default");
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentStatus, {user})), 0.0f);
    // -1 means that no preloading is under way, which keeps it apart from a progress of 0.
    EXPECT_EQ(Number(host.Call(Slot::user_getScenePreloadingProgress, {user})), -1.0f);
    EXPECT_EQ(host.Call(Slot::user_getScene, {user}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(Text(host.Call(Slot::user_getSceneName, {user})), "");
}

TEST(ScriptAPIUserState, ViewportRefusesNegativeAndNonFiniteSizesAndKeepsTheOld) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> set;
        bool ok;
        // What the reader must return after the call. The rows share one player, so the rectangle
        // accepted by the first row is what the four refused rows have to leave in place.
        std::vector<float> stored;
    };
    // Two numbers of position, then two of size. A position may be negative and a size may be zero
    // or above 1, but a negative size or a value that isn't finite refuses the whole rectangle.
    const Case cases[] = {
        {{2, 0, 3, 1}, true, {2, 0, 3, 1}},
        {{0, 0, -0.5f, 1}, false, {2, 0, 3, 1}},
        {{0, 0, 1, -1}, false, {2, 0, 3, 1}},
        {{nan, 0, 1, 1}, false, {2, 0, 3, 1}},
        {{0, 0, inf, 1}, false, {2, 0, 3, 1}},
        {{-1, -2, 0, 0}, true, {-1, -2, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Value> arguments = {user};
        for (float f : c.set) {
            arguments.push_back(Host::N(f));
        }
        EXPECT_EQ(Boolean(host.Call(Slot::user_setViewport, arguments)), c.ok) << c.set[2];
        EXPECT_EQ(Viewport(host, user), c.stored) << c.set[2];
    }
}

TEST(ScriptAPIUserState, ARemoteUserAnswersOnlyTheFunctionsOpenToIt) {
    Host host;
    GamePlayer* player = host.AddUser(4);
    // A new user is local, so this has to come before the calls. From here on the viewport,
    // priority and environment slots refuse the user, while ID, factors and the local check still
    // answer.
    player->SetLocal(false);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    EXPECT_EQ(Number(host.Call(Slot::user_getID, {user})), 4.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getFactorA, {user})), 1.0f);
    host.Call(Slot::user_setFactorB, {user, Host::N(-3)});
    // A negative factor is raised to the limit and not refused: -3 replaces the default of 1 with
    // 0.
    EXPECT_EQ(player->GetFactorB(), 0.0f);
    EXPECT_FALSE(Boolean(host.Call(Slot::user_isLocal, {user})));
    // Four zeros are the refusal answer; the stored rectangle of a new user would read 0, 0, 1, 1.
    EXPECT_EQ(Viewport(host, user), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setViewport, {user, Host::N(0), Host::N(0), Host::N(1), Host::N(1)})));
    host.Call(Slot::user_setRenderingPriority, {user, Host::N(5)});
    EXPECT_EQ(player->GetRenderingPriority(), 127);
    // Status 1 is the answer for a user that can't be served, remote here and nil at the end of
    // the test. A new local user answers 0.
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentStatus, {user})), 1.0f);
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setEnvironmentName, {user, host.S("x")})));
    EXPECT_STREQ(player->GetEnvironmentName().GetText(), "Default");
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentStatus, {Host::Nil()})), 1.0f);
}

TEST(ScriptAPIUserState, CamerasAndTheReferencedObjectKeepTheirReferences) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    Object* camera = host.AddObject(10);
    camera->CreateAttributes(Object::kAttributeCamera, false);
    ASSERT_NE(camera->GetAttributeKinds() & Object::kAttributeCamera, 0u);
    Object* plain = host.AddObject(11);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    const Value hCamera = host.H(AIModelManager::kHandleObject, camera);
    const Value hPlain = host.H(AIModelManager::kHandleObject, plain);

    EXPECT_EQ(host.Call(Slot::user_getActiveCamera, {user}).results[0].type, Value::kTypeNil);
    EXPECT_TRUE(Boolean(host.Call(Slot::user_setActiveCamera, {user, hCamera})));
    // An object without the camera attribute and nil are both refused, and the earlier camera
    // stays. Passing nil is therefore no way to clear the active camera.
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setActiveCamera, {user, hPlain})));
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setActiveCamera, {user, Host::Nil()})));
    EXPECT_EQ(player->GetActiveCamera(), camera);
    EXPECT_EQ(HandleObject(host, host.Call(Slot::user_getActiveCamera, {user}).results[0]), camera);

    // Compared with its value before the call, as others may already hold references. Setting the
    // object adds one, and replacing it with nil has to give that one back, or the object would be
    // kept alive.
    const i32 before = plain->GetReferenceCount();
    host.Call(Slot::user_setReferencedObject, {user, hPlain});
    EXPECT_EQ(plain->GetReferenceCount(), before + 1);
    EXPECT_EQ(HandleObject(host, host.Call(Slot::user_getReferencedObject, {user}).results[0]), plain);
    host.Call(Slot::user_setReferencedObject, {user, Host::Nil()});
    EXPECT_EQ(plain->GetReferenceCount(), before);
    EXPECT_EQ(host.Call(Slot::user_getReferencedObject, {user}).results[0].type, Value::kTypeNil);
}

TEST(ScriptAPIUserAI, ModelsAreListedByResourceNameAndFoundByModelName) {
    ai_probe::Reset();
    Host host;
    GamePlayer* player = host.AddUser(1);
    ASSERT_NE(host.Attach(player, ai_probe::kName), nullptr);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    EXPECT_EQ(Number(host.Call(Slot::user_getAIModelCount, {user})), 1.0f);
    EXPECT_EQ(Text(host.Call(Slot::user_getAIModelNameAt, {user, Host::N(0)})), "Probe");
    EXPECT_EQ(Text(host.Call(Slot::user_getAIModelNameAt, {user, Host::N(1)})), "");
    struct Case {
        const char* model;
        const char* handler;
        bool hasModel;
        bool hasHandler;
    };
    // Names match exactly: lower-case 'probe' and the path form 'Pkg/Probe' find nothing here,
    // though the event functions below do accept the path form. The probe has no onZ, which shows
    // a missing handler on a model that is present.
    const Case cases[] = {{"Probe", "onX", true, true},
                          {"Probe", "onZ", true, false},
                          {"probe", "onX", false, false},
                          {"Pkg/Probe", "onX", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Boolean(host.Call(Slot::user_hasAIModel, {user, host.S(c.model)})), c.hasModel) << c.model;
        EXPECT_EQ(Boolean(host.Call(Slot::user_hasAIEventHandler, {user, host.S(c.model), host.S(c.handler)})),
                  c.hasHandler)
            << c.model << " " << c.handler;
    }
    EXPECT_EQ(Text(host.Call(Slot::user_getAIState, {user, host.S("Missing")})), "");
}

// ---- environment

namespace {

// Stands behind the environment callbacks: it gives a chosen answer, says whether a dialog stays
// open and keeps the arguments of the calls in order.
struct FakeStorage {
    i32 answer = 1;
    bool pending = false;
    std::vector<std::string> calls;
};
// The callbacks get the address of this object as their data pointer. Tests assign new contents to
// it in place, so the registered pointer stays valid from one case to the next.
FakeStorage gStorage;

// The dialog state is set during the callback, so the code that called it finds it on return. That
// is how one answer of 1 can stand for a finished operation or for one still pending.
i32 Operation(GamePlayer*, const String& name, void* data) {
    static_cast<FakeStorage*>(data)->calls.push_back(name.GetText());
    NativeDialog::SetStateForTests(gStorage.pending, 0);
    return static_cast<FakeStorage*>(data)->answer;
}

// Joins name and pattern into one string, so a single comparison checks both. Unlike Operation it
// leaves the dialog state alone.
i32 VariableOperation(GamePlayer*, const String& name, const String& pattern, void* data) {
    static_cast<FakeStorage*>(data)->calls.push_back(std::string(name.GetText()) + ":" + pattern.GetText());
    return static_cast<FakeStorage*>(data)->answer;
}

// Walks the list by index through the script, so the result shows the order scripts see and not
// just which names exist. The count is read once, before the walk.
std::vector<std::string> Names(Host& host, const Value& user) {
    std::vector<std::string> names;
    const u32 count = static_cast<u32>(Number(host.Call(Slot::user_getEnvironmentVariableCount, {user})));
    for (u32 i = 0; i < count; ++i) {
        names.push_back(Text(host.Call(Slot::user_getEnvironmentVariableNameAt, {user, Host::N(static_cast<float>(i))})));
    }
    return names;
}

}  // namespace

TEST(ScriptAPIUserEnvironment, VariablesAreOrderedTypedAndRemovedByPattern) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    for (const char* name : {"b", "aa", "a"}) {
        EXPECT_TRUE(Boolean(host.Call(Slot::user_setEnvironmentVariable, {user, host.S(name), Host::N(1)})));
    }
    // Set as b, aa, a and listed as a, b, aa: shorter names come first, and names of equal length
    // go in character order.
    EXPECT_EQ(Names(host, user), (std::vector<std::string>{"a", "b", "aa"}));

    // The variable held the number 1 and now takes a text. Environment variables have no fixed
    // type, and setting a known name replaces its value without adding an entry.
    EXPECT_TRUE(Boolean(host.Call(Slot::user_setEnvironmentVariable, {user, host.S("a"), host.S("12")})));
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentVariable, {user, host.S("a")})), "12");

    const Host::CallResult table = host.Call(Slot::user_setEnvironmentVariable,
                                             {user, host.S("t"), host.AnyOfKind(AIModelManager::kHandleTable)});
    EXPECT_FALSE(Boolean(table));
    EXPECT_EQ(table.log, std::vector<std::string>{"user.setEnvironmentVariable : invalid variable type."});
    // The table was refused, but its name has been added all the same: t is listed and reads as
    // nil. A caller that gets false can't assume that the list is unchanged.
    EXPECT_EQ(Names(host, user), (std::vector<std::string>{"a", "b", "t", "aa"}));
    EXPECT_EQ(host.Call(Slot::user_getEnvironmentVariable, {user, host.S("t")}).results[0].type, Value::kTypeNil);

    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentVariableStatus, {user, host.S("b")})), 0.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentVariableStatus, {user, host.S("zz")})), 1.0f);

    struct Case {
        const char* pattern;
        std::vector<std::string> left;
    };
    // The pattern minds case, and its star also matches nothing at all: 'score*' removes score and
    // scoreMax but keeps Score. A pattern that matches no name still makes the call return true.
    const Case cases[] = {
        {"nothing", {"", "Score", "score", "scoreMax"}},
        {"score*", {"", "Score"}},
        {"*", {""}},
    };
    for (const Case& c : cases) {
        // This also removes a, b, t and aa from the checks above, so each row starts with just the
        // four names set below.
        host.Call(Slot::user_clearEnvironment, {user});
        for (const char* name : {"score", "Score", "scoreMax", ""}) {
            host.Call(Slot::user_setEnvironmentVariable, {user, host.S(name), Host::B(true)});
        }
        EXPECT_TRUE(Boolean(host.Call(Slot::user_unsetEnvironmentVariable, {user, host.S(c.pattern)})));
        EXPECT_EQ(Names(host, user), c.left) << c.pattern;
    }
}

TEST(ScriptAPIUserEnvironment, SaveAndLoadRecordTheStorageAnswer) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    Game* game = host.GetGame();
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    // No callback is registered yet, so there is nothing to save with and the call fails.
    EXPECT_FALSE(Boolean(host.Call(Slot::user_saveEnvironment, {user})));

    // Save and load share one function, so the recorded calls don't tell which of the two ran. The
    // pending status codes do: 3 for a save, 2 for a load.
    game->SetEnvironmentSaveCallback(&Operation, &gStorage);
    game->SetEnvironmentLoadCallback(&Operation, &gStorage);
    game->SetEnvironmentVariableSaveCallback(&VariableOperation, &gStorage);
    game->SetEnvironmentVariableLoadCallback(&VariableOperation, &gStorage);
    struct Case {
        i32 answer;
        bool pending;
        bool ok;
        i32 status;
        i32 result;
    };
    // A finished save gives status 0 and result 1, a failed one status 0 and result -1. With the
    // dialog pending the call still returns true, but the status is 3 and the result 0, neither
    // success nor failure.
    const Case saves[] = {{1, false, true, 0, 1}, {0, false, false, 0, -1}, {1, true, true, 3, 0}};
    for (const Case& c : saves) {
        gStorage = FakeStorage{c.answer, c.pending, {}};
        // The second argument is optional, so both call forms run against each row and must agree.
        // Each reaches the storage once, which makes the two recorded calls checked below.
        for (const std::vector<Value>& arguments : {std::vector<Value>{user}, std::vector<Value>{user, Host::B(true)}}) {
            // The pending row leaves the dialog state set. Clearing it before each call keeps the
            // first form from affecting the second.
            NativeDialog::SetStateForTests(false, 0);
            EXPECT_EQ(Boolean(host.Call(Slot::user_saveEnvironment, arguments)), c.ok);
            EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentStatus, {user})), static_cast<float>(c.status));
            EXPECT_EQ(Number(host.Call(Slot::user_getSaveEnvironmentResult, {user})), static_cast<float>(c.result));
        }
        EXPECT_EQ(gStorage.calls, (std::vector<std::string>{"Default", "Default"}));
    }
    NativeDialog::SetStateForTests(false, 0);

    gStorage = FakeStorage{1, true, {}};
    EXPECT_TRUE(Boolean(host.Call(Slot::user_loadEnvironment, {user, host.S("Slot2")})));
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentStatus, {user})), 2.0f);
    // The name has already changed to Slot2 although the load is still pending.
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentName, {user})), "Slot2");
    NativeDialog::SetStateForTests(false, 0);

    // Refused names never reach the storage and keep the old name.
    gStorage = FakeStorage{};
    for (const char* name : {"../x", "/abs", "a\\b"}) {
        EXPECT_FALSE(Boolean(host.Call(Slot::user_loadEnvironment, {user, host.S(name)}))) << name;
    }
    EXPECT_TRUE(gStorage.calls.empty());
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentName, {user})), "Slot2");

    // The storage's answer becomes the return value. The pattern reaches the callback unexpanded,
    // together with the current environment name, which is still Slot2 after the refused loads.
    for (i32 answer : {1, 0}) {
        gStorage = FakeStorage{answer, false, {}};
        EXPECT_EQ(Boolean(host.Call(Slot::user_saveEnvironmentVariable, {user, host.S("score*")})), answer != 0);
        EXPECT_EQ(Boolean(host.Call(Slot::user_loadEnvironmentVariable, {user, host.S("score*")})), answer != 0);
        EXPECT_EQ(gStorage.calls, (std::vector<std::string>{"Slot2:score*", "Slot2:score*"}));
    }
    NativeDialog::SetStateForTests(false, 0);
}

// ---- events and models

namespace {

// Two upper-case digits per byte without separators, so a run of bytes can be compared with a
// literal. The buffer holds the two digits and the terminator that snprintf adds.
std::string Hex(const u8* bytes, u32 size) {
    std::string text;
    char pair[3];
    for (u32 i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof(pair), "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

}  // namespace

TEST(ScriptAPIUserEvents, SendEventQueuesTheArgumentsAndSkipsOtherHandles) {
    ai_probe::Reset();
    Host host;
    GamePlayer* player = host.AddUser(7);
    ASSERT_NE(host.Attach(player, ai_probe::kName), nullptr);
    AIMessageQueue* queue = host.GetQueue();
    {
        Host::Scope scope(host);
        const Value user = host.H(kUser, player);
        // The new message is found by its offset, so the check doesn't depend on the queue being
        // empty beforehand.
        const u32 before = queue->GetMainQueue().GetSize();
        // No model named M is attached, and the message is queued all the same: sending doesn't
        // depend on the receiver being there.
        host.Call(Slot::user_sendEvent,
                  {user, host.S("M"), host.S("onX"), Host::N(1.5f), host.S("x"), Host::B(true), Host::Nil()});
        ASSERT_EQ(queue->GetMainQueue().GetSize(), before + 42);
        // All 42 bytes are compared, so a change to the layout of a queued message fails here even
        // if writer and reader still agree with each other.
        EXPECT_EQ(Hex(queue->GetMainQueue().GetData() + before, 42),
                  "2800110700000002000000" "4D0005" "09040000006F6E5800" "080000C03F" "09020000007800" "0101"
                  "0A00000000");
    }
    // Lets the first message leave the queue before the records are cleared, so the checks below
    // see just the events sent after this. The scope with its handles has ended by then.
    host.RunFrames(1);
    ai_probe::Calls().clear();
    {
        Host::Scope scope(host);
        const Value user = host.H(kUser, player);
        // A table can't travel in an event. It is left out with a log line and the other values
        // close up, so the handler gets two arguments, 1 and y, with no nil between them.
        const Host::CallResult r =
            host.Call(Slot::user_sendEvent, {user, host.S("Pkg/Probe"), host.S("onX"), Host::N(1),
                                             host.AnyOfKind(AIModelManager::kHandleTable), host.S("y")});
        EXPECT_EQ(r.log, std::vector<std::string>{"Unsupported handle argument type : only use object handles"});
        // The first number is a delay. After one frame of 0.1 only onX has run; six more frames
        // bring the time to 0.7, past 0.5, and onY has run too.
        host.Call(Slot::user_postEvent, {user, Host::N(0.5f), host.S("Probe"), host.S("onY"), Host::N(2)});
    }
    host.RunFrames(1, 0.1f);
    EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onX(n:1,s:y)"});
    host.RunFrames(6, 0.1f);
    EXPECT_EQ(ai_probe::Events(), (std::vector<std::string>{"onX(n:1,s:y)", "onY(n:2)"}));
}

TEST(ScriptAPIUserEvents, ImmediateEventsRunBeforeTheCallReturns) {
    ai_probe::Reset();
    Host host;
    GamePlayer* player = host.AddUser(1);
    GamePlayer* remote = host.AddUser(2);
    ASSERT_NE(host.Attach(player, ai_probe::kName), nullptr);
    ASSERT_NE(host.Attach(remote, ai_probe::kName), nullptr);
    remote->SetLocal(false);
    Host::Scope scope(host);
    // A handler run from outside any handler empties the handles when it
    // returns: each call takes a new one.
    const auto user = [&] { return host.H(kUser, player); };

    std::vector<Value> arguments = {user(), host.S("Pkg/Probe"), host.S("onX")};
    // Six values more than one event can carry: 70 go in, and the handler gets those numbered 0 to
    // 63. The closing bracket in the first search below shows that 63 is the last argument.
    for (int i = 0; i < 70; ++i) {
        arguments.push_back(Host::N(static_cast<float>(i)));
    }
    ai_probe::Calls().clear();
    host.Call(Slot::user_sendEventImmediate, arguments);
    ASSERT_EQ(ai_probe::Events().size(), 1u);
    const std::string call = ai_probe::Events()[0];
    EXPECT_NE(call.find("n:63)"), std::string::npos) << call;  // at most 64 values
    EXPECT_EQ(call.find("n:64"), std::string::npos) << call;

    ai_probe::Calls().clear();
    const Host::CallResult r = host.Call(Slot::user_sendEventImmediate,
                                         {user(), host.S("Probe"), host.S("onY"), host.S("a"),
                                          host.AnyOfKind(AIModelManager::kHandleTable), Host::B(false)});
    EXPECT_EQ(r.log, std::vector<std::string>{
                         "user.sendEventImmediate ( ) : Unsupported handle argument type : only use object handles"});
    EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onY(s:a,b:0)"});

    // The texts made for the handler are given back once it returns.
    const auto usedStringSlots = [] {
        const StringManager& strings = StringManager::GetInstance();
        u32 used = 0;
        // Adds up the used slots of the pools in size classes 1 to 5, so a text left behind in one
        // of them raises the total.
        for (u32 sizeClass = 1; sizeClass <= 5; ++sizeClass) {
            for (u32 pool = 0; pool < strings.GetPoolCount(sizeClass); ++pool) {
                used += strings.GetPoolUsedCount(sizeClass, pool);
            }
        }
        return used;
    };
    // The argument texts are made before the first count and live beyond the second, so they weigh
    // the same in both. One is short and one has 200 characters, to try different lengths.
    const std::vector<Value> texts = {user(), host.S("Probe"), host.S("onZ"), host.S("short"),
                                      host.S(std::string(200, 't'))};
    const u32 before = usedStringSlots();
    host.Call(Slot::user_sendEventImmediate, texts);
    EXPECT_EQ(usedStringSlots(), before);

    ai_probe::Calls().clear();
    // Neither call leads to an event: the first user has the model but is remote, and the second
    // is local but has no model of that name.
    host.Call(Slot::user_sendEventImmediate, {host.H(kUser, remote), host.S("Probe"), host.S("onX")});
    host.Call(Slot::user_sendEventImmediate, {user(), host.S("Missing"), host.S("onX")});
    EXPECT_TRUE(ai_probe::Events().empty());

    // Each handler sends the next one: the nesting stops at its limit.
    int depth = 0;
    // Each onX counts itself and then sends another onX, so without a limit this would go on until
    // the stack ran out.
    ai_probe::SetHook([&](OVXX::AIModel*, const std::string& handler, int, const OVXX::AIVariable*) {
        if (handler == "onX") {
            ++depth;
            host.Call(Slot::user_sendEventImmediate, {user(), host.S("Probe"), host.S("onX")});
        }
    });
    LogRecorder log;
    host.Call(Slot::user_sendEventImmediate, {user(), host.S("Probe"), host.S("onX")});
    // Taken off while the locals it captured by reference still exist; the probe's hook isn't
    // owned by this test's host.
    ai_probe::SetHook(nullptr);
    // The call above starts the first handler and each handler starts the next, so 32 are running
    // when the following send is refused. Nothing nests any deeper, hence a single log line.
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(log.Count("user.sendEventImmediate ( ) : too many nested immediate events"), 1);
}

TEST(ScriptAPIUserEvents, ModelsAreAddedOnceAndNotRemovedWhileRunning) {
    ai_probe::Reset();
    Host host;
    GamePlayer* player = host.AddUser(1);
    // Makes the model available without attaching it to the user, so the adding is left to the
    // script calls below.
    ASSERT_NE(host.GetModel(ai_probe::kName), nullptr);
    Host::Scope scope(host);
    // A handler run from outside any handler empties the handles when it
    // returns: each call takes a new one.
    const auto user = [&] { return host.H(kUser, player); };
    // The second call finds the model there already and still returns true, while the count stays
    // at 1. True means that the user has the model, not that it was added just now.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Boolean(host.Call(Slot::user_addAIModel, {user(), host.S("Probe")})));
    }
    EXPECT_EQ(Number(host.Call(Slot::user_getAIModelCount, {user()})), 1.0f);
    for (const char* refused : {"../Probe", "Missing"}) {
        EXPECT_FALSE(Boolean(host.Call(Slot::user_addAIModel, {user(), host.S(refused)}))) << refused;
    }

    // From the model's own handler the removal does nothing.
    ai_probe::SetHook([&](OVXX::AIModel*, const std::string& handler, int, const OVXX::AIVariable*) {
        if (handler == "onX") {
            // A removal here would take away the instance whose handler is still running. The
            // request is dropped, not put off: the count is still 1 after the handler has
            // returned, and it takes a new call from outside to remove the model.
            host.Call(Slot::user_removeAIModel, {user(), host.S("Probe")});
        }
    });
    host.Call(Slot::user_sendEventImmediate, {user(), host.S("Probe"), host.S("onX")});
    ai_probe::SetHook(nullptr);
    EXPECT_EQ(Number(host.Call(Slot::user_getAIModelCount, {user()})), 1.0f);
    host.Call(Slot::user_removeAIModel, {user(), host.S("Probe")});
    EXPECT_EQ(Number(host.Call(Slot::user_getAIModelCount, {user()})), 0.0f);
}

TEST(ScriptAPIUserAI, VariablesTakeOnlyValuesThatSuitTheirType) {
    ai_probe::Reset();
    Host host;
    GamePlayer* player = host.AddUser(1);
    Object* target = host.AddObject(12);
    AIModelInstance* instance = host.Attach(player, ai_probe::kName);
    ASSERT_NE(instance, nullptr);
    AIModel* model = instance->GetModel();
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    const Value hTarget = host.H(AIModelManager::kHandleObject, target);
    // Gives hObj an object before the table starts, so the refused text write in its row has a
    // value to leave in place.
    host.Call(Slot::user_setAIVariable, {user, host.S("Probe"), host.S("hObj"), hTarget});
    struct Case {
        const char* variable;
        Value value;
        bool ok;
        const char* reads;  // as the probe describes it
    };
    // The rows run in order on one instance, and a refused write must leave the last accepted
    // value. A number variable takes a text that holds a number and at most trailing blanks: '3.5'
    // and '4  ' pass, '3.5x' doesn't. A text variable turns 12 into text but refuses a boolean,
    // and nil clears the object variable.
    const Case cases[] = {
        {"nCount", host.S("3.5"), true, "n:3.5"},      {"nCount", host.S("3.5x"), false, "n:3.5"},
        {"nCount", host.S("4  "), true, "n:4"},        {"nCount", Host::B(true), false, "n:4"},
        {"sName", Host::N(12), true, "s:12"},          {"sName", Host::B(true), false, "s:12"},
        {"bFlag", Host::N(1), false, "b:0"},           {"bFlag", Host::B(true), true, "b:1"},
        {"hObj", host.S("x"), false, "o:12"},          {"hObj", Host::Nil(), true, "nil"},
        {"Missing", Host::N(1), false, "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Boolean(host.Call(Slot::user_setAIVariable, {user, host.S("Probe"), host.S(c.variable), c.value})),
                  c.ok)
            << c.variable << " " << c.reads;
        const Host::CallResult r = host.Call(Slot::user_getAIVariable, {user, host.S("Probe"), host.S(c.variable)});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(ai_probe::Describe(r.results[0]), c.reads) << c.variable;
    }

    // A table written back into its own variable keeps its items.
    AIVariable& list = instance->GetVariables()[static_cast<u32>(model->FindVariable(String("tList")))];
    AIVariable item;
    item.SetNumber(5);
    list.SetTableCopy(AIVariableArray());
    list.table->Add(item);
    const Value own = host.Call(Slot::user_getAIVariable, {user, host.S("Probe"), host.S("tList")}).results[0];
    // Source and destination are the same table here. A write that emptied the destination before
    // copying would lose the source as well; the count of 1 shows that the item survives.
    EXPECT_TRUE(Boolean(host.Call(Slot::user_setAIVariable, {user, host.S("Probe"), host.S("tList"), own})));
    ASSERT_NE(list.table, nullptr);
    EXPECT_EQ(list.table->GetCount(), 1u);
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setAIVariable,
                                   {user, host.S("Probe"), host.S("tList"), host.AnyOfKind(AIModelManager::kHandleHashTable)})));
}

TEST(ScriptAPIUserState, SetSceneSwitchesLocalUsersOnlyAndRefusesUnsafeNames) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    GamePlayer* remote = host.AddUser(2);
    remote->SetLocal(false);
    host.AddObject(20, 1);
    Scene* scene = host.GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    ASSERT_NE(scene, nullptr);
    // Set directly on the player, because the script function doesn't switch a remote user, as the
    // call near the end shows.
    remote->SetSceneKey(scene->GetID());
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);

    Host::CallResult r = host.Call(Slot::user_setScene, {user, host.S("HostScene1")});
    EXPECT_EQ(HandleObject(host, r.results[0]), scene);
    // The host's scene is loaded already, and the loader says so.
    EXPECT_EQ(r.log, (std::vector<std::string>{"Changing user 1 scene to : 'HostScene1'", "Scene already loaded..."}));
    EXPECT_EQ(Text(host.Call(Slot::user_getSceneName, {user})), "HostScene1");
    // Asking for the current scene again returns it without a switch, which the empty log
    // confirms.
    r = host.Call(Slot::user_setScene, {user, host.S("HostScene1")});
    EXPECT_EQ(HandleObject(host, r.results[0]), scene);
    EXPECT_TRUE(r.log.empty());
    // The current scene needs no preloading.
    EXPECT_TRUE(Boolean(host.Call(Slot::user_preloadScene, {user, host.S("HostScene1")})));
    EXPECT_EQ(Number(host.Call(Slot::user_getScenePreloadingProgress, {user})), -1.0f);

    // A refused name leaves the user where it is, and the handle returned is the current scene,
    // not nil. A script has to look at which scene it got to notice the refusal.
    for (const char* unsafe : {"../HostScene1", "/abs/x", "a\\b"}) {
        r = host.Call(Slot::user_setScene, {user, host.S(unsafe)});
        EXPECT_EQ(HandleObject(host, r.results[0]), scene) << unsafe;
        EXPECT_FALSE(Boolean(host.Call(Slot::user_preloadScene, {user, host.S(unsafe)}))) << unsafe;
    }
    EXPECT_EQ(host.GetGame()->GetReferencedSceneCount(), 1u);

    EXPECT_EQ(HandleObject(host, host.Call(Slot::user_setScene, {host.H(kUser, remote), host.S("Nowhere")}).results[0]),
              scene);

    // A well-formed name with no scene behind it is treated differently from a refused one: the
    // user leaves the old scene although no new one is found, and ends up in none.
    r = host.Call(Slot::user_setScene, {user, host.S("Nowhere")});
    EXPECT_EQ(r.results[0].type, Value::kTypeNil);
    EXPECT_EQ(r.log, std::vector<std::string>{"Changing user 1 scene to : 'Nowhere'"});
    EXPECT_EQ(player->GetScene(), nullptr);
    EXPECT_FALSE(Boolean(host.Call(Slot::user_preloadScene, {user, host.S("Nowhere")})));
}

TEST(ScriptAPIUserState, SetSceneWithTheEmptyNameLeavesTheUserInNoScene) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    host.AddObject(20, 1);
    Scene* scene = host.GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    ASSERT_NE(scene, nullptr);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    host.Call(Slot::user_setScene, {user, host.S("HostScene1")});
    ASSERT_EQ(player->GetScene(), scene);

    Host::CallResult r = host.Call(Slot::user_setScene, {user, host.S("")});
    EXPECT_EQ(r.results[0].type, Value::kTypeNil);
    EXPECT_EQ(r.log, std::vector<std::string>{"Changing user 1 scene to : ''"});
    EXPECT_EQ(player->GetScene(), nullptr);
    // Already in none: nothing more.
    r = host.Call(Slot::user_setScene, {user, host.S("")});
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(player->GetScene(), nullptr);
    // Unsafe names stay refused.
    host.Call(Slot::user_setScene, {user, host.S("HostScene1")});
    // The user was put back into HostScene1 just before, so this shows that a refused name keeps
    // the scene and doesn't clear it.
    r = host.Call(Slot::user_setScene, {user, host.S("../HostScene1")});
    EXPECT_EQ(player->GetScene(), scene);
}

// The user handle counts as the first argument, so three means handle, scene name and folder.
TEST(ScriptAPIUserState, SetSceneGivesTheTerrainFolderOnlyAsTheThirdOfThree) {
    Host host;
    GamePlayer* player = host.AddUser(1);
    host.AddObject(20, 1);
    Scene* hills = host.AddScene("Hills", true);
    ASSERT_TRUE(hills->CreateTerrain());
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    struct Case {
        std::vector<const char*> arguments;
        const char* path;
    };
    // The first row passes three arguments and sets the path, with a slash added. The second
    // passes four and the third two; both must leave the path alone, so they expect the first
    // row's Tex/ and depend on running after it.
    const Case cases[] = {
        {{"Hills", "Tex"}, "Tex/"},
        {{"Hills", "Other", "x"}, "Tex/"},
        {{"Hills"}, "Tex/"},
    };
    for (const Case& c : cases) {
        // Goes back to the other scene, because asking for the scene the user is already in is
        // answered without a switch and would not exercise the arguments.
        host.Call(Slot::user_setScene, {user, host.S("HostScene1")});
        std::vector<Value> arguments = {user};
        for (const char* text : c.arguments) {
            arguments.push_back(host.S(text));
        }
        EXPECT_EQ(HandleObject(host, host.Call(Slot::user_setScene, arguments).results[0]), hills);
        EXPECT_STREQ(hills->GetTerrain()->GetTexturePath().GetText(), c.path) << c.arguments.size();
    }
}
