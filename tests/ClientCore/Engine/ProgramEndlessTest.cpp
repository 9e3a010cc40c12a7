// The endless mode in the korvagame program, from one run of the endless
// touches (tools/packbuilder/data/EndlessTouches.txt) on the fixed game
// clock: the daily bar of the main menu's shop leads to the second
// chances on sale, whose pack of three is bought; the main menu's endless button opens the set-up
// screen, its tower button the DLC tower list, whose left arrow the base
// list; its first tower on easy is chosen, then Fire and Water on the
// arcane screen, whose launch button starts the endless game. Two Fire
// powers are cast; the workers finish the tower, the game offers its
// continue, whose use button rebuilds the tower; two firewalls are cast in
// the continued game, the workers finish the tower again, the second
// offer's leave button ends the game on the results screen, and the
// results' menu button leads back to the main menu.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramQueueChecks.h"
#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::FlatShare;

// The run ends on the main menu, after the results' menu button.
constexpr int kEndlessFrames = 7560;
// The set-up screen with no tower, the base tower list, the set-up screen
// with the tower chosen.
constexpr int kEndlessEmptySetUpFrame = 600;
constexpr int kEndlessTowerListFrame = 840;
constexpr int kEndlessChosenSetUpFrame = 960;
// The game after both casts, the tower's title, the continue offer.
constexpr int kEndlessGameFrame = 3000;
constexpr int kEndlessTitleFrame = 3960;
constexpr int kEndlessOfferFrame = 4200;
// The continued game, its title gone; just before the first firewall after
// the continue and while it burns; the tower's title again, the second
// offer, the results with their buttons in.
constexpr int kEndlessContinuedFrame = 4320;
constexpr int kEndlessBeforeFirewallFrame = 4440;
constexpr int kEndlessFirewallFrame = 4560;
constexpr int kEndlessSecondTitleFrame = 6540;
constexpr int kEndlessSecondOfferFrame = 6960;
constexpr int kEndlessResultsFrame = 7260;

class ProgramEndlessRun : public program_run::TouchRunTest<ProgramEndlessRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_ENDLESS_TOUCHES, kEndlessFrames,
                                std::string("--date ") + sample_pack::kSampleDay);
    }
};

int EndlessDistance(const u8* a, const u8* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The light (text) pixels of a rectangle.
int EndlessLightIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    return static_cast<int>(program_run::LitPoints(image, x0, y0, x1, y1, 190));
}

