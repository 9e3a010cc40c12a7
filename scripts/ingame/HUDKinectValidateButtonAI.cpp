// HUDKinectValidateButtonAI: the hover-to-validate button of the in-game
// text popup.
//
// [SECTION] Tables
// [SECTION] Functions
// [SECTION] States
// [SECTION] Handlers

#include "ingame/HUDKinectValidateButtonAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Runs an OK button in two forms chosen once in onInitialize: with Kinect input it has its own HUD
// with idle and selected components, and otherwise it uses actions of the in-game pop-up.
// bKinectMode records the choice and the later handlers branch on it. onDisplayButton pauses the
// game and sets bStarted, without which hovers and clicks are ignored. In Kinect mode a hover
// enters the hovering state, whose loop adds up the time and sends onButtonClicked itself. That
// handler resumes the game, reports the click and removes the pop-up.
constexpr const char* kKinectPrefix = "KinectValidate";
// This prefix ends with a dot while the Kinect one does not, so onDisplayButton can append a
// component name directly: "HUDPopupInGame." and "Container" give "HUDPopupInGame.Container".
constexpr const char* kPopupPrefix = "HUDPopupInGame.";

AIVariable Join(const AIVariable& a, const char* b) {
    return AIVariable::Concat(a, S(b));
}

// Shows or hides the component of every tag of the table; tags without a
// component are skipped.
void SetAllVisible(const AIVariable& hUser, const AIVariable& tTags, bool bVisible) {
    const int count = SaturateCast<int>(table.getSize(tTags).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable c = hud.getComponent(hUser, table.getAt(tTags, N(static_cast<float>(i))));
        if (c.type != AIVariable::kTypeNil) {
            hud.setComponentVisible(c, B(bVisible));
        }
    }
}

// Stops the action, then calls it again with the arguments.
template <typename... A>
void RestartAction(const AIVariable& hUser, const AIVariable& sAction, const A&... a) {
    // The same Fade action serves to show and to hide the button, so a run still under way in one
    // direction is stopped before the other begins.
    hud.stopAction(hUser, sAction);
    hud.callAction(hUser, sAction, a...);
}

}  // namespace

// [SECTION] Tables

#define HKVB_STATE(name) OVXX_STATE_ENTRY(HUDKinectValidateButtonAI, name)
#define HKVB_HANDLER(name) OVXX_HANDLER_ENTRY(HUDKinectValidateButtonAI, name)

