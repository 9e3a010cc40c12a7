// The sample pack's versus tablet HUD with a malus voyager half way
// through its flight (the real animation factory moving it), and the boat
// mini-game's tablet score and reload sweep, drawn at 1024 x 600 through
// the HUD overlay on Mesa's software rasteriser against their references.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "InGameHUDHost.h"
#include "support/GLHeadless.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"

using namespace ingame_test;

namespace {

// Draws two tablet HUDs from the sample pack into a 1024 x 600 window and compares the pixels with
// stored reference images. The fixture sets up the renderer, instantiates templates and can run
// the animation factory; each test then brings a model to a fixed state through its handlers and
// calls Draw, which reads the window back into the image. The state has to be settled first, by
// flushing and by running a known time, because the picture holds whatever the HUD tree shows at
// that moment.
constexpr u32 kScene = 1;

class SampleHUDDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Kernel::GetInstance()->GetGraphicsDevice();
    }
    void TearDown() override {
        // The renderer goes while the device it points to still has its programs; the shader
        // programs and then the special texts follow.
        MEM_DELETE(renderer);
        Kernel::GetInstance()->GetGraphicsDevice()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // The sample template instantiated under the prefix.
    void Instance(const std::string& name, const std::string& prefix) {
        // A fatal failure here leaves this helper only, not the test that called it.
        ASSERT_TRUE(flow.AddHUDTemplate(name, SampleTemplate(name)));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance,
                         {User(), OVXX::S(name.c_str()), flow.Host().S(prefix)}, true);
    }
    // The animation factory on user 0, its pool objects running the
    // animation model in the host scene.
    void StartAnimations() {
        // The lookup below expects HostScene1 to exist, so an object is placed in kScene first.
        flow.Host().AddObject(0x40000100u, kScene);
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        ASSERT_NE(scene, nullptr);
        flow.MainUser()->SetScene(scene);
        // Replaces object creation: each call takes a fresh id, puts the object in the scene and
        // attaches HUDAnimation before returning the handle, so the factory receives objects that
        // can already animate.
        flow.OverrideSlot(ScriptAPI::Slot::scene_createRuntimeObject, [this, scene](i32, const Value*, Value* r) {
            Object* object = flow.Host().AddObject(nextId++, kScene);
            object->SetScene(scene);
            flow.Attach("HUDAnimation", object);
            r[0] = flow.Host().H(AIModelManager::kHandleObject, object);
            return 1;
        });
        flow.Attach("HUDAnimationFactory");
        // Set ahead of onStart, so the factory starts with a pool size of four.
        flow.SetVar("HUDAnimationFactory", "nPoolSize", Arg::Number(4));
        flow.Send("HUDAnimationFactory", "onStart");
        flow.Tick();
    }
    void Draw() {
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        renderer->hud->QueueTree(flow.MainUser()->hudTree);
        EXPECT_TRUE(renderer->hud->Draw(true));
        // Read back before EndFrame, while the drawn frame is still the current one.
        ASSERT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
    }

    FlowModelHost flow;
    Renderer* renderer = nullptr;
    PNGImage image;
    // One above the id of the object that StartAnimations adds, so the two can't clash.
    u32 nextId = 0x40000101u;
};

class InGameMalusDraw : public SampleHUDDraw {};
class BoatMiniGameHUDDraw : public SampleHUDDraw {};

}  // namespace

