// User settings: dictionary sets as scripts address them, the value arena,
// and the UserSettings operations on the engine (scratch document, the
// saved environment variable, the session defaults).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Common/pEngine/Core/SettingsScrambler.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "Common/pEngine/Game/ConfigurationFlags.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/StandInModels.h"
#include "Sources/support/UserSettingsBed.h"

using pEngine::SettingsScrambler;
using pEngine::SettingsValueArena;
using pEngine::UserSettings;
using pEngine::UserSettingsDictionary;
using pEngine::UserSettingsDictionarySet;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

using OVXX::B;
using OVXX::N;
using OVXX::S;
// Tests the settings from the bottom up: values in an arena, dictionaries addressed by index, and
// UserSettings, which writes its stored and session sets out as XML and rebuilds them from the
// engine's document. The stored set is also what reaches the saved variable, in scrambled form. A
// UserSettingsBed supplies the settings instance, the saved variable and the log of warnings. A
// successful Synchronize replaces the set objects, so set pointers must be fetched again
// afterwards, while dictionary indices stay valid.
const Value kNil = Value::MakeNil();

// "nil", "n:5", "b:true", "s:text".
std::string Show(const Value& v) {
    // Writes the type along with the value, so nil, false and an empty text can't pass for one
    // another in a comparison.
    switch (v.type) {
        case Value::kTypeNil:
            return "nil";
        case Value::kTypeNumber: {
            char text[32];
            Value::PrintNumber(v.GetNumber(), text);
            return std::string("n:") + text;
        }
        case Value::kTypeBoolean:
            return v.GetBoolean() ? "b:true" : "b:false";
        case Value::kTypeString:
            // A string value may carry a null text, which std::string can't be built from; it
            // shows as "s:", just like an empty text.
            return std::string("s:") + (v.text != nullptr ? v.text : "");
        default:
            return "other";
    }
}

// The setters answer a C++ bool. Giving it the same form as Show lets one table hold the answers
// of setters and getters.
std::string ShowBool(bool ok) {
    return ok ? "b:true" : "b:false";
}

// Both the dictionary and the entry must exist already. Comparing offsets before and after a set
// shows whether the value was moved.
u32 OffsetOf(const UserSettingsDictionarySet& set, u32 dictionary, const std::string& name) {
    return set.GetDictionary(dictionary)->GetEntries().at(name).offset;
}

const char* const kNoPathWarning =
    "[UserSettings] No Xml handle has been defined!!! define one with peltoSave.setXmlHandlePath()!";
const char* const kSaveDisabledWarning = "[UserSettings] Save is now disabled!!!";

// Puts the configuration flags a test sets back to unset.
class FlagsScope {
public:
    explicit FlagsScope(std::vector<std::string> names) : mNames(std::move(names)) {}
    // Also runs when a failed ASSERT leaves the test early, so the flags don't reach the tests
    // that follow.
    ~FlagsScope() {
        for (const std::string& name : mNames) {
            ConfigurationFlags::RemoveForTests(name.c_str());
        }
    }
    // A copy would remove the flags when it dies, while the original scope still needs them.
    FlagsScope(const FlagsScope&) = delete;
    FlagsScope& operator=(const FlagsScope&) = delete;

private:
    std::vector<std::string> mNames;
};

}  // namespace

// ---- dictionary sets ----

