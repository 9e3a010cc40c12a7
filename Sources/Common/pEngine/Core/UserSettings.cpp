/*
 * Keeps two sets of named settings, stored and session. Each set is a list of dictionaries
 * addressed by index, whose values lie in one arena owned by the set; scripts pass an index and a
 * name, and Resolve checks both. Loading and synchronizing go through one XML document supplied by
 * the engine: text is parsed into it and a set is read back out. Both sets share that document, so
 * the order of steps matters. The stored set is saved as scrambled text in a user environment
 * variable.
 */
#include "Common/pEngine/Core/UserSettings.h"

#include <cstdio>
#include <cstring>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FlagSource.h"
#include "Common/pEngine/Core/SettingsScrambler.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

// Sections: value arena; dictionary; dictionary set; user settings.
// The XML text of the sets is in UserSettingsXml.cpp.

namespace pEngine {
namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

void Warn(const char* text) {
    const Value line = Value::MakeString(text);
    CallEngine(Slot::log_warning, 1, &line, nullptr);
}

// A string's text ("" for one without text); null for any other value.
const char* NameText(const Value& name) {
    if (name.type != Value::kTypeString) {
        return nullptr;
    }
    // A string without text turns into "", so a null result means only that the value has the
    // wrong type.
    return name.text != nullptr ? name.text : Value::kEmptyText;
}

}  // namespace

// [SECTION] value arena

SettingsValueArena::SettingsValueArena(u32 maxBytes)
    : mCapacity(kInitialWords),
      mMaxWords(maxBytes / 4 > kInitialWords ? maxBytes / 4 : kInitialWords),
      mWords(new u32[kInitialWords]()) {}

// Hands out room at the end of the used words and returns its word index, or kNoOffset when the
// limit would be passed. Growing moves the block, so offsets stay valid but pointers from Get do
// not.
u32 SettingsValueArena::Allocate(u32 bytes) {
    // Tested before rounding, because bytes + 3 would wrap for sizes near 2^32 and look like a
    // tiny request.
    if (bytes > mMaxWords * 4u) {
        return kNoOffset;
    }
    const u32 words = (bytes + 3u) / 4u;
    // Compared by subtraction so the sum cannot overflow; mUsed never exceeds mCapacity.
    if (mCapacity - mUsed < words) {
        if (mMaxWords - mUsed < words) {
            return kNoOffset;
        }
        u32 capacity = mCapacity;
        while (capacity - mUsed < words) {
            // Doubles until the request fits, but stops at the limit. The check above proved that
            // the limit is enough, so the loop ends.
            capacity = capacity > mMaxWords / 2 ? mMaxWords : capacity * 2;
        }
        std::unique_ptr<u32[]> grown(new u32[capacity]());
        std::memcpy(grown.get(), mWords.get(), static_cast<size_t>(mUsed) * 4u);
        mWords = std::move(grown);
        mCapacity = capacity;
    }
    const u32 offset = mUsed;
    // Size is what was asked for, room is that rounded up to whole words: 5 bytes take 2 words and
    // have room for 8.
    mAllocations[offset] = Allocation{bytes, words * 4u};
    mUsed += words;
    return offset;
}

// Copies as many bytes as Allocate or Resize last recorded, so data must hold at least that many.
// An unknown offset is ignored.
void SettingsValueArena::Write(u32 offset, const void* data) {
    const auto found = mAllocations.find(offset);
    if (found != mAllocations.end() && found->second.size != 0) {
        std::memcpy(reinterpret_cast<u8*>(mWords.get() + offset), data, found->second.size);
    }
}

// Stays in place while the new size fits the room. Otherwise it takes fresh room without copying
// the old bytes, so the caller has to Write the value and keep the returned offset.
u32 SettingsValueArena::Resize(u32 offset, u32 bytes) {
    const auto found = mAllocations.find(offset);
    if (found != mAllocations.end() && found->second.room >= bytes) {
        found->second.size = bytes;
        return offset;
    }
    const u32 moved = Allocate(bytes);
    // The old record goes only once the new room is certain; on failure the old value stays
    // readable. The words left behind are not reused while this arena lives.
    if (moved != kNoOffset && found != mAllocations.end()) {
        mAllocations.erase(found);
    }
    return moved;
}

const u8* SettingsValueArena::Get(u32 offset) const {
    return mAllocations.count(offset) != 0 ? reinterpret_cast<const u8*>(mWords.get() + offset) : nullptr;
}

