// [SECTORIZE] of SceneSectorManager: the tree built from the scene's shape
// objects and terrain chunks. Sectors are addressed by index throughout:
// appending children may move the array.

#include <cfloat>
#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

// Slack, in world units, by which a box may stick out of a sector and still count as inside.
constexpr float kTolerance = 1e-6f;

float& Component(Vector3& v, u32 axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float Component(const Vector3& v, u32 axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Faces may touch, so a flat box lying exactly on a cut is inside both children.
bool IsInside(const Box& inner, const Box& outer) {
    return inner.min.x + kTolerance >= outer.min.x && inner.min.y + kTolerance >= outer.min.y &&
           inner.min.z + kTolerance >= outer.min.z && inner.max.x - kTolerance <= outer.max.x &&
           inner.max.y - kTolerance <= outer.max.y && inner.max.z - kTolerance <= outer.max.z;
}

void Join(Box& into, const Box& other) {
    into.AddPoint(other.min);
    into.AddPoint(other.max);
}

bool IsShape(const Object* object) {
    return object != nullptr && (object->GetAttributeKinds() & Object::kAttributeShape) != 0;
}

// Null also for a terrain without chunks, in which case the root box is built from the shape
// objects alone.
Terrain* ChunkedTerrain(const Scene* scene) {
    Terrain* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
    return terrain != nullptr && terrain->GetChunkCount() > 0 ? terrain : nullptr;
}

}  // namespace

// Empties the old tree, adds the root, splits it recursively and only then places objects and
// chunks, since the sector indices they record are meaningful only once the tree is complete.
bool SceneSectorManager::Sectorize() {
    if (mScene == nullptr) {
        return false;
    }
    // SplitSector only ever increments the leaf count, so it has to start from the 0 that Clear
    // leaves.
    Clear();
    const Box rootBox = ComputeRootBox();
    SceneSector* root = mSectors.AddDefault();
    if (root == nullptr) {
        Log::Error(0, "Cannot allocate the root sector");
        return true;
    }
    root->box = rootBox;
    mWarnedSectorLimit = false;
    SplitSector(0, mMaximumDepth);
    mScene->UpdateObjectSectors();
    if (mScene->GetTerrain() != nullptr) {
        mScene->GetTerrain()->UpdateChunkSectors(*this);
    }
    Log::MessageF(0, "Scene '%s' successfully sectorized (%d sectors)", mScene->GetName().GetText(),
                  static_cast<int>(mSectors.GetCount()));
    return true;
}

// Starts from the terrain's box, or else from the union of the shape objects, then widens it to
// the minimum sector size and clips it to mBounds. The clip comes last, so the bounds win where
// the two disagree.
Box SceneSectorManager::ComputeRootBox() const {
    Box box = {};
    const Terrain* terrain = ChunkedTerrain(mScene);
    const u32 objectCount = mScene != nullptr ? mScene->GetObjectCount() : 0;
    if (terrain != nullptr) {
        box = terrain->GetBoundingBox();
        const float h = std::fabs(box.max.y - box.min.y);
        // Headroom of a tenth of the height at each end: a terrain from 0 to 100 gives -10 to 110.
        box.min.y -= 0.1f * h;
        box.max.y += 0.1f * h;
        const bool verticalOnly = (mFlags & kFlagTerrainVerticalOnly) != 0;
        for (u32 i = 0; i < objectCount; ++i) {
            const Object* object = mScene->GetObjectAt(i);
            if (!IsShape(object)) {
                continue;
            }
            const Box& b = object->GetBoundingBox();
            if (verticalOnly) {
                box.min.y = b.min.y < box.min.y ? b.min.y : box.min.y;
                box.max.y = b.max.y > box.max.y ? b.max.y : box.max.y;
            } else {
                Join(box, b);
            }
        }
    } else {
        bool any = false;
        for (u32 i = 0; i < objectCount; ++i) {
            const Object* object = mScene->GetObjectAt(i);
            if (!IsShape(object)) {
                continue;
            }
            if (!any) {
                // An inverted box, so the first Join sets both corners. It is set up only once a
                // shape turns up; without one the box stays zero and is returned below unwidened.
                box = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
                any = true;
            }
            Join(box, object->GetBoundingBox());
        }
    }
    if (box.min.IsZero() && box.max.IsZero()) {
        return box;
    }
    const Vector3 extent = {std::fabs(box.max.x - box.min.x), std::fabs(box.max.y - box.min.y),
                            std::fabs(box.max.z - box.min.z)};
    for (u32 axis = 0; axis < 3; ++axis) {
        const float wanted = Component(mMinimumSectorSize, axis);
        const float have = Component(extent, axis);
        if (wanted > have) {
            // Grows evenly about the centre: an extent of 10 with a minimum of 16 gains 3 on each
            // side.
            const float half = 0.5f * (wanted - have);
            Component(box.min, axis) -= half;
            Component(box.max, axis) += half;
        }
    }
    for (u32 axis = 0; axis < 3; ++axis) {
        if (Component(box.min, axis) < Component(mBounds.min, axis)) {
            Component(box.min, axis) = Component(mBounds.min, axis);
        }
        if (Component(box.max, axis) > Component(mBounds.max, axis)) {
            Component(box.max, axis) = Component(mBounds.max, axis);
        }
    }
    return box;
}

// Works depth first, and each call that ends without children counts one leaf. A depth of 10
// therefore allows at most 1024 leaves.
void SceneSectorManager::SplitSector(i32 index, u32 remainingDepth) {
    if (remainingDepth == 0) {
        ++mLeafCount;
        return;
    }
    float split = 0.0f;
    u8 axis = 0;
    if (mScene != nullptr && mScene->GetTerrain() != nullptr) {
        // With a terrain, the longer horizontal axis is tried first; a vertical cut is considered
        // only when that one is refused.
        axis = ChooseSplit(index, true, false, split);
        if (axis == SceneSector::kAxisNone) {
            axis = ChooseSplit(index, false, true, split);
        }
    } else {
        axis = ChooseSplit(index, true, true, split);
    }
    if (axis == SceneSector::kAxisNone || !AddChildren(index, axis, split)) {
        ++mLeafCount;
        return;
    }
    const i32 first = mSectors[static_cast<u32>(index)].firstChild;
    const i32 second = mSectors[static_cast<u32>(index)].secondChild;
    SplitSector(first, remainingDepth - 1);
    SplitSector(second, remainingDepth - 1);
}

// Adds both children or neither. The parent's links are written last, so on failure it is still a
// valid leaf and the caller counts it as one.
bool SceneSectorManager::AddChildren(i32 index, u8 axis, float split) {
    if (mSectors.GetCount() + 2 > kMaximumSectorCount) {
        if (!mWarnedSectorLimit) {
            Log::WarningF(0, "Sector tree stops growing at %u sectors", kMaximumSectorCount);
            mWarnedSectorLimit = true;
        }
        return false;
    }
    // Reserving both places up front means the second child cannot fail after the first was added.
    if (!mSectors.Reserve(mSectors.GetCount() + 2)) {
        Log::Error(0, "Cannot allocate sectors");
        return false;
    }
    const i32 firstIndex = static_cast<i32>(mSectors.GetCount());
    const i32 secondIndex = firstIndex + 1;
    for (i32 child = 0; child < 2; ++child) {
        SceneSector* s = mSectors.AddDefault();  // room reserved above
        const SceneSector& parent = mSectors[static_cast<u32>(index)];
        s->parent = index;
        s->depth = static_cast<u16>(parent.depth + 1u);
        s->box = parent.box;
        // The first child takes the upper part: a box from 0 to 64 cut at 32 gives 32 to 64 first,
        // then 0 to 32. Axes count from 1, components from 0.
        Component(child == 0 ? s->box.min : s->box.max, axis - 1u) = split;
    }
    SceneSector& s = mSectors[static_cast<u32>(index)];
    s.firstChild = firstIndex;
    s.secondChild = secondIndex;
    s.splitAxis = axis;
    s.splitCoordinate = split;
    return true;
}

// Picks the axis from the two switches and the extents, then the place of the cut: the middle, or
// in balanced mode an item's corner. split is written only when an axis is returned.
u8 SceneSectorManager::ChooseSplit(i32 index, bool chooseLongest, bool verticalAllowed, float& split) {
    const Box box = mSectors[static_cast<u32>(index)].box;
    const bool balanced = (mFlags & kFlagBalancedSplit) != 0;
    Array<Vector3, kMemoryTagSectoring> corners;
    u32 objects = 0;
    u32 chunks = 0;
    CountContents(box, balanced ? &corners : nullptr, objects, chunks);
    const u32 k = objects + chunks;
    // A limit of 0 switches this test off, leaving depth, size and the balanced rules to end the
    // splitting. With a limit of 5, a sector holding 5 items stays whole and one holding 6 may be
    // cut.
    if (mMaximumContainedItems != 0 && k <= mMaximumContainedItems) {
        return SceneSector::kAxisNone;
    }
    if (balanced && k == 0) {
        return SceneSector::kAxisNone;
    }
    const Vector3 extent = {std::fabs(box.max.x - box.min.x), std::fabs(box.max.y - box.min.y),
                            std::fabs(box.max.z - box.min.z)};
    u8 axis = SceneSector::kAxisNone;
    if (chooseLongest && verticalAllowed) {
        // Ties go to the later axis, so a cube is cut along z.
        if (extent.x <= extent.y) {
            axis = extent.y > extent.z ? SceneSector::kAxisY : SceneSector::kAxisZ;
        } else {
            axis = extent.x > extent.z ? SceneSector::kAxisX : SceneSector::kAxisZ;
        }
    } else if (chooseLongest) {
        axis = extent.x > extent.z ? SceneSector::kAxisX : SceneSector::kAxisZ;
    } else if (verticalAllowed) {
        axis = SceneSector::kAxisY;
    } else {
        return SceneSector::kAxisNone;
    }
    const u32 a = axis - 1u;
    const float length = Component(extent, a);
    float ratio = 0.5f;
    if (balanced && corners.GetCount() > 0) {
        // A flat sector cannot be cut in proportion.
        if (!(length > 0.0f)) {
            return SceneSector::kAxisNone;
        }
        const float centre = Component(box.Center(), a);
        // Starts at the box's diagonal, longer than any distance from the centre to a corner
        // inside, so the first corner is accepted.
        float best = (box.max - box.min).Length();
        for (u32 i = 0; i < corners.GetCount(); ++i) {
            const float c = Component(corners[i], a);
            const float d = std::fabs(c - centre);
            // The corner nearest the centre sets the cut, the earlier one on a tie. For a box from
            // 0 to 100 with corners at 20, 45 and 90, the distances are 30, 5 and 40, so the ratio
            // becomes 0.45.
            if (d < best) {
                best = d;
                ratio = (c - Component(box.min, a)) / length;
            }
        }
        // Cuts within a twentieth of either end are refused, as they would barely shrink the
        // larger child.
        if (ratio < 0.05f || ratio > 0.95f) {
            return SceneSector::kAxisNone;
        }
    }
    const float lower = ratio * length;
    // For a cut in the middle, a minimum of 16 needs a length of at least 32; a length of 30
    // leaves 15 and is refused.
    if (lower < Component(mMinimumSectorSize, a)) {
        return SceneSector::kAxisNone;
    }
    split = Component(box.min, a) + lower;
    return axis;
}

// An item crossing a face of the box is left out, so whatever straddles a cut counts for the
// parent but for neither child.
void SceneSectorManager::CountContents(const Box& box, Array<Vector3, kMemoryTagSectoring>* corners, u32& objects,
                                       u32& chunks) const {
    objects = 0;
    chunks = 0;
    const u32 objectCount = mScene != nullptr ? mScene->GetObjectCount() : 0;
    for (u32 i = 0; i < objectCount; ++i) {
        const Object* object = mScene->GetObjectAt(i);
        if (!IsShape(object) || !IsInside(object->GetBoundingBox(), box)) {
            continue;
        }
        ++objects;
        if (corners != nullptr) {
            // Whole corners are kept because the axis is chosen only after counting; ChooseSplit
            // then reads the one component it needs.
            corners->Add(object->GetBoundingBox().min);
            corners->Add(object->GetBoundingBox().max);
        }
    }
    const Terrain* terrain = mScene != nullptr ? mScene->GetTerrain() : nullptr;
    if (terrain == nullptr) {
        return;
    }
    for (u32 i = 0; i < terrain->GetChunkCount(); ++i) {
        const Box chunk = terrain->GetChunkAt(i).GetBox();
        if (!IsInside(chunk, box)) {
            continue;
        }
        ++chunks;
        if (corners != nullptr) {
            corners->Add(chunk.min);
            corners->Add(chunk.max);
        }
    }
}
