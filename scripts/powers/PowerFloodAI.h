#pragma once

// PowerFloodAI: the water arcane's ultimate. The sea around the tower
// rises along a curve for nTimeToGoTop, stays at its top for nTimeOnTop
// and falls back to the scene's normal level over nTimeToGoDown, while
// the wave (PowerTsunami_WaveAI) runs across the tower and the puddles
// (PowerTsunami_PuddlesAI) follow the drop. The water level is ocean
// parameter A of the scene, or the height of the "OceanPlane" object in
// scenes whose ocean is disabled. Child 0 of the flood object is its
// impact sensor, a box that follows the water level.
//
// A reset while the water rises or waits at the top puts the ocean look,
// the light effect, the rumble, the looping sound and the factory's flood
// mode back as the end of the flood does, without the end report; a reset
// while it drops runs the whole end. The end report and the rumble use
// the launch's count, kept in the private nLaunchCount and sRumbleKey;
// the private nPhase names the phase for the reset, and bCurveWarned
// keeps a curve of fewer than two samples to one warning. A correction
// left by a ratio change is cleared at each launch and goes at once when
// the rise has a frame or less left.

#include "SDK/OVXXSDK.h"

class PowerFloodAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    float getRangeValue(const OVXX::AIVariable& tRange);
    void playSound(float nSoundIndex, bool bLoop);
    void stopSound(float nSoundIndex);
    // The curve's four control points around segment i.
    void getCurveControlPoints(int i, const OVXX::AIVariable& tCurve, float points[4]);
    float evaluateCurve(float x, const OVXX::AIVariable& tCurve);
    void updateImpactSensor(float level);
    float readLevel();
    void writeLevel(float level);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int rising_onEnter();
    int rising_onLoop();
    int rising_onLeave();
    int dropping_onEnter();
    int dropping_onLoop();
    int dropping_onLeave();
    int waitingTop_onEnter();
    int waitingTop_onLoop();
    int waitingTop_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Scene();
    void moveBoats(float level);
    void setWaveAltitude(float level, bool bRising);
    // The scene ocean's settings (or the plane's opacity) after a flood.
    void restoreOcean();
    // The factory's flood mode, the light effect, the rumble and the
    // wave's looping sound off.
    void stopFloodEffects();
};
