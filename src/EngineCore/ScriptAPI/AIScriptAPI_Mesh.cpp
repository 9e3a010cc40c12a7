// The mesh family: subsets, vertex and index buffers, locks, single
// elements and bulk copies (the first half), then whole-subset geometry:
// normals, tangents, expansion, blends and bounds (the second half).
//
// Index buffer numbering: 0 is the base buffer, n >= 1 level of detail n.
// Element and index functions check the handle, subset, buffer, lock,
// range and element before they touch memory; a failed check does nothing
// (getters give nil) and is reported as a bad argument.

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

constexpr u32 kLogScripting = 5;
// Vertex and index counts a script may ask for.
constexpr u32 kMaxCount = 1u << 20;
// Radius of the sphere around the largest box (-9999999 to 9999999).
constexpr float kUnboundedRadius = 17320506.0f;

// The handle is read from argument index (counted from 0) and resolved as a mesh handle; the
// callers treat null as "no mesh". Blends pass 2 and 4 here to reach their two source meshes.
GFXMesh* Mesh(const ScriptAPIArguments& args, u32 index = 0) {
    return args.ObjectOf<GFXMesh>(index, AIModelManager::kHandleMesh);
}

// The subset number is taken from the argument right after the mesh handle, so meshIndex 0 reads
// arguments 0 and 1. Null can mean a handle that gave no mesh or a number that gave no subset;
// LockedElement has to tell these two apart before it reports.
GFXMeshSubset* Subset(const ScriptAPIArguments& args, u32 meshIndex = 0) {
    GFXMesh* mesh = Mesh(args, meshIndex);
    return mesh != nullptr ? mesh->GetSubset(args.Unsigned(meshIndex + 1)) : nullptr;
}

// Levels of detail the subset counts (none without the level flag).
u32 LevelCount(const GFXMeshSubset& subset) {
    // The stored count is used only when the level flag is set. IndexBuffer and the create and
    // destroy functions take their level limits from here, so they agree on which levels exist.
    return (subset.GetFlags() & GFXMeshSubset::kFlagLODs) != 0 ? subset.GetLODCount() : 0;
}

// Index buffer nLOD of the subset, or null.
GFXIndexBuffer* IndexBuffer(const GFXMeshSubset* subset, u32 level) {
    if (subset == nullptr) {
        return nullptr;
    }
    if (level == 0) {
        return subset->GetIndexBuffer();
    }
    return level <= LevelCount(*subset) ? subset->GetLOD(level - 1).indices : nullptr;
}

// The locked vertex buffer of the subset at position 1, with vertex
// (position 2) in range and the element present; null otherwise
// (reported).
u8* LockedElement(const ScriptAPIArguments& args, i8 GFXVertexFormat::*element, u32 elementArgument = 0) {
    GFXMeshSubset* subset = Subset(args);
    if (subset == nullptr) {
        // Argument 1 is blamed only if the handle does give a mesh; otherwise the fault lies with
        // argument 0, not with the subset number.
        if (args.ObjectOf<GFXMesh>(0, AIModelManager::kHandleMesh) != nullptr) {
            args.Report(1, BadArgument::kOutOfRange);
        }
        return nullptr;
    }
    GFXVertexBuffer* vertices = subset->GetVertexBuffer();
    // A null lock pointer means the buffer is not locked, so the script has to call
    // lockSubsetVertexData before it uses single elements.
    if (vertices == nullptr || vertices->GetLockPointer() == nullptr) {
        args.Report(1, BadArgument::kOutOfRange);
        return nullptr;
    }
    const u32 vertex = args.Unsigned(2);
    if (vertex >= vertices->GetCount()) {
        args.Report(2, BadArgument::kOutOfRange);
        return nullptr;
    }
    const i8 offset = vertices->GetLayout().*element;
    // Offsets are signed so that a negative one can mark an element the vertex layout does not
    // have.
    if (offset < 0) {
        args.Report(elementArgument != 0 ? elementArgument : 1, BadArgument::kOutOfRange);
        return nullptr;
    }
    // Vertices are interleaved: with a stride of 32 and an offset of 12, vertex 3 has its element
    // at byte 3 * 32 + 12 = 108. The cast widens the product to size_t before the multiplication.
    return vertices->GetLockPointer() + static_cast<size_t>(vertex) * vertices->GetStride() + offset;
}

