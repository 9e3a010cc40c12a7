/*
 * Keeps what one placed copy of a mesh adds to the shared GFXMesh: materials, vertex colours,
 * lightmap coordinates, override records and derived buffers, in lists indexed by subset number.
 * The lists grow on demand and are padded with nulls, so a list may be shorter than the mesh's
 * subset count and an entry may be empty. Bits in mFlags tell readers which lists to look at, and
 * stored objects are held by reference counts. For drawing, GetSubsetVertexBuffer merges the
 * subset's vertices with the instance's colours and lightmap coordinates into one buffer and
 * caches it. A mesh must be set first, since the setters refuse subsets it lacks.
 */
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace {

constexpr u32 kLogGraphics = 2;
// Tolerance for treating an override as neutral: a weight must exceed it to count, and a UV value
// must differ from its base by at least this much.
constexpr float kEpsilon = 1e-6f;
// Inclusive limit: a subset with 65534 vertices still gets a culling index buffer, one with 65535
// does not.
constexpr u32 kMaxCullingVertices = 65534;

// Returns null while there is no kernel. Callers have to test for that, as BuildSubsetVertexBuffer
// does by falling back to default choices.
const GFXDevice* Device() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
}

float Clamp01(float value) {
    // NaN becomes 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Gives back the one reference held per entry, then empties the list. Null entries are normal here
// because the setters pad skipped subsets with them. Flags and counters that describe the list are
// left to the caller.
template <typename List>
void ReleaseAll(List& list) {
    for (u32 i = list.GetCount(); i > 0; --i) {
        if (list[i - 1] != nullptr) {
            list[i - 1]->Release();
        }
    }
    list.Clear(true);
}

}  // namespace

// [SECTION] Lifetime and mesh

GFXMeshInstance::~GFXMeshInstance() {
    ClearCullingIndexBuffers();
    ClearSubsetVertexBuffers();
    ClearSubsetOverrides();
    ClearVertexColors();
    ClearMaterials();
    ClearLightmapUVs();
    // Dropping the mesh also drops the pose through UpdateSkeletonPose. The check below still
    // matters because SetMesh returns early when no mesh was set.
    SetMesh(nullptr);
    SetLightmapTexture(nullptr);
    if (mPose != nullptr) {
        mPose->Release();
        mPose = nullptr;
    }
}

// Holds a reference to the mesh and rebuilds the pose to match it. The new mesh is referenced
// before the old one is released, so it survives even if the old mesh was what kept it alive. The
// per-subset lists are not touched and keep their indices.
void GFXMeshInstance::SetMesh(GFXMesh* mesh) {
    if (mesh == mMesh) {
        return;
    }
    if (mesh != nullptr) {
        mesh->AddRef();
    }
    if (mMesh != nullptr) {
        mMesh->Release();
    }
    mMesh = mesh;
    UpdateSkeletonPose();
}

// Brings mPose and kFlagSkinned in line with the current mesh: on return the flag is set exactly
// when a pose exists. The result is true on every path, so test the flag or the pose to learn
// whether the instance is skinned.
bool GFXMeshInstance::UpdateSkeletonPose() {
    if (mMesh != nullptr && mMesh->IsSkinned() && mMesh->GetSkeleton() != nullptr) {
        if (mPose != nullptr) {
            mPose->Release();
        }
        mPose = GFXSkeletonPose::Create(mMesh->GetSkeleton());
        if (mPose == nullptr) {
            // Without a pose the instance must not claim to be skinned, so a failed creation is
            // treated like an unskinned mesh.
            mFlags &= static_cast<u8>(~kFlagSkinned);
            return true;
        }
        mFlags |= kFlagSkinned;
        return true;
    }
    if (mPose != nullptr) {
        mPose->Release();
        mPose = nullptr;
    }
    mFlags &= static_cast<u8>(~kFlagSkinned);
    return true;
}

// [SECTION] Per-subset lists

bool GFXMeshInstance::CheckSubset(u32 subset, const char* what) const {
    // The test is against the mesh and not against the list lengths, because lists may be shorter
    // than the subset count and grow later. With no mesh, every subset number is refused.
    if (mMesh == nullptr || subset >= mMesh->GetSubsetCount()) {
        Log::WarningF(kLogGraphics, "Mesh instance %s: no subset %u", what, subset);
        return false;
    }
    return true;
}

// Adds delta (1 or -1) to the counter of each flag the material carries. The flags are read at the
// time of the call, so if they change while the material is in the list, the later -1 no longer
// matches the earlier 1; RecountMaterialCounters then restores the totals.
void GFXMeshInstance::CountMaterial(const GFXMaterial* material, int delta) {
    if (material == nullptr) {
        return;
    }
    const u32 flags = material->GetMaterialFlags();
    if ((flags & GFXMaterial::kFlag0x2000) != 0) {
        // The sum is made in 64 signed bits so that a delta of -1 works on an unsigned counter: 3
        // becomes 2.
        mCastShadowMaterialCount = static_cast<u32>(static_cast<i64>(mCastShadowMaterialCount) + delta);
    }
    if ((flags & GFXMaterial::kFlag0x4000) != 0) {
        mFlag0x4000MaterialCount = static_cast<u32>(static_cast<i64>(mFlag0x4000MaterialCount) + delta);
    }
}

