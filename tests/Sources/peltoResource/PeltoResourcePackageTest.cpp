// The peltoResource package: MainAI's configurations loaded by the
// scripts, lookups that give unknown keys back unchanged, and objects made
// from aliases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/AliasConfigFixture.h"
#include "Sources/support/PackageCalls.h"
#include "support/ScriptValueChecks.h"

using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;
using ScriptAPI::Slot;

namespace {

using Lines = std::vector<std::string>;

// Tests how aliases and resource names travel from XML to the scripts. LoadConfig supplies a
// configuration text, loadXMLConfigs or loadSpecificXMLConfig reads it into the
// OrvexResourceNameManager instance, and getResourceName, getResourceAlias and
// createObjectWithAlias look keys up there. The manager is shared and keeps its entries between
// calls, so a test that needs an empty map destroys the instance first. Engine functions are
// recorded or overridden where a test must see or steer what the package asks of the engine.
std::string Config(const std::string& alias, const std::string& name) {
    return "<Config><ResourcesName><Resource Alias=\"" + alias + "\" ResourceName=\"" + name +
           "\"/></ResourcesName></Config>";
}

// Calls go by package and function name, so the tests take the same way in as the other package
// tests. Name is not static because it needs the host to make its text.
class PeltoResourcePackage : public AliasConfigFixture {
protected:
    static const ScriptPackage* Package() { return package_calls::FindPackage("peltoResource"); }

    static package_calls::Answer Call(const std::string& name, const std::vector<Value>& arguments) {
        return package_calls::Call("peltoResource", name, arguments);
    }

    std::string Name(const std::string& alias) {
        const package_calls::Answer answer = Call("getResourceName", {Host().S(alias)});
        EXPECT_EQ(answer.count, 1);
        // An answer of another type becomes a marker text, so the comparison in the test fails
        // with a readable message. An unknown alias is no such case: it comes back as itself.
        return answer.results[0].type == Value::kTypeString ? answer.results[0].ToString() : "<not a string>";
    }

    // Default A -> default, platform A -> platform.
    void WriteBothConfigs() {
        // Both configurations use the alias A with different names, so the name found for A tells
        // which one was loaded last.
        ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig, Config("A", "default")));
        ASSERT_TRUE(LoadConfig(stand_in::kPlatformConfig, Config("A", "platform")));
    }
};

TEST_F(PeltoResourcePackage, HasItsFiveDescriptors) {
    struct Row {
        const char* name;
        const char* results;
        const char* arguments;
        const char* description;
    };
    const Row rows[] = {
        {"createObjectWithAlias", "hObject", "hScene, sModelAlias",
         "Create a runtime object from a model alias. Object could be different from a platform to another."},
        {"getResourceName", "sResourceName", "sResourceAlias",
         "Return the resource name (platform dependent) from its alias."},
        {"getResourceAlias", "sResourceAlias", "sResourceName", "Return the resource alias from its name."},
        {"loadXMLConfigs", "", "bSpecificPlatform",
         "Load the configuration depending on the platform for models name for instance."},
        {"loadSpecificXMLConfig", "", "hUser, sAIModelName, sXmlVariableName",
         "load a specific resource name map overwriting existing entries."},
    };
    ASSERT_NE(Package(), nullptr);
    ASSERT_EQ(Package()->GetFunctionCount(), 5u);
    EXPECT_EQ(Package()->GetConstantCount(), 0u);
    // Rows are matched by position, so the table has to keep the package's order.
    for (u32 i = 0; i < 5; ++i) {
        const ScriptPackageFunction* d = Package()->GetFunctionAt(i);
        EXPECT_STREQ(d->name, rows[i].name);
        EXPECT_STREQ(d->results, rows[i].results);
        EXPECT_STREQ(d->arguments, rows[i].arguments);
        EXPECT_STREQ(d->description, rows[i].description);
    }
}

