#pragma once

// TowerBlockAI: one block of the tower, created by TowerAI from
// "RT_TowerBlockDummy". onCustomInit finds the block's state objects (one
// per state group of its stair, the last being its collision block), its
// dummy objects and effect positions; the tower then sends its
// dependencies, chance, floor height, next blocks and block count. Workers
// the building steps report raise the block through changeState, which
// every change of block state goes through: it asks for an animation
// state, finishes the block, moves its collision block and opens the
// building steps of the next blocks.
//
// Other models read nCurrentState, tBlockStates and tNextBlocks and append
// to tTriggeringSensors by name.
//
// The shown state (nDisplayedState) follows the asked one through the
// animation states: Animate raises it one state per pass with the
// construction meshes, AnimateInstant and AnimateForced jump, PopProps
// grows the props in; Idle's onEnter takes up what was asked meanwhile.
// A hit (onDamageBlock) lowers a block above state 1 that is not finished
// by one state and strikes its walking characters below state 3.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class TowerBlockAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Clamps the state to 0..4 and applies it (see the header comment).
    void changeState(const OVXX::AIVariable& vState, const OVXX::AIVariable& bForced);
    // True when a worker may raise the block now (a new draw in state 3).
    bool canBuildFurther();
    void setFinished();
    void disableSensorsIfFinished();
    void enableNextBlocksSensors();
    // Records the character under its index unless one is recorded.
    void addWalkingCharacter(const OVXX::AIVariable& nCharacterIndex, const OVXX::AIVariable& hCharacter);
    bool isBeyondSecondState();
    // Moves the collision block up (enabled) or down by 100 when it changes.
    void setCollisionEnabled(bool bEnable);

    // tBlockStates[n - 1], nil outside 1 .. its size.
    OVXX::AIVariable getBlockForState(const OVXX::AIVariable& n);
    // The three items of tConstructionFXPositions from 3n (nil past its end).
    OVXX::AIResults<3> getConstructionFXPosition(const OVXX::AIVariable& n);
    // SoundManagerAI.onPlaySound(id, sound, flag, x, y, z) to the scene's
    // user 0.
    void playBlockSound(const OVXX::AIVariable& nSound, const OVXX::AIVariable& bFlag);
    // Per state a start and an end mesh object under the block (hidden) and
    // the largest distance a vertex travels, in tBlockStatesData.
    void buildConstructionMeshes();
    // The shown step's mesh between its start and end for the ratio.
    void applyTransition(const OVXX::AIVariable& nRatio);
    void destroyConstructionMeshes();
    void setBlockBuffersDynamic(const OVXX::AIVariable& hBlock, bool bDynamic);
    // CharacterAI.onHit to every character on the block.
    void hitWalkingCharacters(const OVXX::AIVariable& nPlayerId, const OVXX::AIVariable& nPowerType,
                              const OVXX::AIVariable& nPowerCount, const OVXX::AIVariable& hPowerObject);
    // The props' scale factor at t of a pop: 0 at 0, 1 at 1, above 1 between.
    static float popScale(float t);

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int Animate_onEnter();
    int Animate_onLoop();
    int Animate_onLeave();
    int PopProps_onEnter();
    int PopProps_onLoop();
    int PopProps_onLeave();
    int AnimateForced_onEnter();
    int AnimateForced_onLoop();
    int AnimateForced_onLeave();
    int AnimateInstant_onEnter();
    int AnimateInstant_onLoop();
    int AnimateInstant_onLeave();

    // ---- handlers ----
    int onBuild(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onCustomInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onForceBuild(int argumentCount, const OVXX::AIVariable* arguments);
    int onDamageBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddBlockDeps(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddNextBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinalizeInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddFloorHeight(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddNumberOfBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildSensorEnter(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerFxDestruction(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddFinalStateBlockDeps(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddChanceToBuildFinalState(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddCharacterNeededForState(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    void createDebugLabel(const OVXX::AIVariable& nStair, const OVXX::AIVariable& nBlock);
    void playStepSound(float disp);
    void triggerTowerFX(const char* handler, float position);
    void exchangeStateObjects();
    bool enterJump(bool bEffects);
    OVXX::AIVariable finishJump();
};
