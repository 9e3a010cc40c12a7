// The items in play: the item settings read from the FreemiumGameplayItems
// document, the use of passives and consumables against the saved levels
// and stocks, the statistics, and each item's effect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreemiumHost.h"
#include "support/ModelTables.h"

using namespace freemium_test;

namespace {

// Every log text expected in these tests carries one of these after its level letter: "W
// [Freemium] useAConsumable" has the first, "E There is a problem with items" the third. A message
// worded without any of them needs a new entry here before a test can compare it.
const Texts kPrefixes = {"[Freemium", "UsableItemsManagerAI", "There is a problem", "FreemiumGameplayItems"};
// Scene ids of the three effect targets, in the order onInitObjects takes them. They differ so
// that a traced send names its receiver: 0x51 is 81, and the player's sends begin with "send o81".
constexpr u32 kPlayer = 0x51;
constexpr u32 kFactory = 0x52;
constexpr u32 kTower = 0x53;

// The items model attached over the document, the three effect objects
// given when objects is true.
struct ItemsHost : FreemiumHost {
    // The document goes in before the model is attached, because the settings are read as the
    // model starts. A test that needs a saved level or stock stores it in "InApp" before the item
    // is used. With objects false the effect targets stay nil, which the effect tests use to see
    // what still goes out.
    void Start(const std::string& document = shop_fixtures::FreemiumGameplayItems(), bool objects = true) {
        Install(document);
        Attach(kItems);
        if (objects) {
            GiveObjects();
        }
    }
    // Clear() at the end drops the set-up's own send and log lines, so a test compares only what
    // its own requests cause. Call it after the settings are loaded: before that the model does
    // not take the objects.
    void GiveObjects() {
        flow.Send(kItems, "onInitObjects",
                  {Arg::ObjectRef(flow.AddSceneObject(kPlayer)), Arg::ObjectRef(flow.AddSceneObject(kFactory)),
                   Arg::ObjectRef(flow.AddSceneObject(kTower))});
        flow.Flush();
        Clear();
    }
    // One flush carries the whole chain, from the request to the effect it queues, so Sends() can
    // be read directly after this call.
    void Use(const std::string& item) {
        flow.Send(kItems, "onUseItem", {Arg::Text(item)});
        flow.Flush();
    }
    // The sends after the use request, which the flushes delivered.
    Texts Sends() {
        // The request is itself a traced send and has to come out. The match includes the dot and
        // the bracket, so that only an event called exactly onUseItem is dropped.
        Texts sends;
        for (const std::string& line : flow.TraceTexts("send ")) {
            if (line.find(".onUseItem(") == std::string::npos) {
                sends.push_back(line);
            }
        }
        return sends;
    }
};

// The trace's spelling of an object: the letter o and the decimal id, so 0x52 reads "o82".
std::string ObjectName(u32 id) {
    return "o" + std::to_string(id);
}

}  // namespace

TEST(UsableItemsDeclaration, TablesAndDefaults) {
    ExpectModelTables<UsableItemsManagerAI>({0, 22, 11});
    FlowModelHost flow;
    ASSERT_NE(flow.Attach(kItems), nullptr);
    flow.Tick();
    EXPECT_EQ(flow.Var(kItems, "tItemUsed"), "t:0");
    EXPECT_EQ(flow.Var(kItems, "hPowerManager"), "nil");
    // No name in the version settings: the default one, which no
    // document has here, so nothing loads.
    EXPECT_EQ(flow.Var(kItems, "sXmlResourceName"), "s:FreemiumGameplayItems");
    EXPECT_EQ(flow.Host().GetLog().Count("FreemiumGameplayItems XML name is not present in the version XML!"), 1);
    // The flag stays false when no settings were read, and the model then ignores objects and uses
    // alike, as ADocumentThatFailsIgnoresEveryUseSilently checks.
    EXPECT_EQ(flow.Var(kItems, "bIntialized"), "b:0");
}

