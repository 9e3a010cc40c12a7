// The material file: the resource header, then (each field only in the
// versions shown; integers and floats little-endian)
//   u32 reserved (0-5) | u8 effect map mode (6+, one lower in 6-7)
//   4 x f32 blend factors (14+) | u32 flags | u32 flags2 (20)
//   4 colours as R, G, B, A bytes: emissive, ambient, diffuse, specular
//   shininess, opacity: 2 x f32 (0-11) or 2 x u8 (12+)
//   u8 parameter A (11+) | u8 parameter B (12+) | u8 alpha reference (15+)
//   u8 extra byte (17+) | f32 extra factor (16+) | u8 address, filter (4+)
//   the layer names the flags announce (u32 length, bytes), see kNames
//   modifier blocks of effect maps 0 and 1 (7+, when bits 0x100 / 0x200):
//     u8 mode (9+), u8 animated (10+), then five 20-byte oscillators:
//     U offset, V offset, U scale, V scale, fifth
//   extra colour as R, G, B, A (18+)

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace {

// Turns a material into its stored form and back. Loading opens the file, restores the defaults,
// reads the fields the version has, and checks once for an overrun before any layer name is looked
// up through the resource factory. Saving writes the newest layout in the same field order. One
// table of name slots drives both directions, so the flag words alone decide which names are in
// the file. The flag words as read are kept apart from the material's own, whose kind and block
// bits are dropped until the objects and blocks exist again.
constexpr u32 kLogLoadSave = 3;

// A stored layer name: present when one of its flag bits is set and none of
// the excluded bits (a texture name only when no other kind is announced).
struct NameSlot {
    GFXMaterial::Layer layer;
    GFXMaterial::LayerKind kind;
    // A row fills only the flag word its kind bit lives in. The other mask stays zero and can
    // never match.
    u32 flags;
    u32 flags2;
    // A set bit in either excluded mask hides the slot even when its own bit is set.
    u32 excludedFlags;
    u32 excludedFlags2;
};

// Row order is the order of the names in the file, for reading and writing alike, so moving or
// inserting a row changes the format. Only texture rows exclude other kinds: flags 0x20001
// announce effect map 0's clip name and no texture name, while 0x1 alone announces the texture
// name.
constexpr NameSlot kNames[] = {
    {GFXMaterial::kLayerEffectMap0, GFXMaterial::kKindTexture, GFXMaterial::kFlagEffectMap0Texture, 0,
     GFXMaterial::kFlagEffectMap0TextureClip | GFXMaterial::kFlagEffectMap0RenderMap |
         GFXMaterial::kFlagEffectMap0Movie,
     GFXMaterial::kFlag2EffectMap0PixelMap},
    {GFXMaterial::kLayerEffectMap0, GFXMaterial::kKindTextureClip, GFXMaterial::kFlagEffectMap0TextureClip, 0, 0, 0},
    {GFXMaterial::kLayerEffectMap0, GFXMaterial::kKindRenderMap, GFXMaterial::kFlagEffectMap0RenderMap, 0, 0, 0},
    {GFXMaterial::kLayerEffectMap0, GFXMaterial::kKindPixelMap, 0, GFXMaterial::kFlag2EffectMap0PixelMap, 0, 0},
    {GFXMaterial::kLayerEffectMap0, GFXMaterial::kKindMovie, GFXMaterial::kFlagEffectMap0Movie, 0, 0, 0},
    {GFXMaterial::kLayerEffectMap1, GFXMaterial::kKindTexture, GFXMaterial::kFlagEffectMap1Texture, 0,
     GFXMaterial::kFlagEffectMap1TextureClip | GFXMaterial::kFlagEffectMap1RenderMap,
     GFXMaterial::kFlag2EffectMap1PixelMap | GFXMaterial::kFlag2EffectMap1Movie},
    {GFXMaterial::kLayerEffectMap1, GFXMaterial::kKindTextureClip, GFXMaterial::kFlagEffectMap1TextureClip, 0, 0, 0},
    {GFXMaterial::kLayerEffectMap1, GFXMaterial::kKindRenderMap, GFXMaterial::kFlagEffectMap1RenderMap, 0, 0, 0},
    {GFXMaterial::kLayerEffectMap1, GFXMaterial::kKindPixelMap, 0, GFXMaterial::kFlag2EffectMap1PixelMap, 0, 0},
    {GFXMaterial::kLayerEffectMap1, GFXMaterial::kKindMovie, 0, GFXMaterial::kFlag2EffectMap1Movie, 0, 0},
    {GFXMaterial::kLayerNormalMap, GFXMaterial::kKindTexture, GFXMaterial::kFlagNormalMapTexture, 0,
     GFXMaterial::kFlagNormalMapTextureClip, 0},
    {GFXMaterial::kLayerNormalMap, GFXMaterial::kKindTextureClip, GFXMaterial::kFlagNormalMapTextureClip, 0, 0, 0},
    {GFXMaterial::kLayerSpecularMap, GFXMaterial::kKindTexture, GFXMaterial::kFlagSpecularMapTexture, 0,
     GFXMaterial::kFlagSpecularMapTextureClip, 0},
    {GFXMaterial::kLayerSpecularMap, GFXMaterial::kKindTextureClip, GFXMaterial::kFlagSpecularMapTextureClip, 0, 0,
     0},
};
constexpr u32 kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// Bits that ReadContent strips from the first flag word because they describe objects not yet
// attached. A kind added to kNames needs its bit here or in kKindFlags2, otherwise the material
// would claim an object before it has one.
constexpr u32 kKindFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x20000 | 0x40000 | 0x100000 | 0x200000 | 0x2000000 | 0x4000000 |
                           0x8000000;
// The frame buffer bit 0x10 is left out on purpose of the mask: it has no name or object to
// restore, so it passes straight from the file into mFlags2.
constexpr u32 kKindFlags2 = 0x2 | 0x4 | 0x8;
constexpr u32 kModifierFlags = GFXMaterial::kFlagEffectMap0Modifier | GFXMaterial::kFlagEffectMap1Modifier;

// Reader and writer both ask this function, which keeps them agreed on which names exist. For
// flags 0x2 with flags2 0x8, the effect map 1 texture row matches its own bit but is excluded by
// 0x8, and the pixel map row is present instead.
bool NamePresent(const NameSlot& slot, u32 flags, u32 flags2) {
    return ((flags & slot.flags) != 0 || (flags2 & slot.flags2) != 0) && (flags & slot.excludedFlags) == 0 &&
           (flags2 & slot.excludedFlags2) == 0;
}

// What the warnings call each kind.
const char* KindWord(GFXMaterial::LayerKind kind) {
    switch (kind) {
        case GFXMaterial::kKindTextureClip:
            return "texture clip";
        case GFXMaterial::kKindRenderMap:
            return "render map";
        case GFXMaterial::kKindPixelMap:
            return "pixel map";
        case GFXMaterial::kKindMovie:
            return "movie";
        default:
            return "texture";
    }
}

// The type number the factory is asked for. Kinds without a case fall to the texture type, so a
// new kind needs a case here as well as in OfKind, which answers null for kinds it doesn't know.
i32 KindType(GFXMaterial::LayerKind kind) {
    switch (kind) {
        case GFXMaterial::kKindTextureClip:
            return GFXTextureClip::kResourceType;
        case GFXMaterial::kKindRenderMap:
            return GFXRenderMap::kResourceType;
        case GFXMaterial::kKindPixelMap:
            return GFXPixelMap::kResourceType;
        case GFXMaterial::kKindMovie:
            return MOVMovie::kType;
        default:
            return GFXTexture::kType;
    }
}

// The resource of the kind's class, or null.
Resource* OfKind(GFXMaterial::LayerKind kind, Resource* found) {
    // The casts check the real class, so an object of another class becomes null instead of being
    // stored under the wrong kind. A null input also gives null.
    switch (kind) {
        case GFXMaterial::kKindTexture:
            return dynamic_cast<GFXTexture*>(found);
        case GFXMaterial::kKindTextureClip:
            return dynamic_cast<GFXTextureClip*>(found);
        case GFXMaterial::kKindRenderMap:
            return dynamic_cast<GFXRenderMap*>(found);
        case GFXMaterial::kKindPixelMap:
            return dynamic_cast<GFXPixelMap*>(found);
        case GFXMaterial::kKindMovie:
            return dynamic_cast<MOVMovie*>(found);
        default:
            return nullptr;
    }
}

u32 ReadColor(File& file) {
    u8 rgba[4];
    file.ReadColor(rgba);
    // Red ends up in the top byte: bytes 3F 3F 3F FF become 0x3F3F3FFF. The widening casts come
    // before the shifts because a u8 promotes to signed int, which a red of 0x80 or more would
    // overflow when shifted by 24.
    return (static_cast<u32>(rgba[0]) << 24) | (static_cast<u32>(rgba[1]) << 16) | (static_cast<u32>(rgba[2]) << 8) |
           rgba[3];
}

bool WriteColor(File& file, u32 color) {
    // The exact inverse of ReadColor; each cast keeps just the low byte of the shifted word.
    const u8 rgba[4] = {static_cast<u8>(color >> 24), static_cast<u8>(color >> 16), static_cast<u8>(color >> 8),
                        static_cast<u8>(color)};
    return file.WriteColor(rgba);
}

// A float in [0, 1] of older files as a byte.
u8 UnitToByte(float value) {
    // Out-of-range values are clamped before scaling, so the conversion isn't handed a product
    // below 0 or above 255. An input of 0.5 passes 127.5 on to FloatToU8.
    if (value <= 0.0f) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return FloatToU8(value * 255.0f);
}

// The four floats are stored as base, amplitude, phase, frequency. WriteOscillator must list them
// in the same order, since nothing in the record names them.
void ReadOscillator(File& file, MaterialOscillator& out) {
    MaterialLayerInfo info;
    file.ReadMaterialLayerInfo(&info);
    out.wave.kind = info.first;
    out.keptByte = info.second;
    out.keptWord = info.flags;
    out.wave.base = info.values[0];
    out.wave.amplitude = info.values[1];
    out.wave.phase = info.values[2];
    out.wave.frequency = info.values[3];
}

bool WriteOscillator(File& file, const MaterialOscillator& in) {
    const MaterialLayerInfo info = {in.wave.kind,
                                    in.keptByte,
                                    in.keptWord,
                                    {in.wave.base, in.wave.amplitude, in.wave.phase, in.wave.frequency}};
    return file.WriteMaterialLayerInfo(info);
}

// Bytes of a stored block at a version (7 and later).
u32 BlockSize(u8 version) {
    // 100 bytes in versions 7 and 8, 101 in version 9, 102 from version 10. It must match what
    // ReadBlock consumes, because the skip path relies on it.
    return 5 * 20 + (version >= 9 ? 1 : 0) + (version >= 10 ? 1 : 0);
}

// Bytes a version lacks leave the block's existing value in place. The offsets come before the
// scales in the file, unlike the member order of the struct.
void ReadBlock(File& file, u8 version, TextureCoordinateModifier& block) {
    if (version >= 9) {
        block.mode = file.ReadUInt8();
    }
    if (version >= 10) {
        block.animated = file.ReadUInt8();
    }
    ReadOscillator(file, block.uOffset);
    ReadOscillator(file, block.vOffset);
    ReadOscillator(file, block.uScale);
    ReadOscillator(file, block.vScale);
    ReadOscillator(file, block.fifth);
}

bool WriteBlock(File& file, const TextureCoordinateModifier& block) {
    // Both leading bytes are written unconditionally because the version saved is above 10. The
    // chain stops at the first write that fails.
    return file.WriteUInt8(block.mode) && file.WriteUInt8(block.animated) && WriteOscillator(file, block.uOffset) &&
           WriteOscillator(file, block.vOffset) && WriteOscillator(file, block.uScale) &&
           WriteOscillator(file, block.vScale) && WriteOscillator(file, block.fifth);
}

void SkipBytes(File& file, u32 count) {
    const u32 limit = file.GetSize();
    const u32 position = file.GetPosition();
    // The subtraction uses the smaller of position and size, so a position already past the end
    // leaves 0 bytes instead of wrapping around. With size 1000 and position 950, 50 bytes are
    // left and a skip of 102 takes the overrun path.
    if (count > limit - (position < limit ? position : limit)) {
        // Past the end: the read below reports the overrun.
        file.SetPosition(limit);
        file.ReadUInt8();
        return;
    }
    file.SetPosition(position + count);
}

}  // namespace

