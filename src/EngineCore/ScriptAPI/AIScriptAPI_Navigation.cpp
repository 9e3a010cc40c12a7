// The navigation family: an object's navigation controller (targets,
// speed, height, path) and the nodes of its scene's navigation mesh. The
// controller moves the object in its own update; these functions only
// place it on a node or change its height.
//
// Sections: helpers; targets and placement; controller settings and
// readings; path; mesh nodes.

#include <cfloat>
#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

Object* ObjectArg(const ScriptAPIArguments& args, u32 index) {
    // The index is a parameter because some functions take a second object, the target, in
    // argument 1.
    return args.ObjectOf<Object>(index, AIModelManager::kHandleObject);
}

// The controller of argument 0's object when it has one (controller bit
// 0x100), else null.
NAVController* Controller(const ScriptAPIArguments& args) {
    const Object* object = ObjectArg(args, 0);
    // The flag is tested before the controller is fetched, so functions that start here act only
    // on objects that already navigate. setNearestNode doesn't use this helper, because it has to
    // work on objects without a controller.
    if (object == nullptr || (object->GetControllerFlags() & Object::kControllerNavigation) == 0) {
        return nullptr;
    }
    return object->GetNavigationController();
}

// The number of the argument (nil reads 0); false, reported, when it is
// NaN or infinite.
bool Finite(const ScriptAPIArguments& args, u32 index, float* out) {
    *out = args.Number(index);
    // The value is written even when the answer is false, so callers must not use it after a
    // failure.
    if (!std::isfinite(*out)) {
        args.Report(index, BadArgument::kNotFinite);
        return false;
    }
    return true;
}

SceneNavigationMesh* MeshOf(const Scene* scene) {
    return scene != nullptr ? scene->GetNavigationMesh() : nullptr;
}

SceneNavigationMesh* SceneMesh(const ScriptAPIArguments& args) {
    return MeshOf(args.ObjectOf<Scene>(0, AIModelManager::kHandleScene));
}

// A node number: numbers only, truncated (negative and NaN give 0).
u32 NodeNumber(const ScriptAPIArguments& args, u32 index) {
    // A string or nil also gives 0, and 0 is a valid node number in any mesh that has nodes.
    // Callers can't tell such an argument from a real 0.
    return args.Get(index).type == Value::kTypeNumber ? args.Unsigned(index) : 0;
}

// A node number that may also be a numeric string.
u32 NodeOrText(const ScriptAPIArguments& args, u32 index) {
    const u8 type = args.Get(index).type;
    return type == Value::kTypeNumber || type == Value::kTypeString ? args.Unsigned(index) : 0;
}

// The controller's signed node index for a script number: numbers past the
// signed range stay outside any mesh instead of wrapping to -1 ("none").
i32 NodeIndex(u32 node) {
    // 4294967295 becomes 2147483647, where a plain cast would give -1.
    return node > static_cast<u32>(INT32_MAX) ? INT32_MAX : static_cast<i32>(node);
}

// The mesh node when the index lies inside the mesh.
const SceneNavigationMesh::NavigationNode* MeshNode(const SceneNavigationMesh* mesh, u32 node) {
    // A null mesh and a number past the end both give null, and the node is addressed only after
    // both tests pass. The pointer leads into the mesh's own data, so use it at once and don't
    // keep it.
    return mesh != nullptr && node < mesh->GetNodeCount() ? &mesh->GetNavigationNode(node) : nullptr;
}

// Scripts never see the internal negative index; they get nil instead. Node 0 is a real node and
// is answered as a number.
void NodeOrNil(ScriptAPIResults& out, i32 node) {
    if (node < 0) {
        out.Nil();
    } else {
        out.Signed(node);
    }
}

// The target's world position, used by both nearest-node searches. The object is used untested, so
// callers must have ruled out null.
Vector3 GlobalTranslation(const Object* object) {
    Vector3 at;
    object->GetTransform().GetGlobalTranslation(at);
    return at;
}

}  // namespace

// [SECTION] targets and placement

