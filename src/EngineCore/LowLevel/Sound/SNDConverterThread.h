#pragma once

// SNDConverterThread: runs the codec step of every stream added to the
// sound device and mixes the decoded mono voices (mode 0x4) into one
// stereo block at the mix rate, which plays on a stream channel. It starts
// with the first stream and ends when its list is empty; the next
// AddStream starts it again.
//
// Lock order: the list mutex, then a stream's input, then its output; the
// mixer holds the mix block while it reads the streams' outputs. Stream
// channels are opened and closed outside the list mutex.

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "EngineCore/LowLevel/Sound/SNDPCMBlock.h"

class SNDDevice;
class SNDStream;

class SNDConverterThread : public Thread {
public:
    static constexpr u32 kMaxStreams = 16;
    // Decoding streams (remote voices) at most.
    static constexpr u32 kMaxDecodingStreams = 8;
    static constexpr u16 kDefaultMixRate = 22050;
    // Mixed streams whose output lacks data this long are skipped.
    static constexpr double kSilenceSkip = 0.2;

    explicit SNDConverterThread(SNDDevice* device);
    ~SNDConverterThread() override;

    // Opens the stream's codec and lists it; false when the codec does not
    // open, the stream has no encode or decode mode, or the list is full.
    bool AddStream(SNDStream* stream);
    // Unlists and resets it; nothing when not listed.
    void RemoveStream(SNDStream* stream);
    bool HasStream(SNDStream* stream);
    u32 GetStreamCount();

    i32 Run() override;
    // One pass over the list with dt seconds elapsed (the thread's loop).
    void Pass(double dt);
    // Under the list lock: the mix of what the mixed streams hold.
    void Mix();

    SNDPCMBlock* GetMixBlock() { return &mMixBlock; }
    u32 GetMixedCount();
    u16 GetMixRate() const { return mMixBlock.rate; }
    // Tests: AddStream lists without starting the thread; Pass drives it.
    void SetManual(bool on) { mManual = on; }

private:
    // Joins a thread that is leaving, then starts it.
    void StartThread();

    SNDDevice* mDevice;
    std::atomic<u8> mStop{0};
    // Set under the list mutex when the thread decides to end.
    bool mLeaving = false;
    bool mManual = false;
    Mutex mListMutex;
    SNDStream* mStreams[kMaxStreams] = {};
    u32 mStreamCount = 0;
    SNDPCMBlock mMixBlock;
    u32 mMixedCount = 0;
    double mClock = 0.0;
    double mLastMix = 0.0;
    double mLastInterval = 0.0;
    double mCarry = 0.0;
};
