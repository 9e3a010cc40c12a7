// LoadingAI: the loading screens.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "flow/LoadingAI.h"

#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hud;
using OVXX::math;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;


constexpr const char* kFakeDemoLight = "HUDFakeLoading.CommonTablet_Container_LoadingLight";
constexpr const char* kTinyBefore = "[HUD] Did not manage to find component ";
constexpr const char* kTinyAfter = " for Tiniy loading.";
// Draws of math.random before a repeat of the current tip is given up.
constexpr int kMaxDraws = 64;

float NumberOf(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
}

// A number in its shortest general form, as the script join writes it.
std::string Shortest(float number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
    return text;
}

bool Exists(const AIVariable& component) {
    return component.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* LoadingAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<LoadingAI, &LoadingAI::idle_onEnter>, &OVXX::Thunk<LoadingAI, &LoadingAI::idle_onLoop>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::idle_onLeave>},
        {"LoadingDemo", &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingDemo_onEnter>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingDemo_onLoop>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingDemo_onLeave>},
        {"LoadingGame", &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingGame_onEnter>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingGame_onLoop>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingGame_onLeave>},
        {"LoadingTiny", &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingTiny_onEnter>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingTiny_onLoop>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingTiny_onLeave>},
        {"LoadingFakeDemo", &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingFakeDemo_onEnter>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingFakeDemo_onLoop>,
         &OVXX::Thunk<LoadingAI, &LoadingAI::LoadingFakeDemo_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* LoadingAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<LoadingAI, &LoadingAI::onStart>},
        {"onStartLoading", &OVXX::Thunk<LoadingAI, &LoadingAI::onStartLoading>},
        {"onFinishLoading", &OVXX::Thunk<LoadingAI, &LoadingAI::onFinishLoading>},
        {"onStartTinyLoading", &OVXX::Thunk<LoadingAI, &LoadingAI::onStartTinyLoading>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LoadingAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},
                                                              {"nMaxTip", kNumber},
                                                              {"nDuration", kNumber},
                                                              {"sCurrentOS", kString},
                                                              {"bTabletMode", kBoolean},
                                                              {"nCurrentTip", kNumber},
                                                              {"nLoadingMenu", kNumber},
                                                              {"nRunningVariablesDictionary", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LoadingAI)

// [SECTION] Helpers

std::string LoadingAI::menuTag(const char* suffix, bool inner) {
    const std::string n = Shortest(NumberOf(GetVariable(S("nLoadingMenu"))));
    std::string tag = "HUDMenuLoading" + n;
    if (inner) {
        tag += std::string(".MenuLoading") + (GetVariable(S("bTabletMode")).IsTrue() ? "Tablet" : "") + n;
    }
    return tag + suffix;
}

float LoadingAI::elapsed() {
    return NumberOf(application.getTotalFrameTime()) - NumberOf(GetVariable(S("nTime")));
}

void LoadingAI::turnLight(const std::string& tag, float t, const char* before, const char* after) {
    const AIVariable light = hud.getComponent(GetLinkedUser(), S(tag.c_str()));
    if (Exists(light)) {
        hud.setComponentRotation(light, N(t * 200.0f));
    } else if (after != nullptr) {
        OVXX::log.warning(S(before), S(tag.c_str()), S(after));
    } else {
        OVXX::log.warning(S(before), S(tag.c_str()));
    }
}

void LoadingAI::nextTip() {
    const float maxTip = NumberOf(GetVariable(S("nMaxTip")));
    const float current = NumberOf(GetVariable(S("nCurrentTip")));
    // Fewer than two tips: there is no other one to draw.
    if (maxTip < 2.0f) {
        return;
    }
    float k = current;
    for (int draw = 0; draw < kMaxDraws && k == current; ++draw) {
        k = NumberOf(math.round(math.random(N(1), N(maxTip))));
    }
    if (k == current) {
        // The draws kept repeating the tip: take the next one in turn.
        k = current >= maxTip || current < 1.0f ? 1.0f : current + 1.0f;
    }
    SetVariable(S("nCurrentTip"), N(k));
    const AIVariable number = OVXX::string.format(S("%.2d"), N(k));
    const AIVariable os = GetVariable(S("sCurrentOS"));
    std::string key = os.type == AIVariable::kTypeString ? os.ToString() : "";
    key += "_tip_";
    key += number.type == AIVariable::kTypeString ? std::string(number.ToString()) : Shortest(k);
    const AIVariable text = peltoTools::getLocalizedText(S(key.c_str()));
    const std::string label = menuTag("_Label_Text", true);
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(label.c_str()), text);
}