// Puts a material into the subset's slot, keeping the list, the reference counts and the two flag
// counters in step. Null empties the slot. Returns false for a subset the mesh lacks or when the
// list cannot grow; the old material then stays.
bool GFXMeshInstance::SetSubsetMaterial(u32 subset, GFXMaterial* material) {
    if (!CheckSubset(subset, "material")) {
        return false;
    }
    if (subset >= mMaterials.GetCount()) {
        // Grown by the array's own rule, so setting subsets in order stays
        // linear.
        u32 capacity = mMaterials.GetCapacity();
        while (capacity <= subset && capacity < UINT32_MAX) {
            capacity = Array<GFXMaterial*, kMemoryTagMeshes>::NextCapacity(capacity);
        }
        // The loop can also stop at the largest u32 without passing subset, in which case the
        // exact size is requested.
        if (!mMaterials.Reserve(capacity > subset ? capacity : subset + 1)) {
            return false;
        }
        // Fills the gap with nulls: setting subset 5 in a list of 2 adds entries 2 to 5, and the
        // last of them is then replaced.
        while (mMaterials.GetCount() <= subset) {
            mMaterials.Add(nullptr);
        }
    }
    GFXMaterial* old = mMaterials[subset];
    if (old == material) {
        return true;
    }
    if (old != nullptr) {
        // Uncount before releasing, since CountMaterial reads the material's flags and the release
        // may destroy it.
        CountMaterial(old, -1);
        old->Release();
    }
    mMaterials[subset] = material;
    if (material != nullptr) {
        CountMaterial(material, 1);
        material->AddRef();
    }
    return true;
}

// Rebuilds both counters from the list. Needed after the flags of a material already in the list
// have changed, as nothing here is told of such a change.
void GFXMeshInstance::RecountMaterialCounters() {
    mCastShadowMaterialCount = 0;
    mFlag0x4000MaterialCount = 0;
    for (u32 i = 0; i < mMaterials.GetCount(); ++i) {
        CountMaterial(mMaterials[i], 1);
    }
}

// Shared by the colour and lightmap-coordinate lists. It keeps the flag set while the list holds a
// buffer: storing one sets it, and removing the last one empties the list and clears it. After a
// removal the list may therefore have no entries, so callers must not index it without a new
// bounds check.
bool GFXMeshInstance::SetListEntry(BufferList& list, u8 flag, u32 subset, GFXVertexBuffer* buffer) {
    if (subset >= list.GetCount()) {
        if (!list.Reserve(subset + 1)) {
            return false;
        }
        while (list.GetCount() <= subset) {
            list.Add(nullptr);
        }
    }
    // Also ends the case of null stored into a slot that is already empty, leaving the flag as it
    // was.
    if (list[subset] == buffer) {
        return true;
    }
    if (list[subset] != nullptr) {
        list[subset]->Release();
    }
    list[subset] = buffer;
    if (buffer != nullptr) {
        buffer->AddRef();
        mFlags |= flag;
        return true;
    }
    // A slot was just emptied; the flag may only go if no other subset still has a buffer.
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] != nullptr) {
            return true;
        }
    }
    list.Clear(true);
    mFlags &= static_cast<u8>(~flag);
    return true;
}

// Accepts only buffers of format code 3; null passes the format check and removes the subset's
// colours. The buffer is shared by reference and not copied, so later edits through this instance
// are seen by its other holders. A merged buffer that is already cached keeps the old colours
// until ReleaseSubsetVertexBuffer empties its slot.
bool GFXMeshInstance::SetSubsetVertexColors(u32 subset, GFXVertexBuffer* colors) {
    if (colors != nullptr && colors->GetFormatCode() != 3) {
        return false;
    }
    if (!CheckSubset(subset, "vertex colors")) {
        return false;
    }
    return SetListEntry(mVertexColors, kFlagVertexColors, subset, colors);
}

// Works like the colour setter but for format code 7. These coordinates are separate from the
// mesh's own second set and are placed after it when both are present.
bool GFXMeshInstance::SetSubsetLightmapUVs(u32 subset, GFXVertexBuffer* uvs) {
    if (uvs != nullptr && uvs->GetFormatCode() != 7) {
        return false;
    }
    if (!CheckSubset(subset, "lightmap UVs")) {
        return false;
    }
    return SetListEntry(mLightmapUVs, kFlagLightmapUVs, subset, uvs);
}

void GFXMeshInstance::SetLightmapTexture(GFXTexture* texture) {
    if (texture == mLightmapTexture) {
        return;
    }
    if (mLightmapTexture != nullptr) {
        mLightmapTexture->Release();
    }
    mLightmapTexture = texture;
    if (texture != nullptr) {
        texture->AddRef();
    }
    mFlags |= kFlagLightmap;
}

namespace {

// Sets bytes [first, first + count) of every colour to value.
bool FillColorBytes(GFXVertexBuffer* colors, u32 first, u32 count, u8 value) {
    // Steps by the buffer's stride and writes only the chosen bytes, so the rest of each colour is
    // kept. That needs a lock for reading and writing.
    if (colors == nullptr || !colors->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false)) {
        return false;
    }
    u8* data = colors->GetLockPointer();
    const u32 stride = colors->GetStride();
    for (u32 v = 0; v < colors->GetCount(); ++v) {
        std::memset(data + static_cast<size_t>(v) * stride + first, value, count);
    }
    colors->Unlock();
    return true;
}

}  // namespace

// Having no colours counts as success, as there is nothing to change; false means the buffer could
// not be locked. Byte 3 of a colour is its alpha.
bool GFXMeshInstance::SetSubsetVertexAlphaOpaque(u32 subset) {
    if ((mFlags & kFlagVertexColors) == 0 || GetSubsetVertexColors(subset) == nullptr) {
        return true;
    }
    return FillColorBytes(mVertexColors[subset], 3, 1, 255);
}

