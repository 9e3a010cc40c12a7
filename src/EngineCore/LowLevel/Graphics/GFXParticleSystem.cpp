/*
 * Holds the settings of a particle system, stores them in a versioned binary file and keeps one
 * reference to the texture the particles use. The setters clamp their input, pack some of it into
 * bytes and mark the resource modified. Load reads into a local copy and replaces the live fields
 * only once the whole file has proved readable. Save writes the fields in the order Load reads
 * them, so the two must change together.
 */
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogResources = 0;

}  // namespace

// Gives back the reference held on the texture.
GFXParticleSystem::~GFXParticleSystem() {
    SetTexture(nullptr);
}

Resource* GFXParticleSystem::Allocate() {
    GFXParticleSystem* created = MEM_NEW(kMemoryTagParticles, GFXParticleSystem);
    if (created == nullptr) {
        Log::Error(kLogResources, "Not enough memory to allocate particle system");
    }
    return created;
}

// Takes its own reference, so the caller keeps and must still release any it holds. The new
// texture is referenced before the old one is let go.
void GFXParticleSystem::SetTexture(GFXTexture* texture) {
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

// An index past 2 is ignored and does not mark the resource modified.
void GFXParticleSystem::SetShapeParameter(u32 index, float value) {
    if (index < 3) {
        mF.shapeParameters[index] = value;
        SetModified(true);
    }
}

// Packs 0 to 1 into a byte, cutting off the remainder: 0.5 gives 127.5 and stores 127. Testing the
// upper bound first keeps the cast within range.
void GFXParticleSystem::SetFraction(u8& field, float x) {
    // NaN stores 0 like the values below the range.
    field = x >= 1.0f ? 255 : (x > 0.0f ? static_cast<u8>(x * 255.0f) : 0);
    SetModified(true);
}

// Packs -1 to 1 into -127 to 127, so both signs have the same reach and -128 is not produced. The
// cast cuts toward zero: -0.5 stores -63. NaN fails x == x and stores 0.
void GFXParticleSystem::SetSigned(i8& field, float x) {
    field = x >= 1.0f ? 127 : (x <= -1.0f ? -127 : (x == x ? static_cast<i8>(x * 127.0f) : 0));
    SetModified(true);
}

// Negative values and NaN become 0; there is no upper limit.
void GFXParticleSystem::SetSpeedMultiplier(float x) {
    mF.speedMultiplier = x > 0.0f ? x : 0.0f;
    SetModified(true);
}

// Kept within 1 to 32. NaN fails both comparisons and ends as 1.
void GFXParticleSystem::SetSizeMultiplier(float x) {
    mF.sizeMultiplier = x >= 32.0f ? 32.0f : (x > 1.0f ? x : 1.0f);
    SetModified(true);
}

// Kept within 0 to 32, with NaN ending as 0.
void GFXParticleSystem::SetSoftFadeDistance(float x) {
    mF.softFadeDistance = x >= 32.0f ? 32.0f : (x > 0.0f ? x : 0.0f);
    SetModified(true);
}

namespace {

// Files before version 3 do not hold the shape parameters.
void SetLegacyShapeParameters(u8 shape, float* p) {
    // Parameters a case does not assign, and all of them for other shapes, keep what the caller's
    // array already held.
    switch (shape) {
        case GFXParticleSystem::kShapeCone:
            p[0] = 0.3926991f;
            break;
        case GFXParticleSystem::kShapeDisc:
            p[0] = -1.5707964f;
            p[1] = 50.0f;
            break;
        case GFXParticleSystem::kShapeRing:
            p[0] = -1.5707964f;
            p[1] = 7.0f;
            break;
        case GFXParticleSystem::kShapeSphere:
            p[0] = -1.0f;
            p[1] = 10.0f;
            break;
        default:
            break;
    }
}

// Reinterprets the stored byte as signed: 0x81 becomes -127.
i8 ReadInt8(File& file) {
    return static_cast<i8>(file.ReadUInt8());
}

}  // namespace

// Every exit has to switch the loading state off again. A failure before the fields are committed
// leaves them and the texture as they were.
bool GFXParticleSystem::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    // The header only warns about a newer version; its layout is unknown.
    if (version > kVersion) {
        file.Close();
        SetLoading(false);
        return false;
    }
    // Starts from the current fields, so whatever an older file lacks keeps its present value. The
    // reads below are not checked one by one; a single overrun test after the last covers them
    // all.
    Fields f = mF;
    f.flags = file.ReadUInt32();
    f.emitterShape = file.ReadUInt8();
    if (version >= 3) {
        for (float& p : f.shapeParameters) {
            p = file.ReadFloat();
        }
    } else {
        SetLegacyShapeParameters(f.emitterShape, f.shapeParameters);
    }
    f.maxParticles = file.ReadUInt16();
    f.initialFill = file.ReadUInt8();
    f.emissionRate = file.ReadUInt8();
    f.speed = file.ReadUInt8();
    f.speedRandomness = file.ReadUInt8();
    f.life = file.ReadUInt8();
    f.lifeRandomness = file.ReadUInt8();
    f.gravity = ReadInt8(file);
    f.gravityRandomness = file.ReadUInt8();
    f.drag = ReadInt8(file);
    f.colourKey1Position = file.ReadUInt8();
    f.colourKey2Position = file.ReadUInt8();
    for (u32& colour : f.colours) {
        colour = file.ReadUInt32();
    }
    for (float& size : f.sizes) {
        size = file.ReadFloat();
    }
    String name;
    file.ReadString(name, file.GetBytesLeft());
    // Later versions only append, so each block is read when the file is new enough. A version 6
    // file supplies everything down to reservedByte, and sizeRandomness onwards stay unchanged. A
    // new field belongs after the last block, under a higher version, with a matching write at the
    // end of Save.
    if (version >= 4) {
        f.sizeMultiplier = file.ReadFloat();
    }
    if (version >= 5) {
        f.reservedByte2 = file.ReadUInt8();
        f.rotationSpeed = file.ReadUInt8();
        f.rotationSpeedRandomness = file.ReadUInt8();
    }
    if (version >= 6) {
        f.reservedByte = file.ReadUInt8();
    }
    if (version >= 7) {
        f.sizeRandomness = file.ReadUInt8();
    }
    if (version >= 8) {
        f.softFadeDistance = file.ReadFloat();
    }
    if (version >= 9) {
        f.speedMultiplier = file.ReadFloat();
    }
    if (version >= 10) {
        f.frameRows = file.ReadUInt8();
        f.frameColumns = file.ReadUInt8();
    }
    if (version >= 11) {
        f.forceRandomness = file.ReadUInt8();
    }
    // Files of versions 0 and 1 get the auto-start flag whatever their stored flags say.
    if (version <= 1) {
        f.flags |= kFlagAutoStart;
    }
    const bool complete = !file.HasOverrun();
    file.Close();
    if (!complete) {
        // A cut file changes nothing.
        Log::Warning(kLogResources, "Particle system file is cut short");
        SetLoading(false);
        return false;
    }
    // From here the load counts as successful: a texture that is refused or missing only logs a
    // warning.
    mF = f;
    // An empty name leaves the current texture in place, whereas a name that cannot be used clears
    // it through SetTexture(nullptr).
    if (!name.IsEmpty()) {
        GFXTexture* texture = nullptr;
        ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
        if (!Resource::IsSafeName(name)) {
            Log::Warning(kLogResources, "Particle texture has an unsafe name");
        } else if (factory != nullptr) {
            String path;
            ResourceFactory::ResolveStoredName(name, path);
            texture = static_cast<GFXTexture*>(factory->GetResource(GFXTexture::kType, path));
            if (texture == nullptr) {
                Log::Warning(kLogResources, "Could not load texture");
            }
        }
        SetTexture(texture);
        // SetTexture took its own reference, so the one that came with GetResource is given up
        // here.
        if (texture != nullptr) {
            texture->Release();
        }
    }
    SetLoading(false);
    SetModified(false);
    return true;
}

