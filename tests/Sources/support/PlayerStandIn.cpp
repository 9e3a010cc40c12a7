#include "Sources/support/PlayerStandIn.h"

#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

namespace player_stand_in {
namespace {

std::vector<std::string> gCalls;

void Note(const char* handler, int count, const OVXX::AIVariable* arguments) {
    std::string call = std::string(kPlayerAI) + "." + handler + "(";
    for (int i = 0; i < count; ++i) {
        call += (i > 0 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    gCalls.push_back(call + ")");
}

class PlayerAI : public OVXX::AIModel {
public:
    int onGestureDetected(int n, const OVXX::AIVariable* a) {
        Note("onGestureDetected", n, a);
        return 0;
    }
    int onPointerForceUpdate(int n, const OVXX::AIVariable* a) {
        Note("onPointerForceUpdate", n, a);
        return 0;
    }
    int onKinectGestureFailed(int n, const OVXX::AIVariable* a) {
        Note("onKinectGestureFailed", n, a);
        return 0;
    }
};

const OVXX::StateDescriptor* NoStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::VariableDescriptor* NoVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

const OVXX::HandlerDescriptor* Handlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onGestureDetected", &OVXX::Thunk<PlayerAI, &PlayerAI::onGestureDetected>},
        {"onPointerForceUpdate", &OVXX::Thunk<PlayerAI, &PlayerAI::onPointerForceUpdate>},
        {"onKinectGestureFailed", &OVXX::Thunk<PlayerAI, &PlayerAI::onKinectGestureFailed>},
        {"", nullptr}};
    return kHandlers;
}

}  // namespace

void Reset() {
    ScriptTestHost::RegisterCompiledModel<PlayerAI>(kPlayerAI, &NoStates, &Handlers, &NoVariables);
    gCalls.clear();
}

const std::vector<std::string>& Calls() {
    return gCalls;
}

}  // namespace player_stand_in
