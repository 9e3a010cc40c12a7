// [SECTION] Life cycle
// [SECTION] Channels
// [SECTION] Whole-clip operations
// [SECTION] Clip file

#include "EngineCore/HighLevel/Animation/AnimClip.h"

#include "EngineCore/HighLevel/Animation/AnimFileFields.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Stores a clip's channels in a table sorted by name hash, loads and saves them, and runs
// operations over all of them. A load goes from Load through LoadFromFile to ReadChannels, which
// creates each channel in the table and lets it read its own chunk. The keyframe range, the key
// clean-up for older versions and the client's bake follow in that order, since each works on the
// finished source tracks. Table positions shift when channels are added or removed, so channels
// are found again by key.
constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
constexpr i32 kClientRunMode = 1;
// Versions that store a key without a name, and the first that stores both.
constexpr u8 kVersionKeyOnly = 2;
constexpr u8 kVersionKeyAndName = 3;

// Smallest channel record of a version: key and/or name count, chunk size.
u32 MinChannelRecordSize(u8 version) {
    // From version 3 a record has three u32 fields at least: key, name count and chunk size.
    // Version 2 lacks the name and version 1 the key, which leaves 8 bytes for both.
    return version >= kVersionKeyAndName ? 12 : 8;
}

}  // namespace

// [SECTION] Life cycle

AnimClip::AnimClip() : Resource(kType) {
    SetFlag(kFlagSavable);
}

AnimClip::~AnimClip() {
    SetLoading(true);
    SetLoading(false);
    mChannels.Clear(true);
}

Resource* AnimClip::Create() {
    AnimClip* created = MEM_NEW(kMemoryTagAnimations, AnimClip);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate anim clip");
    }
    return created;
}

u32 AnimClip::ChannelKeyOf(const String& name) {
    // Two names with the same CRC cannot be in one clip together, as AddChannel refuses a key that
    // is present.
    return CRC32::Compute(name.GetTextLength(), name.GetText(), 0);
}

u32 AnimClip::GetObjectMemorySize() const {
    u32 size = Resource::GetObjectMemorySize();
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        // Only source keys are counted, so baking does not change the reported size.
        size += mChannels.GetValueAt(i).GetMemorySize();
    }
    return size;
}

// [SECTION] Channels

void AnimClip::RemoveAllChannels() {
    mChannels.Clear(true);
    SetModified(true);
}

bool AnimClip::AddChannel(u32 key, const String& name) {
    u32 position = 0;
    // Find comes first so that an existing channel is never overwritten; the second Find is needed
    // because the sorted table decides where the new one lands.
    if (mChannels.Find(key, nullptr) || !mChannels.Add(key, AnimChannel()) || !mChannels.Find(key, &position)) {
        return false;
    }
    mChannels.GetValueAt(position).SetName(name);
    SetModified(true);
    return true;
}

bool AnimClip::AddChannelByName(const String& name) {
    return AddChannel(ChannelKeyOf(name), name);
}

bool AnimClip::RenameChannel(u32 position, const String& name) {
    if (position >= mChannels.GetCount()) {
        return false;
    }
    // The old key is kept before the insertion, which can shift the position passed in. A new name
    // that hashes to the old key makes AddChannel fail, so renaming to the same name returns
    // false.
    const u32 oldKey = mChannels.GetKeyAt(position);
    const u32 newKey = ChannelKeyOf(name);
    if (!AddChannel(newKey, name)) {
        return false;
    }
    // Positions moved with the insertion: look both up again.
    AnimChannel* renamed = GetChannel(newKey);
    if (!renamed->CopyFrom(*GetChannel(oldKey))) {
        // The old channel has not been touched, so removing the new one restores the clip's
        // channels.
        mChannels.Remove(newKey);
        return false;
    }
    // CopyFrom has also brought over the old name, so the new one is set again.
    renamed->SetName(name);
    mChannels.Remove(oldKey);
    SetModified(true);
    return true;
}

AnimChannel* AnimClip::GetChannel(u32 key) {
    u32 position = 0;
    // The pointer leads into the table, which moves its channels; fetch it again after adding or
    // removing one.
    return mChannels.Find(key, &position) ? &mChannels.GetValueAt(position) : nullptr;
}

const AnimChannel* AnimClip::GetChannel(u32 key) const {
    u32 position = 0;
    return mChannels.Find(key, &position) ? &mChannels.GetValueAt(position) : nullptr;
}

// [SECTION] Whole-clip operations

void AnimClip::UpdateKeyFrameRange() {
    // The range is not kept up to date by edits to channels or keys, so this has to be called
    // after them.
    mFirstKeyFrame = 0;
    mLastKeyFrame = 0;
    bool any = false;
    for (u32 c = 0; c < mChannels.GetCount(); ++c) {
        const AnimChannel& channel = mChannels.GetValueAt(c);
        for (u32 t = 0; t < channel.GetSourceTrackCount(); ++t) {
            const AnimTrack* track = channel.GetSourceTrackAt(t);
            const u32 count = track->GetKeyCount();
            if (count == 0) {
                continue;
            }
            const u32 first = track->GetKeyFrame(0);
            const u32 last = track->GetKeyFrame(count - 1);
            // The flag marks the first track with keys, since 0 is also a real keyframe. Tracks
            // over 10 to 40 and 5 to 20 give 5 to 40; without the flag, first would stay at 0.
            if (!any || first < mFirstKeyFrame) {
                mFirstKeyFrame = first;
            }
            if (!any || last > mLastKeyFrame) {
                mLastKeyFrame = last;
            }
            any = true;
        }
    }
}

