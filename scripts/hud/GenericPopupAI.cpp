// GenericPopupAI: the popup catalogue, queue, show and destroy, answers,
// lifetimes, the Input popup's placement and the WriteText pages.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Popups
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Shop family
// [SECTION] Daily gift, reward and unlock-all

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
// Number of values one waiting popup takes in tInputPopupQueue. The queue is a flat table, so each
// writer must fill all eight places, nil included, and onDisplayNextPopup takes eight at a time. A
// record of another length would shift those after it.
constexpr int kRecord = 8;
// At eight values a record, the queue holds up to 8 * 32 = 256 items; beyond that queueInputPopup
// drops the new popup.
constexpr int kMaxQueuedRecords = 32;

// Type numbers.
constexpr float kConfirm = 0;
constexpr float kInfo = 1;
constexpr float kText = 2;
constexpr float kInterlude = 3;
constexpr float kOk = 4;
// This type is not one that IsInputPopup accepts: it takes no button focus and does not wait in
// the queue.
constexpr float kInput = 5;
constexpr float kRedirection = 7;
constexpr float kPurchase = 8;
// The unlock-all types run from 11 to 13, and onDisplayNextPopup tests those two bounds, so a type
// number inside them must belong to onCreateUnlockAllPopup.
constexpr float kUnlockAllNumber = 11;
constexpr float kUnlockAllLock = 13;
constexpr float kDailyGift = 16;
constexpr float kRateApplication = 17;
constexpr float kNewFeature = 18;

// One popup type. The name is also the end of its component tags: "Ok" gives the popup
// "HUDPopupMenu.Ok" and the actions "Fade_Ok" and "SetVisible_Ok". The button suffix is appended
// to the HUD name, so it starts with a dot.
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
// 19 entries, for types 0 to 18.
constexpr int kKinds = static_cast<int>(sizeof(kCatalogue) / sizeof(kCatalogue[0]));

// Gives an empty string for a value that is not a string, so tags can be built from the result
// without a type check. Use Describe where a number has to be readable.
std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString ? std::string(value.ToString()) : std::string();
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// The variable's own type is tested first, so nil or a text matches no popup type, not even 0.
bool Is(const AIVariable& type, float number) {
    return type.type == AIVariable::kTypeNumber && type.GetNumber() == number;
}

// The catalogue entry of a type number, or null.
const Kind* KindOf(const AIVariable& type) {
    if (type.type != AIVariable::kTypeNumber) {
        return nullptr;
    }
    const float number = type.GetNumber();
    // Comparing with each index, instead of casting the number to an index, turns 2.5, -1 or a NaN
    // into "no entry". A cast of an out-of-range float to int would be undefined behaviour.
    for (int i = 0; i < kKinds; ++i) {
        if (number == static_cast<float>(i)) {
            return &kCatalogue[i];
        }
    }
    return nullptr;
}

// The types onCreatePopup shows one at a time, with button focus. onDisplayNextPopup uses the same
// test to send a waiting record back to onCreatePopup, so a type added here changes both the
// queueing and the way back.
bool IsInputPopup(const AIVariable& type) {
    return Is(type, kConfirm) || Is(type, kInterlude) || Is(type, kOk) || Is(type, kRateApplication);
}

// A positive finite number of seconds, or 0.
float Seconds(const AIVariable& value) {
    if (value.type != AIVariable::kTypeNumber) {
        return 0.0f;
    }
    const float seconds = value.GetNumber();
    // A NaN or infinite time would otherwise end up in the popup's lifetime and in the fade
    // action, so it counts as no time at all.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

// "%g" writes whole numbers without decimals: 5 becomes "5". The "x5" stock labels and the
// "GiftDay1" component tags depend on this.
std::string Describe(const AIVariable& value) {
    if (value.type == AIVariable::kTypeNumber) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.GetNumber()));
        return text;
    }
    return value.type == AIVariable::kTypeNil ? "nil" : Text(value);
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would keep inserting.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Reads the session value at each call. onStart keeps a copy in bUseTabletHUD for the component
// tags, while onClickedButton asks here again.
bool TabletMode() {
    const AIVariable index = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(index, S("bTabletMode")).IsTrue();
}

// The tag is the HUD name, a dot and the component name. A layout may lack a component, so test
// the result with Exists before using it.
AIVariable Component(const AIVariable& hUser, const std::string& tag) {
    return hud.getComponent(hUser, S(tag.c_str()));
}

// Keeps one entry per key. A popup shown again while its time still runs thus gets its clock
// replaced instead of a second entry.
void SetOrAdd(const AIVariable& table_, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(table_, key).IsTrue()) {
        hashtable.set(table_, key, value);
    } else {
        hashtable.add(table_, key, value);
    }
}

}  // namespace

// [SECTION] Tables

#define POPUP_STATE(name) OVXX_STATE_ENTRY(GenericPopupAI, name)
#define POPUP_HANDLER(name) OVXX_HANDLER_ENTRY(GenericPopupAI, name)

// The table is static, so the returned pointer stays valid after the call. The entry with the
// empty name closes the list and has to stay last.
const OVXX::StateDescriptor* GenericPopupAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        POPUP_STATE(idle), POPUP_STATE(ShowPopup), POPUP_STATE(WriteText), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// The names listed here are the ones other models send as events, and this model sends several of
// them to itself. A handler left out of the table could not be reached by name.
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

// GetVariable and SetVariable find these by text, so renaming one means changing each string that
// uses it. The kind given here must suit what the code stores: tInputPopupQueue is read by
// position, htPopupTime by key.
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
    // Only the Text type lives in the in-game HUD. Every other value, nil included, gives the menu
    // HUD.
    return S(Is(nType, kText) ? "HUDPopupInGame" : "HUDPopupMenu");
}

// Makes the popup visible, with or without a fade, and records its lifetime in two hashtables
// under the popup's name: htPopupTime holds the limit, htCurrentPopupTime the time shown so far.
// ShowPopup_onLoop compares the two and closes the popup.
void GenericPopupAI::showPopup(const AIVariable& sHUD, const AIVariable& sName, const AIVariable& nFadeTime,
                               const AIVariable& nTime) {
    const AIVariable u = GetLinkedUser();
    const std::string h = Text(sHUD);
    const std::string name = Text(sName);
    const AIVariable popup = Component(u, h + "." + name);
    const AIVariable buttons = Component(u, h + ".Buttons" + name);
    // Leaves before any action or table is touched, so a missing component gets no lifetime entry.
    if (!Exists(popup)) {
        OVXX::log.message(S("[POPUP] : Unable to show popup, Component "), S(h.c_str()), S("."), S(name.c_str()),
                          S(" not found"));
        return;
    }
    float life = nTime.type == AIVariable::kTypeNumber ? nTime.GetNumber() : 0.0f;
    const std::string fade = h + ".Fade_" + name;
    // A fade still running from an earlier show or hide would go on changing the opacity, so it is
    // stopped before a new value is set.
    hud.stopAction(u, S(fade.c_str()));
    const float fadeTime = Seconds(nFadeTime);
    if (fadeTime > 0.0f) {
        // The fade-in is added to the lifetime, so the popup has its full time after it. With
        // nTime 3 and nFadeTime 0.5 the limit is 3.5 seconds, and the action receives 500
        // milliseconds.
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
    // These three popups leave the menu behind them usable, so the shared background is not raised
    // for them.
    if (name != "Input" && name != "Info" && name != "Text") {
        user.sendEvent(u, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S("HUDPopupBackground.Container"),
                       B(true));
    }
    const AIVariable times = GetVariable(S("htPopupTime"));
    const AIVariable shown = GetVariable(S("htCurrentPopupTime"));
    const AIVariable key = S(name.c_str());
    // Tests the time the caller gave, not the sum with the fade: a fade alone does not give a
    // popup a lifetime.
    if (nTime.type == AIVariable::kTypeNumber && nTime.GetNumber() > 0.0f) {
        SetOrAdd(times, key, N(life));
        SetOrAdd(shown, key, N(0.0f));
    } else {
        // Without a time the popup stays until it is destroyed. Entries from an earlier timed
        // showing under the same name must go, or the old clock would close this one.
        hashtable.remove(times, key);
        hashtable.remove(shown, key);
    }
}

// Picks the label and height for the type and leaves localising the key to peltoTools and the
// writing to HUDManagerAI. For type 4 on a tablet the label is
// "HUDPopupMenu.CommonTablet_Label_Text_Ok". Interlude and Text pass a nil height.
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
        // Other types have no common text label. RateApplication gets its text later in
        // onCreatePopup, and the shop, gift, reward and unlock-all popups write their own labels.
        return;
    }
    const std::string tablet = GetVariable(S("bUseTabletHUD")).IsTrue() ? "Tablet" : "";
    const std::string label = Text(sHUD) + ".Common" + tablet + suffix;
    const AIVariable text = peltoTools::getLocalizedText(sTextKey);
    OVXX::log.message(S("[POPUP] : popup has been created with text \""), sTextKey, S("\""));
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(label.c_str()), text, vArg7,
                   vArg8, B(!Is(nType, kText)), height);
}