bool GFXParticleSystem::Reload() {
    // Load does not touch the texture when the file names none, so the old one is dropped
    // beforehand.
    SetTexture(nullptr);
    return Load();
}

// Always writes the newest layout, which is why no version tests appear here.
bool GFXParticleSystem::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.WriteUInt32(mF.flags);
    file.WriteUInt8(mF.emitterShape);
    for (float p : mF.shapeParameters) {
        file.WriteFloat(p);
    }
    file.WriteUInt16(mF.maxParticles);
    file.WriteUInt8(mF.initialFill);
    file.WriteUInt8(mF.emissionRate);
    file.WriteUInt8(mF.speed);
    file.WriteUInt8(mF.speedRandomness);
    file.WriteUInt8(mF.life);
    file.WriteUInt8(mF.lifeRandomness);
    file.WriteInt8(mF.gravity);
    file.WriteUInt8(mF.gravityRandomness);
    file.WriteInt8(mF.drag);
    file.WriteUInt8(mF.colourKey1Position);
    file.WriteUInt8(mF.colourKey2Position);
    // 0xRRGGBBAA little-endian: alpha, blue, green, red.
    for (u32 colour : mF.colours) {
        file.WriteUInt32(colour);
    }
    for (float size : mF.sizes) {
        file.WriteFloat(size);
    }
    // Without a texture an empty name is written, which Load reads as no texture to fetch.
    file.WriteString(mTexture != nullptr ? mTexture->GetName() : String());
    file.WriteFloat(mF.sizeMultiplier);
    file.WriteUInt8(mF.reservedByte2);
    file.WriteUInt8(mF.rotationSpeed);
    file.WriteUInt8(mF.rotationSpeedRandomness);
    file.WriteUInt8(mF.reservedByte);
    file.WriteUInt8(mF.sizeRandomness);
    file.WriteFloat(mF.softFadeDistance);
    file.WriteFloat(mF.speedMultiplier);
    file.WriteUInt8(mF.frameRows);
    file.WriteUInt8(mF.frameColumns);
    file.WriteUInt8(mF.forceRandomness);
    file.Close();
    SetModified(false);
    return true;
}

// The texture is the only dependency. It is reported when the filter admits textures and, for
// selectedOnly, when its flag 4 is set; otherwise the list is left alone and the result is false.
bool GFXParticleSystem::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                            u8 passThrough) {
    (void)passThrough;
    if ((typeFilter != kAllTypes && typeFilter != GFXTexture::kType) || mTexture == nullptr ||
        (selectedOnly && !mTexture->TestFlag4())) {
        return false;
    }
    return AddResourceReference(list, GFXTexture::kType, mTexture->GetName());
}
