// BoatMiniGameAI: the boat mini-game of a level.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Settings
// [SECTION] Handlers
// [SECTION] Boat counting and result
// [SECTION] States

#include "tower/BoatMiniGameAI.h"

#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// Drives the boat wave through the states idle, WaitingStart, BoatIntro, BoatPlaying, BoatResult,
// BoatFinishing and back to idle. Handlers take events from the pop-up, the camera and the boats,
// update the model variables and request the next state, while onEnter and onLeave methods switch
// HUD, music, ocean and power. Progress lives in nTotalBoat, nRemainingBoat and nKilledBoat, which
// onSetMaxBoat and onBoatLess fill and which the reward message and the penalty wave are worked
// out from. onInit has to load the settings before the first offer, and BoatIntro_onEnter clears
// the kill count and the total before BoatPlaying_onEnter launches a wave.
constexpr const char* kModel = "BoatMiniGameAI";
// Used both for the check that the user has this model and for the events sent to it, so the two
// cannot drift apart.
constexpr const char* kPopUpModel = "HUDInGameMiniGameBoat_PopUp";
// Both camera flights, out to the harbour and back to the tower, use this pair of speeds.
constexpr float kTranslationSpeed = 0.03f;
constexpr float kLookAtSpeed = 0.05f;
constexpr float kFadeSeconds = 2.0f;
// Field of view of the harbour view: 29 degrees at 4:3, 22 at 16:9.
constexpr float kFovAt43 = 29.0f;
constexpr float kFovAt169 = 22.0f;
// 4:3 as a decimal, and the distance from there to 16:9: 16/9 - 4/3 = 4/9. BoatIntro_onEnter
// divides by the span, so it must stay the difference between the two ratios that the fields of
// view belong to.
constexpr float kRatio43 = 1.3333334f;
constexpr float kRatioSpan = 0.44444442f;

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

AIVariable MainUser() {
    return application.getUserAt(N(0.0f));
}

// A missing attribute comes back as nil, which lets loadXmlSettings tell "not given" from a given
// value and keep the current setting.
AIVariable AttributeOrNil(const AIVariable& element, const char* name) {
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return IsNil(attribute) ? OVXX::kNil : xml.getAttributeValue(attribute);
}

// The session dictionary shared with other models: onInit reads bTabletMode from it, and
// bBoatMiniGame is raised in it by BoatIntro_onEnter and lowered by finishMiniGame.
AIVariable RunningVariables() {
    return peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
}

void Tips(float state) {
    user.sendEvent(MainUser(), S("HUDTipsTutoManager"), S("onChangeGameState"), N(state));
}

