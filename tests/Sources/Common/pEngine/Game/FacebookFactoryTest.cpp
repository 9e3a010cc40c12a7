// The social-network layer: without a driver every request is refused in
// the order status, then driver; with a recording driver the request table,
// the listeners handed over, and the authentication and app-request
// sequences.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/pEngine/Game/Facebook.h"
#include "Sources/support/FacebookFakes.h"
#include "Sources/support/FrameworkTestBed.h"

using namespace facebook_result;

namespace {

// The program's factory, made new for the test and put back when it ends.
class FactoryBed {
public:
    // The factory is a process-wide singleton, so status, liked pages or a pending listener from
    // an earlier test would carry over without the reset. The log is cleared after the reset,
    // which keeps lines written by the reset out of what the test compares.
    FactoryBed() : mLog(FrameworkTestBed::kWithLog) {
        Factory().ResetForTests();
        mLog.ClearLines();
    }
    // The body runs while calls and mLog still exist, so a listener deleted during the reset can
    // still record its destruction.
    ~FactoryBed() { Factory().ResetForTests(); }
    FacebookFactory& Factory() { return *FacebookFactory::GetInstance(); }
    std::vector<std::string> Lines() const { return mLog.Lines(); }
    void ClearLines() { mLog.ClearLines(); }
    // Returns a raw, newly allocated listener that writes into calls through a pointer. Whoever
    // holds it must delete it before the bed goes: the test when the request was refused, the
    // factory or a wrapper when it was accepted.
    FacebookListener* Listener(const char* name) { return new RecordingFacebookListener(&calls, name); }

    // Shared by all listeners of one bed, so the order between different listeners can be checked.
    // Entries look like "like onError(-96,gone)" and "like destroyed".
    std::vector<std::string> calls;

private:
    FrameworkTestBed mLog;
};

// Every request that checks the status, with a listener the test owns
// when it is refused.
struct Request {
    const char* name;
    // The lambdas give seven different signatures one shape, with fixed valid arguments, so a
    // refusal can come only from the status or the missing driver.
    std::function<i32(FacebookFactory&, FacebookListener*)> run;
    const char* noDriverWarning;  // null: silent
};

// ProcessAppRequests is left out because it does not follow the same rule: at status 0 it already
// warns about the missing driver, where these requests are refused silently.
std::vector<Request> StatusCheckedRequests() {
    // The warnings are compared character for character, including the two prefix styles
    // "[Facebook]" and "Facebook:". A new request that checks the status belongs in this table,
    // with nullptr if it gives no warning.
    return {
        {"RequestLikes", [](FacebookFactory& f, FacebookListener* l) { return f.RequestLikes(l); }, nullptr},
        {"Like", [](FacebookFactory& f, FacebookListener* l) { return f.Like("http://x/object", l); },
         "[Facebook] cannot like object because no Facebook driver found for this platform."},
        {"WriteScore", [](FacebookFactory& f, FacebookListener* l) { return f.WriteScore("1500", l); },
         "Facebook: cannot publish score because no Facebook driver found for this platform."},
        {"UnlockAchievement",
         [](FacebookFactory& f, FacebookListener* l) { return f.UnlockAchievement("http://a", l); },
         "Facebook: cannot unlock achievement because no Facebook driver found for this platform."},
        {"FlushAppRequest", [](FacebookFactory& f, FacebookListener* l) { return f.FlushAppRequest("123", l); },
         "[Facebook] cannot remove app requests because no Facebook driver found for this platform."},
        {"Post", [](FacebookFactory& f, FacebookListener* l) { return f.Post("l", "n", "c", "d", "p", l); },
         "[Facebook] cannot post because no Facebook driver found for this platform."},
        {"SendAppRequest", [](FacebookFactory& f, FacebookListener* l) { return f.SendAppRequest("", "m", "d", l); },
         "[Facebook] cannot send app requests because no Facebook driver found for this platform."},
    };
}

}  // namespace

