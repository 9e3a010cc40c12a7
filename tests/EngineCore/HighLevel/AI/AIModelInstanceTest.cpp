/*
 * Runs AI model instances against a recorder model whose handlers log their names, and compares
 * that log with the expected order of calls. A test binds an instance to the shared model, drives
 * it through Update, ChangeState or CallHandler, and empties the log between steps so that a
 * comparison covers just the latest step. Hooks run code from inside a handler, which is how
 * nested calls, the running instance, live handles and argument slots are observed. Calls need a
 * current game, so some tests take the game away to see what is then refused.
 */
#include "EngineCore/HighLevel/AI/AIModelInstance.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/AIRuntimeFixture.h"
#include "support/LogRecorder.h"

namespace {

using Calls = std::vector<std::string>;
using ai_runtime::SetHook;

// Holds one recorder model and two instances that can share it, so a test can nest a call on one
// inside a call on the other. Both instances start unbound, which leaves room to edit the model or
// the initial values before Bind.
class AIModelInstanceTest : public AIRuntimeFixture {
protected:
    void SetUp() override {
        AIRuntimeFixture::SetUp();
        mModel = NewRecorderModel("Pack/Recorder");
        mObject = mLinks.AddObject(5, 0);
    }
    void TearDown() override {
        // Both instances go before the fixture's own model reference, because a bound instance
        // holds a reference too and Destroy drops it. Destroy also runs here on instances that
        // were never bound or were already destroyed by the test, so it has to accept both.
        mInstance.Destroy();
        mOther.Destroy();
        if (mModel != nullptr) {
            mModel->Release();
        }
        AIRuntimeFixture::TearDown();
    }
    // Bound as its controller does it: no state until first activation.
    void Bind(AIModelInstance& instance, Object* object) {
        // Binding also fills the instance's variables from the model and the initial values, so
        // these must be set up beforehand. A null object stands for a user's instance.
        instance.SetModel(mModel);
        instance.SetObject(object);
        instance.SetStateIndex(-1);
    }
    // Copies the log and then clears it, so the next take starts from here. The log is shared by
    // all instances: calls on mInstance and mOther appear in one list, in the order they ran.
    static Calls TakeCalls() {
        Calls calls = ai_runtime::Calls();
        ai_runtime::Calls().clear();
        return calls;
    }

    // The fixture owns one reference, released in TearDown after the instances have dropped
    // theirs.
    AIModel* mModel = nullptr;
    Object* mObject = nullptr;
    AIModelInstance mInstance;
    AIModelInstance mOther;
};

TEST_F(AIModelInstanceTest, FirstAndLaterUpdates) {
    Bind(mInstance, mObject);
    // The first update initializes, activates and enters the initial state, and sends neither
    // onEnterFrame nor onLoop. Those begin with the second update.
    EXPECT_EQ(mInstance.Update(), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"onInit", "onActivate", "Idle.onEnter"}));
    EXPECT_TRUE(mInstance.IsInitialized());
    EXPECT_STREQ(mInstance.GetStateName(), "Idle");
    EXPECT_EQ(mInstance.Update(), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"onEnterFrame", "Idle.onLoop"}));
    EXPECT_EQ(mManager->GetRegisteredModelCount(), 1u) << "registered by its first call";
    // An instance is current just for the length of a call, so nothing is left behind between
    // updates.
    EXPECT_EQ(mManager->GetCurrentInstance(), nullptr);

    // A user's instance gets no onActivate from its first activation.
    Bind(mOther, nullptr);
    // The model is already registered by mInstance, yet onInit runs again: initialization belongs
    // to the instance and not to the model.
    mOther.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"onInit", "Idle.onEnter"}));
    // Called directly, Activate does send onActivate even with a null object. Just the implicit
    // activation in the first update leaves it out.
    mOther.Activate();
    mOther.Deactivate();
    EXPECT_EQ(TakeCalls(), (Calls{"onActivate", "onDeactivate"}));
}

