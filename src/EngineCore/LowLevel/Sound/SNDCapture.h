#pragma once

// SNDCapture: the sound device's microphone: the capture device and its
// rate, the input level, a spectrum analyser, and recording the captured
// sound into an Ogg Vorbis music that the host's cache stores (or
// streaming it). The device owns it; Update pulls what was captured.
//
// Sections: [CAPTURE] [SPECTRUM] [RECORDING] [ENCODING]
//
// Main thread only. Operations that start or stop something do nothing
// (false) while the device is not initialised or is suspended.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class SNDCaptureBackend;
class SNDDevice;

class SNDCapture {
public:
    static constexpr u32 kDefaultRate = 11025;
    static constexpr u32 kBufferSamples = 16384;
    static constexpr u32 kAnalyzerSize = 2048;
    static constexpr u32 kMaxSpectrumSize = 256;
    // Smallest block the analyser looks at.
    static constexpr u32 kMinSpectrumBlock = 128;
    static constexpr float kDefaultQuality = 0.1f;
    static constexpr u32 kMaxEncodedBytes = 67108864;
    enum class State : u8 { kIdle, kRecording, kStreaming };

    // Takes the backend; null means the host cannot capture.
    SNDCapture(const SNDDevice* device, SNDCaptureBackend* backend);
    ~SNDCapture();
    SNDCapture(const SNDCapture&) = delete;
    SNDCapture& operator=(const SNDCapture&) = delete;

    // [CAPTURE]
    bool IsSupported() const;
    // Snapped down to 44100, 22050, 11025, 8000 or 5000; used at the next
    // start of capture.
    void SetCaptureRate(u32 rate);
    u32 GetCaptureRate() const { return mRate; }
    // Opens the capture device (at the capture rate, else the first
    // standard rate that opens, which becomes the capture rate) and starts
    // it; false stops a recording or stream first, then closes it.
    bool EnableCapture(bool enable);
    bool IsCapturing() const { return mRunning; }
    // Largest absolute sample of the last block / 32768.
    float GetActivityLevel() const { return mActivityLevel; }
    // Reads what the backend captured: level, spectrum, recording.
    void Update();

    // [SPECTRUM]
    bool EnableSpectrumAnalyzer(bool enable);
    bool HasSpectrumAnalyzer() const { return mSpectrumOn; }
    // At most 256.
    void SetSpectrumSize(u32 size) { mSpectrumSize = size < kMaxSpectrumSize ? size : kMaxSpectrumSize; }
    u32 GetSpectrumSize() const { return mSpectrumSize; }
    float GetSpectrumValue(u32 index) const { return index < kMaxSpectrumSize ? mLevels[index] : 0.0f; }

    // [RECORDING]
    // Clamped to [0, 1], NaN gives 0.
    void SetRecordingQuality(float quality);
    float GetRecordingQuality() const { return mQuality; }
    State GetState() const { return mState; }
    // Keeps name + ".mus" as the file name and collects samples from now.
    bool StartRecording(const char* name);
    // Ends a recording or stream; a recording with samples is normalised,
    // encoded and handed to the kernel's cache under its file name.
    void StopRecording();
    bool StartStreaming();
    const String& GetRecordingName() const { return mFileName; }
    u32 GetRecordedSampleCount() const { return mRecording.GetSize() / 2; }

    // [ENCODING]
    // Scales the samples so the largest magnitude becomes 32767, unless
    // they are silent or at full scale already.
    static void NormalizeRecording(i16* samples, u32 count);
    // Mono Ogg Vorbis at rate and VBR quality; false (out untouched past
    // what was written) when the encoder refuses or the output would pass
    // kMaxEncodedBytes.
    static bool EncodeRecording(const i16* samples, u32 count, u32 rate, float quality, Buffer& out);

private:
    bool IsUsable() const;
    void CloseCapture();
    void Analyse(const i16* samples, u32 count);

    const SNDDevice* mDevice;
    SNDCaptureBackend* mBackend;
    u32 mRate = kDefaultRate;
    bool mRunning = false;
    bool mSpectrumOn = false;
    float mActivityLevel = 0.0f;
    u32 mSpectrumSize = kMaxSpectrumSize;
    float mLevels[kMaxSpectrumSize] = {};
    float mQuality = kDefaultQuality;
    State mState = State::kIdle;
    String mFileName;
    Buffer mRecording;  // 16-bit samples
    i16 mBlock[kBufferSamples] = {};
};
