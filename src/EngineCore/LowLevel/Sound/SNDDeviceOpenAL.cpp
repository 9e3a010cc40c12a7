#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>
#include <unistd.h>

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDCaptureBackend.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"

namespace {

constexpr u32 kLogSound = 7;
constexpr u32 kLogDebug = 1;
constexpr float kRelativeRolloff = 1e-6f;
// A sound still loading is waited for this long, polled every millisecond.
constexpr float kLoadWaitSeconds = 2.0f;
constexpr u32 kLoadWaitPolls = 2000;

ALCdevice* AsDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* AsContext(void* p) {
    return static_cast<ALCcontext*>(p);
}

float Clamp01(float v) {
    return v <= 0.0f ? 0.0f : (v >= 1.0f ? 1.0f : v);
}

// OpenAL refuses a negative or NaN gain and keeps the old one: 0 instead.
float Gain(float volume, float scale) {
    const float gain = volume * scale;
    return gain > 0.0f && std::isfinite(gain) ? gain : 0.0f;
}

// Finishes a pending load of the sound, waiting at most kLoadWaitSeconds;
// false (one warning) when it is still loading then.
bool WaitForLoad(SNDSound* sound) {
    Timer timer;
    for (u32 polls = 0; !sound->FinishPendingLoad(); ++polls) {
        timer.Update();
        if (polls >= kLoadWaitPolls || timer.GetElapsed() >= kLoadWaitSeconds) {
            Log::WarningF(kLogSound, "Sound '%s' is still loading : not played", sound->GetName().GetText());
            return false;
        }
        usleep(1000);
    }
    return true;
}

const char* OrUnknown(const char* text) {
    return text != nullptr && text[0] != '\0' ? text : "Unknown";
}

}  // namespace

SNDDeviceOpenAL::~SNDDeviceOpenAL() {
    Shutdown();
    MEM_DELETE(mCapture);
}

SNDCapture* SNDDeviceOpenAL::GetCapture() {
    if (mCapture == nullptr) {
        mCapture = MEM_NEW(kMemoryTagSounds, SNDCapture, this, CreateOpenALCaptureBackend());
    }
    return mCapture;
}

void SNDDeviceOpenAL::StopAll() {
    if (mCapture != nullptr) {
        mCapture->StopRecording();
        mCapture->EnableCapture(false);
    }
    StopAllChannels();
}

// [STATE] ---------------------------------------------------------------

bool SNDDeviceOpenAL::SetType(u32 type) {
    if (mInitialized) {
        return false;
    }
    mType = type;
    return true;
}

bool SNDDeviceOpenAL::Init() {
    if (mInitialized) {
        return true;
    }
    if (mType != kTypeOpenAL) {
        return false;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        Log::Warning(kLogSound, "OpenAL could not be initialized.");
        return false;
    }
    mDevice = device;
    mContext = context;
    return StartContext();
}

bool SNDDeviceOpenAL::InitLoopback(u32 rate) {
    if (mInitialized) {
        return true;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open != nullptr && render != nullptr ? open(nullptr) : nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, static_cast<ALCint>(rate), 0};
    ALCcontext* context = device != nullptr ? alcCreateContext(device, attributes) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        Log::Warning(kLogSound, "OpenAL loopback output could not be opened.");
        return false;
    }
    mDevice = device;
    mContext = context;
    mRender = reinterpret_cast<void (*)()>(render);
    return StartContext();
}

bool SNDDeviceOpenAL::StartContext() {
    alGetError();
    Log::Message(kLogSound, "--------------------------------------------");
    Log::MessageF(kLogSound, "SND Driver Vendor : %s", OrUnknown(alGetString(AL_VENDOR)));
    Log::MessageF(kLogSound, "SND Driver : %s", OrUnknown(alGetString(AL_RENDERER)));
    Log::MessageF(kLogSound, "SND Driver Version : %s", OrUnknown(alGetString(AL_VERSION)));
    Log::MessageF(kLogSound, "SND Output default specifier : %s",
                  OrUnknown(alcGetString(AsDevice(mDevice), ALC_DEVICE_SPECIFIER)));
    Log::Message(kLogSound, "--------------------------------------------");
    // freealut reads sound file images; it works on the current context.
    mAlut = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    mSourceCount = 0;
    mNextSoundChannel = kFirstSoundChannel;
    for (u32 i = 0; i < kMaxChannels; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        mSources[i] = source;
        ++mSourceCount;
    }
    alListenerf(AL_GAIN, mMasterVolume);
    mSuspended = false;
    mInitialized = true;
    return true;
}

