/*
 * Plays sounds, music and fed PCM through OpenAL, with one AL source per channel. Short sounds
 * become static AL buffers that PlaySound binds to a free source. Music, PCM blocks and movies
 * take a SNDStreamSlot instead, a ring of AL buffers that Fill loads and Update unqueues and
 * refills. Init or InitLoopback opens the device and StartContext creates the sources; Shutdown
 * frees slots and sources before the context. While suspended no context is current, so buffer
 * deletions wait in mQueuedDeletes.
 */
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngineCore/External/OGGMemoryStream.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDCaptureBackend.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/LowLevel/Sound/SNDPCMBlock.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "EngineCore/LowLevel/Sound/SNDVAG.h"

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
    Timer timer(Timer::kWallClock);
    // The wait ends at 2000 polls or two seconds on the wall clock, whichever comes first.
    // FinishPendingLoad is tried before the first sleep, so a sound that is ready costs no delay.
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

const char* YesNo(bool on) {
    return on ? "Yes" : "No";
}

// Any count other than 1 is treated as stereo, so callers refuse 0 and anything above 2
// beforehand.
ALenum Format16(u32 channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

using DevicePause = void(ALC_APIENTRY*)(ALCdevice*);

}  // namespace

// One streaming slot: an Ogg Vorbis music over its caller's bytes, or a
// PCM hand-over block.
struct SNDStreamSlot {
    // Both are null for music. OpenFedSlot sets one of them, and Fill tests block, then movie,
    // then falls back to ogg.
    SNDPCMBlock* block = nullptr;
    MOVMovie* movie = nullptr;
    OGGMemoryStream ogg;
    // The AL buffers form a ring. startPositions and sizes run parallel to it and hold, for music,
    // where in the decoded stream each buffer began and how many bytes it got.
    ALuint bufferIds[SNDDeviceOpenAL::kSlotBuffers] = {};
    u32 startPositions[SNDDeviceOpenAL::kSlotBuffers] = {};
    u32 sizes[SNDDeviceOpenAL::kSlotBuffers] = {};
    u32 totalBytes = 0;
    // writeIndex is the next ring entry to fill, readIndex the oldest one still queued. They are
    // equal when the ring is empty and also when it is full, so only the queued count tells the
    // two apart.
    u32 writeIndex = 0;
    u32 readIndex = 0;
    i32 channel = -1;
    u32 queuedCount = 0;
    // The music's format, read once.
    u32 channels = 0;
    ALsizei rate = 0;
    // A decoding error was logged for this stream.
    bool failed = false;
};

SNDDeviceOpenAL::SNDDeviceOpenAL() {
    mDeviceMutex.Init();
}

// DestroyConverter is called here too because Shutdown returns early on a device that is not
// initialized. The capture object goes after Shutdown, which still uses it, and the mutex last,
// because FreeAllSlots locks it.
SNDDeviceOpenAL::~SNDDeviceOpenAL() {
    DestroyConverter();
    Shutdown();
    FreeAllSlots();
    MEM_DELETE(mCapture);
    mDeviceMutex.Destroy();
}

// Built on first use, so StopAll, Shutdown and Update have to test mCapture for null.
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

