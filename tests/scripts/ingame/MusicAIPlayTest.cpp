// MusicAI at play: the track of each game phase, the stored volumes, the
// atmosphere level, stop, pause and resume, the pause of the game and the
// interface sounds of the main user's HUD bank.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "SDK/OVXXSDK.h"
#include "ingame/MusicAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// Logged looks for these as substrings of the log lines, so they have to match the model's
// warnings letter for letter.
constexpr const char* kNoScene = "Error user 0 hasn't any scene -> MusicAI";
constexpr const char* kBadState = "Error with the game state in MusicAI";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// MusicAI on user 0, whose scene is the host scene; the stored volumes
// come from `stored` (a missing name reads nil); music and HUD sound calls
// are traced; hud.isSoundPlaying answers `playing` and
// music.getPlaybackProgress `progress`.
class MusicAIPlay : public ::testing::Test {
protected:
    // The order matters: the object brings the scene into being, the scene goes on user 0, and
    // only then does the model attach and take its first tick. ClearTrace comes last, so a test
    // starts with an empty trace.
    void SetUp() override {
        // The host scene exists once it holds an object.
        flow.AddSceneObject(900);
        scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        ASSERT_NE(scene, nullptr);
        flow.MainUser()->SetScene(scene);
        flow.Attach(kMusicAI);
        flow.Tick();
        // The lookup runs at each call, so a test can change or erase an entry of `stored` between
        // two sends and the next handler reads the new value.
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* a, Value* r) {
            const std::string name = count > 1 && a[1].type == Value::kTypeString ? a[1].ToString() : "";
            const auto found = stored.find(name);
            r[0] = found != stored.end() ? OVXX::N(found->second) : OVXX::kNil;
            return 1;
        });
        // The second argument is the sound's index in the bank. A call with fewer than two
        // arguments is answered false.
        flow.OverrideSlot(Slot::hud_isSoundPlaying, [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::B(count > 1 && playing.count(static_cast<int>(a[1].ToNumber())) != 0);
            return 1;
        });
        flow.OverrideSlot(Slot::music_getPlaybackProgress, [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(progress);
            return 1;
        });
        // The two queries overridden above are not traced, so Calls() lists what the model
        // commands and not what it asks. Expected lists can therefore be exact.
        flow.TraceSlots({Slot::music_play, Slot::music_stop, Slot::music_pause, Slot::music_resume,
                         Slot::music_setVolume, Slot::hud_setSoundBank, Slot::hud_playSound, Slot::hud_stopSound,
                         Slot::hud_pauseSound, Slot::hud_resumeSound});
        flow.ClearTrace();
    }
    // Runs before the members are destroyed, so user 0 no longer refers to the scene when `flow`
    // goes.
    void TearDown() override { flow.MainUser()->SetScene(nullptr); }

    // Flushes straight after the send, so the trace, log and variables can be checked on the next
    // line of a test.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kMusicAI, handler, arguments);
        flow.Flush();
    }
    // The traced calls with the scene's handle written "scene" and the main
    // user "u0".
    Texts Calls() {
        // Handle numbers are not fixed, so the first argument of a music call is replaced: "call
        // music.play(h:5, n:0, n:2)" becomes "call music.play(scene, n:0, n:2)". HUD calls pass
        // through as traced. The trace is cleared at the end, so each use returns just the calls
        // since the last one.
        Texts calls;
        for (std::string line : flow.TraceTexts("call ")) {
            const size_t open = line.find('(');
            const size_t comma = line.find(", ", open);
            if (line.rfind("call music.", 0) == 0 && open != std::string::npos) {
                line = line.substr(0, open + 1) + "scene" +
                       (comma == std::string::npos ? std::string(")") : line.substr(comma));
            }
            calls.push_back(line);
        }
        flow.ClearTrace();
        return calls;
    }
    // Counts log lines that contain the text. Nothing in this fixture clears the log, so the count
    // grows over a whole test; loops have to compare it with a count taken beforehand.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Reads the list inside RunAs so that MusicAI reaches the attached model's variables. The
    // length comes from the table itself, so comparing the result also checks how many items there
    // are.
    Texts PausedItems() {
        Texts items;
        flow.RunAs(kMusicAI, [&] {
            MusicAI model;
            const Value list = model.GetVariable(OVXX::S("tPausedSound"));
            const int size = static_cast<int>(OVXX::table.getSize(list).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(OVXX::table.getAt(list, OVXX::N(static_cast<float>(i))).IsTrue() ? "1" : "0");
            }
        });
        return items;
    }
    // onStart sets nPlayer to 0 and gives the HUD its sound bank. The trace is cleared so that the
    // bank call does not show up in a test's first Calls().
    void Start() {
        Send("onStart");
        flow.ClearTrace();
    }

    FlowModelHost flow;
    Scene* scene = nullptr;
    // Most expected numbers derive from these: music plays at 0.5, or at 0.5 * 30 / 100 = 0.15
    // during a pause, and effects at 0.4 * 255 = 102.
    std::map<std::string, float> stored = {{"nVolumeMusic", 0.5f}, {"nVolumeSFX", 0.4f}};
    std::set<int> playing;
    float progress = 0.25f;
};

}  // namespace