TEST(PEngineUserSettingsSet, IndicesNamesAndTheirRules) {
    UserSettingsBed bed;
    UserSettingsDictionarySet set;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Step {
        const char* what;
        std::string answer;
        std::string expected;
        u32 count;
    };
    // The answer is an argument, so the operation has run before the body reads the count. C++
    // evaluates the elements of a braced list from left to right, so the table below also works as
    // a script: reordering its rows changes the results.
    const auto step = [&](const char* what, const std::string& answer, const std::string& expected) {
        return Step{what, answer, expected, set.GetDictionaryCount()};
    };
    // Each step runs in order on the same set, then reports the count.
    const std::vector<std::pair<Step, u32>> steps = {
        {step("set on an empty set", ShowBool(set.SetNumberFromScript(N(0), S("x"), N(5))), "b:false"), 0},
        {step("first root", Show(set.GetDictionaryIndex(S("A"))), "n:0"), 1},
        {step("same root", Show(set.GetDictionaryIndex(S("A"))), "n:0"), 1},
        {step("second root", Show(set.GetDictionaryIndex(S("B"))), "n:1"), 2},
        {step("nested under 0", Show(set.GetNestedDictionaryIndex(N(0), S("child"))), "n:2"), 3},
        {step("same nested", Show(set.GetNestedDictionaryIndex(N(0), S("child"))), "n:2"), 3},
        {step("same name under 1", Show(set.GetNestedDictionaryIndex(N(1), S("child"))), "n:3"), 4},
        {step("a root named A nested in 2", Show(set.GetNestedDictionaryIndex(N(2), S("A"))), "n:4"), 5},
        {step("number as a name", Show(set.GetDictionaryIndex(N(5))), "nil"), 5},
        {step("nil as a name", Show(set.GetDictionaryIndex(kNil)), "nil"), 5},
        {step("number as a nested name", Show(set.GetNestedDictionaryIndex(N(0), N(3))), "nil"), 5},
        {step("text as a parent", Show(set.GetNestedDictionaryIndex(S("0"), S("c"))), "nil"), 5},
        {step("parent past the end", Show(set.GetNestedDictionaryIndex(N(5), S("c"))), "nil"), 5},
        {step("index 0.9 is 0", ShowBool(set.SetNumberFromScript(N(0.9f), S("n"), N(1))), "b:true"), 5},
        {step("read at 0", Show(set.GetNumberFromScript(N(0), S("n"))), "n:1"), 5},
        {step("index -1 is 0", Show(set.GetNumberFromScript(N(-1), S("n"))), "n:1"), 5},
        {step("NaN is 0", Show(set.GetNumberFromScript(N(nan), S("n"))), "n:1"), 5},
        {step("index 4.99", ShowBool(set.SetNumberFromScript(N(4.99f), S("n"), N(2))), "b:true"), 5},
        {step("index = count, get", Show(set.GetNumberFromScript(N(5), S("n"))), "nil"), 5},
        {step("index = count, set", ShowBool(set.SetNumberFromScript(N(5), S("n"), N(1))), "b:false"), 5},
        {step("infinite index", Show(set.GetNumberFromScript(N(inf), S("n"))), "nil"), 5},
        {step("text index", Show(set.GetNumberFromScript(S("0"), S("n"))), "nil"), 5},
        {step("string without text is \"\"", ShowBool(set.SetNumberFromScript(N(1), Value::MakeString(nullptr), N(7))),
              "b:true"),
         5},
        {step("read as \"\"", Show(set.GetNumberFromScript(N(1), S(""))), "n:7"), 5},
        {step("other dictionaries are apart", Show(set.GetNumberFromScript(N(1), S("n"))), "nil"), 5},
    };
    // With five dictionaries the valid indices are 0 to 4. A fraction is dropped, so 0.9 means 0
    // and 4.99 means 4, while -1 and NaN both mean 0. The values 5 and infinity are out of range,
    // and text is refused as an index even when it reads "0".
    for (const auto& [s, count] : steps) {
        EXPECT_EQ(s.answer, s.expected) << s.what;
        EXPECT_EQ(s.count, count) << s.what;
    }
    // Names are unique within their parent, not across the set: "A" is root 0 and also dictionary
    // 4 inside dictionary 2. Roots and nested dictionaries share one run of indices, given out in
    // order of creation.
    EXPECT_EQ(set.GetRoots(), (UserSettingsDictionary::NestedMap{{"A", 0}, {"B", 1}}));
    EXPECT_EQ(set.GetDictionary(0)->GetNested(), (UserSettingsDictionary::NestedMap{{"child", 2}}));
    EXPECT_EQ(set.GetDictionary(2)->GetNested(), (UserSettingsDictionary::NestedMap{{"A", 4}}));
    EXPECT_EQ(set.GetDictionary(5), nullptr);
}

