// ItemFeedbackAI: the start of a mission, the item and arcane overlays, the
// running loop, reset and end of game, the power-slot items and the combo
// items, on real HUD components.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/ItemFeedbackAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// Runs ItemFeedbackAI on real HUD components and follows items from onStart to onEndGame. A start
// posts the item's own onInit event, which makes overlays and may list the item for updates. The
// running loop sends an onUpdate event for each listed item, and the power updates compare flags
// of other models with copies in tData to switch overlays and a count per item slot. Two further
// fixtures extend the base one, with power slots and with the combo multiplier. Events must be
// flushed or ticked before results are read.
constexpr const char* kItemKey = "HUDInGameSingleTablet.InGameSingleTablet_ContainerPct_PassifConso";

// Booleans and nil are spelled out by hand. The rest goes through the script's own concatenation,
// so a number prints as 3, without the n: mark that Var gives.
std::string FeedbackValueText(const Value& v) {
    if (v.type == Value::kTypeBoolean) {
        return v.GetBoolean() ? "true" : "false";
    }
    return v.type == Value::kTypeNil ? "nil" : Value::Concat(OVXX::S(""), v).ToString();
}

// The model on user 0 with the HUD instances "PassifConso" (the two item
// slots in "PassifConso.Panel", z-orders 250 and 5), "Place" (the item
// placement container "Place.Ref", 40 x 50, which HUDManagerInGameAI's
// htComponentsName names) and the template "FreemiumFeedback" (its effect
// 20 x 10, shape 2, image "Ring").
class ItemFeedbackModel : public ::testing::Test {
protected:
    void SetUp() override {
        // Only registered here, not instantiated: the model loads it when an overlay is first
        // needed, so a start without items leaves htHUDTemplateLoaded empty.
        EXPECT_TRUE(flow.AddHUDTemplate("FreemiumFeedback",
                                        "component PowerFeedbackFX container\n"
                                        "size 20 10\nshape 2\nimage Ring\n"
                                        "background FF800040\nborder 11223344\n"
                                        "uvoffset 0.25 0.5\nuvscale 0.5 0.75\n"));
        // The z-orders 250 and 5 lie near the two ends of the range, so an overlay above the first
        // or below the second has to be clamped.
        EXPECT_TRUE(flow.AddHUDTemplate("PassifConsoTest",
                                        "component Panel container\nposition 50 50\nsize 100 100\n"
                                        "component InGamePassifConso_ContainerPct_Scroll container\nparent Panel\n"
                                        "position 30 40\nsize 10 20\nzorder 250\n"
                                        "component InGamePassifConso_ContainerPct_Passive container\nparent Panel\n"
                                        "position 60 40\nsize 10 20\nzorder 5\n"));
        EXPECT_TRUE(flow.AddHUDTemplate("PlaceTest", "component Ref container\nsize 40 50\n"));
        Instance("PassifConsoTest", "PassifConso");
        Instance("PlaceTest", "Place");
        // Its htComponentsName table is filled below, after the tick that follows the attachment.
        flow.Attach("HUDManagerInGameAI");
        flow.Attach(kItemFeedbackAI);
        flow.Tick();
        Run([](ItemFeedbackAI&) {
            const Value names = OVXX::user.getAIVariable(OVXX::application.getUserAt(OVXX::N(0)),
                                                         OVXX::S("HUDManagerInGameAI"), OVXX::S("htComponentsName"));
            // Maps the item placement key to Place.Ref, the container against which item overlays
            // are sized.
            OVXX::hashtable.add(names, OVXX::S(kItemKey), OVXX::S("Place.Ref"));
        });
        // The two ids appear in traces and variables as o7 and o8.
        manager = flow.AddSceneObject(7);
        scene = flow.AddSceneObject(8);
        flow.ClearTrace();
    }
    void Instance(const char* name, const char* prefix) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance,
                         {flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()), OVXX::S(name), OVXX::S(prefix)},
                         true);
    }
    void Start(const std::string& passive, const std::string& consumable) {
        flow.Send(kItemFeedbackAI, "onStart",
                  {Arg::ObjectRef(manager), Arg::ObjectRef(scene), Arg::Text(passive), Arg::Text(consumable)});
        // The start only posts the init event, with no delay. Flushing runs it, so the overlays
        // exist when this returns.
        flow.Flush();
    }
    void Send(const std::string& handler) {
        flow.Send(kItemFeedbackAI, handler);
        flow.Flush();
    }
    template <class Body>
    void Run(const Body& body) {
        // The model object is a temporary. Its variables belong to the instance attached in the
        // host, so what one Run changes the next one sees.
        flow.RunAs(kItemFeedbackAI, [&] {
            ItemFeedbackAI model;
            body(model);
        });
    }
    // Type, position, size, visibility, opacity, z-order, shape, background and border colours, UV offset and scale of
    // a component.
    Texts Look(const std::string& tag) {
        // Callers index the result, so the order matters: 1 is position, 2 size, 3 visibility, 5
        // z-order and 10 container. A missing component gives an empty list, which must not be
        // indexed.
        Texts look;
        Run([&](ItemFeedbackAI&) {
            const Value c = OVXX::hud.getComponent(OVXX::application.getUserAt(OVXX::N(0)), OVXX::S(tag.c_str()));
            if (c.type == Value::kTypeNil) {
                return;
            }
            auto add = [&](const std::string& name, std::initializer_list<Value> values) {
                std::string text = name;
                for (const Value& v : values) {
                    text += " " + FeedbackValueText(v);
                }
                look.push_back(text);
            };
            const auto position = OVXX::hud.getComponentPosition(c);
            const auto size = OVXX::hud.getComponentSize(c);
            const auto background = OVXX::hud.getComponentBackgroundColor(c);
            const auto border = OVXX::hud.getComponentBorderColor(c);
            const auto offset = OVXX::hud.getComponentBackgroundImageUVOffset(c);
            const auto scale = OVXX::hud.getComponentBackgroundImageUVScale(c);
            add("type", {OVXX::hud.getComponentType(c)});
            add("position", {position[0], position[1]});
            add("size", {size[0], size[1]});
            add("visible", {OVXX::hud.isComponentVisible(c)});
            add("opacity", {OVXX::hud.getComponentOpacity(c)});
            add("zorder", {OVXX::hud.getComponentZOrder(c)});
            add("shape", {OVXX::hud.getComponentShapeType(c)});
            add("background", {background[0], background[1], background[2], background[3]});
            add("border", {border[0], border[1], border[2], border[3]});
            add("uv", {offset[0], offset[1], scale[0], scale[1]});
            add("container", {OVXX::hud.getComponentTag(OVXX::hud.getComponentContainer(c))});
        });
        return look;
    }
    Texts Posts() { return flow.TraceTexts("post "); }
    std::string Var(const std::string& variable) { return flow.Var(kItemFeedbackAI, variable); }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            // Counts the lines that contain the text, not the occurrences within a line.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    Object* manager = nullptr;
    Object* scene = nullptr;
};

}  // namespace