// A second call reports success and leaves the open device alone. On the OpenAL path mDevice and
// mContext are set only once the context is current, so a failed attempt leaves both as they were.
bool SNDDeviceOpenAL::Init() {
    if (mInitialized) {
        return true;
    }
    if (mType != kTypeOpenAL) {
        return InitWithoutBackend();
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

bool SNDDeviceOpenAL::InitWithoutBackend() {
    if (mType != kTypePlaceholder && mType != kTypeSilent) {
        return false;
    }
    mCaps = SNDCapabilities{};
    mInitialized = true;
    return true;
}

// Renders into memory: the mixed output is pulled through RenderSamples. If the device is already
// initialized this returns true and keeps the output that is open, loopback or not.
bool SNDDeviceOpenAL::InitLoopback(u32 rate, u32 channels) {
    if (mInitialized) {
        return true;
    }
    if (mType != kTypeOpenAL || (channels != 1 && channels != 2)) {
        return false;
    }
    // These extension functions are looked up before any device exists. If either is missing,
    // device stays null, so does context, and the failure branch below returns false.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open != nullptr && render != nullptr ? open(nullptr) : nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 static_cast<ALCint>(rate),
                                 0};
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
    // Kept as a generic function pointer, which must be cast back to its real type before the
    // call, as RenderSamples does.
    mRender = reinterpret_cast<void (*)()>(render);
    mLoopbackChannels = channels;
    return StartContext();
}

// Shared tail of Init and InitLoopback; mDevice and mContext must be set and the context current.
// It returns true even when the driver grants no source: mSourceCount is then 0 and Source refuses
// every channel.
bool SNDDeviceOpenAL::StartContext() {
    alGetError();
    ALCdevice* device = AsDevice(mDevice);
    mCaps = SNDCapabilities{};
    mCaps.musicChannelCount = 2;
    mCaps.captureSupported = alcIsExtensionPresent(device, "ALC_EXT_CAPTURE") == ALC_TRUE ? 1 : 0;
    mCaps.canSuspend = 1;
    mCaps.streamsMusic = 1;
    mCaps.decodesOggSounds = 0;
    mCaps.eax20Supported = alIsExtensionPresent("EAX2.0") == AL_TRUE ? 1 : 0;
    mCaps.eax30Supported = alIsExtensionPresent("EAX3.0") == AL_TRUE ? 1 : 0;
    mCaps.eax40Supported = alIsExtensionPresent("EAX4.0") == AL_TRUE ? 1 : 0;
    mCaps.eax50Supported = alIsExtensionPresent("EAX5.0") == AL_TRUE ? 1 : 0;
    Log::Message(kLogSound, "--------------------------------------------");
    Log::MessageF(kLogSound, "SND Driver Vendor : %s", OrUnknown(alGetString(AL_VENDOR)));
    Log::MessageF(kLogSound, "SND Driver : %s", OrUnknown(alGetString(AL_RENDERER)));
    Log::MessageF(kLogSound, "SND Driver Version : %s", OrUnknown(alGetString(AL_VERSION)));
    Log::MessageF(kLogSound, "SND Output default specifier : %s",
                  OrUnknown(alcGetString(device, ALC_DEVICE_SPECIFIER)));
    if (mCaps.captureSupported != 0) {
        Log::MessageF(kLogSound, "SND Capture default specifier : %s",
                      OrUnknown(alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER)));
    }
    Log::Message(kLogSound, "--------------------------------------------");
    Log::MessageF(kLogSound, "SND ASA Support : %s", YesNo(mCaps.asaSupported != 0));
    Log::MessageF(kLogSound, "SND EFX Support : %s", YesNo(mCaps.efxSupported != 0));
    Log::MessageF(kLogSound, "SND EAX 2.0 Support : %s", YesNo(mCaps.eax20Supported != 0));
    Log::MessageF(kLogSound, "SND EAX 3.0 Support : %s", YesNo(mCaps.eax30Supported != 0));
    Log::MessageF(kLogSound, "SND EAX 4.0 Support : %s", YesNo(mCaps.eax40Supported != 0));
    Log::MessageF(kLogSound, "SND EAX 5.0 Support : %s", YesNo(mCaps.eax50Supported != 0));
    // OpenAL Soft's context suspend only defers updates: the device is
    // paused too where it can be.
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        mPauseDevice = reinterpret_cast<void (*)()>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        mResumeDevice = reinterpret_cast<void (*)()>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    mLastMusicParameter = 0.0f;
    // freealut reads sound file images; it works on the current context.
    mAlut = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    mSourceCount = 0;
    mNextSoundChannel = kFirstSoundChannel;
    std::memset(mChannelSlot, 0, sizeof(mChannelSlot));
    // Sources are created one at a time until the driver refuses one, so mSourceCount is what it
    // really grants, at most kMaxChannels. If 32 are granted, channels 0 to 31 are valid.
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

// Does nothing on a device that is not initialized, so it can be called twice. The order matters:
// buffers, capture, channels, slots and sources go while the context is current, then freealut
// ends, and the context and device close last.
void SNDDeviceOpenAL::Shutdown() {
    if (!mInitialized) {
        return;
    }
    CountShutdown();
    // The converter thread opens and closes stream channels: it ends first.
    DestroyConverter();
    if (mType != kTypeOpenAL) {
        mInitialized = false;
        mSuspended = false;
        mCaps = SNDCapabilities{};
        return;
    }
    // A suspended device cannot switch its capture off: it stays open.
    const bool wasSuspended = mSuspended;
    // The AL calls below act on the current context, so it is made current and set processing
    // again first.
    if (mSuspended) {
        alcMakeContextCurrent(AsContext(mContext));
        alcProcessContext(AsContext(mContext));
        if (mResumeDevice != nullptr) {
            reinterpret_cast<DevicePause>(mResumeDevice)(AsDevice(mDevice));
        }
        mSuspended = false;
    }
    // Buffers freed while suspended go with this device: their names mean
    // nothing to the next one.
    DeleteQueuedBuffers();
    if (mCapture != nullptr) {
        if (!wasSuspended) {
            mCapture->EnableCapture(false);
        }
        mCapture->DestroyStream();
    }
    StopAllChannels();
    // The slots' buffers go while the context is still there.
    FreeAllSlots();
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
    // A context should not be current when it is destroyed, and a device cannot close while it
    // still has one.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(mContext));
    alcCloseDevice(AsDevice(mDevice));
    mContext = nullptr;
    mDevice = nullptr;
    mRender = nullptr;
    mPauseDevice = nullptr;
    mResumeDevice = nullptr;
    mLoopbackChannels = 0;
    mCaps = SNDCapabilities{};
    mInitialized = false;
}

// mMasterVolume is kept apart from the listener gain, so SetMuted can silence the output and bring
// the same volume back. Calls while suspended are dropped, not deferred.
void SNDDeviceOpenAL::SetMasterVolume(float volume) {
    if (!mInitialized || mSuspended) {
        return;
    }
    mMasterVolume = Clamp01(volume);
    if (mType == kTypeOpenAL) {
        alListenerf(AL_GAIN, mMasterVolume);
    }
}

// Only stored here: it takes effect when PlaySound or SetChannelVolume next sets a gain, so sounds
// already playing keep theirs.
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
    if (!Live()) {
        return;
    }
    alListenerf(AL_GAIN, on ? 0.0f : mMasterVolume);
}

// A call that matches the present state returns at once, so suspends do not nest: two of them need
// one resume. Resuming makes the context current before DeleteQueuedBuffers, whose AL calls depend
// on it.
void SNDDeviceOpenAL::SetSuspended(bool on) {
    if (!mInitialized || mCaps.canSuspend == 0 || on == mSuspended) {
        return;
    }
    alGetError();
    if (on) {
        mSuspended = true;
        alcMakeContextCurrent(nullptr);
        alcSuspendContext(AsContext(mContext));
        if (mPauseDevice != nullptr) {
            reinterpret_cast<DevicePause>(mPauseDevice)(AsDevice(mDevice));
        }
        Log::Message(kLogSound, "Audio device suspended");
    } else {
        if (mResumeDevice != nullptr) {
            reinterpret_cast<DevicePause>(mResumeDevice)(AsDevice(mDevice));
        }
        alcMakeContextCurrent(AsContext(mContext));
        alcProcessContext(AsContext(mContext));
        mSuspended = false;
        DeleteQueuedBuffers();
        Log::Message(kLogSound, "Audio device resumed");
    }
}

