// The ocean section of a scene file: one chunk holding whether the scene
// has an ocean, its settings and its foam texture's name. Fields added by
// later versions sit at the chunk's end.

#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Saving and loading mirror each other field by field: a public pair handles the chunk and a
// content pair handles the bytes inside it. The reader fills a local copy of the settings and
// commits it to the scene after the last length check. Only then does it attach the foam texture
// and create the ocean, so a truncated section leaves the scene as it was.
constexpr u32 kLogOcean = 3;
// Bytes up to the foam name's count, and after the name by version.
constexpr u32 kFixedBytes = 1 + 12 + 2 + 16 + 8 + 8 + 32;
constexpr u32 kNameCountBytes = 4;

}  // namespace

bool Scene::WriteOceanSection(File& file) {
    return file.BeginWriteChunk() && WriteOceanContent(file) && file.EndWriteChunk();
}

// The chunk is closed even when its content is rejected. False means a malformed or truncated
// section; a foam texture or ocean that cannot be made still gives true.
bool Scene::ReadOceanSection(File& file, u8 version) {
    if (!file.BeginReadChunk()) {
        Log::Error(kLogOcean, "Malformed ocean section");
        return false;
    }
    const bool ok = ReadOceanContent(file, version);
    file.EndReadChunk();
    return ok;
}

// The order here is the file format, and ReadOceanContent must follow it exactly. The tail after
// the foam name is written in full, which matches a reader version above 39. Time, the scroll
// speeds and ParameterM are not stored.
bool Scene::WriteOceanContent(File& file) const {
    const SceneOceanSettings& s = mOceanSettings;
    file.WriteUInt8(HasOcean() ? 1 : 0);
    file.WriteFloat(s.Center.x);
    file.WriteFloat(s.Center.y);
    file.WriteFloat(s.Center.z);
    file.WriteUInt16(s.GridSize);
    file.WriteFloat(s.CellSize);
    file.WriteFloat(s.WaveHeight);
    file.WriteFloat(s.PatchSize);
    file.WriteFloat(s.TimeScale);
    file.WriteFloat(s.Wind[0]);
    file.WriteFloat(s.Wind[1]);
    file.WriteUInt32(s.Color);
    file.WriteUInt32(s.WaterColor);
    file.WriteFloat(s.FogDensity);
    file.WriteFloat(s.ReflectionDistortion);
    file.WriteFloat(s.RefractionDistortion);
    file.WriteFloat(s.OpaqueDistance);
    file.WriteFloat(s.NormalMapTiling);
    file.WriteFloat(s.FoamMapTiling);
    file.WriteFloat(s.FresnelPower);
    file.WriteFloat(s.FresnelBias);
    file.WriteString(mOcean.FoamTexture != nullptr ? mOcean.FoamTexture->GetName() : String());
    file.WriteFloat(s.ReflectionOffset);
    file.WriteFloat(s.EdgeFadeDepth);
    return file.WriteUInt16(s.Flags);
}

bool Scene::ReadOceanContent(File& file, u8 version) {
    // Version 33 expects 4 bytes after the name, version 36 expects 8 and version 40 expects 10.
    const u32 tailBytes = (version > 32 ? 4u : 0u) + (version > 35 ? 4u : 0u) + (version > 39 ? 2u : 0u);
    // At least 79 + 4 = 83 bytes must remain, which also keeps the unsigned subtraction for
    // nameBytes from wrapping.
    if (file.GetBytesLeft() < kFixedBytes + kNameCountBytes) {
        Log::ErrorF(kLogOcean, "Truncated ocean section at byte %u", file.GetPosition());
        return false;
    }
    // Read whole before anything changes.
    SceneOceanSettings s = mOceanSettings;
    const u8 present = file.ReadUInt8();
    s.Center.x = file.ReadFloat();
    s.Center.y = file.ReadFloat();
    s.Center.z = file.ReadFloat();
    s.GridSize = file.ReadUInt16();
    s.CellSize = file.ReadFloat();
    s.WaveHeight = file.ReadFloat();
    s.PatchSize = file.ReadFloat();
    s.TimeScale = file.ReadFloat();
    s.Wind[0] = file.ReadFloat();
    s.Wind[1] = file.ReadFloat();
    s.Color = file.ReadUInt32();
    s.WaterColor = file.ReadUInt32();
    s.FogDensity = file.ReadFloat();
    s.ReflectionDistortion = file.ReadFloat();
    s.RefractionDistortion = file.ReadFloat();
    s.OpaqueDistance = file.ReadFloat();
    s.NormalMapTiling = file.ReadFloat();
    s.FoamMapTiling = file.ReadFloat();
    s.FresnelPower = file.ReadFloat();
    s.FresnelBias = file.ReadFloat();
    // This limit still includes the tail, so an overlong name can eat into it; the tailBytes check
    // after the read catches that.
    const u32 nameBytes = file.GetBytesLeft() - kNameCountBytes;
    String foamName;
    file.ReadString(foamName, nameBytes);
    if (file.HasOverrun() || file.GetBytesLeft() < tailBytes) {
        Log::ErrorF(kLogOcean, "Truncated ocean section at byte %u", file.GetPosition());
        return false;
    }
    // Fields an older version lacks keep the scene's current values, because s began as a copy of
    // them.
    if (version > 32) {
        s.ReflectionOffset = file.ReadFloat();
    }
    if (version > 35) {
        s.EdgeFadeDepth = file.ReadFloat();
    }
    if (version > 39) {
        s.Flags = file.ReadUInt16();
    }
    mOceanSettings = s;
    if (!foamName.IsEmpty()) {
        String path;
        ResourceFactory::ResolveStoredName(foamName, path);
        ResourceFactory* factory = ResourceFactory::GetInstance();
        Resource* resource = factory != nullptr ? factory->GetResource(GFXTexture::kType, path) : nullptr;
        GFXTexture* texture = dynamic_cast<GFXTexture*>(resource);
        if (texture != nullptr) {
            SetOceanFoamTexture(texture);
        } else {
            Log::Warning(kLogOcean, "Could not load ocean foam texture");
        }
        // Released through the original pointer, so a resource that failed the cast gives its
        // reference back too.
        if (resource != nullptr) {
            resource->Release();
        }
    }
    // Runs after the settings are stored; the grid and patch sizes are passed on as read, with no
    // range check here.
    if (present != 0 && !CreateOcean(s.GridSize, s.CellSize, s.PatchSize)) {
        Log::Warning(kLogOcean, "Could not create the ocean of the scene file");
    }
    return true;
}