TEST_F(AIModelInstanceTest, WithoutInitialStateOnlyEnterFrameRuns) {
    // Has to come before the first update, since that is what enters the initial state. With none,
    // the index stays at -1 and later updates have no state whose onLoop could run.
    mModel->SetInitialState(String(""));
    Bind(mInstance, mObject);
    mInstance.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"onInit", "onActivate"}));
    EXPECT_EQ(mInstance.GetStateIndex(), -1);
    mInstance.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"onEnterFrame"}));
}

TEST_F(AIModelInstanceTest, ChangeState) {
    Bind(mInstance, mObject);
    mInstance.Update();
    TakeCalls();
    // Asking for the state already entered succeeds without leaving or entering it again. An
    // unknown or null name fails before any onLeave, so Idle is still current for the change to
    // Run below.
    EXPECT_EQ(mInstance.ChangeState("Idle"), 1);
    EXPECT_EQ(mInstance.ChangeState("Nowhere"), 0);
    EXPECT_EQ(mInstance.ChangeState(nullptr), 0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(mInstance.ChangeState("Run"), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"Idle.onLeave", "Run.onEnter"}));

    // Empty bodies are not called.
    SetStateEmpty(mModel, "Run", AIModelState::kEmptyLeave);
    // Idle's leave is flagged as well, though the next line does not need it: the later change to
    // Run without a game gets past Idle because an empty onLeave needs no call. Skipping an empty
    // body counts as success, hence the result 1 with an empty log.
    SetStateEmpty(mModel, "Idle", AIModelState::kEmptyEnter | AIModelState::kEmptyLeave);
    EXPECT_EQ(mInstance.ChangeState("Idle"), 1);
    EXPECT_TRUE(TakeCalls().empty());

    // Without a game no call can begin: the state is entered but its
    // onEnter reports 0, and a leave that cannot run keeps the state.
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    // Returns 0 although the state has changed, so a caller cannot read 0 as "still in the old
    // state". Compare the name to find out.
    EXPECT_EQ(mInstance.ChangeState("Run"), 0);
    EXPECT_STREQ(mInstance.GetStateName(), "Run");
    // With the flags cleared, Run's onLeave is a real call again. It cannot begin without a game,
    // so this time the change stops before the state is switched.
    SetStateEmpty(mModel, "Run", 0);
    EXPECT_EQ(mInstance.ChangeState("Idle"), 0);
    EXPECT_STREQ(mInstance.GetStateName(), "Run");
    Kernel::GetInstance()->SetCurrentGame(mGame.get());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AIModelInstanceTest, StateChangeDuringOnEnterSeesTheNewState) {
    Bind(mInstance, mObject);
    mInstance.Update();
    TakeCalls();
    std::string seen;
    // The hook runs for the nested calls too. Testing for Run.onEnter keeps it from changing state
    // again when Run.onLeave and Idle.onEnter arrive.
    SetHook([&](const std::string& call, int, const OVXX::AIVariable*) {
        if (call == "Run.onEnter") {
            seen = mInstance.GetStateName();
            mInstance.ChangeState("Idle");
        }
    });
    // The state is switched before onEnter is sent, so the handler reads "Run". The nested change
    // finishes inside that onEnter, and the outer one does not put Run back afterwards: it returns
    // 1 while the instance ends in Idle.
    EXPECT_EQ(mInstance.ChangeState("Run"), 1);
    EXPECT_EQ(seen, "Run");
    EXPECT_EQ(TakeCalls(), (Calls{"Idle.onLeave", "Run.onEnter", "Run.onLeave", "Idle.onEnter"}));
    EXPECT_STREQ(mInstance.GetStateName(), "Idle");
}

TEST_F(AIModelInstanceTest, ResetThenUpdateLeavesBeforeInit) {
    Bind(mInstance, mObject);
    mInstance.Update();
    mInstance.ChangeState("Run");
    TakeCalls();
    // Reset clears the initialized mark, so the next update goes through onInit, activation and
    // the initial state again. The log is taken once after both steps: it fixes the order, with
    // the old state left before onInit, but not which of the two sent Run.onLeave.
    EXPECT_EQ(mInstance.Reset(), 1);
    EXPECT_FALSE(mInstance.IsInitialized());
    mInstance.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"Run.onLeave", "onInit", "onActivate", "Idle.onEnter"}));
}