TEST_F(PeltoResourcePackage, UnknownKeysComeBackUnchanged) {
    // Only the alias "2" and the name "Two" are known here, and none of the keys below matches
    // either.
    ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig, Config("2", "Two")));
    const Value keys[] = {Host().S("A"),    Value::MakeString(nullptr), Value::MakeNumber(3.0f),
                          Value::MakeNil(), Value::MakeBoolean(true),   Host().AnyOfKind(AIModelManager::kHandleScene)};
    // The first pass runs on an empty map and the second on a loaded one. The order matters,
    // because what is loaded stays loaded.
    for (const bool loaded : {false, true}) {
        if (loaded) {
            Call("loadXMLConfigs", {});
        }
        for (const char* function : {"getResourceName", "getResourceAlias"}) {
            for (const Value& key : keys) {
                const package_calls::Answer answer = Call(function, {key});
                EXPECT_EQ(answer.count, 1) << function;
                // The type has to survive as well: the number 3 comes back as a number and not as
                // the text "3".
                EXPECT_TRUE(SameVariable(answer.results[0], key)) << function << " " << static_cast<int>(key.type);
            }
            // A call without a key is treated like one with nil.
            EXPECT_TRUE(IsNilVariable(Call(function, {}).results[0])) << function;
        }
    }
    // The number 2 is the alias "2"; the name comes back as the manager's text.
    const package_calls::Answer two = Call("getResourceName", {Value::MakeNumber(2.0f)});
    ASSERT_EQ(two.results[0].type, Value::kTypeString);
    // EXPECT_EQ compares the pointers here, not the characters as EXPECT_STREQ does below, so the
    // answer has to be the manager's own text and not a copy.
    EXPECT_EQ(two.results[0].text, OrvexResourceNameManager::GetInstance()->FindResourceName("2"));
    EXPECT_STREQ(Call("getResourceAlias", {Host().S("Two")}).results[0].text, "2");
    EXPECT_TRUE(EngineLines().empty());
}

TEST_F(PeltoResourcePackage, TheFlagChoosesWhetherThePlatformConfigurationLoads) {
    WriteBothConfigs();
    struct Case {
        const char* what;
        std::vector<Value> arguments;
        const char* name;
    };
    // The flag follows the scripts' idea of truth: only a missing argument, nil and false leave
    // the platform configuration out. The number 0 and a handle count as true.
    const Case cases[] = {
        {"no argument", {}, "default"},
        {"false", {Value::MakeBoolean(false)}, "default"},
        {"nil", {Value::MakeNil()}, "default"},
        {"true", {Value::MakeBoolean(true)}, "platform"},
        {"0", {Value::MakeNumber(0.0f)}, "platform"},
        {"the empty text", {Host().S("")}, "platform"},
        {"a handle", {User()}, "platform"},
    };
    for (const Case& c : cases) {
        // Without a fresh instance, entries loaded by an earlier case would remain and could hide
        // what this case loads.
        OrvexResourceNameManager::DestroyInstance();
        EXPECT_EQ(Call("loadXMLConfigs", c.arguments).count, 0) << c.what;
        // With a true flag the default loads first and the platform's entry for A then replaces
        // it, so A gives "platform"; otherwise it stays "default".
        EXPECT_EQ(Name("A"), c.name) << c.what;
        // Either way the default's reverse entry is there.
        EXPECT_STREQ(Call("getResourceAlias", {Host().S("default")}).results[0].text, "A") << c.what;
    }
    EXPECT_TRUE(EngineLines().empty());
}

TEST_F(PeltoResourcePackage, ASpecificConfigurationLoadsOverTheOthers) {
    WriteBothConfigs();
    // The false flag loads the default alone, so the change of A further down can only come from
    // the specific load.
    Call("loadXMLConfigs", {Value::MakeBoolean(false)});
    EXPECT_EQ(Name("A"), "default");
    // Names the user, the model and the variable itself. The map is not emptied beforehand: the
    // new entry for A replaces the old one.
    EXPECT_EQ(
        Call("loadSpecificXMLConfig", {User(), Host().S(stand_in::kMainAI), Host().S(stand_in::kPlatformConfig)}).count,
        0);
    EXPECT_EQ(Name("A"), "platform");
    EXPECT_TRUE(EngineLines().empty());
}

TEST_F(PeltoResourcePackage, ConfigurationsTheEngineCannotFindAreLogged) {
    const std::string nilValue = "E5 [RESOURCE] OrvexResourceNameManager: can't load the config. Nil Value";
    const std::string nilDefault = "E5 [RESOURCE] OrvexResourceNameManager: can't load default config. Nil Value";
    const std::string invalidRoot = "E5 [RESOURCE] OrvexResourceNameManager: cannot load config. Invalid Root.";
    struct Case {
        const char* what;
        const char* function;
        std::vector<Value> arguments;
        Lines errors;
    };
    // The errors are compared in order. Without a user the flag changes the report: the plain load
    // gives one nil error, while the load with the platform reports the default first and then an
    // invalid root. The two cases without a user must stay last, because the override they install
    // is not taken back within the loop.
    const Case cases[] = {
        {"an unknown model", "loadSpecificXMLConfig", {User(), Host().S("OtherAI"), Host().S("xConfig")}, {nilValue}},
        {"an unknown variable", "loadSpecificXMLConfig", {User(), Host().S("MainAI"), Host().S("xOther")}, {nilValue}},
        {"no arguments", "loadSpecificXMLConfig", {}, {nilValue}},
        {"no user", "loadXMLConfigs", {}, {nilValue}},
        {"no user, platform wanted", "loadXMLConfigs", {Value::MakeBoolean(true)}, {nilDefault, invalidRoot}},
    };
    for (const Case& c : cases) {
        if (std::string(c.what).find("no user") == 0) {
            // Makes the engine answer nil for the user. The returned 1 is the number of results,
            // and a null results pointer must be left alone.
            Engine().Override(Slot::application_getUserAt, [](i32, const Value*, Value* results) -> i32 {
                if (results != nullptr) {
                    results[0] = Value::MakeNil();
                }
                return 1;
            });
        }
        // Cleared after the override, right before the call, so the lines read below belong to
        // this case.
        ClearLines();
        Call(c.function, c.arguments);
        Lines errors;
        for (const std::string& line : EngineLines()) {
            // Only lines that begin with E are compared, so other lines written by the call do not
            // disturb the case.
            if (line[0] == 'E') {
                errors.push_back(line);
            }
        }
        EXPECT_EQ(errors, c.errors) << c.what;
    }
}

