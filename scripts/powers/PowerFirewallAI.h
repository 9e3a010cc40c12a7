#pragma once

// PowerFirewallAI: the fire arcane's trail. While the finger stays down
// it follows the target object and lays fire units (PowerFirewall_UnitAI)
// one spacing apart, from the pool of the launch level, up to the level's
// count or time limit; every other unit leaves a burning decal. While a
// unit burns, each fire tick burns the units in contact, weakest first,
// within the tick's energy. States: idle, running (laying), to_idle (the
// units burn out).
//
// A launch with a nil target or a level without a pool lays nothing and
// ends on its first frame; a spacing not above 0 lays only the first unit.
// The end report carries the launch's own ID (the private nLaunchID), also
// after a reset zeroed the counter. A placement from an empty pool lays
// nothing but counts towards the launch's units.
//
// The fire loop plays from a launch until the power is back at rest, also
// across a launch made while the last one's units still burn (the private
// bRelaunch marks a launch not yet running); the end sound plays once, at
// rest.

#include "SDK/OVXXSDK.h"

class PowerFirewallAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void putNextUnit(float nX, float nY, float nZ);
    // The free units of a launch level; nil for other levels.
    OVXX::AIVariable getFireUnitPool(const OVXX::AIVariable& nLevel);
    OVXX::AIVariable getEnergyOfLevel(const OVXX::AIVariable& nLevel);
    // True when no unit burns.
    bool updateFireTicks();
    void applyFireTick();
    bool burnWeakestCharacter();
    void playFirewallSound(float nSoundIndex, bool bLoop);
    void stopFirewallSound(float nSoundIndex);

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
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndFireUnit(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddHitCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Creates count units of the alias into the pool.
    void fillPool(const OVXX::AIVariable& tPool, const OVXX::AIVariable& hScene, const OVXX::AIVariable& sAlias,
                  int count);
    // Whether the launch can lay units (a target and a pool).
    bool canLay();
};