// Returns the button's full tag and the name used in the log. Types without a button, such as
// Info, Text and Input, give two nils, so startPopupInput is meant for types that have one.
std::pair<AIVariable, AIVariable> GenericPopupAI::getDefaultButton(const AIVariable& sHUD, const AIVariable& nType) {
    const Kind* kind = KindOf(nType);
    if (kind == nullptr || kind->button == nullptr) {
        return {kNil, kNil};
    }
    return {AIVariable::Concat(sHUD, S(kind->button)), S(kind->label)};
}

// Moves the button focus into the popup and records who answers it. The previous button is kept in
// sOldButton until destroyPopup hands the focus back.
void GenericPopupAI::startPopupInput(const AIVariable& sHUD, const AIVariable& nType, const AIVariable& sOwner) {
    const AIVariable u = GetLinkedUser();
    const std::string h = Text(sHUD);
    // destroyPopup makes the container ignore the pointer, so it has to be opened to it again for
    // each popup.
    hud.setComponentIgnoredByPointer(Component(u, h + ".Container"), B(false));
    const std::string current = Text(user.getAIVariable(u, S("HUDManagerAI"), S("sButtonTag")));
    // When one popup follows another, the current button already belongs to the popup HUD. Saving
    // it would lose the menu button underneath, so the first saved one is kept for the whole
    // chain.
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
    // With no owner the model answers its own popup. This variable decides in onClickedButton,
    // onEscapeKeyPopup and forward where the player's input goes.
    SetVariable(S("sAIModel"), S(owner.empty() ? kModel : owner.c_str()));
}

// Undoes startPopupInput and showPopup. Either the next waiting popup is scheduled or the focus
// returns to the button saved before the first popup; hiding the component comes last.
void GenericPopupAI::destroyPopup(const AIVariable& nType, const AIVariable& nFadeTime) {
    const AIVariable u = GetLinkedUser();
    const AIVariable h = getHUDName(nType);
    const AIVariable root = Component(u, Text(h) + ".Container");
    // When this test fails, nothing has changed yet: the displaying flag, the saved button and the
    // queue keep their values.
    if (!nType.IsTrue() || !Exists(root)) {
        OVXX::log.warning(S("[HUD - GenericPopup] Can't destroy popup because the type is unrecognized"));
        return;
    }
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    // Info and Input never took the focus or the flag, so closing one must not release those of
    // another popup on screen.
    if (!Is(nType, kInfo) && !Is(nType, kInput)) {
        hud.setComponentIgnoredByPointer(root, B(true));
        // Releases the lock set at creation. It has to be free before onDisplayNextPopup runs, or
        // the record taken from the queue would be put back at its end.
        SetVariable(S("bDisplayingInputPopup"), B(false));
        if (!table.isEmpty(GetVariable(S("tInputPopupQueue"))).IsTrue()) {
            // The focus is not returned here, since the next popup takes it a tenth of a second
            // later; sOldButton stays set for the last popup of the chain.
            PostEvent(N(0.1f), S("onDisplayNextPopup"));
        } else {
            const std::string old = Text(GetVariable(S("sOldButton")));
            // Cleared before the focus goes back, so a second destroy event finds nothing to
            // restore. onClickedButton sends a whole series of such events for one click.
            SetVariable(S("sOldButton"), S(""));
            if (!old.empty()) {
                const std::string back = "\"" + old + "\"";
                OVXX::log.message(S("[POPUP] : Input popup ( "), name, S(" ) destruction, going back to "),
                                  S(back.c_str()));
                user.sendEventImmediate(u, S("HUDManagerAI"), S("onStartHUD"), S(old.c_str()), B(true));
            }
        }
        // The Text popup did not raise the shared background, so it does not lower it either.
        if (!Is(nType, kText)) {
            user.sendEvent(u, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S("HUDPopupBackground.Container"),
                           B(false));
        }
    }
    SetVariable(S("nType"), kNil);
    hidePopup(h, name, nFadeTime);
}

// Hides at once through the SetVisible_ action or fades through the Fade_ action, the same two
// that showPopup starts. The lifetime entries are not touched here; ShowPopup_onLoop and
// onDisableCurrentPopUpTime remove them.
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
    // The target opacity is 0 and the action takes milliseconds: a fade time of 1 second is passed
    // as 1000.
    hud.callAction(u, S(action.c_str()), N(0.0f), N(nFadeTime.GetNumber() * 1000.0f));
}

// Appends one record of kRecord values. The first is the type and the second the text or pack; the
// rest depend on the type and must match the order in which onDisplayNextPopup reads them. Returns
// false when the record was dropped.
bool GenericPopupAI::queueInputPopup(const AIVariable* values) {
    const AIVariable queue = GetVariable(S("tInputPopupQueue"));
    const float size = table.getSize(queue).ToNumber();
    // Checked before anything is added, so a full queue loses the new popup whole and never holds
    // part of a record.
    if (size >= static_cast<float>(kRecord * kMaxQueuedRecords)) {
        const std::string what = "[POPUP] : popup queue full, dropping popup of type " + Describe(values[0]) +
                                 " with text " + Describe(values[1]);
        OVXX::log.warning(S(what.c_str()));
        return false;
    }
    OVXX::log.message(S("[POPUP] : delaying input popup with text "), values[1]);
    for (int i = 0; i < kRecord; ++i) {
        // Nil values are added too: records are read by position, and a gap would move the
        // following values forward.
        table.add(queue, values[i]);
    }
    return true;
}

// Turns a popup name back into its type, for ShowPopup_onLoop and onDestroyShopPopup, which know
// only the name. Types 9 and 10 share the name "EndlessDefeat" and both come back as 9; they also
// share their components, so closing either one hides the same popup.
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
    // A name not in the list gives the Confirm type, not an error.
    return N(0.0f);
}

// Appends the component's vertical position, the second value of getComponentPosition, to
// tPopupInputPosition.
void GenericPopupAI::addInputPosition(const AIVariable& sTag) {
    const AIVariable component = Component(GetLinkedUser(), Text(sTag));
    const AIVariable positions = GetVariable(S("tPopupInputPosition"));
    if (!Exists(component)) {
        // A missing component still takes its place, so that the fixed value added after it stays
        // at index 1.
        table.add(positions, kNil);
        return;
    }
    table.add(positions, hud.getComponentPosition(component)[1]);
}

// Sets the height of the Input popup's command bar and label. Index 0 of tPopupInputPosition is
// used in game and index 1 elsewhere.
void GenericPopupAI::placeInputPopup(const AIVariable& bInGame) {
    const AIVariable u = GetLinkedUser();
    const bool tablet = GetVariable(S("bUseTabletHUD")).IsTrue();
    const std::string bar =
        tablet ? "HUDPopupMenu.PopupMenuTablet_Container_CommandBar" : "HUDPopupMenu.Common_Container_CommandBar";
    const std::string part = tablet ? "Tablet" : "";
    const AIVariable positions = GetVariable(S("tPopupInputPosition"));
    // The table is filled once, at the first Input popup, and later popups reuse it. Index 0 is
    // then the position of the bar ending in "_2", and index 1 is 95.
    if (table.isEmpty(positions).IsTrue()) {
        addInputPosition(S((bar + "_2").c_str()));
        table.add(positions, N(95.0f));
    }
    const AIVariable barInput = Component(u, bar + "_Input");
    const AIVariable label = Component(u, "HUDPopupMenu.Common" + part + "_Label_Text_Input");
    const AIVariable stored = table.getAt(positions, N(bInGame.IsTrue() ? 0.0f : 1.0f));
    float y = 0.0f;
    // Catches the nil that addInputPosition stores for a missing component, as well as a NaN; the
    // height then stays 0.
    if (stored.type != AIVariable::kTypeNumber || !std::isfinite(stored.GetNumber())) {
        OVXX::log.warning(S("[POPUP] : No position find !"));
    } else {
        y = stored.GetNumber();
    }
    for (const AIVariable& component : {barInput, label}) {
        if (Exists(component)) {
            // Only the height changes. The horizontal position is read back and set again, because
            // the call takes both.
            hud.setComponentPosition(component, hud.getComponentPosition(component)[0], N(y));
        }
    }
}

