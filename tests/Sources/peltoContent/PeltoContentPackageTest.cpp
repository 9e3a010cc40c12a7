// The peltoContent package as the scripts reach it: the loading sequence on
// the running game, the queries and their arguments, cleaning, and what
// happens out of order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/ContentSettings.h"
#include "Sources/support/ContentBed.h"
#include "Sources/support/PackageCalls.h"
#include "support/PackageConfigXml.h"

namespace pc = package_config_xml;
using package_calls::Answer;
using pc::Content;
using pEngine::ContentSettings;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

namespace {

// The fixture reaches the package by function name, as a script would, and checks either what came
// back or the state left in the ContentSettings singleton. Init comes before load, because a load
// without it makes no game.
class PeltoContentPackage : public ContentBed {
protected:
    bool StartsGame() const override { return true; }
    Answer Call(const char* function, const std::vector<Value>& arguments = {}) {
        return package_calls::Call("peltoContent", function, arguments);
    }
    Value S(const std::string& text) { return Host().S(text); }
    // init, then load of xConfig.
    void InitAndLoad(const std::string& text) {
        // A failed ASSERT leaves only this helper, so the calling test would carry on with nothing
        // loaded; the macro is also why the helper returns void.
        ASSERT_TRUE(LoadConfig(text));
        Call("initContentSettings");
        Call("loadLogicalPackageXML", {S(kModel), S(kXmlVariable)});
    }
    bool PackageAvailable(const Value& name) {
        const Answer a = Call("isLogicalPackageAvailable", {name});
        EXPECT_EQ(a.count, 1);
        return a.results[0] == Value::MakeBoolean(true);
    }
    bool GameAvailable() {
        const Answer a = Call("isLogicalGameAvailable");
        EXPECT_EQ(a.count, 1);
        return a.results[0] == Value::MakeBoolean(true);
    }
    float ModelCount(const Value& name) {
        const Answer a = Call("getLogicalPackageModelCount", {name});
        EXPECT_EQ(a.count, 1);
        return a.results[0].ToNumber();
    }
    std::string ModelAt(const Value& name, const Value& index) {
        const Answer a = Call("getLogicalPackageModelAt", {name, index});
        EXPECT_EQ(a.count, 1);
        EXPECT_EQ(a.results[0].type, Value::kTypeString);
        const char* text = a.results[0].ToString();
        // A std::string cannot be built from a null pointer, so a null text becomes a marker that
        // no expected model name matches.
        return text != nullptr ? text : "<null>";
    }
    // The models are appended to a table variable and not returned, so callers read the outcome
    // through TableTexts.
    void CollectInto(const std::string& package) {
        Call("getAllModelInPackage", {S(package), S(kModel), S(kTableVariable)});
    }
};

// The game names Fire and Ice; both of them name Shared, which names Deeper. That makes four
// reachable packages, while "3" and OnlyDefined are defined but named by neither the game nor
// another package. Fire repeats FireAI so that a lost duplicate would show. The text is built
// once, on first use.
const std::string& Sample() {
    static const std::string text =
        pc::Document(pc::Game("KVRX_Low", {"MainAI"}, Content{{"GameAI"}, {"Fire", "Ice"}}),
                     {
                         pc::Package("Fire", Content{{"FireAI", "FireAI", "BoltAI"}, {"Shared"}}),
                         pc::Package("Ice", Content{{"IceAI"}, {"Shared"}}),
                         pc::Package("Shared", Content{{"SharedAI"}, {"Deeper"}}),
                         pc::Package("Deeper", Content{{"DeepAI"}}),
                         pc::Package("3", Content{{"Three"}}),
                         pc::Package("OnlyDefined", Content{{"X"}}),
                     });
    return text;
}

}  // namespace

TEST_F(PeltoContentPackage, TheLoadingSequenceThenTheQueries) {
    InitAndLoad(Sample());
    Call("finalizeContentSettings");
    EXPECT_TRUE(Warnings().empty());
    EXPECT_FALSE(ContentSettings::GetInstance().GetResourceCheck()) << "init turns the check off";
    EXPECT_TRUE(GameAvailable());
    // Shared and Deeper are not in the game's own list; they count as available because Fire leads
    // to them.
    for (const char* name : {"Fire", "Ice", "Shared", "Deeper"}) {
        EXPECT_TRUE(PackageAvailable(S(name))) << name;
    }
    // A definition alone is not enough: no reachable package names this one. The next name differs
    // from Fire in case only, and names are compared exactly.
    EXPECT_FALSE(PackageAvailable(S("OnlyDefined")));
    EXPECT_FALSE(PackageAvailable(S("fire")));
    // With the resource check off, availability is answered without asking whether the models
    // exist.
    EXPECT_EQ(ReferenceQueries(), 0);

    // Counts list the package's own models, duplicates included; the
    // collection adds the children's, after what the table held.
    EXPECT_EQ(ModelCount(S("Fire")), 3.0f);
    EXPECT_EQ(ModelCount(S("Nothing")), 0.0f);
    Host().Call(ScriptAPI::Slot::table_add, {Variable(kTableVariable), S("kept")});
    CollectInto("Fire");
    // The order is Fire's three models, then Shared's one, then Deeper's one, which with the
    // seeded "kept" makes six.
    EXPECT_EQ(TableTexts(), (Texts{"kept", "FireAI", "FireAI", "BoltAI", "SharedAI", "DeepAI"}));
    CollectInto("Ice");
    CollectInto("Nothing");
    EXPECT_EQ(TableTexts().size(), 7u) << "Ice's own model only: Shared is Fire's child";

    // Model indices.
    struct Row {
        Value index;
        const char* model;
    };
    // Indices start at 0 and fractions are cut, so 2.9 gives index 2, BoltAI. Indices 0 and 1 are
    // both FireAI, so the rows for "1x", nil and -3 only show that the answer stays within those
    // two. Index 3 equals the count and 1e30 is beyond even a 64-bit integer; both give an empty
    // text.
    const Row rows[] = {
        {Value::MakeNumber(1.0f), "FireAI"}, {S("1"), "FireAI"},
        {Value::MakeNumber(2.9f), "BoltAI"}, {S("1x"), "FireAI"},
        {Value::MakeNil(), "FireAI"},        {Value::MakeNumber(-3.0f), "FireAI"},
        {Value::MakeNumber(3.0f), ""},       {Value::MakeNumber(1e30f), ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ModelAt(S("Fire"), row.index), row.model) << row.index.ToString();
    }
    EXPECT_EQ(ModelAt(S("Nothing"), Value::MakeNumber(0.0f)), "");
}