TEST(PEngineUserSettingsSet, EntriesKeepTheirTypeAndAreNotConverted) {
    UserSettingsBed bed;
    UserSettingsDictionarySet set;
    const Value i = set.GetDictionaryIndex(S("D"));
    struct Case {
        const char* what;
        std::string answer;
        std::string expected;
    };
    // The rows run from top to bottom on the same dictionary, and later ones read what earlier
    // ones set. The first successful set fixes the type of an entry. After that, another type is
    // refused and the old value stays, so "x" is still 1 after the bool and the string.
    const Case cases[] = {
        {"number", ShowBool(set.SetNumberFromScript(i, S("x"), N(1))), "b:true"},
        {"bool over the number", ShowBool(set.SetBoolFromScript(i, S("x"), B(true))), "b:false"},
        {"string over the number", ShowBool(set.SetStringFromScript(i, S("x"), S("1"))), "b:false"},
        {"the number is kept", Show(set.GetNumberFromScript(i, S("x"))), "n:1"},
        {"read as a bool", Show(set.GetBoolFromScript(i, S("x"))), "nil"},
        {"read as a string", Show(set.GetStringFromScript(i, S("x"))), "nil"},
        {"text as a number", ShowBool(set.SetNumberFromScript(i, S("s"), S("5"))), "b:false"},
        {"number as a text", ShowBool(set.SetStringFromScript(i, S("t"), N(5))), "b:false"},
        {"number as a bool", ShowBool(set.SetBoolFromScript(i, S("u"), N(1))), "b:false"},
        {"no value", ShowBool(set.SetNumberFromScript(i, S("v"), kNil)), "b:false"},
        {"number as a name", ShowBool(set.SetNumberFromScript(i, N(3), N(1))), "b:false"},
        {"nothing was made", Show(set.GetNumberFromScript(i, S("s"))), "nil"},
        {"empty text", ShowBool(set.SetStringFromScript(i, S("e"), S(""))), "b:true"},
        {"reads \"\", not nil", Show(set.GetStringFromScript(i, S("e"))), "s:"},
        {"string without text", ShowBool(set.SetStringFromScript(i, S("f"), Value::MakeString(nullptr))), "b:true"},
        {"reads \"\" too", Show(set.GetStringFromScript(i, S("f"))), "s:"},
        {"false", ShowBool(set.SetBoolFromScript(i, S("b"), B(false))), "b:true"},
        {"reads false, not nil", Show(set.GetBoolFromScript(i, S("b"))), "b:false"},
        {"replaced", ShowBool(set.SetBoolFromScript(i, S("b"), B(true))), "b:true"},
        {"reads true", Show(set.GetBoolFromScript(i, S("b"))), "b:true"},
        {"text", ShowBool(set.SetStringFromScript(i, S("g"), S("caf\xc3\xa9\x01"))), "b:true"},
        {"reads the same bytes", Show(set.GetStringFromScript(i, S("g"))), "s:caf\xc3\xa9\x01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }
    // The five are x, e, f, b and g. The refused sets on s, t, u and v left no entry behind.
    EXPECT_EQ(set.GetDictionary(0)->GetEntries().size(), 5u);
}

TEST(PEngineUserSettingsSet, StringsCopyIntoThePoolAndAFullPoolGivesTheEmptyText) {
    UserSettingsBed bed;
    UserSettingsDictionarySet set;
    const Value i = set.GetDictionaryIndex(S("D"));
    std::string text = "kept";
    ASSERT_TRUE(set.SetStringFromScript(i, S("s"), S(text.c_str())));
    // Changes the caller's buffer after the set, to show that the dictionary holds its own copy.
    text = "gone";
    const Value copy = set.GetStringFromScript(i, S("s"));
    EXPECT_EQ(Show(copy), "s:kept");
    // The copy is the pool's, not the arena's.
    const u32 used = Value::GetStringPoolUsed();
    EXPECT_EQ(Show(set.GetStringFromScript(i, S("s"))), "s:kept");
    // Reading the same entry again takes new room in the pool: four characters and the terminator
    // make 5 bytes.
    EXPECT_EQ(Value::GetStringPoolUsed(), used + 5);

    const u32 room = Value::GetStringPoolCapacity() - Value::GetStringPoolUsed();
    // Claims the pool to its last byte, so the next read finds no room. The answer is then an
    // empty text and not nil, and the copy handed out earlier is unharmed.
    ASSERT_NE(Value::StringPool(room), nullptr);
    EXPECT_EQ(Show(set.GetStringFromScript(i, S("s"))), "s:");
    EXPECT_EQ(Show(copy), "s:kept");
}

TEST(PEngineUserSettingsSet, TheArenaMovesOnlyValuesThatOutgrowTheirRoom) {
    UserSettingsBed bed;
    UserSettingsDictionarySet set;
    // Index 0 in the offset checks below is this dictionary, the first in the set.
    UserSettingsDictionary* d = set.GetDictionary(set.CreateDictionary());
    ASSERT_TRUE(d->SetString("s", "abc"));
    const u32 first = OffsetOf(set, 0, "s");
    ASSERT_TRUE(d->SetString("s", "abcd"));
    const u32 moved = OffsetOf(set, 0, "s");
    // Four characters don't fit the room made for three, so the value gets a new place.
    EXPECT_NE(moved, first);
    ASSERT_TRUE(d->SetString("s", "ab"));
    // A shorter text stays where it is, in the larger room it already has.
    EXPECT_EQ(OffsetOf(set, 0, "s"), moved);
    ASSERT_TRUE(d->SetString("s", "abcdefgh"));
    EXPECT_NE(OffsetOf(set, 0, "s"), moved);
    // Numbers and booleans always fit their room.
    ASSERT_TRUE(d->SetNumber("n", 1.0f));
    ASSERT_TRUE(d->SetBool("b", true));
    const u32 number = OffsetOf(set, 0, "n");
    const u32 boolean = OffsetOf(set, 0, "b");
    ASSERT_TRUE(d->SetNumber("n", -2.5f));
    ASSERT_TRUE(d->SetBool("b", false));
    EXPECT_EQ(OffsetOf(set, 0, "n"), number);
    EXPECT_EQ(OffsetOf(set, 0, "b"), boolean);

    // Past the first 4,096 bytes the arena doubles and keeps every value.
    EXPECT_EQ(set.GetArena().GetCapacityWords(), SettingsValueArena::kInitialWords);
    for (int k = 0; k < 100; ++k) {
        // Neighbouring keys get different letters, so a value read from the wrong offset after a
        // growth would show.
        ASSERT_TRUE(d->SetString("k" + std::to_string(k), std::string(99, static_cast<char>('a' + k % 26))));
    }
    // A hundred texts of 99 characters need at least 9,900 bytes. That is more than 8,192 and fits
    // in 16,384, so the arena doubles twice from 4,096.
    EXPECT_EQ(set.GetArena().GetCapacityWords(), 4 * SettingsValueArena::kInitialWords);
    for (int k = 0; k < 100; ++k) {
        std::string value;
        ASSERT_TRUE(d->GetString("k" + std::to_string(k), value)) << k;
        EXPECT_EQ(value, std::string(99, static_cast<char>('a' + k % 26))) << k;
    }
    float n = 0.0f;
    // Starts as the opposite of the stored false, so a read that reported success without writing
    // would be noticed.
    bool b = true;
    std::string s;
    EXPECT_TRUE(d->GetNumber("n", n));
    EXPECT_EQ(n, -2.5f);
    EXPECT_TRUE(d->GetBool("b", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(d->GetString("s", s));
    EXPECT_EQ(s, "abcdefgh");
    // The entry exists but holds a number, and the read fails just as it does for a missing name.
    EXPECT_FALSE(d->GetString("n", s));
    EXPECT_FALSE(d->GetNumber("missing", n));
}

TEST(PEngineUserSettingsSet, AFullArenaRefusesTheValueWithAWarning) {
    UserSettingsBed bed;
    // The limit is in bytes: 8192 bytes are the 2048 words checked further down.
    UserSettingsDictionarySet set(8192);
    UserSettingsDictionary* d = set.GetDictionary(set.CreateDictionary());
    ASSERT_TRUE(d->SetString("a", std::string(4000, 'a')));
    ASSERT_TRUE(d->SetString("b", std::string(4000, 'b')));
    bed.ClearLog();
    // The two texts above take at least 8,000 of the 8,192 bytes, so 400 more can't fit.
    EXPECT_FALSE(d->SetString("c", std::string(400, 'c')));
    EXPECT_EQ(bed.Warnings(), std::vector<std::string>{"[UserSettings] Settings values are full: \"c\" is not set"});
    // A value that would have to move keeps its old value.
    EXPECT_FALSE(d->SetString("a", std::string(4100, 'x')));
    std::string value;
    ASSERT_TRUE(d->GetString("a", value));
    EXPECT_EQ(value, std::string(4000, 'a'));
    EXPECT_FALSE(d->GetString("c", value));
    // What still fits is taken.
    EXPECT_TRUE(d->SetNumber("n", 3.0f));
    // Needs no new room, since it fits where the 4,000 characters were.
    EXPECT_TRUE(d->SetString("a", "short"));
    EXPECT_EQ(set.GetArena().GetCapacityWords(), 2048u);

    SettingsValueArena arena;
    EXPECT_EQ(arena.Allocate(SettingsValueArena::kMaxBytes + 1), SettingsValueArena::kNoOffset);
    // Rounded up to whole words in 32 bits, this size would wrap to a tiny one, so it has to be
    // refused by its original value.
    EXPECT_EQ(arena.Allocate(0xFFFFFFFFu), SettingsValueArena::kNoOffset);
    // A refused request uses no words, and the lookups below give null and 0 when the arena holds
    // nothing at the offset.
    EXPECT_EQ(arena.GetUsedWords(), 0u);
    EXPECT_EQ(arena.Get(0), nullptr);
    EXPECT_EQ(arena.GetSize(7), 0u);
}

// ---- user settings ----

TEST(PEngineUserSettings, WithoutAPathNothingReachesTheDocument) {
    UserSettingsBed bed;
    UserSettings& settings = bed.Settings();
    UserSettingsDictionarySet* stored = settings.GetStoredDictionaries();
    // The two sets start with one dictionary each because a load without a path treats them
    // differently: the session set is emptied, the stored set is kept.
    stored->GetDictionaryIndex(S("Kept"));
    settings.GetSessionDictionaries()->GetDictionaryIndex(S("Emptied"));
    bed.SetSaved(S("before"));
    bed.ClearLog();

    EXPECT_FALSE(settings.LoadSessionUserSettings());
    EXPECT_EQ(settings.GetSessionDictionaries()->GetDictionaryCount(), 0u);
    EXPECT_FALSE(settings.Synchronize());
    EXPECT_FALSE(settings.LoadStoredUserSettings());
    // Checks the object as well as its contents: the set was neither replaced nor cleared.
    EXPECT_EQ(settings.GetStoredDictionaries(), stored);
    EXPECT_EQ(stored->GetDictionaryCount(), 1u);
    EXPECT_EQ(bed.SavedText(), "before");
    // One warning for each of the three calls above.
    EXPECT_EQ(bed.Warnings(), std::vector<std::string>(3, kNoPathWarning));

    // A path whose model or variable is not there: nil, without a warning.
    const std::pair<const char*, const char*> missing[] = {
        {stand_in::kMainAI, "xMissing"}, {"NoSuchAI", stand_in::kUserSettingsXmlVariable}, {stand_in::kMainAI, ""}};
    for (const auto& [model, variable] : missing) {
        settings.SetXmlHandlePath(model, variable);
        bed.ClearLog();
        EXPECT_FALSE(settings.Synchronize()) << model << "/" << variable;
        EXPECT_FALSE(settings.LoadStoredUserSettings()) << model << "/" << variable;
        // An empty variable name counts as having no path, so both calls warn. A model or variable
        // that can't be found fails without a word.
        EXPECT_EQ(bed.Warnings().size(), variable[0] == '\0' ? 2u : 0u) << model << "/" << variable;
    }
    EXPECT_EQ(settings.GetStoredDictionaries(), stored);
    EXPECT_EQ(bed.SavedText(), "before");
}

TEST(PEngineUserSettings, ALoadBeforeAnySaveEmptiesTheStoredSetQuietly) {
    UserSettingsBed bed;
    bed.UsePath();
    UserSettings& settings = bed.Settings();
    settings.GetStoredDictionaries()->GetDictionaryIndex(S("Dropped"));
    EXPECT_EQ(bed.Saved().type, Value::kTypeNil);
    bed.ClearLog();
    // Nothing was ever saved, so the load reports false, but it still empties the stored set. That
    // differs from a load without a path, which leaves the set alone.
    EXPECT_FALSE(settings.LoadStoredUserSettings());
    EXPECT_EQ(settings.GetStoredDictionaries()->GetDictionaryCount(), 0u);
    EXPECT_TRUE(bed.Warnings().empty());

    // Saving an empty set works and writes both sections, each without content.
    EXPECT_TRUE(settings.Synchronize());
    // Tests that call the scrambler themselves run this before Encode or Decode.
    SettingsScrambler::InitDecodeTable();
    EXPECT_EQ(SettingsScrambler::Decode(bed.SavedText()),
              "<xml><Dictionaries>\n</Dictionaries>\n<NestedDictionaries>\n</NestedDictionaries></xml>\n");
}

TEST(PEngineUserSettings, SavedTextsThatDoNotReadBackLeaveAnEmptySet) {
    UserSettingsBed bed;
    bed.UsePath();
    UserSettings& settings = bed.Settings();
    SettingsScrambler::InitDecodeTable();
    struct Case {
        const char* name;
        Value saved;
        std::vector<std::string> warnings;
    };
    // Valid scrambling around a text that isn't XML, so the load gets past decoding and fails at
    // the parse. The 9 characters become 18, the length the warning names.
    const std::string notXml = SettingsScrambler::Encode("not xml <");
    const Case cases[] = {
        {"letters", S("garbage"), {"[UserSettings] Stored settings could not be read (7 characters)"}},
        {"scrambled non-XML", S(notXml.c_str()), {"[UserSettings] Stored settings could not be read (18 characters)"}},
        {"a number", N(5), {"[UserSettings] Stored settings could not be read (1 characters)"}},
        {"a boolean", B(true), {}},
        {"empty", S(""), {}},
    };
    for (const Case& c : cases) {
        // Gives the set something to lose in each round, so the count of 0 below is the work of
        // this load and not of the one before.
        settings.GetStoredDictionaries()->GetDictionaryIndex(S("Dropped"));
        bed.SetSaved(c.saved);
        bed.ClearLog();
        EXPECT_FALSE(settings.LoadStoredUserSettings()) << c.name;
        EXPECT_EQ(settings.GetStoredDictionaries()->GetDictionaryCount(), 0u) << c.name;
        // A saved number is handled as text, so 5 is reported as 1 character. The boolean and the
        // empty text fail without a warning.
        EXPECT_EQ(bed.Warnings(), c.warnings) << c.name;
    }
}

TEST(PEngineUserSettings, SynchronizeSavesTheStoredSetAndKeepsIndices) {
    UserSettingsBed bed;
    bed.UsePath();
    UserSettings& settings = bed.Settings();
    UserSettingsDictionarySet* stored = settings.GetStoredDictionaries();
    // Created in this order, Options gets index 0, Audio 1 and Shop 2. The values are kept to be
    // compared with the indices after the rebuild.
    const Value options = stored->GetDictionaryIndex(S("Options"));
    const Value audio = stored->GetNestedDictionaryIndex(options, S("Audio"));
    const Value shop = stored->GetDictionaryIndex(S("Shop"));
    ASSERT_TRUE(stored->SetNumberFromScript(audio, S("nVolume"), N(0.75f)));
    ASSERT_TRUE(stored->SetStringFromScript(options, S("sLanguage"), S("fre")));
    // A value that moved leaves a hole that the rebuild packs.
    ASSERT_TRUE(stored->SetStringFromScript(shop, S("sName"), S("a")));
    ASSERT_TRUE(stored->SetStringFromScript(shop, S("sName"), S("a longer name")));
    ASSERT_TRUE(stored->SetBoolFromScript(shop, S("bPaid"), B(true)));
    const u32 usedBefore = stored->GetArena().GetUsedWords();
    // Both texts are taken before the call, as the measure for what the rebuilt sets must still
    // contain.
    const std::string storedText = stored->ToXml();
    settings.ResetSessionUserSettings();
    const std::string sessionText = settings.GetSessionDictionaries()->ToXml();

    bed.ClearLog();
    ASSERT_TRUE(settings.Synchronize());
    EXPECT_TRUE(bed.Warnings().empty());
    SettingsScrambler::InitDecodeTable();
    // The saved text is the scrambled XML of the stored set alone; the session set isn't part of
    // it.
    EXPECT_EQ(bed.SavedText(), SettingsScrambler::Encode(storedText));

    // The old pointer belongs to the set that Synchronize replaced, so it must not be used past
    // this point.
    stored = settings.GetStoredDictionaries();
    EXPECT_EQ(stored->ToXml(), storedText);
    EXPECT_EQ(settings.GetSessionDictionaries()->ToXml(), sessionText);
    // Rebuilding from XML writes the values one after another into a new arena, so the room "a"
    // had before its longer text is gone.
    EXPECT_LT(stored->GetArena().GetUsedWords(), usedBefore);
    // Looking the names up again gives the same numbers, so an index that a script kept still
    // leads to the same dictionary.
    EXPECT_EQ(Show(stored->GetDictionaryIndex(S("Options"))), Show(options));
    EXPECT_EQ(Show(stored->GetNestedDictionaryIndex(options, S("Audio"))), Show(audio));
    EXPECT_EQ(Show(stored->GetNumberFromScript(audio, S("nVolume"))), "n:0.75");
    EXPECT_EQ(Show(stored->GetStringFromScript(shop, S("sName"))), "s:a longer name");

    // The saved text loads back; the document ends holding it.
    ASSERT_TRUE(stored->SetNumberFromScript(audio, S("nVolume"), N(0.0f)));
    ASSERT_TRUE(settings.LoadStoredUserSettings());
    EXPECT_EQ(settings.GetStoredDictionaries()->ToXml(), storedText);
    // Reads the document, not the variable. The load before it left the stored text there, so the
    // session set now equals the stored one.
    EXPECT_TRUE(settings.LoadSessionUserSettings());
    EXPECT_EQ(settings.GetSessionDictionaries()->ToXml(), storedText);
}

TEST(PEngineUserSettings, WithSavingDisabledTheVariableKeepsItsValue) {
    UserSettingsBed bed;
    bed.UsePath();
    UserSettings& settings = bed.Settings();
    bed.ClearLog();
    settings.SetSaveEnabled(false);
    settings.SetSaveEnabled(false);
    // Each call warns, even the second, which changes nothing.
    EXPECT_EQ(bed.Warnings(), std::vector<std::string>(2, kSaveDisabledWarning));
    EXPECT_FALSE(settings.IsSaveEnabled());

    bed.SetSaved(S("previous"));
    UserSettingsDictionarySet* stored = settings.GetStoredDictionaries();
    const Value i = stored->GetDictionaryIndex(S("D"));
    ASSERT_TRUE(stored->SetStringFromScript(i, S("s"), S("a")));
    // Outgrows its first place and leaves a hole, so the smaller arena further down proves that a
    // rebuild took place.
    ASSERT_TRUE(stored->SetStringFromScript(i, S("s"), S("abcdefgh")));
    const u32 usedBefore = stored->GetArena().GetUsedWords();
    const Value j = settings.GetSessionDictionaries()->GetDictionaryIndex(S("E"));
    ASSERT_TRUE(settings.GetSessionDictionaries()->SetNumberFromScript(j, S("n"), N(4)));
    bed.ClearLog();
    // Still succeeds and rebuilds both sets; the one step left out is writing the variable.
    EXPECT_TRUE(settings.Synchronize());
    EXPECT_TRUE(bed.Warnings().empty());
    EXPECT_EQ(bed.SavedText(), "previous");
    EXPECT_LT(settings.GetStoredDictionaries()->GetArena().GetUsedWords(), usedBefore);
    EXPECT_EQ(Show(settings.GetStoredDictionaries()->GetStringFromScript(i, S("s"))), "s:abcdefgh");
    EXPECT_EQ(Show(settings.GetSessionDictionaries()->GetNumberFromScript(j, S("n"))), "n:4");

    settings.SetSaveEnabled(true);
    EXPECT_TRUE(bed.Warnings().empty());
    EXPECT_TRUE(settings.Synchronize());
    // With saving back on, the same call writes the variable again.
    EXPECT_NE(bed.SavedText(), "previous");
}

namespace {

// The function that RefusingCreateFromString passes on to. It has to be set before the replacement
// gets its first call.
ScriptAPIFunction gRealCreateFromString = nullptr;
std::string gRefusedMark;

// xml.createFromString refusing texts that hold the mark.
i32 RefusingCreateFromString(i32 argc, const Value* arguments, Value* results) {
    // The text is the second argument, so the count, the type and the pointer are checked before
    // it is searched.
    if (argc >= 2 && arguments[1].type == Value::kTypeString && arguments[1].text != nullptr &&
        std::string(arguments[1].text).find(gRefusedMark) != std::string::npos) {
        if (results != nullptr) {
            results[0] = Value::MakeBoolean(false);
        }
        // Says that there is one result, the false written above, or nothing written when the
        // caller gave no room for it.
        return 1;
    }
    return gRealCreateFromString(argc, arguments, results);
}

}  // namespace

TEST(PEngineUserSettings, ASetWhoseTextDoesNotParseKeepsItsContents) {
    // Lets each set fail once while the other succeeds, to show that neither drags the other
    // along.
    for (const bool storedFails : {true, false}) {
        UserSettingsBed bed;
        bed.UsePath();
        // Read before the override goes in. Taken afterwards, it could be the replacement itself,
        // which would then call itself without end.
        gRealCreateFromString = bed.Engine().Table().GetFunction(Slot::xml_createFromString);
        bed.Engine().Override(Slot::xml_createFromString, &RefusingCreateFromString);
        // The marks are dictionary names, so each shows up in the XML of its own set and makes the
        // engine refuse just that text.
        gRefusedMark = storedFails ? "StoredMark" : "SessionMark";
        UserSettings& settings = bed.Settings();
        UserSettingsDictionarySet* stored = settings.GetStoredDictionaries();
        UserSettingsDictionarySet* session = settings.GetSessionDictionaries();
        stored->GetDictionaryIndex(S("StoredMark"));
        session->GetDictionaryIndex(S("SessionMark"));
        const std::string storedText = stored->ToXml();
        const std::string sessionText = session->ToXml();

        EXPECT_FALSE(settings.Synchronize()) << storedFails;
        // The failing set is the same set; the other was rebuilt.
        EXPECT_EQ(settings.GetStoredDictionaries() == stored, storedFails);
        EXPECT_EQ(settings.GetSessionDictionaries() == session, !storedFails);
        EXPECT_EQ(settings.GetStoredDictionaries()->ToXml(), storedText);
        EXPECT_EQ(settings.GetSessionDictionaries()->ToXml(), sessionText);
        // The stored text is saved either way.
        SettingsScrambler::InitDecodeTable();
        // Holds even when it was the stored text that didn't parse: saving doesn't depend on the
        // rebuild.
        EXPECT_EQ(SettingsScrambler::Decode(bed.SavedText()), storedText) << storedFails;
    }
}

TEST(PEngineUserSettings, SessionDefaultsComeFromTheConfigurationFlags) {
    UserSettingsBed bed;
    const char* const entries[] = {
        "bDisableDemo",       "bDisableChallenges", "bDisableDistantXml", "bDisablePeltoShopRefresh", "bUseTestUrl",
        "bDisableQRTOnStart", "bDLCUnits",          "bTower03Available",  "bTower04Available"};
    UserSettings& settings = bed.Settings();
    settings.ResetSessionUserSettings();
    UserSettingsDictionarySet* session = settings.GetSessionDictionaries();
    EXPECT_EQ(session->GetRoots(), (UserSettingsDictionary::NestedMap{{"GameSettings", 0}}));
    // The nine booleans listed above and the one text, sEndTestUrl.
    EXPECT_EQ(session->GetDictionary(0)->GetEntries().size(), 10u);
    for (const char* entry : entries) {
        EXPECT_EQ(Show(session->GetBoolFromScript(N(0), S(entry))), "b:false") << entry;
    }
    EXPECT_EQ(Show(session->GetStringFromScript(N(0), S("sEndTestUrl"))), "s:");

    // Names each flag set below, and stands before them so that they are removed again however the
    // test ends.
    FlagsScope flags({"bUpdateTower04", "bDisableDemo", "bUseTestUrl", "sEndTestUrl", "bTower03Available"});
    ConfigurationFlags::SetValue("bUpdateTower04", "true");
    ConfigurationFlags::SetValue("bDisableDemo", "True");
    ConfigurationFlags::SetValue("bUseTestUrl", "true ");
    ConfigurationFlags::SetValue("sEndTestUrl", "/test/end");
    // The entry's own name is not the flag it reads.
    ConfigurationFlags::SetValue("bTower03Available", "false");
    settings.ResetSessionUserSettings();
    // Fetched again after the reset instead of relying on the earlier pointer.
    session = settings.GetSessionDictionaries();
    for (const char* entry : entries) {
        // Setting bUpdateTower04 to "true" is what turns bTower03Available on, although the flag
        // of that very name says "false". The flags holding "True" and "true " turn nothing on.
        const bool on = std::string(entry) == "bTower03Available";
        EXPECT_EQ(Show(session->GetBoolFromScript(N(0), S(entry))), ShowBool(on)) << entry;
    }
    EXPECT_EQ(Show(session->GetStringFromScript(N(0), S("sEndTestUrl"))), "s:/test/end");
}

TEST(PEngineUserSettings, DestroyingTheInstanceStartsAFreshOne) {
    UserSettingsBed bed;
    UserSettings* settings = UserSettings::GetInstance();
    EXPECT_EQ(UserSettings::GetInstance(), settings);
    // Moves the path, the save switch and the stored set away from their defaults, so the checks
    // at the end can tell a new instance from the old one.
    settings->SetXmlHandlePath("Model", "xVariable");
    settings->SetSaveEnabled(false);
    settings->GetStoredDictionaries()->GetDictionaryIndex(S("A"));
    UserSettings::DestroyInstance();
    // A second call with no instance left must do no harm.
    UserSettings::DestroyInstance();
    // Creates the instance anew; the pointer from before the destruction is no longer valid.
    settings = UserSettings::GetInstance();
    EXPECT_TRUE(settings->IsSaveEnabled());
    EXPECT_EQ(settings->GetAIModelName(), "");
    EXPECT_EQ(settings->GetVariableName(), "");
    EXPECT_EQ(settings->GetStoredDictionaries()->GetDictionaryCount(), 0u);
    EXPECT_EQ(settings->GetSessionDictionaries()->GetDictionaryCount(), 0u);
}
