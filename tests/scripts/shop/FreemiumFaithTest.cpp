// The economy manager's declaration and the faith: its settings from the
// FreemiumGameplayItems document, the formula, the credit to the balance
// and the reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreemiumHost.h"
#include "support/ModelTables.h"

using namespace freemium_test;

namespace {

// Drives a FreemiumGameplayManagerAI inside a test host and checks it from outside, through its
// variables, the log, the stored balance and the trace of calls. Loading writes the settings into
// the model's variables; computing reads them and leaves its results in further variables, which
// crediting and the display read. Tests enter that chain at different points, some with a
// document, others by writing factors or the earned faith directly. Documents and stored values go
// in before the manager is attached, variables after it, and a sent message is flushed before its
// effects are read.
const std::string kPrefix = "[Freemium] loadFaithConfig: Faith Settings FreemiumGameplayItems";
// Filter for the log comparisons: after its leading letter, an expected line starts with one of
// these. "[Freemium" also covers "[FreemiumGamePlayItem]", and the upper-case form is needed for
// the line that onDisplayFaithEarned writes.
const Texts kPrefixes = {"[Freemium", "[FREEMIUM", "FreemiumGameplayItems", "[FreemiumGameplayManagerAI]"};

// The five faith settings in the order loadFaithConfig writes them.
Texts Settings(FreemiumHost& host) {
    Texts values;
    // This order is also that of SetSentinels, kSentinels and the five-value lists in ConfigCases.
    // The lists hold bare values without names, so a change of order has to be made in all of them
    // together.
    for (const char* name : {"nScoreSqrtFactor", "nScoreSqrtOffset", "nMissionBonus", "nScoreFactor", "nTimeFactor"}) {
        values.push_back(host.Var(kManager, name));
    }
    return values;
}

// What Settings returns when a load has written nothing. The numbers differ from each other and
// from the values the documents give, so a partial or swapped write shows up as well.
const Texts kSentinels = {"n:91", "n:92", "n:93", "n:94", "n:95"};

void SetSentinels(FreemiumHost& host) {
    // Counts up from 91 by 1, giving 91 to 95 for the five names; these must stay in step with
    // kSentinels.
    float value = 91.0f;
    for (const char* name : {"nScoreSqrtFactor", "nScoreSqrtOffset", "nMissionBonus", "nScoreFactor", "nTimeFactor"}) {
        host.flow.SetVar(kManager, name, Arg::Number(value));
        value += 1.0f;
    }
}

// Calls the method directly instead of sending onLoadFaithConfig, because only the direct call
// gives back the bool. The model object is local to the lambda, yet the settings outlive it: they
// are variables of kManager, which Settings reads through the host afterwards.
bool LoadFaith(FreemiumHost& host, const char* gameType, const char* alias) {
    bool loaded = false;
    host.flow.RunAs(kManager, [&] {
        FreemiumGameplayManagerAI model;
        loaded = model.loadFaithConfig(S(shop_fixtures::kFreemiumItemsName), S(gameType), S(alias));
    });
    return loaded;
}

}  // namespace

TEST(FreemiumFaithDeclaration, TablesAndDefaults) {
    ExpectModelTables<FreemiumGameplayManagerAI>({0, 31, 30});
    FlowModelHost flow;
    // Fatal on failure, since the variable reads below need an attached model.
    ASSERT_NE(flow.Attach(kManager), nullptr);
    flow.Tick();
    // The modifiers are multipliers, so 1 is their neutral start: faith computed before any
    // modifier is set comes out unscaled.
    for (const char* name : {"nTimeModifier", "nScoreModifier", "nTotalModifier"}) {
        EXPECT_EQ(flow.Var(kManager, name), "n:1") << name;
    }
    EXPECT_EQ(flow.Var(kManager, "nFaithEarned"), "n:0");
    EXPECT_EQ(flow.Var(kManager, "tCallerMenu"), "t:0");
    EXPECT_EQ(flow.Var(kManager, "htUnlockAllMenu"), "ht:0");
}

// ---- the document's name ----

