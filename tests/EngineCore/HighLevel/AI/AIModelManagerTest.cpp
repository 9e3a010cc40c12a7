/*
 * Tests the AI model manager that a game owns: how the current one is found, how its handle table
 * numbers and frees entries, how a script API table is filled and published, and how native
 * plug-ins are bound. The fixture installs fake game and XML links, makes a game and sets it as
 * current, and the tests then work on that game's manager. Links, the published table and the
 * plug-in binder are global, so they are put back after use.
 */
#include "EngineCore/HighLevel/AI/AIModelManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "EngineCore/OVXX/NativePluginBinding.h"
#include "support/AIFakeLinks.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

// Owns the game, and through it the manager. mManager is a plain pointer that is valid just as
// long as mGame lives.
class AIModelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AIGameLink::Set(&mLinks);
        // The previous XML link is kept so TearDown can put it back. The game link is set to null
        // there instead.
        mPreviousXml = AIXMLLink::Get();
        AIXMLLink::Set(&mXml);
        mGame = std::make_unique<Game>();
        Kernel::GetInstance()->SetCurrentGame(mGame.get());
        mManager = mGame->GetAIModelManager();
    }
    void TearDown() override {
        // The kernel lets go of the game before it is destroyed, so no current game points at
        // freed memory.
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        mGame.reset();
        AIGameLink::Set(nullptr);
        AIXMLLink::Set(mPreviousXml);
        // Counted after the game and its manager are gone, so a document they failed to free shows
        // up in whichever test left it.
        EXPECT_EQ(mXml.LiveDocuments(), 0);
    }

    FakeAIGameLink mLinks;
    AIXMLLink* mPreviousXml = nullptr;
    FakeAIXMLLink mXml;
    std::unique_ptr<Game> mGame;
    AIModelManager* mManager = nullptr;
};

TEST_F(AIModelManagerTest, ConstructionAndCurrentGame) {
    ASSERT_NE(mManager, nullptr);
    // The size is one mebibyte, 1024 times 1024 bytes.
    EXPECT_EQ(mManager->GetStringPoolSize(), 1048576u);
    EXPECT_EQ(AIModelManager::GetCurrent(), mManager);
    EXPECT_EQ(mManager->GetCurrentInstance(), nullptr);

    LogRecorder log;
    EXPECT_TRUE(mManager->Reset());
    EXPECT_EQ(log.Count("Registered scripting packages"), 1);
    // A lower bound and not an exact size, because the pool is reached through static calls and is
    // not tied to this one manager.
    EXPECT_GE(OVXX::AIVariable::GetStringPoolCapacity(), 1048576u);

    Kernel::GetInstance()->SetCurrentGame(nullptr);
    EXPECT_EQ(AIModelManager::GetCurrent(), nullptr);
}

// The current manager follows the current game, the link, and a game
// destroyed and replaced (possibly at the same address).
TEST_F(AIModelManagerTest, CurrentManagerFollowsGamesAndLinks) {
    auto other = std::make_unique<Game>();
    Kernel::GetInstance()->SetCurrentGame(other.get());
    EXPECT_EQ(AIModelManager::GetCurrent(), other->GetAIModelManager());
    Kernel::GetInstance()->SetCurrentGame(mGame.get());
    EXPECT_EQ(AIModelManager::GetCurrent(), mManager);
    // A current game is not enough: without a link no manager is found, even though mGame is still
    // set.
    AIGameLink::Set(nullptr);
    EXPECT_EQ(AIModelManager::GetCurrent(), nullptr);
    AIGameLink::Set(&mLinks);
    EXPECT_EQ(AIModelManager::GetCurrent(), mManager);

    for (int i = 0; i < 4; ++i) {
        Kernel::GetInstance()->SetCurrentGame(other.get());
        // Looked up in every round, so anything remembered about this game would be out of date
        // once it is replaced below.
        EXPECT_EQ(AIModelManager::GetCurrent(), other->GetAIModelManager());
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        // Destroyed before the next game is made, so the new one can land at the same address.
        // Assigning directly would build it while the old one still held its memory.
        other.reset();
        other = std::make_unique<Game>();
    }
    Kernel::GetInstance()->SetCurrentGame(other.get());
    EXPECT_EQ(AIModelManager::GetCurrent(), other->GetAIModelManager());
    // Moves the kernel back to mGame first, so the game being destroyed is not the current one.
    Kernel::GetInstance()->SetCurrentGame(mGame.get());
    other.reset();
}

