// The peltoHud package: navigation questions and declarations from the
// scripts, and the arguments it refuses.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/GraphNavigation.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/FrameworkLogFixture.h"
#include "Sources/support/PackageCalls.h"
#include "support/ScriptValueChecks.h"

using Value = OVXX::AIVariable;
using pEngine::GraphNavigation;

namespace {

using Lines = std::vector<std::string>;

const std::string kRefusedSet =
    "E5 error: [GENERAL] [HUD] GraphNavigation: invalid arguments to peltoHud.graphNavigationSetNextButton";

// Whether a graph exists is itself a result in these tests, and FindInstance looks without
// creating one. SetUp and TearDown both destroy the singleton, so that no test starts with the
// graph of another.
class PeltoHudPackage : public FrameworkLogFixture {
protected:
    void SetUp() override {
        // The engine comes up first, since the Scope needs its host. The lines are cleared last,
        // so start-up logging does not count against a test. If the ASSERT fails, the test body is
        // skipped but TearDown still runs, which is why it has to cope with an empty mScope.
        FrameworkLogFixture::SetUp();
        GraphNavigation::DestroyInstance();
        ASSERT_EQ(mServices.Initialize(), pEngine::M_OK);
        mScope = std::make_unique<ScriptTestHost::Scope>(Engine().Host());
        ClearLines();
    }
    void TearDown() override {
        // Things are taken down in the reverse order: the Scope goes while the host it was opened
        // on still exists, and the base class goes last.
        mScope.reset();
        mServices.Finalize();
        GraphNavigation::DestroyInstance();
        FrameworkLogFixture::TearDown();
    }

    static package_calls::Answer Call(const std::string& name, const std::vector<Value>& arguments) {
        return package_calls::Call("peltoHud", name, arguments);
    }

    static std::string Next(ScriptTestHost& host, const std::string& current, const std::string& semantics) {
        const package_calls::Answer answer = Call("graphNavigationGetNextButton", {host.S(current), host.S(semantics)});
        EXPECT_EQ(answer.count, 1);
        EXPECT_EQ(answer.results[0].type, Value::kTypeString);
        return answer.results[0].type == Value::kTypeString ? answer.results[0].ToString() : "<not a string>";
    }

    Value Handle() { return Engine().Host().AnyOfKind(AIModelManager::kHandleObject); }

    pEngine::CoreServices mServices;
    // Held by pointer because the Scope can be opened only once the engine runs, and has to close
    // during TearDown and not when the fixture is destroyed.
    std::unique_ptr<ScriptTestHost::Scope> mScope;
};

TEST_F(PeltoHudPackage, HasItsThreeDescriptors) {
    struct Row {
        const char* name;
        const char* results;
        const char* arguments;
    };
    const Row rows[] = {
        {"graphNavigationGetNextButton", "sNextButton", "sCurrentButton, sNavigationSemantics"},
        {"graphNavigationSetNextButton", "", "sCurrentButton, sNavigationSemantics, sNextButton"},
        {"graphNavigationSetButtonSelectable", "", "sButton, bSelectable"},
    };
    const ScriptPackage* package = package_calls::FindPackage("peltoHud");
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->GetFunctionCount(), 3u);
    EXPECT_EQ(package->GetConstantCount(), 0u);
    for (u32 i = 0; i < 3; ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, rows[i].name);
        EXPECT_STREQ(d->results, rows[i].results);
        EXPECT_STREQ(d->arguments, rows[i].arguments);
        // The description must be an empty text and not null; EXPECT_STREQ treats the two as
        // different.
        EXPECT_STREQ(d->description, "");
    }
}

TEST_F(PeltoHudPackage, DeclaresAndAnswersThroughTheScripts) {
    ScriptTestHost& host = Engine().Host();
    Call("graphNavigationSetNextButton", {host.S("Menu.Play"), host.S("down"), host.S("Menu.Locked")});
    Call("graphNavigationSetNextButton", {host.S("Menu.Locked"), host.S("down"), host.S("Menu.Quit")});
    Call("graphNavigationSetButtonSelectable", {host.S("Menu.Locked"), Value::MakeBoolean(false)});
    // The link down from Play leads to Locked, which cannot be selected, so the search goes on in
    // the same direction and ends at Quit. Without a link, as for up, the answer is the button
    // asked about.
    EXPECT_EQ(Next(host, "Menu.Play", "down"), "Menu.Quit");
    EXPECT_EQ(Next(host, "Menu.Play", "up"), "Menu.Play");
    Call("graphNavigationSetButtonSelectable", {host.S("Menu.Locked"), Value::MakeBoolean(true)});
    EXPECT_EQ(Next(host, "Menu.Play", "down"), "Menu.Locked");

    // Numbers name buttons by their "%g" text.
    Call("graphNavigationSetNextButton", {Value::MakeNumber(1.0f), host.S("right"), Value::MakeNumber(2.5f)});
    EXPECT_EQ(Next(host, "1", "right"), "2.5");
    EXPECT_TRUE(EngineLines().empty());

    // The answer is the pool's copy, not the graph's text.
    const package_calls::Answer answer = Call("graphNavigationGetNextButton", {host.S("1"), host.S("right")});
    ASSERT_EQ(answer.count, 1);
    // EXPECT_NE on two character pointers compares addresses, not characters. The script's value
    // must not point into the graph, where DestroyInstance would leave it dangling.
    EXPECT_NE(answer.results[0].text,
              GraphNavigation::GetInstance()->GetButtons().at("1").nextButtons.at("right").c_str());
}

