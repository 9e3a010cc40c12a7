// GenericPopupAI: the popup catalogue, queue, show and destroy, answers,
// lifetimes, the Input popup's placement and the WriteText pages.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Popups
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "hud/GenericPopupAI.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// [SECTION] Helpers

constexpr const char* kModel = "GenericPopupAI";
constexpr int kRecord = 8;
constexpr int kMaxQueuedRecords = 32;

// Type numbers.
constexpr float kConfirm = 0;
constexpr float kInfo = 1;
constexpr float kText = 2;
constexpr float kInterlude = 3;
constexpr float kOk = 4;
constexpr float kInput = 5;
constexpr float kRedirection = 7;
constexpr float kPurchase = 8;
constexpr float kUnlockAllNumber = 11;
constexpr float kUnlockAllLock = 13;
constexpr float kDailyGift = 16;
constexpr float kRateApplication = 17;
constexpr float kNewFeature = 18;

struct Kind {
    const char* name;
    const char* button;  // default button suffix, nullptr for none
    const char* label;   // creation log label
};

// Item n is type n.
constexpr Kind kCatalogue[] = {
    {"Confirm", ".Common_Button_Text_Idle_no", "Confirm"},
    {"Info", nullptr, nullptr},
    {"Text", nullptr, nullptr},
    {"Interlude", ".Common_Button_Launch_Idle", "Interlude"},
    {"Ok", ".Common_Button_Text_Idle_ok", "OK"},
    {"Input", nullptr, nullptr},
    {"Tips", nullptr, nullptr},
    {"Redirection", ".CommonTablet_Button_Text_Idle_Redirectionshop", "Redirection"},
    {"PurchaseConfirmed", ".CommonTablet_Button_Text_Idle_shop", "PurchaseConfirmed"},
    {"EndlessDefeat", ".CommonTablet_Button_Text_Idle_use", "EndlessDefeat"},
    {"EndlessDefeat", ".CommonTablet_Button_Text_Idle_EndlessDefeatshop", "EndlessDefeat"},
    {"UnlockAllNumber", ".CommonTablet_Button_Text_Idle_UnlockAllNumber", "EndlessDefeat"},
    {"UnlockAllUpgrade", ".CommonTablet_Button_Text_Idle_UnlockAllUpgrade", "EndlessDefeat"},
    {"UnlockAllLock", ".CommonTablet_Button_Text_Idle_UnlockAllLock", "EndlessDefeat"},
    {"Restart", ".CommonTablet_Button_Text_Idle_Restart", "Restart"},
    {"Gift", ".CommonTablet_Button_Text_Idle_giftcontinue", "Gift"},
    {"DailyGift", ".CommonTablet_Button_Text_Idle_dailygiftcontinue", "DailyGift"},
    {"RateApplication", ".CommonTablet_Button_Text_Idle_RateApplication", "RateApplication"},
    {"NewFeature", ".CommonTablet_Button_Text_Idle_ok", "NewFeature"},
};
constexpr int kKinds = static_cast<int>(sizeof(kCatalogue) / sizeof(kCatalogue[0]));

std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString ? std::string(value.ToString()) : std::string();
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool Is(const AIVariable& type, float number) {
    return type.type == AIVariable::kTypeNumber && type.GetNumber() == number;
}

// The catalogue entry of a type number, or null.
const Kind* KindOf(const AIVariable& type) {
    if (type.type != AIVariable::kTypeNumber) {
        return nullptr;
    }
    const float number = type.GetNumber();
    for (int i = 0; i < kKinds; ++i) {
        if (number == static_cast<float>(i)) {
            return &kCatalogue[i];
        }
    }
    return nullptr;
}

bool IsInputPopup(const AIVariable& type) {
    return Is(type, kConfirm) || Is(type, kInterlude) || Is(type, kOk) || Is(type, kRateApplication);
}

// A positive finite number of seconds, or 0.
float Seconds(const AIVariable& value) {
    if (value.type != AIVariable::kTypeNumber) {
        return 0.0f;
    }
    const float seconds = value.GetNumber();
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

std::string Describe(const AIVariable& value) {
    if (value.type == AIVariable::kTypeNumber) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.GetNumber()));
        return text;
    }
    return value.type == AIVariable::kTypeNil ? "nil" : Text(value);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool TabletMode() {
    const AIVariable index = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(index, S("bTabletMode")).IsTrue();
}

