// MusicAI: music and interface sounds of the main user.
//
// [SECTION] Tables
// [SECTION] Sound index
// [SECTION] Handlers

#include "ingame/MusicAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "MusicAI";

// The sounds of "SoundBank_FX_MainUserSounds", in bank order.
constexpr const char* kSoundNames[] = {"PartyBegin",         "NewWave",         "EndlessFinish",   "EndlessFinishLoop",
                                       "MissionWin",         "MissionWinLoop",  "MissionLoose",    "MissionLooseLoop",
                                       "MiniGameAlert",      "MiniGameSuccess", "MiniGameLoose",   "NewHighScore",
                                       "StartAtmosphere01",  "ToAtmosphere01",  "ToAtmosphere02",  "ToAtmosphere03",
                                       "Menu_Select",        "Menu_Move",       "Menu_Transition", "Multiplier",
                                       "MultiplierSubtitle", "ScoreAnimation",  "StartButton"};

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

}  // namespace

// [SECTION] Tables

#define MUS_HANDLER(name) OVXX_HANDLER_ENTRY(MusicAI, name)

const OVXX::StateDescriptor* MusicAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MusicAI::GetHandlers() {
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
    const AIVariable index = GetVariable(S("htSoundIndex"));
    hashtable.empty(index);
    float at = 0.0f;
    for (const char* name : kSoundNames) {
        hashtable.add(index, S(name), N(at));
        at += 1.0f;
    }
}

// [SECTION] Handlers

int MusicAI::onLaunchInGame(int argumentCount, const AIVariable* arguments) {
    // A boolean variable cannot hold nil: a nil flag is stored as false,
    // which the music choice reads the same way.
    SetVariable(S("bIsNight"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    SetVariable(S("nAtmosphereLaunch"), N(0.0f));
    return 0;
}

int MusicAI::onLaunchBoatGame(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bIsHarbor"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

int MusicAI::onStart(int, const AIVariable*) {
    return NotBuilt("onStart");
}

int MusicAI::onPlayMusic(int, const AIVariable*) {
    return NotBuilt("onPlayMusic");
}

int MusicAI::onStopMusic(int, const AIVariable*) {
    return NotBuilt("onStopMusic");
}

int MusicAI::onPauseMusic(int, const AIVariable*) {
    return NotBuilt("onPauseMusic");
}

int MusicAI::onResumeMusic(int, const AIVariable*) {
    return NotBuilt("onResumeMusic");
}

int MusicAI::onPlaySound(int, const AIVariable*) {
    return NotBuilt("onPlaySound");
}

int MusicAI::onStopSound(int, const AIVariable*) {
    return NotBuilt("onStopSound");
}

int MusicAI::onSetVolume(int, const AIVariable*) {
    return NotBuilt("onSetVolume");
}

int MusicAI::onFadeSound(int, const AIVariable*) {
    return NotBuilt("onFadeSound");
}

int MusicAI::onGameIsPaused(int, const AIVariable*) {
    return NotBuilt("onGameIsPaused");
}

int MusicAI::onLeavePause(int, const AIVariable*) {
    return NotBuilt("onLeavePause");
}

int MusicAI::onUpdateAtmosphere(int, const AIVariable*) {
    return NotBuilt("onUpdateAtmosphere");
}
