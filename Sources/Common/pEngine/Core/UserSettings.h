#pragma once

// User settings: named dictionaries of numbers, booleans and strings in two
// sets, the stored one (saved) and the session one (never saved).
//
//   UserSettings* settings = UserSettings::GetInstance();
//   settings->SetXmlHandlePath("MainAI", "xUserSettingsXmlHandle");
//   settings->LoadStoredUserSettings();
//   UserSettingsDictionarySet* stored = settings->GetStoredDictionaries();
//   const OVXX::AIVariable index = stored->GetDictionaryIndex(OVXX::AIVariable::MakeString("Options"));
//   stored->SetNumberFromScript(index, OVXX::AIVariable::MakeString("nVolume"), OVXX::AIVariable::MakeNumber(0.5f));
//   settings->Synchronize();  // saves and compacts both sets
//
// A dictionary is named by its index in its set; roots and nested
// dictionaries share the set's index space and are only ever appended.
// Values of one set live in one growing arena of 32-bit words; rebuilding a
// set through its XML text (UserSettingsXml.cpp) packs it again.
//
// The stored set's XML text is scrambled and kept in the environment
// variable "UserSettings" of user 0; a scratch XML document, named once by
// an AI model and one of its variables, carries the texts through the
// engine's parser.
//
// Sections: value arena; dictionary; dictionary set; user settings.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

class TextStream;
class UserSettingsDictionarySet;

enum class UserSettingsEntryType : u32 {
    Float = 0,
    Bool = 1,
    String = 2,
};

// [SECTION] value arena

// Values by word offset. Space is handed out at the end only and never
// given back; a value that outgrows its room moves to the end.
class SettingsValueArena {
public:
    static constexpr u32 kInitialWords = 1024;
    // The arena never grows past this (a 32-bit word count would wrap
    // long after).
    static constexpr u32 kMaxBytes = 64u * 1024u * 1024u;
    static constexpr u32 kNoOffset = 0xFFFFFFFFu;

    // maxBytes is rounded down to whole words; at least the initial size.
    explicit SettingsValueArena(u32 maxBytes = kMaxBytes);
    SettingsValueArena(const SettingsValueArena&) = delete;
    SettingsValueArena& operator=(const SettingsValueArena&) = delete;

    // Room for bytes (rounded up to whole words) at the end, recorded with
    // size bytes; kNoOffset when the arena cannot grow that far.
    u32 Allocate(u32 bytes);
    // Copies the recorded size of the offset from data; nothing for an
    // offset that was not handed out.
    void Write(u32 offset, const void* data);
    // The same offset with size bytes when its room holds them, else a new
    // one at the end (the old room is not used again); kNoOffset when the
    // arena cannot grow, the old value and its record then left as they were.
    u32 Resize(u32 offset, u32 bytes);
    // The value's first byte; null for an offset that was not handed out.
    const u8* Get(u32 offset) const;
    // Bytes last written at the offset; 0 for one that was not handed out.
    u32 GetSize(u32 offset) const;

    u32 GetUsedWords() const { return mUsed; }
    u32 GetCapacityWords() const { return mCapacity; }

private:
    struct Allocation {
        u32 size;
        u32 room;
    };

    u32 mUsed = 0;
    u32 mCapacity = 0;
    u32 mMaxWords;
    std::unique_ptr<u32[]> mWords;
    std::map<u32, Allocation> mAllocations;
};

// [SECTION] dictionary

class UserSettingsDictionary {
public:
    struct Entry {
        u32 offset;
        UserSettingsEntryType type;
    };
    // Names in std::string order, the order of the XML text.
    using NestedMap = std::map<std::string, u32>;
    using EntryMap = std::map<std::string, Entry>;

    UserSettingsDictionary(UserSettingsDictionarySet& set, SettingsValueArena& arena) : mSet(set), mArena(arena) {}
    UserSettingsDictionary(const UserSettingsDictionary&) = delete;
    UserSettingsDictionary& operator=(const UserSettingsDictionary&) = delete;

    // True, with out filled, only for an entry of that name and type.
    bool GetNumber(const std::string& name, float& out) const;
    bool GetBool(const std::string& name, bool& out) const;
    // The text up to its first zero byte.
    bool GetString(const std::string& name, std::string& out) const;

    // False when the name holds another type, or when the arena is full
    // (logged); nothing changes then.
    bool SetNumber(const std::string& name, float value);
    bool SetBool(const std::string& name, bool value);
    bool SetString(const std::string& name, const std::string& text);

    // The child's index in the set, made when absent.
    u32 GetOrCreateNested(const std::string& name);

    const NestedMap& GetNested() const { return mNested; }
    const EntryMap& GetEntries() const { return mEntries; }

    // "<Dictionary>" to "</Dictionary>", every line ended.
    std::string ToXml() const;
    // Adds the nested names and entries of a "Dictionary" element handle.
    void ReadXml(const OVXX::AIVariable& element);

private:
    friend class UserSettingsDictionarySet;

    bool Set(const std::string& name, UserSettingsEntryType type, const void* value, u32 bytes);
    const u8* Find(const std::string& name, UserSettingsEntryType type) const;
    void WriteXml(TextStream& out) const;

    UserSettingsDictionarySet& mSet;
    SettingsValueArena& mArena;
    NestedMap mNested;
    EntryMap mEntries;
};

// [SECTION] dictionary set