TEST_F(PeltoContentPackage, PackageNamesAreTextsOrNumbers) {
    InitAndLoad(pc::Document(pc::Game("KVRX_Low", {"MainAI"}, Content{{}, {"3", "Fire"}}),
                             {pc::Package("3", Content{{"Three"}}), pc::Package("Fire", Content{{"F"}})}));
    Call("finalizeLogicalGame");
    // The number 3 finds the package whose name is the text "3".
    EXPECT_TRUE(PackageAvailable(Value::MakeNumber(3.0f)));
    EXPECT_EQ(ModelAt(Value::MakeNumber(3.0f), Value::MakeNumber(0.0f)), "Three");
    for (const Value& name : {Value::MakeNil(), Value::MakeBoolean(true), Value::MakeHandle(0)}) {
        EXPECT_FALSE(PackageAvailable(name));
        EXPECT_EQ(ModelCount(name), 0.0f);
    }
    EXPECT_FALSE(PackageAvailable(S("")));
}

TEST_F(PeltoContentPackage, CleaningLeavesNothingAndALaterLoadMakesTheGameAgain) {
    InitAndLoad(Sample());
    Call("finalizeContentSettings");
    Call("cleanLogicalGame");
    EXPECT_FALSE(GameAvailable());
    EXPECT_FALSE(PackageAvailable(S("Fire")));
    EXPECT_EQ(ModelCount(S("Fire")), 0.0f);
    EXPECT_EQ(ModelAt(S("Fire"), Value::MakeNumber(0.0f)), "");
    CollectInto("Fire");
    EXPECT_TRUE(TableTexts().empty());

    // No new init is needed, because cleanLogicalGame dropped the game but kept the loader.
    Call("loadLogicalPackageXML", {S(kModel), S(kXmlVariable)});
    EXPECT_TRUE(GameAvailable());
    EXPECT_EQ(ModelCount(S("Fire")), 3.0f);

    // Cleaning everything removes the loader too: nothing loads until init.
    Call("cleanLogicalPackagesContents");
    EXPECT_FALSE(GameAvailable());
    Call("loadLogicalPackageXML", {S(kModel), S(kXmlVariable)});
    EXPECT_FALSE(GameAvailable());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PeltoContentPackage, FinalizingTwiceIsFinalizingOnce) {
    InitAndLoad(Sample());
    Call("finalizeLogicalGame");
    Call("finalizeContentSettings");
    const pEngine::LogicalGame* game = ContentSettings::GetInstance().FindGame(kGameName);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsFinalized());
    // Fire, Ice, Shared and Deeper make the four; the two unreachable definitions are not counted,
    // and the second finalize adds nothing.
    EXPECT_EQ(game->GetPackageCount(), 4u);
    EXPECT_EQ(game->GetChildCount(), 2u);
    EXPECT_EQ(game->GetModelCount(), 1u);
    EXPECT_TRUE(GameAvailable());
}

TEST_F(PeltoContentPackage, NothingLoadsBeforeInitOrFromANilVariable) {
    ASSERT_TRUE(LoadConfig(Sample()));
    Call("loadLogicalPackageXML", {S(kModel), S(kXmlVariable)});
    EXPECT_EQ(ContentSettings::GetInstance().FindGame(kGameName), nullptr);
    EXPECT_TRUE(Warnings().empty());

    Call("initContentSettings");
    // The failed load logs one line and leaves no game, yet the loader still works for the proper
    // load below.
    Call("loadLogicalPackageXML", {S("M"), S("xV")});
    EXPECT_EQ(Warnings(), Texts{"[CONTENT] Package XML Loading: variable xV does not exist in AIModel M."});
    EXPECT_EQ(ContentSettings::GetInstance().FindGame(kGameName), nullptr);

    // With the resource check back on, availability asks for the models.
    Call("loadLogicalPackageXML", {S(kModel), S(kXmlVariable)});
    Call("finalizeContentSettings");
    // Init switches the check off, so setting it any earlier than init would be undone.
    ContentSettings::GetInstance().SetResourceCheck(true);
    // Ice's own model is known, so Ice is available. FireAI, BoltAI and GameAI are not, so Fire
    // and the game are unavailable.
    Known({"IceAI", "SharedAI", "DeepAI"});
    EXPECT_TRUE(PackageAvailable(S("Ice")));
    EXPECT_FALSE(PackageAvailable(S("Fire")));
    EXPECT_FALSE(GameAvailable());
}
