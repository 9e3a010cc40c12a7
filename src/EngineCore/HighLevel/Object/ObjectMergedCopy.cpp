// Merged copy of a group object: the children's meshes baked into one mesh
// in the group's space.
//
// Sections: [ELIGIBILITY] [GEOMETRY] [BUILD]

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Indices stay 16-bit addressable: 0xFFFF is left out.
constexpr u32 kMaxMergedVertices = 0xFFFE;

// One child with any of these kinds keeps the whole group from being merged, since a single mesh
// cannot stand in for a camera, light or nested group.
constexpr u32 kRefusedChildKinds = Object::kAttributeCamera | Object::kAttributeGroup | Object::kAttributeLight |
                                   Object::kAttributeSfx | Object::kAttributeRenderMap |
                                   Object::kAttributeProjector;
// A controller can change its child while the program runs, which baked geometry could not follow.
constexpr u32 kAnyController = Object::kControllerAI | Object::kControllerAnimation |
                               Object::kControllerNavigation | Object::kControllerDynamics |
                               Object::kControllerSound;

// [ELIGIBILITY] ----------------------------------------------------------

const GFXMeshInstance* ChildMeshInstance(const Object* child) {
    // A non-null result has a mesh as well, so callers use GetMesh() without testing it. The cast
    // relies on the shape slot holding shape attributes.
    const auto* shape = static_cast<const ObjectShapeAttributes*>(child->GetAttributes(Object::kAttributeShape));
    if (shape == nullptr || shape->GetMeshInstance() == nullptr || shape->GetMeshInstance()->GetMesh() == nullptr) {
        return nullptr;
    }
    return shape->GetMeshInstance();
}

bool IsMergeableChild(const Object* child) {
    if (child == nullptr) {
        return false;
    }
    const u32 kinds = child->GetAttributeKinds();
    // Tested on the bit masks first, before any attribute is looked at. A shape is required even
    // if it turns out to have no mesh.
    if ((kinds & Object::kAttributeShape) == 0 || (kinds & kRefusedChildKinds) != 0 ||
        (child->GetControllerFlags() & kAnyController) != 0) {
        return false;
    }
    const auto* shape = static_cast<const ObjectShapeAttributes*>(child->GetAttributes(Object::kAttributeShape));
    if (shape == nullptr) {
        return false;
    }
    const GFXMeshInstance* instance = ChildMeshInstance(child);
    if (instance == nullptr) {
        return true;  // no geometry to carry
    }
    // Skinned vertices move with their bones and curves are not plain mesh subsets, so neither can
    // be baked with one fixed matrix.
    if (instance->GetMesh()->IsSkinned() || (shape->GetFlags() & ObjectShapeAttributes::kFlagCurves) != 0) {
        return false;
    }
    // Light-map data and per-subset overrides cannot be carried over.
    return (instance->GetFlags() & (GFXMeshInstance::kFlagLightmap | GFXMeshInstance::kFlagOverrides)) == 0;
}

// False when the group cannot be merged.
bool CanMerge(const Object& source, bool* withSensors, bool* withCollider) {
    // The group must have the group kind and no other, as well as at least one child. withCollider
    // is written on success alone, so callers should read the two outputs only after true.
    const ObjectGroupAttributes* group = source.GetGroupAttributes();
    if (source.GetAttributeKinds() != Object::kAttributeGroup || group == nullptr || group->GetChildCount() == 0) {
        return false;
    }
    u32 colliders = 0;
    *withSensors = false;
    for (u32 i = 0; i < group->GetChildCount(); ++i) {
        const Object* child = group->GetChildAt(i);
        if (!IsMergeableChild(child)) {
            return false;
        }
        const auto* sensors =
            static_cast<const ObjectSensorAttributes*>(child->GetAttributes(Object::kAttributeSensor));
        *withSensors = *withSensors || (sensors != nullptr && sensors->GetSensorCount() > 0);
        if (child->GetAttributes(Object::kAttributeCollider) != nullptr) {
            ++colliders;
        }
    }
    // The merged object gets one collider or none, so a mixed group has no faithful result. With 5
    // children, 0 or 5 colliders are accepted and 3 are refused.
    if (colliders != 0 && colliders != group->GetChildCount()) {
        return false;
    }
    *withCollider = colliders != 0;
    return true;
}

// [GEOMETRY] -------------------------------------------------------------

