/*
 * Checks how a vegetation layer record is read, written and copied. LayerBytes builds records of
 * chosen versions byte by byte, so the reader is tested against a layout held here, while the
 * round trip lets the layer write its own bytes and reads them again. Floats are numbered in
 * stored order, so the value found in a field tells which slot it was read from. Most reads also
 * check the bytes left and the overrun flag, since one field skipped or read twice would shift all
 * that follows it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/HighLevel/Terrain/TerrainVegetationLayer.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TerrainWriter.h"

namespace tw = terrain_writer;

namespace {

// One entry of the record's chunk list: a two-byte chunk index, followed from version 27 by the
// mask bytes, which the caller has already serialised.
struct Entry {
    u16 chunk;
    std::string mask;  // mask record; ignored before version 27
};

// A layer record as a file of that version holds it, every float i + 1
// in the order the version stores them.
std::string LayerBytes(u8 version, u8 kind, const std::string& name, const std::vector<Entry>& entries,
                       const std::string& label = "", int spoiledCount = -1) {
    std::string bytes;
    bytes.push_back(static_cast<char>(kind));
    bytes.push_back(0x04);
    AppendU32LE(bytes, 0x11223344u);
    // The version alone decides how many floats there are: 7 in version 2, 9 in version 3, 11 in
    // version 20, 13 in version 21, 17 in version 29, 18 in version 33 and 19 in version 37.
    int floats = 2 + 3;  // size, view distance, billboard 0, stored 1
    if (version >= 2) {
        floats += 2;
    }
    if (version >= 21) {
        floats += 2 + (version >= 29 ? (version >= 37 ? 5 : 4) : 0) + 4 + (version >= 33 ? 1 : 0);
    } else if (version >= 3) {
        // Within this branch only version 20 holds storedParam7 and storedParam8; from version 21
        // they belong to the fixed group of four.
        floats += 2 + (version == 20 ? 2 : 0);
    }
    // Small whole numbers are exact as floats, so the tests can compare them with EXPECT_EQ.
    for (int i = 0; i < floats; ++i) {
        AppendFloatLE(bytes, static_cast<float>(i + 1));
    }
    // Kind 2 must not get even an empty name: its length field would be read as the entry count.
    if (kind <= 1) {
        AppendLengthAndText(bytes, name);
    }
    // A spoiledCount of 0 or more replaces the real count, so a record can promise entries it does
    // not hold.
    const u16 count = spoiledCount >= 0 ? static_cast<u16>(spoiledCount) : static_cast<u16>(entries.size());
    // Low byte first: 30000 is 0x7530 and goes out as 0x30, 0x75.
    bytes.push_back(static_cast<char>(count & 0xFF));
    bytes.push_back(static_cast<char>(count >> 8));
    for (const Entry& entry : entries) {
        bytes.push_back(static_cast<char>(entry.chunk & 0xFF));
        bytes.push_back(static_cast<char>(entry.chunk >> 8));
        if (version >= 27) {
            bytes += entry.mask;
        }
    }
    // The label closes the record, so a label that reads back correctly shows that the entries
    // before it were consumed to the byte.
    if (version >= 36) {
        AppendLengthAndText(bytes, label);
    }
    return bytes;
}

// Returns the bytes the layer writes into an empty memory file. It checks with EXPECT because
// gtest's ASSERT macros only work in functions that return void.
std::string Written(TerrainVegetationLayer& layer) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(layer.Write(file));
    return MemoryFileBytes(file);
}

// Reads a record; the file is left open for position checks.
void ReadInto(TerrainVegetationLayer& layer, File& file, const std::string& bytes, u8 version) {
    // A failure here leaves only this helper; the calling test still runs its own checks.
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    EXPECT_TRUE(layer.Read(file, version));
}

// The seven floats fill size.x to storedParam3 in order. Fields that came with later versions must
// keep the values the layer was constructed with, not zero or a neighbour's float.
TEST(TerrainVegetationLayerRecord, VersionTwoKeepsDefaultsBeyondItsFields) {
    TerrainVegetationLayer layer;
    File file;
    ReadInto(layer, file, LayerBytes(2, 2, "", {{3, ""}}), 2);
    EXPECT_FALSE(file.HasOverrun());
    EXPECT_EQ(file.GetBytesLeft(), 0u);
    EXPECT_EQ(layer.kind, 2);
    EXPECT_EQ(layer.flags, 0x04);
    EXPECT_EQ(layer.colour, 0x11223344u);
    EXPECT_EQ(layer.size.x, 1.0f);
    EXPECT_EQ(layer.size.y, 2.0f);
    EXPECT_EQ(layer.viewDistance, 3.0f);
    EXPECT_EQ(layer.billboardParam0, 4.0f);
    EXPECT_EQ(layer.storedParam1, 5.0f);
    EXPECT_EQ(layer.storedParam2, 6.0f);
    EXPECT_EQ(layer.storedParam3, 7.0f);
    // Defaults.
    EXPECT_EQ(layer.storedParam0, 0.7f);
    EXPECT_EQ(layer.storedParam4, 0.0f);
    EXPECT_EQ(layer.storedParam6, 1.0f);
    EXPECT_EQ(layer.billboardParam1, 0.2f);
    EXPECT_EQ(layer.billboardParam2, 1.0f);
    EXPECT_EQ(layer.storedParam9, -10000.0f);
    EXPECT_EQ(layer.storedParam10, 10000.0f);
    ASSERT_EQ(layer.chunkIndices.GetCount(), 1u);
    EXPECT_EQ(layer.chunkIndices[0], 3u);
}

// Each row gives the float number expected in five fields, or the default where that version does
// not store the field. These fields sit behind the places where later versions inserted floats, so
// a wrong version limit shows up as a shifted number.
TEST(TerrainVegetationLayerRecord, OlderFormsPlaceTheirFields) {
    struct Case {
        u8 version;
        float storedParam0, storedParam6, storedParam9, billboardParam1, storedParam7;
    };
    // Floats count from 1 in stored order: size(2), view, bb0, s1, s2, s3 = 1..7.
    const Case cases[] = {
        {3, 0.7f, 1.0f, -10000.0f, 8.0f, 0.0f},     // bb1, bb2
        {20, 0.7f, 1.0f, -10000.0f, 8.0f, 10.0f},   // bb1, bb2, s7, s8
        {21, 0.7f, 1.0f, -10000.0f, 10.0f, 12.0f},  // s4, s5, bb1, bb2, s7, s8
        {29, 0.7f, 1.0f, 10.0f, 14.0f, 16.0f},      // s4, s5, s9..s12, ...
        {33, 18.0f, 1.0f, 10.0f, 14.0f, 16.0f},    {37, 19.0f, 10.0f, 11.0f, 15.0f, 17.0f},
    };
    // Version 37 inserts storedParam6 as float 10, which moves the later ones up by one:
    // storedParam9 from 10 to 11, billboardParam1 from 14 to 15, and storedParam0, stored last
    // since version 33, from 18 to 19.
    for (const Case& c : cases) {
        TerrainVegetationLayer layer;
        File file;
        ReadInto(layer, file, LayerBytes(c.version, 2, "", {}), c.version);
        EXPECT_EQ(file.GetBytesLeft(), 0u) << int(c.version);
        EXPECT_FALSE(file.HasOverrun()) << int(c.version);
        EXPECT_EQ(layer.storedParam0, c.storedParam0) << int(c.version);
        EXPECT_EQ(layer.storedParam6, c.storedParam6) << int(c.version);
        EXPECT_EQ(layer.storedParam9, c.storedParam9) << int(c.version);
        EXPECT_EQ(layer.billboardParam1, c.billboardParam1) << int(c.version);
        EXPECT_EQ(layer.storedParam7, c.storedParam7) << int(c.version);
    }
}

// Version 26 is the last one without masks. Each chunk still gets a mask object, of size 0, so
// FindMask gives an answer for old records too.
TEST(TerrainVegetationLayerRecord, EntriesBeforeMasksGetEmptyMasks) {
    TerrainVegetationLayer layer;
    File file;
    ReadInto(layer, file, LayerBytes(26, 0, "", {{1, ""}, {5, ""}}), 26);
    EXPECT_EQ(file.GetBytesLeft(), 0u);
    ASSERT_EQ(layer.chunkIndices.GetCount(), 2u);
    for (u32 chunk : {1u, 5u}) {
        const TerrainLayerMask* mask = layer.FindMask(chunk);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->GetSize(), 0);
        // A mask of size 0 samples as full weight, so a chunk from an old record is not thinned
        // out.
        EXPECT_EQ(mask->Sample(0.3f, 0.6f), 1.0f);
    }
}

TEST(TerrainVegetationLayerRecord, KindTwoHasNoResourceName) {
    TerrainVegetationLayer layer;
    layer.kind = 2;
    // The 19 floats are the two of size and the seventeen others. With 2 + 4 + 76 + 2 + 4 the
    // record has 88 bytes, which leaves no room for a name length.
    const std::string bytes = Written(layer);
    // kind, flags, colour, 17 floats, u16 0, empty label.
    EXPECT_EQ(bytes.size(), 2u + 4u + 19u * 4u + 2u + 4u);
    TerrainVegetationLayer back;
    File file;
    ReadInto(back, file, bytes, TerrainChunk::kWrittenVersion);
    EXPECT_EQ(file.GetBytesLeft(), 0u);
}

TEST(TerrainVegetationLayerRecord, CurrentRoundTripRestoresStoredFields) {
    TerrainVegetationLayer layer;
    layer.kind = 1;
    layer.flags = 0x0A;
    layer.colour = 0xA1B2C3D4u;
    layer.size = {2.5f, 3.5f};
    // The order here only has to match backFields below: field i gets 100 + i, so two swapped
    // fields would both be reported by index.
    float* fields[] = {&layer.storedParam0, &layer.viewDistance,    &layer.billboardParam0, &layer.storedParam1,
                       &layer.storedParam2, &layer.storedParam3,    &layer.storedParam4,    &layer.storedParam5,
                       &layer.storedParam6, &layer.billboardParam1, &layer.billboardParam2, &layer.storedParam7,
                       &layer.storedParam8, &layer.storedParam9,    &layer.storedParam10,   &layer.storedParam11,
                       &layer.storedParam12};
    for (u32 i = 0; i < 17; ++i) {
        *fields[i] = 100.0f + static_cast<float>(i);
    }
    layer.parameterA = 7;
    layer.parameterB = 9;
    layer.label.SetText("grass");
    // The chunk index and the mask are kept in two containers, so a layer filled by hand needs the
    // same key in both.
    ASSERT_GE(layer.chunkIndices.Add(4u), 0);
    ASSERT_TRUE(layer.masks.AddKey(4u));
    ASSERT_TRUE(layer.masks.GetValueAt(0).Resize(2));
    // The far corner of a 2 x 2 mask: a reader that mixed up the size or stopped early would not
    // bring 42 back here.
    layer.masks.GetValueAt(0).SetWeight(1, 1, 42);

    TerrainVegetationLayer back;
    File file;
    ReadInto(back, file, Written(layer), TerrainChunk::kWrittenVersion);
    EXPECT_EQ(file.GetBytesLeft(), 0u);
    EXPECT_FALSE(file.HasOverrun());
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.flags, 0x0A);
    EXPECT_EQ(back.colour, 0xA1B2C3D4u);
    EXPECT_EQ(back.size.x, 2.5f);
    EXPECT_EQ(back.size.y, 3.5f);
    const float* backFields[] = {&back.storedParam0, &back.viewDistance,    &back.billboardParam0, &back.storedParam1,
                                 &back.storedParam2, &back.storedParam3,    &back.storedParam4,    &back.storedParam5,
                                 &back.storedParam6, &back.billboardParam1, &back.billboardParam2, &back.storedParam7,
                                 &back.storedParam8, &back.storedParam9,    &back.storedParam10,   &back.storedParam11,
                                 &back.storedParam12};
    for (u32 i = 0; i < 17; ++i) {
        EXPECT_EQ(*backFields[i], 100.0f + static_cast<float>(i)) << i;
    }
    EXPECT_STREQ(back.label.GetText(), "grass");
    // parameterA and parameterB are not part of the record: the layer written held 7 and 9, yet
    // the one read has 1000000 and 1.
    EXPECT_EQ(back.parameterA, 1000000u);
    EXPECT_EQ(back.parameterB, 1);
    EXPECT_EQ(back.model, nullptr) << "no model factory: the model stays null";
    const TerrainLayerMask* mask = back.FindMask(4);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->GetSize(), 2);
    EXPECT_EQ(mask->GetWeight(1, 1), 42);
}

// Follows the model's count through the lives of two layers: 1 for the test, 2 with the layer, 3
// with the copy, then back down as each layer is destroyed.
TEST(TerrainVegetationLayerRecord, CopyTakesOneReferenceOnTheModel) {
    ObjectModel* model = MEM_NEW(kMemoryTagObjects, ObjectModel);
    ASSERT_NE(model, nullptr);
    {
        TerrainVegetationLayer layer;
        layer.kind = 1;
        layer.model = model;
        // The layer gives up one reference when it is destroyed, so assigning the pointer by hand
        // needs this AddRef to pair with it.
        model->AddRef();
        layer.parameterA = 3;
        ASSERT_GE(layer.chunkIndices.Add(2u), 0);
        ASSERT_TRUE(layer.masks.AddKey(2u));
        ASSERT_TRUE(layer.masks.GetValueAt(0).Resize(1));
        {
            TerrainVegetationLayer copy;
            ASSERT_TRUE(copy.CopyFrom(layer));
            EXPECT_EQ(copy.model, model);
            EXPECT_EQ(model->GetReferenceCount(), 3);
            // A copy does not take over parameterA either: the source holds 3, the copy 1000000.
            EXPECT_EQ(copy.parameterA, 1000000u);
            const TerrainLayerMask* mask = copy.FindMask(2);
            ASSERT_NE(mask, nullptr);
            EXPECT_EQ(mask->GetSize(), 1);
        }
        EXPECT_EQ(model->GetReferenceCount(), 2);
    }
    EXPECT_EQ(model->GetReferenceCount(), 1);
    // Gives back the reference the test has held since creating the model.
    model->Release();
}

// Each block spoils one part of a record. Where the damage can be skipped the reader must still
// end at the last byte; where it cannot, the overrun flag must be set.
TEST(TerrainVegetationLayerRecord, BadInputStaysInStep) {
    {
        // A repeated chunk keeps one index and its first mask; the second
        // mask is still consumed.
        TerrainVegetationLayer layer;
        File file;
        const std::string bytes =
            LayerBytes(39, 2, "", {{6, tw::MaskBytes(1, {10})}, {6, tw::MaskBytes(1, {20})}}, "end");
        ReadInto(layer, file, bytes, 39);
        EXPECT_EQ(file.GetBytesLeft(), 0u);
        // Had the second mask been left unread, its bytes would have been taken for the label.
        EXPECT_STREQ(layer.label.GetText(), "end");
        ASSERT_EQ(layer.chunkIndices.GetCount(), 1u);
        ASSERT_NE(layer.FindMask(6), nullptr);
        EXPECT_EQ(layer.FindMask(6)->GetWeight(0, 0), 10);
    }
    {
        // A count beyond the bytes left.
        TerrainVegetationLayer layer;
        File file;
        // 30000 entries are promised, but only the four length bytes of the empty label follow. No
        // index may be kept from such a list.
        ReadInto(layer, file, LayerBytes(39, 2, "", {}, "", 30000), 39);
        EXPECT_TRUE(file.HasOverrun());
        EXPECT_EQ(layer.chunkIndices.GetCount(), 0u);
    }
    {
        // An unsafe name is refused before it becomes a path.
        LogRecorder log;
        TerrainVegetationLayer layer;
        File file;
        ReadInto(layer, file, LayerBytes(39, 0, "../secret", {}), 39);
        EXPECT_EQ(layer.texture, nullptr);
        EXPECT_EQ(log.CountPrefix("Terrain vegetation resource name refused"), 1);
        // The refused name is still consumed in full, so the rest of the record stays readable.
        EXPECT_EQ(file.GetBytesLeft(), 0u);
    }
    {
        // A name longer than 1 KiB spoils the record.
        TerrainVegetationLayer layer;
        File file;
        // 1025 characters is one more than the limit, and all of them are present, so the overrun
        // comes from the length check and not from a short file.
        ReadInto(layer, file, LayerBytes(39, 0, std::string(1025, 'a'), {}), 39);
        EXPECT_TRUE(file.HasOverrun());
    }
}

}  // namespace
