// TowerAI: the tower's set-up, routing and construction progress.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Set-up
// [SECTION] Dependencies
// [SECTION] Progress
// [SECTION] Handlers
// [SECTION] Damage and effects
// [SECTION] Scripted builds

#include "tower/TowerAI.h"

#include <algorithm>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "tower/TowerCalls.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::string;
using OVXX::table;
using OVXX::xml;

namespace {

using namespace model_helpers;
using namespace tower_calls;

// Model name under which this code addresses a block, both when sending it events and when reading
// its variables such as nCurrentState or tBlockDeps.
constexpr const char* kBlockModel = "TowerBlockAI";
// Latin-1 text: "è" is the one byte 0xE8.
constexpr const char* kDepsLoadProblem =
    "probl\xE8"
    "me lors du chargement des dependances de block ";

// Item i of the table, or 0 outside it.
float NumberAt(const AIVariable& t, int i) {
    // The range test comes before the read, so callers may pass an index that has not been
    // checked. For tNeededEnergyToDamage the 0 fallback means that a missing entry sets no
    // threshold.
    return i >= 0 && i < TableSize(t) ? table.getAt(t, N(static_cast<float>(i))).ToNumber() : 0.0f;
}

// An attribute's value text, or nil when the element has none.
AIVariable Attribute(const AIVariable& hElement, const char* name) {
    // Nil goes in and nil comes out, which lets the result of FirstChild be handed straight to an
    // attribute read without a test in between.
    if (IsNil(hElement)) {
        return OVXX::kNil;
    }
    const AIVariable a = xml.getElementAttributeWithName(hElement, S(name));
    return IsNil(a) ? OVXX::kNil : xml.getAttributeValue(a);
}

// An attribute as a number (nil when it is none).
AIVariable NumberAttribute(const AIVariable& hElement, const char* name) {
    const AIVariable v = Attribute(hElement, name);
    // Missing text is returned as it is, so the conversion runs only on text that was really
    // written in the element.
    return IsNil(v) ? v : string.toNumber(v);
}

// An id for a warning: the number, or the text as written.
AIVariable IdText(const AIVariable& hElement, const char* name) {
    // Gives a warning something readable in each case: "nil" for a missing attribute, the number
    // for StairId="2", and the raw text for StairId="abc", which would otherwise be lost in the
    // conversion.
    const AIVariable v = Attribute(hElement, name);
    if (IsNil(v)) {
        return S("nil");
    }
    const AIVariable n = string.toNumber(v);
    return IsNil(n) ? v : n;
}

// A nil parent yields nil. When the XML has no root or no Stairs element, the loops in
// applyDependencies therefore run zero times instead of searching in nothing.
AIVariable FirstChild(const AIVariable& hElement, const char* name) {
    return IsNil(hElement) ? OVXX::kNil : xml.getElementFirstChildWithName(hElement, S(name));
}

// Unlike FirstChild this has no nil test: the loops call it only to step on from an element they
// have just worked on.
AIVariable NextSibling(const AIVariable& hElement, const char* name) {
    return xml.getElementNextSiblingWithName(hElement, S(name));
}

void SendToBlock(const AIVariable& hBlock, const char* handler) {
    object.sendEvent(hBlock, S(kBlockModel), S(handler));
}

// Same as the overload above, but passes any number of arguments on to the block's handler in the
// order given.
template <class... A>
void SendToBlock(const AIVariable& hBlock, const char* handler, const A&... arguments) {
    object.sendEvent(hBlock, S(kBlockModel), S(handler), arguments...);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* TowerAI::GetStates() {
    // The single empty entry ends the list, so the model declares no states. The array is static
    // because a pointer to it outlives the call.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Keeps the class name in one place for the table below; it is undefined again right after it.
#define TOWER_HANDLER(name) OVXX_HANDLER_ENTRY(TowerAI, name)

const OVXX::HandlerDescriptor* TowerAI::GetHandlers() {
    // A handler must have an entry here to be found by its event name, and the empty entry at the
    // end has to stay last. The array is static since callers keep using it through the returned
    // pointer.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TOWER_HANDLER(onStart),
                                                            TOWER_HANDLER(onPowerHit),
                                                            TOWER_HANDLER(onAddPlayer),
                                                            TOWER_HANDLER(onDamageBlock),
                                                            TOWER_HANDLER(onBuildTowerBlock),
                                                            TOWER_HANDLER(onDebugBuildTower),
                                                            TOWER_HANDLER(onInitializeTower),
                                                            TOWER_HANDLER(onBuildSensorEnter),
                                                            TOWER_HANDLER(onResetTowerBlocks),
                                                            TOWER_HANDLER(onBuildTowerWithTag),
                                                            TOWER_HANDLER(onDamageBlockObject),
                                                            TOWER_HANDLER(onUnregisterInTower),
                                                            TOWER_HANDLER(onBlockProgressUpdate),
                                                            TOWER_HANDLER(onBuildTowerPercentage),
                                                            TOWER_HANDLER(onTriggerFXDestruction),
                                                            TOWER_HANDLER(onPowerHitWithoutPhysic),
                                                            TOWER_HANDLER(onTriggerFXConstruction),
                                                            TOWER_HANDLER(onComputeTowerAdvancement),
                                                            TOWER_HANDLER(onAddCollisionBlockHashCode),
                                                            TOWER_HANDLER(onAddChraracterNeededForState),
                                                            TOWER_HANDLER(onBuildTowerAdvancedPercentage),
                                                            TOWER_HANDLER(onTriggerFXDestructionAtContact),
                                                            TOWER_HANDLER(onAddChraracterNeededForRangeState),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef TOWER_HANDLER

const OVXX::VariableDescriptor* TowerAI::GetVariables() {
    // These variables hold the tower's whole state between events. tBlocks and
    // tNeededEnergyToDamage run in parallel, one entry per block, and tBlockByStair holds the
    // block count of each stair, from which a stair and block number is turned into an index for
    // both. The empty entry closes the list.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bLoaded", kBoolean},
        {"tBlocks", kTable},
        {"tStairs", kTable},
        {"bFirstInit", kBoolean},
        {"tPlayersID", kTable},
        {"nBlockBuilt", kNumber},
        {"nBlockCount", kNumber},
        {"nStateCount", kNumber},
        {"tSensorBuild", kTable},
        {"tStartBlocks", kTable},
        {"hMergedBlocks", kObject},
        {"tBlockByStair", kTable},
        {"xDependancies", kXml},
        {"bHasToMergeTower", kBoolean},
        {"htStartBlockBuild", kHashtable},
        {"nTowerAdvancement", kNumber},
        {"nConstructionRatio", kNumber},
        {"nDebugCurrentState", kNumber},
        {"tDestructionFXPool", kTable},
        {"tConstructionFXPool", kTable},
        {"tExplodeStringResult", kTable},
        {"tNeededEnergyToDamage", kTable},
        {"nDestructionFXPoolSize", kNumber},
        {"sLoadedConstructionTag", kString},
        {"tExplodeStringResult_2", kTable},
        {"nConstructionFXPoolSize", kNumber},
        {"bUseDifferentFinishTower", kBoolean},
        {"nDebugCurrentStateLastBlock", kNumber},
        {"tDestructionFXAtContactPool", kTable},
        {"bFinishedandUseSpecialFinish", kBoolean},
        {"htBlockIndexByCollisionBlockHashCode", kHashtable},
        {"nNextEmitterIndexInDestructionPoolFX", kNumber},
        {"nNextEmitterIndexInConstructionPoolFX", kNumber},
        {"nNextEmitterIndexInDestructionPoolFXAtContact", kNumber},
        {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TowerAI)

// [SECTION] Helpers

AIVariable TowerAI::Var(const char* name) {
    // Names are plain strings resolved at run time, so the compiler will not catch a misspelt one;
    // they have to match the table in GetVariables.
    return GetVariable(S(name));
}

void TowerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

AIVariable TowerAI::Tower() {
    return GetLinkedObject();
}

AIVariable TowerAI::Scene() {
    return object.getScene(GetLinkedObject());
}

// Walks tBlocks in index order, which is stair after stair because createTowerBlock fills it that
// way. The overloads below do the same with one and two arguments.
void TowerAI::SendToBlocks(const char* handler) {
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tBlocks);
    for (int i = 0; i < count; ++i) {
        SendToBlock(table.getAt(tBlocks, N(static_cast<float>(i))), handler);
    }
}

void TowerAI::SendToBlocks(const char* handler, const AIVariable& a0) {
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tBlocks);
    for (int i = 0; i < count; ++i) {
        SendToBlock(table.getAt(tBlocks, N(static_cast<float>(i))), handler, a0);
    }
}

void TowerAI::SendToBlocks(const char* handler, const AIVariable& a0, const AIVariable& a1) {
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tBlocks);
    for (int i = 0; i < count; ++i) {
        SendToBlock(table.getAt(tBlocks, N(static_cast<float>(i))), handler, a0, a1);
    }
}

// Turns a stair and a block number, both counted from 0, into a position in tBlocks, or -1 when
// the pair names no block. With stairs of 3, 2 and 4 blocks, stair 1 block 1 gives 1 + 3 = 4,
// while stair 1 block 2 gives -1.
AIVariable TowerAI::getBlockIndex(const AIVariable& nStair, const AIVariable& nBlock) {
    const AIVariable tBlockByStair = Var("tBlockByStair");
    const int stairs = TableSize(tBlockByStair);
    const int s = WholeIndex(nStair);
    const int b = WholeIndex(nBlock);
    // Both numbers are tested before tBlockByStair is read, so the lookup below cannot leave the
    // table.
    if (s < 0 || b < 0 || s >= stairs) {
        return N(-1.0f);
    }
    // The block is checked against its own stair. Without this, block 2 of a stair with two blocks
    // would silently become the first block of the next stair.
    if (static_cast<float>(b) >= table.getAt(tBlockByStair, N(static_cast<float>(s))).ToNumber()) {
        return N(-1.0f);
    }
    // Starts from the place within the stair, then adds the sizes of all the stairs before it.
    float index = static_cast<float>(b);
    for (int i = 0; i < s; ++i) {
        index += table.getAt(tBlockByStair, N(static_cast<float>(i))).ToNumber();
    }
    return N(index);
}

// [SECTION] Set-up

void TowerAI::createTowerBlock(const AIVariable& nAnimationSpeed, const AIVariable& nWorkers, bool bDisableFX) {
    const AIVariable hTower = Tower();
    const AIVariable hScene = Scene();
    const AIVariable tBlocks = Var("tBlocks");
    const AIVariable tEnergy = Var("tNeededEnergyToDamage");
    const AIVariable tBlockByStair = Var("tBlockByStair");
    const int stairs = TableSize(tBlockByStair);
    float index = 0.0f;
    // Stair after stair, block after block; a stair without blocks adds none.
    for (int s = 0; s < stairs; ++s) {
        // The count is stored as a float and is brought into int range before it serves as a loop
        // bound.
        const int blocks = SaturateCast<int>(table.getAt(tBlockByStair, N(static_cast<float>(s))).ToNumber());
        for (int b = 0; b < blocks; ++b) {
            const AIVariable hBlock = scene.createRuntimeObject(hScene, S("RT_TowerBlockDummy"));
            if (!IsNil(hBlock)) {
                object.setParent(hBlock, hTower, B(true));
            }
            // The entry is added even when no object could be created. Skipping it would shift all
            // later blocks, and their positions would no longer agree with the index sent below or
            // with tNeededEnergyToDamage.
            table.add(tBlocks, hBlock);
            // The threshold starts at 0 and is replaced in applyDependencies when the XML has an
            // EnergyToDamage element for the block.
            table.add(tEnergy, N(0.0f));
            // Tells the block where it stands: stair, place in the stair and running index. With
            // stairs of 3 and 2 blocks, the last block receives 1, 1 and 4.
            SendToBlock(hBlock, "onCustomInit", hTower, N(static_cast<float>(s)), N(static_cast<float>(b)), N(index),
                        nAnimationSpeed, nWorkers, B(bDisableFX));
            index += 1.0f;
        }
    }
    // The order matters: building steps and dependencies look blocks up in tBlocks, so the table
    // must be full by now, and finishTowerInitialization comes last because it opens the tower to
    // build requests.
    attachBuildingSteps();
    createEffectPools();
    applyDependencies();
    finishTowerInitialization();
}

// Hands each building step collected in tSensorBuild over to the block it belongs to, by adding it
// to that block's tTriggeringSensors table. A step that names no existing block is reported and
// dropped.
void TowerAI::attachBuildingSteps() {
    const AIVariable tSensorBuild = Var("tSensorBuild");
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tSensorBuild);
    for (int i = 0; i < count; ++i) {
        const AIVariable hStep = table.getAt(tSensorBuild, N(static_cast<float>(i)));
        const AIVariable s = object.getAIVariable(hStep, S("BuildingStepAI"), S("nStairsIndex"));
        const AIVariable b = object.getAIVariable(hStep, S("BuildingStepAI"), S("nBlockIndex"));
        // Steps count blocks from 1.
        const AIVariable index = getBlockIndex(s, N(b.ToNumber() - 1.0f));
        // getBlockIndex answers -1 for an unknown pair, so the table is read only for a real
        // position.
        const AIVariable hBlock = index.ToNumber() >= 0.0f ? table.getAt(tBlocks, index) : OVXX::kNil;
        // The type is tested as well as the block, because ToNumber above gives a number even for
        // a step whose nBlockIndex is not one.
        if (b.type == AIVariable::kTypeNumber && !IsNil(hBlock)) {
            table.add(object.getAIVariable(hBlock, S(kBlockModel), S("tTriggeringSensors")), hStep);
        } else {
            OVXX::log.warning(S("Trying to create a buggy triggering sensor ( "), N(static_cast<float>(i)),
                              S(" th sensor ) on Block "), b, S(" of stair "), s);
        }
    }
    // The steps now belong to their blocks; this table only carried them here from
    // onInitializeTower.
    table.empty(tSensorBuild);
}

// Creates the effect objects once, up front, so that playPoolEffect can reuse them in turn instead
// of creating one for each effect.
void TowerAI::createEffectPools() {
    const AIVariable hTower = Tower();
    const AIVariable hScene = Scene();
    const auto add = [&](const char* alias, const char* pool) {
        const AIVariable o = peltoResource::createObjectWithAlias(hScene, S(alias));
        if (!IsNil(o)) {
            object.setParent(o, hTower, B(true));
        }
        // Nil is added too, which keeps the pool as long as its size variable. playPoolEffect
        // wraps its position by that size, not by the table's length.
        table.add(Var(pool), o);
    };
    const int construction = ToCount(Var("nConstructionFXPoolSize"));
    for (int i = 0; i < construction; ++i) {
        add("RT_Building_FX_Pop", "tConstructionFXPool");
    }
    const int destruction = ToCount(Var("nDestructionFXPoolSize"));
    for (int i = 0; i < destruction; ++i) {
        // Both destruction pools are filled in the same loop because they share
        // nDestructionFXPoolSize; giving one of them another length needs a size variable of its
        // own.
        add("RT_Damaging_FX_Pop", "tDestructionFXPool");
        add("RT_Damaging_FX_AtImpact_Pop", "tDestructionFXAtContactPool");
    }
}

void TowerAI::finishTowerInitialization() {
    // Reports the loading progress as complete, 1, to the MainAI of user 0.
    OVXX::user.sendEvent(application.getUserAt(N(0.0f)), S("MainAI"), S("onSetMissionLoadingProgress"), N(1.0f));
    // From here on onBuildTowerBlock and onBuildTowerPercentage act on requests, and
    // onBuildTowerWithTag builds at once instead of storing its tag.
    Set("bLoaded", B(true));
    // Sent only now, since the number of blocks is final once createTowerBlock has run through all
    // the stairs.
    SendToBlocks("onAddNumberOfBlock", N(static_cast<float>(TableSize(Var("tBlocks")))));
}

// [SECTION] Dependencies

namespace {

// One construction dependency: the block "from" requires the block "to". Both are positions in
// tBlocks that have already been checked, because CycleClosingEdges uses them as vector indices
// without a test.
struct DependencyEdge {
    int from;
    int to;
};

// Marks the edges that close a cycle, found depth-first from each block in
// index order, each block's edges in document order.
std::vector<bool> CycleClosingEdges(int blockCount, const std::vector<DependencyEdge>& edges) {
    // Lists the edges leaving each block by their number in the input, so that a result can be
    // written back to the right edge and the document order is kept.
    std::vector<std::vector<int>> out(static_cast<size_t>(blockCount));
    for (size_t e = 0; e < edges.size(); ++e) {
        out[static_cast<size_t>(edges[e].from)].push_back(static_cast<int>(e));
    }
    std::vector<bool> closing(edges.size(), false);
    // kNew is not reached yet, kOpen is on the path being followed, and kDone has all its edges
    // followed. Only an edge to an open block closes a cycle; one to a done block merely joins two
    // paths, as when two blocks require the same third one.
    enum { kNew, kOpen, kDone };
    std::vector<int> mark(static_cast<size_t>(blockCount), kNew);
    struct Frame {
        int node;
        size_t next;
    };
    // The path is kept here rather than in recursive calls, so a long chain of dependencies does
    // not use up the call stack.
    std::vector<Frame> stack;
    // Each block is tried as a start, since blocks without a common dependency cannot be reached
    // from one another.
    for (int root = 0; root < blockCount; ++root) {
        if (mark[static_cast<size_t>(root)] != kNew) {
            continue;
        }
        mark[static_cast<size_t>(root)] = kOpen;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            // This reference is no longer valid after the push_back below. That is why the
            // position in the list is advanced before the push and the frame is fetched anew on
            // each turn.
            Frame& top = stack.back();
            const std::vector<int>& list = out[static_cast<size_t>(top.node)];
            // All edges of this block have been followed, so it leaves the path. Later edges to it
            // are harmless and must not be marked.
            if (top.next == list.size()) {
                mark[static_cast<size_t>(top.node)] = kDone;
                stack.pop_back();
                continue;
            }
            const int e = list[top.next++];
            const int to = edges[static_cast<size_t>(e)].to;
            // Example: with 0 to 1, 1 to 2 and 2 to 0, the walk opens 0, 1 and 2, then finds 0
            // still open and marks the third edge. A block that requires itself is caught here as
            // well.
            if (mark[static_cast<size_t>(to)] == kOpen) {
                closing[static_cast<size_t>(e)] = true;
            } else if (mark[static_cast<size_t>(to)] == kNew) {
                mark[static_cast<size_t>(to)] = kOpen;
                stack.push_back({to, 0});
            }
        }
    }
    return closing;
}

}  // namespace

