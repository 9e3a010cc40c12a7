/*
 * Holds a material's colours, options and four map layers, and finds the texture a layer shows at
 * a given time. A layer is a counted reference in mLayers plus a kind bit in mFlags or mFlags2,
 * and SetLayer changes the two together. The getters read the kind from the bits, and TextureOf
 * casts the object by it, so bits and slot must always agree. The frame buffer kind is the
 * exception: it has a bit but no object. Modifier blocks follow a similar rule, with a flag that
 * is set while the block exists.
 */
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace {

constexpr u32 kLogGeneral = 0;

// A kind has its bit in one of the two flag words. A pair of zeros marks a kind the layer cannot
// record, and it never matches in GetLayerKind.
struct KindBits {
    u32 flags;
    u32 flags2;
};

// Kind bits per layer, by kind (none first).
constexpr KindBits kKindBits[GFXMaterial::kLayerCount][GFXMaterial::kKindCount] = {
    {{0, 0},
     {GFXMaterial::kFlagEffectMap0Texture, 0},
     {GFXMaterial::kFlagEffectMap0TextureClip, 0},
     {GFXMaterial::kFlagEffectMap0RenderMap, 0},
     {0, GFXMaterial::kFlag2EffectMap0PixelMap},
     {GFXMaterial::kFlagEffectMap0Movie, 0},
     {0, GFXMaterial::kFlag2EffectMap0FrameBuffer}},
    {{0, 0},
     {GFXMaterial::kFlagEffectMap1Texture, 0},
     {GFXMaterial::kFlagEffectMap1TextureClip, 0},
     {GFXMaterial::kFlagEffectMap1RenderMap, 0},
     {0, GFXMaterial::kFlag2EffectMap1PixelMap},
     {0, GFXMaterial::kFlag2EffectMap1Movie},
     {0, 0}},
    {{0, 0}, {GFXMaterial::kFlagNormalMapTexture, 0}, {GFXMaterial::kFlagNormalMapTextureClip, 0}, {0, 0}, {0, 0},
     {0, 0}, {0, 0}},
    {{0, 0}, {GFXMaterial::kFlagSpecularMapTexture, 0}, {GFXMaterial::kFlagSpecularMapTextureClip, 0}, {0, 0},
     {0, 0}, {0, 0}, {0, 0}},
};

// The order the getters test a layer's kinds in.
constexpr GFXMaterial::LayerKind kTestOrder[] = {
    GFXMaterial::kKindRenderMap, GFXMaterial::kKindTextureClip, GFXMaterial::kKindPixelMap,
    GFXMaterial::kKindMovie,     GFXMaterial::kKindFrameBuffer, GFXMaterial::kKindTexture,
};

// Joins the bits of all the layer's kinds into one mask, so that SetLayer can clear the old kind
// without knowing which it was.
KindBits LayerBits(GFXMaterial::Layer layer) {
    KindBits all = {0, 0};
    for (const KindBits& bits : kKindBits[layer]) {
        all.flags |= bits.flags;
        all.flags2 |= bits.flags2;
    }
    return all;
}

// The byte comparison covers values whose difference is not a number: two equal infinities, or two
// NaNs of the same bits, count as the same. Otherwise 1.0 and 1.0000005 match, while 1.0 and
// 1.00001 do not.
bool SameFactor(float a, float b) {
    return std::fabs(a - b) <= 1e-6f || std::memcmp(&a, &b, sizeof(a)) == 0;
}

// The casts are unchecked, so kind must be the one the object was stored under. A clip gives its
// first frame or the one at the given time; the other kinds ignore time.
GFXTexture* TextureOf(GFXMaterial::LayerKind kind, Resource* object, float time, bool firstFrame) {
    if (object == nullptr) {
        return nullptr;
    }
    switch (kind) {
        case GFXMaterial::kKindTexture:
            return static_cast<GFXTexture*>(object);
        case GFXMaterial::kKindTextureClip: {
            const auto* clip = static_cast<const GFXTextureClip*>(object);
            return firstFrame ? clip->GetFrame(0) : GFXTextureClip::GetTextureAtTime(clip, time);
        }
        case GFXMaterial::kKindRenderMap:
            return static_cast<GFXRenderMap*>(object)->GetTexture();
        case GFXMaterial::kKindPixelMap:
            return static_cast<GFXPixelMap*>(object)->GetTexture();
        case GFXMaterial::kKindMovie:
            return static_cast<MOVMovie*>(object)->GetFrameTexture();
        default:
            return nullptr;
    }
}

}  // namespace

