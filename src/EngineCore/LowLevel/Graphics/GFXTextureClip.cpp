/*
 * Keeps an ordered list of textures, picks the one that belongs to a moment in time, and reads and
 * writes the list as texture names followed by a duration. AddFrame takes one reference per entry
 * and ClearFrames gives them back, which the destructor and Reload rely on. Load turns stored
 * names into textures through the resource factory, so its reading order has to match the writing
 * order in Save. The cube type stores nothing beyond what BeginLoad and BeginSave handle.
 */
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"

#include <cmath>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogResources = 3;
// A stored name is a 32-bit length and its bytes.
constexpr u32 kLeastNameBytes = 4;

}  // namespace

GFXTextureClip::GFXTextureClip() : Resource(kResourceType) {
    SetFlag(kFlagSavable);
}

GFXTextureClip::~GFXTextureClip() {
    ClearFrames();
}

Resource* GFXTextureClip::Allocate() {
    GFXTextureClip* created = MEM_NEW(kMemoryTagTextures, GFXTextureClip);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate texture clip.");
    }
    return created;
}

bool GFXTextureClip::AddFrame(GFXTexture* texture) {
    // Add reports failure with a negative value. The reference is taken only after it succeeds, so
    // a refused texture keeps its count.
    if (texture == nullptr || mFrames.Add(texture) < 0) {
        return false;
    }
    texture->AddRef();
    return true;
}

void GFXTextureClip::ClearFrames() {
    for (u32 i = 0; i < mFrames.GetCount(); ++i) {
        mFrames[i]->Release();
    }
    mFrames.Clear(true);
}

GFXTexture* GFXTextureClip::GetTextureAtTime(const GFXTextureClip* clip, float time) {
    if (clip == nullptr || clip->mFrames.GetCount() == 0) {
        return nullptr;
    }
    const u32 count = clip->mFrames.GetCount();
    // A duration within 1e-6 of zero gives rate 0, so x is 0 for every finite time and frame 0 is
    // shown without a division by zero.
    const float rate = std::fabs(clip->mDuration) < 1e-6f ? 0.0f : 1.0f / clip->mDuration;
    const float x = time * rate;
    if (!std::isfinite(x)) {
        return clip->mFrames[0];
    }
    // floor rounds towards minus infinity, so negative times wrap too. With 4 frames over 2
    // seconds, time 2.5 gives x 1.25, fraction 0.25 and frame 1; time -0.5 gives x -0.25, fraction
    // 0.75 and frame 3.
    const float fraction = x - std::floor(x);
    u32 index = FloatToU32(fraction * static_cast<float>(count));
    // For a tiny negative x the fraction can round up to exactly 1.0, which would index one past
    // the last frame.
    if (index >= count) {
        index = 0;
    }
    return clip->mFrames[index];
}

bool GFXTextureClip::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    u32 count = file.ReadUInt32();
    // Every name takes at least its length word.
    const u32 left = file.GetSize() - file.GetPosition();
    // Caps a count the file cannot hold: 1000 frames with 40 bytes left become 10.
    if (count > left / kLeastNameBytes) {
        count = left / kLeastNameBytes;
    }
    for (u32 i = 0; i < count && file.GetPosition() < file.GetSize(); ++i) {
        String name;
        file.ReadString(name, file.GetSize() - file.GetPosition());
        GFXTexture* texture = nullptr;
        if (factory != nullptr && name.GetLength() != 0 && Resource::IsSafeName(name)) {
            String path;
            ResourceFactory::ResolveStoredName(name, path);
            texture = static_cast<GFXTexture*>(factory->GetResource(GFXTexture::kType, path));
        }
        if (texture == nullptr) {
            // A skipped name leaves no gap: later frames move down one index, and Load still
            // returns true.
            Log::Warning(kLogResources, "Could not load texture");
            continue;
        }
        AddFrame(texture);
        // AddFrame holds its own reference by now, so this gives back the one that came with
        // GetResource.
        texture->Release();
    }
    // For version 1 files mDuration keeps the value it had, 1.0 in a new clip.
    if (version > 1 && file.GetSize() - file.GetPosition() >= 4) {
        mDuration = file.ReadFloat();
    }
    file.Close();
    SetLoading(false);
    SetModified(false);
    return true;
}

bool GFXTextureClip::Reload() {
    SetLoading(true);
    // Load appends, so without this a reload would repeat the list. If Load then fails, the clip
    // stays empty.
    ClearFrames();
    SetLoading(false);
    return Load();
}

bool GFXTextureClip::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.WriteUInt32(mFrames.GetCount());
    for (u32 i = 0; i < mFrames.GetCount(); ++i) {
        file.WriteString(mFrames[i]->GetName());
    }
    file.WriteFloat(mDuration);
    file.Close();
    SetModified(false);
    return true;
}

bool GFXTextureClip::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                         u8 passThrough) {
    (void)passThrough;
    if ((typeFilter != GFXTexture::kType && typeFilter != kAllTypes) || mFrames.GetCount() == 0) {
        return false;
    }
    bool added = false;
    for (u32 i = 0; i < mFrames.GetCount(); ++i) {
        // Unnamed frames are no files to depend on.
        if ((selectedOnly && !mFrames[i]->TestFlag4()) || mFrames[i]->GetName().GetLength() == 0) {
            continue;
        }
        // The call stands left of the ||, so it still runs for later frames once added is true.
        added = AddResourceReference(list, GFXTexture::kType, mFrames[i]->GetName()) || added;
    }
    return added;
}

GFXTextureCube::GFXTextureCube() : Resource(kResourceType) {
    SetFlag(kFlagSavable);
}

Resource* GFXTextureCube::Allocate() {
    GFXTextureCube* created = MEM_NEW(kMemoryTagTextures, GFXTextureCube);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate texture cube.");
    }
    return created;
}

bool GFXTextureCube::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    const bool ok = BeginLoad(file, &version, kVersion);
    if (ok) {
        file.Close();
        SetModified(false);
    }
    SetLoading(false);
    return ok;
}

bool GFXTextureCube::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.Close();
    SetModified(false);
    return true;
}

bool GFXTextureCube::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                         u8 passThrough) {
    (void)typeFilter;
    (void)list;
    (void)selectedOnly;
    (void)passThrough;
    return false;
}