// Reads the XML twice. The first pass gathers the construction dependencies so that cycles can be
// found over the whole tower; the second sends each block its settings and leaves out the
// dependencies that would close a cycle.
void TowerAI::applyDependencies() {
    const AIVariable tBlocks = Var("tBlocks");
    const AIVariable tBlockByStair = Var("tBlockByStair");
    const int stairs = TableSize(tBlockByStair);
    const int blockCount = TableSize(tBlocks);
    // When the document failed to load or has no Stairs element this is nil, and both passes end
    // at once, leaving the blocks without dependencies.
    const AIVariable hStairs = FirstChild(xml.getRootElement(Var("xDependancies")), "Stairs");
    const auto blocksOf = [&](int s) {
        return SaturateCast<int>(table.getAt(tBlockByStair, N(static_cast<float>(s))).ToNumber());
    };
    // Index of a named block, or -1.
    const auto indexOf = [&](const AIVariable& hElement) {
        // A missing or unreadable id reaches getBlockIndex as nil; the callers treat every
        // negative result as an unknown block.
        return SaturateCast<int>(
            getBlockIndex(NumberAttribute(hElement, "StairId"), NumberAttribute(hElement, "BlockId")).ToNumber());
    };
    const auto stairOf = [&](const AIVariable& hStair) {
        const int s = WholeIndex(NumberAttribute(hStair, "StairId"));
        // Only the upper bound is tested here: a negative result passes through, and callers check
        // for less than 0.
        return s < stairs ? s : -1;
    };

    // First pass: the construction dependencies, to find the cycles.
    std::vector<DependencyEdge> edges;
    // This pass must skip exactly the elements that the second one skips. The results are matched
    // by position alone, so a dependency counted in one pass but not in the other would shift all
    // the decisions after it.
    for (AIVariable hStair = FirstChild(hStairs, "Stair"); !IsNil(hStair); hStair = NextSibling(hStair, "Stair")) {
        const int s = stairOf(hStair);
        if (s < 0) {
            continue;
        }
        for (AIVariable hB = FirstChild(hStair, "Block"); !IsNil(hB); hB = NextSibling(hB, "Block")) {
            const int from =
                SaturateCast<int>(getBlockIndex(N(static_cast<float>(s)), NumberAttribute(hB, "BlockId")).ToNumber());
            // Silent here, because the second pass reports the same block with a warning.
            if (from < 0) {
                continue;
            }
            for (AIVariable hD = FirstChild(hB, "ConstructionDependancy"); !IsNil(hD);
                 hD = NextSibling(hD, "ConstructionDependancy")) {
                const int to = indexOf(hD);
                if (to >= 0) {
                    edges.push_back({from, to});
                }
            }
        }
    }
    const std::vector<bool> closing = CycleClosingEdges(blockCount, edges);

    // Counts the valid dependencies in the same order in which the first pass stored them.
    size_t edge = 0;
    for (AIVariable hStair = FirstChild(hStairs, "Stair"); !IsNil(hStair); hStair = NextSibling(hStair, "Stair")) {
        const int s = stairOf(hStair);
        const AIVariable sText = IdText(hStair, "StairId");
        if (s < 0) {
            OVXX::log.warning(S("Trying to add parameters on an unexisting stair "), sText, S("... aborting"));
            continue;
        }
        const int inStair = blocksOf(s);
        // Sum of the blocks on the stairs below. With stairs of 3, 2 and 4 blocks, stair 2 starts
        // at 5, so its block 1 has index 6.
        float first = 0.0f;
        for (int i = 0; i < s; ++i) {
            first += static_cast<float>(blocksOf(i));
        }
        for (AIVariable hB = FirstChild(hStair, "Block"); !IsNil(hB); hB = NextSibling(hB, "Block")) {
            const AIVariable bText = IdText(hB, "BlockId");
            const int b = WholeIndex(NumberAttribute(hB, "BlockId"));
            // A start block is taken by its index before the block number is
            // checked against its stair.
            if (b >= 0 && Attribute(hB, "StartBlock") == "true" &&
                first + static_cast<float>(b) < static_cast<float>(blockCount)) {
                table.add(Var("tStartBlocks"), table.getAt(tBlocks, N(first + static_cast<float>(b))));
            }
            // Everything below needs a block of this very stair. The warning names the stair's
            // real number of blocks, so that the XML can be compared with the model.
            if (b < 0 || b >= inStair) {
                OVXX::log.warning(S("Trying to add parameters on an unexisting block "), bText, S(" of stair "), sText,
                                  S(". This stair has only "), N(static_cast<float>(inStair)),
                                  S(" actual blocks... aborting"));
                continue;
            }
            const float index = first + static_cast<float>(b);
            const AIVariable hBlock = table.getAt(tBlocks, N(index));

            const AIVariable hEnergy = FirstChild(hB, "EnergyToDamage");
            if (!IsNil(hEnergy)) {
                // Replaces the 0 set by createTowerBlock. The damage handlers ignore a hit whose
                // energy is below this value.
                table.setAt(Var("tNeededEnergyToDamage"), N(index), NumberAttribute(hEnergy, "Value"));
            }
            // Shared by the two dependency kinds; the text passed in tells them apart, the rest
            // names both blocks.
            const auto buggy = [&](const char* what, const AIVariable& hD) {
                OVXX::log.warning(S(what), bText, S(" of stair "), sText, S(" from block "), IdText(hD, "BlockId"),
                                  S(" of stair "), IdText(hD, "StairId"), S("... aborting"));
            };
            for (AIVariable hD = FirstChild(hB, "ConstructionDependancy"); !IsNil(hD);
                 hD = NextSibling(hD, "ConstructionDependancy")) {
                const int to = indexOf(hD);
                if (to < 0) {
                    buggy("Trying to create a buggy dependancy on block ", hD);
                    continue;
                }
                // The counter moves on for a dropped dependency too, because the first pass stored
                // it. It must not move for an unknown block, which was never stored; hence the
                // position of this line after that test.
                if (closing[edge++]) {
                    OVXX::log.warning(S("Dropping the dependancy of block "), bText, S(" of stair "), sText,
                                      S(" on block "), IdText(hD, "BlockId"), S(" of stair "), IdText(hD, "StairId"),
                                      S(": it closes a cycle"));
                    continue;
                }
                // The required block comes with the lowest state it must have reached.
                // planBlockState reads tBlockDeps as pairs of this kind.
                SendToBlock(hBlock, "onAddBlockDeps", table.getAt(tBlocks, N(static_cast<float>(to))),
                            NumberAttribute(hD, "MinStateToBuild"));
            }
            // At most one of these is read per block, and it takes no part in the cycle search.
            const AIVariable hFinal = FirstChild(hB, "FinalStateDependancy");
            if (!IsNil(hFinal)) {
                const int to = indexOf(hFinal);
                if (to < 0) {
                    buggy("Trying to create a buggy final state dependancy on block ", hFinal);
                } else {
                    SendToBlock(hBlock, "onAddFinalStateBlockDeps", table.getAt(tBlocks, N(static_cast<float>(to))),
                                NumberAttribute(hFinal, "MinStateToBuild"));
                }
            }
            const AIVariable hChance = FirstChild(hB, "FinalStateChanceToBuild");
            if (!IsNil(hChance)) {
                SendToBlock(hBlock, "onAddChanceToBuildFinalState", NumberAttribute(hChance, "Value"));
            }
            const AIVariable hFloor = FirstChild(hB, "FloorHeight");
            // Sent to every valid block, with 0 when the element is missing, whereas the settings
            // above are sent only when the XML has them.
            SendToBlock(hBlock, "onAddFloorHeight", IsNil(hFloor) ? N(0.0f) : NumberAttribute(hFloor, "Value"));
            // A block may have several of these, and each valid one is sent on its own. An unknown
            // one is reported and the others still count.
            for (AIVariable hN = FirstChild(hB, "NextBlock"); !IsNil(hN); hN = NextSibling(hN, "NextBlock")) {
                const int to = indexOf(hN);
                if (to < 0) {
                    OVXX::log.warning(S("Trying to create a NextBlock on block "), bText, S(" of stair "), sText,
                                      S(" to block "), IdText(hN, "BlockId"), S(" of stair "), IdText(hN, "StairId"),
                                      S("... aborting"));
                    continue;
                }
                SendToBlock(hBlock, "onAddNextBlock", table.getAt(tBlocks, N(static_cast<float>(to))));
            }
        }
    }
}