// ---- item settings ----

TEST(UsableItemsSettings, TheCompleteDocumentsRecords) {
    ItemsHost host;
    host.Start();
    EXPECT_EQ(host.Var(kItems, "bIntialized"), "b:1");
    EXPECT_EQ(host.Var(kItems, "sXmlResourceName"), "s:FreemiumGameplayItems");
    // The names are split by kind, passives here and consumables in the next list. Both follow the
    // order in which the records stand in tItemData.
    EXPECT_EQ(host.Items(kItems, "tLevelableItemIndexPerName"),
              (Texts{"s:Passive_FireRegen", "s:Passive_KorvasPerTime", "s:Passive_ComboTime"}));
    EXPECT_EQ(host.Items(kItems, "tUsableItemIndexPerName"),
              (Texts{"s:Consumable_BonusScore", "s:Consumable_Continue", "s:Consumable_SpeedReduction"}));
    // A record is a flag (false for a passive, true for a consumable), the number of strengths,
    // then the strengths themselves. Its length is therefore 2 plus that number, and each record
    // starts where the last one ends: 0 + 5 = 5, 5 + 3 = 8, 8 + 2 = 10, 10 + 3 = 13, 13 + 2 = 15,
    // and the table ends at 18.
    EXPECT_EQ(host.Items(kItems, "tItemData"), (Texts{"b:0", "n:3", "n:10", "n:20", "n:35",  // Passive_FireRegen at 0
                                                      "b:0", "n:1", "n:25",     // Passive_KorvasPerTime at 5
                                                      "b:0", "n:0",             // Passive_ComboTime at 8
                                                      "b:1", "n:1", "n:50",     // Consumable_BonusScore at 10
                                                      "b:1", "n:0",             // Consumable_Continue at 13
                                                      "b:1", "n:1", "n:15"}));  // Consumable_SpeedReduction at 15
    // Records differ in length, so a position cannot be worked out from an item's rank. This table
    // is the way from a name to the first value of its record.
    EXPECT_EQ(host.flow.Keys(kItems, "htItemDataIndexPerItemName").size(), 6u);
    host.flow.RunAs(kItems, [] {
        OVXX::AIModel self;
        const OVXX::AIVariable index = self.GetVariable(S("htItemDataIndexPerItemName"));
        // Position 8 comes out only if both earlier records are counted at their true length, five
        // values and then three.
        EXPECT_EQ(OVXX::hashtable.get(index, S("Passive_ComboTime")).ToNumber(), 8.0f);
        EXPECT_EQ(OVXX::hashtable.get(index, S("Consumable_SpeedReduction")).ToNumber(), 15.0f);
    });
    // An empty log also shows that the item counts agree with the economy's: a difference in
    // either kind would write an error.
    EXPECT_EQ(host.Log(kPrefixes), Texts{});
}

