/*
 * Publishes platform facts as model variables that other scripts can read. The start-up handler
 * stores the system's OS type, and each input request overwrites the two input variables with the
 * answer for one player. A reader must therefore send the request and take the result before
 * another player is asked for.
 */
#include "flow/FakePlatformAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* FakePlatformAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* FakePlatformAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<FakePlatformAI, &FakePlatformAI::onInit>},
        {"onGetPlayerInput", &OVXX::Thunk<FakePlatformAI, &FakePlatformAI::onGetPlayerInput>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* FakePlatformAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"kOSType", 1}, {"nInputId", 1}, {"nInputLastResult", 1}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(FakePlatformAI)

int FakePlatformAI::onInit(int, const AIVariable*) {
    SetVariable(S("kOSType"), OVXX::system.getOSType());
    return 0;
}

// (nPlayer): the player's input type and id, as peltoInput holds them.
int FakePlatformAI::onGetPlayerInput(int argumentCount, const AIVariable* arguments) {
    // A call without arguments asks for player nil instead of reading past the argument array.
    const AIVariable player = argumentCount > 0 && arguments != nullptr ? arguments[0] : OVXX::kNil;
    const OVXX::AIResults<2> input = peltoInput::getInput(player);
    // getInput returns two values: the first is the input's type and the second its id. Swapping
    // the indices would swap the two answers.
    SetVariable(S("nInputLastResult"), input[0]);
    SetVariable(S("nInputId"), input[1]);
    return 0;
}
