// Resource name aliases: configurations loaded from the scripts' XML
// documents over each other, lookups both ways, and what a configuration
// without its blocks logs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/AliasConfigFixture.h"

using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;

namespace {

using Lines = std::vector<std::string>;

// Puts the given elements into one root and one block as raw text, without escaping, so callers
// pass well-formed XML. An empty argument gives a document that has its block but no aliases.
std::string Config(const std::string& resources) {
    return "<Config><ResourcesName>" + resources + "</ResourcesName></Config>";
}

// Folds every type but a string into one marker, so a miss can be compared and printed like a
// text. A stored empty text comes back as "" and stays distinct from a miss.
std::string Text(const Value& value) {
    return value.type == Value::kTypeString ? value.ToString() : "<not found>";
}

class PEngineResourceAliases : public AliasConfigFixture {
public:
    // For the cases' loaders.
    using AliasConfigFixture::Host;
    using AliasConfigFixture::LoadConfig;
    using AliasConfigFixture::User;
    // Asks for the instance on each call, because the tests destroy it in between. A pointer kept
    // across DestroyInstance would refer to the old manager.
    OrvexResourceNameManager* Manager() { return OrvexResourceNameManager::GetInstance(); }
    // The error lines; the engine may warn of the values it is given.
    Lines Errors() {
        Lines errors;
        for (const std::string& line : EngineLines()) {
            // The first character of a recorded line is its level letter, as in "E5 [RESOURCE]
            // ...". On an empty line, line[0] reads the terminator and the line is left out.
            if (line[0] == 'E') {
                errors.push_back(line);
            }
        }
        return errors;
    }
    Value Default() { return Variable(stand_in::kDefaultConfig); }
    Value Platform() { return Variable(stand_in::kPlatformConfig); }
};

// Each case starts from a new manager, loads no, one or two documents, then runs its lookups in
// both directions and checks the size of the alias map and that nothing was logged.
TEST_F(PEngineResourceAliases, LoadsConfigurationsOverEachOther) {
    struct Lookup {
        bool byName;  // the reverse map
        Value key;
        const char* expected;  // null: not found
    };
    struct Case {
        const char* what;
        const char* defaultConfig;   // null: nothing loaded
        const char* platformConfig;  // null: the default alone
        std::vector<Lookup> lookups;
        // Entries in the alias-to-name map after loading. It counts distinct aliases, so A loaded
        // from two documents counts once, while X and Y for one name count as two.
        size_t aliases;
    };
    ScriptTestHost& host = Host();
    // This document and the next give alias A different names, so loading one over the other shows
    // which name stays.
    const std::string aToA1 = Config("<Resource Alias=\"A\" ResourceName=\"a1\"/>");
    const std::string aToA2 = Config("<Resource Alias=\"A\" ResourceName=\"a2\"/>");
    const std::string numbers =
        Config("<Resource Alias=\"2\" ResourceName=\"Two\"/><Resource Alias=\"0.5\" ResourceName=\"Half\"/>");
    const std::string twoAliases =
        Config("<Resource Alias=\"X\" ResourceName=\"n\"/><Resource Alias=\"Y\" ResourceName=\"n\"/>");
    const std::string empty =
        Config("<Resource Alias=\"\" ResourceName=\"e\"/><Resource Alias=\"f\" ResourceName=\"\"/>");
    // Each element that must be skipped misses one condition: another tag, another letter case,
    // one level too deep, a missing attribute, or a second block. A and B are left, which gives
    // the count of 2. B also shows that an extra attribute and inner text do no harm, while C
    // nested inside it is not read.
    const std::string shapes =
        "<AnyRoot>"
        "<ResourcesName>"
        "<Resource Alias=\"A\" ResourceName=\"a\"/>"
        "<Other Alias=\"O\" ResourceName=\"o\"/>"
        "<resource Alias=\"L\" ResourceName=\"l\"/>"
        "<Group><Resource Alias=\"G\" ResourceName=\"g\"/></Group>"
        "<Resource Alias=\"NoName\"/>"
        "<Resource ResourceName=\"noAlias\"/>"
        "<Resource alias=\"a\" ResourceName=\"lower\"/>"
        "<Resource Alias=\"B\" ResourceName=\"b\" Extra=\"x\">text<Resource Alias=\"C\" ResourceName=\"c\"/></Resource>"
        "</ResourcesName>"
        "<ResourcesName><Resource Alias=\"Z\" ResourceName=\"z\"/></ResourcesName>"
        "</AnyRoot>";
    // Number keys are turned into text before the lookup: 2.0f becomes "2" and finds "Two", but
    // the string "2.0" is compared as it stands and misses. In the platform case the second load
    // moves A from a1 to a2, yet a1 still leads back to A, since a load adds reverse entries
    // without removing older ones. A string value with a null text finds the same entry as "".
    const Case cases[] = {
        {"no configuration", nullptr, nullptr, {{false, host.S("A"), nullptr}, {true, host.S("A"), nullptr}}, 0},
        {"numbers match by their %g text",
         numbers.c_str(),
         nullptr,
         {{false, Value::MakeNumber(2.0f), "Two"},
          {false, Value::MakeNumber(0.5f), "Half"},
          {false, host.S("2"), "Two"},
          {false, host.S("2.0"), nullptr},
          {false, Value::MakeNumber(2.5f), nullptr},
          {true, host.S("Two"), "2"}},
         2},
        {"the platform configuration over the default",
         aToA1.c_str(),
         aToA2.c_str(),
         {{false, host.S("A"), "a2"}, {true, host.S("a1"), "A"}, {true, host.S("a2"), "A"}},
         1},
        {"two aliases of one name: the last loaded wins",
         twoAliases.c_str(),
         nullptr,
         {{true, host.S("n"), "Y"}, {false, host.S("X"), "n"}, {false, host.S("Y"), "n"}},
         2},
        {"empty attributes store empty texts",
         empty.c_str(),
         nullptr,
         {{false, host.S(""), "e"},
          {false, Value::MakeString(nullptr), "e"},
          {true, host.S("e"), ""},
          {false, host.S("f"), ""},
          {true, host.S(""), "f"}},
         2},
        {"only direct Resource children of the first block, with both attributes",
         shapes.c_str(),
         nullptr,
         {{false, host.S("A"), "a"},
          {false, host.S("B"), "b"},
          {false, host.S("O"), nullptr},
          {false, host.S("L"), nullptr},
          {false, host.S("G"), nullptr},
          {false, host.S("NoName"), nullptr},
          {true, host.S("noAlias"), nullptr},
          {false, host.S("a"), nullptr},
          {false, host.S("C"), nullptr},
          {false, host.S("Z"), nullptr}},
         2},
        {"keys without a text are not found",
         aToA1.c_str(),
         nullptr,
         {{false, Value::MakeNil(), nullptr},
          {false, Value::MakeBoolean(true), nullptr},
          {true, host.AnyOfKind(AIModelManager::kHandleObject), nullptr}},
         1},
    };
    for (const Case& c : cases) {
        // Without a new manager, aliases of the case before would still be found and would raise
        // the count.
        OrvexResourceNameManager::DestroyInstance();
        OrvexResourceNameManager* manager = Manager();
        if (c.defaultConfig != nullptr) {
            ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig, c.defaultConfig)) << c.what;
            if (c.platformConfig != nullptr) {
                ASSERT_TRUE(LoadConfig(stand_in::kPlatformConfig, c.platformConfig)) << c.what;
                // Loads the default first and the platform document after it, so the platform's
                // entry for the same alias replaces the default's.
                manager->LoadDefaultAndPlatformConfigs(Default(), Platform());
            } else {
                manager->LoadConfigIfSet(Default());
            }
        }
        for (const Lookup& l : c.lookups) {
            const Value found = l.byName ? manager->GetResourceAlias(l.key) : manager->GetResourceName(l.key);
            // Checks the type itself, because Text() would print "<not found>" for a boolean or a
            // number too. The result has to be nil.
            if (l.expected == nullptr) {
                EXPECT_EQ(found.type, Value::kTypeNil) << c.what << ": " << Text(found);
            } else {
                EXPECT_EQ(Text(found), l.expected) << c.what;
            }
        }
        EXPECT_EQ(manager->GetAliasToName().size(), c.aliases) << c.what;
        // Looks at the whole log and not just Errors(), so even a warning fails the case. Lookups
        // that miss have to be silent as well.
        EXPECT_TRUE(EngineLines().empty()) << c.what;
    }
}

