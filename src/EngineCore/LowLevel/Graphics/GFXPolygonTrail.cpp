/*
 * Keeps the settings and the texture of a polygon trail and moves them to and from a versioned
 * file. Load and Save pass through the fields in the same order, so a change to one needs the same
 * change in the other. The object holds one reference on its texture, and SetTexture is the one
 * place that swaps it: Load, Reload and the destructor go through it.
 */
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogResources = 0;

}  // namespace

GFXPolygonTrail::~GFXPolygonTrail() {
    SetTexture(nullptr);
}

Resource* GFXPolygonTrail::Allocate() {
    GFXPolygonTrail* created = MEM_NEW(kMemoryTagTextures, GFXPolygonTrail);
    if (created == nullptr) {
        Log::Error(kLogResources, "Not enough memory to allocate polygon trail");
    }
    return created;
}

// The new texture is referenced before the old one is released, and setting the same texture again
// leaves its count alone. The modified flag is not touched here.
void GFXPolygonTrail::SetTexture(GFXTexture* texture) {
    if (texture == mTexture) {
        return;
    }
    if (texture != nullptr) {
        texture->AddRef();
    }
    if (mTexture != nullptr) {
        mTexture->Release();
    }
    mTexture = texture;
}

void GFXPolygonTrail::SetMiddlePosition(float value) {
    // For example 0.5 gives 127.5 and is stored as 127, the default. NaN fails both comparisons
    // and becomes 0.
    const float scaled = value * 255.0f;
    // NaN and values outside 0..1 clamp to the byte's range.
    mMiddlePosition = scaled >= 255.0f ? 255 : (scaled > 0.0f ? static_cast<u8>(scaled) : 0);
    SetModified(true);
}

bool GFXPolygonTrail::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    mTrailFlags = file.ReadUInt32();
    mMaxSections = file.ReadUInt16();
    mSectionLifeTime = file.ReadFloat();
    mMiddlePosition = file.ReadUInt8();
    mSectionPeriod = file.ReadFloat();
    mStartColor = file.ReadUInt32();
    mMiddleColor = file.ReadUInt32();
    mEndColor = file.ReadUInt32();
    mEndWidth = file.ReadFloat();
    String name;
    file.ReadString(name, file.GetBytesLeft());
    // Asked once after the last read and before Close, so it covers the fields and the name
    // together.
    const bool complete = !file.HasOverrun();
    file.Close();
    // Stays null when the name is unsafe or the texture cannot be loaded, and SetTexture below
    // then clears the old texture.
    GFXTexture* texture = nullptr;
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    if (!name.IsEmpty() && factory != nullptr) {
        if (!Resource::IsSafeName(name)) {
            Log::Warning(kLogResources, "Trail texture has an unsafe name");
        } else {
            String path;
            ResourceFactory::ResolveStoredName(name, path);
            texture = static_cast<GFXTexture*>(factory->GetResource(GFXTexture::kType, path));
            if (texture == nullptr) {
                Log::Warning(kLogResources, "Could not load texture");
            }
        }
    }
    // An empty name keeps the texture as it was.
    if (!name.IsEmpty()) {
        SetTexture(texture);
    }
    if (texture != nullptr) {
        // SetTexture took its own reference, so the one that came from the factory is given back.
        texture->Release();
    }
    // The fields have been assigned by now, so a short file still changes the trail; only the
    // result tells the caller.
    if (!complete) {
        Log::Warning(kLogResources, "Trail file is cut short");
    }
    SetLoading(false);
    SetModified(false);
    return complete;
}

bool GFXPolygonTrail::Reload() {
    // Load keeps the current texture when the file names none, so without this a reload would
    // carry the old texture over.
    SetTexture(nullptr);
    return Load();
}

bool GFXPolygonTrail::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.WriteUInt32(mTrailFlags);
    file.WriteUInt16(mMaxSections);
    file.WriteFloat(mSectionLifeTime);
    file.WriteUInt8(mMiddlePosition);
    file.WriteFloat(mSectionPeriod);
    file.WriteUInt32(mStartColor);
    file.WriteUInt32(mMiddleColor);
    file.WriteUInt32(mEndColor);
    file.WriteFloat(mEndWidth);
    // With no texture an empty name is written, which Load takes as no change to the texture.
    file.WriteString(mTexture != nullptr ? mTexture->GetName() : String());
    file.Close();
    SetModified(false);
    return true;
}

bool GFXPolygonTrail::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                          u8 passThrough) {
    (void)passThrough;
    // The texture is the only dependency. The null test has to come before the calls on mTexture
    // that follow it.
    if ((typeFilter != kAllTypes && typeFilter != GFXTexture::kType) || mTexture == nullptr ||
        mTexture->GetName().IsEmpty() || (selectedOnly && !mTexture->TestFlag4())) {
        return false;
    }
    return AddResourceReference(list, GFXTexture::kType, mTexture->GetName());
}