TEST(FacebookFactory, WithoutADriverTheStatusIsCheckedFirstThenTheDriver) {
    FactoryBed bed;
    FacebookFactory& factory = bed.Factory();
    // A freshly reset factory starts disabled and at status 0. The loop below relies on no driver
    // being set.
    EXPECT_FALSE(factory.IsEnabled());
    EXPECT_EQ(factory.GetStatus(), 0);
    struct Row {
        i32 status;
        i32 code;
        bool warns;
    };
    // Statuses 0, 3 and 1 give the same code, so the log is what tells the two checks apart. At 0
    // and 3 the status refuses silently; at 1 the status passes and the missing driver is what
    // refuses, with a warning. Status 2 is the one that yields kErrorAuth.
    for (const Row row : {Row{0, kErrorUnknown, false}, Row{2, kErrorAuth, false}, Row{3, kErrorUnknown, false},
                          Row{1, kErrorUnknown, true}}) {
        factory.SetStatus(row.status);
        for (const Request& request : StatusCheckedRequests()) {
            SCOPED_TRACE(std::string(request.name) + " at status " + std::to_string(row.status));
            // Cleared for each request, after SetStatus, so the comparison below sees the lines of
            // this one call.
            bed.ClearLines();
            // Each request gets its own listener, because a refused one is deleted right after the
            // call. If the factory had kept or deleted it, that delete would be a double free.
            FacebookListener* listener = bed.Listener("caller");
            EXPECT_EQ(request.run(factory, listener), row.code);
            delete listener;  // refused: still the caller's
            std::vector<std::string> expected;
            if (row.warns && request.noDriverWarning != nullptr) {
                expected.push_back(std::string("warning: [GENERAL] ") + request.noDriverWarning);
            }
            // The whole log is compared, not searched. RequestLikes at status 1 therefore has to
            // stay silent, and the other requests may write one line and no more.
            EXPECT_EQ(bed.Lines(), expected);
        }
    }
}

TEST(FacebookFactory, WithoutADriverNothingIsPendingAndAppRequestsAreEmpty) {
    FactoryBed bed;
    FacebookFactory& factory = bed.Factory();
    // One listener serves both calls below. Each refuses it and leaves it with the caller, so it
    // is deleted once.
    FacebookListener* listener = bed.Listener("caller");
    EXPECT_FALSE(factory.Authorize(listener));
    EXPECT_FALSE(factory.CheckAccessToken(listener));
    EXPECT_EQ(factory.GetPendingListener(), nullptr);
    delete listener;
    // Liked pages are kept in the factory itself and work without a driver. A page that was not
    // set counts as not liked.
    EXPECT_FALSE(factory.IsLiked("never"));
    factory.SetLiked("page", true);
    EXPECT_TRUE(factory.IsLiked("page"));
    EXPECT_EQ(factory.GetAppRequestCount(), 0);
    FacebookAppRequest request;
    // With an empty list both -1 and 0 are out of range, and the call answers with an error code.
    EXPECT_EQ(factory.GetAppRequestAt(-1, &request), kErrorUnknown);
    EXPECT_EQ(factory.GetAppRequestAt(0, &request), kErrorUnknown);
    bed.ClearLines();
    FacebookListener* reader = bed.Listener("reader");
    // The status is still 0 here, yet the driver warning appears, so this call does not stop at
    // the status check as the table's requests do.
    EXPECT_EQ(factory.ProcessAppRequests(reader), kErrorUnknown);
    delete reader;
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"warning: [GENERAL] [Facebook] cannot process app requests "
                                                    "because no Facebook driver found for this platform."});
    // A refused call must leave the reader idle and without the listener. That listener has just
    // been deleted, so a pointer kept here would dangle.
    EXPECT_FALSE(factory.GetReader()->IsProcessing());
    EXPECT_EQ(factory.GetReader()->GetScriptListener(), nullptr);

    // A listener left pending when the driver goes fails with kErrorUnknown.
    RecordingFacebookDriver driver;
    factory.SetDriverForTests(&driver);
    // True means the factory has taken the listener, so the test must not delete it.
    ASSERT_TRUE(factory.Authorize(bed.Listener("pending")));
    factory.SetDriverForTests(nullptr);
    // With the driver gone the user id request cannot be sent. It fails at once, and that ends the
    // authentication the listener was waiting for.
    factory.RequestUserId();
    // The list covers the whole test, since calls is not cleared in between. The pending listener
    // hears its error first and is destroyed afterwards, once. Nothing follows the comma in "-93,"
    // because the message is an empty string; a null would read "null".
    EXPECT_EQ(bed.calls, (std::vector<std::string>{"caller destroyed", "reader destroyed", "pending onError(-93,)",
                                                   "pending destroyed"}));
    EXPECT_EQ(factory.GetPendingListener(), nullptr);
}