TEST(FreemiumFaithXmlName, AbsentNameFallsBackAndEmptyNameIsKept) {
    {
        FreemiumHost host;
        shop_fixtures::SetEcoModelType(host.flow, shop_fixtures::kEcoModelType);
        // Here the document is installed under its usual name, but the session is left without the
        // entry that gives the name. The load therefore has to report the absence and fall back to
        // the default name.
        shop_fixtures::InstallFreemiumItems(host.flow, shop_fixtures::FreemiumGameplayItems(),
                                            shop_fixtures::kFreemiumItemsName, false);
        host.Attach(kManager);
        host.flow.Send(kManager, "onLoadFaithConfig", {Arg::Text("Campaign"), Arg::Text("Mission01")});
        host.flow.Flush();
        EXPECT_EQ(host.Log(kPrefixes), (Texts{"E FreemiumGameplayItems XML name is not present in the version XML!"}));
        // The default name's document was read.
        EXPECT_EQ(host.Var(kManager, "nTimeFactor"), "n:4");
    }
    {
        FreemiumHost host;
        host.Install();
        // Overwrites the name after Install and before the load message that reads it. An entry
        // that exists but is empty must not trigger the fallback used for an absent one.
        host.flow.RunAs("FakePlatformAI", [] {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(S("Version")),
                                        S("sFreemiumGameplayItemsXMLName"), S(""));
        });
        host.Attach(kManager);
        SetSentinels(host);
        host.flow.Send(kManager, "onLoadFaithConfig", {Arg::Text("Campaign"), Arg::Text("Mission01")});
        host.flow.Flush();
        // No document name stands between "Settings" and the full stop; the "not a document" case
        // has FreemiumGameplayItems there. That difference shows that the default name was not put
        // in.
        EXPECT_EQ(host.Log(kPrefixes), (Texts{"E [Freemium] loadFaithConfig: Could not load usable item Settings ."}));
        // A failed load leaves the earlier settings as they were instead of clearing them.
        EXPECT_EQ(Settings(host), kSentinels);
    }
}

// ---- loadFaithConfig ----

