// The shape family: an object's mesh and its per-object drawing state.
// Mesh basics: giving the object a mesh or a runtime one, its counts and
// name, opacity, options, layer masks and triangle culling. Material
// overrides: per-subset materials and the colour and factor records laid
// over them.

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"
#include "EngineCore/ScriptAPI/ScriptAPIShape.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

using namespace ShapeLookup;

// Per subset: vertices (triangles false) or whole triangles.
u32 CountOver(const GFXMesh* mesh, bool triangles) {
    u32 total = 0;
    // The null test sits in the loop condition, so a null mesh runs no pass and the total stays 0.
    for (u32 i = 0; mesh != nullptr && i < mesh->GetSubsetCount(); ++i) {
        const GFXMeshSubset* subset = mesh->GetSubset(i);
        const GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
        const GFXIndexBuffer* indices = subset != nullptr ? subset->GetIndexBuffer() : nullptr;
        // A subset without a vertex buffer counts as 0 vertices, and without an index buffer as 0
        // triangles too.
        const u32 count = vertices != nullptr ? vertices->GetCount() : 0;
        if (!triangles) {
            // The whole buffer is counted for each subset, so a vertex buffer used by two subsets
            // is counted twice.
            total += count;
        } else {
            // Three indices make a triangle, or three vertices when the subset has no index
            // buffer. The division is done per subset, so leftovers do not add up across subsets:
            // two unindexed subsets of 5 vertices give 1 + 1 = 2, where dividing the sum of 10
            // would give 3.
            total += (indices != nullptr ? indices->GetCount() : count) / 3;
        }
    }
    return total;
}

// Bit argument 1 of a 16-bit mask; bits 16 and above change nothing.
void SetMaskBit(const ScriptAPIArguments& args, bool projector) {
    GFXMeshInstance* instance = InstanceOf(args);
    const u32 bit = args.Unsigned(1);
    if (instance == nullptr || bit >= 16) {
        return;
    }
    // The flag picks one of two separate masks: true for the projector layers, false for the light
    // layers. The script functions call them the second and the first mask.
    const u16 mask = projector ? instance->GetProjectorLayerMask() : instance->GetLightLayerMask();
    // Only the chosen bit changes. With mask 0x0003, setting bit 4 gives 0x0013 and clearing bit 0
    // gives 0x0002. The cast narrows the 32-bit result back to the mask's width.
    const u16 value = static_cast<u16>(args.Boolean(2) ? (mask | (1u << bit)) : (mask & ~(1u << bit)));
    if (projector) {
        instance->SetProjectorLayerMask(value);
    } else {
        instance->SetLightLayerMask(value);
    }
}

// Reads what SetMaskBit writes. No mesh instance, or a bit number past 15, answers false.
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
        // The 0 to 1 range is stored as a byte. The end values are settled by comparison, so the
        // cast only sees numbers strictly between 0 and 1, and the fraction is cut off: 0.5
        // becomes 127.5 and is stored as 127.
        instance->SetOpacity(opacity <= 0.0f ? 0 : (opacity >= 1.0f ? 255 : static_cast<u8>(opacity * 255.0f)));
    }
    return 0;
}

i32 AIAPI::shape::getMeshOpacity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshOpacity, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    // Inverse of the byte scaling, so a value may come back slightly lower than it was set: 0.5 is
    // stored as 127 and reads as about 0.498. An object without a mesh instance answers 0, like a
    // fully transparent one.
    out.Number(instance != nullptr ? instance->GetOpacity() / 255.0f : 0.0f);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMesh* mesh = MeshOf(args);
    // The bound for the subset index that the material functions further down take as argument 1.
    out.Unsigned(mesh != nullptr ? mesh->GetSubsetCount() : 0);
    return out.Done();
}

i32 AIAPI::shape::setMeshTriangleCullingEnabled(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshTriangleCullingEnabled, argc, arguments);
    GFXMeshInstance* instance = InstanceOf(args);
    if (instance == nullptr) {
        return 0;
    }
    // Switching off drops the culling index buffers of the whole instance in one call and does not
    // need a mesh.
    if (!args.Boolean(1)) {
        instance->ClearCullingIndexBuffers();
        return 0;
    }
    const GFXMesh* mesh = instance->GetMesh();
    // Switching on works subset by subset, since each has its own culling index buffer. An
    // instance without a mesh has nothing to build, and the call changes nothing.
    for (u32 i = 0; mesh != nullptr && i < mesh->GetSubsetCount(); ++i) {
        instance->CreateSubsetCullingIndexBuffer(i);
    }
    return 0;
}