TEST_F(MusicAIPlay, EachGameStatePlaysItsTrackAtTheStoredVolume) {
    struct Row {
        Arg state;
        bool night;
        int track;  // -1: nothing played, the warning logged
    };
    // Night changes the track for InGame (2 to 6) and Harbor (7 to 8) but not for Menu. State
    // names match exactly: a lower-case "ingame" or a trailing space is refused like a number, nil
    // or a boolean.
    const std::vector<Row> rows = {
        {Arg::Text("Menu"), false, 0},    {Arg::Text("Menu"), true, 0},     {Arg::Text("InGame"), false, 2},
        {Arg::Text("InGame"), true, 6},   {Arg::Text("Harbor"), false, 7},  {Arg::Text("Harbor"), true, 8},
        {Arg::Text("GameOver"), true, 1}, {Arg::Text("ingame"), false, -1}, {Arg::Text("Menu "), false, -1},
        {Arg::Number(0), false, -1},      {Arg::Nil(), false, -1},          {Arg::Boolean(true), false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state.kind == Arg::kText ? row.state.text : "kind " + std::to_string(row.state.kind));
        SCOPED_TRACE(row.night ? "night" : "day");
        flow.SetVar(kMusicAI, "bIsNight", Arg::Boolean(row.night));
        // Earlier rows may have logged the same warning, so each row checks the growth of the
        // count and not its value.
        const int before = Logged(kBadState);
        Send("onPlayMusic", {row.state});
        if (row.track < 0) {
            EXPECT_EQ(Calls(), Texts{});
            EXPECT_EQ(Logged(kBadState), before + 1);
        } else {
            // The track starts first and its volume is set second, both with a time of 2.
            EXPECT_EQ(Calls(), (Texts{"call music.play(scene, n:" + std::to_string(row.track) + ", n:2)",
                                      "call music.setVolume(scene, n:0.5, n:2)"}));
            EXPECT_EQ(Logged(kBadState), before);
        }
    }
}

