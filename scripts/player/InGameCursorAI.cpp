// InGameCursorAI: the cursor's HUD, its states and the tablet frames.
//
// [SECTION] Tables
// [SECTION] Components
// [SECTION] States
// [SECTION] Handlers

#include "player/InGameCursorAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

// The model and handler that fadeIn and fadeOut address on user 0. They are matched as strings at
// run time, so the compiler will not notice a misspelling.
constexpr const char* kFactory = "HUDAnimationFactory";
constexpr const char* kFade = "onLaunchHUDAnimationSinusoidalFade";
// Rotation per second of the two lock lights, multiplied by the frame time in locked_onLoop: a
// frame of 0.02 s turns them by 2.8, one forwards and the other backwards.
constexpr float kLightTurn = 140.0f;

// The user at index 0 holds the HUD that this model draws on and receives the fade and touch
// effect events. The model's own state and the PlayerAI variables are read from GetLinkedUser()
// instead, so the two must not be swapped.
AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

// The dictionary is looked up again on every call, so a caller sees the session value of that
// moment. A value that is not true counts as false.
bool SessionBool(const char* dictionary, const char* name) {
    const AIVariable index = peltoSave::getSessionDictionary(S(dictionary));
    return peltoSave::getSessionBool(index, S(name)).IsTrue();
}

// Asked each time the cursor is shown or a trail starts, so a change of the setting takes effect
// at the next such event, not in the middle of a state.
bool HideCursor() {
    return SessionBool("DebugConfiguration", "bHideInGameCursor");
}

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// A frame time that is infinite or NaN counts as 0. The loops add the result to sizes, rotations
// and nAnimationTime, which are kept from frame to frame, so one bad value would otherwise stay in
// them for good.
float FrameTime() {
    const float dt = application.getLastFrameTime().ToNumber();
    return std::isfinite(dt) ? dt : 0.0f;
}

// An opacity in 0..1 as the HUD's byte: 1 would give 256, whose low byte is 0.
AIVariable OpacityByte(float o) {
    // Scales first, then clamps to 0..255: 0.5 gives 128, 0.6 gives 153.6, 1 gives 256 and is cut
    // to 255, and a negative opacity gives 0.
    const float v = o * 256.0f;
    return N(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
}

}  // namespace

// [SECTION] Tables

#define CURSOR_STATE(name) OVXX_STATE_ENTRY(InGameCursorAI, name)