// [BUFFERS] -------------------------------------------------------------

namespace {

// A buffer of 16-bit PCM; 0 with the AL error in *error on failure.
ALuint MakePCMBuffer(const void* bytes, u32 size, u32 channels, u32 rate, ALenum* error) {
    // size must be whole frames and at most 0x7FFFFFFF, because ALsizei is signed. When the data
    // is refused, the new buffer is deleted and the error of that delete dropped, so *error still
    // names the refusal.
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    *error = alGetError();
    if (!alIsBuffer(buffer)) {
        return 0;
    }
    alBufferData(buffer, Format16(channels), bytes, static_cast<ALsizei>(size), static_cast<ALsizei>(rate));
    *error = alGetError();
    if (*error != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        alGetError();
        return 0;
    }
    return buffer;
}

bool IsVAG(const u8* bytes, u32 size) {
    return size >= 4 && std::memcmp(bytes, "VAGp", 4) == 0;
}

// Assembled byte by byte, so neither alignment nor the machine's byte order matters: 0x10 0x02
// 0x00 0x00 reads as 528.
u32 ReadLE32(const u8* at) {
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16 |
           static_cast<u32>(at[3]) << 24;
}
u32 ReadBE32(const u8* at) {
    return static_cast<u32>(at[0]) << 24 | static_cast<u32>(at[1]) << 16 | static_cast<u32>(at[2]) << 8 |
           static_cast<u32>(at[3]);
}

// freealut trusts the sizes a WAV or AU image states: false when one runs
// past the image.
bool SizesFitTheImage(const u8* bytes, u32 size) {
    // A RIFF image has a 12-byte header, then chunks of a 4-byte tag, a 4-byte length and a body.
    // From at = 12, a chunk of length 5 puts the next one at 12 + 8 + 5 + 1 = 26.
    if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) {
        if (size < 12) {
            return false;
        }
        // freealut reads chunks until the data chunk: it must be there.
        for (u64 at = 12; at < size;) {
            if (size - at < 8) {
                return false;
            }
            const u64 length = ReadLE32(bytes + at + 4);
            // The 8 bytes of the chunk header are known to fit, so size - at - 8 cannot wrap.
            if (length > size - at - 8) {
                return false;
            }
            if (std::memcmp(bytes + at, "data", 4) == 0) {
                return true;
            }
            // Chunks are padded to even sizes.
            at += 8 + length + (length & 1);
        }
        return false;
    }
    // The fields of a .snd image are big-endian and its header takes at least 24 bytes. The sum is
    // made in 64 bits, so a large offset and length cannot wrap to a small value. A length of
    // 0xFFFFFFFF is accepted without the end check.
    if (size >= 4 && std::memcmp(bytes, ".snd", 4) == 0) {
        if (size < 24) {
            return false;
        }
        const u64 offset = ReadBE32(bytes + 4);
        const u64 length = ReadBE32(bytes + 8);
        return offset >= 24 && offset <= size && (length == 0xFFFFFFFFu || offset + length <= size);
    }
    return true;
}

}  // namespace

// A code that is not in the table is printed as a number, so 5 gives "SND Driver Error : 5". Text
// longer than capacity is cut and still ends with a zero.
void SNDDeviceOpenAL::FormatDriverError(i32 code, char* out, u32 capacity) {
    static const struct {
        i32 code;
        const char* text;
    } kTexts[] = {
        {0x200, "ALUT ran out of memory."},
        {0x203, "ALUT has not been initialised."},
        {0x204, "There is no current AL context."},
        {0x205, "There was already an AL error on entry to alutCreateBufferFromFileImage."},
        {0x206, "There was already an ALC error on entry to alutCreateBufferFromFileImage."},
        {0x20C, "There was an error generating an AL buffer."},
        {0x20D, "There was an error passing buffer data to AL."},
        {0x20F, "Unsupported file type."},
        {0x210, "Unsupported mode within an otherwise usable file type."},
        {0x211, "The sound data was corrupt or truncated."},
        {0xA001, "AL_INVALID_NAME"},
        {0xA002, "AL_INVALID_ENUM"},
        {0xA003, "AL_INVALID_VALUE"},
        {0xA004, "AL_INVALID_OPERATION"},
        {0xA005, "AL_OUT_OF_MEMORY"},
    };
    if (out == nullptr || capacity == 0) {
        return;
    }
    for (const auto& entry : kTexts) {
        if (entry.code == code) {
            std::snprintf(out, capacity, "SND Driver Error : %s", entry.text);
            return;
        }
    }
    std::snprintf(out, capacity, "SND Driver Error : %d", code);
}

