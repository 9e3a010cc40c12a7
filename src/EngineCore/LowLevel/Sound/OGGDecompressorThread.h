#pragma once

// OGGDecompressorThread: decodes one Ogg Vorbis sound file to 16-bit PCM on
// its own thread. The sound resource fills input, sizes output, starts it
// and takes output once it no longer runs. Destroying it waits for the
// decode to end.

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

class OGGDecompressorThread : public Thread {
public:
    OGGDecompressorThread();
    ~OGGDecompressorThread() override;

    // Decodes input into output; 0.
    i32 Run() override;

    // A copy of the file.
    Buffer input;
    // Capacity: the room for decoded bytes; size: the bytes decoded.
    Buffer output;
    u32 sampleRate = 0;
    u32 channelCount = 0;
    bool overflow = false;
};