TEST(FacebookFactory, RequestTableWithADriver) {
    FactoryBed bed;
    FacebookFactory& factory = bed.Factory();
    RecordingFacebookDriver driver;
    factory.SetDriverForTests(&driver);
    // The user id becomes the first part of several request paths, as in "1001/scores". It has to
    // be set before those requests are made.
    factory.SetUserId("1001");
    // Without status 1 the requests below would be refused before reaching the driver.
    factory.SetStatus(1);
    EXPECT_TRUE(factory.IsEnabled());
    // Asked from the factory instead of being written out here. The scores, achievements and
    // apprequests calls carry it; the other requests leave that field empty.
    const std::string token = FacebookFactory::GetAppAccessToken();
    // The order of the calls matters beyond the table, because Take below picks a wrapper by its
    // position: 1 is the first Like and 4 is ProcessAppRequests.
    EXPECT_EQ(factory.RequestLikes(bed.Listener("likes")), kSuccess);
    EXPECT_EQ(factory.Like("http://page", bed.Listener("like")), kSuccess);
    EXPECT_EQ(factory.WriteScore("1500", bed.Listener("score")), kSuccess);
    EXPECT_EQ(factory.UnlockAchievement("http://trophy", bed.Listener("trophy")), kSuccess);
    FacebookListener* readerListener = bed.Listener("reader");  // the reader never owns it
    EXPECT_EQ(factory.ProcessAppRequests(readerListener), kSuccess);
    // The request id is the whole path, without the user id in front, and the method is DELETE.
    EXPECT_EQ(factory.FlushAppRequest("555_1001", bed.Listener("flush")), kSuccess);
    factory.RequestUserId();
    EXPECT_EQ(factory.Post("http://l", "Name", "Cap", "Desc", "http://pic", bed.Listener("post")), kSuccess);
    // An empty recipient list leaves the "to" parameter out altogether. With "7,8" the next call
    // adds "&to=7,8", and the comma is not encoded.
    EXPECT_EQ(factory.SendAppRequest("", "Join", "d1", bed.Listener("invite")), kSuccess);
    EXPECT_EQ(factory.SendAppRequest("7,8", "Join", "d2", bed.Listener("invite2")), kSuccess);
    // Values that would add parameters are encoded.
    EXPECT_EQ(factory.Like("a&b=c", bed.Listener("like2")), kSuccess);
    EXPECT_EQ(driver.calls,
              (std::vector<std::string>{
                  "request me/likes||GET||wrapper(owns list-like)",
                  "request 1001/og.likes|object=http://page|POST||wrapper(owns listener)",
                  "request 1001/scores|score=1500|POST|" + token + "|wrapper(owns listener)",
                  "request 1001/achievements|achievement=http://trophy|POST|" + token + "|wrapper(owns listener)",
                  "request 1001/apprequests||GET|" + token + "|wrapper(not owned reader)",
                  "request 555_1001||DELETE||wrapper(owns listener)",
                  "request me||GET||wrapper(owns user-id)",
                  "dialog feed|link=http://l&name=Name&caption=Cap&description=Desc&picture=http://pic|"
                  "wrapper(owns listener)",
                  "dialog apprequests|message=Join&data=d1|wrapper(owns listener)",
                  "dialog apprequests|message=Join&data=d2&to=7,8|wrapper(owns listener)",
                  "request 1001/og.likes|object=a%26b%3Dc|POST||wrapper(owns listener)",
              }));
    // The driver has recorded the request but not answered it, so the reader is still busy.
    EXPECT_TRUE(factory.GetReader()->IsProcessing());

    // A second processing while the first runs is refused, the listener kept by no one.
    bed.ClearLines();
    FacebookListener* second = bed.Listener("second");
    // The result is kSuccess even though nothing was started. The error line and the unchanged
    // number of driver calls show the refusal, and the caller still has to delete the listener.
    EXPECT_EQ(factory.ProcessAppRequests(second), kSuccess);
    delete second;
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{
                               "error: [GENERAL] [Facebook] App requests ids are already being processed. Aborting."});
    // Eleven is the number of entries in the table above, so the refused call sent no request.
    EXPECT_EQ(driver.calls.size(), 11u);

    // A wrapper's error is logged, forwarded, and the wrapper deletes itself
    // with the caller's listener.
    bed.calls.clear();
    bed.ClearLines();
    // Position 1 is the wrapper of the first Like. It is not deleted here, since it deletes itself
    // once it has answered.
    driver.Take(1)->onError(-96, "gone");
    EXPECT_EQ(bed.calls, (std::vector<std::string>{"like onError(-96,gone)", "like destroyed"}));
    EXPECT_EQ(bed.Lines(),
              std::vector<std::string>{"error: [GENERAL] [Facebook] FacebookListenerWrapper::onError. eErrorType=-96, "
                                       "sMessage=gone"});
    // The reader's error reaches its listener once and ends the processing.
    bed.calls.clear();
    // Position 4 is the wrapper that does not own its listener, so no "destroyed" follows. The
    // null message is passed on as null.
    driver.Take(4)->onError(-95, nullptr);
    EXPECT_EQ(bed.calls, std::vector<std::string>{"reader onError(-95,null)"});
    EXPECT_FALSE(factory.GetReader()->IsProcessing());
    // The reader has to let go of the listener before the test deletes it on the next line.
    EXPECT_EQ(factory.GetReader()->GetScriptListener(), nullptr);
    delete readerListener;
}