// [SECTION] Creation and lifetime

GFXMaterial::GFXMaterial() : Resource(kResourceType) {
    static std::atomic<u32> sNextSerial{1};
    // Atomic, so materials made on different threads get different serials. Only the number
    // matters and no other data is published with it, so relaxed order is enough.
    mCreationSerial = sNextSerial.fetch_add(1, std::memory_order_relaxed);
    SetFlag(kFlagSavable);
}

GFXMaterial::~GFXMaterial() {
    ReleaseLayers();
}

bool GFXMaterial::Create(GFXMaterial** material) {
    *material = MEM_NEW(kMemoryTagResources, GFXMaterial);
    if (*material == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate material");
        return false;
    }
    return true;
}

Resource* GFXMaterial::Create() {
    GFXMaterial* material = nullptr;
    // The result can be ignored, because material is null after a failure.
    Create(&material);
    return material;
}

// Clears the kind bits and modifier flags along with the objects, so it can be called again on an
// empty material.
void GFXMaterial::ReleaseLayers() {
    for (u32 layer = 0; layer < kLayerCount; ++layer) {
        SetLayer(static_cast<Layer>(layer), kKindNone, nullptr);
    }
    FreeModifier(0);
    FreeModifier(1);
}

void GFXMaterial::ResetContent() {
    // Has to go with the flag reset: clearing the flags alone would leave objects in the slots
    // whose kind reads back as none.
    ReleaseLayers();
    mFlags = kFlag0x20;
    mFlags2 = kFlag2_0x1;
    mTextureAddressMode = 0;
    mTextureFilterMode = 1;
    mEffectMapMode = 1;
    mParameterA = 127;
    mParameterB = 0;
    mShininess = 128;
    mOpacity = 255;
    mAlphaReference = 0;
    mEmissiveColor = 0x000000FF;
    mAmbientColor = 0x3F3F3FFF;
    mDiffuseColor = 0x7F7F7FFF;
    mSpecularColor = 0x000000FF;
    mExtraColor = 0;
    for (float& factor : mBlendFactors) {
        factor = 1.0f;
    }
    mExtraFactor = 1.0f;
    mExtraByte = 0;
}

// [SECTION] Layers

void GFXMaterial::SetLayer(Layer layer, LayerKind kind, Resource* object) {
    Resource*& slot = mLayers[layer];
    // Setting the same object again under the same kind changes nothing. A null object goes on,
    // since the layer may still carry the frame buffer bit, which has to be cleared.
    if (object != nullptr && slot == object && GetLayerKind(layer) == kind) {
        return;
    }
    // The new reference is taken before the old one is released. The same object may come back
    // under another kind, and releasing it first could destroy it.
    if (object != nullptr) {
        object->AddRef();
    }
    Resource* previous = slot;
    slot = object;
    const KindBits all = LayerBits(layer);
    // All of the layer's kinds are cleared before one is set, so a layer never keeps two kinds
    // after this call.
    mFlags &= ~all.flags;
    mFlags2 &= ~all.flags2;
    if (object != nullptr) {
        mFlags |= kKindBits[layer][kind].flags;
        mFlags2 |= kKindBits[layer][kind].flags2;
    }
    // Released last, when slot and flags already describe the new state.
    if (previous != nullptr) {
        previous->Release();
    }
}

GFXMaterial::LayerKind GFXMaterial::GetLayerKind(Layer layer) const {
    // The first match wins, so if several bits of a layer are set, the test order decides: a
    // render map comes before a texture.
    for (LayerKind kind : kTestOrder) {
        const KindBits& bits = kKindBits[layer][kind];
        if ((mFlags & bits.flags) != 0 || (mFlags2 & bits.flags2) != 0) {
            return kind;
        }
    }
    return kKindNone;
}

