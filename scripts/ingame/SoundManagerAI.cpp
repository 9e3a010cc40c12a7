// SoundManagerAI: the pool of sound-effect emitters of the player's user.
//
// [SECTION] Tables
// [SECTION] Emitters
// [SECTION] States
// [SECTION] Handlers

#include "ingame/SoundManagerAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::sound;
using OVXX::table;

namespace {

using namespace model_helpers;

// Shared by every translateTo call here, so the parked position and the positions given to
// onPlaySound are read in the same space.
constexpr u8 kGlobalSpace = 0;
// Set on each emitter when onStart makes it and again in stopEmitterSound. onPlaySound leaves the
// distance alone, so both places must use the same value.
constexpr float kReferenceDistance = 50.0f;
// The effects volume when none is stored.
constexpr float kDefaultVolume = 0.7f;

// More emitters than this are refused: the pool size is game data.
constexpr float kMaxPoolSize = 1024.0f;

// Moves the emitter to the origin and nothing else: the sound is not stopped and the pool is not
// touched, so the caller does both where needed.
void Park(const AIVariable& hEmitter) {
    OVXX::object.translateTo(hEmitter, N(0.0f), N(0.0f), N(0.0f), kGlobalSpace, N(1.0f));
}

// Tests the type and not the truth value, so sound index 0 or a pitch bound of 0 counts as
// present.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

#define SMA_STATE(name) OVXX_STATE_ENTRY(SoundManagerAI, name)
#define SMA_HANDLER(name) OVXX_HANDLER_ENTRY(SoundManagerAI, name)

const OVXX::StateDescriptor* SoundManagerAI::GetStates() {
    // The caller gets a bare pointer without a count, so the entry with the empty name ends the
    // list. The array is static, which keeps the pointer valid after the return.
    static constexpr OVXX::StateDescriptor kStates[] = {
        SMA_STATE(idle), SMA_STATE(PlayNoLoopSound), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* SoundManagerAI::GetHandlers() {
    // A new handler goes before the entry with the empty name, which has to stay last.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        SMA_HANDLER(onInit),      SMA_HANDLER(onStart),      SMA_HANDLER(onGamePause),    SMA_HANDLER(onPlaySound),
        SMA_HANDLER(onStopSound), SMA_HANDLER(onLeavePause), SMA_HANDLER(onStopAllSound), {"", nullptr}};
    return kHandlers;
}

#undef SMA_STATE
#undef SMA_HANDLER

const OVXX::VariableDescriptor* SoundManagerAI::GetVariables() {
    // The names must match the strings given to GetVariable and SetVariable letter by letter; the
    // compiler does not check them. htActiveSoundIndexPlayed holds the sound index for the keys of
    // both emitter tables.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nPoolSize", kNumber},
                                                              {"bIsGamePaused", kBoolean},
                                                              {"tOnceSoundIndex", kTable},
                                                              {"tSoundEmitterPool", kTable},
                                                              {"bIsTreatOneTimeSound", kBoolean},
                                                              {"htActiveSoundIndexPlayed", kHashtable},
                                                              {"htActiveLoopSoundEmitters", kHashtable},
                                                              {"htActiveOnceSoundEmitters", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(SoundManagerAI)

// [SECTION] Emitters

void SoundManagerAI::stopEmitterSound(const AIVariable& hEmitter, const AIVariable& nSound) {
    sound.stop(hEmitter, nSound);
    // onPlaySound may have switched spatialisation off for this sound, so it is turned on again
    // before the emitter serves another request.
    sound.enableSpatialization(hEmitter, B(true));
    sound.setSpatializationReferenceDistance(hEmitter, N(kReferenceDistance));
}

void SoundManagerAI::startEmitterSound(const AIVariable& hEmitter, const AIVariable& nSound, const AIVariable& bLoop,
                                       const AIVariable& nLowPitch, const AIVariable& nHighPitch) {
    const AIVariable configuration = peltoSave::getStoredDictionary(S("Configuration"));
    AIVariable volume = peltoSave::getStoredNumber(configuration, S("nVolumeSFX"));
    // Only a missing volume takes the default of 0.7. A stored 0 stays 0, so effects turned down
    // to nothing stay silent.
    if (volume.type == AIVariable::kTypeNil) {
        volume = N(kDefaultVolume);
    }
    sound.play(hEmitter, nSound, volume, B(bLoop.IsTrue()), N(1.0f));
    // One bound alone is ignored and the pitch is left as it is. Bounds of 0.9 and 1.1 give a
    // pitch drawn between the two.
    if (Exists(nLowPitch) && Exists(nHighPitch)) {
        sound.setPitch(hEmitter, nSound, OVXX::math.random(nLowPitch, nHighPitch));
    }
    // onPlaySound has already filed the emitter at this point, so a sound requested during a pause
    // is resumed by onLeavePause along with the others.
    if (GetVariable(S("bIsGamePaused")).IsTrue()) {
        sound.pause(hEmitter, nSound);
    }
}

// Serves the loop table and the once table alike, finding each sound index by key. tOnceSoundIndex
// is not touched, so a caller that passes the once table must clear that list as well, as
// onStopAllSound does.
void SoundManagerAI::stopAllEmitters(const AIVariable& htEmitters) {
    if (!Exists(htEmitters)) {
        OVXX::log.error(S("Try to stop all sounds with a nil hashtable"));
        return;
    }
    const AIVariable played = GetVariable(S("htActiveSoundIndexPlayed"));
    const AIVariable pool = GetVariable(S("tSoundEmitterPool"));
    const float size = hashtable.getSize(htEmitters).ToNumber();
    // Counting down means a removal at i shifts only entries that were already visited. With 3
    // entries i runs 2, 1, 0; an empty table starts at -1 and skips the loop.
    for (float i = size - 1.0f; i >= 0.0f; i -= 1.0f) {
        const AIVariable emitter = hashtable.getAt(htEmitters, N(i));
        const AIVariable key = hashtable.getKeyAt(htEmitters, N(i));
        const AIVariable index = hashtable.get(played, key);
        // An entry that lacks its index or its emitter stays in the table, where the check in
        // onStopAllSound can report it.
        if (Exists(index) && Exists(emitter)) {
            stopEmitterSound(emitter, index);
            OVXX::object.translateTo(emitter, N(0.0f), N(0.0f), N(0.0f), kGlobalSpace, N(1.0f));
            table.add(pool, emitter);
            hashtable.remove(played, key);
            hashtable.remove(htEmitters, key);
        } else {
            OVXX::log.message(S("No sound index found"));
        }
    }
}

// The played table is asked first because it covers looping and one-shot sounds; a key without an
// index there changes nothing. Since onPlaySound calls this before filing a key, a key sits in at
// most one of the two emitter tables.
void SoundManagerAI::releaseKey(const AIVariable& sKey) {
    const AIVariable played = GetVariable(S("htActiveSoundIndexPlayed"));
    const AIVariable index = hashtable.get(played, sKey);
    if (!Exists(index)) {
        return;
    }
    const AIVariable loops = GetVariable(S("htActiveLoopSoundEmitters"));
    const AIVariable onces = GetVariable(S("htActiveOnceSoundEmitters"));
    AIVariable emitter = hashtable.get(loops, sKey);
    if (Exists(emitter)) {
        hashtable.remove(loops, sKey);
    } else {
        emitter = hashtable.get(onces, sKey);
        if (Exists(emitter)) {
            // The once indices follow the once entries position by position.
            const AIVariable at = hashtable.getIndex(onces, sKey);
            // The position has to be read before the entry is removed. For a key at position 2,
            // item 2 of tOnceSoundIndex goes, and the later items move down together with the
            // later entries.
            if (at.ToNumber() >= 0.0f) {
                table.removeAt(GetVariable(S("tOnceSoundIndex")), at);
            }
            hashtable.remove(onces, sKey);
        }
    }
    // Done even when neither table held an emitter, so that no index is left behind for a key that
    // plays nothing.
    hashtable.remove(played, sKey);
    if (Exists(emitter)) {
        stopEmitterSound(emitter, index);
        OVXX::object.translateTo(emitter, N(0.0f), N(0.0f), N(0.0f), kGlobalSpace, N(1.0f));
        // Emitters come back at the end and leave from the front, so the one that has been free
        // longest is used next.
        table.add(GetVariable(S("tSoundEmitterPool")), emitter);
    }
}

// Call this after the key has been added to the once table, since nAt is the position the key
// received there.
void SoundManagerAI::addOnceIndex(const AIVariable& nAt, const AIVariable& nSound) {
    const AIVariable indices = GetVariable(S("tOnceSoundIndex"));
    const float at = nAt.ToNumber();
    // A position equal to the size is accepted and inserts at the end. With indices 4, 9 and
    // position 1, sound 7 gives 4, 7, 9. A position of -1 or one past the size falls back to
    // appending.
    if (at >= 0.0f && at <= table.getSize(indices).ToNumber()) {
        table.insertAt(indices, nAt, nSound);
    } else {
        table.add(indices, nSound);
    }
}

// [SECTION] States

int SoundManagerAI::idle_onEnter() {
    return 0;
}

// Looping sounds need no watching: they end through a handler call. The first one-shot makes
// onPlaySound leave this state.
int SoundManagerAI::idle_onLoop() {
    return 0;
}

int SoundManagerAI::idle_onLeave() {
    return 0;
}

int SoundManagerAI::PlayNoLoopSound_onEnter() {
    // While this is true onPlaySound files further one-shots without asking for a state change,
    // and the running loop finds them in the table.
    SetVariable(S("bIsTreatOneTimeSound"), B(true));
    return 0;
}

int SoundManagerAI::PlayNoLoopSound_onLoop() {
    // A paused sound could be taken for a finished one below and lose its emitter before
    // onLeavePause resumes it, so nothing is checked during a pause.
    if (GetVariable(S("bIsGamePaused")).IsTrue()) {
        return 0;
    }
    const AIVariable onces = GetVariable(S("htActiveOnceSoundEmitters"));
    const AIVariable indices = GetVariable(S("tOnceSoundIndex"));
    const AIVariable played = GetVariable(S("htActiveSoundIndexPlayed"));
    const AIVariable pool = GetVariable(S("tSoundEmitterPool"));
    // A removal moves the next entries down while i goes on: the entry
    // that took the freed position is checked on the next frame.
    const float count = hashtable.getSize(onces).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable emitter = hashtable.getAt(onces, N(i));
        // Once entries were removed, i can pass the end of the shorter table, and the missing
        // emitter ends the pass. With two finished sounds, i = 0 removes the first and i = 1 finds
        // nothing; the next frame removes the second and reaches the switch to idle.
        if (!Exists(emitter) || table.isEmpty(indices).IsTrue()) {
            return 0;
        }
        const AIVariable nSound = table.getAt(indices, N(i));
        if (sound.isPlaying(emitter, nSound).IsTrue()) {
            continue;
        }
        // The key is fetched before the removal, which would lose it. The once table and the index
        // list must both drop position i here, or the remaining indices would be paired with the
        // wrong emitters.
        const AIVariable key = hashtable.getKeyAt(onces, N(i));
        hashtable.remove(onces, key);
        hashtable.remove(played, key);
        table.removeAt(indices, N(i));
        // The sound ended by itself, so no stop is needed. The spatialisation may still be off
        // here, which does no harm because onPlaySound sets it on every request.
        Park(emitter);
        table.add(pool, emitter);
    }
    // The table is asked again because count dates from before the removals.
    if (hashtable.isEmpty(onces).IsTrue()) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int SoundManagerAI::PlayNoLoopSound_onLeave() {
    // With the flag down, the next one-shot asks for this state again.
    SetVariable(S("bIsTreatOneTimeSound"), B(false));
    return 0;
}

// [SECTION] Handlers

int SoundManagerAI::onInit(int, const AIVariable*) {
    // Has to run before onStart, which adds its emitters to whatever the pool holds. Emptying the
    // pool afterwards would leave onPlaySound without any.
    table.empty(GetVariable(S("tSoundEmitterPool")));
    table.empty(GetVariable(S("tOnceSoundIndex")));
    hashtable.empty(GetVariable(S("htActiveLoopSoundEmitters")));
    hashtable.empty(GetVariable(S("htActiveOnceSoundEmitters")));
    hashtable.empty(GetVariable(S("htActiveSoundIndexPlayed")));
    SetVariable(S("bIsTreatOneTimeSound"), B(false));
    return 0;
}

int SoundManagerAI::onPlaySound(int argumentCount, const AIVariable* arguments) {
    const AIVariable sObject = Arg(argumentCount, arguments, 0);
    const AIVariable nSound = Arg(argumentCount, arguments, 1);
    const AIVariable bLoop = Arg(argumentCount, arguments, 2);
    AIVariable x = Arg(argumentCount, arguments, 3);
    AIVariable y = Arg(argumentCount, arguments, 4);
    AIVariable z = Arg(argumentCount, arguments, 5);
    const AIVariable nLowPitch = Arg(argumentCount, arguments, 6);
    const AIVariable nHighPitch = Arg(argumentCount, arguments, 7);
    const AIVariable bNoSpatialization = Arg(argumentCount, arguments, 8);

    // The index is padded to two digits: object text "a" and sound 7 give "a07". One object can
    // therefore play different sounds at once, but each only once. onStopSound builds its key in
    // the same way, and the two must stay in step.
    const AIVariable key = AIVariable::Concat(sObject, OVXX::string.format(S("%.2d"), nSound));
    // Released before the pool is tested: when every emitter is busy, replaying an active key
    // frees its own emitter, which then serves this request.
    releaseKey(key);

    const AIVariable pool = GetVariable(S("tSoundEmitterPool"));
    // The request is dropped, not queued. Nothing has been filed yet, so the tables need no
    // undoing.
    if (table.getSize(pool).ToNumber() <= 0.0f) {
        OVXX::log.warning(S("Not Enought sound emitter in the pool"));
        return 0;
    }
    const AIVariable emitter = table.getFirst(pool);
    table.removeFirst(pool);
    if (bLoop.IsTrue()) {
        hashtable.add(GetVariable(S("htActiveLoopSoundEmitters")), key, emitter);
    } else {
        const AIVariable onces = GetVariable(S("htActiveOnceSoundEmitters"));
        hashtable.add(onces, key, emitter);
        // The table decides where a new key lands, so its position can only be asked for after the
        // add.
        addOnceIndex(hashtable.getIndex(onces, key), nSound);
        if (!GetVariable(S("bIsTreatOneTimeSound")).IsTrue()) {
            SendStateChange(S("PlayNoLoopSound"));
        }
    }
    hashtable.add(GetVariable(S("htActiveSoundIndexPlayed")), key, nSound);
    // Only x decides. Without it the sound plays at the origin, and any y or z that was passed is
    // ignored.
    if (!Exists(x)) {
        x = N(0.0f);
        y = N(0.0f);
        z = N(0.0f);
    }
    // Set in both directions, whatever the last user of the emitter left. Spatialisation and
    // position come before the start so that the sound does not begin at the parked position.
    sound.enableSpatialization(emitter, B(!bNoSpatialization.IsTrue()));
    OVXX::object.translateTo(emitter, x, y, z, kGlobalSpace, N(1.0f));
    startEmitterSound(emitter, nSound, bLoop, nLowPitch, nHighPitch);
    return 0;
}

int SoundManagerAI::onStopAllSound(int argumentCount, const AIVariable* arguments) {
    stopAllEmitters(GetVariable(S("htActiveLoopSoundEmitters")));
    stopAllEmitters(GetVariable(S("htActiveOnceSoundEmitters")));
    // stopAllEmitters leaves this list alone, and leftover items would be paired with the next
    // one-shots.
    table.empty(GetVariable(S("tOnceSoundIndex")));
    // A true first argument also gives up the emitters. The pool is emptied only after the stops
    // above have returned them to it, and onPlaySound then refuses requests until onStart fills it
    // again.
    if (Arg(argumentCount, arguments, 0).IsTrue()) {
        SendStateChange(S("idle"));
        table.empty(GetVariable(S("tSoundEmitterPool")));
        if (!hashtable.isEmpty(GetVariable(S("htActiveLoopSoundEmitters"))).IsTrue() ||
            !hashtable.isEmpty(GetVariable(S("htActiveOnceSoundEmitters"))).IsTrue() ||
            !hashtable.isEmpty(GetVariable(S("htActiveSoundIndexPlayed"))).IsTrue()) {
            OVXX::log.warning(S("Hashtable not empty when clean sound"));
        }
    }
    SetVariable(S("bIsTreatOneTimeSound"), B(false));
    // The pause ends here too, otherwise startEmitterSound would pause the next sound as soon as
    // it starts.
    SetVariable(S("bIsGamePaused"), B(false));
    return 0;
}

int SoundManagerAI::onStart(int, const AIVariable*) {
    const AIVariable scene = OVXX::user.getScene(GetLinkedUser());
    if (!Exists(scene)) {
        OVXX::log.warning(S("Error when try to get the scene in soundManagerAI -> onInit"));
    }
    // nPoolSize + 1 emitters: 0 to nPoolSize inclusive.
    float size = GetVariable(S("nPoolSize")).ToNumber();
    if (size > kMaxPoolSize) {
        OVXX::log.error(S("SoundManagerAI: nPoolSize is too large, the pool is cut"));
        size = kMaxPoolSize;
    }
    const AIVariable pool = GetVariable(S("tSoundEmitterPool"));
    // A pool size of 4 gives five emitters, 0 still gives one, and a negative size gives none.
    for (float i = 0.0f; i <= size; i += 1.0f) {
        const AIVariable emitter = peltoResource::createObjectWithAlias(scene, S("RT_Sound_Manager"));
        sound.enableSpatialization(emitter, B(true));
        sound.setSpatializationReferenceDistance(emitter, N(kReferenceDistance));
        table.add(pool, emitter);
    }
    table.empty(GetVariable(S("tOnceSoundIndex")));
    return 0;
}

int SoundManagerAI::onStopSound(int argumentCount, const AIVariable* arguments) {
    const AIVariable nSound = Arg(argumentCount, arguments, 1);
    const AIVariable key = AIVariable::Concat(Arg(argumentCount, arguments, 0), OVXX::string.format(S("%.2d"), nSound));
    const AIVariable loops = GetVariable(S("htActiveLoopSoundEmitters"));
    const AIVariable emitter = hashtable.get(loops, key);
    // Only looping sounds can be stopped here. The key of a one-shot ends in this warning, and
    // that sound plays on to its end.
    if (!Exists(emitter)) {
        AIVariable line = AIVariable::Concat(S("No object found when try to stop sound with nSoundIndex= "), nSound);
        line = AIVariable::Concat(AIVariable::Concat(line, S(" and hashCode = ")), key);
        OVXX::log.warning(line);
        return 0;
    }
    hashtable.remove(loops, key);
    // The key leaves both tables, so a later releaseKey finds nothing and cannot put the same
    // emitter into the pool a second time.
    hashtable.remove(GetVariable(S("htActiveSoundIndexPlayed")), key);
    Park(emitter);
    table.add(GetVariable(S("tSoundEmitterPool")), emitter);
    stopEmitterSound(emitter, nSound);
    return 0;
}

void SoundManagerAI::pauseEmitters(const AIVariable& htEmitters) {
    if (!htEmitters.IsTrue()) {
        OVXX::log.error(S("Try to pause all sounds with a nil hashtable"));
    }
    const AIVariable played = GetVariable(S("htActiveSoundIndexPlayed"));
    const float count = hashtable.getSize(htEmitters).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable emitter = hashtable.getAt(htEmitters, N(i));
        const AIVariable key = hashtable.getKeyAt(htEmitters, N(i));
        // The emitter table does not know which sound is playing, so the index is looked up under
        // the same key.
        sound.pause(emitter, hashtable.get(played, key));
    }
}

void SoundManagerAI::resumeEmitters(const AIVariable& htEmitters) {
    if (!htEmitters.IsTrue()) {
        OVXX::log.error(S("Try to resume all sounds with a nil hashtable"));
    }
    const AIVariable played = GetVariable(S("htActiveSoundIndexPlayed"));
    const float count = hashtable.getSize(htEmitters).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable emitter = hashtable.getAt(htEmitters, N(i));
        const AIVariable key = hashtable.getKeyAt(htEmitters, N(i));
        sound.resume(emitter, hashtable.get(played, key));
    }
}

int SoundManagerAI::onGamePause(int, const AIVariable*) {
    // A repeated pause request returns here, before the sounds are paused again.
    if (GetVariable(S("bIsGamePaused")).IsTrue()) {
        return 0;
    }
    // From now on startEmitterSound pauses new sounds at once, and PlayNoLoopSound stops looking
    // for finished ones.
    SetVariable(S("bIsGamePaused"), B(true));
    pauseEmitters(GetVariable(S("htActiveLoopSoundEmitters")));
    pauseEmitters(GetVariable(S("htActiveOnceSoundEmitters")));
    return 0;
}

int SoundManagerAI::onLeavePause(int, const AIVariable*) {
    // Lowering the flag lets the one-shot watch go on, so the sounds are resumed within the same
    // call, before its next loop.
    SetVariable(S("bIsGamePaused"), B(false));
    resumeEmitters(GetVariable(S("htActiveLoopSoundEmitters")));
    resumeEmitters(GetVariable(S("htActiveOnceSoundEmitters")));
    return 0;
}
