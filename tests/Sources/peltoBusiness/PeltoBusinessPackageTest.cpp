// peltoBusiness: isQrtEnable (QRT is off on this platform), the
// descriptors, the offer-wall calls on the engine's advertiser collection,
// the notifications' switch and the statistics events.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Common/pEngine/Game/AdvertiserCollection.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/NotificationService.h"
#include "Common/pEngine/Game/StatisticsLogger.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/KorvaGameBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/TestAdvertiser.h"
#include "support/AIProbeModel.h"

using Value = OVXX::AIVariable;

// Runs without a BusinessBed, so the answer depends neither on a running game nor on the
// arguments. The two sets are no argument at all and five values of different types.
TEST(ContentSettingsAccessorsQrt, IsQrtEnableWritesOneFalseWhateverTheArguments) {
    const std::vector<std::vector<Value>> argumentSets = {
        {},
        {Value::MakeBoolean(true), Value::MakeNumber(1.0f), Value::MakeString("on"), Value::MakeHandle(1),
         Value::MakeNil()}};
    for (const std::vector<Value>& arguments : argumentSets) {
        const package_calls::Answer answer = package_calls::Call("peltoBusiness", "isQrtEnable", arguments);
        ASSERT_EQ(answer.count, 1) << arguments.size();
        EXPECT_EQ(answer.results[0].type, Value::kTypeBoolean);
        // The type alone would accept true as well; the word 0 is what makes the boolean false.
        EXPECT_EQ(answer.results[0].word, 0u);
        // Guards the result slots behind the first: the function may write one value and must
        // leave the others as they were.
        EXPECT_TRUE(answer.RestUntouched());
    }
    const ScriptPackageFunction* descriptor = package_calls::FindFunction("peltoBusiness", "isQrtEnable");
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->results, "bQrtEnable");
    EXPECT_STREQ(descriptor->arguments, "");
    EXPECT_STREQ(descriptor->description, "");
}

// ---- the business services ----

