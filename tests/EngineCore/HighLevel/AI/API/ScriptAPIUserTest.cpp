/*
 * Calls the user functions of the script API through a test host and checks the answers against
 * the GamePlayer behind the handle. A test creates the host, adds a player, opens a scope and only
 * then makes the handle that it passes as first argument. The helpers that unpack a call's results
 * check their count first. Environment saving and loading go to callbacks that note their calls
 * and answer as the test tells them, while the native dialog state shows whether an operation is
 * still pending.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIArguments.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

constexpr u32 kUser = AIModelManager::kHandleUser;

float Number(const Host::CallResult& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.results[0].type, Value::kTypeNumber);
    return r.results[0].GetNumber();
}

std::string Text(const Host::CallResult& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.results[0].type, Value::kTypeString);
    return r.results[0].ToString();
}

bool Boolean(const Host::CallResult& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.results[0].type, Value::kTypeBoolean);
    return r.results[0].GetBoolean();
}

// Null means that the manager has no entry for the value, or an entry without an object.
void* HandleObject(Host& host, const Value& value) {
    const HandleEntry* entry = host.GetManager()->ResolveHandle(value);
    return entry != nullptr ? entry->object : nullptr;
}

// The four numbers come back in the order in which user_setViewport takes them, so a stored set
// can be compared directly.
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
    // The player is fetched by its id, so this also relies on AddUser(3) having registered it
    // under 3.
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
    // With no scene set, the progress is -1 and not 0, the scene is nil and its name is an empty
    // string.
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
        std::vector<float> stored;
    };
    // The cases run in order on one player, so a refused set must leave the numbers of the last
    // accepted one. Positions may be negative or above 1, and sizes may be 0 or above 1. A
    // negative or infinite size or a NaN position refuses all four numbers together.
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

// For a remote user getID, isLocal, getFactorA and setFactorB still work. The other functions
// called here give a fallback answer, and their setters must leave the player as it was.
TEST(ScriptAPIUserState, ARemoteUserAnswersOnlyTheFunctionsOpenToIt) {
    Host host;
    GamePlayer* player = host.AddUser(4);
    player->SetLocal(false);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    EXPECT_EQ(Number(host.Call(Slot::user_getID, {user})), 4.0f);
    EXPECT_EQ(Number(host.Call(Slot::user_getFactorA, {user})), 1.0f);
    host.Call(Slot::user_setFactorB, {user, Host::N(-3)});
    // -3 is stored as 0. Had the call been ignored, the default of 1 would still be here.
    EXPECT_EQ(player->GetFactorB(), 0.0f);
    EXPECT_FALSE(Boolean(host.Call(Slot::user_isLocal, {user})));
    EXPECT_EQ(Viewport(host, user), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setViewport, {user, Host::N(0), Host::N(0), Host::N(1), Host::N(1)})));
    host.Call(Slot::user_setRenderingPriority, {user, Host::N(5)});
    // Read from the player itself, so that a fallback answer of the script getter cannot hide a
    // change.
    EXPECT_EQ(player->GetRenderingPriority(), 127);
    // Status 1 is the answer for a remote user and, at the end of this test, for nil in place of a
    // user.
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
    // Without the camera attribute the object would be refused just like the plain one, and the
    // checks below would prove nothing.
    ASSERT_NE(camera->GetAttributeKinds() & Object::kAttributeCamera, 0u);
    Object* plain = host.AddObject(11);
    Host::Scope scope(host);
    const Value user = host.H(kUser, player);
    const Value hCamera = host.H(AIModelManager::kHandleObject, camera);
    const Value hPlain = host.H(AIModelManager::kHandleObject, plain);

    EXPECT_EQ(host.Call(Slot::user_getActiveCamera, {user}).results[0].type, Value::kTypeNil);
    EXPECT_TRUE(Boolean(host.Call(Slot::user_setActiveCamera, {user, hCamera})));
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setActiveCamera, {user, hPlain})));
    // Nil is refused here and the old camera stays, whereas for the referenced object below nil
    // clears it.
    EXPECT_FALSE(Boolean(host.Call(Slot::user_setActiveCamera, {user, Host::Nil()})));
    EXPECT_EQ(player->GetActiveCamera(), camera);
    EXPECT_EQ(HandleObject(host, host.Call(Slot::user_getActiveCamera, {user}).results[0]), camera);

    // Compared as a difference, because the object may already have references from elsewhere.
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
    // One model is attached, so index 1 is out of range; the answer is an empty string and not
    // nil.
    EXPECT_EQ(Text(host.Call(Slot::user_getAIModelNameAt, {user, Host::N(1)})), "");
    struct Case {
        const char* model;
        const char* handler;
        bool hasModel;
        bool hasHandler;
    };
    // Model names match exactly: lower case or a leading Pkg/ finds nothing. A handler is reported
    // only together with its model, so onX is true for Probe and false for probe.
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

// Tells the callbacks what to do and keeps what they saw: answer is their return value, pending is
// the dialog state that Operation sets, and calls holds the names they were given.
struct FakeStorage {
    i32 answer = 1;
    bool pending = false;
    std::vector<std::string> calls;
};
// Global because Operation reads pending from here and takes the rest through its data pointer.
// The test passes this same object as data, so the two agree.
FakeStorage gStorage;

// Serves as both the save and the load callback. The dialog state is set from inside the call, so
// it is already in place when the caller gets the answer.
i32 Operation(GamePlayer*, const String& name, void* data) {
    static_cast<FakeStorage*>(data)->calls.push_back(name.GetText());
    NativeDialog::SetStateForTests(gStorage.pending, 0);
    return static_cast<FakeStorage*>(data)->answer;
}

// Joins name and pattern with a colon, as in Slot2:score*, and leaves the dialog state alone.
i32 VariableOperation(GamePlayer*, const String& name, const String& pattern, void* data) {
    static_cast<FakeStorage*>(data)->calls.push_back(std::string(name.GetText()) + ":" + pattern.GetText());
    return static_cast<FakeStorage*>(data)->answer;
}

// Walks by index and does not sort, so the result shows the order the API itself gives.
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
    // Shorter names come first and equal lengths go by character, so b precedes aa although it was
    // added before it and sorts after it as text. Capitals come before small letters, as Score and
    // score show further down.
    EXPECT_EQ(Names(host, user), (std::vector<std::string>{"a", "b", "aa"}));

    // The variable held the number 1; the new string replaces its type as well as its value.
    EXPECT_TRUE(Boolean(host.Call(Slot::user_setEnvironmentVariable, {user, host.S("a"), host.S("12")})));
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentVariable, {user, host.S("a")})), "12");

    const Host::CallResult table = host.Call(Slot::user_setEnvironmentVariable,
                                             {user, host.S("t"), host.AnyOfKind(AIModelManager::kHandleTable)});
    EXPECT_FALSE(Boolean(table));
    EXPECT_EQ(table.log, std::vector<std::string>{"user.setEnvironmentVariable : invalid variable type."});
    // The refused table still leaves a variable named t, which then reads as nil.
    EXPECT_EQ(Names(host, user), (std::vector<std::string>{"a", "b", "t", "aa"}));
    EXPECT_EQ(host.Call(Slot::user_getEnvironmentVariable, {user, host.S("t")}).results[0].type, Value::kTypeNil);

    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentVariableStatus, {user, host.S("b")})), 0.0f);
    // An existing variable has status 0 and an unknown name has status 1.
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentVariableStatus, {user, host.S("zz")})), 1.0f);

    struct Case {
        const char* pattern;
        std::vector<std::string> left;
    };
    // A pattern that matches nothing still returns true and removes nothing. score* takes score
    // and scoreMax but not Score, so case counts. The star alone takes the named variables and
    // leaves the one with the empty name.
    const Case cases[] = {
        {"nothing", {"", "Score", "score", "scoreMax"}},
        {"score*", {"", "Score"}},
        {"*", {""}},
    };
    for (const Case& c : cases) {
        // Starts the case from the same four names, since the case before may have removed some.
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
    // No callback is installed yet, so the save fails.
    EXPECT_FALSE(Boolean(host.Call(Slot::user_saveEnvironment, {user})));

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
    // An answer of 1 gives success, status 0 and result 1. An answer of 0 gives failure and result
    // -1, with the status still 0. An answer of 1 with the dialog pending also returns true, but
    // the status is 3 and the result stays 0, because the outcome is not known yet.
    const Case saves[] = {{1, false, true, 0, 1}, {0, false, false, 0, -1}, {1, true, true, 3, 0}};
    for (const Case& c : saves) {
        gStorage = FakeStorage{c.answer, c.pending, {}};
        // The optional second argument must not change the outcome, so a case runs without and
        // with it. That is why two calls are expected afterwards.
        for (const std::vector<Value>& arguments : {std::vector<Value>{user}, std::vector<Value>{user, Host::B(true)}}) {
            // The callback of the run before may have left the dialog pending, which would carry
            // over into this save.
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
    // Status 2 stands for a pending load, where a pending save gave 3. Both go through the same
    // callback, so the difference comes from the function that was called.
    EXPECT_EQ(Number(host.Call(Slot::user_getEnvironmentStatus, {user})), 2.0f);
    // The new name is in place although the load is still pending.
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentName, {user})), "Slot2");
    NativeDialog::SetStateForTests(false, 0);

    // Refused names never reach the storage and keep the old name.
    gStorage = FakeStorage{};
    for (const char* name : {"../x", "/abs", "a\\b"}) {
        EXPECT_FALSE(Boolean(host.Call(Slot::user_loadEnvironment, {user, host.S(name)}))) << name;
    }
    // An empty list shows that the names were refused before the callback, not by its answer.
    EXPECT_TRUE(gStorage.calls.empty());
    EXPECT_EQ(Text(host.Call(Slot::user_getEnvironmentName, {user})), "Slot2");

    for (i32 answer : {1, 0}) {
        gStorage = FakeStorage{answer, false, {}};
        EXPECT_EQ(Boolean(host.Call(Slot::user_saveEnvironmentVariable, {user, host.S("score*")})), answer != 0);
        EXPECT_EQ(Boolean(host.Call(Slot::user_loadEnvironmentVariable, {user, host.S("score*")})), answer != 0);
        // The pattern arrives as written and under the current name Slot2; it is not expanded into
        // the matching variables first. One entry comes from the save and one from the load.
        EXPECT_EQ(gStorage.calls, (std::vector<std::string>{"Slot2:score*", "Slot2:score*"}));
    }
    // The dialog state does not belong to the host, so it is reset here for the tests that follow.
    NativeDialog::SetStateForTests(false, 0);
}