TEST_F(AIModelInstanceTest, NestedCallsAndTheRunningStack) {
    Bind(mInstance, mObject);
    Bind(mOther, mObject);
    mInstance.Update();
    mOther.Update();
    TakeCalls();

    // The running instance as seen at three moments: in the outer handler, in the inner one, and
    // in the outer one after the inner call has returned.
    std::vector<AIModelInstance*> running;
    u32 handlesDuringInner = 0;
    u32 poolUsedBeforeInner = 0;
    u32 poolUsedInInner = 0;
    int object = 0;
    // One hook serves both instances. The running instance tells the levels apart: mInstance is
    // the outer call, mOther the inner one.
    SetHook([&](const std::string& call, int, const OVXX::AIVariable*) {
        if (call != "onPing") {
            return;
        }
        running.push_back(AIModelInstance::GetRunning());
        if (AIModelInstance::GetRunning() == &mInstance) {
            // A handle and a pooled string are made before nesting, to show that neither the start
            // nor the end of the inner call discards them. The handle is not owned, so clearing it
            // will not try to free a local variable.
            mManager->CreateHandle(AIModelManager::kHandleObject, &object, false);
            OVXX::AIVariable::StringPoolCopy("kept while nested");
            // Read after the copy, so the figure includes the string. Had the inner call reset the
            // pool, it would see a smaller one.
            poolUsedBeforeInner = OVXX::AIVariable::GetStringPoolUsed();
            // Enters this hook again, whose other branch fills handlesDuringInner and
            // poolUsedInInner before control comes back. The handle check below depends on that
            // order.
            mOther.CallHandler("onPing", 0, nullptr);
            running.push_back(AIModelInstance::GetRunning());
            EXPECT_EQ(mManager->GetCurrentInstance(), &mInstance);
            EXPECT_EQ(mManager->GetHandleCount(), handlesDuringInner) << "inner end keeps the handles";
        } else {
            handlesDuringInner = mManager->GetHandleCount();
            poolUsedInInner = OVXX::AIVariable::GetStringPoolUsed();
        }
    });
    EXPECT_EQ(mInstance.CallHandler("onPing", 0, nullptr), 1);
    EXPECT_EQ(running, (std::vector<AIModelInstance*>{&mInstance, &mOther, &mInstance}));
    EXPECT_EQ(handlesDuringInner, 1u);
    EXPECT_EQ(poolUsedInInner, poolUsedBeforeInner) << "the pool resets only for an outermost call";
    EXPECT_EQ(mManager->GetHandleCount(), 0u) << "the outermost end clears the handles";
    EXPECT_EQ(AIModelInstance::GetRunning(), nullptr);
    EXPECT_EQ(mManager->GetCurrentInstance(), nullptr);

    // The next outermost call begins with an empty pool.
    SetHook([&](const std::string&, int, const OVXX::AIVariable*) {
        poolUsedInInner = OVXX::AIVariable::GetStringPoolUsed();
    });
    mInstance.CallHandler("onPing", 0, nullptr);
    EXPECT_EQ(poolUsedInInner, 0u);
}

TEST_F(AIModelInstanceTest, NoCurrentGameRunsNothing) {
    Bind(mInstance, mObject);
    mInstance.Update();
    TakeCalls();
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    // A refused begin pushes nothing on the running stack, so there is no call to end after it.
    EXPECT_EQ(mInstance.BeginCall(), 0);
    EXPECT_EQ(AIModelInstance::GetRunning(), nullptr);
    EXPECT_EQ(mInstance.CallHandler("onPing", 0, nullptr), 0);
    // Update still reports 1 here, so its result does not tell whether any handler ran.
    // CallHandler's result does.
    EXPECT_EQ(mInstance.Update(), 1);
    EXPECT_TRUE(TakeCalls().empty());
    Kernel::GetInstance()->SetCurrentGame(mGame.get());
}

