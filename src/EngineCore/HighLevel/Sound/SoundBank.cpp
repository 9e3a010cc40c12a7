/*
 * Keeps a sorted table from index to sound, holding a reference on each sound for as long as it is
 * listed, and reads and writes that table as a resource file. Load empties the bank, checks the
 * header and passes the rest to ReadContent, which resolves each stored name through the resource
 * factory and stores the result with SetSound. Save runs the other way through WriteFile, in the
 * same field order. SetSound, ReleaseSounds and ReadContent keep the next index in step with the
 * table, and the sound controller relies on it as its upper bound.
 */
#include "EngineCore/HighLevel/Sound/SoundBank.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;

// Any format other than 1 or 2 gets the last tag.
const char* TagOfFormat(u8 format) {
    return format == 1 ? "NcP" : (format == 2 ? "NcI" : "NcX");
}

}  // namespace

SoundBank::SoundBank() : Resource(kType) {
    SetFlag(kFlagSavable);
}

SoundBank::~SoundBank() {
    SetLoading(true);
    Clear();
    SetLoading(false);
    mSounds.Clear(true);
}

Resource* SoundBank::Create() {
    SoundBank* created = MEM_NEW(kMemoryTagSounds, SoundBank);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate sound bank");
    }
    return created;
}

// The references go back before the table is emptied, because the table holds the only pointers to
// them.
void SoundBank::ReleaseSounds() {
    for (u32 i = 0; i < mSounds.GetCount(); ++i) {
        mSounds.GetValueAt(i)->Release();
    }
    mSounds.Clear(false);
    mNextIndex = 0;
}

void SoundBank::Clear() {
    ReleaseSounds();
    SetModified(true);
}

// The table is sorted, so its last key is the largest: keys 0, 3 and 7 give 8.
void SoundBank::UpdateNextIndex() {
    const u32 count = mSounds.GetCount();
    mNextIndex = count > 0 ? mSounds.GetKeyAt(count - 1) + 1 : 0;
}

SNDSound* SoundBank::GetSound(u32 index) const {
    u32 at = 0;
    return mSounds.Find(index, &at) ? mSounds.GetValueAt(at) : nullptr;
}

bool SoundBank::SetSound(u32 index, SNDSound* sound) {
    if (index >= kIndexLimit) {
        Log::WarningF(kLogLoadSave, "Sound bank '%s': sound index %u refused (limit %u)", GetName().GetText(), index,
                      kIndexLimit - 1);
        return false;
    }
    u32 at = 0;
    if (mSounds.Find(index, &at)) {
        // A reference to the table's slot, so the assignment below replaces the stored pointer in
        // place.
        SNDSound*& held = mSounds.GetValueAt(at);
        // Tested before the release, which might otherwise drop the last reference on the very
        // sound being stored.
        if (held == sound) {
            return true;
        }
        held->Release();
        if (sound == nullptr) {
            mSounds.RemoveAt(at);
        } else {
            held = sound;
            sound->AddRef();
        }
        SetModified(true);
    } else if (sound != nullptr) {
        // The reference is taken only once the table has accepted the entry, so a failed add
        // leaves the sound's count untouched.
        if (!mSounds.Add(index, sound)) {
            return false;
        }
        sound->AddRef();
        SetModified(true);
    }
    // Removal can lower the bound too: taking 5 out of {0, 5} brings it from 6 to 1.
    UpdateNextIndex();
    return true;
}

bool SoundBank::Load() {
    SetLoading(true);
    // Emptied before the file is opened, so a load that fails at the header leaves an empty bank.
    ReleaseSounds();
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    const bool ok = ReadContent(file, version);
    file.Close();
    SetLoading(false);
    // Must follow ReadContent, whose SetSound calls mark the bank modified.
    SetModified(false);
    return ok;
}

bool SoundBank::ReadContent(File& file, u8 version) {
    ReleaseSounds();
    const u32 size = file.GetBuffer().GetSize();
    // Bytes still unread, or 0 after an overrun, so the unsigned subtraction cannot wrap.
    auto left = [&]() { return file.HasOverrun() || file.GetPosition() > size ? 0u : size - file.GetPosition(); };
    if (left() < 4) {
        Log::WarningF(kLogLoadSave, "Truncated sound bank file '%s'", GetName().GetText());
        return false;
    }
    // Each entry holds at least a name length, and an index from version 2.
    const u32 entrySize = version >= 2 ? 8 : 4;
    u32 count = file.ReadUInt32();
    bool ok = true;
    // With 20 bytes left in a version 2 file at most 2 entries fit, so a count of 3 fails before
    // any entry is read.
    if (count > left() / entrySize) {
        count = left() / entrySize;
        ok = false;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    for (u32 i = 0; i < count && ok; ++i) {
        const u32 index = version >= 2 ? file.ReadUInt32() : i;
        const u32 at = file.GetPosition();
        const u32 length = file.ReadUInt32();
        // The length is only peeked at; ReadString needs the position back at the start of the
        // string.
        file.SetPosition(at);
        if (file.HasOverrun() || left() < 4 || length > left() - 4) {
            ok = false;
            break;
        }
        String name;
        file.ReadString(name);
        if (index >= kIndexLimit) {
            Log::WarningF(kLogLoadSave, "Sound bank '%s': sound index %u refused (limit %u)", GetName().GetText(),
                          index, kIndexLimit - 1);
            // The name has been read by now, so skipping leaves the position at the next entry.
            continue;
        }
        if (name.IsEmpty() || factory == nullptr) {
            continue;
        }
        String fullName;
        ResourceFactory::ResolveStoredName(name, fullName);
        Resource* sound = factory->GetResource(SNDSound::kType, fullName);
        if (sound != nullptr) {
            SetSound(index, static_cast<SNDSound*>(sound));
            // SetSound took the bank's own reference, so the one that came with GetResource is
            // given back.
            sound->Release();
        }
    }
    if (!ok) {
        Log::WarningF(kLogLoadSave, "Truncated sound bank file '%s'", GetName().GetText());
        ReleaseSounds();
        return false;
    }
    UpdateNextIndex();
    return true;
}

bool SoundBank::Save() {
    File file;
    if (!SaveHeader(file, true)) {
        return false;
    }
    if (!WriteFile(file)) {
        Log::WarningF(kLogLoadSave, "Could not save sound bank '%s'", GetName().GetText());
        return false;
    }
    if (!file.Close()) {
        return false;
    }
    SetModified(false);
    return true;
}

bool SoundBank::WriteFile(File& file) {
    bool ok = file.WriteString(String(TagOfFormat(GetFileFormat()))) && file.WriteUInt8(kVersion) &&
              file.WriteUInt32(mSounds.GetCount());
    for (u32 i = 0; i < mSounds.GetCount() && ok; ++i) {
        ok = file.WriteUInt32(mSounds.GetKeyAt(i)) && file.WriteString(mSounds.GetValueAt(i)->GetName());
    }
    return ok;
}

bool SoundBank::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) {
    (void)passThrough;
    if ((typeFilter != kAllTypes && typeFilter != SNDSound::kType) || mSounds.GetCount() == 0) {
        return false;
    }
    bool added = false;
    for (u32 i = 0; i < mSounds.GetCount(); ++i) {
        const SNDSound* sound = mSounds.GetValueAt(i);
        if (selectedOnly && !sound->TestFlag4()) {
            continue;
        }
        // The call stands left of the || so that an earlier success does not skip it.
        added = AddResourceReference(list, SNDSound::kType, sound->GetName()) || added;
    }
    return added;
}
