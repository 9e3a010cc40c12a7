// The material file: round trips, the golden layout of version 20, older
// versions from the legacy writer, missing layers and device capabilities,
// and damaged files.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GFXMaterialFixture.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MaterialFileWriter.h"
#include "support/MemoryFile.h"
#include "support/RefusingAllocator.h"

namespace material_test {
namespace {

using M = GFXMaterial;
using Fields = MaterialFileFields;

// Includes the byte and word kept beside the wave. Floats are compared exactly, since a load is
// expected to bring back the very values that were saved.
void ExpectSameOscillator(const MaterialOscillator& a, const MaterialOscillator& b) {
    EXPECT_EQ(a.wave.kind, b.wave.kind);
    EXPECT_EQ(a.keptByte, b.keptByte);
    EXPECT_EQ(a.keptWord, b.keptWord);
    EXPECT_EQ(a.wave.base, b.wave.base);
    EXPECT_EQ(a.wave.amplitude, b.wave.amplitude);
    EXPECT_EQ(a.wave.phase, b.wave.phase);
    EXPECT_EQ(a.wave.frequency, b.wave.frequency);
}

void ExpectSameBlock(const TextureCoordinateModifier* a, const TextureCoordinateModifier* b) {
    // Stops when just one side has a block; otherwise the reads below would go through null. Two
    // missing blocks count as equal.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr) {
        return;
    }
    EXPECT_EQ(a->mode, b->mode);
    EXPECT_EQ(a->animated, b->animated);
    ExpectSameOscillator(a->uScale, b->uScale);
    ExpectSameOscillator(a->vScale, b->vScale);
    ExpectSameOscillator(a->uOffset, b->uOffset);
    ExpectSameOscillator(a->vOffset, b->vOffset);
    ExpectSameOscillator(a->fifth, b->fifth);
}

// Every member but the blocks' pointers.
void ExpectSameMaterial(const GFXMaterial* a, const GFXMaterial* b) {
    EXPECT_EQ(a->GetMaterialFlags(), b->GetMaterialFlags());
    EXPECT_EQ(a->GetMaterialFlags2(), b->GetMaterialFlags2());
    EXPECT_EQ(a->GetTextureAddressMode(), b->GetTextureAddressMode());
    EXPECT_EQ(a->GetTextureFilterMode(), b->GetTextureFilterMode());
    EXPECT_EQ(a->GetEffectMapMode(), b->GetEffectMapMode());
    EXPECT_EQ(a->GetParameterA(), b->GetParameterA());
    EXPECT_EQ(a->GetParameterB(), b->GetParameterB());
    EXPECT_EQ(a->GetShininess(), b->GetShininess());
    EXPECT_EQ(a->GetOpacity(), b->GetOpacity());
    EXPECT_EQ(a->GetAlphaReference(), b->GetAlphaReference());
    EXPECT_EQ(a->GetEmissiveColor(), b->GetEmissiveColor());
    EXPECT_EQ(a->GetAmbientColor(), b->GetAmbientColor());
    EXPECT_EQ(a->GetDiffuseColor(), b->GetDiffuseColor());
    EXPECT_EQ(a->GetSpecularColor(), b->GetSpecularColor());
    EXPECT_EQ(a->GetExtraColor(), b->GetExtraColor());
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(a->GetBlendFactor(i), b->GetBlendFactor(i));
    }
    EXPECT_EQ(a->GetExtraFactor(), b->GetExtraFactor());
    EXPECT_EQ(a->GetExtraByte(), b->GetExtraByte());
    for (u32 layer = 0; layer < M::kLayerCount; ++layer) {
        // Compares pointers: a layer is stored by name, and loading finds the same live object
        // again.
        EXPECT_EQ(a->GetLayerObject(static_cast<M::Layer>(layer)), b->GetLayerObject(static_cast<M::Layer>(layer)));
    }
    ExpectSameBlock(a->GetEffectMap0Modifier(), b->GetEffectMap0Modifier());
    ExpectSameBlock(a->GetEffectMap1Modifier(), b->GetEffectMap1Modifier());
}