// Makes a static AL buffer from one of three inputs: raw PCM in the given format, a VAG image
// decoded here, or a file image left to freealut. *handle becomes the buffer name on success and 0
// on failure. In silent mode nothing is created: the result only says whether there was data, and
// *handle is left alone.
bool SNDDeviceOpenAL::CreateSoundBuffer(u32* handle, const u8* bytes, u32 size, bool raw, u32 channels, u32 rate) {
    if (mInitialized && !mSuspended && mType == kTypeSilent) {
        return bytes != nullptr && size != 0;
    }
    *handle = 0;
    if (!Live() || bytes == nullptr || size == 0 || size > 0x7FFFFFFF) {
        return false;
    }
    alGetError();
    ALuint buffer = 0;
    ALenum error = AL_NO_ERROR;
    if (raw) {
        // Buffers are mono or stereo.
        if (rate == 0 || rate > 0x7FFFFFFF || channels == 0 || channels > 2) {
            return false;
        }
        // Whole frames only.
        const u32 frameBytes = channels == 1 ? 2 : 4;
        // A stereo frame takes 4 bytes, so 1003 bytes are cut to 1000; mono would keep 1002.
        const u32 whole = size - size % frameBytes;
        if (whole == 0) {
            return false;
        }
        buffer = MakePCMBuffer(bytes, whole, channels, rate, &error);
    } else if (IsVAG(bytes, size)) {
        Buffer decoded;
        u32 written = 0;
        // Eight output bytes are allowed per input byte. The product is made in 64 bits because a
        // size of 0x20000000 would give 0 in 32; sizes above 0x0FFFFFFF are turned away here.
        const u64 capacity = static_cast<u64>(size) * 8;
        if (capacity <= 0x7FFFFFFF && decoded.SetCapacity(static_cast<u32>(capacity)) &&
            DecodeVAG(bytes, size, static_cast<u32>(capacity), decoded.GetData(), &written) && written > 0) {
            buffer = MakePCMBuffer(decoded.GetData(), written, 1, 44100, &error);
        }
    } else if (mAlut) {
        // freealut reads a few bytes past short WAV prefixes: a copy with
        // zero slack.
        constexpr u32 kSlack = 64;
        Buffer image;
        if (!SizesFitTheImage(bytes, size)) {
            error = ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA;
        } else if (image.SetCapacity(size + kSlack)) {
            std::memcpy(image.GetData(), bytes, size);
            std::memset(image.GetData() + size, 0, kSlack);
            buffer = alutCreateBufferFromFileImage(image.GetData(), static_cast<ALsizei>(size));
            error = alutGetError();
            // The AL error is asked for only when freealut has none. FormatDriverError takes
            // either, as the codes in its table do not overlap.
            if (error == ALUT_ERROR_NO_ERROR) {
                error = alGetError();
            }
        } else {
            error = ALUT_ERROR_OUT_OF_MEMORY;
        }
    } else {
        error = ALUT_ERROR_INVALID_OPERATION;
    }
    if (buffer != 0) {
        *handle = buffer;
        return true;
    }
    // This only adds a clearer message for data that starts like an MP3 frame; the creation has
    // failed either way.
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFB) {
        Log::Warning(kLogSound, "MP3 files not supported anymore. Use OGG Vorbis instead.");
    }
    char line[128];
    FormatDriverError(static_cast<i32>(error), line, sizeof(line));
    Log::Warning(kLogDebug, line);
    return false;
}

void SNDDeviceOpenAL::DeleteSoundBuffer(u32 handle) {
    if (handle == 0) {
        return;
    }
    if (mInitialized && mSuspended && mType == kTypeOpenAL) {
        // The context is not current: deleted on resume, else it would
        // stay until the device closes (as it does when the queue cannot
        // grow).
        mQueuedDeletes.Add(handle);
        return;
    }
    if (Live()) {
        DeleteBufferNow(handle);
    }
}

void SNDDeviceOpenAL::DeleteQueuedBuffers() {
    for (u32 i = 0; i < mQueuedDeletes.GetCount(); ++i) {
        DeleteBufferNow(mQueuedDeletes[i]);
    }
    mQueuedDeletes.Clear(true);
}

// OpenAL refuses to delete a buffer that is attached to a source, or to change the buffer of a
// source that is playing. Each source holding this one is therefore stopped, then detached, and
// only then is the name deleted. A context must be current.
void SNDDeviceOpenAL::DeleteBufferNow(u32 handle) {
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

// Works from what AL reports for the buffer: 176400 bytes of 16-bit stereo at 44100 Hz are 88200
// samples or 44100 frames, so 1 second. Bits below 8 are refused because bits / 8 would be a zero
// divisor.
float SNDDeviceOpenAL::GetSoundBufferDuration(u32 handle) const {
    if (!Live() || handle == 0) {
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
    // Maps a channel number to its AL source; *source is written only on success. Look the source
    // up afresh rather than keeping it, because StopChannel can replace the one behind a channel.
    if (!Live() || channel < 0 || static_cast<u32>(channel) >= mSourceCount) {
        return false;
    }
    *source = mSources[channel];
    return true;
}

// A looping source is not free, whatever its state, and neither is a paused one, so a paused sound
// keeps its channel.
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

// Picks a free source and sets its properties anew, since it may carry values from its last use. A
// pending load is waited for first, so the call can block for about two seconds. Returns the
// channel, or -1 when the load is not finished or no source is free.
i32 SNDDeviceOpenAL::PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction, u8 flag,
                               const Vector3* position, float rolloffFactor, float referenceDistance) {
    (void)priority;
    (void)flag;
    if (!mInitialized || mSuspended || sound == nullptr || !WaitForLoad(sound) || !Live()) {
        return -1;
    }
    i32 channel = -1;
    // The search starts behind the channel used last and then wraps to kFirstSoundChannel, so
    // channels are used in turn. With 32 sources, taking channel 31 sets mNextSoundChannel back to
    // kFirstSoundChannel.
    for (u32 c = mNextSoundChannel; c < mSourceCount && channel < 0; ++c) {
        channel = IsFree(mSources[c]) ? static_cast<i32>(c) : -1;
    }
    for (u32 c = kFirstSoundChannel; c < mNextSoundChannel && c < mSourceCount && channel < 0; ++c) {
        channel = IsFree(mSources[c]) ? static_cast<i32>(c) : -1;
    }
    if (channel < 0) {
        return -1;
    }
    mNextSoundChannel =
        static_cast<u32>(channel) + 1 >= mSourceCount ? kFirstSoundChannel : static_cast<u32>(channel) + 1;
    const u32 source = mSources[channel];
    const Vector3 origin = {0.0f, 0.0f, 0.0f};
    const Vector3& at = position != nullptr && mPositional ? *position : origin;
    alSource3f(source, AL_POSITION, at.x, at.y, at.z);
    // A relative source is placed with respect to the listener, so a sound without rolloff at the
    // origin is heard the same wherever the listener stands.
    alSourcei(source, AL_SOURCE_RELATIVE, rolloffFactor <= kRelativeRolloff ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_ROLLOFF_FACTOR, rolloffFactor);
    alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->GetBufferHandle()));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, Gain(volume, mSoundVolume));
    alSourcef(source, AL_PITCH, 1.0f);
    // The offset counts within the attached buffer, so it comes after AL_BUFFER; set before the
    // play, it becomes the starting point. A fraction of 0.25 of an 8 second sound starts at 2
    // seconds.
    alSourcef(source, AL_SEC_OFFSET, startFraction * sound->GetDuration());
    alSourcePlay(source);
    return channel;
}