// [SECTION] Progress

void TowerAI::setCharacterWalkingBlock(const AIVariable& hCharacter, const AIVariable& hBlock,
                                       const AIVariable& nCharacterIndex) {
    // The former block has to be read before the variable is overwritten at the end, or nobody
    // could tell it that the character has left.
    const AIVariable hOld = object.getAIVariable(hCharacter, S("CharacterAI"), S("hWalkingOnBlock"));
    // A character that enters the block it already stands on must not cause an exit from it.
    if (!IsNil(hOld) && !SameObject(hOld, hBlock)) {
        SendToBlock(hOld, "onExitBlock", nCharacterIndex);
    }
    object.setAIVariable(hCharacter, S("CharacterAI"), S("hWalkingOnBlock"), hBlock);
}

// Keeps the finished blocks as one mesh. The first finished block's object simply becomes the
// merged mesh; each later one is put under a temporary parent together with the mesh so far, and
// the two are combined into a new object.
void TowerAI::mergeBlock(const AIVariable& hBlockObject) {
    const AIVariable hScene = Scene();
    const AIVariable hMerged = Var("hMergedBlocks");
    AIVariable hNew = hBlockObject;
    if (!IsNil(hMerged)) {
        const AIVariable hTemp = scene.createRuntimeObject(hScene, S(""));
        // Both parents are noted before the objects move under hTemp, so that they can be put back
        // afterwards.
        const AIVariable pBlock = Parent(hBlockObject);
        const AIVariable pMerged = Parent(hMerged);
        object.setParent(hMerged, hTemp, B(true));
        object.setParent(hBlockObject, hTemp, B(true));
        hNew = scene.createMergedRuntimeObject(hScene, hTemp);
        // onBlockProgressUpdate raises nBlockBuilt only after this call, so the value 1 means that
        // the second block is being merged and hMerged is still the first block's own object. From
        // the third block on it is a product of an earlier merge, which nothing else needs.
        if (Var("nBlockBuilt") != 1.0f) {
            scene.destroyRuntimeObject(hScene, hMerged);
        } else {
            // The first finished block's own object goes back, hidden.
            object.setParent(hMerged, pMerged, B(true));
            object.setVisible(hMerged, B(false));
        }
        // The block's object leaves hTemp before hTemp itself is destroyed.
        object.setParent(hBlockObject, pBlock, B(true));
        object.setVisible(hBlockObject, B(false));
        scene.destroyRuntimeObject(hScene, hTemp);
        scene.destroyRuntimeObject(hScene, hBlockObject);
    }
    // Stored even when the merge gave nil. The next finished block then finds no mesh and starts a
    // new one, instead of being combined with an object that does not exist.
    Set("hMergedBlocks", hNew);
    if (IsNil(hNew)) {
        OVXX::log.error(S("TowerAI: Could not combine meshes."));
        return;
    }
    object.setParent(hNew, Tower(), B(true));
    SetMeshOption(hNew, 1.0f, true);
    // Clears bits 0 to 15 of the first mask and sets them in the second. The two calls after the
    // loop then leave just bits 0 and 15 set in the first, so they have to come after it.
    for (int bit = 0; bit < 16; ++bit) {
        SetMeshFirstMaskBit(hNew, static_cast<float>(bit), false);
        SetMeshSecondMaskBit(hNew, static_cast<float>(bit), true);
    }
    SetMeshFirstMaskBit(hNew, 0.0f, true);
    SetMeshFirstMaskBit(hNew, 15.0f, true);
    // Once swapInFinishTower has replaced the tower, a block that finishes late must not bring the
    // merged mesh back into view.
    if (!Var("bFinishedandUseSpecialFinish").IsTrue()) {
        object.setVisible(hNew, B(true));
    }
}

