// User and game environments: the variable tables with their order and
// deep copies, and storage through the host's callbacks with the pending
// state the host reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "GameWorldFixture.h"
#include "support/AIFakeLinks.h"
#include "support/LogRecorder.h"

namespace {

// What the fake host answers, and what it was asked.
struct FakeHost {
    // Return value of the callbacks for save, load and delete: non-zero accepts the operation, 0
    // refuses it.
    i32 answer = 1;
    // Whether the dialog state reads as pending once the callback returns, as with a host that
    // finishes its work later.
    bool pendingAfter = false;
    // Result code left in the dialog state; 0 means that the host gave none.
    i32 code = 0;
    std::vector<std::string> calls;
};

// Global because the callbacks are plain functions registered with a null user pointer. SetUp
// resets it for each test.
FakeHost gHost;

i32 Answer(const char* what, GamePlayer* user, const String& name) {
    // Notes both the requested name and the name the user carries during the call, which makes it
    // visible when the user's name is switched.
    gHost.calls.push_back(std::string(what) + " " + name.GetText() + " as " + user->GetEnvironmentName().GetText());
    // Set inside the callback, so the calling user finds the pending flag and the code as soon as
    // the host returns.
    NativeDialog::SetStateForTests(gHost.pendingAfter, gHost.code);
    return gHost.answer;
}
i32 Save(GamePlayer* user, const String& name, void*) { return Answer("save", user, name); }
i32 Load(GamePlayer* user, const String& name, void*) { return Answer("load", user, name); }
i32 Delete(GamePlayer* user, const String& name, void*) { return Answer("delete", user, name); }
i32 SaveVariables(GamePlayer*, const String& name, const String& pattern, void*) {
    gHost.calls.push_back(std::string("save variables ") + name.GetText() + " " + pattern.GetText());
    // An arbitrary value that the test expects back unchanged. Unlike Answer, this callback leaves
    // the dialog state alone.
    return 42;
}

class GameEnvironmentTest : public game_world::Fixture {
protected:
    void SetUp() override {
        game_world::Fixture::SetUp();
        gHost = FakeHost{};
        // The dialog state is shared by the whole process; a pending flag left by an earlier test
        // would make every save, load and delete here refuse.
        NativeDialog::SetStateForTests(false, 0);
    }
    void TearDown() override {
        // Cleared before the base class tears down, because destroying a user with a pending
        // operation waits for it to end.
        NativeDialog::SetStateForTests(false, 0);
        Timer::SetClock(nullptr);
        game_world::Fixture::TearDown();
    }
    // Not part of SetUp, so that tests can also check what happens when no callback is registered.
    void InstallHost() {
        mGame->SetEnvironmentSaveCallback(&Save, nullptr);
        mGame->SetEnvironmentLoadCallback(&Load, nullptr);
        mGame->SetEnvironmentDeleteCallback(&Delete, nullptr);
    }
    // Lists the names in table order, so comparing the result checks the sorting as well as the
    // contents.
    static std::vector<std::string> Names(GamePlayer* user) {
        std::vector<std::string> names;
        for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
            names.push_back(user->GetEnvironmentVariableNameAt(i).GetText());
        }
        return names;
    }
};

// ---- variables ----

