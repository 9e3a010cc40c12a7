#pragma once

// The host's sound recording (--audio-out): the sound device mixes into its
// stereo 16-bit 44100 Hz loopback output, and after each frame the program
// renders that frame's time of sound into a RIFF WAVE file. The file is
// written under a temporary name in the same folder and takes its own name
// when closed.

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class SNDDeviceOpenAL;

class ProgramAudioOut {
public:
    static constexpr u32 kRate = 44100;
    static constexpr u32 kChannels = 2;

    ProgramAudioOut() = default;
    // Closes (and names) an open file.
    ~ProgramAudioOut();
    ProgramAudioOut(const ProgramAudioOut&) = delete;
    ProgramAudioOut& operator=(const ProgramAudioOut&) = delete;

    // Creates the temporary file beside path; false when path is empty or
    // its folder cannot be written.
    bool Open(const char* path);
    bool IsOpen() const { return mFile != nullptr; }
    // The temporary file's path while open.
    const char* GetTemporaryPath() const { return mTemporary; }

    // Opens the device's loopback output; false when it is not that device
    // or the output cannot open.
    static bool OpenDevice(SNDDeviceOpenAL* device);
    // Renders seconds x 44100 frames (the fraction carried to the next
    // call) into the file; silence without a device.
    void Render(SNDDeviceOpenAL* device, float seconds);
    // Renders until the file holds endFrame frames (a fixed game clock:
    // frame k's sound ends at frame floor(k x 44100 / fps)); nothing when
    // it holds them already.
    void RenderUntil(SNDDeviceOpenAL* device, u64 endFrame);
    u64 GetFrames() const { return mFrames; }

    // Writes the sizes into the header and renames the file; false on a
    // write or rename failure.
    bool Close();

private:
    void RenderFrames(SNDDeviceOpenAL* device, u64 frames);

    static constexpr u32 kPathCapacity = 1024;
    static constexpr u32 kChunkFrames = 1024;

    FILE* mFile = nullptr;
    char mPath[kPathCapacity] = {};
    char mTemporary[kPathCapacity + 8] = {};
    u64 mFrames = 0;
    double mCarry = 0.0;
    bool mWriteFailed = false;
};