// Global because the function that replaces the engine's is a plain function and cannot carry the
// value itself.
Value gMadeObject;

i32 FakeCreateRuntimeObject(i32, const Value*, Value* results) {
    if (results != nullptr) {
        results[0] = gMadeObject;
    }
    return 1;
}

TEST_F(PeltoResourcePackage, ObjectsAreMadeFromTheAliasedModel) {
    // The root element is c here and Config in the helper, and both load, so the root's name is
    // not fixed. The alias "7" is there to be found by a number.
    ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig,
                           "<c><ResourcesName><Resource Alias=\"Camera\" ResourceName=\"SampleCamera\"/>"
                           "<Resource Alias=\"7\" ResourceName=\"Seven\"/></ResourcesName></c>"));
    Call("loadXMLConfigs", {});
    const Value scene = Host().AnyOfKind(AIModelManager::kHandleScene);
    // The engine has none of these models: each call answers its nil.
    Engine().Record(Slot::scene_createRuntimeObject);
    // An alias is replaced by its name: "Camera" becomes SampleCamera, and the number 7 becomes
    // Seven. "Unknown" and 8 match nothing and go on unchanged, 8 still as a number. Missing
    // arguments are passed on as nil.
    const std::vector<std::vector<Value>> calls = {{scene, Host().S("Camera")},
                                                   {scene, Host().S("Unknown")},
                                                   {scene, Value::MakeNumber(7.0f)},
                                                   {scene, Value::MakeNumber(8.0f)},
                                                   {scene},
                                                   {}};
    for (const std::vector<Value>& arguments : calls) {
        const package_calls::Answer made = Call("createObjectWithAlias", arguments);
        EXPECT_EQ(made.count, 1);
        EXPECT_TRUE(IsNilVariable(made.results[0]));
    }
    // Shows what reached the engine, in order. Even the call without arguments is handed on, so
    // the package does not stop early on nil.
    EXPECT_EQ(Engine().Calls(),
              (Lines{"scene.createRuntimeObject(h:4,s:SampleCamera)", "scene.createRuntimeObject(h:4,s:Unknown)",
                     "scene.createRuntimeObject(h:4,s:Seven)", "scene.createRuntimeObject(h:4,n:8)",
                     "scene.createRuntimeObject(h:4,nil)", "scene.createRuntimeObject(nil,nil)"}));

    // What the engine made comes back as it is.
    gMadeObject = Host().AnyOfKind(AIModelManager::kHandleObject);
    // Installed only after the recorded calls were checked, and after gMadeObject was set, since
    // the replacement reads it when called.
    Engine().Override(Slot::scene_createRuntimeObject, &FakeCreateRuntimeObject);
    const package_calls::Answer made = Call("createObjectWithAlias", {scene, Host().S("Camera")});
    EXPECT_EQ(made.count, 1);
    // The earlier calls could only show nil; this one shows that a real handle passes through with
    // type and value intact.
    EXPECT_TRUE(SameVariable(made.results[0], gMadeObject));
}

TEST_F(PeltoResourcePackage, AGameStopLeavesAnEmptyMapForTheNextCall) {
    ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig, Config("A", "a")));
    Call("loadXMLConfigs", {});
    EXPECT_EQ(Name("A"), "a");
    OrvexResourceNameManager::DestroyInstance();
    // The lookup makes the new instance by itself. The configuration is not read again, so A is an
    // unknown key and comes back as "A" instead of "a".
    EXPECT_EQ(Name("A"), "A");
    ASSERT_NE(OrvexResourceNameManager::FindInstance(), nullptr);
    // Looking up an unknown key must not add it: the map is still empty after the call above.
    EXPECT_TRUE(OrvexResourceNameManager::FindInstance()->GetAliasToName().empty());
}

}  // namespace