// True when the 3x3 part of m is exactly the identity.
bool IsTranslationOnly(const Matrix44& m) {
    // Compared without tolerance: a child turned by the slightest angle takes the full matrix
    // path, so no rotation is lost.
    return m.m[0] == 1.0f && m.m[1] == 0.0f && m.m[2] == 0.0f && m.m[4] == 0.0f && m.m[5] == 1.0f &&
           m.m[6] == 0.0f && m.m[8] == 0.0f && m.m[9] == 0.0f && m.m[10] == 1.0f;
}

// Positions and normals of vertices [first, first + count) go through
// local; normals are made unit length again when local scales. Children
// placed by a translation alone (the common case) skip the matrix work.
void TransformVertices(GFXVertexBuffer& buffer, u32 first, u32 count, const Matrix44& local, bool renormalise) {
    // Only the given range is locked, so pieces already placed in the same buffer are untouched. A
    // negative layout offset means the format lacks that element.
    const GFXVertexFormat& layout = buffer.GetLayout();
    if (count == 0 || !buffer.Lock(GFXVertexBuffer::kLockReadWrite, first, count, false)) {
        return;
    }
    u8* data = buffer.GetLockPointer();
    const u32 stride = buffer.GetStride();
    const bool translationOnly = IsTranslationOnly(local);
    if (layout.position >= 0 && translationOnly) {
        const float shift[3] = {local.m[12], local.m[13], local.m[14]};
        for (u32 i = 0; i < count; ++i) {
            u8* at = data + static_cast<size_t>(i) * stride + layout.position;
            float p[3];
            // Copied through a local array because a vertex position in the byte buffer need not
            // be aligned for float access.
            std::memcpy(p, at, sizeof p);
            p[0] += shift[0];
            p[1] += shift[1];
            p[2] += shift[2];
            std::memcpy(at, p, sizeof p);
        }
    } else if (layout.position >= 0) {
        Matrix44::TransformPointArray(local, count, data + layout.position, stride, data + layout.position, stride);
    }
    // Moving does not turn a normal, so translated children keep theirs unchanged.
    if (layout.normal >= 0 && !translationOnly) {
        Matrix44::RotateVectorArray(local, count, data + layout.normal, stride, data + layout.normal, stride);
        for (u32 i = 0; renormalise && i < count; ++i) {
            u8* at = data + static_cast<size_t>(i) * stride + layout.normal;
            Vector3 n;
            std::memcpy(&n, at, sizeof n);
            const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
            // A normal of almost no length cannot be scaled to 1 without dividing by nearly zero,
            // so it becomes zero.
            if (squared > 1e-10f) {
                const float inverse = 1.0f / std::sqrt(squared);
                n = {n.x * inverse, n.y * inverse, n.z * inverse};
            } else {
                n = {0.0f, 0.0f, 0.0f};
            }
            std::memcpy(at, &n, sizeof n);
        }
    }
    buffer.Unlock();
}

// Copies count indices of source into target from first, each plus
// offset. Typed loops per pair of index sizes: the buffer's own shifted
// copy switches on the size for every index and was the hot spot of a
// merge.
template <typename From, typename To>
void CopyShifted(const u8* from, u8* to, u32 count, u32 offset) {
    // The sum is formed in 32 bits and then narrowed. It fits a 16-bit index because a merged
    // subset has at most 0xFFFE vertices: index 7 of a piece that starts at vertex 1000 becomes
    // 1007.
    for (u32 i = 0; i < count; ++i) {
        From value;
        std::memcpy(&value, from + static_cast<size_t>(i) * sizeof(From), sizeof value);
        const To shifted = static_cast<To>(value + offset);
        std::memcpy(to + static_cast<size_t>(i) * sizeof(To), &shifted, sizeof shifted);
    }
}

void CopyShiftedIndices(GFXIndexBuffer& source, GFXIndexBuffer& target, u32 first, u32 offset) {
    const u32 count = source.GetCount();
    // The source is locked first and unlocked last, also when the target cannot be locked. If
    // either lock fails, no index is copied.
    if (!source.Lock(GFXIndexBuffer::kLockRead, 0, count, false)) {
        return;
    }
    if (target.Lock(GFXIndexBuffer::kLockWrite, first, count, false)) {
        const u8* from = source.GetLockPointer();
        u8* to = target.GetLockPointer();
        // Sizes can differ because a target takes its index size from the first subset placed in
        // it, while later ones may use the other size.
        const bool wide = source.GetIndexSize() == 4;
        if (target.GetIndexSize() == 2) {
            wide ? CopyShifted<u32, u16>(from, to, count, offset) : CopyShifted<u16, u16>(from, to, count, offset);
        } else {
            wide ? CopyShifted<u32, u32>(from, to, count, offset) : CopyShifted<u16, u32>(from, to, count, offset);
        }
        target.Unlock();
    }
    source.Unlock();
}

