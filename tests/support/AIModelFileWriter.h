#pragma once

// Builds AI model files byte by byte for the reader's tests, in any layout
// version, independently of the engine's writer: fields are appended in
// order and chunks get their sizes when closed.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIModelFileWriter {
public:
    // Starts with the resource header: the tag as a string and the version.
    explicit AIModelFileWriter(u8 version, const char* tag = "NcX");

    AIModelFileWriter& U8(u8 value);
    AIModelFileWriter& U32(u32 value);
    AIModelFileWriter& F32(float value);
    AIModelFileWriter& Str(const std::string& text);
    AIModelFileWriter& Raw(const std::string& bytes);
    // Opens a chunk: a size placeholder filled by Close.
    AIModelFileWriter& Open();
    AIModelFileWriter& Close();
    // A chunk whose size field claims extra bytes beyond its content.
    AIModelFileWriter& CloseClaiming(u32 extra);

    u8 Version() const { return mVersion; }
    const std::string& Bytes() const { return mBytes; }

private:
    void Patch(u32 at, u32 value);

    u8 mVersion;
    std::string mBytes;
    std::vector<u32> mOpen;
};
