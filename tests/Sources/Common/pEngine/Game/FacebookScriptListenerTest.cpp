// The script listener: answers queued from any thread and sent, once a
// frame, to the current user's model as handler(code, response).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Game/OVXFacebookListener.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/StandInModels.h"

using ScriptAPI::Slot;

namespace {

// Flushes what earlier tests may have left, then records user.sendEvent.
// Flushes run as a model of user 0, the current user.
class ListenerBed {
public:
    // The queue is static and outlives each test, so it is discarded before anything is recorded.
    // The recording and the log are cleared last, which leaves out whatever the setup itself
    // caused.
    ListenerBed() : mBed(FrameworkTestBed::kWithLog) {
        stand_in::Reset();
        ScriptTestHost& host = mBed.Engine().Host();
        mRunning = host.Attach(host.AddUser(0), stand_in::kFakePlatform);
        host.RunAs(mRunning, [] {});
        OVXFacebookListener::DiscardForTests();
        mBed.Engine().Record(Slot::user_sendEvent);
        mBed.Engine().ClearCalls();
        mBed.ClearLines();
    }
    // Events a test did not flush would otherwise be sent by a later test that flushes or updates
    // an engine.
    ~ListenerBed() { OVXFacebookListener::DiscardForTests(); }
    // Runs the flush as the model attached in the constructor, inside a host scope, because the
    // events go to the user whose model is running.
    void Flush() {
        ScriptTestHost& host = mBed.Engine().Host();
        ScriptTestHost::Scope scope(host);
        host.RunAs(mRunning, [] { OVXFacebookListener::FlushEvents(); });
    }
    std::vector<std::string> Sent() { return mBed.Engine().Calls(); }
    std::vector<std::string> Lines() const { return mBed.Lines(); }
    void ClearLines() { mBed.ClearLines(); }

private:
    FrameworkTestBed mBed;
    AIModelInstance* mRunning = nullptr;
};

}  // namespace

TEST(FacebookScriptListener, WithoutAHandlerNothingIsQueued) {
    ListenerBed bed;
    // Two incomplete targets: a handler without a model, then a model without a handler. Each gets
    // one success and one error, hence the four warnings below.
    for (const char* model : {"", "MainAI"}) {
        OVXFacebookListener listener(model, model[0] == '\0' ? "onLiked" : "");
        listener.onComplete("done");
        listener.onError(-96, nullptr);
    }
    EXPECT_EQ(OVXFacebookListener::GetQueuedCountForTests(), 0u);
    int warnings = 0;
    for (const std::string& line : bed.Lines()) {
        warnings += line.find("but no script callback has been defined!") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 4);
    bed.Flush();
    EXPECT_TRUE(bed.Sent().empty());
}

TEST(FacebookScriptListener, AnswersArriveInTheNextFlushInOrder) {
    ListenerBed bed;
    OVXFacebookListener liked("MainAI", "onLiked");
    OVXFacebookListener posted("HUDAI", "onPosted");
    // The three answers are mixed between two listeners on purpose. They have to come out in the
    // order they were queued, not grouped by listener.
    liked.onComplete("{\"ok\":1}");
    posted.onError(-96, "network");
    liked.onComplete(nullptr);
    EXPECT_TRUE(bed.Sent().empty()) << "nothing before the flush";
    EXPECT_EQ(OVXFacebookListener::GetQueuedCountForTests(), 3u);
    bed.ClearLines();
    bed.Flush();
    const std::vector<std::string> sent = bed.Sent();
    ASSERT_EQ(sent.size(), 3u);
    // A success is sent with code 0 and an error with its own code. The null response of the third
    // answer arrives as an empty string, so its tail ends in "s:)".
    const std::vector<std::string> tails = {",s:MainAI,s:onLiked,n:0,s:{\"ok\":1})",
                                            ",s:HUDAI,s:onPosted,n:-96,s:network)", ",s:MainAI,s:onLiked,n:0,s:)"};
    for (size_t i = 0; i < sent.size(); ++i) {
        // The user handle after "h:" differs from run to run, so the text is checked in two parts,
        // before and after it.
        EXPECT_EQ(sent[i].rfind("user.sendEvent(h:", 0), 0u) << sent[i];
        EXPECT_NE(sent[i].find(tails[i]), std::string::npos) << sent[i];
    }
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{"info: [GENERAL] [Facebook] Flushing Facebook events to scripts",
                                                     "info: [GENERAL] Send event MainAI.onLiked",
                                                     "info: [GENERAL] Send event HUDAI.onPosted",
                                                     "info: [GENERAL] Send event MainAI.onLiked"}));
    // An empty flush logs nothing.
    bed.ClearLines();
    bed.Flush();
    EXPECT_TRUE(bed.Lines().empty());
    // Sent keeps everything since the bed was made, so a count still at 3 means the second flush
    // sent nothing.
    EXPECT_EQ(bed.Sent().size(), 3u);
}
