/*
 * Checks the binary form of a mesh instance in both directions: the bytes Save writes, and what
 * Load makes of current, older, damaged and cut-off input. Saved and Loaded carry the data between
 * an instance and a string through an in-memory file, while mib::Write builds input for a chosen
 * version. Meshes and materials are stored by name, so a test registers them through the fixture
 * before loading. Load also tidies vertex data by the materials' flags, which is why tests that
 * expect colours or light-map UVs back give the material particular flags.
 */
#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "GFXMeshInstanceFixture.h"
#include "support/ByteHelpers.h"

namespace mesh_instance_test {
namespace {

namespace mib = mesh_instance_bytes;
using MeshInstanceFile = InstanceFixture;

// Returns whatever bytes Save produced, even when it reported failure, so a test can inspect the
// output of a failed save. The result of Save is passed on through ok and is not checked here.
std::string Saved(GFXMeshInstance& instance, bool* ok = nullptr) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    const bool saved = instance.Save(file);
    if (ok != nullptr) {
        *ok = saved;
    }
    return MemoryFileBytes(file);
}

// position receives the file position after Load, whether or not Load succeeded. Comparing it with
// bytes.size() shows that the reader consumed the input exactly, with no field skipped or read
// twice.
bool Loaded(GFXMeshInstance& instance, const std::string& bytes, u32 version, u32* position = nullptr) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    const bool ok = instance.Load(file, version);
    if (position != nullptr) {
        *position = file.GetPosition();
    }
    return ok;
}

TEST_F(MeshInstanceFile, OneSubsetInstanceMatchesHandAssembledBytesAndRoundTrips) {
    GFXMesh* mesh = MakeMesh("M", {1}, 3);
    GFXMaterial* material = MakeMaterial("mat", GFXMaterial::kFlag0x800);
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    instance.SetOptions(0x40);
    instance.SetOpacity(200);
    instance.SetLightLayerMask(3);
    instance.SetProjectorLayerMask(5);
    instance.SetSubsetMaterial(0, material);
    GFXVertexBuffer* colors = MakeColors(3, 10, 20, 30, 40);
    instance.SetSubsetVertexColors(0, colors);
    // The instance took its own reference in SetSubsetVertexColors, so the local one can go before
    // the save.
    colors->Release();
    bool ok = false;
    const std::string bytes = Saved(instance, &ok);
    EXPECT_TRUE(ok);

    std::string golden;
    AppendU32LE(golden, 0x40);
    // Opacity 200 is 0xC8, followed by the two layer masks as 16-bit little-endian values: 3 is 03
    // 00 and 5 is 05 00. The explicit length 5 is needed because the literal contains zero bytes,
    // where a plain C string would end.
    golden += std::string("\xC8\x03\x00\x05\x00", 5);
    // A chunk size counts the bytes after the size field itself: 4 for the text length plus 1 for
    // "M" gives 5.
    AppendU32LE(golden, 5);
    AppendLengthAndText(golden, "M");
    // Material chunk: 4 for the count, 1 for the presence byte, 4 for the text length and 3 for
    // "mat" give 12.
    AppendU32LE(golden, 12);
    AppendU32LE(golden, 1);
    golden += '\xFF';
    AppendLengthAndText(golden, "mat");
    // Colour chunk: count 4, presence byte 1, then 4 + 1, vertex count 4, stride and format 2, and
    // 3 * 4 colour bytes give 28. A change to the block layout has to change this sum too.
    AppendU32LE(golden, 28);
    AppendU32LE(golden, 1);
    golden += '\xFF';
    AppendU32LE(golden, 0xFFFFFFFFu);
    golden += '\x01';
    AppendU32LE(golden, 3);
    golden += std::string("\x04\x03", 2);
    for (int i = 0; i < 3; ++i) {
        golden += std::string("\x0A\x14\x1E\xFF", 4);  // alpha made opaque: the material uses RGB only
    }
    // The light-map chunk is written even though the instance has no such data: its 4 bytes are
    // the count 0.
    AppendU32LE(golden, 4);
    AppendU32LE(golden, 0);
    EXPECT_EQ(UpperHex(bytes), UpperHex(golden));

    // Ties the helper writer to the hand-assembled bytes. Other tests take their input from
    // mib::Write, so its layout has to be pinned down independently once. The alpha is given as
    // 255 here because the saved block holds the adjusted value, not the 40 passed to MakeColors.
    mib::Instance written;
    written.options = 0x40;
    written.opacity = 200;
    written.lightLayerMask = 3;
    written.projectorLayerMask = 5;
    written.mesh = "M";
    written.materials = {{true, "mat"}};
    written.colors = {mib::Colors(3, 10, 20, 30, 255)};
    EXPECT_EQ(UpperHex(mib::Write(written, 50)), UpperHex(golden)) << "the writer agrees";

    GFXMeshInstance back;
    u32 end = 0;
    ASSERT_TRUE(Loaded(back, bytes, 50, &end));
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(back.GetMesh(), mesh);
    EXPECT_EQ(back.GetOptions(), 0x40u);
    EXPECT_EQ(back.GetOpacity(), 200);
    EXPECT_EQ(back.GetLightLayerMask(), 3);
    EXPECT_EQ(back.GetProjectorLayerMask(), 5);
    EXPECT_EQ(back.GetSubsetMaterial(0), material);
    // Equal only if the source instance now holds alpha 255 as well: the adjustment reaches the
    // instance's own buffer, not just the file.
    EXPECT_EQ(Bytes(back.GetSubsetVertexColors(0)), Bytes(instance.GetSubsetVertexColors(0)));
    EXPECT_EQ(UpperHex(Saved(back)), UpperHex(bytes));
}