TEST_F(GameEnvironmentTest, NamesSortShortestFirstAndGettingCreates) {
    GamePlayer* user = mGame->CreatePlayer(1);
    for (const char* name : {"ab", "z", "b", "aa"}) {
        ASSERT_NE(user->GetEnvironmentVariable(String(name)), nullptr);
    }
    // Length decides first and the characters only break ties: "z" comes before "aa" although it
    // is later in the alphabet.
    EXPECT_EQ(Names(user), (std::vector<std::string>{"b", "z", "aa", "ab"}));
    EXPECT_EQ(user->FindEnvironmentVariable(String("c")), nullptr);
    AIVariable* created = user->GetEnvironmentVariable(String("c"));
    ASSERT_NE(created, nullptr);
    // Getting an unknown name adds a nil variable, while finding it just before returned null and
    // added nothing.
    EXPECT_EQ(created->type, AIVariable::kTypeNil);
    EXPECT_EQ(user->GetEnvironmentVariableCount(), 5u);

    AIVariable number;
    number.SetNumber(3.0f);
    user->SetEnvironmentVariable(String("c"), number);
    AIVariable text;
    text.SetString(String("three"));
    // Storing under an existing name replaces the value and its type, here a number by a string,
    // and returns the stored variable.
    AIVariable* stored = user->SetEnvironmentVariable(String("c"), text);
    EXPECT_EQ(stored->type, AIVariable::kTypeString);
    EXPECT_STREQ(stored->GetString(), "three");
    text.SetType(AIVariable::kTypeNil);

    user->RemoveEnvironmentVariable(String("z"));
    user->RemoveEnvironmentVariableAt(99);
    // The table is b, c, aa, ab at this point: "z" is gone and index 99 did nothing. Index 0
    // therefore removes "b".
    user->RemoveEnvironmentVariableAt(0);
    EXPECT_EQ(Names(user), (std::vector<std::string>{"c", "aa", "ab"}));
    EXPECT_EQ(user->GetEnvironmentVariableValueAt(9), nullptr);
    user->ClearEnvironment();
    EXPECT_EQ(user->GetEnvironmentVariableCount(), 0u);
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Default");
}

TEST_F(GameEnvironmentTest, GameEnvironmentSetsTheModifiedFlag) {
    struct Step {
        const char* what;
        void (*run)(Game*);
        bool modified;
    };
    // The rows share one game and depend on their order: "find" must not create "a", "get new"
    // creates it, and "get present" relies on it being there.
    const Step steps[] = {
        {"find", [](Game* g) { g->FindEnvironmentVariable(String("a")); }, false},
        {"get new", [](Game* g) { g->GetEnvironmentVariable(String("a")); }, true},
        {"get present", [](Game* g) { g->GetEnvironmentVariable(String("a")); }, false},
        {"remove absent", [](Game* g) { g->RemoveEnvironmentVariable(String("zz")); }, true},
        {"remove beyond", [](Game* g) { g->RemoveEnvironmentVariableAt(7); }, true},
        {"clear", [](Game* g) { g->ClearEnvironment(); }, true},
    };
    for (const Step& step : steps) {
        // Reset before each row, so the flag read afterwards belongs to that row alone. Removing
        // something absent still sets it, although the table does not change.
        mGame->SetModified(false);
        step.run(mGame);
        EXPECT_EQ(mGame->IsModified(), step.modified) << step.what;
    }
    EXPECT_EQ(mGame->GetEnvironmentVariableCount(), 0u);
    EXPECT_EQ(mGame->GetEnvironmentVariableValueAt(0), nullptr);
    EXPECT_EQ(mGame->GetEnvironmentVariableNameAt(0).GetTextLength(), 0u);
}