// The five waves differ in kind, kept values, base and phase, so two waves stored in swapped order
// would not compare equal. The seed tells the two blocks of a material apart.
void FillBlock(TextureCoordinateModifier* block, float seed) {
    block->mode = 6;
    block->animated = 0x5;
    MaterialOscillator* waves[] = {&block->uScale, &block->vScale, &block->uOffset, &block->vOffset, &block->fifth};
    for (u32 i = 0; i < 5; ++i) {
        waves[i]->wave.kind = static_cast<u8>(i + 1);
        waves[i]->keptByte = static_cast<u8>(0xA0 + i);
        waves[i]->keptWord = static_cast<u16>(0x1234 + i);
        waves[i]->wave.base = seed + static_cast<float>(i);
        waves[i]->wave.amplitude = seed * 2.0f;
        waves[i]->wave.phase = 0.125f * static_cast<float>(i);
        waves[i]->wave.frequency = -seed;
    }
}

// Neighbouring members get different values, so a reader that mixes up two of them is caught: the
// small bytes run from 3 to 7, and the colour bytes from 0x01 to 0x14 without a repeat.
TEST_F(MaterialFixture, Version20RoundTripsEveryMember) {
    GFXTexture* wood = NewTexture("wood");
    GFXTextureClip* fire = NewClip("fx/fire", 2);
    GFXTexture* bumps = NewTexture("bumps");
    GFXTextureClip* shine = NewClip("shine", 1);

    GFXMaterial* saved = NewMaterial("crate");
    saved->SetEffectMap0Texture(wood);
    saved->SetEffectMap1TextureClip(fire);
    saved->SetNormalMapTexture(bumps);
    saved->SetSpecularMapTextureClip(shine);
    // The flag is on in a new material, so switching it off shows that version 20 stores it and
    // does not force it.
    saved->SetFlag0x20(false);
    saved->SetLit(true);
    saved->SetFlag0x80000000(true);
    saved->SetTextureAlphaMode(2);
    saved->SetFlag2_0x20(true);
    saved->SetTextureAddressMode(2);
    saved->SetTextureFilterMode(4);
    saved->SetEffectMapMode(9);
    saved->SetParameterA(3);
    saved->SetParameterB(4);
    saved->SetShininess(5);
    saved->SetOpacity(6);
    saved->SetAlphaReference(7);
    saved->SetEmissiveColor(0x01020304);
    saved->SetAmbientColor(0x05060708);
    saved->SetDiffuseColor(0x090A0B0C);
    saved->SetSpecularColor(0x0D0E0F10);
    saved->SetExtraColor(0x11121314);
    for (u32 i = 0; i < 4; ++i) {
        saved->SetBlendFactor(i, 0.25f * static_cast<float>(i) - 1.0f);
    }
    saved->SetExtraFactor(2.5f);
    saved->SetExtraByte(42);
    // FillBlock writes through these pointers, so both blocks must exist first.
    ASSERT_TRUE(saved->EnsureEffectMap0Modifier());
    ASSERT_TRUE(saved->EnsureEffectMap1Modifier());
    FillBlock(saved->GetEffectMap0Modifier(), 0.5f);
    FillBlock(saved->GetEffectMap1Modifier(), -3.0f);
    ASSERT_TRUE(saved->Save());
    // Kept here because the second save goes to the same name and overwrites this file.
    const std::string bytes = ReadMaterial("crate");

    GFXMaterial* loaded = GetMaterial("crate");
    ASSERT_NE(loaded, nullptr);
    ExpectSameMaterial(saved, loaded);
    // One reference from the test and one from each of the two materials, so GetMaterial built a
    // second object instead of handing back the saved one.
    EXPECT_EQ(wood->GetRefCount(), 3);
    // Saved again, the same bytes.
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(ReadMaterial("crate"), bytes);
    loaded->Release();
    saved->Release();
    // Both materials have dropped their references, leaving the test's own.
    for (Resource* r : std::initializer_list<Resource*>{wood, fire, bumps, shine}) {
        EXPECT_EQ(r->GetRefCount(), 1);
        r->Release();
    }
}

