/*
 * Reads the fields of a size-prefixed chunk, testing each one against the file's read limit before
 * any byte of it is consumed. Open checks the size word and enters the chunk, the typed reads then
 * pass through Has, and Close leaves the chunk and reports. The first failure sticks, so a caller
 * can issue a run of reads and test only Close.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectBoundedChunk.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

bool ObjectBoundedChunk::Open() {
    const u32 limit = mFile.GetReadLimit();
    const u32 at = mFile.GetPosition();
    // at > limit comes first because the subtraction is unsigned and would wrap.
    if (mFile.HasOverrun() || at > limit || limit - at < 4) {
        return false;
    }
    const u32 size = mFile.ReadUInt32();
    mFile.SetPosition(at);
    // The rewind lets BeginReadChunk read the size word itself. With limit 100 and position 40, a
    // size of 56 fits and 57 is refused.
    if (size > limit - at - 4 || !mFile.BeginReadChunk()) {
        return false;
    }
    mOpen = true;
    return true;
}

bool ObjectBoundedChunk::Close(const char* what) {
    if (mOpen) {
        mFile.EndReadChunk();
        mOpen = false;
    }
    if (mFailed) {
        Log::ErrorF(3, "Malformed %s chunk at byte %u", what, mFile.GetPosition());
        return false;
    }
    return true;
}

bool ObjectBoundedChunk::Has(u32 bytes) {
    if (mFailed) {
        return false;
    }
    const u32 limit = mFile.GetReadLimit();
    const u32 at = mFile.GetPosition();
    if (!mOpen || mFile.HasOverrun() || at > limit || limit - at < bytes) {
        mFailed = true;
        return false;
    }
    return true;
}

bool ObjectBoundedChunk::ReadUInt8(u8& out) {
    if (!Has(1)) {
        return false;
    }
    out = mFile.ReadUInt8();
    return true;
}

bool ObjectBoundedChunk::ReadUInt16(u16& out) {
    if (!Has(2)) {
        return false;
    }
    out = mFile.ReadUInt16();
    return true;
}

bool ObjectBoundedChunk::ReadUInt32(u32& out) {
    if (!Has(4)) {
        return false;
    }
    out = mFile.ReadUInt32();
    return true;
}

bool ObjectBoundedChunk::ReadFloat(float& out) {
    if (!Has(4)) {
        return false;
    }
    out = mFile.ReadFloat();
    return true;
}

bool ObjectBoundedChunk::ReadString(String& out) {
    if (!Has(4)) {
        return false;
    }
    const u32 at = mFile.GetPosition();
    const u32 length = mFile.ReadUInt32();
    mFile.SetPosition(at);
    // Compared by subtraction, since at + 4 + length could overflow on a huge length. With 10
    // bytes left, length 6 passes and 7 fails.
    if (!Has(4) || mFile.GetReadLimit() - at - 4 < length) {
        mFailed = true;
        return false;
    }
    mFile.ReadString(out, length);
    mFile.SetPosition(at + 4 + length);
    return true;
}

Resource* GetStoredResource(i32 type, const String& storedName) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr || storedName.IsEmpty()) {
        return nullptr;
    }
    String fullName;
    ResourceFactory::ResolveStoredName(storedName, fullName);
    return factory->GetResource(type, fullName);
}
