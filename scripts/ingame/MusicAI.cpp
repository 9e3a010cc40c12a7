// MusicAI: music and interface sounds of the main user.
//
// [SECTION] Tables
// [SECTION] Sound index
// [SECTION] Music
// [SECTION] Interface sounds
// [SECTION] Handlers

#include "ingame/MusicAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

// The sounds of "SoundBank_FX_MainUserSounds", in bank order.
constexpr const char* kSoundNames[] = {"PartyBegin",         "NewWave",         "EndlessFinish",   "EndlessFinishLoop",
                                       "MissionWin",         "MissionWinLoop",  "MissionLoose",    "MissionLooseLoop",
                                       "MiniGameAlert",      "MiniGameSuccess", "MiniGameLoose",   "NewHighScore",
                                       "StartAtmosphere01",  "ToAtmosphere01",  "ToAtmosphere02",  "ToAtmosphere03",
                                       "Menu_Select",        "Menu_Move",       "Menu_Transition", "Multiplier",
                                       "MultiplierSubtitle", "ScoreAnimation",  "StartButton"};

constexpr const char* kNoScene = "Error user 0 hasn't any scene -> MusicAI";
// The fallback when no volume is stored. Volumes run on a 0 to 1 scale here: playInterfaceSound
// multiplies by 255, so 0.7 becomes 178.5 for the HUD.
constexpr float kDefaultVolume = 0.7f;
constexpr float kTrackFade = 2.0f;

// Tracks of the scene's music list.
constexpr float kTrackMenu = 0.0f;
constexpr float kTrackGameOver = 1.0f;
// The day track is also the base of the atmosphere levels: switchAtmosphere adds 2 to a level, so
// level 0 is this track. Moving it in the scene's list means changing that offset too.
constexpr float kTrackDay = 2.0f;
constexpr float kTrackNight = 6.0f;
constexpr float kTrackHarborDay = 7.0f;
constexpr float kTrackHarborNight = 8.0f;

AIVariable MainUser() {
    return OVXX::application.getUserAt(N(0.0f));
}

// The stored volume of that name ("Configuration"), nil when none.
AIVariable StoredVolume(const char* name) {
    const AIVariable configuration = peltoSave::getStoredDictionary(S("Configuration"));
    return peltoSave::getStoredNumber(configuration, S(name));
}

// The script's comparisons: false unless both sides are numbers (a nil
// threshold or a NaN count never passes).
bool AtMost(const AIVariable& a, const AIVariable& b) {
    return a.type == AIVariable::kTypeNumber && b.type == AIVariable::kTypeNumber && a.GetNumber() <= b.GetNumber();
}

bool Above(const AIVariable& a, const AIVariable& b) {
    return a.type == AIVariable::kTypeNumber && b.type == AIVariable::kTypeNumber && a.GetNumber() > b.GetNumber();
}

// Nil and false fade times are 2 s.
AIVariable FadeTime(const AIVariable& nFadeTime) {
    return nFadeTime.IsTrue() ? nFadeTime : N(kTrackFade);
}

}  // namespace

// [SECTION] Tables

#define MUS_HANDLER(name) OVXX_HANDLER_ENTRY(MusicAI, name)

const OVXX::StateDescriptor* MusicAI::GetStates() {
    // The single empty entry ends the list, so the model has no states and works through its
    // handlers alone.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MusicAI::GetHandlers() {
    // Handlers are found by name, and the entry with an empty name ends the table, so new handlers
    // go before it.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        MUS_HANDLER(onStart),          MUS_HANDLER(onFadeSound),        MUS_HANDLER(onPlayMusic),
        MUS_HANDLER(onPlaySound),      MUS_HANDLER(onSetVolume),        MUS_HANDLER(onStopMusic),
        MUS_HANDLER(onStopSound),      MUS_HANDLER(onLeavePause),       MUS_HANDLER(onPauseMusic),
        MUS_HANDLER(onResumeMusic),    MUS_HANDLER(onGameIsPaused),     MUS_HANDLER(onLaunchInGame),
        MUS_HANDLER(onLaunchBoatGame), MUS_HANDLER(onUpdateAtmosphere), {"", nullptr}};
    return kHandlers;
}

#undef MUS_HANDLER

