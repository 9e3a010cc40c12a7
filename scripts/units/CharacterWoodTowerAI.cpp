// CharacterWoodTowerAI: tables, the turn at the path's end, the release,
// thrown parts, collision bits and sounds; the start, hits and the tower's
// breaking, the fade of broken parts; the gate, the powers' registrations,
// the flood wave, the cut-scene flag and the end of the game.
//
// [SECTION] Tables
// [SECTION] Turn and release
// [SECTION] Handlers
// [SECTION] Model functions
// [SECTION] Start, hits and breaking
// [SECTION] Gate, powers, flood wave and end of game

#include "units/CharacterWoodTowerAI.h"

#include <cmath>
#include <cstdio>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "units/UnitKind.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::application;
using OVXX::B;
using OVXX::dynamics;
using OVXX::group;
using OVXX::hashtable;
using OVXX::kMaxRangeResults;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sensor;
using OVXX::sfx;
using OVXX::shape;
using OVXX::sound;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;
using unit_kind::DebugSwitch;
using unit_kind::GameNow;
using unit_kind::IsNil;

// Doubles as the address of the tower's own posts and state reads: onFadeOut is posted to it, and
// stopTower and onCutScene read the current state under it. A name that differs from the exported
// model would cut those links.
constexpr const char* kModel = "CharacterWoodTowerAI";
// Keyframes a second of the tower's clips at normal speed.
constexpr float kPlaybackSpeed = 60.0f;
// Seconds between two release-time reports.
constexpr float kReportPeriod = 5.0f;
// Global space of the transform and velocity calls.
const AIVariable kGlobal = N(0.0f);
// Space of the recorded part poses. They are taken and put back relative to the parent, so they
// hold wherever on its path the tower stands.
const AIVariable kParent = N(1.0f);
// Seconds from a part's break to its fade, between two fade steps, and
// from the last hit to the tower's return to the factory.
constexpr float kFadeDelay = 2.0f;
// Serves both as the opacity taken off at each step and as the seconds until the next one, so a
// part at opacity 1 fades in about a second. Changing it leaves the length of the fade about the
// same and alters only its smoothness.
constexpr float kFadeStep = 0.1f;
// Must outlast the fade: a part broken by the last hit waits 2 s and then fades for about 1 s, so
// it is gone after about 3 s, before the tower is handed back at 4 s.
constexpr float kDestroyDelay = 4.0f;
// Parts of the tower's object model the hits name (2, 3, 4 and 18).
constexpr int kPartsExpected = 19;

// The continuous powers, whose last hits are dated, in their start order.
struct ContinuousPower {
    // An address rather than a copy: the value is read when a hit or a start needs it, so this
    // table does not depend on the constants being initialised before it.
    const AIVariable* id;
};
const ContinuousPower kContinuousPowers[] = {{&korvaConstants::kPowerFirewall},
                                             {&korvaConstants::kPowerTornado},
                                             {&korvaConstants::kPowerRift},
                                             {&korvaConstants::kPowerTempest}};

float Num(const AIVariable& value) {
    return value.ToNumber();
}

// The power id as its "%g" text, in the frame's string pool.
AIVariable PowerKey(const AIVariable& nPowerId) {
    // Start and hit both build their hashtable key here, so the time added for a power in onStart
    // is the one onHit later overwrites. An id of 12 gives "12", without decimals. The local
    // buffer dies with the call, hence the pool copy.
    char key[32];
    std::snprintf(key, sizeof key, "%g", static_cast<double>(Num(nPowerId)));
    return S(AIVariable::StringPoolCopy(key));
}

// Parts 2, 3 and 18 break off at the first intermediate hit.
bool IsFirstBreak(int part) {
    // breakTowerParts takes the parts for which this is true and destroyTower the others, so no
    // part is detached by both. Part 18 is also why at least 19 parts are expected.
    return part == 2 || part == 3 || part == 18;
}

}  // namespace

// [SECTION] Tables

