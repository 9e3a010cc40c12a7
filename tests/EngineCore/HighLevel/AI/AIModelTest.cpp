/*
 * Checks how an AIModel keeps its variables, functions, states and handlers: naming, order, index
 * checks, script references, the modified mark, dependency lists and clean-up. Tests build a model
 * through the fixture, fill it with the Add and Set calls, then read it back or look scripts up by
 * name to see whether they are still alive. Scripts are counted references: NewScript gives the
 * test one, each slot that is set adds one, and a script disappears from lookup when the last is
 * released. Calls ending in At work on positions in the tables, so an entry must have been added
 * before its index is used.
 */
#include "EngineCore/HighLevel/AI/AIModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/AIModelFixture.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

// Works for a table of any value type that offers GetCount and GetKeyAt. The keys come back in
// index order, so comparing the result checks the table's sorting too.
std::vector<std::string> Keys(const auto& table) {
    std::vector<std::string> keys;
    for (u32 i = 0; i < table.GetCount(); ++i) {
        keys.emplace_back(table.GetKeyAt(i).GetText());
    }
    return keys;
}

// Both have a readable function header. The first has just a Lua comment between header and end,
// which counts as empty; the second has one statement, which doesn't.
const char* kEmptyBody = "function A.f ( )\n  -- nothing\nend\n";
const char* kFullBody = "function A.f ( )\n  x = 1\nend\n";

class AIModelTest : public AIModelFixture {};

TEST_F(AIModelTest, FactoryMakesSavableModelsOfType8) {
    // The type number is written out here, so a change to the number, the folder or the extension
    // shows up as a failure instead of passing along with the constant.
    EXPECT_STREQ(ResourceFactory::GetTypeFolderOf(8), "AIModels/");
    EXPECT_STREQ(ResourceFactory::GetDefaultExtensionOf(8), "aim");
    AIModel* model = NewModel("Shop");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetType(), 8);
    EXPECT_TRUE(model->HasFlag(Resource::kFlagSavable));
    EXPECT_EQ(model->GetCompiledFactory(), nullptr);
    model->Release();
}

TEST_F(AIModelTest, FailedAllocationLogsAndYieldsNothing) {
    LogRecorder log;
    Resource* created = nullptr;
    {
        // The inner block limits the refusal to the one Create call; the checks after it need to
        // allocate again. The recorder is made outside, so it is listening when the message is
        // logged and can still be asked afterwards.
        RefusingAllocator refuse;
        created = AIModel::Create();
    }
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(log.Contains("Not enough memory to allocate AIModel"));
}

TEST_F(AIModelTest, NameParts) {
    // The name splits at the last slash. Everything before it is a single folder entry, so
    // "Menus/Shop/ShopAI" gives one entry "Menus/Shop", not two. Without a slash the list is
    // empty, and with a slash at the end the short name is empty.
    struct Case {
        const char* name;
        const char* shortName;
        std::vector<std::string> folders;
    } cases[] = {
        {"Menus/Shop/ShopAI", "ShopAI", {"Menus/Shop"}},
        {"ShopAI", "ShopAI", {}},
        {"Menus/", "", {"Menus"}},
    };
    for (const Case& c : cases) {
        AIModel* model = static_cast<AIModel*>(AIModel::Create());
        model->SetName(String(c.name));
        EXPECT_STREQ(model->GetShortName().GetText(), c.shortName) << c.name;
        std::vector<std::string> folders;
        for (u32 i = 0; i < model->GetPackageFolders().GetCount(); ++i) {
            folders.emplace_back(model->GetPackageFolders()[i].GetText());
        }
        EXPECT_EQ(folders, c.folders) << c.name;
        // A second name replaces the parts.
        model->SetName(String("Other"));
        // "Other" has no slash, so a folder left over from the first name would show up in this
        // count.
        EXPECT_EQ(model->GetPackageFolders().GetCount(), 0u);
        model->Release();
    }
}