namespace {

// One load: the document, economic model and stored flags set the scene, the game type and alias
// are the arguments, and the last three fields are the expected return value, settings and log.
struct ConfigCase {
    const char* name;
    std::string document;
    const char* ecoType;
    const char* gameType;
    const char* alias;
    // Stored "CampaignProgression" flags set true first.
    Texts finished;
    // True does not mean that each value was found: a fallback to Default and unreadable factors
    // still count as loaded. In the cases below, false goes together with empty settings.
    bool loaded;
    // Empty: the settings keep their previous values.
    Texts settings;
    // Compared as a whole, so an empty list demands that the load logs nothing under kPrefixes.
    Texts log;
};

// Builds a document whose FaithGain holds only the given economic models. No Default is added, so
// a case can reach the error that comes after the fallback. The argument must be complete elements
// with their own line ends.
std::string FaithGainOnly(const std::string& ecoModels) {
    return shop_fixtures::FreemiumItemsWith({"  <FaithGain>\n" + ecoModels + "  </FaithGain>\n"});
}

std::vector<ConfigCase> ConfigCases() {
    const std::string complete = shop_fixtures::FreemiumGameplayItems();
    // Logged when the fallback to Default starts, before it is known whether Default exists. It
    // therefore stands alone in the case that succeeds and comes before an error in the one that
    // fails.
    const std::string unknown = "M [FreemiumGamePlayItem] Try to read an no existing Eco modelGold so use Default";
    std::vector<ConfigCase> cases;
    // The alias has no settings of its own here, so those of Campaign apply: square root factor 2,
    // offset 10, bonus 50, score factor 0.5, time factor 4.
    cases.push_back({"the game type's child",
                     complete,
                     "Test",
                     "Campaign",
                     "Mission01",
                     {},
                     true,
                     {"n:2", "n:10", "n:50", "n:0.5", "n:4"},
                     {}});
    // Same document and game type, but Mission03 has its own child, which wins over Campaign: 1,
    // 3, 30, 1, 6 in place of 2, 10, 50, 0.5, 4.
    cases.push_back({"the mission's child first",
                     complete,
                     "Test",
                     "Campaign",
                     "Mission03",
                     {},
                     true,
                     {"n:1", "n:3", "n:30", "n:1", "n:6"},
                     {}});
    // The part up to the slash is dropped before the lookup, so DLC01/Mission03 gets the values of
    // Mission03 although the game type is Endless.
    cases.push_back({"a downloadable mission by its plain name",
                     complete,
                     "Test",
                     "Endless",
                     "DLC01/Mission03",
                     {},
                     true,
                     {"n:1", "n:3", "n:30", "n:1", "n:6"},
                     {}});
    // The flag name is "b", the mission, then "Finished". Once it is true, a unique bonus loads as
    // 0 instead of 50 while the other four settings stay the same.
    cases.push_back({"a unique bonus of a finished mission",
                     complete,
                     "Test",
                     "Campaign",
                     "Mission01",
                     {"bMission01Finished"},
                     true,
                     {"n:2", "n:10", "n:0", "n:0.5", "n:4"},
                     {}});
    // The flag is looked up by the shortened name too: finishing Mission01 uses up the bonus of
    // DLC01/Mission01.
    cases.push_back({"the finished flag of the plain name",
                     complete,
                     "Test",
                     "Campaign",
                     "DLC01/Mission01",
                     {"bMission01Finished"},
                     true,
                     {"n:2", "n:10", "n:0", "n:0.5", "n:4"},
                     {}});
    // Counterpart of the case above: a flag stored under the full name with its slash is not
    // consulted, so the bonus of 50 remains.
    cases.push_back({"not the flag of the downloadable name",
                     complete,
                     "Test",
                     "Campaign",
                     "DLC01/Mission01",
                     {"bDLC01/Mission01Finished"},
                     true,
                     {"n:2", "n:10", "n:50", "n:0.5", "n:4"},
                     {}});
    // The finished flag alone does not remove a bonus. Mission03's is not marked unique, so its 30
    // is granted again.
    cases.push_back({"a bonus that is not unique stays",
                     complete,
                     "Test",
                     "Campaign",
                     "Mission03",
                     {"bMission03Finished"},
                     true,
                     {"n:1", "n:3", "n:30", "n:1", "n:6"},
                     {}});
    // Gold is not in the document, so Default's values are used. The load counts as successful,
    // and the message is the only sign of the fallback.
    cases.push_back({"an unknown economic model",
                     complete,
                     "Gold",
                     "Campaign",
                     "Mission01",
                     {},
                     true,
                     {"n:1", "n:1", "n:0", "n:1", "n:1"},
                     {unknown}});
    // With only Test in the document, both Gold and Default are missing. The load logs the
    // attempted fallback, then the error, and returns false.
    cases.push_back({"no Default either",
                     FaithGainOnly("    <Test><Campaign PerMinuteFactor=\"4\"/></Test>\n"),
                     "Gold",
                     "Campaign",
                     "Mission01",
                     {},
                     false,
                     {},
                     {unknown, "E " + kPrefix + ": no setting found for economic model Gold."}});
    // The economic model is found, but it has neither a Mission01 nor a Campaign child. The
    // settings of another game type, here Endless, are not taken instead.
    cases.push_back({"no mission and no game type",
                     FaithGainOnly("    <Test><Endless PerMinuteFactor=\"4\"/></Test>\n"),
                     "Test",
                     "Campaign",
                     "Mission01",
                     {},
                     false,
                     {},
                     {"E " + kPrefix + ": no setting Campaign found(<Campaign>)."}});
    // One bad attribute does not spoil the load: text, "nan", a missing score factor and an
    // unknown bonus name each give 0, while the valid 4 is kept. "nan" needs its own check because
    // common float parsers accept it as a number, and it would then spread through the formula.
    cases.push_back({"missing and bad factors count 0",
                     FaithGainOnly("    <Test><Campaign SqrtFactor=\"abc\" SqrtOffset=\"nan\" PerMinuteFactor=\"4\" "
                                   "BonusArray=\"Nowhere\"/></Test>\n"),
                     "Test",
                     "Campaign",
                     "Mission01",
                     {},
                     true,
                     {"n:0", "n:0", "n:0", "n:0", "n:4"},
                     {}});
    // The document parses and has other content, so the failure comes from the missing section and
    // not from reading the file.
    cases.push_back({"no FaithGain",
                     shop_fixtures::FreemiumItemsWith({shop_fixtures::kFreemiumPassives}),
                     "Test",
                     "Campaign",
                     "Mission01",
                     {},
                     false,
                     {},
                     {"E " + kPrefix + ": no setting found (<FaithGain>)."}});
    // The XML breaks off inside a tag, so loading stops before any section is looked up. This
    // message differs from the ones built on kPrefix.
    cases.push_back({"not a document",
                     "<FreemiumGameplayItems><FaithGain",
                     "Test",
                     "Campaign",
                     "Mission01",
                     {},
                     false,
                     {},
                     {"E [Freemium] loadFaithConfig: Could not load usable item Settings FreemiumGameplayItems."}});
    return cases;
}

}  // namespace