// Exchanges the first and third vertex of every triangle in the range.
void SwapTriangleCorners(GFXVertexBuffer& buffer, u32 first, u32 count) {
    // Used for mirrored pieces without indices, where the winding can be changed only by moving
    // whole vertices. The stride must not exceed the 256 bytes of scratch.
    if (count < 3 || !buffer.Lock(GFXVertexBuffer::kLockReadWrite, first, count, false)) {
        return;
    }
    u8* data = buffer.GetLockPointer();
    const u32 stride = buffer.GetStride();
    u8 scratch[256];
    // Vertices that do not complete a triangle stay in place: with 7 vertices, t takes 0 and 3,
    // and the last vertex is left alone.
    for (u32 t = 0; t + 2 < count; t += 3) {
        u8* a = data + static_cast<size_t>(t) * stride;
        u8* c = a + 2 * static_cast<size_t>(stride);
        std::memcpy(scratch, a, stride);
        std::memcpy(a, c, stride);
        std::memcpy(c, scratch, stride);
    }
    buffer.Unlock();
}

// Exchanges the first and third index of every triangle in the range.
void SwapTriangleIndices(GFXIndexBuffer& buffer, u32 first, u32 count) {
    // The indexed counterpart: the vertices stay and just the index order changes. Positions count
    // from the start of the locked range, so t begins at 0 whatever first is.
    if (count < 3 || !buffer.Lock(GFXIndexBuffer::kLockReadWrite, first, count, false)) {
        return;
    }
    for (u32 t = 0; t + 2 < count; t += 3) {
        const u32 a = buffer.GetLockedIndex(t);
        buffer.SetLockedIndex(t, buffer.GetLockedIndex(t + 2));
        buffer.SetLockedIndex(t + 2, a);
    }
    buffer.Unlock();
}

// One child subset and where it lands in the merged mesh.
struct MergePiece {
    // Borrowed from the child's mesh; it must stay alive until CopyPiece has run.
    const GFXMeshSubset* source;
    Matrix44 local;
    // Its sign tells whether the child is mirrored, and its distance from 1 whether normals need
    // their length restored.
    float determinant;
    // An index and not a pointer, since the array of targets may move while it grows.
    u32 target;
    // First vertex of the piece in the target, and also the amount added to each of its indices.
    u32 vertexBase;
    u32 indexBase;
};

// One subset of the merged mesh, sized before anything is copied so that
// every buffer is allocated once.
struct MergeTarget {
    u8 format;
    u8 usage;
    // Taken from the first subset placed here; later subsets are converted to it when copied.
    u8 indexSize;
    u8 indexUsage;
    bool indexed;
    u32 primitive;
    GFXMaterial* material;
    // Running totals. While planning they give the next piece its bases, and once planning is done
    // they are the sizes of the buffers to create.
    u32 vertices;
    u32 indices;
};

using MergePieces = Array<MergePiece, kMemoryTagMeshes>;
using MergeTargets = Array<MergeTarget, kMemoryTagMeshes>;

// Places a child subset in the first target of the same vertex format,
// indexing, primitive and material with room for its vertices, else in a
// new target; false when the lists cannot grow.
bool PlanPiece(MergeTargets& targets, MergePieces& pieces, const GFXMeshSubset& source, GFXMaterial* material,
               const Matrix44& local, float determinant) {
    const GFXVertexBuffer* vertices = source.GetVertexBuffer();
    // True here means the plan goes on: a subset without vertices, or with more than one target
    // can hold, adds no piece.
    if (vertices == nullptr || vertices->GetCount() == 0 || vertices->GetCount() > kMaxMergedVertices) {
        return true;
    }
    const GFXIndexBuffer* indices = source.GetIndexBuffer();
    const u32 count = vertices->GetCount();
    u32 at = 0;
    // The first match with room wins. If a target holds 60000 vertices, a piece of 6000 would
    // reach 66000, above 65534, and opens a new target; a later piece of 5000 still goes into the
    // first.
    for (; at < targets.GetCount(); ++at) {
        const MergeTarget& t = targets[at];
        if (t.format == vertices->GetFormatCode() && t.indexed == (indices != nullptr) &&
            t.primitive == source.GetPrimitiveType() && t.material == material &&
            t.vertices + count <= kMaxMergedVertices) {
            break;
        }
    }
    if (at == targets.GetCount()) {
        const MergeTarget fresh = {vertices->GetFormatCode(),
                                   vertices->GetUsage(),
                                   indices != nullptr ? indices->GetIndexSize() : u8{2},
                                   indices != nullptr ? indices->GetUsage() : u8{0},
                                   indices != nullptr,
                                   source.GetPrimitiveType(),
                                   material,
                                   0,
                                   0};
        if (targets.Add(fresh) < 0) {
            return false;
        }
    }
    // The reference is taken after the possible Add, which may have moved the elements.
    MergeTarget& target = targets[at];
    // The bases are the totals before this piece. After pieces of 100 and 50 vertices, the third
    // starts at vertex 150.
    const MergePiece piece = {&source, local, determinant, at, target.vertices, target.indices};
    if (pieces.Add(piece) < 0) {
        return false;
    }
    target.vertices += count;
    target.indices += indices != nullptr ? indices->GetCount() : 0;
    return true;
}

