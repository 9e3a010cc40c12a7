/*
 * Buffers sound between an owner and a codec step: input is read from mInputOffset onwards and
 * converted output collects in mOutput until a consumer takes it. Channels and rate have to be set
 * before a codec is opened, since opening refuses zeros and copies both into the output block.
 * Each step then dispatches on mKind, to the voice codec or to a plain PCM copy. Consumed input
 * stays in the buffer until TrimInput removes it, and both buffers are limited by caps derived
 * from the format.
 */
#include "EngineCore/LowLevel/Sound/SNDStream.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDVoiceCodec.h"

SNDStream::SNDStream(SNDDevice* device) : mDevice(device) {
    mInputMutex.Init();
}

SNDStream::~SNDStream() {
    // The stream leaves the device before its buffers and mutexes are torn down.
    if (mDevice != nullptr) {
        mDevice->RemoveStream(this);
    }
    ResetCodec();
    mInputMutex.Destroy();
}

// ---- [SETUP]

void SNDStream::SetChannels(u8 channels) {
    mChannels = channels;
    LockGuard guard(mOutput.mutex);
    mOutput.channels = channels;
}

void SNDStream::SetSampleRate(u16 rate) {
    mSampleRate = rate;
    LockGuard guard(mOutput.mutex);
    mOutput.rate = rate;
}

// ---- [CODEC]

bool SNDStream::OpenKind(i32 kind, bool encode) {
    switch (kind) {
        case kKindVoice:
            return encode ? SNDVoiceCodec::OpenEncoder(*this) : SNDVoiceCodec::OpenDecoder(*this);
        case kKindRaw:
            // Raw PCM has no encoder, and its decoder accepts whatever channel count and rate are
            // set, as long as neither is zero.
            if (encode || mChannels == 0 || mSampleRate == 0) {
                return false;
            }
            mInputOffset = 0;
            mControl &= ~kControlStopped;
            return true;
        default:
            return false;
    }
}

void SNDStream::SetOutputFormat() {
    LockGuard guard(mOutput.mutex);
    if (mKind == kKindVoice || mKind == kKindRaw) {
        mOutput.channels = mChannels;
        mOutput.rate = mSampleRate;
    } else {
        mOutput.channels = 0;
        mOutput.rate = 0;
    }
}

// OpenKind has no case for the placeholder kind, so this opens the voice codec or nothing. A
// failure leaves mKind untouched, and an earlier kind then counts as success without the mode bit
// being set.
bool SNDStream::OpenEncoder() {
    static const i32 kOrder[] = {kKindVoice, kKindPlaceholder};
    for (i32 kind : kOrder) {
        if (OpenKind(kind, true)) {
            mKind = kind;
            mMode |= kModeEncode;
            SetOutputFormat();
            return true;
        }
    }
    if (mKind != kKindNone) {
        SetOutputFormat();
        return true;
    }
    return false;
}

// Raw comes last, to catch formats the voice decoder refuses: stereo at 44100 Hz fails as voice
// and opens as raw.
bool SNDStream::OpenDecoder() {
    static const i32 kOrder[] = {kKindVoice, kKindPlaceholder, kKindRaw};
    for (i32 kind : kOrder) {
        if (OpenKind(kind, false)) {
            mKind = kind;
            mMode |= kModeDecode;
            SetOutputFormat();
            return true;
        }
    }
    if (mKind != kKindNone) {
        SetOutputFormat();
        return true;
    }
    return false;
}

bool SNDStream::EncodeStep() {
    return mKind == kKindVoice && SNDVoiceCodec::EncodeStep(*this);
}

bool SNDStream::DecodeStep() {
    switch (mKind) {
        case kKindVoice:
            return SNDVoiceCodec::DecodeStep(*this);
        case kKindRaw:
            return RawDecodeStep();
        default:
            return false;
    }
}

void SNDStream::ResetCodec() {
    if (mKind == kKindVoice || mKind == kKindRaw) {
        mInputOffset = 0;
    }
}

void SNDStream::Reset() {
    if ((mControl & kControlStopped) != 0) {
        mControl &= ~kControlRestart;
        return;
    }
    mClock = 0.0;
    if (mDevice != nullptr) {
        mDevice->RemoveStream(this);
    }
    ResetCodec();
    {
        LockGuard guard(mOutput.mutex);
        // Consuming exactly the held size empties the block and zeroes the peak and the pending
        // count with it.
        ConsumeOutput(mOutput.data.GetSize());
    }
    mControl &= ~kControlRestart;
}

