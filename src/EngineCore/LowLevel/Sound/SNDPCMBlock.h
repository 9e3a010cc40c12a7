#pragma once

// SNDPCMBlock: 16-bit PCM handed from a producer thread to a stream channel
// of the sound device. The producer writes data and pending under the
// mutex; the device takes the pending bytes at its next refill.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

struct SNDPCMBlock {
    SNDPCMBlock() { mutex.Init(); }
    ~SNDPCMBlock() { mutex.Destroy(); }
    SNDPCMBlock(const SNDPCMBlock&) = delete;
    SNDPCMBlock& operator=(const SNDPCMBlock&) = delete;

    // Channels interleaved.
    Buffer data;
    // Bytes of data not taken yet; 0: nothing new.
    u32 pending = 0;
    u16 rate = 0;
    u8 channels = 0;
    Mutex mutex;
};