// The script-facing operations take script values. An index must be a
// number, truncated toward zero (negative and NaN give 0, large values the
// largest index) and below the dictionary count; a name must be a string
// (one without text is ""). When a rule fails a getter gives nil and a
// setter false.
class UserSettingsDictionarySet {
public:
    explicit UserSettingsDictionarySet(u32 arenaMaxBytes = SettingsValueArena::kMaxBytes);
    ~UserSettingsDictionarySet();
    UserSettingsDictionarySet(const UserSettingsDictionarySet&) = delete;
    UserSettingsDictionarySet& operator=(const UserSettingsDictionarySet&) = delete;

    // The root's index as a number, made when absent.
    OVXX::AIVariable GetDictionaryIndex(const OVXX::AIVariable& name);
    // The child's index of dictionary parentIndex as a number, made when absent.
    OVXX::AIVariable GetNestedDictionaryIndex(const OVXX::AIVariable& parentIndex, const OVXX::AIVariable& name);

    OVXX::AIVariable GetNumberFromScript(const OVXX::AIVariable& index, const OVXX::AIVariable& name) const;
    OVXX::AIVariable GetBoolFromScript(const OVXX::AIVariable& index, const OVXX::AIVariable& name) const;
    // A copy in the string pool; the empty text when the pool is full.
    OVXX::AIVariable GetStringFromScript(const OVXX::AIVariable& index, const OVXX::AIVariable& name) const;
    // The value must have the setter's type: no conversion.
    bool SetNumberFromScript(const OVXX::AIVariable& index, const OVXX::AIVariable& name,
                             const OVXX::AIVariable& value);
    bool SetBoolFromScript(const OVXX::AIVariable& index, const OVXX::AIVariable& name, const OVXX::AIVariable& value);
    bool SetStringFromScript(const OVXX::AIVariable& index, const OVXX::AIVariable& name,
                             const OVXX::AIVariable& value);

    // Appends an empty dictionary; its index.
    u32 CreateDictionary();
    u32 GetDictionaryCount() const { return static_cast<u32>(mDictionaries.size()); }
    // Null past the count.
    UserSettingsDictionary* GetDictionary(u32 index);
    const UserSettingsDictionary* GetDictionary(u32 index) const;
    const UserSettingsDictionary::NestedMap& GetRoots() const { return mRoots; }
    const SettingsValueArena& GetArena() const { return mArena; }

    // The whole set as XML text; the set is unchanged.
    std::string ToXml() const;
    // Appends the dictionaries and root names of an XML document handle
    // (meant for an empty set: the document's indices count from its first
    // dictionary). Always true.
    bool LoadFromXml(const OVXX::AIVariable& document);

private:
    UserSettingsDictionary* Resolve(const OVXX::AIVariable& index, const OVXX::AIVariable& name,
                                    std::string& nameText) const;

    SettingsValueArena mArena;
    std::vector<std::unique_ptr<UserSettingsDictionary>> mDictionaries;
    UserSettingsDictionary::NestedMap mRoots;
};

// [SECTION] user settings

class UserSettings {
public:
    // The environment variable of user 0 that holds the scrambled stored set.
    static constexpr const char* kEnvironmentVariable = "UserSettings";
    static constexpr const char* kSessionDictionary = "GameSettings";

    // The one instance, made at the first call.
    static UserSettings* GetInstance();
    // Deletes the instance (nothing is saved); the next GetInstance makes a
    // fresh one.
    static void DestroyInstance();

    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // Valid until the next reset, load or synchronise, which replace the sets.
    UserSettingsDictionarySet* GetStoredDictionaries() { return mStored.get(); }
    UserSettingsDictionarySet* GetSessionDictionaries() { return mSession.get(); }

    // The AI model and variable of the current user that hold the scratch
    // XML document.
    void SetXmlHandlePath(const std::string& aiModelName, const std::string& variableName);
    const std::string& GetAIModelName() const { return mAIModelName; }
    const std::string& GetVariableName() const { return mVariableName; }
    // Disabling logs a warning, each time.
    void SetSaveEnabled(bool enabled);
    bool IsSaveEnabled() const { return mSaveEnabled; }

    // An empty stored set.
    void ResetStoredUserSettings();
    // A session set holding "GameSettings" (index 0) with the build's flags.
    void ResetSessionUserSettings();
    // The stored set from the environment variable: unscrambled, parsed into
    // the scratch document and read back. Without a scratch document nothing
    // changes; otherwise the set is rebuilt, empty when the text does not
    // parse. True when it loaded.
    bool LoadStoredUserSettings();
    // The session set from the scratch document as it stands; the set is
    // emptied first, also when there is no document.
    bool LoadSessionUserSettings();
    // Rebuilds both sets through their XML text in the scratch document and,
    // when saving is enabled, saves the stored text scrambled. A set whose
    // text does not parse keeps its contents and the result is false.
    // Expensive: for loading moments, not for play.
    bool Synchronize();

private:
    UserSettings();
    // The scratch document's value; nil (with a warning when no path is set).
    OVXX::AIVariable GetXmlHandle() const;
    // Empties the document and parses the text into it.
    static bool ParseInto(const OVXX::AIVariable& document, const std::string& text);
    // A new set read from the document.
    static std::unique_ptr<UserSettingsDictionarySet> ReadSet(const OVXX::AIVariable& document);

    static UserSettings* sInstance;

    std::unique_ptr<UserSettingsDictionarySet> mStored;
    std::unique_ptr<UserSettingsDictionarySet> mSession;
    std::string mAIModelName;
    std::string mVariableName;
    bool mSaveEnabled = true;
};

}  // namespace pEngine