// The counterpart for bytes 0 to 2: the colour goes to zero while alpha keeps its values.
bool GFXMeshInstance::ClearSubsetVertexColorRGB(u32 subset) {
    if ((mFlags & kFlagVertexColors) == 0 || GetSubsetVertexColors(subset) == nullptr) {
        return true;
    }
    return FillColorBytes(mVertexColors[subset], 0, 3, 0);
}

void GFXMeshInstance::ClearMaterials() {
    ReleaseAll(mMaterials);
    // ReleaseAll does not go through CountMaterial, so the counters have to be reset by hand.
    mCastShadowMaterialCount = 0;
    mFlag0x4000MaterialCount = 0;
}

void GFXMeshInstance::ClearVertexColors() {
    ReleaseAll(mVertexColors);
    mFlags &= static_cast<u8>(~kFlagVertexColors);
}

void GFXMeshInstance::ClearLightmapUVs() {
    ReleaseAll(mLightmapUVs);
    mFlags &= static_cast<u8>(~kFlagLightmapUVs);
}

// Empties the cache of merged buffers for all subsets; GetSubsetVertexBuffer builds them again
// when they are next needed.
void GFXMeshInstance::ClearSubsetVertexBuffers() {
    ReleaseAll(mSubsetVertexBuffers);
}

void GFXMeshInstance::ClearCullingIndexBuffers() {
    ReleaseAll(mCullingIndexBuffers);
    mFlags &= static_cast<u8>(~kFlagCullingBuffers);
}

// Returns the map references that SetSubsetMap took before the records themselves are dropped.
void GFXMeshInstance::ClearSubsetOverrides() {
    for (u32 i = mOverrides.GetCount(); i > 0; --i) {
        GFXMeshInstanceOverride& record = mOverrides[i - 1];
        for (u32 slot = 0; slot < GFXMeshInstanceOverride::kSlotCount; ++slot) {
            if (record.map[slot] != nullptr) {
                record.map[slot]->Release();
                record.map[slot] = nullptr;
            }
        }
    }
    mOverrides.Clear(true);
}

// [SECTION] Override records

bool GFXMeshInstance::EnsureSubsetOverride(u32 subset) {
    // The override setters call this first and take their reference to mOverrides[subset] only
    // afterwards, because growing the list may move the records. New records are
    // default-constructed, so skipped subsets hold no overrides of their own.
    if (!CheckSubset(subset, "override")) {
        return false;
    }
    if (subset >= mOverrides.GetCount()) {
        if (!mOverrides.Reserve(subset + 1)) {
            return false;
        }
        while (mOverrides.GetCount() <= subset) {
            mOverrides.Add(GFXMeshInstanceOverride());
        }
    }
    mFlags |= kFlagOverrides;
    return true;
}

namespace {

void SetFlag(u16& flags, u16 flag, bool on) {
    flags = static_cast<u16>(on ? (flags | flag) : (flags & ~flag));
}

u8 FactorByte(float f) {
    // trunc(f x 255) as a 16-bit value, then clamped to a byte.
    const float scaled = f * 255.0f;
    // Written as a negated test so that NaN also gives 0. Examples: 0.5 gives 127.5 and is cut to
    // 127, 1.0 gives 255, and 2.0 is held at 255.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<u8>(scaled);
}

}  // namespace

// Generates one setter per overridable colour. The whole colour is stored, but the low byte alone
// decides whether the override is active: 0xFF000080 turns the flag on, while 0xFF000000 is stored
// with the flag off.
#define KV_OVERRIDE_COLOR(N, member, flag)                                          \
    void GFXMeshInstance::SetSubsetColorOverride##N(u32 subset, u32 color) {        \
        if (!EnsureSubsetOverride(subset)) {                                        \
            return;                                                                 \
        }                                                                           \
        GFXMeshInstanceOverride& record = mOverrides[subset];                       \
        record.member = color;                                                      \
        SetFlag(record.flags, GFXMeshInstanceOverride::flag, (color & 0xFFu) != 0); \
    }
KV_OVERRIDE_COLOR(0, emissiveColor, kEmissive)
KV_OVERRIDE_COLOR(1, ambientColor, kAmbient)
KV_OVERRIDE_COLOR(2, diffuseColor, kDiffuse)
KV_OVERRIDE_COLOR(3, specularColor, kSpecular)
#undef KV_OVERRIDE_COLOR

#define KV_OVERRIDE_PAIR(Name, value, weight, flag)                       \
    void GFXMeshInstance::SetSubset##Name(u32 subset, float v, float w) { \
        if (!EnsureSubsetOverride(subset)) {                              \
            return;                                                       \
        }                                                                 \
        GFXMeshInstanceOverride& record = mOverrides[subset];             \
        record.value = Clamp01(v);                                        \
        record.weight = Clamp01(w);                                       \
        if (flag != 0) {                                                  \
            SetFlag(record.flags, flag, record.weight > kEpsilon);        \
        }                                                                 \
    }
KV_OVERRIDE_PAIR(OpacityOverride, opacity, opacityWeight, GFXMeshInstanceOverride::kOpacity)
KV_OVERRIDE_PAIR(AlphaReferenceOverride, alphaReference, alphaReferenceWeight, GFXMeshInstanceOverride::kAlphaReference)
KV_OVERRIDE_PAIR(BlendFactorOverride, blendFactor, blendFactorWeight, 0)
KV_OVERRIDE_PAIR(ExtraFactorOverride, extraFactor, extraFactorWeight, 0)
#undef KV_OVERRIDE_PAIR