// The caller gets a bare pointer without a count, so the row with the empty name marks the end and
// must stay last. The array is static so that the pointer stays valid after the return.
const OVXX::StateDescriptor* InGameCursorAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {CURSOR_STATE(idle),
                                                        CURSOR_STATE(locked),
                                                        CURSOR_STATE(inTrail),
                                                        CURSOR_STATE(locking),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef CURSOR_STATE

#define CURSOR_HANDLER(name) OVXX_HANDLER_ENTRY(InGameCursorAI, name)

// Handlers are listed by name, and the empty row ends the list. A new handler needs a row here as
// well as its declaration in the class.
const OVXX::HandlerDescriptor* InGameCursorAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {CURSOR_HANDLER(onReset),
                                                            CURSOR_HANDLER(onDestroy),
                                                            CURSOR_HANDLER(onStopTrail),
                                                            CURSOR_HANDLER(onInitialize),
                                                            CURSOR_HANDLER(onStartTrail),
                                                            CURSOR_HANDLER(onChangeArcane),
                                                            CURSOR_HANDLER(onDisplayHover),
                                                            CURSOR_HANDLER(onPonctualEffect),
                                                            CURSOR_HANDLER(onStopLockedAnim),
                                                            CURSOR_HANDLER(onStartLockedAnim),
                                                            CURSOR_HANDLER(onStopLockingAnim),
                                                            CURSOR_HANDLER(onStartLockingAnim),
                                                            CURSOR_HANDLER(onResetArrowsCursor),
                                                            CURSOR_HANDLER(onStartRunningCursor),
                                                            CURSOR_HANDLER(onSetHUDCursorVisible),
                                                            CURSOR_HANDLER(onSetHUDCursorPosition),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef CURSOR_HANDLER

// The names and types of the variables that GetVariable and SetVariable use in this model. A name
// used in the code must match its row letter for letter.
const OVXX::VariableDescriptor* InGameCursorAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sHUDName", kString},
                                                              {"nPlayerId", kNumber},
                                                              {"sHUDPrefix", kString},
                                                              {"bTabletMode", kBoolean},
                                                              {"bInitialized", kBoolean},
                                                              {"nAnimationTime", kNumber},
                                                              {"hTrailAnimObject", kObject},
                                                              {"nCurrentArcaneId", kNumber},
                                                              {"nLockingScaleSpeed", kNumber},
                                                              {"nTrailRotationSpeed", kNumber},
                                                              {"tCursorArcaneColors", kTable},
                                                              {"nLockingRotationSpeed", kNumber},
                                                              {"htComponentFullNameByName", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(InGameCursorAI)

// [SECTION] Components

bool InGameCursorAI::isTablet() {
    // Reads the flag that onInitialize copied from the session, not the session itself, so the
    // mode stays the same between two initialisations even if the session value changes.
    return GetVariable(S("bTabletMode")).IsTrue();
}

// Turns a short name such as "Arrows" into the full HUD tag through the table filled by
// buildComponentNameTable. Each mode fills in its own names, so a name of the other mode has no
// entry.
AIVariable InGameCursorAI::fullTag(const char* name) {
    return hashtable.get(GetVariable(S("htComponentFullNameByName")), S(name));
}

// A nil tag is handed back without asking the HUD. Callers test the result with IsNil, which
// covers both a name without a tag and a tag without a component.
AIVariable InGameCursorAI::component(const char* name) {
    const AIVariable tag = fullTag(name);
    return IsNil(tag) ? tag : hud.getComponent(User0(), tag);
}

void InGameCursorAI::setVisible(const char* name, bool visible) {
    const AIVariable c = component(name);
    if (!IsNil(c)) {
        hud.setComponentVisible(c, B(visible));
    }
}

// The three colour numbers of the current arcane, for the effects that take a colour as event
// arguments. The table is flat with three numbers per arcane, so arcane 2 starts at index 6 and
// uses 6, 7 and 8.
OVXX::AIResults<3> InGameCursorAI::arcaneColor() {
    const AIVariable a = GetVariable(S("nCurrentArcaneId"));
    const OVXX::AIResults<OVXX::kMaxRangeResults> rgb =
        table.getRangeAt(GetVariable(S("tCursorArcaneColors")), a * 3.0f, N(3.0f));
    OVXX::AIResults<3> out;
    for (int i = 0; i < 3; ++i) {
        out[i] = rgb[i];
    }
    return out;
}

// Needs bTabletMode and, in cursor play, sHUDPrefix to be set beforehand, because both decide
// which tags are stored.
void InGameCursorAI::buildComponentNameTable() {
    const AIVariable names = GetVariable(S("htComponentFullNameByName"));
    // Emptied first, so that a second initialisation leaves no tags of an earlier prefix or of the
    // other mode.
    hashtable.empty(names);
    if (isTablet()) {
        // The tablet frames have fixed tags without a prefix, since no template instance is
        // created in that mode.
        hashtable.add(names, S("Feedback_Trail"), S("Feedback.TrailFrame"));
        hashtable.add(names, S("Feedback_Ulti"), S("Feedback.UltiFrame"));
        return;
    }
    static constexpr const char* kParts[][2] = {{"Main", ".Cursor"},
                                                {"Arrows", ".ArrowCursor"},
                                                {"ArrowsLocked", ".ArrowCursorLocked"},
                                                {"Circle", ".CircleCursor"},
                                                {"CircleLocked", ".CircleCursorLocked"},
                                                {"Trail", ".LockCursor"},
                                                {"Light1", ".LockCursorLight1"},
                                                {"Light2", ".LockCursorLight2"},
                                                {"Hoover", ".Indication_Kinect_Common_Feedback"}};
    // Every part belongs to this player's own template instance, so its tag is the instance prefix
    // plus a suffix: with a prefix "P", "Arrows" becomes "P.ArrowCursor".
    const AIVariable prefix = GetVariable(S("sHUDPrefix"));
    for (const auto& part : kParts) {
        hashtable.add(names, S(part[0]), AIVariable::Concat(prefix, S(part[1])));
    }
}

// Takes the arcane as an argument but reads the same flat colour table as arcaneColor, three
// numbers from index nArcane * 3. In tablet play it paints the children of both frames, otherwise
// the arrows, the circle and the trail ring.
void InGameCursorAI::applyArcaneColor(const AIVariable& nArcane) {
    // Before initialisation the name table is not filled, so there is nothing to paint.
    // onChangeArcane has stored the arcane by then, and arcaneColor will still use it.
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return;
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> rgb =
        table.getRangeAt(GetVariable(S("tCursorArcaneColors")), nArcane * 3.0f, N(3.0f));
    if (isTablet()) {
        for (const char* frame : {"Feedback_Trail", "Feedback_Ulti"}) {
            const AIVariable c = component(frame);
            // The frames are containers, and the colour goes on each child rather than on the
            // container itself. A count of 0 simply skips the loop.
            const int count = OVXX::ToCount(hud.getContainerChildCount(c));
            for (int i = 0; i < count; ++i) {
                hud.setComponentBackgroundColor(hud.getContainerChildAt(c, N(static_cast<float>(i))), rgb[0], rgb[1],
                                                rgb[2], N(255.0f));
            }
        }
        return;
    }
    for (const char* name : {"Arrows", "Circle", "Trail"}) {
        const AIVariable c = component(name);
        if (!IsNil(c)) {
            hud.setComponentBackgroundColor(c, rgb[0], rgb[1], rgb[2], N(255.0f));
        }
    }
}

// The prefix is saved because the name table builds its tags from it and onDestroy needs it to
// remove the same instance.
void InGameCursorAI::createCursorHUD(const AIVariable& sPrefix) {
    hud.newTemplateInstance(User0(), GetVariable(S("sHUDName")), sPrefix);
    SetVariable(S("sHUDPrefix"), sPrefix);
}

void InGameCursorAI::createTrailAnimObject() {
    const AIVariable self = GetLinkedUser();
    const AIVariable hScene = OVXX::user.getScene(self);
    const AIVariable hTiles = OVXX::scene.getTaggedObject(hScene, S("TilesManager"));
    // The tiles are requested before the sprite is created, because the sprite's onCreate below is
    // given the same tiles object to work with.
    OVXX::object.sendEvent(hTiles, S("TilesManagerAI"), S("onLoad"), S("CursorFeedbacks"), OVXX::user.getID(self));
    const AIVariable hSprite = peltoResource::createObjectWithAlias(hScene, S("RT_Fwk_HUDSprite"));
    OVXX::object.setUniformScale(hSprite, N(0.5f));
    OVXX::object.sendEvent(hSprite, S("SpriteAI"), S("onCreate"), hTiles, S("CursorFeedback"), N(210.0f));
    // The sprite starts hidden. Its handle goes into hTrailAnimObject, through which the trail
    // handlers and states reach it later.
    OVXX::object.sendEvent(hSprite, S("SpriteAI"), S("onSetVisible"), B(false));
    SetVariable(S("hTrailAnimObject"), hSprite);
}

void InGameCursorAI::prepareCursorComponents() {
    if (isTablet()) {
        return;
    }
    const AIVariable hover = component("Hoover");
    if (!IsNil(hover)) {
        // Start and end angle are both 0, so the hover ring begins with an arc that spans nothing,
        // whatever angles the template had.
        hud.setComponentShapeEllipseStartAngle(hover, N(0.0f));
        hud.setComponentShapeEllipseEndAngle(hover, N(0.0f));
    }
    setVisible("Arrows", true);
}

// Puts the arrows back to their resting look: visible, 100 by 100, not turned. The locking state
// changes size and rotation in place on the component, so without this the next lock would start
// from the shrunken arrows.
void InGameCursorAI::resetArrowsCursor() {
    if (isTablet()) {
        return;
    }
    const AIVariable arrows = component("Arrows");
    if (IsNil(arrows)) {
        return;
    }
    hud.setComponentVisible(arrows, B(true));
    hud.setComponentSize(arrows, N(100.0f), N(100.0f));
    hud.setComponentRotation(arrows, N(0.0f));
}

// In cursor play it stops the sprite and hides the main cursor before going to idle; in tablet
// play only the state changes. The leave function of the state being left restores the other
// components.
void InGameCursorAI::resetCursor() {
    if (!isTablet()) {
        const AIVariable sprite = GetVariable(S("hTrailAnimObject"));
        OVXX::object.sendEvent(sprite, S("SpriteAI"), S("onStopAnimation"));
        setVisible("Main", false);
        // The state is tested before the change to idle is requested below, while it can still say
        // that a trail was running.
        if (OVXX::user.getAIState(GetLinkedUser(), S("InGameCursorAI")) == "inTrail") {
            OVXX::object.sendEvent(sprite, S("SpriteAI"), S("onSetVisible"), B(false));
        }
    }
    SendStateChange(S("idle"));
}

// Converts the player's cursor position from -1..1 to viewport pixels: with a width of 1920, x =
// -1 gives 0, x = 0 gives 960 and x = 1 gives 1920. The height works the same way.
void InGameCursorAI::placeTrailAnimObject() {
    if (isTablet()) {
        return;
    }
    const AIVariable cursor = OVXX::user.getAIVariable(GetLinkedUser(), S("PlayerAI"), S("vCursorScreenPosition"));
    const OVXX::AIResults<OVXX::kMaxRangeResults> xy = table.getRangeAt(cursor, N(0.0f), N(2.0f));
    const AIVariable w = application.getCurrentUserViewportWidth();
    const AIVariable h = application.getCurrentUserViewportHeight();
    OVXX::object.setTranslation(GetVariable(S("hTrailAnimObject")), (xy[0] + 1.0f) * w * 0.5f,
                                (xy[1] + 1.0f) * h * 0.5f, N(0.0f), 0);
}

// The frame is made visible before the fade is requested, as the fade event is only given its tag.
// The peak differs by frame: 100 for the locked frame, 220 for the trail frame.
void InGameCursorAI::fadeIn(const char* name, float peak) {
    setVisible(name, true);
    OVXX::user.sendEvent(User0(), S(kFactory), S(kFade), fullTag(name), OVXX::kNil, N(0.0f), B(true), N(0.0f), N(0.6f),
                         B(true), N(peak), N(255.0f));
}

void InGameCursorAI::fadeOut(const char* name, float delay, float duration, float from, float period) {
    const AIVariable tag = fullTag(name);
    // The stop is sent as an immediate event so that it comes before the opacity is set and the
    // new fade is posted. Otherwise a fade-in still running could go on changing the same
    // component.
    OVXX::user.sendEventImmediate(User0(), S(kFactory), S("onStopHUDAnimation"), tag);
    const AIVariable c = component(name);
    if (!IsNil(c)) {
        hud.setComponentOpacity(c, N(255.0f));
    }
    // Posted with the caller's delay: the locked frame waits 0.1, the trail frame 0. The tag was
    // looked up beforehand, so the event does not depend on the name table later on.
    OVXX::user.postEvent(User0(), N(delay), S(kFactory), S(kFade), tag, OVXX::kNil, N(duration), B(false), N(from),
                         N(period), B(false), N(0.0f), N(255.0f));
}

// [SECTION] States

int InGameCursorAI::idle_onEnter() {
    return 0;
}
int InGameCursorAI::idle_onLoop() {
    return 0;
}
int InGameCursorAI::idle_onLeave() {
    return 0;
}

int InGameCursorAI::locking_onEnter() {
    return 0;
}

int InGameCursorAI::locking_onLoop() {
    if (isTablet()) {
        return 0;
    }
    const AIVariable arrows = component("Arrows");
    if (IsNil(arrows)) {
        return 0;
    }
    const float dt = FrameTime();
    // One step for both width and height, so square arrows stay square: a speed of 50 and a frame
    // of 0.02 s take 1 off each. The size is read back from the HUD, so the steps add up over the
    // frames.
    const float s = GetVariable(S("nLockingScaleSpeed")).ToNumber() * dt;
    const OVXX::AIResults<2> size = hud.getComponentSize(arrows);
    hud.setComponentSize(arrows, size[0] - s, size[1] - s);
    hud.setComponentRotation(
        arrows, hud.getComponentRotation(arrows) + GetVariable(S("nLockingRotationSpeed")).ToNumber() * dt);
    return 0;
}

int InGameCursorAI::locking_onLeave() {
    if (!isTablet()) {
        const AIVariable arrows = component("Arrows");
        if (!IsNil(arrows)) {
            // Leaves the arrows at a fixed angle however far they had turned. When locked follows,
            // locked_onEnter copies this 45 to the locked arrows.
            hud.setComponentRotation(arrows, N(45.0f));
        }
    }
    return 0;
}

int InGameCursorAI::locked_onEnter() {
    if (isTablet()) {
        fadeIn("Feedback_Ulti", 100.0f);
        return 0;
    }
    setVisible("Circle", false);
    setVisible("CircleLocked", true);
    setVisible("Arrows", false);
    // The locked arrows take over the rotation and size the normal arrows had at this moment, so
    // the swap shows no jump. Hiding the normal arrows first does not matter, since their values
    // stay readable.
    const AIVariable arrows = component("Arrows");
    const AIVariable locked = component("ArrowsLocked");
    if (!IsNil(locked)) {
        hud.setComponentVisible(locked, B(true));
        if (!IsNil(arrows)) {
            hud.setComponentRotation(locked, hud.getComponentRotation(arrows));
            const OVXX::AIResults<2> size = hud.getComponentSize(arrows);
            hud.setComponentSize(locked, size[0], size[1]);
        }
    }
    setVisible("Light1", true);
    setVisible("Light2", true);
    // The pulse restarts with each lock instead of going on from where the last one ended.
    SetVariable(S("nAnimationTime"), N(0.0f));
    return 0;
}

// Turns the two lights in opposite directions and pulses their opacity from the time spent in the
// state. The time is stored before the lights are looked up, so it advances even when one is
// absent.
int InGameCursorAI::locked_onLoop() {
    if (isTablet()) {
        return 0;
    }
    const float dt = FrameTime();
    const float time = GetVariable(S("nAnimationTime")).ToNumber() + dt;
    SetVariable(S("nAnimationTime"), N(time));
    const AIVariable angle = N(3.14159274f + time * 180.0f / 1.5f);
    // Brings the cosine from -1..1 to 0..1 for use as a blend factor. At 0 the lights have
    // opacities 0.6 and 0.8, at 1 they have 1.0 and 0.5, so one brightens while the other dims.
    const AIVariable k = (OVXX::math.cos(angle) + 1.0f) * 0.5f;
    const AIVariable o1 = OVXX::math.interpolate(N(0.6f), N(1.0f), k);
    const AIVariable o2 = OVXX::math.interpolate(N(0.8f), N(0.5f), k);
    const AIVariable light1 = component("Light1");
    const AIVariable light2 = component("Light2");
    if (IsNil(light1) || IsNil(light2)) {
        return 0;
    }
    hud.setComponentRotation(light1, hud.getComponentRotation(light1) + kLightTurn * dt);
    hud.setComponentRotation(light2, hud.getComponentRotation(light2) - kLightTurn * dt);
    hud.setComponentOpacity(light1, OpacityByte(o1.ToNumber()));
    hud.setComponentOpacity(light2, OpacityByte(o2.ToNumber()));
    return 0;
}

int InGameCursorAI::locked_onLeave() {
    if (isTablet()) {
        fadeOut("Feedback_Ulti", 0.1f, 0.5f, 1.0f, 0.5f);
        return 0;
    }
    setVisible("Circle", true);
    for (const char* name : {"CircleLocked", "ArrowsLocked", "Light1", "Light2"}) {
        setVisible(name, false);
    }
    // Needed after a lock because locking had shrunk and turned the normal arrows. This also shows
    // them again, which is why they are not in the lists above.
    resetArrowsCursor();
    return 0;
}

// The trail ring takes the place of arrows and circle for as long as the state lasts, and
// inTrail_onLeave reverses exactly these three changes. Tablet play fades in its trail frame
// instead.
int InGameCursorAI::inTrail_onEnter() {
    if (isTablet()) {
        fadeIn("Feedback_Trail", 220.0f);
        return 0;
    }
    setVisible("Trail", true);
    setVisible("Arrows", false);
    setVisible("Circle", false);
    return 0;
}

int InGameCursorAI::inTrail_onLoop() {
    // Outside the running phase both the ring and the sprite keep their last pose, and the state
    // itself is not left.
    if (isTablet() || !(korvaGame::getGamePhase() == korvaGame::kGamePhaseRunning)) {
        return 0;
    }
    const AIVariable trail = component("Trail");
    if (!IsNil(trail)) {
        hud.setComponentRotation(
            trail, hud.getComponentRotation(trail) + GetVariable(S("nTrailRotationSpeed")).ToNumber() * FrameTime());
    }
    placeTrailAnimObject();
    return 0;
}

int InGameCursorAI::inTrail_onLeave() {
    if (isTablet()) {
        fadeOut("Feedback_Trail", 0.0f, 1.0f, 1.0f, 1.0f);
        return 0;
    }
    setVisible("Trail", false);
    setVisible("Arrows", true);
    setVisible("Circle", true);
    // Stops the animation but does not hide the sprite. Hiding it is up to onStopTrail and
    // resetCursor.
    OVXX::object.sendEvent(GetVariable(S("hTrailAnimObject")), S("SpriteAI"), S("onStopAnimation"));
    return 0;
}

// [SECTION] Handlers

int InGameCursorAI::onInitialize(int argumentCount, const AIVariable* arguments) {
    const AIVariable n = Arg(argumentCount, arguments, 0);
    SetVariable(S("nPlayerId"), n);
    // Order matters from here on: the mode decides whether a HUD is created, creating it sets the
    // prefix, and the name table is built from both. Only then is bInitialized set, which lets
    // applyArcaneColor paint.
    SetVariable(S("bTabletMode"), B(SessionBool("RunningVariables", "bTabletMode")));
    if (!isTablet()) {
        createCursorHUD(AIVariable::Concat(GetVariable(S("sHUDName")), AIVariable::Concat(S("Player"), n)));
        createTrailAnimObject();
    }
    buildComponentNameTable();
    SetVariable(S("bInitialized"), B(true));
    prepareCursorComponents();
    // The cursor starts hidden until a later onSetHUDCursorVisible shows it.
    SendEvent(S("onSetHUDCursorVisible"), B(false));
    return 0;
}

int InGameCursorAI::onDestroy(int, const AIVariable*) {
    // Tablet play created no template instance, so there is none to remove.
    if (!isTablet()) {
        hud.destroyTemplateInstance(User0(), GetVariable(S("sHUDPrefix")));
    }
    return 0;
}

int InGameCursorAI::onReset(int, const AIVariable*) {
    resetCursor();
    return 0;
}

int InGameCursorAI::onSetHUDCursorPosition(int argumentCount, const AIVariable* arguments) {
    if (isTablet()) {
        return 0;
    }
    const AIVariable main = component("Main");
    if (!IsNil(main)) {
        // Maps -1..1 to the 0..100 range of HUD positions: -1 gives 0, 0 gives 50 and 1 gives 100.
        hud.setComponentPosition(main, (Arg(argumentCount, arguments, 0) + 1.0f) * 50.0f,
                                 (Arg(argumentCount, arguments, 1) + 1.0f) * 50.0f);
    }
    return 0;
}

int InGameCursorAI::onSetHUDCursorVisible(int argumentCount, const AIVariable* arguments) {
    if (!isTablet()) {
        const bool visible = Arg(argumentCount, arguments, 0).IsTrue() && !HideCursor();
        setVisible("Main", visible);
    }
    // A running trail is ended whether the cursor is being shown or hidden, and in tablet play
    // too.
    if (OVXX::user.getAIState(GetLinkedUser(), S("InGameCursorAI")) == "inTrail") {
        SendEvent(S("onStopTrail"));
    }
    return 0;
}

int InGameCursorAI::onDisplayHover(int argumentCount, const AIVariable* arguments) {
    if (!isTablet()) {
        setVisible("Hoover", Arg(argumentCount, arguments, 0).IsTrue());
    }
    return 0;
}

int InGameCursorAI::onChangeArcane(int argumentCount, const AIVariable* arguments) {
    const AIVariable a = Arg(argumentCount, arguments, 0);
    // Stored even when nothing can be painted yet, because arcaneColor reads it for later trails
    // and touch effects.
    SetVariable(S("nCurrentArcaneId"), a);
    applyArcaneColor(a);
    return 0;
}

int InGameCursorAI::onPonctualEffect(int argumentCount, const AIVariable* arguments) {
    OVXX::AIResults<3> rgb;
    // During a cutscene the arcane's colour is not looked up, and the event carries the default
    // values of rgb.
    if (!SessionBool("RunningVariables", "bCutsceneMode")) {
        rgb = arcaneColor();
    }
    OVXX::user.sendEventImmediate(User0(), S("TouchFXManagerAI"), S("onTouchFX"), Arg(argumentCount, arguments, 0),
                                  Arg(argumentCount, arguments, 1), rgb[0], rgb[1], rgb[2]);
    return 0;
}

int InGameCursorAI::onStartTrail(int argumentCount, const AIVariable* arguments) {
    // With the cursor hidden by the debug setting, the sprite is neither coloured nor played, yet
    // the state still changes to inTrail. The colour is sent ahead of the animation, so that it
    // starts in the current arcane's colour.
    if (!HideCursor() && !isTablet()) {
        const OVXX::AIResults<3> rgb = arcaneColor();
        const AIVariable sprite = GetVariable(S("hTrailAnimObject"));
        OVXX::object.sendEvent(sprite, S("SpriteAI"), S("onChangeBackgroundColor"), rgb[0], rgb[1], rgb[2]);
        OVXX::object.sendEvent(sprite, S("SpriteAI"), S("onPlayAnimation"), S("GUI_Cursor_Trail"), N(1.0f));
    }
    // Set before the state change, since inTrail_onLoop reads it on each frame.
    SetVariable(S("nTrailRotationSpeed"), Arg(argumentCount, arguments, 0));
    SendStateChange(S("inTrail"));
    return 0;
}

int InGameCursorAI::onStopTrail(int, const AIVariable*) {
    SendStateChange(S("idle"));
    if (!isTablet()) {
        // The hiding is posted a little later than the change to idle, whose leave function sends
        // the sprite its stop event.
        OVXX::object.postEvent(GetVariable(S("hTrailAnimObject")), N(0.01f), S("SpriteAI"), S("onSetVisible"),
                               B(false));
    }
    return 0;
}

int InGameCursorAI::onStartLockingAnim(int argumentCount, const AIVariable* arguments) {
    // Both speeds are per second and are stored before the state change, as locking_onLoop
    // multiplies them by the frame time.
    SetVariable(S("nLockingScaleSpeed"), Arg(argumentCount, arguments, 0));
    SetVariable(S("nLockingRotationSpeed"), Arg(argumentCount, arguments, 1));
    SendStateChange(S("locking"));
    return 0;
}

int InGameCursorAI::onStopLockingAnim(int, const AIVariable*) {
    // Acts only while still locking, so a stop that arrives once the cursor is locked does not
    // break the lock.
    if (OVXX::user.getAIState(GetLinkedUser(), S("InGameCursorAI")) == "locking") {
        SendStateChange(S("idle"));
        // locking_onLeave leaves the arrows shrunken and at 45, so they are sent back to their
        // resting look after the state change.
        SendEvent(S("onResetArrowsCursor"));
    }
    return 0;
}

int InGameCursorAI::onStartLockedAnim(int, const AIVariable*) {
    SendStateChange(S("locked"));
    return 0;
}

int InGameCursorAI::onStopLockedAnim(int, const AIVariable*) {
    // The locked look is undone by locked_onLeave, so asking for idle is enough here.
    SendStateChange(S("idle"));
    return 0;
}

int InGameCursorAI::onResetArrowsCursor(int, const AIVariable*) {
    resetArrowsCursor();
    return 0;
}

int InGameCursorAI::onStartRunningCursor(int, const AIVariable*) {
    return 0;
}
