#pragma once

// Animation file fixtures: keys, track and channel chunks, clip files of
// every version and bank files, little-endian as the engine stores them.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace anim_files {

// A key: u32 keyframe (u16 with narrow), then its float components.
std::string Key(u32 keyFrame, const std::vector<float>& values, bool narrow = false);
// A track chunk: u32 size, u8 key type, u32 key byte count, the keys.
std::string TrackChunk(u8 keyType, const std::string& keys);

struct TrackRecord {
    u32 kind;
    std::string chunk;
};
// A channel chunk: u32 size, u32 track count, then kind and chunk of each.
std::string ChannelChunk(const std::vector<TrackRecord>& tracks);

struct ChannelRecord {
    u32 key;
    std::string name;
    std::string chunk;
};
// A clip file: header, channel count, then each record in the layout of the
// version (name only before 2, key only at 2, key and name from 3).
std::string ClipFile(u8 version, const std::vector<ChannelRecord>& channels, const char* tag = "NcP");

struct ClipEntry {
    u32 index;
    std::string name;
};
// A bank file: header, clip count, then (index from version 2) and name.
std::string BankFile(u8 version, const std::vector<ClipEntry>& clips, const char* tag = "NcP");

// A clip of one channel with a translation track from keyframe first to
// last in the current layout.
std::string SimpleClip(const std::string& channel, u32 first, u32 last);

}  // namespace anim_files
