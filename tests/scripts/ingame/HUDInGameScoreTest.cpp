// HUDInGame in play, score: the score label's count-up, blink and sound,
// large scores shortened, the co-operative sum, mentions in and out, and
// the animation-end rules, on the tree its own binders name.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InGameHUDHost.h"
#include "scripts/GameEnums.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;

namespace {

// Expected lines carry the "send u0 " part, while Sent filters on the bare name, so a factory call
// traced with another verb is still returned and breaks the comparison.
constexpr const char* kFactory = "send u0 HUDAnimationFactory.";

// Returns the factory and MusicAI lines in trace order and empties the trace, so each call covers
// only what happened since the one before.
Texts Sent(BoundHUDHost& h) {
    Texts lines;
    for (const std::string& line : h.flow.TraceTexts()) {
        if (line.find("HUDAnimationFactory.") != std::string::npos || line.find("MusicAI.") != std::string::npos) {
            lines.push_back(line);
        }
    }
    h.flow.ClearTrace();
    return lines;
}

}  // namespace

TEST(HUDInGameScoreUpdate, CountsUpBlinksAndAsksForTheSound) {
    BoundHUDHost h;
    // Three different channel values, 10, 20 and 30, so the last three arguments of the blink call
    // show that entries 0 to 2 are passed in order.
    for (int i = 0; i < 3; ++i) {
        h.SetAt("tTextScoreColor", i, N(10.0f * float(i + 1)));
    }
    const std::string t = h.TagAt("tScoreComponents", 0);
    ASSERT_TRUE(h.Exists(t + "Shadow"));
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(1500), Arg::Boolean(true), Arg::Boolean(false)});
    // The order is part of the check: stop what runs on the label, blink, count up the label and
    // then its shadow, and ask for the sound last.
    EXPECT_EQ(Sent(h),
              (Texts{std::string(kFactory) + "onStopHUDAnimation(s:" + t + ")",
                     std::string(kFactory) + "onLaunchHUDAnimationBlinkColor(s:" + t +
                         ", nil, n:1, n:100, n:60, n:20, n:0.1, n:10, n:20, n:30)",
                     std::string(kFactory) + "onLaunchHUDAnimationIncrementScore(s:" + t + ", nil, n:1, n:1500)",
                     std::string(kFactory) + "onLaunchHUDAnimationIncrementScore(s:" + t + "Shadow, nil, n:1, n:1500)",
                     "send u0 MusicAI.onPlaySound(s:ScoreAnimation)"}));
    // The full score is stored with the event and does not wait for the count-up; player 1 uses
    // entry 0.
    EXPECT_EQ(h.At("tPlayersScore", 0), "n:1500");

    // Back to 0: counted down without a sound.
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(0), Arg::Boolean(true), Arg::Boolean(false)});
    const Texts zero = Sent(h);
    // One line fewer than for 1500: the stop, the blink and two count-ups remain, and the sound is
    // dropped although the third argument is still true.
    ASSERT_EQ(zero.size(), 4u);
    EXPECT_EQ(zero[2], std::string(kFactory) + "onLaunchHUDAnimationIncrementScore(s:" + t + ", nil, n:1, n:0)");

    // A label without a shadow: the shadow's count-up is still queued.
    const std::string bare = h.TagAt("tComponentOnPower", 0);
    h.SetAt("tScoreComponents", 0, BoundHUDHost::Joined(bare));
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(20), Arg::Boolean(false), Arg::Boolean(false)});
    const Texts bareLines = Sent(h);
    ASSERT_EQ(bareLines.size(), 4u);
    EXPECT_EQ(bareLines[3],
              std::string(kFactory) + "onLaunchHUDAnimationIncrementScore(s:" + bare + "Shadow, nil, n:1, n:20)");

    // No label: the score is stored, nothing shown, no sound.
    h.SetAt("tScoreComponents", 0, S("Nowhere.Label"));
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(700), Arg::Boolean(true), Arg::Boolean(false)});
    EXPECT_EQ(Sent(h), Texts{});
    EXPECT_EQ(h.At("tPlayersScore", 0), "n:700");
}

// Two ways lead to a text written directly: the fourth argument is true, or the score is at least
// 1e8. Neither starts an animation.
TEST(HUDInGameScoreUpdate, TextsOfImmediateAndLargeScores) {
    struct Case {
        float score;
        bool immediate;
        const char* text;
    };
    // From 1e8 the text is cut into whole millions and thousands without padding: 123004567 gives
    // 123M and 4K, and 1e8 itself gives 100M0K. The case above 1e9 shows millions only, so
    // 1234567890 becomes 1234M. Below 1e8 an immediate score is printed with six significant
    // digits, so 1234567 becomes 1.23457e+06.
    const Case cases[] = {
        {1500.0f, true, "1500"},         {1234567.0f, true, "1.23457e+06"}, {123456789.0f, false, "123M456K"},
        {123004567.0f, false, "123M4K"}, {1234567890.0f, true, "1234M"},    {1e8f, false, "100M0K"},
    };
    BoundHUDHost h;
    const std::string t = h.TagAt("tScoreComponents", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(c.score), Arg::Boolean(false), Arg::Boolean(c.immediate)});
        EXPECT_EQ(h.Text(t), c.text);
        EXPECT_EQ(h.Text(t + "Shadow"), c.text);
        EXPECT_EQ(Sent(h), Texts{});
    }
    // The largest score under 1e8 a script number holds still counts up.
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(99999992.0f), Arg::Boolean(false), Arg::Boolean(false)});
    // Floats are 8 apart just below 1e8, so the next value up is 1e8 itself, which is shortened.
    // The four lines are the stop, the blink and the two count-ups.
    EXPECT_EQ(Sent(h).size(), 4u);
}

