// The server family: what the client knows of the current server (name,
// status, two information values, its sessions). A server argument that is
// not the current server answers 0 or "".

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPINetworkKeys.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The network state when argument 0 names the current server (nil names
// it when no server is current); else null.
const NetworkInfo* Current(const ScriptAPIArguments& args) {
    // Fetched afresh on each call, so the answer follows the network state of that moment.
    const NetworkInfo* network = Kernel::GetInstance()->GetNetworkInfo();
    // The null test has to come first because the comparison reads currentServer. A match shows
    // only that the keys are equal: when no server is current, a nil argument gets through as
    // well.
    if (network == nullptr ||
        ScriptAPINetwork::KeyOf(args.Get(0), AIModelManager::kHandleServer) != network->currentServer) {
        return nullptr;
    }
    return network;
}

// The current server's record when argument 0 names it.
const NetworkServer* Record(const ScriptAPIArguments& args) {
    const NetworkInfo* network = Current(args);
    // Two steps can give null: the argument may not match, or it may match while there is no
    // record for the current server. Callers need to test only this one result.
    return network != nullptr ? network->GetCurrentServerRecord() : nullptr;
}

// The session at position index of argument 0's record, or null.
const NetworkSession* SessionAt(const ScriptAPIArguments& args, u32 index) {
    const NetworkServer* server = Record(args);
    // The bound is checked before GetValueAt, so an index equal to the count already gives null.
    // With three sessions, indexes 0 to 2 are valid.
    return server != nullptr && index < server->sessions.GetCount() ? server->sessions.GetValueAt(index) : nullptr;
}

}  // namespace

i32 AIAPI::server::getStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getStatus, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = Current(args);
    // Status and the two information values sit on the network state itself, so they need only
    // Current. Name and sessions need the server's record.
    out.Unsigned(network != nullptr ? network->currentServerStatus : 0);
    return out.Done();
}

i32 AIAPI::server::getName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getName, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkServer* server = Record(args);
    // Both branches yield a String, so a missing record takes the same output path as a real name.
    out.EngineText(server != nullptr ? server->name : String());
    return out.Done();
}

i32 AIAPI::server::getInfoA(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getInfoA, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = Current(args);
    // A mismatch answers 0, which a script cannot tell from a stored value of 0.
    out.Number(network != nullptr ? network->serverInfo[0] : 0.0f);
    return out.Done();
}

i32 AIAPI::server::getInfoB(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getInfoB, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = Current(args);
    // Second entry of the same array that getInfoA reads, under the same matching rule.
    out.Number(network != nullptr ? network->serverInfo[1] : 0.0f);
    return out.Done();
}

i32 AIAPI::server::getSessionCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getSessionCount, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkServer* server = Record(args);
    // The bound for the index taken by getSessionNameAt and getSessionUserCountAt. The list can
    // change between calls, so those two check their index again.
    out.Unsigned(server != nullptr ? server->sessions.GetCount() : 0);
    return out.Done();
}

i32 AIAPI::server::getSessionNameAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getSessionNameAt, argc, arguments);
    ScriptAPIResults out(results);
    // Argument 1 is a position in the session list, not a session key.
    const NetworkSession* session = SessionAt(args, args.Unsigned(1));
    out.EngineText(session != nullptr ? session->name : String());
    return out.Done();
}

i32 AIAPI::server::getSessionUserCountAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::server_getSessionUserCountAt, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkSession* session = SessionAt(args, args.Unsigned(1));
    // A position past the end answers 0, just as a session with no users does.
    out.Unsigned(session != nullptr ? session->userCount : 0);
    return out.Done();
}