TEST(FreemiumFaithConfig, SettingsOfEachDocument) {
    for (const ConfigCase& c : ConfigCases()) {
        SCOPED_TRACE(c.name);
        // A new host for each case keeps flags, settings and log lines of one case out of the
        // next.
        FreemiumHost host;
        host.Install(c.document, c.ecoType);
        // The flags must be stored before the load, which reads them to decide on a unique bonus.
        for (const std::string& flag : c.finished) {
            shop_fixtures::SetStoredBool(host.flow, "CampaignProgression", flag, true);
        }
        host.Attach(kManager);
        SetSentinels(host);
        EXPECT_EQ(LoadFaith(host, c.gameType, c.alias), c.loaded);
        // Empty expected settings stand for the sentinels, which proves that a failed load wrote
        // none of the five.
        EXPECT_EQ(Settings(host), c.settings.empty() ? kSentinels : c.settings);
        EXPECT_EQ(host.Log(kPrefixes), c.log);
    }
}

// The handler finds the document by its session name and the mission by
// its alias; a bonus that is not unique comes back with each load.
TEST(FreemiumFaithConfig, TheHandlerLoadsAndEachLoadGrantsTheBonusAgain) {
    FreemiumHost host;
    host.Install();
    host.Attach(kManager);
    for (int load = 0; load < 2; ++load) {
        host.flow.Send(kManager, "onLoadFaithConfig", {Arg::Text("Campaign"), Arg::Text("Mission03")});
        host.flow.Flush();
        EXPECT_EQ(Settings(host), (Texts{"n:1", "n:3", "n:30", "n:1", "n:6"})) << load;
        // The arguments are the time in seconds, the score, whether to credit the balance, and
        // whether to give the bonus. Crediting is off here, so only the variables change.
        host.flow.Send(kManager, "onComputeFaithEarned",
                       {Arg::Number(0), Arg::Number(0), Arg::Boolean(false), Arg::Boolean(true)});
        host.flow.Flush();
        EXPECT_EQ(host.Var(kManager, "nBonusFaith"), "n:30") << load;
        // Computing moves the bonus into nBonusFaith and clears nMissionBonus. The 30 seen in the
        // second round can therefore only come from the second load.
        EXPECT_EQ(host.Var(kManager, "nMissionBonus"), "n:0") << load;
    }
    EXPECT_EQ(host.Log(kPrefixes), Texts{});
}

// ---- computeFaithEarned ----

