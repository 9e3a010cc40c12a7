/*
 * Runs the codecs of sound streams on a background thread and blends their decoded mono voices
 * into one stereo 16-bit block for the device. SNDDevice creates the converter on first use and
 * forwards to it; AddStream opens a codec, lists the stream and starts the thread when none is
 * serving the list. Run then repeats Pass, which steps the codecs and calls Mix, until the list is
 * empty or the destructor raises mStop. Pass holds mListMutex throughout, so once RemoveStream has
 * unlisted a stream no pass is still using it.
 */
#include "EngineCore/LowLevel/Sound/SNDConverterThread.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"

namespace {

i32 ClampGain(i32 gain) {
    return gain < 0 ? 0 : (gain > SNDStream::kUnityGain ? SNDStream::kUnityGain : gain);
}

i16 Saturate(i64 value) {
    return static_cast<i16>(value < -32768 ? -32768 : (value > 32767 ? 32767 : value));
}

// l + L - (l L >> 16), saturated to 16 bits.
i16 Combine(i32 a, i32 b) {
    // The product term eases loud sums below the limit: 16384 and 16384 give 32768 - 4096 = 28672,
    // while 20000 and 20000 give 33897, which saturates to 32767.
    return Saturate(static_cast<i64>(a) + b - ((static_cast<i64>(a) * b) >> 16));
}

}  // namespace

// ---- the device's stream operations

SNDDevice::~SNDDevice() {
    DestroyConverter();
}

bool SNDDevice::AddStream(SNDStream* stream) {
    if (stream == nullptr) {
        return false;
    }
    if (mConverter == nullptr) {
        mConverter = MEM_NEW(kMemoryTagSounds, SNDConverterThread, this);
        if (mConverter == nullptr) {
            Log::Error(0, "Not enough memory to allocate sound");
            return false;
        }
    }
    return mConverter->AddStream(stream);
}

void SNDDevice::RemoveStream(SNDStream* stream) {
    if (mConverter != nullptr && stream != nullptr) {
        mConverter->RemoveStream(stream);
    }
}

// Blocks until the thread has ended, since the converter's destructor waits for it. A later
// AddStream makes a new converter.
void SNDDevice::DestroyConverter() {
    MEM_DELETE(mConverter);
    mConverter = nullptr;
}

// ---- SNDConverterThread

SNDConverterThread::SNDConverterThread(SNDDevice* device) : mDevice(device) {
    SetName("SNDConverterThread");
    mListMutex.Init();
    mMixBlock.rate = kDefaultMixRate;
    mMixBlock.channels = 2;
}

SNDConverterThread::~SNDConverterThread() {
    mStop.store(1, std::memory_order_release);
    // The thread uses the list and its mutex until Run returns, so the mutex may be destroyed only
    // after this wait.
    while (IsRunning()) {
        usleep(1000);
    }
    mListMutex.Destroy();
}

bool SNDConverterThread::HasStream(SNDStream* stream) {
    LockGuard guard(mListMutex);
    for (u32 i = 0; i < mStreamCount; ++i) {
        if (mStreams[i] == stream) {
            return true;
        }
    }
    return false;
}

u32 SNDConverterThread::GetStreamCount() {
    LockGuard guard(mListMutex);
    return mStreamCount;
}

u32 SNDConverterThread::GetMixedCount() {
    LockGuard guard(mListMutex);
    return mMixedCount;
}

// Checks for room under the lock, opens the codec without it so that a running pass is not held
// up, then locks again to list the stream. A stream already listed gives true and its codec is not
// opened again.
bool SNDConverterThread::AddStream(SNDStream* stream) {
    if (stream == nullptr) {
        return false;
    }
    const u32 mode = stream->GetMode();
    {
        LockGuard guard(mListMutex);
        u32 decoding = 0;
        for (u32 i = 0; i < mStreamCount; ++i) {
            if (mStreams[i] == stream) {
                return true;
            }
            decoding += (mStreams[i]->GetMode() & SNDStream::kModeDecode) != 0 ? 1u : 0u;
        }
        if (mStreamCount >= kMaxStreams || ((mode & SNDStream::kModeDecode) != 0 && decoding >= kMaxDecodingStreams)) {
            Log::Warning(7, "SNDConverterThread: too many sound streams");
            return false;
        }
    }
    bool opened = false;
    // Decoding wins when both mode bits are set; with neither, opened stays false and the stream
    // is refused.
    if ((mode & SNDStream::kModeDecode) != 0) {
        opened = stream->OpenDecoder();
    } else if ((mode & SNDStream::kModeEncode) != 0) {
        opened = stream->OpenEncoder();
    }
    if (!opened) {
        return false;
    }
    bool ownChannel = false;
    bool leaving = false;
    {
        LockGuard guard(mListMutex);
        if ((stream->GetMode() & SNDStream::kModePlay) != 0) {
            SNDPCMBlock* out = stream->GetOutputBlock();
            u8 channels;
            u16 rate;
            {
                // This lock is released before the mix block's is taken, because Mix nests them
                // the other way round.
                LockGuard outputGuard(out->mutex);
                channels = out->channels;
                rate = out->rate;
            }
            LockGuard mixGuard(mMixBlock.mutex);
            // The mix takes mono voices of one rate only. With a 22050 Hz voice already mixed, a
            // 16000 Hz one gets its own channel and loses its play bit, so Mix passes it over and
            // RemoveStream does not count it as mixed.
            if (channels != 1 || (mMixedCount > 0 && mMixBlock.rate != rate)) {
                ownChannel = true;
                stream->SetMode(stream->GetMode() & ~SNDStream::kModePlay);
            } else {
                // The first mixed voice sets the mix rate. Twice the rate in bytes is half a
                // second of 16-bit stereo.
                mMixBlock.rate = rate;
                if (mMixedCount == 0) {
                    mMixBlock.data.Reserve(static_cast<u32>(rate) * 2u);
                    mMixBlock.data.Reset(false);
                    mMixBlock.pending = 0;
                }
                ++mMixedCount;
            }
        }
        stream->SetOwnChannel(ownChannel);
        mStreams[mStreamCount++] = stream;
        // Read in the same locked section that lists the stream: either the thread sees the new
        // entry and goes on, or it had already decided to end and has to be started again.
        // IsRunning alone would still be true for a thread on its way out.
        leaving = mLeaving;
    }
    // A refusal is only logged: the stream stays listed and its codec is still stepped.
    if (ownChannel && (mDevice == nullptr || !mDevice->OpenStreamChannel(stream->GetOutputBlock()))) {
        Log::Warning(7, "SNDConverterThread: no stream channel for a sound stream");
    }
    if (!mManual && (leaving || !IsRunning())) {
        StartThread();
    }
    return true;
}

