#pragma once

// SNDDevice: the sound device as the kernel starts and stops it, the
// back-end choice the client may make before it starts, and the volumes
// the client applies from its options.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer;
class NativePlugin;

class SNDDevice {
public:
    virtual ~SNDDevice() = default;
    // Opens the back-end of its type.
    virtual bool Init() { return false; }
    virtual bool IsInitialized() const { return false; }
    // The back-end Init opens (0: none); refused once initialised.
    virtual bool SetType(u32 type) {
        (void)type;
        return !IsInitialized();
    }
    // Volumes in [0, 1].
    virtual void SetMasterVolume(float volume) { (void)volume; }
    virtual void SetSoundVolume(float volume) { (void)volume; }
    virtual void SetMusicVolume(float volume) { (void)volume; }
    virtual void Shutdown() {}

    // What a game asks of the sound device; a silent device ignores it.
    // Muted: listener gain 0; suspended: the audio context is paused.
    virtual void SetMuted(bool on) { (void)on; }
    virtual void SetSuspended(bool on) { (void)on; }
    // Position, forward and up, three floats each.
    virtual void SetListener(const float* position, const float* forward, const float* up) {
        (void)position;
        (void)forward;
        (void)up;
    }
    // Stops recording, every channel and the capture.
    virtual void StopAll() {}
    virtual void SetPositionalEnabled(bool on) { (void)on; }
    // The handle given to native plug-ins; 0 here.
    virtual u32 GetNativeHandle() const { return 0; }
    virtual bool RegisterAudioBackends(NativePlugin* plugin) {
        (void)plugin;
        return true;
    }
    virtual void UnregisterAudioBackends() {}

    // Microphone capture. The capture thread fills the buffer under its
    // lock; readers lock, copy and clear it. Null buffer: no capture.
    virtual bool IsCapturing() const { return false; }
    virtual void LockCaptureBuffer() {}
    virtual void UnlockCaptureBuffer() {}
    virtual Buffer* GetCaptureBuffer() { return nullptr; }
    virtual void ClearCaptureBuffer() {}
    virtual u8 GetCaptureFormat() const { return 1; }
    virtual u16 GetCaptureRate() const { return 0; }
};
