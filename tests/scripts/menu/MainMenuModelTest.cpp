// The main menu model: its tables and binding, its defaults, the handlers
// that are not built yet, the loading screen's close and the hostile
// argument sweep.

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "MainMenuHost.h"
#include "support/MenuSaves.h"
#include "support/ModelTables.h"

using namespace main_menu_test;

namespace {

// Holds the MainMenuAI model to a written list of its variables and then exercises it as a running
// model. The list is compared entry by entry with the descriptor table, where an entry with an
// empty name marks the end, and a second test looks the same names up through the engine. The
// remaining tests each build a MainMenuHost, send handlers or set variables through its flow, and
// read variables, trace and log back. A sent handler needs a tick or a flush before its effect is
// read.
struct VariableType {
    const char* name;
    u32 type;
};

// The variables in declaration order with their type codes.
constexpr VariableType kVariables[] = {
    {"nSpeedX", 1},
    {"nSpeedY", 1},
    {"tArcanes", 4},
    {"bDemoMode", 3},
    {"bIsLoading", 3},
    {"tPowerName", 4},
    {"bIsScrolling", 3},
    {"nChosenTower", 1},
    {"nMultiOffset", 1},
    {"tConsumables", 4},
    {"tTowerOffset", 4},
    {"bIsInMainMenu", 3},
    {"htArcaneLocked", 6},
    {"nMainMenuState", 1},
    {"nTotalTimeAnim", 1},
    {"sChosenControl", 2},
    {"sChosenMission", 2},
    {"sChosenPassive", 2},
    {"tChosenArcanes", 4},
    {"nCurrentPassive", 1},
    {"tUsablePassives", 4},
    {"bHidePassiveMenu", 3},
    {"nCurrentTimeAnim", 1},
    {"sChosenMultiMode", 2},
    {"sLastTowerChosen", 2},
    {"sRecommandedPack", 2},
    {"sChosenConsumable", 2},
    {"nCurrentConsumable", 1},
    {"tActionsParameters", 4},
    {"bHideConsumableMenu", 3},
    {"bPlayer1WasSignedIn", 3},
    {"tArcanesEndPosition", 4},
    {"bInCarouselAnimation", 3},
    {"bWaitForSecondPlayer", 3},
    {"bSecondPlayerChoosing", 3},
    {"nLastMissionAvailable", 1},
    {"sPreviousScreenTablet", 2},
    {"tCurrentCarouselIndex", 4},
    {"tConsuActionsParameters", 4},
    {"tCarouselActionsParameters", 4},
    {"nBaseSizeXOfRecommandedItem", 1},
    {"nBaseSizeYOfRecommandedItem", 1},
    {"sButtonToGetBackFromArcaneMenu", 2},
    {"sContainerToGetBackFromConsoMenu", 2},
    {"sContainerToGetBackFromArcaneMenu", 2},
    {"sContainerToGetBackFromPassiveMenu", 2},
};

}  // namespace

TEST(MainMenuModel, TablesHoldEveryVariableAndHandlerAndNoState) {
    // The last count, 46, equals the number of rows in kVariables; adding or removing a variable
    // means changing both.
    ExpectModelTables<MainMenuAI>({0, 21, 46});
    const OVXX::VariableDescriptor* variables = MainMenuAI::GetVariables();
    size_t i = 0;
    // Stops at the empty name or at the end of the list, whichever comes first, so neither array
    // is read past its end.
    for (; variables[i].name[0] != '\0' && i < std::size(kVariables); ++i) {
        EXPECT_STREQ(variables[i].name, kVariables[i].name) << i;
        EXPECT_EQ(variables[i].type, kVariables[i].type) << variables[i].name;
    }
    // The index gets this far only if the model's table has at least as many entries as the list;
    // a shorter one ends the loop early and fails here.
    EXPECT_EQ(i, std::size(kVariables));
}

TEST(MainMenuModel, IsRegisteredAndBindsWithAllItsTables) {
    FlowModelHost flow;
    ::AIModel* model = flow.Host().GetModel(kMainMenuAI);
    // Has to stop the test, because the loops below call through this pointer.
    ASSERT_NE(model, nullptr);
    for (const OVXX::HandlerDescriptor* h = MainMenuAI::GetHandlers(); h->name[0] != '\0'; ++h) {
        // Looks each name up in the bound model instead of the static table, so a handler that is
        // declared but not registered is noticed. Any index from 0 up counts as found.
        EXPECT_GE(model->FindHandlerIndex(String(h->name)), 0) << h->name;
    }
    for (const OVXX::VariableDescriptor* v = MainMenuAI::GetVariables(); v->name[0] != '\0'; ++v) {
        EXPECT_GE(model->FindVariable(String(v->name)), 0) << v->name;
    }
}

TEST(MainMenuModel, DefaultsGiveTheArcanesSixEmptySlotsAndTwelvePowers) {
    MainMenuHost host;
    EXPECT_EQ(host.Var("tArcanes"), "t:4");
    // Six slots that exist and are empty, which is not the same as a table without entries.
    EXPECT_EQ(host.Slots(), (Texts{"", "", "", "", "", ""}));
    EXPECT_EQ(host.Var("tPowerName"), "t:12");
    Texts arcanes;
    host.As([&](MainMenuAI& m) {
        const Value t = m.GetVariable(S("tArcanes"));
        // Table indexes start at 0, so 0 to 3 cover the four arcanes and also pin their order.
        for (int i = 0; i < 4; ++i) {
            arcanes.push_back(Text(OVXX::table.getAt(t, N(static_cast<float>(i)))));
        }
    });
    EXPECT_EQ(arcanes, (Texts{"Fire", "Water", "Earth", "Air"}));
}

