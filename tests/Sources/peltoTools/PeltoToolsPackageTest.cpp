// The peltoTools package: its descriptors, dates and times, the first
// user, the guard box and the scripts' entry to the localised texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/LocalizedTextsFixture.h"
#include "Sources/support/PackageCalls.h"
#include "peltoTools/PeltoToolsPackage.h"
#include "support/AIProbeModel.h"

using ScriptAPI::Slot;
using Lines = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Calls the peltoTools functions by name and describes their results as short texts, with log
// lines and recorded engine calls as further evidence. FixedLocalTime replaces the package's clock
// and the time zone, so that dates and times have known values. The fixture starts CoreServices on
// top of the localised texts bed and clears the log, so each test sees only its own lines. The
// engine tests record or replace single engine functions to see what the package asks of them. The
// text tests depend on their order, since the current language stays from call to call.
const ScriptPackage& Tools() {
    return *package_calls::FindPackage("peltoTools");
}

struct Answer : package_calls::Answer {
    // An index at or past the count gives "(none)", so a function that returns too few results
    // fails the comparison with a readable text.
    std::string Describe(i32 i) const { return i < count ? ai_probe::Describe(results[i]) : "(none)"; }
};

Answer CallTools(const std::string& function, const std::vector<Value>& arguments) {
    Answer answer;
    // The call returns the base type, so only the base part is assigned; the derived type adds no
    // data of its own.
    static_cast<package_calls::Answer&>(answer) = package_calls::Call("peltoTools", function, arguments);
    EXPECT_TRUE(answer.RestUntouched()) << function;
    return answer;
}

// Global because the clock is a plain function pointer and cannot carry a value with it. A test
// may change it while the clock is in use, as the time test does to let five seconds pass.
std::time_t gNow = 0;

std::time_t FixedClock() {
    return gNow;
}

// TZ for the test's length, the clock fixed.
class FixedLocalTime {
public:
    FixedLocalTime(const char* zone, std::time_t now) {
        const char* saved = std::getenv("TZ");
        if (saved != nullptr) {
            // Copied before setenv runs, since changing the variable can invalidate the pointer
            // that getenv returned.
            mSaved = saved;
        }
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; without it the local time could keep following the
        // previous zone.
        tzset();
        gNow = now;
        PeltoToolsPackage::SetClock(&FixedClock);
    }
    ~FixedLocalTime() {
        // A null clock returns the package to the real time.
        PeltoToolsPackage::SetClock(nullptr);
        if (mSaved) {
            setenv("TZ", mSaved->c_str(), 1);
        } else {
            // A variable that was not set before is removed, because an empty TZ is not the same
            // as a missing one.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from a TZ holding an empty text.
    std::optional<std::string> mSaved;
};

// Stands in for object.hasController and says yes for any object. Like the package functions, it
// writes nothing and counts nothing without a result array.
i32 HasAnyController(i32, const Value*, Value* results) {
    if (results == nullptr) {
        return 0;
    }
    results[0] = Value::MakeBoolean(true);
    return 1;
}

// Stands in for an engine command that returns nothing, so the limits can be requested and
// recorded without being applied to an object.
i32 Nothing(i32, const Value*, Value*) {
    return 0;
}

}  // namespace

class PeltoToolsFixture : public LocalizedTextsFixture {
protected:
    void SetUp() override {
        LocalizedTextsFixture::SetUp();
        ASSERT_EQ(mServices.Initialize(), pEngine::M_OK);
        // Drops the lines written during the start, otherwise tests that compare the complete log
        // would find them too.
        ClearLines();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, while the base fixture is still in place.
        mServices.Finalize();
        LocalizedTextsFixture::TearDown();
    }

    // The framework's info lines in GENERAL, as the engine log holds them.
    Lines GeneralLines() {
        Lines lines;
        for (const std::string& line : EngineLines()) {
            // A match at position 0 means that the line starts with this prefix. It is 19
            // characters long, the number cut off below: "M5 info: [GENERAL] [TOOLS] x" becomes
            // "[TOOLS] x".
            if (line.rfind("M5 info: [GENERAL] ", 0) == 0) {
                lines.push_back(line.substr(19));
            }
        }
        return lines;
    }

