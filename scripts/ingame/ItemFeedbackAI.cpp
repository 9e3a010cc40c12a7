// ItemFeedbackAI: feedback icons of the player's shop items.
//
// [SECTION] Tables
// [SECTION] Feedback icons
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Mission
// [SECTION] Combo items
// [SECTION] Power-slot handlers
// [SECTION] Power-slot items

#include "ingame/ItemFeedbackAI.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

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

// Serves as the template's name, as the tag of its instance and as the key in htHUDTemplateLoaded.
// kEffect starts with the same tag, so the two constants must change together.
constexpr const char* kTemplate = "FreemiumFeedback";
constexpr const char* kComboTime = "Passive_ComboTime";
constexpr const char* kMultiplier = "Hud.InGameHud_Container_Multiplier";
constexpr const char* kEffect = "FreemiumFeedback.PowerFeedbackFX";

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool IsOn(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

// Same type and value.
bool SameValue(const AIVariable& a, const AIVariable& b) {
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
        case AIVariable::kTypeNil:
            return true;
        case AIVariable::kTypeBoolean:
            return a.GetBoolean() == b.GetBoolean();
        case AIVariable::kTypeNumber:
            return a.GetNumber() == b.GetNumber();
        case AIVariable::kTypeString:
            return std::strcmp(a.ToString(), b.ToString()) == 0;
        default:
            // Values of the remaining types, such as handles, compare as different even with
            // themselves, so updatePowerFeedback handles them as a change on every poll.
            return false;
    }
}

// Adds the key or replaces its value.
void Put(const AIVariable& table, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(table, key).IsTrue()) {
        hashtable.set(table, key, value);
    } else {
        hashtable.add(table, key, value);
    }
}

AIVariable Join(std::initializer_list<AIVariable> parts) {
    AIVariable text = S("");
    for (const AIVariable& part : parts) {
        text = AIVariable::Concat(text, part);
    }
    return text;
}

// "Arcane<k>.InGameArcane<k><prefix><k><suffix>": a power component of
// arcane slot k.
AIVariable SlotName(int k, const char* prefix, const char* suffix) {
    // SlotName(2, "_ContainerPct_SP", "ArmatureDown") gives
    // "Arcane2.InGameArcane2_ContainerPct_SP2ArmatureDown". Slots count from 1, while arcane
    // indexes count from 0.
    const AIVariable n = N(static_cast<float>(k));
    return Join({S("Arcane"), n, S(".InGameArcane"), n, S(prefix), n, S(suffix)});
}

// FeedbackName(1, "P1") gives "FeedBackA1P1". createFeedback uses the result both as the
// component's tag and as its key in htComponents, so a repeated slot and part yields the existing
// icon.
AIVariable FeedbackName(int k, const char* part) {
    return Join({S("FeedBackA"), N(static_cast<float>(k)), S(part)});
}

// Power items are stored in tData as runs of three: index in the watched table, tag of the icon,
// last value seen. The last value starts as false, so a power that is already active at the first
// poll counts as a change and lights its icon.
void AppendTriple(const AIVariable& data, const AIVariable& index, const AIVariable& tag) {
    OVXX::table.add(data, index);
    OVXX::table.add(data, tag);
    OVXX::table.add(data, B(false));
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

// Handler names are also built at run time: onStart joins "onInit" and an item name,
// running_onLoop joins "onUpdate" and an item name. A new item therefore needs entries here
// spelled exactly like its name, and an update entry too if it is put in tItemToUpdate.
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

// tData and htDataIndexPerItem belong together: the second holds the start index in the first for
// each item that keeps a record.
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
    // The counter holds how many sources want the icon lit. Only the steps 0 to 1 and 1 to 0 touch
    // the HUD: on, on, off, off gives 1, 2, 1, 0, so the icon appears at the first call and goes
    // at the last. Callers must pair each on with one off.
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
                // The rotation entry is keyed by slot, "Passive" or "Consumable", and holds the
                // tag that running_onLoop spins. These keys can't meet the "Power" keys of
                // showPowerFeedback in the same table.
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
    // The step is speed times frame time, which keeps the spin independent of the frame rate: a
    // speed of 90 with a frame of 0.02 seconds adds 1.8 to the rotation.
    const float step = GetVariable(S("nRotationSpeed")).ToNumber() * OVXX::application.getLastFrameTime().ToNumber();
    hud.setComponentRotation(component, N(hud.getComponentRotation(component).ToNumber() + step));
}

