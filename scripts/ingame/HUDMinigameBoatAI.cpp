// HUDMinigameBoatAI: score label and reload sweep of the boat mini-game.
//
// [SECTION] Tables
// [SECTION] Display
// [SECTION] Handlers

#include "ingame/HUDMinigameBoatAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;

namespace {

using namespace model_helpers;

// Writes a mini-game's score text and turns a reload sweep, both on HUD components found by tag
// through the linked user. onInit picks the tags that the display methods look up at every update.
// onStartMiniGame has to come before the update events: until it sets bRunning, totals, kill
// counts and reload ratios are dropped, not kept for later. onStop clears the flag without
// touching the components.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

#define HMB_HANDLER(name) OVXX_HANDLER_ENTRY(HUDMinigameBoatAI, name)

const OVXX::StateDescriptor* HUDMinigameBoatAI::GetStates() {
    // The model has no states, so the table is just its end entry.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDMinigameBoatAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HMB_HANDLER(onInit),
                                                            HMB_HANDLER(onStop),
                                                            HMB_HANDLER(onSetMaxBoat),
                                                            HMB_HANDLER(onStartMiniGame),
                                                            HMB_HANDLER(onSetNumberOfKill),
                                                            HMB_HANDLER(onUpdatePowerReload),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HMB_HANDLER

const OVXX::VariableDescriptor* HUDMinigameBoatAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bRunning", kBoolean},
                                                              {"sLabelScore", kString},
                                                              {"nTotalShipNumber", kNumber},
                                                              {"sCooldownContainer", kString},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDMinigameBoatAI)

// [SECTION] Display

bool HUDMinigameBoatAI::running() {
    return GetVariable(S("bRunning")).IsTrue();
}

// Joins the kills to the stored total, so 3 kills with a total of 12 read 3/12. A label that is
// not on the HUD is skipped.
void HUDMinigameBoatAI::updateScoreLabel(const AIVariable& nKills) {
    const AIVariable label = hud.getComponent(GetLinkedUser(), GetVariable(S("sLabelScore")));
    if (Exists(label)) {
        hud.setLabelText(label,
                         AIVariable::Concat(AIVariable::Concat(nKills, S("/")), GetVariable(S("nTotalShipNumber"))));
    }
}

void HUDMinigameBoatAI::updateCooldown(const AIVariable& nRatio) {
    const AIVariable sweep = hud.getComponent(GetLinkedUser(), GetVariable(S("sCooldownContainer")));
    if (!Exists(sweep)) {
        return;
    }
    // Ratio 0 gives an end of 90, level with the start; 0.25 gives 180, and 1 gives 450, a full
    // turn. The test below is on the end angle because a huge but finite ratio can overflow in the
    // product.
    const float end = nRatio.ToNumber() * 360.0f + 90.0f;
    if (nRatio.type != AIVariable::kTypeNumber || !std::isfinite(end)) {
        return;  // no angle from a ratio that is not a finite number
    }
    hud.setComponentShapeEllipseStartAngle(sweep, N(90.0f));
    hud.setComponentShapeEllipseEndAngle(sweep, N(end));
}

// [SECTION] Handlers

int HUDMinigameBoatAI::onInit(int, const AIVariable*) {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    const bool tablet = peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
    // The tags are chosen once, here. The other methods read them back from the variables, so a
    // change of bTabletMode has no effect until onInit runs again.
    SetVariable(S("sCooldownContainer"), S(tablet ? "MiniGamePowerTablet.MiniGamePowerTablet_Container_MiniGameCoolDown"
                                                  : "MiniGamePower.MiniGamePower_Container_MiniGameCoolDown"));
    SetVariable(S("sLabelScore"), S(tablet ? "MiniGameScoreTablet.MiniGameScoreTablet_Label_MiniGameScoreText"
                                           : "MiniGameScore.MiniGameScore_Label_MiniGameScoreText"));
    return 0;
}

int HUDMinigameBoatAI::onStartMiniGame(int, const AIVariable*) {
    SetVariable(S("bRunning"), OVXX::B(true));
    const AIVariable label = hud.getComponent(GetLinkedUser(), GetVariable(S("sLabelScore")));
    if (Exists(label)) {
        // The label stays blank until a total or a kill count arrives.
        hud.setLabelText(label, S(""));
    }
    return 0;
}

int HUDMinigameBoatAI::onStop(int, const AIVariable*) {
    SetVariable(S("bRunning"), OVXX::B(false));
    return 0;
}

int HUDMinigameBoatAI::onSetMaxBoat(int argumentCount, const AIVariable* arguments) {
    if (running()) {
        // The total is stored before the label is written, because updateScoreLabel reads it back
        // from the variable.
        SetVariable(S("nTotalShipNumber"), Arg(argumentCount, arguments, 0));
        updateScoreLabel(N(0.0f));
    }
    return 0;
}

int HUDMinigameBoatAI::onSetNumberOfKill(int argumentCount, const AIVariable* arguments) {
    if (running()) {
        updateScoreLabel(Arg(argumentCount, arguments, 0));
    }
    return 0;
}

int HUDMinigameBoatAI::onUpdatePowerReload(int argumentCount, const AIVariable* arguments) {
    if (running()) {
        // The ratio is passed on as it came; updateCooldown drops what is not a finite number.
        updateCooldown(Arg(argumentCount, arguments, 0));
    }
    return 0;
}
