/*
 * Builds, loads, saves, copies and frees the terrain's quadtree nodes and carries chunk changes
 * into them. Build and Load both take the grid layout first and compute levels last; in between
 * NewNode appends nodes, MakeLeaf fills a leaf from its chunk and MakeInnerObject gives a block
 * its own object. Nodes name each other by index into mNodes, in memory as in the file, so their
 * order must not change. Afterwards SyncTextureNames takes change bits off the chunks and marks
 * leaves and ancestors. Load and CopyFrom free the old nodes first; Build appends, so a rebuild
 * needs Clear before it.
 */
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// Sections: lifetime, build, levels and boxes, file, copy, change bits.
// Meshes, textures and the per-frame selection have files of their own.

namespace {

// Passed to the resource factory and compared with the type of what comes back before the cast to
// GFXMaterial.
constexpr i32 kMaterialType = 3;
constexpr u32 kShapeKinds = 0x10;
constexpr u8 kVersionThirdName = 18;
// parent, chunk and flags.
constexpr u32 kSmallestNodeBytes = 12;

ObjectFactory* CurrentObjectFactory() {
    ObjectFactory* factory = Kernel::GetInstance()->GetObjectFactory();
    return factory != nullptr ? factory : ObjectFactory::GetCurrent();
}

Box Grown(const Box& a, const Box& b) {
    Box out = a;
    out.AddPoint(b.min);
    out.AddPoint(b.max);
    return out;
}

// Inner objects are placed at height 0 whatever the box's height: a box from (0, 5, 0) to (64, 25,
// 128) gives (32, 0, 64).
Vector3 GroundCentre(const Box& box) {
    const Vector3 centre = box.Center();
    return {centre.x, 0.0f, centre.z};
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
// Zero itself is ruled out first.
bool IsPowerOfTwo(u32 value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// A node record as read, before any node is made.
struct NodeRecord {
    i32 parent = -1;
    i32 chunk = -1;
    u32 flags = 0;
    Box bounds = {};
    // The third name stays empty for records older than version 18.
    String names[3];
    // Stays at -1 for leaves, whose records carry no children.
    i32 children[4] = {-1, -1, -1, -1};
};

// Peeks at the length, then rewinds so that ReadString meets its own length prefix again. An
// oversized length marks the file as overrun, which ends Load's node loop and discards the
// section; an unsafe path merely empties this one name and reading goes on.
void ReadName(File& file, String& name) {
    name.Clear();
    const u32 start = file.GetPosition();
    const u32 length = file.ReadUInt32();
    file.SetPosition(start);
    if (length > TerrainChunkTree::kMaxNameLength) {
        terrain_records::MarkOverrun(file);
        return;
    }
    file.ReadString(name, TerrainChunkTree::kMaxNameLength);
    if (!name.IsEmpty() && !IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        Log::Warning(terrain_records::kLogTerrain, "Terrain node texture name refused: it is not a safe relative path");
        name.Clear();
    }
}

// Roots, indices, back links, single reach and depth; false with the
// reason in `why`.
bool ValidateTree(const Array<i32, kMemoryTagTerrain>& roots, const Array<NodeRecord, kMemoryTagTerrain>& records,
                  u32 chunkCount, const char*& why) {
    // Works on plain records so that a bad section is refused before any node or object exists.
    // The first pass checks each record's own indices, which lets the second follow children
    // without range checks.
    const u32 n = records.GetCount();
    if (roots.GetCount() > n) {
        why = "more roots than nodes";
        return false;
    }
    for (u32 i = 0; i < n; ++i) {
        const NodeRecord& record = records[i];
        if (record.parent < -1 || record.parent >= static_cast<i32>(n)) {
            why = "parent index out of range";
            return false;
        }
        if (record.chunk >= 0) {
            if (static_cast<u32>(record.chunk) >= chunkCount) {
                why = "chunk index out of range";
                return false;
            }
            continue;
        }
        // Leaves have left the loop by now, so -1, the mark of an inner node, is the one value
        // still allowed.
        if (record.chunk != -1) {
            why = "chunk index out of range";
            return false;
        }
        for (i32 child : record.children) {
            if (child < 0 || child >= static_cast<i32>(n)) {
                why = "child index out of range";
                return false;
            }
            // SyncNode climbs by parent while other methods descend by children; both directions
            // have to describe the same tree.
            if (records[static_cast<u32>(child)].parent != static_cast<i32>(i)) {
                why = "a child does not point back to its parent";
                return false;
            }
        }
    }
    // Depth-first walk with an explicit stack, so the nesting in the file cannot exhaust the call
    // stack. Each node is marked before its children are pushed.
    Array<u8, kMemoryTagTerrain> reached;
    struct Visit {
        i32 node;
        u32 depth;
    };
    Array<Visit, kMemoryTagTerrain> stack;
    if (!reached.Reserve(n) || !stack.Reserve(n)) {
        why = "out of memory";
        return false;
    }
    for (u32 i = 0; i < n; ++i) {
        reached.Add(0);
    }
    for (u32 r = 0; r < roots.GetCount(); ++r) {
        if (roots[r] < 0 || roots[r] >= static_cast<i32>(n)) {
            why = "root index out of range";
            return false;
        }
        stack.Add({roots[r], 1});
        while (stack.GetCount() > 0) {
            const Visit visit = stack[stack.GetCount() - 1];
            stack.RemoveAt(stack.GetCount() - 1);
            const u32 at = static_cast<u32>(visit.node);
            // Catches a child shared by two parents, a root listed twice and a cycle, which would
            // otherwise keep the walk running.
            if (reached[at] != 0) {
                why = "a node is reached twice";
                return false;
            }
            reached[at] = 1;
            // Roots count as depth 1, so a chain of 16 nodes passes and one of 17 is refused.
            // ComputeLevel, UpdateInnerBox and SyncNode count from 0 and stop beyond the same
            // limit, so they reach every node of an accepted tree.
            if (visit.depth > TerrainChunkTree::kMaxDepth) {
                why = "the tree is too deep";
                return false;
            }
            if (records[at].chunk < 0) {
                for (i32 child : records[at].children) {
                    if (stack.Add({child, visit.depth + 1}) < 0) {
                        why = "out of memory";
                        return false;
                    }
                }
            }
        }
    }
    // Nodes that name one another in a ring pass the back link test, yet no root leads to them;
    // this last pass finds them.
    for (u32 i = 0; i < n; ++i) {
        if (reached[i] == 0) {
            why = "a node is not reached from the roots";
            return false;
        }
    }
    return true;
}

}  // namespace

// [SECTION] Lifetime

TerrainChunkTree::TerrainChunkTree() {
    mTextureExtension.SetText(".etc");
    mRecentTextures.SetCapacity(kRecentCapacity);
    mRecentMeshes = static_cast<TerrainRecentMesh*>(
        MEM_ALLOC(kRecentCapacity * static_cast<u32>(sizeof(TerrainRecentMesh)), kMemoryTagTerrain));
    // The allocation is raw memory, so every entry is set to the empty state here before the ring
    // is used. A failed allocation leaves the pointer null.
    if (mRecentMeshes != nullptr) {
        for (u32 i = 0; i < kRecentCapacity; ++i) {
            mRecentMeshes[i] = {};
        }
    }
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(kMaterialType) : nullptr;
    // The cast is valid only for a resource of the requested type. Anything else is released at
    // once and mMaterial stays null.
    if (made != nullptr && made->GetType() == kMaterialType) {
        mMaterial = static_cast<GFXMaterial*>(made);
        mMaterial->SetFlag0x2000(true);
        mMaterial->SetFlag0x4000(true);
        mMaterial->SetFlag0x800(true);
        mMaterial->SetFlag0x10000Mode(2);
    } else if (made != nullptr) {
        made->Release();
    }
}

// Clear flushes the recent rings, so it has to run before the ring's memory is freed.
TerrainChunkTree::~TerrainChunkTree() {
    mRoots.Clear(true);
    Clear();
    if (mMaterial != nullptr) {
        mMaterial->Release();
        mMaterial = nullptr;
    }
    if (mRecentMeshes != nullptr) {
        Memory::Free(mRecentMeshes, kRecentCapacity * static_cast<u32>(sizeof(TerrainRecentMesh)));
        mRecentMeshes = nullptr;
    }
}

// The nodes give up their textures inside FreeNodes, so the texture table is emptied only after
// that. The tree can be built or loaded again afterwards; the material and the ring's memory are
// kept.
void TerrainChunkTree::Clear() {
    FlushRecent();
    CancelPendingPreload();
    FreeNodes();
    mTextureTable.Clear();
    mDrawList.Clear(false);
}

void TerrainChunkTree::FreeNodes() {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        TerrainChunkNode* node = mNodes[i];
        // For a leaf this drops the extra reference taken in MakeLeaf, and the chunk keeps its
        // own; for an inner node it drops the node's own object.
        if (node->object != nullptr) {
            node->object->Release();
            node->object = nullptr;
        }
        for (u32 slot = 0; slot < 3; ++slot) {
            // Looks the node up by index, so it must run before the node is deleted.
            ReleaseNodeTexture(i, slot);
        }
        MEM_DELETE(node);
    }
    mNodes.Clear(true);
    // Roots would name freed nodes.
    mRoots.Clear(true);
    mDepth = 0;
}

// A node that cannot be stored is deleted again and null returned. On success the new node is the
// last in mNodes, which is why callers take GetCount() - 1 as its index.
TerrainChunkNode* TerrainChunkTree::NewNode() {
    TerrainChunkNode* node = MEM_NEW(kMemoryTagTerrain, TerrainChunkNode);
    if (node != nullptr && mNodes.Add(node) < 0) {
        MEM_DELETE(node);
        node = nullptr;
    }
    return node;
}

void TerrainChunkTree::TakeTerrainLayout(Terrain* terrain) {
    mTerrain = terrain;
    mBounds = terrain->GetBoundingBox();
    mChunkColumns = terrain->GetChunkColumns();
    mChunkRows = terrain->GetChunkRows();
    mLODThreshold = terrain->GetStoredLODSwitchThreshold();
    // Width of one chunk along x as a whole number: a box 1024 wide with 8 columns gives 128. Zero
    // columns give 0 instead of a division by zero.
    mChunkSize = mChunkColumns == 0
                     ? 0u
                     : FloatToU32(std::fabs(mBounds.max.x - mBounds.min.x) / static_cast<float>(mChunkColumns));
}

// [SECTION] Build

bool TerrainChunkTree::Build(Terrain* terrain) {
    mTerrain = terrain;
    if (terrain == nullptr || terrain->GetChunkCount() == 0) {
        return false;
    }
    TakeTerrainLayout(terrain);
    // The shorter side of the grid sets the block size, and the blocks line up along the longer
    // side. With 8 columns and 4 rows, side is 4 and there are 2 roots, the second covering
    // columns 4 to 7 of rows 0 to 3.
    const u32 side = mChunkColumns < mChunkRows ? mChunkColumns : mChunkRows;
    if (side == 0) {
        return false;
    }
    // A grid claiming more cells than there are chunks would build nodes
    // for chunks that do not exist.
    if (static_cast<u64>(mChunkColumns) * mChunkRows > terrain->GetChunkCount()) {
        Log::WarningF(terrain_records::kLogTerrain,
                      "Terrain quadtree not built: a grid of %u x %u chunks holds only %u chunks", mChunkColumns,
                      mChunkRows, terrain->GetChunkCount());
        return false;
    }
    const u32 larger = mChunkColumns < mChunkRows ? mChunkRows : mChunkColumns;
    const u32 rootCount = larger / side;
    // A block that halves unevenly ends in strips one cell wide. Splitting rows 0..1 gives 0..0
    // and 0..1, and both become leaves starting at row 0, so they name the same chunk.
    if (!IsPowerOfTwo(side)) {
        Log::WarningF(terrain_records::kLogTerrain,
                      "Terrain quadtree blocks of %u chunks are not a power of two: some chunks repeat", side);
    }
    for (u32 i = 0; i < rootCount; ++i) {
        if (NewNode() == nullptr) {
            continue;
        }
        const u32 index = mNodes.GetCount() - 1;
        if (mRoots.Add(static_cast<i32>(index)) < 0) {
            continue;
        }
        if (rootCount == 1) {
            BuildNode(index, 0, side, 0, side);
        } else if (mChunkRows > mChunkColumns) {
            BuildNode(index, i * side, (i + 1) * side, 0, side);
        } else {
            BuildNode(index, 0, side, i * side, (i + 1) * side);
        }
    }
    ComputeLevels();
    Log::MessageF(0, "Terrain quadtree built : %d nodes (total depth : %d)", static_cast<int>(mNodes.GetCount()),
                  static_cast<int>(mDepth));
    return true;
}

// Sets the index even when no chunk can be found for it; the node then counts as a leaf but has no
// object, box or names. mTerrain must be set before the call.
void TerrainChunkTree::MakeLeaf(TerrainChunkNode& node, i32 chunk) {
    node.chunk = chunk;
    for (i32& child : node.children) {
        child = -1;
    }
    if (mTerrain == nullptr || chunk < 0 || static_cast<u32>(chunk) >= mTerrain->GetChunkCount()) {
        return;
    }
    const TerrainChunk& record = mTerrain->GetChunkAt(static_cast<u32>(chunk));
    node.object = record.GetObject();
    if (node.object != nullptr) {
        // FreeNodes releases this reference, so the object stays valid for the node even if the
        // chunk takes another one.
        node.object->AddRef();
    }
    node.bounds = record.GetBox();
    node.textureName0.Set(record.textureName0);
    node.textureName1.Set(record.textureName1);
    node.textureName2.Set(record.textureName2);
}

// The bounds must be final before the call, as the object's position is derived from them. Without
// a factory or an object the node stays usable as a tree node, with a null object.
bool TerrainChunkTree::MakeInnerObject(TerrainChunkNode& node) {
    ObjectFactory* factory = CurrentObjectFactory();
    node.object = factory != nullptr ? factory->CreateObject(kShapeKinds, 0) : nullptr;
    if (node.object == nullptr) {
        return false;
    }
    node.object->GetTransform().SetTranslation(GroundCentre(node.bounds), 0);
    return true;
}

// Ranges are half open, rows first: z0..z1, then x0..x1. A single cell becomes a leaf; with 8
// columns, x0 = 5 and z0 = 2 give chunk 5 + 2 * 8 = 21.
void TerrainChunkTree::BuildNode(u32 index, u32 z0, u32 z1, u32 x0, u32 x1) {
    if (z0 + 1 >= z1 && x0 + 1 >= x1) {
        MakeLeaf(*mNodes[index], static_cast<i32>(x0 + z0 * mChunkColumns));
        return;
    }
    u32 children[4];
    u32 made = 0;
    // The four siblings are made before any recursion, so they get consecutive indices. If memory
    // runs out, the missing slots keep -1 and the loops over children skip them.
    for (; made < 4; ++made) {
        TerrainChunkNode* child = NewNode();
        if (child == nullptr) {
            break;
        }
        child->parent = static_cast<i32>(index);
        children[made] = mNodes.GetCount() - 1;
        mNodes[index]->children[made] = static_cast<i32>(children[made]);
    }
    const u32 mz = z0 + (z1 - z0) / 2;
    const u32 mx = x0 + (x1 - x0) / 2;
    // Child order is low z low x, high z low x, low z high x, high z high x. A block of rows 0..4
    // and columns 0..4 has its second child at rows 2..4, columns 0..2.
    const u32 rects[4][4] = {{z0, mz, x0, mx}, {mz, z1, x0, mx}, {z0, mz, mx, x1}, {mz, z1, mx, x1}};
    for (u32 c = 0; c < made; ++c) {
        BuildNode(children[c], rects[c][0], rects[c][1], rects[c][2], rects[c][3]);
    }
    // The children are complete by now, so their boxes can be merged, and the object is placed
    // from the merged box.
    TerrainChunkNode& node = *mNodes[index];
    if (made > 0) {
        node.bounds = mNodes[children[0]]->bounds;
        for (u32 c = 1; c < made; ++c) {
            node.bounds = Grown(node.bounds, mNodes[children[c]]->bounds);
        }
    }
    MakeInnerObject(node);
}

// [SECTION] Levels and boxes

void TerrainChunkTree::ComputeLevels() {
    for (u32 r = 0; r < mRoots.GetCount(); ++r) {
        ComputeLevel(static_cast<u32>(mRoots[r]), 0);
    }
    // Taken from the first root alone; Build gives every root a block of the same size. For 4 x 4
    // chunks the leaves are level 0, the 2 x 2 blocks 1 and the root 2, so the depth is 3.
    mDepth = mRoots.GetCount() == 0 ? 0 : static_cast<u8>(mNodes[static_cast<u32>(mRoots[0])]->level + 1);
}

// The level is one more than that of the first child, but the other children are visited too
// because each must get its own level.
u8 TerrainChunkTree::ComputeLevel(u32 index, u32 depth) {
    TerrainChunkNode& node = *mNodes[index];
    node.level = 0;
    if (node.IsLeaf() || depth > kMaxDepth) {
        return 0;
    }
    u8 first = 0;
    for (u32 c = 0; c < 4; ++c) {
        if (node.children[c] < 0 || static_cast<u32>(node.children[c]) >= mNodes.GetCount()) {
            continue;
        }
        const u8 level = ComputeLevel(static_cast<u32>(node.children[c]), depth + 1);
        if (c == 0) {
            first = level;
        }
    }
    node.level = static_cast<u8>(first + 1);
    return node.level;
}

void TerrainChunkTree::UpdateInnerBounds() {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        UpdateInnerBox(i, 0);
    }
}

