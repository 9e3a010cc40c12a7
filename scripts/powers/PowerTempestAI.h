#pragma once

// PowerTempestAI: the air arcane's ultimate, a box of wind. Its sensor's
// box 0 (grown by nSideAdd on every side) is the wind box; the objects
// registered with it are driven each frame along the wind field of two
// pixel maps (top view: x and z from red and green, side view: y from
// red; a channel c stands for c / 255 - 0.5), or along vLowVelocity in
// tablet mode, turned into global space by the tempest's rotation.
//
// Guards: box coordinates that are not numbers (zero extents) count as
// outside; a missing map or a pixel read that answers nil gives no wind
// (the object keeps its velocity and stays carried; one warning per
// launch); at most 64 carried objects, a further one refused with a
// warning and its character released. The posted end of the running state
// carries a run token; the rumble's key is kept in sRumbleKey.
//
// Set-up finds the sensor, mesh and local particles among the object's
// children and draws the wind maps from their textures; a launch places
// and turns the storm so that its wind blows along the launch direction in
// the camera's frame (or around the tower's axis when aimed
// automatically). Leaving the run also stops a rumble still running. The
// hit tick is the air powers' (AirTickHits) with the tempest's policy.

#include <array>

#include "SDK/OVXXSDK.h"

class PowerTempestAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    static constexpr int kMaxCarried = 64;
    static constexpr int kMaxDebugSamples = 32;

    // The wind at a point: whether it lies in the wind box, whether a
    // direction could be read, and the direction in global space.
    struct Wind {
        bool inside = false;
        bool valid = false;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    // ---- model functions ----
    void copyTextureToPixelMap(const OVXX::AIVariable& hPixelMap, const OVXX::AIVariable& sTextureName);
    float getRangeValue(const OVXX::AIVariable& tRange);
    void playTempestSound(float nSoundIndex, bool bLoop);
    // r, g, b, a in [0, 1]; false when the map answers nil.
    bool samplePixelMap(const OVXX::AIVariable& hPixelMap, float nU, float nV, std::array<float, 4>& rgba);
    void stopTempestSound(float nSoundIndex);
    std::array<float, 3> getBoxCoordinates(float nX, float nY, float nZ);
    void setTempestScale(float nScale);
    void updateTempestScale();
    Wind getWindDirectionAt(const OVXX::AIVariable& hTopMap, const OVXX::AIVariable& hSideMap, float nX, float nY,
                            float nZ);
    void applyWindToPhysicsObjects();
    void startTempestParticles(float wx, float wz);
    void pauseTempestParticles();
    // The wind field's samples as debug lines (at most kMaxDebugSamples per
    // axis).
    void drawWindDebug();
    // The hit tick: the units the wind touches take their hits.
    void resolveTickHits();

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
    int onSetPowerRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddHitCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterPhysicObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);

private:
    struct Frame;
    Frame readFrame(const OVXX::AIVariable& hTopMap, const OVXX::AIVariable& hSideMap);
    static std::array<float, 3> boxCoordinates(const Frame& f, float nX, float nY, float nZ);
    Wind windAt(const Frame& f, float nX, float nY, float nZ);
    static bool readPixel(const OVXX::AIVariable& hPixelMap, float width, float height, float nU, float nV,
                          std::array<float, 4>& rgba);
    void dropCarried(const OVXX::AIVariable& key);
    // The constant rumble's fade at the end of its time.
    void fadeVibration();
};