// Each case makes one load with an unsuitable or empty value and compares the exact error lines,
// in order, then the number of aliases that were stored all the same.
TEST_F(PEngineResourceAliases, DocumentsWithoutTheirBlocksAreLogged) {
    // Expected for values that are no document, such as nil, a text or a user handle. The other
    // message is for a document whose root has no direct ResourcesName child.
    const std::string invalidRoot = "E5 [RESOURCE] OrvexResourceNameManager: cannot load config. Invalid Root.";
    const std::string noBlock = "E5 [RESOURCE] OrvexResourceNameManager: cannot load config. No Resources Name bloc.";
    struct Case {
        const char* what;
        Lines lines;
        // A plain function pointer, so the lambdas capture nothing and reach the fixture through
        // their argument. A failed ASSERT_TRUE inside one leaves that lambda alone; the checks in
        // the loop below still run.
        void (*load)(PEngineResourceAliases& test);
    };
    // A nil default logs its own line and is then still tried, which adds the invalid root line;
    // the platform document is loaded after that. With both nil the lines are the same two, so a
    // nil platform adds none. LoadConfigIfSet stops at nil with a single line.
    const Case cases[] = {
        {"a nil document",
         {"E5 [RESOURCE] OrvexResourceNameManager: can't load the config. Nil Value"},
         [](PEngineResourceAliases& t) { t.Manager()->LoadConfigIfSet(Value::MakeNil()); }},
        {"a nil default with a platform document",
         {"E5 [RESOURCE] OrvexResourceNameManager: can't load default config. Nil Value", invalidRoot},
         [](PEngineResourceAliases& t) {
             ASSERT_TRUE(t.LoadConfig(stand_in::kPlatformConfig, Config("<Resource Alias=\"P\" ResourceName=\"p\"/>")));
             t.Manager()->LoadDefaultAndPlatformConfigs(Value::MakeNil(), t.Platform());
         }},
        {"a nil default and a nil platform",
         {"E5 [RESOURCE] OrvexResourceNameManager: can't load default config. Nil Value", invalidRoot},
         [](PEngineResourceAliases& t) {
             t.Manager()->LoadDefaultAndPlatformConfigs(Value::MakeNil(), Value::MakeNil());
         }},
        {"a document never built (its root is an empty \"xml\")",
         {noBlock},
         [](PEngineResourceAliases& t) { t.Manager()->LoadConfig(t.Default()); }},
        {"a text",
         {invalidRoot},
         [](PEngineResourceAliases& t) { t.Manager()->LoadConfigIfSet(t.Host().S("Config")); }},
        {"a user handle", {invalidRoot}, [](PEngineResourceAliases& t) { t.Manager()->LoadConfigIfSet(t.User()); }},
        {"a root without the block",
         {noBlock},
         [](PEngineResourceAliases& t) {
             // The block sits one level too deep, and the direct child differs in letter case.
             // Neither counts as the block.
             ASSERT_TRUE(t.LoadConfig(stand_in::kDefaultConfig,
                                      "<Config><Group><ResourcesName><Resource Alias=\"A\" ResourceName=\"a\"/>"
                                      "</ResourcesName></Group><resourcesname/></Config>"));
             t.Manager()->LoadConfigIfSet(t.Default());
         }},
        {"an empty block",
         {},
         [](PEngineResourceAliases& t) {
             // A block without children is a valid configuration: no error and no aliases.
             ASSERT_TRUE(t.LoadConfig(stand_in::kDefaultConfig, Config("")));
             t.Manager()->LoadConfigIfSet(t.Default());
         }},
    };
    for (const Case& c : cases) {
        OrvexResourceNameManager::DestroyInstance();
        // Cleared after the old manager is gone, so that the comparison sees just the lines of
        // this case's load.
        ClearLines();
        c.load(*this);
        EXPECT_EQ(Errors(), c.lines) << c.what;
        // Picks the case by its description, so the text here has to change along with the one in
        // the table. The single alias is P from the platform document, stored despite the failed
        // default.
        const size_t expected = std::string(c.what) == "a nil default with a platform document" ? 1u : 0u;
        EXPECT_EQ(Manager()->GetAliasToName().size(), expected) << c.what;
    }
    // The last case left an empty manager, and a lookup by std::string misses there just as one by
    // Value does.
    EXPECT_EQ(Text(Manager()->GetResourceName(std::string("A"))), "<not found>");
}