// Each case builds a document from its own passives and consumables and sets beside it the number
// of items the economy claims to have, on a fresh host so that no table carries over.
TEST(UsableItemsSettings, OddItemsAndTheCountChecks) {
    struct Case {
        const char* name;
        std::string passives;
        std::string consumables;
        // The economy's numbers stand consumables first, while the two document strings above
        // stand passives first. Install() takes them in this same order, and swapping them would
        // turn the mismatch messages round.
        float economyConsumables;
        float economyPassives;
        // The whole table is compared, so a value left behind by a skipped level or a nameless
        // item fails the case.
        Texts data;
        Texts log;
    };
    // "less" and "more" describe the economy's side: 0 consumables there against 1 in the document
    // reads "less consumables". The consumables are checked before the passives, which fixes the
    // order of the two lines.
    const std::string mismatch = "E There is a problem with items related XMLs. The EcoModelType XML ( Test ) has ";
    const std::string tail = " than the FreemiumGameplayItems XML ( FreemiumGameplayItems ).";
    // In the first case Level2 stands before any Level1 and is not counted, Level1 gives 10, and
    // Level3 does not follow a counted Level2, so one level remains. For consumable C the second
    // attribute is its name, which is no number and counts 0, while D's second is 6. Both records
    // of a repeated name stay in the table and both count toward the total, so an economy of 2
    // matches. Items without a name do not count, so 0 matches there. A fractional 2.33333 against
    // 1 is still "more".
    const Case cases[] = {
        {"levels out of order count from Level1",
         "<Item Name=\"P\"><Levels><Level2 V=\"20\"/>text<Level1 V=\"10\"/><Level3 V=\"30\"/></Levels></Item>",
         "",
         0,
         1,
         {"b:0", "n:1", "n:10"},
         {}},
        {"a level's first attribute, whatever its name, and a bad one counts 0",
         "<Item Name=\"P\"><Levels><Level1 Other=\"7\" V=\"1\"/><Level2 V=\"x\"/></Levels></Item>",
         "",
         0,
         1,
         {"b:0", "n:2", "n:7", "n:0"},
         {}},
        {"a consumable's second attribute, whatever its name",
         "",
         "<Item Power=\"5\" Name=\"C\"/><Item Name=\"D\" Power=\"6\" Extra=\"1\"/>",
         2,
         0,
         {"b:1", "n:1", "n:0", "b:1", "n:1", "n:6"},
         {}},
        {"a repeated name keeps its first record",
         "",
         "<Item Name=\"C\" S=\"1\"/><Item Name=\"C\" S=\"2\"/>",
         2,
         0,
         {"b:1", "n:1", "n:1", "b:1", "n:1", "n:2"},
         {}},
        {"an item without a name is left out",
         "<Item/>",
         "<Item S=\"1\"/>",
         0,
         0,
         {},
         {"W [Freemium] loadItemSettings: an item of FreemiumGameplayItems has no name and is left out.",
          "W [Freemium] loadItemSettings: an item of FreemiumGameplayItems has no name and is left out."}},
        {"fewer in the economy",
         "<Item Name=\"P\"/>",
         "<Item Name=\"C\"/>",
         0,
         0,
         {"b:0", "n:0", "b:1", "n:0"},
         {mismatch + "less consumables" + tail, mismatch + "less passives" + tail}},
        {"more in the economy",
         "<Item Name=\"P\"/>",
         "<Item Name=\"C\"/>",
         2.33333f,
         3,
         {"b:0", "n:0", "b:1", "n:0"},
         {mismatch + "more consumables" + tail, mismatch + "more passives" + tail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemsHost host;
        // The sections are wrapped here so that a case holds only its items. An empty string still
        // gives an empty Passives or Consumables element.
        host.Install(shop_fixtures::FreemiumItemsWith({"<Passives>" + c.passives + "</Passives>\n",
                                                       "<Consumables>" + c.consumables + "</Consumables>\n"}),
                     shop_fixtures::kEcoModelType, c.economyConsumables, c.economyPassives);
        host.flow.Attach(kItems);
        host.flow.Tick();
        // Nameless items and differing counts are only reported: the settings are in use in all of
        // these cases.
        EXPECT_EQ(host.Var(kItems, "bIntialized"), "b:1");
        EXPECT_EQ(host.Items(kItems, "tItemData"), c.data);
        EXPECT_EQ(host.Log(kPrefixes), c.log);
    }
    // The repeated name points at its first record.
    ItemsHost host;
    // The economy is given 2 consumables because both records count, although only one name comes
    // out of them.
    host.Install(shop_fixtures::FreemiumItemsWith({"<Consumables><Item Name=\"C\" S=\"1\"/><Item Name=\"C\" "
                                                   "S=\"2\"/></Consumables>\n"}),
                 shop_fixtures::kEcoModelType, 2, 0);
    host.Attach(kItems);
    // One key for two records. The second record starts at position 3, and no name leads to it.
    EXPECT_EQ(host.flow.Keys(kItems, "htItemDataIndexPerItemName"), (Texts{"C"}));
    host.flow.RunAs(kItems, [] {
        OVXX::AIModel self;
        EXPECT_EQ(OVXX::hashtable.get(self.GetVariable(S("htItemDataIndexPerItemName")), S("C")).ToNumber(), 0.0f);
    });
}

TEST(UsableItemsSettings, ADocumentThatFailsIgnoresEveryUseSilently) {
    struct Case {
        const char* name;
        std::string document;
        std::string error;
    };
    const Case cases[] = {
        {"not a document", "<FreemiumGameplayItems><Passives",
         "E [Freemium] loadItemSettings: Could not load usable item Settings FreemiumGameplayItems."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemsHost host;
        host.Install(c.document);
        // A stock of 2 would allow the use if the settings were there, so the unchanged 2 at the
        // end shows that the failed load alone stops it.
        host.Store("InApp", "Consumable_BonusScore", 2);
        host.flow.Attach(kItems);
        host.flow.Tick();
        EXPECT_EQ(host.Var(kItems, "bIntialized"), "b:0");
        EXPECT_EQ(host.Log(kPrefixes), (Texts{c.error}));
        // The load error has been checked and is dropped here, so that the silence of the later
        // requests can be compared with an empty log.
        host.Clear();
        // The objects are offered as well and must not be taken: a model without settings keeps
        // its handles nil.
        host.GiveObjects();
        EXPECT_EQ(host.Var(kItems, "hPowerManager"), "nil");
        host.Use("Consumable_BonusScore");
        // A name that no document has normally draws the "unexisting item" warning. Its absence
        // shows that the missing settings are noticed before the name is looked up.
        host.Use("Nothing");
        EXPECT_EQ(host.Log(kPrefixes), Texts{});
        EXPECT_EQ(host.Sends(), Texts{});
        EXPECT_EQ(host.Stored("InApp", "Consumable_BonusScore"), "n:2");
    }
}

// ---- onUseItem ----

TEST(UsableItemsUse, EachRequestAgainstTheSavedState) {
    // The player's object receives both the PowerManagerAI and the ScoreManagerAI events, so one
    // prefix serves the passives and the score consumable.
    const std::string power = ObjectName(kPlayer);
    struct Case {
        const char* name;
        const char* item;
        // Stored "InApp" number for the item, when set.
        bool stored;
        float value;
        // The stored number after the use. It is "nil" where nothing was stored, since a refused
        // use must not create the entry. For a passive it equals the value before, because a level
        // is not spent.
        std::string after;
        // What the use adds to tItemUsed: the kind flag, with the same meaning as in tItemData,
        // followed by the name. An empty list stands for a refused use.
        Texts used;
        Texts sends;
        Texts log;
    };
    // Levels are floored and then held to the number of strengths: 2.9 becomes level 2 with
    // strength 20, sent as 1 + 20 / 100 = 1.2, and 7 becomes level 3 with 35, sent as 1.35. A
    // level of 0.5 floors to 0 and is refused. A stock is floored before one is taken off, so 2.5
    // leaves 1 and not 1.5. The speed reduction of 15 goes out as 100 - 15 = 85. An accepted use
    // may also send nothing, as the continue shows.
    const Case cases[] = {
        {"unknown",
         "Passive_Nothing",
         false,
         0,
         "nil",
         {},
         {},
         {"W UsableItemsManagerAI: Try to use an unexisting item: Passive_Nothing"}},
        {"level absent",
         "Passive_FireRegen",
         false,
         0,
         "nil",
         {},
         {},
         {"W [Freemium] useALevelItem: item Passive_FireRegen is not available."}},
        {"level 0",
         "Passive_FireRegen",
         true,
         0,
         "n:0",
         {},
         {},
         {"W [Freemium] useALevelItem: item Passive_FireRegen is not available."}},
        {"a negative level",
         "Passive_FireRegen",
         true,
         -2,
         "n:-2",
         {},
         {},
         {"W [Freemium] useALevelItem: item Passive_FireRegen is not available."}},
        {"a fraction below 1",
         "Passive_FireRegen",
         true,
         0.5f,
         "n:0.5",
         {},
         {},
         {"W [Freemium] useALevelItem: item Passive_FireRegen is not available."}},
        {"no levels",
         "Passive_ComboTime",
         true,
         1,
         "n:1",
         {},
         {},
         {"W [Freemium] useALevelItem: no setting for item Passive_ComboTime."}},
        {"level 2 of 3",
         "Passive_FireRegen",
         true,
         2,
         "n:2",
         {"b:1", "s:Passive_FireRegen"},
         {"send " + power + " PowerManagerAI.onIncreaseManaRegenForArcane(s:Fire, n:1.2)"},
         {}},
        {"level 2.9 floored",
         "Passive_FireRegen",
         true,
         2.9f,
         "n:2.9",
         {"b:1", "s:Passive_FireRegen"},
         {"send " + power + " PowerManagerAI.onIncreaseManaRegenForArcane(s:Fire, n:1.2)"},
         {}},
        {"level 7 of 3 uses level 3",
         "Passive_FireRegen",
         true,
         7,
         "n:7",
         {"b:1", "s:Passive_FireRegen"},
         {"send " + power + " PowerManagerAI.onIncreaseManaRegenForArcane(s:Fire, n:1.35)"},
         {"W [Freemium] useALevelItem: item Passive_FireRegen is saved at level 7 of 3: level 3 is used."}},
        {"stock absent",
         "Consumable_BonusScore",
         false,
         0,
         "nil",
         {},
         {},
         {"W [Freemium] useAConsumable: Has no more consumable Consumable_BonusScore"}},
        {"a negative stock",
         "Consumable_BonusScore",
         true,
         -1,
         "n:-1",
         {},
         {},
         {"W [Freemium] useAConsumable: Has no more consumable Consumable_BonusScore"}},
        {"stock 1",
         "Consumable_BonusScore",
         true,
         1,
         "n:0",
         {"b:0", "s:Consumable_BonusScore"},
         {"send " + power + " ScoreManagerAI.onSetTotalEndScoreMultiplier(n:1.5)"},
         {}},
        {"stock 2.5 floored",
         "Consumable_BonusScore",
         true,
         2.5f,
         "n:1",
         {"b:0", "s:Consumable_BonusScore"},
         {"send " + power + " ScoreManagerAI.onSetTotalEndScoreMultiplier(n:1.5)"},
         {}},
        {"a consumable without strength",
         "Consumable_SpeedReduction",
         true,
         3,
         "n:2",
         {"b:0", "s:Consumable_SpeedReduction"},
         {"send " + ObjectName(kFactory) + " CharacterFactoryAI.onSetSpeedRatio(n:85)"},
         {}},
        {"the continue sends nothing", "Consumable_Continue", true, 1, "n:0", {"b:0", "s:Consumable_Continue"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemsHost host;
        // An absent entry and a stored 0 are different starts. Both are refused, but the absent
        // one must still read nil afterwards.
        if (c.stored) {
            host.Store("InApp", c.item, c.value);
        }
        host.Start();
        host.Use(c.item);
        EXPECT_EQ(host.Stored("InApp", c.item), c.after);
        EXPECT_EQ(host.Items(kItems, "tItemUsed"), c.used);
        EXPECT_EQ(host.Log(kPrefixes), c.log);
        EXPECT_EQ(host.Sends(), c.sends);
        // The counter's key is the item's name between "n" and "_Used". An accepted use takes it
        // from absent to 1, and a refused one leaves it absent.
        EXPECT_EQ(host.Stored("GlobalStats", std::string("n") + c.item + "_Used"), c.used.empty() ? "nil" : "n:1");
    }
}

TEST(UsableItemsUse, TheLastConsumableAndTheFirstUseOfEachItem) {
    ItemsHost host;
    host.Store("InApp", "Consumable_BonusScore", 1);
    host.Store("InApp", "Passive_FireRegen", 1);
    // A stored 0 and an absent counter behave differently. This item starts from a stored 0, while
    // the fire passive below has no counter at all.
    host.Store("GlobalStats", "nConsumable_BonusScore_Used", 0);
    host.Store("GlobalStats", "nPassiveAndConsumableUsed", 4);
    host.Start();
    // The achievement event goes out when an item's counter leaves a stored 0. The same step
    // raises nPassiveAndConsumableUsed, here from 4 to 5.
    const std::string first = "send u0 AchievementsAI.onUpdateSpecificValueForAchievement(n:9, n:1, n:0, b:1, b:1)";

    host.Use("Consumable_BonusScore");
    EXPECT_EQ(host.Stored("InApp", "Consumable_BonusScore"), "n:0");
    EXPECT_EQ(host.Stored("GlobalStats", "nConsumable_BonusScore_Used"), "n:1");
    EXPECT_EQ(host.Stored("GlobalStats", "nPassiveAndConsumableUsed"), "n:5");
    EXPECT_EQ(host.flow.TraceTexts("send u0 AchievementsAI"), (Texts{first}));

    // Used up: nothing more, the statistics unchanged.
    host.Clear();
    host.Use("Consumable_BonusScore");
    EXPECT_EQ(host.Log(kPrefixes),
              (Texts{"W [Freemium] useAConsumable: Has no more consumable Consumable_BonusScore"}));
    EXPECT_EQ(host.Stored("GlobalStats", "nConsumable_BonusScore_Used"), "n:1");
    EXPECT_EQ(host.Sends(), Texts{});

    // An absent counter: counted, not a first use.
    host.Use("Passive_FireRegen");
    // Two uses of a level 1 passive both succeed, since passives have no stock. They take the
    // absent counter to 1 and then to 2.
    host.Use("Passive_FireRegen");
    EXPECT_EQ(host.Stored("GlobalStats", "nPassive_FireRegen_Used"), "n:2");
    // The total stays at 5: neither an absent counter nor one already at 1 is a stored 0, so these
    // uses are not first uses, and no achievement event follows.
    EXPECT_EQ(host.Stored("GlobalStats", "nPassiveAndConsumableUsed"), "n:5");
    EXPECT_TRUE(host.flow.TraceTexts("send u0 AchievementsAI").empty());
    // Accepted uses are appended in order and repeats are kept. The refused second use of the
    // consumable has left no pair.
    EXPECT_EQ(host.Items(kItems, "tItemUsed"),
              (Texts{"b:0", "s:Consumable_BonusScore", "b:1", "s:Passive_FireRegen", "b:1", "s:Passive_FireRegen"}));

    // The reset empties the list, the item tables stay.
    host.flow.Send(kItems, "onReset");
    host.flow.Flush();
    EXPECT_EQ(host.Var(kItems, "tItemUsed"), "t:0");
    // 18 is the sum of the six record lengths, so the reset has cut nothing from the settings.
    EXPECT_EQ(host.Var(kItems, "tItemData"), "t:18");
}

// The effect is queued: an immediate use (as the economy manager makes it)
// returns with tItemUsed filled and the effect still to come.
TEST(UsableItemsUse, TheEffectComesAtTheNextFlush) {
    ItemsHost host;
    host.Store("InApp", "Passive_FireRegen", 3);
    host.Start();
    // The request is made from another model's run, as a real caller would make it. The immediate
    // form runs the handler inside this call and waits for no flush.
    host.flow.RunAs("FakePlatformAI", [&] {
        OVXX::user.sendEventImmediate(OVXX::application.getUserAt(N(0)), S(kItems), S("onUseItem"),
                                      S("Passive_FireRegen"));
    });
    // A caller may therefore read tItemUsed as soon as its send returns, but must not count on the
    // effect being in force by then.
    EXPECT_EQ(host.Items(kItems, "tItemUsed"), (Texts{"b:1", "s:Passive_FireRegen"}));
    EXPECT_TRUE(host.flow.TraceTexts("send " + ObjectName(kPlayer)).empty());
    host.flow.Flush();
    EXPECT_EQ(host.flow.TraceTexts("send " + ObjectName(kPlayer)),
              (Texts{"send " + ObjectName(kPlayer) + " PowerManagerAI.onIncreaseManaRegenForArcane(s:Fire, n:1.35)"}));
}

// ---- effects ----

TEST(UsableItemsEffects, EachItemsEventWithItsStrength) {
    // Two kinds of receiver: the scene object handed over by onInitObjects, and the user's own
    // FreemiumGameplayManagerAI, which needs no object.
    const std::string power = "send " + ObjectName(kPlayer) + " ";
    const std::string manager = "send u0 FreemiumGameplayManagerAI.";
    struct Case {
        const char* handler;
        float strength;
        std::string event;  // "" for none
    };
    // Most strengths are percentages added to 1, so 20 gives 1.2 and 100 gives 2. The curse
    // reduction takes its share away, 1 - 25 / 100 = 0.75, and the speed reduction counts down
    // from 100 to 85. The combo time and the bonus per kill pass the strength on as it is. The
    // combo multiplier at strength 7 sends 2, not 7, and the slow construction sends a second
    // number, 3, beside its strength.
    const Case cases[] = {
        {"onPassive_FireRegen", 20, power + "PowerManagerAI.onIncreaseManaRegenForArcane(s:Fire, n:1.2)"},
        {"onPassive_WaterRegen", 50, power + "PowerManagerAI.onIncreaseManaRegenForArcane(s:Water, n:1.5)"},
        {"onPassive_EarthRegen", 10, power + "PowerManagerAI.onIncreaseManaRegenForArcane(s:Earth, n:1.1)"},
        {"onPassive_AirRegen", 100, power + "PowerManagerAI.onIncreaseManaRegenForArcane(s:Air, n:2)"},
        {"onPassive_UniversalRegen", 30, power + "PowerManagerAI.onIncreaseAllManaRegen(n:1.3)"},
        {"onPassive_AllElementsRegen", 30, power + "PowerManagerAI.onIncreaseAllManaRegen(n:1.3)"},
        {"onPassive_FuryRegen", 25, power + "PowerManagerAI.onSetFuryBonusMultiplier(n:1.25)"},
        {"onPassive_ComboTime", 4, power + "ScoreManagerAI.onIncreaseComboTime(n:4)"},
        {"onPassive_KorvasPerTime", 25, manager + "onSetTimeModifier(n:1.25)"},
        {"onPassive_KorvasPerScore", 10, manager + "onSetScoreModifier(n:1.1)"},
        {"onConsumable_BonusKorvas", 50, manager + "onSetTotalModifier(n:1.5)"},
        {"onConsumable_BonusScore", 20, power + "ScoreManagerAI.onSetTotalEndScoreMultiplier(n:1.2)"},
        {"onConsumable_ScorePerKill", 15, power + "ScoreManagerAI.onSetBonusPointPerKill(n:15)"},
        {"onConsumable_ComboMultiplier", 7, power + "ScoreManagerAI.onSetComboCounterIncrease(n:2)"},
        {"onConsumable_CurseReduction", 25, power + "PowerManagerAI.onSetCurseDurationMultiplier(n:0.75)"},
        {"onConsumable_SpeedReduction", 15,
         "send " + ObjectName(kFactory) + " CharacterFactoryAI.onSetSpeedRatio(n:85)"},
        {"onConsumable_SlowConstruction", 2,
         "send " + ObjectName(kTower) + " TowerAI.onAddChraracterNeededForState(n:2, n:3)"},
        {"onConsumable_Continue", 1, ""},
    };
    // The second round repeats all handlers on a model that has its settings but was never given
    // the objects.
    for (const bool objects : {true, false}) {
        ItemsHost host;
        host.Start(shop_fixtures::FreemiumGameplayItems(), objects);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.handler) + (objects ? "" : " before the objects"));
            host.Clear();
            // The handler is called directly, past the levels, stocks and statistics of onUseItem,
            // so the case chooses the strength itself.
            host.flow.Send(kItems, c.handler, {Arg::Number(c.strength)});
            host.flow.Flush();
            // Without the objects only the money modifiers go out.
            const bool toManager = c.event.rfind(manager, 0) == 0;
            Texts expected;
            if (!c.event.empty() && (objects || toManager)) {
                expected.push_back(c.event);
            }
            Texts sends;
            for (const std::string& line : host.flow.TraceTexts("send ")) {
                // The case's own send of the handler is traced too and has to be left out of the
                // comparison.
                if (line.find(std::string(".") + c.handler + "(") == std::string::npos) {
                    sends.push_back(line);
                }
            }
            EXPECT_EQ(sends, expected);
        }
    }
}

TEST(UsableItemsEffects, ObjectsNeedTheSettingsAndAllThree) {
    ItemsHost host;
    host.Start(shop_fixtures::FreemiumGameplayItems(), false);
    // The middle object, the factory, is nil while the other two are valid.
    host.flow.Send(kItems, "onInitObjects",
                   {Arg::ObjectRef(host.flow.AddSceneObject(kPlayer)), Arg::Nil(),
                    Arg::ObjectRef(host.flow.AddSceneObject(kTower))});
    host.flow.Flush();
    EXPECT_EQ(host.Var(kItems, "hPowerManager"), "nil");
    // One missing object refuses the whole set, so the valid tower is not kept either. A later
    // call with all three still succeeds.
    EXPECT_EQ(host.Var(kItems, "hTower"), "nil");
    host.GiveObjects();
    EXPECT_NE(host.Var(kItems, "hPowerManager"), "nil");
    EXPECT_EQ(host.Var(kItems, "bIntialized"), "b:1");
}

TEST(UsableItemsEffects, TheHandlerSweepLeavesTheTablesWhole) {
    ItemsHost host;
    host.Start();
    // The list comes from the model's own table, so a handler added there joins the sweep without
    // a change to this test.
    host.flow.SweepHandlers(kItems, UsableItemsManagerAI::GetHandlers());
    host.flow.ExpectSoundAfterSweep(kItems);
    // The manager is attached only after the items model has been swept and checked, which keeps
    // the first check to one model.
    host.flow.Attach(kManager);
    host.flow.Tick();
    host.flow.SweepHandlers(kManager, FreemiumGameplayManagerAI::GetHandlers());
    host.flow.ExpectSoundAfterSweep(kManager);
}

// An item named after one of the model's own handlers is used without an
// effect: its event would load the settings again.
TEST(UsableItemsUse, AnItemNamedAfterAHandlerQueuesNoEvent) {
    ItemsHost host;
    // A stock of 2 makes this an ordinary valid use, so that only the event is held back.
    host.Store("InApp", "Init", 2);
    host.Install(shop_fixtures::FreemiumItemsWith({"<Consumables><Item Name=\"Init\" S=\"1\"/></Consumables>\n"}),
                 shop_fixtures::kEcoModelType, 1, 0);
    host.Attach(kItems);
    host.Use("Init");
    host.flow.Flush();
    // The item still costs one from the stock and still enters tItemUsed: the name affects nothing
    // but the effect.
    EXPECT_EQ(host.Stored("InApp", "Init"), "n:1");
    EXPECT_EQ(host.Items(kItems, "tItemUsed"), (Texts{"b:0", "s:Init"}));
    EXPECT_EQ(host.Var(kItems, "tItemData"), "t:3");
    EXPECT_EQ(host.Log(kPrefixes), Texts{});
}