// Creates the slot's main icon and stores its tag in the variable enableFeedback reads later. For
// a passive the source is "PassifConso.InGamePassifConso_ContainerPct_Passive" and the tag
// "FeedbackPassive". If creation fails the stored tag is nil.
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
    // The offset of 10 draws the icon in front of its source component, while createArcaneFeedback
    // uses -10 to place its icons behind theirs.
    createFeedback(sComponentName, sFeedbackName,
                   S("HUDInGameSingleTablet.InGameSingleTablet_ContainerPct_PassifConso"), 10.0f, sTag, hComponent);
}

void ItemFeedbackAI::createArcaneFeedback(const AIVariable& sComponentName, const AIVariable& sFeedbackName,
                                          const AIVariable& nArcane, AIVariable& sTag, AIVariable& hComponent) {
    // For arcane 2 the key ends in "ContainerPct_Arcane2". It names the container whose size
    // createFeedback uses to scale the effect, and a nil arcane leaves the number out.
    const AIVariable key = AIVariable::Concat(S("HUDInGameSingleTablet.InGameSingleTablet_ContainerPct_Arcane"),
                                              nArcane.type == AIVariable::kTypeNil ? S("") : nArcane);
    createFeedback(sComponentName, sFeedbackName, key, -10.0f, sTag, hComponent);
}

void ItemFeedbackAI::createFeedback(const AIVariable& sComponentName, const AIVariable& sFeedbackName,
                                    const AIVariable& sPlacementKey, float zOffset, AIVariable& sTag,
                                    AIVariable& hComponent) {
    // Both results are cleared first, so a caller sees nil whenever creation fails and can store
    // the tag without a separate status.
    sTag = kNil;
    hComponent = kNil;
    const AIVariable u = GetLinkedUser();
    const AIVariable source = hud.getComponent(u, sComponentName);
    const AIVariable templates = GetVariable(S("htHUDTemplateLoaded"));
    // The template is instantiated once and then remembered, because its effect component serves
    // as the pattern for the icons made here. onEndGame destroys the instance and clears this
    // table, after which the next call loads it again.
    if (!hashtable.contains(templates, S(kTemplate)).IsTrue()) {
        hud.newTemplateInstance(u, S(kTemplate), S(kTemplate));
        hashtable.add(templates, S(kTemplate), S(kTemplate));
    }
    const AIVariable components = GetVariable(S("htComponents"));
    // An icon that exists already is returned as it stands, and the source and placement given
    // this time are ignored. This matters after onReset, which hides the icons but keeps them
    // registered for the next run.
    if (hashtable.contains(components, sFeedbackName).IsTrue()) {
        sTag = hashtable.get(components, sFeedbackName);
        hComponent = hud.getComponent(u, sTag);
        return;
    }
    // HUDManagerInGameAI keeps a table from placement keys to component tags. The size of the
    // component found there is needed below to turn the effect's size into a percentage of it.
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
    // Returning before the table entry is added means that a later call for the same name tries
    // again.
    if (!Exists(component)) {
        OVXX::log.warning(S("[FEEDBACK] Could not create the feedback component "), sFeedbackName);
        return;
    }
    if (Exists(container)) {
        hud.setComponentContainer(component, container);
    }
    // Moves from the source's position to its middle, half a width along and half a height down
    // with y pointing up. A source at 40, 60 with size 10 by 20 puts the icon at 45, 50.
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
            // Expresses the effect's size as a percentage of the reference container: an effect 6
            // wide with a container 30 wide gives 6 * 100 / 30 = 20.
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
    // The sum is held within 0 to 255: a source at 250 with offset 10 gives 255, and one at 4 with
    // offset -10 gives 0.
    hud.setComponentZOrder(component, N(std::clamp(z + zOffset, 0.0f, 255.0f)));
    sTag = sFeedbackName;
    hComponent = component;
    hashtable.add(components, sFeedbackName, sTag);
}

