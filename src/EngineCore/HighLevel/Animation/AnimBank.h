#pragma once

// AnimBank: resource type 10 ("AnimBanks/", "anb"), the clips an object can
// play, each under a u32 clip index chosen by the bank's author. The bank
// holds one reference on every clip it lists; clips are had through the
// resource factory, so banks that share a clip share one copy.
//
// Bank file after the resource header: u32 clip count, then per clip its
// u32 index (from version 2; before, the record's position) and its clip
// name. Version 2 is written, in rising index order.
//
// AnimValueSet: the process-wide value set the kernel keeps for the
// animation code.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/OVXX/ScriptAPITable.h"

class AnimClip;
class File;

class AnimBank : public Resource {
public:
    static constexpr i32 kType = 10;
    static constexpr u8 kVersion = 2;

    AnimBank();
    ~AnimBank() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // Lists {9, clip name} once per distinct clip, for the filter 9 or all
    // types; true when anything was added.
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;

    // Reads a whole bank file (header included) from an open file, getting
    // each clip under the current resource folder.
    bool LoadFromFile(File& file);
    // Writes the header and the records into a file open for writing.
    bool SaveToFile(File& file) const;

    // Releases every clip and empties the bank.
    void RemoveAllClips();
    // Puts, replaces (releasing the old clip) or, with null, removes the
    // clip at an index; false only when the table cannot grow.
    bool SetClip(u32 index, AnimClip* clip);
    // No reference is taken.
    AnimClip* GetClip(u32 index) const;
    u32 GetClipCount() const { return mClips.GetCount(); }
    u32 GetClipIndexAt(u32 position) const { return mClips.GetKeyAt(position); }
    AnimClip* GetClipAt(u32 position) const { return mClips.GetValueAt(position); }

private:
    using ClipTable = SortedHashTable<u32, AnimClip*, kMemoryTagAnimations>;

    bool ReadRecords(File& file, u8 version);

    ClipTable mClips;
};

class AnimValueSet : public ValueSet {};
