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

class AIModelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AIGameLink::Set(&links_);
        AIXMLLink::Set(&xml_);
        game_ = std::make_unique<Game>();
        Kernel::GetInstance()->SetCurrentGame(game_.get());
        manager_ = game_->GetAIModelManager();
    }
    void TearDown() override {
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        game_.reset();
        AIGameLink::Set(nullptr);
        AIXMLLink::Set(nullptr);
        EXPECT_EQ(xml_.LiveDocuments(), 0);
    }

    FakeAIGameLink links_;
    FakeAIXMLLink xml_;
    std::unique_ptr<Game> game_;
    AIModelManager* manager_ = nullptr;
};

TEST_F(AIModelManagerTest, ConstructionAndCurrentGame) {
    ASSERT_NE(manager_, nullptr);
    EXPECT_EQ(manager_->GetStringPoolSize(), 1048576u);
    EXPECT_EQ(AIModelManager::GetCurrent(), manager_);
    EXPECT_EQ(manager_->GetCurrentInstance(), nullptr);

    LogRecorder log;
    EXPECT_TRUE(manager_->Reset());
    EXPECT_EQ(log.Count("Registered scripting packages"), 1);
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
    Kernel::GetInstance()->SetCurrentGame(game_.get());
    EXPECT_EQ(AIModelManager::GetCurrent(), manager_);
    AIGameLink::Set(nullptr);
    EXPECT_EQ(AIModelManager::GetCurrent(), nullptr);
    AIGameLink::Set(&links_);
    EXPECT_EQ(AIModelManager::GetCurrent(), manager_);

    for (int i = 0; i < 4; ++i) {
        Kernel::GetInstance()->SetCurrentGame(other.get());
        EXPECT_EQ(AIModelManager::GetCurrent(), other->GetAIModelManager());
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        other.reset();
        other = std::make_unique<Game>();
    }
    Kernel::GetInstance()->SetCurrentGame(other.get());
    EXPECT_EQ(AIModelManager::GetCurrent(), other->GetAIModelManager());
    Kernel::GetInstance()->SetCurrentGame(game_.get());
    other.reset();
}

TEST_F(AIModelManagerTest, HandlesCountFromOneAndRestartAfterClear) {
    int a = 0;
    int b = 0;
    EXPECT_EQ(manager_->CreateHandle(AIModelManager::kHandleObject, &a, false), 1);
    EXPECT_EQ(manager_->CreateHandle(AIModelManager::kHandleScene, &b, false), 2);
    EXPECT_EQ(manager_->CreateSessionHandle(0xABCDEF12345ull), 3);

    struct Case {
        u32 handle;
        const void* object;
    };
    for (const Case& c : {Case{0, nullptr}, Case{1, &a}, Case{2, &b}, Case{4, nullptr}, Case{0xFFFFFFFFu, nullptr}}) {
        const HandleEntry* entry = manager_->GetHandleEntry(c.handle);
        EXPECT_EQ(entry != nullptr ? entry->object : nullptr, c.object) << "handle " << c.handle;
    }
    EXPECT_EQ(manager_->GetHandleEntry(3)->sessionId, 0xABCDEF12345ull);
    EXPECT_EQ(manager_->GetHandleEntry(3)->kind, AIModelManager::kHandleSession);

    // Only type-handle values resolve.
    EXPECT_EQ(manager_->ResolveHandle(OVXX::AIVariable::MakeHandle(2))->object, &b);
    EXPECT_EQ(manager_->ResolveHandle(OVXX::AIVariable::MakeNumber(2.0f)), nullptr);
    EXPECT_EQ(manager_->ResolveHandle(OVXX::AIVariable::MakeHandle(0)), nullptr);
    EXPECT_EQ(manager_->ResolveHandle(OVXX::AIVariable::MakeHandle(4)), nullptr);

    manager_->SetCurrentInstance(reinterpret_cast<AIModelInstance*>(&a));
    manager_->ClearCurrentInstance();
    EXPECT_EQ(manager_->GetCurrentInstance(), nullptr);
    EXPECT_EQ(manager_->GetHandleCount(), 0u);
    EXPECT_EQ(manager_->GetHandleEntry(1), nullptr);
    EXPECT_EQ(manager_->CreateHandle(AIModelManager::kHandleUser, &a, false), 1);
}