i32 AIAPI::shape::getMesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMesh, argc, arguments);
    ScriptAPIResults out(results);
    // The mesh goes to Handle without a null test here, unlike getMeshName, which has to
    // dereference it.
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
    // True selects triangles; getMeshVertexCount passes false to the same helper.
    out.Unsigned(CountOver(MeshOf(args), true));
    return out.Done();
}

i32 AIAPI::shape::getMeshVertexCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshVertexCount, argc, arguments);
    ScriptAPIResults out(results);
    out.Unsigned(CountOver(MeshOf(args), false));
    return out.Done();
}

i32 AIAPI::shape::createRuntimeMesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_createRuntimeMesh, argc, arguments);
    ScriptAPIResults out(results);
    // EnsureShape can give the object shape attributes it did not have, so a script may call this
    // on an object that has no mesh yet.
    ObjectShapeAttributes* shape = EnsureShape(ObjectOf(args));
    ResourceFactory* factory = ResourceFactory::GetInstance();
    // The new mesh arrives with a reference that belongs to this function, which has to release it
    // on the paths below.
    GFXMesh* mesh = shape != nullptr && factory != nullptr
                        ? static_cast<GFXMesh*>(factory->CreateTemporaryResource(GFXMesh::kResourceType))
                        : nullptr;
    if (mesh == nullptr) {
        out.Nil();
        return out.Done();
    }
    // Tracks whether the object took the mesh, which decides both the result and whether the
    // pointer may still be used after the release.
    bool given = false;
    if (GFXMeshInstance* instance = shape->GetMeshInstance()) {
        // The copy flag is optional. With only the object argument the new mesh starts out empty.
        const bool copy = args.GetCount() >= 2 && args.Boolean(1);
        // Read left to right: no copy wanted, nothing to copy from, or a copy that succeeded.
        // CopyFrom has to run before SetMesh because its source is the mesh the instance still
        // holds. If the copy fails, the instance keeps its old mesh and the script gets nil.
        if (!copy || instance->GetMesh() == nullptr || mesh->CopyFrom(instance->GetMesh())) {
            instance->SetMesh(mesh);
            given = true;
        }
    } else {
        // Without an instance there is no earlier mesh to copy, so the copy flag is not looked at,
        // and the shape attributes take the mesh directly.
        given = shape->SetMesh(mesh);
    }
    // The instance keeps the mesh alive from here.
    mesh->Release();
    // When the mesh was not taken, the release above may have dropped its last reference, so the
    // pointer is turned into a handle only when given is true.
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
        // Argument 1 is a bit mask, not a bit number as in the layer mask functions, so one call
        // can change several options. With options 0x5 and argument 0x6, true gives 0x7 and false
        // gives 0x1.
        instance->SetOptions(args.Boolean(2) ? (instance->GetOptions() | option) : (instance->GetOptions() & ~option));
    }
    return 0;
}

i32 AIAPI::shape::getMeshOption(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshOption, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    // True when at least one of the bits in argument 1 is set, not only when they all are. An
    // argument of 0 answers false.
    out.Boolean(instance != nullptr && (instance->GetOptions() & args.Unsigned(1)) != 0);
    return out.Done();
}