void GFXMaterial::SetEffectMap0Texture(GFXTexture* texture) {
    SetLayer(kLayerEffectMap0, kKindTexture, texture);
}
void GFXMaterial::SetEffectMap0TextureClip(GFXTextureClip* clip) {
    SetLayer(kLayerEffectMap0, kKindTextureClip, clip);
}
void GFXMaterial::SetEffectMap0RenderMap(GFXRenderMap* renderMap) {
    SetLayer(kLayerEffectMap0, kKindRenderMap, renderMap);
}
void GFXMaterial::SetEffectMap0PixelMap(GFXPixelMap* pixelMap) {
    SetLayer(kLayerEffectMap0, kKindPixelMap, pixelMap);
}
void GFXMaterial::SetEffectMap0Movie(MOVMovie* movie) {
    SetLayer(kLayerEffectMap0, kKindMovie, movie);
}
void GFXMaterial::SetEffectMap0FrameBuffer(bool frameBuffer) {
    if (frameBuffer) {
        // Drops the layer's object and clears its bits first; the frame buffer bit has to be set
        // afterwards or this call would remove it.
        SetLayer(kLayerEffectMap0, kKindNone, nullptr);
        mFlags2 |= kFlag2EffectMap0FrameBuffer;
    } else {
        // Clears just this bit, so a texture or other object in the layer stays in use.
        mFlags2 &= ~static_cast<u32>(kFlag2EffectMap0FrameBuffer);
    }
}
void GFXMaterial::SetEffectMap1Texture(GFXTexture* texture) {
    SetLayer(kLayerEffectMap1, kKindTexture, texture);
}
void GFXMaterial::SetEffectMap1TextureClip(GFXTextureClip* clip) {
    SetLayer(kLayerEffectMap1, kKindTextureClip, clip);
}
void GFXMaterial::SetEffectMap1RenderMap(GFXRenderMap* renderMap) {
    SetLayer(kLayerEffectMap1, kKindRenderMap, renderMap);
}
void GFXMaterial::SetEffectMap1PixelMap(GFXPixelMap* pixelMap) {
    SetLayer(kLayerEffectMap1, kKindPixelMap, pixelMap);
}
void GFXMaterial::SetEffectMap1Movie(MOVMovie* movie) {
    SetLayer(kLayerEffectMap1, kKindMovie, movie);
}
void GFXMaterial::SetNormalMapTexture(GFXTexture* texture) {
    SetLayer(kLayerNormalMap, kKindTexture, texture);
}
void GFXMaterial::SetNormalMapTextureClip(GFXTextureClip* clip) {
    SetLayer(kLayerNormalMap, kKindTextureClip, clip);
}
void GFXMaterial::SetSpecularMapTexture(GFXTexture* texture) {
    SetLayer(kLayerSpecularMap, kKindTexture, texture);
}
void GFXMaterial::SetSpecularMapTextureClip(GFXTextureClip* clip) {
    SetLayer(kLayerSpecularMap, kKindTextureClip, clip);
}

GFXTexture* GFXMaterial::GetEffectMap0Texture(float time) const {
    return TextureOf(GetLayerKind(kLayerEffectMap0), mLayers[kLayerEffectMap0], time, false);
}

GFXTexture* GFXMaterial::GetEffectMap1Texture(float time) const {
    return TextureOf(GetLayerKind(kLayerEffectMap1), mLayers[kLayerEffectMap1], time, false);
}

GFXTexture* GFXMaterial::GetNormalMap() const {
    // A normal map clip is not animated: its first frame is used and the time passed here has no
    // effect. The specular map works the same way.
    return TextureOf(GetLayerKind(kLayerNormalMap), mLayers[kLayerNormalMap], 0.0f, true);
}

GFXTexture* GFXMaterial::GetSpecularMap() const {
    return TextureOf(GetLayerKind(kLayerSpecularMap), mLayers[kLayerSpecularMap], 0.0f, true);
}

// [SECTION] Options and modifier blocks

void GFXMaterial::SetFlag0x40000000(bool on) {
    if (on) {
        mFlags |= kFlag0x40000000;
    } else {
        // Clears both flags, because the setters keep 0x80000000 from being set without
        // 0x40000000.
        mFlags &= ~static_cast<u32>(kFlag0x40000000 | kFlag0x80000000);
    }
}

void GFXMaterial::SetFlag0x80000000(bool on) {
    if (on) {
        // Brings the other flag along; switching off below leaves that one set.
        mFlags |= kFlag0x40000000 | kFlag0x80000000;
    } else {
        mFlags &= ~static_cast<u32>(kFlag0x80000000);
    }
}