#define TOWER_STATE(name) OVXX_STATE_ENTRY(CharacterWoodTowerAI, name)
const OVXX::StateDescriptor* CharacterWoodTowerAI::GetStates() {
    // No count is returned with the table, so the entry with the empty name marks its end. The
    // names are the same strings that SendStateChange and getAIState use.
    static constexpr OVXX::StateDescriptor kStates[] = {TOWER_STATE(Idle),
                                                        TOWER_STATE(openGate),
                                                        TOWER_STATE(toRotate),
                                                        TOWER_STATE(popCharacter),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}
#undef TOWER_STATE

#define TOWER_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterWoodTowerAI, name)
const OVXX::HandlerDescriptor* CharacterWoodTowerAI::GetHandlers() {
    // An event reaches its method through the name listed here, so onFadeOut, which the tower
    // posts to itself, needs its entry as much as the events sent from outside. The entries stand
    // by length of name, then alphabetically.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TOWER_HANDLER(onHit),
                                                            TOWER_HANDLER(onInit),
                                                            TOWER_HANDLER(onStart),
                                                            TOWER_HANDLER(onDefeat),
                                                            TOWER_HANDLER(onEndPath),
                                                            TOWER_HANDLER(onFadeOut),
                                                            TOWER_HANDLER(onStopWet),
                                                            TOWER_HANDLER(onVictory),
                                                            TOWER_HANDLER(onCutScene),
                                                            TOWER_HANDLER(onFakeJump),
                                                            TOWER_HANDLER(onStartWet),
                                                            TOWER_HANDLER(onExitTsunami),
                                                            TOWER_HANDLER(onEnterTsunami),
                                                            TOWER_HANDLER(onSlowAnimation),
                                                            TOWER_HANDLER(onChangeMaterial),
                                                            TOWER_HANDLER(onReactiveDamage),
                                                            TOWER_HANDLER(onSetWalkingSpeed),
                                                            TOWER_HANDLER(onRegisterInTempest),
                                                            TOWER_HANDLER(onRegisterInTornado),
                                                            TOWER_HANDLER(onRegisterInTsunami),
                                                            TOWER_HANDLER(onResetAnimationSpeed),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef TOWER_HANDLER

const OVXX::VariableDescriptor* CharacterWoodTowerAI::GetVariables() {
    // nNbState, nScaleTower, nDistanceMax, nTurningSpeed, tAllChannelName and
    // nInvicibilityDuration are read in this model but never written by it: their values come from
    // the model's set-up. Var and Set look variables up by text, so each name must be used exactly
    // as it is spelt here.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nNbState", kNumber},
                                                              {"bCutScene", kBoolean},
                                                              {"bIsWalking", kBoolean},
                                                              {"hWoodtower", kObject},
                                                              {"nFinalAngle", kNumber},
                                                              {"nScaleTower", kNumber},
                                                              {"bIsToTheLeft", kBoolean},
                                                              {"nActivePower", kNumber},
                                                              {"nDistanceMax", kNumber},
                                                              {"nStartPopTime", kNumber},
                                                              {"nTurningSpeed", kNumber},
                                                              {"nWalkingSpeed", kNumber},
                                                              {"tAllChannelName", kTable},
                                                              {"tPositionAtInit", kTable},
                                                              {"tRotationAtInit", kTable},
                                                              {"hCharacterFactory", kObject},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nDestructionState", kNumber},
                                                              {"htPowerLastHitTime", kHashtable},
                                                              {"nOpenGateLastFrame", kNumber},
                                                              {"tCurPartsDestroyed", kTable},
                                                              {"nTowerWaveDifficulty", kNumber},
                                                              {"nInvicibilityDuration", kNumber},
                                                              {"tIndexCurPartsDestroyed", kTable},
                                                              {"nStartPopTimeWithinInterval", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterWoodTowerAI)

AIVariable CharacterWoodTowerAI::Var(const char* name) {
    // Each call is a lookup by name, so a method that needs the same value in a loop reads it once
    // beforehand.
    return GetVariable(S(name));
}

void CharacterWoodTowerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Turn and release

int CharacterWoodTowerAI::Idle_onEnter() {
    // Idle serves the tower while it rolls along its path as well as the one that is stopped or
    // broken. Nothing is polled here: the path's end arrives as the event onEndPath, which starts
    // the turn.
    return 0;
}
int CharacterWoodTowerAI::Idle_onLoop() {
    return 0;
}
int CharacterWoodTowerAI::Idle_onLeave() {
    return 0;
}

// Yaws are compared without wrap-around: the tower turns towards the side
// the final angle is on.
int CharacterWoodTowerAI::toRotate_onEnter() {
    const OVXX::AIResults<3> r = object.getRotation(GetLinkedObject(), kGlobal);
    // The side is fixed once, on entry, because toRotate_onLoop needs it to know which way to step
    // and on which side of the angle to stop. From yaw 30 to a final angle of 90 it is true and
    // the yaw grows; from 120 it is false and the yaw shrinks.
    Set("bIsToTheLeft", B(Num(r[1]) < Num(Var("nFinalAngle"))));
    // Holds the rolling clip still while the tower turns on the spot; toRotate_onLoop restores the
    // speed before the gate opens.
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(0.0f));
    return 0;
}

// The last step is not clamped. A turning speed that is not a positive
// finite number takes the final angle at once.
int CharacterWoodTowerAI::toRotate_onLoop() {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> r = object.getRotation(self, kGlobal);
    const float aim = Num(Var("nFinalAngle"));
    const float speed = Num(Var("nTurningSpeed"));
    const bool left = Var("bIsToTheLeft").IsTrue();
    // Starting from the final angle makes the fallback work: if the speed is unusable, yaw equals
    // aim and the test below ends the turn in this same frame, whichever side was chosen.
    float yaw = aim;
    if (speed > 0.0f && std::isfinite(speed)) {
        // Scaled by the frame time, so the turn takes equally long at any frame rate. A speed of
        // 90 and a frame of 0.02 s give a step of 1.8.
        const float step = speed * Num(application.getLastFrameTime());
        yaw = left ? Num(r[1]) + step : Num(r[1]) - step;
    }
    object.setRotation(self, r[0], N(yaw), r[2], kGlobal);
    // The comparison follows the direction of the turn, since a step rarely lands on the angle
    // itself. Turning left towards 90, a yaw of 89 with a step of 1.8 becomes 90.8, which ends the
    // turn.
    if (left ? yaw >= aim : yaw <= aim) {
        // The speed has to come back before openGate: at speed 0 the gate clip would never reach
        // the last key frame that state waits for.
        animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(kPlaybackSpeed));
        SendStateChange(S("openGate"));
    }
    return 0;
}

int CharacterWoodTowerAI::toRotate_onLeave() {
    // Sound 0 is the loop onStart begins. Stopping it on leaving also covers a turn cut short by
    // the last hit or by the end of the game.
    sound.stop(GetLinkedObject(), N(0.0f));
    return 0;
}

// A tower without a factory asks for no wave.
int CharacterWoodTowerAI::popCharacter_onEnter() {
    const AIVariable factory = Var("hCharacterFactory");
    if (!unit_kind::IsNil(factory)) {
        object.sendEvent(factory, S("CharacterFactoryAI"), S("onLaunchNewTowerWave"), GetLinkedObject(),
                         Var("nTowerWaveDifficulty"));
    }
    PlaySound(N(1.0f), B(false));
    const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
    // Two clocks start together: nStartPopTime stays fixed and gives the total time reported,
    // while nStartPopTimeWithinInterval moves on with each report.
    Set("nStartPopTime", now);
    Set("nStartPopTimeWithinInterval", now);
    return 0;
}

// The interval start moves by exactly 5 seconds, so a late frame does not
// shift the later reports.
int CharacterWoodTowerAI::popCharacter_onLoop() {
    const float now = Num(korvaGame::getElapsedInGameTime(B(false), B(false)));
    const float e = now - Num(Var("nStartPopTimeWithinInterval"));
    if (e > kReportPeriod) {
        // The value sent is the whole time since the gate released its wave, not the time since
        // the last report. With a release at 100 and a frame at 105.2, it sends 5.2 and moves the
        // interval start to 105, so the next report falls due just after 110.
        user.sendEvent(application.getUserAt(N(0.0f)), S("ChallengeAI"), S("onUpdateChallenge"),
                       S("siegeTowerProcrastination"), N(now - Num(Var("nStartPopTime"))));
        Set("nStartPopTimeWithinInterval", N(now - (e - kReportPeriod)));
    }
    return 0;
}

// No step in this state leads out of it: the reports go on until the last hit, a victory or a
// defeat sends the tower to Idle.
int CharacterWoodTowerAI::popCharacter_onLeave() {
    return 0;
}

// [SECTION] Handlers

int CharacterWoodTowerAI::onEndPath(int, const AIVariable*) {
    SendStateChange(S("toRotate"));
    // From here on a hit no longer switches to the damaged rolling clip, and neither a hit nor the
    // end of a flood wave sends onStartWalking, so nothing disturbs the turn or the gate clip.
    Set("bIsWalking", B(false));
    return 0;
}

// (hObject) Upwards 5 to 10, and 5 to 10 across in a direction drawn in
// degrees.
int CharacterWoodTowerAI::onFakeJump(int count, const AIVariable* arguments) {
    const AIVariable hObject = Arg(count, arguments, 0);
    const float y = Num(math.random(N(5.0f), N(10.0f)));
    const float r = Num(math.random(N(5.0f), N(10.0f)));
    const AIVariable a = math.random(N(0.0f), N(360.0f));
    // The draw r is the length of the horizontal part, so the angle changes the direction and not
    // the speed across. With r = 6 and an angle of 90, x is about 0 and z is 6.
    const float x = r * Num(math.cos(a));
    const float z = r * Num(math.sin(a));
    dynamics.setLinearVelocity(hObject, N(x), N(y), N(z), kGlobal);
    return 0;
}

int CharacterWoodTowerAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    // Stored only. The pace of the clip is set separately, by onSlowAnimation and
    // onResetAnimationSpeed.
    Set("nWalkingSpeed", Arg(count, arguments, 0));
    return 0;
}

