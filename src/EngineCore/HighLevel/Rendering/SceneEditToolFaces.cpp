// SceneEditTool: triangle selection on one shape's mesh (edit mode 14).
// The tool keeps a highlight copy of the edited object whose mesh holds
// exactly the selected triangles, and can split the selection off into a
// new mesh, the rest going into a second one. Triangle t of a subset is
// made of its corners 3t, 3t + 1 and 3t + 2, through the index buffer
// when there is one; every corner is checked against the buffers.
//
// [SECTION] Buffers          edited subset, highlight buffer, corner reader
// [SECTION] Face edit object start, change or end face editing
// [SECTION] Toggle           add or remove one triangle
// [SECTION] Split            the selection and the rest as two meshes

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Keeps two records of a face selection in step: the list of triangle numbers and the highlight
// mesh, where each listed triangle fills three consecutive vertices. SetFaceEditObject must come
// first, as it empties the list and gives the highlight a mesh with no vertices in use. ToggleFace
// then adds a triangle to both records or takes it out of both, within one subset at a time.
// SplitSelectedFaces reads only the list and copies triangles from the edited mesh into two new
// meshes. Both read the source through LockedTriangles, which holds the buffer locks for the
// length of a scope.
constexpr u32 kLogRendering = 2;
// Largest per-component difference of two positions taken as the same.
constexpr float kSamePosition = 1e-6f;

// [SECTION] Buffers

ObjectShapeAttributes* ShapeOf(const Object* object) {
    // The cast is unchecked and relies on the shape slot holding ObjectShapeAttributes; a null
    // attribute pointer stays null.
    return object != nullptr ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                             : nullptr;
}

// Each link from object to mesh may be absent, so callers can pass any object, null included, and
// test only the result.
GFXMesh* MeshOf(const Object* object) {
    const ObjectShapeAttributes* shape = ShapeOf(object);
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    return instance != nullptr ? instance->GetMesh() : nullptr;
}

// A negative subset is refused before the cast, because -1, the tool's value for no subset, would
// turn into 0xFFFFFFFF.
GFXMeshSubset* SubsetOf(const Object* object, i32 subset) {
    const GFXMesh* mesh = MeshOf(object);
    return mesh != nullptr && subset >= 0 ? mesh->GetSubset(static_cast<u32>(subset)) : nullptr;
}

// The vertices of subset 0 stand for the whole mesh here: they give the format of the highlight
// and split buffers, and the highlight mesh has no other subset.
GFXVertexBuffer* FirstSubsetVertices(const GFXMesh* mesh) {
    const GFXMeshSubset* first = mesh != nullptr ? mesh->GetSubset(0) : nullptr;
    return first != nullptr ? first->GetVertexBuffer() : nullptr;
}

// Copies the elements both layouts have: position, normal and the three
// texture-coordinate sets.
void CopyVertex(u8* to, const GFXVertexFormat& toLayout, const u8* from, const GFXVertexFormat& fromLayout) {
    // Pairs each element's offset field with its size in bytes, so the two layouts may place the
    // same element at different offsets.
    const struct {
        i8 GFXVertexFormat::*offset;
        u32 size;
    } kElements[] = {
        {&GFXVertexFormat::position, 12}, {&GFXVertexFormat::normal, 12},    {&GFXVertexFormat::texCoord0, 8},
        {&GFXVertexFormat::texCoord1, 8}, {&GFXVertexFormat::texCoord2, 8},
    };
    for (const auto& element : kElements) {
        const i8 source = fromLayout.*element.offset;
        const i8 destination = toLayout.*element.offset;
        // A negative offset marks an element the layout lacks. An element missing from the source
        // leaves the destination bytes as they were.
        if (source >= 0 && destination >= 0) {
            std::memcpy(to + destination, from + source, element.size);
        }
    }
}

