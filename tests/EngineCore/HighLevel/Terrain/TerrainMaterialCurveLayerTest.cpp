/*
 * Checks the byte layout and the copying of the material and curve layers. The helpers assemble
 * the expected bytes by hand, little-endian and in field order, and Written serialises the real
 * layer for comparison. Write can change the layer it serialises, since it collapses full masks,
 * and a copy must own its masks and curves.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Terrain/TerrainLayers.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"

namespace {

template <typename Layer>
std::string Written(Layer& layer) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(layer.Write(file));
    return MemoryFileBytes(file);
}

// Low byte first, so 0x0102 becomes 02 01. The brace list builds the string from two chars, so
// zero bytes are kept.
std::string U16(u16 value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float value : values) {
        AppendFloatLE(bytes, value);
    }
    return bytes;
}

std::string Text(const std::string& text) {
    std::string bytes;
    AppendLengthAndText(bytes, text);
    return bytes;
}

TEST(TerrainMaterialCurveLayer, MaterialLayerWithoutMasksGoesStraightToLabelAndColour) {
    TerrainMaterialLayer layer;
    layer.byte0 = 1;
    layer.byte2 = 2;
    layer.flags = 3;
    layer.textureName0.SetText("a");
    layer.label.SetText("rock");
    layer.colour = 0x11223344u;
    std::string expected = "\x01\x02\x03" + Text("a") + Text("");
    expected += Floats({0, 0, 1, 1, 0, 1, 0, 0, -10000, 10000, 0, 0, 0});
    // With no chunk entries, nothing stands between the two zero words and the label.
    expected += U16(0) + U16(0) + Text("rock");
    AppendU32LE(expected, 0x11223344u);
    EXPECT_EQ(UpperHex(Written(layer)), UpperHex(expected));
}

TEST(TerrainMaterialCurveLayer, MaterialWriteCollapsesFullMasks) {
    TerrainMaterialLayer layer;
    // The chunk list and the mask map are filled side by side, under the same chunk numbers.
    ASSERT_GE(layer.chunkIndices.Add(5u), 0);
    ASSERT_GE(layer.chunkIndices.Add(9u), 0);
    ASSERT_TRUE(layer.masks.AddKey(5u));
    ASSERT_TRUE(layer.masks.AddKey(9u));
    TerrainLayerMask& full = layer.masks.GetValueAt(0);
    ASSERT_TRUE(full.Resize(2));
    for (u32 i = 0; i < 4; ++i) {
        full.SetWeight(i % 2, i / 2, 255);
    }
    TerrainLayerMask& partial = layer.masks.GetValueAt(1);
    ASSERT_TRUE(partial.Resize(1));
    partial.SetWeight(0, 0, 7);
    const std::string bytes = Written(layer);
    // Count 2, then chunk 5 with a lone zero size byte for its collapsed mask, then chunk 9 with
    // size 1 and weight 7. The search leaves the fields around these entries out of the check.
    const std::string entries = U16(2) + U16(5) + std::string(1, '\0') + U16(9) + std::string("\x01\x07", 2);
    EXPECT_NE(bytes.find(entries), std::string::npos) << UpperHex(bytes);
    EXPECT_EQ(layer.FindMask(5)->GetSize(), 0);
}

TEST(TerrainMaterialCurveLayer, MaterialCopyTakesEveryFieldAndMask) {
    TerrainMaterialLayer layer;
    layer.textureName1.SetText("b");
    layer.value3 = 4.0f;
    layer.word0 = 77;
    layer.label.SetText("x");
    ASSERT_GE(layer.chunkIndices.Add(3u), 0);
    ASSERT_TRUE(layer.masks.AddKey(3u));
    ASSERT_TRUE(layer.masks.GetValueAt(0).Resize(1));
    layer.masks.GetValueAt(0).SetWeight(0, 0, 9);
    TerrainMaterialLayer copy;
    ASSERT_TRUE(copy.CopyFrom(layer));
    EXPECT_EQ(Written(copy), Written(layer));
    // Changing the source after the copy would show through if the weights were shared.
    layer.masks.GetValueAt(0).SetWeight(0, 0, 1);
    EXPECT_EQ(copy.FindMask(3)->GetWeight(0, 0), 9) << "masks are copied, not shared";
}

TEST(TerrainMaterialCurveLayer, CurveLayerWritesItsCurves) {
    TerrainCurveLayer layer;
    layer.name.SetText("road");
    layer.colour = 0x01020304u;
    Curve* curve = MEM_NEW(kMemoryTagTerrain, Curve);
    ASSERT_NE(curve, nullptr);
    ASSERT_GE(layer.curves.Add(curve), 0);
    curve->SetType(Curve::kCatmullRom);
    ASSERT_TRUE(curve->AddPoint({1, 2, 3}));
    ASSERT_TRUE(curve->AddPoint({4, 5, 6}));
    ASSERT_TRUE(curve->AddPoint({7, 8, 9}));
    // Does not fit 16 bits: the file holds its low word, 2, while CopyFrom keeps the whole value.
    ASSERT_GE(layer.chunkIndices.Add(0x10002u), 0);

    std::string expected = Text("road") + std::string(2, '\0') + Text("") + Text("") + Floats({0});
    AppendU32LE(expected, 0x01020304u);
    // After the two floats comes one curve: its type byte, a count of 3 points, then three floats
    // per point.
    expected += Floats({2, 8}) + U16(1) + std::string(1, static_cast<char>(Curve::kCatmullRom)) + U16(3);
    expected += Floats({1, 2, 3, 4, 5, 6, 7, 8, 9}) + U16(1) + U16(2);
    EXPECT_EQ(UpperHex(Written(layer)), UpperHex(expected));

    TerrainCurveLayer copy;
    ASSERT_TRUE(copy.CopyFrom(layer));
    ASSERT_EQ(copy.curves.GetCount(), 1u);
    EXPECT_NE(copy.curves[0], curve) << "curves are copied deep";
    ASSERT_TRUE(curve->SetPointPosition(0, {-1, -1, -1}));
    EXPECT_EQ(copy.curves[0]->GetPoint(0).position.x, 1.0f);
    EXPECT_EQ(copy.curves[0]->GetType(), Curve::kCatmullRom);
    EXPECT_EQ(copy.chunkIndices[0], 0x10002u);
}

}  // namespace