void GFXMeshInstance::SetSubsetSpecularFactors(u32 subset, float f1, float f2) {
    // The factors are kept as bytes, so values outside 0 to 1 are clamped and finer steps than
    // 1/255 are lost.
    if (!EnsureSubsetOverride(subset)) {
        return;
    }
    mOverrides[subset].specularFactors[0] = FactorByte(f1);
    mOverrides[subset].specularFactors[1] = FactorByte(f2);
}

// Generates setters for a UV pair. The flag is cleared only when both values lie within kEpsilon
// of base, the value that changes nothing: 0 for offsets, 1 for scales. So a scale of (1, 1) turns
// the override off and (2, 1) turns it on. The negated test makes a NaN count as a change.
#define KV_OVERRIDE_UV(Name, member, flag, base)                                          \
    void GFXMeshInstance::SetSubset##Name(u32 subset, float u, float v) {                 \
        if (!EnsureSubsetOverride(subset)) {                                              \
            return;                                                                       \
        }                                                                                 \
        GFXMeshInstanceOverride& record = mOverrides[subset];                             \
        record.member[0] = u;                                                             \
        record.member[1] = v;                                                             \
        SetFlag(record.flags, GFXMeshInstanceOverride::flag,                              \
                !(std::fabs(u - (base)) < kEpsilon && std::fabs(v - (base)) < kEpsilon)); \
    }
KV_OVERRIDE_UV(EffectMap0UVOffset, effectMap0UVOffset, kEffectMap0UVOffset, 0.0f)
KV_OVERRIDE_UV(EffectMap0UVScale, effectMap0UVScale, kEffectMap0UVScale, 1.0f)
KV_OVERRIDE_UV(EffectMap1UVOffset, effectMap1UVOffset, kEffectMap1UVOffset, 0.0f)
KV_OVERRIDE_UV(EffectMap1UVScale, effectMap1UVScale, kEffectMap1UVScale, 1.0f)
#undef KV_OVERRIDE_UV

void GFXMeshInstance::SetSubsetEffectMap0UVRotation(u32 subset, float centreU, float centreV, float angle) {
    if (!EnsureSubsetOverride(subset)) {
        return;
    }
    GFXMeshInstanceOverride& record = mOverrides[subset];
    record.effectMap0UVRotation[0] = centreU;
    record.effectMap0UVRotation[1] = centreV;
    record.effectMap0UVRotation[2] = angle;
    // Only the angle decides: a centre without a rotation has no effect, so an angle near 0 clears
    // the flag whatever the centre is.
    SetFlag(record.flags, GFXMeshInstanceOverride::kEffectMap0UVRotation, !(std::fabs(angle) < kEpsilon));
}

void GFXMeshInstance::SetSubsetEffectMap1UVRotation(u32 subset, float centreU, float centreV, float angle) {
    if (!EnsureSubsetOverride(subset)) {
        return;
    }
    GFXMeshInstanceOverride& record = mOverrides[subset];
    record.effectMap1UVRotation[0] = centreU;
    record.effectMap1UVRotation[1] = centreV;
    record.effectMap1UVRotation[2] = angle;
}

// Common end of all map setters. The slot must be below kSlotCount, which is not checked here.
// Kind must name the real type of map, because GetSubsetOverrideTexture casts by it.
void GFXMeshInstance::SetSubsetMap(u32 subset, u8 slot, u8 kind, Resource* map) {
    if (!EnsureSubsetOverride(subset)) {
        return;
    }
    // Indexed by slot, so the entries must stay in the order of the slot constants.
    static constexpr u16 kSlotFlags[GFXMeshInstanceOverride::kSlotCount] = {
        GFXMeshInstanceOverride::kEffectMap0, GFXMeshInstanceOverride::kEffectMap1, GFXMeshInstanceOverride::kNormalMap,
        GFXMeshInstanceOverride::kSpecularMap};
    GFXMeshInstanceOverride& record = mOverrides[subset];
    // Reference first, release second: if the same map is set again and the slot holds its last
    // reference, the other order would destroy it.
    if (map != nullptr) {
        map->AddRef();
    }
    if (record.map[slot] != nullptr) {
        record.map[slot]->Release();
    }
    record.map[slot] = map;
    record.mapKind[slot] = map != nullptr ? kind : static_cast<u8>(GFXMeshInstanceOverride::kKindNone);
    SetFlag(record.flags, kSlotFlags[slot], map != nullptr);
}

// The typed setters fix the kind at compile time, so the stored kind and the pointer's type cannot
// disagree. The pointer is stored as Resource and cast back from Resource when read.
#define KV_OVERRIDE_MAP(SlotName, slot, KindName, kind, Type)                              \
    void GFXMeshInstance::SetSubset##SlotName##KindName(u32 subset, Type* map) {           \
        SetSubsetMap(subset, GFXMeshInstanceOverride::slot, GFXMeshInstanceOverride::kind, \
                     static_cast<Resource*>(map));                                         \
    }
// Five setters per slot, one for each kind of map; with the four slots below that makes 20.
#define KV_OVERRIDE_SLOT(SlotName, slot)                                           \
    KV_OVERRIDE_MAP(SlotName, slot, Texture, kKindTexture, GFXTexture)             \
    KV_OVERRIDE_MAP(SlotName, slot, TextureClip, kKindTextureClip, GFXTextureClip) \
    KV_OVERRIDE_MAP(SlotName, slot, RenderMap, kKindRenderMap, GFXRenderMap)       \
    KV_OVERRIDE_MAP(SlotName, slot, Movie, kKindMovie, MOVMovie)                   \
    KV_OVERRIDE_MAP(SlotName, slot, PixelMap, kKindPixelMap, GFXPixelMap)