namespace {

// Records what reaches the analytics driver as "log <name> <timed> {k=v,...}"
// and "end <name> {k=v,...}".
class RecordingAnalytics : public AnalyticsDriver {
public:
    // An untimed event keeps one blank between name and parameters, as in "log 12 {}"; a timed one
    // reads "log MissionStart timed {...}".
    void LogEvent(const std::string& name, bool timed, const Parameters& parameters) override {
        calls.push_back("log " + name + (timed ? " timed " : " ") + Describe(parameters));
    }
    void EndTimedEvent(const std::string& name, const Parameters& parameters) override {
        calls.push_back("end " + name + " " + Describe(parameters));
    }
    // Entries appear in the order the parameter container yields them, which is by name and not by
    // argument position: Result given before End is still written as {End=Aborted,Result=0}.
    static std::string Describe(const Parameters& parameters) {
        std::string text = "{";
        for (const auto& entry : parameters) {
            // The text starts as "{", so a length above 1 means that an entry is already there and
            // a comma is due.
            text += (text.size() > 1 ? "," : "") + entry.first + "=" + entry.second;
        }
        return text + "}";
    }
    // Collects both kinds of call in one list, so their order relative to each other can be
    // checked too. Tests clear it between phases.
    std::vector<std::string> calls;
};

// A game run whose engine holds the offer-wall collection.
class BusinessBed {
public:
    // The lines logged while the game starts are dropped, so the counts in a test cover its own
    // calls.
    BusinessBed() {
        mBed.Start();
        mBed.ClearLines();
    }
    package_calls::Answer Call(const char* function, const std::vector<Value>& arguments) {
        // The scope ties the script host to this one package call and ends when the answer is
        // returned.
        ScriptTestHost::Scope scope(mBed.Host());
        return package_calls::Call("peltoBusiness", function, arguments);
    }
    GameEngine* Engine() { return GameEngine::GetInstance(); }
    ScriptTestHost& Host() { return mBed.Host(); }
    std::vector<std::string> Lines() { return mBed.Lines(); }
    void ClearLines() { mBed.ClearLines(); }
    // Counts the lines that contain the text, not its occurrences. A match anywhere in the line is
    // enough, so a caller can leave out a prefix such as "info: [GENERAL] ".
    int LinesWith(const std::string& part) {
        int count = 0;
        for (const std::string& line : mBed.Lines()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    KorvaGameBed mBed;
};

}  // namespace

TEST(PeltoBusinessPackage, DescribesThirtyFunctionsAndThreeConstants) {
    const ScriptPackage* package = package_calls::FindPackage("peltoBusiness");
    ASSERT_NE(package, nullptr);
    struct Function {
        const char* name;
        const char* results;
        const char* arguments;
        const char* description;
    };
    // The position in this table is the descriptor's index, on which the spot checks below rely: 0
    // is inhibStats, 1 to 10 are the forms of logEventForStat, 11 to 19 those of
    // stopLogEventForStat, and 20 is isQrtEnable. The parameter names skip from 3 to 5, so the
    // longest form ends at ParamName10 with nine pairs, or 2 + 9 * 2 = 20 arguments.
    const Function functions[] = {
        {"inhibStats", "", "bInhib", "If set to true, no events will be sent"},
        {"logEventForStat", "", "sEventName, bIsTimedEvent", ""},
        {"logEventForStat", "", "sEventName, bIsTimedEvent, ParamName1, ParamVal1", ""},
        {"logEventForStat", "", "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2", ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4", ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
         "ParamVal5",
         ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
         "ParamVal5, ParamName6, ParamVal6",
         ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
         "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7",
         ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
         "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8",
         ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
         "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8, ParamName9, ParamVal9",
         ""},
        {"logEventForStat", "",
         "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
         "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8, ParamName9, ParamVal9, "
         "ParamName10, ParamVal10",
         ""},
        {"stopLogEventForStat", "", "sEventName", ""},
        {"stopLogEventForStat", "", "sEventName,  ParamName1, ParamVal1", ""},
        {"stopLogEventForStat", "", "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2", ""},
        {"stopLogEventForStat", "", "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4",
         ""},
        {"stopLogEventForStat", "",
         "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5", ""},
        {"stopLogEventForStat", "",
         "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
         "ParamName6, ParamVal6",
         ""},
        {"stopLogEventForStat", "",
         "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
         "ParamName6, ParamVal6, ParamName7, ParamVal7",
         ""},
        {"stopLogEventForStat", "",
         "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
         "ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8",
         ""},
        {"stopLogEventForStat", "",
         "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
         "ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8, ParamName9, ParamVal9",
         ""},
        {"isQrtEnable", "bQrtEnable", "", ""},
        {"onShowOffer", "bShowOfferOk", "kAdvertiser", "Display the UI of the specified advertiser."},
        {"onRetrieveGains", "iAmount", "",
         "Retrieves all the gains of the user. The result should be added to the amout of money the player has."},
        {"hasEarnedSomething", "iAmount", "kAdvertiser",
         "Retrieves the last gains of the player. If it is not 0 a poupup should be displayed. This result MUST NOT "
         "be used to credit the user!"},
        {"isOfferAvailable", "bOfferAvailable", "kAdvertiser",
         "indicates if we can display a Video/Ad now, don't display the 'get free korvas' if not"},
        {"getNbAvailableAdvertiser", "iNbAvailableAdvertiser", "",
         "Returns the number of available advertiser. Usefull in order to iterates all the advertisers with "
         "getAdvertiserAt()."},
        {"getAdvertiserAt", "kAdvertiser", "iOffset",
         "Returns the id of the advertiser at the specified index (starting from 0). To be used with "
         "getNbAvailableAdvertiser()."},
        {"isAdvertiserAvailable", "bAvailable", "kAdvertiser",
         "Returns true if the specified advertiser is available."},
        {"setNotificationEnabled", "", "bEnable", "Call this function to enable/disable the system notifications."},
        {"getNotificationEnabled", "bEnable", "",
         "Call this function to check if the system notifications are enabled."},
    };
    // Fatal, because a package with more functions than the table would make the loop read past
    // its end.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->results, functions[i].results) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->description, functions[i].description) << i;
    }
    // The published texts: "ParamVal4" after "ParamName3", two blanks after
    // the first comma of stopLogEventForStat's.
    EXPECT_STREQ(package->GetFunctionAt(10)->arguments + std::strlen(package->GetFunctionAt(10)->arguments) - 10,
                 "ParamVal10");
    // Index 4 is the first form with a third pair, as 1 has none, 2 has one and 3 has two.
    EXPECT_NE(std::strstr(package->GetFunctionAt(4)->arguments, "ParamName3, ParamVal4"), nullptr);
    // Index 12 is the stop form with one pair. 23 characters are exactly "sEventName,", two blanks
    // and "ParamName1": 11 + 2 + 10.
    EXPECT_EQ(std::strncmp(package->GetFunctionAt(12)->arguments, "sEventName,  ParamName1", 23), 0);
    // The values are the ids that scripts pass to the advertiser calls. kAdvertiserNone, 2, is
    // also what getAdvertiserAt answers for an offset it cannot serve.
    const std::pair<const char*, float> constants[] = {
        {"kAdvertiserTapjoy", 0}, {"kAdvertiserFlurry", 1}, {"kAdvertiserNone", 2}};
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        EXPECT_STREQ(package->GetConstantAt(i)->name, constants[i].first);
        EXPECT_EQ(package->GetConstantAt(i)->value.GetNumber(), constants[i].second);
        EXPECT_STREQ(package->GetConstantAt(i)->description, "");
    }
    // One slot a name: 13 names for the 30 descriptors.
    package_calls::ExpectBoundSlots("peltoBusiness", 13, 3);
}