// Scripts may hold a looked-up text while a later load overwrites its entry.
TEST_F(PEngineResourceAliases, LookedUpTextsOutliveTheirEntries) {
    ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig, Config("<Resource Alias=\"A\" ResourceName=\"first name\"/>")));
    ASSERT_TRUE(LoadConfig(stand_in::kPlatformConfig, Config("<Resource Alias=\"A\" ResourceName=\"second\"/>")));
    Manager()->LoadConfigIfSet(Default());
    // This value and the alias pointer below are held across the loads that follow, one from each
    // direction of the map.
    const Value before = Manager()->GetResourceName(Host().S("A"));
    const char* alias = Manager()->FindResourceAlias("first name");
    ASSERT_STREQ(before.text, "first name");
    // Three loads take A to "second", back to "first name" and to "second" again, so its entry
    // changes under the held pointers each time. Ending on the platform document decides the name
    // expected from FindResourceName.
    Manager()->LoadConfigIfSet(Platform());
    Manager()->LoadConfigIfSet(Default());
    Manager()->LoadConfigIfSet(Platform());
    EXPECT_STREQ(before.text, "first name");
    EXPECT_STREQ(alias, "A");
    EXPECT_STREQ(Manager()->FindResourceName("A"), "second");
    // The stored text itself, not a copy in the string pool.
    EXPECT_EQ(Manager()->GetResourceName(Host().S("A")).text, Manager()->FindResourceName("A"));
    // Comparing two char pointers with EXPECT_EQ compares addresses, so equal characters in
    // another buffer would fail. Both overloads must hand out the same stored text.
    EXPECT_EQ(Manager()->GetResourceName(std::string("A")).text, Manager()->FindResourceName("A"));
}

TEST_F(PEngineResourceAliases, AGameStopLeavesAnEmptyMapForTheNextCall) {
    ASSERT_TRUE(LoadConfig(stand_in::kDefaultConfig, Config("<Resource Alias=\"A\" ResourceName=\"a\"/>")));
    Manager()->LoadConfigIfSet(Default());
    EXPECT_STREQ(Manager()->FindResourceName("A"), "a");
    OrvexResourceNameManager::DestroyInstance();
    // Has to come before the next Manager() call: FindInstance reports a missing manager as null,
    // whereas GetInstance creates one.
    EXPECT_EQ(OrvexResourceNameManager::FindInstance(), nullptr);
    // Stopping again with no instance has to be accepted.
    OrvexResourceNameManager::DestroyInstance();
    // Manager() builds a new instance here, and nothing of the old maps may show up in it, in
    // either direction.
    EXPECT_EQ(Manager()->FindResourceName("A"), nullptr);
    EXPECT_TRUE(Manager()->GetNameToAlias().empty());
}

}  // namespace