// Swaps the idle and selected variants of a button and then of its label. All four tags come from
// the idle one: "CommonTablet_Button_Text_Idle_ok" leads to
// "CommonTablet_Button_Text_Selected_ok", "CommonTablet_Label_Text_Idle_ok" and
// "CommonTablet_Label_Text_Selected_ok".
void GenericPopupAI::setButtonHover(const AIVariable& sButton, const AIVariable& bOn) {
    const AIVariable u = GetLinkedUser();
    const std::string idle = Text(sButton);
    const std::string selected = ReplaceAll(idle, "Idle", "Selected");
    const bool on = bOn.IsTrue();
    auto swap = [&](const std::string& off, const std::string& onTag) {
        const AIVariable a = Component(u, off);
        const AIVariable b = Component(u, onTag);
        // Both variants must exist. Hiding the idle one without a selected one to show would make
        // the button disappear under the pointer.
        if (Exists(a) && Exists(b)) {
            hud.setComponentVisible(a, B(!on));
            hud.setComponentVisible(b, B(on));
        }
    };
    swap(idle, selected);
    swap(ReplaceAll(idle, "Button", "Label"), ReplaceAll(selected, "Button", "Label"));
}

// Passes an input event on to the model that owns the popup, with its first three arguments.
void GenericPopupAI::forward(const char* handler, int argumentCount, const AIVariable* arguments) {
    const std::string owner = Text(GetVariable(S("sAIModel")));
    // When this model is the owner, forwarding would send the event straight back to the handler
    // that called this method.
    if (owner == kModel) {
        return;
    }
    const AIVariable u = GetLinkedUser();
    // Owners need not handle each of these events, so the handler is looked up first.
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

// Adds the frame time to each timed popup and closes those that reached their limit. With a limit
// of 3 seconds and frames of 0.5, six frames bring the clock to 3 and the seventh sends the
// destroy event.
int GenericPopupAI::ShowPopup_onLoop() {
    const AIVariable times = GetVariable(S("htPopupTime"));
    const AIVariable shown = GetVariable(S("htCurrentPopupTime"));
    // Read once, before entries are removed below. When the last popup expires the count is still
    // 1, so the change to idle comes one frame later.
    const float count = hashtable.getSize(shown).ToNumber();
    const float dt = application.getLastFrameTime().ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        // Both tables are read by the same index. This works because showPopup, this loop and
        // onDisableCurrentPopUpTime add and remove their entries together; a change to one table
        // alone would pair a clock with another popup's limit.
        const AIVariable most = hashtable.getAt(times, N(i));
        const AIVariable now = hashtable.getAt(shown, N(i));
        const AIVariable name = hashtable.getKeyAt(shown, N(i));
        // The tables can shrink during the loop, so an incomplete entry is passed over.
        if (!Exists(most) || !Exists(now) || !Exists(name)) {
            continue;
        }
        if (now.ToNumber() < most.ToNumber()) {
            hashtable.set(shown, name, N(now.ToNumber() + dt));
        } else {
            // An expired popup fades out over one second.
            SendEvent(S("onDestroyPopup"), getTypeOfName(name), N(1.0f), GetVariable(S("sAIModel")));
            hashtable.remove(times, name);
            hashtable.remove(shown, name);
        }
    }
    // Popups without a lifetime are not in the table, so the state also ends when only such popups
    // are shown. They stay on screen.
    if (count == 0.0f) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int GenericPopupAI::ShowPopup_onLeave() {
    return 0;
}

// Prepares one page of a text that is written character by character. Page 0 also cuts the whole
// text at its "&next" marks and notes where each page ends; nScreenShowed says which page is being
// written.
int GenericPopupAI::WriteText_onEnter() {
    OVXX::log.message(S("[POPUP] : entering state WriteText."));
    const AIVariable label = hud.getComponent(application.getUserAt(N(0.0f)), GetVariable(S("sLabel")));
    hud.setLabelTextVisibleRange(label, N(0.0f), N(1.0f));
    const AIVariable page = GetVariable(S("nScreenShowed"));
    const AIVariable ranges = GetVariable(S("tRangeForText"));
    if (Is(page, 0.0f)) {
        std::string text = Text(hud.getLabelText(label));
        const std::string separator = "&next";
        // The search restarts at the same position, because the mark was erased there. Two marks
        // in a row are therefore both found.
        for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at)) {
            // The position is the last character before the mark, counted in the text without
            // marks. "Hello&nextWorld&nextBye" stores 4 and 9 and leaves "HelloWorldBye".
            table.add(ranges, N(static_cast<float>(at) - 1.0f));
            text.erase(at, separator.size());
        }
        hud.setLabelText(label, S(text.c_str()));
        // Read back from the label, so that WriteText_onLoop measures the text without its marks.
        SetVariable(S("sTextToWrite"), hud.getLabelText(label));
        SetVariable(S("bNeedToChangeScreen"), B(true));
    } else if (page.ToNumber() > table.getSize(ranges).ToNumber() - 1.0f) {
        // There is one page end fewer than there are pages. With two stored ends, page 2 is the
        // last one and only the length of the text stops it.
        SetVariable(S("bNeedToChangeScreen"), B(false));
    }
    return 0;
}

// Shows one more character at each pass and returns to idle at the end of the page or of the text.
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
    // The end of the text always counts. The page's end counts only while another page follows and
    // a position is stored for it: with 4 stored for page 0, writing stops once the visible range
    // reaches 4.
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
    // Emptied first because add appends: a second run would otherwise leave the names twice.
    // Popups need this table, as a type without a name in it is not shown.
    table.empty(types);
    for (const Kind& kind : kCatalogue) {
        table.add(types, S(kind.name));
    }
    return 0;
}

int GenericPopupAI::onStart(int, const AIVariable*) {
    // The copy decides between the "Common" and "CommonTablet" component tags. A later change of
    // the session value does not reach it.
    SetVariable(S("bUseTabletHUD"), B(TabletMode()));
    return 0;
}

// (nType, sTextKey, nFadeTime, nTime, sOwner, sHandler, vArg7, vArg8)
int GenericPopupAI::onCreatePopup(int argumentCount, const AIVariable* arguments) {
    AIVariable values[kRecord];
    for (int i = 0; i < kRecord; ++i) {
        // The arguments are collected in the order of a queue record, so the whole array can be
        // queued as it is and comes back as the same call.
        values[i] = Arg(argumentCount, arguments, i);
    }
    const AIVariable nType = values[0];
    // These two need pack data, which only createShopPopup fetches. They are turned away before
    // any variable changes.
    if (Is(nType, kPurchase) || Is(nType, kRedirection)) {
        OVXX::log.warning(S("[HUD - POPUP] You call the wrong handler, it's onCreateShopPopup"));
        return 0;
    }
    SetVariable(S("nType"), nType);
    const bool input = IsInputPopup(nType);
    if (input) {
        // One popup with buttons at a time: the new one waits until destroyPopup posts
        // onDisplayNextPopup.
        if (GetVariable(S("bDisplayingInputPopup")).IsTrue()) {
            queueInputPopup(values);
            return 0;
        }
        // Set before the popup is shown, so that a popup requested from here on is queued.
        SetVariable(S("bDisplayingInputPopup"), B(true));
    }
    const AIVariable h = getHUDName(nType);
    const bool inGame = korvaGame::isInGame().IsTrue();
    if (Is(nType, kText)) {
        if (inGame) {
            const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
            // The debug configuration can suppress in-game texts. The return comes before
            // showPopup, so nothing was started that has to be undone.
            if (peltoSave::getSessionBool(debug, S("bHideInGamePopUp")).IsTrue()) {
                return 0;
            }
        } else {
            // Only a warning: outside the game the Text popup is still shown.
            OVXX::log.warning(S("[POPUP] : Try to Create an in game popup whereas user is in InGame "));
        }
    }
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    if (!Exists(name)) {
        OVXX::log.warning(S("[POPUP] : Unkonwn type of popup"));
    } else {
        showPopup(h, name, values[2], values[3]);
    }
    // Placed after showPopup, and at each creation, since the height depends on whether a game is
    // running now.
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
            // For the Ok popup vArg7 is the title's text key. Without it the title is hidden, or
            // the one from an earlier popup would still be there.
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
            // OS type 7 gets the first text, any other type the one ending in "_nostore".
            const bool store = Is(OVXX::system.getOSType(), 7.0f);
            hud.setLabelText(description, peltoTools::getLocalizedText(
                                              S(store ? "lbl_rate_this_app" : "lbl_rate_this_app_nostore")));
        }
    }
    // ShowPopup is entered only from idle. If it is already running, its loop finds the new
    // popup's lifetime in the tables by itself.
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