i32 AIAPI::shape::setMeshFirstMaskBit(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshFirstMaskBit, argc, arguments);
    // The first mask is the light layer mask.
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
    // The second mask is the projector layer mask.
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
    // The mesh is resolved before the shape is ensured, so a mesh handle that does not resolve
    // leaves the object without new shape attributes.
    GFXMesh* mesh = object != nullptr ? args.ObjectOf<GFXMesh>(1, AIModelManager::kHandleMesh) : nullptr;
    ObjectShapeAttributes* shape = mesh != nullptr ? EnsureShape(object) : nullptr;
    bool done = false;
    if (shape != nullptr) {
        // An existing instance is kept and only its mesh is swapped, which cannot report failure
        // here. Without an instance, the shape attributes take the mesh and say whether that
        // worked.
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

// ---- material overrides

namespace {

using ColorSetter = void (GFXMeshInstance::*)(u32, u32);
using PairSetter = void (GFXMeshInstance::*)(u32, float, float);

// Colour arguments from first (r, g, b, a) packed R << 24 | G << 16 |
// B << 8 | A; each channel 0 at or below 0 (NaN too, reported), 255 at or
// above 1, else truncated.
u32 ColorWord(const ScriptAPIArguments& args, u32 first) {
    // Starts at zero and is shifted left by 8 before each channel is added, so the first argument
    // ends up in the top byte. The arguments (1, 0.5, 0, 1) become 255, 127, 0 and 255, which pack
    // to 0xFF7F00FF.
    u32 word = 0;
    for (u32 i = 0; i < 4; ++i) {
        const float f = ScriptAPI::NumberOrLow(args, first + i, 0.0f);
        // The cast is reached only for numbers strictly between 0 and 1, so a channel stays within
        // its 8 bits and cannot spill into its neighbour.
        const u32 channel = f <= 0.0f ? 0u : (f >= 1.0f ? 255u : static_cast<u32>(f * 255.0f));
        word = (word << 8) | channel;
    }
    return word;
}

// Limits a factor to 0 to 1 and keeps it as a float, since the pair overrides are stored as floats
// and not as bytes.
float Clamped01(const ScriptAPIArguments& args, u32 index) {
    const float f = ScriptAPI::NumberOrLow(args, index, 0.0f);
    return f <= 0.0f ? 0.0f : (f >= 1.0f ? 1.0f : f);
}

// Shared body of the four functions that override one colour of one subset; the member pointer
// says which colour. Argument 1 is the subset and arguments 2 to 5 are r, g, b and a.
void SetSubsetColor(const ScriptAPIArguments& args, ColorSetter setter) {
    if (GFXMeshInstance* instance = InstanceOf(args)) {
        (instance->*setter)(args.Unsigned(1), ColorWord(args, 2));
    }
}

void SetAllColors(const ScriptAPIArguments& args, ColorSetter setter) {
    GFXMeshInstance* instance = InstanceOf(args);
    // The mesh is needed only for its subset count; the colours are stored on the instance, not in
    // the mesh. Without a mesh nothing is set.
    const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    // There is no subset argument here, so the colour starts at argument 1. Packing it once before
    // the loop also means a bad number is read, and reported, once and not once per subset.
    const u32 word = ColorWord(args, 1);
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        (instance->*setter)(i, word);
    }
}

// Shared body of the three factor functions: subset in argument 1, value in argument 2, weight in
// argument 3, both limited to 0 to 1. PutPair returns them in the same order.
void SetPair(const ScriptAPIArguments& args, PairSetter setter) {
    if (GFXMeshInstance* instance = InstanceOf(args)) {
        (instance->*setter)(args.Unsigned(1), Clamped01(args, 2), Clamped01(args, 3));
    }
}

// Unpacks one stored colour into four numbers in the r, g, b, a order that ColorWord takes. The
// member pointer selects the colour field of the subset's override record.
i32 PutColor(ScriptAPIResults& out, const ScriptAPIArguments& args, u32 GFXMeshInstanceOverride::*field) {
    const GFXMeshInstanceOverride* record = RecordOf(InstanceOf(args), args.Unsigned(1));
    // Without a record the word is 0, so the script receives four zeros, the same as for an
    // override set to transparent black.
    const u32 word = record != nullptr ? record->*field : 0u;
    // Shift goes 24, 16, 8, 0. It is unsigned, so a condition such as shift >= 0 would hold
    // forever and the next subtraction would wrap; the loop is left by the break after the lowest
    // byte.
    for (u32 shift = 24;; shift -= 8) {
        out.Number(static_cast<float>((word >> shift) & 0xFFu) / 255.0f);
        if (shift == 0) {
            break;
        }
    }
    return out.Done();
}

i32 PutPair(ScriptAPIResults& out, const ScriptAPIArguments& args, float GFXMeshInstanceOverride::*value,
            float GFXMeshInstanceOverride::*weight, float missing) {
    const GFXMeshInstanceOverride* record = RecordOf(InstanceOf(args), args.Unsigned(1));
    // The caller supplies the value to report when the subset has no override record. The weight
    // is then 0, so a script can look at the second number to see that no override applies.
    out.Number(record != nullptr ? record->*value : missing);
    out.Number(record != nullptr ? record->*weight : 0.0f);
    return out.Done();
}

// The material named by argument index, with a reference; null when it
// cannot be had.
GFXMaterial* FetchMaterial(const ScriptAPIArguments& args, u32 index) {
    // Passing the material's resource type to FetchResource is what makes the cast valid. The
    // caller has to release a non-null result once it has handed it on.
    return static_cast<GFXMaterial*>(FetchResource(args, index, GFXMaterial::kResourceType));
}

}  // namespace

