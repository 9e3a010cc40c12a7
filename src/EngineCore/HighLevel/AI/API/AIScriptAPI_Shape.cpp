// The shape family: an object's mesh and its per-object drawing state.
// Mesh basics here: giving the object a mesh or a runtime one, its counts
// and name, opacity, options, layer masks and triangle culling.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIArguments.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIPoints.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Every function in this file starts from this lookup of argument 0 as an object handle. The
// result can be null, so callers test it or pass it to a helper that does.
Object* ObjectOf(const ScriptAPIArguments& args) {
    return args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
}

// The downcast relies on the kind asked for: what is stored under kAttributeShape is taken to be
// an ObjectShapeAttributes. A null object is accepted so that lookups can be chained without a
// test between them.
ObjectShapeAttributes* ShapeOf(const Object* object) {
    return object != nullptr ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                             : nullptr;
}

// The object's shape attribute, made when it has none; null on failure.
ObjectShapeAttributes* EnsureShape(Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (ShapeOf(object) == nullptr) {
        // The result is not read from this call. The attribute is looked up again below, so a
        // creation that failed reaches the caller as null.
        object->CreateAttributes(Object::kAttributeShape, true);
    }
    return ShapeOf(object);
}

// The mesh instance of the object of argument 0, or null.
GFXMeshInstance* InstanceOf(const ScriptAPIArguments& args) {
    const ObjectShapeAttributes* shape = ShapeOf(ObjectOf(args));
    return shape != nullptr ? shape->GetMeshInstance() : nullptr;
}

// Last link of the chain object, shape attribute, mesh instance, mesh. A gap at any link gives
// null, which the count and name functions below turn into 0 or an empty text.
GFXMesh* MeshOf(const ScriptAPIArguments& args) {
    const GFXMeshInstance* instance = InstanceOf(args);
    return instance != nullptr ? instance->GetMesh() : nullptr;
}

// Per subset: vertices (triangles false) or whole triangles.
u32 CountOver(const GFXMesh* mesh, bool triangles) {
    u32 total = 0;
    // The null test sits in the loop condition, so a null mesh runs no pass and the total stays 0.
    for (u32 i = 0; mesh != nullptr && i < mesh->GetSubsetCount(); ++i) {
        const GFXMeshSubset* subset = mesh->GetSubset(i);
        const GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
        const GFXIndexBuffer* indices = subset != nullptr ? subset->GetIndexBuffer() : nullptr;
        const u32 count = vertices != nullptr ? vertices->GetCount() : 0;
        if (!triangles) {
            total += count;
        } else {
            // An indexed subset has a third of its index count in triangles, an unindexed one a
            // third of its vertex count. The division is made per subset, so leftovers are never
            // joined across subsets: two unindexed subsets of 4 and 5 vertices give 1 + 1 = 2, not
            // 9 / 3 = 3.
            total += (indices != nullptr ? indices->GetCount() : count) / 3;
        }
    }
    return total;
}

// Bit argument 1 of a 16-bit mask; bits 16 and above change nothing.
void SetMaskBit(const ScriptAPIArguments& args, bool projector) {
    GFXMeshInstance* instance = InstanceOf(args);
    const u32 bit = args.Unsigned(1);
    // The range test has to come before the shift: shifting a 32-bit value by 32 or more is
    // undefined, and bits 16 to 31 would not fit the mask.
    if (instance == nullptr || bit >= 16) {
        return;
    }
    const u16 mask = projector ? instance->GetProjectorLayerMask() : instance->GetLightLayerMask();
    // The arithmetic is done in unsigned int, hence the cast back to 16 bits. With mask 0x0005,
    // setting bit 1 gives 0x0007 and clearing bit 0 gives 0x0004; the other bits keep their state.
    const u16 value = static_cast<u16>(args.Boolean(2) ? (mask | (1u << bit)) : (mask & ~(1u << bit)));
    if (projector) {
        instance->SetProjectorLayerMask(value);
    } else {
        instance->SetLightLayerMask(value);
    }
}

