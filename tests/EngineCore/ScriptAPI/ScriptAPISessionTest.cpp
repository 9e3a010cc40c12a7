// The server and session families on the kernel's network state.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/AIProbeModel.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

namespace kd = kernel_doubles;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Host = ScriptTestHost;

namespace {

// Compared as the complete log of a call, so the text must match the warning exactly and nothing
// else may be logged.
constexpr const char* kMustConnect = "You must connect to a server in order to create or connect to a session";

// The switch is set in the constructor, so the maker is already in this state when the fixture's
// next member installs it.
class EmptyMaker : public kd::Maker {
public:
    EmptyMaker() { makeNothing = true; }
};

// Gives each test a freshly initialised kernel and a host on top of it. The tests write the
// kernel's NetworkInfo fields directly to play the part of the network, then check what the script
// calls make of them.
class ScriptAPISession : public testing::Test {
protected:
    // The maker is already installed here, because members are built before SetUp runs. The
    // network pointer can only be fetched after Init. A failed assertion skips the test body, but
    // TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        network = Kernel::GetInstance()->GetNetworkInfo();
        ASSERT_NE(network, nullptr);
        host = std::make_unique<Host>();
    }
    // Reverse order of SetUp: the host goes while the kernel is still up. Resetting is harmless if
    // SetUp stopped before the host was made.
    void TearDown() override {
        host.reset();
        Kernel::GetInstance()->Shutdown();
    }
    Host::CallResult Call(Slot slot, const std::vector<Value>& arguments = {}) { return host->Call(slot, arguments); }
    // For calls that answer with one value. The check is an EXPECT because a fatal assertion
    // cannot be used in a function that returns a value.
    Value First(Slot slot, const std::vector<Value>& arguments = {}) {
        const Host::CallResult r = Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0];
    }
    // Keeps a result that has no text apart from an empty one; building a std::string from a null
    // pointer would be undefined.
    std::string Text(Slot slot, const std::vector<Value>& arguments) {
        const Value v = First(slot, arguments);
        return v.ToString() != nullptr ? v.ToString() : "<none>";
    }
    // The handle goes on naming this server after another one becomes current, which the tests use
    // to get an outdated server.
    Value CurrentServer() { return First(Slot::network_getCurrentServer); }

    EmptyMaker maker;
    // Declared after maker, whose address it takes, and so destroyed before it.
    kd::ScopedServiceMaker installed{&maker};
    NetworkInfo* network = nullptr;
    std::unique_ptr<Host> host;
};

}  // namespace

TEST_F(ScriptAPISession, NilStandsForTheCurrentServerOnlyWhenThereIsNone) {
    Host::Scope scope(*host);
    network->currentServerStatus = 4;
    network->serverInfo[0] = 2.5f;
    EXPECT_EQ(First(Slot::server_getStatus, {Host::Nil()}).ToNumber(), 4.0f);
    EXPECT_EQ(First(Slot::server_getInfoA, {Host::Nil()}).ToNumber(), 2.5f);

    // Once a server is named, nil no longer stands for it. Naming it also moves the status from 4
    // to 1 but leaves serverInfo alone, which is why the handle reads 1 and still 2.5.
    Call(Slot::network_setCurrentServer, {host->S("alpha")});
    EXPECT_EQ(First(Slot::server_getStatus, {Host::Nil()}).ToNumber(), 0.0f);
    EXPECT_EQ(First(Slot::server_getInfoA, {Host::Nil()}).ToNumber(), 0.0f);
    const Value server = CurrentServer();
    EXPECT_EQ(First(Slot::server_getStatus, {server}).ToNumber(), 1.0f);
    EXPECT_EQ(First(Slot::server_getInfoA, {server}).ToNumber(), 2.5f);
    EXPECT_EQ(Text(Slot::server_getName, {server}), "alpha");

    // A handle of another kind is no server.
    const Value table = host->AnyOfKind(AIModelManager::kHandleTable);
    // A wrong kind of handle gives 0 and an empty name, not nil.
    EXPECT_EQ(First(Slot::server_getStatus, {table}).ToNumber(), 0.0f);
    EXPECT_EQ(Text(Slot::server_getName, {table}), "");
}

TEST_F(ScriptAPISession, ConnectNeedsTheCurrentServer) {
    Host::Scope scope(*host);
    // No server: nil is the current one; the request is kept, no entry.
    EXPECT_TRUE(Call(Slot::session_connect, {Host::Nil(), host->S("x")}).log.empty());
    // A session is identified by the CRC32 of its name, computed with start value 0.
    EXPECT_EQ(network->sessionId, CRC32::ComputeText("x", 0));
    EXPECT_EQ(network->sessionState, 1u);
    EXPECT_EQ(network->servers.GetCount(), 0u);

    Call(Slot::network_setCurrentServer, {host->S("alpha")});
    const Value alpha = CurrentServer();
    Call(Slot::network_setCurrentServer, {host->S("beta")});
    // A marker: an accepted request would write 1 here, so a 2 afterwards proves that the refused
    // calls left the state alone.
    network->sessionState = 2;
    EXPECT_EQ(Call(Slot::session_connect, {alpha, host->S("y")}).log, std::vector<std::string>{kMustConnect});
    // Nil was accepted above while no server existed; now that beta is current it is refused just
    // like the outdated alpha.
    EXPECT_EQ(Call(Slot::session_connect, {Host::Nil(), host->S("y")}).log, std::vector<std::string>{kMustConnect});
    EXPECT_EQ(network->sessionState, 2u);
    // The id of the first request has outlived both changes of server.
    EXPECT_EQ(network->sessionId, CRC32::ComputeText("x", 0));

    // The empty name: id 0, state 1, no entry.
    const Value beta = CurrentServer();
    Call(Slot::session_connect, {beta, host->S("")});
    EXPECT_EQ(network->sessionId, 0u);
    EXPECT_EQ(network->sessionState, 1u);
    EXPECT_EQ(First(Slot::server_getSessionCount, {beta}).ToNumber(), 0.0f);
    EXPECT_EQ(First(Slot::session_getCurrent, {beta}).type, Value::kTypeNil);
}

