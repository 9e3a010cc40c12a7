// The in-game HUD models' tables: the shared check, every handler and
// variable the rest of the in-game HUD addresses, and their handlers swept
// with hostile arguments.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ingame/HUDInGame.h"
#include "ingame/HUDKinectValidateButtonAI.h"
#include "ingame/HUDManagerInGameAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Names = std::vector<std::string>;

// Collects the names of a declaration table into a set. The row type is a template parameter
// because only its name member is read, so handler rows and variable rows can go through the same
// loop. The table pointer must not be null, and the table must end in a closing row, since no
// length is passed.
template <class Entry>
std::set<std::string> NamesOf(const Entry* table) {
    std::set<std::string> names;
    // A row whose name is null or empty closes the table. The null test has to come first, because
    // name[0] would otherwise read through a null pointer. A table that opens with such a row
    // gives an empty set.
    for (; table->name != nullptr && table->name[0] != '\0'; ++table) {
        // The set keeps its own std::string copy of each name. A name declared twice takes one
        // place, so duplicates do not show in the lookups made from this set.
        names.insert(table->name);
    }
    return names;
}

// Checks in one direction: each name given must be declared by M, while names that M declares
// beyond the lists pass unnoticed. Handlers and variables are looked up in separate sets, so a
// variable's name put among the handlers fails unless a handler happens to share it.
template <class M>
void ExpectNamed(const Names& handlers, const Names& variables) {
    const std::set<std::string> haveHandlers = NamesOf(M::GetHandlers());
    const std::set<std::string> haveVariables = NamesOf(M::GetVariables());
    for (const std::string& name : handlers) {
        // A std::set counts 0 or 1 for a key, so comparing with 1u is a plain test of presence.
        // EXPECT lets the loop go on after a miss, so one run reports all the missing names, and
        // the streamed text says which they are.
        EXPECT_EQ(haveHandlers.count(name), 1u) << "handler " << name;
    }
    for (const std::string& name : variables) {
        EXPECT_EQ(haveVariables.count(name), 1u) << "variable " << name;
    }
}

}  // namespace

TEST(InGameHUDDeclaration, TablesPassTheCheck) {
    // For the two smaller models the last two figures equal the numbers of handlers and variables
    // listed in the next test: 10 and 16 for HUDManagerInGameAI, 6 and 11 for
    // HUDKinectValidateButtonAI. Adding or removing a declaration there means keeping both tests
    // in step.
    ExpectModelTables<HUDInGame>({2, 48, 84});
    ExpectModelTables<HUDManagerInGameAI>({2, 10, 16});
    ExpectModelTables<HUDKinectValidateButtonAI>({2, 6, 11});
}

