// AutoModeAI: auto-play and the demo.
//
// [SECTION] Tables
// [SECTION] Handlers
// [SECTION] States
// [SECTION] Aiming and powers

#include "player/AutoModeAI.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

constexpr float kSkipDelay = 5.0f;
constexpr float kSpinInterval = 20.0f;
constexpr i32 kMaxLevels = 64;

bool IsSet(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool Finite(const AIVariable& value) {
    return std::isfinite(value.ToNumber());
}

AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

AIVariable SessionDictionary(const char* name) {
    return peltoSave::getSessionDictionary(S(name));
}

bool AutoModeOn(const AIVariable& dictionary) {
    return peltoSave::getSessionBool(dictionary, S("bAutoMode")).IsTrue();
}

// A session number; 0 when missing.
AIVariable SessionNumber(const AIVariable& dictionary, const char* name) {
    return N(peltoSave::getSessionNumber(dictionary, S(name)).ToNumber());
}

float PerArcane() {
    const AIVariable value = korvaConstants::kNbPowerPerArcane;
    return value.type == AIVariable::kTypeNumber && value.GetNumber() > 0.0f ? value.GetNumber() : 3.0f;
}

AIVariable PowerVariable(const AIVariable& manager, const char* name) {
    return object.getAIVariable(manager, S("PowerManagerAI"), S(name));
}

AIVariable PowerItem(const AIVariable& manager, const char* name, float index) {
    return table.getAt(PowerVariable(manager, name), N(index));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* AutoModeAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        OVXX_STATE_ENTRY(AutoModeAI, idle), OVXX_STATE_ENTRY(AutoModeAI, running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#define AUTO_HANDLER(name) OVXX_HANDLER_ENTRY(AutoModeAI, name)

const OVXX::HandlerDescriptor* AutoModeAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {AUTO_HANDLER(onStart),
                                                            AUTO_HANDLER(onInitPlayer),
                                                            AUTO_HANDLER(onAimCharacter),
                                                            AUTO_HANDLER(onCanFireAgain),
                                                            AUTO_HANDLER(onEndSpinCamera),
                                                            AUTO_HANDLER(onGestureDetected),
                                                            AUTO_HANDLER(onCheckPlayerInput),
                                                            AUTO_HANDLER(onUseSelectedArrow),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef AUTO_HANDLER

const OVXX::VariableDescriptor* AutoModeAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTower", kObject},
                                                              {"nPlayerID", kNumber},
                                                              {"bSpinningCam", kBoolean},
                                                              {"hPowerManager", kObject},
                                                              {"nLastTimeSpin", kNumber},
                                                              {"hSelectedArrow", kObject},
                                                              {"hCharacterAimed", kObject},
                                                              {"nPointerSpeedMax", kNumber},
                                                              {"hCharacterFactory", kObject},
                                                              {"nFakeLoadingCount", kNumber},
                                                              {"nNumberOfLaunches", kNumber},
                                                              {"nTotalTimeOnStart", kNumber},
                                                              {"nTimeBeforeCanSkip", kNumber},
                                                              {"bWaitingForNewPower", kBoolean},
                                                              {"bWaitingForAimingChar", kBoolean},
                                                              {"nCurrentFakeLoadingId", kNumber},
                                                              {"nTimeBetweenFakeLoading", kNumber},
                                                              {"bNotificationIsDisplayed", kBoolean},
                                                              {"nTimeBeforeActivateAutoMode", kNumber},
                                                              {"nTimeBetweenPlayerInputCheck", kNumber},
                                                              {"nDebugConfigurationDictionary", kNumber},
                                                              {"nTimeBeforeNotificationToEndDemo", kNumber},
                                                              {"nCurrentFakeLoadingLastTriggeredTime", kNumber},
                                                              {"", 0}};
    return kVariables;
}

// [SECTION] Handlers

AIVariable AutoModeAI::checkDelay() {
    const AIVariable delay = GetVariable(S("nTimeBetweenPlayerInputCheck"));
    if (!(delay.ToNumber() > 0.0f) || !Finite(delay)) {
        OVXX::log.warning(S("[AUTOMODE] nTimeBetweenPlayerInputCheck is not positive ("), delay,
                          S("): checking every second"));
        SetVariable(S("nTimeBetweenPlayerInputCheck"), N(1.0f));
        return N(1.0f);
    }
    return delay;
}

int AutoModeAI::onStart(int, const AIVariable*) {
    PostEvent(checkDelay(), S("onCheckPlayerInput"));
    const AIVariable self = GetLinkedUser();
    SetVariable(S("hPowerManager"), user.getAIVariable(self, S("PlayerAI"), S("hTargetFinder")));
    const AIVariable hScene = user.getScene(self);
    SetVariable(S("hCharacterFactory"), OVXX::scene.getTaggedObject(hScene, S("SceneManager")));
    const AIVariable running = SessionDictionary("RunningVariables");
    if (peltoSave::getSessionBool(running, S("bDemoMode")).IsTrue()) {
        SetVariable(S("nTimeBeforeActivateAutoMode"), N(1.0f));
        SetVariable(S("nTotalTimeOnStart"), application.getTotalFrameTime());
        SetVariable(S("nTimeBeforeNotificationToEndDemo"), SessionNumber(running, "nDemoModeMinTimeBeforeSkipAllowed"));
        SetVariable(S("nTimeBeforeCanSkip"), N(kSkipDelay));
        SetVariable(S("nCurrentFakeLoadingId"), SessionNumber(running, "nDemoModeFakeLoadingStartId"));
        SetVariable(S("nNumberOfLaunches"), SessionNumber(running, "nDemoModeNumOfLaunches"));
    } else {
        const AIVariable arrow = OVXX::scene.createRuntimeObject(hScene, S("RT_AutoMode_FXSelected"));
        SetVariable(S("hSelectedArrow"), arrow);
        object.setVisible(arrow, B(false));
    }
    peltoBusiness::inhibStats(B(true));
    return 0;
}

// (nPlayer)
int AutoModeAI::onInitPlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    SetVariable(S("nPlayerID"), N(Finite(player) ? player.ToNumber() : 0.0f));
    return 0;
}

int AutoModeAI::onAimCharacter(int, const AIVariable*) {
    chooseCharacterToAim();
    if (!IsSet(GetVariable(S("hCharacterAimed")))) {
        PostEvent(N(0.5f), S("onAimCharacter"));
    } else {
        SetVariable(S("bWaitingForAimingChar"), B(false));
    }
    return 0;
}

int AutoModeAI::onCanFireAgain(int, const AIVariable*) {
    SetVariable(S("bWaitingForNewPower"), B(false));
    return 0;
}

int AutoModeAI::onEndSpinCamera(int, const AIVariable*) {
    SetVariable(S("bSpinningCam"), B(false));
    return 0;
}

// (nPlayer, nGesture, ...)
int AutoModeAI::onGestureDetected(int argumentCount, const AIVariable* arguments) {
    if (Arg(argumentCount, arguments, 1) != korvaConstants::kGesturePowerPointLaunch) {
        return 0;
    }
    float margin = 0.0f;
    if (!canSkipDemo(&margin)) {
        OVXX::log.warning(S("[AutoModeAI] You still need to wait "), N(-margin),
                          S(" seconds before you can skip the intro."));
        return 0;
    }
    const AIVariable h0 = User0();
    user.sendEventImmediate(h0, S("LoadingAI"), S("onFinishLoading"));
    user.sendEvent(h0, S("MainAI"), S("onGoBackToMenuWithLoading"), B(false));
    peltoBusiness::inhibStats(B(false));
    const AIVariable elapsed = application.getTotalFrameTime() - GetVariable(S("nTotalTimeOnStart"));
    const AIVariable launches = GetVariable(S("nNumberOfLaunches"));
    OVXX::log.message(S("Skipped after "), elapsed, S(" on IntroNumber : "), launches);
    peltoBusiness::logEventForStat(S("IntroSkip"), B(false), S("IntroNumber"), launches, S("TimeBeforeClick"), elapsed);
    return 0;
}

int AutoModeAI::onCheckPlayerInput(int, const AIVariable*) {
    if (user.getAIState(GetLinkedUser(), S("AutoModeAI")) == "running") {
        return 0;
    }
    if (!isPlayerInputRecent() && AutoModeOn(SessionDictionary("DebugConfiguration"))) {
        SendStateChange(S("running"));
    } else {
        PostEvent(checkDelay(), S("onCheckPlayerInput"));
    }
    return 0;
}

// (hObject)
int AutoModeAI::onUseSelectedArrow(int argumentCount, const AIVariable* arguments) {
    if (IsSet(GetVariable(S("hSelectedArrow")))) {
        placeArrow(Arg(argumentCount, arguments, 0));
    }
    return 0;
}

bool AutoModeAI::isPlayerInputRecent() {
    const AIVariable last = user.getAIVariable(GetLinkedUser(), S("PlayerAI"), S("nLastInputReceivedTime"));
    const float now = korvaGame::getElapsedInGameTime(B(true), B(false)).ToNumber();
    return !(last.ToNumber() + GetVariable(S("nTimeBeforeActivateAutoMode")).ToNumber() < now);
}

bool AutoModeAI::canSkipDemo(float* margin) {
    *margin = application.getTotalFrameTime().ToNumber() - GetVariable(S("nTotalTimeOnStart")).ToNumber() -
              GetVariable(S("nTimeBeforeCanSkip")).ToNumber();
    return *margin > 0.0f;
}

bool AutoModeAI::canNotifyEndOfDemo(float* margin) {
    *margin = application.getTotalFrameTime().ToNumber() - GetVariable(S("nTotalTimeOnStart")).ToNumber() -
              GetVariable(S("nTimeBeforeNotificationToEndDemo")).ToNumber();
    return *margin > 0.0f;
}

// [SECTION] States

int AutoModeAI::idle_onEnter() {
    return 0;
}

int AutoModeAI::idle_onLoop() {
    return 0;
}

int AutoModeAI::idle_onLeave() {
    return 0;
}

int AutoModeAI::running_onEnter() {
    OVXX::log.message(S("[AUTOMODE] Start!"));
    object.setAIVariable(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("nFuryBonusMultiplier"), N(25.0f));
    SetVariable(S("bNotificationIsDisplayed"), B(false));
    const AIVariable arrow = GetVariable(S("hSelectedArrow"));
    if (IsSet(arrow)) {
        object.setVisible(arrow, B(true));
        OVXX::animation.setCurrentClip(OVXX::group.getSubObjectAt(arrow, N(0.0f)), N(0.0f), N(0.0f));
    }
    SetVariable(S("nDebugConfigurationDictionary"),
                peltoSave::getSessionDictionary(S("DebugConfiguration"), OVXX::kNil));
    return 0;
}

int AutoModeAI::running_onLeave() {
    object.setAIVariable(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("nFuryBonusMultiplier"), N(1.0f));
    OVXX::log.message(S("[AUTOMODE] Stop!"));
    const AIVariable arrow = GetVariable(S("hSelectedArrow"));
    if (IsSet(arrow)) {
        object.setVisible(arrow, B(false));
    }
    user.sendEventImmediate(User0(), S("NotificationPopupAI"), S("onHideNotification"), S("demoFakeLoading"));
    return 0;
}

void AutoModeAI::sendGesture(const AIVariable& nGesture, float x, float y) {
    user.sendEvent(GetLinkedUser(), S("PlayerAI"), S("onGestureDetected"), GetVariable(S("nPlayerID")), nGesture, N(x),
                   N(y), N(0.0f), B(true));
}

int AutoModeAI::running_onLoop() {
    if (!AutoModeOn(GetVariable(S("nDebugConfigurationDictionary"))) || isPlayerInputRecent()) {
        PostEvent(checkDelay(), S("onCheckPlayerInput"));
        SendStateChange(S("idle"));
        return 0;
    }
    if (GetVariable(S("bWaitingForAimingChar")).IsTrue() || GetVariable(S("bSpinningCam")).IsTrue()) {
        return 0;
    }
    const AIVariable target = GetVariable(S("hCharacterAimed"));
    if (!IsSet(target) || !object.getAIVariable(target, S("CharacterAI"), S("bActive")).IsTrue()) {
        SetVariable(S("hCharacterAimed"), OVXX::kNil);
        SetVariable(S("bWaitingForAimingChar"), B(true));
        PostEvent(N(0.1f), S("onAimCharacter"));
        sendGesture(korvaConstants::kGestureRotateCamera, 0.1f, 0.0f);
        return 0;
    }
    const AIVariable self = GetLinkedUser();
    const OVXX::AIResults<3> unit = object.getTranslation(target, N(0.0f));
    const float X = unit[0].ToNumber();
    const float Y = unit[1].ToNumber();
    const float Z = unit[2].ToNumber();
    const AIVariable camera = user.getActiveCamera(self);
    const OVXX::AIResults<3> projected = OVXX::camera.projectPoint(camera, unit[0], unit[1], unit[2]);
    const auto cursor =
        table.getRangeAt(user.getAIVariable(self, S("PlayerAI"), S("vCursorScreenPosition")), N(0.0f), N(2.0f));
    const float px = projected[0].ToNumber();
    const float py = projected[1].ToNumber();
    const float cx = cursor[0].ToNumber();
    const float cy = cursor[1].ToNumber();
    if (std::isfinite(px) && std::isfinite(py) && std::isfinite(cx) && std::isfinite(cy)) {
        float dx = px - cx;
        float dy = py - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float step = GetVariable(S("nPointerSpeedMax")).ToNumber() * application.getLastFrameTime().ToNumber();
        dx = std::fmax(-step, std::fmin(step, dx));
        dy = std::fmax(-step, std::fmin(step, dy));
        const float nx = cx + dx;
        const float ny = cy + dy;
        float yaw = std::fabs(nx) > 0.3f ? 0.08f * nx : 0.0f;
        const float pitch = std::fabs(-0.5f - ny) > 0.1f ? 0.08f * (ny + 0.5f) : 0.0f;

        const OVXX::AIResults<3> eye = object.getTranslation(camera, N(0.0f));
        const float Cx = eye[0].ToNumber();
        const float Cy = eye[1].ToNumber();
        const float Cz = eye[2].ToNumber();
        const float vx = X - Cx;
        const float vy = Y + 1.0f - Cy;
        const float vz = Z - Cz;
        const float L = std::sqrt(vx * vx + vy * vy + vz * vz);
        const float ux = L > 0.0f ? vx / L : 0.0f;
        const float uy = L > 0.0f ? vy / L : 0.0f;
        const float uz = L > 0.0f ? vz / L : 0.0f;
        const AIVariable hit = OVXX::scene.castRayColliders(object.getScene(camera), N(Cx), N(Cy), N(Cz), N(ux), N(uy),
                                                            N(uz), N(0.99f * L))[0];
        const float r = std::sqrt(Cx * Cx + Cy * Cy);
        const float dot = OVXX::math.vectorDotProduct(N(-Cx), N(0.0f), N(-Cz), N(ux), N(0.0f), N(uz)).ToNumber();
        const bool blocked = IsSet(hit) || dot > 0.8f * r;
        const bool spinWanted = IsSet(hit) && dot > 1.1f * r;

        if (!GetVariable(S("bWaitingForNewPower")).IsTrue() && !IsSet(hit) && d < 0.05f) {
            chooseAndLaunchPower();
        }
        const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
        if (spinWanted && GetVariable(S("nLastTimeSpin")).ToNumber() + kSpinInterval < now.ToNumber()) {
            sendGesture(korvaConstants::kGestureSpinCamera, 0.0f, 0.0f);
            SetVariable(S("bSpinningCam"), B(true));
            PostEvent(N(1.2f), S("onEndSpinCamera"));
            SetVariable(S("nLastTimeSpin"), now);
        } else {
            if (blocked) {
                yaw = nx > 0.0f ? 0.5f : -0.5f;
            }
            sendGesture(korvaConstants::kGestureRotateCamera, yaw, pitch);
        }
        const AIVariable zero = N(0.0f);
        user.sendEvent(self, S("PlayerAI"), S("onPlayerPointerMove"), GetVariable(S("nPlayerID")), N(nx), N(ny), zero,
                       zero, zero, zero, zero, zero, zero, zero, B(true));
    }
    fakeLoadingStep();
    return 0;
}

void AutoModeAI::fakeLoadingStep() {
    const AIVariable count = GetVariable(S("nFakeLoadingCount"));
    if (GetVariable(S("nCurrentFakeLoadingId")) == count) {
        return;
    }
    const AIVariable h0 = User0();
    const AIVariable total = application.getTotalFrameTime();
    const AIVariable elapsed = total - GetVariable(S("nCurrentFakeLoadingLastTriggeredTime"));
    AIVariable text;
    // The key outlives the branch: the localised text may be the key itself.
    char key[48];
    bool produced = false;
    float margin = 0.0f;
    if (canNotifyEndOfDemo(&margin)) {
        text = peltoTools::getLocalizedText(S("lbl_demo_fake_loading_final"));
        user.sendEvent(h0, S("LoadingAI"), S("onFinishLoading"));
        SetVariable(S("nCurrentFakeLoadingId"), count);
        produced = true;
    } else if (elapsed > GetVariable(S("nTimeBetweenFakeLoading"))) {
        OVXX::log.warning(elapsed);
        SetVariable(S("nCurrentFakeLoadingLastTriggeredTime"), total);
        AIVariable id = GetVariable(S("nCurrentFakeLoadingId")) + 1.0f;
        if (!(id < count)) {
            id = N(1.0f);
        }
        SetVariable(S("nCurrentFakeLoadingId"), id);
        std::snprintf(key, sizeof key, "lbl_demo_fake_loading_%g", static_cast<double>(id.ToNumber()));
        text = peltoTools::getLocalizedText(S(key));
        produced = true;
    }
    if (!produced) {
        return;
    }
    if (GetVariable(S("bNotificationIsDisplayed")).IsTrue()) {
        user.sendEvent(h0, S("NotificationPopupAI"), S("onHideNotification"), S("demoFakeLoading"));
    }
    user.sendEventImmediate(h0, S("NotificationPopupAI"), S("onShowNotification"), S("demoFakeLoading"), text);
    SetVariable(S("bNotificationIsDisplayed"), B(true));
}

// [SECTION] Aiming and powers

void AutoModeAI::placeArrow(const AIVariable& hUnit) {
    const AIVariable arrow = GetVariable(S("hSelectedArrow"));
    object.setParent(arrow, hUnit, B(false));
    const OVXX::AIResults<3> p = object.getTranslation(hUnit, N(0.0f));
    object.setTranslation(arrow, p[0], p[1] + 2.0f, p[2], 0);
    object.setVisible(arrow, B(true));
    OVXX::animation.setCurrentClip(OVXX::group.getSubObjectAt(arrow, N(0.0f)), N(0.0f), N(0.0f));
}

void AutoModeAI::chooseCharacterToAim() {
    const AIVariable factory = GetVariable(S("hCharacterFactory"));
    const AIVariable active = object.getAIVariable(factory, S("CharacterFactoryAI"), S("htActiveEnemies"));
    const AIVariable rip = object.getAIVariable(factory, S("CharacterFactoryAI"), S("htRIPList"));
    const AIVariable manager = GetVariable(S("hPowerManager"));
    float best = -FLT_MAX;
    AIVariable chosen;
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable unit = hashtable.getAt(active, N(static_cast<float>(i)));
        char key[32];
        std::snprintf(
            key, sizeof key, "%g",
            static_cast<double>(object.getAIVariable(unit, S("CharacterAI"), S("nCharacterIndex")).ToNumber()));
        if (hashtable.contains(rip, S(key)).IsTrue()) {
            continue;
        }
        // A unit at the player object scores +inf and is kept.
        const float score = object.getAIVariable(unit, S("CharacterAI"), S("nPathFactor")).ToNumber() * 30.0f +
                            0.2f / object.getDistanceToObject(unit, manager).ToNumber();
        if (score > best) {
            best = score;
            chosen = unit;
        }
    }
    if (!IsSet(chosen)) {
        return;
    }
    SetVariable(S("hCharacterAimed"), chosen);
    if (IsSet(GetVariable(S("hSelectedArrow")))) {
        placeArrow(chosen);
    }
}

