#pragma once

// CharacterFxManager: the pools of the units' short effects, on the
// factory object. Three pools of ready-made effect objects handed out in
// turn: the normal un-pop pool and the berserker pool, made at onInit, and
// the special un-pop pool, made on request and destroyed at each reset.
// The reset also ends the effects still playing in the other two.
// Each pool is a table of objects beside a table of in-use flags.
//
// Guards: pool sizes are converted with saturation and capped at 64 (a
// special pool grown again numbers its new effects after the old); a
// finish index that is not a number from 0 up is refused with an error.

#include "SDK/OVXXSDK.h"

class CharacterFxManager : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayUsedFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinishUnPopFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerUnPopFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateSpecUnPopFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinishBerserkerFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerBerserkerFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinishSpecialUnPopFx(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterSpecialEffectListener(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Plays the next effect of the normal pool at the position and scale.
    void StartUnPopFx(const OVXX::AIVariable& nX, const OVXX::AIVariable& nY, const OVXX::AIVariable& nZ,
                      const OVXX::AIVariable& nScale);
    // Tells the listeners, then plays the next effect of the special pool.
    void StartSpecialUnPopFx(const OVXX::AIVariable& nX, const OVXX::AIVariable& nY, const OVXX::AIVariable& nZ,
                             const OVXX::AIVariable& nScale);
    // Each registered (model, handler) pair, in order, on user 0.
    void NotifySpecialFxListeners();
    // The first berserker slot not in use from the pool index on,
    // wrapping; -1 when every slot is in use or the pool is empty.
    i32 FindFreeBerserkerFx();

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // Plays the pool's effect object at position i.
    void PlayAt(const OVXX::AIVariable& tPool, const OVXX::AIVariable& tActive, i32 i, const OVXX::AIVariable& nX,
                const OVXX::AIVariable& nY, const OVXX::AIVariable& nZ, const OVXX::AIVariable& nScale);
    void stopPlayingEffects();
    void releaseBerserkerFx(i32 i);
};
