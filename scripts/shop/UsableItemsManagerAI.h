#pragma once

// UsableItemsManagerAI: the player's items in play, on the local user.
// Passive items are owned at a level, each level with its strength;
// consumables have a stock, one taken per use. onInit reads every item's
// strength from the FreemiumGameplayItems document; onInitObjects gives
// the objects that receive the effects for each mission; onUseItem checks
// the saved level or stock ("InApp"/<item>), takes a consumable from its
// stock, records the use and queues the effect "on" + item name with the
// strength; the effect handlers send one event each to the model owning
// the game rule.
//
// The declaration is whole (no states, 22 handlers, 11 variables).
//
// Document sections read:
//   <Root>
//     <Passives><Item Name="Passive_X"><Levels><Level1 any="20"/>...
//     <Consumables><Item Name="Consumable_Y" any="10"/>...
//   </Root>
// A level's strength is its element's first attribute, a consumable's its
// second one, whatever their names.
//
// Item record in tItemData, from the index htItemDataIndexPerItemName
// gives: true for a consumable (false for a passive), the count N of values
// that follow, then the N strengths (a passive's per level; a consumable's
// one, or none).
//
// tItemUsed lists the items used since the last reset as pairs: true for a
// passive (false for a consumable), then the name.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include "SDK/OVXXSDK.h"

class UsableItemsManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    // (hPowerManager, hCharacterFactory, hTower): kept only when the
    // settings loaded and none is nil.
    int onInitObjects(int argumentCount, const OVXX::AIVariable* arguments);
    // (sItemName)
    int onUseItem(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- effects: (strength) ----
    int onPassive_AirRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_ComboTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_FireRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_FuryRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_EarthRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_WaterRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_Continue(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_BonusScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_KorvasPerTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_BonusKorvas(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_KorvasPerScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_UniversalRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_ScorePerKill(int argumentCount, const OVXX::AIVariable* arguments);
    int onPassive_AllElementsRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_CurseReduction(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_SpeedReduction(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_ComboMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onConsumable_SlowConstruction(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- internal functions ----
    // Fills the item tables; false, with an error line, when the document
    // does not load or has no root. Item counts that differ from the
    // economy model's are only logged.
    bool loadItemSettings();
    // A saved level above the item's levels uses the last one (warning); a
    // negative or non-finite level is not owned, a fraction is floored.
    void useALevelItem(const OVXX::AIVariable& sItemName, const OVXX::AIVariable& nIndex);
    // The same guards for the stock, which is lowered with the use.
    void useAConsumable(const OVXX::AIVariable& sItemName, const OVXX::AIVariable& nIndex);
    void recordItemUse(const OVXX::AIVariable& sItemName);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // Appends an item's name and its record's two leading entries; the
    // record's index, or nil (a warning) for an item without a name.
    OVXX::AIVariable startItemRecord(const OVXX::AIVariable& xItem, const char* list);
    // The error line of a count that differs from the economy model's.
    void checkItemCount(const char* counter, const char* list, const char* kind);
    // The effect sent to the model of the object variable, when it holds one.
    template <class... Values>
    void sendToObject(const char* object, const char* model, const char* handler, const Values&... values);
    void increaseRegenForArcane(const char* arcane, const OVXX::AIVariable& factor);
    // The effect sent to this user's economy manager.
    void sendModifier(const char* handler, const OVXX::AIVariable& value);
};
