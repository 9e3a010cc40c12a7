// The tips a game begins with, whatever road led to it: the sample's tips
// document, the tips manager on the main user and the player's model on
// the player user, on the roads a player takes from one game to the next.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "TipsTutoHost.h"
#include "support/PNGImage.h"

namespace {

using namespace tips_test;

// A game's frames, a power of two so that the play clock adds up exactly
// and every game sees the same comparisons at the same frames.
constexpr float kFirstGameStep = 1.0f / 64.0f;

class FirstGameTips {
public:
    FirstGameTips() {
        std::ifstream in(ReferencePath("../tools/packbuilder/data/TipsTuto.xml"), std::ios::binary);
        EXPECT_TRUE(in.good());
        h.flow.AddXMLResource("TipsTuto", std::string(std::istreambuf_iterator<char>(in), {}));
        h.Send("onInit");
        h.flow.Attach("PlayerAI", h.player);
    }

    // Frames of play; the play clock runs only while a game runs, and
    // never restarts, as the game's own.
    void Play(float seconds) {
        for (int frames = static_cast<int>(seconds / kFirstGameStep); frames > 0; --frames) {
            if (running) {
                h.inGameTime += kFirstGameStep;
            }
            h.flow.Tick(kFirstGameStep);
        }
    }
    // A tap, as the gesture layer hands every gesture to the player.
    void Tap() {
        h.flow.Send("PlayerAI", "onGestureDetected",
                    {Arg::Number(0), Arg::Number(korvaConstants::kGesturePowerPointLaunch.GetNumber()),
                     Arg::Number(0), Arg::Number(0)},
                    h.player);
        h.flow.Flush();
    }
    // The level starts running: the player's and the tips' start, then
    // the in-game tips.
    void StartGame() {
        h.flow.Send("PlayerAI", "onInitializePlayer", {Arg::Number(1)}, h.player);
        h.flow.Flush();
        running = true;
        h.flow.Send("PlayerAI", "onStart", {}, h.player);
        h.Send("onStart");
        h.Send("onChangeGameState", {Arg::Number(0)});
    }
    void GameOver() {
        running = false;
        h.flow.Send("PlayerAI", "onGameOver", {}, h.player);
        h.Send("onGameOver");
    }
    void Pause() {
        running = false;
        h.Send("onSetPause", {Arg::Boolean(true)});
    }
    // The level is cleared: the player user goes, the in-game HUD's models
    // leave the main user; the next game from the menus makes them again.
    void BackToTheMenus() {
        h.Send("onStop");
        h.flow.RunAs("MainAI", [] {
            const Value main = OVXX::application.getUserAt(OVXX::N(0));
            OVXX::application.destroyUser(OVXX::application.getUserAt(OVXX::N(1)));
            OVXX::user.removeAIModel(main, OVXX::S(kHUDTipsTutoManager));
        });
        Play(5.0f);
        h.flow.Attach(kHUDTipsTutoManager);
        h.player = h.flow.AddUser(1);
        h.flow.Attach("PlayerAI", h.player);
    }
    // The level is put back for another attempt, its users and models kept.
    void Restart() {
        h.flow.Send("PlayerAI", "onReset", {}, h.player);
        h.Send("onReset");
        Play(0.5f);
    }

    // The tip on screen every half second of a game's first 40 s, the game
    // started first: W the welcome tip, U the idle tip, - none.
    std::string Watch() {
        StartGame();
        std::string shown;
        for (int i = 0; i < 80; ++i) {
            Play(0.5f);
            const float index = h.flow.Number(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex");
            shown += index == 0.0f ? 'W' : index == 8.0f ? 'U' : index == -1.0f ? '-' : '?';
        }
        return shown;
    }

    TipsHost h;
    bool running = false;
};

}  // namespace

// A first game shows the welcome tip first and the idle tip once the player
// has not touched the screen for 20 s of play; every later game does the
// same, whether it comes from the menus (after the results or the pause
// menu) or from a restart, after an old game in which the player touched the
// screen and then left it alone long enough for the idle tip to show.
TEST(TipsTutoFirstGame, EveryGameStartsWithTheTipsOfAFirstGame) {
    struct Road {
        const char* name;
        void (FirstGameTips::*end)();
        void (FirstGameTips::*next)();
    };
    const Road roads[] = {
        {"the results' Continue, the menus, the campaign", &FirstGameTips::GameOver, &FirstGameTips::BackToTheMenus},
        {"the pause menu's Main menu, the menus", &FirstGameTips::Pause, &FirstGameTips::BackToTheMenus},
        {"the game over's Restart", &FirstGameTips::GameOver, &FirstGameTips::Restart},
        {"the pause menu's Restart", &FirstGameTips::Pause, &FirstGameTips::Restart},
    };
    // The welcome tip at the first poll (4 s) and again at the third (12 s),
    // the idle tip at the fifth (20 s without a touch), then the welcome tip
    // queued behind it.
    const std::string firstGame = "--------WWWWWWWWWWWW----WWWWWWWWWWWW----UUUUUUUUUUUUWWWWWWWWWWWW--------WWWWWWWW";
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        FirstGameTips game;
        EXPECT_EQ(game.Watch(), firstGame);
        // The old game goes on, the player touches the screen once more,
        // then it ends and the road leads to the next game.
        game.Tap();
        game.Play(10.0f);
        (game.*road.end)();
        game.Play(2.0f);
        game.Tap();
        (game.*road.next)();
        EXPECT_EQ(game.Watch(), firstGame);
    }
}
