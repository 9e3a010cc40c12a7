// The in-game HUD manager: its start-up ratios, the fade of one HUD and the
// reset of its tables.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDManagerInGameAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;

// Each test gets its own flow, and the fixture attaches nothing itself: every test attaches the
// manager when its viewport or templates are ready.
class InGameHUDManager : public ::testing::Test {
protected:
    // A new model object serves each call; what the tests look at afterwards is the state kept in
    // flow.
    void As(const std::function<void(HUDManagerInGameAI&)>& body) {
        flow.RunAs(kHUDManagerInGameAI, [&] {
            HUDManagerInGameAI model;
            body(model);
        });
    }
    OVXX::AIVariable User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Reads the value back from the component itself, so it shows what the HUD stored and not what
    // the model passed in.
    float Opacity(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const OVXX::AIVariable c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(Slot::hud_getComponentOpacity, {c}).results[0].GetNumber();
    }

    FlowModelHost flow;
};

}  // namespace

TEST_F(InGameHUDManager, InitTakesTheDataRatioAndTheViewportRatio) {
    // The viewport is set before the manager is attached, because the current ratio is taken at
    // start-up: 1024 / 600 = 1.7066667. The old and base ratios do not follow the viewport and
    // read 1.7777778, which is 16 / 9.
    ASSERT_TRUE(flow.SetViewport(1024, 600));
    flow.Attach(kHUDManagerInGameAI);
    flow.Tick();
    EXPECT_FLOAT_EQ(flow.Number(kHUDManagerInGameAI, "nOldRatio"), 1.7777778f);
    EXPECT_FLOAT_EQ(flow.Number(kHUDManagerInGameAI, "nBaseRatio"), 1.7777778f);
    EXPECT_NEAR(flow.Number(kHUDManagerInGameAI, "nCurrentRatio"), 1.7066667f, 1e-6f);
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");

    // A later base ratio changes only the base.
    flow.Send(kHUDManagerInGameAI, "onSetBaseRatio", {Arg::Number(1.6f)});
    flow.Flush();
    EXPECT_FLOAT_EQ(flow.Number(kHUDManagerInGameAI, "nBaseRatio"), 1.6f);
    EXPECT_FLOAT_EQ(flow.Number(kHUDManagerInGameAI, "nOldRatio"), 1.7777778f);
}

TEST_F(InGameHUDManager, OpacityIsTheFactorOf255OnTheContainerOnly) {
    // "Other" is there to show that the fade touches the component named "Container" and leaves
    // its sibling at 255.
    ASSERT_TRUE(flow.AddHUDTemplate("FadeTest", "component Container container\ncomponent Other container\n"));
    {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S("FadeTest"), OVXX::S("P")}, true);
    }
    flow.Attach(kHUDManagerInGameAI);
    flow.Tick();
    // Makes opacity calls appear in the trace as "call" lines. Clearing afterwards removes the
    // start-up lines, so the count below covers the fade alone.
    flow.TraceSlots({Slot::hud_setComponentOpacity});
    flow.ClearTrace();
    As([](HUDManagerInGameAI& m) { m.setHUDOpacity(OVXX::S("P"), OVXX::N(0.5f)); });
    const Texts calls = flow.TraceTexts("call ");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(", n:127.5)"), std::string::npos) << calls[0];
    // The model passes 0.5 * 255 = 127.5, as the traced call shows, but the component keeps whole
    // steps and reads 127.
    EXPECT_EQ(Opacity("P.Container"), 127.0f);
    EXPECT_EQ(Opacity("P.Other"), 255.0f);

    // No "Q.Container": nothing is set.
    flow.ClearTrace();
    // Factor 0 makes a mistake visible: had the call reached "P.Container", its opacity would have
    // dropped from 127 to 0.
    As([](HUDManagerInGameAI& m) { m.setHUDOpacity(OVXX::S("Q"), OVXX::N(0.0f)); });
    EXPECT_EQ(flow.TraceTexts("call "), (Texts{}));
    EXPECT_EQ(Opacity("P.Container"), 127.0f);
}

