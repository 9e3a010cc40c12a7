/*
 * Plays no sound: each music call becomes a line of text in calls, and the answers come from
 * public fields that a test sets beforehand. Channel and stream numbers are handed out by
 * counters, so the expected text can be written down in advance. A test reads the lines with Take,
 * reaching the device through KernelMusicDevice.
 */
#include "support/MusicDevice.h"

#include <cstdio>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"

namespace {

std::string Number(float value) {
    // %g drops trailing zeros and keeps six significant digits: 1.0f gives "1" and 0.1f gives
    // "0.1".
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

}  // namespace

SNDCapabilities MusicDevice::GetCapabilities() const {
    SNDCapabilities caps;
    caps.musicChannelCount = musicChannels;
    caps.streamsMusic = 1;
    return caps;
}

bool MusicDevice::CreateMusicStream(i32* handle, const u8* bytes, u32 size) {
    (void)bytes;
    (void)size;
    *handle = nextStream++;
    return true;
}

i32 MusicDevice::PlayMusic(SNDMusic* music, float volume, float startPosition) {
    // A refused call uses up no number: after channel 0 and one refusal, the next music still gets
    // channel 1.
    const i32 channel = refuse || music == nullptr ? -1 : nextChannel++;
    calls.push_back("play " + std::string(music != nullptr ? music->GetName().GetText() : "null") + " " +
                    Number(volume) + " " + Number(startPosition) + " -> " + std::to_string(channel));
    if (channel >= 0) {
        volumes[channel] = volume;
    }
    return channel;
}

void MusicDevice::SetMusicChannelVolume(i32 channel, float volume) {
    calls.push_back("volume " + std::to_string(channel) + " " + Number(volume));
    volumes[channel] = volume;
}

void MusicDevice::StopChannel(i32 channel) {
    calls.push_back("stop " + std::to_string(channel));
}

bool MusicDevice::PauseChannel(i32 channel, bool pause) {
    calls.push_back("pause " + std::to_string(channel) + (pause ? " 1" : " 0"));
    return true;
}

float MusicDevice::GetChannelPlaybackProgress(i32 channel) const {
    // A lookup that adds no entry; a channel without a set progress answers 0.
    const auto found = playbackProgress.find(channel);
    return found != playbackProgress.end() ? found->second : 0.0f;
}

std::vector<std::string> MusicDevice::Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

SNDDevice* MusicDeviceMaker::MakeSoundDevice() {
    return MEM_NEW(kMemoryTagSounds, MusicDevice);
}

MusicDevice* KernelMusicDevice() {
    // The cast is unchecked, so the kernel's device must have come from MusicDeviceMaker.
    return static_cast<MusicDevice*>(Kernel::GetInstance()->GetSoundDevice());
}