// Replaces the tower built from blocks with the separate finished model, child 3 of the tower. It
// relies on that child being there, which onInitializeTower has checked before setting
// bUseDifferentFinishTower.
void TowerAI::swapInFinishTower() {
    // Set at the start, because mergeBlock reads it to decide whether its mesh may be shown.
    Set("bFinishedandUseSpecialFinish", B(true));
    const AIVariable hTower = Tower();
    const AIVariable hFinish = SubObjectAt(hTower, 3.0f);
    object.setVisible(hFinish, B(true));
    // Takes back the 5000 units by which onInitializeTower raised the model; the two offsets must
    // stay equal and opposite.
    TranslateGlobal(hFinish, 0.0f, -5000.0f, 0.0f);
    // The model's first child is its light, which is switched on only for night levels.
    SetLightActive(SubObjectAt(hFinish, 0.0f), SessionBool("RunningVariables", "bLevelNight"));
    object.setVisible(SubObjectAt(hTower, 0.0f), B(false));
    object.setVisible(SubObjectAt(hTower, 2.0f), B(false));
    const AIVariable hMerged = Var("hMergedBlocks");
    if (!IsNil(hMerged)) {
        object.setVisible(hMerged, B(false));
    }
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tBlocks);
    // Steps by two so that every other block plays the effect: with 5 blocks these are 0, 2 and 4.
    for (int i = 0; i < count; i += 2) {
        SendToBlock(table.getAt(tBlocks, N(static_cast<float>(i))), "onTriggerFxDestruction");
    }
    // The blocks are hidden now, so they must not stop anything either.
    SendToBlocks("onEnableCollision", B(false));
    object.setSuspended(hFinish, B(false), B(true));
}

// Averages nCurrentState over the blocks and divides by 4. Two blocks in states 4 and 2 give 6 / 8
// = 0.75, and all blocks in state 4 give 1. The divisor is fixed and does not follow nStateCount.
void TowerAI::computeTowerAdvancement() {
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tBlocks);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const AIVariable hBlock = table.getAt(tBlocks, N(static_cast<float>(i)));
        sum += object.getAIVariable(hBlock, S(kBlockModel), S("nCurrentState")).ToNumber();
    }
    // No block, no advancement.
    Set("nTowerAdvancement", N(count > 0 ? sum / (4.0f * static_cast<float>(count)) : 0.0f));
}

// [SECTION] Handlers

