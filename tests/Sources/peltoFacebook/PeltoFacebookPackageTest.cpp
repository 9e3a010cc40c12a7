// peltoFacebook: the descriptors, the argument-list rules with their error
// lines and fallbacks, and the calls reaching the factory (without a driver
// every request is refused and its listener deleted; with a recording
// driver the texts passed).

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Common/pEngine/Game/Facebook.h"
#include "Common/pEngine/Game/OVXFacebookListener.h"
#include "Sources/support/FacebookFakes.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/PackageCalls.h"
#include "support/AIProbeModel.h"

using Value = OVXX::AIVariable;

namespace {

constexpr const char* kPeltoFacebook = "peltoFacebook";

// The factory is one object for the whole process, so a driver, status, user ID or listener set in
// one test would reach the next. The bed resets it on the way in and on the way out, and turns
// each answer into plain texts such as "n:-93", "b:0", "s:77" or "nil".
class FacebookBed {
public:
    FacebookBed() : mLog(FrameworkTestBed::kWithLog) {
        FacebookFactory::GetInstance()->ResetForTests();
        mLog.ClearLines();
    }
    ~FacebookBed() {
        // This body runs before mLog is destroyed, so the reset still has the engine and its log
        // to work with.
        FacebookFactory::GetInstance()->ResetForTests();
        OVXFacebookListener::DiscardForTests();
    }
    std::vector<std::string> Call(const char* function, const std::vector<Value>& arguments) {
        ScriptTestHost::Scope scope(mLog.Engine().Host());
        const package_calls::Answer answer = package_calls::Call(kPeltoFacebook, function, arguments);
        EXPECT_TRUE(answer.RestUntouched()) << function;
        std::vector<std::string> described;
        for (i32 i = 0; i < answer.count; ++i) {
            // The values are turned into texts while the Scope is still open, so the caller holds
            // copies that need neither the Scope nor the string pool.
            described.push_back(ai_probe::Describe(answer.results[i]));
        }
        return described;
    }
    ScriptTestHost& Host() { return mLog.Engine().Host(); }
    std::vector<std::string> Lines() const { return mLog.Lines(); }
    void ClearLines() { mLog.ClearLines(); }

private:
    FrameworkTestBed mLog;
};

}  // namespace

TEST(PeltoFacebookPackage, DescribesSixteenFunctionsAndNineConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoFacebook);
    ASSERT_NE(package, nullptr);
    // These names are what scripts call, geStatus included, so they are part of the interface. The
    // position counts as well, since each entry is compared by index.
    const std::pair<const char*, const char*> functions[] = {
        {"isEnabled", "bIsEnabled"},
        {"geStatus", "nStatus"},
        {"checkAccessToken", "bSuccess"},
        {"authorize", "bSuccess"},
        {"getUserInfo", "sUserId"},
        {"unlockAchievement", "nErrorCode"},
        {"writeScore", "nErrorCode"},
        {"requestLikes", "nErrorCode"},
        {"like", "nErrorCode"},
        {"isLiked", "bIsLiked"},
        {"post", "nErrorCode"},
        {"sendAppRequest", "nErrorCode"},
        {"processAppRequests", "nErrorCode"},
        {"getAppRequestCount", "nSize"},
        {"getAppRequestAt", "nErrorCode, sRequestId, sFromId, sFromName, sMessage, sData"},
        {"flushAppRequest", "nErrorCode"},
    };
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        EXPECT_STREQ(package->GetFunctionAt(i)->name, functions[i].first) << i;
        EXPECT_STREQ(package->GetFunctionAt(i)->results, functions[i].second) << i;
    }
    EXPECT_STREQ(package->GetFunctionAt(10)->arguments,
                 "sLink, sName, sCaption, sDescription, sPicture, sAIModel, sAIHandlerOnComplete");
    EXPECT_STREQ(package->GetFunctionAt(0)->description, "Is Facebook available?");
    EXPECT_STREQ(package->GetFunctionAt(15)->description, "Remove the app request.");
    // The errors run from -100 to -93 without a gap. Such small whole numbers are exact as floats,
    // so plain equality is enough below.
    const std::pair<const char*, float> constants[] = {
        {"kSuccess", 0},
        {"kErrorServer", -100},
        {"kErrorFileNotFound", -99},
        {"kErrorIOException", -98},
        {"kErrorMalformedURL", -97},
        {"kErrorDialog", -96},
        {"kErrorCancel", -95},
        {"kErrorAuth", -94},
        {"kErrorUnknown", -93},
    };
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        EXPECT_STREQ(package->GetConstantAt(i)->name, constants[i].first);
        EXPECT_EQ(package->GetConstantAt(i)->value.GetNumber(), constants[i].second);
    }
    EXPECT_STREQ(package->GetConstantAt(1)->description, "the server-side Facebook method has failed");
    package_calls::ExpectBoundSlots(kPeltoFacebook, 16, 9);
}