namespace {

// The defaults switch each term off, with factors 0 and modifiers 1, so a case that sets one
// factor tests that term alone.
struct Factors {
    float time = 0.0f;  // per minute
    float score = 0.0f;
    float sqrtFactor = 0.0f;
    float sqrtOffset = 0.0f;
    float bonus = 0.0f;
    float timeModifier = 1.0f;
    float scoreModifier = 1.0f;
    float totalModifier = 1.0f;
};

// One run of the formula: factors are written straight into the variables, then the time, score
// and bonus flag are sent with the message.
struct ComputeCase {
    const char* name;
    Factors factors;
    float time;
    float score;
    bool giveBonus;
    // time base, time, score base, score, bonus, total base, total
    Texts results;
    // Expected number of log lines from the manager itself. A rejected product adds one; a
    // negative score is treated as 0 silently.
    int warnings;
};

Texts Results(FreemiumHost& host) {
    Texts values;
    // The order follows the comment on ComputeCase::results. Each value without modifier comes
    // just before its modified one, so a wrong modifier shows up in the second of the pair.
    for (const char* name : {"nTimeFaithWithoutModifier", "nTimeFaith", "nScoreFaithWithoutModifier", "nScoreFaith",
                             "nBonusFaith", "nFaithEarnedWithoutModifier", "nFaithEarned"}) {
        values.push_back(host.Var(kManager, name));
    }
    return values;
}

void SetFactors(FreemiumHost& host, const Factors& f) {
    // Writes the variables that a load and the modifier messages would fill, so the formula is
    // tested without a document. All eight are set, which leaves no value from the host's own
    // setup in play.
    const std::pair<const char*, float> values[] = {{"nTimeFactor", f.time},
                                                    {"nScoreFactor", f.score},
                                                    {"nScoreSqrtFactor", f.sqrtFactor},
                                                    {"nScoreSqrtOffset", f.sqrtOffset},
                                                    {"nMissionBonus", f.bonus},
                                                    {"nTimeModifier", f.timeModifier},
                                                    {"nScoreModifier", f.scoreModifier},
                                                    {"nTotalModifier", f.totalModifier}};
    for (const auto& [name, value] : values) {
        host.flow.SetVar(kManager, name, Arg::Number(value));
    }
}

Factors TimeFactor(float perMinute, float modifier = 1.0f) {
    Factors f;
    f.time = perMinute;
    f.timeModifier = modifier;
    return f;
}

Factors ScoreFactors(float factor, float sqrtFactor, float offset, float modifier = 1.0f) {
    Factors f;
    f.score = factor;
    f.sqrtFactor = sqrtFactor;
    f.sqrtOffset = offset;
    f.scoreModifier = modifier;
    return f;
}

}  // namespace