TEST_F(ItemFeedbackModel, StartWithoutItemsStoresTheHandlesAndMakesNothing) {
    Start("", "");
    // A tick of no length lets the change to running take effect without time passing.
    flow.Tick(0.0f);
    EXPECT_EQ(flow.State(kItemFeedbackAI), "running");
    EXPECT_EQ(Var("hPowerManager"), "o7");
    EXPECT_EQ(Var("hSceneManager"), "o8");
    EXPECT_EQ(Var("sPassiveName"), "s:");
    EXPECT_EQ(Posts(), Texts{});
    // Without an item neither an overlay nor the effect template is made.
    EXPECT_EQ(Var("htComponents"), "ht:0");
    EXPECT_EQ(Var("htHUDTemplateLoaded"), "ht:0");
}

TEST_F(ItemFeedbackModel, AConsumableAloneGetsTheScrollOverlayOverItsSlot) {
    Start("", "Consumable_BonusKorvas");
    // The event name is onInit followed by the item's name. The trace still shows the post after
    // it has run.
    EXPECT_EQ(Posts(), Texts{"post 0 u0 ItemFeedbackAI.onInitConsumable_BonusKorvas()"});
    EXPECT_EQ(flow.Keys(kItemFeedbackAI, "htComponents"), Texts{"FeedbackScroll"});
    EXPECT_EQ(Var("sConsumableFeedbackName"), "s:FeedbackScroll");
    EXPECT_EQ(Var("sPassiveFeedbackName"), "s:");
    // The slot reads back at (1550, 2050), 500 x 1000, z-order 250; the
    // effect 1000 x 500 and the placement container 2000 x 2500. The
    // overlay: at (x + w / 2, y - h / 2), sized for the placement
    // container, z-order + 10 clamped, with the effect's look; the effect
    // itself is hidden.
    EXPECT_EQ(Look("FeedbackScroll"),
              (Texts{"type 1", "position 1800 1550", "size 50 20", "visible false", "opacity 255", "zorder 255",
                     "shape 2", "background 255 128 0 64", "border 17 34 51 68", "uv 0.25 0.5 0.5 0.75",
                     "container PassifConso.Panel"}));
    const Texts effect = Look("FreemiumFeedback.PowerFeedbackFX");
    // Guards effect[3] below, since a component that doesn't exist gives an empty list.
    ASSERT_FALSE(effect.empty());
    EXPECT_EQ(effect[3], "visible false");
    EXPECT_EQ(flow.Keys(kItemFeedbackAI, "htHUDTemplateLoaded"), Texts{"FreemiumFeedback"});
}