u32 SettingsValueArena::GetSize(u32 offset) const {
    const auto found = mAllocations.find(offset);
    return found != mAllocations.end() ? found->second.size : 0;
}

// [SECTION] dictionary

const u8* UserSettingsDictionary::Find(const std::string& name, UserSettingsEntryType type) const {
    // A name held under another type is treated like a missing one.
    const auto found = mEntries.find(name);
    return found != mEntries.end() && found->second.type == type ? mArena.Get(found->second.offset) : nullptr;
}

bool UserSettingsDictionary::GetNumber(const std::string& name, float& out) const {
    const u8* value = Find(name, UserSettingsEntryType::Float);
    if (value == nullptr) {
        return false;
    }
    // Copied as bytes, since the arena hands out a byte pointer. On failure out keeps what the
    // caller put there.
    std::memcpy(&out, value, sizeof(out));
    return true;
}

bool UserSettingsDictionary::GetBool(const std::string& name, bool& out) const {
    const u8* value = Find(name, UserSettingsEntryType::Bool);
    if (value == nullptr) {
        return false;
    }
    out = *value != 0;
    return true;
}

bool UserSettingsDictionary::GetString(const std::string& name, std::string& out) const {
    const auto found = mEntries.find(name);
    if (found == mEntries.end() || found->second.type != UserSettingsEntryType::String) {
        return false;
    }
    const u8* value = mArena.Get(found->second.offset);
    if (value == nullptr) {
        return false;
    }
    const u32 size = mArena.GetSize(found->second.offset);
    const void* zero = std::memchr(value, 0, size);
    // The stored size includes the terminator, so the length runs up to the first zero byte. A
    // text with a NUL inside reads back only as far as that NUL.
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const u8*>(zero) - value) : size;
    out.assign(reinterpret_cast<const char*>(value), length);
    return true;
}

// Common path of the typed setters. The first set fixes the type of a name, and a later set with
// another type returns false and changes nothing.
bool UserSettingsDictionary::Set(const std::string& name, UserSettingsEntryType type, const void* value, u32 bytes) {
    const auto found = mEntries.find(name);
    if (found != mEntries.end() && found->second.type != type) {
        return false;
    }
    // "ab" takes 3 bytes with room for 4; changing it to "abcd" needs 5, so the value moves and
    // the entry must take the new offset below.
    const u32 offset = found == mEntries.end() ? mArena.Allocate(bytes) : mArena.Resize(found->second.offset, bytes);
    if (offset == SettingsValueArena::kNoOffset) {
        char line[128];
        // The precision cuts the name to 40 characters, so the closing words of the warning still
        // fit the line.
        std::snprintf(line, sizeof(line), "[UserSettings] Settings values are full: \"%.40s\" is not set",
                      name.c_str());
        Warn(line);
        return false;
    }
    // Reached only with a valid offset, so a full arena leaves both the entry and its old value as
    // they were.
    mArena.Write(offset, value);
    if (found == mEntries.end()) {
        mEntries.emplace(name, Entry{offset, type});
    } else {
        found->second.offset = offset;
    }
    return true;
}

bool UserSettingsDictionary::SetNumber(const std::string& name, float value) {
    return Set(name, UserSettingsEntryType::Float, &value, sizeof(value));
}

bool UserSettingsDictionary::SetBool(const std::string& name, bool value) {
    const u8 byte = value ? 1 : 0;
    return Set(name, UserSettingsEntryType::Bool, &byte, 1);
}

bool UserSettingsDictionary::SetString(const std::string& name, const std::string& text) {
    // A text too long for 32 bits asks for more than any arena holds.
    const u64 bytes = static_cast<u64>(text.size()) + 1u;
    return Set(name, UserSettingsEntryType::String, text.c_str(),
               bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(bytes));
}

u32 UserSettingsDictionary::GetOrCreateNested(const std::string& name) {
    const auto found = mNested.find(name);
    if (found != mNested.end()) {
        return found->second;
    }
    // A nested dictionary is an ordinary member of the set's list, and the parent keeps only its
    // index. Adding to the list does not move this object, because the list holds pointers.
    const u32 index = mSet.CreateDictionary();
    mNested.emplace(name, index);
    return index;
}

// [SECTION] dictionary set

UserSettingsDictionarySet::UserSettingsDictionarySet(u32 arenaMaxBytes) : mArena(arenaMaxBytes) {}