int TowerAI::onInitializeTower(int count, const AIVariable* arguments) {
    // Arguments are the animation speed, the workers, a construction tag and the name of the
    // dependency XML, in this order. The tag is only stored here; onStart builds from it once the
    // blocks exist.
    const AIVariable nAnimationSpeed = Arg(count, arguments, 0);
    const AIVariable nWorkers = Arg(count, arguments, 1);
    const AIVariable sTowerName = Arg(count, arguments, 3);
    Set("sLoadedConstructionTag", Arg(count, arguments, 2));

    const AIVariable xDeps = Var("xDependancies");
    // A failed load does not stop the set-up: the tower is still created, just without the
    // settings from the XML.
    if (!xml.createFromResource(xDeps, sTowerName).IsTrue()) {
        OVXX::log.warning(S(kDepsLoadProblem), sTowerName, S(".xml"));
        if (string.contains(sTowerName, S("DLC01/")).IsTrue()) {
            // Drops the six characters of "DLC01/", so "DLC01/Abc" with its length of 9 becomes
            // the 3 characters from position 6, "Abc".
            AIVariable name =
                string.getSubString(sTowerName, N(6.0f), N(string.getLength(sTowerName).ToNumber() - 6.0f));
            if (SessionBool("RunningVariables", "bTabletMode")) {
                name = peltoResource::getResourceName(sTowerName);
            }
            if (xml.createFromResource(xDeps, name).IsTrue()) {
                OVXX::log.message(S("successfully created "), name, S("without DLC01/ prefix...."));
            } else {
                OVXX::log.error(S(kDepsLoadProblem), name, S(".xml"));
            }
        }
    }

    const AIVariable hTower = Tower();
    // The tower's children are told apart by position alone: 0 holds the stairs, 1 the building
    // steps and 3, when present, the finished model.
    const AIVariable hStairs = SubObjectAt(hTower, 0.0f);
    const AIVariable tStairs = Var("tStairs");
    const int stairs = ToCount(SubObjectCount(hStairs));
    for (int i = 0; i < stairs; ++i) {
        table.add(tStairs, SubObjectAt(hStairs, static_cast<float>(i)));
    }
    const AIVariable hSteps = SubObjectAt(hTower, 1.0f);
    const int steps = ToCount(SubObjectCount(hSteps));
    for (int i = 0; i < steps; ++i) {
        table.add(Var("tSensorBuild"), SubObjectAt(hSteps, static_cast<float>(i)));
    }
    const AIVariable tBlockByStair = Var("tBlockByStair");
    // getBlockIndex adds these counts up, so entries from an earlier call would shift every index.
    table.empty(tBlockByStair);
    float total = Var("nBlockCount").ToNumber();
    for (int i = 0; i < stairs; ++i) {
        // The blocks of a stair are the children of its first child, and only their number is
        // used: the block objects themselves are created at run time.
        const AIVariable blocks = SubObjectCount(SubObjectAt(table.getAt(tStairs, N(static_cast<float>(i))), 0.0f));
        table.add(tBlockByStair, N(blocks.ToNumber()));
        total += blocks.ToNumber();
    }
    Set("nBlockCount", N(total));
    table.reserve(Var("tBlocks"), N(total));
    Set("nBlockBuilt", N(0.0f));

    const int children = ToCount(SubObjectCount(hTower));
    // With fewer than three children the blocks are told to do without effects.
    const bool bDisableFX = children < 3;
    if (children >= 4) {
        Set("bUseDifferentFinishTower", B(true));
        // The finished model is hidden, raised by 5000 units and suspended, so it neither shows
        // nor runs until swapInFinishTower undoes all three.
        const AIVariable hFinish = SubObjectAt(hTower, 3.0f);
        object.setVisible(hFinish, B(false));
        TranslateGlobal(hFinish, 0.0f, 5000.0f, 0.0f);
        object.setSuspended(hFinish, B(true), B(true));
    }
    // Needs tBlockByStair and tSensorBuild filled, and the XML loaded, before it is called.
    createTowerBlock(nAnimationSpeed, nWorkers, bDisableFX);

    const AIVariable hManager = scene.getTaggedObject(Scene(), S("SceneManager"));
    // Without a SceneManager in the scene, bHasToMergeTower keeps the value it has.
    if (!IsNil(hManager)) {
        Set("bHasToMergeTower", object.getAIVariable(hManager, S("SceneManagerAI"), S("bMergeTower")));
    }
    return 0;
}

int TowerAI::onAddCollisionBlockHashCode(int count, const AIVariable* arguments) {
    // The text must be what object.getIDString gives for the collision object, since
    // collisionBlockIndex looks it up by that. Stair and block count from 0 here, unlike in the
    // building steps.
    const AIVariable sIdentifier = Arg(count, arguments, 0);
    const AIVariable index = getBlockIndex(Arg(count, arguments, 1), Arg(count, arguments, 2));
    if (sIdentifier.type != AIVariable::kTypeString || index.ToNumber() < 0.0f) {
        return 0;
    }
    const AIVariable ht = Var("htBlockIndexByCollisionBlockHashCode");
    // An object registered twice ends up with the block named last.
    if (OVXX::hashtable.contains(ht, sIdentifier).IsTrue()) {
        OVXX::hashtable.set(ht, sIdentifier, index);
    } else {
        OVXX::hashtable.add(ht, sIdentifier, index);
    }
    return 0;
}

int TowerAI::onAddPlayer(int count, const AIVariable* arguments) {
    // Ids are not compared with those already there, so a player added twice gets each tower event
    // twice.
    table.add(Var("tPlayersID"), Arg(count, arguments, 0));
    return 0;
}

int TowerAI::onStart(int, const AIVariable*) {
    const AIVariable sTag = Var("sLoadedConstructionTag");
    // The type is tested first, so the length is asked only of text. An empty tag means that
    // nothing is built in advance.
    if (sTag.type == AIVariable::kTypeString && string.getLength(sTag).ToNumber() > 0.0f) {
        buildTowerWithTag(sTag);
    }
    // onFinalizeInit goes out on the first start only; the flag set below makes later starts skip
    // it.
    if (!Var("bFirstInit").IsTrue()) {
        SendToBlocks("onFinalizeInit");
    }
    Set("bFirstInit", B(true));
    return 0;
}

int TowerAI::onBuildSensorEnter(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable hStep = Arg(count, arguments, 1);
    const AIVariable nBlock = Arg(count, arguments, 3);
    const AIVariable bWillEnter = Arg(count, arguments, 4);
    // The sensor counts blocks from 1, getBlockIndex from 0: block 1 of a stair is looked up as 0.
    const AIVariable index = getBlockIndex(Arg(count, arguments, 2), N(nBlock.ToNumber() - 1.0f));
    if (nBlock.type != AIVariable::kTypeNumber || index.ToNumber() < 0.0f) {
        return 0;
    }
    const AIVariable hBlock = table.getAt(Var("tBlocks"), index);
    const AIVariable nCharacterIndex = object.getAIVariable(hCharacter, S("CharacterAI"), S("nCharacterIndex"));
    // On entry the former block is sent its onExitBlock before the new one hears of the character.
    // On leaving, hWalkingOnBlock stays as it is and only the block is told.
    if (bWillEnter.IsTrue()) {
        setCharacterWalkingBlock(hCharacter, hBlock, nCharacterIndex);
    }
    SendToBlock(hBlock, "onBuildSensorEnter", nCharacterIndex, hCharacter, hStep, bWillEnter);
    return 0;
}

int TowerAI::onUnregisterInTower(int count, const AIVariable* arguments) {
    // The block is taken from the character itself, so the tower needs no list of who stands
    // where. A character on no block needs no message.
    const AIVariable hBlock = object.getAIVariable(Arg(count, arguments, 1), S("CharacterAI"), S("hWalkingOnBlock"));
    if (!IsNil(hBlock)) {
        SendToBlock(hBlock, "onExitBlock", Arg(count, arguments, 0));
    }
    return 0;
}

int TowerAI::onBlockProgressUpdate(int count, const AIVariable* arguments) {
    const AIVariable nBlockIndex = Arg(count, arguments, 0);
    // Blocks report every bit of progress, but only a value of exactly 1, a finished block,
    // matters to the tower.
    if (Arg(count, arguments, 1) != 1.0f) {
        return 0;
    }
    // Must run before nBlockBuilt is raised, because mergeBlock recognises the second finished
    // block by the old value 1.
    if (Var("bHasToMergeTower").IsTrue()) {
        mergeBlock(Arg(count, arguments, 2));
    }
    const float built = Var("nBlockBuilt").ToNumber() + 1.0f;
    const float blocks = Var("nBlockCount").ToNumber();
    Set("nBlockBuilt", N(built));
    // With 3 of 12 blocks built this is 0.25. A tower without blocks gets 0 instead of a division
    // by zero.
    Set("nConstructionRatio", N(blocks > 0.0f ? built / blocks : 0.0f));
    const AIVariable tPlayers = Var("tPlayersID");
    const int players = TableSize(tPlayers);
    for (int i = 0; i < players; ++i) {
        peltoEventManager::sendEventToEventManager(S("OnBlockDone"), table.getAt(tPlayers, N(static_cast<float>(i))),
                                                   nBlockIndex);
    }
    OVXX::log.message(S("[TOWER] OnBlockDone "), nBlockIndex);
    // The tower counts as built when the block with the highest index finishes, index 11 of 12 for
    // example; nBlockBuilt is not consulted.
    if (nBlockIndex == blocks - 1.0f) {
        for (int i = 0; i < players; ++i) {
            peltoEventManager::sendEventToEventManager(S("TowerBuilt"),
                                                       table.getAt(tPlayers, N(static_cast<float>(i))));
        }
        OVXX::log.message(S("[TOWER] TowerBuilt"));
        if (Var("bUseDifferentFinishTower").IsTrue()) {
            swapInFinishTower();
        }
    }
    return 0;
}

