/*
 * Moves the view between a menu and the challenge screen by sending onAnimateHUDMenu to
 * HUDManagerAI with the container to leave, the container to show and two motion numbers. Opening
 * stores the menu's prefix in sMenuToGoBack, and the close click reads it back to build the return
 * trip. A close with no stored menu therefore does nothing.
 */
#include "menu/ChallengeHUDManagerAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

namespace {

constexpr const char* kChallengeContainer = "HUDMenuChallenge.Container";

// The prefix of a menu, with its dot: "HUDMenuMain" and "HUDMenuMain."
// both give "HUDMenuMain.".
std::string MenuPrefix(const AIVariable& menu) {
    const std::string prefix = model_helpers::HUDInstancePrefix(menu);
    return prefix.empty() ? prefix : prefix + ".";
}

}  // namespace

const OVXX::StateDescriptor* ChallengeHUDManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ChallengeHUDManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onClickedButton", &OVXX::Thunk<ChallengeHUDManagerAI, &ChallengeHUDManagerAI::onClickedButton>},
        {"onWantToShowChallengeInfo",
         &OVXX::Thunk<ChallengeHUDManagerAI, &ChallengeHUDManagerAI::onWantToShowChallengeInfo>},
        {"onWantToShowChallengePopup",
         &OVXX::Thunk<ChallengeHUDManagerAI, &ChallengeHUDManagerAI::onWantToShowChallengePopup>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ChallengeHUDManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sMenuToGoBack", 2}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ChallengeHUDManagerAI)

int ChallengeHUDManagerAI::onWantToShowChallengeInfo(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[CHALLENGE] ChallengeHUDManagerAI.onWantToShowChallengeInfo "),
                      model_helpers::Arg(count, arguments, 0));
    return 0;
}

int ChallengeHUDManagerAI::onWantToShowChallengePopup(int count, const AIVariable* arguments) {
    const AIVariable menu = model_helpers::Arg(count, arguments, 0);
    OVXX::log.message(S("[CHALLENGE] ChallengeHUDManagerAI.onWantToShowChallengePopup "), menu);
    const std::string prefix = MenuPrefix(menu);
    // Without a menu prefix no animation starts, and a sMenuToGoBack from an earlier opening stays
    // as it was.
    if (prefix.empty()) {
        return 0;
    }
    SetVariable(S("sMenuToGoBack"), model_helpers::PoolString(prefix));
    const AIVariable u = GetLinkedUser();
    // For "HUDMenuMain." the containers are HUDMenuMain.Container and HUDMenuChallenge.Container,
    // origin first. Closing sends them swapped, with the first number at 1 instead of -1.
    OVXX::user.sendEvent(u, S("HUDManagerAI"), S("onAnimateHUDMenu"), model_helpers::PoolString(prefix + "Container"),
                         S(kChallengeContainer), OVXX::N(-1.0f), OVXX::N(0.0f));
    return 0;
}

int ChallengeHUDManagerAI::onClickedButton(int count, const AIVariable* arguments) {
    const std::string button = model_helpers::StringText(model_helpers::Arg(count, arguments, 1));
    const std::string back = model_helpers::StringText(GetVariable(S("sMenuToGoBack")));
    // "Close" is searched for anywhere in the button's name, capital letter included; clicks on
    // other buttons are ignored.
    if (button.find("Close") == std::string::npos || back.empty()) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    OVXX::user.sendEvent(u, S("HUDManagerAI"), S("onAnimateHUDMenu"), S(kChallengeContainer),
                         model_helpers::PoolString(back + "Container"), OVXX::N(1.0f), OVXX::N(0.0f));
    return 0;
}
