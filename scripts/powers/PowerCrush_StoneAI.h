#pragma once

// PowerCrush_StoneAI: one pooled stone of the crush power. Launched on a
// victim (or a bare point) it starts high above it, falls turning and
// homing on the victim, bursts into its physical pieces on arrival, hits
// the victim, fades the pieces out and reports its end to the power.
//
// Sub-object 0 is the whole stone, sub-object 1 the parent of the pieces;
// sensor 0 is the falling sensor. The posted fade, collision switch and
// hide carry the launch's run token and are dropped after a reset or a
// new launch. A victim that vanishes in flight leaves the stone to land
// where it last was, hitting nobody. nVelocity that is not above 0 falls
// at 0.1, and a fade that is not longer than 0 ends at once.

#include "SDK/OVXXSDK.h"

class PowerCrush_StoneAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Category bit 0 only, colliding with category bit 1 only.
    void initPieceCollisions(const OVXX::AIVariable& hPiece);
    void enablePiecePhysics(const OVXX::AIVariable& hPiece, bool bOn);
    void playSound(float nSoundIndex, bool bLoop);
    // Whole stone and pieces transparent, pieces frozen back in place.
    void resetStone();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int fading_onEnter();
    int fading_onLoop();
    int fading_onLeave();
    int falling_onEnter();
    int falling_onLoop();
    int falling_onLeave();
    int exploding_onEnter();
    int exploding_onLoop();
    int exploding_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
    int onMakeInvisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);

private:
    int pieceCount();
    OVXX::AIVariable pieceAt(int i);
    bool hasVictim();
};