void ItemFeedbackAI::getFeedbackColor(const AIVariable& bBackground, AIVariable& nRed, AIVariable& nGreen,
                                      AIVariable& nBlue) {
    const AIVariable colour = GetVariable(S(bBackground.IsTrue() ? "tComponentBackgroundColor" : "tFeedbackColor"));
    // Takes the first three items as red, green and blue, so both colour tables need at least
    // three entries before an item asks for its colour.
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

// Runs the item updates before the rotation, since an update can add or remove rotation entries.
// The size of that table is read after the updates, so the second loop works on the current
// entries.
int ItemFeedbackAI::running_onLoop() {
    const AIVariable u = GetLinkedUser();
    const AIVariable items = GetVariable(S("tItemToUpdate"));
    const int count = SaturateCast<int>(OVXX::table.getSize(items).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable item = OVXX::table.getAt(items, N(static_cast<float>(i)));
        if (item.type == AIVariable::kTypeString) {
            // An item "Passive_AirRegen" becomes the event "onUpdatePassive_AirRegen" sent to this
            // same model, so a name in tItemToUpdate is polled once per frame while the model is
            // running.
            OVXX::user.sendEvent(u, S(kModel), AIVariable::Concat(S("onUpdate"), item));
        }
    }
    const AIVariable rotations = GetVariable(S("htComponentToRotate"));
    const int spinning = SaturateCast<int>(hashtable.getSize(rotations).ToNumber());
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
    // The first argument chooses the icon, true for the passive and false for the consumable; the
    // second is the on or off state.
    if (Arg(argumentCount, arguments, 0).IsTrue()) {
        enablePassiveFeedback(Arg(argumentCount, arguments, 1));
    } else {
        enableConsumableFeedback(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int ItemFeedbackAI::onConstructionSlowed(int, const AIVariable*) {
    enableConsumableFeedback(B(true));
    // The two false arguments select the consumable icon and switch it off, which pairs with the
    // on above after 1.5 seconds. Slowings that overlap each hold one count, so the icon stays lit
    // until the last one ends.
    PostEvent(N(kSlowedFlash), S("onEnableEffect"), B(false), B(false));
    return 0;
}

int ItemFeedbackAI::onInitConsumable_ComboMultiplier(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    // Passes the names of this model and of onMultiplierIncrease as the callback. Without a power
    // manager nothing is registered.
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
        // The score manager gets the feedback colour as well as the callback, so tFeedbackColor
        // must be filled before this handler runs.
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
        // This icon is not a timed flash: no off is posted here, so the count is held until
        // onReset sets it to 0 and hides the icon.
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

// onStart posts "onInit" plus whatever item name it is given, so items without any HUD set-up
// still have a handler, left empty.
int ItemFeedbackAI::onInitPassive_KorvasPerTime(int, const AIVariable*) {
    return 0;
}

int ItemFeedbackAI::onInitPassive_KorvasPerScore(int, const AIVariable*) {
    return 0;
}

int ItemFeedbackAI::onInitConsumable_BonusKorvas(int, const AIVariable*) {
    return 0;
}

// [SECTION] Mission

int ItemFeedbackAI::onReset(int, const AIVariable*) {
    // The data, the start indexes into it and the list of polled items are emptied together; a
    // start index left behind would point into records of the next run.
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
    const int count = SaturateCast<int>(hashtable.getSize(components).ToNumber());
    // Walks every registered icon rather than the lit ones, because the counts have just been set
    // to 0 and no longer tell which are visible.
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

// Expects the power manager, the scene manager, the passive item name and the consumable item
// name, in that order. An item name may be nil or empty, which leaves that slot without icon and
// set-up.
int ItemFeedbackAI::onStart(int argumentCount, const AIVariable* arguments) {
    const AIVariable consumable = Arg(argumentCount, arguments, 3);
    const AIVariable passive = Arg(argumentCount, arguments, 2);
    SetVariable(S("sConsumableName"), consumable);
    SetVariable(S("sPassiveName"), passive);
    // The managers are stored before the init events are posted, as several init handlers skip
    // their work when a manager is nil.
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hSceneManager"), Arg(argumentCount, arguments, 1));
    const AIVariable u = GetLinkedUser();
    if (IsName(consumable)) {
        // Posted instead of sent, so the item's init handler runs after this one has created the
        // slot icon and stored its tag. onInitConsumable_SpeedReduction depends on that, since it
        // lights the icon at once. The consumable is posted first, so its record, if it has one,
        // comes first in tData.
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
    const int count = SaturateCast<int>(hashtable.getSize(components).ToNumber());
    // Destroys through the tags held in htComponents, so the table can be emptied only after the
    // loop. Leaving the entries in place would make createFeedback return tags of destroyed
    // components.
    for (int i = 0; i < count; ++i) {
        const AIVariable component = hud.getComponent(u, hashtable.getAt(components, N(static_cast<float>(i))));
        if (Exists(component)) {
            hud.destroyComponent(component);
        }
    }
    hashtable.empty(components);
    // Templates are released by key, the instance tag, and the table is cleared so that the next
    // run instantiates them again.
    const AIVariable templates = GetVariable(S("htHUDTemplateLoaded"));
    const int loaded = SaturateCast<int>(hashtable.getSize(templates).ToNumber());
    for (int i = 0; i < loaded; ++i) {
        hud.destroyTemplateInstance(u, hashtable.getKeyAt(templates, N(static_cast<float>(i))));
    }
    hashtable.empty(templates);
    return 0;
}

// [SECTION] Combo items

int ItemFeedbackAI::onInitPassive_ComboTime(int, const AIVariable*) {
    const AIVariable data = GetVariable(S("tData"));
    Put(GetVariable(S("htDataIndexPerItem")), S(kComboTime), OVXX::table.getSize(data));
    AIVariable name;
    AIVariable copy;
    createComponentFeedbackCopy(S(kMultiplier), S("ComboTime"), name, copy);
    OVXX::table.add(data, name);
    const AIVariable manager = GetVariable(S("hPowerManager"));
    AIVariable duration = kNil;
    if (Exists(manager)) {
        duration = OVXX::object.getAIVariable(manager, S("ScoreManagerAI"), S("nComboBonusDuration"));
        // onComboReset is registered for score updates, so scoring restarts the countdown.
        OVXX::object.sendEvent(manager, S("ScoreManagerAI"), S("onRegisterUpdateScoreListener"), S(kModel),
                               S("onComboReset"));
    }
    OVXX::table.add(data, duration);
    // -2 marks a countdown that has not started, -1 one that has run out, and a positive value the
    // seconds left.
    OVXX::table.add(data, N(-2.0f));
    OVXX::table.add(GetVariable(S("tItemToUpdate")), S(kComboTime));
    return 0;
}

// Finds the combo record and returns its start index, arc component and duration. It fails when
// the item was not set up or when the record is not complete: with start 6 the table must hold at
// least 9 items. The arc may be nil even on success, so callers test it.
bool ItemFeedbackAI::comboRecord(float& index, AIVariable& arc, float& duration) {
    const AIVariable start = hashtable.get(GetVariable(S("htDataIndexPerItem")), S(kComboTime));
    const AIVariable data = GetVariable(S("tData"));
    if (start.type != AIVariable::kTypeNumber || start.GetNumber() + 2.0f >= OVXX::table.getSize(data).ToNumber()) {
        return false;
    }
    index = start.GetNumber();
    const AIVariable name = OVXX::table.getAt(data, N(index));
    arc = name.type == AIVariable::kTypeString ? hud.getComponent(OVXX::application.getUserAt(N(0.0f)), name) : kNil;
    duration = OVXX::table.getAt(data, N(index + 1.0f)).ToNumber();
    return true;
}

int ItemFeedbackAI::onComboReset(int, const AIVariable*) {
    if (!Exists(GetVariable(S("hPowerManager")))) {
        return 0;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    // Score updates during the boat mini-game leave the combo display as it is.
    if (IsOn(peltoSave::getSessionBool(running, S("bBoatMiniGame")))) {
        return 0;
    }
    float index = 0.0f;
    AIVariable arc;
    float duration = 0.0f;
    if (!comboRecord(index, arc, duration)) {
        return 0;
    }
    enablePassiveFeedback(B(true));
    if (Exists(arc)) {
        hud.setComponentVisible(arc, B(true));
        hud.setComponentShapeEllipseStartAngle(arc, N(-275.0f));
        hud.setComponentShapeEllipseEndAngle(arc, N(90.0f));
    }
    // Back to the full duration; the next poll in combo mode counts down from here and redraws the
    // arc.
    OVXX::table.setAt(GetVariable(S("tData")), N(index + 2.0f), N(duration));
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_ComboTime(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    float index = 0.0f;
    AIVariable arc;
    float duration = 0.0f;
    if (!Exists(manager) || !comboRecord(index, arc, duration)) {
        return 0;
    }
    const AIVariable data = GetVariable(S("tData"));
    const AIVariable remaining = OVXX::table.getAt(data, N(index + 2.0f));
    const AIVariable state = OVXX::object.getAIState(manager, S("ScoreManagerAI"));
    if (state.type == AIVariable::kTypeString && std::strcmp(state.ToString(), "inComboMode") == 0) {
        // Zero or a negative marker means no countdown is running. The division below relies on
        // this test too, since a remaining time above 0 can only come from a duration above 0.
        if (!(remaining.ToNumber() > 0.0f)) {
            return 0;
        }
        float left = remaining.ToNumber() - OVXX::application.getLastFrameTime().ToNumber();
        if (left < 0.0f) {
            // Storing -1 makes later polls stop at the test above, so the passive icon is switched
            // off once per countdown that runs out.
            left = -1.0f;
            if (Exists(arc)) {
                hud.setComponentVisible(arc, B(false));
            }
            enablePassiveFeedback(B(false));
        } else if (Exists(arc)) {
            // The end stays at 83 and the start moves towards it, so the arc shrinks as time
            // passes. With a duration of 4 and 3 seconds left, the angle is 270 and the arc runs
            // from -187 to 83; with 1 second left it is 90, from -7 to 83.
            const float angle = left / duration * 360.0f;
            hud.setComponentShapeEllipseStartAngle(arc, N(83.0f - angle));
            hud.setComponentShapeEllipseEndAngle(arc, N(83.0f));
        }
        OVXX::table.setAt(data, N(index + 2.0f), N(left));
    } else if (!(remaining.type == AIVariable::kTypeNumber && remaining.GetNumber() == -2.0f)) {
        // Outside combo mode the countdown is marked as not started; the comparison avoids writing
        // the same marker again on each poll.
        OVXX::table.setAt(data, N(index + 2.0f), N(-2.0f));
    }
    return 0;
}

// Lights the consumable icon for 1.5 seconds and asks the HUD animation factory to animate the
// colour of the given label. Calls that overlap add up: with calls at 0 and 1 second the offs come
// at 1.5 and 2.5, so the count goes 1, 2, 1, 0 and the icon is hidden at 2.5.
void ItemFeedbackAI::flashConsumable(const char* label) {
    enableConsumableFeedback(B(true));
    const AIVariable first = OVXX::application.getUserAt(N(0.0f));
    OVXX::user.postEvent(GetLinkedUser(), N(kSlowedFlash), S(kModel), S("onEnableEffect"), B(false), B(false));
    AIVariable colour[3];
    getFeedbackColor(B(false), colour[0], colour[1], colour[2]);
    OVXX::user.sendEvent(first, S("HUDAnimationFactory"), S("onLaunchHUDAnimationSinusoidalColorChange"), S(label),
                         kNil, N(0.85f), B(false), N(2.0f), N(0.425f), B(true), N(0.0f), N(1.0f), colour[0], colour[1],
                         colour[2], B(true));
}

int ItemFeedbackAI::onMultiplierIncrease(int, const AIVariable*) {
    flashConsumable("Hud.InGameHud_Label_Multiplier");
    return 0;
}

int ItemFeedbackAI::onNewCharacterKilled(int, const AIVariable*) {
    flashConsumable("Hud.InGameHud_Label_ScoreMultiplier");
    return 0;
}

void ItemFeedbackAI::createComponentFeedbackCopy(const AIVariable& sComponentName, const AIVariable& sSuffix,
                                                 AIVariable& sCopyName, AIVariable& hCopy) {
    const AIVariable first = OVXX::application.getUserAt(N(0.0f));
    const AIVariable name = Join({sComponentName, S("_FB"), sSuffix});
    const AIVariable source = hud.getComponent(first, sComponentName);
    const AIVariable existing = hud.getComponent(first, name);
    // A copy left from an earlier run is reused, as onReset only hides it.
    if (Exists(existing)) {
        sCopyName = name;
        hCopy = existing;
        return;
    }
    sCopyName = kNil;
    hCopy = kNil;
    if (!Exists(source)) {
        OVXX::log.error(S("[FEEDBACK] Could not create a copy of component "), sComponentName);
        return;
    }
    const AIVariable copy = hud.newComponent(first, N(1.0f), name);
    if (!Exists(copy)) {
        OVXX::log.error(S("[FEEDBACK] Could not create a copy of component "), sComponentName);
        return;
    }
    const AIVariable container = hud.getComponentContainer(source);
    if (Exists(container)) {
        hud.setComponentContainer(copy, container);
    }
    hud.setComponentVisible(copy, B(false));
    hud.setComponentIgnoredByPointer(copy, B(false));
    hud.setComponentOpacity(copy, N(255.0f));
    const auto border = hud.getComponentBorderColor(source);
    hud.setComponentBorderColor(copy, border[0], border[1], border[2], border[3]);
    hud.setComponentOrigin(copy, hud.getComponentOrigin(source));
    const AIVariable image = hud.getComponentBackgroundImageName(source);
    if (image.type == AIVariable::kTypeString && image.ToString()[0] != '\0') {
        hud.setComponentBackgroundImage(copy, image);
    }
    const auto offset = hud.getComponentBackgroundImageUVOffset(source);
    hud.setComponentBackgroundImageUVOffset(copy, offset[0], offset[1]);
    const auto scale = hud.getComponentBackgroundImageUVScale(source);
    hud.setComponentBackgroundImageUVScale(copy, scale[0], scale[1]);
    const auto position = hud.getComponentPosition(source);
    hud.setComponentPosition(copy, position[0], position[1]);
    const auto size = hud.getComponentSize(source);
    hud.setComponentSize(copy, size[0], size[1]);
    hud.setComponentShapeType(copy, hud.getComponentShapeType(source));
    // The shape comes from the source, but the fill comes from tComponentBackgroundColor at
    // opacity 255, which is why the source's own background colour is not read.
    AIVariable colour[3];
    getFeedbackColor(B(true), colour[0], colour[1], colour[2]);
    hud.setComponentBackgroundColor(copy, colour[0], colour[1], colour[2], N(255.0f));
    // One step above the source draws the copy over it; the cap keeps a source at 255 within the
    // range.
    hud.setComponentZOrder(copy, N(std::min(hud.getComponentZOrder(source).ToNumber() + 1.0f, 255.0f)));
    // The key is the source's name and the value the copy's. onReset and onEndGame go by the
    // values, so the copy is hidden and destroyed with the other icons.
    Put(GetVariable(S("htComponents")), sComponentName, name);
    sCopyName = name;
    hCopy = copy;
}

// [SECTION] Power-slot handlers

int ItemFeedbackAI::onInitPassive_AirRegen(int, const AIVariable*) {
    // The item name must match the suffix of its handlers, since it goes into tItemToUpdate and
    // becomes part of the update event's name. The element is the key looked up in the power
    // manager's arcane table.
    initElementRegenPassive(S("Passive_AirRegen"), S("Air"));
    return 0;
}

int ItemFeedbackAI::onInitPassive_FireRegen(int, const AIVariable*) {
    initElementRegenPassive(S("Passive_FireRegen"), S("Fire"));
    return 0;
}

int ItemFeedbackAI::onInitPassive_EarthRegen(int, const AIVariable*) {
    initElementRegenPassive(S("Passive_EarthRegen"), S("Earth"));
    return 0;
}

int ItemFeedbackAI::onInitPassive_WaterRegen(int, const AIVariable*) {
    initElementRegenPassive(S("Passive_WaterRegen"), S("Water"));
    return 0;
}

int ItemFeedbackAI::onInitPassive_AllElementsRegen(int, const AIVariable*) {
    // Nil asks for the elements of both selected arcanes instead of one named element.
    initElementRegenPassive(S("Passive_AllElementsRegen"), kNil);
    return 0;
}

int ItemFeedbackAI::onInitPassive_FuryRegen(int, const AIVariable*) {
    const AIVariable data = GetVariable(S("tData"));
    Put(GetVariable(S("htDataIndexPerItem")), S("Passive_FuryRegen"), OVXX::table.getSize(data));
    for (int k = 1; k <= 2; ++k) {
        AIVariable tag;
        AIVariable component;
        createArcaneFeedback(SlotName(k, "_ContainerPct_SP", "ArmatureDown"), FeedbackName(k, "SP"),
                             N(static_cast<float>(k)), tag, component);
        // The index runs over the arcanes, 0 and 1, as this item watches tUltiPreloading and not a
        // table indexed by power.
        AppendTriple(data, N(static_cast<float>(k - 1)), tag);
    }
    OVXX::table.add(GetVariable(S("tItemToUpdate")), S("Passive_FuryRegen"));
    return 0;
}

int ItemFeedbackAI::onInitConsumable_CurseReduction(int, const AIVariable*) {
    const AIVariable data = GetVariable(S("tData"));
    // This record has 18 items: two arcanes with three triples each. If a passive such as
    // Passive_AirRegen is set up after it in an empty tData, the curse record takes 0 to 17 and
    // the passive starts at 18.
    Put(GetVariable(S("htDataIndexPerItem")), S("Consumable_CurseReduction"), OVXX::table.getSize(data));
    const AIVariable first = OVXX::application.getUserAt(N(0.0f));
    for (int k = 1; k <= 2; ++k) {
        AIVariable tags[3];
        AIVariable components[3];
        createArcaneFeedback(SlotName(k, "_Container_A", "P1Highlight"), FeedbackName(k, "P1"),
                             N(static_cast<float>(k)), tags[0], components[0]);
        createArcaneFeedback(SlotName(k, "_Container_A", "P2Highlight"), FeedbackName(k, "P2"),
                             N(static_cast<float>(k)), tags[1], components[1]);
        createArcaneFeedback(SlotName(k, "_ContainerPct_SP", "ArmatureDown"), FeedbackName(k, "SP"),
                             N(static_cast<float>(k)), tags[2], components[2]);
        const AIVariable p1 = hud.getComponent(first, tags[0]);
        const AIVariable p2 = hud.getComponent(first, tags[1]);
        // The two power highlights are raised to 200 in place of the order createFeedback gave
        // them, source minus 10. The third icon keeps that lower order.
        if (Exists(p1) && Exists(p2)) {
            hud.setComponentZOrder(p1, N(200.0f));
            hud.setComponentZOrder(p2, N(200.0f));
        }
        for (int j = 0; j < 3; ++j) {
            // Powers are numbered three to an arcane: slot 1 has 0, 1 and 2, slot 2 has 3, 4 and
            // 5. The order of tags must follow this numbering, as the index selects the entry in
            // tPowersCursed.
            AppendTriple(data, N(static_cast<float>(3 * (k - 1) + j)), tags[j]);
        }
    }
    OVXX::table.add(GetVariable(S("tItemToUpdate")), S("Consumable_CurseReduction"));
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_AirRegen(int, const AIVariable*) {
    // The count of 2 must match the triples added at set-up: one arcane with two powers.
    updateItem("Passive_AirRegen", powerTable("tPowersManaHasUpdated"), true, 2);
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_FireRegen(int, const AIVariable*) {
    updateItem("Passive_FireRegen", powerTable("tPowersManaHasUpdated"), true, 2);
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_EarthRegen(int, const AIVariable*) {
    updateItem("Passive_EarthRegen", powerTable("tPowersManaHasUpdated"), true, 2);
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_WaterRegen(int, const AIVariable*) {
    updateItem("Passive_WaterRegen", powerTable("tPowersManaHasUpdated"), true, 2);
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_AllElementsRegen(int, const AIVariable*) {
    // Two arcanes with two powers each make four triples.
    updateItem("Passive_AllElementsRegen", powerTable("tPowersManaHasUpdated"), true, 4);
    return 0;
}

int ItemFeedbackAI::onUpdatePassive_FuryRegen(int, const AIVariable*) {
    const AIVariable watched =
        OVXX::user.getAIVariable(OVXX::application.getUserAt(N(0.0f)), S("HUDInGame"), S("tUltiPreloading"));
    updateItem("Passive_FuryRegen", watched, true, 2);
    return 0;
}

int ItemFeedbackAI::onUpdateConsumable_CurseReduction(int, const AIVariable*) {
    // False directs the activations to the consumable icon's counter; 6 covers three triples for
    // each of the two arcanes.
    updateItem("Consumable_CurseReduction", powerTable("tPowersCursed"), false, 6);
    return 0;
}

// [SECTION] Power-slot items

void ItemFeedbackAI::initElementRegenPassive(const AIVariable& sItemName, const AIVariable& sElement) {
    const AIVariable data = GetVariable(S("tData"));
    Put(GetVariable(S("htDataIndexPerItem")), sItemName, OVXX::table.getSize(data));
    auto add = [&](const AIVariable& element) {
        // Two triples are added for each element even when createElementFeedbacks finds no arcane
        // and leaves nil in them. The record length then stays at 6 items per element, which the
        // fixed counts passed to updateItem rely on.
        AIVariable indexes[2];
        AIVariable tags[2];
        createElementFeedbacks(element, indexes[0], indexes[1], tags[0], tags[1]);
        AppendTriple(data, indexes[0], tags[0]);
        AppendTriple(data, indexes[1], tags[1]);
    };
    if (sElement.type == AIVariable::kTypeNil) {
        const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
        const AIVariable player = peltoSave::getSessionDictionary(S("Player1"), level);
        for (int k = 1; k <= 2; ++k) {
            add(peltoSave::getSessionString(player,
                                            AIVariable::Concat(S("nSelectedArcane"), N(static_cast<float>(k)))));
        }
    } else {
        add(sElement);
    }
    OVXX::table.add(GetVariable(S("tItemToUpdate")), sItemName);
}

void ItemFeedbackAI::createElementFeedbacks(const AIVariable& sElement, AIVariable& nIndex1, AIVariable& nIndex2,
                                            AIVariable& sTag1, AIVariable& sTag2) {
    nIndex1 = kNil;
    nIndex2 = kNil;
    sTag1 = kNil;
    sTag2 = kNil;
    const AIVariable arcane = getArcaneIndex(sElement);
    // An element that no arcane carries gives nil here; the four results stay nil and
    // updatePowerFeedback skips such a triple.
    if (arcane.type != AIVariable::kTypeNumber) {
        return;
    }
    const float n = arcane.GetNumber();
    // The manager's index counts from 0 and the HUD slots from 1, so index 1 gives slot 2.
    const int k = SaturateCast<int>(std::trunc(n) + 1.0f);
    AIVariable c1;
    AIVariable c2;
    createArcaneFeedback(SlotName(k, "_Container_A", "P1ArmatureUp"), FeedbackName(k, "P1"), N(static_cast<float>(k)),
                         sTag1, c1);
    createArcaneFeedback(SlotName(k, "_Container_A", "P2ArmatureUp"), FeedbackName(k, "P2"), N(static_cast<float>(k)),
                         sTag2, c2);
    if (Exists(c1) && Exists(c2)) {
        hud.setComponentZOrder(c1, N(200.0f));
        hud.setComponentZOrder(c2, N(200.0f));
    }
    // With three entries per arcane, index 1 gives 3 and 4, its first two powers. Entry 5 is the
    // one the curse item uses for its third icon and is left out here.
    nIndex1 = N(3.0f * n);
    nIndex2 = N(3.0f * n + 1.0f);
}

AIVariable ItemFeedbackAI::getArcaneIndex(const AIVariable& sElement) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    if (!Exists(manager) || sElement.type != AIVariable::kTypeString) {
        return kNil;
    }
    const AIVariable names = OVXX::object.getAIVariable(manager, S("PowerManagerAI"), S("htArcaneNumByName"));
    if (!Exists(names)) {
        return kNil;
    }
    return hashtable.get(names, sElement);
}

AIVariable ItemFeedbackAI::updatePowerFeedback(const AIVariable& nIndex, const AIVariable& sTag,
                                               const AIVariable& vLast, const AIVariable& bPassive,
                                               const AIVariable& hWatchedTable) {
    // A triple without a power (element not among the arcanes) never
    // switches anything.
    if (nIndex.type != AIVariable::kTypeNumber) {
        return vLast;
    }
    AIVariable value = kNil;
    const float index = nIndex.GetNumber();
    // The range is tested before reading because the watched table may be absent or shorter than
    // the index; the value then stays nil, which counts as off.
    if (Exists(hWatchedTable) && index >= 0.0f && index < OVXX::table.getSize(hWatchedTable).ToNumber()) {
        value = OVXX::table.getAt(hWatchedTable, nIndex);
    }
    // Nothing changed since the last poll, so the HUD calls are skipped. At the first poll the
    // stored value is false: a false entry ends here, a true one goes on, and nil also goes on but
    // only hides the icon without touching the counts.
    if (SameValue(value, vLast)) {
        return value;
    }
    // The overlay counts activations: it switches only when the value
    // turns true or stops being true, so a value of another type never
    // takes the count below 0.
    const bool on = IsOn(value);
    if (on != IsOn(vLast)) {
        if (bPassive.IsTrue()) {
            enablePassiveFeedback(B(on));
        } else {
            enableConsumableFeedback(B(on));
        }
    }
    showPowerFeedback(sTag, value, nIndex);
    return value;
}

void ItemFeedbackAI::showPowerFeedback(const AIVariable& sTag, const AIVariable& vOn, const AIVariable& nIndex) {
    if (sTag.type != AIVariable::kTypeString) {
        return;
    }
    const AIVariable component = hud.getComponent(OVXX::application.getUserAt(N(0.0f)), sTag);
    // Only components of type 1 are switched, the number createFeedback passes to newComponent.
    if (!Exists(component) || hud.getComponentType(component).ToNumber() != 1.0f) {
        return;
    }
    const AIVariable key = AIVariable::Concat(S("Power"), nIndex);
    const AIVariable rotations = GetVariable(S("htComponentToRotate"));
    if (IsOn(vOn)) {
        hud.setComponentVisible(component, B(true));
        Put(rotations, key, sTag);
    } else {
        hud.setComponentVisible(component, B(false));
        hashtable.remove(rotations, key);
    }
}

AIVariable ItemFeedbackAI::powerTable(const char* variable) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    // Fetched anew at each poll; nil without a manager, which makes updatePowerFeedback see its
    // powers as off.
    return Exists(manager) ? OVXX::object.getAIVariable(manager, S("PowerManagerAI"), S(variable)) : kNil;
}

void ItemFeedbackAI::updateItem(const char* item, const AIVariable& watched, bool passive, int triples) {
    const AIVariable start = hashtable.get(GetVariable(S("htDataIndexPerItem")), S(item));
    // An item with no start index has not been set up since the last reset and is skipped.
    if (start.type != AIVariable::kTypeNumber) {
        return;
    }
    const AIVariable data = GetVariable(S("tData"));
    const float size = OVXX::table.getSize(data).ToNumber();
    for (int j = 0; j < triples; ++j) {
        // Triple j begins three items further on per step: with a start of 18, j = 1 gives 21, and
        // items 21, 22 and 23 are index, tag and last value.
        const float base = start.GetNumber() + 3.0f * static_cast<float>(j);
        // Stops at the first triple that is not complete in the table, so a count larger than the
        // record at the table's end does not read past it.
        if (base + 2.0f >= size) {
            return;
        }
        const AIVariable value =
            updatePowerFeedback(OVXX::table.getAt(data, N(base)), OVXX::table.getAt(data, N(base + 1.0f)),
                                OVXX::table.getAt(data, N(base + 2.0f)), B(passive), watched);
        // Storing the value seen is what lets the next poll detect a change; without it the
        // counter would be raised again each frame while the power is active.
        OVXX::table.setAt(data, N(base + 2.0f), value);
    }
}