// [SECTION] Load, reload and save

bool GFXMaterial::Load() {
    // The loading mark is cleared on each way out, including the early return. It stays set
    // through ReadContent, so it also covers the layer lookups made there.
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    const bool ok = ReadContent(file, version);
    file.Close();
    SetLoading(false);
    if (!ok) {
        return false;
    }
    // Reached only after a complete read. A failed one leaves the modified state as it was, though
    // fields may already have been overwritten.
    SetModified(false);
    return true;
}

bool GFXMaterial::Reload() {
    SetLoading(true);
    // The old layers are let go before the file is read, with the loading mark set around the
    // release. Load then sets and clears the mark itself.
    ReleaseLayers();
    SetLoading(false);
    return Load();
}

bool GFXMaterial::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    const bool ok = WriteContent(file);
    // Closing happens even when the content failed, and its result counts too: both must succeed
    // for Save to answer true.
    const bool written = file.Close();
    SetModified(false);
    return ok && written;
}

// [SECTION] Content

bool GFXMaterial::ReadContent(File& file, u8 version) {
    ResetContent();
    // A higher version number is read with the version 20 layout.
    if (version > kVersion) {
        version = kVersion;
    }
    if (version <= 5) {
        file.ReadUInt32();
        mEffectMapMode = 1;
    } else {
        mEffectMapMode = file.ReadUInt8();
        // Versions 6 and 7 count the mode from one lower, so a stored 0 becomes 1.
        if (version <= 7) {
            ++mEffectMapMode;
        }
    }
    if (version >= 14) {
        for (float& factor : mBlendFactors) {
            factor = file.ReadFloat();
        }
    }
    // Kept unmodified in a local, because the name and block tests below need the kind and block
    // bits that mFlags loses.
    const u32 fileFlags = file.ReadUInt32();
    // This matters for versions 14 to 18, where a first factor is stored but counts in mode 5
    // only. In version 18 a stored 0.25 becomes 1 in mode 1 and stays 0.25 in mode 5.
    if (version < 19 && mEffectMapMode != 5) {
        mBlendFactors[0] = 1.0f;
    }
    // Older files have no second word. The substitute 0x1 announces no pixel map, no effect map 1
    // movie and no frame buffer.
    const u32 fileFlags2 = version >= 20 ? file.ReadUInt32() : static_cast<u32>(kFlag2_0x1);
    // Kind and block bits come back with their objects and blocks.
    mFlags = fileFlags & ~(kKindFlags | kModifierFlags);
    mFlags2 = fileFlags2 & ~kKindFlags2;
    mEmissiveColor = ReadColor(file);
    mAmbientColor = ReadColor(file);
    mDiffuseColor = ReadColor(file);
    mSpecularColor = ReadColor(file);
    if (version <= 11) {
        mShininess = UnitToByte(file.ReadFloat());
        mOpacity = UnitToByte(file.ReadFloat());
    } else {
        mShininess = file.ReadUInt8();
        mOpacity = file.ReadUInt8();
    }
    if (version >= 11) {
        mParameterA = file.ReadUInt8();
    }
    if (version >= 12) {
        mParameterB = file.ReadUInt8();
    }
    if (version >= 15) {
        mAlphaReference = file.ReadUInt8();
    }
    if (version >= 17) {
        mExtraByte = file.ReadUInt8();
    }
    if (version >= 16) {
        mExtraFactor = file.ReadFloat();
    }
    if (version >= 4) {
        mTextureAddressMode = file.ReadUInt8();
        mTextureFilterMode = file.ReadUInt8();
    }

    // Names are only collected here and looked up after the overrun check, so a file that ends
    // early doesn't cause any layer lookup.
    String names[kNameCount];
    for (u32 i = 0; i < kNameCount; ++i) {
        if (NamePresent(kNames[i], fileFlags, fileFlags2)) {
            file.ReadString(names[i]);
        }
    }
    for (u32 index = 0; index < 2; ++index) {
        const u32 bit = index == 0 ? kFlagEffectMap0Modifier : kFlagEffectMap1Modifier;
        if ((fileFlags & bit) == 0) {
            continue;
        }
        // The block is created even for versions before 7, which set the bit but store no data; it
        // then keeps its initial values. If allocation fails, the stored bytes must still be
        // skipped, or the extra colour would be read from inside the block.
        if (!EnsureModifier(index)) {
            if (version >= 7) {
                SkipBytes(file, BlockSize(version));
            }
        } else if (version >= 7) {
            ReadBlock(file, version, *mModifiers[index]);
        }
    }
    if (version >= 18) {
        mExtraColor = ReadColor(file);
    }
    // Must come after mFlags is assigned from the file, which would otherwise overwrite the bit.
    if (version < 12) {
        mFlags |= kFlag0x20;
    }
    // The reads above aren't checked one by one; this single test covers them all. On failure the
    // fields already read stay in the material.
    if (file.HasOverrun()) {
        Log::ErrorF(kLogLoadSave, "Trying to load corrupted resource file '%s'", GetName().GetText());
        return false;
    }
    // The same test on the same saved flag words picks the same slots as the reading loop, so each
    // name meets its own layer and kind.
    for (u32 i = 0; i < kNameCount; ++i) {
        if (NamePresent(kNames[i], fileFlags, fileFlags2)) {
            ResolveLayer(kNames[i].layer, kNames[i].kind, names[i]);
        }
    }
    return true;
}

