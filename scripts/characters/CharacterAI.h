#pragma once

// CharacterAI: the behaviour every unit shares, beside its kind model
// (model index 0, named by sSpecCharAIModelName). It keeps the unit's
// place in its factory and on its path, its resistances, its ragdolls and
// a debug history; the factory moves it while it is "Walking".
//
// Guards: resistance tables are padded to the four arcanes, at most nine
// ragdoll elements are made, no walking speed is sent for a base speed
// that is not a positive number, the history keeps 1,024 records and a
// missing stored SFX volume plays at 1. A unit without any ragdoll level
// of detail is treated as with its ragdoll off, a power quality that is
// not a finite number picks the simplest ragdoll, and velocities, forces
// and directions that are not finite numbers count 0. The rain counter
// never goes below 0, an entry into rain at game time 0 counts, and a
// freeze duration or a slow ratio that is not a finite number is refused.

#include <functional>

#include "SDK/OVXXSDK.h"

class CharacterAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int Walking_onEnter();
    int Walking_onLoop();
    int Walking_onLeave();
    int changeDirection_onEnter();
    int changeDirection_onLoop();
    int changeDirection_onLeave();
    int cutScene_onEnter();
    int cutScene_onLoop();
    int cutScene_onLeave();
    int frozen_onEnter();
    int frozen_onLoop();
    int frozen_onLeave();
    int Ragdoll_onEnter();
    int Ragdoll_onLoop();
    int Ragdoll_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetBaseResistance(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWalking(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWalkingAfterJump(int argumentCount, const OVXX::AIVariable* arguments);
    int onWait(int argumentCount, const OVXX::AIVariable* arguments);
    int onIdle(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onRestart(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskToRestart(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroy(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyAtRestart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onLogHistory(int argumentCount, const OVXX::AIVariable* arguments);
    int onFreeze(int argumentCount, const OVXX::AIVariable* arguments);
    int onInRain(int argumentCount, const OVXX::AIVariable* arguments);
    int onOutOfRain(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTornado(int argumentCount, const OVXX::AIVariable* arguments);
    int onTornadoHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterInTornado(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTempest(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterInTempest(int argumentCount, const OVXX::AIVariable* arguments);
    int onReleaseFromAir(int argumentCount, const OVXX::AIVariable* arguments);
    int onHitByBlast(int argumentCount, const OVXX::AIVariable* arguments);
    int onFakeJump(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetVelocity(int argumentCount, const OVXX::AIVariable* arguments);
    int onActivateRagDoll(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableRagdoll(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeRagdollQuality(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddShieldProtection(int argumentCount, const OVXX::AIVariable* arguments);
    int onRemoveShieldProtection(int argumentCount, const OVXX::AIVariable* arguments);
    int onProtectByShield(int argumentCount, const OVXX::AIVariable* arguments);
    int onBerserkerMode(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeDirection(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpeedFactorChange(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);
    int onCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeMainMaterial(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- shared by the unit's handlers ----
    // Plays the unit's sound at the stored SFX volume, priority 1; the
    // pitch only when given.
    void PlaySound(const OVXX::AIVariable& nSound, const OVXX::AIVariable& bLoop, const OVXX::AIVariable& nPitch);
    // One debug history record of 12 values, only with "bDebugCharacter".
    void AddHistoryEntry(const char* sLabel);
    // The body of onStartWalking.
    void StartWalking();
    // One frame of turning of one Euler angle (degrees), the shorter way.
    OVXX::AIVariable RotateAngleTowards(const OVXX::AIVariable& nCurrent, const OVXX::AIVariable& nTarget,
                                        const OVXX::AIVariable& nSpeed, const OVXX::AIVariable& nDeltaTime);
    // The factor times the modifier, and the progress per second along a
    // path with a length (0 otherwise).
    void ApplySpeedFactor(const OVXX::AIVariable& nSpeedFactor);
    // A worker building on the tower: left alone by most reactions.
    bool IsBuildingWorker();
    // Dying, a building worker, or sensor 0 inactive.
    bool CannotBeHit();
    // The hit sound of the power, if it has one.
    void PlayHitSound(const OVXX::AIVariable& nPowerType);
    // Frees the berserker effect slot the unit holds (a number other than
    // -1).
    void StopBerserkerFx();

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    bool DebugSwitch(const char* name);

    // ---- model functions ----
    OVXX::AIVariable GetMeshRagdoll();
    void SetMeshDynamicsEnabled(bool bEnabled);
    void SetupMeshRagdollCollisions(const OVXX::AIVariable& hMesh);
    void SetupSensorMasks();
    bool CreateRagdolls();
    void ResetCharacter();
    // The current ragdoll's bone objects by name; nil while ragdolls are
    // not built.
    OVXX::AIVariable GetRagdollObjects();
    // The level of detail for a ragdoll thrown by the power: the power's
    // nRagdollQuality (1 when absent) times the factory's quality.
    OVXX::AIVariable ChooseRagdollLoD(const OVXX::AIVariable& hPower);
    // Every ragdoll body between physics and rest, then the carried object.
    void SetRagdollEnabled(bool bOn);
    // The carried object's physics twin; an animated one stays out.
    void SetSecondaryObjectRagdoll(bool bOn);
    // The ragdoll is on and has a level of detail.
    bool RagdollUsable();
    // The torso body of the current ragdoll, or nil.
    OVXX::AIVariable RootBody();
    // A visible carried object with a twin and not animated flies.
    bool CarriedObjectIsLoose();
    bool RegisterRootBody(const OVXX::AIVariable& hPower, const char* powerModel, const OVXX::AIVariable& nPowerType);
    void ForEachRagdollBody(const std::function<void(const OVXX::AIVariable&)>& body);
};
