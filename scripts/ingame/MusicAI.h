#pragma once

// MusicAI: the game's music and its interface sounds on the main user. The
// sounds of the HUD sound bank are played by name through htSoundIndex,
// whose 23 entries follow the bank's order. Music plays on the main user's
// scene at the stored "nVolumeMusic"; the in-game atmosphere level follows
// the enemy count with hysteresis (tNextAtmos to rise, tPreviousAtmos to
// fall, one step a call), level L playing track L + 2.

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

private:
    // Fades the track in over 2 s at the stored music volume; nothing for
    // a volume of 0 or track -1.
    void playMusic(const OVXX::AIVariable& nTrack);
    // Nil or false fade times are 2 s; user nPlayer's scene.
    void stopMusic(const OVXX::AIVariable& nFadeTime);
    void pauseMusic(const OVXX::AIVariable& nFadeTime);
    void resumeMusic(const OVXX::AIVariable& nFadeTime);
    void switchAtmosphere(const OVXX::AIVariable& nLevel);
    // Restarts the sound of the HUD bank at the stored effects volume.
    void playInterfaceSound(const OVXX::AIVariable& nIndex, const OVXX::AIVariable& bLoop);
    void stopInterfaceSound(const OVXX::AIVariable& nIndex);
};