// Makes the merged mesh's subsets and their buffers; a target whose subset
// cannot be made ends the list, one whose buffer cannot be made stays
// empty.
void MakeTargets(GFXMesh* mesh, GFXMeshInstance* merged, const MergeTargets& targets) {
    // The mesh is new, so subset i belongs to target i, and the target number kept in each piece
    // also finds its subset.
    for (u32 i = 0; i < targets.GetCount(); ++i) {
        const MergeTarget& t = targets[i];
        GFXMeshSubset* subset = mesh->AddSubset();
        if (subset == nullptr) {
            return;
        }
        subset->SetPrimitiveType(t.primitive);
        merged->SetSubsetMaterial(i, t.material);
        GFXVertexBuffer* vertices = nullptr;
        // Create hands over a reference, which is released once the subset has been given the
        // buffer.
        if (GFXVertexBuffer::Create(t.format, t.usage, 0, t.vertices, &vertices)) {
            subset->SetVertexBuffer(vertices);
            vertices->Release();
        }
        GFXIndexBuffer* indices = nullptr;
        if (t.indexed && t.indices != 0 && GFXIndexBuffer::Create(t.indexSize, t.indexUsage, 0, t.indices, &indices)) {
            subset->SetIndexBuffer(indices);
            indices->Release();
        }
    }
}

// Copies one child subset into its place, in the merged mesh's space.
void CopyPiece(GFXMesh* mesh, const MergePiece& piece) {
    GFXMeshSubset* subset = mesh->GetSubset(piece.target);
    GFXVertexBuffer* target = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    // MakeTargets may have stopped early or failed to create this buffer; the piece is then left
    // out and the others are still copied.
    if (target == nullptr) {
        return;
    }
    const GFXVertexBuffer& vertices = *piece.source->GetVertexBuffer();
    const u32 count = vertices.GetCount();
    const u32 base = piece.vertexBase;
    if (count != 0) {
        target->CopyVertices(vertices, 0, base, count);
    }
    // A determinant within 1e-6 of 1 is taken as unscaled, which saves the square root for each
    // normal.
    TransformVertices(*target, base, count, piece.local, std::fabs(piece.determinant - 1.0f) >= 1e-6f);

    // A negative determinant mirrors the piece and turns its triangles inside out, so two corners
    // of each are exchanged to restore the facing. A scale of -1 along one axis gives a
    // determinant of -1.
    const bool mirrored = piece.determinant < 0.0f;
    GFXIndexBuffer* indices = piece.source->GetIndexBuffer();
    if (indices == nullptr) {
        if (mirrored) {
            SwapTriangleCorners(*target, base, count);
        }
        return;
    }
    GFXIndexBuffer* targetIndices = subset->GetIndexBuffer();
    if (targetIndices == nullptr || indices->GetCount() == 0) {
        return;
    }
    // The swap works on the target after the copy, so the child's own buffers keep their order.
    CopyShiftedIndices(*indices, *targetIndices, piece.indexBase, base);
    if (mirrored) {
        SwapTriangleIndices(*targetIndices, piece.indexBase, indices->GetCount());
    }
}

}  // namespace

// [BUILD] ----------------------------------------------------------------

