#pragma once

// SNDCaptureBackend: the microphone as the capture layer sees it: mono
// 16-bit samples at one rate. OpenAL's capture extension where the host
// has one (CreateOpenALCaptureBackend); tests feed their own.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class SNDCaptureBackend {
public:
    virtual ~SNDCaptureBackend() = default;

    // Whether the host can capture at all.
    virtual bool IsSupported() const = 0;
    // Opens the default capture device at rate with room for bufferSamples
    // samples; false when it cannot.
    virtual bool Open(u32 rate, u32 bufferSamples) = 0;
    virtual void Close() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Copies up to maxSamples of what was captured since the last read into
    // out; the number copied.
    virtual u32 Read(i16* out, u32 maxSamples) = 0;
};

// OpenAL's capture; IsSupported answers false without the extension.
SNDCaptureBackend* CreateOpenALCaptureBackend();