i32 AIAPI::navigation::setTargetNode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_setTargetNode, argc, arguments);
    ScriptAPIResults out(results);
    NAVController* nav = Controller(args);
    // The number isn't compared with the mesh here; SetCurrentNode's own answer decides what the
    // script gets. Without a controller the answer is false.
    out.Boolean(nav != nullptr && nav->SetCurrentNode(NodeIndex(NodeNumber(args, 1))));
    return out.Done();
}

i32 AIAPI::navigation::setRandomTargetNode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_setRandomTargetNode, argc, arguments);
    ScriptAPIResults out(results);
    NAVController* nav = Controller(args);
    // Each lookup runs only if the one before it succeeded, and a gap anywhere ends as node -1.
    // The object is fetched again because Controller hands back only the controller.
    const Object* object = nav != nullptr ? ObjectArg(args, 0) : nullptr;
    const SceneNavigationMesh* mesh = object != nullptr ? MeshOf(object->GetScene()) : nullptr;
    // The choice is limited by the controller's region, so the controller has to be known before a
    // node can be picked.
    const i32 node = mesh != nullptr ? mesh->GetRandomNode(nav->GetRegion()) : -1;
    // A node of 0 or more also proves that nav is not null, so it needs no test of its own here.
    out.Boolean(node >= 0 && nav->SetCurrentNode(node));
    return out.Done();
}

// Takes the node nearest to another object's position as the new target. The search covers the
// mesh of the moving object's scene, not the target's, and stays within the controller's region.
i32 AIAPI::navigation::setNearestTargetNode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_setNearestTargetNode, argc, arguments);
    ScriptAPIResults out(results);
    NAVController* nav = Controller(args);
    const Object* object = nav != nullptr ? ObjectArg(args, 0) : nullptr;
    const Object* target = object != nullptr ? ObjectArg(args, 1) : nullptr;
    // Testing target is enough: it is null whenever the controller or the moving object is
    // missing, so object can be used here.
    const SceneNavigationMesh* mesh = target != nullptr ? MeshOf(object->GetScene()) : nullptr;
    const i32 node = mesh != nullptr ? mesh->FindNearestNodeInCluster(GlobalTranslation(target), nav->GetRegion()) : -1;
    out.Boolean(node >= 0 && nav->SetCurrentNode(node));
    return out.Done();
}

// Places the object directly on the mesh node found for the target's position, or takes it off the
// mesh when there is no target. Unlike the setTarget functions it creates a missing controller, so
// it can be the first navigation call for an object.
i32 AIAPI::navigation::setNearestNode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_setNearestNode, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArg(args, 0);
    if (object == nullptr) {
        out.Boolean(false);
        return out.Done();
    }
    const Object* target = args.IsNil(1) ? nullptr : ObjectArg(args, 1);
    // An explicit nil and an argument that yields no object are handled alike: both take the
    // object off the mesh.
    if (target == nullptr) {
        // Off the mesh.
        if (NAVController* nav = object->GetNavigationController()) {
            nav->PlaceOnNode(-1);
        }
        // An object without a controller has nothing to leave, so the answer is true for it too.
        // No controller is created just to say so.
        out.Boolean(true);
        return out.Done();
    }
    const SceneNavigationMesh* mesh = MeshOf(object->GetScene());
    // The mesh is checked first, so an object in a scene without one gets no controller. If the
    // search below then finds no node, the new controller remains but the object isn't placed.
    NAVController* nav = mesh != nullptr ? object->CreateNavigationController() : nullptr;
    // This search takes no region, unlike the one in setNearestTargetNode, since the object may be
    // new to the mesh.
    const i32 node = nav != nullptr ? mesh->FindNode(GlobalTranslation(target)) : -1;
    if (node >= 0) {
        nav->PlaceOnNode(node);
    }
    out.Boolean(node >= 0);
    return out.Done();
}

// [SECTION] controller settings and readings

i32 AIAPI::navigation::setAcceleration(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_setAcceleration, argc, arguments);
    if (NAVController* nav = Controller(args)) {
        nav->SetAcceleration(args.Number(1));
    }
    return 0;
}

i32 AIAPI::navigation::getAcceleration(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getAcceleration, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    out.Number(nav != nullptr ? nav->GetAcceleration() : 0.0f);
    return out.Done();
}