TEST_F(AIModelTest, VariablesAreSortedByLengthThenBytesAndNamesStayUnique) {
    AIModel* model = NewModel("M");
    for (const char* name : {"zeta", "b", "alpha"}) {
        ASSERT_TRUE(model->AddVariable(String(name)));
    }
    // Shorter names come first: "b" has 1 character, "zeta" 4 and "alpha" 5. Plain alphabetical
    // order would have put "alpha" in front.
    EXPECT_EQ(Keys(model->GetVariables()), (std::vector<std::string>{"b", "zeta", "alpha"}));
    // An index is only good for the table as it stands, because a name added later can sort in
    // front of it. It is therefore looked up once all three names are in.
    const u32 zeta = static_cast<u32>(model->FindVariable(String("zeta")));
    ASSERT_TRUE(model->SetVariableNumberAt(zeta, 7.0f));
    // Adding a name that is present returns false and must leave the entry alone: the 7 set above
    // survives and the count stays at 3.
    EXPECT_FALSE(model->AddVariable(String("zeta")));
    EXPECT_FLOAT_EQ(model->GetVariableAt(zeta)->defaultValue.GetNumber(), 7.0f);
    EXPECT_EQ(model->GetVariables().GetCount(), 3u);
    // A new variable is a number 0.
    const AIModelVariable* b = model->GetVariableAt(static_cast<u32>(model->FindVariable(String("b"))));
    EXPECT_EQ(b->defaultValue.type, AIVariable::kTypeNumber);
    EXPECT_EQ(b->defaultValue.a, 0u);

    Script* script = NewScript("M_Handler_onX");
    ASSERT_TRUE(model->AddHandler(String("onX")));
    ASSERT_TRUE(model->SetHandlerScriptAt(0, script));
    // The same rule for handlers: the refused second onX must not drop the script already attached
    // to the first.
    EXPECT_FALSE(model->AddHandler(String("onX")));
    EXPECT_EQ(model->GetHandlerAt(0)->script, script);
    script->Release();
    model->Release();
}

// Follows the reference counts of one script that a single state holds and one that several slots
// share.
TEST_F(AIModelTest, RemovingAStateReleasesItsScripts) {
    AIModel* model = NewModel("M");
    Script* only = NewScript("M_State_Idle_onEnter");
    Script* shared = NewScript("shared");
    ASSERT_TRUE(model->AddState(String("Idle")));
    ASSERT_TRUE(model->AddState(String("Run")));
    const u32 idle = static_cast<u32>(model->FindStateIndex(String("Idle")));
    const u32 run = static_cast<u32>(model->FindStateIndex(String("Run")));
    model->SetStateScriptAt(idle, AIModel::ScriptKind::kStateEnter, only);
    model->SetStateScriptAt(idle, AIModel::ScriptKind::kStateLoop, shared);
    model->SetStateScriptAt(idle, AIModel::ScriptKind::kStateLeave, shared);
    model->SetStateScriptAt(run, AIModel::ScriptKind::kStateLoop, shared);
    // One reference from NewScript, two from Idle's loop and leave slots, one from Run's loop
    // slot.
    EXPECT_EQ(shared->GetRefCount(), 4);
    // Leaves the state as the sole holder, so removing Idle destroys the script. The pointer must
    // not be used after that, which is why the check goes by name.
    only->Release();

    EXPECT_TRUE(model->RemoveState(String("Idle")));
    EXPECT_EQ(FindScript("M_State_Idle_onEnter"), nullptr) << "held only by the state";
    // Idle gave back one reference for each of its two slots, 4 - 2 = 2. The test and Run hold the
    // rest.
    EXPECT_EQ(shared->GetRefCount(), 2) << "still held by Run";
    EXPECT_EQ(model->FindState(String("Idle")), nullptr);
    ASSERT_NE(model->FindState(String("Run")), nullptr);
    EXPECT_EQ(model->FindState(String("Run"))->onLoopScript, shared);

    // Removing a function or handler that shares the script keeps it too.
    ASSERT_TRUE(model->AddFunction(String("f")));
    model->SetFunctionScriptAt(0, shared);
    EXPECT_TRUE(model->RemoveFunctionAt(0));
    // Setting the function's script raised the count to 3 and removing the function brought it
    // back to 2.
    EXPECT_EQ(shared->GetRefCount(), 2);
    shared->Release();
    // The test's own reference is gone by now, so Run holds the last one; destroying the model has
    // to release it, and with it the script.
    model->Release();
    EXPECT_EQ(FindScript("shared"), nullptr);
}