// The locked index buffer nLOD (position 2) with entry (position 3) in
// range; null otherwise (reported).
GFXIndexBuffer* LockedIndices(const ScriptAPIArguments& args) {
    GFXMesh* mesh = Mesh(args);
    if (mesh == nullptr) {
        return nullptr;
    }
    GFXMeshSubset* subset = mesh->GetSubset(args.Unsigned(1));
    if (subset == nullptr) {
        args.Report(1, BadArgument::kOutOfRange);
        return nullptr;
    }
    GFXIndexBuffer* indices = IndexBuffer(subset, args.Unsigned(2));
    if (indices == nullptr || indices->GetLockPointer() == nullptr) {
        args.Report(2, BadArgument::kOutOfRange);
        return nullptr;
    }
    if (args.Unsigned(3) >= indices->GetCount()) {
        args.Report(3, BadArgument::kOutOfRange);
        return nullptr;
    }
    return indices;
}

// The count must not exceed 3, the size of the local array; callers pass 3 for positions and
// normals and 2 for texture coordinates. The values are collected first and then copied with
// memcpy, which asks no float alignment of the target address.
void WriteVector(u8* at, const ScriptAPIArguments& args, u32 first, u32 count) {
    float values[3];
    for (u32 i = 0; i < count; ++i) {
        values[i] = args.Number(first + i);
    }
    std::memcpy(at, values, sizeof(float) * count);
}

// A null address still yields count results, all nil, so a script that unpacks three values gets
// three in either case. As in WriteVector, count must not exceed 3.
i32 ReadVector(const u8* at, ScriptAPIResults& out, u32 count) {
    float values[3] = {};
    if (at != nullptr) {
        std::memcpy(values, at, sizeof(float) * count);
    }
    for (u32 i = 0; i < count; ++i) {
        if (at != nullptr) {
            out.Number(values[i]);
        } else {
            out.Nil();
        }
    }
    return out.Done();
}

// Three floats a vertex from a native buffer into the element of the
// locked vertex buffer.
void CopyVectors(const ScriptAPIArguments& args, i8 GFXVertexFormat::*element) {
    GFXMeshSubset* subset = Subset(args);
    void* source = nullptr;
    u32 bytes = 0;
    if (subset == nullptr || !args.NativeBuffer(5, &source, &bytes)) {
        return;
    }
    GFXVertexBuffer* vertices = subset->GetVertexBuffer();
    if (vertices == nullptr || vertices->GetLockPointer() == nullptr || vertices->GetLayout().*element < 0) {
        args.Report(1, BadArgument::kOutOfRange);
        return;
    }
    // Both values are widened to 64 bits so that their sum cannot wrap around and slip under the
    // vertex count in the range check.
    const u64 first = args.Unsigned(2);
    const u64 count = args.Unsigned(3);
    // An empty copy must leave here, because count - 1 in the size calculation below would wrap
    // around for zero.
    if (count == 0) {
        return;
    }
    if (first + count > vertices->GetCount()) {
        // The report blames the start when it is already past the end, otherwise the count. With
        // 100 vertices, start 100 blames argument 2, while start 90 with count 20 blames argument
        // 3.
        args.Report(first >= vertices->GetCount() ? 2 : 3, BadArgument::kOutOfRange);
        return;
    }
    // The stride is rounded down to a multiple of four bytes, so 30 becomes 28. A stride of 0 is
    // accepted and gives every target vertex the same three floats.
    const u64 stride = args.Unsigned(4) & ~3u;
    // The last vertex needs only its three floats, not a full stride: ten vertices at stride 32
    // need 32 * 9 + 12 = 300 bytes, so a source that ends right after the last vector is accepted.
    const u64 needed = stride * (count - 1) + 3 * sizeof(float);
    if (bytes < needed) {
        Log::ErrorF(kLogScripting, "%s : the source holds %u bytes, the copy needs %llu",
                    ScriptAPI::kNames[static_cast<u32>(args.GetSlot())], bytes,
                    static_cast<unsigned long long>(needed));
        return;
    }
    const u8* from = static_cast<const u8*>(source);
    const i8 offset = vertices->GetLayout().*element;
    // The two sides advance by different strides: the source by the script's value, the target by
    // the vertex buffer's own. Only the 12 bytes of the chosen element are written, and the rest
    // of each vertex is kept.
    for (u64 i = 0; i < count; ++i) {
        std::memcpy(vertices->GetLockPointer() + (first + i) * vertices->GetStride() + offset, from + i * stride,
                    3 * sizeof(float));
    }
}

