/*
 * Ties a path's queue to the length of its curve and passes the coming and going of units on to
 * korvaPath for the linked object. onSetPathDistance has to run first: it turns the queue
 * distances into fractions, makes the queue, tells the factory and, when debugging, places dummies
 * from the stored factors. onUpdateDummies works the other way round, from the dummies back to
 * factors and block indices, which onLogStandPosition then prints. The three stand place tables
 * are shared state, matched by index: entry i of each describes the same place.
 */
#include "characters/PathQueueManagerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::sensor;
using OVXX::shape;
using OVXX::table;

namespace {

using namespace model_helpers;

// 100 steps make 101 samples at 0, 0.01 and so on up to 1, so a snapped factor is always a
// multiple of 0.01, such as 0.37.
constexpr i32 kClosestFactorSteps = 100;
// Starting value of the search for a minimum: an ordinary distance is below it, so the first
// sample already replaces it.
constexpr float kLargestFloat = 3.40282347e38f;

// Looks at the type tag alone, so a number 0 or a false does not count as nil.
bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// Decides who is kept in htPriestOnPath. Registering and unregistering both ask this test; if they
// differed, entries would stay behind in the table.
bool IsPriestOrUrn(const AIVariable& sensorID) {
    return sensorID == korvaConstants::kSensorIDPriest || sensorID == korvaConstants::kSensorIDUrn;
}

}  // namespace