TEST_F(AIModelTest, EveryEditingOperationMarksTheModelModified) {
    AIModel* model = NewModel("M");
    AIVariableArray items;
    AIVariableHashTable entries;
    // The lambdas capture by reference and work on the one model. The Clear calls are paired with
    // true through the comma operator so that every entry fits the same bool signature. To cover
    // another editing call, add it here; if it works on an index, 0 is valid for all four tables.
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"ClearVariables", [&] { return model->ClearVariables(), true; }},
        {"ClearFunctions", [&] { return model->ClearFunctions(), true; }},
        {"ClearStates", [&] { return model->ClearStates(), true; }},
        {"ClearHandlers", [&] { return model->ClearHandlers(), true; }},
        {"RemoveVariable", [&] { return model->RemoveVariable(String("v")); }},
        {"RemoveFunction", [&] { return model->RemoveFunction(String("f")); }},
        {"RemoveState", [&] { return model->RemoveState(String("s")); }},
        {"RemoveHandler", [&] { return model->RemoveHandler(String("h")); }},
        {"RemoveFunctionAt", [&] { return model->RemoveFunctionAt(0); }},
        {"RemoveStateAt", [&] { return model->RemoveStateAt(0); }},
        {"RemoveHandlerAt", [&] { return model->RemoveHandlerAt(0); }},
        {"SetInitialStateAt", [&] { return model->SetInitialStateAt(0); }},
        {"SetVariableTypeAt", [&] { return model->SetVariableTypeAt(0, AIVariable::kTypeString); }},
        {"SetVariableNumberAt", [&] { return model->SetVariableNumberAt(0, 2.0f); }},
        {"SetVariableBooleanAt", [&] { return model->SetVariableBooleanAt(0, 1); }},
        {"SetVariableStringAt", [&] { return model->SetVariableStringAt(0, String("s")); }},
        {"SetVariableTableAt", [&] { return model->SetVariableTableAt(0, items); }},
        {"SetVariableHashTableAt", [&] { return model->SetVariableHashTableAt(0, entries); }},
        {"SetVariableXMLAt", [&] { return model->SetVariableXMLAt(0, nullptr); }},
        {"SetVariableInfoTextAt", [&] { return model->SetVariableInfoTextAt(0, String("i")); }},
        {"SetVariableInfoText2At", [&] { return model->SetVariableInfoText2At(0, String("j")); }},
        {"SetVariableInfoByteAt", [&] { return model->SetVariableInfoByteAt(0, 3); }},
        {"SetVariableInfoFlagAt", [&] { return model->SetVariableInfoFlagAt(0, false); }},
    };
    for (const auto& [name, operation] : operations) {
        // Earlier operations may have cleared or removed entries, so all four are added again
        // before each one. Where a name is still there the call is refused, which does no harm.
        model->AddVariable(String("v"));
        model->AddFunction(String("f"));
        model->AddState(String("s"));
        model->AddHandler(String("h"));
        // Has to come after the Add calls and right before the operation, or a mark left by the
        // adding would hide an operation that sets none.
        model->SetModified(false);
        // The result is dropped on purpose: what counts here is the modified mark.
        operation();
        EXPECT_TRUE(model->IsModified()) << name;
    }
    model->Release();
}

TEST_F(AIModelTest, VariableSettersAndInfoFlag) {
    AIModel* model = NewModel("M");
    model->AddVariable(String("v"));
    AIModelVariable* v = model->GetVariableAt(0);
    model->SetVariableStringAt(0, String("text"));
    EXPECT_STREQ(v->defaultValue.GetString(), "text");
    // The value is stored as given, not reduced to 0 or 1: 5 is still 5 in the raw field, while
    // the type changes from string to boolean.
    model->SetVariableBooleanAt(0, 5);
    EXPECT_EQ(v->defaultValue.type, AIVariable::kTypeBoolean);
    EXPECT_EQ(v->defaultValue.a, 5u);
    // The sense is inverted: passing false sets bit 0 of infoFlags and passing true clears it, so
    // a value of 0 stands for true.
    model->SetVariableInfoFlagAt(0, false);
    EXPECT_EQ(v->infoFlags, 1u);
    model->SetVariableInfoFlagAt(0, true);
    EXPECT_EQ(v->infoFlags, 0u);
    model->AddState(String("Idle"));
    model->SetInitialStateAt(0);
    // The initial state is set by index but read back as a name.
    EXPECT_STREQ(model->GetInitialState().GetText(), "Idle");
    model->Release();
}