// Flags, with their ancestors, the objects of the current game's open
// scenes whose shape shows the mesh.
void FlagShapesShowing(const GFXMesh* mesh) {
    Kernel* kernel = Kernel::GetInstance();
    Game* game = kernel != nullptr ? kernel->GetCurrentGame() : nullptr;
    if (game == nullptr) {
        return;
    }
    for (u32 u = 0; u < game->GetUserCount(); ++u) {
        GamePlayer* user = game->GetUserAt(u);
        Scene* scene = user != nullptr ? user->GetScene() : nullptr;
        if (scene == nullptr) {
            continue;
        }
        for (u32 i = 0; i < scene->GetObjectCount(); ++i) {
            Object* object = scene->GetObjectAt(i);
            // The cast is unchecked and relies on the shape slot holding ObjectShapeAttributes. An
            // object without a shape, or a shape without a mesh instance, falls through as null
            // and is skipped.
            const auto* shape = object != nullptr ? static_cast<const ObjectShapeAttributes*>(
                                                        object->GetAttributes(Object::kAttributeShape))
                                                  : nullptr;
            const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
            // Meshes are compared by address, so an object counts only if its instance uses this
            // very mesh, not one with equal contents.
            if (instance != nullptr && instance->GetMesh() == mesh) {
                Object::InvalidateHierarchy(object, true, false);
            }
        }
    }
}

// The three subsets of a blend; false when any is missing or has no
// vertex buffer.
bool BlendSubsets(const ScriptAPIArguments& args, GFXMeshSubset** target, GFXMeshSubset** a, GFXMeshSubset** b) {
    GFXMesh* meshes[3] = {Mesh(args, 0), Mesh(args, 2), Mesh(args, 4)};
    if (meshes[0] == nullptr || meshes[1] == nullptr || meshes[2] == nullptr) {
        return false;
    }
    *target = meshes[0]->GetSubset(args.Unsigned(1));
    *a = meshes[1]->GetSubset(args.Unsigned(3));
    *b = meshes[2]->GetSubset(args.Unsigned(5));
    return *target != nullptr && *a != nullptr && *b != nullptr && (*target)->GetVertexBuffer() != nullptr &&
           (*a)->GetVertexBuffer() != nullptr && (*b)->GetVertexBuffer() != nullptr;
}

// The factor is argument 6, right after the three pairs read by BlendSubsets. The last value
// passed on is the distance limit, which is 0 here so that the factor decides the blend;
// moveSubsetVertexPositionsToward does the reverse.
void Blend(const ScriptAPIArguments& args, bool positions, bool normals, bool tangents) {
    GFXMeshSubset* target = nullptr;
    GFXMeshSubset* a = nullptr;
    GFXMeshSubset* b = nullptr;
    if (BlendSubsets(args, &target, &a, &b)) {
        GFXMeshSubset::InterpolateVertexData(target, a, b, args.Number(6), positions, normals, tangents, 0.0f);
    }
}