i32 AIAPI::navigation::setSpeedLimit(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_setSpeedLimit, argc, arguments);
    if (NAVController* nav = Controller(args)) {
        const float speed = args.Number(1);
        // Negative numbers become 0, and so does NaN, because every comparison with NaN is false.
        // Writing the test as speed < 0 ? 0 : speed would let NaN through.
        nav->SetSpeedLimit(speed > 0.0f ? speed : 0.0f);
    }
    return 0;
}

i32 AIAPI::navigation::getSpeedLimit(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getSpeedLimit, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    out.Number(nav != nullptr ? nav->GetSpeedLimit() : 0.0f);
    return out.Done();
}

i32 AIAPI::navigation::setHeightOffset(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_setHeightOffset, argc, arguments);
    NAVController* nav = Controller(args);
    float offset = 0.0f;
    // The object moves by the change: a non-finite one is refused.
    if (nav != nullptr && Finite(args, 1, &offset)) {
        nav->SetHeightOffset(offset);
    }
    return 0;
}

i32 AIAPI::navigation::getHeightOffset(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getHeightOffset, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    out.Number(nav != nullptr ? nav->GetHeightOffset() : 0.0f);
    return out.Done();
}

i32 AIAPI::navigation::getNode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getNode, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    // Nil stands both for an object without a controller and for one that is on no node.
    NodeOrNil(out, nav != nullptr ? nav->GetCurrentNode() : -1);
    return out.Done();
}

i32 AIAPI::navigation::getTargetNode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getTargetNode, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    NodeOrNil(out, nav != nullptr ? nav->GetTargetNode() : -1);
    return out.Done();
}

i32 AIAPI::navigation::getTargetNodeDistance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getTargetNodeDistance, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    // 0 is also the answer without a controller, so a script shouldn't read it alone as "arrived";
    // getTargetNode tells whether there is a target.
    out.Number(nav != nullptr ? nav->GetTargetDistance() : 0.0f);
    return out.Done();
}

i32 AIAPI::navigation::getSpeed(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getSpeed, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    out.Number(nav != nullptr ? nav->GetSpeed() : 0.0f);
    return out.Done();
}

i32 AIAPI::navigation::getVelocity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getVelocity, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    // A missing controller gives a zero vector, so the script receives three numbers in either
    // case and can assign them without a nil check.
    const Vector3 v = nav != nullptr ? nav->GetVelocity() : Vector3{0.0f, 0.0f, 0.0f};
    out.Number(v.x);
    out.Number(v.y);
    out.Number(v.z);
    return out.Done();
}

i32 AIAPI::navigation::setNodeWaitTimeout(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_setNodeWaitTimeout, argc, arguments);
    if (NAVController* nav = Controller(args)) {
        nav->SetNodeWaitTimeout(args.Number(1));
    }
    return 0;
}

i32 AIAPI::navigation::getNodeWaitTimeout(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getNodeWaitTimeout, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    out.Number(nav != nullptr ? nav->GetNodeWaitTimeout() : 0.0f);
    return out.Done();
}

// [SECTION] path

i32 AIAPI::navigation::setPathMaxLength(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_setPathMaxLength, argc, arguments);
    if (NAVController* nav = Controller(args)) {
        nav->SetPathMaxLength(args.Number(1));
    }
    return 0;
}

i32 AIAPI::navigation::getPathMaxLength(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getPathMaxLength, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    // Without a controller the answer is the largest float, not 0 as in the other number getters,
    // so it reads as "no limit" and not as "no path allowed".
    out.Number(nav != nullptr ? nav->GetPathMaxLength() : FLT_MAX);
    return out.Done();
}

i32 AIAPI::navigation::getPathNodeCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getPathNodeCount, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    out.Unsigned(nav != nullptr ? nav->GetPath().GetCount() : 0);
    return out.Done();
}

