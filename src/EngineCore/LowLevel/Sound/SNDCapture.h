#pragma once

// SNDCapture: the sound device's microphone: the capture device and its
// rate, the input level, a spectrum analyser, and recording the captured
// sound into an Ogg Vorbis music that the host's cache stores (or
// streaming it). The device owns it; Update pulls what was captured.
//
// Sections: [CAPTURE] [SPECTRUM] [RECORDING] [ENCODING]
//
// Main thread only. Operations that start or stop something do nothing
// (false) while the device is not initialised or is suspended. While
// streaming, captured samples go to an encoding sound stream that the
// device's converter thread encodes; its output is read under its lock.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class FFTransform;
class SNDCaptureBackend;
class SNDDevice;
class SNDStream;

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
    // Recorded samples stop at this many bytes.
    static constexpr u32 kMaxRecordedBytes = 67108864;
    // Bytes handed to the Vorbis encoder at a time.
    static constexpr u32 kEncodePieceBytes = 16384;
    static constexpr u32 kMaxSpectrumBlock = 1024;
    enum class State : u8 { kIdle, kRecording, kStreaming };

    // Takes the backend; null means the host cannot capture.
    SNDCapture(SNDDevice* device, SNDCaptureBackend* backend);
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
    // An encoding stream (one channel, the capture rate, the recording
    // quality) handed to the device's converter; false when it refuses it.
    bool StartStreaming();
    bool IsStreaming() const { return mState == State::kStreaming; }
    // The stream of the last StartStreaming; kept after the stop until the
    // next start or DestroyStream.
    SNDStream* GetStream() const { return mStream; }
    void DestroyStream();
    // The captured data as the device hands it on: the stream's encoded
    // output while there is a stream, else the recorded samples.
    void LockCapturedData();
    void UnlockCapturedData();
    Buffer* GetCapturedData();
    void ClearCapturedData();
    const String& GetRecordingName() const { return mFileName; }
    u32 GetRecordedSampleCount() const { return mRecording.GetSize() / 2; }

    // [ENCODING]
    // Scales the samples so the largest magnitude becomes 32767, unless
    // they are silent or at full scale already (s x 32767 / p in double,
    // clamped to [-32767, 32767], truncated).
    static void NormalizeRecording(i16* samples, u32 count);
    // Mono Ogg Vorbis at rate and VBR quality from 16-bit samples (an odd
    // last byte is dropped), fed in kEncodePieceBytes pieces; the stream
    // serial comes from the current second. False (out emptied) when the
    // encoder refuses or the output would pass kMaxEncodedBytes.
    static bool EncodeRecording(const u8* bytes, u32 byteCount, u32 rate, float quality, Buffer& out);
    static bool EncodeRecording(const i16* samples, u32 count, u32 rate, float quality, Buffer& out) {
        return EncodeRecording(reinterpret_cast<const u8*>(samples), count * 2u, rate, quality, out);
    }
    // The serial a recording made now gets.
    static i32 RecordingSerial();

private:
    bool IsUsable() const;
    void CloseCapture();
    void Analyse(const i16* samples, u32 count);

    SNDDevice* mDevice;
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
    Buffer mRecording;  // 16-bit samples, under mRecordingMutex
    Mutex mRecordingMutex;
    bool mRecordingCapped = false;
    FFTransform* mAnalyzer = nullptr;
    SNDStream* mStream = nullptr;
    i16 mBlock[kBufferSamples] = {};
};
