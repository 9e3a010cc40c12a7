#pragma once

// MusicAI: the game's music and its interface sounds on the main user. The
// sounds of the HUD sound bank are played by name through htSoundIndex,
// whose 23 entries follow the bank's order.
//
// Built here: buildSoundIndex, onLaunchInGame and onLaunchBoatGame. The
// music, volume, pause, atmosphere and sound handlers are not built yet:
// each logs "[HUD] MusicAI.<name> is not built yet" once per run.

#include "SDK/OVXXSDK.h"

class MusicAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Empties htSoundIndex and adds the 23 sound names in bank order.
    void buildSoundIndex();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayMusic(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopMusic(int argumentCount, const OVXX::AIVariable* arguments);
    int onPauseMusic(int argumentCount, const OVXX::AIVariable* arguments);
    int onResumeMusic(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlaySound(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopSound(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetVolume(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeSound(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameIsPaused(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeavePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateAtmosphere(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchInGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchBoatGame(int argumentCount, const OVXX::AIVariable* arguments);
};
