// Game file: "<root>Games/<name>.gam".
//
// [SECTION] reading helpers  bounded counts, names and chunks
// [SECTION] load             Load, Reload, LoadSections and the readers
// [SECTION] save             Save, SaveSections and the writers
// [SECTION] lists            accessors the file sections use
//
// Layout: String magic ("NcP", "NcI", "NcX"), version byte, then the
// sections. From version 16: header, user AI models, user models, scenes,
// resources, models, environment, options, empty chunk, native plug-ins,
// extra records. Up to version 15 the header comes after the empty chunk.
// Each section is present only from the version that introduced it.
//
// The file is outside input: every count and length is checked against
// the bytes left (of the file or the enclosing chunk); a file that ends
// inside a section fails the load.

#include <cstring>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr u32 kMaxMagicLength = 3;
constexpr u32 kWriteCapacity = 0x100000;
// One record in the file: two single bytes and two u32 values, 1 + 1 + 4 + 4.
constexpr u32 kExtraRecordSize = 10;
// Options the file keeps, in file order; the last two from version 14.
constexpr u32 kSavedOptions[] = {1, 4, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 23, 24};
constexpr u32 kSavedOptionCount = sizeof(kSavedOptions) / sizeof(kSavedOptions[0]);

// [SECTION] reading helpers

bool ReadU32(File& file, u32* value) {
    // On a short file the caller's value is left untouched and nothing is consumed.
    if (file.GetBytesLeft() < 4) {
        return false;
    }
    *value = file.ReadUInt32();
    return true;
}

bool ReadU8(File& file, u8* value) {
    if (file.GetBytesLeft() < 1) {
        return false;
    }
    *value = file.ReadUInt8();
    return true;
}

// A count of items of at least itemSize bytes each: false when the bytes
// left cannot hold that many.
bool ReadCount(File& file, u32 itemSize, u32* count) {
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100 bytes
    // left and items of 8 bytes, 12 items pass and 13 are refused. The item size must not be zero,
    // and it is the smallest an item can be, so each item's own reads are still checked.
    return ReadU32(file, count) && *count <= file.GetBytesLeft() / itemSize;
}

// A String: u32 length, then the bytes; a leading NUL reads as empty.
bool ReadName(File& file, String& out) {
    // Cleared first, so a failed read does not leave the previous name in a string that is reused
    // from item to item.
    out.Clear();
    u32 length = 0;
    if (!ReadU32(file, &length) || length > file.GetBytesLeft()) {
        return false;
    }
    // Taken after the length field, so it points at the first byte of the text.
    const u32 position = file.GetPosition();
    out.SetBytes(length, file.GetBuffer().GetData() + position);
    // The text came straight from the buffer, which does not move the file position. With text at
    // 40 and a length of 5, the next read starts at 45.
    file.SetPosition(position + length);
    return true;
}

// Opens a chunk whose size fits in the bytes left.
bool BeginChunk(File& file) {
    // Measured before the chunk is opened. The chunk's size field takes 4 of these bytes, so with
    // 20 left a chunk may claim at most 16.
    const u32 left = file.GetBytesLeft();
    if (left < 4) {
        return false;
    }
    file.BeginReadChunk();
    return file.GetChunkSize() <= left - 4;
}

bool IsSafeName(const String& name) {
    return IsSafeRelativePath(name.GetText(), name.GetTextLength());
}

// Root + game folder + name + ".gam"; false (warned) for a name that
// could leave the games folder.
bool BuildGamePath(const String& name, String& path) {
    // Load and Save both build their path here, so the same names are refused in both directions.
    if (!IsSafeName(name)) {
        Log::WarningF(kLogLoadSave, "Invalid game name '%s'", name.GetText());
        return false;
    }
    Kernel* kernel = Kernel::GetInstance();
    GameFactory* factory = kernel->GetGameFactory();
    path.Set(kernel->GetRootFolder());
    // Without a factory the folder falls back to the one GameFactory's constructor sets. A game
    // named "demo" becomes root + "Games/demo.gam".
    path.AppendText(factory != nullptr ? factory->GetFolder().GetText() : "Games/");
    path.Append(name);
    path.AppendText(".gam");
    return true;
}