TEST_F(MusicAIPlay, VolumesComeFromTheStoredSettings) {
    // A stored 0 starts nothing; a missing value plays at 0.7.
    stored["nVolumeMusic"] = 0.0f;
    Send("onPlayMusic", {Arg::Text("Menu")});
    EXPECT_EQ(Calls(), Texts{});
    stored.erase("nVolumeMusic");
    Send("onPlayMusic", {Arg::Text("GameOver")});
    EXPECT_EQ(Calls(), (Texts{"call music.play(scene, n:1, n:2)", "call music.setVolume(scene, n:0.7, n:2)"}));

    // A non-finite stored volume reaches the music player, which refuses
    // it; the model goes on.
    stored["nVolumeMusic"] = kNaN;
    // NaN is not stopped by the check that keeps a stored 0 silent, so both calls are made and the
    // volume is traced as nan.
    Send("onPlayMusic", {Arg::Text("Menu")});
    EXPECT_EQ(Calls(), (Texts{"call music.play(scene, n:0, n:2)", "call music.setVolume(scene, n:nan, n:2)"}));
    stored["nVolumeMusic"] = std::numeric_limits<float>::infinity();
    Send("onPlayMusic", {Arg::Text("Menu")});
    // Just the number of calls is checked here, which leaves open how infinity is written in the
    // trace.
    EXPECT_EQ(Calls().size(), 2u);

    // Without a scene on user 0 nothing plays and the warning says why.
    flow.MainUser()->SetScene(nullptr);
    // A usable volume is put back first, so the missing scene is the one reason left for silence.
    stored["nVolumeMusic"] = 0.5f;
    Send("onPlayMusic", {Arg::Text("Menu")});
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Logged(kNoScene), 1);
}

TEST_F(MusicAIPlay, SetVolumeReappliesTheStoredVolumeAndStartsTheMenuTrackWhenSilent) {
    // nFadeTime 1 and nPauseVolume 30 are the reviewed defaults.
    struct Row {
        bool paused;
        float progress;
        Texts calls;
    };
    // The first call reapplies the volume over 1 s: 0.5 when running, 0.15 when paused. At
    // progress 0 the menu track follows with the same two calls as onPlayMusic, so even the paused
    // row ends at the full 0.5.
    const std::vector<Row> rows = {
        {false, 0.25f, {"call music.setVolume(scene, n:0.5, n:1)"}},
        {true, 0.25f, {"call music.setVolume(scene, n:0.15, n:1)"}},
        {false,
         0.0f,
         {"call music.setVolume(scene, n:0.5, n:1)", "call music.play(scene, n:0, n:2)",
          "call music.setVolume(scene, n:0.5, n:2)"}},
        {true,
         0.0f,
         {"call music.setVolume(scene, n:0.15, n:1)", "call music.play(scene, n:0, n:2)",
          "call music.setVolume(scene, n:0.5, n:2)"}},
        // Only exactly 0 counts as silent.
        {false, 0.001f, {"call music.setVolume(scene, n:0.5, n:1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.paused ? "paused" : "running") + " at " + std::to_string(row.progress));
        // The pause flag belongs to another model, PauseAI, so the host answers for it instead of
        // attaching that model.
        flow.AnswerVariable("PauseAI", "bIsPaused", Arg::Boolean(row.paused));
        progress = row.progress;
        Send("onSetVolume");
        EXPECT_EQ(Calls(), row.calls);
    }

    // A stored 0 still sets volume 0 but starts no track.
    flow.AnswerVariable("PauseAI", "bIsPaused", Arg::Boolean(false));
    stored["nVolumeMusic"] = 0.0f;
    // Progress 0 would start the menu track, so the single call below shows that the stored 0 is
    // what holds it back.
    progress = 0.0f;
    Send("onSetVolume");
    EXPECT_EQ(Calls(), (Texts{"call music.setVolume(scene, n:0, n:1)"}));

    flow.MainUser()->SetScene(nullptr);
    Send("onSetVolume");
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Logged(kNoScene), 1);
}

TEST_F(MusicAIPlay, FadeSoundUsesTwoSecondsAndAHundredWhenNothingIsStored) {
    Send("onFadeSound");
    EXPECT_EQ(Calls(), (Texts{"call music.setVolume(scene, n:0.5, n:2)"}));
    stored.erase("nVolumeMusic");
    Send("onFadeSound");
    EXPECT_EQ(Calls(), (Texts{"call music.setVolume(scene, n:100, n:2)"}));
    // One line over both sends: the first had a stored value and logged nothing, the second had
    // none.
    EXPECT_EQ(Logged("[UserSettings] Sauvegarde corrompue! A debugguer"), 1);
    flow.MainUser()->SetScene(nullptr);
    Send("onFadeSound");
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Logged(kNoScene), 1);
}