int CharacterWoodTowerAI::onSlowAnimation(int count, const AIVariable* arguments) {
    // The argument is a factor of the normal speed: 0.5 gives 30 key frames a second. It replaces
    // the current speed rather than multiplying it, so repeated calls do not add up.
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(Num(Arg(count, arguments, 0)) * kPlaybackSpeed));
    return 0;
}

int CharacterWoodTowerAI::onResetAnimationSpeed(int, const AIVariable*) {
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(kPlaybackSpeed));
    return 0;
}

int CharacterWoodTowerAI::onReactiveDamage(int count, const AIVariable* arguments) {
    // The value -1 stands for no active power; onHit writes a power's id here when one of the
    // continuous powers strikes.
    if (Arg(count, arguments, 0).IsTrue()) {
        Set("nActivePower", N(-1.0f));
    }
    return 0;
}

int CharacterWoodTowerAI::onStartWet(int, const AIVariable*) {
    // The event is accepted and changes nothing on the tower, as with onStopWet and
    // onChangeMaterial.
    return 0;
}

int CharacterWoodTowerAI::onStopWet(int, const AIVariable*) {
    return 0;
}

int CharacterWoodTowerAI::onChangeMaterial(int, const AIVariable*) {
    return 0;
}

// [SECTION] Model functions