TEST_F(MaterialFixture, EveryLayerKindRoundTrips) {
    GFXTexture* texture = NewTexture("t");
    RenderMap* renderMap = Make<RenderMap>("r");
    PixelMap* pixelMap = Make<PixelMap>("p");
    Movie* movie = Make<Movie>("m");
    GFXTextureClip* clip = NewClip("c", 1);
    struct Case {
        const char* name;
        std::function<void(GFXMaterial*)> set;
    };
    const std::vector<Case> cases = {
        {"render maps", [&](GFXMaterial* m) { m->SetEffectMap0RenderMap(renderMap); m->SetEffectMap1RenderMap(renderMap); }},
        {"pixel maps", [&](GFXMaterial* m) { m->SetEffectMap0PixelMap(pixelMap); m->SetEffectMap1PixelMap(pixelMap); }},
        {"movies", [&](GFXMaterial* m) { m->SetEffectMap0Movie(movie); m->SetEffectMap1Movie(movie); }},
        {"frame buffer and texture", [&](GFXMaterial* m) { m->SetEffectMap0FrameBuffer(true); m->SetEffectMap1Texture(texture); }},
        {"clips and textures", [&](GFXMaterial* m) {
             m->SetEffectMap0TextureClip(clip);
             m->SetNormalMapTextureClip(clip);
             m->SetSpecularMapTexture(texture);
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name per row gives each its own file, so no row loads what an earlier one saved.
        const std::string name = "kinds" + std::to_string(index++);
        GFXMaterial* saved = NewMaterial(name.c_str());
        c.set(saved);
        ASSERT_TRUE(saved->Save());
        GFXMaterial* loaded = GetMaterial(name);
        ASSERT_NE(loaded, nullptr);
        ExpectSameMaterial(saved, loaded);
        // The frame buffer is set by a flag and not by an object, so comparing objects alone would
        // not prove that its kind came back.
        for (u32 layer = 0; layer < M::kLayerCount; ++layer) {
            EXPECT_EQ(saved->GetLayerKind(static_cast<M::Layer>(layer)),
                      loaded->GetLayerKind(static_cast<M::Layer>(layer)));
        }
        loaded->Release();
        saved->Release();
    }
    for (Resource* r : std::initializer_list<Resource*>{texture, renderMap, pixelMap, movie, clip}) {
        EXPECT_EQ(r->GetRefCount(), 1);
        r->Release();
    }
}

// Pins the byte layout itself, which the round trips cannot do: a save and a load that agree on a
// wrong order would pass there. In a block the file puts the offsets before the scales, and scales
// left untouched have a base of 1.0, stored as 0000803F.
TEST_F(MaterialFixture, SmallMaterialMatchesHandAssembledBytes) {
    GFXTexture* wood = NewTexture("wood");
    GFXMaterial* m = NewMaterial("small");
    m->SetEffectMap0Texture(wood);
    ASSERT_TRUE(m->EnsureEffectMap0Modifier());
    TextureCoordinateModifier* block = m->GetEffectMap0Modifier();
    block->mode = 3;
    block->animated = 1;
    block->uOffset.wave.kind = 1;
    block->uOffset.wave.base = 0.5f;
    block->uOffset.wave.frequency = 0.25f;
    // The kept byte and word follow the wave's kind in the file: 00, 77, then 0x0102 low byte
    // first as 02 01.
    block->fifth.keptByte = 0x77;
    block->fifth.keptWord = 0x0102;
    // Unlike the little-endian flags and lengths, the extra colour is written high byte first:
    // 0x11223344 becomes 11 22 33 44.
    m->SetExtraColor(0x11223344);
    ASSERT_TRUE(m->Save());
    const std::string expected = UpperHex(HexBytes(
        "03000000 4E6358 14"                              // header, version 20
        "01"                                              // effect map mode
        "0000803F 0000803F 0000803F 0000803F"             // blend factors
        "21010000 01000000"                               // flags, flags2
        "000000FF 3F3F3FFF 7F7F7FFF 000000FF"             // colours, R G B A
        "80 FF 7F 00 00 00"                               // shininess .. extra byte
        "0000803F 00 01"                                  // extra factor, address, filter
        "04000000 776F6F64"                               // "wood"
        "03 01"                                           // block mode, animated
        "01000000 0000003F 00000000 00000000 0000803E"    // U offset
        "00000000 00000000 00000000 00000000 00000000"    // V offset
        "00000000 0000803F 00000000 00000000 00000000"    // U scale
        "00000000 0000803F 00000000 00000000 00000000"    // V scale
        "00770201 00000000 00000000 00000000 00000000"    // fifth
        "11223344"));                                     // extra colour
    const std::string bytes = ReadMaterial("small");
    EXPECT_EQ(UpperHex(bytes), expected);
    // Header 8, fixed fields 53, name 4 + 4, block 2 + 5 * 20 and extra colour 4 make 175 bytes.
    EXPECT_EQ(bytes.size(), 8u + 53u + 8u + 102u + 4u);
    m->Release();
    wood->Release();
}

// Each row fills in fields for one version, often including values that version does not store,
// and checks that those give way to defaults. Fields behind the one under test show that the
// reader did not slip, because a wrong size earlier in the file would shift them.
TEST_F(MaterialFixture, OlderVersionsUpgradeAsTheyLoad) {
    struct Case {
        const char* name;
        std::function<void(Fields&)> write;
        std::function<void(const GFXMaterial*)> check;
    };
    const std::vector<Case> cases = {
        {"v5: word skipped, floats as bytes, 0x20 forced, fresh block",
         [](Fields& f) {
             f.version = 5;
             // Must be stepped over; read as a field, it would move everything after it by four
             // bytes.
             f.reserved = 0xDEADBEEF;
             // 0x100 announces a block for effect map 0, yet the check expects one with default
             // values. 0x20 is not in the file and is added by the load.
             f.flags = 0x100 | 0x1000;
             // 0.5 * 255 = 127.5 is cut to 127, and the opacity of 2.0 is limited to 255.
             f.shininessUnit = 0.5f;
             f.opacityUnit = 2.0f;
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetEffectMapMode(), 1);
             EXPECT_EQ(m->GetShininess(), 127);
             EXPECT_EQ(m->GetOpacity(), 255);
             EXPECT_EQ(m->GetMaterialFlags(), 0x1120u);
             EXPECT_EQ(m->GetMaterialFlags2(), 1u);
             EXPECT_EQ(m->GetBlendFactor(0), 1.0f);
             EXPECT_EQ(m->GetTextureAddressMode(), 4);  // the stored bytes of v4+
             const TextureCoordinateModifier fresh;
             ExpectSameBlock(m->GetEffectMap0Modifier(), &fresh);
             EXPECT_EQ(m->GetEffectMap1Modifier(), nullptr);
         }},
        {"v3: no sampling modes",
         [](Fields& f) {
             f.version = 3;
             // Below 0 is limited to 0, the other end of the range from the 2.0 in the row above.
             f.shininessUnit = -1.0f;
         },
         [](const GFXMaterial* m) {
             // 0 and 1 are the defaults; the address mode 4 given to every row is not in a version
             // 3 file.
             EXPECT_EQ(m->GetTextureAddressMode(), 0);
             EXPECT_EQ(m->GetTextureFilterMode(), 1);
             EXPECT_EQ(m->GetShininess(), 0);
             EXPECT_EQ(m->GetParameterA(), 127);
         }},
        {"v7: mode one lower",
         [](Fields& f) {
             f.version = 7;
             f.effectMapMode = 4;
         },
         [](const GFXMaterial* m) { EXPECT_EQ(m->GetEffectMapMode(), 5); }},
        {"v8: blocks without mode",
         [](Fields& f) {
             f.version = 8;
             f.flags = 0x200;
             // One block is enough because 0x200 announces effect map 1 alone: the file holds
             // blocks for the announced maps only, so blocks[0] lands there.
             f.blocks.resize(1);
             // Not stored by this version, so the check expects 0.
             f.blocks[0].mode = 9;
             // The waves are listed in file order, so index 2 comes after both offsets.
             f.blocks[0].waves[2].base = 4.0f;  // U scale
         },
         [](const GFXMaterial* m) {
             ASSERT_NE(m->GetEffectMap1Modifier(), nullptr);
             EXPECT_EQ(m->GetEffectMap1Modifier()->mode, 0);
             EXPECT_EQ(m->GetEffectMap1Modifier()->uScale.wave.base, 4.0f);
             EXPECT_EQ(m->GetExtraColor(), 0u);
         }},
        {"v9: blocks with mode, no animation bits",
         [](Fields& f) {
             f.version = 9;
             f.flags = 0x300;
             f.blocks.resize(2);
             f.blocks[0].mode = 9;
             // This version stores the mode but not these bits, so the check expects 0.
             f.blocks[0].animated = 0xF;
             f.blocks[1].mode = 2;
             f.blocks[1].waves[4].frequency = 3.0f;  // fifth
         },
         [](const GFXMaterial* m) {
             ASSERT_NE(m->GetEffectMap1Modifier(), nullptr);
             EXPECT_EQ(m->GetEffectMap0Modifier()->mode, 9);
             EXPECT_EQ(m->GetEffectMap0Modifier()->animated, 0);
             EXPECT_EQ(m->GetEffectMap1Modifier()->mode, 2);
             EXPECT_EQ(m->GetEffectMap1Modifier()->fifth.wave.frequency, 3.0f);
         }},
        {"v14 mode 3: first factor reset",
         [](Fields& f) {
             f.version = 14;
             f.effectMapMode = 3;
             // This row and the next three mark the limits of the reset: mode 3 puts the first
             // factor back to 1.0 in versions 14 and 18, while mode 5 in version 18 and mode 3 in
             // version 19 keep the stored 0.25. The later factors are kept as stored.
             f.blendFactors = {0.25f, 0.5f, 0.75f, 2.0f};
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetBlendFactor(0), 1.0f);
             EXPECT_EQ(m->GetBlendFactor(1), 0.5f);
             EXPECT_EQ(m->GetBlendFactor(3), 2.0f);
         }},
        {"v18 mode 5: first factor kept",
         [](Fields& f) {
             f.version = 18;
             f.effectMapMode = 5;
             f.blendFactors = {0.25f, 0.5f, 0.75f, 2.0f};
             f.extraColor = 0xAABBCCDD;
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetBlendFactor(0), 0.25f);
             EXPECT_EQ(m->GetExtraColor(), 0xAABBCCDDu);
         }},
        {"v18 mode 3: first factor reset",
         [](Fields& f) {
             f.version = 18;
             f.effectMapMode = 3;
             f.blendFactors = {0.25f, 0.5f, 0.75f, 2.0f};
         },
         [](const GFXMaterial* m) { EXPECT_EQ(m->GetBlendFactor(0), 1.0f); }},
        {"v19 mode 3: first factor kept",
         [](Fields& f) {
             f.version = 19;
             f.effectMapMode = 3;
             f.blendFactors = {0.25f, 0.5f, 0.75f, 2.0f};
         },
         [](const GFXMaterial* m) { EXPECT_EQ(m->GetBlendFactor(0), 0.25f); }},
        {"v15: alpha reference, no extra factor",
         [](Fields& f) {
             f.version = 15;
             f.alphaReference = 99;
             f.extraFactor = 7.0f;
             // The address mode comes after the place of the extra factor, so a reader that
             // wrongly expected a factor here would not find the 2.
             f.addressMode = 2;
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetAlphaReference(), 99);
             EXPECT_EQ(m->GetExtraFactor(), 1.0f);
             EXPECT_EQ(m->GetTextureAddressMode(), 2);
         }},
        {"v16: extra factor only",
         [](Fields& f) {
             f.version = 16;
             // Not stored by version 16, so the check expects 0 while the factor behind it is
             // still read.
             f.extraByte = 9;
             f.extraFactor = 7.0f;
             f.addressMode = 2;
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetExtraByte(), 0);
             EXPECT_EQ(m->GetExtraFactor(), 7.0f);
             EXPECT_EQ(m->GetTextureAddressMode(), 2);
         }},
        {"v17: extra byte and factor",
         [](Fields& f) {
             f.version = 17;
             f.extraByte = 9;
             f.extraFactor = 7.0f;
             f.addressMode = 2;
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetExtraByte(), 9);
             EXPECT_EQ(m->GetExtraFactor(), 7.0f);
             EXPECT_EQ(m->GetTextureAddressMode(), 2);
         }},
        {"v19: flags2 not stored, stays 1",
         [](Fields& f) {
             f.version = 19;
             f.flags = 0x1020;
             f.parameterB = 8;
         },
         [](const GFXMaterial* m) {
             EXPECT_EQ(m->GetMaterialFlags(), 0x1020u);
             EXPECT_EQ(m->GetMaterialFlags2(), 1u);
             EXPECT_EQ(m->GetParameterB(), 8);
         }},
        {"v25: read as 20",
         [](Fields& f) {
             f.version = 25;
             // A number above 20 gets the version 20 layout, so flags2 is read from the file and
             // not left at 1.
             f.flags2 = 0x21;
         },
         [](const GFXMaterial* m) { EXPECT_EQ(m->GetMaterialFlags2(), 0x21u); }},
    };
    for (u32 i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Fields fields;
        // Set before the row's own writer runs, which may replace it with 2.
        fields.addressMode = 4;
        c.write(fields);
        const std::string name = "old" + std::to_string(i);
        WriteMaterial(name, MaterialFileBytes(fields));
        GFXMaterial* m = GetMaterial(name);
        ASSERT_NE(m, nullptr);
        c.check(m);
        m->Release();
    }
}