void TerrainChunkTree::UpdateInnerBox(u32 index, u32 depth) {
    TerrainChunkNode& node = *mNodes[index];
    if (node.IsLeaf() || depth > kMaxDepth) {
        return;
    }
    // The first child's box replaces the old one instead of extending it, so a block can also
    // shrink when its chunks do. Leaf boxes are taken as they are.
    bool first = true;
    for (i32 child : node.children) {
        if (child < 0 || static_cast<u32>(child) >= mNodes.GetCount()) {
            continue;
        }
        // The child is refreshed before its box is read; otherwise an outdated inner box would
        // spread upwards.
        UpdateInnerBox(static_cast<u32>(child), depth + 1);
        const Box& box = mNodes[static_cast<u32>(child)]->bounds;
        node.bounds = first ? box : Grown(node.bounds, box);
        first = false;
    }
}

// [SECTION] File

bool TerrainChunkTree::Save(File& file) {
    // Inner boxes are written to the file, so they are brought in line with the leaves first.
    UpdateInnerBounds();
    // Counts and root indices take 16 bits, so the record can describe up to 65535 nodes. A square
    // of 128 x 128 chunks needs 21845.
    file.WriteUInt16(static_cast<u16>(mRoots.GetCount()));
    for (u32 r = 0; r < mRoots.GetCount(); ++r) {
        file.WriteUInt16(static_cast<u16>(mRoots[r]));
    }
    file.WriteUInt16(static_cast<u16>(mNodes.GetCount()));
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        const TerrainChunkNode& node = *mNodes[i];
        file.WriteInt32(node.parent);
        file.WriteInt32(node.chunk);
        file.WriteUInt32(node.flags);
        // Twelve bytes are enough for a leaf: Load takes its object, box and names from the chunk
        // again.
        if (node.IsLeaf()) {
            continue;
        }
        file.WriteVector3(node.bounds.min);
        file.WriteVector3(node.bounds.max);
        file.WriteString(node.textureName0);
        file.WriteString(node.textureName1);
        file.WriteString(node.textureName2);
        for (i32 child : node.children) {
            file.WriteInt32(child);
        }
    }
    return true;
}