void AnimClip::BakeChannels() {
    // One budget is shared by all channels and lowered as they bake. It equals 32 tracks of the
    // longest length, 65536 keys each.
    u32 keysLeft = kMaxBakedKeys;
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        if (!mChannels.GetValueAt(i).BakeWithin(keysLeft)) {
            Log::WarningF(kLogLoadSave, "Animation clip '%s' would bake more than %u keys: the rest is not baked",
                          GetName().GetText(), kMaxBakedKeys);
            // Later channels are not tried, even if a shorter one would still fit.
            return;
        }
    }
}

void AnimClip::FreeBakedChannels() {
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        mChannels.GetValueAt(i).FreeBaked();
    }
}

bool AnimClip::ScaleTranslations(float factor) {
    bool ok = true;
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        // The call comes before && ok so that every channel is scaled even after one has failed.
        ok = mChannels.GetValueAt(i).ScaleTranslations(factor) && ok;
    }
    return ok;
}

bool AnimClip::RemoveRedundantKeys() {
    bool ok = true;
    for (u32 i = 0; i < mChannels.GetCount(); ++i) {
        ok = mChannels.GetValueAt(i).RemoveRedundantKeys() && ok;
    }
    return ok;
}

// [SECTION] Clip file

void AnimClip::ReportCorrupted() const {
    Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", GetName().GetText());
}

bool AnimClip::Load() {
    SetLoading(true);
    RemoveAllChannels();
    File file;
    if (!OpenFile(file, true, nullptr, false)) {
        // LoadFromFile ends the loading state on the other path; here nothing else would. The
        // channels are already gone at this point.
        SetLoading(false);
        return false;
    }
    const bool ok = LoadFromFile(file);
    file.Close();
    return ok;
}

bool AnimClip::LoadFromFile(File& file) {
    SetLoading(true);
    RemoveAllChannels();
    u8 version = 0;
    if (!ReadHeader(file, &version, kVersion) || !ReadChannels(file, version)) {
        SetLoading(false);
        return false;
    }
    SetLoading(false);
    SetModified(false);
    // Taken before the clean-up below, so the range covers the keys as the file stores them.
    UpdateKeyFrameRange();
    if (version < kVersion) {
        RemoveRedundantKeys();
        // Set after the flag was cleared above, because the cleaned clip no longer matches its
        // file: a version 4 file leaves the clip modified, a version 5 file does not.
        SetModified(true);
    }
    if (Kernel::GetInstance()->GetStartMode() == kClientRunMode) {
        // Baking comes after the clean-up because it samples the source keys and passes over
        // tracks left with two or fewer.
        BakeChannels();
    }
    OnLoaded();
    return true;
}

// Stops at the first bad record; the channels read before it stay.
bool AnimClip::ReadChannels(File& file, u8 version) {
    if (file.GetBytesLeft() < 4) {
        ReportCorrupted();
        return false;
    }
    const u32 count = file.ReadUInt32();
    // With 30 bytes left in a version 3 file, at most 2 channels are accepted, so a wild count is
    // refused before the loop starts.
    if (count > file.GetBytesLeft() / MinChannelRecordSize(version)) {
        ReportCorrupted();
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        u32 key = 0;
        String name;
        // Version 1 stores only the name, from which the key is computed below. Version 2 stores
        // only the key, and its channels keep an empty name. Later versions store both, and the
        // stored key is used without comparing it to the name.
        if (version >= kVersionKeyOnly) {
            key = file.ReadUInt32();
        }
        if ((version != kVersionKeyOnly && !anim_file::ReadName(file, name)) || file.HasOverrun()) {
            ReportCorrupted();
            return false;
        }
        if (version < kVersionKeyOnly) {
            key = ChannelKeyOf(name);
        }
        if (GetChannel(key) != nullptr) {
            // A key met earlier in the file.
            ReportCorrupted();
            return false;
        }
        // Repeated keys are ruled out above, so a failure here means that memory ran out.
        if (!AddChannel(key, name)) {
            Log::ErrorF(kLogGeneral, "Not enough memory to load anim clip '%s'", GetName().GetText());
            return false;
        }
        if (!GetChannel(key)->Load(file, version)) {
            // The channel was read in place, so a half-read one has to be taken out of the table;
            // complete channels before it stay.
            mChannels.Remove(key);
            ReportCorrupted();
            return false;
        }
    }
    return true;
}

bool AnimClip::Save() {
    File file;
    if (!SaveHeader(file, true)) {
        return false;
    }
    const bool ok = SaveToFile(file);
    const bool written = file.Close();
    SetModified(false);
    OnSaved();
    // The result of Close counts too, so a save is reported as done only when both the writes and
    // the closing worked.
    return ok && written;
}

bool AnimClip::SaveToFile(File& file) const {
    bool ok = file.WriteString(String(anim_file::FormatTag(GetFileFormat()))) && file.WriteUInt8(kVersion) &&
              file.WriteUInt32(mChannels.GetCount());
    for (u32 i = 0; ok && i < mChannels.GetCount(); ++i) {
        // Key, name and chunk follow the order in which ReadChannels takes them, and the first
        // failed write ends the loop.
        ok = file.WriteUInt32(mChannels.GetKeyAt(i)) && file.WriteString(mChannels.GetValueAt(i).GetName()) &&
             mChannels.GetValueAt(i).Save(file);
    }
    return ok;
}