const OVXX::VariableDescriptor* MusicAI::GetVariables() {
    // The names must match the strings given to GetVariable and SetVariable. The methods below
    // read nFadeTime, nPauseVolume, tNextAtmos and tPreviousAtmos but never assign them.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nPlayer", kNumber},
                                                              {"bIsNight", kBoolean},
                                                              {"bIsHarbor", kBoolean},
                                                              {"nFadeTime", kNumber},
                                                              {"tNextAtmos", kTable},
                                                              {"htSoundIndex", kHashtable},
                                                              {"nPauseVolume", kNumber},
                                                              {"tPausedSound", kTable},
                                                              {"tPreviousAtmos", kTable},
                                                              {"nAtmosphereLaunch", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(MusicAI)

// [SECTION] Sound index

void MusicAI::buildSoundIndex() {
    // No SetVariable follows the filling, so the code relies on GetVariable giving access to the
    // stored hashtable itself.
    const AIVariable index = GetVariable(S("htSoundIndex"));
    // Emptied first so that a repeated onStart rebuilds the index instead of adding the same names
    // again.
    hashtable.empty(index);
    float at = 0.0f;
    for (const char* name : kSoundNames) {
        // The position in kSoundNames becomes the HUD sound index: "PartyBegin" is 0,
        // "Menu_Select" is 16 and "StartButton" is 22. Reordering the array without the bank would
        // make names play other sounds.
        hashtable.add(index, S(name), N(at));
        at += 1.0f;
    }
}

// [SECTION] Music

void MusicAI::playMusic(const AIVariable& nTrack) {
    // The volume is read from storage at each call, so a changed setting applies to the next track
    // without any cached copy to refresh.
    AIVariable volume = StoredVolume("nVolumeMusic");
    if (volume.type == AIVariable::kTypeNil) {
        volume = N(kDefaultVolume);
    }
    // A stored volume of 0 means the track is not started at all, rather than started silently.
    // Track -1 is the "no track" value that onPlayMusic passes for an unknown state; music already
    // playing is left alone.
    if (volume == 0.0f || nTrack == -1.0f) {
        return;
    }
    const AIVariable scene = OVXX::user.getScene(MainUser());
    if (scene.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(kNoScene));
        return;
    }
    OVXX::music.play(scene, nTrack, N(kTrackFade));
    OVXX::music.setVolume(scene, volume, N(kTrackFade));
}

void MusicAI::stopMusic(const AIVariable& nFadeTime) {
    // Goes through nPlayer, which onStart sets to 0, so this is the same user that MainUser
    // returns. Without a scene the call does nothing and, unlike playMusic, logs nothing.
    const AIVariable scene = OVXX::user.getScene(OVXX::application.getUserAt(GetVariable(S("nPlayer"))));
    if (scene.type != AIVariable::kTypeNil) {
        OVXX::music.stop(scene, FadeTime(nFadeTime));
    }
}

void MusicAI::pauseMusic(const AIVariable& nFadeTime) {
    const AIVariable scene = OVXX::user.getScene(OVXX::application.getUserAt(GetVariable(S("nPlayer"))));
    if (scene.type != AIVariable::kTypeNil) {
        OVXX::music.pause(scene, FadeTime(nFadeTime));
    }
}

void MusicAI::resumeMusic(const AIVariable& nFadeTime) {
    const AIVariable scene = OVXX::user.getScene(OVXX::application.getUserAt(GetVariable(S("nPlayer"))));
    if (scene.type != AIVariable::kTypeNil) {
        OVXX::music.resume(scene, FadeTime(nFadeTime));
    }
}

void MusicAI::switchAtmosphere(const AIVariable& nLevel) {
    // The nil fade time becomes 2 s in FadeTime, the same length playMusic uses, so both fades
    // match.
    stopMusic(kNil);
    // Level 0 gives track 2 and level 3 gives track 5. With a stored volume of 0 the old track is
    // still stopped but no new one starts.
    playMusic(nLevel + 2.0f);
}

// [SECTION] Interface sounds

void MusicAI::playInterfaceSound(const AIVariable& nIndex, const AIVariable& bLoop) {
    AIVariable volume = StoredVolume("nVolumeSFX");
    if (volume.type == AIVariable::kTypeNil) {
        volume = N(kDefaultVolume);
    }
    if (volume == 0.0f || nIndex == -1.0f) {
        return;
    }
    const AIVariable user = MainUser();
    // Stopping the same index first makes a repeated request restart the sound. Other sounds keep
    // playing.
    OVXX::hud.stopSound(user, nIndex);
    OVXX::hud.playSound(user, nIndex, volume * 255.0f, bLoop);
}

void MusicAI::stopInterfaceSound(const AIVariable& nIndex) {
    OVXX::hud.stopSound(MainUser(), nIndex);
}

// [SECTION] Handlers

int MusicAI::onLaunchInGame(int argumentCount, const AIVariable* arguments) {
    // A boolean variable cannot hold nil: a nil flag is stored as false,
    // which the music choice reads the same way.
    SetVariable(S("bIsNight"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    // A new game starts again from the lowest atmosphere level, so onUpdateAtmosphere compares
    // against the first thresholds.
    SetVariable(S("nAtmosphereLaunch"), N(0.0f));
    return 0;
}

int MusicAI::onLaunchBoatGame(int argumentCount, const AIVariable* arguments) {
    // While this flag is set, onUpdateAtmosphere returns at once, so the harbor track is not
    // replaced by an atmosphere track. The flag stays set until this handler runs again with a
    // false argument.
    SetVariable(S("bIsHarbor"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

int MusicAI::onStart(int, const AIVariable*) {
    SetVariable(S("nPlayer"), N(0.0f));
    SetVariable(S("nAtmosphereLaunch"), N(0.0f));
    // The indices built on the next line are positions in this bank, so the two belong together.
    OVXX::hud.setSoundBank(MainUser(), S("SoundBank_FX_MainUserSounds"));
    buildSoundIndex();
    const AIVariable paused = GetVariable(S("tPausedSound"));
    const float count = hashtable.getSize(GetVariable(S("htSoundIndex"))).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        // One false entry per sound, so onGameIsPaused has a slot to write for every index and
        // onLeavePause resumes nothing before a first pause.
        table.add(paused, B(false));
    }
    return 0;
}

int MusicAI::onPlayMusic(int argumentCount, const AIVariable* arguments) {
    // Numbers compare by their "%g" text.
    const AIVariable state = Arg(argumentCount, arguments, 0);
    // Only the "InGame" and "Harbor" states depend on the night flag; the menu and game over
    // tracks are the same day and night.
    const bool night = GetVariable(S("bIsNight")).IsTrue();
    if (state == "Menu") {
        playMusic(N(kTrackMenu));
    } else if (state == "InGame") {
        playMusic(N(night ? kTrackNight : kTrackDay));
    } else if (state == "Harbor") {
        playMusic(N(night ? kTrackHarborNight : kTrackHarborDay));
    } else if (state == "GameOver") {
        playMusic(N(kTrackGameOver));
    } else {
        OVXX::log.warning(S("Error with the game state in MusicAI"));
        // With -1 playMusic returns early, so an unknown state keeps the current music.
        playMusic(N(-1.0f));
    }
    return 0;
}

int MusicAI::onStopMusic(int argumentCount, const AIVariable* arguments) {
    stopMusic(Arg(argumentCount, arguments, 0));
    return 0;
}

int MusicAI::onPauseMusic(int argumentCount, const AIVariable* arguments) {
    pauseMusic(Arg(argumentCount, arguments, 0));
    return 0;
}

int MusicAI::onResumeMusic(int argumentCount, const AIVariable* arguments) {
    resumeMusic(Arg(argumentCount, arguments, 0));
    return 0;
}

// Moves the atmosphere by at most one level per call, by comparing the count with two threshold
// tables. A jump past several thresholds therefore takes several calls to catch up.
int MusicAI::onUpdateAtmosphere(int argumentCount, const AIVariable* arguments) {
    if (GetVariable(S("bIsHarbor")).IsTrue()) {
        return 0;
    }
    const AIVariable count = Arg(argumentCount, arguments, 0);
    const AIVariable current = GetVariable(S("nAtmosphereLaunch"));
    const float level = current.ToNumber();
    const float levels = table.getSize(GetVariable(S("tNextAtmos"))).ToNumber();
    // Entry i of both tables describes the border between levels i and i + 1: tNextAtmos[i] to go
    // up, tPreviousAtmos[i] to come down. If these were 10 and 6 for i = 0, a count of 11 would
    // raise level 0 to 1, and level 1 would hold until the count fell to 6. The gap stops the
    // music from flipping around one value. Level 0 has no lower border, so the table is not read
    // at -1.
    const AIVariable falling = level > 0.0f ? table.getAt(GetVariable(S("tPreviousAtmos")), N(level - 1.0f)) : N(0.0f);
    const AIVariable rising = table.getAt(GetVariable(S("tNextAtmos")), current);
    float next = level;
    // Falling is tested first and wins if both conditions hold. Level 0 never falls, and the last
    // level, levels - 1, never rises.
    if (level != 0.0f && AtMost(count, falling)) {
        next = level - 1.0f;
    } else if (Above(count, rising) && level < levels - 1.0f) {
        next = level + 1.0f;
    }
    if (next < 0.0f || next > levels) {
        OVXX::log.warning(S("Error in MusicAI, -> onUpdateAtmosphere"));
    }
    // Without this return each update would stop and restart the track already playing.
    if (next == level) {
        return 0;
    }
    switchAtmosphere(N(next));
    SetVariable(S("nAtmosphereLaunch"), N(next));
    return 0;
}

int MusicAI::onSetVolume(int, const AIVariable*) {
    const AIVariable scene = OVXX::user.getScene(MainUser());
    const AIVariable volume = StoredVolume("nVolumeMusic");
    float factor = 1.0f;
    if (OVXX::user.getAIVariable(GetLinkedUser(), S("PauseAI"), S("bIsPaused")).IsTrue()) {
        // nPauseVolume is a percentage: a stored volume of 0.7 with a pause volume of 50 gives
        // 0.35. This keeps a volume change made during a pause at the lowered level.
        factor = GetVariable(S("nPauseVolume")).ToNumber() / 100.0f;
    }
    if (scene.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(kNoScene));
        return 0;
    }
    OVXX::music.setVolume(scene, volume * factor, GetVariable(S("nFadeTime")));
    // A progress of exactly 0 is taken as no music running, for instance because playMusic refused
    // to start at volume 0. Once the volume is raised, the menu track starts here.
    if (OVXX::music.getPlaybackProgress(scene) == 0.0f) {
        playMusic(N(kTrackMenu));
    }
    return 0;
}

int MusicAI::onFadeSound(int, const AIVariable*) {
    const AIVariable scene = OVXX::user.getScene(MainUser());
    AIVariable volume = StoredVolume("nVolumeMusic");
    if (volume.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("[UserSettings] Sauvegarde corrompue! A debugguer"));
        volume = N(100.0f);
    }
    if (scene.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(kNoScene));
        return 0;
    }
    // Brings the music to its stored volume over 2 s, without the pause factor of onSetVolume and
    // without starting a track.
    OVXX::music.setVolume(scene, volume, N(kTrackFade));
    return 0;
}

int MusicAI::onGameIsPaused(int, const AIVariable*) {
    const AIVariable user = GetLinkedUser();
    const AIVariable scene = OVXX::user.getScene(user);
    const AIVariable volume = StoredVolume("nVolumeMusic") * GetVariable(S("nPauseVolume")) / 100.0f;
    OVXX::music.setVolume(scene, volume, GetVariable(S("nFadeTime")));
    const AIVariable paused = GetVariable(S("tPausedSound"));
    const float count = hashtable.getSize(GetVariable(S("htSoundIndex"))).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable playing = OVXX::hud.isSoundPlaying(user, N(i));
        // Every flag is rewritten at each pause, so sounds that were silent are recorded as false
        // and stay silent when onLeavePause runs.
        table.setAt(paused, N(i), playing);
        if (playing.IsTrue()) {
            OVXX::hud.pauseSound(user, N(i));
        }
    }
    return 0;
}

int MusicAI::onLeavePause(int, const AIVariable*) {
    const AIVariable user = GetLinkedUser();
    const AIVariable scene = OVXX::user.getScene(user);
    OVXX::music.setVolume(scene, StoredVolume("nVolumeMusic"), GetVariable(S("nFadeTime")));
    const AIVariable paused = GetVariable(S("tPausedSound"));
    const float count = table.getSize(paused).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        // Resumes just the sounds that onGameIsPaused found playing. The flags are not cleared
        // here, since the next pause overwrites them all.
        if (table.getAt(paused, N(i)).IsTrue()) {
            OVXX::hud.resumeSound(user, N(i));
        }
    }
    return 0;
}

int MusicAI::onPlaySound(int argumentCount, const AIVariable* arguments) {
    // No interface sounds over a full-screen video.
    if (OVXX::user.getAIVariable(GetLinkedUser(), S("VideoManagerAI"), S("bIsVideoLaunched")).IsTrue()) {
        return 0;
    }
    AIVariable index = hashtable.get(GetVariable(S("htSoundIndex")), Arg(argumentCount, arguments, 0));
    if (index.type == AIVariable::kTypeNil) {
        // An unknown name becomes -1, which playInterfaceSound ignores, so a wrong name is silent
        // and leaves no log entry.
        index = N(-1.0f);
    }
    playInterfaceSound(index, B(false));
    return 0;
}

int MusicAI::onStopSound(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    // A nil or false name ends the call before it is used as a hashtable key.
    if (!name.IsTrue()) {
        return 0;
    }
    const AIVariable index = hashtable.get(GetVariable(S("htSoundIndex")), name);
    // Stopping does not look at the stored volume, so a sound can still be stopped after the
    // effects volume was set to 0.
    if (index.type != AIVariable::kTypeNil) {
        stopInterfaceSound(index);
    }
    return 0;
}
