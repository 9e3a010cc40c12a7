// The XML text of user settings: the writer against byte-exact goldens, the
// reader through the engine's xml functions, and round trips.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/pEngine/Core/UserSettings.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/UserSettingsBed.h"
#include "support/PNGImage.h"

using pEngine::UserSettingsDictionary;
using pEngine::UserSettingsDictionarySet;
using pEngine::UserSettingsEntryType;
using Value = OVXX::AIVariable;

namespace {

using OVXX::N;
using OVXX::S;

// Checked in beside the test, written by hand from the format.
std::string Golden(const std::string& name) {
    // Binary mode keeps the line ends as stored, so the comparison really is byte for byte. A
    // golden that can't be opened records a failure but doesn't stop the test: the function then
    // returns an empty text and the caller's comparison fails too.
    std::ifstream file(ReferencePath("Sources/Common/pEngine/Core/goldens/" + name), std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The sample of user_settings_sample.xml.
void FillSample(UserSettingsDictionarySet& set) {
    // Indices are handed out in order of creation: "Options" gets 0, "Audio" 1 and the nested "x"
    // 2. Reordering these three calls would break the literal 2 used below and the index written
    // in the golden.
    const Value options = set.GetDictionaryIndex(S("Options"));
    set.GetDictionaryIndex(S("Audio"));
    set.GetNestedDictionaryIndex(options, S("x"));
    // Set out of name order: written in name order.
    set.SetNumberFromScript(options, S("b"), N(1234567.0f));
    set.SetBoolFromScript(options, S("d"), Value::MakeBoolean(false));
    set.SetStringFromScript(options, S("ab"), S("a<b & c"));
    set.SetBoolFromScript(options, S("c"), Value::MakeBoolean(true));
    set.SetNumberFromScript(options, S("a"), N(0.5f));
    // The 2 is the index of "x". This name and value carry both kinds of quote and a ">", so
    // escaping is exercised in the attribute as well as in the element text.
    set.SetStringFromScript(N(2), S("\"q'"), S("\"it's\" > 1"));
    set.SetStringFromScript(N(2), S("empty"), S(""));
}

// Everything a set holds, as one text: roots, then per dictionary its
// nested names and its entries with type and value.
std::string Contents(const UserSettingsDictionarySet& set) {
    std::string text;
    // Roots come first, so two sets compare equal only if their names map to the same indices and
    // not merely to equal dictionaries.
    for (const auto& [name, index] : set.GetRoots()) {
        text += "root " + name + "=" + std::to_string(index) + "\n";
    }
    for (u32 i = 0; i < set.GetDictionaryCount(); ++i) {
        const UserSettingsDictionary* d = set.GetDictionary(i);
        text += "dictionary " + std::to_string(i) + "\n";
        for (const auto& [name, index] : d->GetNested()) {
            text += " nested " + name + "=" + std::to_string(index) + "\n";
        }
        for (const auto& [name, entry] : d->GetEntries()) {
            float number = 0.0f;
            bool flag = false;
            std::string value;
            // The getters are tried in turn, and the first to succeed decides the prefix. This
            // relies on a getter answering false for an entry of another type. The prefix keeps
            // the string "3" ("s:3") apart from the number 3 ("n:3").
            if (d->GetNumber(name, number)) {
                char printed[32];
                Value::PrintNumber(number, printed);
                value = std::string("n:") + printed;
            } else if (d->GetBool(name, flag)) {
                value = flag ? "b:true" : "b:false";
            } else if (d->GetString(name, value)) {
                value = "s:" + value;
            }
            text += " entry " + name + "=" + value + "\n";
        }
    }
    return text;
}

}  // namespace

TEST(PEngineUserSettingsXml, WritesTheGoldenTexts) {
    UserSettingsBed bed;
    UserSettingsDictionarySet empty;
    EXPECT_EQ(empty.ToXml(), Golden("user_settings_empty.xml"));
    // The length is pinned in code as well, so a change made to the writer and the golden together
    // would still be noticed here.
    EXPECT_EQ(empty.ToXml().size(), 85u);

    UserSettingsDictionarySet one;
    one.CreateDictionary();
    EXPECT_EQ(one.GetDictionary(0)->ToXml(), Golden("user_settings_empty_dictionary.xml"));
    // The same text as the golden, spelled out: both sections are written even when they are
    // empty, as self-closing elements on lines of their own.
    EXPECT_EQ(one.GetDictionary(0)->ToXml(), "<Dictionary>\n<NestedDictionaries/>\n<Data/>\n</Dictionary>\n");

    UserSettingsDictionarySet sample;
    FillSample(sample);
    const std::string text = sample.ToXml();
    EXPECT_EQ(text, Golden("user_settings_sample.xml"));
    // "x" is the third dictionary created, hence index 2.
    EXPECT_NE(text.find("\n<Entry Name=\"x\" Index=\"2\"/>\n"), std::string::npos);
    // Numbers are written with six significant digits: 1234567 becomes 1.23457e+06, so the last
    // digit is lost in the file.
    EXPECT_NE(text.find(">1.23457e+06<"), std::string::npos);
    EXPECT_NE(text.find(">a&lt;b &amp; c<"), std::string::npos);
    // Writing changes nothing.
    EXPECT_EQ(sample.ToXml(), text);
}

TEST(PEngineUserSettingsXml, ReadsDocumentsAsTheEngineParsedThem) {
    UserSettingsBed bed;
    struct Case {
        const char* name;
        const char* document;
        // Written in the form Contents() gives. Entries appear in byte order of their names, so
        // the empty name precedes "True", which precedes the lower-case ones.
        std::string contents;
    };
    // Some rules pinned by the cases: a Bool is true for the exact text "true", so "True" and "1"
    // read as false. An unknown type such as "bool", or none, gives a string. Number parsing skips
    // leading blanks and stops at the first odd character: " -2.5e1x" is -25 and "abc" is 0. For
    // repeated names the first index stays, while a later entry of the same type replaces the
    // value: "v" goes from 1 to 2, and the String "3" does not replace the Float.
    const Case cases[] = {
        {"others between dictionaries take no index",
         "<xml><Dictionaries><Dictionary><Data><Entry Name=\"a\" Type=\"Float\">1</Entry></Data></Dictionary>"
         "<!-- note --><Other/><Dictionary><Data><Entry Name=\"b\" Type=\"Bool\">true</Entry></Data></Dictionary>"
         "</Dictionaries></xml>",
         "dictionary 0\n entry a=n:1\ndictionary 1\n entry b=b:true\n"},
        {"entry types",
         "<xml><Dictionaries><Dictionary><Data>"
         "<Entry Name=\"none\">text</Entry><Entry Name=\"True\" Type=\"Bool\">True</Entry>"
         "<Entry Name=\"one\" Type=\"Bool\">1</Entry><Entry Name=\"odd\" Type=\"bool\">true</Entry>"
         "<Entry Name=\"f\" Type=\"Float\"> -2.5e1x</Entry><Entry Name=\"g\" Type=\"Float\">abc</Entry>"
         "<Entry Type=\"Float\">3</Entry><Entry Name=\"h\" Type=\"String\"/>"
         "</Data></Dictionary></Dictionaries></xml>",
         "dictionary 0\n entry =n:3\n entry True=b:false\n entry f=n:-25\n entry g=n:0\n entry h=s:\n"
         " entry none=s:text\n entry odd=s:true\n entry one=b:false\n"},
        {"repeated names",
         "<xml><Dictionaries><Dictionary><NestedDictionaries><Entry Name=\"n\" Index=\"5\"/>"
         "<Entry Name=\"n\" Index=\"6\"/></NestedDictionaries><Data>"
         "<Entry Name=\"v\" Type=\"Float\">1</Entry><Entry Name=\"v\" Type=\"Float\">2</Entry>"
         "<Entry Name=\"v\" Type=\"String\">3</Entry></Data></Dictionary></Dictionaries>"
         "<NestedDictionaries><Entry Name=\"A\" Index=\"0\"/><Entry Name=\"A\" "
         "Index=\"1\"/></NestedDictionaries></xml>",
         "root A=0\ndictionary 0\n nested n=5\n entry v=n:2\n"},
        {"indices are stored as read",
         "<xml><NestedDictionaries><Entry Name=\"a\" Index=\"7\"/><Entry Name=\"b\" Index=\" +3\"/>"
         "<Entry Name=\"c\" Index=\"-1\"/><Entry Name=\"d\" Index=\"99999999999\"/><Entry Name=\"e\" Index=\"x\"/>"
         "<Entry Name=\"f\" Index=\"4294967295\"/><Entry Name=\"g\" Index=\"-99999999999\"/><Entry Name=\"h\"/>"
         "</NestedDictionaries></xml>",
         "root a=7\nroot b=3\nroot c=4294967295\nroot d=4294967295\nroot e=0\nroot f=4294967295\n"
         "root g=2147483648\nroot h=0\n"},
        {"neither section", "<xml><Other/></xml>", ""},
        {"another root name", "<settings><Dictionaries><Dictionary/></Dictionaries></settings>", "dictionary 0\n"},
    };
    // The index case covers conversion to 32 bits: "-1" is stored as 4294967295, "99999999999"
    // ends at 4294967295 and "-99999999999" at 2147483648. Text that isn't a number, or a missing
    // attribute, gives 0.
    for (const Case& c : cases) {
        // A fresh set per case, so a case can't pass on what an earlier document left behind.
        UserSettingsDictionarySet set;
        EXPECT_TRUE(set.LoadFromXml(bed.NewDocument(c.document))) << c.name;
        EXPECT_EQ(Contents(set), c.contents) << c.name;
    }
    UserSettingsDictionarySet none;
    // A nil or a number in place of a document counts as a successful load and leaves the set
    // empty.
    EXPECT_TRUE(none.LoadFromXml(Value::MakeNil()));
    EXPECT_TRUE(none.LoadFromXml(N(3)));
    EXPECT_EQ(none.GetDictionaryCount(), 0u);
}

TEST(PEngineUserSettingsXml, AnIndexPastTheSetFailsOnlyWhenUsed) {
    UserSettingsBed bed;
    UserSettingsDictionarySet set;
    set.LoadFromXml(bed.NewDocument(
        "<xml><Dictionaries><Dictionary><NestedDictionaries><Entry Name=\"far\" Index=\"9\"/></NestedDictionaries>"
        "</Dictionary></Dictionaries><NestedDictionaries><Entry Name=\"Far\" "
        "Index=\"8\"/></NestedDictionaries></xml>"));
    // One dictionary means 0 is the sole index that exists; the 8 and 9 in the document point past
    // the end.
    ASSERT_EQ(set.GetDictionaryCount(), 1u);
    const Value far = set.GetDictionaryIndex(S("Far"));
    // Looking up a name returns the stored index as it is, without comparing it with the
    // dictionary count.
    EXPECT_EQ(far.GetNumber(), 8.0f);
    EXPECT_EQ(set.GetNestedDictionaryIndex(N(0), S("far")).GetNumber(), 9.0f);
    // Using the index is where it fails: the read and the nested lookup answer nil, and the write
    // answers false.
    EXPECT_EQ(set.GetNumberFromScript(far, S("n")).type, Value::kTypeNil);
    EXPECT_FALSE(set.SetNumberFromScript(far, S("n"), N(1)));
    EXPECT_EQ(set.GetNestedDictionaryIndex(far, S("child")).type, Value::kTypeNil);
    // A failed use must not grow the set to make the index fit.
    EXPECT_EQ(set.GetDictionaryCount(), 1u);
    // Written back as read.
    EXPECT_NE(set.ToXml().find("<Entry Name=\"Far\" Index=\"8\"/>"), std::string::npos);
}

TEST(PEngineUserSettingsXml, WrittenSetsReadBackTheSame) {
    UserSettingsBed bed;
    UserSettingsDictionarySet sample;
    FillSample(sample);
    // Texts the engine's parser reads back unchanged: control bytes,
    // invalid UTF-8, inner line breaks, leading spaces, backslashes.
    const Value odd = sample.GetDictionaryIndex(S("Odd \x01\xff\\"));
    // The line breaks here sit inside the text. Blank ends that the parser trims are tested
    // separately below.
    const char* const texts[] = {"\x01\x7f", "\xff\xfe\xc3", "a\nb\r\nc", "  lead", "tail\\", "\\", "a\\\"b", "\\<"};
    for (const char* text : texts) {
        // Each text serves as both name and value, so the round trip covers attribute and element
        // text alike.
        ASSERT_TRUE(sample.SetStringFromScript(odd, S(text), S(text))) << text;
    }
    // 1e-38 lies below the smallest normal float, so this covers a denormal number on its way
    // through the text and back.
    sample.SetNumberFromScript(odd, S("tiny"), N(1e-38f));
    sample.SetNumberFromScript(odd, S("third"), N(1.0f / 3.0f));
    // Contents() compares printed numbers, which shows a lost sign; a float comparison would not,
    // since -0 equals 0.
    sample.SetNumberFromScript(odd, S("negative"), N(-0.0f));

    const std::string text = sample.ToXml();
    UserSettingsDictionarySet back;
    ASSERT_TRUE(back.LoadFromXml(bed.NewDocument(text)));
    // Writing the loaded set must give the identical text, so repeated saving and loading doesn't
    // drift.
    EXPECT_EQ(back.ToXml(), text);
    std::string expected = Contents(sample);
    // Floats keep what "%g" keeps.
    EXPECT_NE(expected.find("n:0.333333\n"), std::string::npos);
    // Equal although 1/3 comes back as 0.333333, because both sides are printed with the same
    // precision. The stored floats themselves may differ.
    EXPECT_EQ(Contents(back), expected);

    // A backslash at the end is followed by a line break the parser drops.
    EXPECT_NE(text.find("<Entry Name=\"tail\\\n\" Type=\"String\">tail\\\n</Entry>"), std::string::npos);
}

TEST(PEngineUserSettingsXml, BlankEndsAreTrimmedByTheParser) {
    UserSettingsBed bed;
    UserSettingsDictionarySet set;
    // The first dictionary of the set, so it is found again as index 0 after loading.
    const Value i = set.GetDictionaryIndex(S("D"));
    struct Case {
        const char* text;
        const char* read;
    };
    // A leading tab and a trailing line break go, a text of three spaces becomes empty, and inner
    // spaces stay. The leading spaces of "  lead" in the round trip above do survive.
    const Case cases[] = {{"\ttab", "tab"}, {"line\n", "line"}, {"   ", ""}, {"in side", "in side"}};
    for (const Case& c : cases) {
        // The entry is named after the text expected back, which has no blank ends to trim, so the
        // name itself survives loading. The empty result gets the name "blank" instead.
        set.SetStringFromScript(i, S(c.read[0] == '\0' ? "blank" : c.read), S(c.text));
    }
    UserSettingsDictionarySet back;
    back.LoadFromXml(bed.NewDocument(set.ToXml()));
    for (const Case& c : cases) {
        const Value read = back.GetStringFromScript(N(0), S(c.read[0] == '\0' ? "blank" : c.read));
        // The assertion ends the test on another type, so the next line compares text only for a
        // string value.
        ASSERT_EQ(read.type, Value::kTypeString) << c.read;
        EXPECT_STREQ(read.text, c.read) << c.read;
    }
}