void SNDDeviceOpenAL::Shutdown() {
    if (!mInitialized) {
        return;
    }
    if (mSuspended) {
        alcMakeContextCurrent(AsContext(mContext));
        alcProcessContext(AsContext(mContext));
        mSuspended = false;
    }
    if (mCapture != nullptr) {
        mCapture->EnableCapture(false);
    }
    StopAllChannels();
    for (u32 i = 0; i < mSourceCount; ++i) {
        if (alIsSource(mSources[i])) {
            alDeleteSources(1, &mSources[i]);
        }
        mSources[i] = 0;
    }
    mSourceCount = 0;
    if (mAlut) {
        alutExit();
        mAlut = false;
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(mContext));
    alcCloseDevice(AsDevice(mDevice));
    mContext = nullptr;
    mDevice = nullptr;
    mRender = nullptr;
    mInitialized = false;
}

void SNDDeviceOpenAL::SetMasterVolume(float volume) {
    if (!mInitialized || mSuspended) {
        return;
    }
    mMasterVolume = Clamp01(volume);
    alListenerf(AL_GAIN, mMasterVolume);
}

void SNDDeviceOpenAL::SetSoundVolume(float volume) {
    if (mInitialized) {
        mSoundVolume = Clamp01(volume);
    }
}

void SNDDeviceOpenAL::SetMusicVolume(float volume) {
    if (mInitialized) {
        mMusicVolume = Clamp01(volume);
    }
}

void SNDDeviceOpenAL::SetMuted(bool on) {
    if (!mInitialized || mSuspended) {
        return;
    }
    alListenerf(AL_GAIN, on ? 0.0f : mMasterVolume);
}

void SNDDeviceOpenAL::SetSuspended(bool on) {
    if (!mInitialized || on == mSuspended) {
        return;
    }
    alGetError();
    if (on) {
        mSuspended = true;
        alcMakeContextCurrent(nullptr);
        alcSuspendContext(AsContext(mContext));
        Log::Message(kLogSound, "Audio device suspended");
    } else {
        alcMakeContextCurrent(AsContext(mContext));
        alcProcessContext(AsContext(mContext));
        mSuspended = false;
        Log::Message(kLogSound, "Audio device resumed");
    }
}

void SNDDeviceOpenAL::SetListener(const float* position, const float* forward, const float* up) {
    if (!mInitialized || mSuspended || position == nullptr || forward == nullptr || up == nullptr) {
        return;
    }
    const ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

// [BUFFERS] -------------------------------------------------------------

bool SNDDeviceOpenAL::CreateSoundBuffer(u32* handle, const u8* bytes, u32 size, bool raw, u32 channels, u32 rate) {
    *handle = 0;
    if (!mInitialized || mSuspended || bytes == nullptr || size == 0 || size > 0x7FFFFFFF) {
        return false;
    }
    alGetError();
    ALuint buffer = 0;
    if (raw) {
        if (rate == 0 || rate > 0x7FFFFFFF) {
            return false;
        }
        alGenBuffers(1, &buffer);
        if (alIsBuffer(buffer)) {
            alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, bytes,
                         static_cast<ALsizei>(size & ~u32{channels == 1 ? 1u : 3u}), static_cast<ALsizei>(rate));
            if (alGetError() != AL_NO_ERROR) {
                alDeleteBuffers(1, &buffer);
                buffer = 0;
            }
        }
    } else if (mAlut) {
        buffer = alutCreateBufferFromFileImage(bytes, static_cast<ALsizei>(size));
    }
    if (buffer != 0) {
        *handle = buffer;
        return true;
    }
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFB) {
        Log::Warning(kLogSound, "MP3 files not supported anymore. Use OGG Vorbis instead.");
    }
    const ALenum error = raw || !mAlut ? alGetError() : alutGetError();
    Log::WarningF(kLogDebug, "SND Driver Error : %d", static_cast<i32>(error));
    return false;
}