// Brings a channel back to a state IsFree accepts and unbinds the music slot playing on it.
// Looping is switched off as well, because IsFree and IsChannelPlaying count a looping source as
// in use even when it has stopped.
void SNDDeviceOpenAL::StopChannel(i32 channel) {
    u32 source = 0;
    if (!Source(channel, &source) || !alIsSource(source)) {
        return;
    }
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourceStop(source);
    alSourceRewind(source);
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) {
        // A new source drops the queue.
        ALuint name = source;
        alDeleteSources(1, &name);
        ALuint fresh = 0;
        alGenSources(1, &fresh);
        // The channel number stays while the source behind it changes, and the new source has
        // default gain, pitch and position.
        mSources[channel] = fresh;
        alGetError();
    }
    // Only PlayMusic enters a slot in mChannelSlot, so this concerns music. The ring is emptied
    // and the decoder rewound for the next PlayMusic.
    if (SNDStreamSlot* slot = mChannelSlot[channel]) {
        slot->readIndex = 0;
        slot->writeIndex = 0;
        slot->channel = -1;
        slot->queuedCount = 0;
        slot->ogg.Rewind();
        mChannelSlot[channel] = nullptr;
    }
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

void SNDDeviceOpenAL::PauseAllChannels(bool pause) {
    for (u32 c = 0; c < mSourceCount; ++c) {
        PauseChannel(static_cast<i32>(c), pause);
    }
}

// Sets the gain directly on sounds and music alike, without the sound or music volume; a later
// SetChannelVolume or SetMusicChannelVolume replaces it for its channel.
void SNDDeviceOpenAL::SetAllChannelsGain(float gain) {
    if (!Live()) {
        return;
    }
    const float kept = gain > 0.0f && std::isfinite(gain) ? gain : 0.0f;
    for (u32 c = 0; c < mSourceCount; ++c) {
        alSourcef(mSources[c], AL_GAIN, kept);
    }
}

void SNDDeviceOpenAL::SetMusicParameter(float value) {
    if (Live() && !(std::fabs(value - mLastMusicParameter) < 1e-6f)) {
        mLastMusicParameter = value;
    }
}

// A paused channel counts as playing, and so does a looping one that has stopped; IsChannelPaused
// tells a pause apart.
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

// A channel that is not playing gives 0. A static sound is measured by its byte offset, while
// music moves in steps of one buffer, because its place is taken from the slot's ring.
float SNDDeviceOpenAL::GetChannelPlaybackProgress(i32 channel) const {
    u32 source = 0;
    if (!IsChannelPlaying(channel) || !Source(channel, &source)) {
        return 0.0f;
    }
    ALint buffer = 0;
    ALint offset = 0;
    ALint size = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    const SNDStreamSlot* slot = mChannelSlot[channel];
    if (slot != nullptr && slot->block == nullptr) {
        // Music: the start of the oldest queued buffer plus its size; not
        // clamped. OpenAL names no buffer for a streaming source: the size
        // is the slot's own.
        if (slot->totalBytes == 0) {
            return 0.0f;
        }
        // If the oldest buffer starts at byte 65536 and holds 32768 of 393216 bytes in total, the
        // result is 98304 / 393216 = 0.25. It changes when Update unqueues a buffer and advances
        // readIndex.
        const double played = static_cast<double>(slot->startPositions[slot->readIndex]) + slot->sizes[slot->readIndex];
        return static_cast<float>(played / static_cast<double>(slot->totalBytes));
    }
    alGetSourcei(source, AL_BYTE_OFFSET, &offset);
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
    // The comparison is made in float before the cast, so a huge fraction ends at size instead of
    // overflowing the integer. For 1000 bytes, 0.25 gives 250 and 3.0 gives 1000.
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
        // A pitch must be above zero, so 1/32 is the floor. NaN fails the comparison and ends
        // there too.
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
        // The relative flag follows the factor by the same rule as in PlaySound, so the two must
        // be changed together.
        alSourcei(source, AL_SOURCE_RELATIVE, factor <= kRelativeRolloff ? AL_TRUE : AL_FALSE);
    }
}

void SNDDeviceOpenAL::SetChannelReferenceDistance(i32 channel, float distance) {
    u32 source = 0;
    if (mPositional && Source(channel, &source)) {
        alSourcef(source, AL_REFERENCE_DISTANCE, distance);
    }
}

// [STREAMS] -------------------------------------------------------------