// The pixels of a rectangle that match.
int EndlessCountIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1, bool (*match)(const u8*)) {
    int count = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            count += match(image.Pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The red pixels of a rectangle (the defeat's texts).
int EndlessRedIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    return EndlessCountIn(image, x0, y0, x1, y1, [](const u8* p) { return p[0] > 200 && p[1] < 130 && p[2] < 130; });
}

// The walk in the log: each screen's click in order, the endless mission
// loaded and the game started on it, the two casts, the tower's end, the
// continue offered for an endless game, used, the tower's second end, the
// continue offered again, refused, the results, the menus.
TEST_F(ProgramEndlessRun, TheWalkStartsTheEndlessGameAndItEndsWhenTheTowerIsBuilt) {
    const std::vector<std::string> texts = {
        "InputManager.onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Shop, false)",
        "InputManager.onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Endless, false)",
        "InputManager.onClickedButton ( HUDMenuSurvivalRecapTablet.MenuSurvivalRecapTablet_Button_Tower_Idle, false)",
        "InputManager.onClickedButton ( HUDMenuEndlessDLC.CommonTablet_Button_LeftArrow_Idle, false)",
        "InputManager.onClickedButton ( HUDMenuEndless.CommonTablet_Button_Tower1_Idle_Easy, false)",
        "[LOADING] xml mission file MissionEndless_L00_Easy loaded.",
        "InputManager.onClickedButton ( HUDMenuSurvivalRecapTablet.MenuSurvivalRecapTablet_Container_EmptyArcane01",
        "[Mission Selection] launching Arcannes menu with mission MissionEndless_L00_Easy",
        "[ArcaneMenu] Select an arcane : Fire",
        "[ArcaneMenu] Select an arcane : Water",
        "InputManager.onClickedButton ( HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle, false)",
        "MainMenuAI.playGame()",
        "MainAI.onStartGame(1, nil)",
        "Korva.SetGamePhase : Game Running",
        "launching power  Fireball",
        "launching power  Firewall",
        "[TOWER] TowerBuilt",
        "[EVENT] Event: event EndTowerBuilt: condition reached",
        "[GAME] Can use destruction scroll? Is freemium? true. Is Endless? true.",
        "[POPUP] : EndlessDefeat popup creation",
        "InputManager.onClickedButton ( HUDPopupMenu.CommonTablet_Button_Text_Idle_use, false)",
        "[CONSUMABLE] using destruction scroll",
        "[TOWER] TowerBuilt",
        "[POPUP] : EndlessDefeat popup creation",
        "InputManager.onClickedButton ( HUDPopupMenu.CommonTablet_Button_Leave_Idle_skipEndlessDefeat_TXLeave, false)",
        "[CONSUMABLE] not using destruction scroll",
        "ChallengeAI.onUpdateChallenge endless 1",
        "Korva.SetGamePhase : Game Over",
        "InputManager.onClickedButton ( HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_mainmenu, false)",
        "Korva.SetGamePhase : Menu"};
    program_run::ExpectInOrder(sRun->log, texts);
    // One game, continued once: no countdown, no victory, the continue
    // offered at each of its two ends.
    EXPECT_EQ(CountOf(sRun->log, "MainAI.onStartGame("), 1);
    EXPECT_EQ(CountOf(sRun->log, "[CONSUMABLE] displaying destruction scroll popup."), 2);
    EXPECT_EQ(CountOf(sRun->log, "[CONSUMABLE] using destruction scroll"), 1);
    EXPECT_EQ(CountOf(sRun->log, "EndCountDown"), 0);
    EXPECT_EQ(CountOf(sRun->log, "title_won"), 0);
    EXPECT_EQ(CountOf(sRun->log, "No treatment for button"), 0);
    EXPECT_EQ(CountOf(sRun->log, "HUD change without changing button"), 0);
}

// No line of the walk the sample data could cause warns of a missing
// component, text, action, argument or gesture.
TEST_F(ProgramEndlessRun, TheWalkLogsNoMissingPart) {
    const size_t first = sRun->log.find("[HUD] clicking button ");
    ASSERT_NE(first, std::string::npos);
    for (const char* part : {"Could not", "invalid argument", "not been registered", "component not found", "action '",
                             "no background mission found"}) {
        EXPECT_EQ(sRun->log.find(part, first), std::string::npos) << part;
    }
}

// The tower list: the first tower's row with its name and two launch
// buttons, the two other towers' rows below it; then the set-up screen
// shows the chosen tower's picture, name and difficulty over its tower
// button, which showed a plus sign before.
TEST_F(ProgramEndlessRun, TheTowerListOffersTheFirstTowerAndTheSetUpScreenShowsIt) {
    const PNGImage empty = Frame(kEndlessEmptySetUpFrame);
    const PNGImage list = Frame(kEndlessTowerListFrame);
    const PNGImage chosen = Frame(kEndlessChosenSetUpFrame);
    ASSERT_EQ(list.width, 1024u);
    ASSERT_EQ(list.height, 600u);
    // The easy and hard buttons' blue fills, each left of its label.
    const u8 button[3] = {110, 150, 181};
    for (const u32 x : {572u, 736u}) {
        EXPECT_GT(FlatShare(list, x, 180, x + 12, 210), 0.98) << x;
        EXPECT_LE(EndlessDistance(list.Pixel(x + 6, 195), button), 12) << x;
    }
    EXPECT_GT(EndlessLightIn(list, 600, 180, 680, 210), 100) << "easy";
    EXPECT_GT(EndlessLightIn(list, 765, 180, 840, 210), 100) << "hard";
    EXPECT_GT(EndlessLightIn(list, 120, 165, 500, 225), 300) << "the first tower's name";
    // The second tower's name, dimmed on its locked row.
    int grey = 0;
    for (u32 y = 270; y < 320; ++y) {
        for (u32 x = 120; x < 500; ++x) {
            const u8* p = list.Pixel(x, y);
            grey += p[0] > 100 && p[0] < 200 && std::abs(p[0] - p[1]) < 10 && std::abs(p[1] - p[2]) < 10 ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 100) << "the second tower's name";
    // The set-up screen's tower button: its plus sign alone, then the
    // chosen tower's picture over it with the name and "easy".
    EXPECT_GT(FlatShare(empty, 140, 100, 240, 230), 0.98);
    EXPECT_GT(FlatShare(empty, 300, 100, 400, 230), 0.98);
    EXPECT_GT(EndlessLightIn(empty, 250, 140, 295, 185), 20) << "the plus sign";
    EXPECT_GT(EndlessLightIn(chosen, 140, 100, 400, 180), 300) << "the tower's name";
    EXPECT_GT(EndlessLightIn(chosen, 230, 195, 310, 225), 50) << "its difficulty";
    EXPECT_GT(FlatShare(chosen, 135, 215, 200, 232), 0.98);
    EXPECT_GT(EndlessDistance(chosen.Pixel(150, 225), empty.Pixel(150, 225)), 30) << "the tower's picture";
}

// A frame of the game: the Fire arcane's panel chosen (its yellow frame),
// the scene behind it; then the defeat's title "The tower is built" in red.
TEST_F(ProgramEndlessRun, TheGameIsPlayedAndEndsOnTheTowersTitle) {
    const PNGImage game = Frame(kEndlessGameFrame);
    int yellow = 0;
    for (u32 y = 440; y < 590; ++y) {
        for (u32 x = 115; x < 415; ++x) {
            const u8* p = game.Pixel(x, y);
            yellow += p[0] > 220 && p[1] > 220 && p[2] < 150 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 500) << "the chosen arcane's frame";
    EXPECT_LT(FlatShare(game, 300, 250, 700, 350), 0.5) << "no scene behind the HUD";
    EXPECT_EQ(EndlessRedIn(game, 272, 222, 722, 262), 0) << "a title while the game runs";
    const PNGImage title = Frame(kEndlessTitleFrame);
    EXPECT_GT(EndlessRedIn(title, 272, 222, 722, 262), 500) << "no title once the tower is built";
}

// The second continue offer: its leave button labelled; then the results
// screen with the endless game's defeat label (red) and summary, the offer
// gone from over it; at the end the main menu.
TEST_F(ProgramEndlessRun, TheOfferLeadsToTheResultsAndTheResultsToTheMenu) {
    const PNGImage offer = Frame(kEndlessSecondOfferFrame);
    EXPECT_GT(EndlessLightIn(offer, 600, 358, 720, 384), 60) << "the leave button's label";
    const PNGImage results = Frame(kEndlessResultsFrame);
    EXPECT_GT(EndlessRedIn(results, 148, 177, 300, 194), 60) << "the defeat label";
    EXPECT_GT(EndlessLightIn(results, 148, 232, 340, 248), 100) << "the summary";
    EXPECT_EQ(EndlessLightIn(results, 250, 190, 345, 212), 0) << "the offer over the results";
    // The main menu: its endless button's label, no defeat label left.
    const PNGImage menu = Frame(kEndlessFrames);
    EXPECT_GT(EndlessLightIn(menu, 140, 262, 260, 287), 100) << "the main menu's endless button";
    EXPECT_EQ(EndlessRedIn(menu, 148, 177, 300, 194), 0) << "the results at the end";
}

// The yellow points of a rectangle (the korvas coin beside a price).
int EndlessCoinIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    return EndlessCountIn(image, x0, y0, x1, y1, [](const u8* p) { return p[0] > 200 && p[1] > 150 && p[2] < 100; });
}

// The flame points of a rectangle (a firewall's fire, the orange of the
// tower's blocks too).
int EndlessFireIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    return EndlessCountIn(image, x0, y0, x1, y1,
                          [](const u8* p) { return p[0] > 220 && p[1] > 110 && p[1] < 210 && p[2] < 110; });
}

// The daily continue pack: the main menu's shop opens on its home screen,
// whose daily bar leads to the second chances' packs, on sale, of which the
// pack of three is bought for its sale price in korvas (200, from 250); at the endless game's end the offer, with continues in
// stock, shows its use button and no price, and the use rebuilds the tower
// from the continue's first reconstruction: the tower's title leaves the
// screen, the workers raise its blocks again and its title comes back.
TEST_F(ProgramEndlessRun, DailyContinueShowsUseAndTheTowerRebuilds) {
    const std::vector<std::string> texts = {
        "[PeltoShop] solde on pack with id : Pack_Consumable_Continue3",
        "InputManager.onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Shop, false)",
        "[PeltoShop] Pack Pack_Consumable_Continue3 is now accessible!",
        "ChallengeAI.onUpdateChallenge serialSpender 200",
        "[PELTOSHOP] EXIT BUTTON PRESSED",
        "InputManager.onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Endless, false)",
        "[TOWER] TowerBuilt",
        "[CONSUMABLE] displaying destruction scroll popup.",
        "\"HUDPopupMenu.CommonTablet_Button_Text_Idle_use\"",
        "[HUD]Popup result : Use scroll.",
        "[CONSUMABLE] using destruction scroll",
        "[Tower] onResetTowerBlocks ( )",
        "[TOWER] Default1 (0;0),(0;1),(0;2)",
        "ChallengeAI.onUpdateChallenge independanceDay 1",
        "[TOWER] OnBlockDone",
        "[TOWER] TowerBuilt"};
    program_run::ExpectInOrder(sRun->log, texts);
    EXPECT_EQ(CountOf(sRun->log, "Pack Pack_Consumable_Continue3 is now accessible!"), 1);
    EXPECT_EQ(CountOf(sRun->log, "[HUD]Popup result : Buy scroll."), 0) << "the offer sent to the shop";
    EXPECT_EQ(CountOf(sRun->log, "[TOWER] TowerBuilt"), 2);
    // Every block but the given stair's is raised again after the use.
    const size_t used = sRun->log.find("[TOWER] Default1 ");
    ASSERT_NE(used, std::string::npos);
    for (const char* block : {"OnBlockDone 3", "OnBlockDone 4", "OnBlockDone 5"}) {
        EXPECT_NE(sRun->log.find(block, used), std::string::npos) << block;
    }
    // The offer: the use button's label where the shop's would be, no
    // price and no coin beside it (an offer with none in stock shows both).
    const PNGImage offer = Frame(kEndlessOfferFrame);
    EXPECT_GT(EndlessLightIn(offer, 300, 358, 430, 384), 60) << "the use button's label";
    EXPECT_EQ(EndlessCoinIn(offer, 530, 305, 640, 345), 0) << "a price on the offer";
    EXPECT_EQ(EndlessLightIn(offer, 530, 305, 640, 345), 0) << "a price on the offer";
    // The title before the use, gone in the continued game, back at its end.
    EXPECT_GT(EndlessRedIn(Frame(kEndlessTitleFrame), 272, 222, 722, 262), 500);
    EXPECT_EQ(EndlessRedIn(Frame(kEndlessContinuedFrame), 272, 222, 722, 262), 0) << "the tower not rebuilt";
    EXPECT_GT(EndlessRedIn(Frame(kEndlessSecondTitleFrame), 272, 222, 722, 262), 500) << "no second end";
}

// Half a second after the continue's use (its tap at 70.50 s), the dark
// mask fading in over the HUD of play has darkened the screen: below the
// offer's (itself dimmed by the popups' background, over the HUD of play
// too) and to well under the play before the offer (the tower's title);
// the back key pressed then, the game still over, presses nothing of the
// arcane screen that had the focus back, hidden behind the game.
constexpr int kEndlessFadingFrame = 4260;

TEST_F(ProgramEndlessRun, ContinueFadeDarkensAndTheBackKeyThenFindsNothing) {
    const double play = program_run::MeanLevel(Frame(kEndlessTitleFrame));
    const double offer = program_run::MeanLevel(Frame(kEndlessOfferFrame));
    const double fading = program_run::MeanLevel(Frame(kEndlessFadingFrame));
    EXPECT_GT(offer, 20.0);
    EXPECT_LT(fading, offer);
    EXPECT_LT(fading, 0.6 * play) << "the play " << play << ", the offer " << offer;
    const std::string& log = sRun->log;
    const size_t used = log.find("[CONSUMABLE] using destruction scroll");
    const size_t key = log.find("HUDManagerAI.onKeyboardKeyUp(34)");
    ASSERT_NE(key, std::string::npos);
    EXPECT_GT(key, used);
    const size_t rebuilt = log.find("[Tower] onResetTowerBlocks ( )", key);
    EXPECT_LT(log.find("\" is not shown. HUDManagerAI will do nothing.", key), rebuilt);
    EXPECT_EQ(CountOf(log, "HUDManagerAI.onKeyboardKeyUp("), 1);
    EXPECT_EQ(CountOf(log, "not found"), 0);
}

// Firewalls cast after the continue: the first one burns on the field, and
// the continued game goes on by its rule to its end: the tower built
// again, the continue offered again and left, the game over, the results
// and the main menu.
TEST_F(ProgramEndlessRun, FirewallAfterTheContinuePlaysOnToTheEnd) {
    const std::string& log = sRun->log;
    const size_t used = log.find("[CONSUMABLE] using destruction scroll");
    ASSERT_NE(used, std::string::npos);
    const std::string after = log.substr(used);
    EXPECT_EQ(CountOf(after, "launching power  Firewall"), 2);
    const std::vector<std::string> texts = {
        "[CONSUMABLE] using destruction scroll",
        "launching power  Firewall",
        "launching power  Firewall",
        "[TOWER] TowerBuilt",
        "[EVENT] Event: event EndTowerBuilt: condition reached",
        "[CONSUMABLE] displaying destruction scroll popup.",
        "InputManager.onClickedButton ( HUDPopupMenu.CommonTablet_Button_Leave_Idle_skipEndlessDefeat_TXLeave, false)",
        "[CONSUMABLE] not using destruction scroll",
        "ChallengeAI.onUpdateChallenge endless 1",
        "Korva.SetGamePhase : Game Over",
        "InputManager.onClickedButton ( HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_mainmenu, false)",
        "Korva.SetGamePhase : Menu"};
    program_run::ExpectInOrder(log, texts);
    // The first firewall's fire along its trail, over the frame before it.
    const int before = EndlessFireIn(Frame(kEndlessBeforeFirewallFrame), 560, 260, 860, 460);
    const int burning = EndlessFireIn(Frame(kEndlessFirewallFrame), 560, 260, 860, 460);
    EXPECT_GT(burning, before + 4000) << before << " " << burning;
}

// The boat mini-game's hand-overs, before the continue and after it, each
// come once every worker and super worker is back in its pool: the units
// the path queues stopped walked on, none stood behind a unit that never
// moves again.
TEST_F(ProgramEndlessRun, EveryBoatHandOverFindsEveryWorkerInItsPool) {
    const std::vector<std::string> pools = program_queue::HandOverPools(sRun->log);
    EXPECT_EQ(pools, (std::vector<std::string>{"12/12 3/3", "12/12 3/3"}));
    program_run::ExpectInOrder(
        sRun->log, {"[WAVES] CharacterFactoryAI: boat mini-game asked", "Start marel boatminigame",
                    "[CONSUMABLE] using destruction scroll", "[WAVES] CharacterFactoryAI: boat mini-game asked",
                    "Start marel boatminigame", "[TOWER] OnBlockDone 5", "[TOWER] TowerBuilt"});
    EXPECT_EQ(CountOf(sRun->log, "Start marel boatminigame"), 2);
}

// Right after the continue's clear-out every path queue is empty, and at
// each boat hand-over no worker or super worker, all in their pools, holds
// an entry.
TEST_F(ProgramEndlessRun, NoQueueHoldsAPooledUnit) {
    program_queue::ExpectNoQueueHoldsAPooledUnit(sRun->log, 2);
}

// No unit the path queues stopped stays stopped: none is held past the
// queues' patience, before the continue or in the continued game, which
// goes on to its own end.
TEST_F(ProgramEndlessRun, NoUnitTheQueueStoppedStaysStopped) {
    EXPECT_EQ(program_queue::UnitsHeldForGood(sRun->log), std::vector<std::string>{});
    program_run::ExpectInOrder(
        sRun->log, {"[CONSUMABLE] using destruction scroll", "[TOWER] OnBlockDone 5", "[TOWER] TowerBuilt"});
}

// The camera intro runs in cut-scene mode: the game's cut-scene phase from
// the game's start to the intro's end, then the game runs. The touches tap
// the field during the intro, where the first fireball is cast later: the
// tap skips the intro and casts nothing; the first power is launched once
// the game runs.
TEST_F(ProgramEndlessRun, NoPowerDuringTheCameraIntro) {
    const std::string& log = sRun->log;
    const size_t on = log.find("[CUTSCENE] Cutscene mode on");
    ASSERT_NE(on, std::string::npos) << log;
    const size_t off = log.find("[CUTSCENE] Cutscene mode off", on);
    ASSERT_NE(off, std::string::npos) << "the intro never leaves cut-scene mode\n" << log;
    const std::vector<std::string> texts = {"Korva.SetGamePhase : Game Running", "[CUTSCENE] Cutscene mode on",
                                            "Korva.SetGamePhase : Cutscene",     "[CUTSCENE] Cutscene mode off",
                                            "Korva.SetGamePhase : Game Running", "launching power  Fireball"};
    program_run::ExpectInOrder(log, texts);
    EXPECT_EQ(log.find("launching power"), log.find("launching power", off)) << "a power during the intro";
    const size_t skip = log.find("CutsceneManager.onGestureDetected ( ), with gesture kGestureSkipCutscene.", on);
    EXPECT_LT(skip, off) << "the intro's tap does not skip it";
}

TEST_F(ProgramEndlessRun, TheLogHasNoWarningOrErrorOfItsOwn) {
    // The intro's skip by the tap is logged as a warning; at the continued
    // game's end the priest on the tower loses its protection.
    EXPECT_EQ(program_run::UnexpectedLogLines(
                  sRun->log, {"[GAME] CutsceneManager.onGestureDetected ( ), with gesture kGestureSkipCutscene.",
                              "Disable priest protection"}),
              "");
}

}  // namespace