    pEngine::CoreServices mServices;
};

using PeltoToolsPackageDescriptors = PeltoToolsFixture;

TEST_F(PeltoToolsPackageDescriptors, TwelveFunctionsAndNoConstants) {
    struct Row {
        const char* name;
        const char* returns;
        const char* arguments;
        const char* description;
    };
    const Row rows[] = {
        {"getCurrentDate", "nDay, nMonth, nYear", "", "Returns the local date."},
        {"printCurrentTime", "", "", "Print the real time, orvex time is not exact enough"},
        {"getTimeAsString", "sTime", "",
         "Returns the time elapsed since January 1st, 1970. In seconds but as a string."},
        {"getElapsedTime", "nElapsedTime", "sTimeStart, sTimeEnd",
         "Returns the time elapsed between two value (previously returned by peltoTools.getTime()). In seconds, as "
         "a float"},
        {"getPlayer", "hPlayer", "nPlayerIndex", "Should not be used anymore."},
        {"createUniformGuardBox", "", "hObject", "Create a guard box for the object. Must have a dynamic controller"},
        {"getLocalizedText", "txt", "id", "Return a translated text."},
        {"loadLangFile", "", "sAIModelName, sXmlHandle, sFilePrefix",
         "Load a localization file in the calculated local."},
        {"getLanguageCount", "nCount", "", "Return The total count of available translation."},
        {"getLanguageAt", "sSuffix", "id", "Return the local of an available translation e.g. \"fre\"."},
        {"getCurrentLanguage", "sSuffix", "", "Return the local currentlu used."},
        {"setCurrentLanguage", "bHasChanged", "sSuffix",
         "Sets the new language in the user settings e.g. \"fre\". Returns true if it has changed."},
    };
    EXPECT_STREQ(Tools().GetName(), "peltoTools");
    // The loop takes its length from the table, so a differing count has to stop the test first.
    ASSERT_EQ(Tools().GetFunctionCount(), std::size(rows));
    EXPECT_EQ(Tools().GetConstantCount(), 0u);
    for (u32 i = 0; i < std::size(rows); ++i) {
        const ScriptPackageFunction* d = Tools().GetFunctionAt(i);
        EXPECT_STREQ(d->name, rows[i].name) << i;
        EXPECT_STREQ(d->results, rows[i].returns) << i;
        EXPECT_STREQ(d->arguments, rows[i].arguments) << i;
        EXPECT_STREQ(d->description, rows[i].description) << i;
        EXPECT_EQ(d->reserved, 0u) << i;
    }
}

using PeltoToolsPackageTime = PeltoToolsFixture;

TEST_F(PeltoToolsPackageTime, TheDateIsTheLocalOne) {
    // Month and year are given as people write them, although the C library counts months from 0
    // and years from 1900. A POSIX zone has its sign reversed: "UTC-01" is one hour ahead of UTC,
    // so the last second of 2013 is already 00:59:59 on 1 January 2014 there. The final row lies
    // beyond the 32-bit limit of 2147483647.
    const struct {
        const char* zone;
        std::time_t now;
        const char* day;
        const char* month;
        const char* year;
    } cases[] = {
        {"UTC", 1388491200, "n:31", "n:12", "n:2013"},   // 2013-12-31 12:00 UTC
        {"UTC", 1388534399, "n:31", "n:12", "n:2013"},   // the year's last second
        {"UTC-01", 1388534399, "n:1", "n:1", "n:2014"},  // already the next year there
        {"UTC", 4102444800, "n:1", "n:1", "n:2100"},     // after 2038
    };
    for (const auto& c : cases) {
        // Has to stay alive during the call, since its destructor brings back the real clock and
        // zone.
        FixedLocalTime time(c.zone, c.now);
        const Answer a = CallTools("getCurrentDate", {});
        ASSERT_EQ(a.count, 3) << c.zone << " " << c.now;
        EXPECT_EQ(a.Describe(0), c.day) << c.zone << " " << c.now;
        EXPECT_EQ(a.Describe(1), c.month) << c.zone << " " << c.now;
        EXPECT_EQ(a.Describe(2), c.year) << c.zone << " " << c.now;
    }
}

TEST_F(PeltoToolsPackageTime, TimesAsTextsAndTheirDifference) {
    std::string first;
    std::string second;
    {
        FixedLocalTime time("UTC", 1388491200);
        const Answer a = CallTools("getTimeAsString", {});
        ASSERT_EQ(a.count, 1);
        first = a.results[0].ToString();
        // Moves the fixed clock on by five seconds, which shows that the clock is asked at each
        // call.
        gNow += 5;
        second = CallTools("getTimeAsString", {}).results[0].ToString();
    }
    EXPECT_EQ(first, "1388491200");
    EXPECT_EQ(second, "1388491205");
    EXPECT_EQ(GeneralLines(),
              (Lines{"[TOOLS] peltoTools.getTimeAsString(). sTime = 1388491200, pStringBuffer = 1388491200, "
                     "iTime = 1388491200",
                     "[TOOLS] peltoTools.getTimeAsString(). sTime = 1388491205, pStringBuffer = 1388491205, "
                     "iTime = 1388491205"}));

    // The real clock gives digits only.
    const std::string now = CallTools("getTimeAsString", {}).results[0].ToString();
    // Seconds since 1970 have had ten digits since September 2001.
    EXPECT_GE(now.size(), 10u);
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold.
    EXPECT_TRUE(std::all_of(now.begin(), now.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        << now;

    ClearLines();
    // Uses the two texts returned above, so this also shows that getElapsedTime reads what
    // getTimeAsString writes.
    EXPECT_EQ(CallTools("getElapsedTime", {S(first), S(second)}).Describe(0), "n:5");
    EXPECT_EQ(GeneralLines(),
              (Lines{"[TOOLS] peltoTools.getElapsedTime(). sStartTime = 1388491200, sEndTime = 1388491205",
                     "[TOOLS] peltoTools.getElapsedTime(). iStartTime = 1388491200, iEndTime = 1388491205, iDiff = 5",
                     "[TOOLS] peltoTools.getElapsedTime(). nElpasedTime = 5.000000"}));

    // Texts are read the way atol does it: "  +12abc" is 12, so the difference to -3 is -15, and
    // "x" is 0. The widest pair would exceed 64 bits and is held at the largest value, printed as
    // 9.22337e+18. A number in place of a text, or a missing argument, answers -1, which looks the
    // same as a real difference of minus one second.
    const struct {
        const char* what;
        std::vector<Value> arguments;
        const char* elapsed;
    } cases[] = {
        {"reversed", {S(second), S(first)}, "n:-5"},
        {"after 2038", {S("4102444800"), S("4102444805")}, "n:5"},
        {"atol's reading", {S("  +12abc"), S("-3")}, "n:-15"},
        {"no digits", {S("x"), S("7")}, "n:7"},
        {"saturated", {S("-9223372036854775808"), S("9223372036854775807")}, "n:9.22337e+18"},
        {"a number", {Value::MakeNumber(1), S("7")}, "n:-1"},
        {"one argument", {S("7")}, "n:-1"},
        {"none", {}, "n:-1"},
    };
    for (const auto& c : cases) {
        ClearLines();
        const Answer a = CallTools("getElapsedTime", c.arguments);
        ASSERT_EQ(a.count, 1) << c.what;
        EXPECT_EQ(a.Describe(0), c.elapsed) << c.what;
        // back() below needs at least one line.
        ASSERT_FALSE(GeneralLines().empty()) << c.what;
        EXPECT_EQ(GeneralLines().back().rfind("[TOOLS] peltoTools.getElapsedTime(). nElpasedTime = ", 0), 0u) << c.what;
    }
    // Checks the log of the last row: with arguments missing only the result line is written, not
    // the two lines with the start and end times.
    EXPECT_EQ(GeneralLines(), Lines{"[TOOLS] peltoTools.getElapsedTime(). nElpasedTime = -1.000000"});
}

TEST_F(PeltoToolsPackageTime, ProcessorTimeIsPrintedInMilliseconds) {
    EXPECT_EQ(CallTools("printCurrentTime", {}).count, 0);
    const Lines lines = GeneralLines();
    ASSERT_EQ(lines.size(), 1u);
    // "[TIME] Current Time : <digits>.<two digits> ms."
    const std::string prefix = "[TIME] Current Time : ";
    const std::string suffix = " ms.";
    const std::string& line = lines[0];
    // The length is checked along with both ends, so there is at least one character between them
    // for the number.
    ASSERT_TRUE(line.size() > prefix.size() + suffix.size() && line.starts_with(prefix) && line.ends_with(suffix))
        << line;
    const std::string number = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    const size_t dot = number.find('.');
    // At least one digit must precede the dot, and the dot with what follows makes three
    // characters: in "12.34" the size is 5 and the dot is at 2.
    ASSERT_TRUE(dot != std::string::npos && dot > 0 && number.size() - dot == 3) << line;
    ASSERT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << line;
    // Milliseconds of this process's processor time: far below a day.
    EXPECT_LT(std::stod(number), 86400000.0);
}

using PeltoToolsPackageEngine = PeltoToolsFixture;

TEST_F(PeltoToolsPackageEngine, ThePlayerIsTheFirstUserUnlessThereAreSeveral) {
    Engine().Record(Slot::application_getUserAt);
    // While there is a single user, the index from the script is not used: 3 and a missing index
    // both ask the engine for user 0.
    const struct {
        const char* what;
        std::vector<Value> arguments;
        const char* asked;
        const char* answer;
    } oneUser[] = {
        {"index 3", {Value::MakeNumber(3)}, "application.getUserAt(n:0)", "h:3"},
        {"no index", {}, "application.getUserAt(n:0)", "h:3"},
    };
    for (const auto& c : oneUser) {
        Engine().ClearCalls();
        EXPECT_EQ(CallTools("getPlayer", c.arguments).Describe(0), c.answer) << c.what;
        EXPECT_EQ(Engine().Calls(), Lines{c.asked}) << c.what;
    }

    // With the one already there this makes three users, so the valid indexes are now 0 to 2.
    Engine().Host().AddUser(2);
    Engine().Host().AddUser(3);
    // With several users the argument goes to the engine unchanged, nil included. "h:3" appears
    // for index 2 and for no index alike, because the text shows the kind of handle and not which
    // user it is; the recorded call tells them apart.
    const struct {
        const char* what;
        std::vector<Value> arguments;
        const char* asked;
        const char* answer;
    } threeUsers[] = {
        {"index 3", {Value::MakeNumber(3)}, "application.getUserAt(n:3)", "nil"},  // out of range
        {"index 2", {Value::MakeNumber(2)}, "application.getUserAt(n:2)", "h:3"},
        {"no index", {}, "application.getUserAt(nil)", "h:3"},
    };
    for (const auto& c : threeUsers) {
        Engine().ClearCalls();
        const Answer a = CallTools("getPlayer", c.arguments);
        EXPECT_EQ(a.count, 1) << c.what;
        EXPECT_EQ(a.Describe(0), c.answer) << c.what;
        EXPECT_EQ(Engine().Calls(), Lines{c.asked}) << c.what;
    }
}

TEST_F(PeltoToolsPackageEngine, TheGuardBoxNeedsADynamicsController) {
    Engine().Record(Slot::object_hasController);
    // Replaced before it is recorded, so the request is listed but has no effect on the object.
    Engine().Override(Slot::dynamics_setPositionLimits, &Nothing);
    Engine().Record(Slot::dynamics_setPositionLimits);
    const Value object = Engine().Host().AnyOfKind(AIModelManager::kHandleObject);
    const std::string id = ai_probe::Describe(object);

    // The object has no such controller yet, so the package asks and then stops without setting
    // limits. A missing object is passed on as nil and asked about in the same way.
    CallTools("createUniformGuardBox", {object});
    CallTools("createUniformGuardBox", {});
    EXPECT_EQ(Engine().Calls(), (Lines{"object.hasController(" + id + ",n:3)", "object.hasController(nil,n:3)"}));

    Engine().ClearCalls();
    Engine().Override(Slot::object_hasController, &HasAnyController);
    // Recorded once more after the replacement, as the expected list below still includes the
    // question.
    Engine().Record(Slot::object_hasController);
    // The second round must look just like the first: the package keeps no memory of boxes it
    // made, and asks and sets the limits again.
    for (int twice = 0; twice < 2; ++twice) {
        CallTools("createUniformGuardBox", {object});
    }
    // Three lower limits come first and three upper ones after them, which gives a box from -1000
    // to 1000 on each axis.
    const std::string limits = "dynamics.setPositionLimits(" + id + ",n:-1000,n:-1000,n:-1000,n:1000,n:1000,n:1000)";
    EXPECT_EQ(Engine().Calls(),
              (Lines{"object.hasController(" + id + ",n:3)", limits, "object.hasController(" + id + ",n:3)", limits}));
}

using PeltoToolsPackageTexts = PeltoToolsFixture;

TEST_F(PeltoToolsPackageTexts, LanguagesBeforeAnyLoad) {
    // Before a language is known the answer is an empty text, not nil.
    EXPECT_EQ(CallTools("getCurrentLanguage", {}).Describe(0), "s:");
    EXPECT_EQ(CallTools("getLanguageCount", {}).Describe(0), "n:7");
    EXPECT_EQ(CallTools("setCurrentLanguage", {S("sys")}).Describe(0), "b:0");  // nil and nil
    EXPECT_EQ(CallTools("setCurrentLanguage", {S("fre")}).Describe(0), "b:1");  // nil and 12
    EXPECT_EQ(TextLines().back(), "M5 [TEXTS] current local is : nil and new local is : fre meaning : 12");
    // Without a suffix nothing changes, and the answer is false rather than nil.
    EXPECT_EQ(CallTools("setCurrentLanguage", {}).Describe(0), "b:0");

    // The index is cut to a whole number and negative ones become 0: 1.9 gives "eng" and -3 gives
    // "fre". The text "6" is read as a number, but "6x" and nil count as 0. At the upper end
    // nothing is clamped: 7, one past the last of the seven languages, answers nil, and so does
    // 1e30, which no integer could hold.
    const struct {
        Value index;
        const char* suffix;
    } cases[] = {
        {Value::MakeNumber(1.9f), "s:eng"}, {Value::MakeNumber(-3), "s:fre"},  {S("6"), "s:ger"},
        {Value::MakeNumber(2), "s:bre"},    {Value::MakeNumber(3), "s:ita"},   {Value::MakeNumber(4), "s:spa"},
        {Value::MakeNumber(5), "s:rus"},    {Value::MakeNumber(7), "nil"},     {S("6x"), "s:fre"},
        {Value::MakeNil(), "s:fre"},        {Value::MakeNumber(1e30f), "nil"},
    };
    for (const auto& c : cases) {
        const Answer a = CallTools("getLanguageAt", {c.index});
        EXPECT_EQ(a.count, 1) << ai_probe::Describe(c.index);
        EXPECT_EQ(a.Describe(0), c.suffix) << ai_probe::Describe(c.index);
    }
}

TEST_F(PeltoToolsPackageTexts, LoadingAndLookingUp) {
    Engine().Record(Slot::log_error);
    // The file prefix is missing here. The message reaches the log once, through the engine's
    // error function, and the test goes on to load with all three arguments.
    CallTools("loadLangFile", {S(stand_in::kHUDManager), S(stand_in::kLocDataVariable)});
    EXPECT_EQ(Engine().Calls(), Lines{"log.error(s:[TEXTS] Forgot some parameters.)"});
    EXPECT_EQ(TextLines(), Lines{"E5 [TEXTS] Forgot some parameters."});

    // Set before loading, because the load picks its language from it: "ger" is current afterwards
    // although no script call chose it.
    SetSystem(13, 23);
    // The file name is the prefix passed to loadLangFile followed by the language suffix. The text
    // for "five" is escaped twice: reading the XML turns it into &quot;, and a further step makes
    // that a quotation mark.
    AddFile("TextData_ger", "<t><play txt=\"Spielen\"/><five txt=\"f&amp;quot;nf\"/><_5 txt=\"x\"/></t>");
    CallTools("loadLangFile", {S(stand_in::kHUDManager), S(stand_in::kLocDataVariable), S("TextData_")});
    EXPECT_EQ(pEngine::LocalizedTexts::GetLoadedPrefixes(), std::set<std::string>{"TextData_"});
    EXPECT_EQ(CallTools("getCurrentLanguage", {}).Describe(0), "s:ger");
    // "ger" is already in use, so setting it again reports no change.
    EXPECT_EQ(CallTools("setCurrentLanguage", {S("ger")}).Describe(0), "b:0");

    // An unknown id is answered with the id itself, so a missing translation stays visible on
    // screen. The number 5 is looked up as the text "5", which does not match the entry "_5", and
    // so comes back as "5". Nil, a boolean and a missing argument give an empty text.
    const struct {
        std::vector<Value> arguments;
        const char* text;
    } cases[] = {
        {{S("play")}, "s:Spielen"},         {{S("five")}, "s:f\"nf"},   {{S("missing")}, "s:missing"},
        {{Value::MakeNumber(5)}, "s:5"},    {{Value::MakeNil()}, "s:"}, {{}, "s:"},
        {{Value::MakeBoolean(true)}, "s:"},
    };
    for (const auto& c : cases) {
        const Answer a = CallTools("getLocalizedText", c.arguments);
        EXPECT_EQ(a.count, 1) << c.text;
        EXPECT_EQ(a.Describe(0), c.text);
    }
    // Left by the last row: a boolean is no text id, and besides the empty answer an error is
    // logged.
    EXPECT_EQ(TextLines().back(), "E5 [TEXTS] getLocalizedText needs a text id.");
}