AIVariable Component(const AIVariable& hUser, const std::string& tag) {
    return hud.getComponent(hUser, S(tag.c_str()));
}

void SetOrAdd(const AIVariable& table_, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(table_, key).IsTrue()) {
        hashtable.set(table_, key, value);
    } else {
        hashtable.add(table_, key, value);
    }
}

// Logs "[HUD] GenericPopupAI.<name> is not built yet" once per run.
int NotBuilt(const char* name) {
    static std::vector<std::string> logged;
    for (const std::string& done : logged) {
        if (done == name) {
            return 0;
        }
    }
    logged.emplace_back(name);
    OVXX::log.message(S("[HUD] GenericPopupAI."), S(name), S(" is not built yet"));
    return 0;
}

}  // namespace

// [SECTION] Tables

#define POPUP_STATE(name) OVXX_STATE_ENTRY(GenericPopupAI, name)
#define POPUP_HANDLER(name) OVXX_HANDLER_ENTRY(GenericPopupAI, name)

const OVXX::StateDescriptor* GenericPopupAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        POPUP_STATE(idle), POPUP_STATE(ShowPopup), POPUP_STATE(WriteText), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* GenericPopupAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {POPUP_HANDLER(onInit),
                                                            POPUP_HANDLER(onStart),
                                                            POPUP_HANDLER(onMenuAction),
                                                            POPUP_HANDLER(onCreatePopup),
                                                            POPUP_HANDLER(onEnterButton),
                                                            POPUP_HANDLER(onLeaveButton),
                                                            POPUP_HANDLER(onDestroyPopup),
                                                            POPUP_HANDLER(onClickedButton),
                                                            POPUP_HANDLER(onMouseOnButton),
                                                            POPUP_HANDLER(onEscapeKeyPopup),
                                                            POPUP_HANDLER(onCreateGiftPopup),
                                                            POPUP_HANDLER(onCreateShopPopup),
                                                            POPUP_HANDLER(onEmptyPopupQueue),
                                                            POPUP_HANDLER(onDestroyShopPopup),
                                                            POPUP_HANDLER(onDisplayNextPopup),
                                                            POPUP_HANDLER(onCreateRewardPopup),
                                                            POPUP_HANDLER(onCreateDailyGiftPopup),
                                                            POPUP_HANDLER(onCreateUnlockAllPopup),
                                                            POPUP_HANDLER(onDisableCurrentPopUpTime),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef POPUP_STATE
#undef POPUP_HANDLER

const OVXX::VariableDescriptor* GenericPopupAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nType", kNumber},
                                                              {"sLabel", kString},
                                                              {"bFadeIn", kBoolean},
                                                              {"sAIModel", kString},
                                                              {"nFadeTime", kNumber},
                                                              {"sOldButton", kString},
                                                              {"tPopupType", kTable},
                                                              {"htPopupTime", kHashtable},
                                                              {"sMenuManager", kString},
                                                              {"sTextToWrite", kString},
                                                              {"bUseTabletHUD", kBoolean},
                                                              {"nScreenShowed", kNumber},
                                                              {"tRangeForText", kTable},
                                                              {"sComponentToFade", kString},
                                                              {"sLastIconCtrUsed", kString},
                                                              {"tInputPopupQueue", kTable},
                                                              {"xSpriteInterlude", kXml},
                                                              {"nBaseSizeXIconCtr", kNumber},
                                                              {"nBaseSizeYIconCtr", kNumber},
                                                              {"htCurrentPopupTime", kHashtable},
                                                              {"htInterludeOffsetX", kHashtable},
                                                              {"htInterludeOffsetY", kHashtable},
                                                              {"bNeedToChangeScreen", kBoolean},
                                                              {"tPopupInputPosition", kTable},
                                                              {"bDisplayingInputPopup", kBoolean},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(GenericPopupAI)

// [SECTION] Popups

AIVariable GenericPopupAI::getHUDName(const AIVariable& nType) {
    return S(Is(nType, kText) ? "HUDPopupInGame" : "HUDPopupMenu");
}

void GenericPopupAI::showPopup(const AIVariable& sHUD, const AIVariable& sName, const AIVariable& nFadeTime,
                               const AIVariable& nTime) {
    const AIVariable u = GetLinkedUser();
    const std::string h = Text(sHUD);
    const std::string name = Text(sName);
    const AIVariable popup = Component(u, h + "." + name);
    const AIVariable buttons = Component(u, h + ".Buttons" + name);
    if (!Exists(popup)) {
        OVXX::log.message(S("[POPUP] : Unable to show popup, Component "), S(h.c_str()), S("."), S(name.c_str()),
                          S(" not found"));
        return;
    }
    float life = nTime.type == AIVariable::kTypeNumber ? nTime.GetNumber() : 0.0f;
    const std::string fade = h + ".Fade_" + name;
    hud.stopAction(u, S(fade.c_str()));
    const float fadeTime = Seconds(nFadeTime);
    if (fadeTime > 0.0f) {
        life += fadeTime;
        hud.setComponentOpacity(popup, N(0.0f));
        hud.callAction(u, S(fade.c_str()), N(255.0f), N(fadeTime * 1000.0f));
    } else {
        hud.setComponentOpacity(popup, N(255.0f));
        if (Exists(buttons)) {
            hud.setComponentOpacity(buttons, N(255.0f));
        }
    }
    const std::string visible = h + ".SetVisible_" + name;
    hud.stopAction(u, S(visible.c_str()));
    hud.callAction(u, S(visible.c_str()), B(true));
    if (name != "Input" && name != "Info" && name != "Text") {
        user.sendEvent(u, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S("HUDPopupBackground.Container"),
                       B(true));
    }
    const AIVariable times = GetVariable(S("htPopupTime"));
    const AIVariable shown = GetVariable(S("htCurrentPopupTime"));
    const AIVariable key = S(name.c_str());
    if (nTime.type == AIVariable::kTypeNumber && nTime.GetNumber() > 0.0f) {
        SetOrAdd(times, key, N(life));
        SetOrAdd(shown, key, N(0.0f));
    } else {
        hashtable.remove(times, key);
        hashtable.remove(shown, key);
    }
}

void GenericPopupAI::setPopupText(const AIVariable& nType, const AIVariable& sHUD, const AIVariable& sTextKey,
                                  const AIVariable& vArg7, const AIVariable& vArg8) {
    const char* suffix = nullptr;
    AIVariable height = kNil;
    if (Is(nType, kConfirm)) {
        suffix = "_Label_Text_Confirm";
        height = N(14.0f);
    } else if (Is(nType, kInterlude)) {
        suffix = "_Label_Text_Interlude";
    } else if (Is(nType, kOk)) {
        suffix = "_Label_Text_Ok";
        height = N(12.5f);
    } else if (Is(nType, kInfo)) {
        suffix = "_Label_Text_Info";
        height = N(25.0f);
    } else if (Is(nType, kInput)) {
        suffix = "_Label_Text_Input";
        height = N(25.0f);
    } else if (Is(nType, kText)) {
        suffix = "_Label_Text_Text";
    } else {
        return;
    }
    const std::string tablet = GetVariable(S("bUseTabletHUD")).IsTrue() ? "Tablet" : "";
    const std::string label = Text(sHUD) + ".Common" + tablet + suffix;
    const AIVariable text = peltoTools::getLocalizedText(sTextKey);
    OVXX::log.message(S("[POPUP] : popup has been created with text \""), sTextKey, S("\""));
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(label.c_str()), text, vArg7,
                   vArg8, B(!Is(nType, kText)), height);
}