void SNDDeviceOpenAL::DeleteSoundBuffer(u32 handle) {
    if (!mInitialized || mSuspended || handle == 0) {
        return;
    }
    for (u32 i = 0; i < mSourceCount; ++i) {
        ALint buffer = 0;
        alGetSourcei(mSources[i], AL_BUFFER, &buffer);
        if (static_cast<u32>(buffer) == handle) {
            // Looping off too, or the channel would count as playing.
            alSourcei(mSources[i], AL_LOOPING, AL_FALSE);
            alSourceStop(mSources[i]);
            alSourcei(mSources[i], AL_BUFFER, 0);
        }
    }
    ALuint name = handle;
    alDeleteBuffers(1, &name);
}

float SNDDeviceOpenAL::GetSoundBufferDuration(u32 handle) const {
    if (!mInitialized || mSuspended || handle == 0) {
        return 0.0f;
    }
    ALint frequency = 0;
    ALint size = 0;
    ALint bits = 0;
    ALint channels = 0;
    alGetBufferi(handle, AL_FREQUENCY, &frequency);
    alGetBufferi(handle, AL_SIZE, &size);
    alGetBufferi(handle, AL_BITS, &bits);
    alGetBufferi(handle, AL_CHANNELS, &channels);
    if (frequency <= 0 || size <= 0 || bits < 8 || channels <= 0) {
        return 0.0f;
    }
    return static_cast<float>(size / (bits / 8)) / static_cast<float>(channels) / static_cast<float>(frequency);
}

// [CHANNELS] ------------------------------------------------------------

bool SNDDeviceOpenAL::Source(i32 channel, u32* source) const {
    if (!mInitialized || mSuspended || channel < 0 || static_cast<u32>(channel) >= mSourceCount) {
        return false;
    }
    *source = mSources[channel];
    return true;
}

bool SNDDeviceOpenAL::IsFree(u32 source) const {
    if (!alIsSource(source)) {
        return false;
    }
    ALint looping = 0;
    ALint state = 0;
    alGetSourcei(source, AL_LOOPING, &looping);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return looping != 1 && (state == AL_STOPPED || state == AL_INITIAL);
}

i32 SNDDeviceOpenAL::PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction,
                               u8 flag, const Vector3* position, float rolloffFactor, float referenceDistance) {
    (void)priority;
    (void)flag;
    if (!mInitialized || mSuspended || sound == nullptr || !WaitForLoad(sound)) {
        return -1;
    }
    i32 channel = -1;
    for (u32 c = mNextSoundChannel; c < mSourceCount && channel < 0; ++c) {
        channel = IsFree(mSources[c]) ? static_cast<i32>(c) : -1;
    }
    for (u32 c = kFirstSoundChannel; c < mNextSoundChannel && c < mSourceCount && channel < 0; ++c) {
        channel = IsFree(mSources[c]) ? static_cast<i32>(c) : -1;
    }
    if (channel < 0) {
        return -1;
    }
    mNextSoundChannel = static_cast<u32>(channel) + 1 >= mSourceCount ? kFirstSoundChannel : static_cast<u32>(channel) + 1;
    const u32 source = mSources[channel];
    const Vector3 origin = {0.0f, 0.0f, 0.0f};
    const Vector3& at = position != nullptr && mPositional ? *position : origin;
    alSource3f(source, AL_POSITION, at.x, at.y, at.z);
    alSourcei(source, AL_SOURCE_RELATIVE, rolloffFactor <= kRelativeRolloff ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_ROLLOFF_FACTOR, rolloffFactor);
    alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->GetBufferHandle()));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, Gain(volume, mSoundVolume));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_SEC_OFFSET, startFraction * sound->GetDuration());
    alSourcePlay(source);
    return channel;
}

void SNDDeviceOpenAL::StopChannel(i32 channel) {
    u32 source = 0;
    if (!Source(channel, &source) || !alIsSource(source)) {
        return;
    }
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourceStop(source);
    alSourceRewind(source);
}