UserSettingsDictionarySet::~UserSettingsDictionarySet() = default;

u32 UserSettingsDictionarySet::CreateDictionary() {
    // Every dictionary created here uses the set's one arena, so large values in one leave less
    // room for the others.
    mDictionaries.push_back(std::make_unique<UserSettingsDictionary>(*this, mArena));
    // The index is the position in the list. Creation only appends, so an index keeps its meaning
    // as long as the set lives.
    return static_cast<u32>(mDictionaries.size() - 1);
}

UserSettingsDictionary* UserSettingsDictionarySet::GetDictionary(u32 index) {
    return index < mDictionaries.size() ? mDictionaries[index].get() : nullptr;
}

const UserSettingsDictionary* UserSettingsDictionarySet::GetDictionary(u32 index) const {
    return index < mDictionaries.size() ? mDictionaries[index].get() : nullptr;
}

// Gate for the script calls that take a dictionary index: it needs a number within the list and a
// string name. On failure it returns null and leaves nameText alone.
UserSettingsDictionary* UserSettingsDictionarySet::Resolve(const Value& index, const Value& name,
                                                           std::string& nameText) const {
    const char* text = NameText(name);
    if (index.type != Value::kTypeNumber || text == nullptr) {
        return nullptr;
    }
    const u32 position = FloatToU32(index.GetNumber());
    if (position >= mDictionaries.size()) {
        return nullptr;
    }
    nameText = text;
    return mDictionaries[position].get();
}

// Finds or creates a top-level dictionary, so merely asking for an unknown name adds an empty one.
// The same name gives the same index for the life of the set.
Value UserSettingsDictionarySet::GetDictionaryIndex(const Value& name) {
    const char* text = NameText(name);
    if (text == nullptr) {
        return Value::MakeNil();
    }
    const auto found = mRoots.find(text);
    if (found != mRoots.end()) {
        return Value::MakeNumber(static_cast<float>(found->second));
    }
    const u32 index = CreateDictionary();
    mRoots.emplace(text, index);
    return Value::MakeNumber(static_cast<float>(index));
}

Value UserSettingsDictionarySet::GetNestedDictionaryIndex(const Value& parentIndex, const Value& name) {
    std::string text;
    UserSettingsDictionary* parent = Resolve(parentIndex, name, text);
    if (parent == nullptr) {
        return Value::MakeNil();
    }
    return Value::MakeNumber(static_cast<float>(parent->GetOrCreateNested(text)));
}

Value UserSettingsDictionarySet::GetNumberFromScript(const Value& index, const Value& name) const {
    std::string text;
    const UserSettingsDictionary* dictionary = Resolve(index, name, text);
    float number = 0.0f;
    // Nil tells a script that nothing was found, which keeps a missing number apart from a stored
    // 0.
    return dictionary != nullptr && dictionary->GetNumber(text, number) ? Value::MakeNumber(number) : Value::MakeNil();
}

Value UserSettingsDictionarySet::GetBoolFromScript(const Value& index, const Value& name) const {
    std::string text;
    const UserSettingsDictionary* dictionary = Resolve(index, name, text);
    bool flag = false;
    return dictionary != nullptr && dictionary->GetBool(text, flag) ? Value::MakeBoolean(flag) : Value::MakeNil();
}

Value UserSettingsDictionarySet::GetStringFromScript(const Value& index, const Value& name) const {
    std::string text;
    const UserSettingsDictionary* dictionary = Resolve(index, name, text);
    std::string value;
    if (dictionary == nullptr || !dictionary->GetString(text, value)) {
        return Value::MakeNil();
    }
    // The local string ends with this call, so the script gets a copy from the string pool. The
    // size test keeps size + 1 within 32 bits, and if no copy is made the script gets an empty
    // string.
    const char* copy = value.size() < 0xFFFFFFFFu
                           ? Value::StringPoolCopyN(static_cast<u32>(value.size() + 1), value.c_str())
                           : nullptr;
    return Value::MakeString(copy != nullptr ? copy : Value::kEmptyText);
}

bool UserSettingsDictionarySet::SetNumberFromScript(const Value& index, const Value& name, const Value& value) {
    std::string text;
    UserSettingsDictionary* dictionary = Resolve(index, name, text);
    // Values are not converted: anything but a number is refused before it is read. The boolean
    // setter below is equally strict.
    return dictionary != nullptr && value.type == Value::kTypeNumber && dictionary->SetNumber(text, value.GetNumber());
}

