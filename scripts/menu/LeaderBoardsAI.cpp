/*
 * Opens the high-score screen over the menu that asks for it and slides back to that menu when the
 * screen's back button is clicked. The request handler keeps the asking menu's instance prefix in
 * sHUDToGoBack, and the click handler builds the container to return to from it, so a back click
 * does nothing until that variable has been filled. Both slides are queued as onAnimateHUDMenu
 * events for HUDManagerAI. The other handlers write a log line or store the two back-navigation
 * values.
 */
#include "menu/LeaderBoardsAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

namespace {

constexpr const char* kHighScoreContainer = "HUDMenuHighScore.Container";

}  // namespace

const OVXX::StateDescriptor* LeaderBoardsAI::GetStates() {
    // The table holds nothing but the entry with the empty name that ends it, so the model has no
    // states.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* LeaderBoardsAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onClickedButton", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onClickedButton>},
        {"onDeleteSession", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onDeleteSession>},
        {"onReturnToStartMenu", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onReturnToStartMenu>},
        {"onSetBackNavigation", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onSetBackNavigation>},
        {"onWantToShowLeaderboards", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onWantToShowLeaderboards>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LeaderBoardsAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"sHUDToGoBack", model_helpers::kString}, {"sButtonToGoBack", model_helpers::kString}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LeaderBoardsAI)

int LeaderBoardsAI::onDeleteSession(int, const AIVariable*) {
    OVXX::log.message(S("[LEADERBOARDS] LeaderBoardsAI.onDeleteSession"));
    return 0;
}

int LeaderBoardsAI::onReturnToStartMenu(int, const AIVariable*) {
    OVXX::log.message(S("[LEADERBOARDS] LeaderBoardsAI.onReturnToStartMenu"));
    return 0;
}

// The screen and button the score screen's back action returns to.
int LeaderBoardsAI::onSetBackNavigation(int count, const AIVariable* arguments) {
    SetVariable(S("sHUDToGoBack"), model_helpers::Arg(count, arguments, 0));
    SetVariable(S("sButtonToGoBack"), model_helpers::Arg(count, arguments, 1));
    return 0;
}

// No online service answers here: the high-score screen opens over the
// menu that asked (when that menu's and the screen's containers exist) and
// says so; its back button returns there.
int LeaderBoardsAI::onWantToShowLeaderboards(int count, const AIVariable* arguments) {
    const AIVariable menu = model_helpers::Arg(count, arguments, 0);
    OVXX::log.message(S("[LEADERBOARDS] LeaderBoardsAI.onWantToShowLeaderboards "), menu);
    const std::string prefix = model_helpers::HUDInstancePrefix(menu);
    const AIVariable u = GetLinkedUser();
    const std::string from = prefix + ".Container";
    // Both containers are looked up before anything is stored, so a refused request starts no
    // slide and leaves the earlier back target as it was.
    if (prefix.empty() || OVXX::hud.getComponent(u, model_helpers::PoolString(from)).type == AIVariable::kTypeNil ||
        OVXX::hud.getComponent(u, S(kHighScoreContainer)).type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("[LEADERBOARDS] no high-score screen to open from "), menu);
        return 0;
    }
    // Stored without its suffix: a prefix HUDMenuMain becomes HUDMenuMain.Container again when the
    // back button is clicked.
    SetVariable(S("sHUDToGoBack"), model_helpers::PoolString(prefix));
    OVXX::user.sendEvent(u, S("HUDManagerAI"), S("onAnimateHUDMenu"), model_helpers::PoolString(from),
                         S(kHighScoreContainer), OVXX::N(-1.0f), OVXX::N(0.0f));
    return 0;
}

// (nInput, sTag): the back button slides back to the menu that opened the
// screen.
int LeaderBoardsAI::onClickedButton(int count, const AIVariable* arguments) {
    const std::string button = model_helpers::StringText(model_helpers::Arg(count, arguments, 1));
    const std::string back = model_helpers::StringText(GetVariable(S("sHUDToGoBack")));
    // The tag must hold both words and a menu to return to must be known; any other click is
    // ignored.
    if (button.find("HighScore") == std::string::npos || button.find("Back") == std::string::npos || back.empty()) {
        return 0;
    }
    // The way is 1 here against -1 when the screen opened, so the slide runs backwards.
    OVXX::user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onAnimateHUDMenu"), S(kHighScoreContainer),
                         model_helpers::PoolString(back + ".Container"), OVXX::N(1.0f), OVXX::N(0.0f));
    return 0;
}