// A read lock on a subset's vertices and, when it has them, its indices.
class LockedTriangles {
public:
    // The subset must not be null. Either every lock needed is held afterwards or none is, and a
    // null mVertices records the failure.
    explicit LockedTriangles(GFXMeshSubset* subset)
        : mVertices(subset->GetVertexBuffer()), mIndices(subset->GetIndexBuffer()) {
        if (mVertices == nullptr || !mVertices->Lock(GFXVertexBuffer::kLockRead, 0, 0)) {
            mVertices = nullptr;
            return;
        }
        // Without its indices the triangles cannot be read, so the vertex lock is given back and
        // the destructor then has nothing to undo.
        if (mIndices != nullptr && !mIndices->Lock(GFXIndexBuffer::kLockRead, 0, 0, false)) {
            mVertices->Unlock();
            mVertices = nullptr;
        }
    }
    ~LockedTriangles() {
        // mVertices is tested first because mIndices can still be set after a failed construction,
        // when neither buffer is locked.
        if (mVertices != nullptr) {
            if (mIndices != nullptr) {
                mIndices->Unlock();
            }
            mVertices->Unlock();
        }
    }
    // A copy would unlock the same buffers a second time.
    LockedTriangles(const LockedTriangles&) = delete;
    LockedTriangles& operator=(const LockedTriangles&) = delete;

    // Must be true before the other readers are called, since they use mVertices without a test.
    bool IsLocked() const { return mVertices != nullptr; }
    const GFXVertexFormat& GetLayout() const { return mVertices->GetLayout(); }
    u32 GetTriangleCount() const {
        // Integer division drops an incomplete last triangle: 10 indices give 3 triangles.
        return (mIndices != nullptr ? mIndices->GetCount() : mVertices->GetCount()) / 3;
    }
    // The three vertices of triangle t; false when t or one of its indices
    // lies outside the buffers.
    bool GetCorners(i64 triangle, u32 corners[3]) const {
        // The 64-bit parameter takes both the signed numbers of the selection list and an unsigned
        // loop counter without wrapping, so a negative number is still seen as negative.
        if (triangle < 0 || triangle >= static_cast<i64>(GetTriangleCount())) {
            return false;
        }
        for (u32 i = 0; i < 3; ++i) {
            const u32 corner = static_cast<u32>(triangle) * 3 + i;
            // Triangle 2 uses corners 6, 7 and 8; with an index buffer these are places in it, and
            // the values read there are the vertices.
            corners[i] = mIndices != nullptr ? mIndices->GetLockedIndex(corner) : corner;
            if (corners[i] >= mVertices->GetCount()) {
                return false;
            }
        }
        return true;
    }
    const u8* GetVertex(u32 index) const {
        // Widened before multiplying so that the byte offset is not limited to 32 bits.
        return mVertices->GetLockPointer() + static_cast<size_t>(index) * mVertices->GetStride();
    }

private:
    GFXVertexBuffer* mVertices;
    GFXIndexBuffer* mIndices;
};

// The first three vertices at `at` match the positions within
// kSamePosition per component.
bool SamePositions(const u8* at, u32 stride, i8 position, const Vector3 positions[3]) {
    for (u32 i = 0; i < 3; ++i) {
        Vector3 p;
        std::memcpy(&p, at + static_cast<size_t>(i) * stride + position, sizeof(p));
        // Written as a negated "less than" so that a NaN component counts as different.
        if (!(std::fabs(p.x - positions[i].x) < kSamePosition && std::fabs(p.y - positions[i].y) < kSamePosition &&
              std::fabs(p.z - positions[i].z) < kSamePosition)) {
            return false;
        }
    }
    return true;
}

// A named mesh with one subset of count vertices (usage static); null,
// with the mesh released, when it cannot be made.
GFXMesh* NewSplitMesh(const String& name, u8 format, u32 count) {
    GFXMesh* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(GFXMesh::kResourceType, name));
    if (mesh == nullptr) {
        return nullptr;
    }
    GFXMeshSubset* subset = mesh->AddSubset();
    GFXVertexBuffer* buffer = nullptr;
    // count may be 0: when every triangle is selected, the mesh for the rest has an empty buffer.
    if (subset == nullptr ||
        !GFXVertexBuffer::Create(format, GFXVertexBuffer::kUsageStatic, 0, count, &buffer)) {
        mesh->Release();
        return nullptr;
    }
    subset->SetVertexBuffer(buffer);
    // Drops the creation reference; from here the buffer is reached through the subset. The mesh's
    // own reference passes to the caller.
    buffer->Release();
    return mesh;
}