// Counterpart of SetMaskBit with the same limit of 16 bits. A missing instance and a bit out of
// range both read as false, just like a bit that is clear.
bool GetMaskBit(const ScriptAPIArguments& args, bool projector) {
    const GFXMeshInstance* instance = InstanceOf(args);
    const u32 bit = args.Unsigned(1);
    if (instance == nullptr || bit >= 16) {
        return false;
    }
    const u16 mask = projector ? instance->GetProjectorLayerMask() : instance->GetLightLayerMask();
    return ((mask >> bit) & 1u) != 0;
}

}  // namespace

i32 AIAPI::shape::setMeshOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshOpacity, argc, arguments);
    if (GFXMeshInstance* instance = InstanceOf(args)) {
        const float opacity = ScriptAPI::NumberOrLow(args, 1, 0.0f);
        // Both ends are clamped before the cast, because converting a float outside the range of
        // u8 is undefined. Values in between are truncated, not rounded: 0.5 becomes 127.5, is
        // stored as 127 and is read back by getMeshOpacity as about 0.498.
        instance->SetOpacity(opacity <= 0.0f ? 0 : (opacity >= 1.0f ? 255 : static_cast<u8>(opacity * 255.0f)));
    }
    return 0;
}

i32 AIAPI::shape::getMeshOpacity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshOpacity, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    // Maps the stored byte back to 0..1, so 255 gives 1.0 and 51 gives 0.2. An object without a
    // mesh instance also reports 0, which a script cannot tell from a fully transparent mesh.
    out.Number(instance != nullptr ? instance->GetOpacity() / 255.0f : 0.0f);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMesh* mesh = MeshOf(args);
    out.Unsigned(mesh != nullptr ? mesh->GetSubsetCount() : 0);
    return out.Done();
}

i32 AIAPI::shape::setMeshTriangleCullingEnabled(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshTriangleCullingEnabled, argc, arguments);
    GFXMeshInstance* instance = InstanceOf(args);
    if (instance == nullptr) {
        return 0;
    }
    // Switching off clears the buffers of the whole instance in one call and needs no mesh;
    // switching on works subset by subset.
    if (!args.Boolean(1)) {
        instance->ClearCullingIndexBuffers();
        return 0;
    }
    const GFXMesh* mesh = instance->GetMesh();
    // Covers the subsets of the mesh the instance holds at this moment. Without a mesh nothing is
    // created.
    for (u32 i = 0; mesh != nullptr && i < mesh->GetSubsetCount(); ++i) {
        instance->CreateSubsetCullingIndexBuffer(i);
    }
    return 0;
}

i32 AIAPI::shape::getMesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMesh, argc, arguments);
    ScriptAPIResults out(results);
    out.Handle(AIModelManager::kHandleMesh, MeshOf(args));
    return out.Done();
}

i32 AIAPI::shape::getMeshName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshName, argc, arguments);
    ScriptAPIResults out(results);
    if (const GFXMesh* mesh = MeshOf(args)) {
        out.EngineText(mesh->GetName());
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::shape::getMeshTriangleCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshTriangleCount, argc, arguments);
    ScriptAPIResults out(results);
    out.Unsigned(CountOver(MeshOf(args), true));
    return out.Done();
}

i32 AIAPI::shape::getMeshVertexCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshVertexCount, argc, arguments);
    ScriptAPIResults out(results);
    out.Unsigned(CountOver(MeshOf(args), false));
    return out.Done();
}