TEST(MainMenuModel, AHandlerNotBuiltYetLogsOnceAndChangesNothing) {
    MainMenuHost host;
    // A choice that differs from the default, so that a handler which reset it would be caught
    // below.
    host.SetText("sChosenMission", "Mission04");
    const std::string line = "[MENU] MainMenuAI.onRefreshPassiveLabel is not built yet";
    // Sent twice so that a second log line would break the limit checked after the tick.
    host.flow.Send(kMainMenuAI, "onRefreshPassiveLabel");
    host.flow.Send(kMainMenuAI, "onRefreshPassiveLabel");
    host.flow.Tick();
    // Once per run: an earlier test of this process may have logged it.
    EXPECT_LE(host.Logged(line), 1);
    EXPECT_EQ(host.Var("sChosenMission"), "s:Mission04");
    EXPECT_EQ(host.flow.TraceTexts(), Texts{});
}

TEST(MainMenuModel, EnterFrameDoesNothing) {
    MainMenuHost host;
    // The first frame runs before the mark, so anything logged while the model starts up is not
    // counted against the later frames.
    host.flow.Tick();
    const size_t mark = host.Mark();
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.LogSince(mark), Texts{});
    EXPECT_EQ(host.flow.TraceTexts(), Texts{});
}

TEST(MainMenuModel, ClosingTheLoadingScreenLogsItsTime) {
    MainMenuHost host;
    host.flow.SetVar(kMainMenuAI, "bIsLoading", Arg::Boolean(true));
    host.flow.TraceSlots({Slot::user_setBufferClearMode});
    // Advances by the difference to 12.5, however much time the host has already used. The value
    // has an exact float form, and the next line stops the test if the clock did not land on it.
    host.flow.Tick(12.5f - host.flow.GetTotalTime());
    ASSERT_EQ(host.flow.GetTotalTime(), 12.5f);
    // The argument is the time at which loading began: 12.5 - 10 = 2.5, the figure expected in the
    // log line below.
    host.flow.Send(kMainMenuAI, "onCloseInterface", {Arg::Number(10)});
    // Runs the sent handler now; the variable, the trace and the log are read straight afterwards.
    host.flow.Flush();
    EXPECT_EQ(host.Var("bIsLoading"), "b:0");
    EXPECT_EQ(host.flow.TraceTexts("call user.setBufferClearMode"), Texts{"call user.setBufferClearMode(u0, n:1)"});
    EXPECT_EQ(host.Logged("Total Loading Time : 2.5 sec"), 1);
}

TEST(MainMenuModel, HostileArgumentsNeitherCrashNorHang) {
    MainMenuHost host;
    // No result is checked; the test passes when each call of the sweep returns.
    host.flow.SweepHandlers(kMainMenuAI, MainMenuAI::GetHandlers());
    host.SetTablet(true);
    // Repeats the sweep with the tablet layout and the second player's choice switched on, so that
    // handlers are also entered in that state.
    host.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    host.flow.SweepHandlers(kMainMenuAI, MainMenuAI::GetHandlers());
}

TEST(MainMenuModel, SavePresetsFillTheStoredSettings) {
    MainMenuHost host;
    // Reads one stored entry as text. Anything that is no boolean comes back as "nil", which keeps
    // an entry that was never stored apart from one stored as false ("b:0").
    const auto stored = [&](const char* dictionary, const char* key) {
        std::string text;
        host.As([&](MainMenuAI&) {
            const Value d = peltoSave::getStoredDictionary(S(dictionary));
            const Value b = peltoSave::getStoredBool(d, S(key));
            text = b.type == Value::kTypeBoolean ? (b.GetBoolean() ? "b:1" : "b:0") : "nil";
        });
        return text;
    };
    menu_saves::Apply(host.flow, kMainMenuAI, menu_saves::Preset::kMissions1To7);
    EXPECT_EQ(stored("CampaignProgression", "bMission07Availabled"), "b:1");
    // The preset ends at mission 7, and mission 8 has no entry at all instead of a false one.
    EXPECT_EQ(stored("CampaignProgression", "bMission08Availabled"), "nil");
    EXPECT_EQ(stored("InApp", "Item_Campaign_Tower01"), "b:1");
    EXPECT_EQ(stored("InApp", "Item_Campaign_Tower02"), "nil");
    menu_saves::Apply(host.flow, kMainMenuAI, menu_saves::Preset::kEverythingOwned);
    EXPECT_EQ(stored("CampaignProgression", "bMission15Finished"), "b:1");
    EXPECT_EQ(stored("CampaignProgression", "bEndlessTower05HardDifficultyAvailable"), "b:1");
    EXPECT_EQ(stored("InApp", "Item_Campaign_Tower02"), "b:1");
    // Applied to the same host after the two fuller presets, so it must leave no entry for mission
    // 1 behind.
    menu_saves::Apply(host.flow, kMainMenuAI, menu_saves::Preset::kFresh);
    EXPECT_EQ(stored("CampaignProgression", "bMission01Availabled"), "nil");
}