TEST_F(MaterialFixture, MissingLayersAreClearedAndTheLoadSucceeds) {
    GFXTexture* wood = NewTexture("wood");
    Fields fields;
    // 0x1 and 0x2 announce textures for effect maps 0 and 1, and 0x100000 a clip for the normal
    // map; the names follow in that order. Two of them do not exist, so their bits are dropped,
    // while 0x8000 has no name to look up and stays.
    fields.flags = 0x20 | 0x1 | 0x2 | 0x100000 | 0x8000;
    fields.names = {"wood", "gone", "nowhere"};
    fields.extraColor = 0x01020304;
    WriteMaterial("holes", MaterialFileBytes(fields));
    LogRecorder log;
    GFXMaterial* m = GetMaterial("holes");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap0), wood);
    EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap1), nullptr);
    EXPECT_EQ(m->GetLayerObject(M::kLayerNormalMap), nullptr);
    EXPECT_EQ(m->GetMaterialFlags(), 0x20u | 0x1u | 0x8000u);
    // The last field of the file comes out right, so the names that failed were still read in
    // full.
    EXPECT_EQ(m->GetExtraColor(), 0x01020304u);
    EXPECT_EQ(log.Count("Could not load texture : 'gone'"), 1);
    EXPECT_EQ(log.Count("Could not load texture clip : 'nowhere'"), 1);
    for (const LogRecorder::Line& line : log.Lines()) {
        // rfind from position 0 can match only at the start, so this picks the lines with that
        // prefix.
        if (line.text.rfind("Could not load texture", 0) == 0) {
            EXPECT_EQ(line.level, LogRecorder::kWarning);
            EXPECT_EQ(line.category, 3u);
        }
    }
    m->Release();
    wood->Release();
}

