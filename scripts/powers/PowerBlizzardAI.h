#pragma once

// PowerBlizzardAI: the water arcane's trail. While the finger stays down a
// blizzard front follows the target object and blizzard units
// (PowerBlizzard_UnitAI) are put behind it from the pool of the launch
// level; while a unit lives, frost ticks freeze the touched buildings or
// characters, a frozen character is encased in a pooled ice block, and
// when its frost stops the ice shatters: a hit paid from the level's impact
// energy and an ice-shatter impact (PowerBlizzard_ImpactAI) with the rest.
// States: idle, running (laying), to_idle (the units live out).
//
// A launch with a nil target or a level without a pool lays nothing and
// ends on its first frame. The end report carries the launch's own ID (the
// private nLaunchID). Every level's pool is tested before a unit is taken.
//
// Pool sizes are clamped to 0-256 (one warning each). The front chases the
// target at most at nBlizzardMaxSpeed on flat ground and lays units every
// nCurrentUnitDistance (a spacing not above 0 stops laying, one warning);
// a tick freezes at most as many characters as were caught when it began.
// The tower's block is also kept in hTowerIceBlockMade, so a reset can
// give it back to hTowerIceBlock.

#include "SDK/OVXXSDK.h"

class PowerBlizzardAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    float getCurrentLevelEnergy();
    // The free units of a level; nil for other levels.
    OVXX::AIVariable getUnitPool(const OVXX::AIVariable& nLevel);
    void putNextUnit(float nX, float nY, float nZ);
    void playBlizzardSound(float nSoundIndex, bool bLoop);
    bool freezeNextBuilding();
    void stopBlizzardSound(float nSoundIndex);
    void updateFxRate(float nSpeed);
    void onCharacterFrozen(const OVXX::AIVariable& hCharacter);
    bool freezeNextCharacter();
    void applyBlizzardTick();
    // True when no unit is out.
    bool updateBlizzardTicks();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();
    int to_idle_onEnter();
    int to_idle_onLoop();
    int to_idle_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndBlizzardUnit(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildingCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildingFrostStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterFrostStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildingCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Whether the launch can lay units (a target and a pool).
    bool canLay();
    // A contact begins or ends on one of the two contact tables.
    bool addContact(const char* hit, const char* count, const OVXX::AIVariable& h);
    bool endContact(const char* hit, const char* count, const OVXX::AIVariable& h);

    // The spacing warning is given once per instance.
    bool mSpacingWarned = false;
};
