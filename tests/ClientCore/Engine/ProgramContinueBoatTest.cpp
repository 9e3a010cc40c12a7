// A bought continue and the boat offer in the korvagame program, from one
// run of the continue and boat touches
// (tools/packbuilder/data/ContinueBoatTouches.txt) on the fixed game clock:
// the endless game on the first tower ends when the workers finish it; its
// continue offer, with none in stock, sends the player to the in-game shop,
// where one continue is bought, then used. The tower comes back built from
// its first stair, the boat wave's offer is accepted by a tap on its ship
// button and the boats sail, and a tap on the first boat sinks it; the
// workers build the tower up again, which
// ends the game once more, and the second offer's leave button ends it on
// the results, whose main-menu button goes back to the menus, where the
// main menu's shop is opened and left.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramQueueChecks.h"
#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::Places;

// The run ends on the main menu, after the menus' shop's exit.
constexpr int kContinueFrames = 7320;
// Before the ship button's tap (the continued game's own view), the first
// boat launched in the harbour's view (the tap on it comes at once), and
// where it sails when the throw has sunk it.
constexpr int kContinueOfferFrame = 2760;
constexpr int kContinueBoatFrame = 3120;
constexpr int kContinueSunkFrame = 3180;

class ProgramContinueBoatRun : public program_run::TouchRunTest<ProgramContinueBoatRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(
            run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_CONTINUE_BOAT_TOUCHES, kContinueFrames,
            std::string("--date ") + sample_pack::kSampleDay + " --mission MissionEndless_L00_Easy");
    }
};

// The boat's hull colour (the sample's boat material as lit at sea).
int ContinueHullPointsIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    int count = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            const u8* p = image.Pixel(x, y);
            count += std::abs(p[0] - 192) + std::abs(p[1] - 150) + std::abs(p[2] - 107) < 30 ? 1 : 0;
        }
    }
    return count;
}

// The continue in the log: the offer sends to the shop, the pack is bought,
// the offer comes back with its use button and the continue is used, the
// offer giving the focus back as it closes; the
// new tower takes the first use's reconstruction (a tag that parses), the
// workers add blocks to it again and finish it, which ends the game again
// by the mission's rule; the second offer is left and the game is over.
TEST_F(ProgramContinueBoatRun, TheBoughtContinueRebuildsTheTowerAndTheGameEndsAgain) {
    const std::vector<std::string> texts = {"[TOWER] TowerBuilt",
                                            "[EVENT] Event: event EndTowerBuilt: condition reached",
                                            "[CONSUMABLE] displaying destruction scroll popup.",
                                            "[HUD]Popup result : Buy scroll.",
                                            "[PeltoShop] Pack Pack_Consumable_Continue1 is now accessible!",
                                            "[PELTOSHOP] EXIT BUTTON PRESSED",
                                            "\"HUDPopupMenu.CommonTablet_Button_Text_Idle_use\"",
                                            "[HUD]Popup result : Use scroll.",
                                            "[POPUP] : Input popup ( EndlessDefeat ) destruction, going back to",
                                            "[CONSUMABLE] using destruction scroll",
                                            "[Tower] onResetTowerBlocks ( )",
                                            "[TOWER] Default1 (0;0),(0;1),(0;2)",
                                            "ChallengeAI.onUpdateChallenge independanceDay 1",
                                            "[TOWER] OnBlockDone",
                                            "[TOWER] TowerBuilt",
                                            "[EVENT] Event: event EndTowerBuilt: condition reached",
                                            "[CONSUMABLE] displaying destruction scroll popup.",
                                            "[CONSUMABLE] not using destruction scroll",
                                            "Korva.SetGamePhase : Game Over"};
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    EXPECT_EQ(CountOf(sRun->log, "tag not valid"), 0);
    EXPECT_EQ(CountOf(sRun->log, "[CONSUMABLE] using destruction scroll"), 1);
    EXPECT_EQ(CountOf(sRun->log, "[TOWER] TowerBuilt"), 2);
    // Every block but the given stair's is raised again after the use.
    const size_t used = sRun->log.find("[TOWER] Default1 ");
    ASSERT_NE(used, std::string::npos);
    const std::string after = sRun->log.substr(used);
    for (const char* block : {"OnBlockDone 3", "OnBlockDone 4", "OnBlockDone 5"}) {
        EXPECT_NE(after.find(block), std::string::npos) << block;
    }
}