void GFXMaterial::SetTextureAlphaMode(u8 mode) {
    // The mode takes two bits from bit 28 up, and higher bits of the argument are dropped: mode 2
    // gives 0x20000000, and mode 5 is stored as 1. The old mode is masked out first so the two do
    // not mix.
    mFlags = (mFlags & ~static_cast<u32>(kFlagTextureAlphaMode)) | ((static_cast<u32>(mode) & 3u) << 28);
}

void GFXMaterial::SetBlendFactor(u32 index, float factor) {
    // Other indices are ignored without a report.
    if (index < 4) {
        mBlendFactors[index] = factor;
    }
}

// Makes the block on first use and keeps an existing one with its values. The index must be 0 or
// 1. When the allocation fails the flag is cleared too, so it never promises a missing block.
bool GFXMaterial::EnsureModifier(u32 index) {
    const u32 bit = index == 0 ? kFlagEffectMap0Modifier : kFlagEffectMap1Modifier;
    if (mModifiers[index] == nullptr) {
        mModifiers[index] = MEM_NEW(kMemoryTagResources, TextureCoordinateModifier);
        if (mModifiers[index] == nullptr) {
            mFlags &= ~bit;
            return false;
        }
    }
    mFlags |= bit;
    return true;
}

void GFXMaterial::FreeModifier(u32 index) {
    if (mModifiers[index] != nullptr) {
        MEM_DELETE(mModifiers[index]);
        mModifiers[index] = nullptr;
    }
    // Cleared even when there was no block, so that flag and pointer agree again.
    mFlags &= ~static_cast<u32>(index == 0 ? kFlagEffectMap0Modifier : kFlagEffectMap1Modifier);
}

// [SECTION] Comparison and dependencies

bool GFXMaterial::Equals(const GFXMaterial* other) const {
    if (other == nullptr) {
        return false;
    }
    if (mFlags != other->mFlags || mFlags2 != other->mFlags2 || mTextureAddressMode != other->mTextureAddressMode ||
        mTextureFilterMode != other->mTextureFilterMode || mEffectMapMode != other->mEffectMapMode ||
        mParameterA != other->mParameterA || mParameterB != other->mParameterB || mShininess != other->mShininess ||
        mOpacity != other->mOpacity || mAlphaReference != other->mAlphaReference ||
        mEmissiveColor != other->mEmissiveColor || mAmbientColor != other->mAmbientColor ||
        mDiffuseColor != other->mDiffuseColor || mSpecularColor != other->mSpecularColor ||
        mExtraColor != other->mExtraColor) {
        return false;
    }
    for (u32 layer = 0; layer < kLayerCount; ++layer) {
        // Layers match by object identity: two textures with equal contents in separate objects
        // make the materials differ.
        if (mLayers[layer] != other->mLayers[layer]) {
            return false;
        }
    }
    // Compared by address as well, so materials that each have their own block are unequal even
    // when the values agree.
    if (mModifiers[0] != other->mModifiers[0] || mModifiers[1] != other->mModifiers[1]) {
        return false;
    }
    for (u32 i = 0; i < 4; ++i) {
        if (!SameFactor(mBlendFactors[i], other->mBlendFactors[i])) {
            return false;
        }
    }
    return SameFactor(mExtraFactor, other->mExtraFactor) && mExtraByte == other->mExtraByte &&
           mProgramOption == other->mProgramOption && mShadingMode == other->mShadingMode;
}

bool GFXMaterial::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                      u8 passThrough) {
    bool added = false;
    for (u32 layer = 0; layer < kLayerCount; ++layer) {
        Resource* object = mLayers[layer];
        if (object == nullptr) {
            continue;
        }
        // Both filters apply to the layer's own object; a layer without an object, such as the
        // frame buffer, was passed over above.
        if ((typeFilter == kAllTypes || typeFilter == object->GetType()) && (!selectedOnly || object->TestFlag4())) {
            // The call stands before "|| added", so it still runs once something has been added;
            // the other way round it would be skipped.
            added = AddResourceReference(list, object->GetType(), object->GetName()) || added;
        }
        const LayerKind kind = GetLayerKind(static_cast<Layer>(layer));
        // These kinds can refer to further resources. They are asked even when the filter rejected
        // the object itself, so a search for one type can reach through a clip of another type.
        if (kind == kKindRenderMap || kind == kKindTextureClip || kind == kKindMovie) {
            added = object->CollectDependencies(typeFilter, list, selectedOnly, passThrough) || added;
        }
    }
    return added;
}