i32 AIAPI::shape::overrideMeshSubsetMaterial(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterial, argc, arguments);
    GFXMeshInstance* instance = InstanceOf(args);
    if (instance == nullptr) {
        return 0;
    }
    const u32 subset = args.Unsigned(1);
    // No name is a request to remove the override, and null does that. A name whose material
    // cannot be fetched is a different case: it falls through both branches and leaves the subset
    // as it was.
    if (NoName(args, 2)) {
        instance->SetSubsetMaterial(subset, nullptr);
    } else if (GFXMaterial* material = FetchMaterial(args, 2)) {
        instance->SetSubsetMaterial(subset, material);
        // Gives back the reference from FetchMaterial. This has to come after SetSubsetMaterial,
        // so that the material is still held while the instance takes it.
        material->Release();
    }
    return 0;
}

i32 AIAPI::shape::getMeshSubsetMaterialName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialName, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    // The material is only looked at here and not released, unlike one that comes from
    // FetchMaterial.
    const GFXMaterial* material = instance != nullptr ? instance->GetSubsetMaterial(args.Unsigned(1)) : nullptr;
    if (material != nullptr) {
        out.EngineText(material->GetName());
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::shape::overrideMeshMaterial(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterial, argc, arguments);
    GFXMeshInstance* instance = InstanceOf(args);
    const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    // Checked before the material is fetched, so no resource is requested for a mesh with no
    // subset to receive it.
    if (mesh == nullptr || mesh->GetSubsetCount() == 0) {
        return 0;
    }
    GFXMaterial* material = NoName(args, 1) ? nullptr : FetchMaterial(args, 1);
    // A null material has two meanings: no name was given, which clears the overrides, or the
    // fetch failed. The second NoName test separates them, so a failed fetch leaves the current
    // materials in place.
    if (material == nullptr && !NoName(args, 1)) {
        return 0;
    }
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        instance->SetSubsetMaterial(i, material);
    }
    if (material != nullptr) {
        // One fetch gave one reference, so there is one release, placed after the loop because the
        // material must stay held until the last subset has been set.
        material->Release();
    }
    return 0;
}

i32 AIAPI::shape::compareMeshSubsetMaterial(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_compareMeshSubsetMaterial, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    const GFXMaterial* material = instance != nullptr ? instance->GetSubsetMaterial(args.Unsigned(1)) : nullptr;
    const char* name = args.Text(2);
    // The comparison is by name, not by resource identity. A subset without a material, or an
    // argument that is not text, answers false.
    out.Boolean(material != nullptr && name != nullptr && material->GetName().EqualsCString(name));
    return out.Done();
}

i32 AIAPI::shape::overrideMeshSubsetMaterialEmissive(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialEmissive, argc, arguments);
    // The setters are told apart by number: 0 serves emissive, 1 ambient, 2 diffuse and 3
    // specular. The whole-mesh functions further down use the same numbering, so the two groups
    // must be kept in step.
    SetSubsetColor(args, &GFXMeshInstance::SetSubsetColorOverride0);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialAmbient(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialAmbient, argc, arguments);
    SetSubsetColor(args, &GFXMeshInstance::SetSubsetColorOverride1);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialDiffuse(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialDiffuse, argc, arguments);
    SetSubsetColor(args, &GFXMeshInstance::SetSubsetColorOverride2);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialSpecular(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialSpecular, argc, arguments);
    SetSubsetColor(args, &GFXMeshInstance::SetSubsetColorOverride3);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialFactorsA(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialFactorsA, argc, arguments);
    // Factors A are the opacity and its weight.
    SetPair(args, &GFXMeshInstance::SetSubsetOpacityOverride);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialFactorsB(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialFactorsB, argc, arguments);
    // Factors B are the alpha reference and its weight.
    SetPair(args, &GFXMeshInstance::SetSubsetAlphaReferenceOverride);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialFactorsC(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialFactorsC, argc, arguments);
    // Factors C are the blend factor and its weight.
    SetPair(args, &GFXMeshInstance::SetSubsetBlendFactorOverride);
    return 0;
}

i32 AIAPI::shape::getMeshSubsetMaterialEmissiveOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEmissiveOverride, argc, arguments);
    ScriptAPIResults out(results);
    // The getters name the record's field directly, where the setters go through numbered methods
    // of the instance.
    return PutColor(out, args, &GFXMeshInstanceOverride::emissiveColor);
}