// An index equal to the count is already refused: with one variable and one state, 1 is out of
// range, and in the empty function and handler tables so is 0.
TEST_F(AIModelTest, IndexFormsRefuseIndexesPastTheCount) {
    AIModel* model = NewModel("M");
    model->AddVariable(String("v"));
    model->AddState(String("s"));
    LogRecorder log;
    EXPECT_FALSE(model->SetVariableNumberAt(1, 1.0f));
    EXPECT_FALSE(model->RemoveStateAt(1));
    EXPECT_FALSE(model->RemoveFunctionAt(0));
    EXPECT_FALSE(model->RemoveHandlerAt(7));
    EXPECT_FALSE(model->SetInitialStateAt(1));
    // Each of the five refused calls logs one line that starts with the model's name. The recorder
    // is made after the Add calls, so it hears these alone.
    EXPECT_EQ(log.CountPrefix("AIModel 'M': "), 5);
    // The entries that do exist must come through the refused calls unchanged.
    EXPECT_EQ(model->GetStates().GetCount(), 1u);
    EXPECT_FLOAT_EQ(model->GetVariableAt(0)->defaultValue.GetNumber(), 0.0f);
    model->Release();
}

TEST_F(AIModelTest, UserHandlerNames) {
    // Names the engine itself calls; none of them may count as a user handler.
    const char* engineHandlers[] = {
        "onInit",
        "onEnterFrame",
        "onMouseMove",
        "onMouseWheel",
        "onMouseButtonDown",
        "onMouseButtonUp",
        "onKeyboardKeyDown",
        "onKeyboardKeyUp",
        "onJoypadStickMove",
        "onJoypadButtonDown",
        "onJoypadButtonPressureChange",
        "onJoypadButtonUp",
        "onJoypadMove",
        "onJoypadIRMove",
        "onJoypadIRPointerMove",
        "onSensorCollision",
        "onSensorCollisionBegin",
        "onSensorCollisionEnd",
        "onActivate",
        "onDeactivate",
        "onUserEnterSession",
        "onUserLeaveSession",
        "onUserEnterScene",
        "onUserLeaveScene",
        "onTouchSequenceBegin",
        "onTouchSequenceChange",
        "onTouchSequenceEnd",
        "onApplicationWillQuit",
        "onApplicationWillPause",
        "onApplicationHasResumed",
    };
    // Guards the list above: dropping a name by accident would otherwise just test less without
    // failing.
    EXPECT_EQ(std::size(engineHandlers), 30u);
    for (const char* name : engineHandlers) {
        EXPECT_FALSE(AIModel::IsUserHandlerName(String(name))) << name;
    }
    // The match covers the whole name and its case. A longer name that starts with "onInit", a
    // lower-case "oninit" and one with a trailing space are all user names, and so is the empty
    // string.
    for (const char* name : {"onInitialize", "oninit", "", "onInit ", "onBuy"}) {
        EXPECT_TRUE(AIModel::IsUserHandlerName(String(name))) << name;
    }
}

TEST_F(AIModelTest, UserFunctionNames) {
    // These nine are reserved for functions, compared in the same exact way: "sendEvent" is
    // refused as a user name, "sendevent" is not.
    for (const char* name : {"setBaseVariable", "getLinkedObject", "getLinkedUser", "changeState", "sendStateChange",
                             "postStateChange", "sendEvent", "postEvent", "callNativePluginFunction"}) {
        EXPECT_FALSE(AIModel::IsUserFunctionName(String(name))) << name;
    }
    for (const char* name : {"sendevent", "", "tick"}) {
        EXPECT_TRUE(AIModel::IsUserFunctionName(String(name))) << name;
    }
}

