// The peltoSystem package: its descriptors and the fixed answers it gives
// on a platform without notifications or rotation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/CoreServices.h"
#include "Sources/support/PackageCalls.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// Checks the peltoSystem descriptors by index and then the answers of its functions with the
// KorvaPlugin installed in a test engine. Most answers are fixed, so one test repeats the calls
// with several argument lists and expects the same result and no log line each time. The graphic
// configuration is the exception: it is read from static state in CoreServices and logged through
// the engine. The test that changes it puts it back through a scope object.
constexpr const char* kPeltoSystem = "peltoSystem";

// Puts the recommended configuration back to none.
class GraphicConfigurationScope {
public:
    // A destructor does this even when an ASSERT leaves the test early. The value is static and
    // would otherwise carry over into later tests.
    ~GraphicConfigurationScope() { pEngine::CoreServices::SetGraphicConfiguration(-1); }
};

}  // namespace

TEST(PeltoSystemPackage, DescribesSixFunctionsAndFourConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoSystem);
    ASSERT_NE(package, nullptr);
    // Results stand before arguments here, so a row with an empty second text describes a function
    // that returns nothing, such as setIOSRotation.
    struct Function {
        const char* name;
        const char* returns;
        const char* arguments;
        const char* description;
    };
    const Function functions[] = {
        {"getRatingScreenType", "kRatingScreenType", "", ""},
        {"enableBackgroundMusic", "kResult", "bEnable", ""},
        {"getGraphicConfiguration", "nRecommandedConfig", "",
         "Return the recommended graphic config for the device, a negative value means the device is not known"},
        {"setIOSRotation", "", "nNewRotation", "Set The Rotation on iOS"},
        {"setLocalNotification", "", "sAction", "Set Local Notification (for test purpose)"},
        {"getNotification", "sNotificationName", "",
         "return '' if there are no notification, if has to be called several times to clear all notifications"},
    };
    // The count is asserted first, because the loop indexes the package by the length of this
    // table.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < std::size(functions); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->results, functions[i].returns) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->description, functions[i].description) << i;
    }

    struct Constant {
        const char* name;
        float value;
    };
    // kResultSuccess is 0 in this package, while peltoSocial has a constant of the same name with
    // the value 1. A result must be compared with the constant of its own package.
    const Constant constants[] = {
        {"kRatingScreenNone", 0.0f}, {"kRatingScreenESRB", 1.0f}, {"kResultSuccess", 0.0f}, {"kResultError", -1.0f}};
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < std::size(constants); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        EXPECT_STREQ(c->name, constants[i].name) << i;
        // The type is checked besides the value, so a constant that is not a number cannot pass by
        // chance.
        EXPECT_EQ(c->value.type, Value::kTypeNumber) << i;
        EXPECT_EQ(c->value.GetNumber(), constants[i].value) << i;
    }
}