TEST_F(ItemFeedbackModel, OverlaysAreMadeOnceAndArcaneOnesSitBelowTheirSource) {
    Start("Passive_KorvasPerTime", "");
    std::string first;
    std::string second;
    std::string arcane;
    Run([&](ItemFeedbackAI& model) {
        Value tag;
        Value component;
        // Asks for an existing name with another source. The name decides: the overlay made by
        // Start comes back and isn't moved to the scroll slot.
        model.createItemFeedback(OVXX::S("PassifConso.InGamePassifConso_ContainerPct_Scroll"),
                                 OVXX::S("FeedbackPassive"), tag, component);
        first = FeedbackValueText(tag);
        // The same source under a new name gets an overlay of its own, so one slot can carry
        // several.
        model.createItemFeedback(OVXX::S("PassifConso.InGamePassifConso_ContainerPct_Scroll"), OVXX::S("Other"), tag,
                                 component);
        second = FeedbackValueText(tag);
        model.createArcaneFeedback(OVXX::S("PassifConso.InGamePassifConso_ContainerPct_Passive"),
                                   OVXX::S("FeedBackA1P1"), OVXX::N(1), tag, component);
        arcane = FeedbackValueText(tag);
    });
    // The existing passive overlay comes back where it was made.
    EXPECT_EQ(first, "FeedbackPassive");
    // 3300 is the passive slot's x of 3050 plus half its width of 500. Over the scroll slot it
    // would have been 1800.
    EXPECT_EQ(Look("FeedbackPassive")[1], "position 3300 1550");
    EXPECT_EQ(second, "Other");
    // No arcane placement container: the effect's size, one warning.
    EXPECT_EQ(arcane, "FeedBackA1P1");
    const Texts look = Look("FeedBackA1P1");
    ASSERT_GE(look.size(), 6u);
    // Without a reference container the overlay takes the effect's own 1000 x 500 rather than
    // percentages.
    EXPECT_EQ(look[2], "size 1000 500");
    // The source is at z-order 5, and an overlay placed below it stops at 0.
    EXPECT_EQ(look[5], "zorder 0");
    // The key is built from the arcane number, 1 here, and SetUp adds a placement entry for the
    // items alone.
    EXPECT_EQ(Logged("[FEEDBACK] No reference container for "
                     "HUDInGameSingleTablet.InGameSingleTablet_ContainerPct_Arcane1"),
              1);
    // FeedbackPassive, Other and FeedBackA1P1; the repeated request added nothing.
    EXPECT_EQ(flow.Keys(kItemFeedbackAI, "htComponents").size(), 3u);
}

TEST_F(ItemFeedbackModel, ResetHidesAndKeepsTheOverlaysEndGameDestroysThem) {
    Start("Passive_KorvasPerTime", "");
    // Gives the reset a count, a listed item and a shown overlay to clear. Straight after a start
    // these would not show that it did anything.
    flow.SetVar(kItemFeedbackAI, "nPassiveFXNbCall", Arg::Number(2));
    Run([](ItemFeedbackAI& model) {
        OVXX::table.add(model.GetVariable(OVXX::S("tItemToUpdate")), OVXX::S("Passive_KorvasPerTime"));
        OVXX::hud.setComponentVisible(
            OVXX::hud.getComponent(OVXX::application.getUserAt(OVXX::N(0)), OVXX::S("FeedbackPassive")), OVXX::B(true));
    });
    Send("onReset");
    flow.Tick(0.0f);
    EXPECT_EQ(flow.State(kItemFeedbackAI), "idle");
    EXPECT_EQ(Look("FeedbackPassive")[3], "visible false");
    EXPECT_EQ(Var("sPassiveName"), "s:");
    EXPECT_EQ(Var("sPassiveFeedbackName"), "s:");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:0");
    EXPECT_EQ(Var("tItemToUpdate"), "t:0");
    // Still owned by the model, so the next start finds the overlay by its name instead of making
    // a new one.
    EXPECT_EQ(Var("htComponents"), "ht:1");

    // A second mission reuses the hidden overlay.
    Start("Passive_KorvasPerTime", "");
    EXPECT_EQ(Var("sPassiveFeedbackName"), "s:FeedbackPassive");
    EXPECT_EQ(Var("htComponents"), "ht:1");
    EXPECT_EQ(Logged("hud.newComponent"), 0);

    Send("onEndGame");
    EXPECT_EQ(flow.Component("FeedbackPassive"), nullptr);
    EXPECT_EQ(flow.Component("FreemiumFeedback.PowerFeedbackFX"), nullptr);
    EXPECT_EQ(Var("htComponents"), "ht:0");
    EXPECT_EQ(Var("htHUDTemplateLoaded"), "ht:0");
    // The end of the game destroys components but doesn't leave the running state, so listed items
    // go on being updated.
    EXPECT_EQ(flow.State(kItemFeedbackAI), "running");

    // The next start makes them again.
    Start("Passive_KorvasPerTime", "");
    // Emptying both tables at the end of the game is what makes this start build new components
    // instead of relying on the names of destroyed ones.
    EXPECT_NE(flow.Component("FeedbackPassive"), nullptr);
    EXPECT_NE(flow.Component("FreemiumFeedback.PowerFeedbackFX"), nullptr);
}

