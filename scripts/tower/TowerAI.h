#pragma once

// TowerAI: the tower object of a mission. onInitializeTower finds the
// stairs, blocks and building steps in the tower object, creates one
// "RT_TowerBlockDummy" object per block (TowerBlockAI), attaches the
// building steps, fills the effect pools and applies the dependencies
// document of the tower's name. Then it routes the workers the building
// steps report to their blocks, counts and merges the finished blocks,
// reports them to the mission's event manager, swaps in the alternative
// finished tower and computes the tower's advancement.
//
// Other models read tBlocks, htBlockIndexByCollisionBlockHashCode,
// xDependancies, bUseDifferentFinishTower and nTowerAdvancement by name.
//
// Stair and block ids from the document and the steps are whole numbers
// from 0 (block numbers of steps from 1): getBlockIndex refuses anything
// else with -1. A ConstructionDependancy that closes a cycle is dropped at
// set-up with a warning; a stair without blocks creates none.
//
// Hits reach the blocks through their energy thresholds; the three effect
// pools are rings of effect objects the blocks ask to play.
// Build orders (tags, percentages, advanced plans, the debug order) force
// blocks to states; before the set-up a tag is stored, other orders dropped.

#include "SDK/OVXXSDK.h"

class TowerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The block index of (stair, block): the block plus the blocks of the
    // stairs before; -1 unless both are whole numbers within the tower.
    OVXX::AIVariable getBlockIndex(const OVXX::AIVariable& nStair, const OVXX::AIVariable& nBlock);
    // Creates every block in index order, then attaches the steps, fills
    // the pools, applies the dependencies and finishes the set-up.
    void createTowerBlock(const OVXX::AIVariable& nAnimationSpeed, const OVXX::AIVariable& nWorkers, bool bDisableFX);
    void attachBuildingSteps();
    void createEffectPools();
    void applyDependencies();
    void finishTowerInitialization();
    // Records hBlock as the block the character walks on; its old block,
    // when another, gets onExitBlock.
    void setCharacterWalkingBlock(const OVXX::AIVariable& hCharacter, const OVXX::AIVariable& hBlock,
                                  const OVXX::AIVariable& nCharacterIndex);
    void mergeBlock(const OVXX::AIVariable& hBlockObject);
    void swapInFinishTower();
    void computeTowerAdvancement();
    // A construction tag, a percentage or an advanced order (see the
    // handlers); a faulty item of a tag is skipped with a warning.
    void buildTowerWithTag(const OVXX::AIVariable& sTag);
    // Plans one more state for the block or what it waits for (in
    // htStartBlockBuild) and returns the block's planned state.
    OVXX::AIVariable planBlockStateIncrement(const OVXX::AIVariable& hBlock);

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onPowerHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onDamageBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onDebugBuildTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildTowerBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildSensorEnter(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetTowerBlocks(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildTowerWithTag(int argumentCount, const OVXX::AIVariable* arguments);
    int onDamageBlockObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnregisterInTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onBlockProgressUpdate(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerFXDestruction(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildTowerPercentage(int argumentCount, const OVXX::AIVariable* arguments);
    int onPowerHitWithoutPhysic(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerFXConstruction(int argumentCount, const OVXX::AIVariable* arguments);
    int onComputeTowerAdvancement(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddCollisionBlockHashCode(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddChraracterNeededForState(int argumentCount, const OVXX::AIVariable* arguments);
    int onBuildTowerAdvancedPercentage(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerFXDestructionAtContact(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddChraracterNeededForRangeState(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    OVXX::AIVariable Tower();
    OVXX::AIVariable Scene();
    // Every block of tBlocks, in index order.
    void SendToBlocks(const char* handler);
    void SendToBlocks(const char* handler, const OVXX::AIVariable& a0);
    void SendToBlocks(const char* handler, const OVXX::AIVariable& a0, const OVXX::AIVariable& a1);
    // The block plus the blocks of the stairs before (numbers past a
    // stair's end run on into the next ones).
    int runningBlockIndex(int stair, int block);
    // planBlockStateIncrement at that recursion depth (bounded by the
    // block count), planned states never past nStateCount.
    int planBlockState(const OVXX::AIVariable& hBlock, int depth);
    // tBlocks[index], nil outside it.
    OVXX::AIVariable BlockAt(int index);
    // The block index of a collision block object; -1 for any other.
    int collisionBlockIndex(const OVXX::AIVariable& hObject);
    // One effect of the pool at the arguments' position, the ring moved on.
    void playPoolEffect(const char* pool, const char* next, const char* size, int count,
                        const OVXX::AIVariable* arguments);
};