bool UserSettingsDictionarySet::SetBoolFromScript(const Value& index, const Value& name, const Value& value) {
    std::string text;
    UserSettingsDictionary* dictionary = Resolve(index, name, text);
    return dictionary != nullptr && value.type == Value::kTypeBoolean && dictionary->SetBool(text, value.GetBoolean());
}

bool UserSettingsDictionarySet::SetStringFromScript(const Value& index, const Value& name, const Value& value) {
    std::string text;
    UserSettingsDictionary* dictionary = Resolve(index, name, text);
    // NameText serves for the value too: a string without text is stored as "", and other types
    // are refused.
    const char* string = NameText(value);
    return dictionary != nullptr && string != nullptr && dictionary->SetString(text, string);
}

// [SECTION] user settings

UserSettings* UserSettings::sInstance = nullptr;

UserSettings* UserSettings::GetInstance() {
    if (sInstance == nullptr) {
        sInstance = new UserSettings;
    }
    return sInstance;
}

void UserSettings::DestroyInstance() {
    delete sInstance;
    // Cleared so the next GetInstance builds a new object with empty sets; pointers to the old one
    // are dead.
    sInstance = nullptr;
}

UserSettings::UserSettings()
    : mStored(std::make_unique<UserSettingsDictionarySet>()), mSession(std::make_unique<UserSettingsDictionarySet>()) {}

UserSettings::~UserSettings() = default;

void UserSettings::SetXmlHandlePath(const std::string& aiModelName, const std::string& variableName) {
    mAIModelName = aiModelName;
    mVariableName = variableName;
}

// The switch affects only the write in Synchronize; parsing and rebuilding the sets go on as
// before.
void UserSettings::SetSaveEnabled(bool enabled) {
    if (!enabled) {
        Warn("[UserSettings] Save is now disabled!!!");
    }
    mSaveEnabled = enabled;
}

void UserSettings::ResetStoredUserSettings() {
    // The old set dies with its dictionaries and arena. Indices obtained from it must not be used
    // on the new one.
    mStored = std::make_unique<UserSettingsDictionarySet>();
}

void UserSettings::ResetSessionUserSettings() {
    mSession = std::make_unique<UserSettingsDictionarySet>();
    // The set is new, so this call creates its first dictionary and the index is 0.
    const u32 index = FloatToU32(mSession->GetDictionaryIndex(Value::MakeString(kSessionDictionary)).GetNumber());
    UserSettingsDictionary* settings = mSession->GetDictionary(index);
    if (settings == nullptr) {
        return;
    }
    // The entries in order, with the flag each takes: the last three read
    // flags of other names.
    struct Switch {
        const char* entry;
        const char* flag;
        // True stores the flag's value as a string, false stores whether the flag is enabled as a
        // boolean.
        bool text;
    };
    static constexpr Switch kSwitches[] = {
        {"bDisableDemo", "bDisableDemo", false},
        {"bDisableChallenges", "bDisableChallenges", false},
        {"bDisableDistantXml", "bDisableDistantXml", false},
        {"bDisablePeltoShopRefresh", "bDisablePeltoShopRefresh", false},
        {"bUseTestUrl", "bUseTestUrl", false},
        {"sEndTestUrl", "sEndTestUrl", true},
        {"bDisableQRTOnStart", "bDisableQRTOnStart", false},
        {"bDLCUnits", "bUpdateNewUnits", false},
        {"bTower03Available", "bUpdateTower04", false},
        {"bTower04Available", "bUpdateTower05", false},
    };
    for (const Switch& s : kSwitches) {
        if (s.text) {
            settings->SetString(s.entry, GetFlagValue(s.flag));
        } else {
            settings->SetBool(s.entry, IsFlagEnabled(s.flag));
        }
    }
}

// Returns nil both when no path is set and when the engine call gives no result; callers must test
// for nil before using the document.
Value UserSettings::GetXmlHandle() const {
    if (mAIModelName.empty() || mVariableName.empty()) {
        Warn("[UserSettings] No Xml handle has been defined!!! define one with peltoSave.setXmlHandlePath()!");
        return Value::MakeNil();
    }
    const Value path[] = {Value::MakeString(mAIModelName.c_str()), Value::MakeString(mVariableName.c_str())};
    Value handle;
    if (CallEngine(Slot::application_getCurrentUserAIVariable, 2, path, &handle) == 0) {
        return Value::MakeNil();
    }
    return handle;
}