// The boat offer right after the continue: a tap on its ship button accepts
// it (the countdown is not left to run out), the camera flies to the
// harbour, and the boats sail in its view; the tap on the first boat
// throws the fireball on it, which sinks it, and the game ends with one
// boat destroyed.
TEST_F(ProgramContinueBoatRun, TheShipButtonsTapStartsTheBoatsGame) {
    const std::vector<std::string> texts = {"[CONSUMABLE] using destruction scroll",
                                            "Start marel boatminigame, with objective 1",
                                            "[Gesture] getUnderCursorComponent : Hud.InGameHud_Button_Ship_Idle : 2",
                                            "[CAMERA] onMoveToTarget!",
                                            "[WAVES]CharacterFactoryAI.LaunchUnit: new Boat 1",
                                            "[WAVES]CharacterFactoryAI.LaunchUnit: new Boat 2",
                                            "[COMBO] Kill: CharacterBoatAI",
                                            "finish marel boatminigame, destroyed : 1"};
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    // The offer did not run out.
    EXPECT_EQ(CountOf(sRun->log, "onUpdateChallenge ignoreBoats"), 0);
    EXPECT_EQ(CountOf(sRun->log, "[COMBO] Kill: CharacterBoatAI"), 1);
    // The first boat's hull in the harbour's view at its launch, where the
    // continued game's view had none.
    const PNGImage before = Frame(kContinueOfferFrame);
    const PNGImage boat = Frame(kContinueBoatFrame);
    ASSERT_EQ(boat.width, 1024u);
    ASSERT_EQ(boat.height, 600u);
    EXPECT_GT(ContinueHullPointsIn(boat, 380, 520, 620, 600), 400);
    EXPECT_LT(ContinueHullPointsIn(before, 380, 520, 620, 600), 40);
    // No hull where the sunk boat would sail a second later (a boat left
    // alone shows thousands of points there).
    EXPECT_LT(ContinueHullPointsIn(Frame(kContinueSunkFrame), 600, 440, 820, 570), 40);
}

// The boat mini-game's hand-over after the continue comes once every worker
// and super worker is back in its pool.
TEST_F(ProgramContinueBoatRun, TheBoatHandOverFindsEveryWorkerInItsPool) {
    EXPECT_EQ(program_queue::HandOverPools(sRun->log), std::vector<std::string>{"12/12 3/3"});
    program_run::ExpectInOrder(sRun->log, {"[CONSUMABLE] using destruction scroll",
                                           "[WAVES] CharacterFactoryAI: boat mini-game asked",
                                           "Start marel boatminigame, with objective 1"});
}

// No unit the path queues stopped stays stopped, before the continue or
// after it, to the boats' game.
TEST_F(ProgramContinueBoatRun, NoUnitTheQueueStoppedStaysStopped) {
    EXPECT_EQ(program_queue::UnitsHeldForGood(sRun->log), std::vector<std::string>{});
    program_run::ExpectInOrder(sRun->log,
                               {"[CONSUMABLE] using destruction scroll", "Start marel boatminigame, with objective 1"});
}

// Right after the continue's clear-out every path queue is empty, and at
// the boat hand-over no worker or super worker, all in their pools, holds
// an entry.
TEST_F(ProgramContinueBoatRun, NoQueueHoldsAPooledUnit) {
    program_queue::ExpectNoQueueHoldsAPooledUnit(sRun->log, 1);
}

// No line of the run warns but those of the menus the mission start skips
// (as in the keys run) and the priests' protection: the boats' game finds
// the HUD's help actions and every part of the boat it fades, and the
// second offer takes the focus the used one gave back.
TEST_F(ProgramContinueBoatRun, TheRunLogsNoUnexpectedWarning) {
    std::vector<std::string> allowed = program_run::kMissionStartLogLines;
    allowed.push_back("Disable priest protection");
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, allowed), "");
}

