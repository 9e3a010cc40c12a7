#pragma once

// PowerFireballManagerAI: the fireball power's launcher. It owns a pool of
// interchangeable level-1 fireballs (recycled after each explosion) and one
// dedicated fireball per higher level, forwards the power's settings to
// them, starts one per launch (immediately, so the ball has its start point
// before the power manager's handler returns) and reports each launch's end
// to the power manager. No states.
//
// Levels other than an integer in [0, 2] are dropped with a warning; a
// level without a dedicated ball is dropped silently. End reports for
// fireballs that are not active (returned by a reset, or dedicated) still
// reach the power manager and change nothing else. Each end report
// carries the number of the launch it ends (kept per ball in the private
// htLaunchNumbers), even after a reset zeroed the counter.

#include "SDK/OVXXSDK.h"

class PowerFireballManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The first free pool fireball, booked as active; nil (and the pool
    // warning) when none is free.
    OVXX::AIVariable getFireballFromPool();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitMiniGamePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchMiniGamePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndFireball(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisableAllObject(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The pool items 0 .. nPoolSize - 1 (as many as exist).
    int poolCount();
    // Appends the object made for the alias; an alias that makes nothing
    // is logged and skipped.
    void addCreated(const OVXX::AIVariable& tPool, const OVXX::AIVariable& hScene, const OVXX::AIVariable& sAlias);
    // Wakes a ball for its launch when fireballs wait suspended.
    void wake(const OVXX::AIVariable& hFireball, bool bLog);
};