KV_OVERRIDE_SLOT(EffectMap0, kSlotEffectMap0)
KV_OVERRIDE_SLOT(EffectMap1, kSlotEffectMap1)
KV_OVERRIDE_SLOT(NormalMap, kSlotNormalMap)
KV_OVERRIDE_SLOT(SpecularMap, kSlotSpecularMap)
#undef KV_OVERRIDE_SLOT
#undef KV_OVERRIDE_MAP

void GFXMeshInstance::SetSubsetEffectMap0Override(u32 subset, u8 kind, Resource* map) {
    SetSubsetKindMap(subset, GFXMeshInstanceOverride::kSlotEffectMap0, kind, map);
}
void GFXMeshInstance::SetSubsetEffectMap1Override(u32 subset, u8 kind, Resource* map) {
    SetSubsetKindMap(subset, GFXMeshInstanceOverride::kSlotEffectMap1, kind, map);
}
void GFXMeshInstance::SetSubsetNormalMapOverride(u32 subset, u8 kind, Resource* map) {
    SetSubsetKindMap(subset, GFXMeshInstanceOverride::kSlotNormalMap, kind, map);
}
void GFXMeshInstance::SetSubsetSpecularMapOverride(u32 subset, u8 kind, Resource* map) {
    SetSubsetKindMap(subset, GFXMeshInstanceOverride::kSlotSpecularMap, kind, map);
}

// Entry for callers that know the kind only at run time. A map with a kind outside Texture to
// PixelMap is ignored and the slot keeps what it had. Null is let through with any kind and clears
// the slot. The range test relies on the kind constants being contiguous.
void GFXMeshInstance::SetSubsetKindMap(u32 subset, u8 slot, u8 kind, Resource* map) {
    if (map != nullptr &&
        (kind < GFXMeshInstanceOverride::kKindTexture || kind > GFXMeshInstanceOverride::kKindPixelMap)) {
        return;
    }
    SetSubsetMap(subset, slot, kind, map);
}

// Resolves the stored map to the texture to use now, or null if the subset has no override in this
// slot. Only texture clips depend on time. No reference is added for the caller here.
GFXTexture* GFXMeshInstance::GetSubsetOverrideTexture(u32 subset, u8 slot, float time) const {
    if ((mFlags & kFlagOverrides) == 0 || subset >= mOverrides.GetCount()) {
        return nullptr;
    }
    const GFXMeshInstanceOverride& record = mOverrides[subset];
    Resource* map = record.map[slot];
    if (map == nullptr) {
        return nullptr;
    }
    // The kind saved beside the pointer is the only record of its real type, so a new kind needs a
    // case here as well as a setter.
    switch (record.mapKind[slot]) {
        case GFXMeshInstanceOverride::kKindTexture:
            return static_cast<GFXTexture*>(map);
        case GFXMeshInstanceOverride::kKindTextureClip:
            return GFXTextureClip::GetTextureAtTime(static_cast<GFXTextureClip*>(map), time);
        case GFXMeshInstanceOverride::kKindRenderMap:
            return static_cast<GFXRenderMap*>(map)->GetTexture();
        case GFXMeshInstanceOverride::kKindMovie:
            return static_cast<MOVMovie*>(map)->GetFrameTexture();
        case GFXMeshInstanceOverride::kKindPixelMap:
            return static_cast<GFXPixelMap*>(map)->GetTexture();
        default:
            return nullptr;
    }
}

GFXTexture* GFXMeshInstance::GetSubsetEffectMap0OverrideTexture(u32 subset, float time) const {
    return GetSubsetOverrideTexture(subset, GFXMeshInstanceOverride::kSlotEffectMap0, time);
}
GFXTexture* GFXMeshInstance::GetSubsetEffectMap1OverrideTexture(u32 subset, float time) const {
    return GetSubsetOverrideTexture(subset, GFXMeshInstanceOverride::kSlotEffectMap1, time);
}
GFXTexture* GFXMeshInstance::GetSubsetNormalMapOverrideTexture(u32 subset, float time) const {
    return GetSubsetOverrideTexture(subset, GFXMeshInstanceOverride::kSlotNormalMap, time);
}
GFXTexture* GFXMeshInstance::GetSubsetSpecularMapOverrideTexture(u32 subset, float time) const {
    return GetSubsetOverrideTexture(subset, GFXMeshInstanceOverride::kSlotSpecularMap, time);
}

// [SECTION] Combined and culling buffers

GFXVertexBuffer* GFXMeshInstance::GetSubsetVertexBuffer(u32 subset) {
    // Returns the mesh's own buffer when there is nothing to merge, otherwise the cached merged
    // buffer, building it on first use. If the build fails the mesh's buffer is returned, so
    // drawing can go on without the extra data. The caller gets no reference of its own.
    const GFXMeshSubset* meshSubset = mMesh != nullptr ? mMesh->GetSubset(subset) : nullptr;
    if (meshSubset == nullptr) {
        return nullptr;
    }
    GFXVertexBuffer* source = meshSubset->GetVertexBuffer();
    const bool secondSet = source != nullptr && source->HasElement(source->GetLayout().texCoord1);
    const bool colors = (mFlags & kFlagVertexColors) != 0 && GetSubsetVertexColors(subset) != nullptr;
    // Lightmap coordinates matter only once a lightmap texture has been set, hence both flags.
    const bool lightmap =
        (mFlags & kFlagLightmap) != 0 && (mFlags & kFlagLightmapUVs) != 0 && GetSubsetLightmapUVs(subset) != nullptr;
    if (!secondSet && !colors && !lightmap) {
        return source;
    }
    // The cache is not compared with its inputs, so after a change to colours or coordinates the
    // slot must be emptied with ReleaseSubsetVertexBuffer.
    if (subset < mSubsetVertexBuffers.GetCount() && mSubsetVertexBuffers[subset] != nullptr) {
        return mSubsetVertexBuffers[subset];
    }
    if (!BuildSubsetVertexBuffer(subset) || subset >= mSubsetVertexBuffers.GetCount() ||
        mSubsetVertexBuffers[subset] == nullptr) {
        return source;
    }
    return mSubsetVertexBuffers[subset];
}