// Makes an empty mesh, or a copy of the current one when argument 1 is true, attaches it to the
// object and returns its handle; any failure returns nil. The shape attribute is ensured first, so
// no temporary mesh is created for an object that cannot hold it.
i32 AIAPI::shape::createRuntimeMesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_createRuntimeMesh, argc, arguments);
    ScriptAPIResults out(results);
    ObjectShapeAttributes* shape = EnsureShape(ObjectOf(args));
    ResourceFactory* factory = ResourceFactory::GetInstance();
    GFXMesh* mesh = shape != nullptr && factory != nullptr
                        ? static_cast<GFXMesh*>(factory->CreateTemporaryResource(GFXMesh::kResourceType))
                        : nullptr;
    if (mesh == nullptr) {
        out.Nil();
        return out.Done();
    }
    bool given = false;
    if (GFXMeshInstance* instance = shape->GetMeshInstance()) {
        // Argument 1 is optional: the count is tested before it is read, and leaving it out means
        // no copy.
        const bool copy = args.GetCount() >= 2 && args.Boolean(1);
        // CopyFrom runs only when a copy is wanted and there is a mesh to copy. It must come
        // before SetMesh, after which the instance would no longer hold the source. If the copy
        // fails, the instance keeps its old mesh.
        if (!copy || instance->GetMesh() == nullptr || mesh->CopyFrom(instance->GetMesh())) {
            instance->SetMesh(mesh);
            given = true;
        }
    } else {
        // With no instance there is nothing to copy from, so the copy argument has no effect here.
        given = shape->SetMesh(mesh);
    }
    // The instance keeps the mesh alive from here.
    mesh->Release();
    // The pointer may be used after the release only if the mesh was attached, so the handle is
    // given out on that path alone.
    if (given) {
        out.Handle(AIModelManager::kHandleMesh, mesh);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::shape::setMeshOption(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshOption, argc, arguments);
    if (GFXMeshInstance* instance = InstanceOf(args)) {
        const u32 option = args.Unsigned(1);
        // The argument is a bit mask, not a bit index, so one call can change several options.
        // From 0x5, switching on 0x2 gives 0x7 and switching off 0x4 gives 0x1.
        instance->SetOptions(args.Boolean(2) ? (instance->GetOptions() | option) : (instance->GetOptions() & ~option));
    }
    return 0;
}

i32 AIAPI::shape::getMeshOption(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshOption, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    // True when at least one bit of the argument is set: options 0x1 asked with 0x3 give true, and
    // an argument of 0 gives false.
    out.Boolean(instance != nullptr && (instance->GetOptions() & args.Unsigned(1)) != 0);
    return out.Done();
}

i32 AIAPI::shape::setMeshFirstMaskBit(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshFirstMaskBit, argc, arguments);
    // The first mask is the light layer mask; the second, used with true below, is the projector
    // layer mask.
    SetMaskBit(args, false);
    return 0;
}

i32 AIAPI::shape::getMeshFirstMaskBit(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshFirstMaskBit, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(GetMaskBit(args, false));
    return out.Done();
}

i32 AIAPI::shape::setMeshSecondMaskBit(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSecondMaskBit, argc, arguments);
    SetMaskBit(args, true);
    return 0;
}

i32 AIAPI::shape::getMeshSecondMaskBit(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSecondMaskBit, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(GetMaskBit(args, true));
    return out.Done();
}

i32 AIAPI::shape::setMesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_setMesh, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectOf(args);
    GFXMesh* mesh = object != nullptr ? args.ObjectOf<GFXMesh>(1, AIModelManager::kHandleMesh) : nullptr;
    // The shape attribute is created only once the mesh handle has resolved, so a bad mesh
    // argument does not leave a new attribute on the object.
    ObjectShapeAttributes* shape = mesh != nullptr ? EnsureShape(object) : nullptr;
    bool done = false;
    if (shape != nullptr) {
        // An existing instance is reused and the call reports true without a further check.
        // Otherwise the shape attribute takes the mesh and its own result is reported. A missing
        // object, mesh or shape leaves the answer false.
        if (GFXMeshInstance* instance = shape->GetMeshInstance()) {
            instance->SetMesh(mesh);
            done = true;
        } else {
            done = shape->SetMesh(mesh);
        }
    }
    out.Boolean(done);
    return out.Done();
}