// Takes the oldest record off the queue and sends it to the handler that creates its type, with
// the values put back into that handler's argument order.
int GenericPopupAI::onDisplayNextPopup(int, const AIVariable*) {
    const AIVariable queue = GetVariable(S("tInputPopupQueue"));
    if (table.isEmpty(queue).IsTrue()) {
        return 0;
    }
    // All eight values are copied before the first is removed, since each removal moves the rest
    // forward.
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
        // The type is left out, as this handler has it fixed. The record holds the handler's six
        // arguments at places 1 to 6.
        SendEvent(S("onCreateDailyGiftPopup"), r[1], r[2], r[3], r[4], r[5], r[6]);
    } else if (Is(type, kNewFeature)) {
        SendEvent(S("onCreateRewardPopup"), r[1], r[2]);
    } else if (type.type == AIVariable::kTypeNumber && type.GetNumber() >= kUnlockAllNumber &&
               type.GetNumber() <= kUnlockAllLock && std::floor(type.GetNumber()) == type.GetNumber()) {
        // The record stores the price text before the fade time, while the handler expects the
        // fade time first; hence 2 before 1.
        SendEvent(S("onCreateUnlockAllPopup"), r[0], r[2], r[1], r[3]);
    } else {
        // Whatever is left goes to the shop handler. Here too the record has the pack at 1 and the
        // fade time at 2, and the handler wants them the other way round.
        SendEvent(S("onCreateShopPopup"), r[0], r[2], r[1], r[3], r[4], r[5], r[6], r[7]);
    }
    return 0;
}

// Drops only waiting popups. The one on screen, its focus and the displaying flag stay as they
// are.
int GenericPopupAI::onEmptyPopupQueue(int, const AIVariable*) {
    OVXX::log.message(S("[POPUP] : emptying popup queue."));
    table.empty(GetVariable(S("tInputPopupQueue")));
    return 0;
}

// (nInput, sButton)
int GenericPopupAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const std::string owner = Text(GetVariable(S("sAIModel")));
    if (owner != kModel) {
        // The popup stays open here: closing it after a click is left to the owner, by way of the
        // destroy handlers.
        user.sendEvent(GetLinkedUser(), S(owner.c_str()), S("onClickedButton"), Arg(argumentCount, arguments, 0),
                       Arg(argumentCount, arguments, 1));
        return 0;
    }
    // The handler does not look at which popup is open. It asks for each type it may own to be
    // closed.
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
    // The escape key on a popup this model owns counts as a click without arguments and closes it
    // the same way.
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
    // Only the owner reacts to the pointer entering or leaving a button. The idle and selected
    // pictures are changed separately, by onMouseOnButton.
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
        // With both entries gone the popup no longer closes by itself and waits for a destroy
        // event. Removing only one would put the two tables out of step for ShowPopup_onLoop.
        hashtable.remove(times, name);
        hashtable.remove(GetVariable(S("htCurrentPopupTime")), name);
    }
    return 0;
}

// [SECTION] Shop family

namespace {

// Types 9 and 10 use the same components. Type 9 shows how many items are in stock, type 10 shows
// a price.
constexpr float kUseScroll = 9;
constexpr float kBuyScroll = 10;
constexpr float kUnlockAllUpgrade = 12;
constexpr float kRestart = 14;
constexpr float kGift = 15;
// The model that answers the pack, item and icon queries of AskShop.
constexpr const char* kShopModel = "HUDPeltoShopAI";
// The owner of a shop popup whose caller names none, and of each unlock-all popup; their clicks go
// to this model.
constexpr const char* kFreemium = "FreemiumGameplayManagerAI";
constexpr const char* kWrongHandler =
    "[HUD - POPUP] You call the wrong handler, it's onCreatePopup or onCreateUnlockAllPopup";
constexpr const char* kNoPackData =
    "[PeltoShop] -> GenericPopupAI : Error when try to get data of pack for popup creation";
constexpr const char* kNoItemData =
    "[PeltoShop] -> GenericPopupAI : Error when try to get item data for popup creation";
// The HUD's centre origin.
constexpr float kOriginCenter = 0;
// Longest daily gift calendar shown.
constexpr float kMaxCalendarDays = 31;

// A pool copy of the text: it outlives the std::string it came from.
AIVariable Pooled(const std::string& text) {
    return AIVariable::MakeString(AIVariable::StringPoolCopy(text.c_str()));
}

AIVariable Localised(const AIVariable& key) {
    return peltoTools::getLocalizedText(key);
}

AIVariable Localised(const std::string& key) {
    return peltoTools::getLocalizedText(S(key.c_str()));
}

// A number or a text as the text a label shows.
AIVariable AsText(const AIVariable& value) {
    if (value.type == AIVariable::kTypeString) {
        return value;
    }
    // A number goes through Describe, so 250 is shown as "250".
    return Pooled(Describe(value));
}

// The shop model's table after one of its immediate queries.
AIVariable AskShop(const AIVariable& hUser, const char* handler, const AIVariable& name, const char* variable) {
    // The event has to be immediate: the answer is left in a variable of the shop model, which the
    // next line reads.
    user.sendEventImmediate(hUser, S(kShopModel), S(handler), name);
    return user.getAIVariable(hUser, S(kShopModel), S(variable));
}

// True also for a value that is not a table. The last test is written as "not at least 1" so that
// a size that is NaN counts as empty too.
bool EmptyTable(const AIVariable& t) {
    return t.type == AIVariable::kTypeNil || t.type != AIVariable::kTypeHandle || table.isEmpty(t).IsTrue() ||
           !(table.getSize(t).ToNumber() >= 1.0f);
}

// The count item of an item record (index size - 3).
float ItemCount(const AIVariable& itemData) {
    // The count is found from the end of the record: with 10 items it is at index 7. Fewer than
    // three items would give a negative index, so the count is then 0.
    const float size = table.getSize(itemData).ToNumber();
    return size >= 3.0f ? table.getAt(itemData, N(size - 3.0f)).ToNumber() : 0.0f;
}

AIVariable StoredCount(const AIVariable& sItemName) {
    const AIVariable count = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), sItemName);
    // An item that was never stored counts as 0. Callers can therefore use GetNumber on the result
    // without checking its type.
    return count.type == AIVariable::kTypeNumber ? count : N(0.0f);
}

// A case-sensitive search. A value that is not a string contains nothing.
bool Contains(const AIVariable& text, const char* part) {
    return Text(text).find(part) != std::string::npos;
}

void Show(const AIVariable& c, bool visible) {
    if (Exists(c)) {
        hud.setComponentVisible(c, B(visible));
    }
}

// Checked before a group of labels is written, so that a popup with a component missing is not
// filled in halfway.
bool AllExist(std::initializer_list<AIVariable> components) {
    for (const AIVariable& c : components) {
        if (!Exists(c)) {
            return false;
        }
    }
    return true;
}

// The item key and pack-name key of an item gift.
std::pair<AIVariable, AIVariable> GiftKeys(const AIVariable& itemData, const AIVariable& packKey) {
    const AIVariable s = table.getAt(itemData, N(5.0f));
    // Several of an item use the item's own key together with the pack's name, which tells the
    // quantity apart.
    if (ItemCount(itemData) > 1.0f) {
        return {s, packKey};
    }
    const std::string first = Text(s) + "_first";
    // A key that comes back unchanged counts as having no translation. Only when "<key>_first" has
    // a text of its own is the name split over the two labels.
    if (Text(Localised(first)) != first) {
        // Both keys are built from strings that end with this function, so they are returned as
        // pool copies.
        return {Pooled(first), Pooled(Text(s) + "_second")};
    }
    return {s, packKey};
}

}  // namespace

// Changes the button and its label together, and only when both exist, so a label is never shown
// without its button.
void GenericPopupAI::setButtonVisible(const AIVariable& hUser, const AIVariable& sHUD, const char* sSuffix,
                                      bool bVisible) {
    const std::string h = Text(sHUD);
    const AIVariable button = Component(hUser, h + ".CommonTablet_Button_Text_Idle_" + sSuffix);
    const AIVariable label = Component(hUser, h + ".CommonTablet_Label_Text_Idle_" + sSuffix);
    if (Exists(button) && Exists(label)) {
        hud.setComponentVisible(button, B(bVisible));
        hud.setComponentVisible(label, B(bVisible));
    }
}

