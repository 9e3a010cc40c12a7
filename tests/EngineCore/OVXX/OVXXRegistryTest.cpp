/*
 * Exercises two static registries, one of compiled AI models and one of native plugins, through
 * registration, indexed lookup, capacity and object creation. Two small models supply the state,
 * handler and variable tables that RegisterCompiledModel stores under a name. The fixture empties
 * both registries around each of its tests, because their contents outlive a single test. The last
 * test stands apart from the registries and checks the names and order of the compiled model list.
 */
#include "EngineCore/OVXX/OVXXRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/OVXX/CompiledModels.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

using Value = OVXX::AIVariable;

// Gives each callback its own result, so a table entry wired to the wrong method shows up: onLoop
// answers 20, onLeave 30, and onEnter the number of entries so far. onSum adds that counter to its
// result, which proves that the thunk ran on the same object.
class CounterModel : public OVXX::AIModel {
public:
    int onEnter() { return ++entered; }
    int onLoop() { return 20; }
    int onLeave() { return 30; }
    int onSum(int count, const Value* arguments) {
        float sum = 0;
        for (int i = 0; i < count; ++i) {
            // ToNumber also converts text, so a numeric string counts in the sum just like a
            // number.
            sum += arguments[i].ToNumber();
        }
        return static_cast<int>(sum) + entered;
    }