TEST_F(PeltoHudPackage, QuestionsWithoutTwoArgumentsAnswerTheFirstUntouched) {
    ScriptTestHost& host = Engine().Host();
    const Value name = host.S("P");
    const Value handle = Handle();
    struct Case {
        const char* what;
        std::vector<Value> arguments;
        Value expected;
    };
    // With a missing or nil second argument the first value comes back as it is, whatever its
    // type: 3.5 stays a number and is not turned into a text. No argument at all gives nil.
    const Case cases[] = {
        {"no argument", {}, Value::MakeNil()},
        {"a name alone", {name}, name},
        {"a number alone", {Value::MakeNumber(3.5f)}, Value::MakeNumber(3.5f)},
        {"a nil semantics", {Value::MakeNumber(3.5f), Value::MakeNil()}, Value::MakeNumber(3.5f)},
        {"a handle and nil", {handle, Value::MakeNil()}, handle},
        {"a boolean alone", {Value::MakeBoolean(true)}, Value::MakeBoolean(true)},
    };
    for (const Case& c : cases) {
        const package_calls::Answer answer = Call("graphNavigationGetNextButton", c.arguments);
        EXPECT_EQ(answer.count, 1) << c.what;
        EXPECT_TRUE(SameVariable(answer.results[0], c.expected)) << c.what;
    }
    // These calls end before a graph is needed, so none is made and nothing is logged.
    EXPECT_EQ(GraphNavigation::FindInstance(), nullptr);
    EXPECT_TRUE(EngineLines().empty());

    // Wanting no result is fine.
    const ScriptPackageFunction* function = package_calls::FindFunction("peltoHud", "graphNavigationGetNextButton");
    const Value both[] = {name, host.S("up")};
    // Called through the descriptor so that the results pointer can be null. Both paths, the real
    // question with two arguments and the echo with one, must then write nothing and answer 0.
    EXPECT_EQ(function->function(2, both, nullptr), 0);
    EXPECT_EQ(function->function(1, both, nullptr), 0);
}

TEST_F(PeltoHudPackage, RefusedDeclarationsLogAndMakeNoGraph) {
    ScriptTestHost& host = Engine().Host();
    const Value p = host.S("P");
    const Value right = host.S("right");
    const Value q = host.S("Q");
    struct Case {
        const char* what;
        std::vector<Value> arguments;
    };
    // Each of the three places is tried with nil and with one other wrong type, besides the lists
    // that are too short.
    const Case cases[] = {
        {"no argument", {}},
        {"one argument", {p}},
        {"two arguments", {p, right}},
        {"a nil semantics", {p, Value::MakeNil(), q}},
        {"a nil next button", {p, right, Value::MakeNil()}},
        {"a nil button", {Value::MakeNil(), right, q}},
        {"a boolean button", {Value::MakeBoolean(true), right, q}},
        {"a handle as semantics", {p, Handle(), q}},
        {"a boolean next button", {p, right, Value::MakeBoolean(false)}},
    };
    for (const Case& c : cases) {
        ClearLines();
        EXPECT_EQ(Call("graphNavigationSetNextButton", c.arguments).count, 0) << c.what;
        EXPECT_EQ(EngineLines(), Lines{kRefusedSet}) << c.what;
        // A refused call must not create a graph, so the arguments have to be checked before the
        // graph is fetched.
        EXPECT_EQ(GraphNavigation::FindInstance(), nullptr) << c.what;
    }

    // An existing graph is left as it was.
    Call("graphNavigationSetNextButton", {p, right, q});
    ClearLines();
    Call("graphNavigationSetNextButton", {p, right, Value::MakeNil()});
    EXPECT_EQ(EngineLines(), Lines{kRefusedSet});
    EXPECT_EQ(Next(host, "P", "right"), "Q");
}

