// The missions' events document and the main model's documents, the
// sample mission and its waves among them (SampleMissions.h).

#include "SampleMissions.h"

#include "SampleBuild.h"

namespace sample_pack {

PackFiles TriggerSettingsFiles() {
    static constexpr const char* kText =
        "<TriggerSettings>\n"
        "  <Conditions>\n"
        "    <Condition Name=\"Always\">\n"
        "      <Expression Value=\"true\"/>\n"
        "    </Condition>\n"
        "    <Condition Name=\"ObjectiveReached\">\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onObjectiveReached\"/>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onObjectiveReached\"/>\n"
        "    </Condition>\n"
        // The power manager's reports the interim sample events wait for.
        "    <Condition Name=\"PowerUsed\">\n"
        "      <Arguments><Argument Name=\"sPowerName\" Type=\"string\"/></Arguments>\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onUsePower\"><Argument From=\"sPowerName\"/></WaitEventValue>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onUsePower\"/>\n"
        "    </Condition>\n"
        "    <Condition Name=\"PowerEnded\">\n"
        "      <Arguments><Argument Name=\"sPowerName\" Type=\"string\"/></Arguments>\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onEndPower\"><Argument From=\"sPowerName\"/></WaitEventValue>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onEndPower\"/>\n"
        "    </Condition>\n"
        "    <Condition Name=\"PowerCursed\">\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"onPowerCursed\"/>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"onPowerCursed\"/>\n"
        "    </Condition>\n"
        // The camera's report at the end of its intro clip.
        "    <Condition Name=\"CameraAnimationEnded\">\n"
        "      <WaitEventValues>\n"
        "        <WaitEventValue EventName=\"CameraEndAnimation\"/>\n"
        "      </WaitEventValues>\n"
        "      <Expression Value=\"CameraEndAnimation\"/>\n"
        "    </Condition>\n"
        "  </Conditions>\n"
        "  <Actions>\n"
        // The camera intro: the tower view saved (cut-scene mode), the
        // rig's clip 0, then back to the saved view and out of the mode.
        "    <Action Name=\"CameraCutScene\" AIModel=\"CameraController\" Handler=\"onEnableCutScene\" "
        "ObjectName=\"Camera\">\n"
        "      <Argument Name=\"bEnable\" Type=\"boolean\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"CameraIntro\" AIModel=\"CameraController\" Handler=\"onStartAnimation\" "
        "ObjectName=\"Camera\">\n"
        "      <Argument Name=\"nClipIndex\" Type=\"number\" Value=\"0\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"CameraBackToTower\" AIModel=\"CameraController\" Handler=\"onInstantMoveToTower\" "
        "ObjectName=\"Camera\"/>\n"
        "    <Action Name=\"AnnounceObjective\" AIModel=\"MissionManagerAI\" Handler=\"onReceiveEvent\">\n"
        "      <Argument Name=\"sEventName\" Type=\"string\" Value=\"ObjectiveReached\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"StartCountDown\" AIModel=\"MissionManagerAI\" Handler=\"onCountDownObjective\">\n"
        "      <Argument Name=\"nSeconds\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowBox\" AIModel=\"Probe\" Handler=\"onX\" ObjectName=\"SampleBox\"/>\n"
        // Interim power manager actions of the sample mission (fury gains,
        // an arcane step, a curse, the end of game and the reset), until
        // the sample's own touches reach them.
        "    <Action Name=\"SampleFuryGain\" AIModel=\"PowerManagerAI\" Handler=\"onIncreaseFury\" "
        "ObjectName=\"Player1\">\n"
        "      <Argument Name=\"nFury\" Type=\"number\"/>\n"
        "      <Argument Name=\"nSlot\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"SampleNextArcane\" AIModel=\"PowerManagerAI\" Handler=\"onChangeArcane\" "
        "ObjectName=\"Player1\">\n"
        "      <Argument Name=\"bNext\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"SampleCursePower\" AIModel=\"PowerManagerAI\" Handler=\"onCursePower\" "
        "ObjectName=\"Player1\">\n"
        "      <Argument Name=\"sPowerName\" Type=\"string\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"SampleEndGame\" AIModel=\"PowerManagerAI\" Handler=\"onEndGame\" "
        "ObjectName=\"Player1\"/>\n"
        "    <Action Name=\"SampleResetPowers\" AIModel=\"PowerManagerAI\" Handler=\"onReset\" "
        "ObjectName=\"Player1\"/>\n"
        // The sample mission's text pop-up and victory: a game step set
        // after a delay, the in-game text pop-up with its validate (OK)
        // button, and the player's end-of-game sequence.
        "    <Action Name=\"SetGameStepWithDelay\" AIModel=\"MissionManagerAI\" Handler=\"onSetGameStepWithDelay\">\n"
        "      <Argument Name=\"nDelay\" Type=\"number\"/>\n"
        "      <Argument Name=\"nGameStep\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowTextPopUp\" AIModel=\"GenericPopupAI\" Handler=\"onCreatePopup\">\n"
        "      <Argument Name=\"nType\" Type=\"number\" Value=\"2\"/>\n"
        "      <Argument Name=\"sTextKey\" Type=\"string\"/>\n"
        "      <Argument Name=\"nFadeTime\" Type=\"number\"/>\n"
        "      <Argument Name=\"nTime\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"DisplayValidateButton\" AIModel=\"HUDKinectValidateButtonAI\" "
        "Handler=\"onDisplayButton\"/>\n"
        "    <Action Name=\"Victory\" AIModel=\"CutsceneManager\" Handler=\"onEndGame\">\n"
        "      <Argument Name=\"bVictory\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        // The showcase row's workers shown, the row's starts (sample
        // start values for each kind), hits, the stone's fall, the urn put down
        // and the supervisor's freeze.
        "    <Action Name=\"ShowcaseShowWorker\" AIModel=\"ObjectFadeAI\" Handler=\"onSetVisible\" "
        "ObjectName=\"Showcase_Worker\">\n"
        "      <Argument Name=\"bVisible\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseShowSuperWorker\" AIModel=\"ObjectFadeAI\" Handler=\"onSetVisible\" "
        "ObjectName=\"Showcase_SuperWorker\">\n"
        "      <Argument Name=\"bVisible\" Type=\"boolean\" Value=\"true\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartWorker\" AIModel=\"CharacterWorkerAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Worker\">\n"
        "      <Argument Name=\"bFromSiegeTower\" Type=\"boolean\" Value=\"false\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSuperWorker\" AIModel=\"CharacterSuperWorkerAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_SuperWorker\">\n"
        "      <Argument Name=\"bFromSiegeTower\" Type=\"boolean\" Value=\"false\"/>\n"
        "      <Argument Name=\"nFinalAngle\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBuildCooldown\" Type=\"number\" Value=\"2\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartUrn\" AIModel=\"CharacterUrn\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Urn\">\n"
        "      <Argument Name=\"nActiveTimeOnGround\" Type=\"number\" Value=\"5\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartPriest\" AIModel=\"CharacterPriestAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Priest\">\n"
        "      <Argument Name=\"nBonusFire\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBonusWater\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBonusEarth\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nBonusAir\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nShieldTime\" Type=\"number\" Value=\"5\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSuperPriest\" AIModel=\"CharacterSuperPriestAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_SuperPriest\">\n"
        "      <Argument Name=\"nArcane2\" Type=\"number\" Value=\"1\"/>\n"
        "      <Argument Name=\"nArcane1\" Type=\"number\" Value=\"0\"/>\n"
        "      <Argument Name=\"nShieldRadius\" Type=\"number\" Value=\"1.1\"/>\n"
        "      <Argument Name=\"nTimeBetweenShieldChange\" Type=\"number\" Value=\"4\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSupervisor\" AIModel=\"CharacterSupervisorAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_Supervisor\">\n"
        "      <Argument Name=\"nFlogCooldown\" Type=\"number\" Value=\"2\"/>\n"
        "      <Argument Name=\"nSpeedIncreaseRatio\" Type=\"number\" Value=\"1.5\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitWorker\" AIModel=\"CharacterWorkerAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_Worker\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSuperWorker\" AIModel=\"CharacterSuperWorkerAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_SuperWorker\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSupervisor\" AIModel=\"CharacterSupervisorAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_Supervisor\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStartSiegeTower\" AIModel=\"CharacterWoodTowerAI\" Handler=\"onStart\" "
        "ObjectName=\"Showcase_SiegeTower\">\n"
        "      <Argument Name=\"nNbState\" Type=\"number\" Value=\"2\"/>\n"
        "      <Argument Name=\"nTowerWaveDifficulty\" Type=\"number\" Value=\"1\"/>\n"
        "      <Argument Name=\"nFinalAngle\" Type=\"number\" Value=\"0\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSiegeTower\" AIModel=\"CharacterWoodTowerAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_SiegeTower\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcasePutUrn\" AIModel=\"CharacterUrn\" Handler=\"onPutUrn\" "
        "ObjectName=\"Showcase_Urn\"/>\n"
        "    <Action Name=\"ShowcaseHitPriest\" AIModel=\"CharacterPriestAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_Priest\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseHitSuperPriest\" AIModel=\"CharacterSuperPriestAI\" Handler=\"onHit\" "
        "ObjectName=\"Showcase_SuperPriest\">\n"
        "      <Argument Name=\"nPower\" Type=\"number\"/>\n"
        "    </Action>\n"
        "    <Action Name=\"ShowcaseStoneFall\" AIModel=\"CharacterSuperWorkerAI\" "
        "Handler=\"onRagdollAnimateSecondaryObject\" ObjectName=\"Showcase_SuperWorker\"/>\n"
        "    <Action Name=\"ShowcaseFreeze\" AIModel=\"CharacterSupervisorAI\" Handler=\"onFrozen\" "
        "ObjectName=\"Showcase_Supervisor\"/>\n"
        "    <Action Name=\"ShowcaseEndFreeze\" AIModel=\"CharacterSupervisorAI\" Handler=\"onEndFrozen\" "
        "ObjectName=\"Showcase_Supervisor\"/>\n"
        "  </Actions>\n"
        "  <Objects>\n"
        "    <Object ObjectName=\"Camera\"><Player Player=\"1\" ObjectTag=\"Camera_Player1\"/></Object>\n"
        "    <Object ObjectName=\"SampleBox\">\n"
        "      <Player Player=\"1\" ObjectTag=\"SampleBox\"/>\n"
        "    </Object>\n"
        "    <Object ObjectName=\"Player1\">\n"
        "      <Player Player=\"0\" ObjectTag=\"Player1\"/>\n"
        // The power manager reports as player 1.
        "      <Player Player=\"1\" ObjectTag=\"Player1\"/>\n"
        "    </Object>\n"
        // The showcase row, for player 1 (the level's player).
        "    <Object ObjectName=\"Showcase_Worker\"><Player Player=\"1\" ObjectTag=\"Showcase_Worker\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_SuperWorker\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_SuperWorker\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_Urn\"><Player Player=\"1\" ObjectTag=\"Showcase_Urn\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_Priest\"><Player Player=\"1\" ObjectTag=\"Showcase_Priest\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_SuperPriest\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_SuperPriest\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_Supervisor\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_Supervisor\"/></Object>\n"
        "    <Object ObjectName=\"Showcase_SiegeTower\">"
        "<Player Player=\"1\" ObjectTag=\"Showcase_SiegeTower\"/></Object>\n"
        "  </Objects>\n"
        "</TriggerSettings>\n";
    return {{kTriggerSettingsPath, ToBytes(kText)}};
}

PackFiles FlowDocumentFiles(std::string* error) {
    PackFiles files;
    std::vector<u8> bytes;
    for (const char* name : kFlowDocuments) {
        if (!ReadDataDocument(name, &bytes, error)) {
            return {};
        }
        files.push_back({std::string("Resources/XML/") + name + ".xml", bytes});
    }
    const std::string folder = kContentFolder;
    for (const char* name : kContentNavigationGraphs) {
        if (!ReadDataDocument(folder + "/" + name, &bytes, error)) {
            return {};
        }
        files.push_back({folder + "/Resources/XML/" + name + ".xml", bytes});
    }
    return files;
}

}  // namespace sample_pack