    static const OVXX::StateDescriptor* GetStates() {
        // The table is static because the caller keeps using the returned pointer after the
        // function ends. The entry with an empty name closes the table, and it has to stay last.
        static constexpr OVXX::StateDescriptor kStates[] = {
            {"Idle", &OVXX::Thunk<CounterModel, &CounterModel::onEnter>,
             &OVXX::Thunk<CounterModel, &CounterModel::onLoop>, &OVXX::Thunk<CounterModel, &CounterModel::onLeave>},
            {"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {
            {"onSum", &OVXX::Thunk<CounterModel, &CounterModel::onSum>}, {"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        static constexpr OVXX::VariableDescriptor kVariables[] = {{"nCount", 1}, {"", 0}};
        return kVariables;
    }

    int entered = 0;
    char payload[40] = {};  // makes the object larger than the base
};

// A model without states.
class EmptyModel : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates() {
        // The closing entry alone makes an empty table, so the getter still returns a valid
        // pointer and a reader can look at element 0.
        static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
        return kVariables;
    }
};

class OVXXRegistries : public ::testing::Test {
protected:
    // Clearing before the test as well as after it keeps indexes predictable: the first
    // registration gets index 0 whatever ran earlier.
    void SetUp() override {
        OVXXModelRegistry::ResetForTests();
        OVXXPluginRegistry::ResetForTests();
    }
    void TearDown() override {
        OVXXModelRegistry::ResetForTests();
        OVXXPluginRegistry::ResetForTests();
    }
};

// The first model registered under the name, as the binder looks it up.
i32 FindModel(const char* name) {
    // The search goes upward and stops at the first match, so a later duplicate stays hidden. The
    // stored names must not be null here, since strcmp reads them.
    for (u32 i = 0; i < OVXXModelRegistry::GetCount(); ++i) {
        if (std::strcmp(OVXXModelRegistry::GetName(i), name) == 0) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

TEST_F(OVXXRegistries, ModelEntriesAndBounds) {
    EXPECT_EQ(OVXX::RegisterCompiledModel<CounterModel>("Counter"), 1);
    EXPECT_EQ(OVXX::RegisterCompiledModel<EmptyModel>("Empty"), 1);
    EXPECT_EQ(OVXXModelRegistry::Register(nullptr, nullptr, nullptr, nullptr, nullptr), 1);  // stored unchecked
    ASSERT_EQ(OVXXModelRegistry::GetCount(), 3u);

    EXPECT_STREQ(OVXXModelRegistry::GetName(0), "Counter");
    EXPECT_EQ(OVXXModelRegistry::GetFactory(0), &OVXX::NewModel<CounterModel>);
    EXPECT_EQ(OVXXModelRegistry::GetStates(0), &CounterModel::GetStates);
    EXPECT_EQ(OVXXModelRegistry::GetHandlers(0), &CounterModel::GetHandlers);
    EXPECT_EQ(OVXXModelRegistry::GetVariables(0), &CounterModel::GetVariables);
    EXPECT_STREQ(OVXXModelRegistry::GetStates(1)()[0].name, "");
    EXPECT_EQ(OVXXModelRegistry::GetName(2), nullptr);

    // With three entries, 3 is the first index past the end, 1024 equals the capacity, and -1
    // becomes the largest u32. The getters must answer null for each instead of reading the table.
    for (u32 index : {3u, 4u, 1024u, static_cast<u32>(-1)}) {
        EXPECT_EQ(OVXXModelRegistry::GetName(index), nullptr) << index;
        EXPECT_EQ(OVXXModelRegistry::GetFactory(index), nullptr) << index;
        EXPECT_EQ(OVXXModelRegistry::GetStates(index), nullptr) << index;
        EXPECT_EQ(OVXXModelRegistry::GetHandlers(index), nullptr) << index;
        EXPECT_EQ(OVXXModelRegistry::GetVariables(index), nullptr) << index;
    }
}

TEST_F(OVXXRegistries, FullRegistriesRefuseAndLog) {
    // The same name can fill the whole registry, because duplicates take up slots like other
    // entries.
    for (u32 i = 0; i < OVXXModelRegistry::kCapacity; ++i) {
        ASSERT_EQ(OVXX::RegisterCompiledModel<EmptyModel>("Filler"), 1);
    }
    LogRecorder log;
    EXPECT_EQ(OVXX::RegisterCompiledModel<CounterModel>("Late"), 0);
    EXPECT_EQ(OVXXModelRegistry::GetCount(), 1024u);
    EXPECT_EQ(FindModel("Late"), -1);
    EXPECT_EQ(log.CountPrefix("Cannot register compiled AI model 'Late'"), 1);

    int plugins[65];
    for (u32 i = 0; i < OVXXPluginRegistry::kCapacity; ++i) {
        ASSERT_EQ(OVXXPluginRegistry::Register(reinterpret_cast<NativePlugin*>(&plugins[i]), "com.example"), 1);
    }
    EXPECT_EQ(OVXXPluginRegistry::Register(reinterpret_cast<NativePlugin*>(&plugins[64]), "late"), 0);
    EXPECT_EQ(OVXXPluginRegistry::GetCount(), 64u);
    EXPECT_EQ(OVXXPluginRegistry::GetPlugin(63), reinterpret_cast<NativePlugin*>(&plugins[63]));
    EXPECT_EQ(log.CountPrefix("Cannot register native plugin 'late'"), 1);
}

TEST_F(OVXXRegistries, PluginEntries) {
    int plugin = 0;
    EXPECT_EQ(OVXXPluginRegistry::Register(reinterpret_cast<NativePlugin*>(&plugin), "com.pelto.korva"), 1);
    EXPECT_EQ(OVXXPluginRegistry::GetCount(), 1u);
    EXPECT_STREQ(OVXXPluginRegistry::GetIdentifier(0), "com.pelto.korva");
    EXPECT_EQ(OVXXPluginRegistry::GetPlugin(0), reinterpret_cast<NativePlugin*>(&plugin));
    EXPECT_EQ(OVXXPluginRegistry::GetIdentifier(1), nullptr);
    EXPECT_EQ(OVXXPluginRegistry::GetPlugin(1), nullptr);
    EXPECT_EQ(OVXXPluginRegistry::GetPlugin(static_cast<u32>(-1)), nullptr);
}

TEST_F(OVXXRegistries, DuplicateNamesAreBothStored) {
    OVXX::RegisterCompiledModel<EmptyModel>("Other");
    OVXX::RegisterCompiledModel<EmptyModel>("Twice");
    OVXX::RegisterCompiledModel<CounterModel>("Twice");
    EXPECT_EQ(OVXXModelRegistry::GetCount(), 3u);
    // Index 0 holds "Other", so the first "Twice" is at 1 and the second at 2. The lookup must
    // give 1, and the factory there must be the one of EmptyModel.
    EXPECT_EQ(FindModel("Twice"), 1);
    EXPECT_EQ(OVXXModelRegistry::GetFactory(1), &OVXX::NewModel<EmptyModel>);
    EXPECT_EQ(FindModel("twice"), -1);  // case-sensitive
}

TEST_F(OVXXRegistries, FactoryModelsRunThroughTheirTables) {
    // Allocation totals are compared with this starting point, as other code may already hold
    // memory.
    const i32 blocks = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    OVXX::RegisterCompiledModel<CounterModel>("Counter");
    OVXX::AIModel* model = OVXXModelRegistry::GetFactory(0)();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Memory::GetAllocationCount(), blocks + 1);
    // The growth must be the full size of CounterModel. Its payload makes it larger than the base,
    // so an allocation sized for AIModel would fail here.
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes + sizeof(CounterModel));

    const OVXX::StateDescriptor* states = OVXXModelRegistry::GetStates(0)();
    EXPECT_EQ(states[0].onEnter(model), 1);
    EXPECT_EQ(states[0].onLoop(model), 20);
    EXPECT_EQ(states[0].onLeave(model), 30);
    EXPECT_STREQ(states[1].name, "");
    EXPECT_EQ(states[1].onEnter, nullptr);
    const Value arguments[] = {Value::MakeNumber(2), Value::MakeString("3")};
    // The arguments give 2 + 3 = 5, and the earlier onEnter call left entered at 1, so the result
    // is 6. Without that call it would be 5.
    EXPECT_EQ(OVXXModelRegistry::GetHandlers(0)()[0].handler(model, 2, arguments), 6);
    EXPECT_EQ(OVXXModelRegistry::GetVariables(0)()[0].type, 1u);

    delete model;  // the deleting destructor, through the base
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);

    // The refusal lasts until the end of the test, so the model has to be deleted and the totals
    // checked before this point.
    RefusingAllocator refuse;
    EXPECT_EQ(OVXX::NewModel<CounterModel>(), nullptr);
}

TEST(OVXXCompiledModelList, HoldsTheModelsInRegistrationOrder) {
    std::vector<std::string> names;
// The list is a series of macro calls, so defining the macro first decides what each line does.
// Here it keeps the name as text and ignores the second argument.
#define OVXX_COMPILED_MODEL(Name, built) names.push_back(#Name);
#include "EngineCore/OVXX/CompiledModelList.inc"
#undef OVXX_COMPILED_MODEL
    // The size is asserted first, because index 71 and back() below need a list that is long
    // enough.
    ASSERT_EQ(names.size(), 130u);
    EXPECT_EQ(names.front(), "BoatMiniGame_StonesFeedBack");
    EXPECT_EQ(names[71], "HUDAnimation");
    EXPECT_EQ(names.back(), "MainAI");
}

}  // namespace