// Names already listed while a reference section loads. The lists' own
// Add compares with every entry, which makes a file of thousands of
// references quadratic to load; this open-addressing index keeps it
// linear. Slots hold entry index + 1 (0: empty).
class ListedNames {
public:
    // Picks a power of two at least twice the count, below the cap, so that a mask can replace the
    // modulo and empty slots always remain. For 20 names the capacity grows 16, 32, 64 and the
    // mask is 63. False means memory was short; the callers then use the lists' own Add methods.
    bool Init(u32 count) {
        u32 capacity = 16;
        while (capacity < count * 2 && capacity < 0x40000000u) {
            capacity *= 2;
        }
        if (!mSlots.Reserve(capacity)) {
            return false;
        }
        for (u32 i = 0; i < capacity; ++i) {
            // Reserve only makes room; the slots must exist and read as empty before Insert probes
            // them.
            mSlots.Add(0);
        }
        mMask = capacity - 1;
        return true;
    }
    // True when no listed entry is the same; the caller then appends the
    // name as entry number `entry`.
    template <typename Same>
    bool Insert(u32 hash, u32 entry, Same same) {
        // Linear probing: starts at the hash's low bits and steps on, wrapping at the end, until a
        // match or an empty slot. With mask 63, hash 130 starts at slot 2 and tries slot 3 if 2
        // holds a different name. The loop relies on there being an empty slot, so no more names
        // may be inserted than Init was told of.
        u32 i = hash & mMask;
        for (; mSlots[i] != 0; i = (i + 1) & mMask) {
            // Slots do not store the hash, so the callback compares the real entries. A collision
            // costs a comparison but cannot make two different names count as one.
            if (same(mSlots[i] - 1)) {
                return false;
            }
        }
        // The shift by one keeps entry 0 apart from an empty slot.
        mSlots[i] = entry + 1;
        return true;
    }
    // Eight bytes a step: a byte-at-a-time hash was the largest cost of
    // loading a long list.
    static u32 Hash(const String& name, u32 seed) {
        const u8* bytes = reinterpret_cast<const u8*>(name.GetText());
        const u32 length = name.GetTextLength();
        // The length and the seed go into the starting value. Resource references pass their type
        // as the seed, so one name listed under two types usually starts probing at different
        // slots.
        u64 hash = 0x9E3779B97F4A7C15ull ^ (static_cast<u64>(seed) << 32) ^ length;
        u32 i = 0;
        for (; i + 8 <= length; i += 8) {
            u64 word = 0;
            // Copied through memcpy because the text may not be aligned for a u64. The word
            // depends on the machine's byte order, which is harmless since hashes live only as
            // long as one load.
            std::memcpy(&word, bytes + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        u64 tail = 0;
        // Takes the 0 to 7 bytes left over, padded with zeros. A name of 13 bytes uses one full
        // step and a tail of 5.
        std::memcpy(&tail, bytes + i, length - i);
        hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
        // Folds high bits down before the cut to 32 bits, since Insert picks the slot from the low
        // ones.
        hash ^= hash >> 29;
        return static_cast<u32>(hash);
    }

private:
    Array<u32, kMemoryTagObjects> mSlots;
    u32 mMask = 0;
};

bool SameName(const String& a, const String& b) {
    // Byte-exact and case-sensitive. The length test comes first so that memcmp stays inside both
    // texts.
    return a.GetTextLength() == b.GetTextLength() && std::memcmp(a.GetText(), b.GetText(), a.GetTextLength()) == 0;
}

const char* MagicOf(u8 format) {
    // The reverse of the mapping in Load, which gives 1, 2 or 3; any value other than 1 or 2 is
    // written as "NcX".
    return format == 1 ? "NcP" : (format == 2 ? "NcI" : "NcX");
}

}  // namespace

// [SECTION] load

bool Game::Load() {
    Timer timer;
    timer.Reset();
    Log::MessageF(kLogLoadSave, "Loading game '%s'", mName.GetText());
    if (mName.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to load a game file an empty file name");
        return false;
    }
    String path;
    if (!BuildGamePath(mName, path)) {
        return false;
    }
    File file;
    if (!file.OpenForRead(path.GetText(), 1, nullptr, 1, 0, 0)) {
        Log::WarningF(kLogLoadSave, "Cannot open %s", path.GetText());
        return false;
    }
    String magic;
    file.ReadString(magic, kMaxMagicLength);
    u8 format = 0;
    // A file too short for the magic keeps format 0 and is refused below like one with an unknown
    // magic.
    if (!file.HasOverrun()) {
        format =
            magic.EqualsCString("NcX") ? 3 : (magic.EqualsCString("NcI") ? 2 : (magic.EqualsCString("NcP") ? 1 : 0));
    }
    if (format == 0) {
        Log::WarningF(kLogLoadSave, "Trying to load game file '%s' with a bad magic number", path.GetText());
        file.Close();
        return false;
    }
    u8 version = 0;
    bool complete = ReadU8(file, &version);
    // A newer version is only warned about. Loading goes on with the newest layout known here, and
    // fails if the sections do not fit it.
    if (complete && version > kFileVersion) {
        Log::WarningF(kLogLoadSave, "Trying to load file '%s' which has been saved in a more recent format...",
                      path.GetText());
    }
    // Remembered so that Save writes the same magic back.
    mFileFormat = format;
    // The overrun test also covers reads made without a check of their own. The file is closed
    // before the result is examined, so success and failure share one path. A failed load does not
    // undo the sections already read into the game.
    complete = complete && LoadSections(file, version) && !file.HasOverrun();
    file.Close();
    if (!complete) {
        Log::WarningF(kLogLoadSave, "Trying to load game file '%s' which is truncated", path.GetText());
        return false;
    }
    timer.Update();
    Log::MessageF(kLogLoadSave, "Loaded game '%s' in %.1fs (memory used: %d)", mName.GetText(),
                  static_cast<double>(timer.GetElapsed()), static_cast<i32>(Memory::GetAllocatedBytes()));
    // Must come after the sections, because reading the resource and model references sets the
    // flag.
    mModified = 0;
    return true;
}

bool Game::Reload() {
    // Load does not empty everything itself: LoadUserAIModels adds to the existing list, and
    // LoadUserModels skips an empty name without clearing the old model. Both are therefore reset
    // here first. When Load then fails, the game stays emptied, as the former contents are not
    // restored.
    StopMovie();
    DestroyAllPlayers();
    DestroyAllRuntimeObjects();
    ReleaseKeptModels();
    ReleaseKeptResources();
    RemoveAllUserAIModels();
    SetUserMainModel(nullptr);
    SetUserCameraModel(nullptr);
    RemoveAllSceneReferences();
    UnregisterNativePlugins();
    return Load();
}

bool Game::LoadSections(File& file, u8 version) {
    if (version > 15 && !LoadHeader(file, version)) {
        return false;
    }
    // The order of the calls is the order of the file. Each reader starts where the one before it
    // stopped, so it must consume its whole section even when it discards entries.
    if (!LoadUserAIModels(file, version) || !LoadUserModels(file, version) || !LoadSceneReferences(file, version) ||
        !LoadResourceReferences(file, version) || !LoadModelReferences(file, version) ||
        !LoadEnvironment(file, version) || !LoadOptions(file, version) || !SkipEmptyChunk(file, version)) {
        return false;
    }
    if (version <= 15 && !LoadHeader(file, version)) {
        return false;
    }
    return LoadNativePluginReferences(file, version) && LoadExtraRecords(file, version);
}

bool Game::LoadHeader(File& file, u8 version) {
    // Versions 11 and 12 hold just the identifier; from 13 the text and the byte follow it. Older
    // files hold no header data, and the fields keep their values.
    if (version > 10) {
        u32 identifier = 0;
        if (!ReadU32(file, &identifier)) {
            return false;
        }
        mIdentifier = identifier;
    }
    if (version > 12) {
        String text;
        u8 byte = 0;
        // Both parts are read into locals first, so a file ending between them changes neither
        // field.
        if (!ReadName(file, text) || !ReadU8(file, &byte)) {
            return false;
        }
        mHeaderText.Set(text);
        mHeaderByte = byte;
    }
    return true;
}

bool Game::LoadUserAIModels(File& file, u8 version) {
    // Up to version 7 the section is exactly one name with no count in front.
    u32 count = 1;
    if (version > 7 && !ReadCount(file, 4, &count)) {
        return false;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    String name;
    for (u32 i = 0; i < count; ++i) {
        if (!ReadName(file, name)) {
            return false;
        }
        if (name.IsEmpty()) {
            continue;
        }
        // A refused name is skipped after it was read, so the next name is still found in its
        // place.
        if (!IsSafeName(name)) {
            Log::Warning(kLogLoadSave, "Invalid file reference, discarding it");
            continue;
        }
        Resource* resource = factory != nullptr ? factory->GetResource(ResourceFactory::kTypeAIModel, name) : nullptr;
        if (resource != nullptr) {
            // The type is confirmed before the cast to AIModel.
            if (resource->GetType() == ResourceFactory::kTypeAIModel) {
                AddUserAIModel(static_cast<AIModel*>(resource));
            }
            // Gives back the reference from GetResource, whether or not the model was added.
            resource->Release();
        }
    }
    // Still has to be consumed, or the next section would start reading inside it.
    if (version <= 3) {
        // A further name that nothing uses.
        return ReadName(file, name);
    }
    return true;
}

bool Game::LoadUserModels(File& file, u8 version) {
    if (version <= 2) {
        return true;
    }
    String names[2];
    // Both names are read before either model is fetched: the first is the main model, the second
    // the camera model. A missing model therefore cannot shift the reading of the next section,
    // and it does not fail the load.
    if (!ReadName(file, names[0]) || !ReadName(file, names[1])) {
        return false;
    }
    ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    for (u32 i = 0; i < 2; ++i) {
        if (names[i].IsEmpty()) {
            continue;
        }
        if (!IsSafeName(names[i])) {
            Log::Warning(kLogLoadSave, "Invalid file reference, discarding it");
            continue;
        }
        String path;
        ResourceFactory::ResolveStoredName(names[i], path);
        ObjectModel* model = factory != nullptr ? factory->GetModel(path) : nullptr;
        if (model == nullptr) {
            continue;
        }
        if (i == 0) {
            SetUserMainModel(model);
            Log::Warning(kLogLoadSave,
                         "Detected use of a user main object model : this is a deprecated feature, please recreate "
                         "your game");
        } else {
            SetUserCameraModel(model);
        }
        // Gives back the reference taken by GetModel once the game has been handed the model.
        model->Release();
    }
    return true;
}

bool Game::LoadSceneReferences(File& file, u8 version) {
    RemoveAllSceneReferences();
    // The smallest entry is an empty name, 4 bytes for its length, plus 4 bytes of flags from
    // version 10.
    const u32 itemSize = version > 9 ? 8 : 4;
    u32 count = 0;
    if (!ReadCount(file, itemSize, &count)) {
        return false;
    }
    String name;
    for (u32 i = 0; i < count; ++i) {
        u32 flags = 0;
        // The flags are read before the name is judged, so discarding an entry leaves the position
        // at the next one. Before version 10 they stay 0.
        if (!ReadName(file, name) || (version > 9 && !ReadU32(file, &flags))) {
            return false;
        }
        if (name.IsEmpty() || !IsSafeName(name)) {
            Log::Warning(kLogLoadSave, "Invalid Scene reference, discarding it");
            continue;
        }
        ReferenceScene(name, flags);
    }
    return true;
}

bool Game::LoadResourceReferences(File& file, u8 version) {
    if (version <= 4) {
        return true;
    }
    mResourceReferences.Clear(false);
    u32 count = 0;
    // Five bytes is the smallest entry: the type byte and the length of an empty name.
    if (!ReadCount(file, 5, &count)) {
        return false;
    }
    ListedNames listed;
    // Room for the whole list is made up front, so appending does not have to grow the array. If
    // either allocation fails, loading still works through AddResourceReference, just more slowly.
    const bool indexed = listed.Init(count) && mResourceReferences.Reserve(count + 1);
    ResourceName read;
    for (u32 i = 0; i < count; ++i) {
        // Indexed: read into a new last entry, dropped again when refused.
        ResourceName* entry = indexed ? mResourceReferences.AddDefault() : &read;
        if (!ReadU8(file, &entry->type) || !ReadName(file, entry->name)) {
            if (indexed) {
                mResourceReferences.RemoveLast();
            }
            return false;
        }
        // Stays false for an invalid name and for a duplicate, so both are dropped by the same
        // RemoveLast below.
        bool keep = false;
        if (entry->name.IsEmpty() || !IsSafeName(entry->name)) {
            Log::Warning(kLogLoadSave, "Invalid file reference, discarding it");
        } else if (!indexed) {
            AddResourceReference(entry->type, entry->name);
        } else {
            // The entry under test is already the last one, and its index is what the table
            // records if it is new. Reading A, B, A: the third entry sits at index 2, matches
            // entry 0 and is dropped, so the next name takes index 2 and recorded indexes stay
            // right.
            const u32 last = mResourceReferences.GetCount() - 1;
            const auto same = [&](u32 at) {
                // The type counts too: one name under two types makes two references.
                return mResourceReferences[at].type == entry->type &&
                       SameName(mResourceReferences[at].name, entry->name);
            };
            keep = listed.Insert(ListedNames::Hash(entry->name, entry->type), last, same);
        }
        if (indexed && !keep) {
            mResourceReferences.RemoveLast();
        }
    }
    mModified = 1;
    return true;
}

bool Game::LoadModelReferences(File& file, u8 version) {
    if (version <= 6) {
        return true;
    }
    mModelReferences.Clear(false);
    u32 count = 0;
    if (!ReadCount(file, 4, &count)) {
        return false;
    }
    ListedNames listed;
    // Works as in LoadResourceReferences, with the fallback going through AddModelReference.
    const bool indexed = listed.Init(count) && mModelReferences.Reserve(count + 1);
    String read;
    for (u32 i = 0; i < count; ++i) {
        // Indexed: read into a new last entry, dropped again when refused.
        String* name = indexed ? mModelReferences.AddDefault() : &read;
        if (!ReadName(file, *name)) {
            if (indexed) {
                mModelReferences.RemoveLast();
            }
            return false;
        }
        bool keep = false;
        if (name->IsEmpty() || !IsSafeName(*name)) {
            Log::Warning(kLogLoadSave, "Invalid file reference, discarding it");
        } else if (!indexed) {
            AddModelReference(*name);
        } else {
            const u32 last = mModelReferences.GetCount() - 1;
            const auto same = [&](u32 at) { return SameName(mModelReferences[at], *name); };
            // Model references have no type, so the seed is constant and the name alone decides.
            keep = listed.Insert(ListedNames::Hash(*name, 0), last, same);
        }
        if (indexed && !keep) {
            mModelReferences.RemoveLast();
        }
    }
    mModified = 1;
    return true;
}

bool Game::LoadEnvironment(File& file, u8 version) {
    if (version <= 8) {
        return true;
    }
    u32 count = 0;
    // An entry takes at least 5 bytes: 4 for the name's length and one or more for the value.
    if (!BeginChunk(file) || !ReadCount(file, 5, &count)) {
        return false;
    }
    String name;
    for (u32 i = 0; i < count; ++i) {
        if (!ReadName(file, name)) {
            return false;
        }
        // The value is loaded straight into the game's variable, so variables read before a
        // failure keep their new values.
        AIVariable* variable = GetEnvironmentVariable(name);
        // The value must end inside the chunk.
        if (variable == nullptr || !variable->Load(file) || file.HasOverrun() ||
            file.GetPosition() > file.GetReadLimit()) {
            return false;
        }
    }
    return file.EndReadChunk();
}

bool Game::LoadOptions(File& file, u8 version) {
    if (version <= 11) {
        return true;
    }
    if (!BeginChunk(file)) {
        return false;
    }
    // Versions 12 and 13 store 13 values, later ones all 15. Reading 15 from an older chunk would
    // run past its end.
    const u32 count = version > 13 ? kSavedOptionCount : kSavedOptionCount - 2;
    for (u32 i = 0; i < count; ++i) {
        u32 value = 0;
        if (!ReadU32(file, &value)) {
            return false;
        }
        // The file holds bare values without option numbers; position decides. The third value,
        // for instance, belongs to option 9. Reordering the table would assign the values of
        // existing files to other options.
        SetOption(kSavedOptions[i], value, true);
    }
    return file.EndReadChunk();
}

bool Game::SkipEmptyChunk(File& file, u8 version) {
    if (version <= 5) {
        return true;
    }
    // Opened and closed without reading anything, which keeps the sections after it in step.
    return BeginChunk(file) && file.EndReadChunk();
}

bool Game::LoadNativePluginReferences(File& file, u8 version) {
    if (version <= 14) {
        return true;
    }
    mNativePluginReferences.Clear(false);
    u32 count = 0;
    // Four bytes is the smallest entry, the length of an empty name.
    if (!BeginChunk(file) || !ReadCount(file, 4, &count)) {
        return false;
    }
    String name;
    for (u32 i = 0; i < count; ++i) {
        if (!ReadName(file, name)) {
            return false;
        }
        // Empty and unsafe names are refused there, with the warning.
        AddNativePluginReference(name);
    }
    return file.EndReadChunk();
}

bool Game::LoadExtraRecords(File& file, u8 version) {
    if (version <= 16) {
        return true;
    }
    mExtraRecords.Clear(false);
    u32 count = 0;
    if (!BeginChunk(file) || !ReadCount(file, kExtraRecordSize, &count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        ExtraRecord record;
        // These reads need no check of their own, as ReadCount has shown that every record fits.
        // With 35 bytes left, at most 3 records of 10 pass.
        record.first = file.ReadUInt8();
        record.second = file.ReadUInt8();
        // The fourth field comes before the third in the file. SaveExtraRecords writes the same
        // order, and the two must change together.
        record.fourth = file.ReadUInt32();
        record.third = file.ReadUInt32();
        // A negative result from Add means the record was not stored, which fails the load.
        if (mExtraRecords.Add(record) < 0) {
            return false;
        }
    }
    return file.EndReadChunk();
}

// [SECTION] save

bool Game::Save() {
    if (mName.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to save a Game file an empty file name");
        return false;
    }
    String path;
    if (!BuildGamePath(mName, path)) {
        return false;
    }
    File file;
    if (!file.OpenForWrite(path.GetText(), 1, kWriteCapacity)) {
        return false;
    }
    String magic(MagicOf(mFileFormat));
    // The current version is written whatever version was loaded, so saving an older file brings
    // it to the newest layout. The first failed write stops the rest.
    const bool written = file.WriteString(magic) && file.WriteUInt8(kFileVersion) && SaveSections(file);
    // Closed even after a failed write, and a failed close counts as a failed save. The modified
    // flag is cleared only when both went well.
    const bool closed = file.Close();
    if (!written || !closed) {
        return false;
    }
    mModified = 0;
    return true;
}

bool Game::SaveSections(File& file) {
    // Must match the order LoadSections uses for versions above 15, with the header first.
    return SaveHeader(file) && SaveUserAIModels(file) && SaveUserModels(file) && SaveSceneReferences(file) &&
           SaveResourceReferences(file) && SaveModelReferences(file) && SaveEnvironment(file) && SaveOptions(file) &&
           SaveEmptyChunk(file) && SaveNativePluginReferences(file) && SaveExtraRecords(file);
}

bool Game::SaveHeader(File& file) {
    return file.WriteUInt32(mIdentifier) && file.WriteString(mHeaderText) && file.WriteUInt8(mHeaderByte);
}

bool Game::SaveUserAIModels(File& file) {
    bool ok = file.WriteUInt32(mUserAIModels.GetCount());
    for (u32 i = 0; ok && i < mUserAIModels.GetCount(); ++i) {
        ok = file.WriteString(mUserAIModels[i]->GetName());
    }
    return ok;
}

bool Game::SaveUserModels(File& file) {
    // A missing model is written as an empty name, because the loader expects two names and skips
    // empty ones.
    static const String kNone;
    return file.WriteString(mUserMainModel != nullptr ? mUserMainModel->GetName() : kNone) &&
           file.WriteString(mUserCameraModel != nullptr ? mUserCameraModel->GetName() : kNone);
}

bool Game::SaveSceneReferences(File& file) {
    // The count stands in front of the entries, so a first pass counts the scenes to write. Of 5
    // scenes with 2 runtime references it gives 3. Both passes must apply the same test, or the
    // loader would misread what follows.
    u32 count = 0;
    for (u32 i = 0; i < mSceneTable.GetCount(); ++i) {
        count += (mSceneTable.GetValueAt(i).flags & kSceneRuntimeReference) == 0 ? 1 : 0;
    }
    bool ok = file.WriteUInt32(count);
    for (u32 i = 0; ok && i < mSceneTable.GetCount(); ++i) {
        const SceneEntry& entry = mSceneTable.GetValueAt(i);
        if ((entry.flags & kSceneRuntimeReference) == 0) {
            ok = file.WriteString(entry.scene->GetName()) && file.WriteUInt32(entry.flags);
        }
    }
    return ok;
}

bool Game::SaveResourceReferences(File& file) {
    bool ok = file.WriteUInt32(mResourceReferences.GetCount());
    for (u32 i = 0; ok && i < mResourceReferences.GetCount(); ++i) {
        ok = file.WriteUInt8(mResourceReferences[i].type) && file.WriteString(mResourceReferences[i].name);
    }
    return ok;
}

bool Game::SaveModelReferences(File& file) {
    bool ok = file.WriteUInt32(mModelReferences.GetCount());
    for (u32 i = 0; ok && i < mModelReferences.GetCount(); ++i) {
        ok = file.WriteString(mModelReferences[i]);
    }
    return ok;
}

bool Game::SaveEnvironment(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mEnvironment.GetCount());
    for (u32 i = 0; ok && i < mEnvironment.GetCount(); ++i) {
        ok = file.WriteString(mEnvironment.GetKeyAt(i)) && mEnvironment.GetValueAt(i).Save(file);
    }
    // The chunk is closed first, even after a failed write, since && would skip the call if ok
    // stood on the left. The other writers with a chunk body end the same way.
    return file.EndWriteChunk() && ok;
}

bool Game::SaveOptions(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = true;
    for (u32 i = 0; ok && i < kSavedOptionCount; ++i) {
        // The table yields the option number, which indexes the options; the loop counter is just
        // the position in the file.
        ok = file.WriteUInt32(mOptions[kSavedOptions[i]]);
    }
    return file.EndWriteChunk() && ok;
}

bool Game::SaveEmptyChunk(File& file) {
    return file.BeginWriteChunk() && file.EndWriteChunk();
}

bool Game::SaveNativePluginReferences(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mNativePluginReferences.GetCount());
    for (u32 i = 0; ok && i < mNativePluginReferences.GetCount(); ++i) {
        ok = file.WriteString(mNativePluginReferences[i]);
    }
    return file.EndWriteChunk() && ok;
}

bool Game::SaveExtraRecords(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mExtraRecords.GetCount());
    for (u32 i = 0; ok && i < mExtraRecords.GetCount(); ++i) {
        const ExtraRecord& record = mExtraRecords[i];
        ok = file.WriteUInt8(record.first) && file.WriteUInt8(record.second) && file.WriteUInt32(record.fourth) &&
             file.WriteUInt32(record.third);
    }
    return file.EndWriteChunk() && ok;
}