void SNDDeviceOpenAL::StopAllChannels() {
    for (u32 c = 0; c < mSourceCount; ++c) {
        StopChannel(static_cast<i32>(c));
    }
}

bool SNDDeviceOpenAL::PauseChannel(i32 channel, bool pause) {
    u32 source = 0;
    if (!Source(channel, &source)) {
        return false;
    }
    pause ? alSourcePause(source) : alSourcePlay(source);
    return true;
}

bool SNDDeviceOpenAL::IsChannelPlaying(i32 channel) const {
    u32 source = 0;
    if (!Source(channel, &source)) {
        return false;
    }
    // The state first: a playing channel, the common case, needs one query.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        return true;
    }
    ALint looping = 0;
    alGetSourcei(source, AL_LOOPING, &looping);
    return looping == 1;
}

bool SNDDeviceOpenAL::IsChannelPaused(i32 channel) const {
    u32 source = 0;
    if (!Source(channel, &source)) {
        return false;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

float SNDDeviceOpenAL::GetChannelPlaybackProgress(i32 channel) const {
    u32 source = 0;
    if (!IsChannelPlaying(channel) || !Source(channel, &source)) {
        return 0.0f;
    }
    ALint buffer = 0;
    ALint offset = 0;
    ALint size = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    alGetSourcei(source, AL_BYTE_OFFSET, &offset);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    if (size <= 0 || offset <= 0) {
        return 0.0f;
    }
    const float fraction = static_cast<float>(offset) / static_cast<float>(size);
    return fraction > 1.0f ? 1.0f : fraction;
}

void SNDDeviceOpenAL::SetChannelPlaybackProgress(i32 channel, float fraction) {
    u32 source = 0;
    if (!IsChannelPlaying(channel) || !Source(channel, &source)) {
        return;
    }
    ALint buffer = 0;
    ALint size = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    // NaN and negative fractions start at 0.
    const float wanted = fraction > 0.0f ? static_cast<float>(size) * fraction : 0.0f;
    const ALint offset = wanted >= static_cast<float>(size) ? size : static_cast<ALint>(wanted);
    alSourcei(source, AL_BYTE_OFFSET, offset);
}

void SNDDeviceOpenAL::SetChannelVolume(i32 channel, float volume) {
    u32 source = 0;
    if (Source(channel, &source)) {
        alSourcef(source, AL_GAIN, Gain(volume, mSoundVolume));
    }
}

void SNDDeviceOpenAL::SetChannelPitch(i32 channel, float pitch) {
    u32 source = 0;
    if (Source(channel, &source)) {
        alSourcef(source, AL_PITCH, pitch >= 1.0f / 32.0f ? pitch : 1.0f / 32.0f);
    }
}

void SNDDeviceOpenAL::SetChannelLooping(i32 channel, bool loop) {
    u32 source = 0;
    if (Source(channel, &source)) {
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void SNDDeviceOpenAL::SetChannelPosition(i32 channel, const Vector3& position) {
    u32 source = 0;
    if (mPositional && Source(channel, &source)) {
        alSource3f(source, AL_POSITION, position.x, position.y, position.z);
    }
}

void SNDDeviceOpenAL::SetChannelRolloffFactor(i32 channel, float factor) {
    u32 source = 0;
    if (mPositional && Source(channel, &source)) {
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
        alSourcei(source, AL_SOURCE_RELATIVE, factor <= kRelativeRolloff ? AL_TRUE : AL_FALSE);
    }
}

void SNDDeviceOpenAL::SetChannelReferenceDistance(i32 channel, float distance) {
    u32 source = 0;
    if (mPositional && Source(channel, &source)) {
        alSourcef(source, AL_REFERENCE_DISTANCE, distance);
    }
}

// [LOOPBACK] ------------------------------------------------------------

bool SNDDeviceOpenAL::RenderSamples(i16* out, u32 frames) {
    if (!mInitialized || mRender == nullptr || out == nullptr || frames > 0x7FFFFFFF) {
        return false;
    }
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(mRender)(AsDevice(mDevice), out, static_cast<ALCsizei>(frames));
    return true;
}