TEST_F(AIModelInstanceTest, UserFlaggedBuiltInIsNotSentButRunsByName) {
    // A built-in name marked as a user handler is skipped by the engine's own events, and an empty
    // body is skipped as well. The first update is therefore left with Idle.onEnter alone.
    SetHandlerFlags(mModel, "onInit", AIModelHandler::kUserHandler);
    SetHandlerFlags(mModel, "onActivate", AIModelHandler::kEmptyBody);
    Bind(mInstance, mObject);
    mInstance.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"Idle.onEnter"}));
    // A call by name ignores the user mark, so the same onInit that Update passed over runs now. A
    // name the model lacks gives 0 and logs nothing.
    EXPECT_EQ(mInstance.CallHandler("onInit", 0, nullptr), 1);
    EXPECT_EQ(mInstance.CallHandler("onMissing", 0, nullptr), 0);
    EXPECT_EQ(TakeCalls(), (Calls{"onInit"}));
}

TEST_F(AIModelInstanceTest, HandlerArguments) {
    Bind(mInstance, mObject);
    mInstance.Update();
    Object* dead = mLinks.AddObject(6, 0);
    // An object that is dying is passed to the script as nil instead of a handle, so a handler
    // cannot reach it.
    mLinks.SetDying(dead, true);

    std::vector<AIVariable> arguments(9);
    arguments[0].SetNumber(2.5f);
    arguments[1].SetString(String(""));
    arguments[2].SetString(String("text"));
    arguments[3].SetBoolean(true);
    arguments[4].SetType(AIVariable::kTypeTable);
    arguments[5].SetType(AIVariable::kTypeHashTable);
    arguments[6].SetType(AIVariable::kTypeXML);
    arguments[7].SetObject(mObject);
    arguments[8].SetObject(dead);

    std::vector<OVXX::AIVariable> received;
    const HandleEntry* entry = nullptr;
    SetHook([&](const std::string&, int count, const OVXX::AIVariable* values) {
        // The values are copied out because later calls fill the same slots again.
        received.assign(values, values + count);
        // The handle must be resolved inside the handler: the end of an outermost call clears the
        // handles, and the number in values[7] would then lead nowhere.
        entry = mManager->ResolveHandle(values[7]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->object, mObject);
        EXPECT_EQ(entry->kind, AIModelManager::kHandleObject);
    });
    EXPECT_EQ(mInstance.CallHandler("onPing", 9, arguments.data()), 1);
    ASSERT_EQ(received.size(), 9u);
    EXPECT_EQ(received[0], OVXX::AIVariable::MakeNumber(2.5f));
    EXPECT_EQ(received[1].type, OVXX::AIVariable::kTypeString);
    // An empty string arrives as a pointer to an empty text and not as null, so a script can tell
    // it from nil.
    ASSERT_NE(received[1].text, nullptr);
    EXPECT_STREQ(received[1].text, "");
    EXPECT_STREQ(received[2].text, "text");
    EXPECT_EQ(received[3], OVXX::AIVariable::MakeBoolean(true));
    // Table, hash table and XML arguments have no form on the script side and become nil, as does
    // the dying object at 8. They still keep their places, so the live object stays at index 7.
    for (int i : {4, 5, 6, 8}) {
        EXPECT_EQ(received[i].type, OVXX::AIVariable::kTypeNil) << "argument " << i;
    }
    EXPECT_EQ(received[7].type, OVXX::AIVariable::kTypeHandle);

    // Numbers and booleans arrive with clear padding and no text, whatever
    // the padding of the engine values holds.
    std::vector<AIVariable> plain(2);
    plain[0].SetNumber(-3.0f);
    plain[1].SetBoolean(true);
    for (AIVariable& value : plain) {
        // The type sits in the first byte and the three bytes after it are padding. Filling them
        // with 0xFF makes a plain copy of the engine value show up as nonzero padding on the other
        // side.
        std::memset(reinterpret_cast<unsigned char*>(&value) + 1, 0xFF, 3);
    }
    SetHook([&](const std::string&, int count, const OVXX::AIVariable* values) {
        received.assign(values, values + count);
    });
    EXPECT_EQ(mInstance.CallHandler("onPing", 2, plain.data()), 1);
    ASSERT_EQ(received.size(), 2u);
    for (const OVXX::AIVariable& value : received) {
        EXPECT_EQ(value.pad[0] | value.pad[1] | value.pad[2], 0);
        EXPECT_EQ(value.text, nullptr);
    }
    EXPECT_EQ(received[0], OVXX::AIVariable::MakeNumber(-3.0f));
    // Compares the whole word, so stray bits above the lowest byte would be noticed as well.
    EXPECT_EQ(received[1].word, 1u);

    // Values that arrive as nil, now in the slots the last call filled.
    std::vector<AIVariable> second(4);
    second[0].SetObject(dead);
    second[1].SetType(AIVariable::kTypeXML);
    second[2].SetType(AIVariable::kTypeTable);
    second[3].SetNumber(1.0f);
    SetHook([&](const std::string&, int count, const OVXX::AIVariable* values) {
        // Reads all 64 slots although the count is 4. Slots 4 to 8 held arguments in the
        // nine-argument call, so any value left over from it would appear here.
        received.assign(values, values + AIModelInstance::kMaxHandlerArguments);
        EXPECT_EQ(count, 4);
    });
    EXPECT_EQ(mInstance.CallHandler("onPing", 4, second.data()), 1);
    ASSERT_EQ(received.size(), AIModelInstance::kMaxHandlerArguments);
    for (u32 i = 0; i < AIModelInstance::kMaxHandlerArguments; ++i) {
        const OVXX::AIVariable expected = i == 3 ? OVXX::AIVariable::MakeNumber(1.0f) : OVXX::AIVariable();
        EXPECT_EQ(received[i], expected) << "slot " << i;
    }
    // Going to nil frees what a value owns, so the tables and XML documents made above are gone
    // before the fixture is torn down.
    for (AIVariable& argument : arguments) {
        argument.SetType(AIVariable::kTypeNil);
    }
    for (AIVariable& argument : second) {
        argument.SetType(AIVariable::kTypeNil);
    }
}