TEST(FreemiumFaithCompute, FormulaStepByStepInFloat) {
    Factors withBonus = ScoreFactors(0.5f, 2.0f, 10.0f);
    withBonus.bonus = 7.0f;
    Factors total = TimeFactor(2.0f);
    total.totalModifier = 1.15f;
    // 3e38 still fits a float, whose limit is about 3.4e38. With score 100 the root term is 10,
    // and the product of 3e39 overflows to infinity.
    Factors overflow = ScoreFactors(3e38f, 1.0f, 0.0f);
    // Time faith is factor x seconds / 60, rounded down: 4 x 150 / 60 = 10. Score faith is factor
    // x (offset + root factor x square root of the score): 0.5 x (10 + 2 x 10) = 15. Each modifier
    // is applied to the rounded value and the result is rounded down again, so 10 x 1.25 gives 12.
    // The multiplication must come before the division: 1.3 x 3000 / 60 ends just below 65 in
    // float and gives 64, while 1.3 x 50 would round to 65.
    const ComputeCase cases[] = {
        {"150 s at 4 per minute",
         TimeFactor(4.0f),
         150.0f,
         0.0f,
         false,
         {"n:10", "n:10", "n:0", "n:0", "n:0", "n:10", "n:10"},
         0},
        {"time modifier 1.25",
         TimeFactor(4.0f, 1.25f),
         150.0f,
         0.0f,
         false,
         {"n:10", "n:12", "n:0", "n:0", "n:0", "n:12", "n:12"},
         0},
        {"no time, no score: factor x offset, plus the bonus",
         withBonus,
         0.0f,
         0.0f,
         true,
         {"n:0", "n:0", "n:5", "n:5", "n:7", "n:12", "n:12"},
         0},
        {"the bonus only when asked",
         withBonus,
         0.0f,
         0.0f,
         false,
         {"n:0", "n:0", "n:5", "n:5", "n:0", "n:5", "n:5"},
         0},
        {"score 100",
         ScoreFactors(0.5f, 2.0f, 10.0f),
         0.0f,
         100.0f,
         false,
         {"n:0", "n:0", "n:15", "n:15", "n:0", "n:15", "n:15"},
         0},
        {"a negative score counts 0",
         ScoreFactors(0.5f, 2.0f, 10.0f),
         0.0f,
         -100.0f,
         false,
         {"n:0", "n:0", "n:5", "n:5", "n:0", "n:5", "n:5"},
         0},
        // Boundary products: each floor as the 32-bit product gives it (a
        // double product would give one less, or one more for 1.3 x 3000).
        {"0.7 per minute, 600 s",
         TimeFactor(0.7f),
         600.0f,
         0.0f,
         false,
         {"n:7", "n:7", "n:0", "n:0", "n:0", "n:7", "n:7"},
         0},
        {"1.4 per minute, 2700 s",
         TimeFactor(1.4f),
         2700.0f,
         0.0f,
         false,
         {"n:63", "n:63", "n:0", "n:0", "n:0", "n:63", "n:63"},
         0},
        {"1.3 per minute, 3000 s",
         TimeFactor(1.3f),
         3000.0f,
         0.0f,
         false,
         {"n:64", "n:64", "n:0", "n:0", "n:0", "n:64", "n:64"},
         0},
        {"3.3 per minute, 200 s",
         TimeFactor(3.3f),
         200.0f,
         0.0f,
         false,
         {"n:11", "n:11", "n:0", "n:0", "n:0", "n:11", "n:11"},
         0},
        {"time modifier 0.7 of 10",
         TimeFactor(1.0f, 0.7f),
         600.0f,
         0.0f,
         false,
         {"n:10", "n:7", "n:0", "n:0", "n:0", "n:7", "n:7"},
         0},
        {"square root factor 0.7 of 10",
         ScoreFactors(1.0f, 0.7f, 0.0f),
         0.0f,
         100.0f,
         false,
         {"n:0", "n:0", "n:7", "n:7", "n:0", "n:7", "n:7"},
         0},
        {"score modifier 2.3 of 10",
         ScoreFactors(1.0f, 1.0f, 0.0f, 2.3f),
         0.0f,
         100.0f,
         false,
         {"n:0", "n:0", "n:10", "n:23", "n:0", "n:23", "n:23"},
         0},
        {"total modifier 1.15 of 20",
         total,
         600.0f,
         0.0f,
         false,
         {"n:20", "n:20", "n:0", "n:0", "n:0", "n:20", "n:23"},
         0},
        // Bad factors never lower or poison the balance.
        {"a negative factor",
         TimeFactor(-4.0f),
         150.0f,
         0.0f,
         false,
         {"n:0", "n:0", "n:0", "n:0", "n:0", "n:0", "n:0"},
         1},
        {"an infinite product", overflow, 0.0f, 100.0f, false, {"n:0", "n:0", "n:0", "n:0", "n:0", "n:0", "n:0"}, 1},
    };
    for (const ComputeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreemiumHost host;
        host.Install();
        host.Attach(kManager);
        // Must come after Attach, because these are variables of the attached manager.
        SetFactors(host, c.factors);
        host.flow.Send(kManager, "onComputeFaithEarned",
                       {Arg::Number(c.time), Arg::Number(c.score), Arg::Boolean(false), Arg::Boolean(c.giveBonus)});
        host.flow.Flush();
        EXPECT_EQ(Results(host), c.results);
        // A negative or infinite product gives one warning and counts as 0, so the later sums stay
        // finite and not negative.
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[FreemiumGameplayManagerAI] "), c.warnings);
        // Nothing credited.
        EXPECT_EQ(host.Stored("InApp", "Korvas"), "nil");
        EXPECT_TRUE(host.flow.TraceTexts("send u0 ChallengeAI").empty());
    }
}

