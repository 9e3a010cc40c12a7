// MainAI's end-of-loading listeners: when the registry takes them, what a
// duplicate or a closed registry does, how EndLoading and the end of a
// return to the menu deliver them, and the arguments it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainAIPlayHost.h"

using Value = OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

// Runs the registry against a MainAIPlayHost that is new for each test, so registered listeners
// never pass from one test to the next. Within a test they do stay, along with the log and the
// trace, and this is why the tests call Clear between steps: the counts and the lists of sends
// would otherwise include earlier steps.
class MainAIEndLoadingRegistry : public ::testing::Test {
protected:
    MainAIEndLoadingRegistry() { host.Clear(); }

    // The handler takes a count and a pointer. The layout is model name, handler name, then the
    // values to hand over later. An empty vector gives a count of 0, which one of the refused
    // cases relies on.
    void Register(std::vector<Value> arguments) {
        host.AsMain(
            [&](MainAI& m) { m.onRegisterEndLoadingListener(static_cast<int>(arguments.size()), arguments.data()); });
    }
    // Keeps queued sends and immediate calls in trace order. With position 0, rfind matches at the
    // start of the line and nowhere else, so posted messages and other trace lines are left out.
    Texts Sends() {
        Texts out;
        for (const std::string& line : host.flow.TraceTexts()) {
            if (line.rfind("send u0 ", 0) == 0 || line.rfind("now u0 ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    MainAIPlayHost host;
};

TEST_F(MainAIEndLoadingRegistry, OpenInTheLoadingStatesOrWhileReturningToTheMenu) {
    struct Case {
        const char* state;
        bool returning;
        bool open;
    };
    // The four loading states are open without the flag. Menu appears twice because there the flag
    // alone decides: open while returning, closed otherwise.
    const Case cases[] = {{"Loading", false, true},      {"Reset", false, true},  {"Initialization", false, true},
                          {"EndLoading", false, true},   {"Menu", true, true},    {"Menu", false, false},
                          {"GameRunning", false, false}, {"Paused", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.returning ? " returning" : ""));
        MainAIPlayHost& h = host;
        // All cases share one host, so the previous listener has to go first; the same key would
        // otherwise take the duplicate path. It is done before Clear so that its own log line is
        // not counted.
        h.AsMain([](MainAI& m) { m.clearEndLoadingListeners(); });
        h.AnswerState(c.state);
        h.flow.SetVar("MainAI", "bReturningToMenu", MainAIPlayHost::Arg::Boolean(c.returning));
        h.Clear();
        h.AsMain([&](MainAI& m) {
            // Four arguments leave two values to store, the number 2 and the text x, after the
            // model and handler names.
            const Value a[] = {S("InputManager"), S("onDevices"), N(2), S("x")};
            m.onRegisterEndLoadingListener(4, a);
        });
        if (c.open) {
            EXPECT_EQ(h.Count("[LOADING] adding a listener : InputManager, onDevices"), 1);
            EXPECT_EQ(h.Entries("htEndLoadingListener"), Texts{"InputManager/onDevices=0"});
            // A listener owns five slots: its two values come first and nil fills the other three.
            // The 0 stored under its key is the index of the first slot.
            EXPECT_EQ(h.Described("tEndLoadingListenersArgs"), (Texts{"n:2", "s:x", "nil", "nil", "nil"}));
            EXPECT_EQ(h.flow.TraceTexts("now u0 InputManager"), Texts{});
        } else {
            EXPECT_EQ(h.Count("[LOADING] trying to register an EndLoading listener while not in loading, "
                              "retransmitting it immediatly!"),
                      1);
            // The closed registry calls the handler at once with an empty argument list and keeps
            // neither a key nor a row.
            EXPECT_EQ(h.flow.TraceTexts("now u0 InputManager"), Texts{"now u0 InputManager.onDevices()"});
            EXPECT_EQ(h.Entries("htEndLoadingListener"), Texts{});
            EXPECT_EQ(h.Described("tEndLoadingListenersArgs"), Texts{});
        }
    }
}

TEST_F(MainAIEndLoadingRegistry, DuplicateReplacesItsArgumentsInPlaceAndIsNotifiedOnce) {
    host.AnswerState("Loading");
    // Five values fill the whole row. When the single 9 replaces them below, the other four slots
    // must turn to nil instead of keeping 2 to 5.
    Register({S("A"), S("x"), N(1), N(2), N(3), N(4), N(5)});
    Register({S("B"), S("y"), S("b")});
    Register({S("A"), S("x"), N(9)});
    EXPECT_EQ(host.Count("[LOADING] trying to add a listener already added : A/x replacing arguments."), 1);
    // A/x keeps offset 0 after being replaced, and B/y stays at 5, the slot after the first row of
    // five.
    EXPECT_EQ(host.Entries("htEndLoadingListener"), (Texts{"A/x=0", "B/y=5"}));
    EXPECT_EQ(host.Described("tEndLoadingListenersArgs"),
              (Texts{"n:9", "nil", "nil", "nil", "nil", "s:b", "nil", "nil", "nil", "nil"}));
    host.Clear();
    host.AsMain([](MainAI& m) { m.notifyEndLoadingListeners(); });
    Texts sends = Sends();
    // The hashtable's key order is not what this test is about, so the sends are sorted before
    // they are compared.
    std::sort(sends.begin(), sends.end());
    EXPECT_EQ(sends, (Texts{"send u0 A.x(n:9, nil, nil, nil, nil)", "send u0 B.y(s:b, nil, nil, nil, nil)"}));
}

// The key joins model and handler with a slash, and the notification has to take it apart again.
// For a/b/c the first slash gives model a and handler b/c; the last one would give a/b and c.
TEST_F(MainAIEndLoadingRegistry, HandlerSplitsAtTheFirstSlash) {
    host.AnswerState("EndLoading");
    Register({S("a"), S("b/c"), B(true)});
    EXPECT_EQ(host.Entries("htEndLoadingListener"), Texts{"a/b/c=0"});
    host.Clear();
    host.AsMain([](MainAI& m) { m.notifyEndLoadingListeners(); });
    EXPECT_EQ(Sends(), Texts{"send u0 a.b/c(b:1, nil, nil, nil, nil)"});
}

TEST_F(MainAIEndLoadingRegistry, RefusesAModelOrHandlerThatIsNotANonEmptyString) {
    host.AnswerState("Loading");
    const std::vector<std::vector<Value>> cases = {
        {}, {S("A")}, {OVXX::kNil, S("h")}, {S(""), S("h")}, {S("A"), S("")}, {N(3), S("h")}, {S("A"), B(true)}};
    for (const std::vector<Value>& c : cases) {
        Register(c);
    }
    // Each of the seven cases logs one refusal, whether arguments are missing or have the wrong
    // type.
    EXPECT_EQ(host.Count("[LOADING] refusing an EndLoading listener without a model and a handler name."), 7);
    EXPECT_EQ(host.Entries("htEndLoadingListener"), Texts{});
    EXPECT_EQ(host.Described("tEndLoadingListenersArgs"), Texts{});
    EXPECT_EQ(Sends(), Texts{});
    // Closed, the refusal still comes first: nothing is delivered.
    host.AnswerState("GameRunning");
    Register({S(""), S("h")});
    EXPECT_EQ(Sends(), Texts{});
}

TEST_F(MainAIEndLoadingRegistry, EndLoadingEntryLogsEachListenerThenNotifiesInRegistryOrder) {
    host.AnswerState("Loading");
    Register({S("InputManager"), S("onA")});
    Register({S("MainAI"), S("onB"), N(1)});
    host.flow.SetVar("MainAI", "sNextStateAfterEndLoading", MainAIPlayHost::Arg::Text("GameRunning"));
    host.Clear();
    // The entry function is called directly, without a state change, so the trace holds only what
    // entering does.
    host.AsMain([](MainAI& m) { m.EndLoading_onEnter(); });
    // The table's own key order decides the order of delivery, so the expected sends are built
    // from the keys as the table lists them now, not from the order of registration.
    const Texts keys = host.flow.Keys("MainAI", "htEndLoadingListener");
    ASSERT_EQ(keys.size(), 2u);
    Texts expected;
    for (const std::string& key : keys) {
        expected.push_back(key == "MainAI/onB" ? "send u0 MainAI.onB(n:1, nil, nil, nil, nil)"
                                               : "send u0 InputManager.onA(nil, nil, nil, nil, nil)");
    }
    EXPECT_EQ(Sends(), expected);
    EXPECT_EQ(host.Count(" MainAI.EndLoading_onEnter GameRunning"), 1);
    // One line for each of the two listeners, besides the entry line counted above.
    EXPECT_EQ(host.Count("[EndLoading] "), 2);
    // An empty registry: the first line only, nothing sent.
    host.AsMain([](MainAI& m) { m.clearEndLoadingListeners(); });
    host.Clear();
    host.AsMain([](MainAI& m) { m.EndLoading_onEnter(); });
    EXPECT_EQ(host.Count(" MainAI.EndLoading_onEnter GameRunning"), 1);
    EXPECT_EQ(host.Count("[EndLoading] "), 0);
    EXPECT_EQ(Sends(), Texts{});
}

TEST_F(MainAIEndLoadingRegistry, ReturnToMenuDeliversClearsAndEndsTheCheckpoint) {
    host.AnswerState("Menu");
    host.flow.SetVar("MainAI", "bReturningToMenu", MainAIPlayHost::Arg::Boolean(true));
    // Starts as something other than the none type, so that the reset at the end can be seen.
    host.flow.SetVar("MainAI", "nGameType", MainAIPlayHost::Arg::Number(1));
    Register({S("LoginAI"), S("onSignedIn"), N(0)});
    // Unregistered listeners' arguments stay in the table.
    Register({S("Gone"), S("onGone"), N(7)});
    host.AsMain([](MainAI& m) {
        const Value a[] = {S("Gone"), S("onGone")};
        m.onUnRegisterEndLoadingListener(2, a);
    });
    // Two rows of five: LoginAI's at 0 and the one at 5 whose key has been removed.
    EXPECT_EQ(host.Described("tEndLoadingListenersArgs").size(), 10u);
    host.Clear();
    host.AsMain([](MainAI& m) { m.onEndReturnToMenuLoading(0, nullptr); });
    // Gone receives nothing although its row is still there, because delivery follows the keys and
    // not the rows. The checkpoint message comes after the listeners.
    EXPECT_EQ(Sends(), (Texts{"send u0 LoginAI.onSignedIn(n:0, nil, nil, nil, nil)",
                              "send u0 CrashPreventionAI.onEndCheckpoint()"}));
    EXPECT_EQ(host.Count("[LOADING] clearing End loading listeners."), 1);
    EXPECT_EQ(host.Entries("htEndLoadingListener"), Texts{});
    // Clearing empties the whole argument table, the row without a key included.
    EXPECT_EQ(host.Described("tEndLoadingListenersArgs"), Texts{});
    EXPECT_EQ(host.flow.Var("MainAI", "bReturningToMenu"), "b:0");
    float none = -1;
    host.AsMain([&](MainAI&) { none = korvaConstants::kGameTypeNone.ToNumber(); });
    EXPECT_EQ(host.flow.Number("MainAI", "nGameType"), none);
}

}  // namespace