TEST_F(AIModelInstanceTest, MoreThan64ArgumentsPassTheFirst64) {
    Bind(mInstance, mObject);
    mInstance.Update();
    std::vector<AIVariable> arguments(70);
    for (u32 i = 0; i < arguments.size(); ++i) {
        // Each argument holds its own index, so the last value received shows where the list was
        // cut: 64 arguments end with 63.
        arguments[i].SetNumber(static_cast<float>(i));
    }
    int count = 0;
    float last = 0.0f;
    SetHook([&](const std::string&, int n, const OVXX::AIVariable* values) {
        count = n;
        last = values[n - 1].GetNumber();
    });
    LogRecorder log;
    // Cutting the list is not a failure: the handler runs, the call returns 1 and one warning is
    // logged.
    EXPECT_EQ(mInstance.CallHandler("onPing", 70, arguments.data()), 1);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(last, 63.0f);
    EXPECT_EQ(log.CountPrefix("Handler 'onPing' takes the first 64"), 1);
}

TEST_F(AIModelInstanceTest, ArgumentSlotsPastTheCountAreNilAtEveryDepth) {
    Bind(mInstance, mObject);
    Bind(mOther, mObject);
    mInstance.Update();
    mOther.Update();
    std::vector<AIVariable> arguments(3);
    arguments[0].SetNumber(1.0f);
    arguments[1].SetNumber(2.0f);
    arguments[2].SetNumber(3.0f);
    const OVXX::AIVariable nil;

    // Each call: its count, then how many slots up to the 64th are nil.
    struct Seen {
        int count;
        int nilAfter;
    };
    std::vector<Seen> seen;
    const OVXX::AIVariable* outer = nullptr;
    SetHook([&](const std::string& call, int count, const OVXX::AIVariable* values) {
        if (call != "onPing") {
            return;
        }
        int nils = 0;
        // Counts nil slots from the first one after the arguments to the 64th, so count and nils
        // add up to 64 when nothing is left over, as in 3 and 61.
        for (u32 i = static_cast<u32>(count); i < AIModelInstance::kMaxHandlerArguments; ++i) {
            nils += values[i] == nil ? 1 : 0;
        }
        // Recorded before nesting, so the entries stand in the order the calls began, with the
        // outer call first.
        seen.push_back({count, nils});
        // The call without a begin also runs with mInstance on top, so the running instance alone
        // would let it nest again without end. The pointer lets just the first call nest, which
        // also keeps the two later outermost calls plain and the total at five.
        if (AIModelInstance::GetRunning() == &mInstance && outer == nullptr) {
            outer = values;
            mOther.CallHandler("onPing", 1, arguments.data());           // one level deeper
            mInstance.CallNativeHandler("onPing", 2, arguments.data());  // same level, no begin
            // The two-argument call ran at the outer call's own level, so it must have used other
            // slots: otherwise slot 2 would now be nil.
            EXPECT_EQ(values[2], OVXX::AIVariable::MakeNumber(3.0f)) << "outer arguments survive";
            EXPECT_EQ(values[3], nil);
        }
    });
    EXPECT_EQ(mInstance.CallHandler("onPing", 3, arguments.data()), 1);
    // Runs at the depth where three arguments were passed before, so slots 1 and 2 must have been
    // cleared since.
    EXPECT_EQ(mInstance.CallHandler("onPing", 1, arguments.data()), 1);
    EXPECT_EQ(mInstance.CallHandler("onPing", 0, nullptr), 1);
    // Outer, inner, same level without begin, then two outermost calls.
    const Seen expected[] = {{3, 61}, {1, 63}, {2, 62}, {1, 63}, {0, 64}};
    // Stops the test on a wrong count, because the loop below indexes the first five entries.
    ASSERT_EQ(seen.size(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].count, expected[i].count) << "call " << i;
        EXPECT_EQ(seen[i].nilAfter, expected[i].nilAfter) << "call " << i;
    }
}