// The first argument picks the resource type, where 5 is scripts and 6 is XML, and kAllTypes takes
// both. The result tells whether the call added something to the list, not whether the model has
// dependencies.
TEST_F(AIModelTest, CollectDependencies) {
    AIModel* model = NewModel("M");
    Script* shared = NewScript("M_shared");
    Script* handler = NewScript("M_Handler_onX");
    model->AddState(String("Idle"));
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateEnter, shared);
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateLoop, shared);
    model->AddHandler(String("onX"));
    model->SetHandlerScriptAt(0, handler);
    // A new variable is a number, so it adds nothing to the list for type 6.
    model->AddVariable(String("n"));

    ResourceReferenceList list;
    EXPECT_FALSE(model->CollectDependencies(6, list, false, 0)) << "no xml variable";
    EXPECT_EQ(list.GetCount(), 0u);

    EXPECT_TRUE(model->CollectDependencies(Resource::kAllTypes, list, false, 0));
    // The shared script sits in two slots but is listed once, and scripts of states come before
    // those of handlers.
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].type, 5);
    EXPECT_STREQ(list[0].name.GetText(), "M_shared");
    EXPECT_STREQ(list[1].name.GetText(), "M_Handler_onX");
    // The same list is passed again: both names are in it already, so nothing is added and the
    // result is false.
    EXPECT_FALSE(model->CollectDependencies(Resource::kAllTypes, list, false, 0)) << "nothing new";

    // Flagged-only keeps the flagged scripts.
    ResourceReferenceList flagged;
    // Neither script is flagged yet, so the third argument filters out both. Once the handler's
    // script has the flag, it is the one entry added.
    EXPECT_FALSE(model->CollectDependencies(5, flagged, true, 0));
    handler->SetFlag(Resource::kFlagSelected);
    EXPECT_TRUE(model->CollectDependencies(5, flagged, true, 0));
    EXPECT_EQ(flagged.GetCount(), 1u);
    shared->Release();
    handler->Release();
    model->Release();
}

TEST_F(AIModelTest, TestFlag4FollowsXmlTemplatesAndFlaggedScripts) {
    AIModel* model = NewModel("M");
    model->AddVariable(String("x"));
    model->SetVariableTypeAt(0, AIVariable::kTypeXML);
    // Choosing the XML type already creates a document, as the non-null check below shows, but one
    // that was not made from a template doesn't count.
    EXPECT_FALSE(model->TestFlag4());
    // A reference into the model's table; no variable is added or removed while it is in use.
    AIVariable& value = model->GetVariableAt(0)->defaultValue;
    ASSERT_NE(value.xml, nullptr);
    mXml.CreateFromTemplate(value.xml, String("Data/Levels"));
    EXPECT_TRUE(model->TestFlag4()) << "a template default counts whatever its flags";

    ResourceReferenceList list;
    // The template's name is what gets listed as the type 6 dependency.
    EXPECT_TRUE(model->CollectDependencies(6, list, false, 0));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].type, 6);
    EXPECT_STREQ(list[0].name.GetText(), "Data/Levels");

    AIModel* plain = NewModel("P");
    // This model has no variables or scripts, so its own flag is enough to make the answer true.
    plain->SetFlag(Resource::kFlagSelected);
    EXPECT_TRUE(plain->TestFlag4());
    plain->Release();
    model->Release();
}