bool TerrainChunkTree::Load(File& file, u8 version, Terrain* terrain) {
    // Runs before anything can fail, so a refused section leaves an empty tree. It also makes the
    // new nodes start at index 0, as the indices in the file require.
    FreeNodes();
    if (terrain == nullptr) {
        return false;
    }
    TakeTerrainLayout(terrain);
    const u32 rootCount = file.ReadUInt16();
    Array<i32, kMemoryTagTerrain> roots;
    // The count is held against the bytes left before memory is reserved for it: with 100 bytes
    // left, at most 50 roots are accepted. The node count below is checked the same way, 100 bytes
    // allowing 8 nodes of the smallest size.
    if (rootCount > file.GetBytesLeft() / 2 || !roots.Reserve(rootCount)) {
        terrain_records::MarkOverrun(file);
        Log::Warning(terrain_records::kLogTerrain, "Terrain quadtree section discarded: root count out of range");
        return false;
    }
    for (u32 r = 0; r < rootCount; ++r) {
        roots.Add(static_cast<i32>(file.ReadUInt16()));
    }
    const u32 nodeCount = file.ReadUInt16();
    Array<NodeRecord, kMemoryTagTerrain> records;
    if (nodeCount > file.GetBytesLeft() / kSmallestNodeBytes || !records.Reserve(nodeCount)) {
        terrain_records::MarkOverrun(file);
        Log::Warning(terrain_records::kLogTerrain, "Terrain quadtree section discarded: node count out of range");
        return false;
    }
    for (u32 i = 0; i < nodeCount && !file.HasOverrun(); ++i) {
        NodeRecord& record = *records.AddDefault();
        record.parent = file.ReadInt32();
        record.chunk = file.ReadInt32();
        record.flags = file.ReadUInt32();
        // Leaves end here. So does a value below -1, which ValidateTree refuses later.
        if (record.chunk != -1) {
            continue;
        }
        record.bounds.min = file.ReadVector3();
        record.bounds.max = file.ReadVector3();
        ReadName(file, record.names[0]);
        ReadName(file, record.names[1]);
        if (version >= kVersionThirdName) {
            ReadName(file, record.names[2]);
        }
        for (i32& child : record.children) {
            child = file.ReadInt32();
        }
    }
    // This text is reported when the overrun test already decides; ValidateTree replaces it with
    // its own reason whenever it fails.
    const char* why = "the section ends early";
    if (file.HasOverrun() || !ValidateTree(roots, records, terrain->GetChunkCount(), why)) {
        Log::WarningF(terrain_records::kLogTerrain, "Terrain quadtree section discarded: %s", why);
        return false;
    }
    mRoots = roots;
    // Nodes are made in file order, so record i becomes node i and the stored parent, child and
    // root indices hold without translation. That is also why one failed allocation discards the
    // whole tree.
    for (u32 i = 0; i < nodeCount; ++i) {
        TerrainChunkNode* node = NewNode();
        if (node == nullptr) {
            FreeNodes();
            return false;
        }
        const NodeRecord& record = records[i];
        node->parent = record.parent;
        // Saved failures are forgotten so that the textures are tried again, and a mesh is asked
        // for: 0x14 becomes 0x16 and then 0x2.
        node->flags = (record.flags | TerrainChunkNode::kFlagBuildMesh) & ~TerrainChunkNode::kFailureFlags;
        if (record.chunk >= 0) {
            MakeLeaf(*node, record.chunk);
            continue;
        }
        node->chunk = -1;
        node->bounds = record.bounds;
        node->textureName0.Set(record.names[0]);
        node->textureName1.Set(record.names[1]);
        node->textureName2.Set(record.names[2]);
        for (u32 c = 0; c < 4; ++c) {
            node->children[c] = record.children[c];
        }
        if (MakeInnerObject(*node)) {
            node->object->GetTransform().Update();
            node->object->NotifyTransformChanged();
            node->object->UpdateBoundingBox();
            node->object->UpdateTransformHierarchy(true);
        }
    }
    ComputeLevels();
    // Only the roots get a mesh and a start on their textures here; the nodes below keep their
    // build bit set.
    for (u32 r = 0; r < mRoots.GetCount(); ++r) {
        BuildNodeMesh(static_cast<u32>(mRoots[r]));
        LoadNodeTextures(static_cast<u32>(mRoots[r]));
    }
    return true;
}