bool SNDStream::RawDecodeStep() {
    if ((mControl & kControlStopped) != 0) {
        return false;
    }
    LockGuard inputGuard(mInputMutex);
    const u32 size = mInput.GetSize();
    // A drained or held stream is not a failure; false is kept for a stopped one.
    if (mInputOffset >= size || (mControl & kControlHold) != 0) {
        return true;
    }
    u32 avail = size - mInputOffset;
    LockGuard outputGuard(mOutput.mutex);
    PrepareOwnChannelOutput();
    // For 44100 Hz stereo the cap is 352800 bytes. With 352000 held, the room is 800, so of 1000
    // waiting bytes 800 are copied and the offset still moves on by 1000.
    const u32 room = GetOutputCap() > mOutput.data.GetSize() ? GetOutputCap() - mOutput.data.GetSize() : 0;
    const u32 taken = avail <= room ? avail : room;
    // A failed append returns before the offset moves, so the same input is tried again at the
    // next step.
    if (taken > 0 && !mOutput.data.Append(taken, mInput.GetData() + mInputOffset)) {
        return true;
    }
    // The mixer plays only streams whose peak is above its floor.
    const u8* copied = mInput.GetData() + mInputOffset;
    for (u32 k = 0; k + 1 < taken; k += 2) {
        const i32 v = static_cast<i16>(static_cast<u16>(copied[k] | (copied[k + 1] << 8)));
        // The unsigned type matters: the magnitude of -32768 is 32768, which an i16 cannot hold.
        const u16 magnitude = static_cast<u16>(v < 0 ? -v : v);
        mPeak = magnitude > mPeak ? magnitude : mPeak;
    }
    // Bytes past the output cap are dropped rather than kept waiting.
    mInputOffset += avail;
    if (taken > 0) {
        mOutputStarted = 1;
    }
    const u32 perSecond = static_cast<u32>(mChannels) * mSampleRate * 2u;
    if (perSecond > 0) {
        mLastStep += static_cast<double>(avail / perSecond);
    }
    FinishOwnChannelOutput();
    return true;
}

// ---- [BUFFERS]

void SNDStream::TrimInput() {
    const u32 size = mInput.GetSize();
    if (mInputOffset < size) {
        mInput.RemoveFront(mInputOffset);
        mInputOffset = 0;
    } else {
        // An offset beyond the data is carried over: with 100 bytes held and an offset of 120, the
        // buffer is emptied and the next 20 bytes to arrive are skipped.
        mInputOffset -= size;
        mInput.Reset(false);
    }
}

u32 SNDStream::GetInputCap() const {
    const u32 channels = mChannels > 0 ? mChannels : 1u;
    const u32 rate = mSampleRate > 0 ? mSampleRate : 1u;
    // Voice input is compressed, so its cap is smaller than PCM's: 8000 Hz mono gives 8000 bytes
    // for two seconds plus room for 32 headers, against 32000 bytes of PCM.
    if (mKind == kKindVoice && (mMode & kModeDecode) != 0) {
        // Half a byte per sample, a header every 256 bytes.
        const u32 bytes = channels * rate / 2u * kMaxBufferedSeconds;
        return bytes + (bytes / 256u + 1u) * SNDVoiceCodec::kHeaderBytes;
    }
    return channels * rate * 2u * kMaxBufferedSeconds;
}

u32 SNDStream::GetOutputCap() const {
    const u32 channels = mChannels > 0 ? mChannels : 1u;
    const u32 rate = mSampleRate > 0 ? mSampleRate : 1u;
    return channels * rate * 2u * kMaxBufferedSeconds;
}

bool SNDStream::AppendInput(const u8* bytes, u32 count) {
    if (bytes == nullptr || count == 0) {
        return true;
    }
    LockGuard guard(mInputMutex);
    TrimInput();
    const u32 size = mInput.GetSize();
    const u32 cap = GetInputCap();
    const u32 room = cap > size ? cap - size : 0;
    // The front of the new bytes is kept and the tail dropped: with a cap of 32000 and 31000 held,
    // 1500 new bytes leave 1000 stored and a false result.
    const u32 taken = count <= room ? count : room;
    if (taken > 0 && !mInput.Append(taken, bytes)) {
        Log::Warning(7, "SNDStream: input dropped (no memory)");
        return false;
    }
    if (taken < count) {
        if (!mInputWarned) {
            mInputWarned = true;
            Log::WarningF(7, "SNDStream: input over %u s dropped", kMaxBufferedSeconds);
        }
        return false;
    }
    return true;
}

void SNDStream::ConsumeOutput(u32 n) {
    const u32 size = mOutput.data.GetSize();
    // A partial take leaves the peak and the pending count alone; only emptying the block clears
    // them.
    if (n < size) {
        mOutput.data.RemoveFront(n);
        mOvershoot = 0;
        return;
    }
    // Overshoot counts how far the consumer ran past the data, and later data pays it back. Taking
    // 150 from 100 leaves 50; taking 150 from an empty block sets 150; another 150 from 100 then
    // gives 150 - 150 - 100, which is held at 0.
    if (mOutputStarted != 0) {
        if (size == 0) {
            mOvershoot = n;
        } else {
            const i64 rest = static_cast<i64>(n) - mOvershoot - size;
            mOvershoot = rest > 0 ? static_cast<u32>(rest) : 0u;
        }
    }
    mPeak = 0;
    mOutput.data.Reset(false);
    mOutput.pending = 0;
}

void SNDStream::PrepareOwnChannelOutput() {
    // The device took the last bytes: start a new block.
    if (mOwnChannel && mOutput.pending == 0) {
        mOutput.data.Reset(false);
    }
}

void SNDStream::FinishOwnChannelOutput() {
    if (mOwnChannel) {
        // The count covers the whole block, so bytes the device has not taken yet are offered
        // again together with the new ones.
        mOutput.pending = mOutput.data.GetSize();
    }
}