TEST_F(AIModelTest, RefreshEmptyFlagsFollowsTheScripts) {
    AIModel* model = NewModel("M");
    Script* empty = NewScript("e", kEmptyBody);
    Script* full = NewScript("f", kFullBody);
    // Without a function header the text can't be judged. Such a script must come out as not
    // empty, even if the flag was set before.
    Script* unknown = NewScript("u", "no header at all");
    model->AddState(String("Idle"));
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateEnter, empty);
    model->SetStateScriptAt(0, AIModel::ScriptKind::kStateLoop, full);
    model->SetStateEmptyFlagsAt(0, AIModelState::kEmptyLoop);  // stale
    // The three names are equally long and added in byte order, so they have the indexes 0, 1 and
    // 2 whether the table sorts or just appends.
    model->AddHandler(String("onA"));
    model->AddHandler(String("onB"));
    model->AddHandler(String("onC"));
    model->SetHandlerScriptAt(0, empty);
    model->SetHandlerScriptAt(1, unknown);
    // Both bits are set so that the check can tell clearing kEmptyBody from wiping the whole
    // field: kUserHandler has to stay.
    model->SetHandlerFlagsAt(1, AIModelHandler::kEmptyBody | AIModelHandler::kUserHandler);
    model->SetModelFlags(0x3);
    // Everything above marked the model as modified; clearing it here lets the later check see the
    // refresh alone.
    model->SetModified(false);

    model->RefreshEmptyFlags();
    // onEnter empty, onLoop full, onLeave has no script.
    EXPECT_EQ(model->GetStateAt(0)->emptyFlags, AIModelState::kEmptyEnter | AIModelState::kEmptyLeave);
    EXPECT_EQ(model->GetHandlerAt(0)->flags, AIModelHandler::kEmptyBody);
    EXPECT_EQ(model->GetHandlerAt(1)->flags, AIModelHandler::kUserHandler) << "cannot tell: cleared";
    EXPECT_EQ(model->GetHandlerAt(2)->flags, AIModelHandler::kEmptyBody) << "no script";
    // Of the bits 0x3 set before, the refresh clears bit 0 and keeps bit 1.
    EXPECT_EQ(model->GetModelFlags(), 0x2u);
    EXPECT_TRUE(model->IsModified());

    // A refresh that finds all flags right must not mark the model, or merely calling it would
    // make an unchanged model look edited.
    model->SetModified(false);
    model->RefreshEmptyFlags();
    EXPECT_FALSE(model->IsModified()) << "nothing changed the second time";
    empty->Release();
    full->Release();
    unknown->Release();
    model->Release();
}

TEST_F(AIModelTest, ReleaseScriptBuffersFreesOnce) {
    AIModel* model = NewModel("M");
    Script* script = NewScript("s", kFullBody);
    model->AddFunction(String("f"));
    model->SetFunctionScriptAt(0, script);
    // Four bytes: the three letters and the terminating zero. The script needs some compiled data,
    // or there would be nothing to free.
    script->GetCompiled().Append(4, "abc");
    model->ReleaseScriptBuffers();
    // Both size and capacity must be 0, since a buffer that was just emptied would still hold its
    // memory. The source text is left alone.
    EXPECT_EQ(script->GetCompiled().GetSize(), 0u);
    EXPECT_EQ(script->GetCompiled().GetCapacity(), 0u);
    EXPECT_STREQ(script->GetSource().GetText(), kFullBody);
    EXPECT_EQ(model->GetRuntimeFlags(), AIModel::kRuntimeBuffersReleased);

    // The runtime flag set by the first call turns later ones into no-ops, so data compiled
    // afterwards stays: the size is still 4.
    script->GetCompiled().Append(4, "xyz");
    model->ReleaseScriptBuffers();
    EXPECT_EQ(script->GetCompiled().GetSize(), 4u) << "second call does nothing";
    script->Release();
    model->Release();
}

// Gives the model one thing of each kind it must free: a folder name, a table value, an info text,
// an XML document and a script reference.
TEST_F(AIModelTest, DestructionFreesEverything) {
    AIModel* model = NewModel("Menus/M");
    Script* script = NewScript("s");
    model->AddVariable(String("t"));
    model->SetVariableTypeAt(0, AIVariable::kTypeTable);
    model->SetVariableInfoTextAt(0, String("info"));
    model->AddVariable(String("x"));
    // Index 1 is "x": both names have one character and "t" sorts before it.
    model->SetVariableTypeAt(1, AIVariable::kTypeXML);
    model->AddHandler(String("onX"));
    model->SetHandlerScriptAt(0, script);
    // The handler now holds the last reference, so the script can only vanish if the model's
    // destruction releases it.
    script->Release();
    model->Release();
    EXPECT_EQ(FindScript("s"), nullptr);
    // The count covers every document the fixture's XML support has handed out, including the one
    // made by switching "x" to the XML type.
    EXPECT_EQ(mXml.LiveDocuments(), 0);
}

}  // namespace