TEST_F(AIModelManagerTest, HandlesCountFromOneAndRestartAfterClear) {
    int a = 0;
    int b = 0;
    EXPECT_EQ(mManager->CreateHandle(AIModelManager::kHandleObject, &a, false), 1);
    EXPECT_EQ(mManager->CreateHandle(AIModelManager::kHandleScene, &b, false), 2);
    // The id needs 44 bits, so the check further down would fail if it were cut to 32.
    EXPECT_EQ(mManager->CreateSessionHandle(0xABCDEF12345ull), 3);

    struct Case {
        u32 handle;
        const void* object;
    };
    // Handle n is entry n - 1, so 0 is no handle and 4 is one past the three created. The largest
    // value checks that a far index is refused and does not wrap round.
    for (const Case& c : {Case{0, nullptr}, Case{1, &a}, Case{2, &b}, Case{4, nullptr}, Case{0xFFFFFFFFu, nullptr}}) {
        const HandleEntry* entry = mManager->GetHandleEntry(c.handle);
        EXPECT_EQ(entry != nullptr ? entry->object : nullptr, c.object) << "handle " << c.handle;
    }
    EXPECT_EQ(mManager->GetHandleEntry(3)->sessionId, 0xABCDEF12345ull);
    EXPECT_EQ(mManager->GetHandleEntry(3)->kind, AIModelManager::kHandleSession);

    // Only type-handle values resolve.
    EXPECT_EQ(mManager->ResolveHandle(OVXX::AIVariable::MakeHandle(2))->object, &b);
    EXPECT_EQ(mManager->ResolveHandle(OVXX::AIVariable::MakeNumber(2.0f)), nullptr);
    EXPECT_EQ(mManager->ResolveHandle(OVXX::AIVariable::MakeHandle(0)), nullptr);
    EXPECT_EQ(mManager->ResolveHandle(OVXX::AIVariable::MakeHandle(4)), nullptr);

    // The address of an int stands in as a non-null marker and is not used as an instance by the
    // test. Clearing the current instance must drop the handles along with it.
    mManager->SetCurrentInstance(reinterpret_cast<AIModelInstance*>(&a));
    mManager->ClearCurrentInstance();
    EXPECT_EQ(mManager->GetCurrentInstance(), nullptr);
    EXPECT_EQ(mManager->GetHandleCount(), 0u);
    EXPECT_EQ(mManager->GetHandleEntry(1), nullptr);
    // Numbering starts again at 1, so a handle number kept from before the clear would now name a
    // different object.
    EXPECT_EQ(mManager->CreateHandle(AIModelManager::kHandleUser, &a, false), 1);
}