// [SECTION] States

int LoadingAI::idle_onEnter() {
    return 0;
}

int LoadingAI::idle_onLoop() {
    return 0;
}

int LoadingAI::idle_onLeave() {
    return 0;
}

int LoadingAI::LoadingDemo_onEnter() {
    return 0;
}

int LoadingAI::LoadingDemo_onLoop() {
    return 0;
}

int LoadingAI::LoadingDemo_onLeave() {
    const AIVariable u = GetLinkedUser();
    hud.destroyTemplateInstance(u, S("HUDPeltoScreen"));
    user.sendEventImmediate(u, S("HUDManagerAI"), S("onUpdateRatioBands"), B(false));
    SendStateChange(S("LoadingFakeDemo"));
    return 0;
}

int LoadingAI::LoadingGame_onLoop() {
    const float t = elapsed();
    turnLight(menuTag("_Container_LoadingLight", true), t, "[LOADING] could not find component ", nullptr);
    if (t < NumberOf(GetVariable(S("nDuration")))) {
        return 0;
    }
    nextTip();
    SetVariable(S("nTime"), application.getTotalFrameTime());
    return 0;
}

int LoadingAI::LoadingGame_onLeave() {
    const AIVariable container = hud.getComponent(GetLinkedUser(), S(menuTag(".Container", false).c_str()));
    if (Exists(container)) {
        hud.setComponentVisible(container, B(false));
    }
    return 0;
}

int LoadingAI::LoadingTiny_onLoop() {
    const float t = elapsed();
    const std::string tag = menuTag(".Container", false);
    const AIVariable container = hud.getComponent(GetLinkedUser(), S(tag.c_str()));
    if (Exists(container)) {
        hud.setComponentOpacity(container, math.clamp(N((t - 0.2f) * 255.0f * 8.0f), N(0), N(255)));
    } else {
        OVXX::log.warning(S(kTinyBefore), S(tag.c_str()), S(kTinyAfter));
    }
    turnLight(menuTag("_Container_LoadingLight", true), t, kTinyBefore, kTinyAfter);
    return 0;
}

int LoadingAI::LoadingFakeDemo_onLoop() {
    turnLight(kFakeDemoLight, elapsed(), "[HUD] Did not manage to find component ", " for Demo loading.");
    return 0;
}

// [SECTION] Handlers

// (n)
int LoadingAI::onStart(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nLoadingMenu"), Arg(argumentCount, arguments, 0));
    return 0;
}

int LoadingAI::onFinishLoading(int, const AIVariable*) {
    OVXX::log.message(S("[LOADING] Hiding loading HUD"));
    SendStateChange(S("idle"));
    return 0;
}

// [SECTION] Not built yet
//
// Bodies a later step fills in: each logs once per run and changes nothing.

namespace {

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("LoadingAI", name);
}

}  // namespace

int LoadingAI::LoadingGame_onEnter() {
    return NotBuiltYet("LoadingGame.onEnter");
}

int LoadingAI::LoadingTiny_onEnter() {
    return NotBuiltYet("LoadingTiny.onEnter");
}

int LoadingAI::LoadingTiny_onLeave() {
    return NotBuiltYet("LoadingTiny.onLeave");
}

int LoadingAI::LoadingFakeDemo_onEnter() {
    return NotBuiltYet("LoadingFakeDemo.onEnter");
}

int LoadingAI::LoadingFakeDemo_onLeave() {
    return NotBuiltYet("LoadingFakeDemo.onLeave");
}

int LoadingAI::onStartLoading(int, const AIVariable*) {
    return NotBuiltYet("onStartLoading");
}

int LoadingAI::onStartTinyLoading(int, const AIVariable*) {
    return NotBuiltYet("onStartTinyLoading");
}