int TowerAI::onResetTowerBlocks(int, const AIVariable*) {
    OVXX::log.message(S("[Tower] onResetTowerBlocks ( )"));
    const AIVariable hMerged = Var("hMergedBlocks");
    // The variable is cleared along with the object, or the next mergeBlock would try to combine a
    // block with a destroyed mesh.
    if (!IsNil(hMerged)) {
        scene.destroyRuntimeObject(Scene(), hMerged);
        Set("hMergedBlocks", OVXX::kNil);
    }
    const AIVariable tBlocks = Var("tBlocks");
    const int count = TableSize(tBlocks);
    for (int i = 0; i < count; ++i) {
        // Uses the immediate form, unlike the other events to blocks, so that the blocks are reset
        // when this handler returns.
        object.sendEventImmediate(table.getAt(tBlocks, N(static_cast<float>(i))), S(kBlockModel), S("onReset"));
    }
    return 0;
}

int TowerAI::onComputeTowerAdvancement(int, const AIVariable*) {
    computeTowerAdvancement();
    return 0;
}

int TowerAI::onAddChraracterNeededForState(int count, const AIVariable* arguments) {
    SendToBlocks("onAddCharacterNeededForState", Arg(count, arguments, 0), Arg(count, arguments, 1));
    return 0;
}

int TowerAI::onAddChraracterNeededForRangeState(int count, const AIVariable* arguments) {
    // Both ends belong to the range: from 1 to 3 sends the same number for states 1, 2 and 3. A
    // range whose end lies below its start sends nothing.
    const AIVariable nAdd = Arg(count, arguments, 0);
    const float from = Arg(count, arguments, 1).ToNumber();
    const float to = Arg(count, arguments, 2).ToNumber();
    // Whole states only, and never more than a block has.
    for (float s = from; s <= to && s - from < 64.0f; s += 1.0f) {
        SendToBlocks("onAddCharacterNeededForState", nAdd, N(s));
    }
    return 0;
}

// [SECTION] Damage and effects

AIVariable TowerAI::BlockAt(int index) {
    // Returns nil for an index outside the table, so callers can pass a computed index and test
    // only the result.
    const AIVariable tBlocks = Var("tBlocks");
    return index >= 0 && index < TableSize(tBlocks) ? table.getAt(tBlocks, N(static_cast<float>(index))) : OVXX::kNil;
}

// Finds the block to which a collision object was registered by onAddCollisionBlockHashCode, or -1
// for nil and for objects that belong to no block, such as the ground.
int TowerAI::collisionBlockIndex(const AIVariable& hObject) {
    if (IsNil(hObject)) {
        return -1;
    }
    const AIVariable ht = Var("htBlockIndexByCollisionBlockHashCode");
    const AIVariable key = object.getIDString(hObject);
    if (!OVXX::hashtable.contains(ht, key).IsTrue()) {
        return -1;
    }
    return ToCount(OVXX::hashtable.get(ht, key));
}

// Plays the next effect of a pool at the position given in the first three arguments. The pool is
// used as a ring, so when more effects run than it has objects, the one started longest ago is
// moved and restarted.
void TowerAI::playPoolEffect(const char* pool, const char* next, const char* size, int count,
                             const AIVariable* arguments) {
    const AIVariable nSize = Var(size);
    // With a size of 0 the pool is empty: there would be nothing to read from it, and the mod at
    // the end would have no valid divisor.
    if (nSize.type == AIVariable::kTypeNumber && nSize.GetNumber() == 0.0f) {
        return;
    }
    if (SessionBool("DebugConfiguration", "bDisableTowerFx")) {
        return;
    }
    const AIVariable nNext = Var(next);
    const AIVariable o = table.getAt(Var(pool), nNext);
    // Stopped before the move and started after it, so the emitters do not run while they are
    // being taken to the new place.
    OVXX::sfx.stopAllParticleEmitters(o);
    OVXX::InvokeScriptAPI<0>(OVXX::Slot::object_translateTo, o, Arg(count, arguments, 0), Arg(count, arguments, 1),
                             Arg(count, arguments, 2), N(0.0f), N(1.0f));
    OVXX::sfx.startAllParticleEmitters(o);
    // With a size of 4 the position runs 0, 1, 2, 3 and then 0 again, so it stays inside the pool.
    Set(next, OVXX::math.mod(N(nNext.ToNumber() + 1.0f), nSize));
}

int TowerAI::onDamageBlock(int count, const AIVariable* arguments) {
    const int i = ToCount(Arg(count, arguments, 0));
    const AIVariable hBlock = BlockAt(i);
    // A hit with exactly the needed energy counts: at a threshold of 50, 49 is ignored and 50
    // damages the block. The rest of the arguments reach the block unchanged.
    if (IsNil(hBlock) || Arg(count, arguments, 1).ToNumber() < NumberAt(Var("tNeededEnergyToDamage"), i)) {
        return 0;
    }
    object.sendEvent(hBlock, S(kBlockModel), S("onDamageBlock"), Arg(count, arguments, 2), Arg(count, arguments, 3),
                     Arg(count, arguments, 4), Arg(count, arguments, 5), Arg(count, arguments, 6),
                     Arg(count, arguments, 7), Arg(count, arguments, 8), Arg(count, arguments, 9),
                     Arg(count, arguments, 10), Arg(count, arguments, 11));
    return 0;
}

// Same as onDamageBlock, but the block is found from the object that was hit.
int TowerAI::onDamageBlockObject(int count, const AIVariable* arguments) {
    const int i = collisionBlockIndex(Arg(count, arguments, 0));
    if (i < 0 || Arg(count, arguments, 1).ToNumber() < NumberAt(Var("tNeededEnergyToDamage"), i)) {
        return 0;
    }
    // The event has the same ten arguments as in onDamageBlock. This handler receives no values
    // for the fifth to the seventh, so zeros hold their places.
    object.sendEvent(BlockAt(i), S(kBlockModel), S("onDamageBlock"), Arg(count, arguments, 2), Arg(count, arguments, 3),
                     Arg(count, arguments, 4), Arg(count, arguments, 5), N(0.0f), N(0.0f), N(0.0f),
                     Arg(count, arguments, 6), Arg(count, arguments, 7), Arg(count, arguments, 8));
    return 0;
}

int TowerAI::onPowerHit(int count, const AIVariable* arguments) {
    const AIVariable hPower = Arg(count, arguments, 0);
    const int contacts = ToCount(OVXX::InvokeScriptAPI<1>(OVXX::Slot::dynamics_getLastCollisionContactCount, hPower));
    // Goes through the contacts until one belongs to a block. Only that one is reported back to
    // the power, so a hit that touches several blocks counts once.
    for (int c = 0; c < contacts; ++c) {
        const AIVariable nC = N(static_cast<float>(c));
        const AIVariable o = OVXX::InvokeScriptAPI<1>(OVXX::Slot::dynamics_getLastCollisionContactObjectAt, hPower, nC);
        if (IsNil(o)) {
            OVXX::log.warning(S("[TOWER] TowerAI.onPowerHit. Colliding with undefined object."));
            continue;
        }
        const int i = collisionBlockIndex(o);
        if (i >= 0) {
            // The position is read for this contact only, with the same contact number as the
            // object above.
            const OVXX::AIResults<3> p =
                OVXX::InvokeScriptAPI<3>(OVXX::Slot::dynamics_getLastCollisionContactPositionAt, hPower, nC);
            object.sendEvent(hPower, Arg(count, arguments, 1), S("onHitBlock"), N(static_cast<float>(i)), p.values[0],
                             p.values[1], p.values[2]);
            return 0;
        }
    }
    return 0;
}

int TowerAI::onPowerHitWithoutPhysic(int count, const AIVariable* arguments) {
    // For powers that do not collide physically: the caller names the object and the position
    // itself, and the answer is the same onHitBlock event that onPowerHit sends.
    const int i = collisionBlockIndex(Arg(count, arguments, 2));
    if (i >= 0) {
        object.sendEvent(Arg(count, arguments, 0), Arg(count, arguments, 1), S("onHitBlock"), N(static_cast<float>(i)),
                         Arg(count, arguments, 3), Arg(count, arguments, 4), Arg(count, arguments, 5));
    }
    return 0;
}