std::pair<AIVariable, AIVariable> GenericPopupAI::getDefaultButton(const AIVariable& sHUD, const AIVariable& nType) {
    const Kind* kind = KindOf(nType);
    if (kind == nullptr || kind->button == nullptr) {
        return {kNil, kNil};
    }
    return {AIVariable::Concat(sHUD, S(kind->button)), S(kind->label)};
}

void GenericPopupAI::startPopupInput(const AIVariable& sHUD, const AIVariable& nType, const AIVariable& sOwner) {
    const AIVariable u = GetLinkedUser();
    const std::string h = Text(sHUD);
    hud.setComponentIgnoredByPointer(Component(u, h + ".Container"), B(false));
    const std::string current = Text(user.getAIVariable(u, S("HUDManagerAI"), S("sButtonTag")));
    if (current.find("HUDPopupMenu.") != std::string::npos) {
        OVXX::log.message(S("[POPUP] : Not changing popup fallback button!"));
    } else {
        SetVariable(S("sOldButton"), S(current.c_str()));
    }
    const std::pair<AIVariable, AIVariable> button = getDefaultButton(sHUD, nType);
    const std::string to = "\" to \"" + Text(button.first) + "\"";
    OVXX::log.message(S("[POPUP] : "), button.second, S(" popup creation, going from \""), GetVariable(S("sOldButton")),
                      S(to.c_str()));
    user.sendEventImmediate(u, S("HUDManagerAI"), S("onStartHUD"), button.first);
    const std::string owner = Text(sOwner);
    SetVariable(S("sAIModel"), S(owner.empty() ? kModel : owner.c_str()));
}