TEST_F(AIModelInstanceTest, BuiltInEventsFollowHandlerTableEdits) {
    Bind(mInstance, mObject);
    mInstance.Update();
    mInstance.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"onInit", "onActivate", "Idle.onEnter", "onEnterFrame", "Idle.onLoop"}));
    // onActivate sorts before onEnterFrame: removing it moves onEnterFrame.
    EXPECT_TRUE(mModel->RemoveHandler(String("onActivate")));
    mInstance.Update();
    EXPECT_EQ(TakeCalls(), (Calls{"onEnterFrame", "Idle.onLoop"}));
    EXPECT_TRUE(mModel->RemoveHandler(String("onEnterFrame")));
    // Both handlers are gone from the table now, so the update sends just the state's onLoop and
    // Activate sends nothing. Neither may fall back on a place it remembered.
    mInstance.Update();
    mInstance.Activate();
    EXPECT_EQ(TakeCalls(), (Calls{"Idle.onLoop"}));
    // Binding the compiled model again brings the removed handlers back, and events that were
    // found missing before must be looked up anew.
    mModel->BindCompiledModel();
    mInstance.Update();
    mInstance.Activate();
    EXPECT_EQ(TakeCalls(), (Calls{"onEnterFrame", "Idle.onLoop", "onActivate"}));
}

