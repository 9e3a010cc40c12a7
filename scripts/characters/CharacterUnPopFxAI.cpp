// CharacterUnPopFxAI: one pooled un-pop effect.

#include "characters/CharacterUnPopFxAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::group;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::shape;

namespace {

using namespace model_helpers;

// The cycle's fraction at which the particles restart.
constexpr float kParticlesAt = 0.6f;

// The start time and the elapsed time both come from here. They have to share one clock, or the
// cycle fraction in Running_onLoop would be meaningless.
AIVariable Now() {
    return korvaGame::getElapsedInGameTime(B(true), B(true));
}

}  // namespace

// A play runs Idle, Running, RunningParticles and back to Idle. The slot goes back to the manager
// on leaving RunningParticles, or from onReset when the play is cut short in Running.
const OVXX::StateDescriptor* CharacterUnPopFxAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {OVXX_STATE_ENTRY(CharacterUnPopFxAI, Idle),
                                                        OVXX_STATE_ENTRY(CharacterUnPopFxAI, Running),
                                                        OVXX_STATE_ENTRY(CharacterUnPopFxAI, RunningParticles),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CharacterUnPopFxAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {OVXX_HANDLER_ENTRY(CharacterUnPopFxAI, onInit),
                                                            OVXX_HANDLER_ENTRY(CharacterUnPopFxAI, onReset),
                                                            OVXX_HANDLER_ENTRY(CharacterUnPopFxAI, onStart),
                                                            OVXX_HANDLER_ENTRY(CharacterUnPopFxAI, onSetIndex),
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CharacterUnPopFxAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"hShape", kObject},     {"hManager", kObject},     {"bIsSpecial", kBoolean},          {"nFrequency", kNumber},
        {"nStartTime", kNumber}, {"nIndexInPool", kNumber}, {"bParticlesActivated", kBoolean}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterUnPopFxAI)

AIVariable CharacterUnPopFxAI::Var(const char* name) {
    return GetVariable(S(name));
}

void CharacterUnPopFxAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

int CharacterUnPopFxAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    object.setVisible(self, B(false));
    // The mesh is the first sub-object of the first sub-object. It is looked up once here because
    // Running_onLoop scrolls its effect map on each pass.
    Set("hShape", group.getSubObjectAt(group.getSubObjectAt(self, N(0.0f)), N(0.0f)));
    return 0;
}

// (nIndex, hManager, bIsSpecial)
int CharacterUnPopFxAI::onSetIndex(int count, const AIVariable* arguments) {
    // The index is not used here; it is sent back unchanged with the finish event so that the
    // manager knows which slot is free.
    Set("nIndexInPool", Arg(count, arguments, 0));
    Set("hManager", Arg(count, arguments, 1));
    Set("bIsSpecial", B(Arg(count, arguments, 2).IsTrue()));
    return 0;
}

int CharacterUnPopFxAI::onStart(int, const AIVariable*) {
    SendStateChange(S("Running"));
    return 0;
}

// The game's restart: a play still running ends at once, hidden and its
// particles gone, and its slot is handed back as at the play's own end.
int CharacterUnPopFxAI::onReset(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const AIVariable state = object.getAIState(self, S("CharacterUnPopFxAI"));
    // An idle effect holds no slot, so nothing is handed back for it. A state that is not a string
    // means there is no current state to end.
    if (state.type != AIVariable::kTypeString || state == "Idle") {
        return 0;
    }
    sfx.stopAllParticleEmitters(self);
    object.setVisible(self, B(false));
    // Leaving RunningParticles hands the slot back itself.
    if (state == "Running") {
        // Running_onLeave does nothing, so a play cut short in Running has to report its slot
        // here. The flag picks the event for the pool the effect belongs to.
        const bool special = Var("bIsSpecial").IsTrue();
        object.sendEvent(Var("hManager"), S("CharacterFxManager"),
                         S(special ? "onFinishSpecialUnPopFx" : "onFinishUnPopFx"), Var("nIndexInPool"));
    }
    SendStateChange(S("Idle"));
    return 0;
}

int CharacterUnPopFxAI::Idle_onEnter() {
    return 0;
}

int CharacterUnPopFxAI::Idle_onLoop() {
    return 0;
}

int CharacterUnPopFxAI::Idle_onLeave() {
    return 0;
}

// The object is used again for later plays, so the start time and the particle flag are set anew
// each time; an old flag would keep the particles from restarting.
int CharacterUnPopFxAI::Running_onEnter() {
    object.setVisible(GetLinkedObject(), B(true));
    Set("nStartTime", Now());
    Set("bParticlesActivated", B(false));
    return 0;
}

// The cycle p = nFrequency x elapsed: the particles restart at 0.6, the
// effect map scrolls along U until 1.
int CharacterUnPopFxAI::Running_onLoop() {
    const AIVariable self = GetLinkedObject();
    const AIVariable frequency = Var("nFrequency");
    if (frequency.type != AIVariable::kTypeNumber || !std::isfinite(frequency.GetNumber()) ||
        frequency.GetNumber() <= 0.0f) {
        OVXX::log.error(S("[CHARACTER] CharacterUnPopFxAI: nFrequency is not a positive number, the effect ends"));
        // The play ends through RunningParticles and not straight to Idle, because leaving that
        // state is what hides the object and returns the slot.
        SendStateChange(S("RunningParticles"));
        return 0;
    }
    // With a frequency of 2, p reaches 0.6 after 0.3 seconds and 1 after 0.5.
    const float p = frequency.GetNumber() * (Now().ToNumber() - Var("nStartTime").ToNumber());
    // The flag limits the restart to once per play. This test stands before the one for the end,
    // so a long frame that takes p from 0.5 to 1.2 still starts the particles.
    if (p >= kParticlesAt && !Var("bParticlesActivated").IsTrue()) {
        sfx.stopAllParticleEmitters(self);
        sfx.startAllParticleEmitters(self);
        Set("bParticlesActivated", B(true));
    }
    if (p >= 1.0f) {
        SendStateChange(S("RunningParticles"));
        // Returning here keeps the scroll offset below 1, so the map does not begin a second
        // round.
        return 0;
    }
    shape.setMeshSubsetMaterialEffectMap0UVOffset(Var("hShape"), N(0.0f), N(p), N(0.0f));
    return 0;
}

// Stays empty because the play normally goes on to RunningParticles; handing the slot back here as
// well would report it twice.
int CharacterUnPopFxAI::Running_onLeave() {
    return 0;
}

int CharacterUnPopFxAI::RunningParticles_onEnter() {
    return 0;
}

// Over once emitter 0 holds no live particle; an object without emitters
// reads 0 and ends at once.
int CharacterUnPopFxAI::RunningParticles_onLoop() {
    if (sfx.getParticleEmitterAliveParticleCountAt(GetLinkedObject(), N(0.0f)) == 0.0f) {
        SendStateChange(S("Idle"));
    }
    return 0;
}

// The common end of a play, reached when the particles have died or when onReset asks for Idle.
// The effect is stopped and hidden before the manager hears that the slot is free, so a new play
// does not start on a visible one.
int CharacterUnPopFxAI::RunningParticles_onLeave() {
    const AIVariable self = GetLinkedObject();
    sfx.stopAllParticleEmitters(self);
    object.setVisible(self, B(false));
    const bool special = Var("bIsSpecial").IsTrue();
    object.sendEvent(Var("hManager"), S("CharacterFxManager"),
                     S(special ? "onFinishSpecialUnPopFx" : "onFinishUnPopFx"), Var("nIndexInPool"));
    return 0;
}