void GenericPopupAI::destroyPopup(const AIVariable& nType, const AIVariable& nFadeTime) {
    const AIVariable u = GetLinkedUser();
    const AIVariable h = getHUDName(nType);
    const AIVariable root = Component(u, Text(h) + ".Container");
    if (!nType.IsTrue() || !Exists(root)) {
        OVXX::log.warning(S("[HUD - GenericPopup] Can't destroy popup because the type is unrecognized"));
        return;
    }
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    if (!Is(nType, kInfo) && !Is(nType, kInput)) {
        hud.setComponentIgnoredByPointer(root, B(true));
        SetVariable(S("bDisplayingInputPopup"), B(false));
        if (!table.isEmpty(GetVariable(S("tInputPopupQueue"))).IsTrue()) {
            PostEvent(N(0.1f), S("onDisplayNextPopup"));
        } else {
            const std::string old = Text(GetVariable(S("sOldButton")));
            SetVariable(S("sOldButton"), S(""));
            if (!old.empty()) {
                const std::string back = "\"" + old + "\"";
                OVXX::log.message(S("[POPUP] : Input popup ( "), name, S(" ) destruction, going back to "),
                                  S(back.c_str()));
                user.sendEventImmediate(u, S("HUDManagerAI"), S("onStartHUD"), S(old.c_str()), B(true));
            }
        }
        if (!Is(nType, kText)) {
            user.sendEvent(u, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S("HUDPopupBackground.Container"),
                           B(false));
        }
    }
    SetVariable(S("nType"), kNil);
    hidePopup(h, name, nFadeTime);
}

void GenericPopupAI::hidePopup(const AIVariable& sHUD, const AIVariable& sName, const AIVariable& nFadeTime) {
    const AIVariable u = GetLinkedUser();
    const std::string h = Text(sHUD);
    const std::string name = Text(sName);
    if (!Exists(Component(u, h + "." + name))) {
        return;
    }
    // A fade time that is not a finite number hides at once.
    const bool fade = nFadeTime.type == AIVariable::kTypeNumber && nFadeTime.GetNumber() != 0.0f &&
                      std::isfinite(nFadeTime.GetNumber());
    if (!fade) {
        const std::string action = h + ".SetVisible_" + name;
        hud.stopAction(u, S(action.c_str()));
        hud.callAction(u, S(action.c_str()), B(false));
        return;
    }
    const std::string action = h + ".Fade_" + name;
    hud.stopAction(u, S(action.c_str()));
    hud.callAction(u, S(action.c_str()), N(0.0f), N(nFadeTime.GetNumber() * 1000.0f));
}

bool GenericPopupAI::queueInputPopup(const AIVariable* values) {
    const AIVariable queue = GetVariable(S("tInputPopupQueue"));
    const float size = table.getSize(queue).ToNumber();
    if (size >= static_cast<float>(kRecord * kMaxQueuedRecords)) {
        const std::string what = "[POPUP] : popup queue full, dropping popup of type " + Describe(values[0]) +
                                 " with text " + Describe(values[1]);
        OVXX::log.warning(S(what.c_str()));
        return false;
    }
    OVXX::log.message(S("[POPUP] : delaying input popup with text "), values[1]);
    for (int i = 0; i < kRecord; ++i) {
        table.add(queue, values[i]);
    }
    return true;
}

