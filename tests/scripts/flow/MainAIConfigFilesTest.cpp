// MainAI's start-up configuration files on the flow host: the session and
// version settings, the resource-name configurations, the graphic
// configuration list, the continue settings and the reconstruction tag
// lookup.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SettingsEntries.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The three texts are only the fixed front part of a log line. Tests append the rejected text,
// such as "True" or "abc", and search for the whole, so a warning about another value does not
// match.
constexpr const char* kBoolWarning =
    "[DEFAULT SESSION USER SETTINGS CREATION] : encountered an unknown boolean value while loading xml : ";
constexpr const char* kFloatWarning =
    "[DEFAULT SESSION USER SETTINGS CREATION] : encountered an unknown float value while loading xml : ";
constexpr const char* kTypeWarning =
    "[DEFAULT SESSION USER SETTINGS CREATION] : encountered an unknown type while loading xml : ";

// Name and body go in unescaped, so both must already be valid XML text. The body may hold entries
// and further dictionaries, which is how nested settings are built.
std::string Dictionary(const char* name, const std::string& body) {
    return std::string("<Dictionary Name=\"") + name + "\">" + body + "</Dictionary>";
}

// With an empty body this still gives "<Settings></Settings>", a file that exists and holds
// nothing. LoadSettings treats that differently from an empty text, for which no resource is
// added.
std::string Settings(const std::string& body) {
    return "<Settings>" + body + "</Settings>";
}

// The prefix carries the type, so the number 1 ("n:1") and the string "1" ("s:1") never compare
// equal. %g drops trailing zeros, so 16.0 reads "n:16" and the expected texts need no decimals.
std::string Describe(const Value& v) {
    if (v.type == Value::kTypeNumber) {
        char text[32];
        std::snprintf(text, sizeof text, "n:%g", static_cast<double>(v.ToNumber()));
        return text;
    }
    if (v.type == Value::kTypeString) {
        return std::string("s:") + v.ToString();
    }
    if (v.type == Value::kTypeBoolean) {
        return v.IsTrue() ? "b:1" : "b:0";
    }
    // A value of a type not handled above, such as a table, gives "?", so it cannot pass for an
    // absent entry.
    return v.type == Value::kTypeNil ? "nil" : "?";
}

// gtest builds a new fixture for each test, so the case counter, the overrides and the host start
// afresh. Within one test they persist from load to load and from row to row.
class MainAIConfigFiles : public ::testing::Test {
protected:
    // A quiet start: no tablet mode and a full splash that waits for its
    // intro.
    MainAIConfigFiles() {
        flow.SetOSType(99);
        flow.Attach(kMainAI);
        flow.SetVar(kMainAI, "bShowSplashScreen", Arg::Boolean(true));
        flow.Tick();
        flow.Tick();
        // Each load reads files of its own names: resources are kept once read.
        flow.OverrideSlot(Slot::application_getName, [this](i32, const Value*, Value* results) {
            results[0] = flow.Host().S("Case" + std::to_string(mCase));
            return 1;
        });
        flow.OverridePackage("korvaConstants", "getVersionFileName", [this](i32, const Value*, Value* results) {
            results[0] = flow.Host().S(mVersionName.empty() ? "Version" + std::to_string(mCase) : mVersionName);
            return 1;
        });
        // The replacement does nothing and returns no results. With the trace added below, a test
        // sees that the call was made and with which argument, and no configuration is really
        // loaded.
        flow.OverridePackage("peltoResource", "loadXMLConfigs", [](i32, const Value*, Value*) { return 0; });
        flow.TracePackage("peltoResource", "loadXMLConfigs");
        // Start-up has already written to the trace and the log. Both are emptied so that the
        // counts in a test cover its own calls only.
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }

    // Each call builds a new MainAI, yet a later call sees the variables an earlier one set: the
    // state belongs to the attached model in the host, not to this object. Callers read locals
    // captured by reference right after the call, so the body must have run before it returns.
    void AsMain(const std::function<void(MainAI&)>& body) {
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    // loadUserSettingsConfiguration over these files; an empty text is a
    // missing file.
    void LoadSettings(const std::string& session, const std::string& version = "") {
        // The counter moves first, because the resource names here and the names answered by the
        // overrides must use the same number. After the call, mCase is still the number of the
        // load just made, and tests use it to build expected names.
        ++mCase;
        if (!session.empty()) {
            flow.AddXMLResource("DefaultSessionUserSettingsCase" + std::to_string(mCase), session);
        }
        // The text is stored under the default name Version plus the case number. When
        // mVersionName is set the model asks for that other name, so a version text passed here
        // would not be found.
        if (!version.empty()) {
            flow.AddXMLResource("Version" + std::to_string(mCase), version);
        }
        // Cleared before the load and not after it, so Count then covers exactly this load.
        flow.Host().GetLog().Clear();
        AsMain([](MainAI& m) { m.loadUserSettingsConfiguration(); });
    }
    // A session entry under the dictionaries of the path, described.
    std::string Session(const Texts& path, const char* entry) {
        std::string text;
        AsMain([&](MainAI&) {
            // Nil stands for the top level. Each name is looked up inside the dictionary found
            // before it, so {"GameSettings", "Inner"} reaches Inner only through its parent.
            Value d = OVXX::kNil;
            for (const std::string& name : path) {
                d = peltoSave::getSessionDictionary(flow.Host().S(name), d);
            }
            // The entry's type is not known here, so the readers are tried in turn, and a nil
            // answer moves on to the next. "nil" as the final text means that neither the string,
            // the number nor the boolean reader had a value. A stored false is not nil, so it is
            // reported as "b:0".
            Value v = peltoSave::getSessionString(d, S(entry));
            if (v.type == Value::kTypeNil) {
                v = peltoSave::getSessionNumber(d, S(entry));
            }
            if (v.type == Value::kTypeNil) {
                v = peltoSave::getSessionBool(d, S(entry));
            }
            text = Describe(v);
        });
        return text;
    }
    // Every value that is not a boolean goes to the string setter, so this helper suits booleans
    // and strings only. A number would need a branch of its own.
    void SetSession(const char* dictionary, const char* entry, const Value& value) {
        AsMain([&](MainAI&) {
            const Value d = peltoSave::getSessionDictionary(S(dictionary));
            if (value.type == Value::kTypeBoolean) {
                peltoSave::setSessionBool(d, S(entry), value);
            } else {
                peltoSave::setSessionString(d, S(entry), value);
            }
        });
    }
    // Counts the log lines that contain the text, not its occurrences, so a line holding it twice
    // adds one. The total runs since the log was last cleared, which matters in tests that load
    // several times without clearing.
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The table is read by position from 0 to size - 1, so the result also checks the order of the
    // items. Numbers and strings may be mixed, as each item is described with its type.
    Texts Items(const char* variable) {
        Texts items;
        AsMain([&](MainAI& m) {
            const Value t = m.GetVariable(S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(Describe(OVXX::table.getAt(t, N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    // A key that is not in the table is expected to read "nil".
    std::string Lookup(const char* variable, const char* key) {
        std::string text;
        AsMain([&](MainAI& m) { text = Describe(OVXX::hashtable.get(m.GetVariable(S(variable)), S(key))); });
        return text;
    }

    FlowModelHost flow;
    // Number of the latest load; it is 0 until LoadSettings is first called.
    int mCase = 0;
    // Version file name to answer in place of the numbered default; while it is empty the default
    // is used.
    std::string mVersionName;
};

}  // namespace

TEST_F(MainAIConfigFiles, SessionFileEntriesDictionariesAndTheirValues) {
    // Good and bad entries share one file, so the rows also show that a rejected entry does not
    // stop the ones after it. The boolean text is case-sensitive: "true" is taken and "True" is
    // not. The float reader accepts hexadecimal, so "0x10" gives 16.
    LoadSettings(
        Settings(Dictionary("GameSettings", Entry("nLevel", "Float", "1") + Entry("sName", "String", "first")) +
                 Dictionary("GameSettings",
                            Entry("sName", "String", "second") + Dictionary("Inner", Entry("bOn", "Bool", "true"))) +
                 Dictionary("Values", Entry("bCapital", "Bool", "True") + Entry("bOff", "Bool", "false") +
                                          Entry("nHex", "Float", "0x10") + Entry("nBad", "Float", "abc") +
                                          Entry("nInt", "Int", "3") + Entry("sEmpty", "String", ""))));
    struct Row {
        Texts path;
        const char* entry;
        const char* value;
    };
    const Row rows[] = {
        // Two dictionaries of one name merge; the later entry wins.
        {{"GameSettings"}, "nLevel", "n:1"},
        {{"GameSettings"}, "sName", "s:second"},
        // A nested dictionary lands under its parent only.
        {{"GameSettings", "Inner"}, "bOn", "b:1"},
        {{"Inner"}, "bOn", "nil"},
        {{"Values"}, "bCapital", "nil"},
        {{"Values"}, "bOff", "b:0"},
        {{"Values"}, "nHex", "n:16"},
        {{"Values"}, "nBad", "nil"},
        {{"Values"}, "nInt", "nil"},
        {{"Values"}, "sEmpty", "s:"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Session(row.path, row.entry), row.value) << row.entry;
    }
    // Each rejected entry must be reported exactly once and with its own text: the value for a bad
    // boolean or float, but the type name for an unknown type.
    EXPECT_EQ(Count(std::string(kBoolWarning) + "True"), 1);
    EXPECT_EQ(Count(std::string(kFloatWarning) + "abc"), 1);
    EXPECT_EQ(Count(std::string(kTypeWarning) + "Int"), 1);
}

// The version file is applied on top of the session file, entry by entry. sGameType goes from "PC"
// to "Tablet", while nBuild, which only the session file has, keeps its 7.
TEST_F(MainAIConfigFiles, VersionFileOverwritesTheSessionFile) {
    LoadSettings(Settings(Dictionary("Version", Entry("sGameType", "String", "PC") + Entry("nBuild", "Float", "7"))),
                 Settings(Dictionary("Version", Entry("sGameType", "String", "Tablet"))));
    EXPECT_EQ(Session({"Version"}, "sGameType"), "s:Tablet");
    EXPECT_EQ(Session({"Version"}, "nBuild"), "n:7");
    EXPECT_EQ(Count("[GAME] loading Version configuration file : Version" + std::to_string(mCase) + ".xml!!!"), 1);
    EXPECT_EQ(Count("could not find"), 0);
    // A later load starts from empty settings.
    LoadSettings(Settings(Dictionary("Other", "")), Settings(""));
    EXPECT_EQ(Session({"Version"}, "sGameType"), "nil");
}

TEST_F(MainAIConfigFiles, MissingFilesStopTheLoad) {
    // The version file does exist here. Its sGameType must still be absent, because the load ends
    // at the missing session file and never gets to it.
    LoadSettings("", Settings(Dictionary("Version", Entry("sGameType", "String", "Tablet"))));
    EXPECT_EQ(Count("[GAME] UserSettings: could not find default session xml."), 1);
    EXPECT_EQ(Count("[GAME] loading Version configuration file"), 0);
    EXPECT_EQ(Session({"Version"}, "sGameType"), "nil");

    // Only the session file is present this time. Its values are already stored when the version
    // file turns out to be missing, and they stay.
    LoadSettings(Settings(
        Dictionary("DebugConfiguration", Entry("bPressVersion", "Bool", "true") + Entry("bAutoMode", "Bool", "true"))));
    EXPECT_EQ(Count("[GAME] UserSettings: could not find version xml."), 1);
    // The press overrides come after the version file: not reached.
    EXPECT_EQ(Session({"DebugConfiguration"}, "bAutoMode"), "b:1");
}

// These switches are worked out after both files have been read. bPressVersion forces bAutoMode
// and bConsoleDebug to false although the file sets them to true, and it chooses the stored
// settings name. bChallengeEnable is the opposite of bDisableChallenges.
TEST_F(MainAIConfigFiles, PressBuildAndChallengeSwitches) {
    const std::string debug =
        Dictionary("DebugConfiguration", Entry("bPressVersion", "Bool", "true") + Entry("bAutoMode", "Bool", "true") +
                                             Entry("bConsoleDebug", "Bool", "true"));
    LoadSettings(Settings(debug + Dictionary("GameSettings", Entry("bDisableChallenges", "Bool", "true"))),
                 Settings(""));
    EXPECT_EQ(Session({"DebugConfiguration"}, "bAutoMode"), "b:0");
    EXPECT_EQ(Session({"DebugConfiguration"}, "bConsoleDebug"), "b:0");
    EXPECT_EQ(Session({"Version"}, "sDefaultStoredUserSettings"), "s:DefaultStoredUserSettingsKVRX_Low_Press");
    EXPECT_EQ(Session({"RunningVariables"}, "bChallengeEnable"), "b:0");

    LoadSettings(Settings(Dictionary("GameSettings", Entry("bDisableChallenges", "Bool", "false"))), Settings(""));
    EXPECT_EQ(Session({"RunningVariables"}, "bChallengeEnable"), "b:1");
    // The press load before this one set the name. Its absence now shows both that a load without
    // the press switch does not choose it and that the earlier value was dropped.
    EXPECT_EQ(Session({"Version"}, "sDefaultStoredUserSettings"), "nil");

    // Without the press build the switches stay as the files set them.
    LoadSettings(Settings(""), Settings(Dictionary("DebugConfiguration", Entry("bPressVersion", "Bool", "false") +
                                                                             Entry("bAutoMode", "Bool", "true"))));
    EXPECT_EQ(Session({"DebugConfiguration"}, "bAutoMode"), "b:1");
}

TEST_F(MainAIConfigFiles, BadDictionariesAreSkippedWithAWarning) {
    // 33 levels: the deepest one is skipped, its parent (level 32) kept.
    std::string nested = Entry("nDeep", "Float", "33");
    // The text is built from the inside out: the first pass wraps the innermost entry in D33, the
    // next wraps that in D32, and the last adds D1. At level 32 a second nDeep is placed beside
    // D33, so the value found tells which level was kept.
    for (int level = 33; level >= 1; --level) {
        const std::string name = "D" + std::to_string(level);
        nested = Dictionary(name.c_str(), (level == 32 ? Entry("nDeep", "Float", "32") : "") + nested);
    }
    // The nameless dictionary comes first and After follows it, so finding nKept proves that
    // skipping one dictionary leaves its siblings to be read. No version file is given; the
    // session file has been stored by the time the load stops.
    LoadSettings(Settings("<Dictionary><Entry Name=\"nLost\" Type=\"Float\">1</Entry></Dictionary>" +
                          Dictionary("After", Entry("nKept", "Float", "2")) + nested));
    EXPECT_EQ(Count("[DEFAULT SESSION USER SETTINGS CREATION] : skipping a dictionary without a Name."), 1);
    EXPECT_EQ(Session({"After"}, "nKept"), "n:2");
    EXPECT_EQ(Session({""}, "nLost"), "nil");
    Texts path;
    for (int level = 1; level <= 32; ++level) {
        path.push_back("D" + std::to_string(level));
    }
    EXPECT_EQ(Session(path, "nDeep"), "n:32");
    path.push_back("D33");
    EXPECT_EQ(Session(path, "nDeep"), "nil");
    // The first count checks that D33 is the one named. The second, with the shorter text, checks
    // that no other level was reported as well.
    EXPECT_EQ(Count("skipping the dictionary D33, nested deeper than 32 levels."), 1);
    EXPECT_EQ(Count("nested deeper"), 1);
}

TEST_F(MainAIConfigFiles, FileNamesAreCheckedBeforeTheyBecomeAUri) {
    // The two traced calls are the two ways to a file: xml.receive with a file URI in the pack
    // folder, and xml.createFromResource with the bare name.
    flow.TraceSlots({Slot::xml_receive, Slot::xml_createFromResource});
    // The pack folder ends with "/": no second one is added.
    const std::string folder = "/pack/dir/";
    // The lambda captures nothing and so repeats the text of folder; the two must be changed
    // together.
    flow.OverrideSlot(Slot::application_getPackDirectory, [](i32, const Value*, Value* results) {
        results[0] = S("/pack/dir/");
        return 1;
    });
    struct Row {
        const char* name;
        bool safe;
    };
    // A plain name and a relative subfolder are accepted. A leading "/", a ".." part at the start
    // or in the middle, and a backslash are refused.
    const Row rows[] = {{"Version_Safe", true}, {"Sub/Version", true}, {"/etc/Version", false},
                        {"../Version", false},  {"a/../../b", false},  {"a\\b", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mVersionName = row.name;
        flow.ClearTrace();
        // The session file must be present, otherwise the load would end before it asks for the
        // version name. The version file is left out in every row, so each load ends with the
        // missing version message.
        LoadSettings(Settings(""));
        const Texts received = flow.TraceTexts("call xml.receive(");
        // One receive belongs to the session file and the second to the version file, which is
        // left out when its name is refused. This is an ASSERT because the elements are indexed
        // below.
        ASSERT_EQ(received.size(), row.safe ? 2u : 1u);
        const std::string sessionUri = "s:file://" + folder + "DefaultSessionUserSettingsCase" + std::to_string(mCase);
        EXPECT_NE(received[0].find(sessionUri + ".xml)"), std::string::npos) << received[0];
        if (row.safe) {
            EXPECT_NE(received[1].find("s:file://" + folder + row.name + ".xml)"), std::string::npos) << received[1];
        }
        EXPECT_EQ(Count(std::string("[GAME] refusing the file name ") + row.name), row.safe ? 0 : 1);
        // The pack resource is tried either way.
        const Texts resources = flow.TraceTexts("call xml.createFromResource(");
        // One for the session file and one for the version file, so a refused name loses only its
        // URI attempt.
        ASSERT_EQ(resources.size(), 2u);
        EXPECT_NE(resources[1].find(std::string("s:") + row.name + ")"), std::string::npos) << resources[1];
        EXPECT_EQ(Count("[GAME] UserSettings: could not find version xml."), 1);
    }
}

TEST_F(MainAIConfigFiles, ResourceNameConfigurations) {
    // The content is irrelevant here; the files only have to be readable so that the load goes on
    // to the package call.
    for (const char* name : {"XMLNameConfig_Low", "XMLNameConfig_DLCIntegrated_Low", "XMLNameConfig_DLCIntegrated"}) {
        flow.AddXMLResource(name, "<Config/>");
    }
    flow.TraceSlots({Slot::xml_createFromResource});
    struct Row {
        bool tablet;
        bool dlcUnits;
        bool dlcIntegrated;
        Texts loads;
        Texts calls;
    };
    // On a tablet the "_Low" file is loaded, and with bDLCUnits the integrated "_Low" file after
    // it. Off the tablet, the last two rows differ only in bDLCIntegrated: when it is false,
    // nothing is loaded and the package is not called at all.
    const Row rows[] = {
        {true,
         true,
         false,
         {"XMLNameConfig_Low", "XMLNameConfig_DLCIntegrated_Low"},
         {"pkg peltoResource.loadXMLConfigs(b:1)"}},
        {true, false, true, {"XMLNameConfig_Low"}, {"pkg peltoResource.loadXMLConfigs(b:0)"}},
        {false, true, true, {"XMLNameConfig_DLCIntegrated"}, {"pkg peltoResource.loadXMLConfigs(b:0)"}},
        {false, true, false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tablet << row.dlcUnits << row.dlcIntegrated);
        // All three switches are written for every row, because session values outlive the row
        // that set them.
        SetSession("RunningVariables", "bTabletMode", B(row.tablet));
        SetSession("Version", "bDLCUnits", B(row.dlcUnits));
        SetSession("DebugConfiguration", "bDLCIntegrated", B(row.dlcIntegrated));
        flow.ClearTrace();
        AsMain([](MainAI& m) { m.loadXmlNamesConfiguration(); });
        Texts loads;
        for (const std::string& line : flow.TraceTexts("call xml.createFromResource(")) {
            // Cuts the resource name out of the trace line. With ", s:" at position p, the name
            // starts at p + 4, and its length is the size less p, those 4 characters and the
            // closing bracket. For XMLNameConfig_Low the size is p + 22, which leaves 17
            // characters.
            loads.push_back(line.substr(line.find(", s:") + 4, line.size() - line.find(", s:") - 5));
        }
        EXPECT_EQ(loads, row.loads);
        EXPECT_EQ(flow.TraceTexts("pkg peltoResource.loadXMLConfigs"), row.calls);
    }
    // A configuration that cannot be read stops before the package call.
    flow.OverrideSlot(Slot::xml_createFromResource, [](i32, const Value*, Value* results) {
        results[0] = B(false);
        return 1;
    });
    // The other two switches keep the last row's values, which makes this the first row's case
    // with two files wanted. The single problem line fits a load that ends at the first failure.
    SetSession("RunningVariables", "bTabletMode", B(true));
    flow.ClearTrace();
    AsMain([](MainAI& m) { m.loadXmlNamesConfiguration(); });
    EXPECT_EQ(Count("Problem loading Xml names config."), 1);
    EXPECT_EQ(flow.TraceTexts("pkg peltoResource.loadXMLConfigs").size(), 0u);
}

TEST_F(MainAIConfigFiles, GraphicConfigurationList) {
    flow.AddXMLResource("Graphics3",
                        "<List><Config Name=\"n0\" ConfigFile=\"f0\"/><Other Name=\"x\"/>"
                        "<Config Name=\"n1\" ConfigFile=\"f1\"/><Config Name=\"n2\" ConfigFile=\"f2\"/>"
                        "</List>");
    SetSession("Version", "sGraphicConfigList", S("Graphics3"));
    AsMain([](MainAI& m) { m.loadGraphicConfigList(); });
    // The table is flat, three items to a configuration: running number, name, file. The Other
    // element is skipped and uses up no number, so n1 has number 1.
    EXPECT_EQ(Items("tGraphicConfigData"),
              (Texts{"n:0", "s:n0", "s:f0", "n:1", "s:n1", "s:f1", "n:2", "s:n2", "s:f2"}));
    EXPECT_EQ(Lookup("htGraphicConfigIndexByName", "n0"), "n:0");
    // The lookup holds the position of the first of the three items, not the running number:
    // configuration 1 starts at 1 * 3 = 3.
    EXPECT_EQ(Lookup("htGraphicConfigIndexByName", "n1"), "n:3");
    EXPECT_EQ(Lookup("htGraphicConfigIndexByName", "n2"), "n:6");

    // A name seen again takes its later position.
    flow.AddXMLResource("GraphicsTwice",
                        "<List><Config Name=\"a\" ConfigFile=\"f0\"/><Config Name=\"a\" ConfigFile=\"f1\"/></List>");
    AsMain([](MainAI& m) {
        OVXX::table.empty(m.GetVariable(S("tGraphicConfigData")));
        OVXX::hashtable.empty(m.GetVariable(S("htGraphicConfigIndexByName")));
    });
    // Both tables were emptied by hand above, so positions count from 0 again and the second "a"
    // starts at 3.
    SetSession("Version", "sGraphicConfigList", S("GraphicsTwice"));
    AsMain([](MainAI& m) { m.loadGraphicConfigList(); });
    EXPECT_EQ(Lookup("htGraphicConfigIndexByName", "a"), "n:3");
    // Two configurations of the same name leave a single key.
    EXPECT_EQ(flow.Var(kMainAI, "htGraphicConfigIndexByName"), "ht:1");

    SetSession("Version", "sGraphicConfigList", S("NoSuchList"));
    AsMain([](MainAI& m) { m.loadGraphicConfigList(); });
    EXPECT_EQ(Count(" Problem with NoSuchList"), 1);
    // A list that cannot be read leaves the table as it was: two configurations of three items
    // from the load before.
    EXPECT_EQ(Items("tGraphicConfigData").size(), 6u);
}

TEST_F(MainAIConfigFiles, ContinueSettingsAndTheReconstructionTagLookup) {
    flow.AddXMLResource("Continues",
                        "<Items><Consumables><ContinueSettings NbMaxUseInOneSession=\"4\">"
                        "<Tower Name=\"RT_L01_Tower\"><Use NumUse=\"1\" ReconstructionTag=\"T1\"/></Tower>"
                        "<Tower Name=\"Default\"><Use NumUse=\"1\" ReconstructionTag=\"D1\"/>"
                        "<Use NumUse=\"3\" ReconstructionTag=\"D3\"/><Use NumUse=\"3\" "
                        "ReconstructionTag=\"D3b\"/></Tower>"
                        "</ContinueSettings></Consumables></Items>");
    SetSession("Version", "sFreemiumGameplayItemsXMLName", S("Continues"));
    // Each Use is stored under the tower name joined to its use number, so use 1 of RT_L01_Tower
    // has the key RT_L01_Tower1. The lookups in the rows below search for keys of this form.
    AsMain([](MainAI& m) { m.loadContinueSettings(); });
    EXPECT_EQ(Count("[TOWER] adding continue setting : T1 for tower RT_L01_Tower, for use number 1."), 1);
    EXPECT_EQ(flow.Number(kMainAI, "nNBMaxUseOfContinuesInOneSession"), 4.0f);
    EXPECT_EQ(Lookup("htContinueSettings", "RT_L01_Tower1"), "s:T1");
    // A later duplicate key replaces the earlier tag.
    EXPECT_EQ(Lookup("htContinueSettings", "Default3"), "s:D3b");

    struct Row {
        // The count is passed as a float. Around 1e8 neighbouring floats are 8 apart, so 1e8 - 1
        // rounds back to 1e8 and a countdown by one would never end; infinity does not shrink
        // either.
        float uses;
        const char* tower;
        const char* tag;
        Texts lookups;
    };
    // The search tries the tower from the count down to 1, then "Default" the same way, and stops
    // at the first tag. For count 2 and RT_L02_Tower, which has no settings, that is Tower2,
    // Tower1, Default2 and finally Default1 with D1. Counts of 0 and below return nil without a
    // single lookup.
    const Row rows[] = {
        {2, "RT_L01_Tower", "s:T1", {"[TOWER] RT_L01_Tower2 nil", "[TOWER] RT_L01_Tower1 T1"}},
        {2,
         "RT_L02_Tower",
         "s:D1",
         {"[TOWER] RT_L02_Tower2 nil", "[TOWER] RT_L02_Tower1 nil", "[TOWER] Default2 nil", "[TOWER] Default1 D1"}},
        {3,
         "RT_L02_Tower",
         "s:D3b",
         {"[TOWER] RT_L02_Tower3 nil", "[TOWER] RT_L02_Tower2 nil", "[TOWER] RT_L02_Tower1 nil",
          "[TOWER] Default3 D3b"}},
        {0, "RT_L01_Tower", "nil", {}},
        {-1, "RT_L01_Tower", "nil", {}},
        // Counts too large to count down one by one go straight to the use
        // numbers held, highest first.
        {1e8f, "RT_L01_Tower", "s:T1", {"[TOWER] RT_L01_Tower1 T1"}},
        {2000, "RT_L02_Tower", "s:D3b", {"[TOWER] Default3 D3b"}},
        {INFINITY, "RT_L02_Tower", "s:D3b", {"[TOWER] Default3 D3b"}},
        {NAN, "RT_L01_Tower", "nil", {"[TOWER] You are kidding me??? You must create settings..."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.uses << " " << row.tower);
        // If the variable could not be set, the row would silently run with the previous row's
        // count, so the test stops here.
        ASSERT_TRUE(flow.SetVar(kMainAI, "nNbUseOfContinue", Arg::Number(row.uses)));
        flow.Host().GetLog().Clear();
        std::string tag;
        AsMain([&](MainAI& m) { tag = Describe(m.getContinueReconstructionTag(S(row.tower))); });
        EXPECT_EQ(tag, row.tag);
        Texts lookups;
        // Comparing the complete list, not single lines, checks the order of the lookups and that
        // none follows the hit. Text in front of the tag is cut off so that only the message
        // counts.
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find("[TOWER] ") != std::string::npos) {
                lookups.push_back(line.substr(line.find("[TOWER] ")));
            }
        }
        EXPECT_EQ(lookups, row.lookups);
    }
}

TEST_F(MainAIConfigFiles, ContinueSettingsFailures) {
    // Nothing for the tower nor for "Default".
    flow.AddXMLResource("ContinuesNone",
                        "<Items><Consumables><ContinueSettings NbMaxUseInOneSession=\"1\">"
                        "<Tower Name=\"Other\"><Use NumUse=\"1\" ReconstructionTag=\"O1\"/></Tower>"
                        "</ContinueSettings></Consumables></Items>");
    SetSession("Version", "sFreemiumGameplayItemsXMLName", S("ContinuesNone"));
    AsMain([](MainAI& m) { m.loadContinueSettings(); });
    // With count 1 there is one key to try for the tower and one for "Default". Neither exists, as
    // the file only has Other1, so the search ends in the message and nil.
    ASSERT_TRUE(flow.SetVar(kMainAI, "nNbUseOfContinue", Arg::Number(1)));
    std::string tag;
    AsMain([&](MainAI& m) { tag = Describe(m.getContinueReconstructionTag(S("RT_L01_Tower"))); });
    EXPECT_EQ(tag, "nil");
    EXPECT_EQ(Count("[TOWER] You are kidding me??? You must create settings..."), 1);
    EXPECT_EQ(Count("[TOWER] Default1 nil"), 1);

    // No name in the version file: the error, then the default name.
    AsMain([](MainAI&) { peltoSave::resetSessionUserSettings(); });
    flow.TraceSlots({Slot::xml_createFromResource});
    flow.ClearTrace();
    flow.Host().GetLog().Clear();
    AsMain([](MainAI& m) { m.loadContinueSettings(); });
    EXPECT_EQ(Count("FreemiumGameplayItems XML name is not present in the version XML!"), 1);
    const Texts loads = flow.TraceTexts("call xml.createFromResource(");
    ASSERT_EQ(loads.size(), 1u);
    // The closing bracket makes sure the name ends there. No resource of that name was added, so
    // the read fails and the second error follows.
    EXPECT_NE(loads[0].find("s:FreemiumGameplayItems)"), std::string::npos) << loads[0];
    EXPECT_EQ(Count("[TOWER] unable to read Continue Settings."), 1);
    // What was loaded before stays.
    EXPECT_EQ(Lookup("htContinueSettings", "Other1"), "s:O1");
}
