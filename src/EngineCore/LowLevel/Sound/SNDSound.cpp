/*
 * Turns sound data into a single buffer on the sound device, either within Load or after an Ogg
 * decode on a worker thread. Load chooses the path; LoadOgg gives a decoder its own copy of the
 * bytes and parks it in mDecoder, and FinishDecode later uploads the output and deletes the
 * decoder. Whatever replaces or frees the buffer first waits for that decode and then deletes the
 * old handle, so a late decode cannot overwrite a newer buffer. A handle is stored with the
 * device's shutdown count and is valid only while the two counts agree.
 */
#include "EngineCore/LowLevel/Sound/SNDSound.h"

#include <unistd.h>

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/OGGDecompressorThread.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
constexpr u32 kLogSound = 7;
// Room past the decoded size.
constexpr u32 kOutputSlack = 128;

SNDDevice* Device() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? kernel->GetSoundDevice() : nullptr;
}

}  // namespace

SNDSound::SNDSound() : Resource(kType) {}

SNDSound::~SNDSound() {
    WaitForDecoder();
    DeleteBuffer();
}

Resource* SNDSound::Create() {
    SNDSound* created = MEM_NEW(kMemoryTagSounds, SNDSound);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate sound");
    }
    return created;
}

// A handle made at shutdown count 0 reads as 0 once the count is 1, even though mHandle still
// holds the old number.
u32 SNDSound::GetBufferHandle() const {
    const SNDDevice* device = Device();
    return device != nullptr && device->GetShutdownCount() == mHandleShutdowns ? mHandle : 0;
}

void SNDSound::DeleteBuffer() {
    // A buffer of a device shut down since went with it; its name may be
    // another sound's on the device opened after.
    if (GetBufferHandle() != 0) {
        Device()->DeleteSoundBuffer(mHandle);
    }
    mHandle = 0;
}

void SNDSound::NoteHandleDevice(const SNDDevice* device) {
    mHandleShutdowns = device->GetShutdownCount();
}

// The last FinishDecode call may create a buffer on this thread, so callers that want none left
// must call DeleteBuffer afterwards, not before.
void SNDSound::WaitForDecoder() {
    while (!FinishDecode()) {
        usleep(1000);
    }
}

bool SNDSound::StartDecoder(OGGDecompressorThread* decoder) {
    // Under a fixed frame step the sound is decoded at once, in the frame
    // that loads it.
    return !Kernel::GetInstance()->IsFixedFrameStep() && decoder->Start();
}

bool SNDSound::Load() {
    SNDDevice* device = Device();
    if (device == nullptr || !device->IsInitialized()) {
        return false;
    }
    File file;
    if (!OpenFile(file, true, nullptr, false)) {
        return false;
    }
    // The smaller of the two sizes keeps later reads inside the bytes really held in the buffer.
    const u32 size = file.GetSize() <= file.GetBuffer().GetSize() ? file.GetSize() : file.GetBuffer().GetSize();
    if (size > kBigFileSize) {
        Log::WarningF(kLogLoadSave, "Loading a big sound file : '%s' (%d bytes)", GetName().GetText(),
                      static_cast<i32>(size));
    }
    // The old buffer is given up only once the file is open, so a failed open leaves the previous
    // sound in place.
    WaitForDecoder();
    DeleteBuffer();
    const u8* bytes = file.GetBuffer().GetData();
    const bool decodesOgg = device->GetCapabilities().decodesOggSounds != 0;
    u32 channels = 0;
    u32 rate = 0;
    float seconds = 0.0f;
    u32 decodedBytes = 0;
    const bool ogg = SNDDevice::GetOggInfo(bytes, size, &channels, &rate, &seconds, &decodedBytes);
    bool result = false;
    if (decodesOgg || !ogg) {
        result = device->CreateSoundBuffer(&mHandle, bytes, size, false, 0, 0);
        NoteHandleDevice(device);
        mDuration = result ? device->GetSoundBufferDuration(mHandle) : 0.0f;
        // When the device reports no length for an Ogg sound, the length read by GetOggInfo stands
        // in.
        if (decodesOgg && mDuration == 0.0f && ogg) {
            mDuration = seconds;
        }
    } else {
        mDuration = seconds;
        result = LoadOgg(bytes, size, channels, rate, decodedBytes);
    }
    file.Close();
    return result;
}

