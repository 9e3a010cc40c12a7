// VibrationAI: effect pools, the rumble mixer and the motors.
//
// [SECTION] Tables
// [SECTION] Pools
// [SECTION] Mixer and motors
// [SECTION] States
// [SECTION] Handlers

#include "player/VibrationAI.h"

#include <cmath>
#include <set>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

// The most records one pool keeps.
constexpr int kMaxPool = 64;
// Mixes timed blasts and named constant rumbles into two motor values. The add handlers take a
// record from a fixed pool and ask for inVibration, whose loop sums the running effects, converts
// the sums in motorValue and sends them through setMotorsAmplitude. Free lists, the running blast
// list and the constant-effect map all hold offsets into the flat data tables, and a record's
// offset sits either in its free list or among the running effects. onInit has to fill the pools
// before effects are added; bInPause and bGameOver decide whether a new effect may start or be
// stored.
constexpr int kBlastSize = 4;
// Left and right amplitude; a constant effect has no clock and lasts until it is removed.
constexpr int kConstantSize = 2;

// Amplitudes and times as numbers: nil and non-finite values count as 0.
float Finite(const AIVariable& value) {
    const float f = value.ToNumber();
    return std::isfinite(f) ? f : 0.0f;
}

int Count(const AIVariable& t) {
    return OVXX::ToCount(table.getSize(t));
}

// Limits a configured size to 0..64: -3 becomes 0 and 100 becomes 64.
int PoolSize(const AIVariable& n) {
    const int size = OVXX::ToCount(n);
    return size < 0 ? 0 : size > kMaxPool ? kMaxPool : size;
}

AIVariable Index(int i) {
    return N(static_cast<float>(i));
}

}  // namespace

// [SECTION] Tables

#define VIBRATION_STATE(name) OVXX_STATE_ENTRY(VibrationAI, name)

// The entry with the empty name closes the list and has to stay last.
const OVXX::StateDescriptor* VibrationAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        VIBRATION_STATE(idle), VIBRATION_STATE(inVibration), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef VIBRATION_STATE

#define VIBRATION_HANDLER(name) OVXX_HANDLER_ENTRY(VibrationAI, name)