i32 SNDDeviceOpenAL::FreeSlot() const {
    // Gives the lowest free index, or -1 when the table is full. The caller holds mDeviceMutex
    // until the slot is entered, or two threads could be given the same index.
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (mSlots[i] == nullptr) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

// Opens the Ogg data and reserves a slot with its AL buffers, which stay empty until PlayMusic.
// Handles are the slot index plus 1, so slot 0 is handle 1 and 0 never names a stream. In silent
// mode it returns true and leaves *handle unchanged.
bool SNDDeviceOpenAL::CreateMusicStream(i32* handle, const u8* bytes, u32 size) {
    if (!mInitialized || mSuspended) {
        return false;
    }
    if (mType == kTypeSilent) {
        return true;
    }
    if (mType != kTypeOpenAL || handle == nullptr || bytes == nullptr || size <= 3 ||
        std::memcmp(bytes, "OggS", 4) != 0) {
        return false;
    }
    LockGuard guard(mDeviceMutex);
    const i32 index = FreeSlot();
    if (index < 0) {
        return false;
    }
    SNDStreamSlot* slot = MEM_NEW(kMemoryTagSounds, SNDStreamSlot);
    if (slot == nullptr) {
        return false;
    }
    if (!slot->ogg.Open(bytes, size)) {
        MEM_DELETE(slot);
        return false;
    }
    const i32 total = slot->ogg.GetPCMSize();
    const i32 channels = slot->ogg.GetChannels();
    // Checked before any AL buffer exists, so a refusal only has to close the decoder and delete
    // the slot.
    if (channels < 1 || channels > 2 || slot->ogg.GetRate() <= 0) {
        // Buffers are mono or stereo.
        slot->ogg.Close();
        MEM_DELETE(slot);
        return false;
    }
    if (total < 0 || static_cast<u32>(total) >= kMaxDecodedBytes) {
        Log::WarningF(kLogSound, "Music stream is too large once decoded (%u bytes)", static_cast<u32>(total));
        slot->ogg.Close();
        MEM_DELETE(slot);
        return false;
    }
    alGetError();
    alGenBuffers(static_cast<ALsizei>(kSlotBuffers), slot->bufferIds);
    alGetError();
    slot->totalBytes = static_cast<u32>(total);
    slot->channels = static_cast<u32>(slot->ogg.GetChannels());
    slot->rate = slot->ogg.GetRate();
    slot->channel = -1;
    mSlots[index] = slot;
    *handle = index + 1;
    return true;
}

// The caller holds mDeviceMutex and a context is current. StopChannel comes first because buffers
// still queued on a source cannot be deleted.
void SNDDeviceOpenAL::FreeSlotAt(u32 index) {
    SNDStreamSlot* slot = mSlots[index];
    if (slot == nullptr) {
        return;
    }
    if (slot->channel >= 0) {
        StopChannel(slot->channel);
    }
    // For music StopChannel has normally set channel to -1 already. A fed slot is not entered in
    // mChannelSlot, so StopChannel leaves its channel set.
    if (slot->channel >= 0 && static_cast<u32>(slot->channel) < kMaxChannels) {
        mChannelSlot[slot->channel] = nullptr;
    }
    alDeleteBuffers(static_cast<ALsizei>(kSlotBuffers), slot->bufferIds);
    alGetError();
    slot->ogg.Close();
    MEM_DELETE(slot);
    mSlots[index] = nullptr;
}

// Shutdown calls this while the context still exists, so AL buffers can go too. The destructor
// calls it again after Shutdown, when mContext is null and no AL call may be made.
void SNDDeviceOpenAL::FreeAllSlots() {
    LockGuard guard(mDeviceMutex);
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (mSlots[i] != nullptr && mContext != nullptr) {
            FreeSlotAt(i);
        } else if (mSlots[i] != nullptr) {
            // No context left: only the memory.
            MEM_DELETE(mSlots[i]);
            mSlots[i] = nullptr;
        }
    }
}

void SNDDeviceOpenAL::ReleaseMusicStream(i32 handle) {
    if (!Live() || handle < 1 || handle > static_cast<i32>(kSlotCount)) {
        return;
    }
    LockGuard guard(mDeviceMutex);
    FreeSlotAt(static_cast<u32>(handle - 1));
}

float SNDDeviceOpenAL::GetMusicStreamDuration(i32 handle) const {
    if (!Live() || handle < 1 || handle > static_cast<i32>(kSlotCount) || mSlots[handle - 1] == nullptr) {
        return 0.0f;
    }
    return mSlots[handle - 1]->ogg.GetDuration();
}

float SNDDeviceOpenAL::GetMusicStreamTime(i32 handle) const {
    if (!Live() || handle < 1 || handle > static_cast<i32>(kSlotCount) || mSlots[handle - 1] == nullptr) {
        return 0.0f;
    }
    return mSlots[handle - 1]->ogg.GetTimePosition();
}