// Without multitexture, effect map 1 is dropped with a message; without fragment programs, the
// normal and specular maps are dropped without one, so the log holds a single line. The flags fall
// back to 0x21 because the bits of the dropped layers are cleared.
TEST_F(MaterialFixture, DeviceCapabilitiesGateEffectMap1AndTheLightingMaps) {
    GFXTexture* wood = NewTexture("wood");
    RenderMap* mirror = Make<RenderMap>("mirror");
    Fields fields;
    fields.version = 20;
    fields.flags = 0x20 | 0x1 | 0x4000000 | 0x4 | 0x200000;
    fields.names = {"wood", "mirror", "wood", "wood"};
    WriteMaterial("gated", MaterialFileBytes(fields));
    // The device must be limited before GetMaterial, as the layers are resolved during the load.
    Device()->SetMultitextureSupported(false);
    Device()->SetFragmentProgramsSupported(false);
    LogRecorder log;
    GFXMaterial* m = GetMaterial("gated");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap0), wood);
    EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap1), nullptr);
    EXPECT_EQ(m->GetLayerObject(M::kLayerNormalMap), nullptr);
    EXPECT_EQ(m->GetLayerObject(M::kLayerSpecularMap), nullptr);
    EXPECT_EQ(m->GetMaterialFlags(), 0x21u);
    EXPECT_EQ(log.Count("Did not load render map 'mirror' (multitexture not supported)"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    m->Release();

    // Effect map 1 again, with a texture instead of a render map: the message names the kind.
    fields.flags = 0x20 | 0x2;
    fields.names = {"wood"};
    WriteMaterial("gated2", MaterialFileBytes(fields));
    m = GetMaterial("gated2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(log.Count("Did not load texture 'wood' (multitexture not supported)"), 1);
    m->Release();
    EXPECT_EQ(wood->GetRefCount(), 1);
    EXPECT_EQ(mirror->GetRefCount(), 1);
    wood->Release();
    mirror->Release();
}

TEST_F(MaterialFixture, SeveralKindsAnnouncedForOneLayerStayAligned) {
    GFXTextureClip* clip = NewClip("clip", 1);
    RenderMap* renderMap = Make<RenderMap>("map");
    Fields fields;
    // Texture, clip and render map bits for effect map 0: the texture name is
    // not announced beside another kind; clip and map names are both read.
    fields.flags = 0x20 | 0x1 | 0x20000 | 0x2000000;
    fields.names = {"clip", "map"};
    // The last field in the file; it comes out wrong if one name too many or too few is read.
    fields.extraColor = 0xCAFEF00D;
    WriteMaterial("several", MaterialFileBytes(fields));
    GFXMaterial* m = GetMaterial("several");
    ASSERT_NE(m, nullptr);
    // The render map is read after the clip and replaces it. The clip's reference is given back,
    // as its count of 1 shows below, and of the layer bits only 0x2000000 remains.
    EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap0), renderMap);
    EXPECT_EQ(m->GetLayerKind(M::kLayerEffectMap0), M::kKindRenderMap);
    EXPECT_EQ(m->GetMaterialFlags(), 0x20u | 0x2000000u);
    EXPECT_EQ(m->GetExtraColor(), 0xCAFEF00Du);
    EXPECT_EQ(clip->GetRefCount(), 1);
    m->Release();
    clip->Release();
    renderMap->Release();
}

