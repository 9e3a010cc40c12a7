#pragma once

// VibrationAI: the rumble motors of one player's pad. Blast effects fade
// out over their duration, named constant effects last until stopped;
// every frame while one runs the mixer sums them, compresses the sums on a
// logarithmic scale and drives the motors. Records live in fixed pools
// with free lists, so effects never grow the tables.

#include <set>
#include <string>

#include "SDK/OVXXSDK.h"

class VibrationAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int inVibration_onEnter();
    int inVibration_onLoop();
    int inVibration_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddBlastEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddConstantEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopConstantEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetVibrationOptionOn(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeConstantEffectForce(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Builds both pools: every record free, its items zero.
    void initEffectTables();
    void addBlastEffect(float nLeft, float nRight, float nDuration);
    void addConstantEffect(const OVXX::AIVariable& sName, float nLeft, float nRight);
    // Frees the running blast at position p of tCurrentBlastEffectsIndex.
    void removeBlastEffectAt(int p);
    void removeConstantEffect(const OVXX::AIVariable& sName);
    void stopAllEffects();
    // Ages the blast at start index s by dt: its amplitudes now and whether
    // it has ended.
    struct BlastAmplitudes {
        float left = 0.0f;
        float right = 0.0f;
        bool ended = false;
    };
    BlastAmplitudes updateBlastEffect(int s, float dt);
    void getConstantEffectAmplitudes(int s, float& left, float& right);
    // The sums on the motors' logarithmic scale, clamped to their maxima.
    void applyMotorsAmplitude(float nLeft, float nRight);
    // Drives the motors when the player has a pad and vibration is on.
    void setMotorsAmplitude(float nLeft, float nRight);

private:
    int runningCount();
    // The motor value of a sum; a reference <= 0 drives 0 with a warning.
    float motorValue(float sum, const char* reference, const char* maximum);

    // The references already warned about, once each per instance.
    std::set<std::string> mWarnedReferences;
};