int TowerAI::onTriggerFXConstruction(int count, const AIVariable* arguments) {
    playPoolEffect("tConstructionFXPool", "nNextEmitterIndexInConstructionPoolFX", "nConstructionFXPoolSize", count,
                   arguments);
    return 0;
}

int TowerAI::onTriggerFXDestruction(int count, const AIVariable* arguments) {
    playPoolEffect("tDestructionFXPool", "nNextEmitterIndexInDestructionPoolFX", "nDestructionFXPoolSize", count,
                   arguments);
    return 0;
}

int TowerAI::onTriggerFXDestructionAtContact(int count, const AIVariable* arguments) {
    // Has a position of its own in the ring but shares the size variable, because
    // createEffectPools gives both destruction pools the same length.
    playPoolEffect("tDestructionFXAtContactPool", "nNextEmitterIndexInDestructionPoolFXAtContact",
                   "nDestructionFXPoolSize", count, arguments);
    return 0;
}

// [SECTION] Scripted builds

void TowerAI::buildTowerWithTag(const AIVariable& sTag) {
    if (IsNil(sTag)) {
        return;
    }
    const AIVariable self = Tower();
    // Three forms of tag are told apart in this order: a plain number such as "50" is a
    // percentage, text with "advanced" goes to the advanced build, and anything else is read as a
    // list of blocks such as "(0;1;3),(1;2)".
    const AIVariable n = string.toNumber(sTag);
    if (n.type == AIVariable::kTypeNumber) {
        object.sendEvent(self, S("TowerAI"), S("onBuildTowerPercentage"), n);
        return;
    }
    if (string.contains(sTag, S("advanced")).IsTrue()) {
        object.sendEvent(self, S("TowerAI"), S("onBuildTowerAdvancedPercentage"), sTag);
        return;
    }
    const AIVariable tItems = Var("tExplodeStringResult");
    table.empty(tItems);
    // Spaces are removed once here, so that neither the split nor the numbers have to deal with
    // them.
    const AIVariable tag = string.replace(sTag, S(" "), S(""));
    if (!SplitText(tag, tItems, ",")) {
        OVXX::log.warning(S("[TOWER] ConstructionTag "), tag, S(" not valid"));
        return;
    }
    const AIVariable tNumbers = Var("tExplodeStringResult_2");
    const int items = TableSize(tItems);
    for (int i = 0; i < items; ++i) {
        const AIVariable p = table.getAt(tItems, N(static_cast<float>(i)));
        const float o = string.findFirst(p, S("("), N(0.0f)).ToNumber();
        const float c = string.findFirst(p, S(")"), N(0.0f)).ToNumber();
        // Number of characters between the brackets. In "(1;2)" they stand at 0 and 4, which
        // leaves 3 characters, "1;2"; "()" leaves 0 and yields empty text.
        const float length = c - o - 1.0f;
        const AIVariable inner = length > 0.0f ? string.getSubString(p, N(o + 1.0f), N(length)) : S("");
        // The table is shared by all items and emptied for each, so that the count below covers
        // this item alone.
        table.empty(tNumbers);
        const bool split = SplitText(inner, tNumbers, ";");
        const int k = TableSize(tNumbers);
        // An item needs a stair and a block, and may add a state. A faulty one is reported and
        // skipped while the others are still built.
        if (!split || k < 2 || k > 3) {
            OVXX::log.warning(S("[TOWER] in ConstructionTag "), tag, S(" : "), inner, S(", tag not valid"));
            continue;
        }
        // Without a third number the block is built to the highest state, nStateCount - 1.
        const AIVariable nState =
            k == 3 ? string.toNumber(table.getAt(tNumbers, N(2.0f))) : N(Var("nStateCount").ToNumber() - 1.0f);
        // The tag names the stair first, but onBuildTowerBlock expects the block first, hence the
        // swapped positions: "(1;2;3)" means stair 1, block 2, state 3.
        object.sendEvent(self, S("TowerAI"), S("onBuildTowerBlock"), string.toNumber(table.getAt(tNumbers, N(1.0f))),
                         string.toNumber(table.getAt(tNumbers, N(0.0f))), nState);
    }
}

// Unlike getBlockIndex this does not check the block against its stair, so a number past the end
// runs on into the next stair. With stairs of 3, 2 and 4 blocks, stair 0 block 4 gives 4, the
// second block of stair 1. Callers have to bound the result.
int TowerAI::runningBlockIndex(int stair, int block) {
    const AIVariable tBlockByStair = Var("tBlockByStair");
    const int stairs = std::min(stair, TableSize(tBlockByStair));
    // Summed in a wider type, because a large block number plus the stairs could exceed an int;
    // the result is capped at the end.
    long long index = block;
    for (int i = 0; i < stairs; ++i) {
        index += ToCount(table.getAt(tBlockByStair, N(static_cast<float>(i))));
    }
    return index > 0x7fffffff ? 0x7fffffff : static_cast<int>(index);
}

AIVariable TowerAI::planBlockStateIncrement(const AIVariable& hBlock) {
    return N(static_cast<float>(planBlockState(hBlock, 0)));
}

// Adds one state to the plan in htStartBlockBuild and returns the state now planned for hBlock. If
// a required block is not planned high enough, that block gets the state instead and hBlock's own
// plan is returned unchanged. Nothing is built here.
int TowerAI::planBlockState(const AIVariable& hBlock, int depth) {
    const AIVariable ht = Var("htStartBlockBuild");
    const auto planned = [&](const AIVariable& h) {
        // Plans are stored under the block's nBlockId as text; a block without an entry is at 0.
        const AIVariable key = AIVariable::Concat(S(""), object.getAIVariable(h, S(kBlockModel), S("nBlockId")));
        return OVXX::hashtable.contains(ht, key).IsTrue() ? ToCount(OVXX::hashtable.get(ht, key)) : 0;
    };
    const int nPlanned = planned(hBlock);
    const AIVariable tDeps = object.getAIVariable(hBlock, S(kBlockModel), S("tBlockDeps"));
    const int deps = TableSize(tDeps);
    // tBlockDeps is a flat list of pairs, the required block at 2i and its lowest state at 2i + 1.
    // The condition leaves out a last entry without a partner.
    for (int i = 0; 2 * i + 1 < deps; ++i) {
        const AIVariable hRequired = table.getAt(tDeps, N(static_cast<float>(2 * i)));
        // Example: the block needs A at state 2 and A, free of dependencies, is planned at 0. Two
        // calls raise A to 1 and 2 and return 0; the third raises the block itself to 1.
        if (static_cast<float>(planned(hRequired)) < NumberAt(tDeps, 2 * i + 1)) {
            // Bounded: a cycle of dependencies cannot recurse for ever.
            if (depth < ToCount(Var("nBlockCount"))) {
                planBlockState(hRequired, depth + 1);
            }
            // Returns after the first unmet dependency, so one call never plans for several
            // required blocks at once.
            return nPlanned;
        }
    }
    // A block already planned to nStateCount is left alone; the returned value tells the caller
    // that it is full.
    if (nPlanned >= ToCount(Var("nStateCount"))) {
        return nPlanned;
    }
    const AIVariable key = AIVariable::Concat(S(""), object.getAIVariable(hBlock, S(kBlockModel), S("nBlockId")));
    if (OVXX::hashtable.contains(ht, key).IsTrue()) {
        OVXX::hashtable.set(ht, key, N(static_cast<float>(nPlanned + 1)));
    } else {
        OVXX::hashtable.add(ht, key, N(static_cast<float>(nPlanned + 1)));
    }
    return nPlanned + 1;
}

int TowerAI::onBuildTowerWithTag(int count, const AIVariable* arguments) {
    const AIVariable sTag = Arg(count, arguments, 0);
    // Before the set-up is done there are no blocks to build, so the tag is kept for onStart. It
    // replaces one stored earlier.
    if (Var("bLoaded").IsTrue()) {
        buildTowerWithTag(sTag);
    } else {
        Set("sLoadedConstructionTag", sTag);
    }
    return 0;
}

int TowerAI::onBuildTowerBlock(int count, const AIVariable* arguments) {
    if (!Var("bLoaded").IsTrue()) {
        return 0;
    }
    const float last = Var("nStateCount").ToNumber() - 1.0f;
    AIVariable nState = Arg(count, arguments, 2);
    // A state beyond the last is lowered to it: with 5 states, a request for 7 becomes 4.
    if (nState.ToNumber() >= last) {
        nState = N(last);
    }
    // Negative numbers clamp to 0, as the top clamps to the last block.
    const int stair = std::max(0, ToCount(Arg(count, arguments, 1)));
    const int block = std::max(0, ToCount(Arg(count, arguments, 0)));
    const int blocks = ToCount(Var("nBlockCount"));
    // A position past the end becomes the last block. In a tower without blocks this gives -1, for
    // which BlockAt returns nil and nothing is sent.
    const int i = std::min(runningBlockIndex(stair, block), blocks - 1);
    const AIVariable hBlock = BlockAt(i);
    if (!IsNil(hBlock)) {
        SendToBlock(hBlock, "onForceBuild", nState);
    }
    return 0;
}