// Gives an icon back the size it had before setIcon fitted it to its image.
void GenericPopupAI::restoreIconSize(const AIVariable& sTag, const AIVariable& nWidth, const AIVariable& nHeight) {
    const AIVariable c = Component(GetLinkedUser(), Text(sTag));
    // A size of -1 means that none is saved: onDestroyShopPopup writes it once it has restored the
    // icon.
    if (Exists(c) && nWidth != -1.0f && nHeight != -1.0f) {
        hud.setComponentSize(c, nWidth, nHeight);
    }
}

// Puts a part of a texture on an icon component and shrinks the component to the image's
// proportions. The old size and tag are saved for restoreIconSize.
void GenericPopupAI::setIcon(const AIVariable& sTag, const AIVariable& sTexture, const AIVariable& nU,
                             const AIVariable& nV, const AIVariable& nScaleU, const AIVariable& nScaleV,
                             const AIVariable& nImageWidth, const AIVariable& nImageHeight) {
    const AIVariable icon = Component(GetLinkedUser(), Text(sTag));
    if (!Exists(icon)) {
        OVXX::log.error(S("[POPUP] Icon name is wrong : "), sTag);
        return;
    }
    const OVXX::AIResults<2> size = hud.getComponentSize(icon);
    float w = size[0].ToNumber();
    float h = size[1].ToNumber();
    // With the origin at the centre, an icon that changes size stays in the middle of its place.
    // This is done once; later calls find the origin already set.
    if (!(hud.getComponentOrigin(icon) == kOriginCenter)) {
        const OVXX::AIResults<2> at = hud.getComponentPosition(icon);
        hud.setComponentOrigin(icon, N(kOriginCenter));
        // Moves the position by half the size, so the icon does not jump when its origin changes.
        // An icon of 20 by 10 at (10, 80) goes to (20, 75).
        hud.setComponentPosition(icon, N(at[0].ToNumber() + w / 2.0f), N(at[1].ToNumber() - h / 2.0f));
    }
    // Saved before the fitting below. Without it a reused icon would be fitted into its last,
    // already reduced size and shrink a little more with each new image shape.
    SetVariable(S("nBaseSizeXIconCtr"), N(w));
    SetVariable(S("nBaseSizeYIconCtr"), N(h));
    SetVariable(S("sLastIconCtrUsed"), sTag);
    hud.setComponentBackgroundImage(icon, sTexture);
    hud.setComponentBackgroundImageUVOffset(icon, nU, nV);
    hud.setComponentBackgroundImageUVScale(icon, nScaleU, nScaleV);
    const float imageW = nImageWidth.ToNumber();
    const float imageH = nImageHeight.ToNumber();
    // The image size is a divisor below, so zero, negative, NaN and infinite values keep the
    // component's size. The texture is shown all the same.
    if (!(imageW > 0.0f) || !(imageH > 0.0f) || !std::isfinite(imageW) || !std::isfinite(imageH)) {
        OVXX::log.warning(S("[POPUP] Icon image size is not a positive number, size kept : "), sTag);
    } else {
        const float sx = imageW * (1280.0f / 960.0f);
        const float sy = imageH * (1280.0f / 600.0f);
        // The side that would overflow sets the scale and the other one is reduced. For a square
        // image sy is 1.6 times sx, so a component of 10 by 20 becomes 10 by 16, and one of 20 by
        // 16 becomes 10 by 16 as well.
        if (w / sx < h / sy) {
            h = sy * (w / sx);
        } else {
            w = sx * (h / sy);
        }
        hud.setComponentSize(icon, N(w), N(h));
    }
    hud.setComponentVisible(icon, B(true));
}

// Finds the item inside a pack and returns its name key, a second key for the quantity and the
// item's name, which createShopPopup also uses to read the stored count.
GenericPopupAI::ItemData GenericPopupAI::getItemData(const AIVariable& sPack, const AIVariable& sPackKey) {
    const AIVariable itemName = PeltoShop::getItemNameOfPack(sPack);
    const AIVariable data = AskShop(GetLinkedUser(), "onGetItemData", itemName, "tWantedItemData");
    if (EmptyTable(data)) {
        OVXX::log.warning(S(kNoItemData));
        return {S(""), sPackKey, itemName};
    }
    const AIVariable itemKey = table.getAt(data, N(5.0f));
    // The pack's key is used only when the pack holds more than one of the item.
    return {itemKey, ItemCount(data) > 1.0f ? sPackKey : S(""), itemName};
}