TEST(FreemiumFaithCompute, TheBonusIsCountedOncePerLoad) {
    FreemiumHost host;
    host.Install();
    host.Attach(kManager);
    // Fatal on failure, because the expected 55 rests on the loaded bonus of 50, offset 10 and
    // score factor 0.5.
    ASSERT_TRUE(LoadFaith(host, "Campaign", "Mission01"));
    const std::vector<Arg> game = {Arg::Number(0), Arg::Number(0), Arg::Boolean(false), Arg::Boolean(true)};
    host.flow.Send(kManager, "onComputeFaithEarned", game);
    host.flow.Flush();
    // 0.5 x 10 from the score, 50 of bonus.
    EXPECT_EQ(host.Var(kManager, "nFaithEarned"), "n:55");
    // Reset clears the results but keeps the loaded settings, so the score term still gives 5 in
    // the second game. The bonus stays away because the first compute used it up, and only a new
    // load would bring it back.
    host.flow.Send(kManager, "onReset");
    host.flow.Send(kManager, "onComputeFaithEarned", game);
    host.flow.Flush();
    EXPECT_EQ(host.Var(kManager, "nBonusFaith"), "n:0");
    // The 5 also proves that the second compute ran, since reset alone would have left 0 here.
    EXPECT_EQ(host.Var(kManager, "nFaithEarned"), "n:5");
}

// ---- creditFaithEarned ----

TEST(FreemiumFaithCredit, BalanceStatisticsAndChallenges) {
    struct Case {
        const char* name;
        float perMinute;  // over 60 s: the faith
        // Separates a balance that was never stored from a stored 0; both must count as 0.
        bool balanceSet;
        float balance;
        // The text has only six significant digits, so the capped balance reads 1.67772e+07, just
        // as 16777200 would. The exact check after the loop is there for that reason.
        std::string credited;
        // The amount in the statistics event is not the faith itself but the next multiple of 5
        // above it: 0 gives 5, 7 gives 10, and 10 gives 15.
        float amount;
        int warnings;
    };
    // A float holds every whole number up to 2^24 = 16777216, so the balance is capped there,
    // before small additions start to get lost. 16777200 + 100 would pass it, so the balance
    // stops, with one warning. A stored -50 is replaced by 0 with a warning, and the 10 earned is
    // then added to that.
    const Case cases[] = {
        {"faith 0, balance absent", 0.0f, false, 0.0f, "n:0", 5.0f, 0},
        {"faith 7 over 100", 7.0f, true, 100.0f, "n:107", 10.0f, 0},
        {"faith 10 over 0", 10.0f, true, 0.0f, "n:10", 15.0f, 0},
        {"an unsound balance counts 0", 10.0f, true, -50.0f, "n:10", 15.0f, 1},
        {"the balance stops at 2^24", 100.0f, true, 16777200.0f, "n:1.67772e+07", 105.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreemiumHost host;
        host.Install();
        if (c.balanceSet) {
            host.Store("InApp", "Korvas", c.balance);
        }
        host.Attach(kManager);
        // Has to be switched on before the message is sent, so that the statistics call appears in
        // the trace compared below.
        host.flow.TracePackage("peltoBusiness", "logEventForStat");
        host.flow.SetVar(kManager, "nTimeFactor", Arg::Number(c.perMinute));
        // Over 60 seconds the faith equals the factor per minute. The third argument is true here,
        // which makes the compute step go on to credit the balance.
        host.flow.Send(kManager, "onComputeFaithEarned",
                       {Arg::Number(60), Arg::Number(0), Arg::Boolean(true), Arg::Boolean(false)});
        host.flow.Flush();
        EXPECT_EQ(host.Stored("InApp", "Korvas"), c.credited);
        // The challenges get the exact faith, unlike the statistics. At the cap they still get the
        // full 100, although only 16 more fits into the balance.
        const std::string faith = host.Var(kManager, "nFaithEarned");
        char amount[32];
        std::snprintf(amount, sizeof amount, "n:%g", static_cast<double>(c.amount));
        const Texts expected = {
            std::string("pkg peltoBusiness.logEventForStat(s:KorvasEarned, b:0, s:Amount, ") + amount +
                ", s:Source, s:Mission, s:MissionName, s:Mission01)",
            "send u0 ChallengeAI.onUpdateChallenge(s:scroogeMcDuck, " + faith + ")",
            "send u0 ChallengeAI.onUpdateChallenge(s:cashFlow, " + faith + ")",
            // The recommended packs follow the new balance.
            "now u0 InAppManagerAI.onComputePackBuyableWithMoney(s:Korvas, b:1)",
        };
        // Compares the whole trace, so order matters and extra calls fail the test. Even a faith
        // of 0 sends all four entries.
        EXPECT_EQ(host.flow.TraceTexts(), expected);
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[FreemiumGameplayManagerAI] "), c.warnings);
    }
    // The balance precision: 16777216 exactly.
    FreemiumHost host;
    host.Install();
    host.Store("InApp", "Korvas", 16777200.0f);
    host.Attach(kManager);
    // Skips the computation: creditFaithEarned takes its amount from this variable, so it can be
    // tested on its own.
    host.flow.SetVar(kManager, "nFaithEarned", Arg::Number(100));
    host.flow.RunAs(kManager, [] {
        FreemiumGameplayManagerAI model;
        model.creditFaithEarned();
    });
    float stored = 0.0f;
    host.flow.RunAs("FakePlatformAI", [&] {
        // Reads the number itself instead of its six-digit text, so that 16777216 can be told from
        // nearby values.
        stored = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), S("Korvas")).ToNumber();
    });
    EXPECT_EQ(stored, FreemiumGameplayManagerAI::kMaxBalance);
}

