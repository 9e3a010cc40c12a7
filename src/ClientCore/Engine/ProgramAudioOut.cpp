/*
 * Records the sound device's loopback mix as a WAVE file that appears under its own name once it
 * is complete. Open creates a temporary file and writes a header with a data size of 0, Render or
 * RenderUntil append frames through RenderFrames, and Close rewrites the header and renames the
 * file. The stages share mFrames, which gives the final sizes, and mWriteFailed, which keeps a
 * file with a failed write from being renamed.
 */
#include "ClientCore/Engine/ProgramAudioOut.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"

namespace {

constexpr u32 kHeaderBytes = 44;
// The data chunk's size field is 32 bits.
constexpr u64 kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Little-endian whatever the host's byte order: 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(u8* at, u32 v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<u8>(v >> (8 * i));
    }
}
void PutU16(u8* at, u32 v) {
    at[0] = static_cast<u8>(v);
    at[1] = static_cast<u8>(v >> 8);
}

void Header(u8* out, u32 dataBytes) {
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    PutU32(out + 4, 36 + dataBytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    PutU32(out + 16, 16);
    PutU16(out + 20, 1);
    PutU16(out + 22, ProgramAudioOut::kChannels);
    PutU32(out + 24, ProgramAudioOut::kRate);
    PutU32(out + 28, ProgramAudioOut::kRate * ProgramAudioOut::kChannels * 2);
    PutU16(out + 32, ProgramAudioOut::kChannels * 2);
    PutU16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    PutU32(out + 40, dataBytes);
}

}  // namespace

ProgramAudioOut::~ProgramAudioOut() {
    Close();
}

bool ProgramAudioOut::Open(const char* path) {
    if (mFile != nullptr || path == nullptr || path[0] == '\0' || std::strlen(path) >= kPathCapacity) {
        return false;
    }
    std::strcpy(mPath, path);
    // Beside the final path, so that the rename in Close stays within one file system.
    std::snprintf(mTemporary, sizeof(mTemporary), "%s.XXXXXX", path);
    const int descriptor = mkstemp(mTemporary);
    if (descriptor < 0) {
        mTemporary[0] = '\0';
        return false;
    }
    mFile = fdopen(descriptor, "wb");
    if (mFile == nullptr) {
        close(descriptor);
        unlink(mTemporary);
        mTemporary[0] = '\0';
        return false;
    }
    u8 header[kHeaderBytes];
    Header(header, 0);
    mWriteFailed = std::fwrite(header, 1, kHeaderBytes, mFile) != kHeaderBytes;
    mFrames = 0;
    mCarry = 0.0;
    return true;
}

bool ProgramAudioOut::OpenDevice(SNDDeviceOpenAL* device) {
    return device != nullptr && device->InitLoopback(kRate, kChannels) && device->GetLoopbackChannels() == kChannels;
}

void ProgramAudioOut::Render(SNDDeviceOpenAL* device, float seconds) {
    // The negated test refuses NaN too.
    if (mFile == nullptr || !(seconds > 0.0f)) {
        return;
    }
    const double wanted = static_cast<double>(seconds) * kRate + mCarry;
    const u64 frames = static_cast<u64>(std::floor(wanted));
    // At 0.016 s a call wants 705.6 frames: 705 are rendered and 0.6 is carried, so the next call
    // renders 706.
    mCarry = wanted - static_cast<double>(frames);
    RenderFrames(device, frames);
}

void ProgramAudioOut::RenderUntil(SNDDeviceOpenAL* device, u64 endFrame) {
    if (mFile != nullptr && endFrame > mFrames) {
        RenderFrames(device, endFrame - mFrames);
    }
}

void ProgramAudioOut::RenderFrames(SNDDeviceOpenAL* device, u64 frames) {
    i16 chunk[kChunkFrames * kChannels];
    for (u64 done = 0; done < frames;) {
        const u32 count = frames - done < kChunkFrames ? static_cast<u32>(frames - done) : kChunkFrames;
        if (device == nullptr || device->GetLoopbackChannels() != kChannels || !device->RenderSamples(chunk, count)) {
            std::memset(chunk, 0, sizeof(chunk));
        }
        // Sound past the 32-bit limit is dropped, so the sizes that Close writes cannot wrap.
        if ((mFrames + count) * kChannels * 2 > kMaxDataBytes) {
            return;
        }
        mWriteFailed |= std::fwrite(chunk, kChannels * 2, count, mFile) != count;
        mFrames += count;
        done += count;
    }
}

bool ProgramAudioOut::Close() {
    if (mFile == nullptr) {
        return false;
    }
    u8 header[kHeaderBytes];
    Header(header, static_cast<u32>(mFrames * kChannels * 2));
    bool ok = !mWriteFailed && std::fseek(mFile, 0, SEEK_SET) == 0 &&
              std::fwrite(header, 1, kHeaderBytes, mFile) == kHeaderBytes;
    // fclose stands first in the test so that it runs even after a failure; its flush can fail as
    // well.
    ok = std::fclose(mFile) == 0 && ok;
    mFile = nullptr;
    ok = ok && std::rename(mTemporary, mPath) == 0;
    if (!ok) {
        unlink(mTemporary);
    }
    mTemporary[0] = '\0';
    return ok;
}
