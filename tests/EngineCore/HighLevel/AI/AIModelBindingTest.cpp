/*
 * Checks how an AIModel is joined to things outside it: compiled member tables in a registry,
 * script packages, and script resources found by composed names. ShopModel supplies descriptor
 * tables, Register enters them under a name, and BindCompiledModel looks that name up and merges
 * the tables into the model. FakePackage plays the same part for BindScriptPackages, which picks
 * members by the names in the compiled script buffers. The remaining tests cover how script names
 * are built, which form a file version selects and which names are refused. Tests release the
 * models and scripts they create, along with the scripts they fetch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "support/AIModelFixture.h"
#include "support/LogRecorder.h"

namespace {

// The return values are all different, so calling a bound pointer shows which method it reaches: 2
// can only have come from onLoop, 5 only from onBuy.
class ShopModel : public OVXX::AIModel {
public:
    int onEnter() { return 1; }
    int onLoop() { return 2; }
    int onLeave() { return 3; }
    int onInit(int, const OVXX::AIVariable*) { return 4; }
    int onBuy(int, const OVXX::AIVariable*) { return 5; }

    // The rows sit in function-local static storage, so the returned pointer stays valid after the
    // call and can be registered for later use.
    static const OVXX::StateDescriptor* GetStates() {
        static constexpr auto kEnter = &OVXX::Thunk<ShopModel, &ShopModel::onEnter>;
        static constexpr auto kLoop = &OVXX::Thunk<ShopModel, &ShopModel::onLoop>;
        static constexpr auto kLeave = &OVXX::Thunk<ShopModel, &ShopModel::onLeave>;
        // Row order matters. The walk adds Idle and Run, then stops at Broken because its onLoop
        // is null, so Later is not added although its own row is complete. The row with an empty
        // name is the normal end of a table.
        static constexpr OVXX::StateDescriptor kStates[] = {{"Idle", kEnter, kLoop, kLeave},
                                                            {"Run", kEnter, kLoop, kLeave},
                                                            {"Broken", kEnter, nullptr, kLeave},
                                                            {"Later", kEnter, kLoop, kLeave},
                                                            {"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<ShopModel, &ShopModel::onInit>},
                                                                {"onBuy", &OVXX::Thunk<ShopModel, &ShopModel::onBuy>},
                                                                {"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        // Code 1 gives a number and 3 a boolean. Code 9 has no type behind it, so tOdd is added
        // but keeps the number type a new variable starts with. nAfterEnd sits behind the empty
        // name to show that reading ends there.
        static constexpr OVXX::VariableDescriptor kVariables[] = {
            {"sName", 1}, {"bFlag", 3}, {"tOdd", 9}, {"", 0}, {"nAfterEnd", 1}};
        return kVariables;
    }
};

// Serves as a second factory whose address differs from ShopModel's, so GetCompiledFactory can
// tell which registry entry was bound.
class OtherModel : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates() { return nullptr; }
    static const OVXX::HandlerDescriptor* GetHandlers() { return nullptr; }
    static const OVXX::VariableDescriptor* GetVariables() { return nullptr; }
};

// The table getters are ShopModel's whatever factory is passed, so entries made here differ just
// in factory and name. A null name is a valid input and is used by RegistrySearch.
void Register(OVXX::ModelFactory factory, const char* name) {
    OVXXModelRegistry::Register(factory, &ShopModel::GetStates, &ShopModel::GetHandlers, &ShopModel::GetVariables,
                                name);
}

// The name is kept as a bare pointer, so the string must outlive the package; the tests pass
// literals. The vectors do not change after construction, which keeps element addresses stable and
// lets tests compare members by pointer.
class FakePackage : public ScriptPackage {
public:
    FakePackage(const char* name, std::vector<ScriptPackageFunction> functions,
                std::vector<ScriptPackageConstant> constants)
        : mName(name), mFunctions(std::move(functions)), mConstants(std::move(constants)) {}
    const char* GetName() const override { return mName; }
    u32 GetFunctionCount() const override { return static_cast<u32>(mFunctions.size()); }
    u32 GetConstantCount() const override { return static_cast<u32>(mConstants.size()); }
    // The index is not checked, so a caller has to stay below GetFunctionCount. GetConstantAt has
    // the same precondition.
    const ScriptPackageFunction* GetFunctionAt(u32 index) const override { return &mFunctions[index]; }
    const ScriptPackageConstant* GetConstantAt(u32 index) const override { return &mConstants[index]; }

private:
    const char* mName;
    std::vector<ScriptPackageFunction> mFunctions;
    std::vector<ScriptPackageConstant> mConstants;
};

ScriptPackageFunction Function(const char* name) {
    return ScriptPackageFunction{name, nullptr, "", "", "", 0};
}

// The value 1.0 is a filler: the binding test compares the address of the constant, not what it
// holds.
ScriptPackageConstant Constant(const char* name) {
    return ScriptPackageConstant{name, OVXX::AIVariable::MakeNumber(1.0f), "", 0};
}

class AIModelBindingTest : public AIModelFixture {};

TEST_F(AIModelBindingTest, CompiledTablesDecideTheMembers) {
    Register(&OVXX::NewModel<ShopModel>, "ShopAI");
    // The registry entry is ShopAI while the model is Menus/ShopAI, so the match is made on the
    // part of the name after the slash.
    AIModel* model = NewModel("Menus/ShopAI");
    // FileOnly is in no compiled table. It is set up before the bind to show that such a state
    // survives with its script and gets no native pointer.
    Script* fileScript = NewScript("Menus/ShopAI_State_FileOnly_onEnter");
    model->AddState(String("FileOnly"));
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateEnter, fileScript);
    // This name is also in the compiled table with code 1. Binding turns the string variable into
    // a number and clears its value, so "file value" is lost and the raw field reads 0.
    model->AddVariable(String("sName"));
    model->SetVariableStringAt(0, String("file value"));

    ASSERT_TRUE(model->BindCompiledModel());
    EXPECT_EQ(model->GetCompiledFactory(), &OVXX::NewModel<ShopModel>);

    const AIModelState* fileOnly = model->FindState(String("FileOnly"));
    ASSERT_NE(fileOnly, nullptr);
    EXPECT_EQ(fileOnly->onEnterScript, fileScript);
    EXPECT_EQ(fileOnly->onEnterNative, nullptr);
    const AIModelState* idle = model->FindState(String("Idle"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->onEnterScript, nullptr);
    EXPECT_EQ(idle->emptyFlags, 0u);
    // The native pointers take an instance as their first argument, so one is made through the
    // bound factory. The test owns it and deletes it after the last native call.
    OVXX::AIModel* object = model->GetCompiledFactory()();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(idle->onLoopNative, nullptr);
    EXPECT_EQ(idle->onLoopNative(object), 2);
    EXPECT_NE(model->FindState(String("Run")), nullptr);
    EXPECT_EQ(model->FindState(String("Broken")), nullptr) << "a null onLoop ends the walk";
    EXPECT_EQ(model->FindState(String("Later")), nullptr);

    const AIModelHandler* onInit = model->FindHandler(String("onInit"));
    const AIModelHandler* onBuy = model->FindHandler(String("onBuy"));
    ASSERT_NE(onInit, nullptr);
    ASSERT_NE(onBuy, nullptr);
    // The flag is derived from the handler name: onInit is left without it, onBuy gets it,
    // although both come from the same table.
    EXPECT_EQ(onInit->flags & AIModelHandler::kUserHandler, 0);
    EXPECT_EQ(onBuy->flags & AIModelHandler::kUserHandler, AIModelHandler::kUserHandler);
    EXPECT_EQ(onBuy->native(object, 0, nullptr), 5);
    delete object;

    // FindVariable returns a negative index for an unknown name, which the cast would turn into a
    // huge one. The lookup therefore relies on the variable being present, as sName has been since
    // before the bind.
    const AIModelVariable* name = model->GetVariableAt(static_cast<u32>(model->FindVariable(String("sName"))));
    EXPECT_EQ(name->defaultValue.type, AIVariable::kTypeNumber) << "compiled type wins";
    EXPECT_EQ(name->defaultValue.a, 0u);
    const AIModelVariable* flag = model->GetVariableAt(static_cast<u32>(model->FindVariable(String("bFlag"))));
    EXPECT_EQ(flag->defaultValue.type, AIVariable::kTypeBoolean);
    const AIModelVariable* odd = model->GetVariableAt(static_cast<u32>(model->FindVariable(String("tOdd"))));
    EXPECT_EQ(odd->defaultValue.type, AIVariable::kTypeNumber) << "unknown codes change nothing";
    EXPECT_LT(model->FindVariable(String("nAfterEnd")), 0);

    fileScript->Release();
    model->Release();
}

// Entries are searched in the order they were registered. ShopAI is there twice, with different
// factories, and the earlier one wins.
TEST_F(AIModelBindingTest, RegistrySearch) {
    Register(&OVXX::NewModel<OtherModel>, "Other");
    Register(&OVXX::NewModel<OtherModel>, nullptr);
    Register(&OVXX::NewModel<ShopModel>, "ShopAI");
    Register(&OVXX::NewModel<OtherModel>, "ShopAI");

    AIModel* shop = NewModel("ShopAI");
    EXPECT_TRUE(shop->BindCompiledModel());
    EXPECT_EQ(shop->GetCompiledFactory(), &OVXX::NewModel<ShopModel>) << "the lower index binds";

    // ShopA is a prefix of ShopAI and still finds nothing, so whole names are compared. A failed
    // bind leaves the state table empty.
    AIModel* missing = NewModel("ShopA");
    EXPECT_FALSE(missing->BindCompiledModel());
    EXPECT_EQ(missing->GetStates().GetCount(), 0u);

    AIModel* unnamed = NewModel("Menus/");
    EXPECT_TRUE(unnamed->BindCompiledModel()) << "an empty short name matches a null registry name";
    EXPECT_EQ(unnamed->GetCompiledFactory(), &OVXX::NewModel<OtherModel>);
    shop->Release();
    missing->Release();
    unnamed->Release();
}

// The second bind finds no entry for the new name and logs that, yet returns true because the
// factory from the first bind is still set.
TEST_F(AIModelBindingTest, RenamedModelKeepsItsEarlierFactory) {
    Register(&OVXX::NewModel<ShopModel>, "ShopAI");
    AIModel* model = static_cast<AIModel*>(AIModel::Create());
    model->SetName(String("ShopAI"));
    ASSERT_TRUE(model->BindCompiledModel());
    // Idle is removed as a probe: if the second bind walked the compiled tables again, the state
    // would come back.
    model->RemoveState(String("Idle"));
    model->SetName(String("Renamed"));
    // Created after the first bind so that the count covers the second one alone.
    LogRecorder log;
    EXPECT_TRUE(model->BindCompiledModel());
    EXPECT_EQ(model->GetCompiledFactory(), &OVXX::NewModel<ShopModel>);
    EXPECT_EQ(model->FindState(String("Idle")), nullptr) << "tables left alone";
    EXPECT_EQ(log.CountPrefix("AIModel 'Renamed' has no compiled model"), 1);
    model->Release();
}

// Scripts are gathered from states, then functions, then handlers, without removing repeats. The
// loop script is dropped by its empty flag, which leaves shared twice from enter and leave, then
// other twice: four entries.
TEST_F(AIModelBindingTest, CollectScriptsSkipsEmptyBodiesAndKeepsRepeats) {
    AIModel* model = NewModel("M");
    Script* shared = NewScript("shared");
    Script* other = NewScript("other");
    model->AddState(String("Idle"));
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateEnter, shared);
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateLeave, shared);
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateLoop, other);
    model->SetStateEmptyFlagsAt(0, AIModelState::kEmptyLoop);
    model->AddHandler(String("onA"));
    model->SetHandlerScriptAt(0, other);
    model->AddFunction(String("f"));
    model->SetFunctionScriptAt(0, other);

    AIModel::ScriptList scripts;
    scripts.Add(nullptr);  // emptied first
    EXPECT_TRUE(model->CollectScripts(scripts));
    ASSERT_EQ(scripts.GetCount(), 4u);
    EXPECT_EQ(scripts[0], shared);
    EXPECT_EQ(scripts[1], shared);
    EXPECT_EQ(scripts[2], other) << "function";
    EXPECT_EQ(scripts[3], other) << "handler";

    // Every source is now shut off: the handler by its empty flag, the function by removal, and
    // the state by 0x7, which covers enter, loop and leave together. With nothing to collect the
    // result is false, and the four old entries are cleared.
    model->SetHandlerFlagsAt(0, AIModelHandler::kEmptyBody);
    model->RemoveFunctionAt(0);
    model->SetStateEmptyFlagsAt(0, 0x7);
    EXPECT_FALSE(model->CollectScripts(scripts));
    EXPECT_EQ(scripts.GetCount(), 0u);
    shared->Release();
    other->Release();
    model->Release();
}

TEST_F(AIModelBindingTest, ScriptPackagesBindByTheNamesTheBuffersUse) {
    AIModel* model = NewModel("M");
    Script* script = NewScript("s");
    // The names are separated by zero bytes. Taking one from sizeof drops the terminator the
    // compiler adds but keeps the written one, so 37 bytes are appended. The buffer has log_
    // rather than log, and the function log is still bound.
    const char compiled[] = "peltoLog\0log_\0kLevel\0korvaGame\0spawn\0";
    script->GetCompiled().Append(sizeof(compiled) - 1, compiled);
    model->AddHandler(String("onA"));
    model->SetHandlerScriptAt(0, script);

    // A member is bound when both its package and its own name occur in the buffer. warn and
    // kOther do not occur and are left out; unusedPkg is left out as a whole although its function
    // log would match.
    FakePackage log("peltoLog", {Function("log"), Function("warn")}, {Constant("kLevel"), Constant("kOther")});
    FakePackage again("peltoLog", {Function("log")}, {});
    FakePackage unused("unusedPkg", {Function("log")}, {});
    FakePackage game("korvaGame", {Function("spawn"), Function("spawn")}, {});
    // The null entry checks that a gap in the array is stepped over, and that the packages after
    // it are still bound.
    ScriptPackage* packages[] = {&log, nullptr, &unused, &again, &game};

    EXPECT_TRUE(model->BindScriptPackages(packages, 5));
    // This refers to the model's own table, not a copy, so the checks after the second
    // BindScriptPackages call see it emptied through the same reference.
    const AIModel::PackageMemberTable& functions = model->GetPackageFunctions();
    ASSERT_EQ(functions.GetCount(), 2u);
    u32 index = 0;
    ASSERT_TRUE(functions.Find(String("peltoLog.log"), &index));
    EXPECT_EQ(functions.GetValueAt(index).package, &log) << "a repeated key keeps the first";
    EXPECT_EQ(functions.GetValueAt(index).GetFunction(), log.GetFunctionAt(0));
    ASSERT_TRUE(functions.Find(String("korvaGame.spawn"), &index));
    EXPECT_EQ(functions.GetValueAt(index).GetFunction(), game.GetFunctionAt(0));
    const AIModel::PackageMemberTable& constants = model->GetPackageConstants();
    ASSERT_EQ(constants.GetCount(), 1u);
    EXPECT_STREQ(constants.GetKeyAt(0).GetText(), "peltoLog.kLevel");
    EXPECT_EQ(constants.GetValueAt(0).GetConstant(), log.GetConstantAt(0));

    // Without packages or scripts the tables are emptied.
    EXPECT_TRUE(model->BindScriptPackages(nullptr, 0));
    EXPECT_EQ(functions.GetCount(), 0u);
    EXPECT_EQ(constants.GetCount(), 0u);
    script->Release();
    model->Release();
}

TEST_F(AIModelBindingTest, ScriptNamesForEveryMemberKind) {
    AIModel* model = NewModel("Menus/ShopAI");
    using Kind = AIModel::ScriptKind;
    using Group = AIModel::ScriptGroup;
    // The group is passed by pointer, and null selects the current naming. These constants give
    // the old groups an address the case table can hold.
    const Group base = Group::kBase;
    const Group meta = Group::kMeta;
    struct Case {
        Kind kind;
        const Group* group;
        const char* expected;
    } cases[] = {
        {Kind::kFunction, nullptr, "Menus/ShopAI_Function_x"},
        {Kind::kStateEnter, nullptr, "Menus/ShopAI_State_x_onEnter"},
        {Kind::kStateLoop, nullptr, "Menus/ShopAI_State_x_onLoop"},
        {Kind::kStateLeave, nullptr, "Menus/ShopAI_State_x_onLeave"},
        {Kind::kHandler, nullptr, "Menus/ShopAI_Handler_x"},
        {Kind::kFunction, &base, "Menus/ShopAI_BaseFunction_x"},
        {Kind::kFunction, &meta, "Menus/ShopAI_MetaFunction_x"},
        {Kind::kStateEnter, &base, "Menus/ShopAI_BaseState_x_onEnter"},
        {Kind::kStateLoop, &base, "Menus/ShopAI_BaseState_x_onLoop"},
        {Kind::kStateLeave, &base, "Menus/ShopAI_BaseState_x_onLeave"},
        {Kind::kHandler, &meta, "Menus/ShopAI_MetaHandler_x"},
    };
    // A group puts its word in front of the kind: Function becomes BaseFunction or MetaFunction.
    // The state suffixes such as _onEnter stay the same in both forms.
    for (const Case& c : cases) {
        String name;
        EXPECT_TRUE(model->MakeScriptName(c.kind, c.group, String("x"), name));
        EXPECT_STREQ(name.GetText(), c.expected);
    }
    model->Release();
}

// Both scripts exist, so the result shows which name was looked up. Version 10 uses the current
// name even though a group is passed; version 4 uses the old name. A fetched script carries a
// reference that the caller must release.
TEST_F(AIModelBindingTest, FetchUsesNewOrOldNamesByVersion) {
    AIModel* model = NewModel("Menus/ShopAI");
    Script* current = NewScript("Menus/ShopAI_Handler_onBuy");
    Script* old = NewScript("Menus/ShopAI_MetaHandler_onBuy");
    using Kind = AIModel::ScriptKind;

    AIScript* fetched = model->FetchMemberScript(Kind::kHandler, AIModel::ScriptGroup::kMeta, String("onBuy"), 10);
    EXPECT_EQ(fetched, current);
    fetched->Release();
    fetched = model->FetchMemberScript(Kind::kHandler, AIModel::ScriptGroup::kMeta, String("onBuy"), 4);
    EXPECT_EQ(fetched, old) << "the runtime flag keeps old names";
    fetched->Release();

    // With the flag at 0, version 4 no longer settles for the old name and depends on a file copy,
    // which fails here and gives null. The flag goes back to 1 before the result is checked, so
    // nothing later runs with it cleared.
    Kernel::GetInstance()->SetRuntimeFlag(0);
    fetched = model->FetchMemberScript(Kind::kHandler, AIModel::ScriptGroup::kMeta, String("onBuy"), 4);
    Kernel::GetInstance()->SetRuntimeFlag(1);
    EXPECT_EQ(fetched, nullptr) << "the platform file copy fails";

    current->Release();
    old->Release();
    model->Release();
}

TEST_F(AIModelBindingTest, MemberNamesThatLeaveTheFolderAreRefused) {
    AIModel* model = NewModel("M");
    // The explicit length 3 keeps the zero byte and the b after it; a plain C string would end
    // after the a.
    const std::string withNul("a\0b", 3);
    String nul;
    nul.AppendBytes(3, withNul.data());
    // Two dots are refused anywhere in the name, as in a..b, not just as a path step. Backslashes
    // and embedded zero bytes are refused too.
    const String names[] = {String("../../etc"), String("a..b"), String("a\\b"), nul};
    for (const String& member : names) {
        LogRecorder log;
        AIScript* fetched =
            model->FetchMemberScript(AIModel::ScriptKind::kHandler, AIModel::ScriptGroup::kMeta, member, 10);
        EXPECT_EQ(fetched, nullptr);
        EXPECT_EQ(log.CountPrefix("AIModel 'M': refused member name"), 1);
        EXPECT_EQ(log.Count("Bad resource file name"), 0) << "refused before the factory";
    }
    // The one resource counted is the model itself.
    EXPECT_EQ(mFactory.CountPersistentResources(), 1u) << "no script was created";

    // A sub-folder inside the model's folder is fine.
    AIScript* nested =
        model->FetchMemberScript(AIModel::ScriptKind::kFunction, AIModel::ScriptGroup::kBase, String("sub/f"), 10);
    ASSERT_NE(nested, nullptr);
    // The group is kBase, but version 10 selects the current form, so the name has Function and
    // not BaseFunction.
    EXPECT_STREQ(nested->GetName().GetText(), "M_Function_sub/f");
    nested->Release();
    model->Release();

    // Here the member name f is acceptable, but the composed name starts with a slash because the
    // model's name does. This is caught by a second check, on the whole script name, with its own
    // message.
    AIModel* absolute = static_cast<AIModel*>(AIModel::Create());
    absolute->SetName(String("/abs"));
    LogRecorder log;
    EXPECT_EQ(absolute->FetchMemberScript(AIModel::ScriptKind::kFunction, AIModel::ScriptGroup::kBase, String("f"), 10),
              nullptr);
    EXPECT_EQ(log.CountPrefix("AIModel '/abs': refused script name"), 1);
    absolute->Release();
}

}  // namespace