TEST_F(MaterialFixture, UnsafeLayerNamesAreRefused) {
    // The length is given for the name with a zero byte, since a plain literal would end at that
    // byte.
    const std::vector<std::string> names = {"../secret", "/etc/passwd", std::string("a\0b", 3), "a\\b", ""};
    for (const std::string& name : names) {
        // Shown in hex because one name holds a zero byte.
        SCOPED_TRACE(UpperHex(name));
        Fields fields;
        fields.flags = 0x20 | 0x1;
        fields.names = {name};
        WriteMaterial("unsafe", MaterialFileBytes(fields));
        LogRecorder log;
        GFXMaterial* m = NewMaterial("unsafe");
        // A refused name costs the layer but not the load: Load succeeds, the 0x1 bit is cleared,
        // and the layer is reported as one that could not be loaded.
        ASSERT_TRUE(m->Load());
        EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap0), nullptr);
        EXPECT_EQ(m->GetMaterialFlags(), 0x20u);
        EXPECT_EQ(log.Count("Bad resource file name"), 1);
        EXPECT_EQ(log.CountPrefix("Could not load texture : '"), 1);
        m->Release();
    }
}

TEST_F(MaterialFixture, FilesThatEndEarlyFailTheLoad) {
    GFXTexture* wood = NewTexture("wood");
    Fields fields;
    // The file holds a texture name and two blocks, so the cuts fall in the header, the fixed
    // fields, the name, both blocks and the extra colour.
    fields.flags = 0x20 | 0x1 | 0x100 | 0x200;
    fields.names = {"wood"};
    fields.blocks.resize(2);
    const std::string whole = MaterialFileBytes(fields);
    // From one byte on: an empty file is not found at all.
    for (size_t size = 1; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        WriteMaterial("cut", whole.substr(0, size));
        LogRecorder log;
        EXPECT_EQ(GetMaterial("cut"), nullptr);
        EXPECT_EQ(log.Count("Trying to load corrupted resource file 'cut'"), 1);
        EXPECT_EQ(log.Count("Could not load resource 'cut'"), 1);
    }
    // Cuts behind the name fail after the texture has been found, so this shows that a failed load
    // gives its reference back.
    EXPECT_EQ(wood->GetRefCount(), 1);
    // A name whose length runs past the end.
    std::string longName = whole.substr(0, 8 + 53);
    // The length claims nearly 4 GB with only four bytes left, and the load has to fail on it.
    AppendU32LE(longName, 0xFFFFFFF0u);
    longName += "wood";
    WriteMaterial("long", longName);
    EXPECT_EQ(GetMaterial("long"), nullptr);
    wood->Release();
}

