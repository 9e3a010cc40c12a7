#pragma once

// SoundBank: resource type 18 ("SoundBanks/", "snb"), sounds numbered by
// small indexes. Indexes need not be contiguous: the next index is the
// largest one + 1 (0 when empty), an upper bound rather than a count. The
// bank holds one reference on each sound.
//
// File, after the resource header (class version 2): u32 count, then per
// entry a u32 index (version 2 only; version 1 numbers entries 0, 1, 2 ...)
// and the sound's name as a String (empty: no sound). Indexes of 65536 or
// more are refused.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"

class File;
class SNDSound;

class SoundBank : public Resource {
public:
    static constexpr i32 kType = 18;
    static constexpr u8 kVersion = 2;
    static constexpr u32 kIndexLimit = 65536;

    using SoundTable = SortedHashTable<u32, SNDSound*, kMemoryTagSounds>;

    SoundBank();
    ~SoundBank() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;
    // Lists {12, name} of each sound once; true when any was added.
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;

    // Stores, replaces or (null) removes the sound at index; the same sound
    // again changes nothing. False when the table cannot grow or the index
    // is at or above the limit.
    bool SetSound(u32 index, SNDSound* sound);
    // Null when the index holds no sound.
    SNDSound* GetSound(u32 index) const;
    u32 GetNextIndex() const { return mNextIndex; }
    const SoundTable& GetSounds() const { return mSounds; }
    // Releases every sound; marks the bank modified.
    void Clear();

    // The file's content after the resource header, and the header and
    // content together: what Load and Save use, over any File.
    bool ReadContent(File& file, u8 version);
    bool WriteFile(File& file);

private:
    void ReleaseSounds();
    void UpdateNextIndex();

    SoundTable mSounds;
    u32 mNextIndex = 0;
};