// Loads one AL buffer from the slot's data and returns false when there is nothing to queue.
// buffer must be bufferIds[writeIndex], since the music branch records position and size under
// that index. The caller queues the buffer and advances writeIndex only on true.
bool SNDDeviceOpenAL::Fill(SNDStreamSlot& slot, u32 buffer) {
    if (SNDPCMBlock* block = slot.block) {
        LockGuard guard(block->mutex);
        if (block->pending == 0 || block->channels == 0 || block->channels > 2 || block->rate == 0) {
            return false;
        }
        const u32 frameBytes = block->channels * 2u;
        // The smaller of pending and the data size is used, cut to whole frames: 4099 stereo bytes
        // become 4096. Clearing pending marks the block as taken, so the same bytes are not queued
        // twice.
        u32 bytes = block->pending <= block->data.GetSize() ? block->pending : block->data.GetSize();
        bytes -= bytes % frameBytes;
        block->pending = 0;
        if (bytes == 0) {
            return false;
        }
        alBufferData(buffer, Format16(block->channels), block->data.GetData(), static_cast<ALsizei>(bytes),
                     block->rate);
        return alGetError() == AL_NO_ERROR;
    }
    if (MOVMovie* movie = slot.movie) {
        if (!movie->IsAudioReady()) {
            return false;
        }
        // Every path from here leaves through UnlockAudio. The samples are used only under this
        // lock, and alBufferData copies them, so ClearAudio can follow at once.
        movie->LockAudio();
        u32 count = 0;
        const i16* samples = movie->GetAudioSamples(&count);
        const u32 channels = movie->GetAudioChannelCount();
        const u32 rate = movie->GetAudioSampleRate();
        bool filled = false;
        if (samples == nullptr || count == 0 || rate == 0 || channels == 0) {
            // Nothing to give.
        } else if (channels > 2) {
            Log::Warning(0, "Too many audio channels (1 or 2 supported)");
        } else {
            // count is in single samples over all channels, 2 bytes each: 1001 stereo samples lose
            // the odd one and give 2000 bytes.
            const u32 bytes = (count - count % channels) * 2;
            if (bytes > 0 && bytes <= 0x7FFFFFFF && rate <= 0x7FFFFFFF) {
                alBufferData(buffer, Format16(channels), samples, static_cast<ALsizei>(bytes),
                             static_cast<ALsizei>(rate));
                filled = alGetError() == AL_NO_ERROR;
            }
            movie->ClearAudio();
        }
        movie->UnlockAudio();
        return filled;
    }
    // After a decoding error the stream gives nothing more, so the warning is logged once and not
    // on every Update.
    if (slot.failed) {
        return false;
    }
    u8 pcm[kStreamBufferBytes];
    const i32 start = slot.ogg.GetPCMPosition();
    const i32 read = slot.ogg.Read(pcm, static_cast<i32>(kStreamBufferBytes));
    if (read < 0) {
        Log::Warning(kLogSound, "Music stream could not be decoded");
        slot.failed = true;
        return false;
    }
    const u32 frameBytes = slot.channels == 1 ? 2 : 4;
    const u32 bytes = static_cast<u32>(read) - static_cast<u32>(read) % frameBytes;
    if (bytes == 0) {
        return false;
    }
    alBufferData(buffer, Format16(slot.channels), pcm, static_cast<ALsizei>(bytes), slot.rate);
    slot.startPositions[slot.writeIndex] = static_cast<u32>(start > 0 ? start : 0);
    slot.sizes[slot.writeIndex] = bytes;
    // A read that does not fill the buffer is taken as the end of the music. Rewinding makes the
    // next Fill begin at the start, which is how music loops.
    if (static_cast<u32>(read) < kStreamBufferBytes) {
        slot.ogg.Rewind();
    }
    return true;
}

// Starts a stream on the channel with its slot's index: handle 3 uses slot 2 and channel 2.
// startPosition is a fraction of the decoded size. The ring is filled here before the source
// plays, and Update keeps it filled from then on.
i32 SNDDeviceOpenAL::PlayMusic(SNDMusic* music, float volume, float startPosition) {
    if (!Live() || music == nullptr) {
        return -1;
    }
    const i32 handle = music->GetStreamHandle();
    if (handle < 1 || handle > static_cast<i32>(kSlotCount) || mSlots[handle - 1] == nullptr) {
        return -1;
    }
    SNDStreamSlot& slot = *mSlots[handle - 1];
    const i32 channel = handle - 1;
    // Stopping comes before the binding below, because StopChannel unbinds the slot; it also
    // rewinds the decoder, so a restart does not go on from the old position.
    if (slot.channel >= 0) {
        StopChannel(slot.channel);
    }
    slot.channel = channel;
    mChannelSlot[channel] = &slot;
    if (startPosition > 1e-6f) {
        // The target is a byte position in decoded PCM: 0.25 of 1000000 bytes is 250000. Double is
        // used because float cannot hold every whole number above 16777216.
        const double target = static_cast<double>(slot.totalBytes) * static_cast<double>(startPosition);
        slot.ogg.SeekPCMBytes(SaturateCast<i32>(target));
    }
    slot.queuedCount = 0;
    slot.readIndex = 0;
    slot.writeIndex = 0;
    alGetError();
    // Stops early when Fill has no more data. After a full round writeIndex wraps to 0, the entry
    // that will be played and freed first.
    while (slot.queuedCount < kSlotBuffers && Fill(slot, slot.bufferIds[slot.writeIndex])) {
        ++slot.queuedCount;
        slot.writeIndex = slot.queuedCount % kSlotBuffers;
    }
    if (static_cast<u32>(channel) >= mSourceCount) {
        return channel;
    }
    const ALuint source = mSources[channel];
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // Attaching buffer 0 empties the source, since one that holds a static buffer refuses a queue.
    // Looping stays off because a looping queue reports no buffer as processed, and Update could
    // not refill it.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    if (slot.queuedCount > 0) {
        alSourceQueueBuffers(source, static_cast<ALsizei>(slot.queuedCount), slot.bufferIds);
    }
    alSourcef(source, AL_GAIN, Gain(volume, mMusicVolume));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcePlay(source);
    alGetError();
    return channel;
}

void SNDDeviceOpenAL::SetMusicChannelVolume(i32 channel, float volume) {
    u32 source = 0;
    if (Source(channel, &source)) {
        alSourcef(source, AL_GAIN, Gain(volume, mMusicVolume));
    }
}

// No data is queued here: Update calls Fill and starts the source once there is some. The slot is
// not entered in mChannelSlot, so StopChannel leaves its ring indexes alone.
bool SNDDeviceOpenAL::OpenFedSlot(SNDPCMBlock* block, MOVMovie* movie) {
    LockGuard guard(mDeviceMutex);
    const i32 index = FreeSlot();
    if (index < 0) {
        return false;
    }
    SNDStreamSlot* slot = MEM_NEW(kMemoryTagSounds, SNDStreamSlot);
    if (slot == nullptr) {
        return false;
    }
    slot->block = block;
    slot->movie = movie;
    alGetError();
    alGenBuffers(static_cast<ALsizei>(kSlotBuffers), slot->bufferIds);
    alGetError();
    slot->channel = index;
    mSlots[index] = slot;
    if (static_cast<u32>(index) < mSourceCount) {
        const ALuint source = mSources[index];
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_BUFFER, 0);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_GAIN, 1.0f);
        alSourcef(source, AL_PITCH, 1.0f);
        alSourcePlay(source);
        alSourcePause(source);
        alGetError();
    }
    return true;
}