// The continue's use (its tap at 44.00 s, the frame below; the touches'
// back key follows half a second later, while the game is still over):
// the dark mask fades in over the HUD of play at once and is opaque by the
// tower's replacement, so the first frame after the use is darker than
// the one of the tap; the back key presses nothing of the menus left
// hidden behind the offer, whose main menu had the focus back.
constexpr int kContinueUseFrame = 2640;

TEST_F(ProgramContinueBoatRun, ContinueFadeDarkensAndItsBackKeyPressesNothing) {
    const double tap = program_run::MeanLevel(Frame(kContinueUseFrame));
    const double dark = program_run::MeanLevel(Frame(kContinueUseFrame + 60));
    EXPECT_GT(tap, 20.0);
    EXPECT_LT(dark, tap / 4.0) << "tap " << tap;
    const size_t key = sRun->log.find("HUDManagerAI.onKeyboardKeyUp(34)");
    ASSERT_NE(key, std::string::npos);
    const size_t rebuilt = sRun->log.find("[Tower] onResetTowerBlocks ( )", key);
    EXPECT_GT(key, sRun->log.find("[CONSUMABLE] using destruction scroll"));
    EXPECT_LT(sRun->log.find("\" is not shown. HUDManagerAI will do nothing.", key), rebuilt);
    EXPECT_EQ(CountOf(sRun->log, "not found"), 0);
    EXPECT_EQ(CountOf(sRun->log, "HUDManagerAI.onKeyboardKeyUp("), 1);
}

// The game's shop, left built and hidden for its next visit, is gone once
// the menus are back: the main menu's shop is built anew, once, from
// templates no tag of which is already taken, and its exit leaves the main
// menu as it was before the shop, nothing of either shop drawn over it
// (where a shop left behind shows its money and exit, faintly, along the
// top).
constexpr int kMenusBeforeTheShopFrame = 6840;
constexpr int kMenusShopFrame = 6960;
constexpr int kMenusAfterTheShopFrame = 7260;

TEST_F(ProgramContinueBoatRun, TheMenusShopAfterTheGamesShopIsWholeAndLeavesTheMenuAsItWas) {
    program_run::ExpectInOrder(
        sRun->log, {"[HUD]Popup result : Buy scroll.", "[HUD-PELTOSHOP] End Of creation",
                    "[PELTOSHOP] EXIT BUTTON PRESSED", "Korva.SetGamePhase : Menu",
                    "[HUD-PELTOSHOP] Destroy menu : PeltoShop", "HUDMenuMain.CommonTablet_Button_Text_Idle_Shop",
                    "[HUD-PELTOSHOP] End Of creation", "[PELTOSHOP] EXIT BUTTON PRESSED"});
    EXPECT_EQ(CountOf(sRun->log, "[HUD-PELTOSHOP] End Of creation"), 2);
    EXPECT_EQ(CountOf(sRun->log, "already in use"), 0);
    EXPECT_EQ(CountOf(sRun->log, "[HUD PeltoSHop] Error"), 0);
    const PNGImage before = Frame(kMenusBeforeTheShopFrame);
    const PNGImage shop = Frame(kMenusShopFrame);
    const PNGImage after = Frame(kMenusAfterTheShopFrame);
    ASSERT_EQ(after.width, 1024u);
    ASSERT_EQ(after.height, 600u);
    // The strip along the top where the shop's navigation bar lies.
    const auto differing = [](const PNGImage& a, const PNGImage& b) {
        int count = 0;
        for (u32 y = 0; y < 90; ++y) {
            for (u32 x = 560; x < 1000; ++x) {
                const u8* p = a.Pixel(x, y);
                const u8* q = b.Pixel(x, y);
                count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(differing(before, shop), 2000);
    EXPECT_EQ(differing(before, after), 0);
}

}  // namespace