TEST_F(ItemFeedbackModel, RunningUpdatesEveryStartedItemAndSpinsTheRegisteredOverlays) {
    Start("Passive_KorvasPerTime", "");
    Run([](ItemFeedbackAI& model) {
        // Passive_KorvasPerTime doesn't list itself, so just the two names added here get updates,
        // in the order they were added.
        const Value items = model.GetVariable(OVXX::S("tItemToUpdate"));
        OVXX::table.add(items, OVXX::S("Passive_A"));
        OVXX::table.add(items, OVXX::S("Consumable_B"));
        // The value is the tag of the overlay to turn; the key identifies the entry, so that it
        // can be replaced or removed.
        OVXX::hashtable.add(model.GetVariable(OVXX::S("htComponentToRotate")), OVXX::S("Passive"),
                            OVXX::S("FeedbackPassive"));
    });
    flow.Tick(0.0f);
    // Cleared after the first tick, so the messages counted below come from the second one alone.
    flow.ClearTrace();
    // At 90 degrees a second, half a second turns the overlay by 45 degrees; the earlier tick had
    // no length and adds nothing.
    flow.Tick(0.5f);
    EXPECT_EQ(flow.TraceTexts("send u0 ItemFeedbackAI"),
              (Texts{"send u0 ItemFeedbackAI.onUpdatePassive_A()", "send u0 ItemFeedbackAI.onUpdateConsumable_B()"}));
    float rotation = 0;
    Run([&](ItemFeedbackAI&) {
        rotation = OVXX::hud
                       .getComponentRotation(
                           OVXX::hud.getComponent(OVXX::application.getUserAt(OVXX::N(0)), OVXX::S("FeedbackPassive")))
                       .ToNumber();
    });
    // 90 degrees a second over the two frames.
    EXPECT_NEAR(rotation, 45.0f, 0.01f);
}

