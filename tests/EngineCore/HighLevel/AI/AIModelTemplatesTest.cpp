/*
 * Runs the model calls that write Lua scripts from templates, and the copying of a whole model,
 * against a temporary resource folder. Each test makes a model through the fixture, calls a Create
 * method or CopyTo, then looks at the script found by name, its source text and in places the file
 * on disk. Script names join the model name, the kind of member and the member name, as in
 * "ShopAI_Function_Tick", and the text checks rely on fixed line positions in the template. The
 * file copy function is shared by the whole process, so the test class puts it back after each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "support/AIModelFixture.h"
#include "support/LogRecorder.h"

namespace {

const std::string kDashes(80, '-');

// Splits on line breaks and drops them, so "a\n\nb\n" gives "a", "" and "b". A final line break
// adds no extra entry, which means a comparison of these lists can't tell whether the text ends
// with one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class AIModelTemplatesTest : public AIModelFixture {
protected:
    // The base SetUp goes first because the paths are built from the fixture's mDir. The two
    // folders are where saved scripts and .aim files are looked for below.
    void SetUp() override {
        AIModelFixture::SetUp();
        std::filesystem::create_directories(mDir.Path() / "Resources/Scripts");
        std::filesystem::create_directories(mDir.Path() / "Resources/AIModels");
    }
    // gtest runs this even when an ASSERT has ended the test early, so a replaced copy function
    // can't reach the next test.
    void TearDown() override {
        FileUtils::SetCopyFileFunctionForTests(nullptr);
        AIModelFixture::TearDown();
    }
    // Takes a script's resource name without its extension: "ShopAI_Function_Tick" reads
    // Resources/Scripts/ShopAI_Function_Tick.lua.
    std::string ScriptFile(const std::string& name) {
        return TempDir::Read(mDir.File("Resources/Scripts/" + name + ".lua"));
    }
};

TEST_F(AIModelTemplatesTest, FunctionTemplate) {
    AIModel* model = NewModel("ShopAI");
    // Cleared first so that the flag seen after the call can come from CreateFunction alone.
    model->SetModified(false);
    ASSERT_TRUE(model->CreateFunction(String("Tick"), String("A"), String("x = 1")));
    EXPECT_TRUE(model->IsModified());
    Script* script = FindScript("ShopAI_Function_Tick");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(model->GetFunctionScriptAt(0), script);
    // A count of 1 also shows that FindScript hands back a plain pointer without adding a
    // reference, so there is nothing to release for it here.
    EXPECT_EQ(script->GetRefCount(), 1) << "only the model holds it";
    const std::string text = script->GetSource().GetText();
    // Fourteen lines: index 1 names the member and index 7 holds the function header, the two
    // positions the handler and state tests read. The body is followed by a tab on its own last
    // line, and an empty description still keeps its line.
    const std::vector<std::string> expected = {
        kDashes,
        "--  Function......... : Tick",
        "--  Author........... : A",
        "--  Description...... : ",
        kDashes,
        "",
        kDashes,
        "function ShopAI.Tick ( )",
        kDashes,
        "\t",
        "x = 1\t",
        kDashes,
        "end",
        kDashes,
    };
    EXPECT_EQ(Lines(text), expected);
    EXPECT_NE(text.find("x = 1\t\n"), std::string::npos) << "no line break before the tab line";
    EXPECT_EQ(ScriptFile("ShopAI_Function_Tick"), text) << "saved";
    String member;
    EXPECT_TRUE(script->GetFunctionName(member));
    EXPECT_STREQ(member.GetText(), "Tick");
    // The name is taken by now, so a second creation is refused; an empty name is refused as well.
    EXPECT_FALSE(model->CreateFunction(String("Tick"), String("A"), String("")));
    EXPECT_FALSE(model->CreateFunction(String(""), String("A"), String("")));
    model->Release();
}

TEST_F(AIModelTemplatesTest, HandlerTemplate) {
    AIModel* model = NewModel("ShopAI");
    // Both handlers get an empty body text, yet neither ends up with kEmptyBody: the flags
    // compared below are exactly kUserHandler for onBuy and 0 for onInit.
    ASSERT_TRUE(model->CreateHandler(String("onBuy"), String("nIndex"), true, String("A"), String("")));
    ASSERT_TRUE(model->CreateHandler(String("onInit"), String(""), false, String("A"), String("")));
    const AIModelHandler* onBuy = model->FindHandler(String("onBuy"));
    ASSERT_NE(onBuy, nullptr);
    EXPECT_EQ(onBuy->flags, AIModelHandler::kUserHandler);
    EXPECT_EQ(model->FindHandler(String("onInit"))->flags, 0);
    const std::vector<std::string> lines = Lines(onBuy->script->GetSource().GetText());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "--  Handler.......... : onBuy");
    EXPECT_EQ(lines[7], "function ShopAI.onBuy ( nIndex )");
    model->Release();
}

TEST_F(AIModelTemplatesTest, StateTemplateAndPresentNames) {
    AIModel* model = NewModel("Menus/ShopAI");
    // The folder in the model name carries over to its script names, so their files belong in
    // Scripts/Menus.
    std::filesystem::create_directories(mDir.Path() / "Resources/Scripts/Menus");
    ASSERT_TRUE(model->CreateState(String("Idle"), String("A"), String("a"), String("b"), String("c")));
    const AIModelState* idle = model->FindState(String("Idle"));
    ASSERT_NE(idle, nullptr);
    // The two arrays run in parallel: suffixes[i] must name the slot that scripts[i] is read from.
    const char* suffixes[] = {"onEnter", "onLoop", "onLeave"};
    const AIScript* scripts[] = {idle->onEnterScript, idle->onLoopScript, idle->onLeaveScript};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(scripts[i], nullptr);
        EXPECT_EQ(scripts[i]->GetName().GetText(), std::string("Menus/ShopAI_State_Idle_") + suffixes[i]);
        const std::vector<std::string> lines = Lines(scripts[i]->GetSource().GetText());
        EXPECT_EQ(lines[1], "--  State............ : Idle");
        EXPECT_EQ(lines[7], std::string("function Menus/ShopAI.Idle_") + suffixes[i] + " ( )");
    }

    // AddState makes Run without scripts. CreateState must then refuse the name and leave nothing
    // behind: no script under the three names, and the present state's slots untouched.
    model->AddState(String("Run"));
    EXPECT_FALSE(model->CreateState(String("Run"), String("A"), String(""), String(""), String("")));
    for (const char* suffix : suffixes) {
        EXPECT_EQ(FindScript(std::string("Menus/ShopAI_State_Run_") + suffix), nullptr);
    }
    EXPECT_EQ(model->FindState(String("Run"))->onEnterScript, nullptr);
    model->Release();
}

// With the script folder gone the file can't be written. That is logged but doesn't undo the
// creation: the call still returns true and the model holds the script in memory.
TEST_F(AIModelTemplatesTest, SaveFailureStillCreatesTheMember) {
    std::filesystem::remove_all(mDir.Path() / "Resources/Scripts");
    AIModel* model = NewModel("ShopAI");
    LogRecorder log;
    EXPECT_TRUE(model->CreateFunction(String("Tick"), String("A"), String("")));
    EXPECT_TRUE(log.Contains("Could not save script 'ShopAI_Function_Tick'"));
    EXPECT_NE(model->GetFunctionScriptAt(0), nullptr);
    model->Release();
}

TEST_F(AIModelTemplatesTest, CopyFailsWithThePlatformCopy) {
    AIModel* model = NewModel("Old");
    ASSERT_TRUE(model->CreateState(String("Idle"), String("A"), String(""), String(""), String("")));
    ASSERT_TRUE(model->Save());
    const u32 before = mFactory.CountPersistentResources();
    EXPECT_FALSE(model->CopyTo(String("New")));
    EXPECT_EQ(mFactory.CountPersistentResources(), before);
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "Resources/AIModels/New.aim"));
    EXPECT_FALSE(model->CopyTo(String("../New")));
    model->Release();
}

// The overload with an error_code reports a missing source or folder as false instead of throwing.
// An existing destination is overwritten, so it doesn't count as a failure.
bool CopyOnDisk(const char* source, const char* destination) {
    std::error_code error;
    return std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, error);
}

TEST_F(AIModelTemplatesTest, CopyWithAWorkingFileCopy) {
    FileUtils::SetCopyFileFunctionForTests(&CopyOnDisk);
    AIModel* model = NewModel("Old");
    ASSERT_TRUE(model->CreateState(String("Idle"), String("A"), String("x = 1"), String(""), String("")));
    ASSERT_TRUE(model->CreateFunction(String("tick"), String("A"), String("")));
    // copy_file needs a source on disk, so the model is saved before it is copied.
    ASSERT_TRUE(model->Save());

    // Keeps the copy alive past CopyTo, which releases its own reference.
    struct Catch {
        ResourceFactory* factory;
        AIModel* copy;
    } caught = {&mFactory, nullptr};
    // The lambda captures nothing, so that it can be passed as a plain function, and reaches the
    // locals through the user pointer. The first model loaded is kept and given a reference of its
    // own; later loads leave it alone.
    mFactory.SetLoadHook(
        [](i32 type, const String& name, void* user) {
            Catch* c = static_cast<Catch*>(user);
            if (type == AIModel::kType && c->copy == nullptr) {
                c->copy = static_cast<AIModel*>(c->factory->FindResource(type, name));
                c->copy->AddRef();
            }
        },
        &caught);
    EXPECT_TRUE(model->CopyTo(String("New")));
    // The hook points at the local caught, so it is taken off before that goes out of scope.
    mFactory.SetLoadHook(nullptr, nullptr);
    EXPECT_TRUE(std::filesystem::exists(mDir.Path() / "Resources/AIModels/New.aim"));
    AIModel* copy = caught.copy;
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName().GetText(), "New");
    const AIModelState* idle = copy->FindState(String("Idle"));
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(idle->onEnterScript, nullptr);
    // The model name is replaced both in the script name (Old_State_Idle_onEnter becomes
    // New_State_Idle_onEnter) and in the function header inside the source. The saved file is read
    // as well, since a change in memory alone would not reach it.
    EXPECT_STREQ(idle->onEnterScript->GetName().GetText(), "New_State_Idle_onEnter");
    const std::vector<std::string> lines = Lines(idle->onEnterScript->GetSource().GetText());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[7], "function New.Idle_onEnter ( )");
    EXPECT_NE(ScriptFile("New_State_Idle_onEnter").find("function New.Idle_onEnter"), std::string::npos);
    ASSERT_NE(copy->GetFunctionScriptAt(0), nullptr);
    EXPECT_STREQ(copy->GetFunctionScriptAt(0)->GetName().GetText(), "New_Function_tick");
    // Gives back the reference taken in the load hook.
    copy->Release();
    model->Release();
}

}  // namespace