TEST_F(AIModelManagerTest, ClearHandlesFreesOwnedContainersOnly) {
    String warm("pool");  // the pool of short strings stays open
    // Taken after the short string above, which stays in scope. The count at the end must match
    // it, so a leak and a missing free both show.
    const i32 blocks = Memory::GetAllocationCount();

    // The owned containers hold contents of their own, a string here and a nested table in the
    // hash, so freeing just the outer block would leave the block count too high.
    auto* ownedTable = MEM_NEW(kMemoryTagAI, AIVariableArray);
    ownedTable->Add(AIVariable());
    (*ownedTable)[0].SetString(String("item"));
    auto* ownedHash = MEM_NEW(kMemoryTagAI, AIVariableHashTable);
    ownedHash->Add(String("key"), AIVariable());
    ownedHash->GetValueAt(0).SetType(AIVariable::kTypeTable);
    XMLObject* ownedXML = mXml.NewDocument();

    AIVariable kept;
    kept.SetType(AIVariable::kTypeTable);
    kept.table->Add(AIVariable());
    (*kept.table)[0].SetNumber(3.0f);

    EXPECT_EQ(mManager->CreateHandle(AIModelManager::kHandleTable, ownedTable, true), 1);
    // Ownership is a bit joined to the kind, so code that compares the kind of an owned entry has
    // to allow for it.
    EXPECT_EQ(mManager->GetHandleEntry(1)->kind, AIModelManager::kHandleTable | AIModelManager::kHandleOwned);
    mManager->CreateHandle(AIModelManager::kHandleHashTable, ownedHash, true);
    mManager->CreateHandle(AIModelManager::kHandleXMLDocument, ownedXML, true);
    mManager->CreateHandle(AIModelManager::kHandleTable, kept.table, false);
    mManager->CreateHandle(AIModelManager::kHandleTable, nullptr, true);  // failed create.

    mManager->ClearHandles();
    EXPECT_EQ(mManager->GetHandleCount(), 0u);
    EXPECT_EQ(mXml.LiveDocuments(), 0);
    // The table registered without ownership survives the clear with its contents, and stays the
    // responsibility of the variable that holds it.
    ASSERT_EQ(kept.table->GetCount(), 1u);
    EXPECT_EQ((*kept.table)[0].GetNumber(), 3.0f);

    // A second clear has nothing owned left to free.
    mManager->CreateHandle(AIModelManager::kHandleTable, kept.table, false);
    mManager->ClearHandles();
    // Frees the table that the manager left alone, which brings the block count back to where it
    // started.
    kept.SetType(AIVariable::kTypeNil);
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
}

TEST_F(AIModelManagerTest, CreateHandleFailsWhenTheTableCannotGrow) {
    int object = 0;
    // Fills the reserved entries exactly, so the next handle is the first one that needs the table
    // to grow.
    for (u32 i = 0; i < AIModelManager::kReservedEntries; ++i) {
        ASSERT_EQ(mManager->CreateHandle(AIModelManager::kHandleObject, &object, false), static_cast<i32>(i + 1));
    }
    {
        // Refuses memory just within this block. Both kinds of create then give -1 and leave the
        // table as it was.
        RefusingAllocator refuse;
        EXPECT_EQ(mManager->CreateHandle(AIModelManager::kHandleObject, &object, false), -1);
        EXPECT_EQ(mManager->CreateSessionHandle(7), -1);
    }
    EXPECT_EQ(mManager->GetHandleCount(), AIModelManager::kReservedEntries);
    // The failed attempts used up no number: the next handle follows directly on the last good
    // one.
    EXPECT_EQ(mManager->CreateHandle(AIModelManager::kHandleObject, &object, false),
              static_cast<i32>(AIModelManager::kReservedEntries + 1));
}

TEST_F(AIModelManagerTest, SetScriptAPIRegistersAndPublishesOnce) {
    // The published table is global while the new one dies with this test, so the previous one is
    // put back at the end.
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    auto table = std::make_unique<ScriptAPITable>();
    {
        LogRecorder log;
        EXPECT_TRUE(mManager->SetScriptAPI(table.get()));
        EXPECT_EQ(ScriptAPITable::GetPublished(), table.get());
        EXPECT_EQ(mManager->GetScriptAPI(), table.get());
        EXPECT_EQ(log.CountPrefix("Registered "), 1);
    }
    const auto filled = table->GetSlots();
    // Empties one slot as a marker. Filling the table a second time would make it non-null again.
    table->RegisterFunction(ScriptAPI::KeyOf(ScriptAPI::Slot::log_message), nullptr);
    {
        LogRecorder log;
        // Passing the same table again, or null, is refused without logging or touching any slot.
        EXPECT_FALSE(mManager->SetScriptAPI(table.get()));
        EXPECT_FALSE(mManager->SetScriptAPI(nullptr));
        EXPECT_EQ(log.Lines().size(), 0u);
        EXPECT_EQ(table->GetFunction(ScriptAPI::Slot::log_message), nullptr) << "registered again";
        // Reset keeps the published table as it is.
        mManager->Reset();
        EXPECT_EQ(table->GetFunction(ScriptAPI::Slot::log_message), nullptr);
    }
    // Shows that the first registration did fill this slot, without which the null checks above
    // would prove nothing.
    EXPECT_NE(filled[ScriptAPI::SlotIndex(ScriptAPI::Slot::log_message)], nullptr);
    ScriptAPITable::Publish(previous);
}