TEST_F(MeshInstanceFile, LightmapUVsAndMaterialTrimRoundTrip) {
    GFXMesh* mesh = MakeMesh("M", {1, 1}, 2);
    GFXMaterial* lit = MakeMaterial("lit", GFXMaterial::kFlag0x800 | GFXMaterial::kFlag0x10000);
    // A material without a name cannot be referred to from the file, so its slot is written as
    // absent and comes back null below.
    GFXMaterial* unnamed = MakeMaterial("");
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    instance.SetSubsetMaterial(0, unnamed);
    instance.SetSubsetMaterial(1, lit);
    // A third entry from before the mesh changed.
    GFXMesh* bigger = MakeMesh("B", {1, 1, 1}, 2);
    // The list is extended through a mesh with three subsets, then the two-subset mesh is put
    // back. SetMesh leaves the material list alone; the save is what cuts it to two entries.
    instance.SetMesh(bigger);
    instance.SetSubsetMaterial(2, lit);
    instance.SetMesh(mesh);
    GFXVertexBuffer* uvs = MakeUVs(2);
    instance.SetSubsetLightmapUVs(1, uvs);
    const std::string bytes = Saved(instance);
    EXPECT_EQ(instance.GetSubsetMaterialCount(), 2u);
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 0);

    mib::Instance written;
    written.mesh = "M";
    written.materials = {{false, ""}, {true, "lit"}};
    mib::Block none;
    none.present = false;
    // UVs set on subset 1 leave an empty entry for subset 0, and that entry has to be written so
    // that the block keeps its index.
    written.lightmapUVs = {none, mib::LightmapUVs(2)};
    EXPECT_EQ(UpperHex(bytes), UpperHex(mib::Write(written, 50)));

    GFXMeshInstance back;
    ASSERT_TRUE(Loaded(back, bytes, 50));
    EXPECT_EQ(back.GetSubsetMaterial(0), nullptr);
    EXPECT_EQ(back.GetSubsetMaterial(1), lit);
    EXPECT_EQ(Bytes(back.GetSubsetLightmapUVs(1)), Bytes(uvs));
    EXPECT_NE(back.GetFlags() & GFXMeshInstance::kFlagLightmapUVs, 0);
    // Released this late because the comparison above still reads the buffer through this pointer.
    uvs->Release();
}