TEST_F(ScriptAPISession, SessionsAreListedByIdAndReadThroughTheirHandle) {
    Host::Scope scope(*host);
    Call(Slot::network_setCurrentServer, {host->S("alpha")});
    const Value server = CurrentServer();
    // Id first, so that sorting the pairs puts them in the order in which the server lists its
    // sessions.
    std::vector<std::pair<u32, std::string>> expected;
    for (const char* name : {"red", "green", "blue", "red"}) {
        Call(Slot::session_connect, {server, host->S(name)});
        // The second "red" is a repeat and must not make a new entry: four requests, three
        // sessions. The empty() test lets only the first one in.
        if (std::string(name) != "red" || expected.empty()) {
            expected.emplace_back(CRC32::ComputeText(name, 0), name);
        }
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(First(Slot::server_getSessionCount, {server}).ToNumber(), 3.0f);
    for (u32 i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Text(Slot::server_getSessionNameAt, {server, Host::N(static_cast<float>(i))}), expected[i].second);
    }
    // Valid indices are 0 to 2; the first one past them gives an empty name.
    EXPECT_EQ(Text(Slot::server_getSessionNameAt, {server, Host::N(3)}), "");
    // Written into the record itself, so the loop can check that the count is reported at the
    // index of "blue" and nowhere else.
    network->GetCurrentServerRecord()->FindSession(CRC32::ComputeText("blue", 0))->userCount = 6;
    for (u32 i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(First(Slot::server_getSessionUserCountAt, {server, Host::N(static_cast<float>(i))}).ToNumber(),
                  expected[i].second == "blue" ? 6.0f : 0.0f);
    }

    // The last request ("red") is the current session.
    const Value session = First(Slot::session_getCurrent, {server});
    ASSERT_EQ(session.type, Value::kTypeHandle);
    EXPECT_EQ(First(Slot::session_getStatus, {session}).ToNumber(), 1.0f);
    // The handle holds no copy of the status: changing the network's state shows in the next read.
    network->sessionState = 2;
    EXPECT_EQ(First(Slot::session_getStatus, {session}).ToNumber(), 2.0f);
    EXPECT_EQ(Text(Slot::session_getName, {session}), "red");
    EXPECT_EQ(First(Slot::session_getStatus, {Host::Nil()}).ToNumber(), 0.0f);
    EXPECT_EQ(Text(Slot::session_getName, {server}), "");

    // Another server current: the session reads as none.
    Call(Slot::network_setCurrentServer, {host->S("beta")});
    // The handle of alpha is the same as before, but its sessions can only be read while alpha is
    // current.
    EXPECT_EQ(First(Slot::session_getCurrent, {server}).type, Value::kTypeNil);
    EXPECT_EQ(First(Slot::server_getSessionCount, {server}).ToNumber(), 0.0f);
    Call(Slot::network_setCurrentServer, {host->S("")});
    EXPECT_EQ(First(Slot::session_getStatus, {session}).ToNumber(), 0.0f);
}

TEST_F(ScriptAPISession, SendEventToUserPostsTheHandlerAlone) {
    // Drops events recorded earlier, so the final comparison sees only those of this test.
    ai_probe::Reset();
    GamePlayer* player = host->AddUser(7);
    ASSERT_NE(host->Attach(player, ai_probe::kName), nullptr);
    AIMessageQueue* queue = host->GetQueue();
    {
        Host::Scope scope(*host);
        // The queue size before the call is also the offset at which the new message will start.
        const u32 before = queue->GetMainQueue().GetSize();
        Call(Slot::session_sendEventToUser,
             {host->H(AIModelManager::kHandleUser, player), host->S(ai_probe::kName), host->S("onX")});
        const u32 after = queue->GetMainQueue().GetSize();
        // Makes sure that the first three bytes, read below, belong to a new message.
        ASSERT_GT(after, before + 3);
        // Fetched after the call, since posting may have moved the buffer.
        const u8* message = queue->GetMainQueue().GetData() + before;
        EXPECT_EQ(message[2], 17) << "event to a user's AI model";
        // The first two bytes hold the message length, low byte first, without counting
        // themselves; adding 2 gives the growth of the queue.
        EXPECT_EQ(2u + (message[0] | message[1] << 8), after - before);
        // The handler name is the last (and only) argument.
        const std::string tail(reinterpret_cast<const char*>(message) + (after - before) - 9, 9);
        // The length of 9 is passed because the bytes contain zeros, at which the string would
        // otherwise end.
        EXPECT_EQ(tail, std::string("\x09\x04\x00\x00\x00onX\x00", 9));
        // With nil for the user nothing is queued, so the size stays put.
        Call(Slot::session_sendEventToUser, {Host::Nil(), host->S(ai_probe::kName), host->S("onY")});
        EXPECT_EQ(queue->GetMainQueue().GetSize(), after);
    }
    // Posting only queues the event; the handler runs with the frame, after the scope has closed.
    // The empty parentheses show that it got no arguments, and "onY" never arrives.
    host->RunFrames(1);
    EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onX()"});
}
