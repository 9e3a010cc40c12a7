#pragma once

// PowerRollingStone_StoneAI: the iron ball. Launched by PowerRollingStoneAI
// it falls along the launch direction onto the aimed point, then either
// crashes there (landing clip, fade-out) or rolls down its tower path
// towards factor 0, judging the units ahead with the look-ahead sensor
// (200) and killing the doomed ones it touches with the contact sensor
// (0). A siege tower met by the obstacle sensor (201) throws it into the
// physics simulation. Every launch not cut by onReset ends with one
// onStopRollingStone.
//
// The group's sub-object 0 is the ball (landing clip 0, channel "Dummy01",
// a body), sub-object 1 the trail. The posted fade-out after an obstacle
// carries the launch's run token. A path length or a top rolling speed
// that is not above 0 ends the roll at once with a warning. A reset stops
// the looping roll sound.

#include "SDK/OVXXSDK.h"

class PowerRollingStone_StoneAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void resetStone();
    void setDynamicsEnabled(bool bOn);
    // Sensors 0-2 in category bit 3 only, meeting category bit 0 only.
    void initSensorMasks();
    // The body in category bit 0 only, colliding with category bit 1 only.
    void initBodyMasks();
    float getRangeValue(const OVXX::AIVariable& tRange);
    void playSound(float nSoundIndex, bool bLoop);
    void stopSound(float nSoundIndex);
    void endStone();
    void updateResistSensor();
    void spinStone();

    // ---- states ----
    int free_onEnter();
    int free_onLoop();
    int free_onLeave();
    int fadeout_onEnter();
    int fadeout_onLoop();
    int fadeout_onLeave();
    int falling_onEnter();
    int falling_onLoop();
    int falling_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();
    int hitGround_onEnter();
    int hitGround_onLoop();
    int hitGround_onLeave();
    int dynamicCollision_onEnter();
    int dynamicCollision_onLoop();
    int dynamicCollision_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitStone(int argumentCount, const OVXX::AIVariable* arguments);
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);

private:
    bool hasBody();
    // Plays the landing clip 0 once from key frame 0 at 60 key frames/s.
    void startLandingClip();
    bool landingClipEnded();
    // The rumble's name: "IronBouboule" and the launch count.
    OVXX::AIVariable rumbleName();
};