void CharacterWoodTowerAI::InitCollisionBits(const AIVariable& hObject) {
    // The mask keeps bit 0 alone while the category below takes bits 1 to 15. No body set up here
    // is therefore in the one category that such a mask accepts, and this holds for the tower and
    // its parts alike. Both loops write all 16 bits, so earlier settings do not linger.
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionMaskBit(hObject, N(static_cast<float>(bit)), B(bit == 0));
    }
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionCategoryBit(hObject, N(static_cast<float>(bit)), B(bit != 0));
    }
}

// k = (nDistanceMax - distance) / nDistanceMax: 0 for a maximum that is
// not a positive finite number.
void CharacterWoodTowerAI::ProjectPart(const AIVariable& hPart, const AIVariable& hReference, const AIVariable& nX,
                                       const AIVariable& nY, const AIVariable& nZ, const AIVariable& nForce) {
    // The direction runs from the blast point to the part, with the part counted 2 higher so that
    // it is also thrown upwards. A part at (3, 1, 0) and a blast at the origin give (3, 3, 0), or
    // about (0.71, 0.71, 0) once normalised.
    const OVXX::AIResults<3> p = object.getTranslation(hPart, kGlobal);
    const OVXX::AIResults<3> d =
        math.vectorNormalize(N(Num(p[0]) - Num(nX)), N(Num(p[1]) + 2.0f - Num(nY)), N(Num(p[2]) - Num(nZ)));
    // A power that gives no force counts as 1; a force of 0 is kept and leaves the part without
    // speed.
    const float force = nForce.type == AIVariable::kTypeNil ? 1.0f : Num(nForce);
    const float max = Num(Var("nDistanceMax"));
    float k = 0.0f;
    if (max > 0.0f && std::isfinite(max)) {
        // The throw weakens with distance: with a maximum of 10, a part 2.5 away gets 0.75 of the
        // force and one at 10 gets none. The distance is measured to the reference object itself,
        // while the direction uses the point passed in.
        k = (max - Num(object.getDistanceToObject(hPart, hReference))) / max;
    }
    float v[3];
    for (int i = 0; i < 3; ++i) {
        // The small random shift is drawn for each axis after normalising, so parts lying close
        // together do not fly off along the same line.
        v[i] = (Num(d[i]) + Num(math.random(N(-0.1f), N(0.1f)))) * force * k;
    }
    dynamics.setLinearVelocity(hPart, N(v[0]), N(v[1]), N(v[2]), kGlobal);
}

void CharacterWoodTowerAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop) {
    sound.play(GetLinkedObject(), nSound, unit_kind::StoredSFXVolume(), bLoop, N(1.0f));
}

void CharacterWoodTowerAI::PlayHitSound(const AIVariable& nPower) {
    // Used for the last hit only: sound 4 for the fire powers and sound 3 for the others. Hits
    // before the last play sound 5 from onHit.
    const bool fire = nPower == korvaConstants::kPowerFireball || nPower == korvaConstants::kPowerFirewall ||
                      nPower == korvaConstants::kPowerMeteors;
    PlaySound(N(fire ? 4.0f : 3.0f), B(false));
}

// [SECTION] Start, hits and breaking

int CharacterWoodTowerAI::PartCount() {
    // Counts the children of hWoodtower, so it must not be relied on before onInit has stored that
    // object. The indices match those of tAllChannelName and, three numbers to a part, those of
    // the recorded poses.
    return OVXX::ToCount(group.getSubObjectCount(Var("hWoodtower")));
}

AIVariable CharacterWoodTowerAI::PartAt(int i) {
    return group.getSubObjectAt(Var("hWoodtower"), N(static_cast<float>(i)));
}

void CharacterWoodTowerAI::setTowerAnimationEnabled(bool bEnabled) {
    // The parts have animation controllers of their own, so switching the tower object alone would
    // leave them as they were.
    animation.setEnabled(Var("hWoodtower"), B(bEnabled));
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        animation.setEnabled(PartAt(i), B(bEnabled));
    }
}

void CharacterWoodTowerAI::playTowerClip(float nClip, float nMode) {
    // The tower object and each part get the same mode and clip on layer 0, one after the other in
    // a single call, which keeps the parts in step with the whole.
    const auto play = [&](const AIVariable& h) {
        animation.setPlaybackMode(h, N(0.0f), N(nMode));
        animation.setCurrentClip(h, N(0.0f), N(nClip));
    };
    play(Var("hWoodtower"));
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        play(PartAt(i));
    }
}

void CharacterWoodTowerAI::stopTower() {
    const AIVariable self = GetLinkedObject();
    sound.stop(self, N(0.0f));
    setTowerAnimationEnabled(false);
    // The state is checked first so that a tower already in Idle does not enter it again. For one
    // that is turning, opening its gate or reporting, the change ends that work.
    if (!(object.getAIState(self, S(kModel)) == "Idle")) {
        SendStateChange(S("Idle"));
    }
}

void CharacterWoodTowerAI::ignoreTowerScaleChannels() {
    // Scale keys in the clips then have no effect on the tower object or on its parts. It is set
    // once from onInit and is not touched by a later reset.
    animation.setIgnoreScaleChannels(Var("hWoodtower"), B(true));
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        animation.setIgnoreScaleChannels(PartAt(i), B(true));
    }
}