TEST_F(GameEnvironmentTest, DeepCopiesOfEveryTypeIntoTheDefaultUser) {
    // Object variables resolve in the current game.
    Kernel::GetInstance()->SetCurrentGame(mGame);
    ObjectModel* none = nullptr;
    Object* target = mGame->CreateRuntimeObject(none, Game::kRuntimeIdFlag);
    ASSERT_NE(target, nullptr);

    AIVariable value;
    mGame->SetEnvironmentVariable(String("n0"), value);  // nil
    // The same local is reused for one type after another. That works because storing makes a deep
    // copy: turning it into a boolean later leaves "s" with its text.
    value.SetNumber(2.5f);
    mGame->SetEnvironmentVariable(String("n1"), value);
    value.SetString(String("text"));
    mGame->SetEnvironmentVariable(String("s"), value);
    value.SetBoolean(true);
    mGame->SetEnvironmentVariable(String("b"), value);
    value.SetType(AIVariable::kTypeTable);
    AIVariable item;
    item.SetString(String("inner"));
    value.table->Add(item);  // the table owns it now
    // The previous contents now belong to the table, so the local starts again from a fresh
    // variable instead of changing what it handed over.
    item = AIVariable();
    item.SetType(AIVariable::kTypeTable);
    AIVariable deep;
    deep.SetNumber(7.0f);
    item.table->Add(deep);
    value.table->Add(item);
    mGame->SetEnvironmentVariable(String("t"), value);
    value.SetObject(target);
    mGame->SetEnvironmentVariable(String("o"), value);
    value.SetType(AIVariable::kTypeHashTable);
    AIVariable entry;
    entry.SetNumber(4.0f);
    value.hashTable->Add(String("k"), entry);
    mGame->SetEnvironmentVariable(String("h"), value);
    value.SetType(AIVariable::kTypeXML);
    ASSERT_NE(value.xml, nullptr);
    mXml.Parse(value.xml, "<a/>");
    mGame->SetEnvironmentVariable(String("x"), value);
    value.SetType(AIVariable::kTypeNil);
    ASSERT_EQ(mGame->GetEnvironmentVariableCount(), 8u);

    // Only the player with the default user ID starts with copies of the game's variables; player
    // 1 starts empty.
    GamePlayer* user = mGame->CreatePlayer(mGame->GetDefaultUserID());
    GamePlayer* other = mGame->CreatePlayer(1);
    EXPECT_EQ(other->GetEnvironmentVariableCount(), 0u);
    ASSERT_EQ(user->GetEnvironmentVariableCount(), 8u);
    // The game's values change; the user's copies do not.
    AIVariable* gameTable = mGame->FindEnvironmentVariable(String("t"));
    (*(*gameTable->table)[1].table)[0].SetNumber(9.0f);
    // If the copies shared storage with the game, the user's "text" and the nested 7 would read as
    // "changed" and 9 below.
    mGame->FindEnvironmentVariable(String("s"))->SetString(String("changed"));

    auto at = [&](const char* name) { return user->FindEnvironmentVariable(String(name)); };
    EXPECT_EQ(at("n0")->type, AIVariable::kTypeNil);
    EXPECT_EQ(at("n1")->GetNumber(), 2.5f);
    EXPECT_STREQ(at("s")->GetString(), "text");
    EXPECT_TRUE(at("b")->GetBoolean());
    ASSERT_EQ(at("t")->table->GetCount(), 2u);
    EXPECT_STREQ((*at("t")->table)[0].GetString(), "inner");
    EXPECT_EQ((*(*at("t")->table)[1].table)[0].GetNumber(), 7.0f);
    EXPECT_EQ(at("o")->a, 0u);
    // An object variable keeps the object's ID in its two numbers and not a pointer, here (0, ID)
    // for a runtime object.
    EXPECT_EQ(at("o")->b, target->GetID());
    ASSERT_EQ(at("h")->hashTable->GetCount(), 1u);
    EXPECT_EQ(at("h")->hashTable->GetValueAt(0).GetNumber(), 4.0f);
    ASSERT_NE(at("x")->xml, nullptr);
    // The two documents must be different ones with equal text; a shared pointer would tie the
    // user's copy to the game's.
    EXPECT_NE(at("x")->xml, mGame->FindEnvironmentVariable(String("x"))->xml);
    EXPECT_EQ(FakeAIXMLLink::TextOf(at("x")->xml), "<a/>");

    // A destroyed object copies as (0, 0).
    EXPECT_TRUE(mGame->DestroyRuntimeObject(target->GetID(), false, false));
    // The object is looked up while copying. The variable keeps its object type, but the stale ID
    // is not carried over.
    AIVariable* copied = user->SetEnvironmentVariable(String("o2"), *mGame->FindEnvironmentVariable(String("o")));
    EXPECT_EQ(copied->type, AIVariable::kTypeObject);
    EXPECT_EQ(copied->a, 0u);
    EXPECT_EQ(copied->b, 0u);
    // The kernel holds a reference to its current game, so it is given back before the fixture
    // takes the game down.
    Kernel::GetInstance()->SetCurrentGame(nullptr);
}

// ---- storage ----

