/*
 * Writes navigation mesh sections to memory, damages chosen bytes and checks what loading makes of
 * them. Meshes are built with AddNode followed by Rebuild, which puts the nodes in order and
 * derives links, rows and clusters; only then are indices and saved bytes meaningful. Tests
 * compute byte offsets from the section layout, patch them with PutU32 or PutFloat and load the
 * result. Damage that breaks the framing must leave an empty mesh, tables that contradict the
 * nodes must be rebuilt, and single bad links or nodes must be cut out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"
#include "support/NavigationSectionWriter.h"

namespace {

using Node = SceneNavigationMesh::NavigationNode;

// The result is passed on unchecked, because many callers expect the load to be refused.
bool LoadSection(SceneNavigationMesh& mesh, const std::string& bytes) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    return mesh.Load(file);
}

std::string SaveSection(const SceneNavigationMesh& mesh) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(mesh.Save(file));
    return MemoryFileBytes(file);
}

// Overwrites four bytes in place, lowest byte first, whatever the byte order of the host. The
// string must already reach offset + 4; it is never extended.
void PutU32(std::string& bytes, size_t offset, u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

void PutFloat(std::string& bytes, size_t offset, float value) {
    u32 bits = 0;
    // Copies the bit pattern, so NaN and infinities arrive in the section exactly as given.
    std::memcpy(&bits, &value, 4);
    PutU32(bytes, offset, bits);
}

// A 4 x 4 grid without (1, 2), a step of 0.5 along x = 3, (3, 3) a step
// of 1 above that, and a level 3 above (0, 0), added in scrambled order.
// In node order: (0, 3, 0), (0, 0, 0), (0, 1), (0, 2), (0, 3), (1, 0)...
std::vector<Vector3> SamplePoints() {
    std::vector<Vector3> points;
    for (int z = 3; z >= 0; --z) {
        for (int x = 0; x < 4; ++x) {
            if (x != 1 || z != 2) {
                // Heights along x = 3 are 0.5 for z = 0 to 2 and 1.5 for z = 3; the rest of the
                // grid lies at 0.
                const float y = x == 3 ? (z == 3 ? 1.5f : 0.5f) : 0.0f;
                points.push_back({static_cast<float>(x), y, static_cast<float>(z)});
            }
        }
    }
    points.push_back({0.0f, 3.0f, 0.0f});
    return points;
}

void BuildSample(SceneNavigationMesh& mesh) {
    for (const Vector3& p : SamplePoints()) {
        mesh.AddNode(p, -1);
    }
    // Must follow the last AddNode, since the order, links, rows and clusters come from the
    // complete set of nodes.
    mesh.Rebuild();
}

// Compares node by node with no tolerance, so the two meshes must agree in order as well as in
// content. The counts are asserted before each loop because the bounds come from a while b is
// indexed with them.
void ExpectSameMesh(const SceneNavigationMesh& a, const SceneNavigationMesh& b) {
    EXPECT_EQ(a.GetNodeSize(), b.GetNodeSize());
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    for (u32 i = 0; i < a.GetNodeCount(); ++i) {
        const Node& x = a.GetNavigationNode(i);
        const Node& y = b.GetNavigationNode(i);
        EXPECT_EQ(x.flags, y.flags) << i;
        EXPECT_TRUE(Vector3Near(x.position, y.position, 0.0f)) << i;
        EXPECT_EQ(x.region, y.region) << i;
        for (u32 s = 0; s < 8; ++s) {
            EXPECT_EQ(x.links[s], y.links[s]) << i << " slot " << s;
        }
    }
    ASSERT_EQ(a.GetRowCount(), b.GetRowCount());
    for (u32 r = 0; r < a.GetRowCount(); ++r) {
        EXPECT_EQ(a.GetRow(r).x, b.GetRow(r).x);
        EXPECT_EQ(a.GetRow(r).first, b.GetRow(r).first);
        EXPECT_EQ(a.GetRow(r).count, b.GetRow(r).count);
    }
    ASSERT_EQ(a.GetClusterCount(), b.GetClusterCount());
    for (u32 c = 0; c < a.GetClusterCount(); ++c) {
        const auto& x = a.GetCluster(c);
        const auto& y = b.GetCluster(c);
        // Copied into vectors so that length and order of the entries are compared together.
        EXPECT_EQ(std::vector<u32>(x.GetItems(), x.GetItems() + x.GetCount()),
                  std::vector<u32>(y.GetItems(), y.GetItems() + y.GetCount()));
    }
}

TEST(SceneNavigationMeshFile, TwoNodesMatchHandAssembledBytes) {
    SceneNavigationMesh mesh;
    // Added with the larger x first; the expected bytes have them the other way round, which is
    // the order Rebuild gives.
    mesh.AddNode({1.0f, 0.0f, 0.0f}, -1);
    mesh.AddNode({0.0f, 0.0f, 0.0f}, -1);
    mesh.Rebuild();
    // The header takes 9 bytes: version 6, node size 1.0 and the node count. A node takes 50:
    // flags in 2, position in 12, eight links in 32 and the cluster in 4, with FFFFFFFF for no
    // link. A row is x, first node and node count, 12 bytes in total.
    const std::string expected = UpperHex(HexBytes(
        "06 0000803F 02000000"
        // node 0: border, (0, 0, 0), x + 1 is node 1, cluster 0
        "0100 00000000 00000000 00000000"
        "FFFFFFFF FFFFFFFF 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000000"
        // node 1: border, (1, 0, 0), x - 1 is node 0, cluster 0
        "0100 0000803F 00000000 00000000"
        "FFFFFFFF FFFFFFFF FFFFFFFF 00000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000000"
        // rows {0, 0, 1} and {1, 1, 1}
        "02000000 00000000 00000000 01000000 0000803F 01000000 01000000"
        // one cluster: nodes 0 and 1
        "01000000 02000000 00000000 01000000"));
    EXPECT_EQ(UpperHex(SaveSection(mesh)), expected);
}

TEST(SceneNavigationMeshFile, RoundTripClearsTakenAndDisabled) {
    SceneNavigationMesh mesh;
    ASSERT_TRUE(mesh.SetNodeSize(1.0f));
    BuildSample(mesh);
    // Both flags lie in the high byte of the 16-bit field, reserved as 0x100 and disabled as
    // 0x200, which is why the checks below look one byte past the start of the node.
    mesh.SetNodeFlag(0, SceneNavigationMesh::kNodeReserved, true);
    mesh.SetNodeFlag(5, SceneNavigationMesh::kNodeDisabled, true);
    const std::string saved = SaveSection(mesh);
    EXPECT_EQ(static_cast<u8>(saved[NavigationSectionBytes::NodeOffset(0) + 1]), 0x01);  // 0x100 as stored
    EXPECT_EQ(static_cast<u8>(saved[NavigationSectionBytes::NodeOffset(5) + 1]), 0x02);

    SceneNavigationMesh loaded;
    LogRecorder log;
    ASSERT_TRUE(LoadSection(loaded, saved));
    // A load that rebuilds says so in the log; silence shows that the stored tables were taken as
    // they are.
    EXPECT_TRUE(log.Lines().empty());  // no rebuild
    // Save writes the two flags but Load drops them, so they are cleared in the original before
    // the meshes are compared.
    mesh.SetNodeFlag(0, SceneNavigationMesh::kNodeReserved, false);
    mesh.SetNodeFlag(5, SceneNavigationMesh::kNodeDisabled, false);
    ExpectSameMesh(loaded, mesh);
    EXPECT_EQ(SaveSection(loaded), SaveSection(mesh));
}

TEST(SceneNavigationMeshFile, OlderVersionsAreRebuilt) {
    SceneNavigationMesh reference;
    ASSERT_TRUE(reference.SetNodeSize(2.0f));
    NavigationSectionBytes section;
    section.nodeSize = 2.0f;
    for (const Vector3& p : SamplePoints()) {
        NavigationNodeBytes node;
        // Positions are doubled along with the node size, so grid neighbours remain exactly one
        // node apart.
        node.position = p * 2.0f;
        // Border, reserved and disabled together. None may survive as stored: the reference has
        // flags worked out by Rebuild alone.
        node.flags = 0x0301;
        node.links[0] = 3;  // stale links are ignored
        node.links[6] = 7;
        node.cluster = 5;
        section.nodes.push_back(node);
        reference.AddNode(node.position, -1);
    }
    reference.Rebuild();
    // The second row claims 100 nodes from index 2 on, far more than there are. A version 6
    // section with such a table would not pass its checks; for these versions it must not matter,
    // as only the positions count.
    section.rows = {{0.0f, 0, 2}, {9.0f, 2, 100}};
    for (const u8 version : {0, 1, 2, 3, 4, 5}) {
        SceneNavigationMesh mesh;
        ASSERT_TRUE(mesh.SetNodeSize(2.0f));  // versions before 3 keep the mesh's size
        ASSERT_TRUE(LoadSection(mesh, section.Write(version))) << int{version};
        ExpectSameMesh(mesh, reference);
    }
}

TEST(SceneNavigationMeshFile, TruncatedSectionsLeaveAnEmptyMesh) {
    SceneNavigationMesh source;
    BuildSample(source);
    const std::string saved = SaveSection(source);
    // Tries each proper prefix, from no bytes up to one byte short, so a cut falls inside every
    // field once.
    for (size_t size = 0; size < saved.size(); ++size) {
        SceneNavigationMesh mesh;
        // Filled beforehand, so the zero counts show that a failed load also discards what the
        // mesh held.
        BuildSample(mesh);
        LogRecorder log;
        EXPECT_FALSE(LoadSection(mesh, saved.substr(0, size))) << size;
        EXPECT_EQ(mesh.GetNodeCount(), 0u) << size;
        EXPECT_EQ(mesh.GetRowCount(), 0u) << size;
        EXPECT_EQ(mesh.GetClusterCount(), 0u) << size;
        EXPECT_EQ(log.CountPrefix("Navigation mesh refused"), 1) << size;
    }
}

TEST(SceneNavigationMeshFile, RefusedHeadersAndCounts) {
    SceneNavigationMesh source;
    BuildSample(source);
    const std::string saved = SaveSection(source);
    const u32 n = source.GetNodeCount();
    // The row table starts behind the last node with its 4-byte count, followed by 12 bytes per
    // row; the cluster count comes next and the size of the first cluster 4 bytes later.
    const size_t rowsAt = NavigationSectionBytes::NodeOffset(n);
    const size_t clustersAt = rowsAt + 4 + 12 * source.GetRowCount();
    struct Case {
        const char* what;
        size_t offset;  // where value goes (SIZE_MAX: replaces the version)
        bool isFloat;
        u32 bits;
        float value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Offset 1 is the node size, right behind the version byte, and offset 5 the node count. The
    // huge counts must be refused by comparing them with the bytes that are left, before anything
    // is sized by them.
    const Case cases[] = {
        {"node size 0", 1, true, 0, 0.0f},
        {"negative node size", 1, true, 0, -1.0f},
        {"node size NaN", 1, true, 0, nan},
        {"node size infinite", 1, true, 0, inf},
        {"node count beyond the bytes", 5, false, 0xFFFFFFFFu, 0.0f},
        {"node count one too many", 5, false, n + 1, 0.0f},
        {"row count beyond the bytes", rowsAt, false, 0x40000000u, 0.0f},
        {"cluster count beyond the bytes", clustersAt, false, 0xFFFFFFF0u, 0.0f},
        {"cluster size beyond the bytes", clustersAt + 4, false, 0x7FFFFFFFu, 0.0f},
    };
    for (const Case& c : cases) {
        std::string bytes = saved;
        c.isFloat ? PutFloat(bytes, c.offset, c.value) : PutU32(bytes, c.offset, c.bits);
        SceneNavigationMesh mesh;
        // Differs from the 1.0 stored in the section, so a refused load that had already taken
        // over the size would be caught. The nodes are discarded but the mesh's own node size
        // remains.
        ASSERT_TRUE(mesh.SetNodeSize(3.0f));
        BuildSample(mesh);
        LogRecorder log;
        EXPECT_FALSE(LoadSection(mesh, bytes)) << c.what;
        EXPECT_EQ(mesh.GetNodeCount(), 0u) << c.what;
        EXPECT_EQ(mesh.GetNodeSize(), 3.0f) << c.what;
        EXPECT_EQ(log.CountPrefix("Navigation mesh refused"), 1) << c.what;
    }
    std::string newer = saved;
    // One above the current version 6, with the other bytes intact: unlike an older version, a
    // newer one is refused outright.
    newer[0] = 7;
    SceneNavigationMesh mesh;
    EXPECT_FALSE(LoadSection(mesh, newer));
    EXPECT_EQ(mesh.GetNodeCount(), 0u);
}

TEST(SceneNavigationMeshFile, LinksOutsideTheMeshAreCut) {
    SceneNavigationMesh source;
    BuildSample(source);
    // Node 9 is (2, 0, 1): all its straight neighbours are there.
    ASSERT_TRUE(Vector3Near(source.GetNavigationNode(9).position, {2.0f, 0.0f, 1.0f}, 0.0f));
    ASSERT_EQ(source.GetNavigationNode(9).flags, 0);
    std::string bytes = SaveSection(source);
    // Links begin 14 bytes into a node, after 2 bytes of flags and 12 of position, and slot s lies
    // 4 * s further on.
    const size_t links = NavigationSectionBytes::NodeOffset(9) + 14;
    // The node count itself is the first index that is too large; -5 is a negative other than the
    // -1 that stands for no link.
    PutU32(bytes, links + 4 * 0, source.GetNodeCount());
    PutU32(bytes, links + 4 * 5, static_cast<u32>(-5));

    SceneNavigationMesh mesh;
    ASSERT_TRUE(LoadSection(mesh, bytes));
    const Node& node = mesh.GetNavigationNode(9);
    EXPECT_EQ(node.links[0], -1);
    EXPECT_EQ(node.links[5], -1);
    EXPECT_EQ(node.links[1], source.GetNavigationNode(9).links[1]);
    // Without the neighbour in slot 0 the node lies on a border, so its flags change from 0. The
    // other slots and node 8 show that the cut stays local.
    EXPECT_EQ(node.flags, SceneNavigationMesh::kNodeBorder);
    EXPECT_EQ(mesh.GetNavigationNode(8).flags, source.GetNavigationNode(8).flags);
}

TEST(SceneNavigationMeshFile, TablesThatDoNotFitTheNodesAreRebuilt) {
    SceneNavigationMesh source;
    BuildSample(source);
    const std::string saved = SaveSection(source);
    const u32 n = source.GetNodeCount();
    const size_t rowsAt = NavigationSectionBytes::NodeOffset(n);
    const size_t clustersAt = rowsAt + 4 + 12 * source.GetRowCount();
    // The last case patches the second cluster, so the sample must have one.
    ASSERT_GE(source.GetClusterCount(), 2u);
    const u32 firstClusterSize = source.GetCluster(0).GetCount();
    // Skips the cluster count, the size of the first cluster and its entries of 4 bytes each.
    const size_t secondClusterAt = clustersAt + 8 + 4 * firstClusterSize;
    struct Case {
        const char* what;
        size_t offset;
        u32 value;
    };
    // Here the sizes still match the bytes, but the content contradicts the nodes. In the first
    // row, + 4 is its first node and + 8 its node count; + 46 in a node is its cluster, behind
    // flags, position and links. Nodes and clusters must name each other, so damage on either side
    // counts.
    const Case cases[] = {
        {"a row starting past the nodes", rowsAt + 4 + 4, n},
        {"a row running past the nodes", rowsAt + 4 + 8, n + 1},
        {"an empty row", rowsAt + 4 + 8, 0},
        {"a cluster entry past the nodes", clustersAt + 8, n + 3},
        {"a node listed twice", clustersAt + 20, 1},
        {"a node naming another cluster", NavigationSectionBytes::NodeOffset(0) + 46, 1},
        {"a node naming no cluster", NavigationSectionBytes::NodeOffset(2) + 46, 0xFFFFFFFFu},
        {"a cluster listing a node of another", secondClusterAt + 4, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = saved;
        PutU32(bytes, c.offset, c.value);
        SceneNavigationMesh mesh;
        LogRecorder log;
        ASSERT_TRUE(LoadSection(mesh, bytes)) << c.what;
        EXPECT_EQ(log.Count("Navigation mesh: rows or clusters do not fit the nodes, rebuilding"), 1) << c.what;
        // The node positions were not touched, so rebuilding gives back exactly the source mesh.
        ExpectSameMesh(mesh, source);
    }
}

TEST(SceneNavigationMeshFile, NodesOffTheFiniteRangeAreDropped) {
    SceneNavigationMesh source;
    BuildSample(source);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The x, y and z of a node, behind its 2 bytes of flags.
    for (const size_t field : {2u, 6u, 10u}) {
        for (const float bad : {nan, inf, -inf}) {
            std::string bytes = SaveSection(source);
            PutFloat(bytes, NavigationSectionBytes::NodeOffset(0) + field, bad);
            SceneNavigationMesh mesh;
            LogRecorder log;
            ASSERT_TRUE(LoadSection(mesh, bytes));
            // Only the damaged node goes. The rebuild closes the gap, so the former node 1 is now
            // node 0.
            EXPECT_EQ(mesh.GetNodeCount(), source.GetNodeCount() - 1);
            EXPECT_EQ(log.Count("Navigation mesh: nodes off the finite range dropped, rebuilding"), 1);
            EXPECT_TRUE(Vector3Near(mesh.GetNavigationNode(0).position, source.GetNavigationNode(1).position, 0.0f));
        }
    }
}

}  // namespace
