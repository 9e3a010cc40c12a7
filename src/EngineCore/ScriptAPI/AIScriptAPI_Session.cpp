// The session family: asking for a session on the current server, the
// current session's state and name, and events to a user's AI model.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPINetworkKeys.h"
#include "EngineCore/ScriptAPI/ScriptAPIUserOperations.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Log category under which connect files its warning.
constexpr u32 kLogScripting = 5;

// Returned without const because connect writes to this state; the other functions here only read
// it.
NetworkInfo* Network() {
    return Kernel::GetInstance()->GetNetworkInfo();
}

// A null network answers false, so callers may pass the result of Network() without testing it
// first.
bool IsCurrentServer(const NetworkInfo* network, const Value& server) {
    return network != nullptr &&
           ScriptAPINetwork::KeyOf(server, AIModelManager::kHandleServer) == network->currentServer;
}

// The network state when a server is current and argument 0 names the
// current session; else null.
const NetworkInfo* CurrentSession(const ScriptAPIArguments& args) {
    const NetworkInfo* network = Network();
    // The test for a current server comes before the key comparison. Without it, an argument whose
    // key equals the stored sessionId would match even with no server current.
    if (network == nullptr || network->currentServer == 0 ||
        ScriptAPINetwork::KeyOf(args.Get(0), AIModelManager::kHandleSession) != network->sessionId) {
        return nullptr;
    }
    return network;
}

}  // namespace

i32 AIAPI::session::connect(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::session_connect, argc, arguments);
    NetworkInfo* network = Network();
    if (network == nullptr) {
        return 0;
    }
    // The text may be null, which is why the name is replaced by an empty string further down. The
    // key is derived from the name, so the same name leads to the same session id.
    const char* name = args.Text(1);
    const u32 id = NetworkInfo::KeyOf(name);
    // Checked before any field is written, so a wrong server argument leaves the current session
    // as it was and only logs.
    if (!IsCurrentServer(network, args.Get(0))) {
        Log::Warning(kLogScripting, "You must connect to a server in order to create or connect to a session");
        return 0;
    }
    // Id, state and name are replaced together so that they describe one session. The state is set
    // to requested, not connected; getStatus reports it from here on.
    network->sessionId = id;
    network->sessionState = NetworkInfo::kSessionRequested;
    network->sessionName.SetText(name != nullptr ? name : "");
    NetworkServer* server = network->GetCurrentServerRecord();
    // An id of 0 stands for no session, so it is not listed. Adding the session to the server's
    // record is what lets getName find it by id afterwards.
    if (id != 0 && server != nullptr) {
        server->AddSession(id, name);
    }
    return 0;
}

i32 AIAPI::session::getCurrent(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::session_getCurrent, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = Network();
    const bool current = IsCurrentServer(network, args.Get(0));
    // A server argument that is not the current server yields key 0, the same result as a current
    // server without a session.
    ScriptAPINetwork::PutKey(out, AIModelManager::kHandleSession, current ? network->sessionId : 0);
    return out.Done();
}

i32 AIAPI::session::sendEventToUser(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::session_sendEventToUser, argc, arguments);
    // Nothing is queued when the user handle does not resolve. QueueEvent receives the whole
    // argument list and takes the event from it.
    if (GamePlayer* user = args.ObjectOf<GamePlayer>(0, AIModelManager::kHandleUser)) {
        ScriptAPIUser::QueueEvent(args, user);
    }
    return 0;
}

i32 AIAPI::session::getStatus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::session_getStatus, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = CurrentSession(args);
    // Answers 0 when the argument does not name the current session. After a successful connect
    // this is kSessionRequested until the state is changed elsewhere.
    out.Unsigned(network != nullptr ? network->sessionState : 0);
    return out.Done();
}

i32 AIAPI::session::getName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::session_getName, argc, arguments);
    ScriptAPIResults out(results);
    const NetworkInfo* network = CurrentSession(args);
    const NetworkServer* server = network != nullptr ? network->GetCurrentServerRecord() : nullptr;
    // The name comes from the server's session list, not from the sessionName that connect stores.
    // A non-null server implies a non-null network, so sessionId can be read here.
    const NetworkSession* session = server != nullptr ? server->FindSession(network->sessionId) : nullptr;
    out.EngineText(session != nullptr ? session->name : String());
    return out.Done();
}