bool SNDSound::LoadOgg(const u8* bytes, u32 size, u32 channels, u32 rate, u32 decodedBytes) {
    // Buffers are mono or stereo.
    if (decodedBytes == 0 || channels < 1 || channels > 2) {
        return false;
    }
    // Testing before any allocation bounds the memory used and keeps the addition of kOutputSlack
    // below from wrapping.
    if (decodedBytes >= kMaxDecodedBytes) {
        Log::WarningF(kLogSound, "Sound '%s' is too large once decoded (%u bytes)", GetName().GetText(), decodedBytes);
        return false;
    }
    OGGDecompressorThread* decoder = MEM_NEW(kMemoryTagSounds, OGGDecompressorThread);
    if (decoder == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate sound");
        return false;
    }
    if (!decoder->input.SetCapacity(size) || !decoder->output.SetCapacity(decodedBytes + kOutputSlack)) {
        MEM_DELETE(decoder);
        return false;
    }
    // The bytes are copied because Load closes the file while the thread may still be decoding.
    std::memcpy(decoder->input.GetData(), bytes, size);
    decoder->input.SetSize(size);
    decoder->channelCount = channels;
    decoder->sampleRate = rate;
    mDecoder = decoder;
    if (StartDecoder(decoder)) {
        ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
        if (factory != nullptr) {
            factory->AddPendingResource(this);
        }
        // True means only that the decode has started: the duration is already set, but a buffer
        // appears only through FinishDecode.
        return true;
    }
    decoder->Run();
    FinishDecode();
    // FinishDecode also returns true when it made no buffer, so success is judged by the handle.
    return mHandle != 0;
}

bool SNDSound::FinishPendingLoad() {
    return FinishDecode();
}

// Polls without blocking. True means nothing is pending, not that a buffer exists: empty output or
// a missing device also ends the decode, with the decoder freed and no upload.
bool SNDSound::FinishDecode() {
    if (mDecoder == nullptr) {
        return true;
    }
    if (mDecoder->IsRunning()) {
        return false;
    }
    OGGDecompressorThread* decoder = mDecoder;
    mDecoder = nullptr;
    SNDDevice* device = Device();
    if (device != nullptr && decoder->output.GetSize() > 0) {
        device->CreateSoundBuffer(&mHandle, decoder->output.GetData(), decoder->output.GetSize(), true,
                                  decoder->channelCount, decoder->sampleRate);
        NoteHandleDevice(device);
    }
    MEM_DELETE(decoder);
    return true;
}

bool SNDSound::Reload() {
    WaitForDecoder();
    DeleteBuffer();
    return Load();
}

bool SNDSound::SetPCM(const i16* samples, u32 frames, u32 channels, u32 rate) {
    SNDDevice* device = Device();
    // The 64-bit product keeps large counts from wrapping: 0x80000000 stereo frames need 2^33
    // bytes, which would be 0 in 32 bits and hide the overflow.
    const u64 bytes = static_cast<u64>(frames) * channels * 2;
    if (device == nullptr || samples == nullptr || channels == 0 || bytes == 0 || bytes > 0x7FFFFFFF) {
        return false;
    }
    WaitForDecoder();
    DeleteBuffer();
    const bool created = device->CreateSoundBuffer(&mHandle, reinterpret_cast<const u8*>(samples),
                                                   static_cast<u32>(bytes), true, channels, rate);
    NoteHandleDevice(device);
    mDuration = created ? device->GetSoundBufferDuration(mHandle) : 0.0f;
    return created;
}