// Positions start at 0 and run to getPathNodeCount minus 1. Outside that range, or without a
// controller, the answer is nil.
i32 AIAPI::navigation::getPathNodeAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getPathNodeAt, argc, arguments);
    ScriptAPIResults out(results);
    const NAVController* nav = Controller(args);
    // The helper is used here for a position in the path, not for a node number. Text that is a
    // number works too; other types give 0, the first path entry.
    const u32 index = NodeOrText(args, 1);
    if (nav != nullptr && index < nav->GetPath().GetCount()) {
        NodeOrNil(out, nav->GetPath()[index]);
    } else {
        out.Nil();
    }
    return out.Done();
}

// [SECTION] mesh nodes

i32 AIAPI::navigation::enableNodesInBox(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_enableNodesInBox, argc, arguments);
    SceneNavigationMesh* mesh = SceneMesh(args);
    if (mesh == nullptr) {
        return 0;
    }
    float corners[6];
    for (u32 i = 0; i < 6; ++i) {
        // All six numbers are read before the mesh is touched, so one bad coordinate leaves every
        // node as it was. Only the first bad one is reported.
        if (!Finite(args, 1 + i, &corners[i])) {
            return 0;
        }
    }
    Box box;
    // The corners may come in any order, since each axis is sorted by itself. Corners (5, 0, 2)
    // and (1, 3, -4) give min (1, 0, -4) and max (5, 3, 2).
    box.min = {std::fmin(corners[0], corners[3]), std::fmin(corners[1], corners[4]), std::fmin(corners[2], corners[5])};
    box.max = {std::fmax(corners[0], corners[3]), std::fmax(corners[1], corners[4]), std::fmax(corners[2], corners[5])};
    mesh->EnableNodesInBox(box, args.Boolean(7));
    return 0;
}

i32 AIAPI::navigation::enableNode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::navigation_enableNode, argc, arguments);
    SceneNavigationMesh* mesh = SceneMesh(args);
    const u32 node = NodeNumber(args, 1);
    // MeshNode serves only as the range test here, and it covers a missing mesh as well. The
    // change itself goes through the mesh, which takes the index.
    if (MeshNode(mesh, node) != nullptr) {
        // The mesh stores the opposite of what the script passes: enabling a node clears
        // kNodeDisabled and disabling it sets the flag.
        mesh->SetNodeFlag(static_cast<i32>(node), NAVMesh::kNodeDisabled, !args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::navigation::getNodeTranslation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_getNodeTranslation, argc, arguments);
    ScriptAPIResults out(results);
    const SceneNavigationMesh::NavigationNode* node = MeshNode(SceneMesh(args), NodeOrText(args, 1));
    if (node != nullptr) {
        out.Number(node->position.x);
        out.Number(node->position.y);
        out.Number(node->position.z);
    } else {
        // Three nils match the three numbers of the other branch, so the count of results stays
        // the same.
        out.Nil();
        out.Nil();
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::navigation::isNodeOnBorder(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_isNodeOnBorder, argc, arguments);
    ScriptAPIResults out(results);
    const SceneNavigationMesh::NavigationNode* node = MeshNode(SceneMesh(args), NodeOrText(args, 1));
    // False also covers a node outside the mesh, so it doesn't prove that the node exists.
    out.Boolean(node != nullptr && (node->flags & SceneNavigationMesh::kNodeBorder) != 0);
    return out.Done();
}

i32 AIAPI::navigation::isNodeEnabled(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_isNodeEnabled, argc, arguments);
    ScriptAPIResults out(results);
    const SceneNavigationMesh::NavigationNode* node = MeshNode(SceneMesh(args), NodeOrText(args, 1));
    // The stored flag means disabled, so it is tested for being clear. The null test comes first,
    // so a node outside the mesh is not enabled.
    out.Boolean(node != nullptr && (node->flags & NAVMesh::kNodeDisabled) == 0);
    return out.Done();
}

i32 AIAPI::navigation::isNodeFree(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::navigation_isNodeFree, argc, arguments);
    ScriptAPIResults out(results);
    const SceneNavigationMesh::NavigationNode* node = MeshNode(SceneMesh(args), NodeOrText(args, 1));
    // Free means only that the reserved flag is clear. The disabled flag isn't looked at, so a
    // disabled node can still be free; a script that needs both has to ask isNodeEnabled too.
    out.Boolean(node != nullptr && (node->flags & NAVMesh::kNodeReserved) == 0);
    return out.Done();
}