void CharacterWoodTowerAI::recordTowerParts() {
    const AIVariable positions = Var("tPositionAtInit");
    const AIVariable rotations = Var("tRotationAtInit");
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        const AIVariable part = PartAt(i);
        // Each part appends three numbers to both tables, so part i owns entries 3i to 3i + 2:
        // part 2 has 6, 7 and 8. resetTowerParts relies on this layout, and on the tables being
        // filled once, before a hit or a clip has moved a part.
        const OVXX::AIResults<3> p = object.getTranslation(part, kParent);
        const OVXX::AIResults<3> r = object.getRotation(part, kParent);
        for (int k = 0; k < 3; ++k) {
            table.add(positions, p[k]);
        }
        for (int k = 0; k < 3; ++k) {
            table.add(rotations, r[k]);
        }
        InitCollisionBits(part);
    }
}

// A part without a channel name keeps its channel; one without a recorded
// pose keeps its place.
void CharacterWoodTowerAI::resetTowerParts() {
    const AIVariable self = GetLinkedObject();
    // The switch is tested before each group of physics calls here, in DetachPart, in destroyTower
    // and in fadeTowerPart. A new physics call needs the same test, or the bodies would be only
    // half disabled.
    if (!DebugSwitch("bRagdollDisable")) {
        dynamics.setCollisionsEnabled(self, B(true));
    }
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(kPlaybackSpeed));
    const AIVariable channels = Var("tAllChannelName");
    const AIVariable positions = Var("tPositionAtInit");
    const AIVariable rotations = Var("tRotationAtInit");
    const int nChannels = OVXX::ToCount(table.getSize(channels));
    const int nPositions = OVXX::ToCount(table.getSize(positions));
    const int nRotations = OVXX::ToCount(table.getSize(rotations));
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        const AIVariable part = PartAt(i);
        const AIVariable index = N(static_cast<float>(i));
        if (i < nChannels) {
            // Undoes the channel "None" that DetachPart sets, so the clips move the part again.
            animation.setObjectChannel(part, table.getAt(channels, index));
        }
        animation.setPlaybackSpeed(part, N(0.0f), N(kPlaybackSpeed));
        if (!DebugSwitch("bRagdollDisable")) {
            // The body is switched off before the pose is put back below; otherwise gravity or
            // leftover speed could carry the part away from it.
            dynamics.setEnabled(part, B(false));
            dynamics.setGravityEnabled(part, B(false));
            // The end of a fade may have switched these collisions off in the previous life. The
            // first break does not switch collisions on itself, so parts 3 and 18 depend on this
            // step.
            if (i == 3 || i == 4 || i == 18) {
                dynamics.setCollisionsEnabled(part, B(true));
            }
        }
        // DetachPart clears these three options to free the part from its parent. They come back
        // before the recorded pose is set, since that pose is relative to the parent.
        for (int option = 0; option < 3; ++option) {
            object.setTransformOption(part, N(static_cast<float>(option)), B(true));
        }
        // Opacity and visibility undo the fade, and the emitters stopped below are those a bolt
        // may have started on the part.
        shape.setMeshOpacity(part, N(1.0f));
        object.setVisible(part, B(true));
        sfx.stopAllParticleEmitters(part);
        const AIVariable first = N(3.0f * static_cast<float>(i));
        // A part needs all three of its numbers: part 18 uses entries 54 to 56, so the table must
        // hold at least 57. Positions and rotations are tested separately, so one can be restored
        // without the other.
        if (3 * i + 3 <= nPositions) {
            const OVXX::AIResults<kMaxRangeResults> p = table.getRangeAt(positions, first, N(3.0f));
            object.setTranslation(part, p[0], p[1], p[2], 1);
        }
        if (3 * i + 3 <= nRotations) {
            const OVXX::AIResults<kMaxRangeResults> r = table.getRangeAt(rotations, first, N(3.0f));
            object.setRotation(part, r[0], r[1], r[2], kParent);
        }
    }
}

// The bodies stay as they are under "bRagdollDisable": a broken part only
// leaves its channel and fades.
void CharacterWoodTowerAI::DetachPart(const AIVariable& hPart, bool bDestroy, const Blast& blast,
                                      const AIVariable& hPowerObject, const AIVariable& nExplosionForce,
                                      const AIVariable& nPowerId) {
    const AIVariable self = GetLinkedObject();
    // Must come first: while the part still has its channel, the clip would go on moving it
    // against the physics.
    animation.setObjectChannel(hPart, S("None"));
    // The world pose is read while the part still follows its parent and written back after the
    // options are cleared. Without this pair of steps the part would jump when its link to the
    // parent is cut.
    const OVXX::AIResults<3> p = object.getTranslation(hPart, kGlobal);
    const OVXX::AIResults<3> r = object.getRotation(hPart, kGlobal);
    if (!DebugSwitch("bRagdollDisable")) {
        dynamics.setEnabled(hPart, B(true));
        dynamics.setGravityEnabled(hPart, B(true));
        // True for the last hit only. The parts of the first break keep the collision setting that
        // resetTowerParts left them.
        if (bDestroy) {
            dynamics.setCollisionsEnabled(hPart, B(true));
        }
        dynamics.setIdle(hPart, B(false));
        for (int option = 2; option >= 0; --option) {
            object.setTransformOption(hPart, N(static_cast<float>(option)), B(false));
        }
        object.setTranslation(hPart, p[0], p[1], p[2], 0);
        object.setRotation(hPart, r[0], r[1], r[2], kGlobal);
        if (nPowerId == korvaConstants::kPowerBolt) {
            sfx.startAllParticleEmitters(hPart);
        }
        // This list is what the onRegisterIn handlers pass to a power. It is filled inside the
        // switch test, so with physics disabled no part is handed over.
        table.add(Var("tCurPartsDestroyed"), hPart);
        // Without a power object there is no point to be thrown from, and the part simply falls.
        if (blast.taken) {
            ProjectPart(hPart, hPowerObject, blast.x, blast.y, blast.z, nExplosionForce);
        }
    }
    // Posted to the tower with the part as argument, so each part runs its own chain of fade
    // steps, independent of the others.
    object.postEvent(self, N(kFadeDelay), S(kModel), S("onFadeOut"), hPart);
}

