#pragma once

// SNDStream: sound made at run time and converted on the converter thread:
// captured 16-bit PCM encoded into voice bytes (mode 0x1), or received
// voice or raw PCM bytes decoded into 16-bit PCM (mode 0x2), which the
// converter mixes or plays (mode 0x4).
//
// The owner configures the stream, adds it through the sound device, feeds
// its input under the input lock (after TrimInput) and reads its output
// under the output lock. A step that touches both takes input, then output.
//
// Sections: [SETUP] [CODEC] [BUFFERS]

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Sound/SNDPCMBlock.h"

class SNDDevice;

class SNDStream {
public:
    // control bits
    static constexpr u32 kControlRestart = 0x2;
    static constexpr u32 kControlHold = 0x4;
    static constexpr u32 kControlStopped = 0x10;
    // mode bits
    static constexpr u32 kModeEncode = 0x1;
    static constexpr u32 kModeDecode = 0x2;
    static constexpr u32 kModePlay = 0x4;
    // codec kinds
    static constexpr i32 kKindNone = 0;
    static constexpr i32 kKindVoice = 1;
    static constexpr i32 kKindRaw = 2;
    static constexpr i32 kKindPlaceholder = 3;
    // Input and output keep at most this many seconds of sound.
    static constexpr u32 kMaxBufferedSeconds = 2;
    static constexpr i32 kUnityGain = 0x10000;

    // The device is told when the stream goes (null: none).
    explicit SNDStream(SNDDevice* device = nullptr);
    ~SNDStream();
    SNDStream(const SNDStream&) = delete;
    SNDStream& operator=(const SNDStream&) = delete;

    // [SETUP]
    void SetChannels(u8 channels);
    void SetSampleRate(u16 rate);
    void SetQuality(float quality) { mQuality = quality; }
    void SetMode(u32 mode) { mMode = mode; }
    void SetControl(u32 control) { mControl = control; }
    // 16.16; kept as given, clamped when mixed.
    void SetGains(i32 left, i32 right) {
        mLeftGain = left;
        mRightGain = right;
    }
    u8 GetChannels() const { return mChannels; }
    u16 GetSampleRate() const { return mSampleRate; }
    u32 GetMode() const { return mMode; }
    u32 GetControl() const { return mControl; }
    i32 GetKind() const { return mKind; }
    i32 GetLeftGain() const { return mLeftGain; }
    i32 GetRightGain() const { return mRightGain; }
    double GetClock() const { return mClock; }
    void AdvanceClock(double dt) { mClock += dt; }
    u16 GetPeak() const { return mPeak; }
    u32 GetOvershoot() const { return mOvershoot; }
    u32 GetInputOffset() const { return mInputOffset; }
    bool IsAudible() const { return mAudible != 0; }
    void SetAudible(bool on) { mAudible = on ? 1 : 0; }
    bool HasOutputStarted() const { return mOutputStarted != 0; }
    i16 GetPredictor() const { return mPredictor; }
    u8 GetStepIndex() const { return mStepIndex; }

    // [CODEC]
    // Kind 1, else kind 3; mode |= 0x1. Both failing: true only when a kind
    // was already set.
    bool OpenEncoder();
    // Kind 1, 3, then 2; mode |= 0x2. Same fallback.
    bool OpenDecoder();
    bool EncodeStep();
    bool DecodeStep();
    // Back to the start: clock 0, off the device, input rewound, output
    // consumed; only clears the restart bit while stopped.
    void Reset();

    // [BUFFERS]
    void LockInput() { mInputMutex.Lock(); }
    void UnlockInput() { mInputMutex.Unlock(); }
    void LockOutput() { mOutput.mutex.Lock(); }
    void UnlockOutput() { mOutput.mutex.Unlock(); }
    // Under the input lock, before appending: drops the consumed front.
    void TrimInput();
    // Takes the input lock, trims and appends; bytes past the input cap
    // are dropped (one warning per stream). False when anything was
    // dropped.
    bool AppendInput(const u8* bytes, u32 count);
    Buffer& GetInput() { return mInput; }
    // Under the output lock: the consumer moves n bytes on.
    void ConsumeOutput(u32 n);
    SNDPCMBlock* GetOutputBlock() { return &mOutput; }
    // Largest input and output kept, in bytes.
    u32 GetInputCap() const;
    u32 GetOutputCap() const;

    // Set by the converter while the output plays on a channel of its own:
    // each step then hands its new bytes to the device through pending.
    void SetOwnChannel(bool on) { mOwnChannel = on; }
    bool HasOwnChannel() const { return mOwnChannel; }

private:
    friend class SNDVoiceCodec;

    bool OpenKind(i32 kind, bool encode);
    void SetOutputFormat();
    void ResetCodec();
    bool RawDecodeStep();
    // Under the output lock, before a step appends.
    void PrepareOwnChannelOutput();
    void FinishOwnChannelOutput();

    SNDDevice* mDevice;
    u32 mControl = 0;
    u32 mMode = 0;
    u32 mInputOffset = 0;
    u32 mOvershoot = 0;
    i32 mPendingInput = 0;
    double mClock = 0.0;
    double mLastStep = 0.0;
    double mLastInterval = 0.0;
    double mCarry = 0.0;
    u8 mChannels = 0;
    u16 mSampleRate = 0;
    float mQuality = 0.0f;
    i32 mKind = kKindNone;
    Buffer mInput;
    Mutex mInputMutex;
    SNDPCMBlock mOutput;
    u8 mAudible = 0;
    u8 mOutputStarted = 0;
    i32 mLeftGain = kUnityGain;
    i32 mRightGain = kUnityGain;
    i32 mGainState = kUnityGain;
    float mNoiseFloor = 0.0f;
    u16 mPeak = 0;
    // Encoder FFT work area: pairs of floats.
    Buffer mWork;
    i16 mPredictor = 0;
    u8 mStepIndex = 0;
    u8 mBlockCounter = 0;
    bool mOwnChannel = false;
    bool mInputWarned = false;
};
