#pragma once

// CharacterBoatAI: the look and the end of one boat of the boat mini-game,
// beside the unit's CharacterAI. onStart fades the boat in and sails it;
// onHit (sunk) and onEndPath (moored) report it to the scene's
// BoatMiniGameAI and play the end clip while the boat fades out, then hand
// the unit back with CharacterAI.onDestroy. With animations off
// ("DebugConfiguration"/"bAnimationDisable") the end lasts one second of
// in-game time instead of the clip.
//
// A fade of 0 seconds, or an end whose fade range is empty, completes at
// once.

#include <vector>

#include "SDK/OVXXSDK.h"

class CharacterBoatAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Key frames per second of the boat clips.
    static constexpr float kKeyFramesPerSecond = 60.0f;

    // ---- model functions ----
    void setBoatAnimationsEnabled(const OVXX::AIVariable& bEnabled);
    void setBoatAnimationSpeed(const OVXX::AIVariable& nFactor);
    void playBoatClip(const OVXX::AIVariable& nClip, const OVXX::AIVariable& nMode);
    void setBoatOpacity(const OVXX::AIVariable& nOpacity);
    void restartBoatEffects();
    void pauseBoatEffects();
    void playBoatSound(const OVXX::AIVariable& nSound, const OVXX::AIVariable& bLoop);
    void ignoreBoatScaleChannels();
    void resetBoat();
    void finishBoat();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int fadeIn_onEnter();
    int fadeIn_onLoop();
    int fadeIn_onLeave();
    int sailing_onEnter();
    int sailing_onLoop();
    int sailing_onLeave();
    int tyingTo_onEnter();
    int tyingTo_onLoop();
    int tyingTo_onLeave();
    int Dying_onEnter();
    int Dying_onLoop();
    int Dying_onLeave();

    // ---- handlers ----
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeMaterial(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWalkingSpeed(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // hBoatParent, hVeil and the oars, the ones that exist.
    std::vector<OVXX::AIVariable> AnimatedParts();
    // Reports the boat to the scene's BoatMiniGameAI.
    void ReportBoat(bool bSunk);
    // The end step of tyingTo and Dying.
    void EndStep();
};
