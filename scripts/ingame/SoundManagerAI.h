#pragma once

// SoundManagerAI: the positioned sound effects of the player's user. A pool
// of emitter objects plays them: a request takes the emitter at the front,
// moves it, plays the sound and files it under its sound key (the object
// ID text and the index as "%.2d"); looping sounds stay until stopped,
// one-shot sounds are watched by the PlayNoLoopSound state. A stopped
// emitter goes back to the end of the pool at the origin, spatialised with
// a reference distance of 50.
// onStart makes nPoolSize + 1 emitters of the alias "RT_Sound_Manager" in
// the user's scene; a pause pauses every active sound once.

#include "SDK/OVXXSDK.h"

class SoundManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Stops the sound on the emitter and gives it its pool settings back.
    void stopEmitterSound(const OVXX::AIVariable& hEmitter, const OVXX::AIVariable& nSound);
    // Plays the sound at the stored effects volume, with a random pitch
    // when both bounds are given, paused at once while the game is paused.
    void startEmitterSound(const OVXX::AIVariable& hEmitter, const OVXX::AIVariable& nSound,
                           const OVXX::AIVariable& bLoop, const OVXX::AIVariable& nLowPitch,
                           const OVXX::AIVariable& nHighPitch);
    // Stops every entry of the hashtable from the last one down and gives
    // the emitters back to the pool.
    void stopAllEmitters(const OVXX::AIVariable& htEmitters);
    // Pause or resume the sound of each emitter of a table of active
    // emitters (an error line for a nil table).
    void pauseEmitters(const OVXX::AIVariable& htEmitters);
    void resumeEmitters(const OVXX::AIVariable& htEmitters);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int PlayNoLoopSound_onEnter();
    int PlayNoLoopSound_onLoop();
    int PlayNoLoopSound_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlaySound(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopSound(int argumentCount, const OVXX::AIVariable* arguments);
    int onGamePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeavePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAllSound(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The emitter under the key is stopped and given back before a new
    // sound takes the key.
    void releaseKey(const OVXX::AIVariable& sKey);
    // The once table keeps its entries in key order: the sound index goes
    // to the entry's position, so that item n stays the index of entry n.
    void addOnceIndex(const OVXX::AIVariable& nAt, const OVXX::AIVariable& nSound);
};