TEST_F(GameEnvironmentTest, SaveOutcomesFollowTheHost) {
    struct Case {
        const char* what;
        i32 answer;
        bool pendingAfter;
        i32 code;
        bool result;
        i32 status;
        i32 saveResult;
    };
    // At once, the host's answer 1 becomes the result. While pending, the result stays 0 and the
    // status is 3, the saving state. A refusal gives the host's code, or -1 when there is none.
    const Case cases[] = {
        {"at once", 1, false, 0, true, 0, 1},
        {"accepted, pending", 1, true, 0, true, 3, 0},
        {"failed without a code", 0, false, 0, false, 0, -1},
        {"failed with a code", 0, false, 7, false, 0, 7},
    };
    InstallHost();
    for (const Case& c : cases) {
        GamePlayer* user = mGame->CreatePlayer(1);
        gHost.answer = c.answer;
        gHost.pendingAfter = c.pendingAfter;
        gHost.code = c.code;
        EXPECT_EQ(user->SaveEnvironment(), c.result) << c.what;
        EXPECT_EQ(user->GetEnvironmentStatus(), c.status) << c.what;
        EXPECT_EQ(user->GetEnvironmentSaveResult(), c.saveResult) << c.what;
        // The pending row would otherwise make DestroyPlayer wait, and the flag would refuse the
        // save of the next row.
        NativeDialog::SetStateForTests(false, 0);
        mGame->DestroyPlayer(1);
    }
    EXPECT_EQ(gHost.calls.size(), 4u);
    EXPECT_EQ(gHost.calls[0], "save Default as Default");
}

TEST_F(GameEnvironmentTest, APendingOperationEndsAtThePollAndRefusesOthers) {
    InstallHost();
    GamePlayer* user = mGame->CreatePlayer(1);
    GamePlayer* second = mGame->CreatePlayer(2);
    gHost.pendingAfter = true;
    ASSERT_TRUE(user->LoadEnvironment(String("Slot1")));
    EXPECT_EQ(user->GetEnvironmentStatus(), GamePlayer::kEnvironmentLoading);
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Slot1");

    // The host's flag is global: every save, load and delete is refused.
    EXPECT_FALSE(user->SaveEnvironment());
    EXPECT_FALSE(second->SaveEnvironment());
    EXPECT_FALSE(second->LoadEnvironment(String("Slot2")));
    EXPECT_FALSE(second->DeleteEnvironment(String("Slot3")));
    EXPECT_STREQ(second->GetEnvironmentName().GetText(), "Default");
    // Still just the first load: the refusals happen before the callback is reached, whichever
    // user asks.
    EXPECT_EQ(gHost.calls.size(), 1u);
    // The variable callbacks neither check nor change the status.
    EXPECT_EQ(user->SaveEnvironmentVariables(String("a*")), 0);
    mGame->SetEnvironmentVariableSaveCallback(&SaveVariables, nullptr);
    EXPECT_EQ(user->SaveEnvironmentVariables(String("a*")), 42);
    // The callback receives the name adopted by the pending load, since an accepted operation
    // switches the name before it has finished.
    EXPECT_EQ(gHost.calls.back(), "save variables Slot1 a*");
    EXPECT_EQ(user->LoadEnvironmentVariables(String("*")), 0);
    EXPECT_EQ(user->GetEnvironmentStatus(), GamePlayer::kEnvironmentLoading);

    user->PollEnvironmentOperation();  // still pending
    EXPECT_EQ(user->GetEnvironmentStatus(), GamePlayer::kEnvironmentLoading);
    // The game polls at each frame; the host's code becomes the result.
    NativeDialog::SetStateForTests(false, 5);
    // Update polls the users: with the flag down, the status returns to idle and code 5 becomes
    // the load result.
    mGame->Update();
    EXPECT_EQ(user->GetEnvironmentStatus(), GamePlayer::kEnvironmentIdle);
    EXPECT_EQ(user->GetEnvironmentLoadResult(), 5);

    // A pending delete, ended without a code: -1.
    ASSERT_TRUE(second->DeleteEnvironment(String("Old")));
    EXPECT_EQ(second->GetEnvironmentStatus(), GamePlayer::kEnvironmentDeleting);
    EXPECT_EQ(second->GetEnvironmentDeleteResult(), 0);
    NativeDialog::SetStateForTests(false, 0);
    second->PollEnvironmentOperation();
    // An operation that was pending and ends with code 0 counts as failed, unlike one accepted at
    // once, which reports the host's 1.
    EXPECT_EQ(second->GetEnvironmentDeleteResult(), -1);
    EXPECT_EQ(second->GetEnvironmentStatus(), GamePlayer::kEnvironmentIdle);
}

