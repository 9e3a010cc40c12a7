#pragma once

// PowerCrushAI: the crush power's launcher. A launch switches the impact
// sensor on at the aim point for five frames, then picks one victim among
// the units it met (lowest resistance, then nearest), pays its resistance
// and drops a pooled stone (PowerCrush_StoneAI) on it, or on the bare
// point. It relays the stone's kill and end notices. No states.
//
// A reset returns every active stone to the pool; a later end notice of
// such a stone still reaches the power manager and pools nothing. The
// catch window lasts at least five 60 Hz frames, also after a pause.

#include "SDK/OVXXSDK.h"

class PowerCrushAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The first free stone, booked as active and counted; nil (and the
    // pool warning) when none is free.
    OVXX::AIVariable getStoneFromPool();
    // The victim and the ID of its sensor that touched ours; (nil, -1)
    // when there is none or the energy cannot pay for it.
    OVXX::AIResults<2> getCharacterToHit();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onHitWorker(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onKillAnUrn(int argumentCount, const OVXX::AIVariable* arguments);
    int onStoneEnded(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onKillCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
};