// One table: a bad list logs its line and answers the fallback.
TEST(PeltoFacebookPackage, BadArgumentListsLogAndAnswerTheirFallback) {
    FacebookBed bed;
    ScriptTestHost& host = bed.Host();
    const Value s = host.S("x");
    struct Row {
        const char* function;
        std::vector<Value> arguments;
        std::string line;
        std::vector<std::string> results;
    };
    // checkAccessToken, authorize and isLiked fall back to false; functions with an error code
    // answer -93, which is kErrorUnknown; the request count answers 0; isEnabled, geStatus and
    // getUserInfo answer nil. getAppRequestAt keeps its six results even when it fails, with nil
    // after the code, so a script that unpacks them still gets the same number of values.
    const Row rows[] = {
        {"isEnabled", {s}, "isEnabled: invalid argument.", {"nil"}},
        {"geStatus", {s}, "getStatus: invalid argument.", {"nil"}},
        {"checkAccessToken", {s}, "checkAccessToken: invalid argument.", {"b:0"}},
        {"authorize", {s, host.N(1)}, "authorize: invalid argument.", {"b:0"}},
        {"getUserInfo", {s}, "getUserInfo: invalid argument.", {"nil"}},
        {"unlockAchievement", {s, s}, "unlockAchievement: invalid argument.", {"n:-93"}},
        {"writeScore", {host.B(true), s, s}, "writeScore: invalid argument.", {"n:-93"}},
        {"requestLikes", {s, s, s}, "requestLikes: invalid argument.", {"n:-93"}},
        {"like", {s, s}, "like: invalid argument.", {"n:-93"}},
        {"isLiked", {host.N(3)}, "isLiked: invalid argument.", {"b:0"}},
        {"post", {s, s, s, s, host.N(1), s, s}, "post: invalid argument.", {"n:-93"}},
        {"sendAppRequest", {s, host.B(false), s, s, s}, "sendAppRequest: invalid argument.", {"n:-93"}},
        {"sendAppRequest", {s, s, s, s, host.Nil()}, "sendAppRequest: invalid argument.", {"n:-93"}},
        {"processAppRequests", {host.N(1), s}, "processAppRequests: invalid argument.", {"n:-93"}},
        {"getAppRequestCount", {s}, "getAppRequestCount: invalid argument.", {"n:0"}},
        {"getAppRequestAt",
         {host.S("0")},
         "getAppRequestAt: invalid argument.",
         {"n:-93", "nil", "nil", "nil", "nil", "nil"}},
        {"flushAppRequest", {s, s, host.Nil()}, "flushAppRequest: invalid arguments.", {"n:-93"}},
    };
    // The rows fail by a wrong count or by a wrong type: the text "0" is no row number, and a
    // boolean is no score.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        bed.ClearLines();
        EXPECT_EQ(bed.Call(row.function, row.arguments), row.results);
        EXPECT_EQ(bed.Lines(), std::vector<std::string>{"error: [GENERAL] peltoFacebook." + row.line});
    }
}

