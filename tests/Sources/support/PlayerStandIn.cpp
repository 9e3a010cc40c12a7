#include "Sources/support/PlayerStandIn.h"

#include "Sources/support/StandInModels.h"
#include "support/ScriptTestHost.h"

namespace player_stand_in {
namespace {

std::vector<std::string> gCalls;

void Note(const char* handler, int count, const OVXX::AIVariable* arguments) {
    gCalls.push_back(stand_in::DescribeCall(kPlayerAI, handler, count, arguments));
}

class PlayerAI : public OVXX::AIModel {
public:
    int onGestureDetected(int n, const OVXX::AIVariable* a) {
        Note("onGestureDetected", n, a);
        return 0;
    }
    int onKinectGestureFailed(int n, const OVXX::AIVariable* a) {
        Note("onKinectGestureFailed", n, a);
        return 0;
    }
};

const OVXX::HandlerDescriptor* Handlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onGestureDetected", &OVXX::Thunk<PlayerAI, &PlayerAI::onGestureDetected>},
        {"onKinectGestureFailed", &OVXX::Thunk<PlayerAI, &PlayerAI::onKinectGestureFailed>},
        {"", nullptr}};
    return kHandlers;
}

}  // namespace

// Run it at the start of each test: calls stay from one test to the next until it clears them.
// References from Calls remain valid but see the emptied list.
void Reset() {
    ScriptTestHost::RegisterCompiledModel<PlayerAI>(kPlayerAI, &stand_in::NoStates, &Handlers, &stand_in::NoVariables);
    gCalls.clear();
}

const std::vector<std::string>& Calls() {
    return gCalls;
}

}  // namespace player_stand_in
