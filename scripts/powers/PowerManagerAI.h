#pragma once

// PowerManagerAI: one player's powers, on the player's target-finder
// object. It has no states: its behaviour is in its handlers and private
// functions, its data in its variables, which other models read by name.
//
// Power index: arcane slot x 3 + power type (ponctual 0, trail 1,
// ultimate 2). Set-up keeps that layout even for incomplete settings: a
// missing arcane or power element gets unavailable placeholder entries.
//
// Set-up (onInitializePowerManager, loadPowerSettings), start (onStart),
// the six helpers, the trail and ultimate states (changePowerState and the
// QTE), the launch, the ultimate's auto-aim, the per-frame update, the
// mini-game power, the arcanes, the mana, fury, curse and tuning handlers,
// and the reset and end of game.
//
// Member functions act on the running instance (the engine's "this").

#include <functional>

#include "SDK/OVXXSDK.h"

class PowerManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- set-up and power settings ----
    // The mission's power settings and every selected arcane.
    void loadPowerSettings();
    // Loads the arcane element's three powers for the slot; true when one
    // of them is the mini-game power.
    bool LoadAnArcane(const OVXX::AIVariable& xArcane, const OVXX::AIVariable& nArcane, const OVXX::AIVariable& nSlot,
                      const OVXX::AIVariable& sMiniGamePower);
    // Creates the mini-game power when no loaded arcane holds it.
    void loadMiniGamePower(const OVXX::AIVariable& xRoot, const OVXX::AIVariable& sMiniGamePower);
    // "Fire", "Water", "Earth", "Air" for the arcane constants, else "".
    OVXX::AIVariable getArcaneConstantName(const OVXX::AIVariable& nArcane);
    // Tells the HUD which powers and slots start switched off.
    void sendInitialAvailability();

    // ---- helpers ----
    void playPowerSound(const OVXX::AIVariable& nSound);
    void playNoEnergySound();
    // Element name of the slot; nil for a slot without one.
    OVXX::AIVariable getArcaneName(const OVXX::AIVariable& nArcaneSlot);
    // Arcane constant of an element name (exact case); nil otherwise.
    OVXX::AIVariable getArcaneNumByName(const OVXX::AIVariable& sName);
    void setCursorArcane(const OVXX::AIVariable& nArcane);
    // True when no entry of tPowersIsLaunched is true.
    bool noPowerLaunched();

    // ---- trail and ultimate states ----
    // Sets the state of the slot's trail or ultimate power (the current
    // slot when nSlot is nil) with its feedback.
    void changePowerState(const OVXX::AIVariable& nPowerType, const OVXX::AIVariable& nState,
                          const OVXX::AIVariable& nSlot = OVXX::kNil);
    void playPreUltiEffect(bool bStart);
    void endUltiQTE(const OVXX::AIVariable& nArcaneSlot);
    void stopTrailPower();

    // ---- launch ----
    // The launch level (0, 1 ...) or a refusal code (-1 to -8).
    OVXX::AIVariable checkPowerLaunch(const OVXX::AIVariable& nPowerIndex, const OVXX::AIVariable& nArcaneSlot);
    void sendLaunchFeedback(const OVXX::AIVariable& nResult, const OVXX::AIVariable& nPowerIndex);
    // The ultimate's aim point in global space; nil x3 for the flood.
    OVXX::AIResults<3> computeUltiTarget(const OVXX::AIVariable& nPowerIndex);

    // ---- arcanes ----
    // Makes slot 0, 1 or 2 current (any other, or the current one, is
    // refused) and tells the HUD, the event manager and the cursor.
    void setCurrentArcane(const OVXX::AIVariable& nArcaneSlot);
    // True when neither slot 0 nor slot 1 is available.
    bool computeCanChangeArcane();

    // ---- mana, fury and level caps ----
    // Caps a ponctual or trail power's level (and its mana); an ultimate's
    // level sets its slot's start ratio.
    void setPowerLevelMax(const OVXX::AIVariable& nPowerIndex, const OVXX::AIVariable& nLevel);
    // Sound 5 for an ultimate, 1 otherwise.
    void playFuryFullSound(const OVXX::AIVariable& nPowerIndex);

    // ---- reset ----
    void resetPowers();
    void resetArcanes();

    // ---- per-frame update ----
    void updatePowerMeters();
    bool isPonctualUsable();
    bool isTrailUsable();
    void countDownSlotTimers(const char* variable, const std::function<void(u32 slot)>& expired);
    void updateUltiQTETimers();
    void updateUltiCancelTimers();
    void updateUltiLockingTimers();
    void updateMiniGamePower();

    // ---- handlers ----
    int onInitializePowerManager(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskForLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onQTEInput(int argumentCount, const OVXX::AIVariable* arguments);
    int onCancelUlti(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopTrail(int argumentCount, const OVXX::AIVariable* arguments);
    int onPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerState(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeArcane(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeArcaneByName(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeArcaneByNumber(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableArcane(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncreaseFury(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetArcaneFury(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetFuryBonusMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onPowerHasHitACharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCursePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetCurseDurationMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnablePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnablePowerLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnablePowersLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableMiniGamePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableReloadMana(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerLevelMax(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowersLevelMaxFromSave(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerMana(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetManaRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetManaRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncreaseAllManaRegen(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncreaseManaRegenForArcane(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskManaAbove(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskManaBelow(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskPowerNotUseForATime(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskQTERatioAbove(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskQTERatioBelow(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskMiniGameNotUseForATime(int argumentCount, const OVXX::AIVariable* arguments);
    int onComputeIronStonDependance(int argumentCount, const OVXX::AIVariable* arguments);
    int onFillPowersInstantly(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskMiniGameStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchMiniGamePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetMiniGameTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Power objects made by an earlier set-up destroyed, every table and
    // hashtable set-up fills emptied.
    void clearLoadedPowers();
    // One entry appended to every per-power table.
    void appendPower(const OVXX::AIVariable& hObject, const OVXX::AIVariable& sName, bool bAvailable,
                     const OVXX::AIVariable& nCurseTime, const OVXX::AIVariable& nReloadTime,
                     const OVXX::AIVariable& nFuryBonus, u32 nType, const OVXX::AIVariable& nManaRegen);
    // An unavailable power with no object and no name.
    void appendPlaceholderPower(u32 nType);
    // One entry appended to every per-slot table.
    void appendSlot(const OVXX::AIVariable& sName, u32 nSlot, bool bAvailable);
    // The power index or arcane slot of a loaded name; false otherwise.
    bool powerIndexByName(const OVXX::AIVariable& sName, u32* pIndex);
    bool arcaneSlotByName(const OVXX::AIVariable& sName, u32* pSlot);
    // tPowersCurrentManaRegen = tPowersManaRegen x factor over the range.
    void scaleManaRegen(u32 nFirst, u32 nCount, float fFactor);
    // The threshold (argument 1) stored for the named power or arcane.
    void setPowerThreshold(const char* variable, int argumentCount, const OVXX::AIVariable* arguments);
    void setArcaneThreshold(const char* variable, int argumentCount, const OVXX::AIVariable* arguments);
    // Informative log line, written only while bShowLog is true.
    template <class... A>
    void logInfo(const A&... a);
    bool isTabletMode();
    u32 levelsPerPower();
    // nNbPlayingArcanes as a slot count (0 to 4).
    u32 playingSlots();
    // The last frame's duration; negative or non-finite counts as 0.
    float frameTime();
    // Slots 0 and 1: the first whose power of that type can pay level 0.
    bool isTypeUsable(u32 nType);
    // One auto-aim pass over the units or the blocks on one side.
    void aimPass(bool bUnits, bool bFront, const OVXX::AIVariable& hCamera, float fCameraX, float fCameraZ,
                 float fAspect, float* pBest, OVXX::AIVariable* pChosen, OVXX::AIResults<3>* pPoint);
};