// An empty vertex buffer counts as none, so the geometry functions skip a subset that was created
// with zero vertices.
bool HasVertices(const GFXMeshSubset& subset) {
    return subset.GetVertexBuffer() != nullptr && subset.GetVertexBuffer()->GetCount() != 0;
}

}  // namespace

// ---- subsets and buffers

i32 AIAPI::mesh::getSubsetCount(i32 argc, const Value* arguments, Value* results) {
    // The slot has to match the function it stands in: it indexes the name table used in error
    // messages, as the log line in CopyVectors does, so a wrong slot would blame another function.
    ScriptAPIArguments args(Slot::mesh_getSubsetCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMesh* mesh = Mesh(args);
    // A bad handle gives 0, the same answer as for a mesh without subsets.
    out.Unsigned(mesh != nullptr ? mesh->GetSubsetCount() : 0);
    return out.Done();
}

i32 AIAPI::mesh::getSubsetVertexCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getSubsetVertexCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshSubset* subset = Subset(args);
    // Zero covers three cases alike: no subset, no vertex buffer, and a buffer with no vertices.
    out.Unsigned(subset != nullptr && subset->GetVertexBuffer() != nullptr ? subset->GetVertexBuffer()->GetCount() : 0);
    return out.Done();
}

i32 AIAPI::mesh::getSubsetIndexCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getSubsetIndexCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXIndexBuffer* indices = IndexBuffer(Subset(args), args.Unsigned(2));
    out.Unsigned(indices != nullptr ? indices->GetCount() : 0);
    return out.Done();
}

i32 AIAPI::mesh::addSubset(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_addSubset, argc, arguments);
    ScriptAPIResults out(results);
    GFXMesh* mesh = Mesh(args);
    out.Boolean(mesh != nullptr && mesh->AddSubset() != nullptr);
    return out.Done();
}

i32 AIAPI::mesh::removeSubset(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_removeSubset, argc, arguments);
    GFXMesh* mesh = Mesh(args);
    const u32 index = args.Unsigned(1);
    // The index is compared with the count first, so a number past the end leaves the mesh
    // unchanged.
    if (mesh != nullptr && index < mesh->GetSubsetCount()) {
        mesh->RemoveSubset(index);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::createSubsetVertexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_createSubsetVertexData, argc, arguments);
    ScriptAPIResults out(results);
    GFXMeshSubset* subset = Subset(args);
    const u32 count = args.Unsigned(2);
    bool made = false;
    // The limit itself is allowed: 1048576 vertices pass and 1048577 are reported. The test comes
    // before Create, so an excessive count never reaches the allocation.
    if (subset != nullptr && count > kMaxCount) {
        args.Report(2, BadArgument::kOutOfRange);
    } else if (subset != nullptr) {
        GFXVertexBuffer* vertices = nullptr;
        if (GFXVertexBuffer::Create(1, GFXVertexBuffer::kUsageStatic, 0, count, &vertices)) {
            subset->SetVertexBuffer(vertices);
            // This gives up the reference that came from Create. It must follow SetVertexBuffer,
            // because releasing first could hand the subset a buffer that is already gone.
            vertices->Release();
            made = true;
        }
    }
    out.Boolean(made);
    return out.Done();
}

i32 AIAPI::mesh::destroySubsetVertexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_destroySubsetVertexData, argc, arguments);
    if (GFXMeshSubset* subset = Subset(args)) {
        subset->SetVertexBuffer(nullptr);
    }
    return ScriptAPIResults(results).Done();
}

