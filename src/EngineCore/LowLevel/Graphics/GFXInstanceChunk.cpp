/*
 * Frames the saved data of effect instances as a chunk holding a version byte and a resource name,
 * with room for the caller's floats. Begin checks each length before using it and leaves the chunk
 * open on success, so the caller reads its floats and closes it. Find then turns the name into a
 * resource.
 */
#include "EngineCore/LowLevel/Graphics/GFXInstanceChunk.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr u8 kChunkVersion = 1;

bool Malformed(const File& file) {
    Log::ErrorF(kLogLoadSave, "Malformed effect instance chunk at byte %u", file.GetPosition());
    return false;
}

}  // namespace

bool GFXInstanceChunk::Begin(File& file, String& name, u32 floatCount) {
    const u32 at = file.GetPosition();
    const u32 outer = file.GetReadLimit();
    if (file.HasOverrun() || at > outer || outer - at < 4) {
        return Malformed(file);
    }
    file.BeginReadChunk();
    // The check above guarantees 4 bytes, so this subtraction cannot wrap.
    if (file.GetChunkSize() > outer - at - 4) {
        file.EndReadChunk();
        file.SetPosition(at);
        return Malformed(file);
    }
    const u32 limit = file.GetReadLimit();
    u32 left = limit - file.GetPosition();
    if (left < 1 + 4) {
        file.EndReadChunk();
        return Malformed(file);
    }
    file.ReadUInt8();  // the chunk version is not checked
    const u32 lengthAt = file.GetPosition();
    const u32 length = file.ReadUInt32();
    left -= 5;
    // With 20 bytes left and 2 floats, the name may take up to 12.
    if (length > left || left - length < 4 * floatCount) {
        file.EndReadChunk();
        return Malformed(file);
    }
    // Goes back so that ReadString reads the length itself.
    file.SetPosition(lengthAt);
    file.ReadString(name, length);
    // Puts the floats right after the stored name, however far ReadString went.
    file.SetPosition(lengthAt + 4 + length);
    if (file.HasOverrun()) {
        file.EndReadChunk();
        return Malformed(file);
    }
    return true;
}

Resource* GFXInstanceChunk::Find(i32 type, const String& name) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (name.IsEmpty() || factory == nullptr) {
        return nullptr;
    }
    String fullName;
    ResourceFactory::ResolveStoredName(name, fullName);
    Resource* resource = factory->GetResource(type, fullName);
    if (resource != nullptr && resource->GetType() != type) {
        Log::WarningF(kLogLoadSave, "Resource '%s' is not of type %d", fullName.GetText(), type);
        // Gives back the reference, since the caller gets null.
        resource->Release();
        return nullptr;
    }
    return resource;
}

bool GFXInstanceChunk::BeginWrite(File& file, const Resource* resource) {
    const String empty;
    // No resource is saved as an empty name, for which Find returns null.
    return file.BeginWriteChunk() && file.WriteUInt8(kChunkVersion) &&
           file.WriteString(resource != nullptr ? resource->GetName() : empty);
}