void GFXMaterial::ResolveLayer(Layer layer, LayerKind kind, const String& name) {
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    // Without a device neither capability test applies and the layer is looked up normally. Effect
    // map 1 is dropped with a warning, whereas normal and specular maps below are dropped
    // silently.
    if (layer == kLayerEffectMap1 && device != nullptr && !device->SupportsMultitexture()) {
        Log::WarningF(kLogLoadSave, "Did not load %s '%s' (multitexture not supported)", KindWord(kind),
                      name.GetText());
        SetLayer(layer, kind, nullptr);
        return;
    }
    if ((layer == kLayerNormalMap || layer == kLayerSpecularMap) && device != nullptr &&
        !device->SupportsFragmentPrograms()) {
        SetLayer(layer, kind, nullptr);
        return;
    }
    String fullName;
    ResourceFactory::ResolveStoredName(name, fullName);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* found = factory != nullptr ? factory->GetResource(KindType(kind), fullName) : nullptr;
    // An object of the wrong class counts as not found: it gives the same warning and an empty
    // layer.
    Resource* object = OfKind(kind, found);
    if (object == nullptr) {
        Log::WarningF(kLogLoadSave, "Could not load %s : '%s'", KindWord(kind), name.GetText());
    }
    SetLayer(layer, kind, object);
    // The layer holds its own reference by now, so the one from the lookup is dropped. It must
    // come after SetLayer, or the object could go away first, and it goes through found so that an
    // object of the wrong class is released too.
    if (found != nullptr) {
        found->Release();
    }
}