// Shows the types that concern a pack: purchase, redirection, the two scroll popups, restart and
// gift. It shows the popup and takes the focus, then fills the labels from the shop model's data
// and last sets which buttons are visible. What vArg4, vArg5 and vArg6 mean depends on the type.
void GenericPopupAI::createShopPopup(const AIVariable& nType, const AIVariable& nFadeTime, const AIVariable& sPack,
                                     const AIVariable& vArg4, const AIVariable& vArg5, const AIVariable& vArg6,
                                     const AIVariable& sOwner) {
    OVXX::log.message(S("onCreateShopPopup"));
    if (!Is(nType, kPurchase) && !Is(nType, kRedirection) && !Is(nType, kBuyScroll) && !Is(nType, kUseScroll) &&
        !Is(nType, kRestart) && !Is(nType, kGift)) {
        OVXX::log.warning(S(kWrongHandler));
        return;
    }
    SetVariable(S("nType"), nType);
    if (GetVariable(S("bDisplayingInputPopup")).IsTrue()) {
        OVXX::log.message(S("Queue Popup"));
        // The order differs from the handler's arguments: the pack comes second and the fade time
        // third, so that place 1 holds the text or pack in each record. onDisplayNextPopup swaps
        // them back.
        const AIVariable record[kRecord] = {nType, sPack, nFadeTime, vArg4, vArg5, vArg6, sOwner, kNil};
        queueInputPopup(record);
        return;
    }
    const AIVariable u = GetLinkedUser();
    OVXX::log.message(S("We will display Popup"));
    SetVariable(S("bDisplayingInputPopup"), B(true));
    const AIVariable H = getHUDName(nType);
    OVXX::log.message(S("sHUDName = "), H);
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    if (!Exists(name)) {
        OVXX::log.warning(S("[POPUP] : Unkonwn type of popup"));
    } else {
        // The nil time means no lifetime: these popups stay until a button or a destroy event
        // closes them.
        showPopup(H, name, nFadeTime, kNil);
        OVXX::log.message(S("Now display = "), H, S(" & "), name);
    }
    startPopupInput(H, nType, sOwner.IsTrue() ? sOwner : S(kFreemium));

    // Pack data: icon, name key and description key.
    const std::string h = Text(H);
    const std::string n = Text(name);
    AIVariable packKey = S("");
    AIVariable description = vArg5;
    const AIVariable pack = AskShop(u, "onGetPackData", sPack, "tDemandedPackData");
    if (EmptyTable(pack)) {
        // Without pack data the popup still appears, with an empty pack key and the icon it had
        // before.
        OVXX::log.warning(S(kNoPackData));
    } else {
        const OVXX::AIResults<OVXX::kMaxRangeResults> d = table.getRangeAt(pack, N(0.0f), N(9.0f));
        packKey = d[5];
        // A description key given by the caller has priority over the pack's own.
        if (!description.IsTrue()) {
            description = d[6];
        }
        // In a pack record the texture is at 0, its offset and scale at 1 to 4, and the image size
        // at 7 and 8. Items 5 and 6 are the name and description keys.
        setIcon(S((h + ".PopupMenuTablet_ContainerPct_ItemIcon_" + n).c_str()), d[0], d[1], d[2], d[3], d[4], d[7],
                d[8]);
    }

    const AIVariable nameLabel = Component(u, h + ".CommonTablet_Label_Name_" + n);
    const AIVariable priceLabel = Component(u, h + ".PopupMenuTablet_Label_Price_" + n);
    const AIVariable money = Component(u, h + ".CommonTablet_Container_Faith_" + n);
    const AIVariable stock = Component(u, h + ".PopupMenuTablet_Label_Stock_" + n);
    const AIVariable descriptionLabel = Component(u, h + ".CommonTablet_Label_Description_" + n);
    const AIVariable iconBox = Component(u, h + ".PopupMenuTablet_ContainerPct_ItemIcon_" + n);
    // These six labels and containers are built from the type's name. Most branches below write
    // nothing unless all six exist; redirection and gift check their own set.
    const bool base = AllExist({nameLabel, priceLabel, money, stock, descriptionLabel, iconBox});
    const AIVariable price = PeltoShop::getPackPrice(sPack)[0];
    const AIVariable eco =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    const bool premium = Contains(eco, "Premium");

    if (Is(nType, kRestart)) {
        if (base && Exists(Component(u, h + ".CommonTablet_Label_Title_" + n))) {
            hud.setLabelText(priceLabel, AsText(price));
            hud.setLabelText(stock, S("x0"));
        }
    } else if (Is(nType, kUseScroll) || Is(nType, kBuyScroll)) {
        const AIVariable title = Component(u, h + ".CommonTablet_Label_Title_" + n);
        if (base && Exists(title)) {
            hud.setLabelText(priceLabel, AsText(price));
            hud.setLabelText(title, Localised("lbl_continue_title"));
            hud.setLabelText(nameLabel, Localised("lbl_continue_subtitle"));
            hud.setLabelText(descriptionLabel, Localised("lbl_continue_description"));
            const bool buy = Is(nType, kBuyScroll);
            // Both scroll types use the same components, so each must be shown or hidden
            // explicitly, or the previous popup's choice would remain. Buying shows the price and
            // using shows the stock, for example "x3".
            Show(money, buy);
            Show(priceLabel, buy);
            if (!buy) {
                const AIVariable count = StoredCount(PeltoShop::getItemNameOfPack(sPack));
                hud.setLabelText(stock, S(("x" + Describe(count)).c_str()));
                hud.setComponentForegroundColor(stock, N(10.0f), N(65.0f), N(75.0f), N(255.0f));
            }
            Show(stock, !buy);
        }
    } else if (Is(nType, kRedirection)) {
        const AIVariable desc = Component(u, h + ".CommonTablet_Label_Description_Redirection");
        const AIVariable premiumDesc = Component(u, h + ".CommonTablet_Label_Description_Redirection_Premium");
        const AIVariable rName = Component(u, h + ".CommonTablet_Label_Name_Redirection");
        const AIVariable rTitle = Component(u, h + ".CommonTablet_Label_Title_Redirection");
        const AIVariable rPrice = Component(u, h + ".PopupMenuTablet_Label_Price_Redirection");
        const AIVariable rMoney = Component(u, h + ".CommonTablet_Container_Faith_Redirection");
        const AIVariable noMoney = Component(u, h + ".PopupMenuTablet_Label_NoMoney_Redirection");
        // The missing-money label is used even when the others are incomplete, so it has its own
        // test further down.
        const bool all = AllExist({desc, premiumDesc, rName, rTitle, rPrice, rMoney, noMoney});
        if (premium) {
            if (all) {
                hud.setLabelText(premiumDesc, Localised("lbl_redirection_premium_description"));
                hud.setLabelText(rName, Localised("lbl_redirection_premium_title"));
                hud.setLabelText(rTitle, Localised("lbl_redirection_premium_subtitle"));
                // In the premium model there is nothing to buy, so the price, money and
                // missing-money parts are hidden along with the normal description.
                Show(rPrice, false);
                Show(rMoney, false);
                Show(noMoney, false);
                Show(desc, false);
                Show(premiumDesc, true);
            }
        } else {
            const AIVariable text =
                OVXX::string.replace(Localised("lbl_redirection_buy_description"), S("$MissingKorvas$"), AsText(vArg4));
            if (Exists(noMoney)) {
                hud.setLabelText(noMoney, AsText(price));
            }
            if (all) {
                hud.setLabelText(desc, text);
                hud.setLabelText(rName, Localised(packKey));
                // This label shows the pack's own quantity text, found under its key with
                // "_number" added. The price itself goes to the missing-money label above.
                hud.setLabelText(rPrice, Localised(Text(packKey) + "_number"));
                hud.setLabelText(rTitle, Localised("lbl_redirection_buy_title"));
                Show(rPrice, true);
                Show(rMoney, true);
                Show(noMoney, true);
                Show(desc, true);
                Show(premiumDesc, false);
            }
        }
    } else if (Is(nType, kGift)) {
        const AIVariable moneyLabel = Component(u, h + ".CommonTablet_Label_Money_Gift");
        const AIVariable itemName = Component(u, h + ".CommonTablet_Label_ItemName_Gift");
        const AIVariable packName = Component(u, h + ".CommonTablet_Label_PackName_Gift");
        const AIVariable info = Component(u, h + ".CommonTablet_Label_Info_Gift");
        if (Exists(info)) {
            hud.setLabelText(info, Localised(vArg6));
        }
        // A gift is either an amount or an item, and the two share the popup. Each branch hides
        // the other's labels; an amount of 50 reads "+ 50".
        if (!(vArg5 == "")) {
            if (AllExist({money, moneyLabel, itemName, packName})) {
                hud.setLabelText(moneyLabel, S(("+ " + Describe(vArg5)).c_str()));
                Show(moneyLabel, true);
                Show(money, true);
                Show(itemName, false);
                Show(packName, false);
            }
        } else {
            const AIVariable data = AskShop(u, "onGetItemData", PeltoShop::getItemNameOfPack(sPack), "tWantedItemData");
            const std::pair<AIVariable, AIVariable> keys = GiftKeys(data, packKey);
            if (Exists(moneyLabel) && Exists(itemName)) {
                Show(moneyLabel, false);
                Show(money, false);
                Show(itemName, true);
                Show(packName, true);
                hud.setLabelText(itemName, Localised(keys.first));
                if (Exists(packName)) {
                    hud.setLabelText(packName, Localised(keys.second));
                }
            }
        }
    } else if (Is(nType, kPurchase)) {
        const ItemData item = getItemData(sPack, packKey);
        const AIVariable itemLabel = Component(u, h + ".CommonTablet_Label_ItemName_" + n);
        if (base && Exists(itemLabel)) {
            AIVariable nameKey = item.secondKey;
            // Tower and chapter items have their name in two texts, so the second one takes the
            // place of the pack's name.
            if (Contains(item.itemKey, "tower") || Contains(item.itemKey, "chapter")) {
                hud.setLabelText(itemLabel, Localised(Text(item.itemKey) + "_first"));
                // A pool copy, because the joined string ends with this statement and the key is
                // used after the branch.
                nameKey = Pooled(Text(item.itemKey) + "_second");
            } else {
                hud.setLabelText(itemLabel, Localised(item.itemKey));
            }
            hud.setLabelText(nameLabel, Localised(nameKey));
            const OVXX::AIResults<2> cost = PeltoShop::getPackPrice(sPack);
            // The second value of getPackPrice names the currency; the money sign is hidden for
            // packs that are not paid with it.
            Show(money, Text(cost[1]) != "NoMoney");
            hud.setLabelText(priceLabel, AsText(cost[0]));
            const bool consumable = Contains(sPack, "Consumable");
            Show(stock, consumable);
            if (consumable) {
                const AIVariable count = StoredCount(item.itemName);
                // The stock number has one colour when the player owns some of the item and
                // another at 0.
                if (count.GetNumber() > 0.0f) {
                    hud.setComponentForegroundColor(stock, N(10.0f), N(65.0f), N(75.0f), N(255.0f));
                } else {
                    hud.setComponentForegroundColor(stock, N(20.0f), N(10.0f), N(10.0f), N(255.0f));
                }
                hud.setLabelText(stock, S(("x" + Describe(count)).c_str()));
            }
            std::string text = Text(Localised(description));
            // vArg4 can name a second pack sold along with the first. Its item and quantity texts
            // are appended to the description.
            if (vArg4.IsTrue()) {
                const AIVariable second = AskShop(u, "onGetPackData", vArg4, "tDemandedPackData");
                if (EmptyTable(second)) {
                    OVXX::log.warning(S(kNoPackData));
                } else {
                    const ItemData other = getItemData(vArg4, table.getAt(second, N(5.0f)));
                    text += Text(Localised(other.itemKey)) + Text(Localised(other.secondKey));
                }
            }
            hud.setLabelText(descriptionLabel, S(text.c_str()));
        }
    }

    OVXX::log.message(S("Change Visibility with value"), B(Is(nType, kRedirection)));
    const bool redirection = Is(nType, kRedirection);
    // All these buttons live in the same HUD and keep their state between popups, so each one is
    // set here, shown or not. A button left out would still show from an earlier popup.
    setButtonVisible(u, H, "use", Is(nType, kUseScroll));
    setButtonVisible(u, H, "EndlessDefeatshop", Is(nType, kBuyScroll));
    // Outside the premium model the player can go to the shop or buy at once; in it there is only
    // the button to continue.
    setButtonVisible(u, H, "RedirectionPeltoshop", redirection && !premium);
    setButtonVisible(u, H, "RedirectionBuyImmediatly", redirection && !premium);
    setButtonVisible(u, H, "Redirectioncontinu", redirection && premium);
    setButtonVisible(u, H, "Redirectionshop", false);
    setButtonVisible(u, H, "Restart", Is(nType, kRestart));
    setButtonVisible(u, H, "Gift", Is(nType, kGift));
    setButtonVisible(u, H, "DailyGift", false);
    for (const char* never : {"UnlockAllUpgrade", "UnlockAllNumber", "UnlockAllLock", "NewFeature", "continu"}) {
        setButtonVisible(u, H, never, false);
    }
    showSkipAndStart(H, true);
}

