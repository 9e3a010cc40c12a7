// The network family on the kernel's network state, with fake network
// callbacks that record what reaches them (no socket is opened).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

namespace kd = kernel_doubles;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Host = ScriptTestHost;

namespace {

// Filled by the callbacks below in the order they run. It outlives a single test, so SetUp empties
// it; otherwise calls from an earlier test would show up in the comparisons.
std::vector<std::string> gCalls;

void Connect(u16 port, void*) {
    gCalls.push_back("connect " + std::to_string(port));
}
void Search(u16 port, void*) {
    gCalls.push_back("search " + std::to_string(port));
}
// GetText may return null, and a std::string can't be built from a null pointer, so a missing text
// is recorded as an empty one.
std::string Str(const String& text) {
    return text.GetText() != nullptr ? text.GetText() : "";
}
void Authenticate(const String& a, const String& b, const String& c, void*) {
    gCalls.push_back("authenticate " + Str(a) + "|" + Str(b) + "|" + Str(c));
}
void Disconnect(void*) {
    gCalls.push_back("disconnect");
}

class EmptyMaker : public kd::Maker {
public:
    EmptyMaker() { makeNothing = true; }
};

class ScriptAPINetwork : public testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown must cope
        // with a host that was never made.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        network = Kernel::GetInstance()->GetNetworkInfo();
        ASSERT_NE(network, nullptr);
        host = std::make_unique<Host>();
    }
    void TearDown() override {
        Kernel* kernel = Kernel::GetInstance();
        // The callbacks carry the address of user, a member of this fixture, so they are taken
        // back before the fixture is destroyed.
        kernel->SetNetworkConnectCallback(nullptr, nullptr);
        kernel->SetNetworkSearchCallback(nullptr, nullptr);
        kernel->SetNetworkAuthenticateCallback(nullptr, nullptr);
        kernel->SetNetworkDisconnectCallback(nullptr, nullptr);
        // Dropped by hand so that the host goes while the kernel is still up; left to the member's
        // destructor, it would go after Shutdown.
        host.reset();
        kernel->Shutdown();
    }
    void InstallCallbacks() {
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetNetworkConnectCallback(Connect, &user);
        kernel->SetNetworkSearchCallback(Search, &user);
        kernel->SetNetworkAuthenticateCallback(Authenticate, &user);
        kernel->SetNetworkDisconnectCallback(Disconnect, &user);
    }
    Host::CallResult Call(Slot slot, const std::vector<Value>& arguments = {}) { return host->Call(slot, arguments); }
    std::string Text(Slot slot, const std::vector<Value>& arguments = {}) {
        const Host::CallResult r = Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0].ToString() != nullptr ? r.results[0].ToString() : "<none>";
    }
    float Number(Slot slot, const std::vector<Value>& arguments = {}) {
        const Host::CallResult r = Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0].ToNumber();
    }

    EmptyMaker maker;
    // Members are built in this order and destroyed in reverse, so maker exists before its address
    // is handed over and outlives installed. Both are in place before SetUp calls Init.
    kd::ScopedServiceMaker installed{&maker};
    NetworkInfo* network = nullptr;
    std::unique_ptr<Host> host;
    int user = 0;
};

}  // namespace

TEST_F(ScriptAPINetwork, WithoutCallbacksTheOperationsOnlyWarn) {
    // Starts nonzero so that the 0 below proves the failed connect has reset it.
    network->currentServerStatus = 5;
    const Host::CallResult r = Call(Slot::network_connect, {Host::N(80)});
    EXPECT_EQ(r.log, std::vector<std::string>{"Networking system not available..."});
    EXPECT_EQ(network->currentServerStatus, 0u);
    EXPECT_EQ(network->status, 0u);
    for (Slot slot : {Slot::network_disconnect, Slot::network_searchForServers, Slot::network_authenticate}) {
        EXPECT_EQ(Call(slot, {Host::N(1)}).log, std::vector<std::string>{"Networking system not available..."});
    }
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ScriptAPINetwork, OperationsReachTheCallbacks) {
    InstallCallbacks();
    // The port is cut to 16 bits: 70000 - 65536 = 4464. A negative port doesn't wrap like that: -3
    // becomes 0.
    Call(Slot::network_connect, {Host::N(70000)});
    // The fake callback changes no state, so this 1 comes from the call itself.
    EXPECT_EQ(Number(Slot::network_getStatus), 1.0f);
    Call(Slot::network_searchForServers, {Host::N(-3)});
    // The number 7 arrives as the text "7", and nil as a text that Str records as empty.
    Call(Slot::network_authenticate, {host->S("http://x"), Host::N(7), Host::Nil()});
    Call(Slot::network_disconnect);
    EXPECT_EQ(Number(Slot::network_getStatus), 0.0f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"connect 4464", "search 0", "authenticate http://x|7|", "disconnect"}));
}