TEST_F(GameEnvironmentTest, RefusedLoadsAndDeletesKeepTheName) {
    GamePlayer* user = mGame->CreatePlayer(1);
    // No callback.
    EXPECT_FALSE(user->LoadEnvironment(String("Slot2")));
    EXPECT_FALSE(user->SaveEnvironment());
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Default");
    InstallHost();
    // The host refuses: the name stays, the host saw the new one.
    gHost.answer = 0;
    EXPECT_FALSE(user->LoadEnvironment(String("Slot2")));
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Default");
    EXPECT_EQ(user->GetEnvironmentLoadResult(), -1);
    // The host already saw "Slot2" as the user's name, so the name is switched before the call and
    // put back when the host refuses.
    EXPECT_EQ(gHost.calls.back(), "load Slot2 as Slot2");
    // Accepted: the name changes.
    gHost.answer = 1;
    EXPECT_TRUE(user->DeleteEnvironment(String("Slot3")));
    // Deleting also moves the user to the named environment, just as loading does.
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Slot3");
    EXPECT_EQ(user->GetEnvironmentDeleteResult(), 1);
}

TEST_F(GameEnvironmentTest, UnsafeNamesAreRefusedBeforeTheHost) {
    InstallHost();
    GamePlayer* user = mGame->CreatePlayer(1);
    for (const char* name : {"../Slot", "/saves/Slot", "a\\b", "", "Slot/../../x"}) {
        LogRecorder log;
        EXPECT_FALSE(user->LoadEnvironment(String(name))) << name;
        EXPECT_FALSE(user->DeleteEnvironment(String(name))) << name;
        // Two lines for each name, one from the load and one from the delete.
        EXPECT_EQ(log.Count("Refused environment name '" + std::string(name) + "' for user 1"), 2) << name;
    }
    EXPECT_TRUE(gHost.calls.empty());
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Default");
    // A refused name leaves the result at 0, whereas a refusal by the host writes -1.
    EXPECT_EQ(user->GetEnvironmentLoadResult(), 0);
    // Subfolders with forward slashes are allowed; just the forms listed above are turned down.
    EXPECT_TRUE(user->LoadEnvironment(String("Saves/Slot1")));
}

// A clock that moves one second per reading, and can end the host's
// operation at a given reading.
i64 gSeconds = 0;
// Counts down with each reading and ends the operation when it stands at 0, so 2 means the third
// reading. A negative value never ends it.
int gEndAtReading = -1;
void SteppingClock(i64* seconds, i32* microseconds) {
    if (gEndAtReading >= 0 && gEndAtReading-- == 0) {
        NativeDialog::SetStateForTests(false, 3);
    }
    *seconds = gSeconds++;
    *microseconds = 0;
}

TEST_F(GameEnvironmentTest, DestroyingAUserWaitsForAPendingSaveAtMostFiveSeconds) {
    InstallHost();
    // Each reading advances a whole second, so the five-second limit is reached after a few
    // readings instead of in real time.
    Timer::SetClock(&SteppingClock);
    gHost.pendingAfter = true;
    struct Case {
        int endAt;
        int warnings;
    };
    // The first case never ends, so the wait runs out and logs a warning; in the second the host
    // finishes at the third reading and no warning appears.
    for (const Case c : {Case{-1, 1}, Case{2, 0}}) {
        gSeconds = 0;
        gEndAtReading = c.endAt;
        GamePlayer* user = mGame->CreatePlayer(1);
        ASSERT_TRUE(user->SaveEnvironment());
        ASSERT_EQ(user->GetEnvironmentStatus(), GamePlayer::kEnvironmentSaving);
        LogRecorder log;
        mGame->DestroyPlayer(1);
        EXPECT_EQ(log.Count("User 1 destroyed while its environment operation is pending"), c.warnings);
        // One reading is one second, so this bounds the wait: five seconds plus a few extra
        // readings.
        EXPECT_LE(gSeconds, 8);
        // After the first case the flag is still up and would refuse the save that the second case
        // starts with.
        NativeDialog::SetStateForTests(false, 0);
    }
}

}  // namespace
