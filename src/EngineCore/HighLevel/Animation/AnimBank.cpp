// [SECTION] Life cycle
// [SECTION] Clips
// [SECTION] Bank file

#include "EngineCore/HighLevel/Animation/AnimBank.h"

#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimFileFields.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Keeps a table of clip pointers by index and moves it to and from a bank file. The table holds
// raw pointers, so the code pairs each stored pointer with one AddRef and each dropped one with
// one Release. SetClip is the single way in, also for ReadRecords, while RemoveAllClips empties
// the table before a load and on destruction. Load opens the file and hands over to LoadFromFile,
// which reads the header and then the records in the layout of the file's version.
constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
// The first version that stores each clip's index.
constexpr u8 kVersionIndexed = 2;

}  // namespace

// [SECTION] Life cycle

AnimBank::AnimBank() : Resource(kType) {
    SetFlag(kFlagSavable);
}

AnimBank::~AnimBank() {
    SetLoading(true);
    RemoveAllClips();
    SetLoading(false);
}

Resource* AnimBank::Create() {
    AnimBank* created = MEM_NEW(kMemoryTagAnimations, AnimBank);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate anim Bank");
    }
    return created;
}

// [SECTION] Clips

void AnimBank::RemoveAllClips() {
    // The table does not release what its pointers lead to, so each reference is given back before
    // Clear forgets it.
    for (u32 i = 0; i < mClips.GetCount(); ++i) {
        mClips.GetValueAt(i)->Release();
    }
    mClips.Clear(true);
    SetModified(true);
}

bool AnimBank::SetClip(u32 index, AnimClip* clip) {
    u32 position = 0;
    if (mClips.Find(index, &position)) {
        AnimClip* stored = mClips.GetValueAt(position);
        // Setting the clip already stored changes no reference count and does not mark the bank
        // modified.
        if (stored == clip) {
            return true;
        }
        if (clip != nullptr) {
            clip->AddRef();
            mClips.GetValueAt(position) = clip;
        } else {
            mClips.RemoveAt(position);
        }
        // The old clip is released last, when the table no longer points at it.
        stored->Release();
        SetModified(true);
        return true;
    }
    if (clip == nullptr) {
        return true;
    }
    if (!mClips.Add(index, clip)) {
        return false;
    }
    // The reference is taken only once the table has the entry, so a failed Add leaves the
    // caller's clip with its count unchanged.
    clip->AddRef();
    SetModified(true);
    return true;
}

AnimClip* AnimBank::GetClip(u32 index) const {
    u32 position = 0;
    return mClips.Find(index, &position) ? mClips.GetValueAt(position) : nullptr;
}

bool AnimBank::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) {
    (void)passThrough;
    if ((typeFilter != AnimClip::kType && typeFilter != kAllTypes) || mClips.GetCount() == 0) {
        return false;
    }
    bool added = false;
    for (u32 i = 0; i < mClips.GetCount(); ++i) {
        const AnimClip* clip = mClips.GetValueAt(i);
        if (selectedOnly && !clip->TestFlag4()) {
            continue;
        }
        // The call stands left of the || so that it runs for every clip; the other way round, the
        // first clip added would stop the rest from being listed.
        added = AddResourceReference(list, AnimClip::kType, clip->GetName()) || added;
    }
    return added;
}

// [SECTION] Bank file

bool AnimBank::Load() {
    SetLoading(true);
    RemoveAllClips();
    File file;
    if (!OpenFile(file, true, nullptr, false)) {
        // On this path LoadFromFile never runs, so the loading state is ended here. The bank is
        // already empty by then.
        SetLoading(false);
        return false;
    }
    const bool ok = LoadFromFile(file);
    file.Close();
    return ok;
}

bool AnimBank::LoadFromFile(File& file) {
    SetLoading(true);
    RemoveAllClips();
    u8 version = 0;
    const bool ok = ReadHeader(file, &version, kVersion) && ReadRecords(file, version);
    SetLoading(false);
    if (ok) {
        SetModified(false);
    }
    return ok;
}

// Stops at the first bad record; the clips read before it stay.
bool AnimBank::ReadRecords(File& file, u8 version) {
    // A record takes at least four bytes for the name, plus four for the index from version 2 on.
    const u32 minRecordSize = version >= kVersionIndexed ? 8 : 4;
    // With fewer than four bytes left, the count becomes the largest u32, which the next test
    // refuses as corrupted.
    const u32 count = file.GetBytesLeft() >= 4 ? file.ReadUInt32() : 0xFFFFFFFFu;
    // Dividing the bytes left avoids the overflow that count times record size could have. With 20
    // bytes left in a version 2 file, a count of 2 passes and 3 is refused.
    if (count > file.GetBytesLeft() / minRecordSize) {
        Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", GetName().GetText());
        return false;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    for (u32 i = 0; i < count; ++i) {
        // In old files the index is the record's place in the file, counting skipped records too:
        // if record 1 has an empty name, record 2 still gets index 2.
        const u32 index = version >= kVersionIndexed ? file.ReadUInt32() : i;
        String name;
        if (!anim_file::ReadName(file, name) || file.HasOverrun()) {
            Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", GetName().GetText());
            return false;
        }
        if (name.IsEmpty() || factory == nullptr) {
            continue;
        }
        String fullName;
        ResourceFactory::ResolveStoredName(name, fullName);
        Resource* resource = factory->GetResource(AnimClip::kType, fullName);
        // A clip that cannot be had leaves its index empty and does not fail the load.
        if (resource == nullptr) {
            continue;
        }
        AnimClip* clip = dynamic_cast<AnimClip*>(resource);
        // When two records share an index, the later one replaces the earlier through SetClip.
        if (clip != nullptr && !SetClip(index, clip)) {
            Log::ErrorF(kLogGeneral, "Not enough memory to load anim Bank '%s'", GetName().GetText());
        }
        // Gives back the reference that came with GetResource. SetClip has taken the bank's own,
        // and a resource that is not a clip is let go here as well.
        resource->Release();
    }
    return true;
}

bool AnimBank::Save() {
    File file;
    if (!SaveHeader(file, true)) {
        return false;
    }
    const bool ok = SaveToFile(file);
    const bool written = file.Close();
    SetModified(false);
    return ok && written;
}

bool AnimBank::SaveToFile(File& file) const {
    // Tag, version byte and count are written in this order; the version byte is what later picks
    // the record layout in ReadRecords.
    bool ok = file.WriteString(String(anim_file::FormatTag(GetFileFormat()))) && file.WriteUInt8(kVersion) &&
              file.WriteUInt32(mClips.GetCount());
    for (u32 i = 0; ok && i < mClips.GetCount(); ++i) {
        ok = file.WriteUInt32(mClips.GetKeyAt(i)) && file.WriteString(mClips.GetValueAt(i)->GetName());
    }
    return ok;
}
