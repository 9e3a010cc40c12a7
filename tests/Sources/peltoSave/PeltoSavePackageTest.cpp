// The peltoSave package as the scripts call it: its descriptors, and its
// functions over the user settings on the engine.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Common/pEngine/Core/UserSettings.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/StandInModels.h"
#include "Sources/support/UserSettingsBed.h"
#include "support/PNGImage.h"

using pEngine::UserSettings;
using Value = OVXX::AIVariable;

namespace {

using OVXX::B;
using OVXX::N;
using OVXX::S;
// Calls the peltoSave package by function name, as a script would, and compares each answer as a
// short text. Show makes the call and turns its first result into that text, while Package gives
// the descriptor test direct access to the table, which is checked against a golden text file. The
// behaviour tests work on the single UserSettings instance behind a UserSettingsBed. Their calls
// build on each other: dictionaries, entries, the path and the saving switch stay from one call to
// the next, so moving a line or a table row changes later answers.
const Value kNil = Value::MakeNil();

// The package must be registered before this is called, because the lookup result is dereferenced
// at once.
const ScriptPackage& Package() {
    return *package_calls::FindPackage("peltoSave");
}

// The first result of the call: "nil", "n:2", "b:true", "s:text"; "none"
// without one.
std::string Show(const std::string& name, const std::vector<Value>& arguments) {
    const package_calls::Answer answer = package_calls::Call("peltoSave", name, arguments);
    EXPECT_TRUE(answer.RestUntouched()) << name;
    EXPECT_LE(answer.count, 1) << name;
    // "none" is kept apart from "nil": the first means that the function returned no result at
    // all, the second that it returned one result which is nil.
    if (answer.count <= 0) {
        return "none";
    }
    const Value& v = answer.results[0];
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
            // A string value with a null text pointer reads as "s:", the same as an empty string.
            return std::string("s:") + (v.text != nullptr ? v.text : "");
        default:
            return "other";
    }
}

// Turns the two characters backslash and n into one line break, so that a description of several
// lines fits on one golden line. A backslash before another character, or at the very end of the
// text, is copied as it is.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            // Steps over the n as well, otherwise it would be copied behind the line break.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TEST(PeltoSavePackage, OffersItsDescriptorsAndNoConstants) {
    std::ifstream file(ReferencePath("Sources/peltoSave/goldens/peltoSave_descriptors.txt"));
    std::vector<std::vector<std::string>> golden;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Each record ends in a dollar sign, which keeps an empty last field or trailing blanks
        // visible in the file. Calling back() is valid here because empty lines were skipped
        // above.
        ASSERT_EQ(line.back(), '$');
        line.pop_back();
        std::vector<std::string> fields;
        size_t start = 0;
        // Splits at tabs and keeps empty fields: a record with name, tab, tab, arguments gives an
        // empty results field in between. Three tabs make the four fields required below.
        for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // What follows the last tab is the description, the one field in which line breaks are
        // escaped.
        fields.push_back(Unescape(line.substr(start)));
        ASSERT_EQ(fields.size(), 4u) << line;
        golden.push_back(fields);
    }
    const ScriptPackage& package = Package();
    EXPECT_STREQ(package.GetName(), "peltoSave");
    // Both counts are asserted before the loop, since it indexes the package and the golden
    // records with the same i.
    ASSERT_EQ(package.GetFunctionCount(), 24u);
    ASSERT_EQ(golden.size(), 24u);
    for (u32 i = 0; i < 24; ++i) {
        const ScriptPackageFunction* d = package.GetFunctionAt(i);
        EXPECT_EQ(d->name, golden[i][0]) << i;
        EXPECT_EQ(d->results, golden[i][1]) << i;
        EXPECT_EQ(d->arguments, golden[i][2]) << i;
        EXPECT_EQ(d->description, golden[i][3]) << i;
        EXPECT_NE(d->function, nullptr) << i;
        EXPECT_EQ(d->reserved, 0u) << i;
    }
    // The two argument counts of the dictionary getters share a function.
    EXPECT_EQ(package.GetFunctionAt(14)->function, package.GetFunctionAt(16)->function);
    EXPECT_EQ(package.GetFunctionAt(15)->function, package.GetFunctionAt(17)->function);
    // Sharing goes only across argument counts: entries 14 and 15 must still lead to different
    // functions.
    EXPECT_NE(package.GetFunctionAt(14)->function, package.GetFunctionAt(15)->function);
    EXPECT_EQ(package.GetConstantCount(), 0u);
    // Asking for the constant at index 0 of an empty table is allowed and gives an entry with a
    // null name, so the entry at the count works as an end mark.
    EXPECT_EQ(package.GetConstantAt(0)->name, nullptr);
}