bool Object::BuildMergedCopy(Object* copy, const String& meshName, bool runtime) {
    if (copy == nullptr || copy == this) {
        return false;
    }
    // Runtime ids have the top bit set.
    if (runtime ? static_cast<i32>(copy->GetID()) >= 0 : meshName.IsEmpty()) {
        return false;
    }
    // Only a named mesh needs this check; a runtime copy uses a temporary resource without a given
    // name.
    if (!runtime && !Resource::IsSafeName(meshName)) {
        return false;
    }
    bool withSensors = false;
    bool withCollider = false;
    // All refusals up to this point come before anything is created, so the copy is still
    // unchanged when they return false.
    if (!CanMerge(*this, &withSensors, &withCollider)) {
        return false;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return false;
    }

    // Forced, because the matrices of the group and of every child are read below and must be
    // current.
    UpdateTransformHierarchy(true);
    Resource* created = runtime ? factory->CreateTemporaryResource(GFXMesh::kResourceType)
                                : factory->NewResource(GFXMesh::kResourceType, meshName);
    if (created == nullptr) {
        return false;
    }
    GFXMesh* mesh = static_cast<GFXMesh*>(created);
    copy->CreateAttributes(kAttributeShape | (withSensors ? kAttributeSensor : 0u), false);
    auto* shape = static_cast<ObjectShapeAttributes*>(copy->GetAttributes(kAttributeShape));
    auto* sensors = static_cast<ObjectSensorAttributes*>(copy->GetAttributes(kAttributeSensor));
    // From here on a failure has to release the mesh made above. The copy keeps the attributes it
    // was given.
    if (shape == nullptr || (withSensors && sensors == nullptr) || !shape->SetMesh(mesh) ||
        shape->GetMeshInstance() == nullptr) {
        mesh->Release();
        return false;
    }
    GFXMeshInstance* merged = shape->GetMeshInstance();

    const ObjectGroupAttributes* group = GetGroupAttributes();
    const Matrix44& inverse = GetTransform().GetInverseGlobalMatrix();
    MergeTargets targets;
    MergePieces pieces;
    bool planned = true;
    for (u32 c = 0; c < group->GetChildCount(); ++c) {
        const Object* child = group->GetChildAt(c);
        Matrix44 local;
        // Maps a child's vertices to world space and then into the group's space. With the group
        // at x = 10 and an unrotated child at x = 12, local is a shift of 2.
        Matrix44::Multiply(local, inverse, child->GetTransform().GetGlobalMatrix());

        const auto* childSensors =
            static_cast<const ObjectSensorAttributes*>(child->GetAttributes(kAttributeSensor));
        // Sensors are copied with the same matrix, before the geometry test, so a child without a
        // mesh still contributes its sensors.
        for (u32 s = 0; sensors != nullptr && childSensors != nullptr && s < childSensors->GetSensorCount(); ++s) {
            i32 index = -1;
            sensors->AddSensorCopy(index, *child, s, &local);
        }

        const GFXMeshInstance* instance = ChildMeshInstance(child);
        if (instance == nullptr) {
            continue;
        }
        const float determinant = local.GetDeterminant();
        const GFXMesh* childMesh = instance->GetMesh();
        // A failed plan stops further subsets from being planned, while the outer loop still
        // copies the sensors of the remaining children.
        for (u32 s = 0; planned && s < childMesh->GetSubsetCount(); ++s) {
            planned = PlanPiece(targets, pieces, *childMesh->GetSubset(s), instance->GetSubsetMaterial(s), local,
                                determinant);
        }
    }
    // Planning has to be finished here: the buffers are created at their final size and every
    // piece already knows its place in them.
    MakeTargets(mesh, merged, targets);
    for (u32 p = 0; p < pieces.GetCount(); ++p) {
        CopyPiece(mesh, pieces[p]);
    }
    if (withCollider) {
        copy->CreateAttributes(kAttributeCollider, false);
    }
    // Needs the copied vertices, and must run before the copy's hierarchy update below asks the
    // shape for its box.
    mesh->UpdateBoundingVolumes();

    Transform& node = copy->GetTransform();
    // The values relative to the parent are copied, not the global ones. The geometry was baked
    // into the group's space, so under the same parent the copy appears where the group is.
    node.SetTranslation(GetTransform().GetTranslation(), Transform::kSpaceParent);
    node.SetRotation(GetTransform().GetRotation(), Transform::kSpaceParent);
    node.SetScale(GetTransform().GetScale());
    node.Invalidate();
    copy->UpdateTransformHierarchy(true);
    // Gives up the reference from creation; the copy's shape was given the mesh through SetMesh.
    mesh->Release();
    return true;
}