// [SECTION] lists

bool Game::AddExtraRecord(const ExtraRecord& record) {
    ExtraRecord stored = record;
    // Works on a copy so that the padding has a known value in memory; the file does not contain
    // it.
    stored.padding = 0;
    // A record that could not be stored leaves the modified flag as it was.
    if (mExtraRecords.Add(stored) < 0) {
        return false;
    }
    mModified = 1;
    return true;
}

const String& Game::GetNativePluginReferenceAt(u32 index) const {
    // An index past the end returns this shared empty string, so the reference is valid for any
    // index. A valid index returns the list's own string, which should not be held across changes
    // to the list. The other name accessors do the same.
    static const String kNone;
    return index < mNativePluginReferences.GetCount() ? mNativePluginReferences[index] : kNone;
}

const String& Game::GetResourceReferenceNameAt(u32 index) const {
    static const String kNone;
    return index < mResourceReferences.GetCount() ? mResourceReferences[index].name : kNone;
}

u8 Game::GetResourceReferenceTypeAt(u32 index) const {
    // The loader keeps type bytes as read, so 0 alone does not prove that the index was out of
    // range.
    return index < mResourceReferences.GetCount() ? mResourceReferences[index].type : 0;
}

const String& Game::GetModelReferenceAt(u32 index) const {
    static const String kNone;
    return index < mModelReferences.GetCount() ? mModelReferences[index] : kNone;
}
