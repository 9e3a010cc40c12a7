// The peltoLog package: its descriptors and constants, and the lines its
// functions write through the framework log.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/FrameworkLogFixture.h"
#include "Sources/support/PackageCalls.h"

using Lines = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Checks the peltoLog package first as a table, by index, and then by calling its functions and
// reading the lines that reach the framework log. Both suites are aliases of one fixture, which
// starts the core services, opens a script scope and empties the log before each test. Tests take
// categories and levels from the package's own constants through K, call through CallLog and
// compare EngineLines. They clear the lines before a step whose output they compare, so that only
// that step's lines are read.
const ScriptPackage& LogPackage() {
    return *package_calls::FindPackage("peltoLog");
}

// The package's constant of that name.
Value K(const char* name) {
    const ScriptPackageConstant* constant = package_calls::FindConstant("peltoLog", name);
    // An ASSERT cannot be used in a function that returns a value, so an unknown name is reported
    // here and the test goes on with -1, which is none of the nine categories.
    EXPECT_NE(constant, nullptr) << name;
    return constant != nullptr ? constant->value : Value::MakeNumber(-1.0f);
}

// Calls the first descriptor of the name; returns its result count.
i32 CallLog(const std::string& function, const std::vector<Value>& arguments) {
    // Taking the first descriptor is enough for any number of arguments, because the eight of one
    // name share the same function.
    const package_calls::Answer answer = package_calls::Call("peltoLog", function, arguments);
    EXPECT_TRUE(answer.RestUntouched()) << function;
    return answer.count;
}

}  // namespace

class PeltoLogPackageTest : public FrameworkLogFixture {
protected:
    // The base comes first because Engine() is needed for the scope. Clearing comes last, so lines
    // written during start-up are not taken for a test's own.
    void SetUp() override {
        FrameworkLogFixture::SetUp();
        // A failure here skips the test body, but TearDown still runs; resetting the empty
        // optional then does nothing.
        ASSERT_EQ(mServices.Initialize(), pEngine::M_OK);
        mScope.emplace(Engine().Host());
        ClearLines();
    }
    // Undoes SetUp in reverse order: the scope closes while its host still exists, and the base
    // goes last.
    void TearDown() override {
        mScope.reset();
        mServices.Finalize();
        FrameworkLogFixture::TearDown();
    }
    Value S(const std::string& text) { return Engine().Host().S(text); }

    pEngine::CoreServices mServices;
    // Optional because the scope can only open once the base's SetUp has run, which is after the
    // members are constructed.
    std::optional<ScriptTestHost::Scope> mScope;
};

using PeltoLogPackageDescriptors = PeltoLogPackageTest;

// Four levels of eight descriptors and setLogLevel make 33. An entry's index is level * 8 + k:
// "warning" with three texts is level 2, k 2, so index 18.
TEST_F(PeltoLogPackageDescriptors, EightDescriptorsPerLevelThenSetLogLevel) {
    EXPECT_STREQ(LogPackage().GetName(), "peltoLog");
    ASSERT_EQ(LogPackage().GetFunctionCount(), 33u);
    // Row k names k + 1 texts after the category.
    const char* const lists[] = {"kCategory, sMessage",
                                 "kCategory, s1, s2",
                                 "kCategory, s1, s2, s3",
                                 "kCategory, s1, s2, s3, s4",
                                 "kCategory, s1, s2, s3, s4, s5",
                                 "kCategory, s1, s2, s3, s4, s5, s6",
                                 "kCategory, s1, s2, s3, s4, s5, s6, s7",
                                 "kCategory, s1, s2, s3, s4, s5, s6, s7, s8"};
    const struct {
        const char* name;
        const char* description;
    } levels[] = {{"debug", "Print debug level log to specified category."},
                  {"message", "Print info level log to specified category."},
                  {"warning", "Print warning level log to specified category."},
                  {"error", "Print error level log to specified category."}};
    for (u32 level = 0; level < 4; ++level) {
        const ScriptPackageFunction* first = LogPackage().GetFunctionAt(level * 8);
        for (u32 k = 0; k < 8; ++k) {
            const ScriptPackageFunction* d = LogPackage().GetFunctionAt(level * 8 + k);
            EXPECT_STREQ(d->name, levels[level].name) << level << " " << k;
            EXPECT_STREQ(d->results, "") << level << " " << k;
            EXPECT_STREQ(d->arguments, lists[k]) << level << " " << k;
            EXPECT_STREQ(d->description, levels[level].description) << level << " " << k;
            // The overloads differ only in what they describe; the function behind them has to go
            // by the number of arguments it gets.
            EXPECT_EQ(d->function, first->function) << level << " " << k;
        }
    }
    const ScriptPackageFunction* set = LogPackage().GetFunctionAt(32);
    EXPECT_STREQ(set->name, "setLogLevel");
    EXPECT_STREQ(set->results, "");
    EXPECT_STREQ(set->arguments, "kCategory, kLogLevel");
    EXPECT_STREQ(set->description, "Set log level to specified category.");

    // Nine categories and four levels, in the package's order and not by value: kCategoryGame is 7
    // but stands third.
    const struct {
        const char* name;
        float value;
    } constants[] = {
        {"kCategoryGeneral", 0},  {"kCategoryCore", 1},    {"kCategoryGame", 7},  {"kCategoryInput", 2},
        {"kCategorySocial", 3},   {"kCategoryContent", 4}, {"kCategoryHUD", 5},   {"kCategoryAudio", 6},
        {"kCategoryProfiler", 8}, {"kLogLevelDebug", 0},   {"kLogLevelError", 3}, {"kLogLevelInfo", 1},
        {"kLogLevelWarn", 2},
    };
    ASSERT_EQ(LogPackage().GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < std::size(constants); ++i) {
        const ScriptPackageConstant* c = LogPackage().GetConstantAt(i);
        EXPECT_STREQ(c->name, constants[i].name) << i;
        EXPECT_EQ(c->value.type, Value::kTypeNumber) << i;
        EXPECT_EQ(c->value.GetNumber(), constants[i].value) << i;
        EXPECT_STREQ(c->description, "") << i;
    }
}