TEST(PeltoFacebookPackage, WithoutADriverRequestsAreRefused) {
    FacebookBed bed;
    ScriptTestHost& host = bed.Host();
    const Value m = host.S("MainAI");
    const Value h = host.S("onFacebook");
    // The argument lists are well formed in this test, so the refusals come from the missing
    // driver and not from the argument checks. getUserInfo shows the difference: it answers an
    // empty text here but nil for a bad list.
    EXPECT_EQ(bed.Call("isEnabled", {}), std::vector<std::string>{"b:0"});
    EXPECT_EQ(bed.Call("geStatus", {}), std::vector<std::string>{"n:0"});
    EXPECT_EQ(bed.Call("authorize", {m, h}), std::vector<std::string>{"b:0"});
    EXPECT_EQ(bed.Call("checkAccessToken", {m, h}), std::vector<std::string>{"b:0"});
    EXPECT_EQ(bed.Call("getUserInfo", {}), std::vector<std::string>{"s:"});
    EXPECT_EQ(bed.Call("like", {host.S("http://page"), m, h}), std::vector<std::string>{"n:-93"});
    EXPECT_EQ(bed.Call("isLiked", {host.S("never")}), std::vector<std::string>{"b:0"});
    EXPECT_EQ(bed.Call("getAppRequestCount", {}), std::vector<std::string>{"n:0"});
    bed.ClearLines();
    // Row 0 is a valid argument, but there is no request to fetch. The results equal those for a
    // bad list, and only the log line tells the two apart.
    EXPECT_EQ(bed.Call("getAppRequestAt", {host.N(0)}),
              (std::vector<std::string>{"n:-93", "nil", "nil", "nil", "nil", "nil"}));
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"error: [GENERAL] [Facebook] Could not get app request at row 0."});
    EXPECT_EQ(FacebookFactory::GetInstance()->GetPendingListener(), nullptr);
}

TEST(PeltoFacebookPackage, TextsReachTheDriver) {
    FacebookBed bed;
    ScriptTestHost& host = bed.Host();
    RecordingFacebookDriver driver;
    FacebookFactory& factory = *FacebookFactory::GetInstance();
    factory.SetDriverForTests(&driver);
    factory.SetStatus(1);
    // The user ID becomes the first part of the score request's path, 77/scores, and is what
    // getUserInfo answers.
    factory.SetUserId("77");
    const Value m = host.S("MainAI");
    const Value h = host.S("onFacebook");
    EXPECT_EQ(bed.Call("writeScore", {host.N(1500), m, h}), std::vector<std::string>{"n:0"});
    // A nil first argument is allowed and leaves no trace in the dialog's parameters, while the
    // number 3 is passed on as the text data=3.
    EXPECT_EQ(bed.Call("sendAppRequest", {host.Nil(), host.S("Hi"), host.N(3), m, h}), std::vector<std::string>{"n:0"});
    // The handler name may be a number in a well-formed list. In the table of bad lists a number
    // fails in the picture's place.
    EXPECT_EQ(bed.Call("post", {host.S("l"), host.S("n"), host.S("c"), host.S("d"), host.S("p"), m, host.N(2)}),
              std::vector<std::string>{"n:0"});
    EXPECT_EQ(bed.Call("flushAppRequest", {host.S("9_77"), m, h}), std::vector<std::string>{"n:0"});
    EXPECT_EQ(bed.Call("authorize", {m, h}), std::vector<std::string>{"b:1"});
    EXPECT_EQ(bed.Call("getUserInfo", {}), std::vector<std::string>{"s:77"});
    const std::string token = FacebookFactory::GetAppAccessToken();
    // The calls are recorded in the order made. getUserInfo is missing from the list because it is
    // answered without the driver. Only the score request carries the access token, and flushing
    // uses the request ID as the path, with DELETE and no parameters.
    EXPECT_EQ(driver.calls,
              (std::vector<std::string>{"request 77/scores|score=1500|POST|" + token + "|wrapper(owns listener)",
                                        "dialog apprequests|message=Hi&data=3|wrapper(owns listener)",
                                        "dialog feed|link=l&name=n&caption=c&description=d&picture=p|wrapper(owns "
                                        "listener)",
                                        "request 9_77||DELETE||wrapper(owns listener)", "authorize authentication"}));
    // The authorize entry above shows no listener wrapper, unlike the requests and dialogs; its
    // listener waits in the factory instead.
    ASSERT_NE(factory.GetPendingListener(), nullptr);
    // The driver answers a request with an error: it reaches the script's
    // listener, which queues it for the named handler.
    driver.Take(0)->onError(-96, "dialog");
    // Index 0 is the writeScore request, made with MainAI and onFacebook, so the line names those
    // two.
    EXPECT_EQ(bed.Lines().back(), "info: [GENERAL] Queued event MainAI.onFacebook");
}