CharacterWoodTowerAI::Blast CharacterWoodTowerAI::TakeBlastPoint(const AIVariable& hPowerObject) {
    Blast blast;
    // The point is read once for a whole break, so the parts of that break are thrown from the
    // same place. A nil object leaves the blast not taken, and DetachPart then skips the throw.
    if (hPowerObject.IsTrue()) {
        const OVXX::AIResults<3> h = object.getTranslation(hPowerObject, kGlobal);
        blast = {true, h[0], h[1], h[2]};
    }
    return blast;
}

void CharacterWoodTowerAI::breakTowerParts(const AIVariable& hPowerObject, const AIVariable& nExplosionForce,
                                           const AIVariable& nPowerId) {
    // Emptied on every hit that does not destroy, even when nothing breaks below. A power that
    // registers after the second such hit therefore gets an empty list rather than the parts of
    // the first.
    table.empty(Var("tCurPartsDestroyed"));
    const Blast blast = TakeBlastPoint(hPowerObject);
    // Parts come off on the first hit alone. With nNbState at 3, hit 1 breaks parts 2, 3 and 18,
    // hit 2 breaks none and hit 3 goes to destroyTower.
    if (!(Var("nDestructionState") == 1.0f)) {
        return;
    }
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        if (IsFirstBreak(i)) {
            DetachPart(PartAt(i), false, blast, hPowerObject, nExplosionForce, nPowerId);
        }
    }
}

void CharacterWoodTowerAI::destroyTower(const AIVariable& hPowerObject, const AIVariable& nExplosionForce,
                                        const AIVariable& nPowerId) {
    const AIVariable self = GetLinkedObject();
    const AIVariable factory = Var("hCharacterFactory");
    if (!IsNil(factory)) {
        // Sent before the tower comes apart, so the factory can remove the characters still
        // counted as inside it.
        object.sendEvent(factory, S("CharacterFactoryAI"), S("onRemoveCharactersInSiegeTower"), self);
    }
    if (!DebugSwitch("bRagdollDisable")) {
        // The tower's own body is taken out of the physics before the parts are released, so they
        // do not strike it as they fly off.
        dynamics.setCollisionsEnabled(self, B(false));
        dynamics.setEnabled(self, B(false));
        dynamics.setGravityEnabled(self, B(false));
    }
    const Blast blast = TakeBlastPoint(hPowerObject);
    const int parts = PartCount();
    for (int i = 0; i < parts; ++i) {
        if (!IsFirstBreak(i)) {
            DetachPart(PartAt(i), true, blast, hPowerObject, nExplosionForce, nPowerId);
        }
    }
    object.postEvent(self, N(kDestroyDelay), S("CharacterAI"), S("onDestroy"), unit_kind::CurrentLaunch(self));
    // Leaves whatever state the hit found. A tower broken while turning or opening its gate
    // therefore never reaches popCharacter and releases no wave.
    SendStateChange(S("Idle"));
    sound.stop(self, N(0.0f));
}

// An opacity that is not a number above 0.1 ends the fade.
void CharacterWoodTowerAI::fadeTowerPart(const AIVariable& hPart) {
    const float opacity = Num(shape.getMeshOpacity(hPart)) - kFadeStep;
    // Written as a negation so that an opacity that is not a number also ends the chain; a plain
    // test for zero or less would let it post itself for ever.
    if (!(opacity > 0.0f)) {
        object.setVisible(hPart, B(false));
        // onFadeOut can also pass the tower's direct children, which need not have this
        // controller, so it is checked before the physics calls.
        if (object.hasController(hPart, N(3.0f)).IsTrue() && !DebugSwitch("bRagdollDisable")) {
            dynamics.setCollisionsEnabled(hPart, B(false));
            dynamics.setEnabled(hPart, B(false));
            dynamics.setGravityEnabled(hPart, B(false));
        }
        return;
    }
    shape.setMeshOpacity(hPart, N(opacity));
    // The next step is posted only while something is left to fade, which is what ends the chain.
    // The interval is counted from this call, so slow frames lengthen the fade.
    object.postEvent(GetLinkedObject(), N(kFadeStep), S(kModel), S("onFadeOut"), hPart);
}

int CharacterWoodTowerAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The tower object is the first child of the first child of the unit. It is stored before
    // anything else because the calls below reach the parts through hWoodtower.
    const AIVariable hWoodtower = group.getSubObjectAt(group.getSubObjectAt(self, N(0.0f)), N(0.0f));
    Set("hWoodtower", hWoodtower);
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDSiegeTower);
    // Clip 2 is the gate clip that openGate_onEnter plays. The two indices must stay the same,
    // since openGate_onLoop waits for exactly this key frame.
    Set("nOpenGateLastFrame", animation.getClipKeyFrameRangeMax(hWoodtower, N(2.0f)));
    const AIVariable scale = Var("nScaleTower");
    object.setScale(self, scale, scale, scale);
    recordTowerParts();
    InitCollisionBits(self);
    ignoreTowerScaleChannels();
    const int parts = PartCount();
    const int channels = OVXX::ToCount(table.getSize(Var("tAllChannelName")));
    // A shortage is only logged and the tower stays in use: 19 parts with 18 channel names give
    // the warning, and resetTowerParts then skips the channel of part 18.
    if (parts < kPartsExpected || channels < parts) {
        OVXX::log.warning(S("[CHARACTERS] Siege tower: "), N(static_cast<float>(parts)), S(" parts and "),
                          N(static_cast<float>(channels)), S(" channel names, at least "),
                          N(static_cast<float>(kPartsExpected)), S(" of each expected"));
    }
    return 0;
}

// (-, nTowerWaveDifficulty, nFinalAngle, hCharacterFactory): the first
// argument is not read. A cut-scene left over from the last life no
// longer holds the gate.
int CharacterWoodTowerAI::onStart(int count, const AIVariable* arguments) {
    Set("nTowerWaveDifficulty", Arg(count, arguments, 1));
    Set("hCharacterFactory", Arg(count, arguments, 3));
    Set("nFinalAngle", Arg(count, arguments, 2));
    Set("nDestructionState", N(0.0f));
    Set("bIsWalking", B(true));
    Set("bCutScene", B(false));
    // The reset comes before the clip starts and the animation is enabled, so that parts detached
    // in the last life are back on their channels and follow the clip from its start.
    resetTowerParts();
    playTowerClip(0.0f, 2.0f);
    setTowerAnimationEnabled(true);
    PlaySound(N(6.0f), B(false));
    PlaySound(N(0.0f), B(true));
    // Every continuous power may hit at once.
    const AIVariable past = GameNow() - Var("nInvicibilityDuration");
    const AIVariable times = Var("htPowerLastHitTime");
    // The unit is reused, so times from an earlier life are dropped first. With the game at 40 and
    // a duration of 0.5, each continuous power is then dated 39.5.
    hashtable.empty(times);
    for (const ContinuousPower& power : kContinuousPowers) {
        hashtable.add(times, PowerKey(*power.id), past);
    }
    return 0;
}