TEST(PeltoSavePackage, DictionariesAndEntriesByIndexAndName) {
    UserSettingsBed bed;
    // A name without a second argument, or with nil, finds the same dictionary 0 again. With
    // dictionary 0 as the second argument the same name stands for another dictionary, numbered 1,
    // and repeating that call finds 1 again. The extra 7 is ignored.
    EXPECT_EQ(Show("getStoredDictionary", {S("Options")}), "n:0");
    EXPECT_EQ(Show("getStoredDictionary", {S("Options"), kNil}), "n:0");
    EXPECT_EQ(Show("getStoredDictionary", {S("Options"), N(0)}), "n:1");
    EXPECT_EQ(Show("getStoredDictionary", {S("Options"), N(0), N(7)}), "n:1");
    // Index 5 was never handed out, and the text "0" is not converted to a number, so both calls
    // answer nil.
    EXPECT_EQ(Show("getStoredDictionary", {S("Other"), N(5)}), "nil");
    EXPECT_EQ(Show("getStoredDictionary", {S("Other"), S("0")}), "nil");
    EXPECT_EQ(Show("getSessionDictionary", {N(5)}), "nil");
    EXPECT_EQ(Show("getSessionDictionary", {}), "nil");
    // Session dictionaries are numbered on their own: this one gets 0 although the stored ones
    // already use 0 and 1.
    EXPECT_EQ(Show("getSessionDictionary", {S("Session")}), "n:0");

    struct Case {
        const char* function;
        std::vector<Value> arguments;
        const char* expected;
    };
    // The rows run in order on one set of dictionaries, and later rows read what earlier ones
    // wrote. A setter without a value answers false, and so does one for dictionary 2, which does
    // not exist. Entry "b" of dictionary 1 holds a boolean, so writing a text to it is refused.
    // The number 1 is not taken as a boolean. An empty text is a value of its own and reads back
    // as "s:", not nil.
    const Case cases[] = {
        {"setStoredNumber", {N(0), S("n")}, "b:false"},
        {"setStoredNumber", {N(0), S("n"), N(2.5f)}, "b:true"},
        {"getStoredNumber", {N(0), S("n")}, "n:2.5"},
        {"getSessionNumber", {N(0), S("n")}, "nil"},
        {"setStoredBool", {N(1), S("b"), B(false)}, "b:true"},
        {"getStoredBool", {N(1), S("b")}, "b:false"},
        {"setStoredString", {N(1), S("s"), S("text")}, "b:true"},
        {"getStoredString", {N(1), S("s")}, "s:text"},
        {"setStoredString", {N(1), S("b"), S("text")}, "b:false"},
        {"setStoredBool", {N(2), S("b"), B(true)}, "b:false"},
        {"setSessionNumber", {N(0), S("n"), N(-1)}, "b:true"},
        {"getSessionNumber", {N(0), S("n")}, "n:-1"},
        {"setSessionBool", {N(0), S("b"), N(1)}, "b:false"},
        {"setSessionBool", {N(0), S("b"), B(true)}, "b:true"},
        {"getSessionBool", {N(0), S("b")}, "b:true"},
        {"setSessionString", {N(0), S("s"), S("")}, "b:true"},
        {"getSessionString", {N(0), S("s")}, "s:"},
        {"getSessionString", {N(0)}, "nil"},
        {"getStoredNumber", {}, "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.function, c.arguments), c.expected) << c.function;
    }
    // Without a result array nothing is written and nothing counted.
    const ScriptPackageFunction* get = package_calls::FindFunction("peltoSave", "getStoredNumber");
    ASSERT_NE(get, nullptr);
    // These arguments name an entry that holds 2.5 by now, so the 0 below comes from the missing
    // result array and not from a failed lookup.
    const Value arguments[] = {N(0), S("n")};
    EXPECT_EQ(get->function(2, arguments, nullptr), 0);
}

TEST(PeltoSavePackage, SavingSwitchPathAndLoading) {
    UserSettingsBed bed;
    const char* const disabled = "[UserSettings] Save is now disabled!!!";
    struct Case {
        const char* name;
        std::vector<Value> arguments;
        bool enabled;
    };
    // Only nil, false and a missing argument leave saving enabled; 0 and the empty text count as
    // true and disable it. The last row leaves saving enabled, which the save and reload further
    // down depends on.
    const Case cases[] = {
        {"true", {B(true)}, false}, {"no argument", {}, true}, {"0", {N(0)}, false},
        {"nil", {kNil}, true},      {"text", {S("")}, false},  {"false", {B(false)}, true},
    };
    for (const Case& c : cases) {
        bed.ClearLog();
        EXPECT_EQ(Show("setNoSave", c.arguments), "none") << c.name;
        EXPECT_EQ(UserSettings::GetInstance()->IsSaveEnabled(), c.enabled) << c.name;
        // Switching saving off writes one warning, leaving it on writes none. The log is cleared
        // for each row, so the list holds this call's warnings alone.
        EXPECT_EQ(bed.Warnings(), c.enabled ? std::vector<std::string>{} : std::vector<std::string>{disabled})
            << c.name;
    }

    bed.ClearLog();
    // With the model name alone the path is incomplete, and synchronize refuses with a warning.
    EXPECT_EQ(Show("setXmlHandlePath", {S(stand_in::kMainAI)}), "none");
    EXPECT_EQ(Show("synchronize", {}), "b:false");
    EXPECT_EQ(bed.Warnings(), std::vector<std::string>{"[UserSettings] No Xml handle has been defined!!! define "
                                                       "one with peltoSave.setXmlHandlePath()!"});
    // A number is accepted as a name in its text form, "5", while a boolean gives an empty name.
    EXPECT_EQ(Show("setXmlHandlePath", {N(5), B(true)}), "none");
    EXPECT_EQ(UserSettings::GetInstance()->GetAIModelName(), "5");
    EXPECT_EQ(UserSettings::GetInstance()->GetVariableName(), "");

    EXPECT_EQ(Show("earlyLoadStoredUserSettings", {}), "b:false");
    EXPECT_EQ(Show("setXmlHandlePath", {S(stand_in::kMainAI), S(stand_in::kUserSettingsXmlVariable)}), "none");
    // The path is complete now, but nothing has been saved under it yet, so loading still fails.
    EXPECT_EQ(Show("loadStoredUserSettings", {}), "b:false");
    EXPECT_EQ(Show("getStoredDictionary", {S("Options")}), "n:0");
    EXPECT_EQ(Show("setStoredNumber", {N(0), S("n"), N(3)}), "b:true");
    // The reset puts entries into the session dictionaries that no call here has set, such as
    // bUseTestUrl read next.
    EXPECT_EQ(Show("resetSessionUserSettings", {}), "b:true");
    EXPECT_EQ(Show("getSessionBool", {N(0), S("bUseTestUrl")}), "b:false");
    // Saves the 3 before the stored settings are reset. The nil after the reset shows that it is
    // gone from memory, so the 3 read after loading can only come from the saved data.
    EXPECT_EQ(Show("synchronize", {}), "b:true");
    EXPECT_EQ(Show("resetStoredUserSettings", {}), "b:true");
    EXPECT_EQ(Show("getStoredNumber", {N(0), S("n")}), "nil");
    EXPECT_EQ(Show("loadStoredUserSettings", {}), "b:true");
    EXPECT_EQ(Show("getStoredNumber", {N(0), S("n")}), "n:3");
    // The session settings load from the same saved data: "n" was set to 3 only on the stored
    // side, yet it is now found in the session.
    EXPECT_EQ(Show("loadSessionUserSettings", {}), "b:true");
    EXPECT_EQ(Show("getSessionNumber", {N(0), S("n")}), "n:3");
}

TEST(PeltoSavePackage, AfterTheInstanceIsDestroyedTheNextCallStartsAFreshOne) {
    UserSettingsBed bed;
    EXPECT_EQ(Show("setXmlHandlePath", {S(stand_in::kMainAI), S(stand_in::kUserSettingsXmlVariable)}), "none");
    EXPECT_EQ(Show("setNoSave", {B(true)}), "none");
    EXPECT_EQ(Show("getStoredDictionary", {S("Options")}), "n:0");
    // With saving disabled synchronize still answers true, and only the untouched saved variable
    // shows that nothing was written.
    EXPECT_EQ(Show("synchronize", {}), "b:true");
    EXPECT_EQ(bed.Saved().type, Value::kTypeNil);

    UserSettings::DestroyInstance();
    // Drops the warning from setNoSave, so that the count at the end covers the fresh instance
    // alone.
    bed.ClearLog();
    // The fresh instance numbers its dictionaries from 0 again; the old one had given 0 to
    // Options. It also starts with saving enabled and without a path, hence the single warning
    // from synchronize.
    EXPECT_EQ(Show("getStoredDictionary", {S("Other")}), "n:0");
    EXPECT_TRUE(UserSettings::GetInstance()->IsSaveEnabled());
    EXPECT_EQ(Show("synchronize", {}), "b:false");
    EXPECT_EQ(bed.Warnings().size(), 1u);
}