float AutoModeAI::getPowerLaunchLevel(i32 power) {
    const AIVariable m = GetVariable(S("hPowerManager"));
    const float p = static_cast<float>(power);
    const float perArcane = PerArcane();
    if (!PowerVariable(m, "bRunning").IsTrue() || !PowerVariable(m, "bPowerLaunchEnable").IsTrue()) {
        return -1.0f;
    }
    if (PowerItem(m, "tArcaneAvailable", std::floor(p / perArcane)) == B(false)) {
        return -2.0f;
    }
    if (!IsSet(PowerItem(m, "tPowers", p))) {
        return -3.0f;
    }
    if (!PowerItem(m, "tPowersAvailable", p).IsTrue()) {
        return -4.0f;
    }
    const AIVariable reload = PowerItem(m, "tPowersCurrentTimeReload", p);
    if (reload > N(0.0f) || reload == PowerVariable(m, "nWaitForReloadingValue")) {
        return -5.0f;
    }
    if (PowerItem(m, "tPowersCursed", p).IsTrue()) {
        return -6.0f;
    }
    const i32 levels = std::min(OVXX::ToCount(PowerVariable(m, "nNbLevelPerPower")), kMaxLevels);
    const float mana = PowerItem(m, "tPowersCurrentMana", p).ToNumber();
    float level = -1.0f;
    for (i32 i = 0; i < levels; ++i) {
        const float cost =
            PowerItem(m, "tPowersManaCost", p * static_cast<float>(levels) + static_cast<float>(i)).ToNumber();
        if (mana >= cost) {
            level = static_cast<float>(i);
        }
    }
    if (level < 0.0f) {
        return -7.0f;
    }
    if (std::fmod(p, perArcane) == perArcane - 1.0f && PowerVariable(m, "nCurrentDirectionnalPowerId") != -1.0f) {
        return -8.0f;
    }
    return level;
}

