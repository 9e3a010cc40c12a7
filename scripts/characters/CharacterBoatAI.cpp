// CharacterBoatAI: one boat of the boat mini-game.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Model functions
// [SECTION] Handlers
// [SECTION] States

#include "characters/CharacterBoatAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::B;
using OVXX::group;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::sensor;
using OVXX::sfx;
using OVXX::table;

namespace {

using namespace model_helpers;

// These clip numbers go unchanged to animation.setCurrentClip for the hull, the veil and every
// oar, so all the parts must keep the same clip order: 0 sailing, 1 sinking, 2 mooring. The two
// sound numbers index the boat object's own sounds in the same way.
constexpr float kLayer = 0.0f;
constexpr float kClipSailing = 0.0f;
constexpr float kClipSinking = 1.0f;
constexpr float kClipMooring = 2.0f;
constexpr float kModeLoopForward = 2.0f;
constexpr float kModeOnceForward = 0.0f;
constexpr float kAnimationController = 2.0f;
constexpr float kSoundHit = 0.0f;
constexpr float kSoundArrival = 1.0f;

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// Read from the session at each call. Besides muting the animation calls, it picks the clock of an
// ending: EndStep counts in-game seconds when it is set and reads the hull's key frame otherwise.
// The end states store nStartFadingTime only if it is set on entry, so it has to keep its value
// until the ending is over.
bool AnimationsOff() {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"), OVXX::kNil);
    return peltoSave::getSessionBool(debug, S("bAnimationDisable")).IsTrue();
}

// In-game seconds: the fade-in counts mini-game time only, the ends
// cutscene time too.
float InGameTime(bool withCutscenes) {
    return korvaGame::getElapsedInGameTime(B(true), B(withCutscenes)).ToNumber();
}

// The nil test comes first, so hasController is never asked about a missing part.
bool HasAnimation(const AIVariable& part) {
    return !IsNil(part) && object.hasController(part, N(kAnimationController)).IsTrue();
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* CharacterBoatAI::GetStates() {
    // The names must match the strings given to SendStateChange. A run goes from idle to fadeIn
    // through onStart, then to sailing when the fade is complete; onHit leads to Dying and
    // onEndPath to tyingTo, and both of these return to idle through finishBoat. The row with the
    // empty name closes the list and must stay last.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::idle_onEnter>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::idle_onLoop>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::idle_onLeave>},
        {"Dying", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::Dying_onEnter>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::Dying_onLoop>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::Dying_onLeave>},
        {"fadeIn", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::fadeIn_onEnter>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::fadeIn_onLoop>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::fadeIn_onLeave>},
        {"sailing", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::sailing_onEnter>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::sailing_onLoop>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::sailing_onLeave>},
        {"tyingTo", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::tyingTo_onEnter>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::tyingTo_onLoop>,
         &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::tyingTo_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CharacterBoatAI::GetHandlers() {
    // Events reach the boat by these names, so renaming a row breaks its senders without a compile
    // error. New rows go before the empty one.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onHit", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onHit>},
        {"onInit", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onInit>},
        {"onStart", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onStart>},
        {"onEndPath", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onEndPath>},
        {"onCutScene", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onCutScene>},
        {"onChangeMaterial", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onChangeMaterial>},
        {"onSetWalkingSpeed", &OVXX::Thunk<CharacterBoatAI, &CharacterBoatAI::onSetWalkingSpeed>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CharacterBoatAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hVeil", kObject},
                                                              {"tOars", kTable},
                                                              {"hStones", kObject},
                                                              {"hBoatMesh", kObject},
                                                              {"hBoatParent", kObject},
                                                              {"nTimeToFade", kNumber},
                                                              {"bInitialized", kBoolean},
                                                              {"nFadeBeginTime", kNumber},
                                                              {"nStartFadingTime", kNumber},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nCurrentAnimClipLastFrame", kNumber},
                                                              {"nFirstFrameOpacityStartFading", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterBoatAI)

// [SECTION] Helpers

AIVariable CharacterBoatAI::Var(const char* name) {
    return GetVariable(S(name));
}

void CharacterBoatAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// Builds a new list at each call from the handles onInit stored: hull parent, veil, then oars. Nil
// entries are dropped, so callers need no check of their own. The mesh and the stones are left
// out, since they only take part in the opacity.
std::vector<AIVariable> CharacterBoatAI::AnimatedParts() {
    std::vector<AIVariable> parts;
    for (const char* name : {"hBoatParent", "hVeil"}) {
        const AIVariable part = Var(name);
        if (!IsNil(part)) {
            parts.push_back(part);
        }
    }
    const AIVariable oars = Var("tOars");
    const int count = SaturateCast<int>(table.getSize(oars).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable oar = table.getAt(oars, N(static_cast<float>(i)));
        if (!IsNil(oar)) {
            parts.push_back(oar);
        }
    }
    return parts;
}

// Tells the mini-game that this boat is out of play: true when it was hit, false when it reached
// the end of its path. The index is read from the CharacterAI model on the same object, which is
// how the manager can tell the boats apart.
void CharacterBoatAI::ReportBoat(bool bSunk) {
    const AIVariable self = GetLinkedObject();
    const AIVariable manager = scene.getTaggedObject(object.getScene(self), S("SceneManager"));
    object.sendEvent(manager, S("BoatMiniGameAI"), S("onBoatLess"), B(bSunk),
                     object.getAIVariable(self, S("CharacterAI"), S("nCharacterIndex")));
}

// [SECTION] Model functions

void CharacterBoatAI::setBoatAnimationsEnabled(const AIVariable& bEnabled) {
    if (AnimationsOff()) {
        return;
    }
    for (const AIVariable& part : AnimatedParts()) {
        animation.setEnabled(part, bEnabled);
    }
}

// The factor scales the normal rate: 1 plays kKeyFramesPerSecond key frames a second, 0.5 half as
// many, and 0 holds the current pose. Before onInit has set bInitialized the handles are not
// filled in, so the call returns at once instead of logging errors.
void CharacterBoatAI::setBoatAnimationSpeed(const AIVariable& nFactor) {
    if (AnimationsOff() || !Var("bInitialized").IsTrue()) {
        return;
    }
    const AIVariable speed = N(kKeyFramesPerSecond * nFactor.ToNumber());
    const AIVariable parent = Var("hBoatParent");
    if (HasAnimation(parent)) {
        animation.setPlaybackSpeed(parent, N(kLayer), speed);
    } else {
        // Only logged: the veil and the oars still get their speed. An oar without an animation
        // controller is passed over silently.
        OVXX::log.error(S("[CRASH] It should crash, crash, crash, crash...( hBoatParent )"));
    }
    const AIVariable veil = Var("hVeil");
    if (HasAnimation(veil)) {
        animation.setPlaybackSpeed(veil, N(kLayer), speed);
    } else {
        OVXX::log.error(S("[CRASH] It should crash, crash, crash, crash... ( hVeil )"));
    }
    const AIVariable oars = Var("tOars");
    const int count = SaturateCast<int>(table.getSize(oars).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable oar = table.getAt(oars, N(static_cast<float>(i)));
        if (HasAnimation(oar)) {
            animation.setPlaybackSpeed(oar, N(kLayer), speed);
        }
    }
}

// Puts all the parts on the same clip together. Each one starts at the first key frame of its own
// range, since a clip need not begin at key frame 0. The speed is left alone, so callers set it
// separately.
void CharacterBoatAI::playBoatClip(const AIVariable& nClip, const AIVariable& nMode) {
    for (const AIVariable& part : AnimatedParts()) {
        animation.setPlaybackMode(part, N(kLayer), nMode);
        animation.setCurrentClip(part, N(kLayer), nClip);
        animation.setPlaybackKeyFrame(part, N(kLayer), animation.getClipKeyFrameRangeMin(part, nClip));
    }
}

// Works on the objects that carry a mesh, so it takes the mesh and the stones in place of
// hBoatParent. Both fades go through here, which keeps the whole boat at one opacity.
void CharacterBoatAI::setBoatOpacity(const AIVariable& nOpacity) {
    for (const char* name : {"hBoatMesh", "hStones", "hVeil"}) {
        OVXX::shape.setMeshOpacity(Var(name), nOpacity);
    }
    const AIVariable oars = Var("tOars");
    const int count = SaturateCast<int>(table.getSize(oars).ToNumber());
    for (int i = 0; i < count; ++i) {
        OVXX::shape.setMeshOpacity(table.getAt(oars, N(static_cast<float>(i))), nOpacity);
    }
}

// Each stop comes before its start, so a reused boat begins with new effects rather than
// continuing what pauseBoatEffects left behind.
void CharacterBoatAI::restartBoatEffects() {
    const AIVariable self = GetLinkedObject();
    sfx.stopAllParticleEmitters(self);
    sfx.startAllParticleEmitters(self);
    sfx.stopAllPolygonTrails(self);
    sfx.startAllPolygonTrails(self);
}

// Runs when the boat starts to sink and again in finishBoat, which also covers a moored boat.
// restartBoatEffects brings the effects back at the next onStart.
void CharacterBoatAI::pauseBoatEffects() {
    const AIVariable self = GetLinkedObject();
    sfx.pauseAllParticleEmitters(self);
    sfx.stopAllPolygonTrails(self);
}

// The volume is read from the stored configuration for each sound, so a changed setting applies
// from the next one. The last argument of play is the priority.
void CharacterBoatAI::playBoatSound(const AIVariable& nSound, const AIVariable& bLoop) {
    const AIVariable volume =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nVolumeSFX"));
    OVXX::sound.play(GetLinkedObject(), nSound, volume, bLoop, N(1.0f));
}

void CharacterBoatAI::ignoreBoatScaleChannels() {
    if (AnimationsOff()) {
        return;
    }
    for (const AIVariable& part : AnimatedParts()) {
        animation.setIgnoreScaleChannels(part, B(true));
    }
}

// The entry action of idle, undone for the most part by onStart. The speed is set to 0 before the
// animations are disabled, and it stays 0 after onStart enables them again, until
// onSetWalkingSpeed or an ending sets a new one.
void CharacterBoatAI::resetBoat() {
    const AIVariable self = GetLinkedObject();
    sensor.setAllActive(self, B(false));
    OVXX::dynamics.setIdle(self, B(false));
    OVXX::dynamics.setCollisionsEnabled(self, B(false));
    setBoatAnimationSpeed(N(0.0f));
    setBoatAnimationsEnabled(B(false));
    object.setVisible(self, B(false));
}

// The common end of sinking and mooring. CharacterAI on the same object is told to destroy the
// unit, and the change to idle brings resetBoat, which hides the boat.
void CharacterBoatAI::finishBoat() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, S("CharacterAI"), S("onDestroy"));
    SendStateChange(S("idle"));
    pauseBoatEffects();
    sensor.setAllActive(self, B(false));
}

// [SECTION] Handlers

int CharacterBoatAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const int sensors = SaturateCast<int>(sensor.getCount(self).ToNumber());
    for (int i = 0; i < sensors; ++i) {
        sensor.setIDAt(self, N(static_cast<float>(i)), korvaConstants::kSensorIDBoat);
    }
    // The handles depend on the order of children in the boat model. Child 0 of the boat is a
    // root; the root holds the hull parent at 0 and the veil at 1; the hull parent holds the mesh
    // at 0 and the oars after it; the mesh holds the stones at 0. Reordering the model breaks
    // these lookups.
    const AIVariable root = group.getSubObjectAt(self, N(0.0f));
    const AIVariable parent = group.getSubObjectAt(root, N(0.0f));
    const AIVariable mesh = group.getSubObjectAt(parent, N(0.0f));
    Set("hBoatParent", parent);
    Set("hBoatMesh", mesh);
    Set("hStones", group.getSubObjectAt(mesh, N(0.0f)));
    const AIVariable veil = group.getSubObjectAt(root, N(1.0f));
    Set("hVeil", veil);
    const AIVariable oars = Var("tOars");
    // Emptied first, so a second onInit does not list the oars twice.
    table.empty(oars);
    const int children = IsNil(parent) ? 0 : SaturateCast<int>(group.getSubObjectCount(parent).ToNumber());
    // Starts at 1 because child 0 is the mesh: a hull parent with five children gives four oars. A
    // nil parent counts as no children.
    for (int i = 1; i < children; ++i) {
        table.add(oars, group.getSubObjectAt(parent, N(static_cast<float>(i))));
    }
    if (!AnimationsOff()) {
        animation.setObjectChannel(veil, S("Voile"));
    }
    // Set only after all the handles are stored, because setBoatAnimationSpeed takes it as proof
    // that they can be used.
    Set("bInitialized", B(true));
    ignoreBoatScaleChannels();
    return 0;
}

int CharacterBoatAI::onStart(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    setBoatAnimationsEnabled(B(true));
    sensor.setAllActive(self, B(true));
    OVXX::dynamics.setIdle(self, B(true));
    OVXX::dynamics.setCollisionsEnabled(self, B(true));
    Set("nCurrentClipIndex", N(kClipSailing));
    if (!AnimationsOff()) {
        playBoatClip(N(kClipSailing), N(kModeLoopForward));
    }
    // Full opacity lasts only until the fadeIn state is entered, which sets it to 0 and starts the
    // fade.
    setBoatOpacity(N(1.0f));
    SendStateChange(S("fadeIn"));
    restartBoatEffects();
    return 0;
}

int CharacterBoatAI::onHit(int, const AIVariable*) {
    ReportBoat(true);
    playBoatSound(N(kSoundHit), B(false));
    SendStateChange(S("Dying"));
    return 0;
}

int CharacterBoatAI::onEndPath(int, const AIVariable*) {
    SendStateChange(S("tyingTo"));
    ReportBoat(false);
    // Turned off on arrival rather than in finishBoat, so the sensors are already inactive while
    // the boat moors and fades.
    sensor.setAllActive(GetLinkedObject(), B(false));
    playBoatSound(N(kSoundArrival), B(false));
    return 0;
}

// (nFactor)
int CharacterBoatAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    setBoatAnimationSpeed(Arg(count, arguments, 0));
    return 0;
}

int CharacterBoatAI::onCutScene(int, const AIVariable*) {
    return 0;
}

int CharacterBoatAI::onChangeMaterial(int, const AIVariable*) {
    return 0;
}

// [SECTION] States

int CharacterBoatAI::idle_onEnter() {
    resetBoat();
    return 0;
}

int CharacterBoatAI::idle_onLoop() {
    return 0;
}

int CharacterBoatAI::idle_onLeave() {
    return 0;
}

int CharacterBoatAI::fadeIn_onEnter() {
    Set("nFadeBeginTime", N(InGameTime(false)));
    setBoatOpacity(N(0.0f));
    return 0;
}

int CharacterBoatAI::fadeIn_onLoop() {
    const float fade = Var("nTimeToFade").ToNumber();
    // The share of nTimeToFade that has passed is used directly as the opacity: with 2 seconds,
    // 0.5 seconds after the start gives 0.25. A fade time of 0 or less skips the division and
    // shows the boat fully at the first loop.
    float t = fade > 0.0f ? (InGameTime(false) - Var("nFadeBeginTime").ToNumber()) / fade : 1.0f;
    if (t >= 1.0f) {
        SendStateChange(S("sailing"));
        // A frame seldom lands exactly on the end: 2.1 of 2 seconds gives 1.05, which is cut back
        // to 1 before it is used as an opacity.
        t = 1.0f;
    }
    setBoatOpacity(N(t));
    return 0;
}

int CharacterBoatAI::fadeIn_onLeave() {
    // Also matters when a hit ends the fade early: the boat becomes opaque again, and the ending
    // fades it out from there.
    setBoatOpacity(N(1.0f));
    return 0;
}

int CharacterBoatAI::sailing_onEnter() {
    return 0;
}

int CharacterBoatAI::sailing_onLoop() {
    return 0;
}

int CharacterBoatAI::sailing_onLeave() {
    return 0;
}

int CharacterBoatAI::tyingTo_onEnter() {
    Set("nCurrentClipIndex", N(kClipMooring));
    if (AnimationsOff()) {
        Set("nStartFadingTime", N(InGameTime(true)));
        // Without a clip to follow, the ending lasts kKeyFramesPerSecond key frames, which is one
        // second on the clock EndStep uses.
        Set("nCurrentAnimClipLastFrame", N(kKeyFramesPerSecond));
    } else {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hBoatParent"), N(kClipMooring)));
    }
    // Replaces the last walking factor. If that had been 0, the clip would never reach its last
    // key frame and EndStep would never release the boat.
    setBoatAnimationSpeed(N(1.0f));
    // Played once, since EndStep waits for the last key frame and a looping clip could wrap past
    // it between two frames.
    playBoatClip(N(kClipMooring), N(kModeOnceForward));
    // Mooring fades from key frame 0 on, not just near the end as sinking does.
    Set("nFirstFrameOpacityStartFading", N(0.0f));
    return 0;
}

int CharacterBoatAI::tyingTo_onLoop() {
    EndStep();
    return 0;
}

int CharacterBoatAI::tyingTo_onLeave() {
    return 0;
}

int CharacterBoatAI::Dying_onEnter() {
    Set("nCurrentClipIndex", N(kClipSinking));
    if (AnimationsOff()) {
        Set("nStartFadingTime", N(InGameTime(true)));
        Set("nCurrentAnimClipLastFrame", N(kKeyFramesPerSecond));
        // One second in all, with the fade over its second half.
        Set("nFirstFrameOpacityStartFading", N(kKeyFramesPerSecond / 2.0f));
    } else {
        const AIVariable parent = Var("hBoatParent");
        setBoatAnimationSpeed(N(1.0f));
        playBoatClip(N(kClipSinking), N(kModeOnceForward));
        const AIVariable last = animation.getClipKeyFrameRangeMax(parent, N(kClipSinking));
        Set("nCurrentAnimClipLastFrame", last);
        const float first = animation.getClipKeyFrameRangeMin(parent, N(kClipSinking)).ToNumber();
        // Places the fade in the last nTimeToFade seconds of the clip. If the rate were 30, a clip
        // from key frame 0 to 90 would last 3 seconds, and a fade time of 1 would give (3 - 1) *
        // 30 = 60, so the boat would fade from key frame 60 to 90.
        const float seconds = (last.ToNumber() - first) / kKeyFramesPerSecond;
        Set("nFirstFrameOpacityStartFading",
            OVXX::math.floor(N((seconds - Var("nTimeToFade").ToNumber()) * kKeyFramesPerSecond)));
    }
    pauseBoatEffects();
    return 0;
}

int CharacterBoatAI::Dying_onLoop() {
    EndStep();
    return 0;
}

int CharacterBoatAI::Dying_onLeave() {
    return 0;
}

// The boat fades out as (1 - t)^2 over the end of its last clip and is
// released on the clip's last key frame.
void CharacterBoatAI::EndStep() {
    // f is the position in key frames, whichever clock is used. With animations on, the hull
    // parent alone decides it, and the veil and oars follow its fade.
    const float f = AnimationsOff() ? (InGameTime(true) - Var("nStartFadingTime").ToNumber()) * kKeyFramesPerSecond
                                    : animation.getPlaybackKeyFrame(Var("hBoatParent"), N(kLayer)).ToNumber();
    const float s = Var("nFirstFrameOpacityStartFading").ToNumber();
    const float e = Var("nCurrentAnimClipLastFrame").ToNumber();
    float t = 0.0f;
    if (f > s) {
        // With s = 60 and e = 90, key frame 75 gives t = 0.5 and so an opacity of 0.25. If the
        // fade has no length, the division is skipped and the boat vanishes as soon as f passes s.
        t = e > s ? (f - s) / (e - s) : 1.0f;
    }
    // The clamp holds t at 1 when a late frame carries f beyond e; otherwise the eased value would
    // go negative and its square would make the boat reappear.
    const AIVariable eased = OVXX::math.interpolate(N(1.0f), N(0.0f), OVXX::math.clamp(N(t), N(0.0f), N(1.0f)));
    setBoatOpacity(OVXX::math.pow(eased, N(2.0f)));
    // Tested after the opacity is set, so the boat is already at its final opacity when it is
    // released.
    if (f >= e) {
        finishBoat();
    }
}