// Last step of the shop, daily gift and unlock-all popups: shows the button to leave and starts
// the ShowPopup state if the model is idle.
void GenericPopupAI::showSkipAndStart(const AIVariable& sHUD, bool bLog) {
    const AIVariable u = GetLinkedUser();
    Show(Component(u, Text(sHUD) + ".PopupMenuTablet_Button_Leave_Idle_skip"), true);
    if (user.getAIState(u, S(kModel)) == "idle") {
        if (bLog) {
            OVXX::log.message(S("Show Popup"));
        }
        SendStateChange(S("ShowPopup"));
    }
}

// (nType, nFadeTime, sPack, vArg4, vArg5, vArg6, sOwner)
int GenericPopupAI::onCreateShopPopup(int argumentCount, const AIVariable* arguments) {
    createShopPopup(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                    Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                    Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5),
                    Arg(argumentCount, arguments, 6));
    return 0;
}

// (sPack, vAmount, sInfoKey)
int GenericPopupAI::onCreateGiftPopup(int argumentCount, const AIVariable* arguments) {
    // The gift uses the shop popup's free arguments: vArg5 is the amount and vArg6 the key of the
    // information text. The owner is this model, so its click is answered in onClickedButton.
    createShopPopup(N(kGift), N(0.0f), Arg(argumentCount, arguments, 0), kNil, Arg(argumentCount, arguments, 1),
                    Arg(argumentCount, arguments, 2), S(kModel));
    return 0;
}

// (sName, nFadeTime, vUnused)
int GenericPopupAI::onDestroyShopPopup(int argumentCount, const AIVariable* arguments) {
    // Unlike onDestroyPopup this handler takes the popup's name, not its type.
    const AIVariable type = getTypeOfName(Arg(argumentCount, arguments, 0));
    // The icon is restored before the popup is destroyed, while the saved tag and size are still
    // there.
    restoreIconSize(GetVariable(S("sLastIconCtrUsed")), GetVariable(S("nBaseSizeXIconCtr")),
                    GetVariable(S("nBaseSizeYIconCtr")));
    // Clearing the three values makes a second call leave the icon alone.
    SetVariable(S("sLastIconCtrUsed"), S(""));
    SetVariable(S("nBaseSizeXIconCtr"), N(-1.0f));
    SetVariable(S("nBaseSizeYIconCtr"), N(-1.0f));
    destroyPopup(type, Arg(argumentCount, arguments, 1));
    return 0;
}

// [SECTION] Daily gift, reward and unlock-all

void GenericPopupAI::createDailyGiftPopup(const AIVariable& nType, const AIVariable& nFadeTime, const AIVariable& sPack,
                                          const AIVariable& vAmount, const AIVariable& sLastDayText,
                                          const AIVariable& nDayIndex, const AIVariable& sCalendarModel,
                                          const AIVariable& sCalendarVariable, const AIVariable& sOwner) {
    OVXX::log.message(S("onCreateShopPopup"));
    // The caller passes a fixed type, but the method takes it as an argument like its two
    // neighbours and checks it the same way.
    if (!Is(nType, kDailyGift)) {
        OVXX::log.warning(S(kWrongHandler));
        return;
    }
    SetVariable(S("nType"), N(kDailyGift));
    if (GetVariable(S("bDisplayingInputPopup")).IsTrue()) {
        OVXX::log.message(S("Queue Popup"));
        // The fade time and the owner are not stored. onCreateDailyGiftPopup gives both fixed
        // values, so a queued gift comes back with the same ones.
        const AIVariable record[kRecord] = {N(kDailyGift), sPack,          vAmount,           sLastDayText,
                                            nDayIndex,     sCalendarModel, sCalendarVariable, kNil};
        queueInputPopup(record);
        return;
    }
    const AIVariable u = GetLinkedUser();
    OVXX::log.message(S("We will display Popup"));
    SetVariable(S("bDisplayingInputPopup"), B(true));
    const AIVariable H = getHUDName(nType);
    OVXX::log.message(S("sHUDName = "), H);
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    if (!Exists(name)) {
        OVXX::log.warning(S("[POPUP] : Unkonwn type of popup"));
    } else {
        showPopup(H, name, nFadeTime, kNil);
        OVXX::log.message(S("Now display = "), H, S(" & "), name);
    }
    startPopupInput(H, nType, sOwner.IsTrue() ? sOwner : S(kFreemium));
    const std::string h = Text(H);

    // The gift's icon.
    AIVariable packKey = kNil;
    {
        const AIVariable pack = AskShop(u, "onGetPackData", sPack, "tDemandedPackData");
        if (EmptyTable(pack)) {
            OVXX::log.warning(S(kNoPackData));
        } else {
            const OVXX::AIResults<OVXX::kMaxRangeResults> d = table.getRangeAt(pack, N(0.0f), N(9.0f));
            setIcon(S((h + ".PopupMenuTablet_ContainerPct_ItemIcon_DailyGift").c_str()), d[0], d[1], d[2], d[3], d[4],
                    d[7], d[8]);
        }
    }

    // The calendar: day icons, flags up to today, today's frame.
    const AIVariable calendar = user.getAIVariable(u, sCalendarModel, sCalendarVariable);
    // A model or variable that does not hold a table gives a calendar of 0 days; the gift itself
    // is still shown.
    float days = calendar.type == AIVariable::kTypeHandle ? table.getSize(calendar).ToNumber() : 0.0f;
    if (!(days >= 0.0f) || !std::isfinite(days)) {
        days = 0.0f;
    }
    // The length comes from another model, so it is limited before it decides how many shop
    // queries and components the loops go through.
    if (days > kMaxCalendarDays) {
        OVXX::log.warning(S("[POPUP] Daily gift calendar too long, only its first days are shown: "), N(days));
        days = kMaxCalendarDays;
    }
    for (float i = 0.0f; i < days; i += 1.0f) {
        const AIVariable pack = AskShop(u, "onGetPackData", table.getAt(calendar, N(i)), "tDemandedPackData");
        if (EmptyTable(pack)) {
            OVXX::log.warning(S(kNoPackData));
            // A day without pack data keeps its old icon, and the remaining days are still filled
            // in.
            continue;
        }
        const OVXX::AIResults<OVXX::kMaxRangeResults> d = table.getRangeAt(pack, N(0.0f), N(9.0f));
        // Days are counted from 0 in the table and from 1 in the component names: index 0 fills
        // "GiftDay1".
        setIcon(S((h + ".PopupMenuTablet_ContainerPct_ItemIcon_GiftDay" + Describe(N(i + 1.0f))).c_str()), d[0], d[1],
                d[2], d[3], d[4], d[7], d[8]);
    }
    const float today = nDayIndex.ToNumber();
    for (float i = 0.0f; i < days; i += 1.0f) {
        const std::string day = Describe(N(i + 1.0f));
        // nDayIndex counts from 0. With 2 in a calendar of 5 days, days 1 to 3 are flagged and
        // only day 3 gets the selection box.
        Show(Component(u, h + ".CommonTablet_Container_Flaged_GiftDay" + day), i <= today);
        Show(Component(u, h + ".CommonTablet_Container_SelectionBox_GiftDay" + day), i == today);
    }

    // The last day.
    const AIVariable amount = Component(u, h + ".CommonTablet_Label_GiftDay5_Amount");
    const AIVariable chance = Component(u, h + ".CommonTablet_Label_GiftDay5_Chance");
    const AIVariable lastLabel = Component(u, h + ".CommonTablet_Label_GiftDay5");
    const AIVariable lastMoney = Component(u, h + ".CommonTablet_Container_Faith_GiftDay5");
    if (AllExist({amount, chance, lastLabel, lastMoney})) {
        hud.setLabelText(amount, AsText(sLastDayText));
        // The components are those of day 5, while the test uses the calendar's length: with 5
        // days it is true at index 4. On that day the single label replaces the amount, chance and
        // money parts.
        const bool lastDay = today == days - 1.0f;
        Show(amount, !lastDay);
        Show(chance, !lastDay);
        Show(lastMoney, !lastDay);
        Show(lastLabel, lastDay);
    }

    // The gift.
    const AIVariable money = Component(u, h + ".CommonTablet_Container_Faith_DailyGift");
    const AIVariable moneyLabel = Component(u, h + ".CommonTablet_Label_Money_DailyGift");
    const AIVariable itemName = Component(u, h + ".CommonTablet_Label_ItemName_DailyGift");
    const AIVariable packName = Component(u, h + ".CommonTablet_Label_PackName_DailyGift");
    // As in the shop popup's gift, either the amount or the item and pack names are shown, and the
    // other labels are hidden.
    if (!(vAmount == "")) {
        if (AllExist({money, moneyLabel, itemName, packName})) {
            hud.setLabelText(moneyLabel, Pooled("+ " + Describe(vAmount)));
            Show(moneyLabel, true);
            Show(money, true);
            Show(itemName, false);
            Show(packName, false);
        }
    } else {
        const AIVariable data = AskShop(u, "onGetItemData", PeltoShop::getItemNameOfPack(sPack), "tWantedItemData");
        // The pack is asked for again because the calendar loop has since sent the same query for
        // each day's pack, and the answers share one variable.
        const AIVariable pack = AskShop(u, "onGetPackData", sPack, "tDemandedPackData");
        packKey = EmptyTable(pack) ? S("") : table.getAt(pack, N(5.0f));
        const std::pair<AIVariable, AIVariable> keys = GiftKeys(data, packKey);
        if (AllExist({money, moneyLabel, itemName})) {
            Show(moneyLabel, false);
            Show(money, false);
            Show(itemName, true);
            Show(packName, true);
            hud.setLabelText(itemName, Localised(keys.first));
            if (Exists(packName)) {
                hud.setLabelText(packName, Localised(keys.second));
            }
        }
    }

    setButtonVisible(u, H, "DailyGift", true);
    // The buttons of the other popups are hidden one by one, as they share the HUD and would
    // otherwise stay from the popup before.
    for (const char* hidden :
         {"use", "EndlessDefeatshop", "RedirectionPeltoshop", "RedirectionBuyImmediatly", "Redirectioncontinu",
          "Redirectionshop", "Restart", "Gift", "UnlockAllUpgrade", "UnlockAllNumber", "UnlockAllLock", "continu"}) {
        setButtonVisible(u, H, hidden, false);
    }
    showSkipAndStart(H, true);
}