namespace {

// Five parts per slot: an ArmatureUp and a Highlight for each of P1 and P2, and one for SP. With k
// = 1 the first is InGameArcane1_Container_A1P1ArmatureUp.
std::string ArcaneTemplate(int k) {
    const std::string n = std::to_string(k);
    std::string text = "component Buttons container\nsize 100 100\n";
    for (const std::string& part :
         {"_Container_A" + n + "P1ArmatureUp", "_Container_A" + n + "P2ArmatureUp", "_Container_A" + n + "P1Highlight",
          "_Container_A" + n + "P2Highlight", "_ContainerPct_SP" + n + "ArmatureDown"}) {
        text += "component InGameArcane" + n + part + " container\nparent Buttons\nposition 10 10\nsize 10 10\n";
    }
    return text;
}

// The fixture above with the arcane slot HUDs "Arcane1" and "Arcane2",
// PowerManagerAI on the power manager object (fire in arcane slot 2,
// earth in slot 1; six powers, none updated or cursed) and HUDInGame on
// user 0 (no ultimate preloading).
class ItemFeedbackPower : public ItemFeedbackModel {
protected:
    void SetUp() override {
        // The base goes first, because the lines below need its host set-up, item model and
        // manager object.
        ItemFeedbackModel::SetUp();
        for (int k = 1; k <= 2; ++k) {
            const std::string name = "ArcaneTest" + std::to_string(k);
            EXPECT_TRUE(flow.AddHUDTemplate(name, ArcaneTemplate(k)));
            Instance(name.c_str(), ("Arcane" + std::to_string(k)).c_str());
        }
        flow.Attach("PowerManagerAI", manager);
        flow.Attach("HUDInGame");
        flow.Tick();
        // No mission has started yet, so the handle that onStart would store is set by hand. The
        // Run below and Power reach PowerManagerAI through it.
        flow.SetVar(kItemFeedbackAI, "hPowerManager", Arg::ObjectRef(manager));
        Run([](ItemFeedbackAI& model) {
            const Value pm = model.GetVariable(OVXX::S("hPowerManager"));
            const Value names = OVXX::object.getAIVariable(pm, OVXX::S("PowerManagerAI"), OVXX::S("htArcaneNumByName"));
            // Drops anything already in the table, so an element not added here counts as one the
            // player hasn't taken.
            OVXX::hashtable.empty(names);
            // Slot numbers count from 0 while overlay tags count from 1: Fire at 1 has powers 3 to
            // 5 and tags with A2, Earth at 0 has powers 0 to 2 and tags with A1.
            OVXX::hashtable.add(names, OVXX::S("Fire"), OVXX::N(1));
            OVXX::hashtable.add(names, OVXX::S("Earth"), OVXX::N(0));
        });
        for (const char* table : {"tPowersManaHasUpdated", "tPowersCursed"}) {
            // Three powers for each of the two slots, the third of each being the one whose
            // overlay ends in SP.
            for (int i = 0; i < 6; ++i) {
                Power(table, i, false);
            }
        }
        Preload(0, false);
        Preload(1, false);
        // Has to agree with the table above. These entries count from 1, so nSelectedArcane1 is
        // Earth in slot 0; any other entry reads nil.
        flow.OverridePackage("peltoSave", "getSessionString", [](i32 count, const Value* a, Value* r) {
            const std::string entry = count > 1 && a[1].type == Value::kTypeString ? a[1].ToString() : "";
            r[0] = entry == "nSelectedArcane1" ? OVXX::S("Earth")
                                               : (entry == "nSelectedArcane2" ? OVXX::S("Fire") : OVXX::kNil);
            return 1;
        });
        flow.ClearTrace();
    }
    // Entry i of a PowerManagerAI table, appended as needed.
    void Power(const char* table, int i, bool on) {
        Run([&](ItemFeedbackAI& model) {
            const Value t = OVXX::object.getAIVariable(model.GetVariable(OVXX::S("hPowerManager")),
                                                       OVXX::S("PowerManagerAI"), OVXX::S(table));
            // Fills the table up with false first, so that setAt finds an entry at index i.
            while (OVXX::table.getSize(t).ToNumber() <= static_cast<float>(i)) {
                OVXX::table.add(t, OVXX::B(false));
            }
            OVXX::table.setAt(t, OVXX::N(static_cast<float>(i)), OVXX::B(on));
        });
    }
    void Preload(int i, bool on) {
        Run([&](ItemFeedbackAI&) {
            // Held by HUDInGame on the user, with one flag per slot rather than one per power.
            const Value t = OVXX::user.getAIVariable(OVXX::application.getUserAt(OVXX::N(0)), OVXX::S("HUDInGame"),
                                                     OVXX::S("tUltiPreloading"));
            while (OVXX::table.getSize(t).ToNumber() <= static_cast<float>(i)) {
                OVXX::table.add(t, OVXX::B(false));
            }
            OVXX::table.setAt(t, OVXX::N(static_cast<float>(i)), OVXX::B(on));
        });
    }
    Texts Data() {
        Texts items;
        Run([&](ItemFeedbackAI& model) {
            // The list reads in threes: the index of a flag, the tag of its overlay and the flag
            // as last seen. A switch follows from a difference between that copy and the current
            // flag.
            const Value t = model.GetVariable(OVXX::S("tData"));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(FeedbackValueText(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    bool Visible(const std::string& tag) {
        const Texts look = Look(tag);
        // A missing component counts as not visible.
        return look.size() > 3 && look[3] == "visible true";
    }
    std::string Spinning(const std::string& key) {
        // The dash means that there is no entry, which is not the same as an entry holding nil.
        std::string tag = "-";
        Run([&](ItemFeedbackAI& model) {
            const Value rotations = model.GetVariable(OVXX::S("htComponentToRotate"));
            if (OVXX::hashtable.contains(rotations, OVXX::S(key.c_str())).IsTrue()) {
                tag = FeedbackValueText(OVXX::hashtable.get(rotations, OVXX::S(key.c_str())));
            }
        });
        return tag;
    }
    void Frames(int count = 2) {
        // Two frames by default, leaving one after the frame in which the running loop sends its
        // update events.
        for (int i = 0; i < count; ++i) {
            flow.Tick();
        }
    }
};

}  // namespace

TEST_F(ItemFeedbackPower, AnElementPassiveShowsItsPowersAndTheSlotWhileAnyIsOn) {
    Start("Passive_FireRegen", "");
    Frames();
    // Fire is in slot 1, so its powers are 1 * 3 + 0 = 3 and 1 * 3 + 1 = 4. The SP power, 5, isn't
    // part of this item.
    EXPECT_EQ(Data(), (Texts{"3", "FeedBackA2P1", "false", "4", "FeedBackA2P2", "false"}));
    EXPECT_EQ(Look("FeedBackA2P1")[5], "zorder 200");
    EXPECT_EQ(Look("FeedBackA2P2")[5], "zorder 200");
    EXPECT_FALSE(Visible("FeedBackA2P1"));

    Power("tPowersManaHasUpdated", 3, true);
    Frames();
    EXPECT_TRUE(Visible("FeedBackA2P1"));
    // The key of a spinning entry is Power followed by the index stored in tData.
    EXPECT_EQ(Spinning("Power3"), "FeedBackA2P1");
    EXPECT_TRUE(Visible("FeedbackPassive"));
    EXPECT_EQ(Logged("[FEEDBACK] Passive_FireRegen: On"), 1);
    EXPECT_EQ(Data()[2], "true");

    // Two on count two: the slot stays lit until both are off.
    Power("tPowersManaHasUpdated", 4, true);
    Frames();
    Power("tPowersManaHasUpdated", 3, false);
    Frames();
    EXPECT_FALSE(Visible("FeedBackA2P1"));
    EXPECT_EQ(Spinning("Power3"), "-");
    EXPECT_TRUE(Visible("FeedbackPassive"));
    Power("tPowersManaHasUpdated", 4, false);
    Frames();
    EXPECT_FALSE(Visible("FeedbackPassive"));
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:0");
    // Two powers went off, yet Off is logged once, when the count reaches 0.
    EXPECT_EQ(Logged("[FEEDBACK] Passive_FireRegen: Off"), 1);
}

TEST_F(ItemFeedbackPower, AllElementsRecordsBothSlotsAndAMissingElementNeverShows) {
    Start("Passive_AllElementsRegen", "");
    Frames();
    EXPECT_EQ(Data(), (Texts{"0", "FeedBackA1P1", "false", "1", "FeedBackA1P2", "false", "3", "FeedBackA2P1", "false",
                             "4", "FeedBackA2P2", "false"}));
    // A single listed item covers both slots, with the powers 0, 1, 3 and 4.
    EXPECT_EQ(Var("tItemToUpdate"), "t:1");

    // A fresh mission with an element the player has not taken.
    Send("onReset");
    // The reset has emptied the earlier entries, so the next list holds those of Water alone.
    Start("Passive_WaterRegen", "");
    Frames();
    // Water has no slot number, so index and tag are nil, though both triples are still stored.
    EXPECT_EQ(Data(), (Texts{"nil", "nil", "false", "nil", "nil", "false"}));
    for (int i = 0; i < 6; ++i) {
        // Even with all six flags on, a nil index picks none of them and the count stays at 0.
        Power("tPowersManaHasUpdated", i, true);
    }
    Frames();
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:0");
    EXPECT_FALSE(Visible("FeedbackPassive"));
}

TEST_F(ItemFeedbackPower, FuryAndCurseShareKeysAndOverlays) {
    // The curse item stores six triples and the fury item two. The fury ones carry the slot
    // numbers 0 and 1 where the curse ones carry power numbers, which is how both come to use the
    // key Power0.
    Start("Passive_FuryRegen", "Consumable_CurseReduction");
    Frames();
    // The curse reduction made its overlays first (the consumable's init
    // is posted first); the fury item reuses the SP ones.
    EXPECT_EQ(Data(), (Texts{"0", "FeedBackA1P1", "false", "1", "FeedBackA1P2", "false", "2", "FeedBackA1SP", "false",
                             "3", "FeedBackA2P1", "false", "4", "FeedBackA2P2", "false", "5", "FeedBackA2SP", "false",
                             "0", "FeedBackA1SP", "false", "1", "FeedBackA2SP", "false"}));
    // Sets slot 0 in HUDInGame's table, which the fury item shows through the passive slot.
    Preload(0, true);
    Frames();
    EXPECT_EQ(Spinning("Power0"), "FeedBackA1SP");
    EXPECT_TRUE(Visible("FeedbackPassive"));
    // Power 0 belongs to FeedBackA1P1, whose entry takes over the key Power0 from the fury item.
    Power("tPowersCursed", 0, true);
    Frames();
    // Only the last registered spins; either switching off stops both.
    EXPECT_EQ(Spinning("Power0"), "FeedBackA1P1");
    EXPECT_TRUE(Visible("FeedbackScroll"));
    // Removes the key Power0 although the curse is still on, so FeedBackA1P1 stays visible but no
    // longer turns.
    Preload(0, false);
    Frames();
    EXPECT_EQ(Spinning("Power0"), "-");
    EXPECT_TRUE(Visible("FeedBackA1P1"));
    EXPECT_FALSE(Visible("FeedBackA1SP"));
}

TEST_F(ItemFeedbackPower, AfterEndGameTheUpdatesRunOnAndFindNoOverlay) {
    Start("Passive_FireRegen", "");
    Frames();
    // The overlays go, but the item stays listed and the loop keeps running.
    Send("onEndGame");
    Power("tPowersManaHasUpdated", 3, true);
    Frames();
    // The copied flag and the count still change. Without a component there is nothing to register
    // for spinning.
    EXPECT_EQ(Data()[2], "true");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:1");
    EXPECT_EQ(Spinning("Power3"), "-");
}

namespace {

// The fixture above with the in-game HUD "Hud" (the multiplier container,
// an ellipse at z-order 30, and its labels), a score manager answering
// nComboBonusDuration 4 and a state the test sets, and a game in play.
class ItemFeedbackCombo : public ItemFeedbackModel {
protected:
    void SetUp() override {
        ItemFeedbackModel::SetUp();
        EXPECT_TRUE(flow.AddHUDTemplate("ComboHud",
                                        "component Panel container\nsize 100 100\n"
                                        "component InGameHud_Container_Multiplier container\n"
                                        "parent Panel\nposition 20 20\nsize 10 10\nshape 2\nzorder 30\n"
                                        "component InGameHud_Label_Multiplier label\nparent Panel\n"));
        // Prefix and component name together give tags such as Hud.InGameHud_Container_Multiplier,
        // the one the combo item copies.
        Instance("ComboHud", "Hud");
        // With a total of 4 s, a full turn of 360 degrees means 90 degrees of arc per second.
        flow.AnswerVariable("ScoreManagerAI", "nComboBonusDuration", Arg::Number(4), manager);
        // Reads comboMode on each call, so a test can end the combo between two ticks. Questions
        // about other models go on to the original slot.
        flow.OverrideSlot(Slot::object_getAIState, [this](i32 count, const Value* a, Value* r) {
            if (count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "ScoreManagerAI") {
                r[0] = OVXX::S(comboMode ? "inComboMode" : "idle");
                return 1;
            }
            return flow.CallOriginal(Slot::object_getAIState, count, a, r);
        });
        flow.OverridePackage("korvaGame", "isInGame", [](i32, const Value*, Value* r) {
            r[0] = OVXX::B(true);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            const bool asked =
                count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "bBoatMiniGame";
            // Answers bBoatMiniGame alone, with the current value of boat; other session flags
            // read nil.
            r[0] = asked ? OVXX::B(boat) : OVXX::kNil;
            return 1;
        });
    }
    Texts Data() {
        Texts items;
        Run([&](ItemFeedbackAI& model) {
            // The combo item stores one triple: the arc's tag, the full bonus time and the time
            // remaining.
            const Value t = model.GetVariable(OVXX::S("tData"));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(FeedbackValueText(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    // Visibility, start and end angles of the arc.
    std::string Arc() {
        std::string text;
        Run([&](ItemFeedbackAI&) {
            const Value arc = OVXX::hud.getComponent(OVXX::application.getUserAt(OVXX::N(0)), OVXX::S(kArc));
            text = FeedbackValueText(OVXX::hud.isComponentVisible(arc)) + " " +
                   FeedbackValueText(OVXX::hud.getComponentShapeEllipseStartAngle(arc)) + " " +
                   FeedbackValueText(OVXX::hud.getComponentShapeEllipseEndAngle(arc));
        });
        return text;
    }
    std::string Remaining() {
        const Texts data = Data();
        // Here -2 means that no countdown is active and -1 that one ran out. The question mark
        // marks a list that isn't a single triple.
        return data.size() == 3 ? data[2] : "?";
    }
    void StartCombo() {
        Start("Passive_ComboTime", "");
        flow.Tick();
        flow.Tick();
    }
    // Ticks of dt until the remaining time reads `value` (at most 40).
    bool RunUntil(float dt, const std::string& value) {
        // The comparison is on text, so the steps must land on the value exactly, as 0.25 does on
        // 3. The limit of 40 ends a wait that would never succeed.
        for (int i = 0; i < 40 && Remaining() != value; ++i) {
            flow.Tick(dt);
        }
        return Remaining() == value;
    }

    // The arc's tag is its source's tag with _FBComboTime added.
    static constexpr const char* kArc = "Hud.InGameHud_Container_Multiplier_FBComboTime";
    bool comboMode = false;
    bool boat = false;
};

}  // namespace

TEST_F(ItemFeedbackCombo, TheArcEmptiesWithTheBonusTimeAndHidesBelowZero) {
    StartCombo();
    EXPECT_EQ(Data(), (Texts{kArc, "4", "-2"}));
    // Registers onComboReset as the event the score manager is to send; the tests send it
    // themselves.
    EXPECT_EQ(flow.TraceTexts("send o7"),
              Texts{"send o7 ScoreManagerAI.onRegisterUpdateScoreListener(s:ItemFeedbackAI, s:onComboReset)"});
    // A hidden copy just above the multiplier, in the background colour,
    // stored under the source name.
    const Texts look = Look(kArc);
    ASSERT_EQ(look.size(), 11u);
    EXPECT_EQ(look[3], "visible false");
    // One above the source, which is at 30.
    EXPECT_EQ(look[5], "zorder 31");
    EXPECT_EQ(look[6], "shape 2");
    EXPECT_EQ(look[7], "background 40 40 40 255");
    EXPECT_EQ(look[10], "container Hud.Panel");
    EXPECT_EQ(Look("Hud.InGameHud_Container_Multiplier")[1], look[1]);
    // Sorted because the order in which a hash table lists its keys is no part of what is checked.
    Texts owned = flow.Keys(kItemFeedbackAI, "htComponents");
    std::sort(owned.begin(), owned.end());
    EXPECT_EQ(owned, (Texts{"FeedbackPassive", "Hud.InGameHud_Container_Multiplier"}));

    Send("onComboReset");
    // A reset shows the arc at its full sweep and lights the passive slot, even before combo mode
    // is on.
    EXPECT_EQ(Arc(), "true -275 90");
    EXPECT_EQ(Remaining(), "4");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:1");

    comboMode = true;
    ASSERT_TRUE(RunUntil(0.25f, "3"));
    // The start angle is 83 less 90 degrees for each second left: 83 - 3 * 90 = -187.
    EXPECT_EQ(Arc(), "true -187 83");
    // Steps of 0.3 s carry the time below zero. It then reads -1, the arc hides and the slot's
    // count is given back.
    ASSERT_TRUE(RunUntil(0.3f, "-1"));
    // Five characters cover the word false, and the angles of a hidden arc aren't compared.
    EXPECT_EQ(Arc().substr(0, 5), "false");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:0");

    // Out of combo mode the countdown is cleared, once.
    comboMode = false;
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(Remaining(), "-2");
}

TEST_F(ItemFeedbackCombo, ExactlyZeroStaysShownAndAnEndedComboFreezesTheArc) {
    StartCombo();
    Send("onComboReset");
    comboMode = true;
    // Eight steps of 0.5 s go from 4 to exactly 0. That isn't below zero, so the arc stays visible
    // with both angles at 83, and further ticks change neither the time nor the count.
    ASSERT_TRUE(RunUntil(0.5f, "0"));
    flow.Tick(0.5f);
    flow.Tick(0.5f);
    EXPECT_EQ(Remaining(), "0");
    EXPECT_EQ(Arc(), "true 83 83");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:1");

    // The first reset never gave its count back, so this one raises it from 1 to 2.
    Send("onComboReset");
    ASSERT_TRUE(RunUntil(0.5f, "2"));
    // Ending the combo with 2 s left clears the time but not the drawing, which keeps its start
    // angle of 83 - 2 * 90 = -97.
    comboMode = false;
    flow.Tick(0.5f);
    flow.Tick(0.5f);
    EXPECT_EQ(Remaining(), "-2");
    EXPECT_EQ(Arc(), "true -97 83");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:2");
}

TEST_F(ItemFeedbackCombo, TheBoatMiniGameOrNoPowerManagerIgnoreTheReset) {
    StartCombo();
    boat = true;
    Send("onComboReset");
    // The time is still -2 and the count 0, so the reset was dropped as a whole and not just its
    // drawing.
    EXPECT_EQ(Remaining(), "-2");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:0");
    // Cleared again so that the nil handle alone has to block the second reset.
    boat = false;
    flow.SetVar(kItemFeedbackAI, "hPowerManager", Arg::Nil());
    Send("onComboReset");
    EXPECT_EQ(Remaining(), "-2");
}

TEST_F(ItemFeedbackCombo, AMissingMultiplierLogsAndLeavesNoArc) {
    Run([](ItemFeedbackAI&) {
        // Must come before StartCombo, because the arc is copied from this component when the item
        // is set up.
        OVXX::hud.destroyComponent(OVXX::hud.getComponent(OVXX::application.getUserAt(OVXX::N(0)),
                                                          OVXX::S("Hud.InGameHud_Container_Multiplier")));
    });
    StartCombo();
    EXPECT_EQ(Logged("[FEEDBACK] Could not create a copy of component Hud.InGameHud_Container_Multiplier"), 1);
    // The triple is stored with a nil tag, so the countdown below still starts although there is
    // no arc to draw.
    EXPECT_EQ(Data(), (Texts{"nil", "4", "-2"}));
    Send("onComboReset");
    EXPECT_EQ(Remaining(), "4");
}

TEST_F(ItemFeedbackCombo, TheComboConsumablesFlashTheSlotAndPulseALabel) {
    Start("", "Consumable_ComboMultiplier");
    flow.Tick(0.0f);
    // Drops the item's onInit post, leaving the delayed switch-off as the only one to compare.
    flow.ClearTrace();
    Send("onMultiplierIncrease");
    // A flash posts its own switch-off for 1.5 s later; the count keeps the overlay lit while any
    // are outstanding.
    EXPECT_EQ(Posts(), Texts{"post 1.5 u0 ItemFeedbackAI.onEnableEffect(b:0, b:0)"});
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory"),
              Texts{"send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalColorChange("
                    "s:Hud.InGameHud_Label_Multiplier, nil, n:0.85, b:0, n:2, n:0.425, b:1, n:0, n:1, n:255, n:200, "
                    "n:60, b:1)"});
    flow.ClearTrace();
    // This event pulses another label. ComboHud has none of that name, and the message is sent all
    // the same.
    Send("onNewCharacterKilled");
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory").size(), 1u);
    EXPECT_NE(flow.TraceTexts("send u0 HUDAnimationFactory")[0].find("s:Hud.InGameHud_Label_ScoreMultiplier"),
              std::string::npos);
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:2");
    // Lit until the second delayed off.
    flow.RunFor(1.6f);
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:0");
    EXPECT_EQ(Look("FeedbackScroll")[3], "visible false");

    // Two overlapping flashes with switch-offs due at 1.5 s and 2.5 s. At 1.7 s one is still
    // pending, so the count is 1 and the overlay lit; at 2.7 s both are done.
    Send("onMultiplierIncrease");
    flow.RunFor(1.0f);
    Send("onMultiplierIncrease");
    flow.RunFor(0.7f);
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:1");
    EXPECT_EQ(Look("FeedbackScroll")[3], "visible true");
    flow.RunFor(1.0f);
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:0");
}

TEST_F(ItemFeedbackPower, AFlagOfAnotherTypeNeverShowsAndSwitchesOncePerChange) {
    Start("Passive_FireRegen", "");
    Frames();
    Run([](ItemFeedbackAI& model) {
        const Value t = OVXX::object.getAIVariable(model.GetVariable(OVXX::S("hPowerManager")),
                                                   OVXX::S("PowerManagerAI"), OVXX::S("tPowersManaHasUpdated"));
        // A number where a boolean is expected: tData copies it as 1, but it doesn't count as on.
        OVXX::table.setAt(t, OVXX::N(3), OVXX::N(1));
    });
    const std::string before = Var("nPassiveFXNbCall");
    ASSERT_EQ(before, "n:0");
    // Runs past the change from false to 1. Taken as a switch-off, that change would bring the
    // count down to -1.
    Frames(4);
    EXPECT_EQ(Data()[2], "1");
    EXPECT_FALSE(Visible("FeedBackA2P1"));
    EXPECT_EQ(Spinning("Power3"), "-");
    // From false to a number is no deactivation: the count stays.
    EXPECT_EQ(Var("nPassiveFXNbCall"), before);
    // More frames alter nothing, because the copy already equals the stored number.
    Frames(4);
    EXPECT_EQ(Var("nPassiveFXNbCall"), before);
    // Back to a flag: it switches on from there.
    Power("tPowersManaHasUpdated", 3, true);
    Frames();
    EXPECT_TRUE(Visible("FeedBackA2P1"));
    EXPECT_EQ(Spinning("Power3"), "FeedBackA2P1");
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:1");
}
