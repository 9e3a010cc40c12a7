#pragma once

// AnimClip: resource type 9 ("AnimClips/", "ani"), one animation. Its
// channels are found by a u32 key, the CRC-32 of the joint or channel name,
// kept in rising key order; the clip spans the keyframes of its source
// tracks' first and last keys.
//
// Clip file after the resource header: u32 channel count, then per channel
// its key (from version 2), its name (all versions but 2) and its channel
// chunk. Version 5 is written. Files before version 5 lose their redundant
// keys on load; clients (run mode 1) bake the channels after loading.

#include "EngineCore/HighLevel/Animation/AnimChannel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;

class AnimClip : public Resource {
public:
    static constexpr i32 kType = 9;
    static constexpr u8 kVersion = 5;
    // The most keys a clip bakes in all (at most 40 MB of keys), far above
    // any real clip; what lies beyond stays unbaked.
    static constexpr u32 kMaxBakedKeys = 1u << 21;

    AnimClip();
    ~AnimClip() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();
    // The channel key of a name: CRC-32 of its characters, 0 when empty.
    static u32 ChannelKeyOf(const String& name);

    void Release() override { DropReference(); }
    u32 GetObjectMemorySize() const override;
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;

    // Reads a whole clip file (header included) from an open file; the
    // steps after the channels (range, key clean-up, bake) are Load's.
    bool LoadFromFile(File& file);
    // Writes the header and the channels into a file open for writing.
    bool SaveToFile(File& file) const;

    void RemoveAllChannels();
    // An empty named channel under the key; false when the key is present.
    bool AddChannel(u32 key, const String& name);
    bool AddChannelByName(const String& name);
    // Moves the channel at a position to the key of a new name.
    bool RenameChannel(u32 position, const String& name);
    AnimChannel* GetChannel(u32 key);
    const AnimChannel* GetChannel(u32 key) const;
    u32 GetChannelCount() const { return mChannels.GetCount(); }
    u32 GetChannelKeyAt(u32 position) const { return mChannels.GetKeyAt(position); }
    AnimChannel* GetChannelAt(u32 position) { return &mChannels.GetValueAt(position); }
    const AnimChannel* GetChannelAt(u32 position) const { return &mChannels.GetValueAt(position); }

    u32 GetFirstKeyFrame() const { return mFirstKeyFrame; }
    u32 GetLastKeyFrame() const { return mLastKeyFrame; }
    // From the source tracks holding keys; 0..0 when none does.
    void UpdateKeyFrameRange();
    // Bakes every channel, within kMaxBakedKeys keys.
    void BakeChannels();
    void FreeBakedChannels();
    bool ScaleTranslations(float factor);
    bool RemoveRedundantKeys();

private:
    using ChannelTable = SortedHashTable<u32, AnimChannel, kMemoryTagAnimations>;

    bool ReadChannels(File& file, u8 version);
    void ReportCorrupted() const;

    ChannelTable mChannels;
    u32 mFirstKeyFrame = 0;
    u32 mLastKeyFrame = 0;
};