// Level 0 sets the base buffer, an existing level is replaced, and the number just past the last
// one appends a new level. With a base buffer and two levels of detail, 0, 1 and 2 replace and 3
// appends; 4 is refused with false.
i32 AIAPI::mesh::createSubsetIndexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_createSubsetIndexData, argc, arguments);
    ScriptAPIResults out(results);
    GFXMeshSubset* subset = Subset(args);
    const u32 level = args.Unsigned(2);
    const u32 count = args.Unsigned(3);
    bool made = false;
    if (subset != nullptr) {
        const u32 base = subset->GetIndexBuffer() != nullptr ? 1 : 0;
        const u32 levels = LevelCount(*subset);
        GFXIndexBuffer* indices = nullptr;
        if (count > kMaxCount) {
            // The level is tested before Create runs, so a refused level allocates nothing that
            // would need releasing. Argument 4 chooses four-byte indices over two-byte ones, which
            // can only number vertices up to 65535.
            args.Report(3, BadArgument::kOutOfRange);
        } else if (level <= base + levels &&
                   GFXIndexBuffer::Create(args.Boolean(4) ? 4 : 2, GFXIndexBuffer::kUsageStatic, 0, count, &indices)) {
            // The threshold shrinks as the level grows: level 1 gets 1 / 1.5 = 0.667, level 2 gets
            // 0.4 and level 3 gets 0.286. The value for level 0 is not used, as the base buffer
            // takes no threshold.
            const float threshold = 1.0f / (static_cast<float>(level) + 0.5f);
            // Level 0 has to be tested first: on a subset with no index data, base + levels is
            // also 0, and the append branch would otherwise take the base buffer.
            if (level == 0) {
                subset->SetIndexBuffer(indices);
            } else if (level == base + levels) {
                subset->AddLOD(indices, threshold);
            } else {
                subset->SetLOD(level - 1, indices, threshold);
            }
            // As with vertices, the local reference is dropped only after the subset has received
            // the buffer.
            indices->Release();
            made = true;
        }
    }
    out.Boolean(made);
    return out.Done();
}

i32 AIAPI::mesh::destroySubsetIndexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_destroySubsetIndexData, argc, arguments);
    GFXMeshSubset* subset = Subset(args);
    const u32 level = args.Unsigned(2);
    if (subset != nullptr) {
        const u32 base = subset->GetIndexBuffer() != nullptr ? 1 : 0;
        // The limit is strict here, unlike in createSubsetIndexData, since the number past the
        // last level has nothing to destroy. With a base buffer and two levels of detail, 0 to 2
        // are accepted.
        if (level < base + LevelCount(*subset)) {
            if (level == 0) {
                subset->SetIndexBuffer(nullptr);
            } else {
                subset->ReleaseLOD(level - 1);
            }
        }
    }
    return ScriptAPIResults(results).Done();
}

// Opens the sequence lock, read or write elements, unlock. The single element functions and the
// bulk copies look at the buffer's lock pointer, so they do nothing until this has returned true.
// A missing subset or buffer gives false.
i32 AIAPI::mesh::lockSubsetVertexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_lockSubsetVertexData, argc, arguments);
    ScriptAPIResults out(results);
    GFXMeshSubset* subset = Subset(args);
    GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    out.Boolean(vertices != nullptr && vertices->Lock(args.Unsigned(2), 0, 0));
    return out.Done();
}

i32 AIAPI::mesh::unlockSubsetVertexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_unlockSubsetVertexData, argc, arguments);
    GFXMeshSubset* subset = Subset(args);
    GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    // Unlock runs only on a buffer that is locked, so a surplus unlock from a script has no
    // effect.
    if (vertices != nullptr && vertices->GetLockPointer() != nullptr) {
        vertices->Unlock();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::lockSubsetIndexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_lockSubsetIndexData, argc, arguments);
    ScriptAPIResults out(results);
    GFXIndexBuffer* indices = IndexBuffer(Subset(args), args.Unsigned(2));
    // The lock is taken on the index buffer of one level, so each level a script wants to edit
    // needs its own lock and unlock. Argument 3 is the lock mode, because argument 2 is the level.
    out.Boolean(indices != nullptr && indices->Lock(args.Unsigned(3), 0, 0, false));
    return out.Done();
}