TEST_F(ScriptAPINetwork, CurrentServerAndServerList) {
    Host::Scope scope(*host);
    EXPECT_EQ(Call(Slot::network_getCurrentServer).results[0].type, Value::kTypeNil);

    Call(Slot::network_setCurrentServer, {host->S("alpha")});
    Call(Slot::network_setCurrentServer, {host->S("alpha")});
    EXPECT_EQ(Number(Slot::network_getServerCount), 1.0f);
    EXPECT_EQ(network->currentServer, CRC32::ComputeText("alpha", 0));
    EXPECT_EQ(network->currentServerStatus, 1u);
    const Value current = Call(Slot::network_getCurrentServer).results[0];
    ASSERT_EQ(current.type, Value::kTypeHandle);
    const HandleEntry* entry = host->GetManager()->ResolveHandle(current);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, AIModelManager::kHandleServer);
    EXPECT_EQ(static_cast<u32>(entry->sessionId), network->currentServer);
    EXPECT_EQ(Text(Slot::network_getServerNameAt, {Host::N(0)}), "alpha");

    // The empty name clears the current server and adds nothing.
    network->currentServerStatus = 0;
    Call(Slot::network_setCurrentServer, {host->S("")});
    EXPECT_EQ(network->currentServer, 0u);
    // The status was put to 0 just above, so the 1 shows that clearing the server sets it as well.
    EXPECT_EQ(network->currentServerStatus, 1u);
    EXPECT_EQ(Number(Slot::network_getServerCount), 1.0f);
    EXPECT_EQ(Call(Slot::network_getCurrentServer).results[0].type, Value::kTypeNil);

    // Listed by the CRC-32 of their names, not in the order added.
    std::vector<std::pair<u32, std::string>> expected = {{CRC32::ComputeText("alpha", 0), "alpha"}};
    for (const char* name : {"zeta", "beta", "gamma", "12.5"}) {
        Call(Slot::network_setCurrentServer, {std::string(name) == "12.5" ? Host::N(12.5f) : host->S(name)});
        expected.emplace_back(CRC32::ComputeText(name, 0), name);
    }
    // Pairs compare by their first member, so this sorts by unsigned CRC-32; the name would matter
    // only for equal CRCs.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Number(Slot::network_getServerCount), 5.0f);
    for (u32 i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Text(Slot::network_getServerNameAt, {Host::N(static_cast<float>(i))}), expected[i].second) << i;
    }
    // With five servers the indices run from 0 to 4: 5 gives an empty text, while -1 is read as 0.
    EXPECT_EQ(Text(Slot::network_getServerNameAt, {Host::N(5)}), "");
    EXPECT_EQ(Text(Slot::network_getServerNameAt, {Host::N(-1)}), expected[0].second);

    // The network layer's reset forgets servers, the current one and its
    // session.
    network->sessionId = 9;
    network->sessionState = 2;
    // The session fields were made nonzero first, so the zeros below come from Reset.
    network->Reset();
    EXPECT_EQ(Number(Slot::network_getServerCount), 0.0f);
    EXPECT_EQ(Call(Slot::network_getCurrentServer).results[0].type, Value::kTypeNil);
    EXPECT_EQ(network->currentServerStatus, 0u);
    EXPECT_EQ(network->sessionId, 0u);
    EXPECT_EQ(network->sessionState, 0u);
}
