#pragma once

// ObjectBoundedChunk: reads the fields of one attribute chunk without
// leaving it. A field that would run past the chunk (or the enclosing
// chunks and the file) is not read: the reader fails from then on, and the
// caller reports the chunk as malformed.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class Resource;

class ObjectBoundedChunk {
public:
    explicit ObjectBoundedChunk(File& file) : mFile(file) {}
    ObjectBoundedChunk(const ObjectBoundedChunk&) = delete;
    ObjectBoundedChunk& operator=(const ObjectBoundedChunk&) = delete;

    // Opens the next chunk; false, nothing read, when its size word or its
    // body does not fit where reading must stop.
    bool Open();
    // Moves to the chunk's end (skipping what is left unread); false when a
    // read failed. what names the chunk in the logged error.
    bool Close(const char* what);

    bool ReadUInt8(u8& out);
    bool ReadUInt16(u16& out);
    bool ReadUInt32(u32& out);
    bool ReadFloat(float& out);
    bool ReadString(String& out);
    bool HasFailed() const { return mFailed; }

private:
    bool Has(u32 bytes);

    File& mFile;
    bool mOpen = false;
    bool mFailed = false;
};

// The resource of a name stored in an object record: the current resource
// folder and the name, through the resource factory (one reference taken),
// or null (unsafe names and missing resources are logged by the factory).
Resource* GetStoredResource(i32 type, const String& storedName);