bool UserSettings::ParseInto(const Value& document, const std::string& text) {
    // Emptied first because one document serves both sets in turn, and the text parsed next must
    // stand alone in it.
    CallEngine(Slot::xml_empty, 1, &document, nullptr);
    const Value arguments[] = {document, Value::MakeString(text.c_str())};
    Value parsed;
    // Success takes exactly one result that is the boolean true; a result of any other type counts
    // as a failed parse.
    return CallEngine(Slot::xml_createFromString, 2, arguments, &parsed) == 1 && parsed.type == Value::kTypeBoolean &&
           parsed.GetBoolean();
}

std::unique_ptr<UserSettingsDictionarySet> UserSettings::ReadSet(const Value& document) {
    // Reads into a new set, so entries absent from the document do not linger and the arena starts
    // without abandoned words.
    auto set = std::make_unique<UserSettingsDictionarySet>();
    set->LoadFromXml(document);
    return set;
}

bool UserSettings::LoadStoredUserSettings() {
    const Value name = Value::MakeString(kEnvironmentVariable);
    Value saved;
    CallEngine(Slot::application_getCurrentUserEnvironmentVariable, 1, &name, &saved);
    // Any other type counts as no saved text, which then fails to load like an empty one.
    const char* savedText =
        saved.type == Value::kTypeString || saved.type == Value::kTypeNumber ? saved.ToString() : nullptr;
    const std::string scrambled = savedText != nullptr ? savedText : "";

    // The table is set up before Decode here and before Encode in Synchronize.
    SettingsScrambler::InitDecodeTable();
    const std::string text = SettingsScrambler::Decode(scrambled);

    const Value document = GetXmlHandle();
    // Without a document the function leaves before mStored is replaced, so the current settings
    // survive.
    if (document.type == Value::kTypeNil) {
        return false;
    }
    const bool parsed = ParseInto(document, text);
    // From here on the old stored settings are gone: a failed parse leaves an empty set.
    mStored = std::make_unique<UserSettingsDictionarySet>();
    if (!parsed) {
        // With nothing saved the load returns false quietly; the warning is kept for text that
        // exists but cannot be read.
        if (!scrambled.empty()) {
            char line[96];
            std::snprintf(line, sizeof(line), "[UserSettings] Stored settings could not be read (%zu characters)",
                          scrambled.size());
            Warn(line);
        }
        return false;
    }
    return mStored->LoadFromXml(document);
}

bool UserSettings::LoadSessionUserSettings() {
    // Replaced before the handle is looked up, so unlike the stored load this empties the set even
    // when there is no document.
    mSession = std::make_unique<UserSettingsDictionarySet>();
    const Value document = GetXmlHandle();
    if (document.type == Value::kTypeNil) {
        return false;
    }
    return mSession->LoadFromXml(document);
}

// Rebuilds both sets from their own XML and saves the stored one. Dictionary pointers taken before
// the call die with any set that is replaced. The result covers the two parses only, not whether
// the save was made or succeeded.
bool UserSettings::Synchronize() {
    const std::string sessionText = mSession->ToXml();
    const Value document = GetXmlHandle();
    if (document.type == Value::kTypeNil) {
        return false;
    }
    // Each set is rebuilt from its own text; one whose text does not parse
    // keeps its contents.
    const bool sessionOk = ParseInto(document, sessionText);
    if (sessionOk) {
        // Must happen before the stored text is parsed, which overwrites the session's contents in
        // the shared document.
        mSession = ReadSet(document);
    }

    const std::string storedText = mStored->ToXml();
    // Parsed last, so the document is left with the stored settings when the call ends.
    const bool storedOk = ParseInto(document, storedText);

    SettingsScrambler::InitDecodeTable();
    const std::string scrambled = SettingsScrambler::Encode(storedText);
    if (mSaveEnabled) {
        // The variable is written to the user at index 0.
        const Value index = Value::MakeNumber(0.0f);
        Value user;
        CallEngine(Slot::application_getUserAt, 1, &index, &user);
        const Value arguments[] = {user, Value::MakeString(kEnvironmentVariable), Value::MakeString(scrambled.c_str())};
        CallEngine(Slot::user_setEnvironmentVariable, 3, arguments, nullptr);
    }

    if (storedOk) {
        // The document still holds the stored text here, since the save above works from strings
        // and does not touch it.
        mStored = ReadSet(document);
    }
    return sessionOk && storedOk;
}

}  // namespace pEngine
