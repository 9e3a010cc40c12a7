// The navigation section: version u8; nodeSize f32 (v > 2); node count;
// per node flags u16, position 3 x f32, links 0-3 i32, links 4-7 (v > 3),
// cluster i32 (v > 5); row count and rows {x f32, first u32, count u32}
// (v > 1); cluster count and clusters {n u32, n x u32} (v > 5).
//
// Every count is capped by the bytes left. Links outside the mesh become
// -1; nodes off the finite range are dropped; rows or clusters that do not
// fit the nodes, and all versions before 6, end in a rebuild.

#include <cmath>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Writes the mesh's nodes, rows and clusters as one section and reads back that layout or an older
// one. Load treats stored counts as claims, comparing each with the bytes left before it reserves
// memory, and looks for an overrun again when the reading is done. It then cuts links that lead
// outside the mesh and asks TablesFitNodes whether the stored rows and clusters can be kept; if
// not, Rebuild makes them anew. Save writes the newest layout only, so its field order, Load,
// NodeBytes and kRowBytes have to change together.
constexpr u32 kRowBytes = 12;

// Version 3 gives 30 bytes, version 4 gives 46 and version 6 gives 50. Load divides the bytes left
// by this, so a result above what it really reads would refuse good sections.
u32 NodeBytes(u32 version) {
    return 2 + 12 + 16 + (version > 3 ? 16 : 0) + (version > 5 ? 4 : 0);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool SceneNavigationMesh::Save(File& file) const {
    bool ok = file.WriteUInt8(kSectionVersion);
    // The write stands before && ok, here and below, so a failure does not skip the writes after
    // it; ok only remembers that one failed.
    ok = file.WriteFloat(mNodeSize) && ok;
    ok = file.WriteUInt32(mNodes.GetCount()) && ok;
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        const NavigationNode& node = mNodes[i];
        ok = file.WriteUInt16(node.flags) && ok;
        ok = file.WriteVector3(node.position) && ok;
        for (const i32 link : node.links) {
            ok = file.WriteInt32(link) && ok;
        }
        ok = file.WriteInt32(node.region) && ok;
    }
    ok = file.WriteUInt32(mRows.GetCount()) && ok;
    for (u32 i = 0; i < mRows.GetCount(); ++i) {
        ok = file.WriteFloat(mRows[i].x) && ok;
        ok = file.WriteUInt32(mRows[i].first) && ok;
        ok = file.WriteUInt32(mRows[i].count) && ok;
    }
    ok = file.WriteUInt32(mClusters.GetCount()) && ok;
    for (u32 c = 0; c < mClusters.GetCount(); ++c) {
        const NavigationCluster& list = mClusters[c];
        ok = file.WriteUInt32(list.GetCount()) && ok;
        for (u32 i = 0; i < list.GetCount(); ++i) {
            ok = file.WriteUInt32(list[i]) && ok;
        }
    }
    return ok;
}

bool SceneNavigationMesh::TablesFitNodes() const {
    const u32 n = mNodes.GetCount();
    for (u32 r = 0; r < mRows.GetCount(); ++r) {
        const NavigationRow& row = mRows[r];
        // first is tested before the subtraction so that n - first cannot wrap. With n = 10 a row
        // at 8 may hold 2 nodes but not 3; first + count could overflow and pass.
        if (row.count == 0 || row.first >= n || row.count > n - row.first) {
            return false;
        }
    }
    // Every node listed once, by the cluster its own index names.
    Array<u8, kMemoryTagNavigation> listed;
    // Running out of memory counts as a misfit, which costs Load a rebuild and nothing more.
    if (n > 0 && !listed.Reserve(n)) {
        return false;
    }
    for (u32 i = 0; i < n; ++i) {
        listed.Add(0);
    }
    u32 total = 0;
    for (u32 c = 0; c < mClusters.GetCount(); ++c) {
        const NavigationCluster& list = mClusters[c];
        for (u32 i = 0; i < list.GetCount(); ++i) {
            const u32 node = list[i];
            // The range test has to come first, since it guards both lookups after it.
            if (node >= n || listed[node] != 0 || mNodes[node].region != static_cast<i32>(c)) {
                return false;
            }
            listed[node] = 1;
            ++total;
        }
    }
    // No node was counted twice, so equal numbers mean that none is missing. An empty mesh without
    // clusters passes as 0 == 0.
    return total == n;
}