TEST(HUDInGameScoreUpdate, CoOperativeShowsTheSumOnTheCommonLabel) {
    BoundHUDHost h({kCoop, 2, false});
    // Var marks a string with a leading "s:", which is cut off to get the component tag.
    const std::string common = h.flow.Var(kHUDInGame, "sScoreCommonLabel").substr(2);
    ASSERT_TRUE(h.Exists(common));
    // Player 2 scores while player 1 has nothing: 0 + 2500. The next event adds player 1's 1000 to
    // the stored 2500, and the label shows 3500.
    h.Send("onUpdateScore", {Arg::Number(2), Arg::Number(2500), Arg::Boolean(false), Arg::Boolean(true)});
    EXPECT_EQ(h.Text(common), "2500");
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(1000), Arg::Boolean(false), Arg::Boolean(true)});
    EXPECT_EQ(h.Text(common), "3500");
}

TEST(HUDInGameScoreMention, InOutAndTheScoreMentionLabel) {
    BoundHUDHost h({kVersus, 2, false});
    const std::string m = h.TagAt("tMentionComponents", 1);
    // Each player has five score entries: player 2's start at 5, and the last of them, 5 + 4 = 9,
    // is the label for the score text.
    const std::string q = h.TagAt("tScoreComponents", 9);
    h.Send("onUpdateMention", {Arg::Number(2), Arg::Text("lbl_combo"), Arg::Text("+500")});
    EXPECT_EQ(Sent(h), (Texts{std::string(kFactory) + "onStopHUDAnimation(s:" + m + ")",
                              std::string(kFactory) + "onLaunchHUDAnimationScale(s:" + m +
                                  ", nil, n:0.225, n:1, n:0, n:20, b:0, n:0, b:1)",
                              std::string(kFactory) + "onLaunchHUDAnimationFade(s:" + m + ", nil, n:0.225, b:0, b:1)",
                              "send u0 MusicAI.onPlaySound(s:MultiplierSubtitle)",
                              std::string(kFactory) + "onLaunchHUDAnimationSinusoidalFade(s:" + q +
                                  ", nil, n:0.225, b:0, nil, n:0.225, b:1)"}));
    // The mention text goes through localization, while the score text is shown as sent.
    EXPECT_EQ(h.Text(m), "loc:lbl_combo");
    EXPECT_EQ(h.Text(q), "+500");

    // Two empty texts: the exit animation, the label emptied, the fade
    // still played, no sound.
    h.Send("onUpdateMention", {Arg::Number(2), Arg::Text(""), Arg::Text("")});
    // The exit has its own numbers: 0.15 instead of 0.225, and false as the last fade argument.
    // This fade also names HUDInGame where the entry fade passes nil.
    EXPECT_EQ(Sent(h),
              (Texts{std::string(kFactory) + "onStopHUDAnimation(s:" + m + ")",
                     std::string(kFactory) + "onLaunchHUDAnimationScale(s:" + m +
                         ", nil, n:0.15, n:0.1, n:0, n:1, b:0, n:0, b:1)",
                     std::string(kFactory) + "onLaunchHUDAnimationFade(s:" + m + ", s:HUDInGame, n:0.15, b:0, b:0)",
                     std::string(kFactory) + "onLaunchHUDAnimationSinusoidalFade(s:" + q +
                         ", nil, n:0.225, b:0, nil, n:0.225, b:1)"}));
    EXPECT_EQ(h.Text(q), "");

    // No score text: emptied, no fade.
    h.SetText(q, "old");
    h.Send("onUpdateMention", {Arg::Number(2), Arg::Text(""), Arg::Nil()});
    // Nil differs from an empty text: both empty the label, but nil leaves out the sinusoidal
    // fade, so only the stop, scale and fade lines are sent.
    EXPECT_EQ(Sent(h).size(), 3u);
    EXPECT_EQ(h.Text(q), "");

    // No mention label: the whole event is ignored.
    h.SetText(q, "kept");
    h.SetAt("tMentionComponents", 1, S("Nowhere.Mention"));
    // A nil score text would empty q, as just above, so "kept" shows that the event stopped before
    // it reached the score label.
    h.Send("onUpdateMention", {Arg::Number(2), Arg::Text("lbl_combo"), Arg::Nil()});
    EXPECT_EQ(Sent(h), Texts{});
    EXPECT_EQ(h.Text(q), "kept");
}

