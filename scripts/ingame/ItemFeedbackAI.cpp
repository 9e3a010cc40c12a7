// ItemFeedbackAI: feedback icons of the player's shop items.
//
// [SECTION] Tables
// [SECTION] Feedback icons
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "ingame/ItemFeedbackAI.h"

#include <algorithm>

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

constexpr const char* kTemplate = "FreemiumFeedback";
constexpr const char* kEffect = "FreemiumFeedback.PowerFeedbackFX";

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool IsName(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString()[0] != '\0';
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

void ItemFeedbackAI::initItemSlotFeedback(const AIVariable& bPassive) {
    const bool passive = bPassive.IsTrue();
    const char* word = passive ? "Passive" : "Scroll";
    AIVariable tag;
    AIVariable component;
    createItemFeedback(AIVariable::Concat(S("PassifConso.InGamePassifConso_ContainerPct_"), S(word)),
                       AIVariable::Concat(S("Feedback"), S(word)), tag, component);
    SetVariable(S(passive ? "sPassiveFeedbackName" : "sConsumableFeedbackName"), tag);
}

void ItemFeedbackAI::createItemFeedback(const AIVariable& sComponentName, const AIVariable& sFeedbackName,
                                        AIVariable& sTag, AIVariable& hComponent) {
    createFeedback(sComponentName, sFeedbackName,
                   S("HUDInGameSingleTablet.InGameSingleTablet_ContainerPct_PassifConso"), 10.0f, sTag, hComponent);
}

void ItemFeedbackAI::createArcaneFeedback(const AIVariable& sComponentName, const AIVariable& sFeedbackName,
                                          const AIVariable& nArcane, AIVariable& sTag, AIVariable& hComponent) {
    const AIVariable key = AIVariable::Concat(S("HUDInGameSingleTablet.InGameSingleTablet_ContainerPct_Arcane"),
                                              nArcane.type == AIVariable::kTypeNil ? S("") : nArcane);
    createFeedback(sComponentName, sFeedbackName, key, -10.0f, sTag, hComponent);
}

void ItemFeedbackAI::createFeedback(const AIVariable& sComponentName, const AIVariable& sFeedbackName,
                                    const AIVariable& sPlacementKey, float zOffset, AIVariable& sTag,
                                    AIVariable& hComponent) {
    sTag = kNil;
    hComponent = kNil;
    const AIVariable u = GetLinkedUser();
    const AIVariable source = hud.getComponent(u, sComponentName);
    const AIVariable templates = GetVariable(S("htHUDTemplateLoaded"));
    if (!hashtable.contains(templates, S(kTemplate)).IsTrue()) {
        hud.newTemplateInstance(u, S(kTemplate), S(kTemplate));
        hashtable.add(templates, S(kTemplate), S(kTemplate));
    }
    const AIVariable components = GetVariable(S("htComponents"));
    if (hashtable.contains(components, sFeedbackName).IsTrue()) {
        sTag = hashtable.get(components, sFeedbackName);
        hComponent = hud.getComponent(u, sTag);
        return;
    }
    const AIVariable placements = OVXX::user.getAIVariable(u, S("HUDManagerInGameAI"), S("htComponentsName"));
    const AIVariable referenceTag = hashtable.get(placements, sPlacementKey);
    const AIVariable reference =
        referenceTag.type == AIVariable::kTypeString ? hud.getComponent(u, referenceTag) : kNil;
    float cw = 0.0f;
    float ch = 0.0f;
    if (Exists(reference)) {
        const auto size = hud.getComponentSize(reference);
        cw = size[0].ToNumber();
        ch = size[1].ToNumber();
    }
    const AIVariable effect = hud.getComponent(u, S(kEffect));
    if (Exists(effect)) {
        hud.setComponentVisible(effect, B(false));
    }
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    AIVariable container = kNil;
    float z = 0.0f;
    if (Exists(source)) {
        const auto position = hud.getComponentPosition(source);
        const auto size = hud.getComponentSize(source);
        x = position[0].ToNumber();
        y = position[1].ToNumber();
        w = size[0].ToNumber();
        h = size[1].ToNumber();
        container = hud.getComponentContainer(source);
        z = hud.getComponentZOrder(source).ToNumber();
    }
    const AIVariable component = hud.newComponent(u, N(1.0f), sFeedbackName);
    if (!Exists(component)) {
        OVXX::log.warning(S("[FEEDBACK] Could not create the feedback component "), sFeedbackName);
        return;
    }
    if (Exists(container)) {
        hud.setComponentContainer(component, container);
    }
    hud.setComponentPosition(component, N(x + w * 0.5f), N(y - h * 0.5f));
    hud.setComponentVisible(component, B(false));
    hud.setComponentIgnoredByPointer(component, B(false));
    if (Exists(effect)) {
        const auto size = hud.getComponentSize(effect);
        const float fw = size[0].ToNumber();
        const float fh = size[1].ToNumber();
        // Outside tablet mode the placement container is missing: keep the
        // effect's own size rather than divide by zero.
        if (cw > 0.0f && ch > 0.0f) {
            hud.setComponentSize(component, N(fw * 100.0f / cw), N(fh * 100.0f / ch));
        } else {
            OVXX::log.warning(S("[FEEDBACK] No reference container for "), sPlacementKey);
            hud.setComponentSize(component, N(fw), N(fh));
        }
        const auto border = hud.getComponentBorderColor(effect);
        hud.setComponentBorderColor(component, border[0], border[1], border[2], border[3]);
        const AIVariable image = hud.getComponentBackgroundImageName(effect);
        if (image.type == AIVariable::kTypeString) {
            hud.setComponentBackgroundImage(component, image);
        }
        const auto background = hud.getComponentBackgroundColor(effect);
        hud.setComponentBackgroundColor(component, background[0], background[1], background[2], background[3]);
        const auto offset = hud.getComponentBackgroundImageUVOffset(effect);
        hud.setComponentBackgroundImageUVOffset(component, offset[0], offset[1]);
        const auto scale = hud.getComponentBackgroundImageUVScale(effect);
        hud.setComponentBackgroundImageUVScale(component, scale[0], scale[1]);
        hud.setComponentShapeType(component, hud.getComponentShapeType(effect));
    }
    hud.setComponentOpacity(component, N(255.0f));
    hud.setComponentZOrder(component, N(std::clamp(z + zOffset, 0.0f, 255.0f)));
    sTag = sFeedbackName;
    hComponent = component;
    hashtable.add(components, sFeedbackName, sTag);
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
    const AIVariable u = GetLinkedUser();
    const AIVariable items = GetVariable(S("tItemToUpdate"));
    const int count = static_cast<int>(OVXX::table.getSize(items).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable item = OVXX::table.getAt(items, N(static_cast<float>(i)));
        if (item.type == AIVariable::kTypeString) {
            OVXX::user.sendEvent(u, S(kModel), AIVariable::Concat(S("onUpdate"), item));
        }
    }
    const AIVariable rotations = GetVariable(S("htComponentToRotate"));
    const int spinning = static_cast<int>(hashtable.getSize(rotations).ToNumber());
    for (int i = 0; i < spinning; ++i) {
        rotateComponent(hashtable.getAt(rotations, N(static_cast<float>(i))));
    }
    return 0;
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
    OVXX::table.empty(GetVariable(S("tData")));
    OVXX::table.empty(GetVariable(S("tItemToUpdate")));
    hashtable.empty(GetVariable(S("htDataIndexPerItem")));
    hashtable.empty(GetVariable(S("htComponentToRotate")));
    SetVariable(S("sConsumableName"), S(""));
    SetVariable(S("sPassiveName"), S(""));
    SetVariable(S("nPassiveFXNbCall"), N(0.0f));
    SetVariable(S("nConsumableFXNbCall"), N(0.0f));
    const AIVariable u = GetLinkedUser();
    const AIVariable components = GetVariable(S("htComponents"));
    const int count = static_cast<int>(hashtable.getSize(components).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable component = hud.getComponent(u, hashtable.getAt(components, N(static_cast<float>(i))));
        if (Exists(component)) {
            hud.setComponentVisible(component, B(false));
        }
    }
    SetVariable(S("sPassiveFeedbackName"), S(""));
    SetVariable(S("sConsumableFeedbackName"), S(""));
    SendStateChange(S("idle"));
    return 0;
}

int ItemFeedbackAI::onStart(int argumentCount, const AIVariable* arguments) {
    const AIVariable consumable = Arg(argumentCount, arguments, 3);
    const AIVariable passive = Arg(argumentCount, arguments, 2);
    SetVariable(S("sConsumableName"), consumable);
    SetVariable(S("sPassiveName"), passive);
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hSceneManager"), Arg(argumentCount, arguments, 1));
    const AIVariable u = GetLinkedUser();
    if (IsName(consumable)) {
        OVXX::user.postEvent(u, N(0.0f), S(kModel), AIVariable::Concat(S("onInit"), consumable));
        initItemSlotFeedback(B(false));
    }
    if (IsName(passive)) {
        OVXX::user.postEvent(u, N(0.0f), S(kModel), AIVariable::Concat(S("onInit"), passive));
        initItemSlotFeedback(B(true));
    }
    SendStateChange(S("running"));
    return 0;
}

int ItemFeedbackAI::onEndGame(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    const AIVariable components = GetVariable(S("htComponents"));
    const int count = static_cast<int>(hashtable.getSize(components).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable component = hud.getComponent(u, hashtable.getAt(components, N(static_cast<float>(i))));
        if (Exists(component)) {
            hud.destroyComponent(component);
        }
    }
    hashtable.empty(components);
    const AIVariable templates = GetVariable(S("htHUDTemplateLoaded"));
    const int loaded = static_cast<int>(hashtable.getSize(templates).ToNumber());
    for (int i = 0; i < loaded; ++i) {
        hud.destroyTemplateInstance(u, hashtable.getKeyAt(templates, N(static_cast<float>(i))));
    }
    hashtable.empty(templates);
    return 0;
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