// [SECTION] Copy

bool TerrainChunkTree::CopyFrom(const TerrainChunkTree& other) {
    // The other tree must be a different one, since its nodes are read after this tree's are
    // freed.
    FreeNodes();
    mBounds = other.mBounds;
    mChunkColumns = other.mChunkColumns;
    mChunkRows = other.mChunkRows;
    mChunkSize = other.mChunkSize;
    mLODThreshold = other.mLODThreshold;
    mRoots = other.mRoots;
    // A shorter root list means that the array copy ran out of memory.
    bool ok = mRoots.GetCount() == other.mRoots.GetCount();
    for (u32 i = 0; i < other.mNodes.GetCount(); ++i) {
        const TerrainChunkNode& from = *other.mNodes[i];
        TerrainChunkNode* node = NewNode();
        if (node == nullptr) {
            ok = false;
            continue;
        }
        node->parent = from.parent;
        node->flags = from.flags | TerrainChunkNode::kFlagBuildMesh;
        if (from.IsLeaf()) {
            // Object, box and names come from this tree's own terrain, not from the source leaf,
            // so the two trees do not share chunk objects. SetTerrain and the chunk copy have to
            // come first.
            MakeLeaf(*node, from.chunk);
            continue;
        }
        node->bounds = from.bounds;
        node->textureName0.Set(from.textureName0);
        node->textureName1.Set(from.textureName1);
        node->textureName2.Set(from.textureName2);
        for (u32 c = 0; c < 4; ++c) {
            node->children[c] = from.children[c];
        }
        if (MakeInnerObject(*node)) {
            node->object->GetTransform().Update();
            node->object->NotifyTransformChanged();
            node->object->UpdateBoundingBox();
            node->object->UpdateTransformHierarchy(true);
        }
    }
    // A skipped node shifts the index of every later one, so an incomplete copy cannot be kept.
    if (!ok) {
        FreeNodes();
        return false;
    }
    ComputeLevels();
    return true;
}