TEST_F(AIModelManagerTest, ClearHandlesFreesOwnedContainersOnly) {
    String warm("pool");  // the pool of short strings stays open
    const i32 blocks = Memory::GetAllocationCount();

    auto* ownedTable = MEM_NEW(kMemoryTagAI, AIVariableArray);
    ownedTable->Add(AIVariable());
    (*ownedTable)[0].SetString(String("item"));
    auto* ownedHash = MEM_NEW(kMemoryTagAI, AIVariableHashTable);
    ownedHash->Add(String("key"), AIVariable());
    ownedHash->GetValueAt(0).SetType(AIVariable::kTypeTable);
    XMLObject* ownedXML = xml_.NewDocument();

    AIVariable kept;
    kept.SetType(AIVariable::kTypeTable);
    kept.table->Add(AIVariable());
    (*kept.table)[0].SetNumber(3.0f);

    EXPECT_EQ(manager_->CreateHandle(AIModelManager::kHandleTable, ownedTable, true), 1);
    EXPECT_EQ(manager_->GetHandleEntry(1)->kind, AIModelManager::kHandleTable | AIModelManager::kHandleOwned);
    manager_->CreateHandle(AIModelManager::kHandleHashTable, ownedHash, true);
    manager_->CreateHandle(AIModelManager::kHandleXMLDocument, ownedXML, true);
    manager_->CreateHandle(AIModelManager::kHandleTable, kept.table, false);
    manager_->CreateHandle(AIModelManager::kHandleTable, nullptr, true);  // failed create.

    manager_->ClearHandles();
    EXPECT_EQ(manager_->GetHandleCount(), 0u);
    EXPECT_EQ(xml_.LiveDocuments(), 0);
    ASSERT_EQ(kept.table->GetCount(), 1u);
    EXPECT_EQ((*kept.table)[0].GetNumber(), 3.0f);

    // A second clear has nothing owned left to free.
    manager_->CreateHandle(AIModelManager::kHandleTable, kept.table, false);
    manager_->ClearHandles();
    kept.SetType(AIVariable::kTypeNil);
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
}

TEST_F(AIModelManagerTest, CreateHandleFailsWhenTheTableCannotGrow) {
    int object = 0;
    for (u32 i = 0; i < AIModelManager::kReservedEntries; ++i) {
        ASSERT_EQ(manager_->CreateHandle(AIModelManager::kHandleObject, &object, false), static_cast<i32>(i + 1));
    }
    {
        RefusingAllocator refuse;
        EXPECT_EQ(manager_->CreateHandle(AIModelManager::kHandleObject, &object, false), -1);
        EXPECT_EQ(manager_->CreateSessionHandle(7), -1);
    }
    EXPECT_EQ(manager_->GetHandleCount(), AIModelManager::kReservedEntries);
    EXPECT_EQ(manager_->CreateHandle(AIModelManager::kHandleObject, &object, false),
              static_cast<i32>(AIModelManager::kReservedEntries + 1));
}