TEST(FacebookFactory, AuthenticationLeadsToTheUserIdOrEndsWithAnError) {
    FactoryBed bed;
    FacebookFactory& factory = bed.Factory();
    RecordingFacebookDriver driver;
    factory.SetDriverForTests(&driver);
    // No status has been set, so authentication does not need status 1 as the other requests do.
    ASSERT_TRUE(factory.Authorize(bed.Listener("first")));
    ASSERT_EQ(driver.calls, std::vector<std::string>{"authorize authentication"});
    bed.ClearLines();
    // The string is 24 characters long: 13 for "access_token=" and 11 for the value. That is the
    // length the log reports below.
    driver.Take(0)->onComplete("access_token=secret-7f3a");
    // A successful exchange does not answer the caller yet. It starts the user id request, and
    // "first" stays pending until that one ends.
    EXPECT_EQ(driver.calls.back(), "request me||GET||wrapper(owns user-id)");
    // The exchange's length is logged, never its token.
    ASSERT_FALSE(bed.Lines().empty());
    EXPECT_EQ(bed.Lines()[0], "info: [GENERAL] [Facebook] Authentication successfull. Response: (24 bytes)");
    for (const std::string& line : bed.Lines()) {
        EXPECT_EQ(line.find("secret-7f3a"), std::string::npos) << line;
    }
    // The user id request fails: status 3, the pending listener fails.
    bed.ClearLines();
    // The driver's own code and message stop here: -99 and "no" go in, and the caller receives -94
    // with an empty message.
    driver.Take(1)->onError(-99, "no");
    EXPECT_EQ(factory.GetStatus(), 3);
    EXPECT_EQ(bed.calls, (std::vector<std::string>{"first onError(-94,)", "first destroyed"}));
    EXPECT_EQ(factory.GetPendingListener(), nullptr);

    bed.calls.clear();
    // The driver's calls are now the authorization at 0, the user id request at 1 and this check
    // at 2, which explains the position taken below.
    ASSERT_TRUE(factory.CheckAccessToken(bed.Listener("second")));
    // The status was left at 3 by the first half. Setting it to 0 makes sure the 3 below comes
    // from this failure.
    factory.SetStatus(0);
    driver.Take(2)->onError(-100, nullptr);
    EXPECT_EQ(factory.GetStatus(), 3);
    EXPECT_EQ(bed.calls, (std::vector<std::string>{"second onError(-94,)", "second destroyed"}));

    // A driver that refuses: the listener stays the caller's.
    bed.calls.clear();
    // From here the driver turns requests down, so Authorize must undo its own bookkeeping and
    // return false.
    driver.accepts = false;
    FacebookListener* refused = bed.Listener("refused");
    EXPECT_FALSE(factory.Authorize(refused));
    EXPECT_EQ(factory.GetPendingListener(), nullptr);
    delete refused;
    // A single entry, from the test's own delete, proves that the factory neither called nor
    // destroyed the refused listener.
    EXPECT_EQ(bed.calls, std::vector<std::string>{"refused destroyed"});
}
