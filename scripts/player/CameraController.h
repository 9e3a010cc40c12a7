#pragma once

// CameraController: the game camera of one player. The camera orbits the
// tower (the vertical axis through the world origin) on a horizontal
// ellipse whose height and size follow the altitude ratio (0 lowest, 1
// highest), and looks at a look-at target object that slides along the
// tower axis with the same ratio. PlayerInput, the normal state, rebuilds
// the pose each frame from the last clean pose and the player's input,
// aims, saves the clean pose and then lays the effect stack (field of
// view, shakes, roll, pitch and position wobbles) over it.
//
// The camera object is the first child of a rig; it also carries the
// tuning models CameraMouseController and CameraPadController, read each
// frame by the input control.

#include <initializer_list>

#include "SDK/OVXXSDK.h"

class CameraController : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int Animation_onEnter();
    int Animation_onLoop();
    int Animation_onLeave();
    int followPath_onEnter();
    int followPath_onLoop();
    int followPath_onLeave();
    int PlayerInput_onEnter();
    int PlayerInput_onLoop();
    int PlayerInput_onLeave();
    int MovingToTarget_onEnter();
    int MovingToTarget_onLoop();
    int MovingToTarget_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onFollowPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpinCamera(int argumentCount, const OVXX::AIVariable* arguments);
    int onInstantMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onMoveToTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerInput(int argumentCount, const OVXX::AIVariable* arguments);
    int onRandomShake(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddFoVEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onMoveToTarget(int argumentCount, const OVXX::AIVariable* arguments);
    int onTargetObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onFaceCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopFoVEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onRotateToTarget(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskVerticalMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onTargetCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskHorizontalMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onRandomShakeFinish(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTargetPosition(int argumentCount, const OVXX::AIVariable* arguments);
    int onCameraFollowTarget(int argumentCount, const OVXX::AIVariable* arguments);
    int onInstantMoveToTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetInputController(int argumentCount, const OVXX::AIVariable* arguments);
    int onRandomShakeAmortized(int argumentCount, const OVXX::AIVariable* arguments);
    int onCameraTargetFollowPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddAmortizedRandomShake(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddAmortizedRollMovement(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddAmortizedPitchMovement(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddAmortizedCameraMovement(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeCameraController(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterCurveFromObjectTable(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Aims the camera at the look-at target (nil factor: 1).
    void lookAtTarget(const OVXX::AIVariable& nFactor);
    // Writes the camera and target global positions into the saved-pose
    // tables from item nIndex on.
    void saveCameraPosition(const OVXX::AIVariable& nIndex);
    // Target and camera on the orbit for nCurrentAltitudeRatio; a pending
    // vertical request is decreased by the camera's vertical move.
    void placeCameraAtCurrentAltitude();
    // The same geometry for nRatio; a pending vertical request is only
    // compared with the move.
    void placeCameraAtAltitudeRatio(const OVXX::AIVariable& hCamera, const OVXX::AIVariable& hTarget, float nRatio,
                                    const OVXX::AIVariable& nPlayerId);
    // One frame of orbit motion from the input deltas: tuning from
    // CameraMouseController, inputs as given.
    void updateCameraWithMouse(const OVXX::AIVariable& hCamera, const OVXX::AIVariable& hTarget, float dt,
                               const OVXX::AIVariable& nInputX, const OVXX::AIVariable& nInputY,
                               const OVXX::AIVariable& nPlayerId);
    // The same with CameraPadController and the inputs squared, sign kept.
    void updateCameraWithPad(const OVXX::AIVariable& hCamera, const OVXX::AIVariable& hTarget, float dt,
                             const OVXX::AIVariable& nInputX, const OVXX::AIVariable& nInputY,
                             const OVXX::AIVariable& nPlayerId);
    // Camera and target back to the pose saved at nIndex, the rig's
    // animation released first; the camera aimed at the target.
    void restoreCameraPosition(const OVXX::AIVariable& nIndex);
    // The rig's animated pose becomes the camera's own; the rig stops
    // driving it.
    void releaseCameraAnimation();
    // The look-at target at (0, nCameraConfigTargetMinHeight, 0).
    void resetLookAtTargetPosition();
    // On: saves the tower view once and widens the far clip. Off: the tower
    // view back, the default far clip, PlayerInput.
    void setCutSceneMode(bool bEnable);

    // ---- effect stack ----
    // Lays every running effect over the pose just placed; clears
    // bHasARunningFx after a frame in which nothing moved the camera.
    void applyCameraEffects();
    // Stops shakes and oscillations; field-of-view effects run on.
    void clearCameraEffects();
    // Removes, last to first, the records whose progress item is >= 1.
    void removeFinishedEffectRecords(const OVXX::AIVariable& hTable, int nRecordSize, int nProgressItem);
    // The registered curve at nT (Catmull-Rom through its samples); an
    // unregistered name evaluates linearly.
    float evaluateRegisteredCurve(float nT, const OVXX::AIVariable& sCurveName);

private:
    void updateCamera(bool pad, const OVXX::AIVariable& hCamera, const OVXX::AIVariable& hTarget, float dt,
                      const OVXX::AIVariable& nInputX, const OVXX::AIVariable& nInputY,
                      const OVXX::AIVariable& nPlayerId);
    // The orbit placement of both entry points.
    void placeOnOrbit(const OVXX::AIVariable& hCamera, const OVXX::AIVariable& hTarget, float ratio,
                      const OVXX::AIVariable& nPlayerId, bool consumeVerticalRequest);
    // Moves the accumulated position by the walk at p, amplitude a, over the
    // count items of the shake pattern.
    void walkPoints(const OVXX::AIVariable& points, int count, float a, float p, const float right[3],
                    const float up[3], float position[3]);
    // Appends a record unless the table already holds the most it keeps.
    bool canAddRecord(const char* table, int recordSize);
    // A value read as a number: nil 0, non-finite 0 with one warning.
    float finiteOrZero(const OVXX::AIVariable& value, const char* what);
    // Logs once per camera instance and key.
    void warnOnce(const char* key, const OVXX::AIVariable& text, bool error = false);
    // Camera and target back to the tower slot; with no view saved there
    // the camera keeps its pose (the rig released, the camera aimed).
    void restoreTowerView();
    // Orbit requests wait while a cut-scene or the boat mini-game runs.
    bool orbitRequestIgnored();
    // The set-up ends of the orbit and fly moves.
    void startOrbit(float bearing, float ratio, const OVXX::AIVariable& nRotationSpeed);
    void startFly(float x, float y, float z, const OVXX::AIVariable& nTranslationSpeed,
                  const OVXX::AIVariable& nLookAtSpeed, const OVXX::AIVariable& nFoV);
    void setCallback(const OVXX::AIVariable& hObject, const OVXX::AIVariable& sModel);
    // False, with one warning per handler, when a number is not finite.
    bool finiteArguments(const char* handler, std::initializer_list<OVXX::AIVariable> values);
};