AIVariable GenericPopupAI::getTypeOfName(const AIVariable& sName) {
    struct Name {
        const char* name;
        float type;
    };
    // "Tips" and "RateApplication" close their own popups.
    static constexpr Name kNames[] = {{"Confirm", 0},
                                      {"Info", 1},
                                      {"Input", 5},
                                      {"Text", 2},
                                      {"Interlude", 3},
                                      {"Ok", 4},
                                      {"Tips", 6},
                                      {"PurchaseConfirmed", 8},
                                      {"Redirection", 7},
                                      {"EndlessDefeat", 9},
                                      {"UnlockAllUpgrade", 12},
                                      {"UnlockAllLock", 13},
                                      {"UnlockAllNumber", 11},
                                      {"Restart", 14},
                                      {"Gift", 15},
                                      {"DailyGift", 16},
                                      {"RateApplication", 17},
                                      {"NewFeature", 18}};
    const std::string name = Describe(sName);
    for (const Name& entry : kNames) {
        if (name == entry.name) {
            return N(entry.type);
        }
    }
    return N(0.0f);
}

void GenericPopupAI::addInputPosition(const AIVariable& sTag) {
    const AIVariable component = Component(GetLinkedUser(), Text(sTag));
    const AIVariable positions = GetVariable(S("tPopupInputPosition"));
    if (!Exists(component)) {
        table.add(positions, kNil);
        return;
    }
    table.add(positions, hud.getComponentPosition(component)[1]);
}

void GenericPopupAI::placeInputPopup(const AIVariable& bInGame) {
    const AIVariable u = GetLinkedUser();
    const bool tablet = GetVariable(S("bUseTabletHUD")).IsTrue();
    const std::string bar =
        tablet ? "HUDPopupMenu.PopupMenuTablet_Container_CommandBar" : "HUDPopupMenu.Common_Container_CommandBar";
    const std::string part = tablet ? "Tablet" : "";
    const AIVariable positions = GetVariable(S("tPopupInputPosition"));
    if (table.isEmpty(positions).IsTrue()) {
        addInputPosition(S((bar + "_2").c_str()));
        table.add(positions, N(95.0f));
    }
    const AIVariable barInput = Component(u, bar + "_Input");
    const AIVariable label = Component(u, "HUDPopupMenu.Common" + part + "_Label_Text_Input");
    const AIVariable stored = table.getAt(positions, N(bInGame.IsTrue() ? 0.0f : 1.0f));
    float y = 0.0f;
    if (stored.type != AIVariable::kTypeNumber || !std::isfinite(stored.GetNumber())) {
        OVXX::log.warning(S("[POPUP] : No position find !"));
    } else {
        y = stored.GetNumber();
    }
    for (const AIVariable& component : {barInput, label}) {
        if (Exists(component)) {
            hud.setComponentPosition(component, hud.getComponentPosition(component)[0], N(y));
        }
    }
}

void GenericPopupAI::setButtonHover(const AIVariable& sButton, const AIVariable& bOn) {
    const AIVariable u = GetLinkedUser();
    const std::string idle = Text(sButton);
    const std::string selected = ReplaceAll(idle, "Idle", "Selected");
    const bool on = bOn.IsTrue();
    auto swap = [&](const std::string& off, const std::string& onTag) {
        const AIVariable a = Component(u, off);
        const AIVariable b = Component(u, onTag);
        if (Exists(a) && Exists(b)) {
            hud.setComponentVisible(a, B(!on));
            hud.setComponentVisible(b, B(on));
        }
    };
    swap(idle, selected);
    swap(ReplaceAll(idle, "Button", "Label"), ReplaceAll(selected, "Button", "Label"));
}

