// VideoManagerAI: full-screen video requests.
//
// [SECTION] Tables
// [SECTION] Playing a video
// [SECTION] States
// [SECTION] Handlers

#include "ingame/VideoManagerAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;

namespace {

using namespace model_helpers;

// Resource type of a movie.
constexpr float kMovieResource = 16.0f;

}  // namespace

// [SECTION] Tables

#define VMA_STATE(name) OVXX_STATE_ENTRY(VideoManagerAI, name)
#define VMA_HANDLER(name) OVXX_HANDLER_ENTRY(VideoManagerAI, name)

const OVXX::StateDescriptor* VideoManagerAI::GetStates() {
    // The entry with the empty name marks the end for a reader that gets only the pointer; new
    // states go before it.
    static constexpr OVXX::StateDescriptor kStates[] = {
        VMA_STATE(idle), VMA_STATE(Playing), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* VideoManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {VMA_HANDLER(onLaunchVideo), {"", nullptr}};
    return kHandlers;
}

#undef VMA_STATE
#undef VMA_HANDLER

const OVXX::VariableDescriptor* VideoManagerAI::GetVariables() {
    // The first three keep the details of the current request for Playing_onLoop. bIsVideoLaunched
    // is the lock that makes onLaunchVideo refuse a second video.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sVideoName", kString},
                                                              {"bIsVideoIntro", kBoolean},
                                                              {"sCallingModelAI", kString},
                                                              {"bIsVideoLaunched", kBoolean},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(VideoManagerAI)

// [SECTION] Playing a video

AIVariable VideoManagerAI::playVideo(const AIVariable& sVideoName) {
    // The result is the engine's answer to the play call, or nil when the system type has no
    // branch or the resource is not referenced. onLaunchVideo treats whatever is not true as a
    // failure.
    const float osType = OVXX::system.getOSType().ToNumber();
    const AIVariable folder =
        AIVariable::Concat(AIVariable::Concat(S("file://"), OVXX::application.getPackDirectory()), S("/Data/Videos/"));
    OVXX::log.message(S("[SplashScreen] Testing OS type."));
    // These types play a movie resource by its bare name, while the two branches further down need
    // the full path of a file.
    if (osType == 1.0f || osType == 3.0f) {
        OVXX::log.message(S("[SplashScreen] We are on a windows system. Testing if the resource is referenced."));
        if (!OVXX::application.isResourceReferenced(sVideoName, N(kMovieResource)).IsTrue()) {
            OVXX::log.message(S("[SplashScreen] The resource is not referenced. The video won't be played."));
            return kNil;
        }
        OVXX::log.message(S("[SplashScreen] The resource is referenced. Playing the video."));
        return OVXX::application.playMovie(sVideoName);
    }
    if (osType == 5.0f) {
        return OVXX::application.playMovieFile(AIVariable::Concat(AIVariable::Concat(folder, sVideoName), S(".wmv")));
    }
    if (osType == 13.0f) {
        return OVXX::application.playMovieFile(AIVariable::Concat(AIVariable::Concat(folder, sVideoName), S(".avi")));
    }
    return kNil;
}

// [SECTION] States

int VideoManagerAI::idle_onEnter() {
    return 0;
}

// Nothing to poll: onLaunchVideo asks for Playing once a video has started.
int VideoManagerAI::idle_onLoop() {
    return 0;
}

int VideoManagerAI::idle_onLeave() {
    return 0;
}

int VideoManagerAI::Playing_onEnter() {
    return 0;
}

int VideoManagerAI::Playing_onLoop() {
    if (OVXX::application.isMoviePlaying().IsTrue()) {
        return 0;
    }
    // Finished or stopped early: both end the video.
    const AIVariable user = GetLinkedUser();
    const AIVariable sVideoName = GetVariable(S("sVideoName"));
    const AIVariable sCallingModel = GetVariable(S("sCallingModelAI"));
    // The calling model is optional. When one was given, it gets the video name back and can tell
    // which request has ended.
    if (sCallingModel.type != AIVariable::kTypeNil) {
        OVXX::user.sendEvent(user, sCallingModel, S("onVideoEnd"), sVideoName);
        AIVariable line = AIVariable::Concat(S("[VIDEO] The video is finished=> Send to user : "), sCallingModel);
        line = AIVariable::Concat(AIVariable::Concat(line, S(" onVideoEnd ")), sVideoName);
        OVXX::log.message(line);
    } else {
        OVXX::log.message(AIVariable::Concat(S("[VIDEO] No AIModel to call after video : "), sVideoName));
    }
    SetVariable(S("sVideoName"), S(""));
    // Opens the lock again; until then onLaunchVideo turns down every request.
    SetVariable(S("bIsVideoLaunched"), B(false));
    // Mirrors onLaunchVideo, which switches InputManager off only for a video that is not an
    // intro. After an intro, neither model is sent an enable event from here.
    if (!GetVariable(S("bIsVideoIntro")).IsTrue()) {
        OVXX::user.sendEvent(user, S("InputManager"), S("onEnable"), B(true));
        OVXX::user.sendEvent(user, S("MenuManagerAI"), S("onEnable"), B(true));
    }
    SendStateChange(S("idle"));
    return 0;
}

int VideoManagerAI::Playing_onLeave() {
    // Undoes the switch-off made in onLaunchVideo. It belongs to leaving the state, so it runs
    // only for a video that really reached Playing.
    peltoSystem::enableBackgroundMusic(B(true));
    return 0;
}

// [SECTION] Handlers

int VideoManagerAI::onLaunchVideo(int argumentCount, const AIVariable* arguments) {
    const AIVariable sVideoName = Arg(argumentCount, arguments, 0);
    const AIVariable sCallingModel = Arg(argumentCount, arguments, 1);
    const AIVariable bIntro = Arg(argumentCount, arguments, 2);

    // The refused caller gets no onVideoEnd, and the details of the running video stay as they
    // are.
    if (GetVariable(S("bIsVideoLaunched")).IsTrue()) {
        OVXX::log.error(S("[Video] A video has already been launched!"));
        return 0;
    }
    // Comes before the play call, so the music is already off when the movie starts.
    peltoSystem::enableBackgroundMusic(B(false));
    const bool intro = bIntro.IsTrue();
    // Stored as a plain boolean, so a missing third argument counts as false and the video is
    // handled as an ordinary one.
    SetVariable(S("bIsVideoIntro"), B(intro));

    const AIVariable result = playVideo(sVideoName);
    if (!result.IsTrue()) {
        // The caller never waits for a video that does not play; the
        // background music stays off.
        OVXX::log.warning(S("Error when try to launch a video"));
        // The end event is sent although nothing played, so a caller that goes on from onVideoEnd
        // is not stuck. The lock was never set, and the next request is accepted.
        if (sCallingModel.IsTrue()) {
            OVXX::user.sendEvent(GetLinkedUser(), sCallingModel, S("onVideoEnd"), sVideoName);
        }
        return 0;
    }
    // The request is stored only after the start succeeded, and before the state change, because
    // Playing_onLoop reads these values when the movie ends.
    SetVariable(S("bIsVideoLaunched"), result);
    SetVariable(S("sCallingModelAI"), sCallingModel);
    SetVariable(S("sVideoName"), sVideoName);
    if (!intro) {
        // Input is switched off at once and stays off until Playing_onLoop sends the matching
        // enable.
        OVXX::user.sendEventImmediate(GetLinkedUser(), S("InputManager"), S("onEnable"), B(false));
    }
    SendStateChange(S("Playing"));
    return 0;
}