TEST_F(InGameMalusDraw, TheVersusTabletHUDWithAVoyagerInFlight) {
    Instance("HUDInGameMulti", "HUDInGameMulti");
    StartAnimations();
    flow.Attach(kHUDInGame);
    flow.Tick();
    flow.RunAs(kHUDInGame, [&] {
        HUDInGame m;
        const Value t = m.GetVariable(OVXX::S("tMalusWaveComponents"));
        for (const char* p : {"_P1", "_P2"}) {
            // Eight tags in a flat table: player 1's four parts and then player 2's, in the same
            // order.
            for (const char* part : {"_Container_Center_MalusVoyager", "_Container_Center_SendMalus",
                                     "_Container_Center_SendMalus_Wait", "_Label_Center_LevelMalus"}) {
                OVXX::table.add(t, flow.Host().S(std::string("HUDInGameMulti.InGameMulti") + part + p));
            }
        }
        // One nil per player: the entries exist but hold no difficulty yet.
        OVXX::table.add(m.GetVariable(OVXX::S("tMalusWaveDifficulty")), OVXX::kNil);
        OVXX::table.add(m.GetVariable(OVXX::S("tMalusWaveDifficulty")), OVXX::kNil);
    });
    // Whichever player is asked for, the answer is the main user, so both halves of the HUD live
    // in a single tree.
    flow.OverridePackage("peltoTools", "getPlayer", [this](i32, const Value*, Value* r) {
        r[0] = User();
        return 1;
    });
    // Player 2 has a malus of 3 pending; player 1 sends a wave.
    flow.Send(kHUDInGame, "onExchangeHUDMalus", {Arg::Number(2), Arg::Number(3)});
    flow.Send(kHUDInGame, "onLaunchMalusWave", {Arg::Number(1), Arg::Number(3), Arg::Number(0)});
    flow.Flush();
    // One second of pulse, then 1.5 s of the 2 s flight.
    flow.RunFor(2.5f);
    // The voyager has to exist still in mid-flight, as its position is read next.
    EXPECT_TRUE(flow.Component("HUDInGameMulti.MalusVoyager_P1") != nullptr);
    {
        // Three quarters of the way from player 1's model (x 7.5 % of its
        // right-anchored container) to player 2's send-malus icon (17.25).
        ScriptTestHost::Scope scope(flow.Host());
        const Value c =
            flow.Host()
                .Call(ScriptAPI::Slot::hud_getComponent, {User(), OVXX::S("HUDInGameMulti.MalusVoyager_P1")})
                .results[0];
        const std::vector<float> at = flow.Host().Call(ScriptAPI::Slot::hud_getComponentPosition, {c}).Numbers();
        ASSERT_EQ(at.size(), 2u);
        // x changes with time and is only bounded on both sides, whereas y is held to a
        // thousandth.
        EXPECT_GT(at[0], 17.25f);
        EXPECT_LT(at[0], 66.125f);
        EXPECT_NEAR(at[1], 91.7f, 1e-3f);
    }
    Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/ingame/references/ingame-versus-malus-tablet.png", image, &why)) << why;
}

TEST_F(BoatMiniGameHUDDraw, ScoreAndReloadOfTheTabletHUD) {
    Instance("HUDMiniGameScoreTablet", "MiniGameScoreTablet");
    Instance("HUDMiniGamePowerTablet", "MiniGamePowerTablet");
    // The entry name is the second argument; bTabletMode alone reads true and other entries read
    // nil. The override is in place before the model is attached, so reads at start-up see it as
    // well.
    flow.OverridePackage("peltoSave", "getSessionBool", [](i32 count, const Value* a, Value* r) {
        const bool asked =
            count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "bTabletMode";
        r[0] = asked ? OVXX::B(true) : OVXX::kNil;
        return 1;
    });
    flow.Attach("HUDMinigameBoatAI");
    flow.Tick();
    // The start comes first and each event is flushed before the next, so 5 kills of 12 boats and
    // a reload at a quarter reach a mini-game that has already begun.
    for (const auto& [handler, argument] :
         std::vector<std::pair<const char*, Arg>>{{"onStartMiniGame", Arg::Nil()},
                                                  {"onSetMaxBoat", Arg::Number(12)},
                                                  {"onSetNumberOfKill", Arg::Number(5)},
                                                  {"onUpdatePowerReload", Arg::Number(0.25f)}}) {
        flow.Send("HUDMinigameBoatAI", handler, {argument});
        flow.Flush();
    }
    flow.Tick();
    // Confirms that the events reached the model before the pixels are judged.
    EXPECT_EQ(flow.Var("HUDMinigameBoatAI", "nTotalShipNumber"), "n:12");
    Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/ingame/references/boat-minigame-tablet.png", image, &why)) << why;
}