void GenericPopupAI::forward(const char* handler, int argumentCount, const AIVariable* arguments) {
    const std::string owner = Text(GetVariable(S("sAIModel")));
    if (owner == kModel) {
        return;
    }
    const AIVariable u = GetLinkedUser();
    if (!user.hasAIEventHandler(u, S(owner.c_str()), S(handler)).IsTrue()) {
        return;
    }
    user.sendEvent(u, S(owner.c_str()), S(handler), Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                   Arg(argumentCount, arguments, 2));
}

// [SECTION] States

int GenericPopupAI::idle_onEnter() {
    OVXX::log.message(S("[POPUP] : entering state idle."));
    return 0;
}

int GenericPopupAI::idle_onLoop() {
    return 0;
}

int GenericPopupAI::idle_onLeave() {
    return 0;
}

int GenericPopupAI::ShowPopup_onEnter() {
    OVXX::log.message(S("[POPUP] : entering state ShowPopup."));
    return 0;
}

int GenericPopupAI::ShowPopup_onLoop() {
    const AIVariable times = GetVariable(S("htPopupTime"));
    const AIVariable shown = GetVariable(S("htCurrentPopupTime"));
    const float count = hashtable.getSize(shown).ToNumber();
    const float dt = application.getLastFrameTime().ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable most = hashtable.getAt(times, N(i));
        const AIVariable now = hashtable.getAt(shown, N(i));
        const AIVariable name = hashtable.getKeyAt(shown, N(i));
        if (!Exists(most) || !Exists(now) || !Exists(name)) {
            continue;
        }
        if (now.ToNumber() < most.ToNumber()) {
            hashtable.set(shown, name, N(now.ToNumber() + dt));
        } else {
            SendEvent(S("onDestroyPopup"), getTypeOfName(name), N(1.0f), GetVariable(S("sAIModel")));
            hashtable.remove(times, name);
            hashtable.remove(shown, name);
        }
    }
    if (count == 0.0f) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int GenericPopupAI::ShowPopup_onLeave() {
    return 0;
}

int GenericPopupAI::WriteText_onEnter() {
    OVXX::log.message(S("[POPUP] : entering state WriteText."));
    const AIVariable label = hud.getComponent(application.getUserAt(N(0.0f)), GetVariable(S("sLabel")));
    hud.setLabelTextVisibleRange(label, N(0.0f), N(1.0f));
    const AIVariable page = GetVariable(S("nScreenShowed"));
    const AIVariable ranges = GetVariable(S("tRangeForText"));
    if (Is(page, 0.0f)) {
        std::string text = Text(hud.getLabelText(label));
        const std::string separator = "&next";
        for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at)) {
            table.add(ranges, N(static_cast<float>(at) - 1.0f));
            text.erase(at, separator.size());
        }
        hud.setLabelText(label, S(text.c_str()));
        SetVariable(S("sTextToWrite"), hud.getLabelText(label));
        SetVariable(S("bNeedToChangeScreen"), B(true));
    } else if (page.ToNumber() > table.getSize(ranges).ToNumber() - 1.0f) {
        SetVariable(S("bNeedToChangeScreen"), B(false));
    }
    return 0;
}

