// SceneSectorManager: [LOOKUPS] [VISIBILITY] [FILE] and the tree's life.

#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"

#include <cmath>
#include <utility>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"

namespace {

// Absolute slack for comparing boxes with the root and with split planes, so that rounding does
// not push a box that just touches a boundary out of its sector.
constexpr float kTolerance = 1e-6f;
// Smallest sector record: indices, axis, split, set size and box.
constexpr u32 kMinimumRecordSize = 45;


// Faces count as inside, so a point on the plane between two sectors is in both. A NaN coordinate
// is in none.
bool ContainsPoint(const Box& box, const Vector3& p) {
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

SceneSectorManager::SceneSectorManager() = default;

SceneSectorManager::~SceneSectorManager() {
    SceneSectorManager::Clear();
}

void SceneSectorManager::Clear() {
    mSectors.Clear(true);  // each sector frees its set
    mLeafCount = 0;
    // Only this flag depends on the sectors. The other flags and the size and depth settings
    // survive a clear.
    mFlags &= ~static_cast<u32>(kFlagHasVisibilitySets);
}

void SceneSectorManager::SetMaximumDepth(u16 depth) {
    if (depth > kMaximumDepthLimit) {
        Log::WarningF(0, "Sector tree depth %u is used as %u", static_cast<unsigned>(depth),
                      static_cast<unsigned>(kMaximumDepthLimit));
        depth = kMaximumDepthLimit;
    }
    mMaximumDepth = depth;
}

void SceneSectorManager::UpdateObjectSector(Object* object, const Box* box) {
    // Without a tree the object keeps the sector index it had.
    if (object == nullptr || mSectors.GetCount() == 0) {
        return;
    }
    i32 sector = object->GetSector();
    UpdateSectorIndex(sector, box != nullptr ? *box : object->GetBoundingBox());
    object->SetSector(sector);
}

// Leaves the index alone when there is no tree, sets -1 when the box reaches outside the root, and
// otherwise sets the deepest sector that holds the whole box.
void SceneSectorManager::UpdateSectorIndex(i32& sector, const Box& box) const {
    if (mSectors.GetCount() == 0) {
        return;
    }
    const Box& root = mSectors[0].box;
    // With the root starting at x = 0, a box starting at -0.0000005 still counts as inside, while
    // one starting at -0.00001 does not.
    if (box.min.x + kTolerance < root.min.x || box.min.y + kTolerance < root.min.y ||
        box.min.z + kTolerance < root.min.z || box.max.x - kTolerance > root.max.x ||
        box.max.y - kTolerance > root.max.y || box.max.z - kTolerance > root.max.z) {
        sector = -1;
        return;
    }
    sector = FindSectorForBox(0, box);
}

void SceneSectorManager::CopyFrom(const SceneSectorManager& other) {
    // Clearing first would empty the source as well when both are the same object.
    if (&other == this) {
        return;
    }
    Clear();
    mFlags = other.mFlags;
    mMaximumContainedItems = other.mMaximumContainedItems;
    mMaximumDepth = other.mMaximumDepth;
    mMinimumSectorSize = other.mMinimumSectorSize;
    mLeafCount = other.mLeafCount;
    mVisibilityResolution = other.mVisibilityResolution;
    mVisibilityVolume = other.mVisibilityVolume;
    mBounds = other.mBounds;
    const u32 count = other.mSectors.GetCount();
    // Reserving first gives the AddDefault calls below their room. On failure the settings stay
    // copied, but the tree is empty, so the leaf count goes back to zero.
    if (!mSectors.Reserve(count)) {
        Log::ErrorF(0, "Cannot copy %u sectors", count);
        mLeafCount = 0;
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        const SceneSector& from = other.mSectors[i];
        SceneSector* to = mSectors.AddDefault();
        to->parent = from.parent;
        to->firstChild = from.firstChild;
        to->secondChild = from.secondChild;
        to->depth = from.depth;
        to->splitAxis = from.splitAxis;
        to->splitCoordinate = from.splitCoordinate;
        to->box = from.box;
    }
    // Sets are sized for the copy's count, whatever the source held.
    const u32 size = SceneSectorPVS::ByteCountFor(count);
    for (u32 i = 0; i < count; ++i) {
        const SceneSectorPVS& from = other.mSectors[i].visibility;
        // A source sector without a set gets none in the copy, and a failed allocation costs only
        // that sector its set.
        if (from.IsEmpty() || !mSectors[i].visibility.Allocate(count)) {
            continue;
        }
        // The smaller of the two sizes, so neither the source nor the new set is overrun.
        const u32 available = from.GetByteCount() < size ? from.GetByteCount() : size;
        Memory::Copy(mSectors[i].visibility.GetBytes(), from.GetBytes(), available);
    }
}

// [LOOKUPS] -------------------------------------------------------------

i32 SceneSectorManager::FindSector(const Vector3& point) const {
    if (mSectors.GetCount() == 0 || !ContainsPoint(mSectors[0].box, point)) {
        return -1;
    }
    return FindSectorFrom(0, point);
}

// Goes down from the given sector to the deepest one containing the point. The starting sector
// itself is not tested against the point, so it is returned even when the point lies outside it.
// On a shared face the first child wins.
i32 SceneSectorManager::FindSectorFrom(i32 index, const Vector3& point) const {
    const i32 count = static_cast<i32>(mSectors.GetCount());
    if (index < 0 || index >= count) {
        return -1;
    }
    // Children always lie after their parent, so the walk ends.
    for (;;) {
        const SceneSector& s = mSectors[static_cast<u32>(index)];
        if (s.firstChild >= 0 && ContainsPoint(mSectors[static_cast<u32>(s.firstChild)].box, point)) {
            index = s.firstChild;
        } else if (s.secondChild >= 0 && ContainsPoint(mSectors[static_cast<u32>(s.secondChild)].box, point)) {
            index = s.secondChild;
        } else {
            return index;
        }
    }
}

// Goes down while the box lies wholly on one side of the split; the first child is the upper side.
// With a split at 10, a box from 12 to 15 goes to the first child and one from 3 to 8 to the
// second, while one from 8 to 12 crosses the plane and stays in the current sector.
i32 SceneSectorManager::FindSectorForBox(i32 index, const Box& box) const {
    const i32 count = static_cast<i32>(mSectors.GetCount());
    if (index < 0 || index >= count) {
        return -1;
    }
    // The tolerance applied once; the side is picked with selects rather
    // than branches, whose direction is random from box to box.
    const float lo[3] = {box.min.x + kTolerance, box.min.y + kTolerance, box.min.z + kTolerance};
    const float hi[3] = {box.max.x - kTolerance, box.max.y - kTolerance, box.max.z - kTolerance};
    for (;;) {
        const SceneSector& s = mSectors[static_cast<u32>(index)];
        if (s.splitAxis == SceneSector::kAxisNone || s.firstChild < 0) {
            return index;
        }
        // Axis values 1 to 3 become array indices 0 to 2. kAxisNone has already returned above.
        const u32 axis = s.splitAxis - 1u;
        const i32 below = s.splitCoordinate >= hi[axis] ? s.secondChild : -1;
        // A flat box lying exactly on the plane passes both tests because of the tolerance, and
        // then the first child is taken.
        const i32 next = s.splitCoordinate <= lo[axis] ? s.firstChild : below;
        if (next < 0) {
            return index;
        }
        index = next;
    }
}

// True when the sectors are the same or one is an ancestor of the other.
bool SceneSectorManager::AreSectorsRelated(i32 a, i32 b) const {
    // A sector the table does not hold is taken as none: nothing is pruned.
    const i32 count = static_cast<i32>(mSectors.GetCount());
    if (a == b || a < 0 || b < 0 || a >= count || b >= count) {
        return true;
    }
    // Lifts the deeper sector to the depth of the other. With a at depth 5 and b at depth 2, a
    // climbs three parents, and the two are related only if it arrives at b.
    while (a >= 0 && mSectors[static_cast<u32>(a)].depth > mSectors[static_cast<u32>(b)].depth) {
        a = mSectors[static_cast<u32>(a)].parent;
    }
    while (b >= 0 && a >= 0 && mSectors[static_cast<u32>(b)].depth > mSectors[static_cast<u32>(a)].depth) {
        b = mSectors[static_cast<u32>(b)].parent;
    }
    return a == b;
}

bool SceneSectorManager::IsInVisibilityVolume(const Vector3& point) const {
    return ContainsPoint(mVisibilityVolume, point);
}

// [VISIBILITY] ----------------------------------------------------------

bool SceneSectorManager::StampVisibleSectors(const Frustum& frustum) {
    if (mSectors.GetCount() == 0) {
        return false;
    }
    // A new value sets this pass's marks apart from those of the previous pass without clearing
    // the sectors first.
    const u8 stamp = static_cast<u8>(mVisibilityStamp + 1u);
    mVisibilityStamp = stamp;
    // Depth-first with an explicit stack: the tree is at most
    // kMaximumLoadedDepth deep, and each level holds one pending sibling.
    i32 pending[kMaximumLoadedDepth + 2];
    u32 top = 0;
    i32 index = 0;
    for (;;) {
        SceneSector& s = mSectors[static_cast<u32>(index)];
        // A sector outside the frustum is not stamped and its children are not visited, so the
        // whole branch keeps its older stamps.
        if (frustum.IsBoxVisible(s.box)) {
            s.stamp = stamp;
            if (s.firstChild >= 0) {
                if (s.secondChild >= 0 && top < kMaximumLoadedDepth + 2) {
                    pending[top++] = s.secondChild;
                }
                index = s.firstChild;
                continue;
            }
        }
        if (top == 0) {
            // Reports that a tree was walked, not that something was visible: the result is true
            // even when the root lies outside the frustum.
            return true;
        }
        index = pending[--top];
    }
}

// [FILE] ----------------------------------------------------------------

namespace {

// Checks a read tree before it replaces the manager's: parents before
// children, children paired and pointing back, known axes, finite boxes,
// bounded depth and set sizes that fit the count. Depths are filled in.
bool CheckTree(Array<SceneSector, kMemoryTagSectoring>& sectors, const char*& why) {
    const i32 n = static_cast<i32>(sectors.GetCount());
    for (i32 i = 0; i < n; ++i) {
        SceneSector& s = sectors[static_cast<u32>(i)];
        // Only the first sector may be without a parent. As each parent has a lower index, its
        // depth has already been set when it is read below.
        if (i == 0 ? s.parent != -1 : (s.parent < 0 || s.parent >= i)) {
            why = "a parent does not precede its sector";
            return false;
        }
        s.depth = i == 0 ? 0 : static_cast<u16>(sectors[static_cast<u32>(s.parent)].depth + 1u);
        // StampVisibleSectors sizes its stack by this limit.
        if (s.depth > SceneSectorManager::kMaximumLoadedDepth) {
            why = "the tree is too deep";
            return false;
        }
        // A sector has two children or none: with just one, the other index is -1 and fails the
        // test against i.
        const bool noChildren = s.firstChild == -1 && s.secondChild == -1;
        if (!noChildren) {
            // The range tests come first in the condition, so the parent lookups further on only
            // use indices inside the array.
            if (s.firstChild <= i || s.secondChild <= i || s.firstChild >= n || s.secondChild >= n ||
                s.firstChild == s.secondChild || sectors[static_cast<u32>(s.firstChild)].parent != i ||
                sectors[static_cast<u32>(s.secondChild)].parent != i) {
                why = "a child index is out of place";
                return false;
            }
        }
        // FindSectorForBox uses the axis to index three coordinates, so a larger value would read
        // past them.
        if (s.splitAxis > SceneSector::kAxisZ) {
            why = "a split axis is unknown";
            return false;
        }
        // Containment tests and split comparisons give no useful answer for NaN bounds.
        if (!IsFinite(s.box.min) || !IsFinite(s.box.max)) {
            why = "a box is not finite";
            return false;
        }
    }
    return true;
}

}  // namespace

bool SceneSectorManager::Load(File& file, u32 version) {
    const u32 limit = file.GetReadLimit();
    mLeafCount = 0;
    // Fields that the file's version does not hold keep the value the manager had before; the same
    // goes for the visibility fields and the bounds further down.
    if (version >= 30) {
        mFlags = file.ReadUInt32();
    }
    const u16 depth = file.ReadUInt16();
    mMaximumContainedItems = file.ReadUInt16();
    mMinimumSectorSize = file.ReadVector3();
    if (version >= 35) {
        mVisibilityResolution = file.ReadUInt16();
        file.ReadUInt16();  // reserved
        mVisibilityVolume.min = file.ReadVector3();
        mVisibilityVolume.max = file.ReadVector3();
    }
    // The stored depth goes through the setter, so it is limited in the same way as one set by
    // code.
    SetMaximumDepth(depth);
    const u32 n = file.ReadUInt32();
    // A refused section leaves the manager without sectors, not with the previous tree. Settings
    // read up to that point stay.
    const auto fail = [&](const char* why) {
        Log::WarningF(3, "Scene sectors refused: %s", why);
        Clear();
        return false;
    };
    // Checked before n is used, as a count read past the end means nothing. It also ensures that
    // the subtraction from limit below cannot wrap.
    if (file.HasOverrun() || file.GetPosition() > limit) {
        return fail("the section is truncated");
    }
    if (n == 0) {
        // No tree in the file: none kept from before either.
        mSectors.Clear(true);
        return true;
    }
    const u32 left = limit - file.GetPosition();
    // Each sector takes at least 45 bytes, so 450 bytes left allow at most 10. A corrupt count is
    // stopped here, before memory is reserved for it.
    if (n > left / kMinimumRecordSize) {
        return fail("the sector count exceeds the section");
    }
    // Read into a local array, so that only a tree accepted by CheckTree reaches mSectors.
    Array<SceneSector, kMemoryTagSectoring> sectors;
    if (!sectors.Reserve(n)) {
        Log::ErrorF(0, "Cannot allocate %u sectors", n);
        Clear();
        return false;
    }
    const u32 setSize = SceneSectorPVS::ByteCountFor(n);
    u32 leaves = 0;
    for (u32 i = 0; i < n; ++i) {
        SceneSector* s = sectors.AddDefault();
        s->parent = file.ReadInt32();
        s->firstChild = file.ReadInt32();
        s->secondChild = file.ReadInt32();
        s->splitAxis = file.ReadUInt8();
        s->splitCoordinate = file.ReadFloat();
        const u32 m = file.ReadUInt32();
        // Zero means the sector has no set. Any other size must be exactly the one for n sectors,
        // because the buffer is allocated from n while m bytes are read into it.
        if (m != 0 && (m != setSize || setSize == 0)) {
            return fail("a visibility set does not fit the sector count");
        }
        if (m != 0) {
            // The position is compared first; past the limit, the unsigned subtraction would wrap
            // to a huge value and let the read through.
            if (file.GetPosition() > limit || limit - file.GetPosition() < m) {
                return fail("the section is truncated");
            }
            if (!s->visibility.Allocate(n)) {
                Log::ErrorF(0, "Cannot allocate a visibility set of %u bytes", m);
                Clear();
                return false;
            }
            file.ReadData(s->visibility.GetBytes(), 1, m);
        }
        s->box.min = file.ReadVector3();
        s->box.max = file.ReadVector3();
        if (file.HasOverrun() || file.GetPosition() > limit) {
            return fail("the section is truncated");
        }
        // A leaf has nothing to split, so whatever axis the file stored is replaced, and CheckTree
        // then sees the replaced value.
        if (s->firstChild == -1 && s->secondChild == -1) {
            ++leaves;
            s->splitAxis = SceneSector::kAxisNone;
        }
    }
    if (version >= 39) {
        const Vector3 lo = file.ReadVector3();
        const Vector3 hi = file.ReadVector3();
        if (file.HasOverrun() || file.GetPosition() > limit) {
            return fail("the section is truncated");
        }
        mBounds = {lo, hi};
    }
    const char* why = "";
    // Runs after all records are read, since checking a child needs the parent index of a later
    // sector. It also fills in the depths, which the file does not store.
    if (!CheckTree(sectors, why)) {
        return fail(why);
    }
    mSectors = std::move(sectors);  // frees the old sectors and sets
    mLeafCount = leaves;
    return true;
}

// Writes the layout that Load expects from version 39 on, without the version number itself. Each
// write stands before "&& ok", so all of them are attempted and one failure still makes the result
// false.
bool SceneSectorManager::Save(File& file) const {
    bool ok = file.WriteUInt32(mFlags);
    ok = file.WriteUInt16(mMaximumDepth) && ok;
    ok = file.WriteUInt16(mMaximumContainedItems) && ok;
    ok = file.WriteVector3(mMinimumSectorSize) && ok;
    ok = file.WriteUInt16(mVisibilityResolution) && ok;
    // Fills the reserved field, which Load reads and drops.
    ok = file.WriteUInt16(1) && ok;
    ok = file.WriteVector3(mVisibilityVolume.min) && ok;
    ok = file.WriteVector3(mVisibilityVolume.max) && ok;
    const u32 n = mSectors.GetCount();
    ok = file.WriteUInt32(n) && ok;
    for (u32 i = 0; i < n; ++i) {
        const SceneSector& s = mSectors[i];
        ok = file.WriteInt32(s.parent) && ok;
        ok = file.WriteInt32(s.firstChild) && ok;
        ok = file.WriteInt32(s.secondChild) && ok;
        ok = file.WriteUInt8(s.splitAxis) && ok;
        ok = file.WriteFloat(s.splitCoordinate) && ok;
        // Sets are always sized for the whole tree; any other is left out.
        const u32 size = SceneSectorPVS::ByteCountFor(n);
        // A set of another size is written as length zero, since Load would refuse the whole tree
        // because of it.
        const u32 m = s.visibility.GetByteCount() == size ? size : 0;
        ok = file.WriteUInt32(m) && ok;
        if (m != 0) {
            ok = file.WriteData(s.visibility.GetBytes(), 1, m) && ok;
        }
        ok = file.WriteVector3(s.box.min) && ok;
        ok = file.WriteVector3(s.box.max) && ok;
    }
    // The bounds come after the last sector, where Load looks for them.
    ok = file.WriteVector3(mBounds.min) && ok;
    ok = file.WriteVector3(mBounds.max) && ok;
    return ok;
}
