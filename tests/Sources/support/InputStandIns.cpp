/*
 * Registers a compiled script model whose handlers only log, so a test can check which input
 * handlers were called, with what and in which order. A call comes in through the thunk of the
 * handler table, reaches the method, and Note adds its text to gCalls, which Calls hands out.
 * Reset has to run before the model is attached, and it also empties the list left by the test
 * before.
 */
#include "Sources/support/InputStandIns.h"

#include "Sources/support/StandInModels.h"
#include "support/ScriptTestHost.h"

namespace input_stand_in {
namespace {

std::vector<std::string> gCalls;

void Note(const char* handler, int count, const OVXX::AIVariable* arguments) {
    gCalls.push_back(stand_in::DescribeCall(kInputManager, handler, count, arguments));
}

class InputManagerAI : public OVXX::AIModel {
public:
    int onInputFeedback(int n, const OVXX::AIVariable* a) {
        Note("onInputFeedback", n, a);
        return 0;
    }
    int onInputTypeChanged(int n, const OVXX::AIVariable* a) {
        Note("onInputTypeChanged", n, a);
        return 0;
    }
    int onKinectPointerMove(int n, const OVXX::AIVariable* a) {
        Note("onKinectPointerMove", n, a);
        return 0;
    }
    int onDeviceStatusChanged(int n, const OVXX::AIVariable* a) {
        Note("onDeviceStatusChanged", n, a);
        return 0;
    }
};

// By name length, then byte value.
const OVXX::HandlerDescriptor* InputManagerHandlers() {
    // Static, since the caller keeps a pointer past the return. A new handler goes at its sorted
    // place before the empty end entry: onInputTypeChanged (18 characters) precedes
    // onKinectPointerMove (19).
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInputFeedback", &OVXX::Thunk<InputManagerAI, &InputManagerAI::onInputFeedback>},
        {"onInputTypeChanged", &OVXX::Thunk<InputManagerAI, &InputManagerAI::onInputTypeChanged>},
        {"onKinectPointerMove", &OVXX::Thunk<InputManagerAI, &InputManagerAI::onKinectPointerMove>},
        {"onDeviceStatusChanged", &OVXX::Thunk<InputManagerAI, &InputManagerAI::onDeviceStatusChanged>},
        {"", nullptr}};
    return kHandlers;
}

}  // namespace

void Reset() {
    ScriptTestHost::RegisterCompiledModel<InputManagerAI>(kInputManager, &stand_in::NoStates, &InputManagerHandlers,
                                                          &stand_in::NoVariables);
    gCalls.clear();
}

// A reference to the live list: one kept across Reset reads as empty afterwards.
const std::vector<std::string>& Calls() {
    return gCalls;
}

}  // namespace input_stand_in