// Handler names are found again by their address: a new text there, or an
// edit of the handler table, must still reach the right handler.
TEST_F(AIModelInstanceTest, HandlerNameAtOneAddressFollowsTextAndTableEdits) {
    Bind(mInstance, mObject);
    mInstance.Update();
    TakeCalls();
    // The buffer keeps one address through the whole test, so the address alone cannot tell which
    // handler is meant. The texts tried are a shorter one, a longer one that starts with the
    // remembered name, and another valid name.
    char name[16] = "onPing";
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 1);
    std::strcpy(name, "onPin");
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 0);
    std::strcpy(name, "onPingX");
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 0);
    std::strcpy(name, "onActivate");
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 1);
    std::strcpy(name, "onPing");
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 1);
    // onInit sorts before onPing: removing it moves onPing down one place.
    EXPECT_TRUE(mModel->RemoveHandler(String("onInit")));
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 1);
    // Four of the six calls found a handler. The two that returned 0 left no entry.
    EXPECT_EQ(TakeCalls(), (Calls{"onPing", "onActivate", "onPing", "onPing"}));
}

// A shorter text at a remembered address may end right before memory that
// cannot be read: comparing it with the remembered name must stop there.
TEST_F(AIModelInstanceTest, HandlerNameEndingAtAnUnreadablePageIsReadSafely) {
    Bind(mInstance, mObject);
    mInstance.Update();
    TakeCalls();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Both pages start out readable and writable, because the first name runs one byte into the
    // second page.
    void* block = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    // With a page of 4096 bytes the name starts at 4090: the letters of "onPing" fill 4090 to 4095
    // and its NUL is at 4096. For "onPin" the NUL is at 4095, the last readable byte.
    char* name = static_cast<char*>(block) + page - 6;
    std::memcpy(name, "onPing", 7);  // its NUL lies in the second page
    // Makes the instance remember "onPing" at this address, so the next lookup has a longer name
    // to compare with.
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 1);
    std::memcpy(name, "onPin", 6);  // ends with the first page
    // From here on, reading a seventh byte of the name would fault, so a comparison over the
    // remembered length would end the process.
    ASSERT_EQ(mprotect(static_cast<char*>(block) + page, page, PROT_NONE), 0);
    EXPECT_EQ(mInstance.CallHandler(name, 0, nullptr), 0);
    EXPECT_EQ(TakeCalls(), (Calls{"onPing"}));
    munmap(block, 2 * page);
}

TEST_F(AIModelInstanceTest, LongStateNamesAreComposedSafely) {
    // A state the compiled model lacks: its calls run nothing.
    const std::string name(300, 's');
    mModel->AddState(String(name.c_str()));
    Bind(mInstance, mObject);
    mInstance.Update();
    TakeCalls();
    EXPECT_EQ(mInstance.CallOnEnter(name.c_str()), 0);
    EXPECT_EQ(mInstance.ChangeState(name.c_str()), 0) << "entered, but no onEnter ran";
    // Compares the full text, so a name cut short anywhere on the way would fail here.
    EXPECT_EQ(mInstance.GetStateName(), name);
    // The same rule as for a missing game: a leave that cannot run keeps the old state. The log
    // below therefore holds just the onLeave sent when Idle was left for the long name.
    EXPECT_EQ(mInstance.ChangeState("Idle"), 0) << "the new state's onLeave cannot run";
    EXPECT_EQ(TakeCalls(), (Calls{"Idle.onLeave"}));
    EXPECT_EQ(mInstance.GetStateName(), name);
}

TEST_F(AIModelInstanceTest, DisabledInstances) {
    // An instance is enabled from the start, without a model or an object.
    EXPECT_TRUE(mInstance.IsEnabled());
    mInstance.SetEnabled(false);
    EXPECT_FALSE(mInstance.IsEnabled());
    EXPECT_EQ(mInstance.GetFlags() & AIModelInstance::kFlagEnabled, 0u);
    mInstance.SetEnabled(true);
    EXPECT_TRUE(mInstance.IsEnabled());
}