bool GFXMaterial::WriteContent(File& file) const {
    // The order must mirror ReadContent at version 20. Each step is guarded by ok, so nothing more
    // is written after the first failure.
    bool ok = file.WriteUInt8(mEffectMapMode);
    for (float factor : mBlendFactors) {
        ok = ok && file.WriteFloat(factor);
    }
    ok = ok && file.WriteUInt32(mFlags) && file.WriteUInt32(mFlags2) && WriteColor(file, mEmissiveColor) &&
         WriteColor(file, mAmbientColor) && WriteColor(file, mDiffuseColor) && WriteColor(file, mSpecularColor) &&
         file.WriteUInt8(mShininess) && file.WriteUInt8(mOpacity) && file.WriteUInt8(mParameterA) &&
         file.WriteUInt8(mParameterB) && file.WriteUInt8(mAlphaReference) && file.WriteUInt8(mExtraByte) &&
         file.WriteFloat(mExtraFactor) && file.WriteUInt8(mTextureAddressMode) && file.WriteUInt8(mTextureFilterMode);
    const String empty;
    for (const NameSlot& slot : kNames) {
        if (NamePresent(slot, mFlags, mFlags2)) {
            const Resource* object = mLayers[slot.layer];
            // A slot whose bit is set takes up a string even without an object, because the reader
            // goes by the bits and would otherwise take the following bytes for the name.
            ok = ok && file.WriteString(object != nullptr ? object->GetName() : empty);
        }
    }
    for (u32 index = 0; index < 2; ++index) {
        const u32 bit = index == 0 ? kFlagEffectMap0Modifier : kFlagEffectMap1Modifier;
        if ((mFlags & bit) != 0 && mModifiers[index] != nullptr) {
            ok = ok && WriteBlock(file, *mModifiers[index]);
        }
    }
    return ok && WriteColor(file, mExtraColor);
}