const OVXX::StateDescriptor* PathQueueManagerAI::GetStates() {
    // The model has no states, so the table holds nothing but its empty closing entry.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PathQueueManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onUpdateDummies", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onUpdateDummies>},
        {"onSetPathDistance", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onSetPathDistance>},
        {"onLogStandPosition", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onLogStandPosition>},
        {"onRestartCharacter", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onRestartCharacter>},
        {"onRegisterCharacter", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onRegisterCharacter>},
        {"onSetDummiesVisible", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onSetDummiesVisible>},
        {"onUnregisterCharacter", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onUnregisterCharacter>},
        {"onCharacterStopByPower", &OVXX::Thunk<PathQueueManagerAI, &PathQueueManagerAI::onCharacterStopByPower>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PathQueueManagerAI::GetVariables() {
    // The two distances ending in OnPath are derived: onSetPathDistance overwrites them with the
    // plain distances divided by the path length. To tune the queue, change the plain ones.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"htPriestOnPath", kHashtable},
                                                              {"tPathBlocksIndex", kTable},
                                                              {"tStandPosDummies", kTable},
                                                              {"nCurrentMaxPriestOnPath", kNumber},
                                                              {"nNormalQueueDistanceToStop", kNumber},
                                                              {"nNormalQueueDistanceToRestart", kNumber},
                                                              {"bCreateDummiesForStandPosition", kBoolean},
                                                              {"tPriestBlockIndexStandPosition", kTable},
                                                              {"tPriestPathFactorStandPosition", kTable},
                                                              {"nNormalQueueDistanceToStopOnPath", kNumber},
                                                              {"nNormalQueueDistanceToRestartOnPath", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PathQueueManagerAI)

AIVariable PathQueueManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

// Reads the session dictionary anew at each call, so a changed flag takes effect at the next event
// without a restart of the model.
bool PathQueueManagerAI::DebugPath() {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    return peltoSave::getSessionBool(debug, S("bDebugPath")).IsTrue();
}

// (hCharacter, nSensorID)
int PathQueueManagerAI::onRegisterCharacter(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable sensorID = Arg(count, arguments, 1);
    // The native queue gets every unit, whatever its sensor ID; only the table below is limited to
    // priests and urn carriers with an ID string.
    korvaPath::registerCharacterOnQueue(GetLinkedObject(), hCharacter, sensorID);
    const AIVariable id = object.getIDString(hCharacter);
    if (IsPriestOrUrn(sensorID) && !IsNil(id)) {
        const AIVariable priests = Var("htPriestOnPath");
        // A unit registered twice keeps its first entry, so the table holds one entry for each ID
        // string.
        if (!hashtable.contains(priests, id).IsTrue()) {
            hashtable.add(priests, id, hCharacter);
        }
    }
    return 0;
}

// (hCharacter)
int PathQueueManagerAI::onUnregisterCharacter(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    korvaPath::unregisterCharacterOnQueue(GetLinkedObject(), hCharacter);
    const AIVariable id = object.getIDString(hCharacter);
    // This event carries no sensor ID, so it is read from the unit's sensor 0. It has to be of the
    // same kind as the one given at registration for the entry to be removed.
    if (IsPriestOrUrn(sensor.getIDAt(hCharacter, N(0.0f))) && !IsNil(id)) {
        hashtable.remove(Var("htPriestOnPath"), id);
    }
    return 0;
}

// (hCharacter)
int PathQueueManagerAI::onRestartCharacter(int count, const AIVariable* arguments) {
    korvaPath::restartCharacterInQueue(GetLinkedObject(), Arg(count, arguments, 0));
    return 0;
}

// (hCharacter)
int PathQueueManagerAI::onCharacterStopByPower(int count, const AIVariable* arguments) {
    korvaPath::characterStoppedByPower(GetLinkedObject(), Arg(count, arguments, 0));
    return 0;
}

// (nLength)
int PathQueueManagerAI::onSetPathDistance(int count, const AIVariable* arguments) {
    const AIVariable h = GetLinkedObject();
    const float length = Arg(count, arguments, 0).ToNumber();
    // The length is a divisor below. The comparison turns away zero, negative values and NaN, and
    // isfinite turns away infinity, which would make both fractions 0.
    const bool measured = length > 0.0f && std::isfinite(length);
    if (measured) {
        // Turns a distance into a share of the path: a stop distance of 2 on a path of length 50
        // gives 0.04. The value SetVariable returns goes straight into createPathQueue.
        const AIVariable stop = SetVariable(S("nNormalQueueDistanceToStopOnPath"),
                                            N(Var("nNormalQueueDistanceToStop").ToNumber() / length));
        const AIVariable restart = SetVariable(S("nNormalQueueDistanceToRestartOnPath"),
                                               N(Var("nNormalQueueDistanceToRestart").ToNumber() / length));
        korvaPath::createPathQueue(h, stop, restart);
    } else {
        OVXX::log.error(S("PathQueueManagerAI.onSetPathDistance: path "), object.getIDString(h),
                        S(" has no length (fewer than two way points), no queue is made"));
    }
    // Stands after the branch, so that a queue, where there is one, has been made before the
    // factory hears of the path.
    const AIVariable factory = scene.getTaggedObject(object.getScene(h), S("SceneManager"));
    object.sendEvent(factory, S("CharacterFactoryAI"), S("onPathInitialized"), h);
    // Dummies are placed by evaluating the curve, so a path without a usable length gets none,
    // even when debugging.
    if (measured && DebugPath()) {
        CreateStandPosDummies();
    }
    return 0;
}

// Makes one dummy for each stored factor, in table order, so dummy i stands at factor i. The
// results p[0] to p[2] of evaluateCurve are used as the position.
void PathQueueManagerAI::CreateStandPosDummies() {
    const AIVariable h = GetLinkedObject();
    const AIVariable dummies = Var("tStandPosDummies");
    // Clears the earlier set first. Without this a second path length would append new dummies
    // behind the old ones and break the match between dummy and factor indices.
    if (!table.isEmpty(dummies).IsTrue()) {
        DestroyStandPosDummies();
    }
    const AIVariable hScene = object.getScene(h);
    const AIVariable parent = scene.createRuntimeObject(hScene, S("Dummy"));
    object.setVisible(parent, B(true));
    const AIVariable factors = Var("tPriestPathFactorStandPosition");
    const i32 n = OVXX::ToCount(table.getSize(factors));
    for (i32 i = 0; i < n; ++i) {
        const OVXX::AIResults<7> p = shape.evaluateCurve(h, N(0.0f), table.getAt(factors, N(static_cast<float>(i))));
        const AIVariable dummy = scene.createRuntimeObject(hScene, S("DummyStandPosition"));
        object.setParent(dummy, parent, B(true));
        object.setTranslation(dummy, p[0], p[1], p[2], 0);
        table.add(dummies, dummy);
    }
}

void PathQueueManagerAI::DestroyStandPosDummies() {
    const AIVariable dummies = Var("tStandPosDummies");
    const AIVariable hScene = object.getScene(GetLinkedObject());
    const i32 n = OVXX::ToCount(table.getSize(dummies));
    for (i32 i = 0; i < n; ++i) {
        scene.destroyRuntimeObject(hScene, table.getAt(dummies, N(static_cast<float>(i))));
    }
    // Emptied only after the loop, which reads the handles by index; afterwards no handle to a
    // destroyed dummy is left for the other handlers to use.
    table.empty(dummies);
}

int PathQueueManagerAI::onUpdateDummies(int, const AIVariable*) {
    // Leaves before the tables are emptied, so without the debug flag the stored factors and
    // blocks stay as they are.
    if (!DebugPath()) {
        return 0;
    }
    const AIVariable h = GetLinkedObject();
    const AIVariable factors = Var("tPriestPathFactorStandPosition");
    const AIVariable blocks = Var("tPriestBlockIndexStandPosition");
    // Both tables are rebuilt from the dummies' present places, one entry each per dummy, which
    // keeps their indices in step. With no dummies both end up empty.
    table.empty(factors);
    table.empty(blocks);
    const AIVariable dummies = Var("tStandPosDummies");
    const i32 n = OVXX::ToCount(table.getSize(dummies));
    for (i32 i = 0; i < n; ++i) {
        const AIVariable dummy = table.getAt(dummies, N(static_cast<float>(i)));
        const OVXX::AIResults<3> at = object.getTranslation(dummy, N(0.0f));
        const AIVariable f = N(FindClosestPathFactor(at[0], at[1], at[2], kClosestFactorSteps));
        table.add(factors, f);
        // The factor is turned back into a point on the curve. The block is looked up under that
        // point, not under the place where the dummy stood, and the dummy is then moved there, so
        // factor, block and dummy agree.
        const OVXX::AIResults<7> p = shape.evaluateCurve(h, N(0.0f), f);
        table.add(blocks, GetBlockIndexUnderPoint(p[0], p[1], p[2]));
        object.setTranslation(dummy, p[0], p[1], p[2], 0);
    }
    return 0;
}

// (bVisible)
int PathQueueManagerAI::onSetDummiesVisible(int count, const AIVariable* arguments) {
    const AIVariable visible = B(Arg(count, arguments, 0).IsTrue());
    const AIVariable dummies = Var("tStandPosDummies");
    const i32 n = OVXX::ToCount(table.getSize(dummies));
    for (i32 i = 0; i < n; ++i) {
        object.setVisible(table.getAt(dummies, N(static_cast<float>(i))), visible);
    }
    return 0;
}

int PathQueueManagerAI::onLogStandPosition(int, const AIVariable*) {
    const AIVariable h = GetLinkedObject();
    const AIVariable factory = scene.getTaggedObject(object.getScene(h), S("SceneManager"));
    const AIVariable names = object.getAIVariable(factory, S("CharacterFactoryAI"), S("htPathNameByHashCode"));
    OVXX::log.message(S("Path "), hashtable.get(names, object.getIDString(h)), S(": "));
    // The loop counts the factors and reads the blocks with the same index, so it relies on the
    // two tables having equal length.
    const AIVariable factors = Var("tPriestPathFactorStandPosition");
    const AIVariable blocks = Var("tPriestBlockIndexStandPosition");
    const i32 n = OVXX::ToCount(table.getSize(factors));
    for (i32 i = 0; i < n; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        OVXX::log.message(S("\tStandPosition "), at, S(". Path Factor: "), table.getAt(factors, at),
                          S(". On the block "), table.getAt(blocks, at), S("."));
    }
    return 0;
}

// Costs nSteps + 1 curve evaluations a call, 101 for each dummy in onUpdateDummies. nSteps must be
// at least 1, since it is the divisor; counting up to and including it makes the path's end, t =
// 1, a candidate.
float PathQueueManagerAI::FindClosestPathFactor(const AIVariable& x, const AIVariable& y, const AIVariable& z,
                                                i32 nSteps) {
    const AIVariable h = GetLinkedObject();
    float best = kLargestFloat;
    float result = 0.0f;
    for (i32 i = 0; i <= nSteps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(nSteps);
        const OVXX::AIResults<7> p = shape.evaluateCurve(h, N(0.0f), N(t));
        const float d = math.vectorLength(p[0] - x, p[1] - y, p[2] - z).ToNumber();
        // A NaN distance fails this comparison and is never chosen. If no sample passes, the
        // result stays 0, the start of the path.
        if (d < best) {
            result = t;
            best = d;
        }
    }
    return result;
}

AIVariable PathQueueManagerAI::GetBlockIndexUnderPoint(const AIVariable& x, const AIVariable& y, const AIVariable& z) {
    const AIVariable hScene = object.getScene(GetLinkedObject());
    const OVXX::AIResults<9> hit =
        scene.castRayCollidersEx(hScene, x, y + 0.2f, z, N(0.0f), N(-1.0f), N(0.0f), N(100.0f));
    // hit[0] is used only when hit[2] is above 0. Its ID string is the key into the tower's table
    // of block indices; with no hit the answer is -1.
    if (hit[2] > N(0.0f)) {
        const AIVariable tower = scene.getTaggedObject(hScene, S("TowerManager"));
        const AIVariable blocks = object.getAIVariable(tower, S("TowerAI"), S("htBlockIndexByCollisionBlockHashCode"));
        return hashtable.get(blocks, object.getIDString(hit[0]));
    }
    return N(-1.0f);
}