bool SceneNavigationMesh::Load(File& file) {
    const u32 limit = file.GetReadLimit();
    // The former mesh goes before the first byte is read, so a refused section leaves an empty
    // mesh.
    mNodes.Clear(false);
    mRows.Clear(false);
    mClusters.Clear(false);
    const auto fail = [&](const char* why) {
        Log::ErrorF(0, "Navigation mesh refused: %s", why);
        mNodes.Clear(false);
        mRows.Clear(false);
        mClusters.Clear(false);
        return false;
    };
    const auto overrun = [&] { return file.HasOverrun() || file.GetPosition() > limit; };
    // The subtraction is unsigned and means something only while the position is within limit,
    // which is why the count tests ask overrun() first.
    const auto left = [&] { return limit - file.GetPosition(); };

    const u32 version = file.ReadUInt8();
    if (overrun()) {
        return fail("the section is truncated");
    }
    if (version > kSectionVersion) {
        return fail("unknown version");
    }
    // Versions up to 2 store no size and keep the present one. The member is set only after all
    // reads succeeded, so a refusal leaves it as it was.
    float size = mNodeSize;
    if (version > 2) {
        size = file.ReadFloat();
        if (overrun()) {
            return fail("the section is truncated");
        }
        if (!(size > 0.0f) || !std::isfinite(size)) {
            Log::WarningF(0, "Navigation mesh refused: node size %g", static_cast<double>(size));
            // The tables are still empty at this point, so there is nothing for fail to clear.
            return false;
        }
    }
    const u32 n = file.ReadUInt32();
    if (overrun() || n > left() / NodeBytes(version)) {
        return fail("the node count exceeds the section");
    }
    if (!mNodes.Reserve(n)) {
        return fail("cannot allocate the nodes");
    }
    bool rebuild = version < 6;
    bool dropped = false;
    for (u32 i = 0; i < n; ++i) {
        NavigationNode node;
        // FindPath passes over nodes with these bits, apart from a reserved goal, so stored ones
        // would block nodes in the fresh mesh.
        node.flags = static_cast<u16>(file.ReadUInt16() & ~(kNodeReserved | kNodeDisabled));
        node.position = file.ReadVector3();
        for (u32 s = 0; s < (version > 3 ? 8u : 4u); ++s) {
            node.links[s] = file.ReadInt32();
        }
        if (version > 5) {
            node.region = file.ReadInt32();
        }
        if (Finite(node.position)) {
            mNodes.Add(node);
        } else {
            // Later nodes move down by one: without node 2, old node 3 becomes 2. Stored indexes
            // then name the wrong nodes, hence the rebuild below.
            dropped = true;
        }
    }
    if (version > 1) {
        const u32 rows = file.ReadUInt32();
        if (overrun() || rows > left() / kRowBytes) {
            return fail("the row count exceeds the section");
        }
        if (!mRows.Reserve(rows)) {
            return fail("cannot allocate the rows");
        }
        for (u32 r = 0; r < rows; ++r) {
            NavigationRow row;
            row.x = file.ReadFloat();
            row.first = file.ReadUInt32();
            row.count = file.ReadUInt32();
            mRows.Add(row);
        }
    }
    if (version > 5) {
        const u32 clusters = file.ReadUInt32();
        // A cluster takes at least the 4 bytes of its own count, even when empty.
        if (overrun() || clusters > left() / 4) {
            return fail("the cluster count exceeds the section");
        }
        if (!mClusters.Reserve(clusters)) {
            return fail("cannot allocate the clusters");
        }
        for (u32 c = 0; c < clusters; ++c) {
            const u32 count = file.ReadUInt32();
            if (overrun() || count > left() / 4) {
                return fail("a cluster exceeds the section");
            }
            NavigationCluster* list = mClusters.AddDefault();
            if (list == nullptr || !list->Reserve(count)) {
                return fail("cannot allocate a cluster");
            }
            for (u32 i = 0; i < count; ++i) {
                list->Add(file.ReadUInt32());
            }
        }
    }
    if (overrun()) {
        return fail("the section is truncated");
    }
    mNodeSize = size;

    // Links outside the mesh are cut and their node's border recomputed.
    const i32 count = static_cast<i32>(mNodes.GetCount());
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        NavigationNode& node = mNodes[i];
        bool cut = false;
        for (i32& link : node.links) {
            if (link < -1 || link >= count) {
                link = -1;
                cut = true;
            }
        }
        if (cut) {
            // Only the four straight links decide the border, so a node that lost just a diagonal
            // one can end up without the flag.
            node.flags = static_cast<u16>(node.flags & ~kNodeBorder);
            for (u32 s = 0; s < 4; ++s) {
                if (node.links[s] == -1) {
                    node.flags = static_cast<u16>(node.flags | kNodeBorder);
                }
            }
        }
    }
    if (dropped) {
        Log::WarningF(0, "Navigation mesh: nodes off the finite range dropped, rebuilding");
        rebuild = true;
    } else if (!rebuild && !TablesFitNodes()) {
        Log::WarningF(0, "Navigation mesh: rows or clusters do not fit the nodes, rebuilding");
        rebuild = true;
    }
    if (rebuild) {
        Rebuild();
    }
    return true;
}