i32 AIAPI::mesh::unlockSubsetIndexData(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_unlockSubsetIndexData, argc, arguments);
    GFXIndexBuffer* indices = IndexBuffer(Subset(args), args.Unsigned(2));
    if (indices != nullptr && indices->GetLockPointer() != nullptr) {
        indices->Unlock();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::setSubsetVertexPosition(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetVertexPosition, argc, arguments);
    if (u8* at = LockedElement(args, &GFXVertexFormat::position)) {
        WriteVector(at, args, 3, 3);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::getSubsetVertexPosition(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getSubsetVertexPosition, argc, arguments);
    ScriptAPIResults out(results);
    // A failed check reaches ReadVector as a null address, which turns it into three nil results.
    return ReadVector(LockedElement(args, &GFXVertexFormat::position), out, 3);
}

i32 AIAPI::mesh::setSubsetVertexNormal(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetVertexNormal, argc, arguments);
    if (u8* at = LockedElement(args, &GFXVertexFormat::normal)) {
        WriteVector(at, args, 3, 3);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::getSubsetVertexNormal(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getSubsetVertexNormal, argc, arguments);
    ScriptAPIResults out(results);
    return ReadVector(LockedElement(args, &GFXVertexFormat::normal), out, 3);
}

// Sets 0 and 1 only; other sets are reported.
i32 AIAPI::mesh::setSubsetVertexTexCoord(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetVertexTexCoord, argc, arguments);
    const u32 set = args.Unsigned(3);
    if (set > 1) {
        args.Report(3, BadArgument::kOutOfRange);
    } else if (u8* at = LockedElement(args, set == 0 ? &GFXVertexFormat::texCoord0 : &GFXVertexFormat::texCoord1, 3)) {
        WriteVector(at, args, 4, 2);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::getSubsetVertexTexCoord(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getSubsetVertexTexCoord, argc, arguments);
    ScriptAPIResults out(results);
    const u32 set = args.Unsigned(3);
    // The address stays null for a set above 1, so that path also ends in ReadVector and gives two
    // nil results.
    const u8* at = nullptr;
    if (set > 1) {
        args.Report(3, BadArgument::kOutOfRange);
    } else {
        at = LockedElement(args, set == 0 ? &GFXVertexFormat::texCoord0 : &GFXVertexFormat::texCoord1, 3);
    }
    return ReadVector(at, out, 2);
}

i32 AIAPI::mesh::setSubsetIndexValue(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetIndexValue, argc, arguments);
    if (GFXIndexBuffer* indices = LockedIndices(args)) {
        // A 16-bit buffer keeps the low 16 bits.
        indices->SetLockedIndex(args.Unsigned(3), args.Unsigned(4));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::getSubsetIndexValue(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getSubsetIndexValue, argc, arguments);
    ScriptAPIResults out(results);
    // LockedIndices has already compared argument 3 with the index count, so the entry can be read
    // directly.
    if (const GFXIndexBuffer* indices = LockedIndices(args)) {
        out.Unsigned(indices->GetLockedIndex(args.Unsigned(3)));
    } else {
        out.Nil();
    }
    return out.Done();
}

// Only a mesh already loaded; the name is used as it is.
i32 AIAPI::mesh::getResourceHandle(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_getResourceHandle, argc, arguments);
    ScriptAPIResults out(results);
    const char* name = args.Text(0);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    GFXMesh* found = nullptr;
    if (name != nullptr && name[0] != '\0' && factory != nullptr) {
        WrappedString wrapped(name);
        // The dynamic_cast gives null both when nothing was found and when the object is not a
        // GFXMesh, so either case returns nil instead of a handle of the wrong kind.
        found = dynamic_cast<GFXMesh*>(factory->FindResource(GFXMesh::kResourceType, wrapped.Get()));
    }
    if (found != nullptr) {
        out.Handle(AIModelManager::kHandleMesh, found);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::mesh::setSubsetVertexBufferDynamic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetVertexBufferDynamic, argc, arguments);
    GFXMeshSubset* subset = Subset(args);
    GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    const u8 usage = args.Boolean(2) ? GFXVertexBuffer::kUsageDynamic : GFXVertexBuffer::kUsageStatic;
    // The usage is set only when it differs, so repeating the call with the same flag does not
    // touch the buffer.
    if (vertices != nullptr && vertices->GetUsage() != usage) {
        vertices->SetUsage(usage);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::isSubsetVertexBufferDynamic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_isSubsetVertexBufferDynamic, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMeshSubset* subset = Subset(args);
    const GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    // False also stands for a missing subset or buffer, so it does not prove that a static buffer
    // exists.
    out.Boolean(vertices != nullptr && vertices->GetUsage() == GFXVertexBuffer::kUsageDynamic);
    return out.Done();
}

i32 AIAPI::mesh::setSubsetIndexBufferDynamic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetIndexBufferDynamic, argc, arguments);
    // Argument 2 selects the level, so the base buffer and each level of detail carry their own
    // usage.
    GFXIndexBuffer* indices = IndexBuffer(Subset(args), args.Unsigned(2));
    const u8 usage = args.Boolean(3) ? GFXIndexBuffer::kUsageDynamic : GFXIndexBuffer::kUsageStatic;
    if (indices != nullptr && indices->GetUsage() != usage) {
        indices->SetUsage(usage);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::isSubsetIndexBufferDynamic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_isSubsetIndexBufferDynamic, argc, arguments);
    ScriptAPIResults out(results);
    const GFXIndexBuffer* indices = IndexBuffer(Subset(args), args.Unsigned(2));
    out.Boolean(indices != nullptr && indices->GetUsage() == GFXIndexBuffer::kUsageDynamic);
    return out.Done();
}

