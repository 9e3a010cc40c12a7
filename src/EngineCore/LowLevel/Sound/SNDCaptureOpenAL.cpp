// The capture back-end on OpenAL's ALC_EXT_CAPTURE.

#include <AL/al.h>
#include <AL/alc.h>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDCaptureBackend.h"

namespace {

// Owns at most one open device. With none open, Close, Start and Stop do nothing and Read gives 0.
class SNDCaptureOpenAL : public SNDCaptureBackend {
public:
    ~SNDCaptureOpenAL() override { Close(); }

    bool IsSupported() const override { return alcIsExtensionPresent(nullptr, "ALC_EXT_CAPTURE") == ALC_TRUE; }

    // Closes a device left by an earlier Open first, so its handle is not lost. OpenAL counts the
    // buffer in sample frames, not bytes: 16384 at 11025 Hz holds about 1.5 s.
    bool Open(u32 rate, u32 bufferSamples) override {
        Close();
        mDevice = alcCaptureOpenDevice(nullptr, rate, AL_FORMAT_MONO16, static_cast<ALCsizei>(bufferSamples));
        return mDevice != nullptr;
    }

    void Close() override {
        if (mDevice != nullptr) {
            alcCaptureStop(mDevice);
            alcCaptureCloseDevice(mDevice);
            // Cleared so that a second Close, such as the destructor's, does not close the same
            // handle again.
            mDevice = nullptr;
        }
    }

    void Start() override {
        if (mDevice != nullptr) {
            alcCaptureStart(mDevice);
        }
    }

    void Stop() override {
        if (mDevice != nullptr) {
            alcCaptureStop(mDevice);
        }
    }

    u32 Read(i16* out, u32 maxSamples) override {
        if (mDevice == nullptr) {
            return 0;
        }
        ALCint available = 0;
        alcGetIntegerv(mDevice, ALC_CAPTURE_SAMPLES, 1, &available);
        // alcCaptureSamples fails when asked for more than is available, so the request is cut:
        // 3000 available with room for 16384 reads 3000.
        const u32 count =
            available > 0 ? (static_cast<u32>(available) < maxSamples ? static_cast<u32>(available) : maxSamples) : 0;
        if (count != 0) {
            alcCaptureSamples(mDevice, out, static_cast<ALCsizei>(count));
        }
        return count;
    }

private:
    ALCdevice* mDevice = nullptr;
};

}  // namespace

SNDCaptureBackend* CreateOpenALCaptureBackend() {
    return MEM_NEW(kMemoryTagSounds, SNDCaptureOpenAL);
}