// Creates the merged buffer in a format with room for what this subset has, then fills it in three
// passes: mesh attributes, colours, lightmap coordinates. Does nothing if the slot is already
// filled.
bool GFXMeshInstance::BuildSubsetVertexBuffer(u32 subset) {
    const GFXMeshSubset* meshSubset = mMesh != nullptr ? mMesh->GetSubset(subset) : nullptr;
    GFXVertexBuffer* source = meshSubset != nullptr ? meshSubset->GetVertexBuffer() : nullptr;
    if (source == nullptr) {
        return false;
    }
    if (subset < mSubsetVertexBuffers.GetCount() && mSubsetVertexBuffers[subset] != nullptr) {
        return true;
    }
    const GFXDevice* device = Device();
    // With no device, lightmap data is assumed to be wanted. A device that does not take it also
    // loses the mesh's second coordinate set, which leads to a smaller format.
    const bool takesLightmap = device == nullptr || device->TakesLightmapUVs != 0;
    GFXVertexBuffer* colors = (mFlags & kFlagVertexColors) != 0 ? GetSubsetVertexColors(subset) : nullptr;
    GFXVertexBuffer* lightmap =
        takesLightmap && (mFlags & kFlagLightmapUVs) != 0 ? GetSubsetLightmapUVs(subset) : nullptr;
    const GFXVertexFormat& in = source->GetLayout();
    const bool secondSet = takesLightmap && in.texCoord1 >= 0;
    const bool skinned = in.skinWeights >= 0 && in.skinJoints >= 0;
    // The choice depends on skinning and on how many extra coordinate sets there are. A skinned
    // source with its own second set plus lightmap coordinates gets format 14, with the lightmap
    // in set 2. An unskinned one without a second set gets format 8, with the lightmap in set 1.
    // One extra set thus uses the same format whichever source it comes from.
    u8 format = 0;
    u8 lightmapSet = 0;
    if (secondSet) {
        format = skinned ? (lightmap != nullptr ? 14 : 13) : (lightmap != nullptr ? 11 : 8);
        lightmapSet = lightmap != nullptr ? 2 : 0;
    } else if (lightmap != nullptr) {
        format = skinned ? 13 : 8;
        lightmapSet = 1;
    } else if (skinned) {
        format = 12;
    } else {
        format = device != nullptr && device->PrefersTexCoordFirstLayouts != 0 ? 18 : 15;
    }
    GFXVertexBuffer* combined = nullptr;
    if (!GFXVertexBuffer::Create(format, 0, 0, source->GetCount(), &combined)) {
        return false;
    }
    if (subset >= mSubsetVertexBuffers.GetCount()) {
        if (!mSubsetVertexBuffers.Reserve(subset + 1)) {
            // The slot has not taken the buffer yet, so it must be released here or it would leak.
            combined->Release();
            return false;
        }
        while (mSubsetVertexBuffers.GetCount() <= subset) {
            mSubsetVertexBuffers.Add(nullptr);
        }
    }
    // The slot takes over the reference that came with Create, so there is no AddRef.
    mSubsetVertexBuffers[subset] = combined;
    if (!combined->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        return true;
    }
    const GFXVertexFormat& out = combined->GetLayout();
    u8* const to = combined->GetLockPointer();
    const u32 toStride = combined->GetStride();
    const u32 count = combined->GetCount();
    if (source->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        const u8* from = source->GetLockPointer();
        const u32 fromStride = source->GetStride();
        // Offsets in locals: writes through d would otherwise force them
        // to be reloaded for every vertex.
        const i32 inPosition = in.position, outPosition = out.position;
        const i32 inNormal = in.normal, outNormal = out.normal;
        const i32 inUV0 = in.texCoord0, outUV0 = out.texCoord0;
        const i32 inUV1 = in.texCoord1, outUV1 = out.texCoord1;
        const i32 inWeights = in.skinWeights, outWeights = out.skinWeights;
        const i32 inJoints = in.skinJoints, outJoints = out.skinJoints;
        for (u32 v = 0; v < count; ++v) {
            const u8* s = from + static_cast<size_t>(v) * fromStride;
            u8* d = to + static_cast<size_t>(v) * toStride;
            // A negative offset means the source lacks the attribute, and it is then skipped.
            // Sizes are in bytes: 12 for three floats, 8 for two.
            if (inPosition >= 0)
                std::memcpy(d + outPosition, s + inPosition, 12);
            if (inNormal >= 0)
                std::memcpy(d + outNormal, s + inNormal, 12);
            if (inUV0 >= 0)
                std::memcpy(d + outUV0, s + inUV0, 8);
            if (secondSet)
                std::memcpy(d + outUV1, s + inUV1, 8);
            if (skinned) {
                std::memcpy(d + outWeights, s + inWeights, 4);
                std::memcpy(d + outJoints, s + inJoints, 4);
            }
        }
        source->Unlock();
    }
    if (colors != nullptr && colors->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        const u8* from = colors->GetLockPointer();
        // The colour buffer may be shorter or longer than the mesh's, so the copy stops at the
        // smaller count to stay inside both.
        const u32 n = colors->GetCount() < count ? colors->GetCount() : count;
        const bool blueFirst = device != nullptr && device->BlueFirstVertexColors != 0;
        for (u32 v = 0; v < n; ++v) {
            const u8* s = from + static_cast<size_t>(v) * colors->GetStride();
            u8* d = to + static_cast<size_t>(v) * toStride + out.color;
            // Colours are stored red first and swapped only for devices that want blue first: (10,
            // 20, 30, 40) becomes (30, 20, 10, 40).
            d[0] = blueFirst ? s[2] : s[0];
            d[1] = s[1];
            d[2] = blueFirst ? s[0] : s[2];
            d[3] = s[3];
        }
        colors->Unlock();
    }
    if (lightmap != nullptr && lightmap->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        const u8* from = lightmap->GetLockPointer();
        const u32 n = lightmap->GetCount() < count ? lightmap->GetCount() : count;
        // Has to agree with the format chosen above: the lightmap goes behind the mesh's second
        // set if there is one, otherwise in its place.
        const i8 at = lightmapSet == 2 ? out.texCoord2 : out.texCoord1;
        for (u32 v = 0; v < n; ++v) {
            std::memcpy(to + static_cast<size_t>(v) * toStride + at,
                        from + static_cast<size_t>(v) * lightmap->GetStride(), 8);
        }
        lightmap->Unlock();
        // Records which coordinate set holds the lightmap, and only after the coordinates have
        // really been copied.
        combined->SetLightmapSet(lightmapSet);
    }
    combined->Unlock();
    return true;
}