TEST(InGameHUDDeclaration, EveryNameTheSetUpAndTheOtherHandlersUseIsDeclared) {
    // The lists for this model are a selection, 28 handlers and 62 variables, against the larger
    // 48 and 84 given to the table check. The lookup compares whole strings, case included, so
    // renaming a declaration in the model means renaming it here too.
    ExpectNamed<HUDInGame>({"onInitializeHUD",
                            "onStart",
                            "onInitForPlayer",
                            "onEnablePower",
                            "onUpdateQTE",
                            "onUltiReady",
                            "onEndGame",
                            "onChangePower",
                            "onSetObjectiveType",
                            "onUpdateScore",
                            "onSpinCamera",
                            "onResetCurrentHUDInGame",
                            "onPowerClicked",
                            "onPauseButtonDown",
                            "onEnableArcane",
                            "onDestroy",
                            "onContinueAfterDestructionScroll",
                            "onClickedButton",
                            "onUpdatePlayedTime",
                            "onUpdateMention",
                            "onUltiLocked",
                            "onUltiCancelled",
                            "onSelectPassiveOrConsumable",
                            "onHUDAnimationEnd",
                            "onStopQTEFeedback",
                            "onCheckLevelMaxManaHighlight",
                            "onUpdateMultiplier",
                            "onResetMultiplier"},
                           {"bInitialized",
                            "bFirstStart",
                            "nGameType",
                            "bTabletMode",
                            "sCurrentHUDComponentPrefix",
                            "sCommonHudName",
                            "sCurrentObjective",
                            "sBestScorePlayer1Component",
                            "sObjectiveLabelName",
                            "sScoreCommonLabel",
                            "sCommonVictoryLabel",
                            "xGUIData",
                            "htHUDComponentPrefixByHUDPrefix",
                            "htObjectiveComponentNameByObjective",
                            "htSpecHUDFeedbackByPlayerId",
                            "htSpecHUDFeedbackByName",
                            "tPlayerInputType",
                            "tDisplayNoBackground",
                            "tMalusWaveDifficulty",
                            "tPowerManagers",
                            "tPlayerCurrentQTERatio",
                            "tPlayerHUDName",
                            "tPlayersScore",
                            "tMentionComponents",
                            "tVictoryComponents",
                            "tTowerBuiltComponents",
                            "tPlayersFeedbackHUDName",
                            "tScoreComponents",
                            "tMalusWaveComponents",
                            "tTextScoreColor",
                            "tSelectedArcane",
                            "tArcaneAvailable",
                            "tUltiLastIncreaseTime",
                            "tUltiPreloadComponent",
                            "tUltiPreloading",
                            "tUltiReadyComponents",
                            "tComponentQTELabel",
                            "tUltiReady",
                            "tArcaneBackgroundCompName",
                            "tPowersManaCost",
                            "tPowersAvailable",
                            "tPowerRatio",
                            "tPowerLastHighLightMana",
                            "tLoadFillerComponentsOn",
                            "tLoadFillerComponentsOff",
                            "tComponentOnPower",
                            "tCursedManaComponents",
                            "tCursedPowerIcon",
                            "tCursedEffectComponents",
                            "tPowerArmatureDownComponent",
                            "tPowerArmatureUpComponent",
                            "tComponentOffPower",
                            "tPowerCooldownComponents",
                            "tCurrentActiveArcane",
                            "tPowersNeedToBeUpdated",
                            "tPassiveConsumableComponent",
                            "tComponentToHide",
                            "tVictoryLabelColor",
                            "nTotalTimePlayed",
                            "nNbPowerPerArcane",
                            "nMaxPowerUpdatePerFrame",
                            "nTimeBetweenMaxLevelHightLight"});
    ExpectNamed<HUDManagerInGameAI>(
        {"onInit", "onSetBaseRatio", "onLoadTemplate", "onLoadPlayerConfig", "onSetHUDVisible", "onSetTemplateVisible",
         "onFadeHUD", "onFadeTemplate", "onUnloadInGameHUDs", "onChangeScreenRatio"},
        {"nOldRatio", "nBaseRatio", "nCurrentRatio", "tPlayersTag", "tPlayersHUDs", "tTemplateData", "tHUDFadingData",
         "xInGameConfig", "htComponentsName", "htHUDPlacementOpened", "htHUDStartIndexByPlayer",
         "htTemplateLoadedIndexByName", "htTemplatePrefixPerTemplate", "htFadingDataIndexByHudPrefix",
         "htHUDComponentPrefixByHUDPrefix", "sCurrentTemplate"});
    ExpectNamed<HUDKinectValidateButtonAI>(
        {"onInitialize", "onReset", "onDisplayButton", "onButtonClicked", "onMouseEnter", "onMouseExit"},
        {"tLabels", "bStarted", "bSelected", "sHUDPrefix", "bKinectMode", "bInitialized", "htPopupAction",
         "tIdleComponents", "nCurrentTimeKinect", "tSelectedComponents", "nTimeBeforeValidationKinect"});
}

// The body makes no expectation of its own. A handler that crashes takes the whole test program
// down instead of failing a single line.
TEST(InGameHUDDeclaration, HostileArgumentsNeverCrashAHandler) {
    // One host carries all three models through the test, so the state that one sweep leaves
    // behind is still there when the next begins.
    FlowModelHost flow;
    flow.Attach("HUDInGame");
    flow.Attach("HUDManagerInGameAI");
    flow.Attach("HUDKinectValidateButtonAI");
    // The tick comes after the last Attach, so the sweeps meet models that have been through a
    // tick together, not ones that were only just attached.
    flow.Tick();
    // The model is addressed by the name it was attached under, while the rows come from the
    // class's own table. A handler added to that table is passed to the sweep with no edit here,
    // but a further model needs both an Attach and a sweep.
    flow.SweepHandlers("HUDInGame", HUDInGame::GetHandlers());
    flow.SweepHandlers("HUDManagerInGameAI", HUDManagerInGameAI::GetHandlers());
    flow.SweepHandlers("HUDKinectValidateButtonAI", HUDKinectValidateButtonAI::GetHandlers());
}