// Fades a HUD template in (true) or out (false) over kFadeSeconds. The in-game template and the
// mini-game template take turns: one is faded out before the other is faded in.
void FadeTemplate(const AIVariable& name, bool show) {
    user.sendEvent(MainUser(), S("HUDManagerInGameAI"), S("onFadeTemplate"), name, B(show), N(kFadeSeconds));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* BoatMiniGameAI::GetStates() {
    // State names are matched as text by SendStateChange and by the comparisons with State(), so a
    // renamed state must change there too. The entry without methods closes the table and has to
    // stay last. Being static, the table outlives the call that returns its address.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::idle_onEnter>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::idle_onLoop>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::idle_onLeave>},
        {"BoatIntro", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatIntro_onEnter>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatIntro_onLoop>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatIntro_onLeave>},
        {"BoatResult", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatResult_onEnter>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatResult_onLoop>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatResult_onLeave>},
        {"BoatPlaying", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatPlaying_onEnter>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatPlaying_onLoop>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatPlaying_onLeave>},
        {"WaitingStart", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::WaitingStart_onEnter>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::WaitingStart_onLoop>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::WaitingStart_onLeave>},
        {"BoatFinishing", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatFinishing_onEnter>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatFinishing_onLoop>,
         &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::BoatFinishing_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* BoatMiniGameAI::GetHandlers() {
    // Events reach the model by these names. onStartMiniGame is also handed to the pop-up as text
    // in onAskMiniGame, so renaming it here alone would leave the offer without an answer.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onInit>},
        {"onReset", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onReset>},
        {"onBoatLess", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onBoatLess>},
        {"onSetMaxBoat", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onSetMaxBoat>},
        {"onAskMiniGame", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onAskMiniGame>},
        {"onButtonPressed", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onButtonPressed>},
        {"onStartMiniGame", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onStartMiniGame>},
        {"onCameraTargetReached", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onCameraTargetReached>},
        {"onSetTimeToTriggerMiniGame", &OVXX::Thunk<BoatMiniGameAI, &BoatMiniGameAI::onSetTimeToTriggerMiniGame>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* BoatMiniGameAI::GetVariables() {
    // Var and Set look variables up by these exact strings, odd spellings such as
    // sDefautMessageType included; the compiler cannot catch a mismatch.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bIsRestart", kBoolean},
                                                              {"nTotalBoat", kNumber},
                                                              {"tBoatsDone", kTable},
                                                              {"tPosCamera", kTable},
                                                              {"nKilledBoat", kNumber},
                                                              {"tLookAtCamera", kTable},
                                                              {"nRemainingBoat", kNumber},
                                                              {"hStonesFeedback", kObject},
                                                              {"sDefaultMessageID", kString},
                                                              {"nCurrentTimeResult", kNumber},
                                                              {"sDefautMessageType", kString},
                                                              {"nMalusWaveDifficulty", kNumber},
                                                              {"sHUDMinigameTemplate", kString},
                                                              {"xBoatMiniGameSettings", kXml},
                                                              {"nTimeToTriggerMiniGame", kNumber},
                                                              {"nDefaultMessageDuration", kNumber},
                                                              {"htBoatMiniGameEndSettings", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(BoatMiniGameAI)

// [SECTION] Helpers

AIVariable BoatMiniGameAI::Var(const char* name) {
    return GetVariable(S(name));
}

void BoatMiniGameAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

AIVariable BoatMiniGameAI::Scene() {
    return object.getScene(GetLinkedObject());
}

// The linked object carries other models as well, such as CharacterFactoryAI, so the state is
// asked for by model name.
AIVariable BoatMiniGameAI::State() {
    return object.getAIState(GetLinkedObject(), S(kModel));
}

// Looked up by tag at each use, as SceneManager is; no handle is kept between calls.
AIVariable BoatMiniGameAI::PlayerObject() {
    return scene.getTaggedObject(Scene(), S("Player1"));
}

AIVariable BoatMiniGameAI::SceneManager() {
    return scene.getTaggedObject(Scene(), S("SceneManager"));
}

AIVariable BoatMiniGameAI::Camera() {
    return user.getActiveCamera(scene.getUserAt(Scene(), N(0.0f)));
}

float BoatMiniGameAI::SunkShare() {
    const float total = Var("nTotalBoat").ToNumber();
    // Written as a negated comparison so that a NaN total is caught along with zero and negative
    // ones. The result 1 makes finishMiniGame compute 1 - 1 = 0 boats through and launch no
    // penalty wave, and makes getRewardMessageID search with 100 %.
    if (!(total > 0.0f)) {
        OVXX::log.warning(S("[MINIGAME] BoatMiniGameAI: a wave without boats counts as all sunk."));
        return 1.0f;
    }
    return Var("nKilledBoat").ToNumber() / total;
}

// [SECTION] Settings

OVXX::AIResults<3> BoatMiniGameAI::readXmlVector3(const AIVariable& xElement, const AIVariable& sX,
                                                  const AIVariable& sY, const AIVariable& sZ) {
    // The names are taken as a set: if one of the three is not a string, the defaults replace all
    // three. Names for X and Y with nil for Z therefore read PosX, PosY and PosZ.
    const bool named =
        sX.type == AIVariable::kTypeString && sY.type == AIVariable::kTypeString && sZ.type == AIVariable::kTypeString;
    const AIVariable names[3] = {named ? sX : S("PosX"), named ? sY : S("PosY"), named ? sZ : S("PosZ")};
    OVXX::AIResults<3> v;
    for (int i = 0; i < 3; ++i) {
        const AIVariable attribute = xml.getElementAttributeWithName(xElement, names[i]);
        v[i] = IsNil(attribute) ? OVXX::kNil : string.toNumber(xml.getAttributeValue(attribute));
    }
    return v;
}

// Works in two steps: the mission configuration names a resource, and that resource is parsed into
// xBoatMiniGameSettings and read. An element or attribute that is absent leaves its variable at
// the value it had, and an early return leaves all the values read from the file untouched.
void BoatMiniGameAI::loadXmlSettings() {
    const AIVariable mission = application.getCurrentUserAIVariable(S("MainAI"), S("xCurMissionConfig"));
    const AIVariable missionRoot = xml.getRootElement(mission);
    // A document never loaded (or emptied) holds an empty root.
    if (IsNil(missionRoot) || !(xml.getElementChildCount(missionRoot).ToNumber() > 0.0f)) {
        OVXX::log.error(S("BoatMiniGameAI: cannot load mission settings"));
        return;
    }
    const AIVariable entry = xml.getElementFirstChildWithName(missionRoot, S("MiniGameBoat"));
    const AIVariable path = IsNil(entry) ? OVXX::kNil : AttributeOrNil(entry, "Path");
    const AIVariable document = Var("xBoatMiniGameSettings");
    // The order of the && matters: without a path no resource is requested. The document is filled
    // through the handle from Var and read back through the same handle, so there is no Set for
    // it.
    const bool loaded = !IsNil(path) && xml.createFromResource(document, peltoResource::getResourceName(path)).IsTrue();
    const AIVariable root = loaded ? xml.getRootElement(document) : OVXX::kNil;
    // Checking the root's name keeps a well-formed file of another kind from being read as
    // settings.
    if (IsNil(root) || !(xml.getElementName(root) == "BoatMiniGameSettings")) {
        OVXX::log.warning(S("[MINIGAME] BoatMiniGameAI.loadXmlSettings: incorrect xml file."));
        return;
    }
    const AIVariable trigger = AttributeOrNil(root, "TimeToTrigger");
    if (!IsNil(trigger)) {
        Set("nTimeToTriggerMiniGame", string.toNumber(trigger));
    }
    const AIVariable camera = xml.getElementFirstChildWithName(root, S("Camera"));
    // Child element of Camera on the left, table variable that receives its vector on the right.
    const std::pair<const char*, const char*> vectors[] = {{"CameraPosition", "tPosCamera"},
                                                           {"TargetPosition", "tLookAtCamera"}};
    for (const auto& [element, variable] : vectors) {
        const AIVariable e = IsNil(camera) ? OVXX::kNil : xml.getElementFirstChildWithName(camera, S(element));
        if (IsNil(e)) {
            continue;
        }
        const OVXX::AIResults<3> v = readXmlVector3(e, S("PosX"), S("PosY"), S("PosZ"));
        const AIVariable t = Var(variable);
        // Indices 0, 1 and 2 hold X, Y and Z; BoatIntro_onEnter reads them back in this order for
        // the camera flight.
        for (int i = 0; i < 3; ++i) {
            table.setAt(t, N(static_cast<float>(i)), v[i]);
        }
    }
    const AIVariable message = xml.getElementFirstChildWithName(root, S("Message"));
    if (!IsNil(message)) {
        const AIVariable id = AttributeOrNil(message, "Default");
        if (!IsNil(id)) {
            Set("sDefaultMessageID", id);
        }
        const AIVariable type = AttributeOrNil(message, "Type");
        if (!IsNil(type)) {
            // Just these two spellings are accepted as they are; another value is reported and
            // replaced by PopUp, so an unknown type never reaches the variable.
            if (type == "PopUp" || type == "Tips") {
                Set("sDefautMessageType", type);
            } else {
                OVXX::log.warning(S("[MINIGAME] BoatMiniGameAI.loadXmlSettings: unknown message type: "), type,
                                  S(". Must choose PopUp or Tips."));
                Set("sDefautMessageType", S("PopUp"));
            }
        }
        const AIVariable duration = AttributeOrNil(message, "Duration");
        if (!IsNil(duration)) {
            // How long BoatResult_onEnter asks for the result message to be shown.
            Set("nDefaultMessageDuration", string.toNumber(duration));
        }
    }
    const AIVariable rewards = xml.getElementFirstChildWithName(root, S("RewardMessage"));
    // One table holds two kinds of entry: the delays under their attribute names, and the reward
    // messages under their percentage. getRewardMessageID has to skip the delays when it walks the
    // keys.
    const AIVariable settings = Var("htBoatMiniGameEndSettings");
    const int children = IsNil(rewards) ? 0 : SaturateCast<int>(xml.getElementChildCount(rewards).ToNumber());
    // The name RewardMessage occurs at two levels: the outer element is the container, and its
    // children of the same name are the single messages. Children with other names, apart from
    // Duration, are passed over.
    for (int i = 0; i < children; ++i) {
        const AIVariable child = xml.getElementChildAt(rewards, N(static_cast<float>(i)));
        const AIVariable name = xml.getElementName(child);
        if (name == "Duration") {
            for (const char* key : {"BeforeCamMove", "AfterCamMove"}) {
                const AIVariable value = AttributeOrNil(child, key);
                if (!IsNil(value)) {
                    // Stored as the attribute's text; BoatResult_onLoop converts BeforeCamMove to
                    // a number when it needs it.
                    hashtable.add(settings, S(key), value);
                }
            }
        } else if (name == "RewardMessage") {
            const AIVariable percentage = AttributeOrNil(child, "MaximumPercentage");
            const AIVariable id = AttributeOrNil(child, "MessageID");
            // An entry needs both its threshold and its message. The percentage becomes the key as
            // text, so a child with MaximumPercentage 50 is filed under "50" and turned back into
            // a number when the reward is chosen.
            if (!IsNil(percentage) && !IsNil(id)) {
                hashtable.add(settings, percentage, id);
            }
        }
    }
}

// [SECTION] Handlers

int BoatMiniGameAI::onInit(int, const AIVariable*) {
    loadXmlSettings();
    const AIVariable stones = scene.getTaggedObject(Scene(), S("MiniGameStones_Feedback"));
    Set("hStonesFeedback", stones);
    // The stones are optional: hStonesFeedback stays nil without them, and the places that send to
    // the stones test for that first. The game itself runs on.
    if (IsNil(stones)) {
        OVXX::log.warning(
            S("[MINIGAME] BoatMiniGameAI: no object found with tag MiniGameStones_Feedback. Tag the "
              "object in the current scene."));
    }
    // The template is chosen once, here; the later fades and the hiding in onReset use the stored
    // name, so they act on the same HUD.
    const bool tablet = peltoSave::getSessionBool(RunningVariables(), S("bTabletMode")).IsTrue();
    Set("sHUDMinigameTemplate", S(tablet ? "BoatMiniGameTablet" : "BoatMiniGame"));
    return 0;
}

// (nDifficulty)
int BoatMiniGameAI::onAskMiniGame(int count, const AIVariable* arguments) {
    const AIVariable nDifficulty = Arg(count, arguments, 0);
    const AIVariable hUser = MainUser();
    // The pop-up answers the offer: without it no answer would ever come,
    // so the boat wave is called off and the waves set goes on.
    if (!user.hasAIModel(hUser, S(kPopUpModel)).IsTrue()) {
        OVXX::log.warning(S("[MINIGAME] BoatMiniGameAI.onAskMiniGame: the main user has no "), S(kPopUpModel),
                          S(" to offer the mini-game; the boat wave is cancelled."));
        object.sendEvent(GetLinkedObject(), S("CharacterFactoryAI"), S("onCancelBoatWave"));
        object.sendEvent(PlayerObject(), S("PowerManagerAI"), S("onStopMiniGame"));
        SendStateChange(S("idle"));
        return 0;
    }
    // Kept until the game is over: a refusal launches the penalty wave at this full difficulty,
    // while finishMiniGame uses it as the upper end of its scale.
    Set("nMalusWaveDifficulty", nDifficulty);
    // Boat indices are remembered per game. Without this, an index reported in the last game would
    // be taken for a repeat in onBoatLess, and the count would not reach zero.
    table.empty(Var("tBoatsDone"));
    user.sendEvent(hUser, S("MusicAI"), S("onPlaySound"), S("MiniGameAlert"));
    // Passes the object, the model and the handler name along, so that the pop-up can send its
    // answer back to onStartMiniGame.
    user.sendEvent(hUser, S(kPopUpModel), S("onDisplayPopUp"), Var("sDefaultMessageID"), Var("nTimeToTriggerMiniGame"),
                   GetLinkedObject(), S(kModel), S("onStartMiniGame"));
    SendStateChange(S("WaitingStart"));
    const AIVariable objective = string.format(S("%d"), nDifficulty);
    OVXX::log.message(S("Start marel boatminigame, with objective "), objective);
    // Opens the statistics event that is closed later, as Aborted by a refusal in onStartMiniGame
    // or as Completed by BoatFinishing_onLeave.
    peltoBusiness::logEventForStat(S("BoatMiniGame"), B(true), S("MissionName"),
                                   user.getAIVariable(hUser, S("MainMenuAI"), S("sChosenMission")), S("BoatObjective"),
                                   objective);
    return 0;
}

// (bStart)
int BoatMiniGameAI::onStartMiniGame(int count, const AIVariable* arguments) {
    // An answer counts only while the offer is open. A second answer, or one that comes after
    // onReset has gone back to idle, changes nothing.
    if (!(State() == "WaitingStart")) {
        return 0;
    }
    if (Arg(count, arguments, 0).IsTrue()) {
        SendStateChange(S("BoatIntro"));
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    // Refused: the result is written into the CharacterFactoryAI model before the wave is
    // requested, so it is in place when that event is handled. The wave gets the stored difficulty
    // unscaled, unlike the one in finishMiniGame.
    object.setAIVariable(self, S("CharacterFactoryAI"), S("nLastMiniGameBoatResult"), N(1.0f));
    object.sendEvent(self, S("CharacterFactoryAI"), S("onLaunchNewMalusWave"), Var("nMalusWaveDifficulty"));
    object.sendEvent(PlayerObject(), S("PowerManagerAI"), S("onStopMiniGame"));
    SendStateChange(S("idle"));
    peltoBusiness::stopLogEventForStat(S("BoatMiniGame"), S("BoatResult"), S("0"), S("EndState"), S("Aborted"));
    return 0;
}

int BoatMiniGameAI::onButtonPressed(int, const AIVariable*) {
    // The button stands for a click on the pop-up, so it is passed on only while the offer is open
    // and no menu is in front.
    if (State() == "WaitingStart" && !korvaGame::isInMenu().IsTrue()) {
        user.sendEvent(MainUser(), S(kPopUpModel), S("onButtonClicked"));
    }
    return 0;
}

int BoatMiniGameAI::onCameraTargetReached(int, const AIVariable*) {
    // Both flights report here, and the state tells which one has ended: the way out starts play,
    // the way back ends the mini-game. In other states, for instance idle after a restart in
    // mid-flight, the report is dropped.
    const AIVariable state = State();
    if (state == "BoatIntro") {
        SendStateChange(S("BoatPlaying"));
    } else if (state == "BoatFinishing") {
        finishMiniGame();
    }
    return 0;
}

// (nCount)
int BoatMiniGameAI::onSetMaxBoat(int count, const AIVariable* arguments) {
    const AIVariable nCount = Arg(count, arguments, 0);
    // Has to arrive after BoatIntro_onEnter, which clears nTotalBoat, and before the wave's first
    // onBoatLess, because it overwrites nRemainingBoat and would undo boats already counted.
    Set("nTotalBoat", nCount);
    Set("nRemainingBoat", nCount);
    user.sendEvent(MainUser(), S("HUDMinigameBoatAI"), S("onSetMaxBoat"), nCount);
    // A wave without boats has nothing to count down: it ends at once.
    if (!(nCount.ToNumber() > 0.0f) && State() == "BoatPlaying") {
        checkBoatGameEnd();
    }
    return 0;
}

int BoatMiniGameAI::onReset(int, const AIVariable*) {
    const AIVariable hUser = MainUser();
    // Hides the mini-game HUD at once, without a fade and whatever the state, so the restarted
    // level does not begin with it on screen.
    user.sendEvent(hUser, S("HUDManagerInGameAI"), S("onSetTemplateVisible"), Var("sHUDMinigameTemplate"), B(false));
    // From the intro to the result the harbour still holds the level: the
    // in-game HUD faded out, the ocean raised, the harbour music and the
    // stones of the boats through. Nothing of the next game brings them
    // back (the level is not reloaded), so they go back as leaving
    // BoatFinishing does; BoatFinishing's own leave restores them, and
    // idle and WaitingStart never changed them (a fade-in there would
    // flash a HUD that never faded).
    const AIVariable state = State();
    if (state == "BoatIntro" || state == "BoatPlaying" || state == "BoatResult") {
        object.sendEvent(SceneManager(), S("SceneManagerAI"), S("onStopOcean"));
        FadeTemplate(S("InGameSingle"), true);
        user.sendEvent(hUser, S("MusicAI"), S("onLaunchBoatGame"), B(false));
        const AIVariable stones = Var("hStonesFeedback");
        if (!IsNil(stones)) {
            object.sendEvent(stones, S("BoatMiniGame_StonesFeedBack"), S("onReset"));
        }
    }
    // Set before the state change so that BoatIntro_onLeave finds it and does not switch on the
    // mini-game's power and HUD on the way to idle. BoatIntro_onEnter clears it for the next game.
    Set("bIsRestart", B(true));
    SendStateChange(S("idle"));
    return 0;
}

// (nSeconds)
int BoatMiniGameAI::onSetTimeToTriggerMiniGame(int count, const AIVariable* arguments) {
    // Replaces the value read from the settings file; it takes effect at the next onAskMiniGame,
    // which passes it to the pop-up.
    Set("nTimeToTriggerMiniGame", Arg(count, arguments, 0));
    return 0;
}

// [SECTION] Boat counting and result

// (bSunk, nBoatIndex): each boat counts once, by its first report.
int BoatMiniGameAI::onBoatLess(int count, const AIVariable* arguments) {
    const AIVariable nBoatIndex = Arg(count, arguments, 1);
    const AIVariable done = Var("tBoatsDone");
    // Repeats are dropped before anything is counted. With 3 boats, the reports (sunk, 0),
    // (through, 1), (sunk, 0), (sunk, 2) give nKilledBoat 2 and nRemainingBoat 0: the third report
    // changes nothing and the fourth ends the wave.
    if (table.contains(done, nBoatIndex).IsTrue()) {
        return 0;
    }
    if (Arg(count, arguments, 0).IsTrue()) {
        const AIVariable killed = Var("nKilledBoat") + 1.0f;
        Set("nKilledBoat", killed);
        // The HUD is sent the new total, not a step of one.
        user.sendEvent(MainUser(), S("HUDMinigameBoatAI"), S("onSetNumberOfKill"), killed);
    } else {
        const AIVariable stones = Var("hStonesFeedback");
        if (!IsNil(stones)) {
            object.sendEvent(stones, S("BoatMiniGame_StonesFeedBack"), S("onBoatArrived"));
        }
    }
    // The index is noted and both counters are updated before the end check, since that check may
    // start BoatResult, which reads the kill count for its message.
    table.add(done, nBoatIndex);
    Set("nRemainingBoat", Var("nRemainingBoat") - 1.0f);
    checkBoatGameEnd();
    return 0;
}

void BoatMiniGameAI::checkBoatGameEnd() {
    // Boats may still report after play has ended, for example after a restart. Such a report is
    // logged but cannot start a result, which would pull the model out of idle.
    if (!(State() == "BoatPlaying")) {
        // A \x escape takes in every hex digit that follows it, so the character after \xE9 must
        // not be 0-9 or a-f; here an "m" and a space end the escapes.
        OVXX::log.warning(S("probl\xE9me on a encore un bateau en cours alors qu'on a quitt\xE9 le jeu !"));
        return;
    }
    if (Var("nRemainingBoat").ToNumber() <= 0.0f) {
        SendStateChange(S("BoatResult"));
        OVXX::log.message(S("[MiniGame] fin mini jeu bateau avec "), string.format(S("%g"), Var("nKilledBoat")),
                          S(" sur "), string.format(S("%g"), Var("nTotalBoat")), S(" tu\xE9 "));
    }
}

AIVariable BoatMiniGameAI::getRewardMessageID() {
    // As a percentage, to match the scale of the thresholds. With 5 of 8 boats sunk p is 62.5, and
    // among the thresholds 25, 50, 75 and 100 the choice is 75.
    const float p = SunkShare() * 100.0f;
    const AIVariable settings = Var("htBoatMiniGameEndSettings");
    const int size = SaturateCast<int>(hashtable.getSize(settings).ToNumber());
    // The smallest threshold at or above p; above 100 % the greatest.
    int chosen = -1;
    float chosenValue = 0.0f;
    for (int i = 0; i < size; ++i) {
        const AIVariable key = hashtable.getKeyAt(settings, N(static_cast<float>(i)));
        // These keys hold the delays, which share the table with the thresholds.
        if (key == "BeforeCamMove" || key == "AfterCamMove") {
            continue;
        }
        const AIVariable threshold = string.toNumber(key);
        // A key that does not read as a number cannot be compared, so it is left out instead of
        // counting as some threshold.
        if (threshold.type != AIVariable::kTypeNumber) {
            continue;
        }
        const float t = threshold.ToNumber();
        // The strict comparisons with chosenValue keep the first of two equal thresholds. Testing
        // chosen < 0 first lets the first fitting key in, as chosenValue means nothing until then.
        const bool better = p > 100.0f ? (chosen < 0 || t > chosenValue) : (p <= t && (chosen < 0 || t < chosenValue));
        if (better) {
            chosen = i;
            chosenValue = t;
        }
    }
    // chosen is a position in the table, not a percentage: getKeyAt and getAt are used with the
    // same index, so the table must not be changed between the loop and this line.
    return chosen < 0 ? S("") : hashtable.getAt(settings, N(static_cast<float>(chosen)));
}

void BoatMiniGameAI::finishMiniGame() {
    // Leaving BoatFinishing runs its onLeave, which calms the ocean, fades the in-game HUD in and
    // resets the stones. The boat counters are not touched by that, so SunkShare below still
    // describes the game just played.
    SendStateChange(S("idle"));
    peltoSave::setSessionBool(RunningVariables(), S("bBoatMiniGame"), B(false));
    // With a menu open the game phase is left alone; BoatIntro_onEnter has the same test before it
    // sets the mini-game phase.
    if (!korvaGame::isInMenu().IsTrue()) {
        korvaGame::setGamePhase(korvaGame::kGamePhaseRunning);
    }
    const AIVariable player = PlayerObject();
    object.sendEvent(player, S("ScoreManagerAI"), S("onStartBoatEndTime"));
    object.sendEvent(player, S("PowerManagerAI"), S("onStopMiniGame"));
    const float through = 1.0f - SunkShare();
    // No penalty wave when every boat was sunk, or when the wave had none.
    if (through != 0.0f) {
        const AIVariable s = OVXX::math.clamp(N(through), N(0.0f), N(1.0f));
        // The share that got through blends the difficulty from 1 up to the stored value, rounded
        // down. With 4 of 8 boats sunk and a stored difficulty of 6, s is 0.5 and 1 + 5 * 0.5 =
        // 3.5 gives 3. The clamp holds the blend between those two ends even if the kill count
        // exceeds the total.
        const AIVariable difficulty = OVXX::math.floor(OVXX::math.interpolate(N(1.0f), Var("nMalusWaveDifficulty"), s));
        object.sendEvent(GetLinkedObject(), S("CharacterFactoryAI"), S("onLaunchNewMalusWave"), difficulty);
    }
}

// [SECTION] States

int BoatMiniGameAI::idle_onEnter() {
    return 0;
}

int BoatMiniGameAI::idle_onLoop() {
    return 0;
}

int BoatMiniGameAI::idle_onLeave() {
    return 0;
}

int BoatMiniGameAI::WaitingStart_onEnter() {
    return 0;
}

int BoatMiniGameAI::WaitingStart_onLoop() {
    return 0;
}

int BoatMiniGameAI::WaitingStart_onLeave() {
    return 0;
}

int BoatMiniGameAI::BoatIntro_onEnter() {
    const AIVariable hUser = MainUser();
    // Tells other models, through the session dictionary, that the mini-game is on; finishMiniGame
    // takes it back.
    peltoSave::setSessionBool(RunningVariables(), S("bBoatMiniGame"), B(true));
    object.sendEvent(PlayerObject(), S("PowerManagerAI"), S("onStartMiniGame"));
    if (!korvaGame::isInMenu().IsTrue()) {
        korvaGame::setGamePhase(korvaGame::kGamePhaseMiniGame);
    }
    FadeTemplate(S("InGameSingle"), false);
    // Clears the mark of an earlier restart; left set, it would keep BoatIntro_onLeave from
    // enabling the power and the mini-game HUD in this game.
    Set("bIsRestart", B(false));
    Set("nKilledBoat", N(0.0f));
    Set("nTotalBoat", N(0.0f));
    const float ratio = application.getCurrentUserViewportAspectRatio().ToNumber();
    // A straight line through the two known points: 4:3 gives 29, 16:9 gives 22, and 16:10 gives
    // 29 - 0.2667 * 7 / 0.4444 = 24.8. The ratio is not clamped, so screens wider than 16:9 go
    // below 22 and those narrower than 4:3 go above 29.
    const float fov = kFovAt43 + (ratio - kRatio43) * (kFovAt169 - kFovAt43) / kRatioSpan;
    const AIVariable position = Var("tPosCamera");
    const AIVariable target = Var("tLookAtCamera");
    const auto at = [](const AIVariable& t, float i) { return table.getAt(t, N(i)); };
    // The object and model passed at the end are for the report of arrival, onCameraTargetReached,
    // which moves the model on to BoatPlaying. The state has no timeout of its own: onLoop does
    // nothing.
    object.sendEvent(Camera(), S("CameraController"), S("onMoveToTarget"), at(position, 0), at(position, 1),
                     at(position, 2), at(target, 0), at(target, 1), at(target, 2), N(kTranslationSpeed),
                     N(kLookAtSpeed), N(fov), GetLinkedObject(), S(kModel));
    object.sendEvent(SceneManager(), S("SceneManagerAI"), S("onStartOcean"), B(true));
    user.sendEvent(hUser, S("MusicAI"), S("onLaunchBoatGame"), B(true));
    user.sendEvent(hUser, S("MusicAI"), S("onPlayMusic"), S("Harbor"));
    Tips(3.0f);
    return 0;
}

int BoatMiniGameAI::BoatIntro_onLoop() {
    return 0;
}

int BoatMiniGameAI::BoatIntro_onLeave() {
    // On a restart the model goes to idle instead of BoatPlaying, so the power and the HUD must
    // stay off: BoatPlaying_onLeave, which takes the power back, would not run.
    if (Var("bIsRestart").IsTrue()) {
        return 0;
    }
    object.sendEvent(PlayerObject(), S("PowerManagerAI"), S("onEnableMiniGamePower"), B(true));
    FadeTemplate(Var("sHUDMinigameTemplate"), true);
    user.sendEvent(MainUser(), S("HUDMinigameBoatAI"), S("onStartMiniGame"));
    return 0;
}

int BoatMiniGameAI::BoatPlaying_onEnter() {
    // The wave is launched here and not in the intro, so the boats set out only once the camera
    // has reached the harbour.
    object.sendEvent(SceneManager(), S("CharacterFactoryAI"), S("onLaunchBoatWave"));
    peltoEventManager::sendEventToEventManager(S("onBoatMiniGame"), N(1.0f));
    Tips(1.0f);
    return 0;
}

int BoatMiniGameAI::BoatPlaying_onLoop() {
    return 0;
}

int BoatMiniGameAI::BoatPlaying_onLeave() {
    // Being in onLeave, this takes the mini-game power away both when the wave is over and when a
    // restart cuts it short.
    object.sendEvent(PlayerObject(), S("PowerManagerAI"), S("onEnableMiniGamePower"), B(false));
    Tips(3.0f);
    return 0;
}

int BoatMiniGameAI::BoatResult_onEnter() {
    // The message is picked while the counters still hold this game; they stay as they are until
    // the next BoatIntro_onEnter.
    user.sendEvent(MainUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeText,
                   getRewardMessageID(), N(1.0f), Var("nDefaultMessageDuration"), S(""), S(""), S("nPassedBoats"),
                   Var("nKilledBoat"));
    return 0;
}

int BoatMiniGameAI::BoatResult_onLoop() {
    // Adds up frame times, so the wait depends on elapsed time and not on the frame rate.
    const AIVariable elapsed = Var("nCurrentTimeResult") + application.getLastFrameTime().ToNumber();
    Set("nCurrentTimeResult", elapsed);
    const AIVariable setting = hashtable.get(Var("htBoatMiniGameEndSettings"), S("BeforeCamMove"));
    const AIVariable before = IsNil(setting) ? N(0.0f) : string.toNumber(setting);
    // A delay that is absent or not a number counts as 0, and the state then ends as soon as some
    // time has passed. The test below is strict: with a delay of 2 s and frames of 0.5 s, the
    // fourth frame reaches exactly 2 and stays, and the fifth, at 2.5, moves on.
    const float limit = before.type == AIVariable::kTypeNumber ? before.ToNumber() : 0.0f;
    if (elapsed.ToNumber() > limit) {
        SendStateChange(S("BoatFinishing"));
    }
    return 0;
}

int BoatMiniGameAI::BoatResult_onLeave() {
    // Cleared on the way out, which covers a restart during the result as well; otherwise the next
    // result would begin with time already used up.
    Set("nCurrentTimeResult", N(0.0f));
    return 0;
}

int BoatMiniGameAI::BoatFinishing_onEnter() {
    const AIVariable hUser = MainUser();
    user.sendEvent(hUser, S("HUDInGame"), S("onDisplayHUDInGame"), B(false));
    // The flight back reports to onCameraTargetReached as the flight out does; in this state that
    // leads to finishMiniGame.
    object.sendEvent(Camera(), S("CameraController"), S("onMoveToTower"), N(kTranslationSpeed), N(kLookAtSpeed),
                     GetLinkedObject(), S(kModel));
    FadeTemplate(Var("sHUDMinigameTemplate"), false);
    user.sendEvent(hUser, S("MusicAI"), S("onLaunchBoatGame"), B(false));
    user.sendEvent(hUser, S("MusicAI"), S("onPlayMusic"), S("InGame"));
    return 0;
}

int BoatMiniGameAI::BoatFinishing_onLoop() {
    return 0;
}

int BoatMiniGameAI::BoatFinishing_onLeave() {
    // Runs both when finishMiniGame ends the game and when onReset interrupts the flight back,
    // which is why onReset leaves BoatFinishing out of its own list of states to restore.
    object.sendEvent(SceneManager(), S("SceneManagerAI"), S("onStopOcean"));
    FadeTemplate(S("InGameSingle"), true);
    const AIVariable stones = Var("hStonesFeedback");
    if (!IsNil(stones)) {
        object.sendEvent(stones, S("BoatMiniGame_StonesFeedBack"), S("onReset"));
    }
    Tips(0.0f);
    OVXX::log.message(S("finish marel boatminigame, destroyed : "), string.format(S("%d"), Var("nKilledBoat")));
    peltoBusiness::stopLogEventForStat(S("BoatMiniGame"), S("BoatResult"), Var("nKilledBoat"), S("EndState"),
                                       S("Completed"));
    return 0;
}