void AutoModeAI::chooseAndLaunchPower() {
    for (const i32 power : {2, 5, 0, 3}) {
        if (getPowerLaunchLevel(power) > 0.0f) {
            launchPower(power);
            return;
        }
    }
}

void AutoModeAI::launchPower(i32 power) {
    const AIVariable m = GetVariable(S("hPowerManager"));
    const float perArcane = PerArcane();
    const float p = static_cast<float>(power);
    const AIVariable arcane = N(std::floor(p / perArcane));
    if (arcane != PowerVariable(m, "nCurrentArcaneNum")) {
        object.sendEvent(m, S("PowerManagerAI"), S("onChangeArcane"), B(true));
    }
    const AIVariable type = N(std::fmod(p, perArcane));
    if (type == korvaConstants::kPowerDirectionnal) {
        const OVXX::AIResults<3> at = object.getTranslation(m, N(0.0f));
        table.setRangeAt(user.getAIVariable(GetLinkedUser(), S("PlayerAI"), S("vLastUltiLockPosition")), N(0.0f), at[0],
                         at[1], at[2]);
        for (int i = 0; i <= 10; ++i) {
            object.postEvent(m, N(0.1f * static_cast<float>(i)), S("PowerManagerAI"), S("onQTEInput"), arcane);
        }
    }
    object.sendEvent(m, S("PowerManagerAI"), S("onLaunchPower"), type, m, N(1.0f), N(0.0f));
    SetVariable(S("bWaitingForNewPower"), B(true));
    PostEvent(N(1.5f), S("onCanFireAgain"));
    SetVariable(S("hCharacterAimed"), OVXX::kNil);
    SetVariable(S("bWaitingForAimingChar"), B(true));
    PostEvent(N(1.0f), S("onAimCharacter"));
}

OVXX_EXPORT_COMPILED_MODEL(AutoModeAI)