TEST(PeltoSystemPackage, FixedAnswersWhateverTheArguments) {
    PluginEngineFixture engine;
    // Stops here if the plugin cannot be installed, since the calls below are meant to run with it
    // in place.
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    ScriptTestHost::Scope scope(host);
    // Covers no argument, nil, a value of one type, and more arguments than any function here
    // describes. Each function has to accept them all without a change in its answer.
    const std::vector<std::vector<Value>> argumentSets = {
        {}, {Value::MakeNil()}, {Value::MakeBoolean(true)}, {host.S("on"), Value::MakeNumber(5.0f)}};
    for (const std::vector<Value>& arguments : argumentSets) {
        // Taken before the calls, so the comparison at the end of the loop body covers all five
        // functions at once.
        const size_t lines = host.GetLog().Lines().size();
        const package_calls::Answer rating = package_calls::Call(kPeltoSystem, "getRatingScreenType", arguments);
        // The count must be 1 before the first result is read.
        ASSERT_EQ(rating.count, 1);
        EXPECT_EQ(rating.results[0].type, Value::kTypeNumber);
        // 0 is the value of kRatingScreenNone.
        EXPECT_EQ(rating.results[0].GetNumber(), 0.0f);
        EXPECT_TRUE(rating.RestUntouched());

        const package_calls::Answer music = package_calls::Call(kPeltoSystem, "enableBackgroundMusic", arguments);
        ASSERT_EQ(music.count, 1);
        // The answer is one result that is nil, not a missing result and neither of the two
        // kResult constants. The commands further down return a count of 0 instead.
        EXPECT_EQ(music.results[0].type, Value::kTypeNil);
        EXPECT_TRUE(music.RestUntouched());

        const package_calls::Answer notification = package_calls::Call(kPeltoSystem, "getNotification", arguments);
        ASSERT_EQ(notification.count, 1);
        // "No notification" is an empty text and not nil, so a script that empties the queue in a
        // loop has to compare with ''.
        EXPECT_EQ(notification.results[0].type, Value::kTypeString);
        EXPECT_STREQ(notification.results[0].ToString(), "");
        EXPECT_TRUE(notification.RestUntouched());

        // These two are described without results, and a script that assigns their answer gets no
        // value from them.
        for (const char* command : {"setIOSRotation", "setLocalNotification"}) {
            const package_calls::Answer answer = package_calls::Call(kPeltoSystem, command, arguments);
            EXPECT_EQ(answer.count, 0) << command;
            EXPECT_TRUE(answer.RestUntouched()) << command;
        }
        EXPECT_EQ(host.GetLog().Lines().size(), lines) << "nothing is logged";
    }
    // A notification set in between leaves none pending.
    package_calls::Call(kPeltoSystem, "setLocalNotification", {host.S("wake up")});
    const package_calls::Answer notification = package_calls::Call(kPeltoSystem, "getNotification", {});
    ASSERT_EQ(notification.count, 1);
    EXPECT_STREQ(notification.results[0].ToString(), "");
}

TEST(PeltoSystemPackage, GraphicConfigurationIsLoggedThroughTheEngine) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    engine.Record(Slot::log_message);
    // Declared before the loop, so the configuration is put back however the test ends.
    GraphicConfigurationScope restore;
    struct Case {
        int configuration;
        float answer;
        const char* call;
        const char* line;
    };
    // The engine call receives the label and the number as two arguments, and the log joins them
    // into one line: the label and n:3 become "Default Configuration = 3". Row -1 stands for an
    // unknown device, which is passed on as it is and not replaced by a default.
    const Case cases[] = {
        {-1, -1.0f, "log.message(s:[GRAPHIC CONFIGURATION] Default Configuration = ,n:-1)",
         "[GRAPHIC CONFIGURATION] Default Configuration = -1"},
        {3, 3.0f, "log.message(s:[GRAPHIC CONFIGURATION] Default Configuration = ,n:3)",
         "[GRAPHIC CONFIGURATION] Default Configuration = 3"},
    };
    for (const Case& c : cases) {
        // Set before the call, because the function reads the configuration at the time it is
        // asked.
        pEngine::CoreServices::SetGraphicConfiguration(c.configuration);
        // Both records are emptied for each row, so the comparisons below also prove that exactly
        // one call and one line were made.
        engine.ClearCalls();
        host.GetLog().Clear();
        ScriptTestHost::Scope scope(host);
        const package_calls::Answer answer = package_calls::Call(kPeltoSystem, "getGraphicConfiguration", {});
        ASSERT_EQ(answer.count, 1) << c.configuration;
        EXPECT_EQ(answer.results[0].type, Value::kTypeNumber);
        EXPECT_EQ(answer.results[0].GetNumber(), c.answer);
        EXPECT_TRUE(answer.RestUntouched());
        EXPECT_EQ(engine.Calls(), std::vector<std::string>{c.call});
        EXPECT_EQ(host.LogTexts(), std::vector<std::string>{c.line});
    }
}