const OVXX::StateDescriptor* HUDKinectValidateButtonAI::GetStates() {
    // The entry with the empty name marks the end of the list, so new states belong before it.
    static constexpr OVXX::StateDescriptor kStates[] = {
        HKVB_STATE(idle), HKVB_STATE(hovering), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDKinectValidateButtonAI::GetHandlers() {
    // As with the states, the empty name ends the list and has to stay last.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HKVB_HANDLER(onReset),
                                                            HKVB_HANDLER(onMouseExit),
                                                            HKVB_HANDLER(onInitialize),
                                                            HKVB_HANDLER(onMouseEnter),
                                                            HKVB_HANDLER(onButtonClicked),
                                                            HKVB_HANDLER(onDisplayButton),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HKVB_STATE
#undef HKVB_HANDLER

const OVXX::VariableDescriptor* HUDKinectValidateButtonAI::GetVariables() {
    // bInitialized and bStarted are separate gates: the first says that the components or actions
    // are ready, the second that the button has been displayed.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tLabels", kTable},
                                                              {"bStarted", kBoolean},
                                                              {"bSelected", kBoolean},
                                                              {"sHUDPrefix", kString},
                                                              {"bKinectMode", kBoolean},
                                                              {"bInitialized", kBoolean},
                                                              {"htPopupAction", kHashtable},
                                                              {"tIdleComponents", kTable},
                                                              {"nCurrentTimeKinect", kNumber},
                                                              {"tSelectedComponents", kTable},
                                                              {"nTimeBeforeValidationKinect", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDKinectValidateButtonAI)

// [SECTION] Functions

bool HUDKinectValidateButtonAI::initKinectComponents() {
    // The HUD manager's table gives the component prefix for this HUD. If the table or the entry
    // is missing, false is returned before a tag is added or sHUDPrefix is set.
    const AIVariable ht =
        user.getAIVariable(GetLinkedUser(), S("HUDManagerInGameAI"), S("htHUDComponentPrefixByHUDPrefix"));
    if (ht.type == AIVariable::kTypeNil) {
        return false;
    }
    const AIVariable prefix = hashtable.get(ht, S(kKinectPrefix));
    if (prefix.type == AIVariable::kTypeNil) {
        return false;
    }
    SetVariable(S("sHUDPrefix"), S(kKinectPrefix));
    // With a component prefix "P" the base is "KinectValidate.P", so the idle label's tag is
    // "KinectValidate.P_Label_Ok_Idle".
    const AIVariable base = AIVariable::Concat(S("KinectValidate."), prefix);
    const AIVariable labels = GetVariable(S("tLabels"));
    // The label tags go into tLabels as well as into their look's table: onInitialize sets the
    // text through the first, and setSelected switches visibility through the second.
    table.add(labels, Join(base, "_Label_Ok_Idle"));
    table.add(labels, Join(base, "_Label_Ok_Selected"));
    const AIVariable idle = GetVariable(S("tIdleComponents"));
    table.add(idle, Join(base, "_Label_Ok_Idle"));
    table.add(idle, Join(base, "_Button_Ok_Idle"));
    const AIVariable selected = GetVariable(S("tSelectedComponents"));
    table.add(selected, Join(base, "_Label_Ok_Selected"));
    table.add(selected, Join(base, "_Button_Ok_Selected"));
    return true;
}

void HUDKinectValidateButtonAI::hideAllComponents() {
    // Both looks are hidden whatever bSelected says, so the caller need not know which one is
    // showing.
    SetAllVisible(GetLinkedUser(), GetVariable(S("tIdleComponents")), false);
    SetAllVisible(GetLinkedUser(), GetVariable(S("tSelectedComponents")), false);
}

void HUDKinectValidateButtonAI::setSelected(bool bSelected) {
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return;
    }
    // The chosen look is stored and then applied by hiding one table and showing the other, which
    // leaves one look visible at a time.
    SetVariable(S("bSelected"), B(bSelected));
    const AIVariable idle = GetVariable(S("tIdleComponents"));
    const AIVariable selected = GetVariable(S("tSelectedComponents"));
    SetAllVisible(GetLinkedUser(), bSelected ? idle : selected, false);
    SetAllVisible(GetLinkedUser(), bSelected ? selected : idle, true);
}

void HUDKinectValidateButtonAI::startHovering() {
    // The time is cleared before the state starts, so that what is left of an earlier hover cannot
    // shorten this one.
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    user.sendEvent(OVXX::application.getUserAt(N(1.0f)), S("InGameCursorAI"), S("onDisplayHover"), B(true));
    SendStateChange(S("hovering"));
}

void HUDKinectValidateButtonAI::stopHovering() {
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    user.sendEvent(OVXX::application.getUserAt(N(1.0f)), S("InGameCursorAI"), S("onDisplayHover"), B(false));
    // Leaving the hovering state is what stops the clock, because updateHovering runs only from
    // that state's loop.
    SendStateChange(S("idle"));
}

void HUDKinectValidateButtonAI::updateHovering() {
    const AIVariable feedback =
        hud.getComponent(GetLinkedUser(), S("HUDCursorPlayer1.Indication_Kinect_Common_Feedback"));
    const AIVariable cursor = hud.getComponent(OVXX::application.getUserAt(N(0.0f)), S("HUDCursorPlayer1.Cursor"));
    const OVXX::AIResults<2> at = hud.getComponentPosition(cursor);
    // The feedback ring takes the cursor's position again each frame, so it stays with the hand
    // while the time runs.
    hud.setComponentPosition(feedback, at[0], at[1]);
    const float time =
        GetVariable(S("nCurrentTimeKinect")).ToNumber() + OVXX::application.getLastFrameTime().ToNumber();
    SetVariable(S("nCurrentTimeKinect"), N(time));
    // With a limit of 2 and a time of 1 the ratio is 0.5, and the ring ends at 90 - 180 = -90,
    // half a turn from its start at 90.
    const float limit = GetVariable(S("nTimeBeforeValidationKinect")).ToNumber();
    const float ratio = time / limit;
    // A ratio that is not a number (0 / 0) draws the start of the ring.
    hud.setComponentShapeEllipseStartAngle(feedback, N(90.0f));
    hud.setComponentShapeEllipseEndAngle(feedback, N(90.0f - 360.0f * (ratio > 0.0f ? ratio : 0.0f)));
    // The click waits 0.1 beyond the limit, so the ring closes first: with a limit of 2 it is sent
    // once the time reaches 2.1.
    if (time >= limit + 0.1f) {
        SendEvent(S("onButtonClicked"));
        // Going back to idle ends the loop's calls, so one long hover does not keep sending
        // clicks. The next hover clears the time in startHovering.
        SendStateChange(S("idle"));
    }
}

// [SECTION] States

int HUDKinectValidateButtonAI::idle_onEnter() {
    return 0;
}

int HUDKinectValidateButtonAI::idle_onLoop() {
    return 0;
}

int HUDKinectValidateButtonAI::idle_onLeave() {
    return 0;
}

int HUDKinectValidateButtonAI::hovering_onEnter() {
    return 0;
}

int HUDKinectValidateButtonAI::hovering_onLoop() {
    updateHovering();
    return 0;
}

int HUDKinectValidateButtonAI::hovering_onLeave() {
    return 0;
}

// [SECTION] Handlers

int HUDKinectValidateButtonAI::onReset(int, const AIVariable*) {
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return 0;
    }
    if (GetVariable(S("bKinectMode")).IsTrue()) {
        SendStateChange(S("idle"));
        // This also clears the hover time and switches off the cursor's feedback, which hiding the
        // button's components alone would leave on.
        stopHovering();
        hideAllComponents();
    } else {
        // Without Kinect the component tables are empty, so the button is hidden through the
        // pop-up's own SetVisible action.
        RestartAction(GetLinkedUser(), hashtable.get(GetVariable(S("htPopupAction")), S("SetVisible")), B(false));
    }
    return 0;
}

int HUDKinectValidateButtonAI::onMouseExit(int, const AIVariable*) {
    // Hover matters only in Kinect mode. In the other form a tap reaches onButtonClicked directly,
    // and there is no selected look to switch.
    if (!GetVariable(S("bInitialized")).IsTrue() || !GetVariable(S("bStarted")).IsTrue() ||
        !GetVariable(S("bKinectMode")).IsTrue()) {
        return 0;
    }
    setSelected(false);
    stopHovering();
    return 0;
}

int HUDKinectValidateButtonAI::onInitialize(int, const AIVariable*) {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable inputs = user.getAIVariable(hUser, S("HUDInGame"), S("tPlayerInputType"));
    // A missing input table gives nil, which fails the number test below, so the button then takes
    // the pop-up form.
    const AIVariable first = inputs.type == AIVariable::kTypeNil ? OVXX::kNil : table.getFirst(inputs);
    const bool kinect = first.type == AIVariable::kTypeNumber && first == peltoInput::kInputKinect;
    SetVariable(S("bKinectMode"), B(kinect));
    bool ok = false;
    if (kinect) {
        ok = initKinectComponents();
        // The tables have just been filled, so the components can be hidden until onDisplayButton
        // shows the idle look.
        hideAllComponents();
        user.sendEvent(hUser, S("HUDManagerInGameAI"), S("onSetHUDVisible"), GetVariable(S("sHUDPrefix")), B(false));
    } else {
        const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
        // The pop-up form is used only in tablet mode. With neither Kinect nor tablet mode ok
        // stays false, and the other handlers return without doing anything.
        ok = peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
        table.add(GetVariable(S("tLabels")), S("HUDPopupInGame.PopupInGameTablet_Label_ValidateText"));
        SetVariable(S("sHUDPrefix"), S(kPopupPrefix));
        const AIVariable actions = GetVariable(S("htPopupAction"));
        // The actions are stored under short keys, so the other handlers can ask for "Fade" or
        // "SetVisible" without knowing the HUD's full action names.
        hashtable.add(actions, S("Fade"), S("HUDPopupInGame.Fade_ValidateButton"));
        hashtable.add(actions, S("SetVisible"), S("HUDPopupInGame.SetVisible_ValidateButton"));
    }
    SetVariable(S("bInitialized"), B(ok));
    if (!ok) {
        return 0;
    }
    const AIVariable labels = GetVariable(S("tLabels"));
    // tLabels holds the two Kinect labels or the one tablet label, so the same loop sets the OK
    // text in both forms.
    const int count = SaturateCast<int>(table.getSize(labels).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable label = hud.getComponent(hUser, table.getAt(labels, N(static_cast<float>(i))));
        if (label.type != AIVariable::kTypeNil) {
            hud.setLabelText(label, peltoTools::getLocalizedText(S("btn_ok")));
        }
    }
    return 0;
}

int HUDKinectValidateButtonAI::onMouseEnter(int, const AIVariable*) {
    if (!GetVariable(S("bInitialized")).IsTrue() || !GetVariable(S("bStarted")).IsTrue() ||
        !GetVariable(S("bKinectMode")).IsTrue()) {
        return 0;
    }
    // The hover clock and the hovering state are started first, then the selected look is shown;
    // onMouseExit undoes both.
    startHovering();
    setSelected(true);
    return 0;
}

int HUDKinectValidateButtonAI::onButtonClicked(int, const AIVariable*) {
    // Clicks from a real press and from a completed hover both arrive here. Before the button has
    // been displayed they are dropped, so they cannot resume a game that this button did not
    // pause.
    if (!GetVariable(S("bInitialized")).IsTrue() || !GetVariable(S("bStarted")).IsTrue()) {
        return 0;
    }
    const AIVariable hUser = GetLinkedUser();
    // This undoes the pause that onDisplayButton requested, before the click is reported and the
    // text pop-up is destroyed.
    user.sendEvent(hUser, S("MainAI"), S("onActionPauseGame"), B(false));
    peltoEventManager::sendEventToEventManager(S("onKinectValidateClicked"), N(0.0f));
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeText, N(1.0f),
                   OVXX::kNil);
    if (GetVariable(S("bKinectMode")).IsTrue()) {
        // The Kinect form has its own HUD, so that is faded out through the HUD manager. The
        // tablet form continues below with the pop-up's Fade action.
        user.sendEvent(hUser, S("HUDManagerInGameAI"), S("onFadeHUD"), GetVariable(S("sHUDPrefix")), B(false), N(2.0f));
        return 0;
    }
    RestartAction(hUser, hashtable.get(GetVariable(S("htPopupAction")), S("Fade")), N(0.0f), N(500.0f));
    // The tap that validated must not act in the game too.
    const AIVariable player = OVXX::application.getUserAt(N(1.0f));
    user.sendEventImmediate(player, S("PlayerAI"), S("onEnable"), B(false));
    // The player is disabled at once and enabled again by an event posted 0.2 seconds later, so no
    // further call is needed to restore control.
    user.postEvent(player, N(0.2f), S("PlayerAI"), S("onEnable"), B(true));
    return 0;
}

int HUDKinectValidateButtonAI::onDisplayButton(int, const AIVariable*) {
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return 0;
    }
    // From here on hover and click events are accepted; until then they return early even though
    // the button is initialised.
    SetVariable(S("bStarted"), B(true));
    const AIVariable hUser = GetLinkedUser();
    user.sendEvent(hUser, S("MainAI"), S("onActionPauseGame"), B(true));
    // The button waits for the player, so the text pop-up's own time limit is switched off and
    // cannot close it first.
    user.postEvent(hUser, N(0.0f), S("GenericPopupAI"), S("onDisableCurrentPopUpTime"), korvaConstants::kPopupTypeText);
    if (GetVariable(S("bKinectMode")).IsTrue()) {
        user.sendEvent(hUser, S("HUDManagerInGameAI"), S("onFadeHUD"), GetVariable(S("sHUDPrefix")), B(true), N(2.0f));
        // The HUD fades in with the idle look, since the button must not appear selected before a
        // hover.
        setSelected(false);
        return 0;
    }
    // The container has to receive pointer events, or the tap on the button would not be noticed.
    hud.setComponentIgnoredByPointer(hud.getComponent(hUser, Join(GetVariable(S("sHUDPrefix")), "Container")),
                                     B(false));
    const AIVariable actions = GetVariable(S("htPopupAction"));
    // The button is made visible before the fade towards 255 starts, because a fade on hidden
    // components would not be seen.
    RestartAction(hUser, hashtable.get(actions, S("SetVisible")), B(true));
    RestartAction(hUser, hashtable.get(actions, S("Fade")), N(255.0f), N(0.1f));
    return 0;
}