bool SNDDeviceOpenAL::OpenStreamChannel(SNDPCMBlock* block) {
    return Live() && block != nullptr && OpenFedSlot(block, nullptr);
}

bool SNDDeviceOpenAL::AddMovie(MOVMovie* movie) {
    return Live() && movie != nullptr && movie->HasVorbisStream() && OpenFedSlot(nullptr, movie);
}

// Must run before the movie is destroyed: until its slot is freed, Update goes on calling the
// movie through it.
void SNDDeviceOpenAL::RemoveMovie(MOVMovie* movie) {
    if (!Live() || movie == nullptr) {
        return;
    }
    LockGuard guard(mDeviceMutex);
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (mSlots[i] != nullptr && mSlots[i]->movie == movie) {
            FreeSlotAt(i);
            return;
        }
    }
}

float SNDDeviceOpenAL::GetMovieAudioBufferedTime(MOVMovie* movie) const {
    if (!Live() || movie == nullptr) {
        return 0.0f;
    }
    for (const SNDStreamSlot* slot : mSlots) {
        if (slot != nullptr && slot->movie == movie) {
            // Every queued buffer counts as kStreamBufferBytes, whatever Fill put into it, so the
            // result is an estimate. For 48000 Hz stereo the divisor is 2 * 48000 * 2 = 192000
            // bytes per second.
            const double perSecond =
                static_cast<double>(movie->GetAudioChannelCount()) * movie->GetAudioSampleRate() * 2;
            return perSecond > 0.0 ? static_cast<float>(slot->queuedCount * kStreamBufferBytes / perSecond) : 0.0f;
        }
    }
    return 0.0f;
}

// The block has to outlive its slot, because Fill locks the block's mutex whenever Update finds
// room in the ring.
void SNDDeviceOpenAL::CloseStreamChannel(SNDPCMBlock* block) {
    if (!Live() || block == nullptr) {
        return;
    }
    LockGuard guard(mDeviceMutex);
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (mSlots[i] != nullptr && mSlots[i]->block == block) {
            FreeSlotAt(i);
            return;
        }
    }
}

// Has to be called often enough that no queue runs dry. mDeviceMutex is held throughout, so slots
// are not opened or freed meanwhile. The listener moves only if all three vectors are given.
void SNDDeviceOpenAL::Update(const float* position, const float* forward, const float* up) {
    if (!Live()) {
        return;
    }
    LockGuard guard(mDeviceMutex);
    if (position != nullptr && forward != nullptr && up != nullptr) {
        const ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (u32 i = 0; i < kSlotCount; ++i) {
        SNDStreamSlot* slot = mSlots[i];
        if (slot == nullptr || slot->channel < 0 || static_cast<u32>(slot->channel) >= mSourceCount) {
            continue;
        }
        const ALuint source = mSources[slot->channel];
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 0) {
            ALuint done[kSlotBuffers];
            // Capped to the size of done. The names returned are not needed, because buffers come
            // back in the order they were queued: in a ring of 4, readIndex 3 with 2 buffers done
            // becomes 1.
            const ALsizei count = processed < static_cast<ALint>(kSlotBuffers) ? processed : kSlotBuffers;
            alSourceUnqueueBuffers(source, count, done);
            slot->readIndex = (slot->readIndex + static_cast<u32>(count)) % kSlotBuffers;
        }
        ALint queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (queued < static_cast<ALint>(kSlotBuffers)) {
            const ALint room = static_cast<ALint>(kSlotBuffers) - queued;
            // At most two buffers are filled per slot and call, which limits the decoding in one
            // Update. After a failed Fill writeIndex stays, so the next attempt uses the same
            // buffer.
            const ALint attempts = room < 2 ? room : 2;
            for (ALint a = 0; a < attempts; ++a) {
                ALuint buffer = slot->bufferIds[slot->writeIndex];
                if (Fill(*slot, buffer)) {
                    alSourceQueueBuffers(source, 1, &buffer);
                    slot->writeIndex = (slot->writeIndex + 1) % kSlotBuffers;
                }
            }
        }
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // A source that ran dry has stopped by itself and is started again once something is
        // queued. A paused source is resumed here only for a movie, whose own pause state decides;
        // music and blocks stay paused, so PauseChannel holds.
        if (slot->movie != nullptr && slot->movie->IsPaused()) {
            alSourcePause(source);
        } else if ((state != AL_PLAYING && state != AL_PAUSED) || (slot->movie != nullptr && state == AL_PAUSED)) {
            if (queued > 0) {
                alSourcePlay(source);
            }
        }
        slot->queuedCount = static_cast<u32>(queued);
        alGetError();
    }
    if (mCapture != nullptr) {
        mCapture->Update();
    }
}

// [LOOPBACK] ------------------------------------------------------------

bool SNDDeviceOpenAL::RenderSamples(i16* out, u32 frames) {
    // mRender is set only by InitLoopback, so a normal output returns false. out needs room for
    // frames times the loopback channel count: 480 stereo frames take 960 values.
    if (!mInitialized || mRender == nullptr || out == nullptr || frames > 0x7FFFFFFF) {
        return false;
    }
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(mRender)(AsDevice(mDevice), out, static_cast<ALCsizei>(frames));
    return true;
}