TEST_F(MaterialFixture, ReloadStartsFromAnEmptyMaterial) {
    GFXTexture* wood = NewTexture("wood");
    // Two layers, a block and a colour are set first, and the file announces no layer or block, so
    // each must be gone after Reload.
    GFXMaterial* m = NewMaterial("reload");
    m->SetEffectMap1Texture(wood);
    m->SetNormalMapTexture(wood);
    ASSERT_TRUE(m->EnsureEffectMap0Modifier());
    m->SetExtraColor(5);
    Fields fields;
    fields.version = 12;
    fields.flags = 0x1000;
    WriteMaterial("reload", MaterialFileBytes(fields));
    ASSERT_TRUE(m->Reload());
    EXPECT_EQ(wood->GetRefCount(), 1);
    EXPECT_EQ(m->GetEffectMap0Modifier(), nullptr);
    // Not 0x1020: unlike version 5, version 12 does not have 0x20 added.
    EXPECT_EQ(m->GetMaterialFlags(), 0x1000u);
    EXPECT_EQ(m->GetExtraColor(), 0u);
    m->Release();
    wood->Release();
}

TEST_F(MaterialFixture, ABlockThatCannotBeAllocatedIsSkipped) {
    Fields fields;
    fields.flags = 0x20 | 0x100 | 0x200;
    fields.blocks.resize(2);
    fields.blocks[1].mode = 4;
    fields.extraColor = 0x0A0B0C0D;
    const std::string bytes = MaterialFileBytes(fields);
    // The number is how many allocations succeed: with 0 both blocks are lost, with 1 the first is
    // made and the second is lost.
    for (u32 allowed : {0u, 1u}) {
        SCOPED_TRACE(allowed);
        GFXMaterial* m = NewMaterial();
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, bytes));
        // Moves past the 8 header bytes, because ReadContent gets the version as an argument and
        // starts at the fields.
        file.SetPosition(8);
        bool ok = false;
        {
            // The refusal covers ReadContent alone; the file is opened before it and the checks
            // come after it.
            RefusingAllocator refuse(allowed);
            ok = m->ReadContent(file, 20);
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(m->GetEffectMap0Modifier() != nullptr, allowed == 1);
        EXPECT_EQ(m->GetEffectMap1Modifier(), nullptr);
        // A lost block also clears its bit, so the flags announce only blocks that exist.
        EXPECT_EQ(m->GetMaterialFlags(), allowed == 1 ? 0x120u : 0x20u);
        // The bytes of a lost block are still read; otherwise the colour behind it would be taken
        // from the block.
        EXPECT_EQ(m->GetExtraColor(), 0x0A0B0C0Du);
        m->Release();
    }
}

TEST_F(MaterialFixture, SavingNeedsANameAndMissingFilesFail) {
    GFXMaterial* m = NewMaterial();
    LogRecorder log;
    EXPECT_FALSE(m->Save());
    EXPECT_TRUE(log.Contains("Trying to save a resource with no file name"));
    // Named now, so Load fails for want of the file and not of a name.
    m->SetName("absent");
    EXPECT_FALSE(m->Load());
    m->Release();
}

}  // namespace
}  // namespace material_test