void GFXMeshInstance::ReleaseSubsetVertexBuffer(u32 subset) {
    if (subset < mSubsetVertexBuffers.GetCount() && mSubsetVertexBuffers[subset] != nullptr) {
        mSubsetVertexBuffers[subset]->Release();
        mSubsetVertexBuffers[subset] = nullptr;
    }
}

// Gives the subset an index buffer of its own for culling, large enough for all its indices.
// Skinned instances are refused. An existing buffer is kept and counts as success.
bool GFXMeshInstance::CreateSubsetCullingIndexBuffer(u32 subset) {
    GFXMeshSubset* meshSubset = mMesh != nullptr ? mMesh->GetSubset(subset) : nullptr;
    GFXVertexBuffer* vertices = meshSubset != nullptr ? meshSubset->GetVertexBuffer() : nullptr;
    if (vertices == nullptr || mPose != nullptr || (mFlags & kFlagSkinned) != 0) {
        return false;
    }
    if (GetSubsetCullingIndexBuffer(subset) != nullptr) {
        return true;
    }
    if (vertices->GetCount() > kMaxCullingVertices) {
        return false;
    }
    // The culling data belongs to the shared subset, so it is built once and later instances find
    // the flag set.
    if ((meshSubset->GetFlags() & GFXMeshSubset::kFlagCulling) == 0 && !meshSubset->BuildCullingData(32)) {
        return false;
    }
    const GFXIndexBuffer* indices = meshSubset->GetIndexBuffer();
    // Without an index buffer there is one index per vertex.
    const u32 count = indices != nullptr ? indices->GetCount() : vertices->GetCount();
    GFXIndexBuffer* buffer = nullptr;
    if (!GFXIndexBuffer::Create(2, 1, 0, count, &buffer)) {
        return false;
    }
    if (subset >= mCullingIndexBuffers.GetCount()) {
        if (!mCullingIndexBuffers.Reserve(subset + 1)) {
            buffer->Release();
            return false;
        }
        while (mCullingIndexBuffers.GetCount() <= subset) {
            mCullingIndexBuffers.Add(nullptr);
        }
    }
    // The buffer has full capacity but starts with nothing to draw, as no indices have been
    // written yet.
    buffer->SetDrawCount(0);
    mCullingIndexBuffers[subset] = buffer;
    mFlags |= kFlagCullingBuffers;
    return true;
}

void GFXMeshInstance::ReleaseSubsetCullingIndexBuffer(u32 subset) {
    if (subset < mCullingIndexBuffers.GetCount() && mCullingIndexBuffers[subset] != nullptr) {
        mCullingIndexBuffers[subset]->Release();
        mCullingIndexBuffers[subset] = nullptr;
    }
}

