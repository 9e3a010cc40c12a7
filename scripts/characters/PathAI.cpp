/*
 * Turns the sub-objects of the linked object into the points of one curve and measures it.
 * onCreateCurve rebuilds that curve, stores its length in nLength and passes it on to the queue
 * model on the same object. onComputeBlockDependance then walks the finished curve and logs which
 * tower blocks lie under it, so the curve has to be created first. The object stays hidden unless
 * the debug setting or onSetVisible shows it.
 */
#include "characters/PathAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::group;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::shape;

namespace {

using namespace model_helpers;

// Curve 0 of a path: Catmull-Rom through the way points.
constexpr float kPathCurveType = 3.0f;
// The number of steps, not of points: the loop includes both ends and evaluates 201 positions,
// 0.005 apart.
constexpr int kDependanceSamples = 200;
// Surface of the tower's collision blocks.
constexpr float kBlockSurface = 2.0f;

}  // namespace

const OVXX::StateDescriptor* PathAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PathAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<PathAI, &PathAI::onInit>},
        {"onSetVisible", &OVXX::Thunk<PathAI, &PathAI::onSetVisible>},
        {"onCreateCurve", &OVXX::Thunk<PathAI, &PathAI::onCreateCurve>},
        {"onComputeBlockDependance", &OVXX::Thunk<PathAI, &PathAI::onComputeBlockDependance>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PathAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nLength", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PathAI)

int PathAI::onInit(int, const AIVariable*) {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    if (!peltoSave::getSessionBool(debug, S("bDebugPath")).IsTrue()) {
        object.setVisible(GetLinkedObject(), B(false));
    }
    return 0;
}

// (bVisible)
int PathAI::onSetVisible(int count, const AIVariable* arguments) {
    object.setVisible(GetLinkedObject(), B(Arg(count, arguments, 0).IsTrue()));
    return 0;
}

int PathAI::onCreateCurve(int, const AIVariable*) {
    const AIVariable h = GetLinkedObject();
    const AIVariable curve = N(0.0f);
    // Removing the old curve lets the new one take index 0 again, the index used by the calls
    // below. Without it a second call would add its points to the old curve.
    if (!(shape.getCurveCount(h) == 0.0f)) {
        shape.removeCurve(h, curve);
    }
    shape.addCurve(h, N(kPathCurveType));
    shape.setCurveStartColor(h, curve, N(1.0f), N(0.0f), N(0.0f));
    shape.setCurveEndColor(h, curve, N(1.0f), N(0.0f), N(0.0f));
    shape.setCurveStartOpacity(h, curve, N(1.0f));
    shape.setCurveEndOpacity(h, curve, N(1.0f));
    const i32 points = OVXX::ToCount(group.getSubObjectCount(h));
    // The order of the sub-objects is the order of the points, so rearranging them changes the
    // shape and length of the path.
    for (i32 i = 0; i < points; ++i) {
        const OVXX::AIResults<3> p = object.getTranslation(group.getSubObjectAt(h, N(static_cast<float>(i))), N(0.0f));
        shape.addCurvePoint(h, curve, p[0], p[1], p[2]);
    }
    const AIVariable length = SetVariable(S("nLength"), shape.getCurveLength(h, curve));
    // This model counts as one, so the length is sent only when the object carries at least one
    // more.
    if (object.getAIModelCount(h) > N(1.0f)) {
        object.sendEvent(h, S("PathQueueManagerAI"), S("onSetPathDistance"), length);
    }
    return 0;
}

int PathAI::onComputeBlockDependance(int, const AIVariable*) {
    const AIVariable h = GetLinkedObject();
    const AIVariable hScene = object.getScene(h);
    const AIVariable tower = scene.getTaggedObject(hScene, S("TowerManager"));
    const AIVariable blocks = object.getAIVariable(tower, S("TowerAI"), S("htBlockIndexByCollisionBlockHashCode"));
    const AIVariable factory = scene.getTaggedObject(hScene, S("SceneManager"));
    const AIVariable names = object.getAIVariable(factory, S("CharacterFactoryAI"), S("htPathNameByHashCode"));
    OVXX::log.message(S("Path "), hashtable.get(names, object.getIDString(h)), S(": "));

    // No block has been met yet, so the first change logs block -1 as the one before it.
    AIVariable lastBlock = N(-1.0f);
    AIVariable lastFactor = OVXX::kNil;
    for (int i = 0; i <= kDependanceSamples; ++i) {
        const AIVariable f = N(static_cast<float>(i) / static_cast<float>(kDependanceSamples));
        const OVXX::AIResults<7> p = shape.evaluateCurve(h, N(0.0f), f);
        // The ray starts 0.2 above the curve, so a point lying right on the ground still hits it,
        // and goes straight down for up to 100.
        const OVXX::AIResults<9> hit =
            scene.castRayCollidersEx(hScene, p[0], p[1] + 0.2f, p[2], N(0.0f), N(-1.0f), N(0.0f), N(100.0f));
        if (hit[2] == kBlockSurface) {
            const AIVariable b = hashtable.get(blocks, object.getIDString(hit[0]));
            // A line is written only when the block changes, and it names the block just left with
            // the factor of the previous sample. A change found at sample 50, factor 0.25, logs
            // 0.245.
            if (b != lastBlock) {
                OVXX::log.message(S("\tDependance block: "), lastBlock, S(". Max Path Factor: "), lastFactor);
                lastBlock = b;
            }
        }
        lastFactor = f;
    }
    // The loop logs a block only once the path leaves it, so the last one is written here, with
    // the end of the path as its factor.
    OVXX::log.message(S("\tDependance block: "), lastBlock, S(". Max Path Factor: "), N(1.0f));
    OVXX::log.message(S("End Path "));
    OVXX::log.message(S(""));
    return 0;
}
