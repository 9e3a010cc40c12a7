// MusicAI: its tables, the sound-name index and the two launch handlers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "ingame/MusicAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

// The model is attached and ticked, but onStart is not sent and no scene is put on the user. A
// test that needs the sound index builds it or sends onStart itself.
class MusicModel : public ::testing::Test {
protected:
    void SetUp() override {
        flow.Attach(kMusicAI);
        flow.Tick();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kMusicAI, handler, arguments);
        flow.Flush();
    }
    // Calls the method directly, without a handler around it, so a trace of the build holds
    // nothing else. RunAs makes the local MusicAI work on the attached model's variables.
    void BuildIndex() {
        flow.RunAs(kMusicAI, [] {
            MusicAI model;
            model.buildSoundIndex();
        });
    }
    // The index's entries as "name=index", in the hashtable's key order.
    Texts Entries() {
        // The order is the hashtable's own and not the order of adding, so callers sort both sides
        // before they compare.
        Texts entries;
        flow.RunAs(kMusicAI, [&] {
            MusicAI model;
            const OVXX::AIVariable index = model.GetVariable(OVXX::S("htSoundIndex"));
            const int size = static_cast<int>(OVXX::hashtable.getSize(index).ToNumber());
            for (int i = 0; i < size; ++i) {
                const OVXX::AIVariable at = OVXX::N(static_cast<float>(i));
                entries.push_back(std::string(OVXX::hashtable.getKeyAt(index, at).ToString()) + "=" +
                                  std::to_string(static_cast<int>(OVXX::hashtable.getAt(index, at).ToNumber())));
            }
        });
        return entries;
    }

    FlowModelHost flow;
};

// Each number is the sound's place in the bank and is what reaches the HUD calls. A name moved
// here without moving its sound in the bank would play the wrong one.
const Texts kBankOrder = {"PartyBegin=0",          "NewWave=1",         "EndlessFinish=2",    "EndlessFinishLoop=3",
                          "MissionWin=4",          "MissionWinLoop=5",  "MissionLoose=6",     "MissionLooseLoop=7",
                          "MiniGameAlert=8",       "MiniGameSuccess=9", "MiniGameLoose=10",   "NewHighScore=11",
                          "StartAtmosphere01=12",  "ToAtmosphere01=13", "ToAtmosphere02=14",  "ToAtmosphere03=15",
                          "Menu_Select=16",        "Menu_Move=17",      "Menu_Transition=18", "Multiplier=19",
                          "MultiplierSubtitle=20", "ScoreAnimation=21", "StartButton=22"};

// Works on a copy, so kBankOrder keeps the bank order that the comparison of the add calls relies
// on.
Texts Sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace

TEST(MusicModelDeclaration, TablesHoldEveryHandlerAndVariable) {
    ExpectModelTables<MusicAI>({0, 14, 10});
}

TEST_F(MusicModel, SoundIndexFollowsTheBankOrder) {
    // Tracing starts before the build so that the emptying call is caught as well.
    flow.TraceSlots({ScriptAPI::Slot::hashtable_empty, ScriptAPI::Slot::hashtable_add});
    BuildIndex();
    // Emptied first, then one add per name in bank order ("empty",
    // "PartyBegin=0", ...).
    Texts expected = {"empty"};
    expected.insert(expected.end(), kBankOrder.begin(), kBankOrder.end());
    Texts calls;
    for (const std::string& line : flow.TraceTexts("call ")) {
        if (line.rfind("call hashtable.empty(", 0) == 0) {
            calls.push_back("empty");
            continue;
        }
        // "call hashtable.add(h:11, s:PartyBegin, n:0)"
        const size_t name = line.find(", s:") + 4;
        // The index begins 4 characters after ", n:" is found and ends before the closing bracket.
        // The sample line above thus gives "PartyBegin=0".
        const size_t index = line.find(", n:", name);
        calls.push_back(line.substr(name, index - name) + "=" + line.substr(index + 4, line.size() - index - 5));
    }
    // The calls are compared unsorted because their order is under test; the stored entries are
    // compared sorted.
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Sorted(Entries()), Sorted(kBankOrder));
}

// The index is the model's own table: the bank's resource names (the
// sample pack's "UI_PartyBegin"...) are never read, so a bank of other
// names still plays by these.
TEST_F(MusicModel, SoundIndexIsTheModelsTableWhateverTheBankNames) {
    flow.TraceSlots({ScriptAPI::Slot::hud_getSoundName, ScriptAPI::Slot::hud_getSoundBankName});
    Send("onStart");
    // The text is a common prefix of both traced calls, so one check covers reading a sound's name
    // and reading the bank's name.
    EXPECT_EQ(flow.TraceTexts("call hud.getSound"), Texts{});
    EXPECT_EQ(Sorted(Entries()), Sorted(kBankOrder));
}

TEST_F(MusicModel, SecondBuildEmptiesFirstAndKeepsNoStrayEntry) {
    BuildIndex();
    // The stray name is not one the build adds, so adding the names again would not overwrite it.
    // It can go only if the table is emptied.
    flow.RunAs(kMusicAI, [] {
        MusicAI model;
        OVXX::hashtable.add(model.GetVariable(OVXX::S("htSoundIndex")), OVXX::S("Stray"), OVXX::N(99.0f));
    });
    BuildIndex();
    EXPECT_EQ(Sorted(Entries()), Sorted(kBankOrder));
}

TEST_F(MusicModel, LaunchInGameTakesTheNightFlagAndResetsTheAtmosphere) {
    // A value other than 0 is set before each launch, so the reset is visible.
    flow.SetVar(kMusicAI, "nAtmosphereLaunch", Arg::Number(3));
    Send("onLaunchInGame", {Arg::Boolean(true)});
    EXPECT_EQ(flow.Var(kMusicAI, "bIsNight"), "b:1");
    EXPECT_EQ(flow.Var(kMusicAI, "nAtmosphereLaunch"), "n:0");

    // A nil flag reads as day.
    flow.SetVar(kMusicAI, "nAtmosphereLaunch", Arg::Number(2));
    // The flag is still true from the launch above. A nil argument therefore has to write false
    // and not just leave the flag as it was.
    Send("onLaunchInGame", {Arg::Nil()});
    EXPECT_EQ(flow.Var(kMusicAI, "bIsNight"), "b:0");
    EXPECT_EQ(flow.Var(kMusicAI, "nAtmosphereLaunch"), "n:0");
}

TEST_F(MusicModel, LaunchBoatGameSetsAndClearsTheHarbourFlag) {
    Send("onLaunchBoatGame", {Arg::Boolean(true)});
    EXPECT_EQ(flow.Var(kMusicAI, "bIsHarbor"), "b:1");
    // Sent while the flag is true, so the handler must store its argument and not merely set the
    // flag.
    Send("onLaunchBoatGame", {Arg::Boolean(false)});
    EXPECT_EQ(flow.Var(kMusicAI, "bIsHarbor"), "b:0");
}
