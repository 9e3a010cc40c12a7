#pragma once

// ItemFeedbackAI: what the player's shop items do, shown in the in-game
// HUD. A passive and a consumable feedback icon light up (and turn) while
// the item's effect is on; overlapping effects are counted so the icon
// stays lit until the last ends.
//
// Overlays are containers made once per feedback name over a source
// component, with the look of "FreemiumFeedback.PowerFeedbackFX"; onReset
// hides them, onEndGame destroys them. Power-slot items record one triple
// (power index, overlay tag, last state) per watched power and switch the
// overlay when the watched flag changes. The combo time passive draws a
// copy of the multiplier as an arc emptying with the combo's bonus time;
// the combo consumables flash their slot and pulse a multiplier label.

#include "SDK/OVXXSDK.h"

class ItemFeedbackAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Counts an "on" or "off" request and shows or hides the icon.
    void enablePassiveFeedback(const OVXX::AIVariable& bOn);
    void enableConsumableFeedback(const OVXX::AIVariable& bOn);
    // Turns the component by one frame's step of nRotationSpeed.
    void rotateComponent(const OVXX::AIVariable& sTag);
    // Red, green, blue of tComponentBackgroundColor (flag true) or of
    // tFeedbackColor.
    void getFeedbackColor(const OVXX::AIVariable& bBackground, OVXX::AIVariable& nRed, OVXX::AIVariable& nGreen,
                          OVXX::AIVariable& nBlue);

    // The overlay of the passive (true) or consumable item slot.
    void initItemSlotFeedback(const OVXX::AIVariable& bPassive);
    // The overlay named sFeedbackName over an item-slot component, or over
    // a power component of arcane slot nArcane; made once, then returned.
    void createItemFeedback(const OVXX::AIVariable& sComponentName, const OVXX::AIVariable& sFeedbackName,
                            OVXX::AIVariable& sTag, OVXX::AIVariable& hComponent);
    void createArcaneFeedback(const OVXX::AIVariable& sComponentName, const OVXX::AIVariable& sFeedbackName,
                              const OVXX::AIVariable& nArcane, OVXX::AIVariable& sTag, OVXX::AIVariable& hComponent);

    // Power-slot items.
    void initElementRegenPassive(const OVXX::AIVariable& sItemName, const OVXX::AIVariable& sElement);
    void createElementFeedbacks(const OVXX::AIVariable& sElement, OVXX::AIVariable& nIndex1, OVXX::AIVariable& nIndex2,
                                OVXX::AIVariable& sTag1, OVXX::AIVariable& sTag2);
    // The element's arcane slot (0 or 1) in the power manager; nil when
    // none.
    OVXX::AIVariable getArcaneIndex(const OVXX::AIVariable& sElement);
    // The flag now; on a change it switches the slot overlay and the power
    // overlay.
    OVXX::AIVariable updatePowerFeedback(const OVXX::AIVariable& nIndex, const OVXX::AIVariable& sTag,
                                         const OVXX::AIVariable& vLast, const OVXX::AIVariable& bPassive,
                                         const OVXX::AIVariable& hWatchedTable);
    void showPowerFeedback(const OVXX::AIVariable& sTag, const OVXX::AIVariable& vOn, const OVXX::AIVariable& nIndex);

    // A hidden copy of a component drawn just above it, named
    // <sComponentName>_FB<sSuffix>; nil when the source is missing.
    void createComponentFeedbackCopy(const OVXX::AIVariable& sComponentName, const OVXX::AIVariable& sSuffix,
                                     OVXX::AIVariable& sCopyName, OVXX::AIVariable& hCopy);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onComboReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeScreenRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onConstructionSlowed(int argumentCount, const OVXX::AIVariable* arguments);
    int onMultiplierIncrease(int argumentCount, const OVXX::AIVariable* arguments);
    int onNewCharacterKilled(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_AirRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_ComboTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_FireRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_FuryRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_EarthRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_WaterRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_AirRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_ComboTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_FireRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_FuryRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_EarthRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_WaterRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_KorvasPerTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitConsumable_BonusKorvas(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_KorvasPerScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitConsumable_ScorePerKill(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPassive_AllElementsRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitConsumable_CurseReduction(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitConsumable_SpeedReduction(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitConsumable_ComboMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePassive_AllElementsRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitConsumable_SlowConstruction(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateConsumable_CurseReduction(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The combo time record: its index, arc component and bonus duration.
    bool comboRecord(float& index, OVXX::AIVariable& arc, float& duration);
    void flashConsumable(const char* label);
    OVXX::AIVariable powerTable(const char* variable);
    void updateItem(const char* item, const OVXX::AIVariable& watched, bool passive, int triples);
    void createFeedback(const OVXX::AIVariable& sComponentName, const OVXX::AIVariable& sFeedbackName,
                        const OVXX::AIVariable& sPlacementKey, float zOffset, OVXX::AIVariable& sTag,
                        OVXX::AIVariable& hComponent);
    // The shared step of both enable routines.
    void enableFeedback(const OVXX::AIVariable& bOn, const char* counter, const char* iconTag, const char* itemName,
                        const char* rotateKey);
};