// Write lock on a split mesh's buffer; an empty buffer needs none.
bool LockForSplit(GFXVertexBuffer* buffer) {
    return buffer->GetCount() == 0 || buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0);
}

// Must use the same count test as LockForSplit, so that an empty buffer, which was never locked,
// is not unlocked.
void UnlockAfterSplit(GFXVertexBuffer* buffer) {
    if (buffer->GetCount() != 0) {
        buffer->Unlock();
    }
}

// Returns the place in the selection list, not the triangle number: with 7 and 4 selected,
// triangle 4 gives 1.
i32 FindFace(const SceneEditTool& tool, i32 triangle) {
    for (u32 i = 0; i < tool.GetSelectedFaceCount(); ++i) {
        if (tool.GetSelectedFace(i) == triangle) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

}  // namespace

// [SECTION] Face edit object

void SceneEditTool::SetFaceEditObject(Object* object) {
    // Ending face editing keeps mFaceHighlight for the next object; GetFaceHighlight returns null
    // meanwhile.
    if (object == nullptr) {
        mSelectedFaces.Clear(true);
        mFaceSubset = -1;
        mFaceEditObject = nullptr;
        return;
    }
    // Setting the same object again keeps its selection, and an object without a shape leaves the
    // current editing as it is.
    if (object == mFaceEditObject || ShapeOf(object) == nullptr) {
        return;
    }
    mSelectedFaces.Clear(true);
    mFaceSubset = -1;
    mFaceEditObject = object;
    // Created once and reused for later objects. If creation fails the edit object stays set, but
    // ToggleFace finds no highlight buffer and does nothing.
    if (mFaceHighlight == nullptr) {
        ObjectFactory* factory = ObjectFactory::GetCurrent();
        mFaceHighlight = factory != nullptr ? factory->CreateObject(object->GetAttributeKinds(), 0) : nullptr;
        if (mFaceHighlight == nullptr) {
            Log::Warning(kLogRendering, "Cannot create the face highlight object");
            return;
        }
    }
    mFaceHighlight->CopyFrom(*object, true);
    ObjectShapeAttributes* shape = ShapeOf(mFaceHighlight);
    if (shape == nullptr) {
        return;
    }
    // The copy must not show the source's whole mesh. If a later step fails, the highlight is left
    // without a mesh and toggling has no effect.
    shape->ClearMeshInstance();
    const GFXVertexBuffer* source = FirstSubsetVertices(MeshOf(object));
    if (source == nullptr) {
        Log::Warning(kLogRendering, "The face edit object has no vertices to highlight");
        return;
    }
    GFXMesh* mesh = ResourceFactory::GetInstance()->CreateTemporaryResourceOf<GFXMesh>(GFXMesh::kResourceType);
    if (mesh == nullptr) {
        return;
    }
    GFXMeshSubset* subset = mesh->AddSubset();
    GFXVertexBuffer* buffer = nullptr;
    if (subset != nullptr && GFXVertexBuffer::Create(source->GetFormatCode(), GFXVertexBuffer::kUsageDynamic, 0,
                                                     source->GetCount(), &buffer)) {
        // The buffer's size is only its capacity; the count in use grows and shrinks by three with
        // each toggle.
        buffer->SetCountInUse(0);
        subset->SetVertexBuffer(buffer);
        buffer->Release();
        shape->SetMesh(mesh);
    }
    // Releases the local reference on both paths; after SetMesh the highlight's shape is what
    // leads to the mesh.
    mesh->Release();
}

// [SECTION] Toggle

void SceneEditTool::ToggleFace(i32 subset, i32 triangle) {
    // Only the subset under the pick ray can be toggled. With nothing hovered both values may be
    // -1, which SubsetOf then refuses.
    if (mFaceEditObject == nullptr || subset != mHoveredSubset) {
        return;
    }
    // The selection lives in one subset: the one its first triangle came from.
    if (mSelectedFaces.GetCount() != 0 && subset != mFaceSubset) {
        return;
    }
    GFXMeshSubset* source = SubsetOf(mFaceEditObject, subset);
    GFXVertexBuffer* highlight = FirstSubsetVertices(MeshOf(mFaceHighlight));
    // The lock is the last condition, so none of the early returns leaves the highlight locked.
    if (source == nullptr || highlight == nullptr || !highlight->Lock(GFXVertexBuffer::kLockWrite, 0, 0)) {
        return;
    }
    {
        // The inner block ends the source locks before the highlight is unlocked.
        const LockedTriangles triangles(source);
        u32 corners[3];
        if (triangles.IsLocked() && triangles.GetCorners(triangle, corners)) {
            const GFXVertexFormat& from = triangles.GetLayout();
            const GFXVertexFormat& to = highlight->GetLayout();
            u8* vertices = highlight->GetLockPointer();
            const u32 stride = highlight->GetStride();
            const u32 inUse = highlight->GetCountInUse();
            const i32 selected = FindFace(*this, triangle);
            if (selected >= 0) {
                // Take the first highlight triangle at the same positions out.
                if (from.position >= 0 && to.position >= 0) {
                    // The highlight does not store triangle numbers, so the triangle to remove is
                    // found by its three positions, in corner order.
                    Vector3 positions[3];
                    for (u32 i = 0; i < 3; ++i) {
                        std::memcpy(&positions[i], triangles.GetVertex(corners[i]) + from.position, sizeof(Vector3));
                    }
                    for (u32 first = 0; first + 3 <= inUse; first += 3) {
                        u8* at = vertices + static_cast<size_t>(first) * stride;
                        if (SamePositions(at, stride, to.position, positions)) {
                            // Closes the gap by moving the later triangles down: with 9 vertices
                            // in use and a match at 3, vertices 6 to 8 move to 3 to 5 and 6 remain
                            // in use. The ranges can overlap, hence memmove.
                            std::memmove(at, at + static_cast<size_t>(3) * stride,
                                         static_cast<size_t>(inUse - first - 3) * stride);
                            highlight->SetCountInUse(inUse - 3);
                            // Removed only along with its highlight triangle; without a match,
                            // both records stay unchanged.
                            mSelectedFaces.RemoveAt(static_cast<u32>(selected));
                            break;
                        }
                    }
                }
            } else if (inUse + 3 <= highlight->GetCount() && mSelectedFaces.Add(triangle) >= 0) {
                // The condition above checked the room before adding to the list: with a capacity
                // of 12, a triangle fits at 9 in use and is refused at 12.
                for (u32 i = 0; i < 3; ++i) {
                    CopyVertex(vertices + static_cast<size_t>(inUse + i) * stride, to,
                               triangles.GetVertex(corners[i]), from);
                }
                highlight->SetCountInUse(inUse + 3);
                mFaceSubset = subset;
            }
        }
    }
    highlight->Unlock();
    // With the last triangle gone, the next toggle may start in a different subset.
    if (mSelectedFaces.GetCount() == 0) {
        mFaceSubset = -1;
    }
    mFaceHighlight->UpdateTransformHierarchy(true);
}

// [SECTION] Split

bool SceneEditTool::SplitSelectedFaces(GFXMesh** restMesh, GFXMesh** selectedMesh, const String& restName,
                                       const String& selectedName) {
    // On any false return the two output pointers are left untouched.
    if (mSelectedFaces.GetCount() == 0 || mFaceEditObject == nullptr || restMesh == nullptr ||
        selectedMesh == nullptr) {
        return false;
    }
    GFXMesh* edited = MeshOf(mFaceEditObject);
    GFXMeshSubset* source = SubsetOf(mFaceEditObject, mFaceSubset);
    if (source == nullptr || source->GetVertexBuffer() == nullptr) {
        return false;
    }
    // Has to precede LockedTriangles, which takes the subset's buffer pointers when it is
    // constructed.
    if (source->GetIndexBuffer() != nullptr) {
        source->ExpandIndices();
    }
    bool stored = false;
    {
        const LockedTriangles triangles(source);
        if (!triangles.IsLocked()) {
            return false;
        }
        // Which triangles go to the selected mesh; stale entries count for none.
        const u32 triangleCount = triangles.GetTriangleCount();
        // One flag per triangle, so the copy loop needs no search of the selection list.
        Array<u8, kMemoryTagMeshes> chosen;
        if (!chosen.Reserve(triangleCount)) {
            return false;
        }
        // Reserve only makes room; the entries must exist before they are indexed by triangle
        // number.
        for (u32 t = 0; t < triangleCount; ++t) {
            chosen.Add(0);
        }
        u32 chosenCount = 0;
        for (u32 i = 0; i < mSelectedFaces.GetCount(); ++i) {
            const i32 t = mSelectedFaces[i];
            // chosenCount sizes the buffers, so a repeated entry must count once. With 10
            // triangles and entries 2, 5, 5 and 12 it becomes 2, giving 6 selected vertices and 24
            // for the rest.
            if (t >= 0 && static_cast<u32>(t) < triangleCount && chosen[static_cast<u32>(t)] == 0) {
                chosen[static_cast<u32>(t)] = 1;
                ++chosenCount;
            }
        }
        const GFXVertexBuffer* first = FirstSubsetVertices(edited);
        const u8 format = first != nullptr ? first->GetFormatCode() : source->GetVertexBuffer()->GetFormatCode();
        // A count of 0 makes no mesh at all, and the null results lead down to the failure branch.
        GFXMesh* rest = chosenCount != 0 ? NewSplitMesh(restName, format, (triangleCount - chosenCount) * 3) : nullptr;
        GFXMesh* selected = rest != nullptr ? NewSplitMesh(selectedName, format, chosenCount * 3) : nullptr;
        GFXVertexBuffer* restVertices = rest != nullptr ? rest->GetSubset(0)->GetVertexBuffer() : nullptr;
        GFXVertexBuffer* selectedVertices = selected != nullptr ? selected->GetSubset(0)->GetVertexBuffer() : nullptr;
        // A selected mesh exists only if the rest mesh does, so this one test covers both buffer
        // pointers.
        if (selected != nullptr && LockForSplit(restVertices)) {
            if (LockForSplit(selectedVertices)) {
                // Both meshes were made with the same format, so one layout and stride serve for
                // writing either.
                const GFXVertexFormat& layout = restVertices->GetLayout();
                const u32 stride = restVertices->GetStride();
                u32 nextRest = 0;
                u32 nextSelected = 0;
                u32 corners[3];
                for (u32 t = 0; t < triangleCount; ++t) {
                    const bool toSelected = chosen[t] != 0;
                    // Each mesh fills from its own counter, keeping the source order: with only
                    // triangle 1 of 0 to 2 chosen, the rest gets triangle 0 at vertices 0 to 2 and
                    // triangle 2 at 3 to 5. An empty buffer is never asked for its pointer, as no
                    // triangle goes to it.
                    u8* to = toSelected ? selectedVertices->GetLockPointer() : restVertices->GetLockPointer();
                    u32& next = toSelected ? nextSelected : nextRest;
                    const bool whole = triangles.GetCorners(t, corners);
                    for (u32 i = 0; i < 3; ++i, ++next) {
                        if (whole) {
                            CopyVertex(to + static_cast<size_t>(next) * stride, layout,
                                       triangles.GetVertex(corners[i]), triangles.GetLayout());
                        }
                    }
                }
                UnlockAfterSplit(selectedVertices);
                // Set only once both buffers were locked and filled.
                stored = true;
            }
            UnlockAfterSplit(restVertices);
        }
        if (stored) {
            // New meshes with bounds of their own, so that nothing culls them away.
            rest->FinalizeSubsets();
            rest->UpdateBoundingVolumes();
            selected->FinalizeSubsets();
            selected->UpdateBoundingVolumes();
            *restMesh = rest;
            *selectedMesh = selected;
        } else {
            // The first mesh may exist without the second, so each is released on its own.
            if (rest != nullptr) {
                rest->Release();
            }
            if (selected != nullptr) {
                selected->Release();
            }
            Log::Warning(kLogRendering, "Cannot build the meshes of a face split");
        }
    }
    // Runs after the read locks have ended. edited cannot be null here, because source was found
    // through the same mesh.
    edited->FinalizeSubsets();
    return stored;
}