// Adds three variables to the model before any instance is bound, since binding is what copies
// them into the instance.
class AIModelInstanceVariables : public AIModelInstanceTest {
protected:
    void SetUp() override {
        AIModelInstanceTest::SetUp();
        // Sorted by length, then bytes: n, xDoc, sName.
        mModel->AddVariable(String("n"));
        // Added in another order than they are kept: after sorting, n is 0, xDoc is 1 and sName is
        // 2. The setters below use those places, so they must come after the last variable is
        // added.
        mModel->AddVariable(String("sName"));
        mModel->AddVariable(String("xDoc"));
        mModel->SetVariableNumberAt(0, 7.0f);
        mModel->SetVariableTypeAt(1, AIVariable::kTypeXML);
        mModel->SetVariableStringAt(2, String("default"));
    }
};

TEST_F(AIModelInstanceVariables, ResetVariablesPrefersInitialValues) {
    AIVariable one;
    one.SetNumber(1.0f);
    // Matched by name and takes precedence over the model's 7, so n starts at 1. The variables
    // without an initial value take the model's type and default.
    mInstance.GetInitialValues().Add(String("n"), one);
    Bind(mInstance, mObject);
    const AIVariableArray& variables = mInstance.GetVariables();
    ASSERT_EQ(variables.GetCount(), 3u);
    EXPECT_EQ(variables[0].GetNumber(), 1.0f);
    ASSERT_EQ(variables[1].type, AIVariable::kTypeXML);
    EXPECT_EQ(FakeAIXMLLink::TextOf(variables[1].xml), "<xml/>");
    EXPECT_STREQ(variables[2].GetString(), "default");

    // Binding the same model again keeps the variables.
    mInstance.GetVariables()[0].SetNumber(9.0f);
    mInstance.SetModel(mModel);
    EXPECT_EQ(mInstance.GetVariables()[0].GetNumber(), 9.0f);
    // An explicit reset does overwrite the 9, and it goes back to the instance's initial value 1,
    // not to the model's 7.
    mInstance.ResetVariables();
    EXPECT_EQ(mInstance.GetVariables()[0].GetNumber(), 1.0f);
}

TEST_F(AIModelInstanceVariables, CopyFromAndDestroy) {
    AIModelInstance source;
    // The keys are added as nil first and given their values by place afterwards, since the place
    // of a key is settled once both are in.
    source.GetInitialValues().Add(String("sName"), AIVariable());
    source.GetInitialValues().Add(String("n"), AIVariable());
    source.GetInitialValues().GetValueAt(0).SetNumber(3.0f);  // "n" sorts first
    source.GetInitialValues().GetValueAt(1).SetString(String("copied"));

    Bind(mOther, mObject);
    // The variables are already filled when the copy is made, which lets the test see that
    // CopyFrom changes the initial values and leaves the live variables alone until Reset.
    mOther.Update();
    EXPECT_EQ(mOther.CopyFrom(nullptr), 0);
    EXPECT_EQ(mOther.CopyFrom(&source), 1);
    ASSERT_EQ(mOther.GetInitialValues().GetCount(), 2u);
    EXPECT_STREQ(mOther.GetInitialValues().GetKeyAt(0).GetText(), "n");
    EXPECT_STREQ(mOther.GetVariables()[2].GetString(), "default") << "copies take effect at the next reset";
    mOther.Reset();
    EXPECT_EQ(mOther.GetVariables()[0].GetNumber(), 3.0f);
    EXPECT_STREQ(mOther.GetVariables()[2].GetString(), "copied");
    // The source is destroyed before the string is read again, so text shared between the two
    // would no longer be valid.
    source.Destroy();
    EXPECT_STREQ(mOther.GetVariables()[2].GetString(), "copied") << "a deep copy";

    const i32 references = mModel->GetRefCount();
    mOther.Destroy();
    EXPECT_EQ(mModel->GetRefCount(), references - 1);
    EXPECT_EQ(mOther.GetModel(), nullptr);
    EXPECT_EQ(mOther.GetNativeModel(), nullptr);
    // Checks the capacity and not just the count: Destroy gives the storage back as well as
    // emptying it.
    EXPECT_EQ(mOther.GetVariables().GetCapacity(), 0u);
    EXPECT_EQ(mOther.GetInitialValues().GetCount(), 0u);
}

}  // namespace