i32 AIAPI::mesh::setSubsetVertexPositions(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetVertexPositions, argc, arguments);
    CopyVectors(args, &GFXVertexFormat::position);
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::setSubsetVertexNormals(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetVertexNormals, argc, arguments);
    CopyVectors(args, &GFXVertexFormat::normal);
    return ScriptAPIResults(results).Done();
}

// ---- geometry

// Whole degrees, halves rounding down; at 179 and above the whole subset
// is smoothed, below it flat normals are smoothed within the angle.
i32 AIAPI::mesh::computeSubsetVertexNormals(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_computeSubsetVertexNormals, argc, arguments);
    GFXMeshSubset* subset = Subset(args);
    if (subset == nullptr) {
        return ScriptAPIResults(results).Done();
    }
    float angle = args.Number(2);
    // NaN is the only value unequal to itself and becomes 0. The clamp to plus or minus 1000 also
    // catches infinities and keeps the conversion to i32 below within range; it cannot change the
    // outcome, as both limits lie well outside 0 to 179.
    angle = angle == angle ? (angle < -1000.0f ? -1000.0f : angle > 1000.0f ? 1000.0f : angle) : 0.0f;
    const float whole = std::floor(angle);
    // Only a fraction above one half rounds up: 44.5 gives 44, 44.6 gives 45, and 178.6 gives 179
    // and so takes the fully smooth path.
    const i32 degrees = static_cast<i32>(whole) + (angle - whole > 0.5f ? 1 : 0);
    const bool editable = subset->GetPrimitiveType() == 0 && HasVertices(*subset);
    if (degrees >= 179) {
        if (editable) {
            subset->ComputeSmoothNormals();
        }
        return ScriptAPIResults(results).Done();
    }
    if (editable) {
        // The indices are expanded before the flat normals are computed, because a vertex shared
        // by several faces can hold only one normal and could not be flat for each of them.
        if (subset->GetIndexBuffer() != nullptr) {
            subset->ExpandIndices();
        }
        subset->ComputeFlatNormals();
    }
    // Zero or negative degrees stop at the flat normals. The vertices are tested again because
    // this step lies outside the editable branch and may follow an expansion. The angle goes on in
    // radians, so 60 degrees become about 1.047.
    if (degrees > 0 && HasVertices(*subset)) {
        subset->SmoothNormalsWithinAngle(static_cast<float>(degrees) * 3.14159265f / 180.0f);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::computeSubsetVertexTangents(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_computeSubsetVertexTangents, argc, arguments);
    GFXMeshSubset* subset = Subset(args);
    if (subset != nullptr && subset->GetPrimitiveType() == 0 && HasVertices(*subset)) {
        subset->ComputeTangents();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::updateBoundingVolumes(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_updateBoundingVolumes, argc, arguments);
    if (GFXMesh* mesh = Mesh(args)) {
        // The volumes are recomputed before the shapes are flagged, so that objects brought up to
        // date afterwards find the new bounds.
        mesh->UpdateBoundingVolumes();
        FlagShapesShowing(mesh);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::setSubsetIndexed(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetIndexed, argc, arguments);
    GFXMeshSubset* subset = Subset(args);
    if (subset == nullptr) {
        return ScriptAPIResults(results).Done();
    }
    if (args.Boolean(2)) {
        if (subset->GetPrimitiveType() == 0 && HasVertices(*subset) && subset->GetIndexBuffer() != nullptr) {
            subset->ExpandIndices();
        }
    } else {
        // Base buffer and levels of detail go together, so no level is left behind without the
        // base it belongs to.
        subset->SetIndexBuffer(nullptr);
        subset->ClearLODs();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::interpolateSubsetVertexPositions(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_interpolateSubsetVertexPositions, argc, arguments);
    // The three interpolate functions differ only in which flag they set; the two other kinds of
    // vertex data are left out of the blend.
    Blend(args, true, false, false);
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::interpolateSubsetVertexNormals(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_interpolateSubsetVertexNormals, argc, arguments);
    Blend(args, false, true, false);
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::mesh::interpolateSubsetVertexTangents(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_interpolateSubsetVertexTangents, argc, arguments);
    Blend(args, false, false, true);
    return ScriptAPIResults(results).Done();
}

// At most nMaxDistance along the way; none or less copies source 1.
i32 AIAPI::mesh::moveSubsetVertexPositionsToward(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_moveSubsetVertexPositionsToward, argc, arguments);
    GFXMeshSubset* target = nullptr;
    GFXMeshSubset* a = nullptr;
    GFXMeshSubset* b = nullptr;
    if (BlendSubsets(args, &target, &a, &b)) {
        const float distance = args.Number(6);
        // The factor is 0 and the distance sets the step instead. The comparison also turns NaN
        // into 0, and with both values at 0 the blend stays at its starting point, which is source
        // 1.
        GFXMeshSubset::InterpolateVertexData(target, a, b, 0.0f, true, false, false, distance > 0.0f ? distance : 0.0f);
    }
    return ScriptAPIResults(results).Done();
}

// The corners are stored as given; the sphere becomes the largest one.
i32 AIAPI::mesh::setSubsetBoundingBox(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::mesh_setSubsetBoundingBox, argc, arguments);
    GFXMesh* mesh = Mesh(args);
    GFXMeshSubset* subset = mesh != nullptr ? mesh->GetSubset(args.Unsigned(1)) : nullptr;
    // A subset can only have come from a valid mesh, so this one test also covers the mesh pointer
    // used further down.
    if (subset == nullptr) {
        return ScriptAPIResults(results).Done();
    }
    Box box;
    box.min = {args.Number(2), args.Number(3), args.Number(4)};
    box.max = {args.Number(5), args.Number(6), args.Number(7)};
    subset->SetBoundingBox(box);
    // The mesh box is refreshed after the subset box is stored, since it has to take in the new
    // corners.
    mesh->UpdateBoundingBox();
    Sphere sphere;
    sphere.center = {0.0f, 0.0f, 0.0f};
    // Around the origin this radius reaches the corner of the largest box, 9999999 * 1.7320508 or
    // about 17320506, so any box within those limits lies inside the sphere wherever it is placed.
    sphere.radius = kUnboundedRadius;
    mesh->SetBoundingSphere(sphere);
    // Flagging comes last, when the subset box, mesh box and sphere are all in place.
    FlagShapesShowing(mesh);
    return ScriptAPIResults(results).Done();
}