// Offers no packages and hands out the registry it was given, which it does not own. Without one
// it returns null, so adding it must cope with a plug-in that has no engine table.
class CountingPlugin : public NativePlugin {
public:
    explicit CountingPlugin(ScriptAPIRegistry* engineAPI = nullptr) : mEngineAPI(engineAPI) {}
    u32 GetPackageCount() const override { return 0; }
    ScriptPackage* GetPackageAt(u32) const override { return nullptr; }
    ScriptAPIRegistry* GetEngineAPI() override { return mEngineAPI; }

private:
    ScriptAPIRegistry* mEngineAPI;
};

// The binder is a plain function and cannot carry state, so the plug-ins it saw and the result it
// returns are kept in globals.
std::vector<NativePlugin*> gBound;
int gBindResult = 1;

int RecordBinding(NativePlugin* plugin) {
    gBound.push_back(plugin);
    return gBindResult;
}

class CountingRegistry : public ScriptAPIRegistry {
public:
    void RegisterFunction(u32, ScriptAPIFunction) override { ++count; }
    int count = 0;
};

class AIModelManagerPlugins : public AIModelManagerTest {
protected:
    void SetUp() override {
        AIModelManagerTest::SetUp();
        mPrevious = OVXX::GetNativePluginBinder();
        OVXX::SetNativePluginBinder(&RecordBinding);
        // The globals outlive a test, so the record and the result are set afresh here.
        gBound.clear();
        gBindResult = 1;
    }
    void TearDown() override {
        OVXX::SetNativePluginBinder(mPrevious);
        AIModelManagerTest::TearDown();
    }
    OVXX::NativePluginBinder mPrevious = nullptr;
};

TEST_F(AIModelManagerPlugins, AddPluginBindsOnce) {
    EXPECT_TRUE(mManager->RebindPlugins()) << "no plug-ins";
    EXPECT_TRUE(gBound.empty());

    CountingRegistry registry;
    CountingPlugin first(&registry);
    CountingPlugin second;
    EXPECT_TRUE(mManager->AddPlugin(&first));
    // A plug-in already in the list is refused and not bound again, which is why the record below
    // holds just two entries.
    EXPECT_FALSE(mManager->AddPlugin(&first));
    EXPECT_TRUE(mManager->AddPlugin(&second));
    EXPECT_EQ(gBound, (std::vector<NativePlugin*>{&first, &second}));
    EXPECT_GT(registry.count, 1000) << "the plug-in's engine table is filled";
    EXPECT_EQ(mManager->GetPluginCount(), 2u);

    gBound.clear();
    mManager->Reset();
    EXPECT_EQ(gBound, (std::vector<NativePlugin*>{&first, &second})) << "reset binds again";

    // From here on binding fails, and both RebindPlugins and AddPlugin pass that failure on.
    gBindResult = 0;
    EXPECT_FALSE(mManager->RebindPlugins());
    CountingPlugin third;
    EXPECT_FALSE(mManager->AddPlugin(&third));

    mManager->AddNativeFunction(nullptr);
    // Empties the native function list along with the plug-in list.
    mManager->ClearPlugins();
    EXPECT_EQ(mManager->GetPluginCount(), 0u);
    EXPECT_EQ(mManager->GetNativeFunctionCount(), 0u);
}

TEST_F(AIModelManagerPlugins, AddPluginThatCannotBeKeptIsNotBound) {
    CountingPlugin plugins[AIModelManager::kReservedEntries + 1];
    // The plug-in list starts empty: its first growth is refused.
    RefusingAllocator refuse;
    // Room in the list is secured before the plug-in is bound, so a refused growth ends the call
    // with the binder untouched.
    EXPECT_FALSE(mManager->AddPlugin(&plugins[0]));
    EXPECT_TRUE(gBound.empty());
    EXPECT_EQ(mManager->GetPluginCount(), 0u);
}

TEST_F(AIModelManagerTest, CallScriptFunctionRunsNothing) {
    AIVariable argument;
    argument.SetNumber(1.0f);
    // The result is 0 when no instance is given, even with a handler name and a valid argument.
    EXPECT_EQ(mManager->CallScriptFunction(nullptr, "onInit", 1, &argument), 0);
}

}  // namespace
