#pragma once

// CharacterUnPopFxAI: one pooled un-pop effect. onStart plays it: the
// mesh's effect map scrolls once along U over 1 / nFrequency seconds, the
// particles restart at 0.6 of the cycle, and once emitter 0 holds no live
// particle the effect hides and hands its slot back to the manager.
//
// onReset, from the manager at the game's restart, ends a play at once.
//
// Guards: an nFrequency that is not a positive finite number ends the
// play at once, with an error.

#include "SDK/OVXXSDK.h"

class CharacterUnPopFxAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int Running_onEnter();
    int Running_onLoop();
    int Running_onLeave();
    int RunningParticles_onEnter();
    int RunningParticles_onLoop();
    int RunningParticles_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetIndex(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