void SNDConverterThread::RemoveStream(SNDStream* stream) {
    bool found = false;
    {
        LockGuard guard(mListMutex);
        for (u32 i = 0; i < mStreamCount; ++i) {
            if (mStreams[i] == stream) {
                found = true;
                std::memmove(&mStreams[i], &mStreams[i + 1], (mStreamCount - i - 1) * sizeof(SNDStream*));
                mStreams[--mStreamCount] = nullptr;
                if ((stream->GetMode() & SNDStream::kModePlay) != 0 && mMixedCount > 0) {
                    --mMixedCount;
                }
                break;
            }
        }
    }
    if (!found) {
        return;
    }
    // The channel reads the stream's output block, so it is closed before Reset.
    if (stream->HasOwnChannel()) {
        if (mDevice != nullptr) {
            mDevice->CloseStreamChannel(stream->GetOutputBlock());
        }
        stream->SetOwnChannel(false);
    }
    stream->Reset();
}

// Waits for the old thread to finish, including closing its mix channel, before clearing both
// flags; otherwise the new thread could open the channel while the old one still holds it.
void SNDConverterThread::StartThread() {
    while (IsRunning()) {
        usleep(1000);
    }
    {
        LockGuard guard(mListMutex);
        mLeaving = false;
    }
    mStop.store(0, std::memory_order_release);
    if (!Start()) {
        Log::Warning(7, "SNDConverterThread: the thread did not start");
    }
}

i32 SNDConverterThread::Run() {
    Timer timer;
    if (mDevice != nullptr) {
        mDevice->OpenStreamChannel(&mMixBlock);
    }
    while (mStop.load(std::memory_order_acquire) == 0) {
        timer.Update();
        const double dt = timer.GetElapsedSeconds();
        timer.Reset();
        {
            LockGuard guard(mListMutex);
            if (mStreamCount == 0) {
                // Set under the same lock that found the list empty, so AddStream cannot slip a
                // stream in between the two.
                mLeaving = true;
                break;
            }
        }
        Pass(dt);
        usleep(1000);
    }
    if (mDevice != nullptr) {
        mDevice->CloseStreamChannel(&mMixBlock);
    }
    return 0;
}

void SNDConverterThread::Pass(double dt) {
    LockGuard guard(mListMutex);
    for (u32 i = 0; i < mStreamCount; ++i) {
        SNDStream* stream = mStreams[i];
        stream->AdvanceClock(dt);
        if ((stream->GetMode() & SNDStream::kModeDecode) != 0) {
            stream->DecodeStep();
        } else if ((stream->GetMode() & SNDStream::kModeEncode) != 0) {
            stream->EncodeStep();
        }
    }
    if (mMixedCount > 0) {
        mClock += dt;
        Mix();
    }
}

