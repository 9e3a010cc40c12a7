// LoadingAI: the loading screens.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Showing the screens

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
constexpr const char* kAlreadyEnabled =
    "[LOADING] Loading HUD is already enabled. Check calls to LoadingAI.onStartLoading.";
constexpr const char* kNoTipTime = "[LOADING] nDuration gives the tips no time: the first tip stays up.";
// Tips are numbered from 1 to this count, so the text keys run from "pc_tip_01" to "pc_tip_12",
// and likewise for the other platform words.
constexpr float kTipCount = 12.0f;
// Draws of math.random before a repeat of the current tip is given up.
constexpr int kMaxDraws = 64;

// Nil and other types count as 0, so callers can do arithmetic without a type check but cannot
// tell a missing value from a real 0.
float NumberOf(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
}

// A number in its shortest general form, as the script join writes it.
std::string Shortest(float number) {
    // "%g" drops trailing zeros: 2.0 becomes "2", not "2.000000", which the component tags rely
    // on.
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
    // The names here are the strings that SendStateChange and inState use; renaming a state means
    // changing those calls too. The entry with the empty name closes the list.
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
    // nTime, nLoadingMenu and bTabletMode carry a screen's start time and menu choice from its
    // onEnter to the loop callbacks. nDuration is read by the LoadingGame callbacks and assigned
    // by none of the methods here.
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

bool LoadingAI::inState(const char* state) {
    // The state is compared by name. If the engine returns anything but a string, no name matches,
    // and onStartLoading then refuses the request.
    const AIVariable current = user.getAIState(GetLinkedUser(), S("LoadingAI"));
    return current.type == AIVariable::kTypeString && std::string(current.ToString()) == state;
}

// With nLoadingMenu 2 on a tablet, ".Container" gives "HUDMenuLoading2.Container", and
// "_Label_Text" with inner set gives "HUDMenuLoading2.MenuLoadingTablet2_Label_Text". Both
// variables are read again at each call.
std::string LoadingAI::menuTag(const char* suffix, bool inner) {
    const std::string n = Shortest(NumberOf(GetVariable(S("nLoadingMenu"))));
    std::string tag = "HUDMenuLoading" + n;
    if (inner) {
        tag += std::string(".MenuLoading") + (GetVariable(S("bTabletMode")).IsTrue() ? "Tablet" : "") + n;
    }
    return tag + suffix;
}

// nTime is taken when a screen is entered. LoadingGame also moves it forward at each tip change,
// so there the result counts from the last tip.
float LoadingAI::elapsed() {
    return NumberOf(application.getTotalFrameTime()) - NumberOf(GetVariable(S("nTime")));
}

void LoadingAI::turnLight(const std::string& tag, float t, const char* before, const char* after) {
    const AIVariable light = hud.getComponent(GetLinkedUser(), S(tag.c_str()));
    if (Exists(light)) {
        // The angle comes from the whole elapsed time instead of a step per frame, so the speed
        // does not depend on the frame rate: 1.8 seconds make 360 degrees, one full turn.
        hud.setComponentRotation(light, N(t * 200.0f));
    } else if (after != nullptr) {
        OVXX::log.warning(S(before), S(tag.c_str()), S(after));
    } else {
        // A null text after the tag means that the message ends with the tag. The loop callbacks
        // call this method, so a light that stays missing is reported again at each pass.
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
    // Starting from the current tip makes the loop draw at least once. The draws are rounded to
    // whole numbers, so the exact comparison of floats works.
    float k = current;
    for (int draw = 0; draw < kMaxDraws && k == current; ++draw) {
        k = NumberOf(math.round(math.random(N(1), N(maxTip))));
    }
    // Of 12 tips, 5 is followed by 6 and 12 wraps to 1; a current tip below 1 also gives 1. With
    // at least two tips the result differs from the current one.
    if (k == current) {
        // The draws kept repeating the tip: take the next one in turn.
        k = current >= maxTip || current < 1.0f ? 1.0f : current + 1.0f;
    }
    SetVariable(S("nCurrentTip"), N(k));
    // The keys hold two digits: tip 3 on "pc" gives "pc_tip_03". If the format call returns no
    // string, the number goes in without padding.
    const AIVariable number = OVXX::string.format(S("%.2d"), N(k));
    const AIVariable os = GetVariable(S("sCurrentOS"));
    std::string key = os.type == AIVariable::kTypeString ? os.ToString() : "";
    key += "_tip_";
    key += number.type == AIVariable::kTypeString ? std::string(number.ToString()) : Shortest(k);
    const AIVariable text = peltoTools::getLocalizedText(S(key.c_str()));
    const std::string label = menuTag("_Label_Text", true);
    // The text goes to the HUD manager as an event together with the label's tag; this method does
    // not touch the label component itself.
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
    // Leaving requests the fake demo screen whatever state was asked for, so onFinishLoading
    // during LoadingDemo leads there. LoadingFakeDemo_onLeave requests no further state.
    SendStateChange(S("LoadingFakeDemo"));
    return 0;
}

int LoadingAI::LoadingGame_onLoop() {
    const float t = elapsed();
    // Without its screen (a game started before the menus made it) the
    // light is not looked for: onEnter has named the missing screen once.
    if (Exists(hud.getComponent(GetLinkedUser(), S(menuTag(".Container", false).c_str())))) {
        turnLight(menuTag("_Container_LoadingLight", true), t, "[LOADING] could not find component ", nullptr);
    }
    // A tip without a time of its own stays up for the whole screen: a new
    // one at every frame could not be read.
    const float duration = NumberOf(GetVariable(S("nDuration")));
    // Written as a negation so that zero, a negative number, a missing value (read as 0) and NaN
    // all keep the tip. With a duration of 6, the first frame at 6 seconds or later goes on to the
    // next tip.
    if (!(duration > 0.0f) || t < duration) {
        return 0;
    }
    nextTip();
    // Without this restart, t would stay past the duration and a new tip would be drawn at every
    // frame. The time by which the frame overran is dropped, not carried over.
    SetVariable(S("nTime"), application.getTotalFrameTime());
    return 0;
}

int LoadingAI::LoadingGame_onLeave() {
    const AIVariable container = hud.getComponent(GetLinkedUser(), S(menuTag(".Container", false).c_str()));
    if (Exists(container)) {
        // The container is hidden, not destroyed, so a later loading screen can find it again by
        // its tag.
        hud.setComponentVisible(container, B(false));
    }
    return 0;
}

int LoadingAI::LoadingTiny_onLoop() {
    const float t = elapsed();
    const std::string tag = menuTag(".Container", false);
    const AIVariable container = hud.getComponent(GetLinkedUser(), S(tag.c_str()));
    if (Exists(container)) {
        // The fade starts at 0.2 seconds and lasts an eighth of a second: the opacity is 0 at 0.2,
        // about 127 at 0.2625 and 255 from 0.325 on. The clamp holds the negative values before
        // the start at 0, so a shorter load shows no menu.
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
    // This value holds until readVariant replaces it when LoadingGame or LoadingTiny is entered.
    SetVariable(S("nLoadingMenu"), Arg(argumentCount, arguments, 0));
    return 0;
}

int LoadingAI::onFinishLoading(int, const AIVariable*) {
    OVXX::log.message(S("[LOADING] Hiding loading HUD"));
    // Nothing is hidden here. The onLeave callback of the current state does that, so a new screen
    // has to undo its own changes there.
    SendStateChange(S("idle"));
    return 0;
}

// [SECTION] Showing the screens

namespace {

AIVariable MainUser() {
    return application.getUserAt(N(0));
}

AIVariable SessionDictionary(const char* name) {
    return peltoSave::getSessionDictionary(S(name));
}

// A missing entry or one that is not a boolean counts as false, so without session data the game
// runs as neither tablet nor demo.
bool SessionIsTrue(const char* dictionary, const char* entry) {
    const AIVariable value = peltoSave::getSessionBool(SessionDictionary(dictionary), S(entry));
    return value.type == AIVariable::kTypeBoolean && value.IsTrue();
}

// The variant's text in a component name: "" for none.
std::string VariantText(const AIVariable& variant) {
    return variant.type == AIVariable::kTypeNumber ? Shortest(variant.GetNumber()) : "";
}

// "HUDMenuLoading<n>.Container", or for a part inside the menu
// "HUDMenuLoading<n>.MenuLoading[Tablet]<n><part>".
std::string LoadingTag(const std::string& n, bool tablet, const char* part) {
    // Builds the same tags as menuTag, but from the caller's n and tablet flag, so
    // LoadingGame_onEnter can use a replacement for the variant it read. The digit appears twice
    // in an inner tag and has to be the same in both places.
    const std::string menu = "HUDMenuLoading" + n;
    if (part == nullptr) {
        return menu + ".Container";
    }
    return menu + ".MenuLoading" + (tablet ? "Tablet" : "") + n + part;
}

// LoadingTiny hides these three parts on entry and shows them again on leaving. A part added to
// one of the two loops belongs in the other too, or it stays hidden in the next game screen.
constexpr const char* kAngels = "_Container_AngelsText";
constexpr const char* kBackground = "_Container_BG";
constexpr const char* kTipLabel = "_Label_Text";

// Shows or hides the component when it exists.
void SetVisibleIfAny(const AIVariable& hUser, const std::string& tag, bool visible) {
    const AIVariable component = hud.getComponent(hUser, S(tag.c_str()));
    if (Exists(component)) {
        hud.setComponentVisible(component, B(visible));
    }
}

AIVariable TextOf(const char* key) {
    return peltoTools::getLocalizedText(S(key));
}

}  // namespace

AIVariable LoadingAI::readVariant() {
    const bool tablet = SessionIsTrue("RunningVariables", "bTabletMode");
    SetVariable(S("bTabletMode"), B(tablet));
    const AIVariable name = user.getAIVariable(GetLinkedUser(), S("HUDManagerAI"), S("sHUDLoading"));
    AIVariable variant = OVXX::kNil;
    if (name.type == AIVariable::kTypeString) {
        // "HUDMenuLoading" has 14 characters, so index 14 is the first one after it:
        // "HUDMenuLoading2" gives 2. Only one character is read, which limits the variants to a
        // single digit.
        const AIVariable digit = OVXX::string.getSubString(name, N(14), N(1));
        variant = OVXX::string.toNumber(digit);
    }
    SetVariable(S("nLoadingMenu"), variant);
    return variant;
}

// (no arguments)
int LoadingAI::onStartLoading(int, const AIVariable*) {
    OVXX::log.message(S("[LOADING] Displaying loading HUD"));
    if (!inState("idle")) {
        OVXX::log.warning(S(kAlreadyEnabled));
        return 0;
    }
    // This only requests the state; the screen appears in that state's onEnter. A missing
    // bDemoMode entry selects LoadingGame.
    SendStateChange(S(SessionIsTrue("RunningVariables", "bDemoMode") ? "LoadingDemo" : "LoadingGame"));
    return 0;
}

// (no arguments)
int LoadingAI::onStartTinyLoading(int, const AIVariable*) {
    OVXX::log.message(S("[LOADING] Displaying Tiny loading HUD"));
    // Only these two states refuse the request, as both use the "HUDMenuLoading" menu. Unlike in
    // onStartLoading, a request made during a demo screen is passed on.
    if (inState("LoadingGame") || inState("LoadingTiny")) {
        OVXX::log.warning(S(kAlreadyEnabled));
        return 0;
    }
    SendStateChange(S("LoadingTiny"));
    return 0;
}

int LoadingAI::LoadingGame_onEnter() {
    // This call has to come first: it also stores bTabletMode, which the next line reads.
    const AIVariable variant = readVariant();
    const bool tablet = GetVariable(S("bTabletMode")).IsTrue();
    std::string n = VariantText(variant);
    if (tablet) {
        if (variant.type == AIVariable::kTypeNumber && variant.GetNumber() > 2.0f) {
            OVXX::log.error(S("nRandom is superior to 2, it shouldn't"));
            n = "1";
        } else if (variant.type != AIVariable::kTypeNumber || variant.GetNumber() < 1.0f) {
            OVXX::log.error(S("nRandom is inferior to 1, it shouldn't"));
            n = "2";
        }
    }
    const AIVariable main = MainUser();
    const std::string container = LoadingTag(n, tablet, nullptr);
    const AIVariable shown = hud.getComponent(main, S(container.c_str()));
    if (Exists(shown)) {
        hud.setComponentVisible(shown, B(true));
        user.sendEventImmediate(main, S("HUDManagerAI"), S("onSetBands43Visible"), B(true));
    } else {
        OVXX::log.warning(S("[LoadingAI] Could not find component "), S(container.c_str()));
    }
    SetVariable(S("nMaxTip"), N(kTipCount));
    // Flooring a draw between 1 and just under 13 gives each tip from 1 to 12 an equally wide
    // range. The amount subtracted is slightly more than the spacing of floats near 13 (about
    // 0.00000095); a much smaller one would round back to 13 and allow a tip 13.
    const AIVariable draw = OVXX::math.random(N(1), N(kTipCount + 1.0f - 0.000001f));
    const float tip = NumberOf(OVXX::math.floor(draw));
    SetVariable(S("nCurrentTip"), N(tip));
    SetVariable(S("nTime"), application.getTotalFrameTime());
    const AIVariable os = korvaGame::getOSType();
    const float type = NumberOf(os);
    // The two console types win over the tablet flag, and any other type, a missing one included,
    // gives "touch" or "pc". The word starts the tip keys here and, through sCurrentOS, in
    // nextTip.
    const char* word = type == 5.0f ? "xbox" : type == 13.0f ? "ps3" : tablet ? "touch" : "pc";
    SetVariable(S("sCurrentOS"), S(word));
    korvaGame::setGamePhase(korvaGame::kGamePhaseLoading);
    const AIVariable number = OVXX::string.format(S("%.2d"), N(tip));
    std::string key = std::string(word) + "_tip_";
    key += number.type == AIVariable::kTypeString ? std::string(number.ToString()) : Shortest(tip);
    AIVariable text = peltoTools::getLocalizedText(S(key.c_str()));
    if (os.type == AIVariable::kTypeNumber && type == 10.0f) {
        text = touchTip(text);
    }
    const std::string label = LoadingTag(n, tablet, kTipLabel);
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(label.c_str()), text);
    // Checked once on entry, because a warning in LoadingGame_onLoop would be repeated at every
    // frame.
    if (!(NumberOf(GetVariable(S("nDuration"))) > 0.0f)) {
        OVXX::log.warning(S(kNoTipTime));
    }
    return 0;
}

AIVariable LoadingAI::touchTip(const AIVariable& tipText) {
    const AIVariable tips = peltoSave::getStoredDictionary(S("AndroidSpecificTips"));
    const AIVariable stored = peltoSave::getStoredNumber(tips, S("nChanceOfDisplay"));
    float chance = 1.0f;
    if (stored.type == AIVariable::kTypeNumber) {
        chance = stored.GetNumber();
    } else {
        OVXX::log.warning(
            S("nChanceOfDisplay in the StoredDictionary AndroidSpecificTips is not present in the "
              "DefaultStoredUserSettings. It should be initialized with the value 1.0"));
        peltoSave::setStoredNumber(tips, S("nChanceOfDisplay"), N(1));
    }
    // When the draw fails, the caller's text is returned and the stored chance stays as it was.
    // Only a touch tip that is shown lowers it.
    if (!(NumberOf(OVXX::math.random(N(0), N(1))) < chance)) {
        return tipText;
    }
    const bool firstTip = NumberOf(OVXX::math.random(N(0), N(1))) > 0.5f;
    const AIVariable text = TextOf(firstTip ? "touch_tip_android_1" : "touch_tip_android_2");
    chance -= 0.04f;
    // Starting from 1, the stored chance falls in steps of 0.04 down to about 0.12. The next step
    // would give 0.08, which is not stored, so touch tips stay possible at about 12 percent
    // instead of dying out.
    if (chance > 0.1f) {
        peltoSave::setStoredNumber(tips, S("nChanceOfDisplay"), N(chance));
    }
    return text;
}

int LoadingAI::LoadingTiny_onEnter() {
    const std::string n = VariantText(readVariant());
    const bool tablet = GetVariable(S("bTabletMode")).IsTrue();
    const AIVariable main = MainUser();
    const AIVariable container = hud.getComponent(main, S(LoadingTag(n, tablet, nullptr).c_str()));
    if (Exists(container)) {
        // Opacity goes to 0 before the container is made visible, so the menu does not flash up at
        // full strength before LoadingTiny_onLoop starts the fade.
        hud.setComponentOpacity(container, N(0));
        hud.setComponentVisible(container, B(true));
    }
    for (const char* part : {kAngels, kBackground, kTipLabel}) {
        SetVisibleIfAny(main, LoadingTag(n, tablet, part), false);
    }
    SetVariable(S("nTime"), application.getTotalFrameTime());
    const AIVariable os = OVXX::system.getOSType();
    SetVariable(S("sCurrentOS"), S(NumberOf(os) == 13.0f ? "ps3" : "xbox"));
    return 0;
}

int LoadingAI::LoadingTiny_onLeave() {
    const std::string n = VariantText(GetVariable(S("nLoadingMenu")));
    const bool tablet = SessionIsTrue("RunningVariables", "bTabletMode");
    const AIVariable main = MainUser();
    for (const char* part : {kAngels, kBackground, kTipLabel}) {
        SetVisibleIfAny(main, LoadingTag(n, tablet, part), true);
    }
    const AIVariable container = hud.getComponent(GetLinkedUser(), S(LoadingTag(n, tablet, nullptr).c_str()));
    if (Exists(container)) {
        // LoadingGame_onEnter makes this container visible but does not set its opacity. Without
        // the reset to 255, leaving in the middle of a fade would make the next game screen faint
        // or invisible.
        hud.setComponentOpacity(container, N(255));
        hud.setComponentVisible(container, B(false));
    }
    return 0;
}

int LoadingAI::LoadingFakeDemo_onEnter() {
    SetVariable(S("nTime"), application.getTotalFrameTime());
    const AIVariable main = MainUser();
    // The instance is added with an immediate event, so that "HUDFakeLoading.Container" exists by
    // the time the queued event below asks to show it.
    user.sendEventImmediate(main, S("HUDManagerAI"), S("onAddHUDInstance"), S("HUDFakeLoading"), S("LoadingAI"),
                            OVXX::kNil, S("HUDFakeLoading"));
    user.sendEvent(main, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S("HUDFakeLoading.Container"), B(true));
    OVXX::log.warning(S("onEnter of LoadingDemo"));
    return 0;
}

int LoadingAI::LoadingFakeDemo_onLeave() {
    const AIVariable main = MainUser();
    user.sendEventImmediate(main, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S("HUDFakeLoading.Container"),
                            B(false));
    // Clears the session's request to hide the in-game HUD, so the flag does not outlast the fake
    // demo screen.
    peltoSave::setSessionBool(SessionDictionary("DebugConfiguration"), S("bHideInGameHUD"), B(false));
    user.sendEventImmediate(main, S("HUDManagerAI"), S("onUpdateRatioBands"), B(false));
    return 0;
}