TEST_F(InGameHUDManager, ClearEmptiesEveryTableInOrderAndForgetsTheTemplate) {
    flow.Attach(kHUDManagerInGameAI);
    flow.Tick();
    As([](HUDManagerInGameAI& m) {
        // Each container receives its own name as its one key or item, which is how the overrides
        // below recognise it.
        for (const char* name : {"htComponentsName", "htFadingDataIndexByHudPrefix", "htHUDComponentPrefixByHUDPrefix",
                                 "htHUDPlacementOpened", "htHUDStartIndexByPlayer", "htTemplateLoadedIndexByName",
                                 "htTemplatePrefixPerTemplate"}) {
            OVXX::hashtable.add(m.GetVariable(OVXX::S(name)), OVXX::S(name), OVXX::N(1.0f));
        }
        for (const char* name : {"tPlayersHUDs", "tHUDFadingData", "tPlayersTag", "tTemplateData"}) {
            OVXX::table.add(m.GetVariable(OVXX::S(name)), OVXX::S(name));
        }
    });
    flow.SetVar(kHUDManagerInGameAI, "sCurrentTemplate", Arg::Text("SingleTablet"));
    ASSERT_TRUE(flow.SetXMLVariable(kHUDManagerInGameAI, "xInGameConfig",
                                    "<InGameHUDConfig><ConfigTemplates/></InGameHUDConfig>"));
    // Confirms that the filling took effect; otherwise the checks for empty tables would pass
    // without proving anything.
    ASSERT_EQ(flow.Var(kHUDManagerInGameAI, "tTemplateData"), "t:1");

    // The order of the emptying calls, told apart by the one key or item
    // each holds (the stand-ins empty them another way).
    Texts order;
    // The override replaces the normal emptying, so it has to remove the entry itself. With one
    // key in each hashtable, removing it leaves the "ht:0" expected further down. A second key
    // would survive and break that check.
    flow.OverrideSlot(Slot::hashtable_empty, [&](i32, const OVXX::AIVariable* a, OVXX::AIVariable*) {
        const OVXX::AIVariable key = OVXX::hashtable.getKeyAt(a[0], OVXX::N(0.0f));
        order.push_back(key.ToString());
        OVXX::hashtable.remove(a[0], key);
        return 0;
    });
    // The same for tables: item 0 names the table, and removing the last item empties it because
    // there is just one.
    flow.OverrideSlot(Slot::table_empty, [&](i32, const OVXX::AIVariable* a, OVXX::AIVariable*) {
        order.push_back(OVXX::table.getAt(a[0], OVXX::N(0.0f)).ToString());
        OVXX::table.removeLast(a[0]);
        return 0;
    });
    As([](HUDManagerInGameAI& m) { m.clearHUDData(); });
    EXPECT_EQ(order,
              (Texts{"htComponentsName", "htFadingDataIndexByHudPrefix", "htHUDComponentPrefixByHUDPrefix",
                     "htHUDPlacementOpened", "htHUDStartIndexByPlayer", "htTemplateLoadedIndexByName",
                     "htTemplatePrefixPerTemplate", "tPlayersHUDs", "tHUDFadingData", "tPlayersTag", "tTemplateData"}));
    // The first and the last table of each kind stand for the rest here, since the recorded order
    // above already shows that all eleven were reached.
    for (const char* name : {"htComponentsName", "htTemplatePrefixPerTemplate"}) {
        EXPECT_EQ(flow.Var(kHUDManagerInGameAI, name), "ht:0") << name;
    }
    for (const char* name : {"tPlayersHUDs", "tTemplateData"}) {
        EXPECT_EQ(flow.Var(kHUDManagerInGameAI, name), "t:0") << name;
    }
    // The configuration is dropped: the document holds no element.
    As([](HUDManagerInGameAI& m) {
        const OVXX::AIVariable root = OVXX::xml.getRootElement(m.GetVariable(OVXX::S("xInGameConfig")));
        EXPECT_EQ(OVXX::xml.getElementChildCount(root).ToNumber(), 0.0f);
        EXPECT_EQ(OVXX::xml.getElementName(root) == "InGameHUDConfig", false);
    });
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "sCurrentTemplate"), "s:");
}