using PeltoLogPackageLines = PeltoLogPackageTest;

TEST_F(PeltoLogPackageLines, ArgumentsAreJoinedAfterTheCategory) {
    const Value handle = Engine().Host().AnyOfKind(AIModelManager::kHandleObject);
    // Texts and numbers are joined without a separator, and 3 prints as "3". Nil, Booleans and
    // handles add nothing, so seven arguments can end as "xy". A percent sign is plain text and
    // not a format. The category is converted to a number, so "7" is GAME while "7x" and no
    // argument give 0, GENERAL. Only its low 16 bits count: -1 becomes 65535, and 65541 becomes 5,
    // HUD.
    const struct {
        const char* function;
        std::vector<Value> arguments;
        const char* line;
    } cases[] = {
        {"message", {K("kCategoryCore"), S("a"), S("b"), Value::MakeNumber(2.5f)}, "M5 info: [CORE] ab2.5"},
        {"warning", {K("kCategoryGame"), S("lives: "), Value::MakeNumber(3)}, "W5 warning: [GAME] lives: 3"},
        {"error", {K("kCategoryGame")}, "E5 error: [GAME] "},
        {"message", {K("kCategoryHUD"), S("100%s %d")}, "M5 info: [HUD] 100%s %d"},
        {"message",
         {K("kCategoryHUD"), S("x"), Value::MakeNil(), Value::MakeBoolean(true), handle, S(""), S("y")},
         "M5 info: [HUD] xy"},
        {"message", {S("7"), S("seven")}, "M5 info: [GAME] seven"},
        {"message", {S("7x"), S("zero")}, "M5 info: [GENERAL] zero"},
        {"message", {}, "M5 info: [GENERAL] "},
        {"error", {Value::MakeNumber(-1), S("wide")}, "E5 error: [65535] wide"},
        {"error", {Value::MakeNumber(65536 + 5), S("low bits")}, "E5 error: [HUD] low bits"},
        {"message",
         {K("kCategoryProfiler"), S("1"), S("2"), S("3"), S("4"), S("5"), S("6"), S("7"), S("8")},
         "M5 info: [PROFILER] 12345678"},
    };
    for (const auto& c : cases) {
        ClearLines();
        EXPECT_EQ(CallLog(c.function, c.arguments), 0) << c.line;
        EXPECT_EQ(EngineLines(), Lines{c.line});
    }
}

TEST_F(PeltoLogPackageLines, LevelsAreTestedBeforeTheTextIsJoined) {
    const std::vector<Value> debug = {K("kCategoryGame"), S("n = "), Value::MakeNumber(4)};
    // Printing a number as text takes room in the string pool, so unchanged use shows that the
    // level was tested before 4 was converted.
    const u32 poolBefore = Value::GetStringPoolUsed();
    CallLog("debug", debug);
    EXPECT_EQ(Value::GetStringPoolUsed(), poolBefore) << "a dropped message prints no number";
    // Outside the nine categories only errors pass.
    CallLog("warning", {Value::MakeNumber(-1), S("dropped")});
    EXPECT_TRUE(EngineLines().empty());

    CallLog("setLogLevel", {K("kCategoryGame"), K("kLogLevelDebug")});
    // Drops whatever the level change itself may have logged, so the next comparison sees only the
    // debug line.
    ClearLines();
    CallLog("debug", debug);
    EXPECT_EQ(EngineLines(), Lines{"M5 debug: [GAME] n = 4"});

    // The filter refuses a category outside the nine, and the level is not cut.
    ClearLines();
    CallLog("setLogLevel", {Value::MakeNumber(-1), K("kLogLevelDebug")});
    // The level 65539 must be stored whole; cut to 16 bits like a category it would be 3,
    // kLogLevelError.
    CallLog("setLogLevel", {K("kCategoryHUD"), Value::MakeNumber(65536 + 3)});
    EXPECT_EQ(pEngine::Logger::GetFilter().GetLevel(pEngine::kLogHud), 65536 + 3);
    EXPECT_EQ(pEngine::Logger::GetFilter().GetLevel(0xFFFF), pEngine::kLogError);
    // Asserted because the next line reads the first entry. The refused category was the first
    // call after the clearing, and its line names it as 65535.
    ASSERT_FALSE(EngineLines().empty());
    EXPECT_NE(EngineLines()[0].find("65535"), std::string::npos) << EngineLines()[0];
}