// Shows one of the three unlock-all popups, 11 to 13. They need no pack: the price arrives as a
// finished text, and the stars are used only for the upgrade type.
void GenericPopupAI::createUnlockAllPopup(const AIVariable& nType, const AIVariable& nFadeTime,
                                          const AIVariable& sPriceText, const AIVariable& nFirstFullStar) {
    OVXX::log.message(S("onCreateUnlockAllPopup"));
    if (!Is(nType, kUnlockAllUpgrade) && !Is(nType, kUnlockAllLock) && !Is(nType, kUnlockAllNumber)) {
        OVXX::log.warning(S(kWrongHandler));
        return;
    }
    SetVariable(S("nType"), nType);
    if (GetVariable(S("bDisplayingInputPopup")).IsTrue()) {
        OVXX::log.message(S("Queue Popup"));
        // The price text sits at place 1 and the fade time at place 2, the reverse of the
        // handler's arguments; onDisplayNextPopup turns them round.
        const AIVariable record[kRecord] = {nType, sPriceText, nFadeTime, nFirstFullStar, kNil, kNil, kNil, kNil};
        queueInputPopup(record);
        return;
    }
    const AIVariable u = GetLinkedUser();
    OVXX::log.message(S("We will display Popup"));
    SetVariable(S("bDisplayingInputPopup"), B(true));
    const AIVariable H = getHUDName(nType);
    OVXX::log.message(S("sHUDName = "), H);
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), nType);
    if (!Exists(name)) {
        OVXX::log.warning(S("[POPUP] : Unkonwn type of popup"));
    } else {
        showPopup(H, name, nFadeTime, kNil);
        OVXX::log.message(S("Now display = "), H, S(" & "), name);
    }
    startPopupInput(H, nType, S(kFreemium));
    const std::string h = Text(H);
    const float first = nFirstFullStar.ToNumber();
    for (int i = 1; i <= 3; ++i) {
        char star[12];
        // Writes the number with two digits, since the star components end in "01", "02" and "03".
        std::snprintf(star, sizeof(star), "%.2d", i);
        // Stars from nFirstFullStar upwards are filled: with 2, stars 2 and 3 are shown full and
        // star 1 is not. For the other two types all three are hidden.
        Show(Component(u, h + ".CommonTablet_Container_StarFull_UnlockAllUpgrade" + star),
             Is(nType, kUnlockAllUpgrade) && static_cast<float>(i) >= first);
    }
    const AIVariable priceLabel = Component(u, h + ".PopupMenuTablet_Label_Price_" + Text(name));
    // Without a price text the label is left as it is.
    if (Exists(priceLabel) && Exists(sPriceText)) {
        hud.setLabelText(priceLabel, AsText(sPriceText));
    }
    OVXX::log.message(S("Change Visibility with value"), B(false));
    // One of the three buttons is shown, the one that belongs to the type.
    setButtonVisible(u, H, "UnlockAllUpgrade", Is(nType, kUnlockAllUpgrade));
    setButtonVisible(u, H, "UnlockAllNumber", Is(nType, kUnlockAllNumber));
    setButtonVisible(u, H, "UnlockAllLock", Is(nType, kUnlockAllLock));
    // "RedirectionsShop", not the shop family's "Redirectionshop".
    for (const char* hidden : {"EndlessDefeatshop", "RedirectionsShop", "continu", "use"}) {
        setButtonVisible(u, H, hidden, false);
    }
    showSkipAndStart(H, true);
}

// (sPack, vAmount, sLastDayText, nDayIndex, sCalendarModel, sCalendarVariable)
int GenericPopupAI::onCreateDailyGiftPopup(int argumentCount, const AIVariable* arguments) {
    // No fade, and this model as owner, so a click is answered by onClickedButton, whose tablet
    // list contains the daily gift.
    createDailyGiftPopup(N(kDailyGift), N(0.0f), Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                         Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                         Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5), S(kModel));
    return 0;
}

// (sTextKey, sIconName)
int GenericPopupAI::onCreateRewardPopup(int argumentCount, const AIVariable* arguments) {
    const AIVariable textKey = Arg(argumentCount, arguments, 0);
    const AIVariable iconName = Arg(argumentCount, arguments, 1);
    SetVariable(S("nType"), N(kNewFeature));
    if (GetVariable(S("bDisplayingInputPopup")).IsTrue()) {
        // Only the text key and the icon name are needed to create the popup again; the other
        // places are filled with nil to keep the record's length.
        const AIVariable record[kRecord] = {N(kNewFeature), textKey, iconName, kNil, kNil, kNil, kNil, kNil};
        queueInputPopup(record);
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    SetVariable(S("bDisplayingInputPopup"), B(true));
    const AIVariable H = getHUDName(N(kNewFeature));
    const std::string h = Text(H);
    // Icon records come from a query of their own and are laid out differently from pack records.
    const AIVariable icon = AskShop(u, "onGetIconData", iconName, "tIconData");
    if (EmptyTable(icon)) {
        OVXX::log.error(S("[POPUP] There is no IconData for the icon named : "), iconName);
    } else {
        const OVXX::AIResults<OVXX::kMaxRangeResults> d = table.getRangeAt(icon, N(0.0f), N(7.0f));
        // Here the texture is at 6, with the offset, scale and image size at 0 to 5, so the values
        // are reordered for setIcon.
        setIcon(S((h + ".PopupMenuTablet_ContainerPct_ItemIcon_NewFeature").c_str()), d[6], d[0], d[1], d[2], d[3],
                d[4], d[5]);
    }
    const AIVariable name = table.getAt(GetVariable(S("tPopupType")), N(kNewFeature));
    if (!Exists(name)) {
        OVXX::log.warning(S("[POPUP] : Unkonwn type of popup"));
    } else {
        showPopup(H, name, kNil, kNil);
    }
    // A nil owner makes this model the owner, so the popup's click closes it through
    // onClickedButton.
    startPopupInput(H, N(kNewFeature), kNil);
    const AIVariable text = Component(u, h + ".CommonTablet_Label_Text_NewFeature");
    if (Exists(text)) {
        hud.setLabelText(text, Localised(textKey));
    }
    setButtonVisible(u, H, "NewFeature", true);
    // The same state change as in showSkipAndStart, without showing the button to leave.
    if (user.getAIState(u, S(kModel)) == "idle") {
        SendStateChange(S("ShowPopup"));
    }
    return 0;
}

// (nType, nFadeTime, sPriceText, nFirstFullStar)
int GenericPopupAI::onCreateUnlockAllPopup(int argumentCount, const AIVariable* arguments) {
    createUnlockAllPopup(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                         Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    return 0;
}
