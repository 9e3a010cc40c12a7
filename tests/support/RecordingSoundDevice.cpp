/*
 * Stands in for a sound device by keeping channel state in a map and each change as a line of
 * text. PlaySound opens the entry that the pause, stop and query methods then read or change,
 * while the setters only write their line. Tests compare the list that Take hands over, in call
 * order.
 */
#include "support/RecordingSoundDevice.h"

#include <cstdarg>
#include <cstdio>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"

namespace {

// The attribute has the compiler check the arguments against the format; it sits on a separate
// declaration because GCC rejects it on the definition.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    // A text over 199 characters is cut, not overrun.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

}  // namespace

i32 RecordingSoundDevice::PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction,
                                    u8 flag, const Vector3* position, float rolloffFactor, float referenceDistance) {
    (void)priority;
    const std::string where =
        position != nullptr ? Text("(%g, %g, %g)", position->x, position->y, position->z) : std::string("none");
    // Recorded before the refusal, so a refused play is listed too. The priority is not part of
    // the text.
    calls.push_back(Text("play %s volume %g loop %d start %g flag %d at %s rolloff %g distance %g",
                         sound->GetName().GetText(), volume, loop ? 1 : 0, startFraction, flag, where.c_str(),
                         rolloffFactor, referenceDistance));
    if (refuse) {
        return -1;
    }
    const i32 channel = next++;
    channels[channel] = Channel{};
    return channel;
}

void RecordingSoundDevice::StopChannel(i32 channel) {
    calls.push_back(Text("stop %d", channel));
    channels[channel].playing = false;
}

bool RecordingSoundDevice::PauseChannel(i32 channel, bool pause) {
    calls.push_back(Text(pause ? "pause %d" : "resume %d", channel));
    // The playing flag stays as it was: a paused channel still answers true to IsChannelPlaying.
    channels[channel].paused = pause;
    return true;
}

bool RecordingSoundDevice::IsChannelPlaying(i32 channel) const {
    ++queries;
    // Unlike [], find adds no entry for an unknown channel, which therefore reads as not playing.
    // The query is counted, not listed in calls.
    const auto found = channels.find(channel);
    return found != channels.end() && found->second.playing;
}

bool RecordingSoundDevice::IsChannelPaused(i32 channel) const {
    const auto found = channels.find(channel);
    return found != channels.end() && found->second.paused;
}

void RecordingSoundDevice::SetChannelPlaybackProgress(i32 channel, float fraction) {
    calls.push_back(Text("seek %d %g", channel, fraction));
}

void RecordingSoundDevice::SetChannelVolume(i32 channel, float volume) {
    calls.push_back(Text("volume %d %g", channel, volume));
}

void RecordingSoundDevice::SetChannelPitch(i32 channel, float pitch) {
    calls.push_back(Text("pitch %d %g", channel, pitch));
}

void RecordingSoundDevice::SetChannelLooping(i32 channel, bool loop) {
    calls.push_back(Text("loop %d %d", channel, loop ? 1 : 0));
}

void RecordingSoundDevice::SetChannelPosition(i32 channel, const Vector3& p) {
    calls.push_back(Text("position %d (%g, %g, %g)", channel, p.x, p.y, p.z));
}

void RecordingSoundDevice::SetChannelRolloffFactor(i32 channel, float factor) {
    calls.push_back(Text("rolloff %d %g", channel, factor));
}

void RecordingSoundDevice::SetChannelReferenceDistance(i32 channel, float distance) {
    calls.push_back(Text("distance %d %g", channel, distance));
}

std::vector<std::string> RecordingSoundDevice::Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

SNDDevice* RecordingSoundDeviceMaker::MakeSoundDevice() {
    return MEM_NEW(kMemoryTagDebug0, RecordingSoundDevice);
}

RecordingSoundDevice* KernelRecordingSoundDevice() {
    // The cast is unchecked: it holds only when the kernel's device was made as a
    // RecordingSoundDevice, as RecordingSoundDeviceMaker does.
    return static_cast<RecordingSoundDevice*>(Kernel::GetInstance()->GetSoundDevice());
}