// The level rises when the count is above tNextAtmos[level] and falls when it is at or below
// tPreviousAtmos[level - 1]. The gap between the two keeps the music from flipping: a count of 4
// holds level 0 as well as level 1. The track played is 2 + level.
TEST_F(MusicAIPlay, AtmosphereMovesOneLevelACallWithHysteresis) {
    // tNextAtmos (5, 10, 15), tPreviousAtmos (3, 8): three levels.
    const Texts toLevel1 = {"call music.stop(scene, n:2)", "call music.play(scene, n:3, n:2)",
                            "call music.setVolume(scene, n:0.5, n:2)"};
    const Texts toLevel0 = {"call music.stop(scene, n:2)", "call music.play(scene, n:2, n:2)",
                            "call music.setVolume(scene, n:0.5, n:2)"};
    struct Step {
        float count;
        int level;
        Texts calls;
    };
    // The model keeps its level from one step to the next, so the rows depend on their order. From
    // level 0, 5 is not above 5 and nothing happens; 6 rises to 1; 3 falls back. A count of 20
    // passes both thresholds yet needs two calls to reach level 2. NaN fails every comparison and
    // leaves the level alone.
    const std::vector<Step> steps = {
        {0, 0, {}},
        {5, 0, {}},
        {6, 1, toLevel1},
        {7, 1, {}},
        {3, 0, toLevel0},
        {20, 1, toLevel1},
        {20,
         2,
         {"call music.stop(scene, n:2)", "call music.play(scene, n:4, n:2)",
          "call music.setVolume(scene, n:0.5, n:2)"}},
        // Level N - 1 never rises; 9 is above its falling threshold 8.
        {100, 2, {}},
        {9, 2, {}},
        {kNaN, 2, {}},
        {8,
         1,
         {"call music.stop(scene, n:2)", "call music.play(scene, n:3, n:2)",
          "call music.setVolume(scene, n:0.5, n:2)"}},
        {4, 1, {}},
        {-5, 0, toLevel0},
        {-5, 0, {}},
        {kNaN, 0, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ": " + std::to_string(steps[i].count));
        Send("onUpdateAtmosphere", {Arg::Number(steps[i].count)});
        EXPECT_EQ(Calls(), steps[i].calls);
        // The level is checked on silent steps too, so a change of level without a change of track
        // would be caught.
        EXPECT_EQ(flow.Number(kMusicAI, "nAtmosphereLaunch"), static_cast<float>(steps[i].level));
    }

    // The harbour freezes the level.
    Send("onLaunchBoatGame", {Arg::Boolean(true)});
    // The steps end at level 0, where a count of 50 would normally rise to 1. Silence and an
    // unchanged level therefore come from the harbour flag.
    Send("onUpdateAtmosphere", {Arg::Number(50)});
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(flow.Number(kMusicAI, "nAtmosphereLaunch"), 0.0f);
}

// Just the falling thresholds are emptied. Rising still works from tNextAtmos, which is how the
// test gets to level 1 before it tries to fall.
TEST_F(MusicAIPlay, AnEmptyFallingTableNeverLetsTheLevelFall) {
    flow.RunAs(kMusicAI, [] {
        MusicAI model;
        OVXX::table.empty(model.GetVariable(OVXX::S("tPreviousAtmos")));
    });
    Send("onUpdateAtmosphere", {Arg::Number(6)});
    EXPECT_EQ(flow.Number(kMusicAI, "nAtmosphereLaunch"), 1.0f);
    // Drops the calls made by the rise, so the last check sees those of the second update alone.
    Calls();
    // With the table filled, 0 would be at or below the threshold 3 and the level would fall.
    Send("onUpdateAtmosphere", {Arg::Number(0)});
    EXPECT_EQ(flow.Number(kMusicAI, "nAtmosphereLaunch"), 1.0f);
    EXPECT_EQ(Calls(), Texts{});
}