i32 AIAPI::shape::getMeshSubsetMaterialAmbientOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialAmbientOverride, argc, arguments);
    ScriptAPIResults out(results);
    return PutColor(out, args, &GFXMeshInstanceOverride::ambientColor);
}

i32 AIAPI::shape::getMeshSubsetMaterialDiffuseOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialDiffuseOverride, argc, arguments);
    ScriptAPIResults out(results);
    return PutColor(out, args, &GFXMeshInstanceOverride::diffuseColor);
}

i32 AIAPI::shape::getMeshSubsetMaterialSpecularOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialSpecularOverride, argc, arguments);
    ScriptAPIResults out(results);
    return PutColor(out, args, &GFXMeshInstanceOverride::specularColor);
}

i32 AIAPI::shape::getMeshSubsetMaterialFactorsAOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialFactorsAOverride, argc, arguments);
    ScriptAPIResults out(results);
    // Without a record the opacity reads as 1 with weight 0, meaning fully opaque and not
    // overridden.
    return PutPair(out, args, &GFXMeshInstanceOverride::opacity, &GFXMeshInstanceOverride::opacityWeight, 1.0f);
}

i32 AIAPI::shape::getMeshSubsetMaterialFactorsBOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialFactorsBOverride, argc, arguments);
    ScriptAPIResults out(results);
    // The alpha reference falls back to 0, unlike the other two pairs, which fall back to 1.
    return PutPair(out, args, &GFXMeshInstanceOverride::alphaReference, &GFXMeshInstanceOverride::alphaReferenceWeight,
                   0.0f);
}

i32 AIAPI::shape::getMeshSubsetMaterialFactorsCOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialFactorsCOverride, argc, arguments);
    ScriptAPIResults out(results);
    // The blend factor reads as 1 with weight 0 when the subset has no record.
    return PutPair(out, args, &GFXMeshInstanceOverride::blendFactor, &GFXMeshInstanceOverride::blendFactorWeight, 1.0f);
}

i32 AIAPI::shape::overrideMeshMaterialEmissive(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialEmissive, argc, arguments);
    // Same setter as the per-subset emissive function, applied to the subsets the mesh has at this
    // moment. A mesh given to the object later is not covered by this call.
    SetAllColors(args, &GFXMeshInstance::SetSubsetColorOverride0);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialAmbient(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialAmbient, argc, arguments);
    SetAllColors(args, &GFXMeshInstance::SetSubsetColorOverride1);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialDiffuse(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialDiffuse, argc, arguments);
    SetAllColors(args, &GFXMeshInstance::SetSubsetColorOverride2);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialSpecular(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialSpecular, argc, arguments);
    SetAllColors(args, &GFXMeshInstance::SetSubsetColorOverride3);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialSpecularFactors(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialSpecularFactors, argc, arguments);
    // Arguments 2 and 3 are passed on without Clamped01, since these two factors are stored as
    // bytes and limited by the instance, not as floats like the factor pairs.
    if (GFXMeshInstance* instance = InstanceOf(args)) {
        // The instance stores trunc(x * 255) clamped to a byte.
        instance->SetSubsetSpecularFactors(args.Unsigned(1), ScriptAPI::NumberOrLow(args, 2, 0.0f),
                                           ScriptAPI::NumberOrLow(args, 3, 0.0f));
    }
    return 0;
}

i32 AIAPI::shape::getMeshSubsetMaterialSpecularFactorsOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialSpecularFactorsOverride, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshInstance* instance = InstanceOf(args);
    // The instance is kept in its own variable because the fallback below has to tell a missing
    // instance from a missing record.
    const GFXMeshInstanceOverride* record = RecordOf(instance, args.Unsigned(1));
    if (record != nullptr) {
        // Bytes are scaled back to 0 to 1, so a factor set to 0.5 is stored as 127 and reads as
        // about 0.498.
        out.Number(record->specularFactors[0] / 255.0f);
        out.Number(record->specularFactors[1] / 255.0f);
    } else {
        // Two fallbacks: an instance whose subset has no record answers 0 and 0, while an object
        // without an instance answers 1 and 0.
        out.Number(instance != nullptr ? 0.0f : 1.0f);
        out.Number(0.0f);
    }
    return out.Done();
}