// [SECTION] Change bits

void TerrainChunkTree::UpdateObjectSectors(const TerrainSectorLookup& sectors) {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        Object* object = mNodes[i]->object;
        if (object == nullptr) {
            continue;
        }
        i32 sector = object->GetSector();
        sectors.UpdateSectorIndex(sector, mNodes[i]->bounds);
        // A leaf shares its chunk's object, so this sets the sector of the chunk's object as well.
        object->SetSector(sector);
    }
}

void TerrainChunkTree::SyncTextureNames() {
    for (u32 r = 0; r < mRoots.GetCount(); ++r) {
        SyncNode(static_cast<u32>(mRoots[r]), 0);
    }
}

void TerrainChunkTree::SyncNode(u32 index, u32 depth) {
    if (index >= mNodes.GetCount() || depth > kMaxDepth) {
        return;
    }
    TerrainChunkNode& leaf = *mNodes[index];
    if (!leaf.IsLeaf()) {
        for (i32 child : leaf.children) {
            if (child >= 0) {
                SyncNode(static_cast<u32>(child), depth + 1);
            }
        }
        return;
    }
    if (mTerrain == nullptr || static_cast<u32>(leaf.chunk) >= mTerrain->GetChunkCount()) {
        return;
    }
    const u32 chunkIndex = static_cast<u32>(leaf.chunk);
    // Kept as a copy because the chunk's own bits are cleared next, while the steps below still
    // need to know what changed.
    const u32 changed = mTerrain->GetChunkAt(chunkIndex).flags & TerrainChunk::kChangeFlags;
    if (changed == 0) {
        return;
    }
    if ((changed & TerrainChunk::kFlagGeometryChanged) != 0) {
        mTerrain->SetChunkGeometryChanged(chunkIndex, false);
    }
    for (u32 slot = 0; slot < 3; ++slot) {
        // The chunk's texture bits and the node's failure bits have the same layout: slot 1 is 0x4
        // << 1 = 0x8 in both.
        if ((changed & (TerrainChunk::kFlagTexture0Changed << slot)) != 0) {
            mTerrain->SetChunkTextureChanged(chunkIndex, slot, false);
        }
    }
    if ((changed & TerrainChunk::kFlagGeometryChanged) != 0) {
        // BuildNodeMesh may reuse a mesh from the recent ring, which would bring back the old
        // shape. Flushing the whole ring also covers the ancestors marked below.
        FlushRecent();
        leaf.flags |= TerrainChunkNode::kFlagBuildMesh;
    }
    const TerrainChunk& chunk = mTerrain->GetChunkAt(chunkIndex);
    const String* names[3] = {&chunk.textureName0, &chunk.textureName1, &chunk.textureName2};
    for (u32 slot = 0; slot < 3; ++slot) {
        if ((changed & (TerrainChunk::kFlagTexture0Changed << slot)) != 0) {
            // The old texture and any request for it go before the name is replaced. Clearing the
            // failure bit lets the new name be tried even if the old one failed.
            ReleaseNodeTexture(index, slot);
            FlushRecent();
            leaf.TextureName(slot).Set(*names[slot]);
            leaf.flags &= ~(TerrainChunkNode::kFlagTexture0Failed << slot);
        }
    }
    // The blocks above cover the changed chunk too, so each ancestor is marked for a new mesh and
    // drops the changed texture slots while keeping its own names. The step count ends the climb
    // even if parent links formed a ring.
    u32 steps = 0;
    for (i32 up = leaf.parent; up >= 0 && static_cast<u32>(up) < mNodes.GetCount() && steps <= kMaxDepth;
         up = mNodes[static_cast<u32>(up)]->parent, ++steps) {
        TerrainChunkNode& ancestor = *mNodes[static_cast<u32>(up)];
        if ((changed & TerrainChunk::kFlagGeometryChanged) != 0) {
            ancestor.flags |= TerrainChunkNode::kFlagBuildMesh;
        }
        for (u32 slot = 0; slot < 3; ++slot) {
            if ((changed & (TerrainChunk::kFlagTexture0Changed << slot)) != 0) {
                ancestor.flags &= ~(TerrainChunkNode::kFlagTexture0Failed << slot);
                ReleaseNodeTexture(static_cast<u32>(up), slot);
            }
        }
    }
}