int TowerAI::onBuildTowerPercentage(int count, const AIVariable* arguments) {
    const AIVariable nPercent = Arg(count, arguments, 0);
    if (!Var("bLoaded").IsTrue() || IsNil(nPercent)) {
        return 0;
    }
    float f = nPercent.ToNumber() / 100.0f;
    // More than 100 percent counts as 0, so 150 builds nothing, while exactly 100 takes all the
    // blocks.
    if (f > 1.0f) {
        f = 0.0f;
    }
    const int k = ToCount(math.floor(N(Var("nBlockCount").ToNumber() * f)));
    // Splits the blocks between the first two stairs, the odd one going to stair 0. Of 10 blocks
    // at 50 percent, 5 are built: 3 counted from the start of stair 0 and 2 from the start of
    // stair 1.
    const int h = ToCount(math.floor(N(static_cast<float>(k) * 0.5f)));
    const AIVariable nState = Var("nStateCount");
    for (int b = 0; b < k - h; ++b) {
        const AIVariable hBlock = BlockAt(runningBlockIndex(0, b));
        if (!IsNil(hBlock)) {
            SendToBlock(hBlock, "onForceBuild", nState);
        }
    }
    for (int b = 0; b < h; ++b) {
        const AIVariable hBlock = BlockAt(runningBlockIndex(1, b));
        if (!IsNil(hBlock)) {
            SendToBlock(hBlock, "onForceBuild", nState);
        }
    }
    return 0;
}

int TowerAI::onBuildTowerAdvancedPercentage(int count, const AIVariable* arguments) {
    const AIVariable sTag = Arg(count, arguments, 0);
    const float a = string.findFirst(sTag, S("amortizement"), N(0.0f)).ToNumber();
    // The tag has the form "advanced50amortizement30". "advanced" takes 8 characters and
    // "amortizement" 12, so with the latter found at 10, the percentage is the 2 characters from 8
    // and the amortizement the 2 from 22.
    const AIVariable sPercent = a - 8.0f > 0.0f ? string.getSubString(sTag, N(8.0f), N(a - 8.0f)) : S("");
    const float rest = string.getLength(sTag).ToNumber() - (a + 12.0f);
    const AIVariable sAmortization = rest > 0.0f ? string.getSubString(sTag, N(a + 12.0f), N(rest)) : S("");
    const AIVariable nPercent = string.toNumber(sPercent);
    if (nPercent.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(S("[TOWER] Could not find a parsable percentage, aborting!!!"));
        return 0;
    }
    const AIVariable nAmortization = string.toNumber(sAmortization);
    if (nAmortization.type != AIVariable::kTypeNumber) {
        OVXX::log.warning(S("[TOWER] Could not find a parsable amortizement, aborting!!!"));
        return 0;
    }
    const int blocks = TableSize(Var("tBlocks"));
    const float stateCount = Var("nStateCount").ToNumber();
    // Counts single states, not blocks: 10 blocks with 5 states at 50 percent give 25 states to
    // share out.
    const AIVariable nStatesToBuild =
        math.floor(N(static_cast<float>(blocks) * stateCount * nPercent.ToNumber() / 100.0f));
    OVXX::log.message(S("[TOWER] onBuildTowerAdvancedPercentage ( "), sPercent, S(", "), sAmortization, S(" ) -> "),
                      nStatesToBuild, S(" states to build"));
    const AIVariable tStart = Var("tStartBlocks");
    // The plan spreads outwards from the start blocks marked in the XML, so without one there is
    // nowhere to begin.
    if (TableSize(tStart) == 0) {
        OVXX::log.warning(S("[TOWER] no starts blocks has been defined, aborting!!!"));
        return 0;
    }
    const float denominator = nStatesToBuild.ToNumber() * nAmortization.ToNumber() / 100.0f;
    // Sets how the heights fall off towards the end. With 25 states, 5 states per block and an
    // amortizement of 30, the divisor is 7.5 and the ratio 4 / 7.5, about 0.53. A divisor of 0 is
    // replaced by a ratio of stateCount, which keeps the target at its maximum while at least one
    // state remains.
    const float nRatio = denominator != 0.0f ? (stateCount - 1.0f) / denominator : stateCount;
    float nRemaining = nStatesToBuild.ToNumber();
    int nIndex = 0;
    // Bounded: every pass plans a state or retires a start block.
    const long long passes = static_cast<long long>(std::max(0, ToCount(Var("nBlockCount")))) *
                             (static_cast<long long>(std::max(0, ToCount(N(stateCount)))) + 1);
    for (long long pass = 0; nRemaining > 0.0f && pass < passes && TableSize(tStart) > 0; ++pass) {
        // With that ratio the target is the full 5 while 25 states remain, about 3.18 and so 3
        // when 5 remain, and 1 for the last one. The lower clamp of 0.51 still rounds to 1, so the
        // target never drops to 0.
        const float target = math.round(math.clamp(N(nRatio * nRemaining + 0.51f), N(0.51f), N(stateCount))).ToNumber();
        const AIVariable hStart = table.getAt(tStart, N(static_cast<float>(nIndex)));
        const float nPlanned = static_cast<float>(planBlockState(hStart, 0));
        // Below the target, the turn passes to the next start block. The states are thus dealt out
        // in rounds instead of filling one block after the other.
        if (nPlanned < target) {
            nIndex = (nIndex + 1) % TableSize(tStart);
            nRemaining -= 1.0f;
            continue;
        }
        const AIVariable tNext = object.getAIVariable(hStart, S(kBlockModel), S("tNextBlocks"));
        const int next = TableSize(tNext);
        // A start block that has reached the target gives way to the blocks after it, which join
        // at the end of the list. This is how the building spreads through the tower.
        for (int i = 0; i < next; ++i) {
            table.add(tStart, table.getAt(tNext, N(static_cast<float>(i))));
        }
        table.removeAt(tStart, N(static_cast<float>(nIndex)));
        // The last start block retired: back to the first.
        if (nIndex >= TableSize(tStart)) {
            nIndex = 0;
        }
        // Retiring a block uses up its unplanned states and one more: with 5 states and 5 planned
        // it costs 1, with 3 planned it costs 3.
        nRemaining -= stateCount + 1.0f - nPlanned;
    }
    // One run uses the start blocks up; they are filled in applyDependencies only.
    table.empty(tStart);
    const AIVariable ht = Var("htStartBlockBuild");
    const int entries = ToCount(OVXX::hashtable.getSize(ht));
    for (int i = 0; i < entries; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        // The keys are nBlockId values written as text, so turning them back into positions in
        // tBlocks works only while a block's id equals its index.
        const AIVariable hBlock = BlockAt(ToCount(string.toNumber(OVXX::hashtable.getKeyAt(ht, at))));
        if (!IsNil(hBlock)) {
            SendToBlock(hBlock, "onForceBuild", OVXX::hashtable.getAt(ht, at));
        }
    }
    // The plan has been sent, and a later one must start from 0 for each block.
    OVXX::hashtable.empty(ht);
    return 0;
}

int TowerAI::onDebugBuildTower(int count, const AIVariable* arguments) {
    // Each call takes the blocks one state further than the call before, counted in a variable of
    // the tower and not read from the blocks.
    const AIVariable nState = N(Var("nDebugCurrentState").ToNumber() + 1.0f);
    Set("nDebugCurrentState", nState);
    const AIVariable tBlocks = Var("tBlocks");
    const int blocks = TableSize(tBlocks);
    // Leaves out the last block, which finishes the tower in onBlockProgressUpdate. It has a
    // counter of its own and advances only when the first argument is true.
    for (int i = 0; i + 1 < blocks; ++i) {
        SendToBlock(table.getAt(tBlocks, N(static_cast<float>(i))), "onForceBuild", nState, B(true));
    }
    if (Arg(count, arguments, 0).IsTrue() && blocks > 0) {
        const AIVariable nLast = N(Var("nDebugCurrentStateLastBlock").ToNumber() + 1.0f);
        Set("nDebugCurrentStateLastBlock", nLast);
        SendToBlock(table.getAt(tBlocks, N(static_cast<float>(blocks - 1))), "onForceBuild", nLast, B(true));
    }
    return 0;
}
