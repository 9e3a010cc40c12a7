#pragma once

// PowerBoltAI: one lightning bolt object. Sub-object 0 is its impact
// sensor, 1 the explosion effect, 2 the bolt renderer (LineRenderer) and,
// when present, 3 a light. A launch moves it to the aim point and starts
// the strike: camera shake and push by level, a constant rumble and
// jittered strike rumbles, the renderer, the light manager's flash, the
// light, the explosion and the sensor.
//
// The strike count of a level is clamped to 0-32 and a strike step that is
// not above 0 posts none. The constant rumble's key is kept (sRumbleKey)
// for the strike's end. While running, the light flickers and one caught
// unit is struck per frame, least resistant first, until the energy is
// spent; the run ends after nBoltDuration, stopping every effect and
// handing the bolt back to its manager.

#include "SDK/OVXXSDK.h"

class PowerBoltAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    OVXX::AIVariable getEnergyOfLevel(const OVXX::AIVariable& nLevel);
    void playSound(float nSoundIndex, bool bLoop);
    // Chooses, pays for and hits the next unit; true when one was struck.
    bool strikeNextTarget();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onStrikeVibration(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
};