// Removes or neutralises per-vertex data that the subset's current material does not use, so the
// materials should be assigned before this runs. A subset without a material uses none of it and
// loses both its colours and its lightmap coordinates.
void GFXMeshInstance::DropUnusedVertexData() {
    if (mMesh == nullptr) {
        return;
    }
    const u32 subsets = mMesh->GetSubsetCount();
    for (u32 i = 0; i < subsets; ++i) {
        const GFXMaterial* material = GetSubsetMaterial(i);
        const u32 flags = material != nullptr ? material->GetMaterialFlags() : 0;
        // Flag 0x10000 switches a material with 0x800 from vertex colours to lightmap coordinates,
        // so usesRGB and usesLightmap are never both true.
        const bool usesRGB = (flags & GFXMaterial::kFlag0x800) != 0 && (flags & GFXMaterial::kFlag0x10000) == 0;
        const bool usesAlpha =
            material != nullptr &&
            ((material->GetMaterialFlags2() & GFXMaterial::kFlag2_0x20) != 0 || material->GetEffectMapMode() == 3);
        const bool usesLightmap = (flags & GFXMaterial::kFlag0x800) != 0 && (flags & GFXMaterial::kFlag0x10000) != 0;
        GFXVertexBuffer* colors = GetSubsetVertexColors(i);
        if (colors != nullptr) {
            const GFXVertexBuffer* vertices = mMesh->GetSubset(i)->GetVertexBuffer();
            // Colours also go when their count differs from the mesh's, since they can then no
            // longer be matched to vertices one to one.
            if (vertices == nullptr || vertices->GetCount() != colors->GetCount() || (!usesRGB && !usesAlpha)) {
                SetListEntry(mVertexColors, kFlagVertexColors, i, nullptr);
            } else if (!usesRGB) {
                // Alpha is still used, so the buffer stays and only the unused part is set to a
                // fixed value. This writes into the buffer itself.
                ClearSubsetVertexColorRGB(i);
            } else if (!usesAlpha) {
                SetSubsetVertexAlphaOpaque(i);
            }
        }
        if (!usesLightmap && GetSubsetLightmapUVs(i) != nullptr) {
            SetListEntry(mLightmapUVs, kFlagLightmapUVs, i, nullptr);
        }
    }
    // Looks only at subsets the current mesh has. Buffers left beyond that count do not keep the
    // list alive.
    bool anyColors = false;
    for (u32 i = 0; i < mVertexColors.GetCount() && i < subsets; ++i) {
        anyColors = anyColors || mVertexColors[i] != nullptr;
    }
    if (!anyColors) {
        ClearVertexColors();
    }
    bool anyUVs = false;
    for (u32 i = 0; i < mLightmapUVs.GetCount() && i < subsets; ++i) {
        anyUVs = anyUVs || mLightmapUVs[i] != nullptr;
    }
    if (!anyUVs) {
        ClearLightmapUVs();
        // Without any coordinates the lightmap texture cannot be applied, so its reference is
        // given up too.
        SetLightmapTexture(nullptr);
    }
}

// [SECTION] Copy

namespace {

// A copy of a per-instance buffer (colours bytewise, coordinates by
// CopyVertices); null when it cannot be made.
GFXVertexBuffer* Duplicate(const GFXVertexBuffer* from) {
    // The caller owns the returned buffer. An empty source gives null, just like a missing one.
    GFXVertexBuffer* copy = nullptr;
    if (from == nullptr || from->GetCount() == 0 ||
        !GFXVertexBuffer::Create(from->GetFormatCode(), from->GetUsage(), 0, from->GetCount(), &copy)) {
        return nullptr;
    }
    copy->CopyVertices(*from, 0, 0, from->GetCount());
    return copy;
}

}  // namespace

// Materials are shared by reference, while colours and lightmap coordinates are duplicated, so
// that in-place edits such as ClearSubsetVertexColorRGB on one instance do not show in the other.
// A failed Reserve leaves that list empty and makes the result false, but the remaining lists are
// still copied.
bool GFXMeshInstance::CopyFrom(const GFXMeshInstance& other) {
    if (&other == this) {
        return true;
    }
    mOptions = other.mOptions;
    mOpacity = other.mOpacity;
    mLightLayerMask = other.mLightLayerMask;
    mProjectorLayerMask = other.mProjectorLayerMask;
    // A different mesh gets a new pose through UpdateSkeletonPose; the other instance's pose is
    // not shared.
    SetMesh(other.mMesh);
    bool ok = true;
    // With equal lengths only the slots that differ are exchanged, which avoids reallocating and
    // needless reference changes.
    if (mMaterials.GetCount() == other.mMaterials.GetCount()) {
        for (u32 i = 0; i < other.mMaterials.GetCount(); ++i) {
            GFXMaterial* material = other.mMaterials[i];
            if (mMaterials[i] != material) {
                // As in SetSubsetMaterial, the old material is uncounted while it is still sure to
                // exist.
                CountMaterial(mMaterials[i], -1);
                if (mMaterials[i] != nullptr) {
                    mMaterials[i]->Release();
                }
                mMaterials[i] = material;
                CountMaterial(material, 1);
                if (material != nullptr) {
                    material->AddRef();
                }
            }
        }
    } else {
        ClearMaterials();
        if (mMaterials.Reserve(other.mMaterials.GetCount())) {
            for (u32 i = 0; i < other.mMaterials.GetCount(); ++i) {
                GFXMaterial* material = other.mMaterials[i];
                if (material != nullptr) {
                    material->AddRef();
                }
                mMaterials.Add(material);
            }
            // The list now equals the other one entry by entry, so its totals can be taken over
            // without counting again.
            mCastShadowMaterialCount = other.mCastShadowMaterialCount;
            mFlag0x4000MaterialCount = other.mFlag0x4000MaterialCount;
        } else {
            ok = false;
        }
    }
    ClearVertexColors();
    if (mVertexColors.Reserve(other.mVertexColors.GetCount())) {
        for (u32 i = 0; i < other.mVertexColors.GetCount(); ++i) {
            // A null is added as well when there is nothing to duplicate, because the position in
            // the list is the subset number.
            mVertexColors.Add(Duplicate(other.mVertexColors[i]));
            mFlags |= kFlagVertexColors;
        }
    } else {
        ok = false;
    }
    ClearLightmapUVs();
    if (mLightmapUVs.Reserve(other.mLightmapUVs.GetCount())) {
        for (u32 i = 0; i < other.mLightmapUVs.GetCount(); ++i) {
            mLightmapUVs.Add(Duplicate(other.mLightmapUVs[i]));
            mFlags |= kFlagLightmapUVs;
        }
    } else {
        ok = false;
    }
    return ok;
}