// An event reaches a method by the name listed here, which includes the events this model sends
// itself: onAddConstantEffect and onSetVibrationOptionOn.
const OVXX::HandlerDescriptor* VibrationAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {VIBRATION_HANDLER(onInit),
                                                            VIBRATION_HANDLER(onReset),
                                                            VIBRATION_HANDLER(onStart),
                                                            VIBRATION_HANDLER(onGameOver),
                                                            VIBRATION_HANDLER(onSetPause),
                                                            VIBRATION_HANDLER(onInitPlayer),
                                                            VIBRATION_HANDLER(onAddBlastEffect),
                                                            VIBRATION_HANDLER(onAddConstantEffect),
                                                            VIBRATION_HANDLER(onStopConstantEffect),
                                                            VIBRATION_HANDLER(onSetVibrationOptionOn),
                                                            VIBRATION_HANDLER(onChangeConstantEffectForce),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef VIBRATION_HANDLER

// The names must match the strings used with GetVariable, including the motor names that
// applyMotorsAmplitude passes on as plain text.
const OVXX::VariableDescriptor* VibrationAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", kBoolean},
                                                              {"bInPause", kBoolean},
                                                              {"bGameOver", kBoolean},
                                                              {"nPlayerId", kNumber},
                                                              {"nNbMaxBlastEffect", kNumber},
                                                              {"tBlastEffectsData", kTable},
                                                              {"nLeftMotorReference", kNumber},
                                                              {"nRightMotorReference", kNumber},
                                                              {"tConstantEffectsData", kTable},
                                                              {"nNbMaxConstantEffects", kNumber},
                                                              {"nLeftMotorMaxAmplitude", kNumber},
                                                              {"nRightMotorMaxAmplitude", kNumber},
                                                              {"tCurrentBlastEffectsIndex", kTable},
                                                              {"nCurrentLeftMotorAmplitude", kNumber},
                                                              {"nCurrentRightMotorAmplitude", kNumber},
                                                              {"tBlastEffectsIndexAvailable", kTable},
                                                              {"tConstantEffectsIndexAvailable", kTable},
                                                              {"htCurrentConstantEffectIndexMap", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(VibrationAI)

// [SECTION] Pools

void VibrationAI::initEffectTables() {
    const AIVariable blasts = GetVariable(S("tBlastEffectsData"));
    const AIVariable freeBlasts = GetVariable(S("tBlastEffectsIndexAvailable"));
    const AIVariable constants = GetVariable(S("tConstantEffectsData"));
    const AIVariable freeConstants = GetVariable(S("tConstantEffectsIndexAvailable"));
    table.empty(blasts);
    table.empty(freeBlasts);
    table.empty(GetVariable(S("tCurrentBlastEffectsIndex")));
    table.empty(constants);
    table.empty(freeConstants);
    hashtable.empty(GetVariable(S("htCurrentConstantEffectIndexMap")));

    const AIVariable nBlasts = GetVariable(S("nNbMaxBlastEffect"));
    const AIVariable nConstants = GetVariable(S("nNbMaxConstantEffects"));
    // Differs just when PoolSize had to limit a value, so the warning reports a configured size
    // that is not used as given.
    if (PoolSize(nBlasts) != OVXX::ToCount(nBlasts) || PoolSize(nConstants) != OVXX::ToCount(nConstants)) {
        OVXX::log.warning(S("[FEEDBACK] VibrationAI: effect pools are kept between 0 and 64 records"));
    }
    const int blastCount = PoolSize(nBlasts);
    table.reserve(blasts, Index(blastCount * kBlastSize));
    table.reserve(freeBlasts, Index(blastCount));
    for (int i = 0; i < blastCount; ++i) {
        // Stores the offset of the record's first field, not its number: the blasts get 0, 4, 8
        // and so on.
        table.add(freeBlasts, Index(kBlastSize * i));
        for (int k = 0; k < kBlastSize; ++k) {
            table.add(blasts, N(0.0f));
        }
    }
    const int constantCount = PoolSize(nConstants);
    table.reserve(constants, Index(constantCount * kConstantSize));
    table.reserve(freeConstants, Index(constantCount));
    for (int i = 0; i < constantCount; ++i) {
        // Same scheme with two fields per record: 0, 2, 4 and so on.
        table.add(freeConstants, Index(kConstantSize * i));
        for (int k = 0; k < kConstantSize; ++k) {
            table.add(constants, N(0.0f));
        }
    }
}

// Moves a record from the free list to the running list and fills it. With no record free the new
// blast is dropped and the running ones go on unchanged.
void VibrationAI::addBlastEffect(float nLeft, float nRight, float nDuration) {
    const AIVariable available = GetVariable(S("tBlastEffectsIndexAvailable"));
    if (Count(available) == 0) {
        OVXX::log.warning(S("[FEEDBACK] VibrationAI: No more blast effect available"));
        return;
    }
    // Taken from the front while freed records are added at the back, so the record that has been
    // free longest is reused first.
    const AIVariable s = table.getFirst(available);
    table.removeFirst(available);
    table.add(GetVariable(S("tCurrentBlastEffectsIndex")), s);
    // Record layout: remaining time, full duration, left amplitude, right amplitude. The remaining
    // time starts at the full duration.
    table.setRangeAt(GetVariable(S("tBlastEffectsData")), s, N(nDuration), N(nDuration), N(nLeft), N(nRight));
}

// Like addBlastEffect, but the record is filed under its name. There is no check for a name in use
// here; onAddConstantEffect makes it before calling.
void VibrationAI::addConstantEffect(const AIVariable& sName, float nLeft, float nRight) {
    const AIVariable available = GetVariable(S("tConstantEffectsIndexAvailable"));
    if (Count(available) == 0) {
        OVXX::log.warning(S("[FEEDBACK] VibrationAI: No more constant effect available"));
        return;
    }
    const AIVariable s = table.getFirst(available);
    table.removeFirst(available);
    hashtable.add(GetVariable(S("htCurrentConstantEffectIndexMap")), sName, s);
    table.setRangeAt(GetVariable(S("tConstantEffectsData")), s, N(nLeft), N(nRight));
}

// p is a position in the running list, not a record offset. A position outside the list is
// ignored.
void VibrationAI::removeBlastEffectAt(int p) {
    const AIVariable running = GetVariable(S("tCurrentBlastEffectsIndex"));
    if (p < 0 || p >= Count(running)) {
        return;
    }
    // The offset has to be read before the entry is removed, or the record could not be returned
    // to the free list.
    const AIVariable s = table.getAt(running, Index(p));
    table.removeAt(running, Index(p));
    table.add(GetVariable(S("tBlastEffectsIndexAvailable")), s);
}

// Gives the record back and forgets the name. An unknown name does nothing, so stopping an effect
// twice does not put its offset on the free list twice.
void VibrationAI::removeConstantEffect(const AIVariable& sName) {
    const AIVariable map = GetVariable(S("htCurrentConstantEffectIndexMap"));
    const AIVariable s = hashtable.get(map, sName);
    if (s.type == AIVariable::kTypeNil) {
        return;
    }
    table.add(GetVariable(S("tConstantEffectsIndexAvailable")), s);
    hashtable.remove(map, sName);
}

// Returns all running records to their pools and asks for silent motors. The state is not changed
// here; callers do that or leave it to the loop.
void VibrationAI::stopAllEffects() {
    const AIVariable running = GetVariable(S("tCurrentBlastEffectsIndex"));
    // The list shrinks with each removal, so the first entry is removed as many times as there
    // were entries at the start.
    for (int n = Count(running); n > 0; --n) {
        removeBlastEffectAt(0);
    }
    const AIVariable map = GetVariable(S("htCurrentConstantEffectIndexMap"));
    for (int n = OVXX::ToCount(hashtable.getSize(map)); n > 0; --n) {
        removeConstantEffect(hashtable.getKeyAt(map, N(0.0f)));
    }
    setMotorsAmplitude(0.0f, 0.0f);
}

// Blasts and constant effects together, which decides whether there is a reason to enter or stay
// in inVibration.
int VibrationAI::runningCount() {
    return Count(GetVariable(S("tCurrentBlastEffectsIndex"))) +
           OVXX::ToCount(hashtable.getSize(GetVariable(S("htCurrentConstantEffectIndexMap"))));
}

// [SECTION] Mixer and motors

VibrationAI::BlastAmplitudes VibrationAI::updateBlastEffect(int s, float dt) {
    const AIVariable data = GetVariable(S("tBlastEffectsData"));
    const OVXX::AIResults<OVXX::kMaxRangeResults> r = table.getRangeAt(data, Index(s), Index(kBlastSize));
    float remaining = Finite(r[0]) - dt;
    const float duration = Finite(r[1]);
    BlastAmplitudes out;
    // An ended blast has a remaining time of 0 and so a factor of 0; the caller removes it.
    if (!(remaining > 0.0f)) {
        out.ended = true;
        remaining = 0.0f;
    }
    // A duration <= 0 ends at its first frame and adds nothing.
    const float factor = duration > 0.0f ? remaining / duration : 0.0f;
    // The remaining time is the first field, so the record's offset is also the offset of this
    // field.
    table.setAt(data, Index(s), N(remaining));
    out.left = factor * Finite(r[2]);
    out.right = factor * Finite(r[3]);
    return out;
}

void VibrationAI::getConstantEffectAmplitudes(int s, float& left, float& right) {
    const OVXX::AIResults<OVXX::kMaxRangeResults> r =
        table.getRangeAt(GetVariable(S("tConstantEffectsData")), Index(s), Index(kConstantSize));
    left = Finite(r[0]);
    right = Finite(r[1]);
}

// Turns a sum of amplitudes into a motor value on a logarithmic scale, limited to 0..maximum. With
// reference 1 and maximum 1, a sum of 1 gives 1, 0.5 gives about 0.7, and 0.1 gives 1 + log10(0.1)
// = 0.
float VibrationAI::motorValue(float sum, const char* reference, const char* maximum) {
    const float ref = Finite(GetVariable(S(reference)));
    const float max = Finite(GetVariable(S(maximum)));
    // Checked first because the reference is the divisor below.
    if (!(ref > 0.0f)) {
        // insert reports true just for a name not yet in the set, so the log gets one line per
        // motor variable instead of one per frame.
        if (mWarnedReferences.insert(reference).second) {
            OVXX::log.warning(S("[FEEDBACK] VibrationAI: "), S(reference), S(" must be above 0, the motor stays at 0"));
        }
        return 0.0f;
    }
    const float ratio = sum / ref;
    // log10 of 0 and below clamps to the lower bound.
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
        return 0.0f;
    }
    const float value = (ref + std::log10(ratio)) * max;
    // Overlapping effects can push the sum above the reference, and the logarithm goes negative
    // for small sums; both ends are cut off here.
    return value < 0.0f ? 0.0f : value > max ? max : value;
}

// Takes raw effect sums and scales them. Values that are already motor values go straight to
// setMotorsAmplitude.
void VibrationAI::applyMotorsAmplitude(float nLeft, float nRight) {
    setMotorsAmplitude(motorValue(nLeft, "nLeftMotorReference", "nLeftMotorMaxAmplitude"),
                       motorValue(nRight, "nRightMotorReference", "nRightMotorMaxAmplitude"));
}

// The one place that writes to the motors. Both the stored player option and bEnable must be true
// before anything is sent.
void VibrationAI::setMotorsAmplitude(float nLeft, float nRight) {
    const AIVariable dict = peltoSave::getStoredDictionary(S("Configuration"));
    if (!(peltoSave::getStoredBool(dict, S("bVibration")) == B(true)) || !GetVariable(S("bEnable")).IsTrue()) {
        return;
    }
    peltoInput::setVibrations(Index(OVXX::ToCount(GetVariable(S("nPlayerId")))), N(std::isfinite(nLeft) ? nLeft : 0.0f),
                              N(std::isfinite(nRight) ? nRight : 0.0f));
}

// [SECTION] States

int VibrationAI::idle_onEnter() {
    return 0;
}

int VibrationAI::idle_onLoop() {
    return 0;
}

// Starts the mixing from silent motors, which also cuts off a sample rumble begun in idle.
int VibrationAI::idle_onLeave() {
    setMotorsAmplitude(0.0f, 0.0f);
    return 0;
}

int VibrationAI::inVibration_onEnter() {
    return 0;
}

// Runs one frame of the mixer: ages the blasts, adds the constant effects and writes the motors.
// Time passes for blasts in this state alone, which is why they stand still during a pause.
int VibrationAI::inVibration_onLoop() {
    const float dt = Finite(application.getLastFrameTime());
    float left = 0.0f;
    float right = 0.0f;
    const AIVariable running = GetVariable(S("tCurrentBlastEffectsIndex"));
    for (int p = 0; p < Count(running);) {
        const BlastAmplitudes b = updateBlastEffect(OVXX::ToCount(table.getAt(running, Index(p))), dt);
        if (b.ended) {
            // p stays where it is, since the next entry has moved into this position: removing
            // position 1 from 0, 4, 8 leaves 0, 8, and 8 is read next.
            removeBlastEffectAt(p);
        } else {
            left += b.left;
            right += b.right;
            ++p;
        }
    }
    const AIVariable map = GetVariable(S("htCurrentConstantEffectIndexMap"));
    const int constants = OVXX::ToCount(hashtable.getSize(map));
    for (int k = 0; k < constants; ++k) {
        float l = 0.0f;
        float r = 0.0f;
        getConstantEffectAmplitudes(OVXX::ToCount(hashtable.get(map, hashtable.getKeyAt(map, Index(k)))), l, r);
        left += l;
        right += r;
    }
    // Comes before the idle test, so the frame in which the last effect ends still writes its sums
    // of 0.
    applyMotorsAmplitude(left, right);
    if (constants + Count(running) == 0) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// The motors are written by the loop, which no longer runs after this state; without the zeros the
// last values would stay on.
int VibrationAI::inVibration_onLeave() {
    setMotorsAmplitude(0.0f, 0.0f);
    return 0;
}

// [SECTION] Handlers

int VibrationAI::onInit(int, const AIVariable*) {
    initEffectTables();
    return 0;
}

// (nPlayerId), counted from 0
int VibrationAI::onInitPlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable n = Arg(argumentCount, arguments, 0);
    SetVariable(S("nPlayerId"), n);
    // Rumble is enabled just for a player whose input is a pad.
    SetVariable(S("bEnable"), B(peltoInput::getInput(n)[0] == peltoInput::kInputPad));
    return 0;
}

// Lifts the block set by onGameOver, so effects are accepted and started again.
int VibrationAI::onStart(int, const AIVariable*) {
    SetVariable(S("bGameOver"), B(false));
    SetVariable(S("bInPause"), B(false));
    return 0;
}

// In inVibration the next loop finds nothing running and asks for idle by itself.
int VibrationAI::onReset(int, const AIVariable*) {
    stopAllEffects();
    return 0;
}

int VibrationAI::onGameOver(int, const AIVariable*) {
    SetVariable(S("bGameOver"), B(true));
    // Setting the pause flag as well keeps the add handlers from asking for inVibration until
    // onStart clears it.
    SetVariable(S("bInPause"), B(true));
    stopAllEffects();
    SendStateChange(S("idle"));
    return 0;
}

// (bPause)
int VibrationAI::onSetPause(int argumentCount, const AIVariable* arguments) {
    // After the game is over a late unpause must not clear bInPause, so the event is ignored.
    if (GetVariable(S("bGameOver")).IsTrue()) {
        return 0;
    }
    const bool pause = Arg(argumentCount, arguments, 0).IsTrue();
    SetVariable(S("bInPause"), B(pause));
    // Pausing keeps the effects in their records: a blast with 0.4 s left still has 0.4 s when
    // play resumes.
    if (pause) {
        SendStateChange(S("idle"));
    } else if (runningCount() > 0) {
        SendStateChange(S("inVibration"));
    }
    return 0;
}

// (nLeft, nRight, nDuration)
int VibrationAI::onAddBlastEffect(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bGameOver")).IsTrue()) {
        addBlastEffect(Finite(Arg(argumentCount, arguments, 0)), Finite(Arg(argumentCount, arguments, 1)),
                       Finite(Arg(argumentCount, arguments, 2)));
    }
    if (!GetVariable(S("bInPause")).IsTrue()) {
        SendStateChange(S("inVibration"));
    }
    return 0;
}

