// ItemFeedbackAI: feedback icons of the player's shop items.
//
// [SECTION] Tables
// [SECTION] Feedback icons
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "ingame/ItemFeedbackAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "ItemFeedbackAI";
// Seconds a slowing event keeps the consumable icon lit.
constexpr float kSlowedFlash = 1.5f;

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

#define IFA_STATE(name) OVXX_STATE_ENTRY(ItemFeedbackAI, name)
#define IFA_HANDLER(name) OVXX_HANDLER_ENTRY(ItemFeedbackAI, name)

const OVXX::StateDescriptor* ItemFeedbackAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        IFA_STATE(idle), IFA_STATE(running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ItemFeedbackAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {IFA_HANDLER(onInit),
                                                            IFA_HANDLER(onReset),
                                                            IFA_HANDLER(onStart),
                                                            IFA_HANDLER(onEndGame),
                                                            IFA_HANDLER(onComboReset),
                                                            IFA_HANDLER(onEnableEffect),
                                                            IFA_HANDLER(onChangeScreenRatio),
                                                            IFA_HANDLER(onConstructionSlowed),
                                                            IFA_HANDLER(onMultiplierIncrease),
                                                            IFA_HANDLER(onNewCharacterKilled),
                                                            IFA_HANDLER(onInitPassive_AirRegen),
                                                            IFA_HANDLER(onInitPassive_ComboTime),
                                                            IFA_HANDLER(onInitPassive_FireRegen),
                                                            IFA_HANDLER(onInitPassive_FuryRegen),
                                                            IFA_HANDLER(onInitPassive_EarthRegen),
                                                            IFA_HANDLER(onInitPassive_WaterRegen),
                                                            IFA_HANDLER(onUpdatePassive_AirRegen),
                                                            IFA_HANDLER(onUpdatePassive_ComboTime),
                                                            IFA_HANDLER(onUpdatePassive_FireRegen),
                                                            IFA_HANDLER(onUpdatePassive_FuryRegen),
                                                            IFA_HANDLER(onUpdatePassive_EarthRegen),
                                                            IFA_HANDLER(onUpdatePassive_WaterRegen),
                                                            IFA_HANDLER(onInitPassive_KorvasPerTime),
                                                            IFA_HANDLER(onInitConsumable_BonusKorvas),
                                                            IFA_HANDLER(onInitPassive_KorvasPerScore),
                                                            IFA_HANDLER(onInitConsumable_ScorePerKill),
                                                            IFA_HANDLER(onInitPassive_AllElementsRegen),
                                                            IFA_HANDLER(onInitConsumable_CurseReduction),
                                                            IFA_HANDLER(onInitConsumable_SpeedReduction),
                                                            IFA_HANDLER(onInitConsumable_ComboMultiplier),
                                                            IFA_HANDLER(onUpdatePassive_AllElementsRegen),
                                                            IFA_HANDLER(onInitConsumable_SlowConstruction),
                                                            IFA_HANDLER(onUpdateConsumable_CurseReduction),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef IFA_STATE
#undef IFA_HANDLER

const OVXX::VariableDescriptor* ItemFeedbackAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tData", kTable},
                                                              {"htComponents", kHashtable},
                                                              {"sPassiveName", kString},
                                                              {"hPowerManager", kObject},
                                                              {"hSceneManager", kObject},
                                                              {"tItemToUpdate", kTable},
                                                              {"nRotationSpeed", kNumber},
                                                              {"tFeedbackColor", kTable},
                                                              {"sConsumableName", kString},
                                                              {"nPassiveFXNbCall", kNumber},
                                                              {"htDataIndexPerItem", kHashtable},
                                                              {"htComponentToRotate", kHashtable},
                                                              {"htHUDTemplateLoaded", kHashtable},
                                                              {"nConsumableFXNbCall", kNumber},
                                                              {"sPassiveFeedbackName", kString},
                                                              {"sConsumableFeedbackName", kString},
                                                              {"bFeedbackPowerHUDCreated", kBoolean},
                                                              {"tComponentBackgroundColor", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ItemFeedbackAI)

// [SECTION] Feedback icons

void ItemFeedbackAI::enableFeedback(const AIVariable& bOn, const char* counter, const char* iconTag,
                                    const char* itemName, const char* rotateKey) {
    float count = GetVariable(S(counter)).ToNumber();
    const AIVariable tag = GetVariable(S(iconTag));
    const AIVariable icon = hud.getComponent(GetLinkedUser(), tag);
    const AIVariable rotations = GetVariable(S("htComponentToRotate"));
    if (bOn.IsTrue()) {
        count += 1.0f;
        if (count == 1.0f) {
            OVXX::log.message(S("[FEEDBACK] "), GetVariable(S(itemName)), S(": On"));
            if (Exists(icon)) {
                hud.setComponentVisible(icon, B(true));
                if (hashtable.contains(rotations, S(rotateKey)).IsTrue()) {
                    hashtable.set(rotations, S(rotateKey), tag);
                } else {
                    hashtable.add(rotations, S(rotateKey), tag);
                }
            }
        }
    } else {
        count -= 1.0f;
        if (count == 0.0f) {
            OVXX::log.message(S("[FEEDBACK] "), GetVariable(S(itemName)), S(": Off"));
            if (Exists(icon)) {
                hud.setComponentVisible(icon, B(false));
                hashtable.remove(rotations, S(rotateKey));
            }
        }
    }
    SetVariable(S(counter), N(count));
}

void ItemFeedbackAI::enablePassiveFeedback(const AIVariable& bOn) {
    enableFeedback(bOn, "nPassiveFXNbCall", "sPassiveFeedbackName", "sPassiveName", "Passive");
}

void ItemFeedbackAI::enableConsumableFeedback(const AIVariable& bOn) {
    enableFeedback(bOn, "nConsumableFXNbCall", "sConsumableFeedbackName", "sConsumableName", "Consumable");
}

void ItemFeedbackAI::rotateComponent(const AIVariable& sTag) {
    const AIVariable component = hud.getComponent(GetLinkedUser(), sTag);
    const float step = GetVariable(S("nRotationSpeed")).ToNumber() * OVXX::application.getLastFrameTime().ToNumber();
    hud.setComponentRotation(component, N(hud.getComponentRotation(component).ToNumber() + step));
}

void ItemFeedbackAI::getFeedbackColor(const AIVariable& bBackground, AIVariable& nRed, AIVariable& nGreen,
                                      AIVariable& nBlue) {
    const AIVariable colour = GetVariable(S(bBackground.IsTrue() ? "tComponentBackgroundColor" : "tFeedbackColor"));
    const auto range = OVXX::table.getRangeAt(colour, N(0.0f), N(3.0f));
    nRed = range[0];
    nGreen = range[1];
    nBlue = range[2];
}

// [SECTION] States

int ItemFeedbackAI::idle_onEnter() {
    return 0;
}

int ItemFeedbackAI::idle_onLoop() {
    return 0;
}

int ItemFeedbackAI::idle_onLeave() {
    return 0;
}

int ItemFeedbackAI::running_onEnter() {
    return 0;
}

int ItemFeedbackAI::running_onLoop() {
    return NotBuilt("running_onLoop");
}

int ItemFeedbackAI::running_onLeave() {
    return 0;
}

// [SECTION] Handlers

int ItemFeedbackAI::onEnableEffect(int argumentCount, const AIVariable* arguments) {
    if (!korvaGame::isInGame().IsTrue()) {
        return 0;
    }
    if (Arg(argumentCount, arguments, 0).IsTrue()) {
        enablePassiveFeedback(Arg(argumentCount, arguments, 1));
    } else {
        enableConsumableFeedback(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int ItemFeedbackAI::onConstructionSlowed(int, const AIVariable*) {
    enableConsumableFeedback(B(true));
    PostEvent(N(kSlowedFlash), S("onEnableEffect"), B(false), B(false));
    return 0;
}

int ItemFeedbackAI::onInitConsumable_ComboMultiplier(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    if (Exists(manager)) {
        OVXX::object.sendEvent(manager, S("ScoreManagerAI"), S("onRegisterIncreaseComboListener"), S(kModel),
                               S("onMultiplierIncrease"));
    }
    return 0;
}

int ItemFeedbackAI::onInitConsumable_SlowConstruction(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hSceneManager"));
    if (Exists(manager)) {
        OVXX::object.sendEvent(manager, S("CharacterFxManager"), S("onCreateSpecUnPopFx"));
        OVXX::object.sendEvent(manager, S("CharacterFxManager"), S("onRegisterSpecialEffectListener"), S(kModel),
                               S("onConstructionSlowed"));
    }
    return 0;
}

int ItemFeedbackAI::onInitConsumable_ScorePerKill(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    if (Exists(manager)) {
        AIVariable colour[3];
        getFeedbackColor(B(false), colour[0], colour[1], colour[2]);
        OVXX::object.sendEvent(manager, S("ScoreManagerAI"), S("onChangeAngelColor"), colour[0], colour[1], colour[2]);
        OVXX::object.sendEvent(manager, S("ScoreManagerAI"), S("onRegisterUpdateScoreListener"), S(kModel),
                               S("onNewCharacterKilled"));
    }
    return 0;
}

int ItemFeedbackAI::onInitConsumable_SpeedReduction(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hSceneManager"));
    if (Exists(manager)) {
        AIVariable colour[3];
        getFeedbackColor(B(false), colour[0], colour[1], colour[2]);
        OVXX::object.sendEvent(manager, S("CharacterFactoryAI"), S("onSpeedReductionFeedback"), colour[0], colour[1],
                               colour[2]);
        enableConsumableFeedback(B(true));
    }
    return 0;
}

int ItemFeedbackAI::onInit(int, const AIVariable*) {
    return 0;
}

int ItemFeedbackAI::onChangeScreenRatio(int, const AIVariable*) {
    return 0;
}

int ItemFeedbackAI::onInitPassive_KorvasPerTime(int, const AIVariable*) {
    return 0;
}

int ItemFeedbackAI::onInitPassive_KorvasPerScore(int, const AIVariable*) {
    return 0;
}

int ItemFeedbackAI::onInitConsumable_BonusKorvas(int, const AIVariable*) {
    return 0;
}

// [SECTION] Not built yet

int ItemFeedbackAI::onReset(int, const AIVariable*) {
    return NotBuilt("onReset");
}

int ItemFeedbackAI::onStart(int, const AIVariable*) {
    return NotBuilt("onStart");
}

int ItemFeedbackAI::onEndGame(int, const AIVariable*) {
    return NotBuilt("onEndGame");
}

int ItemFeedbackAI::onComboReset(int, const AIVariable*) {
    return NotBuilt("onComboReset");
}

int ItemFeedbackAI::onMultiplierIncrease(int, const AIVariable*) {
    return NotBuilt("onMultiplierIncrease");
}

int ItemFeedbackAI::onNewCharacterKilled(int, const AIVariable*) {
    return NotBuilt("onNewCharacterKilled");
}

int ItemFeedbackAI::onInitPassive_AirRegen(int, const AIVariable*) {
    return NotBuilt("onInitPassive_AirRegen");
}

int ItemFeedbackAI::onInitPassive_ComboTime(int, const AIVariable*) {
    return NotBuilt("onInitPassive_ComboTime");
}

int ItemFeedbackAI::onInitPassive_FireRegen(int, const AIVariable*) {
    return NotBuilt("onInitPassive_FireRegen");
}

int ItemFeedbackAI::onInitPassive_FuryRegen(int, const AIVariable*) {
    return NotBuilt("onInitPassive_FuryRegen");
}

int ItemFeedbackAI::onInitPassive_EarthRegen(int, const AIVariable*) {
    return NotBuilt("onInitPassive_EarthRegen");
}

int ItemFeedbackAI::onInitPassive_WaterRegen(int, const AIVariable*) {
    return NotBuilt("onInitPassive_WaterRegen");
}

int ItemFeedbackAI::onUpdatePassive_AirRegen(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_AirRegen");
}

int ItemFeedbackAI::onUpdatePassive_ComboTime(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_ComboTime");
}

int ItemFeedbackAI::onUpdatePassive_FireRegen(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_FireRegen");
}

int ItemFeedbackAI::onUpdatePassive_FuryRegen(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_FuryRegen");
}

int ItemFeedbackAI::onUpdatePassive_EarthRegen(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_EarthRegen");
}

int ItemFeedbackAI::onUpdatePassive_WaterRegen(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_WaterRegen");
}

int ItemFeedbackAI::onInitPassive_AllElementsRegen(int, const AIVariable*) {
    return NotBuilt("onInitPassive_AllElementsRegen");
}

int ItemFeedbackAI::onInitConsumable_CurseReduction(int, const AIVariable*) {
    return NotBuilt("onInitConsumable_CurseReduction");
}

int ItemFeedbackAI::onUpdatePassive_AllElementsRegen(int, const AIVariable*) {
    return NotBuilt("onUpdatePassive_AllElementsRegen");
}

int ItemFeedbackAI::onUpdateConsumable_CurseReduction(int, const AIVariable*) {
    return NotBuilt("onUpdateConsumable_CurseReduction");
}