TEST_F(MeshInstanceFile, OlderVersionsReadTheirFields) {
    MakeMesh("M", {1}, 2);
    mib::Instance data;
    data.options = 0xFF;
    data.opacity = 77;
    data.lightLayerMask = 0x30;
    data.projectorLayerMask = 0x40;
    data.mesh = "M";
    data.colors = {mib::Colors(2, 1, 2, 3, 4)};
    // The stored values differ from the defaults on purpose, so a row shows which fields its
    // version takes from the file. Options change from 0x12 to the stored 0xFF between rows 14 and
    // 33, the light mask is taken at 47 and the projector mask at 48. A field the version lacks
    // must still be set, here to 255 for opacity or 1 for a mask.
    const struct {
        u32 version;
        u32 options;
        u8 opacity;
        u16 light;
        u16 projector;
    } cases[] = {
        {3, 0x12, 255, 1, 1}, {10, 0x12, 255, 1, 1},   {13, 0x12, 77, 1, 1},       {14, 0x12, 77, 1, 1},
        {33, 0xFF, 77, 1, 1}, {47, 0xFF, 77, 0x30, 1}, {48, 0xFF, 77, 0x30, 0x40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string bytes = mib::Write(data, c.version);
        GFXMeshInstance instance;
        u32 end = 0;
        Loaded(instance, bytes, c.version, &end);
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(instance.GetOptions(), c.options);
        EXPECT_EQ(instance.GetOpacity(), c.opacity);
        EXPECT_EQ(instance.GetLightLayerMask(), c.light);
        EXPECT_EQ(instance.GetProjectorLayerMask(), c.projector);
        EXPECT_EQ(instance.GetSubsetMaterialCount(), 0u);
    }
    // Version 3 has no mesh name: colours come without a chunk (kept
    // here because there is no mesh to drop them against).
    GFXMeshInstance v3;
    EXPECT_TRUE(Loaded(v3, mib::Write(data, 3), 3));
    EXPECT_EQ(v3.GetSubsetVertexColorsCount(), 1u);
}

// Version 10 stores opacity as a float, which is clamped and then scaled to a byte. 0.5 * 255 =
// 127.5 is cut to 127, and 1.7 gives 255 instead of a product of 433 wrapping round in 8 bits.
TEST_F(MeshInstanceFile, Version10OpacityFloatSaturates) {
    const struct {
        float value;
        u8 opacity;
    } cases[] = {{0.5f, 127}, {1.7f, 255}, {-1.0f, 0}, {0.0f, 0}};
    for (const auto& c : cases) {
        mib::Instance data;
        data.opacityFloat = c.value;
        GFXMeshInstance instance;
        Loaded(instance, mib::Write(data, 10), 10);
        EXPECT_EQ(instance.GetOpacity(), c.opacity) << c.value;
    }
}

// The instance holds UVs before the load. Version 22 has no chunk for them, so they survive;
// version 23 has one, and its empty list replaces them. The flags of "lit" matter: without them
// the UVs would be dropped as unused in both cases, and the versions could not be told apart.
TEST_F(MeshInstanceFile, LightmapUVsChunkFromVersion23) {
    GFXMesh* mesh = MakeMesh("M", {1}, 2);
    MakeMaterial("lit", GFXMaterial::kFlag0x800 | GFXMaterial::kFlag0x10000);
    mib::Instance data;
    data.mesh = "M";
    data.materials = {{true, "lit"}};
    for (u32 version : {22u, 23u}) {
        GFXMeshInstance instance;
        instance.SetMesh(mesh);
        GFXVertexBuffer* uvs = MakeUVs(2);
        instance.SetSubsetLightmapUVs(0, uvs);
        uvs->Release();
        EXPECT_TRUE(Loaded(instance, mib::Write(data, version), version));
        EXPECT_EQ(instance.GetSubsetLightmapUVs(0) != nullptr, version == 22) << version;
    }
}

// Loading can change a shared material, not just the instance. At version 20, grey colours on a
// material that is not lit turn on its 0x800 flag and mark it modified, so the colours count as
// used and stay.
TEST_F(MeshInstanceFile, Version20GreyColoursSwitchTheMaterialToColours) {
    MakeMesh("M", {1}, 2);
    GFXMaterial* material = MakeMaterial("mat");
    GFXMaterial* lit = MakeMaterial("litmat", GFXMaterial::kFlagLit);
    mib::Instance data;
    data.mesh = "M";
    data.materials = {{true, "mat"}};
    data.colors = {mib::Colors(2, 128, 128, 128, 255)};
    GFXMeshInstance instance;
    ASSERT_TRUE(Loaded(instance, mib::Write(data, 20), 20));
    EXPECT_NE(material->GetMaterialFlags() & GFXMaterial::kFlag0x800, 0u);
    EXPECT_EQ(material->GetMaterialFlags() & GFXMaterial::kFlag0x10000, 0u);
    EXPECT_TRUE(material->IsModified());
    EXPECT_NE(instance.GetSubsetVertexColors(0), nullptr) << "kept: the material now uses them";

    // The same colours on a lit material leave its flags alone; nothing uses them then, and the
    // list ends up empty.
    data.materials = {{true, "litmat"}};
    GFXMeshInstance other;
    ASSERT_TRUE(Loaded(other, mib::Write(data, 20), 20));
    EXPECT_EQ(lit->GetMaterialFlags() & GFXMaterial::kFlag0x800, 0u);
    EXPECT_EQ(other.GetSubsetVertexColorsCount(), 0u);
}

TEST_F(MeshInstanceFile, ColourRepairAndWarnings) {
    MakeMesh("M", {1, 1}, 120);
    // With both flags the material uses RGB and alpha, so the stored bytes 1, 2, 3, 4 reach the
    // checks below unaltered.
    MakeMaterial("mat", GFXMaterial::kFlag0x800, GFXMaterial::kFlag2_0x20);
    mib::Instance data;
    data.mesh = "M";
    data.materials = {{true, "mat"}, {true, "mat"}};
    data.colors = {mib::Colors(100, 1, 2, 3, 4), mib::Colors(120, 1, 2, 3, 4), mib::Colors(5, 1, 2, 3, 4)};
    LogRecorder log;
    GFXMeshInstance instance;
    EXPECT_TRUE(Loaded(instance, mib::Write(data, 50), 50));
    EXPECT_EQ(log.Count("Invalid mesh instance vertex colors : fixed (M.msh)"), 1);
    EXPECT_EQ(log.Count("Invalid mesh instance vertex colors : discarded (M.msh)"), 1);
    // The discarded third block, for which the mesh has no subset, leaves a null entry behind.
    // Loading does not shorten the list here, whereas clearing the last entry through the setter
    // does.
    ASSERT_EQ(instance.GetSubsetVertexColorsCount(), 3u);
    ASSERT_NE(instance.GetSubsetVertexColors(0), nullptr);
    EXPECT_EQ(instance.GetSubsetVertexColors(0)->GetCount(), 120u);
    // Byte 99 * 4 = 396 starts the last stored colour; the next four bytes belong to vertex 100,
    // the first one added to reach 120, and are zero.
    EXPECT_EQ(Bytes(instance.GetSubsetVertexColors(0)).substr(99 * 4, 8), std::string("\x01\x02\x03\x04\0\0\0\0", 8));
    EXPECT_EQ(instance.GetSubsetVertexColors(2), nullptr);
}

TEST_F(MeshInstanceFile, WarningsAreExact) {
    MakeMesh("M", {1}, 2);
    LogRecorder log;
    mib::Instance data;
    // An empty mesh name is a warning and the load goes on, whereas an unknown or badly formed
    // name below makes it fail.
    GFXMeshInstance empty;
    EXPECT_TRUE(Loaded(empty, mib::Write(data, 50), 50));
    EXPECT_EQ(log.Count("Trying to load a mesh instance with empty mesh name"), 1);

    data.mesh = "nothing";
    GFXMeshInstance unknown;
    EXPECT_FALSE(Loaded(unknown, mib::Write(data, 50), 50));
    EXPECT_EQ(log.Count("Trying to load a mesh instance with unknown mesh name"), 1);

    data.mesh = "../M";
    EXPECT_FALSE(Loaded(unknown, mib::Write(data, 50), 50));
    EXPECT_EQ(log.Count("Bad resource file name"), 1);

    data.mesh = "M";
    // Three different cases: present without a name, present with an unknown name, and absent. The
    // first two are logged, the third is silent, and the slots are kept so that later entries keep
    // their subset index.
    data.materials = {{true, ""}, {true, "gone"}, {false, ""}};
    mib::Block wrongFormat = mib::LightmapUVs(2);
    mib::Block wrongStride = mib::Colors(2, 1, 1, 1, 1);
    // A block in the current layout must have the expected format code as well as the stride;
    // 4-byte entries marked 15 are refused.
    wrongStride.format = 15;
    data.colors = {wrongFormat, wrongStride};
    data.lightmapUVs = {mib::Colors(2, 1, 1, 1, 1)};
    GFXMeshInstance bad;
    EXPECT_TRUE(Loaded(bad, mib::Write(data, 50), 50));
    EXPECT_EQ(log.Count("Null material name, discarding it."), 1);
    EXPECT_EQ(log.Count("Invalid material 'gone', discarding it."), 1);
    EXPECT_EQ(log.Count("Could not load mesh instance vertex colors (M.msh)"), 2);
    EXPECT_EQ(log.Count("Could not load mesh instance lightmap UVs."), 1);
    EXPECT_EQ(bad.GetSubsetMaterialCount(), 3u);
    EXPECT_EQ(bad.GetSubsetVertexColors(0), nullptr);

    // An unwritable block leaves the byte 0 and a readable chunk.
    GFXMeshInstance unsaved;
    // The mesh made first in this test is the front of mHeld. Creating another resource before it
    // would break this cast.
    unsaved.SetMesh(static_cast<GFXMesh*>(mHeld.front()));
    unsaved.SetSubsetMaterial(0, MakeMaterial("lit", GFXMaterial::kFlag0x800 | GFXMaterial::kFlag0x10000));
    GFXVertexBuffer* uvs = MakeUVs(2);
    unsaved.SetSubsetLightmapUVs(0, uvs);
    // The buffer is shared with the instance, so emptying it here empties the instance's block
    // after the setter has accepted it.
    uvs->Resize(0);
    uvs->Release();
    bool ok = true;
    const std::string bytes = Saved(unsaved, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("Could not save mesh instance lightmap UVs."), 1);
    // The last 9 bytes are the light-map chunk: size 5, count 1 and the presence byte 0. The size
    // has to match the shortened content, or the load below would run past the end.
    EXPECT_EQ(UpperHex(bytes.substr(bytes.size() - 9)),
              "0500000001000000"
              "00");
    GFXMeshInstance back;
    EXPECT_TRUE(Loaded(back, bytes, 50));
}

// A block of no vertices loads but could never be saved: it reads as an
// empty entry, so what loads can be written back.
TEST_F(MeshInstanceFile, EmptyBlocksReadAsEmptyEntriesSoTheInstanceSavesAgain) {
    LogRecorder log;
    mib::Instance data;
    data.colors = {mib::Colors(0, 1, 2, 3, 4), mib::Colors(2, 1, 2, 3, 4)};
    data.lightmapUVs = {mib::LightmapUVs(0)};
    GFXMeshInstance instance;
    EXPECT_TRUE(Loaded(instance, mib::Write(data, 50), 50));
    // The parentheses show just ".msh" because no mesh is named. Without a mesh there are also no
    // subsets to check the second block against, so it stays.
    EXPECT_EQ(log.Count("Could not load mesh instance vertex colors (.msh)"), 1);
    EXPECT_EQ(log.Count("Could not load mesh instance lightmap UVs."), 1);
    ASSERT_EQ(instance.GetSubsetVertexColorsCount(), 2u);
    EXPECT_EQ(instance.GetSubsetVertexColors(0), nullptr);
    ASSERT_NE(instance.GetSubsetVertexColors(1), nullptr);
    bool ok = false;
    const std::string bytes = Saved(instance, &ok);
    EXPECT_TRUE(ok);
    GFXMeshInstance back;
    EXPECT_TRUE(Loaded(back, bytes, 50));
    // Compares a second save with the first: what was loaded must settle into a form that no
    // longer changes.
    EXPECT_EQ(Saved(back), bytes);
}

TEST_F(MeshInstanceFile, TruncatedAndOversizedInputFailsWithinBounds) {
    MakeMesh("M", {1}, 2);
    MakeMaterial("mat", GFXMaterial::kFlag0x800, GFXMaterial::kFlag2_0x20);
    mib::Instance data;
    data.mesh = "M";
    data.materials = {{true, "mat"}};
    data.colors = {mib::Colors(2, 1, 2, 3, 4)};
    data.lightmapUVs = {mib::LightmapUVs(2)};
    for (u32 version : {3u, 10u, 20u, 23u, 50u}) {
        const std::string full = mib::Write(data, version);
        // Cuts at each length from 0 to one byte short of the whole, so the end of data falls
        // inside each field once. The load must report failure for all of them.
        for (size_t cut = 0; cut < full.size(); ++cut) {
            GFXMeshInstance instance;
            EXPECT_FALSE(Loaded(instance, full.substr(0, cut), version)) << version << " cut " << cut;
        }
    }
    // Counts far above the bytes: capped, no huge reservation.
    std::string huge;
    AppendU32LE(huge, 0);
    huge += std::string("\xFF\x01\x00\x01\x00", 5);
    AppendU32LE(huge, 0);  // empty mesh-name chunk
    AppendU32LE(huge, 4);
    AppendU32LE(huge, 0xFFFFFFF0u);
    AppendU32LE(huge, 5);
    AppendU32LE(huge, 0x7FFFFFFFu);
    huge += '\0';
    AppendU32LE(huge, 0x10000000u);  // chunk larger than the data
    GFXMeshInstance instance;
    EXPECT_FALSE(Loaded(instance, huge, 50));
    // The 4-byte material chunk is used up by its count, which leaves no room for an entry
    // whatever the count claims. The 5-byte colour chunk has one byte left, hence at most one
    // entry.
    EXPECT_EQ(instance.GetSubsetMaterialCount(), 0u);
    EXPECT_LE(instance.GetSubsetVertexColorsCount(), 1u);

    // A mesh-name chunk with trailing bytes is skipped to its end.
    std::string trailing;
    AppendU32LE(trailing, 0);
    trailing += std::string("\xFF\x01\x00\x01\x00", 5);
    // 8 bytes: 4 for the text length, 1 for "M" and 3 for "xyz". The reader must go by the chunk
    // size, since continuing right after the name would take "xyz" for the next size.
    AppendU32LE(trailing, 8);
    AppendLengthAndText(trailing, "M");
    trailing += std::string("xyz", 3);
    AppendU32LE(trailing, 4);
    AppendU32LE(trailing, 0);
    AppendU32LE(trailing, 4);
    AppendU32LE(trailing, 0);
    AppendU32LE(trailing, 4);
    AppendU32LE(trailing, 0);
    GFXMeshInstance skipped;
    u32 end = 0;
    EXPECT_TRUE(Loaded(skipped, trailing, 50, &end));
    EXPECT_EQ(end, trailing.size());
    EXPECT_NE(skipped.GetMesh(), nullptr);
}

// In the older block layout the stride decides: format 15 with 4-byte entries is taken as colours
// and the buffer gets format code 3. The same code in the current layout is refused.
TEST_F(MeshInstanceFile, OlderBlockOfStride4IsColours) {
    MakeMesh("M", {1}, 2);
    MakeMaterial("mat", GFXMaterial::kFlag0x800, GFXMaterial::kFlag2_0x20);
    mib::Instance data;
    data.mesh = "M";
    data.materials = {{true, "mat"}};
    mib::Block block = mib::Colors(2, 9, 8, 7, 6);
    block.older = true;
    block.format = 15;
    data.colors = {block};
    GFXMeshInstance instance;
    ASSERT_TRUE(Loaded(instance, mib::Write(data, 50), 50));
    ASSERT_NE(instance.GetSubsetVertexColors(0), nullptr);
    EXPECT_EQ(instance.GetSubsetVertexColors(0)->GetFormatCode(), 3);
}

}  // namespace
}  // namespace mesh_instance_test