// (sName, nLeft, nRight)
int VibrationAI::onAddConstantEffect(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    // A name in use keeps its running effect and amplitudes; onChangeConstantEffectForce is the
    // way to alter them.
    if (hashtable.contains(GetVariable(S("htCurrentConstantEffectIndexMap")), name).IsTrue()) {
        OVXX::log.warning(
            S("[FEEDBACK] VibrationAI.onAddConstantEffect: there is already an constant effect with the name "), name);
    } else if (!GetVariable(S("bGameOver")).IsTrue()) {
        addConstantEffect(name, Finite(Arg(argumentCount, arguments, 1)), Finite(Arg(argumentCount, arguments, 2)));
    }
    if (!GetVariable(S("bInPause")).IsTrue()) {
        SendStateChange(S("inVibration"));
    }
    return 0;
}

// (sName, nLeft, nRight)
int VibrationAI::onChangeConstantEffectForce(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable left = Arg(argumentCount, arguments, 1);
    const AIVariable right = Arg(argumentCount, arguments, 2);
    const AIVariable s = hashtable.get(GetVariable(S("htCurrentConstantEffectIndexMap")), name);
    if (s.type == AIVariable::kTypeNil) {
        SendEvent(S("onAddConstantEffect"), name, left, right);
        return 0;
    }
    // Both amplitudes are replaced; the mixer picks them up in its next frame.
    table.setRangeAt(GetVariable(S("tConstantEffectsData")), s, N(Finite(left)), N(Finite(right)));
    return 0;
}

// (sName)
int VibrationAI::onStopConstantEffect(int argumentCount, const AIVariable* arguments) {
    removeConstantEffect(Arg(argumentCount, arguments, 0));
    // Blasts or other constant effects may still be running, so idle is requested just when this
    // was the last one.
    if (runningCount() == 0) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// (bOn): a one-second sample rumble when switched on.
int VibrationAI::onSetVibrationOptionOn(int argumentCount, const AIVariable* arguments) {
    if (Arg(argumentCount, arguments, 0).IsTrue()) {
        // These are finished motor values and skip the scaling of motorValue.
        setMotorsAmplitude(0.5f, 0.3f);
        // The delayed event comes back with false and takes the other branch, which silences the
        // motors; in idle no loop would do it.
        PostEvent(N(1.0f), S("onSetVibrationOptionOn"), B(false));
    } else {
        setMotorsAmplitude(0.0f, 0.0f);
    }
    return 0;
}
