/*
 * Assembles animation files as byte strings from the inside out: keys go into a track chunk,
 * tracks into a channel chunk, channels into a clip file. Each level takes the finished bytes of
 * the one below and puts its sizes or counts in front. Nothing is validated on the way, so the
 * caller is responsible for a key type and a version that match the bytes passed in.
 */
#include "support/AnimFileWriter.h"

#include "support/ByteHelpers.h"
#include "support/TestResources.h"

namespace anim_files {

std::string Key(u32 keyFrame, const std::vector<float>& values, bool narrow) {
    std::string bytes;
    // The narrow form stores only the low 16 bits, so keyframe 70000 is written as 4464.
    if (narrow) {
        bytes += static_cast<char>(keyFrame & 0xFF);
        bytes += static_cast<char>((keyFrame >> 8) & 0xFF);
    } else {
        AppendU32LE(bytes, keyFrame);
    }
    for (float value : values) {
        AppendFloatLE(bytes, value);
    }
    return bytes;
}

std::string TrackChunk(u8 keyType, const std::string& keys) {
    std::string bytes;
    // The size leaves out its own four bytes and counts the type byte, the u32 key byte count and
    // the keys. Two 16-byte keys give 5 + 32 = 37.
    AppendU32LE(bytes, static_cast<u32>(5 + keys.size()));
    bytes += static_cast<char>(keyType);
    AppendU32LE(bytes, static_cast<u32>(keys.size()));
    return bytes + keys;
}

std::string ChannelChunk(const std::vector<TrackRecord>& tracks) {
    std::string body;
    AppendU32LE(body, static_cast<u32>(tracks.size()));
    for (const TrackRecord& track : tracks) {
        AppendU32LE(body, track.kind);
        body += track.chunk;
    }
    std::string bytes;
    // The size is known only once the body is complete. It covers the track count and the records,
    // but not itself.
    AppendU32LE(bytes, static_cast<u32>(body.size()));
    return bytes + body;
}

std::string ClipFile(u8 version, const std::vector<ChannelRecord>& channels, const char* tag) {
    std::string bytes = test_resources::HeaderBytes(tag, version);
    AppendU32LE(bytes, static_cast<u32>(channels.size()));
    for (const ChannelRecord& channel : channels) {
        if (version >= 2) {
            AppendU32LE(bytes, channel.key);
        }
        if (version != 2) {
            AppendLengthAndText(bytes, channel.name);
        }
        // The chunk goes in as it is, so it must already start with its own size, as ChannelChunk
        // writes it.
        bytes += channel.chunk;
    }
    return bytes;
}

std::string BankFile(u8 version, const std::vector<ClipEntry>& clips, const char* tag) {
    std::string bytes = test_resources::HeaderBytes(tag, version);
    AppendU32LE(bytes, static_cast<u32>(clips.size()));
    for (const ClipEntry& clip : clips) {
        if (version >= 2) {
            AppendU32LE(bytes, clip.index);
        }
        AppendLengthAndText(bytes, clip.name);
    }
    return bytes;
}

std::string SimpleClip(const std::string& channel, u32 first, u32 last) {
    // Each key takes 4 + 12 = 16 bytes, so the track chunk has 41 bytes and the channel body 4 + 4
    // + 41 = 49. The channel's key is the CRC-32 of its name.
    const std::string keys = Key(first, {0.0f, 0.0f, 0.0f}) + Key(last, {1.0f, 2.0f, 3.0f});
    const std::vector<u8> name = TextBytes(channel);
    return ClipFile(5, {{ZlibCrc32(name), channel, ChannelChunk({{1, TrackChunk(1, keys)}})}});
}

}  // namespace anim_files