// ---- reset and display ----

TEST(FreemiumFaithReset, ResetSetsTheResultsAndModifiersAndResetsTheItems) {
    FreemiumHost host;
    host.Install();
    host.Attach(kManager);
    // 9 is neither a reset result nor a default modifier, so a variable that reset leaves alone is
    // easy to spot.
    for (const char* name : {"nFaithEarned", "nTimeModifier", "nScoreModifier", "nTotalModifier", "nScoreFaith",
                             "nTimeFaith", "nBonusFaith", "nMissionBonus", "nTimeFactor"}) {
        host.flow.SetVar(kManager, name, Arg::Number(9));
    }
    host.flow.Send(kManager, "onReset");
    host.flow.Flush();
    // In the order of the name lists: results go to 0 and modifiers to 1, while nMissionBonus and
    // nTimeFactor keep their 9. Reset must not touch loaded settings, or a game after it would
    // have no factors until the next load.
    const Texts expected = {"n:0", "n:1", "n:1", "n:1", "n:0", "n:0", "n:0", "n:9", "n:9"};
    Texts values;
    for (const char* name : {"nFaithEarned", "nTimeModifier", "nScoreModifier", "nTotalModifier", "nScoreFaith",
                             "nTimeFaith", "nBonusFaith", "nMissionBonus", "nTimeFactor"}) {
        values.push_back(host.Var(kManager, name));
    }
    EXPECT_EQ(values, expected);
    EXPECT_EQ(host.flow.TraceTexts(), (Texts{"send u0 UsableItemsManagerAI.onReset()"}));
}

TEST(FreemiumFaithReset, ModifiersAndTheDisplayedFaith) {
    FreemiumHost host;
    host.Install();
    host.Attach(kManager);
    host.flow.Send(kManager, "onSetTimeModifier", {Arg::Number(1.25f)});
    // A modifier may also arrive as text; it is stored as a number, as the "n:1.5" below shows.
    host.flow.Send(kManager, "onSetScoreModifier", {Arg::Text("1.5")});
    host.flow.Send(kManager, "onSetTotalModifier", {Arg::Number(2)});
    // Set directly, with no computation. The display shows the stored 42 as it is; applying the
    // total modifier of 2 again would give 84.
    host.flow.SetVar(kManager, "nFaithEarned", Arg::Number(42));
    host.flow.Send(kManager, "onDisplayFaithEarned");
    host.flow.Flush();
    EXPECT_EQ(host.Var(kManager, "nTimeModifier"), "n:1.25");
    EXPECT_EQ(host.Var(kManager, "nScoreModifier"), "n:1.5");
    EXPECT_EQ(host.Var(kManager, "nTotalModifier"), "n:2");
    EXPECT_EQ(host.Log(kPrefixes), (Texts{"M [FREEMIUM] Korvas Earned: 42"}));
}