TEST(PeltoBusinessPackage, AdvertiserCallsReachTheEnginesEmptyCollection) {
    BusinessBed bed;
    ScriptTestHost& host = bed.Host();
    // Fatal, like the check after it, since the bed has to supply both the engine and its
    // collection for the calls to reach anything.
    ASSERT_NE(bed.Engine(), nullptr);
    ASSERT_NE(bed.Engine()->GetAdvertiserCollection(), nullptr);
    // The offset or id asked for, by the argument given.
    struct Row {
        const char* name;
        const char* function;
        std::vector<Value> arguments;
        // An empty text skips the log check for the row; it does not demand that nothing was
        // logged.
        std::string line;
        // Type letter and value as ai_probe writes them: "n:2" is the number 2, "b:0" is false.
        std::string result;
    };
    // The logged id shows how the argument was read: "1 " with a trailing blank still gives 1,
    // "1x" gives 0, and 1.9 is cut to 1. A missing offset and -1 both lead to the warning and the
    // answer 2. Refused calls still write a result, 0 or false, so a script does not meet a
    // missing value.
    const Row rows[] = {
        {"offset of no argument", "getAdvertiserAt", {}, "There is not that much advertiser!", "n:2"},
        {"offset -1", "getAdvertiserAt", {host.N(-1)}, "There is not that much advertiser!", "n:2"},
        {"id \"1 \"",
         "hasEarnedSomething",
         {host.S("1 ")},
         "Advertiser 1 is not available!!! ( from hasEarnedSomething() ).",
         "n:0"},
        {"id \"1x\"",
         "hasEarnedSomething",
         {host.S("1x")},
         "Advertiser 0 is not available!!! ( from hasEarnedSomething() ).",
         "n:0"},
        {"id 1.9",
         "isOfferAvailable",
         {host.N(1.9f)},
         "Advertiser 1 is not available!!! ( from isOfferAvailable() ).",
         "b:0"},
        {"available \"1 \"", "isAdvertiserAvailable", {host.S("1 ")}, "", "b:0"},
        {"count", "getNbAvailableAdvertiser", {}, "", "n:0"},
        {"gains", "onRetrieveGains", {}, "", "n:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the lines of the row before: the "1x" row would otherwise be judged on a log that
        // still holds the row before it.
        bed.ClearLines();
        const package_calls::Answer answer = bed.Call(row.function, row.arguments);
        ASSERT_EQ(answer.count, 1);
        EXPECT_EQ(ai_probe::Describe(answer.results[0]), row.result);
        if (!row.line.empty()) {
            EXPECT_EQ(bed.LinesWith(row.line), 1);
        }
    }
    bed.ClearLines();
    // Id 0 is a valid constant, yet the collection is empty, so the offer is refused and the
    // answer is false.
    const package_calls::Answer shown =
        bed.Call("onShowOffer", {host.N(static_cast<float>(AdvertiserCollection::kAdvertiserTapjoy))});
    EXPECT_EQ(ai_probe::Describe(shown.results[0]), "b:0");
    // The order of the lines shows the path of the call: the package logs first, then the
    // collection it hands the call to, and the refusal comes last, from inside the collection. An
    // empty list of missing lines means that all three were found in that order; on failure the
    // whole log is printed.
    EXPECT_TRUE(MissingInOrder(
                    bed.Lines(),
                    {"info: [GENERAL] peltoBusiness.onShowOffer", "info: [GENERAL] AdvertiserCollection::onShowOffer",
                     "error: [GENERAL] Advertiser 0 is not available!!! ( from onShowOffer() )."})
                    .empty())
        << ::testing::PrintToString(bed.Lines());
}

TEST(PeltoBusinessPackage, AdvertisersRegisteredWithTheEngineAnswer) {
    BusinessBed bed;
    ScriptTestHost& host = bed.Host();
    std::vector<std::string> calls;
    AdvertiserCollection* collection = bed.Engine()->GetAdvertiserCollection();
    // Id 1 is registered before id 0 on purpose for the test of getAdvertiserAt: offset and id
    // then differ, and a mix-up of the two would show.
    collection->addAdvertiser(1, TestAdvertiser::Make(1, &calls, 7, true));
    collection->addAdvertiser(0, TestAdvertiser::Make(0, &calls, 5, false));
    EXPECT_EQ(ai_probe::Describe(bed.Call("getNbAvailableAdvertiser", {}).results[0]), "n:2");
    // Offset 0 answers id 1, so the offset follows the order of registration and not the ids.
    EXPECT_EQ(ai_probe::Describe(bed.Call("getAdvertiserAt", {host.N(0)}).results[0]), "n:1");
    // The gains are summed over both advertisers: 7 + 5 = 12.
    EXPECT_EQ(ai_probe::Describe(bed.Call("onRetrieveGains", {}).results[0]), "n:12");
    // The text "1" is read as id 1, as the number would be.
    EXPECT_EQ(ai_probe::Describe(bed.Call("onShowOffer", {host.S("1")}).results[0]), "b:1");
    EXPECT_EQ(ai_probe::Describe(bed.Call("isAdvertiserAvailable", {host.S("1 ")}).results[0]), "b:1");
    // Answers for one advertiser, not the sum: 5 is the amount given to id 0. It still answers 5
    // after onRetrieveGains has run.
    EXPECT_EQ(ai_probe::Describe(bed.Call("hasEarnedSomething", {host.N(0)}).results[0]), "n:5");
}

TEST(PeltoBusinessPackage, NotificationsReadAsOnWithoutAService) {
    BusinessBed bed;
    ScriptTestHost& host = bed.Host();
    // With no service set on the engine the getter answers true, and the line it logs carries that
    // answer.
    EXPECT_EQ(ai_probe::Describe(bed.Call("getNotificationEnabled", {}).results[0]), "b:1");
    EXPECT_EQ(bed.LinesWith("peltoBusiness.getNotificationEnabled(true)"), 1);
    // Nil counts as false, which the logged line confirms. The setter writes no result.
    EXPECT_EQ(bed.Call("setNotificationEnabled", {host.Nil()}).count, 0);
    EXPECT_EQ(bed.LinesWith("peltoBusiness.setNotificationEnabled(false)"), 1);
    // The switch lives in the service, so turning it off without one has no lasting effect and the
    // getter answers true again.
    EXPECT_EQ(ai_probe::Describe(bed.Call("getNotificationEnabled", {}).results[0]), "b:1");

    NotificationService service;
    // The engine is handed the address of a local object, so the service has to stay alive until
    // the engine is given null again at the end of the test.
    bed.Engine()->SetNotificationService(&service);
    bed.Call("setNotificationEnabled", {host.B(false)});
    // Read from the service itself, so the check does not lean on the getter tested next.
    EXPECT_FALSE(service.IsEnabled());
    // Keeps the count below to the line of the getter call that follows.
    bed.ClearLines();
    EXPECT_EQ(ai_probe::Describe(bed.Call("getNotificationEnabled", {}).results[0]), "b:0");
    EXPECT_EQ(bed.LinesWith("peltoBusiness.getNotificationEnabled(false)"), 1);
    // The text "yes" counts as true and switches the service back on.
    bed.Call("setNotificationEnabled", {host.S("yes")});
    EXPECT_TRUE(service.IsEnabled());
    // The service is declared after the bed and is destroyed before it, so the engine must drop
    // the pointer first.
    bed.Engine()->SetNotificationService(nullptr);
}

TEST(PeltoBusinessPackage, StatisticsEventsReachTheLoggerUnlessInhibited) {
    BusinessBed bed;
    ScriptTestHost& host = bed.Host();
    // Without a logger the calls only prepare their data.
    EXPECT_EQ(bed.Call("logEventForStat", {host.S("Start"), host.B(false)}).count, 0);
    // Inhibiting with no logger set leaves no mark: the logger set below still passes its first
    // events on.
    EXPECT_EQ(bed.Call("inhibStats", {host.B(true)}).count, 0);

    RecordingAnalytics analytics;
    StatisticsLogger logger(&analytics);
    // The logger and the driver behind it are locals of this test and must outlive their use by
    // the engine, which is why the last step sets the logger back to null.
    bed.Engine()->SetStatisticsLogger(&logger);
    // After the name and the timed flag the arguments are read in pairs. Level is first 3 and then
    // Hard, and the later value wins. The pair 5, "skipped" is dropped because its name is a
    // number, and Flag because its value is a boolean. That leaves Level=Hard and Score=2.5.
    bed.Call("logEventForStat",
             {host.S("MissionStart"), host.B(true), host.S("Level"), host.N(3), host.N(5), host.S("skipped"),
              host.S("Level"), host.S("Hard"), host.S("Score"), host.N(2.5f), host.S("Flag"), host.B(true)});
    // The stop call has no timed flag, so its pairs begin right after the event name. The number 0
    // is kept as the text "0" and not treated as missing.
    bed.Call("stopLogEventForStat", {host.S("Boat"), host.S("Result"), host.N(0), host.S("End"), host.S("Aborted")});
    // A number serves as the event name, giving "12", and nil for the flag means not timed.
    bed.Call("logEventForStat", {host.N(12), host.Nil()});
    EXPECT_EQ(analytics.calls, (std::vector<std::string>{"log MissionStart timed {Level=Hard,Score=2.5}",
                                                         "end Boat {End=Aborted,Result=0}", "log 12 {}"}));
    // Empties the record, so the check for an inhibited logger starts from nothing.
    analytics.calls.clear();
    // A text counts as true here as well, so "on" inhibits the logger.
    bed.Call("inhibStats", {host.S("on")});
    EXPECT_TRUE(logger.IsInhibited());
    bed.Call("logEventForStat", {host.S("Dropped"), host.B(false)});
    // Inhibiting holds back the end of an event as well as its start.
    bed.Call("stopLogEventForStat", {host.S("Dropped")});
    EXPECT_TRUE(analytics.calls.empty());
    // A missing argument counts as false and lifts the inhibition; the next event arrives, and the
    // two dropped ones are not sent later.
    bed.Call("inhibStats", {});
    bed.Call("stopLogEventForStat", {host.S("Back")});
    EXPECT_EQ(analytics.calls, std::vector<std::string>{"end Back {}"});
    // Needed before the logger goes out of scope, as the bed with its engine is destroyed after
    // it.
    bed.Engine()->SetStatisticsLogger(nullptr);
}
