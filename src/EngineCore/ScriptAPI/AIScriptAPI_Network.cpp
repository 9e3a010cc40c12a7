// The network family: the kernel's network state (status, known servers,
// the current server) and its network operations, which hand requests to
// the callbacks the client installs.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPINetworkKeys.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Null when the kernel has no network state. The functions that read it then answer a default, and
// those that write it skip the write.
NetworkInfo* Network() {
    return Kernel::GetInstance()->GetNetworkInfo();
}

// Ports keep their low 16 bits.
u16 Port(const ScriptAPIArguments& args) {
    // 65616 becomes 80, because 65616 is 65536 + 80. Larger numbers wrap this way and are not
    // refused.
    return static_cast<u16>(args.Unsigned(0));
}

}  // namespace

i32 AIAPI::network::authenticate(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::network_authenticate, argc, arguments);
    // The three wrappers are named locals so that the pointers from Get stay valid for the whole
    // kernel call below.
    const WrappedString a(args.Text(0));
    const WrappedString b(args.Text(1));
    const WrappedString c(args.Text(2));
    Kernel::GetInstance()->NetworkAuthenticate(a.Get(), b.Get(), c.Get());
    return 0;
}

i32 AIAPI::network::disconnect(i32, const Value*, Value*) {
    Kernel::GetInstance()->NetworkDisconnect();
    return 0;
}

i32 AIAPI::network::getStatus(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const NetworkInfo* network = Network();
    out.Unsigned(network != nullptr ? network->status : 0);
    return out.Done();
}

i32 AIAPI::network::getServerCount(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const NetworkInfo* network = Network();
    out.Unsigned(network != nullptr ? network->servers.GetCount() : 0);
    return out.Done();
}

i32 AIAPI::network::getServerNameAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::network_getServerNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = Network();
    const u32 index = args.Unsigned(0);
    // Positions start at 0 and end before getServerCount. An index past the end still gets a text
    // result, not nil, so scripts can use the answer as a string.
    if (network != nullptr && index < network->servers.GetCount()) {
        out.EngineText(network->servers.GetValueAt(index)->name);
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::network::setCurrentServer(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::network_setCurrentServer, argc, arguments);
    NetworkInfo* network = Network();
    if (network == nullptr) {
        return 0;
    }
    const char* name = args.Text(0);
    // The key derived from the name identifies the server from here on; the name itself is kept
    // only through AddServer.
    const u32 key = NetworkInfo::KeyOf(name);
    network->currentServer = key;
    // A key of 0 stands for no server: it becomes the current one but is not added to the known
    // servers.
    if (key != 0) {
        network->AddServer(key, name);
    }
    network->currentServerStatus = 1;
    return 0;
}

i32 AIAPI::network::getCurrentServer(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const NetworkInfo* network = Network();
    // Without network state the key is 0, the same value setCurrentServer stores when the name
    // gives no key.
    ScriptAPINetwork::PutKey(out, AIModelManager::kHandleServer, network != nullptr ? network->currentServer : 0);
    return out.Done();
}

i32 AIAPI::network::connect(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::network_connect, argc, arguments);
    if (NetworkInfo* network = Network()) {
        // The status is reset before the request goes out, so a status set while NetworkConnect
        // runs isn't overwritten afterwards. The request is made even without network state.
        network->currentServerStatus = 0;
    }
    Kernel::GetInstance()->NetworkConnect(Port(args));
    return 0;
}

i32 AIAPI::network::searchForServers(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::network_searchForServers, argc, arguments);
    Kernel::GetInstance()->NetworkSearchForServers(Port(args));
    return 0;
}