// Each event names a component and the animation that ended, and the pair decides what is reset: a
// text is emptied, a component hidden or an opacity changed.
TEST(HUDInGameScoreAnimationEnd, FirstMatchingRuleApplies) {
    BoundHUDHost h({kVersus, 2, false});
    const std::string mention = h.TagAt("tMentionComponents", 0);
    const std::string c1 = h.TagAt("tScoreComponents", 2);
    const std::string loaded = h.TagAt("tUltiReadyComponents", 0);
    const std::string qte = h.TagAt("tComponentQTELabel", 0);
    const std::string ready = "Hud.InGameHud_ContainerPct_A1P1Ready";
    h.SetText(mention, "Great");
    h.SetText(c1, "x3");
    // Neither 0 nor 255, so the return to full opacity at the end can be seen.
    h.SetOpacity(ready, 40.0f);

    h.Send("onHUDAnimationEnd", {Arg::Text(mention), Arg::Text("Fade")});
    EXPECT_EQ(h.Text(mention), "");
    h.Send("onHUDAnimationEnd", {Arg::Text(c1), Arg::Text("LinearScale")});
    // The animation name matters too: the same label keeps its text after LinearScale and loses it
    // after Translate.
    EXPECT_EQ(h.Text(c1), "x3");
    h.Send("onHUDAnimationEnd", {Arg::Text(c1), Arg::Text("Translate")});
    EXPECT_EQ(h.Text(c1), "");
    h.Send("onHUDAnimationEnd", {Arg::Text(loaded), Arg::Text("SinusoidalFade")});
    EXPECT_FALSE(h.Visible(loaded));
    h.Send("onHUDAnimationEnd", {Arg::Text(qte), Arg::Text("SinusoidalFade")});
    EXPECT_EQ(h.Opacity(qte), 0.0f);
    h.Send("onHUDAnimationEnd", {Arg::Text(ready), Arg::Text("SinusoidalFade")});
    EXPECT_FALSE(h.Visible(ready));
    EXPECT_EQ(h.Opacity(ready), 255.0f);
}

// The last character of the tag is the sender's number, and the other player's components change.
// Each player has four entries in tMalusWaveComponents: player 2's start at 4, so the container is
// 4 + 1, the wait container 4 + 2 and the level label 4 + 3.
TEST(HUDInGameScoreAnimationEnd, MalusEndsShowTheReceiversComponents) {
    BoundHUDHost h({kVersus, 2, false});
    h.SetAt("tMalusWaveDifficulty", 0, S("X 3"));
    h.SetAt("tMalusWaveDifficulty", 1, S("X 5"));
    const std::string voyager1 = "HUDInGameMulti.MalusVoyager_P1";
    // Sent by player 1, received by player 2: the send-malus container is
    // hidden, so the level label takes player 1's difficulty.
    const std::string send2 = h.TagAt("tMalusWaveComponents", 5);
    const std::string wait2 = h.TagAt("tMalusWaveComponents", 6);
    const std::string level2 = h.TagAt("tMalusWaveComponents", 7);
    // Both start hidden, so that being visible afterwards comes from the event.
    h.SetVisible(send2, false);
    h.SetVisible(level2, false);
    h.Send("onHUDAnimationEnd", {Arg::Text(voyager1), Arg::Text("Translate")});
    EXPECT_EQ(h.Text(level2), "X 3");
    EXPECT_TRUE(h.Visible(level2));
    EXPECT_TRUE(h.Visible(send2));
    // Again with the container shown: the wait container appears.
    h.SetVisible(wait2, false);
    // The first event left the container visible, and that state selects the other path for the
    // same event.
    h.Send("onHUDAnimationEnd", {Arg::Text(voyager1), Arg::Text("Translate")});
    EXPECT_TRUE(h.Visible(wait2));

    // Sent by player 2: player 1's components with difficulty [1].
    const std::string send1 = h.TagAt("tMalusWaveComponents", 1);
    const std::string level1 = h.TagAt("tMalusWaveComponents", 3);
    h.SetVisible(send1, false);
    h.Send("onHUDAnimationEnd", {Arg::Text("HUDInGameMulti.MalusVoyager_P2"), Arg::Text("Translate")});
    EXPECT_EQ(h.Text(level1), "X 5");

    // A missing container, and a tag without a final digit, log its tag.
    h.SetAt("tMalusWaveComponents", 5, S("Nowhere.Send"));
    h.Send("onHUDAnimationEnd", {Arg::Text(voyager1), Arg::Text("Translate")});
    EXPECT_EQ(h.Logged("No Component found with name :"), 1);
    EXPECT_EQ(h.Logged("Nowhere.Send"), 1);
    h.Send("onHUDAnimationEnd", {Arg::Text("Malus"), Arg::Text("Translate")});
    // The count adds up over the test: one from the missing container and one from this tag.
    EXPECT_EQ(h.Logged("No Component found with name :"), 2);
}