TEST_F(AIModelManagerTest, SetScriptAPIRegistersAndPublishesOnce) {
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    auto table = std::make_unique<ScriptAPITable>();
    {
        LogRecorder log;
        EXPECT_TRUE(manager_->SetScriptAPI(table.get()));
        EXPECT_EQ(ScriptAPITable::GetPublished(), table.get());
        EXPECT_EQ(manager_->GetScriptAPI(), table.get());
        EXPECT_EQ(log.CountPrefix("Registered "), 1);
    }
    const auto filled = table->GetSlots();
    table->RegisterFunction(ScriptAPI::KeyOf(ScriptAPI::Slot::log_message), nullptr);
    {
        LogRecorder log;
        EXPECT_FALSE(manager_->SetScriptAPI(table.get()));
        EXPECT_FALSE(manager_->SetScriptAPI(nullptr));
        EXPECT_EQ(log.Lines().size(), 0u);
        EXPECT_EQ(table->GetFunction(ScriptAPI::Slot::log_message), nullptr) << "registered again";
        // Reset keeps the published table as it is.
        manager_->Reset();
        EXPECT_EQ(table->GetFunction(ScriptAPI::Slot::log_message), nullptr);
    }
    EXPECT_NE(filled[ScriptAPI::SlotIndex(ScriptAPI::Slot::log_message)], nullptr);
    ScriptAPITable::Publish(previous);
}

class CountingPlugin : public NativePlugin {
public:
    explicit CountingPlugin(ScriptAPIRegistry* engineAPI = nullptr) : engineAPI_(engineAPI) {}
    u32 GetPackageCount() const override { return 0; }
    ScriptPackage* GetPackageAt(u32) const override { return nullptr; }
    ScriptAPIRegistry* GetEngineAPI() override { return engineAPI_; }

private:
    ScriptAPIRegistry* engineAPI_;
};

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
        previous_ = OVXX::GetNativePluginBinder();
        OVXX::SetNativePluginBinder(&RecordBinding);
        gBound.clear();
        gBindResult = 1;
    }
    void TearDown() override {
        OVXX::SetNativePluginBinder(previous_);
        AIModelManagerTest::TearDown();
    }
    OVXX::NativePluginBinder previous_ = nullptr;
};

TEST_F(AIModelManagerPlugins, AddPluginBindsOnce) {
    EXPECT_TRUE(manager_->RebindPlugins()) << "no plug-ins";
    EXPECT_TRUE(gBound.empty());

    CountingRegistry registry;
    CountingPlugin first(&registry);
    CountingPlugin second;
    EXPECT_TRUE(manager_->AddPlugin(&first));
    EXPECT_FALSE(manager_->AddPlugin(&first));
    EXPECT_TRUE(manager_->AddPlugin(&second));
    EXPECT_EQ(gBound, (std::vector<NativePlugin*>{&first, &second}));
    EXPECT_GT(registry.count, 1000) << "the plug-in's engine table is filled";
    EXPECT_EQ(manager_->GetPluginCount(), 2u);

    gBound.clear();
    manager_->Reset();
    EXPECT_EQ(gBound, (std::vector<NativePlugin*>{&first, &second})) << "reset binds again";

    gBindResult = 0;
    EXPECT_FALSE(manager_->RebindPlugins());
    CountingPlugin third;
    EXPECT_FALSE(manager_->AddPlugin(&third));

    manager_->AddNativeFunction(nullptr);
    manager_->ClearPlugins();
    EXPECT_EQ(manager_->GetPluginCount(), 0u);
    EXPECT_EQ(manager_->GetNativeFunctionCount(), 0u);
}

TEST_F(AIModelManagerPlugins, AddPluginThatCannotBeKeptIsNotBound) {
    CountingPlugin plugins[AIModelManager::kReservedEntries + 1];
    // The plug-in list starts empty: its first growth is refused.
    RefusingAllocator refuse;
    EXPECT_FALSE(manager_->AddPlugin(&plugins[0]));
    EXPECT_TRUE(gBound.empty());
    EXPECT_EQ(manager_->GetPluginCount(), 0u);
}

TEST_F(AIModelManagerTest, CallScriptFunctionRunsNothing) {
    AIVariable argument;
    argument.SetNumber(1.0f);
    EXPECT_EQ(manager_->CallScriptFunction(nullptr, "onInit", 1, &argument), 0);
}

}  // namespace