TEST_F(PeltoHudPackage, QuestionsAndFlagsWithoutATextAreRefused) {
    ScriptTestHost& host = Engine().Host();
    // With both arguments given, a boolean button is an error that logs and answers nil; alone, it
    // would be handed back unchanged.
    const package_calls::Answer answer = Call("graphNavigationGetNextButton", {Value::MakeBoolean(true), host.S("up")});
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(IsNilVariable(answer.results[0]));
    Call("graphNavigationGetNextButton", {host.S("P"), Handle()});
    Call("graphNavigationSetButtonSelectable", {});
    Call("graphNavigationSetButtonSelectable", {Value::MakeNil(), Value::MakeBoolean(true)});
    EXPECT_EQ(EngineLines(), (Lines{"E5 error: [GENERAL] [HUD] GraphNavigation: invalid arguments to "
                                    "peltoHud.graphNavigationGetNextButton",
                                    "E5 error: [GENERAL] [HUD] GraphNavigation: invalid arguments to "
                                    "peltoHud.graphNavigationGetNextButton",
                                    "E5 error: [GENERAL] [HUD] GraphNavigation: invalid arguments to "
                                    "peltoHud.graphNavigationSetButtonSelectable",
                                    "E5 error: [GENERAL] [HUD] GraphNavigation: invalid arguments to "
                                    "peltoHud.graphNavigationSetButtonSelectable"}));
    EXPECT_EQ(GraphNavigation::FindInstance(), nullptr);
}

// The flag is a boolean's value; nil or missing is false, anything else true.
TEST_F(PeltoHudPackage, SelectableFlagsCountAsScriptBooleans) {
    ScriptTestHost& host = Engine().Host();
    struct Case {
        const char* what;
        std::vector<Value> arguments;
        bool unselectable;
    };
    // Only nil, a missing flag and the boolean false make a button unselectable, so even the text
    // "false" and the number 0 leave it selectable. Each case uses its own button, so no flag
    // carries over from the one before.
    const Case cases[] = {
        {"only a name", {host.S("B0")}, true},
        {"nil", {host.S("B1"), Value::MakeNil()}, true},
        {"false", {host.S("B2"), Value::MakeBoolean(false)}, true},
        {"true", {host.S("B3"), Value::MakeBoolean(true)}, false},
        {"the text \"true\"", {host.S("B4"), host.S("true")}, false},
        {"the text \"false\"", {host.S("B5"), host.S("false")}, false},
        {"0", {host.S("B6"), Value::MakeNumber(0.0f)}, false},
        {"a handle", {host.S("B7"), Handle()}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("graphNavigationSetButtonSelectable", c.arguments).count, 0) << c.what;
        const std::string button = c.arguments[0].ToString();
        // at() throws for an unknown button, so this also shows that setting a flag creates the
        // entry, even when the flag is true.
        EXPECT_EQ(GraphNavigation::GetInstance()->GetButtons().at(button).unselectable, c.unselectable) << c.what;
    }
    EXPECT_TRUE(EngineLines().empty());
}

TEST_F(PeltoHudPackage, AFullStringPoolAnswersNil) {
    ScriptTestHost& host = Engine().Host();
    const Value current = host.S("P");
    const Value semantics = host.S("right");
    Call("graphNavigationSetNextButton", {current, semantics, host.S("Q")});
    // Asking for capacity minus used takes exactly what is left. The link exists by then, so the
    // nil below comes from the lack of room for the answer's copy and not from a missing link.
    ASSERT_NE(Value::StringPool(Value::GetStringPoolCapacity() - Value::GetStringPoolUsed()), nullptr);
    ClearLines();
    const package_calls::Answer answer = Call("graphNavigationGetNextButton", {current, semantics});
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(IsNilVariable(answer.results[0]));
}

TEST_F(PeltoHudPackage, AGameStopLeavesAnEmptyGraphForTheNextCall) {
    ScriptTestHost& host = Engine().Host();
    Call("graphNavigationSetNextButton", {host.S("P"), host.S("right"), host.S("Q")});
    EXPECT_EQ(Next(host, "P", "right"), "Q");
    GraphNavigation::DestroyInstance();
    // The old link is gone, so P answers itself. The question makes a new graph but no button in
    // it, which is what the next two checks look at.
    EXPECT_EQ(Next(host, "P", "right"), "P");
    ASSERT_NE(GraphNavigation::FindInstance(), nullptr);
    EXPECT_TRUE(GraphNavigation::FindInstance()->GetButtons().empty());
}

}  // namespace