int GenericPopupAI::WriteText_onLoop() {
    const AIVariable label = hud.getComponent(application.getUserAt(N(0.0f)), GetVariable(S("sLabel")));
    if (!Exists(label)) {
        // Nothing to write into: the state would never end.
        SendStateChange(S("idle"));
        return 0;
    }
    const OVXX::AIResults<2> range = hud.getLabelTextVisibleRange(label);
    const float next = range[1].ToNumber() + 1.0f;
    hud.setLabelTextVisibleRange(label, range[0], N(next));
    const float length = OVXX::string.getLength(GetVariable(S("sTextToWrite"))).ToNumber();
    const AIVariable end = table.getAt(GetVariable(S("tRangeForText")), GetVariable(S("nScreenShowed")));
    if (next >= length || (GetVariable(S("bNeedToChangeScreen")).IsTrue() && Exists(end) && next >= end.ToNumber())) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int GenericPopupAI::WriteText_onLeave() {
    return 0;
}

// [SECTION] Handlers

int GenericPopupAI::onInit(int, const AIVariable*) {
    const AIVariable types = GetVariable(S("tPopupType"));
    table.empty(types);
    for (const Kind& kind : kCatalogue) {
        table.add(types, S(kind.name));
    }
    return 0;
}

int GenericPopupAI::onStart(int, const AIVariable*) {
    SetVariable(S("bUseTabletHUD"), B(TabletMode()));
    return 0;
}

// (nType, sTextKey, nFadeTime, nTime, sOwner, sHandler, vArg7, vArg8)
int GenericPopupAI::onCreatePopup(int argumentCount, const AIVariable* arguments) {
    AIVariable values[kRecord];
    for (int i = 0; i < kRecord; ++i) {
        values[i] = Arg(argumentCount, arguments, i);
    }
    const AIVariable nType = values[0];
    if (Is(nType, kPurchase) || Is(nType, kRedirection)) {
        OVXX::log.warning(S("[HUD - POPUP] You call the wrong handler, it's onCreateShopPopup"));
        return 0;
    }
    SetVariable(S("nType"), nType);
    const bool input = IsInputPopup(nType);
    if (input) {
        if (GetVariable(S("bDisplayingInputPopup")).IsTrue()) {
            queueInputPopup(values);
            return 0;
        }
        SetVariable(S("bDisplayingInputPopup"), B(true));
    }
    const AIVariable h = getHUDName(nType);
    const bool inGame = korvaGame::isInGame().IsTrue();
    if (Is(nType, kText)) {
        if (inGame) {
            const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
            if (peltoSave::getSessionBool(debug, S("bHideInGamePopUp")).IsTrue()) {
                return 0;
            }
        } else {
            OVXX::log.warning(S("[POPUP] : Try to Create an in game popup whereas user is in InGame "));
        }
    }
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    if (!Exists(name)) {
        OVXX::log.warning(S("[POPUP] : Unkonwn type of popup"));
    } else {
        showPopup(h, name, values[2], values[3]);
    }
    if (Is(nType, kInput)) {
        placeInputPopup(B(inGame));
    }
    if (input) {
        startPopupInput(h, nType, values[4]);
    }
    setPopupText(nType, h, values[1], values[6], values[7]);
    const AIVariable u = GetLinkedUser();
    const std::string hud_ = Text(h);
    if (Is(nType, kOk)) {
        const AIVariable title = Component(u, hud_ + ".CommonTablet_Label_Title_Ok");
        if (Exists(title)) {
            if (Exists(values[6])) {
                hud.setLabelText(title, peltoTools::getLocalizedText(values[6]));
                hud.setComponentVisible(title, B(true));
            } else {
                hud.setComponentVisible(title, B(false));
            }
        }
    } else if (Is(nType, kRateApplication)) {
        const AIVariable description = Component(u, hud_ + ".CommonTablet_Label_Description_RateApplication");
        if (Exists(description)) {
            const bool store = Is(OVXX::system.getOSType(), 7.0f);
            hud.setLabelText(description, peltoTools::getLocalizedText(
                                              S(store ? "lbl_rate_this_app" : "lbl_rate_this_app_nostore")));
        }
    }
    if (Text(user.getAIState(u, S(kModel))) == "idle") {
        SendStateChange(S("ShowPopup"));
    }
    return 0;
}

// (nType, nFadeTime, vUnused)
int GenericPopupAI::onDestroyPopup(int argumentCount, const AIVariable* arguments) {
    destroyPopup(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

int GenericPopupAI::onDisplayNextPopup(int, const AIVariable*) {
    const AIVariable queue = GetVariable(S("tInputPopupQueue"));
    if (table.isEmpty(queue).IsTrue()) {
        return 0;
    }
    AIVariable r[kRecord];
    for (int i = 0; i < kRecord; ++i) {
        r[i] = table.getAt(queue, N(static_cast<float>(i)));
    }
    for (int i = 0; i < kRecord; ++i) {
        table.removeFirst(queue);
    }
    const AIVariable type = r[0];
    if (IsInputPopup(type)) {
        SendEvent(S("onCreatePopup"), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    } else if (Is(type, kDailyGift)) {
        SendEvent(S("onCreateDailyGiftPopup"), r[1], r[2], r[3], r[4], r[5], r[6]);
    } else if (Is(type, kNewFeature)) {
        SendEvent(S("onCreateRewardPopup"), r[1], r[2]);
    } else if (type.type == AIVariable::kTypeNumber && type.GetNumber() >= kUnlockAllNumber &&
               type.GetNumber() <= kUnlockAllLock && std::floor(type.GetNumber()) == type.GetNumber()) {
        SendEvent(S("onCreateUnlockAllPopup"), r[0], r[2], r[1], r[3]);
    } else {
        SendEvent(S("onCreateShopPopup"), r[0], r[2], r[1], r[3], r[4], r[5], r[6], r[7]);
    }
    return 0;
}

int GenericPopupAI::onEmptyPopupQueue(int, const AIVariable*) {
    OVXX::log.message(S("[POPUP] : emptying popup queue."));
    table.empty(GetVariable(S("tInputPopupQueue")));
    return 0;
}

// (nInput, sButton)
int GenericPopupAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const std::string owner = Text(GetVariable(S("sAIModel")));
    if (owner != kModel) {
        user.sendEvent(GetLinkedUser(), S(owner.c_str()), S("onClickedButton"), Arg(argumentCount, arguments, 0),
                       Arg(argumentCount, arguments, 1));
        return 0;
    }
    SendEvent(S("onDestroyPopup"), N(kConfirm));
    SendEvent(S("onDestroyPopup"), N(kOk));
    if (TabletMode()) {
        static constexpr float kTabletTypes[] = {8, 7, 9, 10, 12, 13, 11, 15, 16, 17, 18};
        for (const float type : kTabletTypes) {
            SendEvent(S("onDestroyPopup"), N(type));
        }
    }
    return 0;
}

int GenericPopupAI::onEscapeKeyPopup(int, const AIVariable*) {
    if (Text(GetVariable(S("sAIModel"))) == kModel) {
        user.sendEventImmediate(GetLinkedUser(), S(kModel), S("onClickedButton"));
        return 0;
    }
    // The owner is not told.
    destroyPopup(GetVariable(S("nType")), N(0.0f));
    return 0;
}

// (nInput, sButton)
int GenericPopupAI::onEnterButton(int argumentCount, const AIVariable* arguments) {
    forward("onEnterButton", argumentCount, arguments);
    return 0;
}

// (nInput, sButton)
int GenericPopupAI::onLeaveButton(int argumentCount, const AIVariable* arguments) {
    forward("onLeaveButton", argumentCount, arguments);
    return 0;
}

// (sButton, sAction, sNext)
int GenericPopupAI::onMenuAction(int argumentCount, const AIVariable* arguments) {
    forward("onMenuAction", argumentCount, arguments);
    return 0;
}

// (sButton, bOn)
int GenericPopupAI::onMouseOnButton(int argumentCount, const AIVariable* arguments) {
    setButtonHover(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

// (nType)
int GenericPopupAI::onDisableCurrentPopUpTime(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), Arg(argumentCount, arguments, 0));
    const AIVariable times = GetVariable(S("htPopupTime"));
    if (Exists(name) && hashtable.contains(times, name).IsTrue()) {
        hashtable.remove(times, name);
        hashtable.remove(GetVariable(S("htCurrentPopupTime")), name);
    }
    return 0;
}

// [SECTION] Not built yet

int GenericPopupAI::onCreateShopPopup(int, const AIVariable*) {
    return NotBuilt("onCreateShopPopup");
}

int GenericPopupAI::onCreateGiftPopup(int, const AIVariable*) {
    return NotBuilt("onCreateGiftPopup");
}

int GenericPopupAI::onCreateDailyGiftPopup(int, const AIVariable*) {
    return NotBuilt("onCreateDailyGiftPopup");
}

int GenericPopupAI::onDestroyShopPopup(int, const AIVariable*) {
    return NotBuilt("onDestroyShopPopup");
}

int GenericPopupAI::onCreateRewardPopup(int, const AIVariable*) {
    return NotBuilt("onCreateRewardPopup");
}

int GenericPopupAI::onCreateUnlockAllPopup(int, const AIVariable*) {
    return NotBuilt("onCreateUnlockAllPopup");
}