// Works in bytes of 16-bit mono input. mLastMix marks the time up to which sound was mixed and
// usually lies ahead of mClock after a mix, so the passes in between return early.
void SNDConverterThread::Mix() {
    const double rate = mMixBlock.rate;
    const double owedSeconds = mClock - mLastMix + mCarry;
    // Truncation goes toward zero, so a debt of -0.5 frames counts as 0 and the mix may run up to
    // one frame early.
    const double owed = std::trunc(owedSeconds * rate);
    if (owed < 0.0) {
        return;
    }
    const u32 due = owed < 0x3FFFFFFF ? 2u * static_cast<u32>(owed) : 0x7FFFFFFEu;
    bool anyData = false;
    u32 minAvail = 0;
    for (u32 i = 0; i < mStreamCount; ++i) {
        SNDStream* stream = mStreams[i];
        stream->SetAudible(false);
        if ((stream->GetMode() & SNDStream::kModePlay) == 0 ||
            (stream->GetLeftGain() <= 0 && stream->GetRightGain() <= 0)) {
            continue;
        }
        stream->LockOutput();
        const u32 size = stream->GetOutputBlock()->data.GetSize();
        const u32 overshoot = stream->GetOvershoot();
        if (size > 0 && size > overshoot) {
            // The first overshoot bytes of an output are skipped, not played. The voice with the
            // least left sets the length of the mix, so no voice is read past its end.
            const u32 avail = size - overshoot;
            if (!anyData || avail < minAvail) {
                minAvail = avail;
            }
            anyData = true;
            stream->SetAudible(stream->GetPeak() > 256);
        }
        stream->UnlockOutput();
    }
    if (!anyData) {
        // Up to 0.2 s the debt just builds up. Beyond that the time is skipped: 0.21 s at 22050 Hz
        // drops 4630 frames, or 9260 bytes, from each started voice, including those at zero gain.
        if (owedSeconds > kSilenceSkip) {
            for (u32 i = 0; i < mStreamCount; ++i) {
                SNDStream* stream = mStreams[i];
                if ((stream->GetMode() & SNDStream::kModePlay) != 0 && stream->HasOutputStarted()) {
                    stream->LockOutput();
                    stream->ConsumeOutput(due + stream->GetOvershoot());
                    stream->UnlockOutput();
                }
            }
            mLastMix = mClock;
        }
        return;
    }
    // The shortest voice has fallen behind, so the clock restarts from now instead of mixing. With
    // 4410 bytes due and 4000 held nothing is mixed; a pass 1 ms later owes only 44 bytes and
    // mixes all 4000.
    if (due > minAvail) {
        mCarry = 0.0;
        mLastMix = mClock;
        return;
    }
    const u32 frames = minAvail / 2;
    {
        LockGuard mixGuard(mMixBlock.mutex);
        Buffer& mix = mMixBlock.data;
        // The device took the block: start a new one. Nobody takes it:
        // keep at most 2 s.
        if (mMixBlock.pending == 0 || mix.GetSize() + frames * 4u > mMixBlock.rate * 4u * 2u) {
            mix.Reset(false);
        }
        const double interval = mClock - mLastMix;
        // A gap over twice the previous one adds its excess to the next debt: after 0.002 s, a gap
        // of 0.005 s carries 0.003 s.
        if (mLastInterval > 0.0 && interval + mCarry > 2.0 * mLastInterval) {
            mCarry += interval - mLastInterval;
        }
        mLastInterval = interval;
        // Moves ahead by the length mixed: 4000 bytes are 2000 frames, about 0.09 s at 22050 Hz.
        mLastMix = mClock + static_cast<double>(minAvail) / (2.0 * rate);
        if (!mix.Reserve(mix.GetSize() + frames * 4u)) {
            Log::Warning(7, "SNDConverterThread: no memory for the mix");
        } else {
            u8* start = mix.ExtendWithinCapacity(frames * 4u);
            std::memset(start, 0, frames * 4u);
            auto* out = reinterpret_cast<i16*>(start);
            bool first = true;
            for (u32 i = 0; i < mStreamCount; ++i) {
                SNDStream* stream = mStreams[i];
                if (!stream->IsAudible()) {
                    continue;
                }
                const i32 left = ClampGain(stream->GetLeftGain());
                const i32 right = ClampGain(stream->GetRightGain());
                stream->LockOutput();
                // Rounded down to a whole sample, so an overshoot of 5 starts at byte 4 and not
                // between the halves of a sample.
                const u8* bytes = stream->GetOutputBlock()->data.GetData() + (stream->GetOvershoot() & ~1u);
                for (u32 j = 0; j < frames; ++j) {
                    i16 t;
                    std::memcpy(&t, bytes + 2u * j, 2);
                    // The gain is a 16-bit fraction: 32768 turns 10000 into 5000.
                    const i32 l = static_cast<i32>((static_cast<i64>(t) * left) >> 16);
                    const i32 r = static_cast<i32>((static_cast<i64>(t) * right) >> 16);
                    if (first) {
                        out[2 * j] = static_cast<i16>(l);
                        out[2 * j + 1] = static_cast<i16>(r);
                    } else if (t != 0) {
                        out[2 * j] = Combine(l, out[2 * j]);
                        out[2 * j + 1] = Combine(r, out[2 * j + 1]);
                    }
                }
                stream->UnlockOutput();
                first = false;
            }
        }
        mMixBlock.pending = mix.GetSize();
    }
    for (u32 i = 0; i < mStreamCount; ++i) {
        SNDStream* stream = mStreams[i];
        // Inaudible voices are consumed too, by the same length, so that they stay in step with
        // the ones heard.
        if ((stream->GetMode() & SNDStream::kModePlay) != 0) {
            stream->LockOutput();
            stream->ConsumeOutput(minAvail + stream->GetOvershoot());
            stream->UnlockOutput();
        }
    }
}