TEST_F(MusicAIPlay, StopPauseAndResumeTakeTwoSecondsForNilOrFalse) {
    struct Row {
        const char* handler;
        const char* call;
    };
    const std::vector<Row> handlers = {
        {"onStopMusic", "music.stop"}, {"onPauseMusic", "music.pause"}, {"onResumeMusic", "music.resume"}};
    struct Fade {
        Arg argument;
        const char* passed;
    };
    // Nil and false stand for "not given" and become 2. The number 0 is a real argument and is
    // passed on as 0, so a test for a missing time must not treat it as absent.
    const std::vector<Fade> fades = {
        {Arg::Nil(), "n:2"}, {Arg::Boolean(false), "n:2"}, {Arg::Number(0), "n:0"}, {Arg::Number(0.5f), "n:0.5"}};
    Start();
    for (const Row& row : handlers) {
        for (const Fade& fade : fades) {
            SCOPED_TRACE(std::string(row.handler) + " " + fade.passed);
            Send(row.handler, {fade.argument});
            EXPECT_EQ(Calls(), Texts{std::string("call ") + row.call + "(scene, " + fade.passed + ")"});
        }
    }

    // They address user nPlayer: one without a scene, or none, is left alone.
    flow.AddUser(1);
    // User 1 exists but was given no scene; user 7 was never added. Both cases have to end without
    // a call.
    for (float player : {1.0f, 7.0f}) {
        flow.SetVar(kMusicAI, "nPlayer", Arg::Number(player));
        for (const Row& row : handlers) {
            Send(row.handler, {Arg::Nil()});
        }
        EXPECT_EQ(Calls(), Texts{}) << player;
    }
    // Unlike onPlayMusic, onSetVolume and onFadeSound, these handlers log no warning when the
    // scene is missing.
    EXPECT_EQ(Logged(kNoScene), 0);
}

TEST_F(MusicAIPlay, PauseLowersTheMusicAndHoldsExactlyThePlayingSounds) {
    Start();
    // One item for each sound index from 0 to 22, all cleared by onStart.
    EXPECT_EQ(PausedItems(), Texts(23, "0"));

    // Without a pause first nothing is resumed.
    Send("onLeavePause");
    // The volume is reapplied even when no pause came before; just the resume calls depend on the
    // list.
    EXPECT_EQ(Calls(), (Texts{"call music.setVolume(scene, n:0.5, n:1)"}));

    // The first and last indexes are included, so a loop that misses either end of the list fails
    // here.
    playing = {0, 7, 22};
    Send("onGameIsPaused");
    // The music is lowered first, then the playing sounds are paused in rising index order. Sounds
    // that are not playing get no call.
    EXPECT_EQ(Calls(), (Texts{"call music.setVolume(scene, n:0.15, n:1)", "call hud.pauseSound(u0, n:0)",
                              "call hud.pauseSound(u0, n:7)", "call hud.pauseSound(u0, n:22)"}));
    Texts expected(23, "0");
    expected[0] = expected[7] = expected[22] = "1";
    EXPECT_EQ(PausedItems(), expected);

    // The HUD now reports nothing as playing, so the resume calls below can come from the list
    // alone and not from a new query.
    playing.clear();
    Send("onLeavePause");
    EXPECT_EQ(Calls(), (Texts{"call music.setVolume(scene, n:0.5, n:1)", "call hud.resumeSound(u0, n:0)",
                              "call hud.resumeSound(u0, n:7)", "call hud.resumeSound(u0, n:22)"}));
    // The items stay until the next pause overwrites them.
    EXPECT_EQ(PausedItems(), expected);
    // This pause finds nothing playing and writes 0 over the three old marks; otherwise the next
    // resume would wake sounds that were not paused.
    Send("onGameIsPaused");
    Calls();
    EXPECT_EQ(PausedItems(), Texts(23, "0"));
}