// (nPowerId, hPowerObject, nExplosionForce). Only the exact count
// destroys; a count of hits below 1 counts as 1.
int CharacterWoodTowerAI::onHit(int count, const AIVariable* arguments) {
    const AIVariable nPowerId = Arg(count, arguments, 0);
    const AIVariable hPowerObject = Arg(count, arguments, 1);
    const AIVariable nExplosionForce = Arg(count, arguments, 2);
    // The count goes up before it is compared, so the first hit is number 1. With nNbState at 2,
    // the first hit breaks some parts and the second destroys the tower.
    const AIVariable state = Var("nDestructionState") + 1.0f;
    Set("nDestructionState", state);
    float last = Num(Var("nNbState"));
    // The negated test also catches a value that is not a number, which would otherwise never
    // equal the count and leave the tower indestructible.
    if (!(last >= 1.0f)) {
        last = 1.0f;
    }
    if (state.ToNumber() == last) {
        PlayHitSound(nPowerId);
        destroyTower(hPowerObject, nExplosionForce, nPowerId);
        return 0;
    }
    PlaySound(N(5.0f), B(false));
    OVXX::log.message(S("[CHARACTERS] Siege tower change state: "), state, S("/"), Var("nNbState"));
    // While rolling, the tower changes to clip 1 and is told to walk on. After the path's end the
    // clip is left alone, as a change would interrupt the gate clip and openGate would not see its
    // last key frame.
    if (Var("bIsWalking").IsTrue()) {
        playTowerClip(1.0f, 2.0f);
        // The flood wave holds the tower still between onEnterTsunami and onExitTsunami, and the
        // latter sends onStartWalking itself.
        if (!(nPowerId == korvaConstants::kPowerFlood)) {
            object.sendEvent(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
        }
    }
    breakTowerParts(hPowerObject, nExplosionForce, nPowerId);
    for (const ContinuousPower& power : kContinuousPowers) {
        // Only the four continuous powers are dated; a single strike leaves both the table and
        // nActivePower as they were. The last hit returns before this point and dates nothing.
        if (nPowerId == *power.id) {
            Set("nActivePower", nPowerId);
            hashtable.set(Var("htPowerLastHitTime"), PowerKey(nPowerId), GameNow());
        }
    }
    return 0;
}

// (hPart or nil): nil fades every child of the tower object.
int CharacterWoodTowerAI::onFadeOut(int count, const AIVariable* arguments) {
    const AIVariable hPart = Arg(count, arguments, 0);
    // With a part, this is one step of the chain DetachPart starts. Without one, a chain begins
    // for each direct child of the unit, and its later steps come back here with that child as the
    // argument.
    if (!IsNil(hPart)) {
        fadeTowerPart(hPart);
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const int children = OVXX::ToCount(group.getSubObjectCount(self));
    for (int i = 0; i < children; ++i) {
        fadeTowerPart(group.getSubObjectAt(self, N(static_cast<float>(i))));
    }
    return 0;
}

// [SECTION] Gate, powers, flood wave and end of game

int CharacterWoodTowerAI::openGate_onEnter() {
    // Mode 0 here, unlike the mode 2 of the rolling clips: the gate clip has to come to rest on
    // its last frame, because the loop tests for that exact frame.
    playTowerClip(2.0f, 0.0f);
    sound.stop(GetLinkedObject(), N(0.0f));
    PlaySound(N(2.0f), B(false));
    return 0;
}

// The wave is released once the gate clip stands on its last key frame
// and no cut-scene holds it.
int CharacterWoodTowerAI::openGate_onLoop() {
    // Both conditions are tested again each frame, so a gate that finished opening during a
    // cut-scene releases its wave once the flag is cleared.
    if (!(animation.getPlaybackKeyFrame(Var("hWoodtower"), N(0.0f)) == Var("nOpenGateLastFrame")) ||
        Var("bCutScene").IsTrue()) {
        return 0;
    }
    SendStateChange(S("popCharacter"));
    const AIVariable factory = Var("hCharacterFactory");
    // Without a factory there is no list of players to tell, but the state change above has
    // already been asked for, so the tower still moves on to popCharacter.
    if (IsNil(factory)) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable players = object.getAIVariable(factory, S("CharacterFactoryAI"), S("tPlayersIdTab"));
    const int n = OVXX::ToCount(table.getSize(players));
    for (int i = 0; i < n; ++i) {
        // The table holds user ids, not positions: the same value finds the user and is passed on
        // to the event manager.
        const AIVariable id = table.getAt(players, N(static_cast<float>(i)));
        user.sendEvent(application.getUserAt(id), S("CutsceneManager"), S("onRegisterCharacter"), self);
        peltoEventManager::sendEventToEventManager(S("onSiegeTowerReadyToSpawn"), id);
    }
    return 0;
}

int CharacterWoodTowerAI::openGate_onLeave() {
    return 0;
}

// (hPower): the parts broken by its hit go to the power.
#define TOWER_REGISTER(name, powerModel)                                         \
    int CharacterWoodTowerAI::name(int count, const AIVariable* arguments) {     \
        const AIVariable hPower = Arg(count, arguments, 0);                      \
        const AIVariable parts = Var("tCurPartsDestroyed");                      \
        const int n = OVXX::ToCount(table.getSize(parts));                       \
        for (int i = 0; i < n; ++i) {                                            \
            object.sendEvent(hPower, S(powerModel), S("onRegisterPhysicObject"), \
                             table.getAt(parts, N(static_cast<float>(i))));      \
        }                                                                        \
        return 0;                                                                \
    }
// Meant to follow the hit that broke the parts and to come before the next one, since
// breakTowerParts empties the list. The second argument names the model on the power's object that
// receives each part.
TOWER_REGISTER(onRegisterInTempest, "PowerTempestAI")
TOWER_REGISTER(onRegisterInTornado, "PowerTornado")
TOWER_REGISTER(onRegisterInTsunami, "PowerTsunami_WaveAI")
#undef TOWER_REGISTER

int CharacterWoodTowerAI::onEnterTsunami(int, const AIVariable*) {
    // Only the animation is halted: the state, the sound and bIsWalking stay as they are. A gate
    // caught while opening keeps openGate waiting until onExitTsunami lets the clip run on.
    setTowerAnimationEnabled(false);
    return 0;
}

int CharacterWoodTowerAI::onExitTsunami(int, const AIVariable*) {
    setTowerAnimationEnabled(true);
    // A tower already at the end of its path gets its animation back but is not told to walk, as
    // onEndPath has cleared the flag.
    if (Var("bIsWalking").IsTrue()) {
        object.sendEvent(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    }
    return 0;
}

int CharacterWoodTowerAI::onVictory(int, const AIVariable*) {
    // Victory and defeat end the same way for a tower: it falls silent, its clips stop and any
    // turn, gate opening or reporting ends in Idle.
    stopTower();
    return 0;
}

int CharacterWoodTowerAI::onDefeat(int, const AIVariable*) {
    stopTower();
    return 0;
}

// (bStarts). A start is taken, and the rolling clip played, only in Idle;
// an end clears the flag in any state, so a cut-scene that ends while the
// tower turns or opens its gate does not hold the release for good.
int CharacterWoodTowerAI::onCutScene(int count, const AIVariable* arguments) {
    const bool starts = Arg(count, arguments, 0).IsTrue();
    if (!starts) {
        Set("bCutScene", B(false));
    }
    // Read from the engine rather than kept in a variable. Outside Idle the clip must not change,
    // since the turn has it paused and openGate is waiting for the end of its own.
    const AIVariable state = object.getAIState(GetLinkedObject(), S(kModel));
    if (!(state == "Idle")) {
        return 0;
    }
    Set("bCutScene", B(starts));
    playTowerClip(0.0f, 2.0f);
    return 0;
}
