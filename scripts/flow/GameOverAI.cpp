// GameOverAI: the results screen.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers
// [SECTION] Not built yet

#include "flow/GameOverAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;


constexpr const char* kRestartPart = "MenuGOSingle_Button_Text_Idle_restart";
constexpr const char* kBackToMenuPart = "MenuGOSingle_Button_BackToMenu_Idle";

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

std::string Text(const AIVariable& value) {
    return IsText(value) ? std::string(value.ToString()) : std::string();
}

// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool Exists(const AIVariable& component) {
    return component.type != AIVariable::kTypeNil;
}

bool SameNumber(const AIVariable& a, const AIVariable& b) {
    return IsNumber(a) && IsNumber(b) && a.GetNumber() == b.GetNumber();
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* GameOverAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* GameOverAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<GameOverAI, &GameOverAI::onStart>},
        {"onEndGameOver", &OVXX::Thunk<GameOverAI, &GameOverAI::onEndGameOver>},
        {"onEnterButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onEnterButton>},
        {"onLeaveButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onLeaveButton>},
        {"onClickedButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onClickedButton>},
        {"onMouseOnButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onMouseOnButton>},
        {"onShowRewardPopup", &OVXX::Thunk<GameOverAI, &GameOverAI::onShowRewardPopup>},
        {"onProductPurchased", &OVXX::Thunk<GameOverAI, &GameOverAI::onProductPurchased>},
        {"onChangeButtonIndex", &OVXX::Thunk<GameOverAI, &GameOverAI::onChangeButtonIndex>},
        {"onEndLabelsAnimation", &OVXX::Thunk<GameOverAI, &GameOverAI::onEndLabelsAnimation>},
        {"onInitResultsVariables", &OVXX::Thunk<GameOverAI, &GameOverAI::onInitResultsVariables>},
        {"onDoSpecificTreatmentForMultiplayerHUD",
         &OVXX::Thunk<GameOverAI, &GameOverAI::onDoSpecificTreatmentForMultiplayerHUD>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* GameOverAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sHUDName", kString},
                                                              {"nIndexButton", kNumber},
                                                              {"tBaseLabelColor", kTable},
                                                              {"nWaitBeforeBonus", kNumber},
                                                              {"sRecommandedPack", kString},
                                                              {"nGameResultPlayer1", kNumber},
                                                              {"nNbMissionCampaign", kNumber},
                                                              {"nStartAnimationTime", kNumber},
                                                              {"tVictoryDefeatLocId", kTable},
                                                              {"tAnimationSpeedRange", kTable},
                                                              {"tHighLightLabelColor", kTable},
                                                              {"bHasAlreadyStartStart", kBoolean},
                                                              {"nButtonFadeInDuration", kNumber},
                                                              {"nBonusAnimationDuration", kNumber},
                                                              {"tLabelVictoryDefeatColor", kTable},
                                                              {"nHighLightAnimationDuration", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(GameOverAI)

// [SECTION] Model functions

std::string GameOverAI::componentTag(const char* name) {
    return "HUD" + Text(GetVariable(S("sHUDName"))) + "." + name;
}

AIVariable GameOverAI::currentScore() {
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"), OVXX::kNil);
    const AIVariable player = peltoSave::getSessionDictionary(S("Player1"), level);
    return peltoSave::getSessionNumber(player, S("nCurrentScore"));
}

AIVariable GameOverAI::getButtonIndex(const AIVariable& sButton) {
    if (!IsText(sButton)) {
        return N(-1);
    }
    const std::string tag = Text(sButton);
    if (tag.find(kRestartPart) != std::string::npos) {
        return N(0);
    }
    if (tag.find(kBackToMenuPart) != std::string::npos) {
        return N(1);
    }
    return N(-1);
}

AIVariable GameOverAI::getButtonName(const AIVariable& nIndex) {
    std::string name;
    if (IsNumber(nIndex) && nIndex.GetNumber() == 0.0f) {
        name = componentTag(kRestartPart);
    } else if (IsNumber(nIndex) && nIndex.GetNumber() == 1.0f) {
        name = componentTag(kBackToMenuPart);
    }
    // A pool copy, as every script text result.
    return AIVariable::MakeString(AIVariable::StringPoolCopy(name.c_str()));
}

void GameOverAI::setButtonSelected(const AIVariable& sButton, const AIVariable& bSelected) {
    SetButtonSelected(GetLinkedUser(), sButton, bSelected);
}

AIVariable GameOverAI::getOpponentResult(const AIVariable& nResult) {
    if (SameNumber(nResult, korvaConstants::kGameResultDefeat)) {
        return korvaConstants::kGameResultVictory;
    }
    if (SameNumber(nResult, korvaConstants::kGameResultVictory)) {
        return korvaConstants::kGameResultDefeat;
    }
    return korvaConstants::kGameResultDraw;
}

AIVariable GameOverAI::isNewHighScore(const AIVariable& nGameType, const AIVariable& sMission) {
    if (!SameNumber(nGameType, korvaConstants::kGameTypeSingle)) {
        return B(false);
    }
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"), OVXX::kNil);
    std::string mission = Text(sMission);
    std::string suffix;
    if (mission.find("DLC") != std::string::npos) {
        const size_t at = mission.find("Mis");
        if (at != std::string::npos) {
            mission = mission.substr(at);
        }
        suffix = "_DLC";
    }
    const std::string key = "n" + mission + "Score" + suffix;
    const AIVariable best = peltoSave::getStoredNumber(stats, S(key.c_str()));
    if (!IsNumber(best)) {
        return B(true);
    }
    const AIVariable score = currentScore();
    return B(IsNumber(score) && score.GetNumber() > best.GetNumber());
}

void GameOverAI::showHighScore(const AIVariable& bNewHighScore) {
    const AIVariable u = GetLinkedUser();
    const bool newBest = bNewHighScore.IsTrue();
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    const bool tablet = peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
    const AIVariable container = hud.getComponent(u, S(tablet ? "HUDMenuGOSingle.CommonTablet_Container_HighScore"
                                                              : "HUDMenuGOSingle.MenuGOSingle_Container_High_Score"));
    if (Exists(container)) {
        hud.setComponentVisible(container, B(newBest));
    }
    const AIVariable share[3] = {hud.getComponent(u, S("HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_sharescore")),
                                 hud.getComponent(u, S("HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_sharescore")),
                                 hud.getComponent(u, S("HUDMenuGOSingle.CommonTablet_Container_Facebook"))};
    if (Exists(share[0]) && Exists(share[1]) && Exists(share[2])) {
        const bool shown = newBest && user.hasAIModel(u, S("FacebookAI")).IsTrue();
        for (const AIVariable& c : share) {
            hud.setComponentVisible(c, B(shown));
        }
    }
    if (newBest) {
        user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("NewHighScore"));
    }
}

void GameOverAI::postHighScore() {
    const AIVariable score = currentScore();
    const std::string printed = Text(OVXX::string.format(S("%d"), score));
    const std::string caption = Text(peltoTools::getLocalizedText(S("lbl_facebook_high_score_post_title")));
    const std::string description =
        ReplaceAll(Text(peltoTools::getLocalizedText(S("lbl_facebook_high_score_post_text"))), "$score$", printed);
    user.sendEvent(GetLinkedUser(), S("FacebookAI"), S("onPost"), S(kPostLink), S(kPostTitle), S(caption.c_str()),
                   S(description.c_str()), S(kPostPicture));
}

// [SECTION] Handlers

int GameOverAI::onEndGameOver(int, const AIVariable*) {
    const std::string tag = componentTag("Container");
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S(tag.c_str()), B(false));
    return 0;
}

int GameOverAI::onEnterButton(int, const AIVariable*) {
    return 0;
}

int GameOverAI::onLeaveButton(int, const AIVariable*) {
    return 0;
}

int GameOverAI::onMouseOnButton(int, const AIVariable*) {
    return 0;
}

int GameOverAI::onProductPurchased(int, const AIVariable*) {
    user.sendEvent(GetLinkedUser(), S("MainMenuAI"), S("onRefreshPlayerFaith"));
    return 0;
}

// (sButton)
int GameOverAI::onChangeButtonIndex(int argumentCount, const AIVariable* arguments) {
    const AIVariable previous = GetVariable(S("nIndexButton"));
    const AIVariable index = getButtonIndex(Arg(argumentCount, arguments, 0));
    SetVariable(S("nIndexButton"), index);
    if (!SameNumber(previous, index)) {
        const std::string name = Text(getButtonName(previous));
        setButtonSelected(S(name.c_str()), B(false));
    }
    return 0;
}

// (nResult, nPlayer)
int GameOverAI::onInitResultsVariables(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 1);
    if (IsNumber(nPlayer) && nPlayer.GetNumber() == 1.0f) {
        SetVariable(S("nGameResultPlayer1"), Arg(argumentCount, arguments, 0));
    }
    return 0;
}

int GameOverAI::onDoSpecificTreatmentForMultiplayerHUD(int, const AIVariable*) {
    struct Move {
        const char* tag;
        float x;
        float y;
    };
    static constexpr Move kMoves[] = {{"GameOver.GameOver_ResultsBox_Player1", -47.0f, -10.0f},
                                      {"GameOver.GameOver_ResultsBox_Player2", 0.0f, -10.0f},
                                      {"GameOver.TitleBox_Common_Player1", 0.0f, 6.0f},
                                      {"GameOver.TitleBox_Common_Player2", 50.0f, 6.0f}};
    const AIVariable u = GetLinkedUser();
    for (const Move& move : kMoves) {
        const AIVariable c = hud.getComponent(u, S(move.tag));
        if (!Exists(c)) {
            continue;
        }
        const auto position = hud.getComponentPosition(c);
        hud.setComponentPosition(c, N(position[0].ToNumber() + move.x), N(position[1].ToNumber() + move.y));
    }
    return 0;
}

// [SECTION] Not built yet
//
// Bodies a later step fills in: each logs once per run and changes nothing.

namespace {

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("GameOverAI", name);
}

}  // namespace

int GameOverAI::onStart(int, const AIVariable*) {
    return NotBuiltYet("onStart");
}

int GameOverAI::onClickedButton(int, const AIVariable*) {
    return NotBuiltYet("onClickedButton");
}

int GameOverAI::onShowRewardPopup(int, const AIVariable*) {
    return NotBuiltYet("onShowRewardPopup");
}

int GameOverAI::onEndLabelsAnimation(int, const AIVariable*) {
    return NotBuiltYet("onEndLabelsAnimation");
}