void TerrainChunkTree::SetNodeTextureName(u32 index, u32 slot, const String& name) {
    TerrainChunkNode* node = GetNode(index);
    if (node == nullptr || slot > 2) {
        return;
    }
    String& current = node->TextureName(slot);
    const u32 length = name.GetTextLength();
    // An unchanged name returns early, so the loaded texture and the failure bit stay. The length
    // test keeps memcmp away from the text of empty strings.
    if (current.GetTextLength() == length &&
        (length == 0 || std::memcmp(current.GetText(), name.GetText(), length) == 0)) {
        return;
    }
    // The recent rings hold references of their own, so they are emptied when a loaded texture is
    // being replaced.
    if (node->Texture(slot) != nullptr) {
        FlushRecent();
    }
    ReleaseNodeTexture(index, slot);
    current.Set(name);
    node->flags &= ~(TerrainChunkNode::kFlagTexture0Failed << slot);
}

// Acts on the first leaf found for the chunk and does nothing when there is none. BuildNodeMesh
// works on nodes whose build bit is set, so a rebuild relies on the leaf having been marked, as
// SyncNode and ReleaseNodeMesh do.
void TerrainChunkTree::RefreshChunkMesh(u32 chunk, bool rebuild) {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        if (mNodes[i]->chunk == static_cast<i32>(chunk)) {
            if (rebuild) {
                BuildNodeMesh(i);
            } else {
                ReleaseNodeMesh(i);
            }
            return;
        }
    }
}
