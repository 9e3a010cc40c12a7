// The menus' teardown at a game's start and the HUD animations still running
// on the menus' screens: the real animation factory and its pool objects,
// the HUD manager and the menu screens model on the flow host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../hud/HUDAnimationHost.h"
#include "hud/HUDManagerAI.h"
#include "scripts/ModelNames.h"

using namespace hud_animation_test;
using ScriptAPI::Slot;

namespace {

// A game started from a screen whose animations still run (the main menu's
// looping glows, its daily object's shake, as a start by --mission finds
// them) ends them before the screens go: none is left animating a
// component that no longer exists, and every pool object comes back.
TEST(KorvaMenuGameStart, TheMenusAnimationsEndBeforeTheirScreensAreCleared) {
    AnimationHost host;
    FlowModelHost& flow = host.flow;
    ASSERT_NE(flow.Attach(kFactory), nullptr);
    ASSERT_NE(flow.Attach(kHUDManagerAI), nullptr);
    ASSERT_NE(flow.Attach(kKorvaMenuAI), nullptr);
    ASSERT_TRUE(flow.SetVar(kFactory, "nPoolSize", F(3)));
    flow.Send(kFactory, "onStart");
    flow.Tick();
    // The in-game models the start attaches stay out of this test.
    const auto attached = [](i32, const Value*, Value* r) {
        r[0] = OVXX::B(true);
        return 1;
    };
    flow.OverrideSlot(Slot::user_addAIModel, attached);
    flow.OverrideSlot(Slot::user_removeAIModel, attached);
    // The screen "A" registered with the HUD manager as the menus' screens
    // are, so that its clearing destroys it.
    flow.RunAs(kHUDManagerAI, [] {
        HUDManagerAI model;
        OVXX::hashtable.add(model.GetVariable(OVXX::S("htHUDInstance")), OVXX::S("A"), OVXX::S("MainMenuAI"));
    });
    flow.Send(kFactory, "onLaunchHUDAnimationSinusoidalFade",
              {T(kBox), T("MainMenuAI"), F(1.5f), Y(true), F(2), F(0.75f), Y(true), F(0), F(255)});
    flow.Send(kFactory, "onLaunchHUDSpecificShopButton", {T(kLabel), T("MainMenuAI")});
    for (int i = 0; i < 10; ++i) {
        flow.Tick();
    }
    ASSERT_EQ(host.State(host.objects[0]), "SinusoidalFade");
    ASSERT_EQ(host.State(host.objects[1]), "SinusoidalShake");
    flow.Host().GetLog().Clear();

    flow.Send(kKorvaMenuAI, "onGameStart", {Arg::Number(korvaConstants::kGameTypeSingle.GetNumber())});
    for (int i = 0; i < 30; ++i) {
        flow.Tick();
    }
    {
        ScriptTestHost::Scope scope(flow.Host());
        EXPECT_EQ(host.Component(kBox).type, Value::kTypeNil) << "the screen was not cleared";
    }
    EXPECT_EQ(host.State(host.objects[0]), "idle");
    EXPECT_EQ(host.State(host.objects[1]), "idle");
    EXPECT_EQ(flow.Var(kFactory, "tAnimObjectPool"), "t:4");
    EXPECT_EQ(host.LogCount("could not find current component"), 0u);
    // (The screens the start asks for are not in this host's pack: their
    // set-up logs its own nil arguments.)
    EXPECT_EQ(host.LogCount("hud.setComponentPosition : invalid argument"), 0u);
}

}  // namespace
