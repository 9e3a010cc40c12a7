// The music family: a scene's music player (play by index or name with a
// cross-fade, stop, volume fades, pause, progress). The scene's update
// drives the fades.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The number of the argument (nil reads 0); false, reported, when it is
// NaN or infinite.
bool Finite(const ScriptAPIArguments& args, u32 index, float* out) {
    *out = args.Number(index);
    // The value is stored before it is tested, so on false the caller's variable holds the NaN or
    // infinity. Callers must leave without using it.
    if (!std::isfinite(*out)) {
        args.Report(index, ScriptAPI::BadArgument::kNotFinite);
        return false;
    }
    return true;
}

SceneMusicPlayer* Player(const ScriptAPIArguments& args) {
    // Argument 0 has to be a scene handle. A wrong handle and a scene without a player both end as
    // null, which the functions below treat as nothing to do.
    const Scene* scene = args.ObjectOf<Scene>(0, AIModelManager::kHandleScene);
    return scene != nullptr ? scene->GetMusicPlayer() : nullptr;
}

// The list index as the player takes it: indexes past the signed range
// name no music (a stop), as -1 does.
i32 MusicIndex(u32 index) {
    // 2147483647 passes unchanged, while 2147483648 and above become -1. A plain cast would turn
    // such numbers into other negative indexes.
    return index > static_cast<u32>(INT32_MAX) ? -1 : static_cast<i32>(index);
}

}  // namespace

i32 AIAPI::music::play(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::music_play, argc, arguments);
    SceneMusicPlayer* player = Player(args);
    float fade = 0.0f;
    float start = 0.0f;
    // The start position counts only when exactly four arguments are given.
    if (player == nullptr || !Finite(args, 2, &fade) || (argc == 4 && !Finite(args, 3, &start))) {
        return 0;
    }
    // With three or five arguments the start position is 0, and a fourth value is then not even
    // checked. The index itself isn't compared with the scene's list here; that is left to the
    // player.
    player->Play(MusicIndex(args.Unsigned(1)), fade, argc == 4 ? start : 0.0f);
    return 0;
}

// Stopping is a play of index -1, so it goes through the same cross-fade as a change of music. A
// nil fade reads as 0.
i32 AIAPI::music::stop(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::music_stop, argc, arguments);
    SceneMusicPlayer* player = Player(args);
    float fade = 0.0f;
    if (player != nullptr && Finite(args, 1, &fade)) {
        player->Play(-1, fade, 0.0f);
    }
    return 0;
}

i32 AIAPI::music::setVolume(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::music_setVolume, argc, arguments);
    SceneMusicPlayer* player = Player(args);
    float volume = 0.0f;
    float fade = 0.0f;
    // Both numbers are checked before the player is touched, so a bad fade leaves the volume as it
    // was. The checks run in order: when the volume fails, the fade is not looked at or reported.
    if (player != nullptr && Finite(args, 1, &volume) && Finite(args, 2, &fade)) {
        player->SetVolume(volume, fade);
    }
    return 0;
}

i32 AIAPI::music::getPlaybackProgress(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::music_getPlaybackProgress, argc, arguments);
    ScriptAPIResults out(results);
    const SceneMusicPlayer* player = Player(args);
    out.Number(player != nullptr ? player->GetPlaybackProgress() : 0.0f);
    return out.Done();
}

// Answers true when the music was found or when the name is missing or empty, which stops the
// current music. The fade is checked before the name, so a non-finite fade refuses even the stop.
i32 AIAPI::music::playByName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::music_playByName, argc, arguments);
    ScriptAPIResults out(results);
    SceneMusicPlayer* player = Player(args);
    float fade = 0.0f;
    if (player == nullptr || !Finite(args, 2, &fade)) {
        out.Boolean(false);
        return out.Done();
    }
    const char* name = args.Text(1);
    if (name == nullptr || name[0] == '\0') {
        player->Play(-1, fade, 0.0f);
        out.Boolean(true);
        return out.Done();
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    // The name is resolved relative to the model of the running script, or with a null model when
    // none runs. The temporary WrappedString lives until the end of this statement, long enough
    // for the call to read its text.
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    Resource* music = factory != nullptr ? factory->GetResource(SNDMusic::kType, resolved) : nullptr;
    if (music != nullptr) {
        // The cast relies on the resource having been requested as SNDMusic::kType. The player
        // must get the music before Release gives up this function's reference, since releasing
        // first could free it while the pointer is still needed.
        player->PlayMusic(static_cast<SNDMusic*>(music), fade, 0.0f);
        music->Release();
    }
    // Only the pointer's value is compared, which is fine after the release. True means the
    // resource was found; what PlayMusic did with it isn't reported.
    out.Boolean(music != nullptr);
    return out.Done();
}

i32 AIAPI::music::pause(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::music_pause, argc, arguments);
    if (SceneMusicPlayer* player = Player(args)) {
        player->SetPaused(true);
    }
    return 0;
}

i32 AIAPI::music::resume(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::music_resume, argc, arguments);
    if (SceneMusicPlayer* player = Player(args)) {
        player->SetPaused(false);
    }
    return 0;
}