TEST_F(MusicAIPlay, InterfaceSoundsRestartAtTheStoredEffectsVolume) {
    // Sent directly and not through Start(), which would clear the bank call checked on the next
    // line.
    Send("onStart");
    EXPECT_EQ(Calls(), (Texts{"call hud.setSoundBank(u0, s:SoundBank_FX_MainUserSounds)"}));
    EXPECT_EQ(flow.Var(kMusicAI, "nPlayer"), "n:0");
    EXPECT_EQ(flow.Var(kMusicAI, "nAtmosphereLaunch"), "n:0");

    // Stop first, then play once: a playing sound restarts.
    Send("onPlaySound", {Arg::Text("NewWave")});
    // The name gives the index (NewWave is 1) and the stored 0.4 becomes 0.4 * 255 = 102. The stop
    // is sent even though `playing` is empty, so the handler does not ask first.
    EXPECT_EQ(Calls(), (Texts{"call hud.stopSound(u0, n:1)", "call hud.playSound(u0, n:1, n:102, b:0)"}));
    Send("onPlaySound", {Arg::Text("StartButton")});
    EXPECT_EQ(Calls(), (Texts{"call hud.stopSound(u0, n:22)", "call hud.playSound(u0, n:22, n:102, b:0)"}));

    // A missing effects volume plays at 0.7.
    stored.erase("nVolumeSFX");
    Send("onPlaySound", {Arg::Text("PartyBegin")});
    // The fallback is scaled in the same way: 0.7 * 255 = 178.5.
    EXPECT_EQ(Calls(), (Texts{"call hud.stopSound(u0, n:0)", "call hud.playSound(u0, n:0, n:178.5, b:0)"}));

    // Nothing for volume 0, an unknown name or over a video.
    stored["nVolumeSFX"] = 0.0f;
    // The five sends that follow share one check. The volume goes back to 0.4 after the first, so
    // the others are silent for their own reason: an unknown name, the wrong case, nil, or a
    // video.
    Send("onPlaySound", {Arg::Text("NewWave")});
    stored["nVolumeSFX"] = 0.4f;
    Send("onPlaySound", {Arg::Text("Unknown")});
    Send("onPlaySound", {Arg::Text("newwave")});
    Send("onPlaySound", {Arg::Nil()});
    flow.AnswerVariable("VideoManagerAI", "bIsVideoLaunched", Arg::Boolean(true));
    Send("onPlaySound", {Arg::Text("NewWave")});
    EXPECT_EQ(Calls(), Texts{});
    flow.AnswerVariable("VideoManagerAI", "bIsVideoLaunched", Arg::Boolean(false));
    // The same send plays again once the flag is false, which shows that the video alone had
    // silenced it.
    Send("onPlaySound", {Arg::Text("NewWave")});
    EXPECT_EQ(Calls().size(), 2u);

    // A non-finite volume reaches the HUD, whose device plays it silent.
    stored["nVolumeSFX"] = kNaN;
    Send("onPlaySound", {Arg::Text("Menu_Move")});
    EXPECT_EQ(Calls(), (Texts{"call hud.stopSound(u0, n:17)", "call hud.playSound(u0, n:17, n:nan, b:0)"}));

    // Stops: nil, false and unknown names do nothing.
    Send("onStopSound", {Arg::Nil()});
    Send("onStopSound", {Arg::Boolean(false)});
    Send("onStopSound", {Arg::Text("Unknown")});
    EXPECT_EQ(Calls(), Texts{});
    // A known name is stopped by its index whether or not it is playing.
    Send("onStopSound", {Arg::Text("Multiplier")});
    EXPECT_EQ(Calls(), (Texts{"call hud.stopSound(u0, n:19)"}));
}

TEST_F(MusicAIPlay, HostileArgumentsNeverCrashAHandler) {
    Start();
    // There are no expectations on the results: the test passes if each handler in the model's
    // table survives the sweep. Start() comes first so that the handlers run on a started model.
    flow.SweepHandlers(kMusicAI, MusicAI::GetHandlers());
}
