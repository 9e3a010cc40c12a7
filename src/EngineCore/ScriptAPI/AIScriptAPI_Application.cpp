// The application family: the current game, its users, frame timing,
// platform queries, engine options, movies and resident resources.
//
// Sections: helpers; game and users; current user: scene, cameras and
// viewport; current user: AI and environment; frame timing; platform
// queries; options; movies; resident models and resources.

#include <bit>
#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIMainView.h"
#include "EngineCore/ScriptAPI/ScriptAPIUserOperations.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;

// The kernel is used without a test, so it must exist before a script function runs. The game may
// be null, and callers either test it or hand it to GetCurrentPlayer.
Game* CurrentGame() {
    return Kernel::GetInstance()->GetCurrentGame();
}

// A required text: null (reported) for nil, booleans and handles.
const char* RequiredText(const ScriptAPIArguments& args, u32 index) {
    const char* text = args.Text(index);
    // The two reports tell a missing value from one of the wrong type. Callers see null in both
    // cases.
    if (text == nullptr) {
        args.Report(index, args.IsNil(index) ? BadArgument::kNil : BadArgument::kWrongType);
    }
    return text;
}

// A resource type code 1-24; 0 (reported) otherwise.
i32 ResourceType(const ScriptAPIArguments& args, u32 index) {
    const i32 type = args.Signed(index);
    // Known types start at 1, which leaves 0 free as the failure value that callers test for.
    if (!ResourceFactory::IsKnownType(type)) {
        args.Report(index, BadArgument::kOutOfRange);
        return 0;
    }
    return type;
}

// Reads argument 0, so it suits setters whose value comes first. It serves the time factor as well
// as the times in seconds.
bool FiniteSeconds(const ScriptAPIArguments& args, float* seconds) {
    return args.FiniteNumber(0, seconds);
}

bool IsOnRunningStack(const GamePlayer* user) {
    // Scripts can call into one another, so the whole stack is searched and not just its top. With
    // user 1 at depth 0 and user 2 at depth 1, both count as running. An empty stack gives false.
    for (u32 i = 0; i < AIModelInstance::GetRunningDepth(); ++i) {
        const AIModelInstance* instance = AIModelInstance::GetRunningAt(i);
        if (instance != nullptr && instance->GetUser() == user) {
            return true;
        }
    }
    return false;
}

bool IsInOpenedPacks(const String& path) {
    FileManager* files = Kernel::GetInstance()->GetFileManager();
    // Looks in the opened packs alone. Without a file manager the answer is false, not an error.
    return files != nullptr && files->IsFileInPaks(path);
}

// Asked again on each call and not stored, so a change of user takes effect at the next script
// call. The result may be null.
GamePlayer* CurrentUser() {
    return Game::GetCurrentPlayer(CurrentGame());
}

// Options live in 32-bit words, and for these four the word holds the bits of a float. setOption
// and getOption must share this test: 1.0 is stored as 0x3F800000, which would read as 1065353216
// if taken for an integer.
bool IsFloatOption(u32 option) {
    return option == 24 || option == 31 || option == 32 || option == 36;
}

}  // namespace

// [SECTION] game and users

i32 AIAPI::application::getName(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // Without a game a default string is written, so the script still gets one text result.
    out.EngineText(game != nullptr ? game->GetName() : String());
    return out.Done();
}

i32 AIAPI::application::getPackDirectory(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    if (game == nullptr) {
        out.Text("");
        return out.Done();
    }
    // The folder is copied because the replacement below works in place and the game's own folder
    // must stay unchanged.
    String folder(game->GetFolder());
    folder.ReplaceChar('\\', '/');
    u32 length = folder.GetTextLength();
    while (length > 0 && folder.GetText()[length - 1] == '/') {
        --length;
    }
    // The copy itself is not shortened, so the trimmed length has to be passed along with the
    // text.
    out.TextN(folder.GetText(), length);
    return out.Done();
}

i32 AIAPI::application::getUserCount(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    out.Unsigned(game != nullptr ? game->GetUserCount() : 0);
    return out.Done();
}

i32 AIAPI::application::getUserAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getUserAt, argc, arguments);
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    // This index is a position in the user list, to be used with getUserCount. Use getUser to look
    // a user up by its number.
    const u32 index = args.Unsigned(0);
    GamePlayer* user = game != nullptr ? game->GetUserAt(index) : nullptr;
    // The index is reported only when a game exists, because without one no index could have
    // worked.
    if (game != nullptr && user == nullptr) {
        args.Report(0, BadArgument::kOutOfRange);
    }
    // A null user is passed on too, so there is one result on each path.
    out.Handle(AIModelManager::kHandleUser, user);
    return out.Done();
}

i32 AIAPI::application::getUser(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getUser, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // A number that matches no user gives a null handle without a report, unlike a bad position in
    // getUserAt.
    out.Handle(AIModelManager::kHandleUser, game != nullptr ? game->GetPlayer(args.Unsigned(0)) : nullptr);
    return out.Done();
}

i32 AIAPI::application::getCurrentUser(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // The game may be null here and is passed on untested, as in CurrentUser.
    out.Handle(AIModelManager::kHandleUser, Game::GetCurrentPlayer(CurrentGame()));
    return out.Done();
}

i32 AIAPI::application::createUser(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    // The script cannot choose the number of the new user. It has to read it back through the
    // returned handle.
    out.Handle(AIModelManager::kHandleUser, game != nullptr ? game->CreatePlayer(Game::kAnyUserId) : nullptr);
    return out.Done();
}

i32 AIAPI::application::destroyUser(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_destroyUser, argc, arguments);
    Game* game = CurrentGame();
    GamePlayer* user = args.ObjectOf<GamePlayer>(0, AIModelManager::kHandleUser);
    // From here on both pointers are valid. The checks that follow run from cheap to costly, and
    // nothing is changed until all have passed.
    if (game == nullptr || user == nullptr) {
        return 0;
    }
    // Users that are not local cannot be destroyed from a script. The handle itself resolved, but
    // it is reported as invalid for this purpose.
    if (!user->IsLocal()) {
        args.Report(0, BadArgument::kInvalidHandle);
        return 0;
    }
    // The current user is kept, and the call ends without a report. The many functions here that
    // work on the current user depend on it.
    if (user->id == game->GetCurrentUserId()) {
        return 0;
    }
    // Its instances would return into a freed user.
    if (IsOnRunningStack(user)) {
        // The handle is valid and the refusal concerns timing, so this is a log line and not an
        // argument report. The script may try again once the user has no running instance.
        Log::WarningF(kLogScripting, "application.destroyUser : user %u is running a script",
                      static_cast<unsigned>(user->id));
        return 0;
    }
    // The number is copied first so that nothing reads the user once its destruction has begun.
    const u32 id = user->id;
    // Handles go before the user does. The call needs the pointer while it is still valid, and a
    // handle left behind would lead scripts to a freed object.
    AIModelManager::ForgetHandles(user);
    game->DestroyPlayer(id);
    return 0;
}

i32 AIAPI::application::getIdentifier(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    if (game == nullptr) {
        out.Text("");
    } else {
        out.EngineText(game->GetIdentifierText());
    }
    return out.Done();
}

i32 AIAPI::application::restart(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    if (Game* game = CurrentGame()) {
        // The calling script is still running at this point, and control returns to it after the
        // request.
        game->RequestRestart();
    }
    return 0;
}

i32 AIAPI::application::quit(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    if (Game* game = CurrentGame()) {
        game->RequestStop();
    }
    return 0;
}

i32 AIAPI::application::flushEvents(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    Game* game = CurrentGame();
    // A game may have no message queue, in which case there is nothing to flush.
    if (game != nullptr && game->GetAIMessageQueue() != nullptr) {
        game->GetAIMessageQueue()->Flush();
    }
    return 0;
}

i32 AIAPI::application::isNativePluginRegistered(i32 argc, const OVXX::AIVariable* arguments,
                                                 OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isNativePluginRegistered, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // Read before the game is tested, so a bad argument is reported even when no game is running.
    const char* name = RequiredText(args, 0);
    bool found = false;
    if (game != nullptr && name != nullptr) {
        // Measured once, outside the loop, since the name does not change while the keys are
        // compared.
        const u32 length = static_cast<u32>(std::strlen(name));
        // The search covers the keys registered with the game, not the static OVXXPluginRegistry.
        // It stops at the first match.
        for (u32 i = 0; !found && i < game->GetRegisteredNativePluginCount(); ++i) {
            const String& key = game->GetRegisteredNativePluginKeyAt(i);
            // Lengths are compared before bytes, so memcmp never reads past the shorter text and a
            // prefix does not match: Sound differs from SoundFX. The comparison is case-sensitive.
            found = key.GetTextLength() == length && std::memcmp(key.GetText(), name, length) == 0;
        }
    }
    out.Boolean(found);
    return out.Done();
}

// [SECTION] current user: scene, cameras and viewport

ScriptAPIMainView ScriptAPIMainView::Read() {
    // Builds a fresh snapshot on each call, so a resize or rotation shows at the next query. The
    // object does not follow later changes.
    ScriptAPIMainView view;
    const Kernel* kernel = Kernel::GetInstance();
    const GFXDevice* device = kernel->GetGraphicsDevice();
    // A failed query may have written one of the sizes, so both are reset. Zero is what
    // GetAspectRatio takes as no known size.
    if (device == nullptr || !device->GetScreenSize(&view.width, &view.height)) {
        view.width = 0;
        view.height = 0;
    }
    // The kernel's main target wins, then the device's default one. With neither, the view keeps
    // the fractions it was constructed with.
    const GFXRenderTarget* target = kernel->GetMainRenderTarget() != nullptr ? kernel->GetMainRenderTarget()
                                    : device != nullptr                      ? device->DefaultRenderTarget
                                                                             : nullptr;
    if (target != nullptr) {
        // Preset to the full screen, so the values are sensible even if the target leaves the
        // array alone. Elements 2 and 3 are the width and height as fractions of the screen; the
        // origin in 0 and 1 is not needed.
        float fractions[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        target->GetViewport(fractions);
        view.widthFraction = fractions[2];
        view.heightFraction = fractions[3];
    }
    // The device keeps no pixel aspect: pixels are square.
    view.rotation = device != nullptr ? device->ScreenRotation : 0;
    return view;
}

float ScriptAPIMainView::GetAspectRatio() const {
    // An unknown size answers 1, which also keeps a zero height out of the division below.
    if (width == 0 || height == 0) {
        return 1.0f;
    }
    float ratio = 1.0f;
    // A viewport without height keeps the ratio at 1 instead of dividing by zero. For 1920 by 1080
    // with fractions 1 and 0.5 the ratio is 1920 / 540, about 3.56.
    if (heightFraction > 0.0f) {
        ratio = (static_cast<float>(width) * widthFraction) / (heightFraction * static_cast<float>(height));
    }
    // The pixel aspect is applied before the turn, so on a turned screen it is inverted along with
    // the rest.
    ratio *= pixelAspect;
    if (IsTurned()) {
        // A turned screen swaps width and height, so the ratio is inverted: 3.56 becomes about
        // 0.28. A ratio close to zero, as from a viewport without width, gives 0 instead of a huge
        // or infinite number.
        return std::fabs(ratio) < 0.000001f ? 0.0f : 1.0f / ratio;
    }
    return ratio;
}

// When turned, the axes change places but each size keeps its own fraction. For 1920 by 1080 with
// fractions 1 and 0.5 the width is 1920 upright and 1080 * 0.5 = 540 turned.
float ScriptAPIMainView::GetWidth() const {
    return IsTurned() ? static_cast<float>(height) * heightFraction : static_cast<float>(width) * widthFraction;
}

// The mirror image of GetWidth, and the two must change together. The same example gives 540
// upright and 1920 turned.
float ScriptAPIMainView::GetHeight() const {
    return IsTurned() ? static_cast<float>(width) * widthFraction : static_cast<float>(height) * heightFraction;
}

i32 AIAPI::application::getCurrentUserScene(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // No user and a user without a scene both give a null handle.
    out.Handle(AIModelManager::kHandleScene, user != nullptr ? user->GetScene() : nullptr);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserSceneName(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // Both steps are tested, because a user can exist before it has a scene.
    const Scene* scene = user != nullptr ? user->GetScene() : nullptr;
    out.EngineText(scene != nullptr ? scene->GetName() : String());
    return out.Done();
}

i32 AIAPI::application::setCurrentUserScene(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_setCurrentUserScene, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = CurrentUser();
    // The name is looked at only when there is a user to switch. Null then means either no user or
    // a name that SafeName refused, and both end in false.
    const char* name = user != nullptr ? args.SafeName(0) : nullptr;
    bool ok = false;
    if (name != nullptr) {
        // The terrain folder counts only as the second of exactly two.
        const char* folder = args.GetCount() == 2 ? args.SafeName(1) : nullptr;
        // A folder that SafeName refuses arrives as null, the same as when none was given.
        ok = ScriptAPIUser::SwitchScene(user, name, folder, true);
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserSceneTaggedObject(i32 argc, const OVXX::AIVariable* arguments,
                                                        OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getCurrentUserSceneTaggedObject, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    const Scene* scene = user != nullptr ? user->GetScene() : nullptr;
    // The tag is read only when there is a scene, so a tag that is not null also proves that the
    // scene may be used below.
    const char* tag = scene != nullptr ? RequiredText(args, 0) : nullptr;
    out.Handle(AIModelManager::kHandleObject,
               tag != nullptr ? scene->GetTaggedObject(WrappedString(tag).Get()) : nullptr);
    return out.Done();
}

i32 AIAPI::application::startCurrentUserScenePreloading(i32 argc, const OVXX::AIVariable* arguments,
                                                        OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_startCurrentUserScenePreloading, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = CurrentUser();
    // The helper reads the scene name itself, from the argument at the index given here, so that
    // it can report against the right position.
    out.Boolean(user != nullptr && ScriptAPIUser::PreloadScene(args, user, 0, "Preloading current user scene : "));
    return out.Done();
}

i32 AIAPI::application::getCurrentUserScenePreloadingStatus(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // Minus one marks the absence of a user, so that it cannot be taken for a preload standing at
    // 0.
    out.Number(user != nullptr ? user->GetScenePreloadingProgress() : -1.0f);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserDefaultCamera(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // This is the user's own camera object, whichever camera is active at the moment.
    out.Handle(AIModelManager::kHandleObject, user != nullptr ? user->GetCameraObject() : nullptr);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserActiveCamera(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // Asks for the camera the view uses, which may differ from the default camera after
    // setCurrentUserActiveCamera.
    out.Handle(AIModelManager::kHandleObject, user != nullptr ? ScriptAPIUser::GetViewCamera(user) : nullptr);
    return out.Done();
}

i32 AIAPI::application::setCurrentUserActiveCamera(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setCurrentUserActiveCamera, argc, arguments);
    GamePlayer* user = CurrentUser();
    Object* camera = user != nullptr ? args.ObjectOf<Object>(0, AIModelManager::kHandleObject) : nullptr;
    // Null has to fail this test: it also stands for the case without a user, where the next line
    // would use a null pointer. An object that is not a camera is ignored and the active camera
    // stays.
    if (ScriptAPIUser::IsCamera(camera)) {
        user->SetActiveCamera(camera);
    }
    return 0;
}

i32 AIAPI::application::resetCurrentUserActiveCamera(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    if (GamePlayer* user = CurrentUser()) {
        // Null removes the chosen camera. The setter passes on just what IsCamera accepts, so
        // scripts need this separate call.
        user->SetActiveCamera(nullptr);
    }
    return 0;
}

i32 AIAPI::application::getCurrentUserViewportAspectRatio(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // Zero means there is no user. With a user but no known screen size the answer is 1, from
    // GetAspectRatio.
    out.Number(CurrentUser() != nullptr ? ScriptAPIMainView::Read().GetAspectRatio() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserViewportWidth(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // The product of a size and a fraction is not rounded, so the width may have a fractional
    // part.
    out.Number(CurrentUser() != nullptr ? ScriptAPIMainView::Read().GetWidth() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserViewportHeight(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // Takes its own snapshot, so a width and a height asked for in two calls can straddle a
    // resize.
    out.Number(CurrentUser() != nullptr ? ScriptAPIMainView::Read().GetHeight() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::saveCurrentUserViewportToFile(i32 argc, const OVXX::AIVariable* arguments,
                                                      OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_saveCurrentUserViewportToFile, argc, arguments);
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    const char* name = game != nullptr ? args.SafeName(0) : nullptr;
    bool ok = false;
    if (name != nullptr) {
        u16 width = static_cast<u16>(args.Unsigned(1));
        u16 height = static_cast<u16>(args.Unsigned(2));
        // Scripts give the size as the viewer sees it, while the image is taken along the screen's
        // own axes. On a turned screen 540 by 1920 is therefore requested as 1920 by 540, matching
        // the swap in GetWidth and GetHeight.
        if (ScriptAPIMainView::Read().IsTurned()) {
            const u16 swap = width;
            width = height;
            height = swap;
        }
        // The wrapped name is a temporary and is valid only for the length of this call.
        ok = game->SaveScreenshot(WrappedString(name).Get(), false, width, height);
    }
    out.Boolean(ok);
    return out.Done();
}

// [SECTION] current user: AI and environment

i32 AIAPI::application::getCurrentUserAIVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                 OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getCurrentUserAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // Null is passed on when there is no user or no such variable, so the helper must write a
    // result for null as well.
    ScriptAPIUser::WriteAIVariable(
        out, user != nullptr ? ScriptAPIUser::FindAIVariable(user, args.Text(0), args.Text(1)) : nullptr);
    return out.Done();
}

i32 AIAPI::application::setCurrentUserAIVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                 OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_setCurrentUserAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // Arguments 0 and 1 together pick the variable, in the same way as in the getter above.
    AIVariable* variable = user != nullptr ? ScriptAPIUser::FindAIVariable(user, args.Text(0), args.Text(1)) : nullptr;
    // The pointer leads to the variable itself, so storing changes it in place. The new value is
    // passed with its type. False covers a missing user, a missing variable and a refused value.
    out.Boolean(variable != nullptr && ScriptAPIUser::StoreAIVariable(variable, args.Get(2)));
    return out.Done();
}

i32 AIAPI::application::getCurrentUserAIState(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getCurrentUserAIState, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    // With a user, the choice of text for an unknown name is left to the helper.
    out.Text(user != nullptr ? ScriptAPIUser::GetAIStateName(user, args.Text(0)) : "");
    return out.Done();
}

i32 AIAPI::application::getCurrentUserEnvironmentVariableCount(i32, const OVXX::AIVariable*,
                                                               OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    out.Unsigned(user != nullptr ? user->GetEnvironmentVariableCount() : 0u);
    return out.Done();
}

i32 AIAPI::application::getCurrentUserEnvironmentVariableNameAt(i32 argc, const OVXX::AIVariable* arguments,
                                                                OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getCurrentUserEnvironmentVariableNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    const u32 index = args.Unsigned(0);
    // Valid positions run from 0 to the count minus 1: with 3 variables, 2 is the last. Unlike
    // getUserAt, a position past the end is not reported, so a script may probe for the end.
    if (user != nullptr && index < user->GetEnvironmentVariableCount()) {
        out.EngineText(user->GetEnvironmentVariableNameAt(index));
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::application::setCurrentUserEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                          OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setCurrentUserEnvironmentVariable, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        // The value is passed as a whole variable, because the helper has to look at its type. The
        // message names this function so that the log points to the right script call.
        ScriptAPIUser::SetEnvironmentVariable(user, args.Text(0), args.Get(1),
                                              "application.setCurrentUserEnvironmentVariable : invalid variable type.");
    }
    return 0;
}

i32 AIAPI::application::getCurrentUserEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                          OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getCurrentUserEnvironmentVariable, argc, arguments);
    ScriptAPIResults out(results);
    // A null user is handed over untested, so the helper has to write the result for that case
    // too.
    ScriptAPIUser::WriteEnvironmentVariable(out, CurrentUser(), args.Text(0));
    return out.Done();
}

i32 AIAPI::application::unsetCurrentUserEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                            OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_unsetCurrentUserEnvironmentVariable, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        const char* name = args.Text(0);
        // A missing name is replaced by a text, so the helper never receives null.
        ScriptAPIUser::UnsetEnvironmentVariables(user, name != nullptr ? name : "");
    }
    return 0;
}

i32 AIAPI::application::clearCurrentUserEnvironment(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    if (GamePlayer* user = CurrentUser()) {
        user->ClearEnvironment();
    }
    return 0;
}

i32 AIAPI::application::saveCurrentUserEnvironment(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    GamePlayer* user = CurrentUser();
    // False means either that there is no user or that the save was refused.
    out.Boolean(user != nullptr && user->SaveEnvironment());
    return out.Done();
}

i32 AIAPI::application::setCurrentUserEnvironmentName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setCurrentUserEnvironmentName, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        // Saves and loads refuse an unsafe name, so it may be stored.
        user->SetEnvironmentName(WrappedString(args.Text(0)).Get());
    }
    return 0;
}

i32 AIAPI::application::setCurrentUserEnvironmentTitle(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setCurrentUserEnvironmentTitle, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        // The title is stored with the user and is no part of the environment name that saves and
        // loads go by.
        user->SetEnvironmentTitle(WrappedString(args.Text(0)).Get());
    }
    return 0;
}

i32 AIAPI::application::setCurrentUserEnvironmentDescription(i32 argc, const OVXX::AIVariable* arguments,
                                                             OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setCurrentUserEnvironmentDescription, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        // The argument is not checked with RequiredText, so a missing description is not reported
        // here.
        user->SetEnvironmentDescription(WrappedString(args.Text(0)).Get());
    }
    return 0;
}

i32 AIAPI::application::getCurrentUserEnvironmentName(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const GamePlayer* user = CurrentUser();
    out.EngineText(user != nullptr ? user->GetEnvironmentName() : String());
    return out.Done();
}

i32 AIAPI::application::loadCurrentUserEnvironment(i32 argc, const OVXX::AIVariable* arguments,
                                                   OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_loadCurrentUserEnvironment, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = CurrentUser();
    // The helper takes the arguments and an index so that it can read and report the name itself,
    // as PreloadScene does.
    out.Boolean(user != nullptr && ScriptAPIUser::LoadEnvironment(args, user, 0));
    return out.Done();
}

i32 AIAPI::application::getCurrentUserEnvironmentVariableStatus(i32 argc, const OVXX::AIVariable* arguments,
                                                                OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getCurrentUserEnvironmentVariableStatus, argc, arguments);
    ScriptAPIResults out(results);
    GamePlayer* user = CurrentUser();
    // Without a user the status is 1, not 0, so a script must not take a nonzero answer as proof
    // that a user exists.
    out.Unsigned(user != nullptr ? ScriptAPIUser::GetEnvironmentVariableStatus(user, args.Text(0)) : 1u);
    return out.Done();
}

// The host's answer is dropped.
i32 AIAPI::application::saveCurrentUserEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                           OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_saveCurrentUserEnvironmentVariable, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        user->SaveEnvironmentVariables(WrappedString(args.Text(0)).Get());
    }
    return 0;
}

i32 AIAPI::application::loadCurrentUserEnvironmentVariable(i32 argc, const OVXX::AIVariable* arguments,
                                                           OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_loadCurrentUserEnvironmentVariable, argc, arguments);
    if (GamePlayer* user = CurrentUser()) {
        // As with the save above, no result is written, so the script does not learn from this
        // call whether the load was accepted.
        user->LoadEnvironmentVariables(WrappedString(args.Text(0)).Get());
    }
    return 0;
}

i32 AIAPI::application::setEnvironmentServerAddress(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setEnvironmentServerAddress, argc, arguments);
    NetworkInfo* network = Kernel::GetInstance()->GetNetworkInfo();
    // The address belongs to the kernel's network data and not to the game, yet a running game is
    // required before it may be changed.
    if (CurrentGame() != nullptr && network != nullptr) {
        network->environmentServer.Set(WrappedString(args.Text(0)).Get());
        // Raised after the new address is in place, so that whoever acts on the flag finds the new
        // text. It is raised even when the address is the same as before.
        network->environmentServerChanged = 1;
    }
    return 0;
}

i32 AIAPI::application::getEnvironmentServerAddress(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const NetworkInfo* network = Kernel::GetInstance()->GetNetworkInfo();
    // The same two conditions as in the setter: without a game the address is withheld even if one
    // is stored.
    out.EngineText(CurrentGame() != nullptr && network != nullptr ? network->environmentServer : String());
    return out.Done();
}

// [SECTION] frame timing

i32 AIAPI::application::getLastFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // Zero stands for no game, so a script that divides by the frame time has to test it first.
    out.Number(game != nullptr ? game->GetFrameTime() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::getAverageFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // How many frames the average covers is set with setFrameTimeAverageSampleCount.
    out.Number(game != nullptr ? game->GetAverageFrameTime() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::getTotalFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    out.Number(game != nullptr ? game->GetTotalFrameTime() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::getFrameTimeFactor(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // The neutral factor is 1, not 0: a script that multiplies by it then leaves times unchanged.
    out.Number(game != nullptr ? game->GetFrameTimeFactor() : 1.0f);
    return out.Done();
}

// The setters refuse NaN and infinities: the game would keep them.
i32 AIAPI::application::setMinFrameTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setMinFrameTime, argc, arguments);
    Game* game = CurrentGame();
    float seconds = 0.0f;
    // The game is tested first, so without one the argument is neither read nor reported.
    if (game != nullptr && FiniteSeconds(args, &seconds)) {
        game->SetMinFrameTime(seconds);
    }
    return 0;
}

i32 AIAPI::application::setMaxFrameTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setMaxFrameTime, argc, arguments);
    Game* game = CurrentGame();
    float seconds = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &seconds)) {
        // The minimum and maximum are not compared here. Each goes to the game on its own, in
        // whatever order the script sets them.
        game->SetMaxFrameTime(seconds);
    }
    return 0;
}

i32 AIAPI::application::setTotalFrameTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setTotalFrameTime, argc, arguments);
    Game* game = CurrentGame();
    float seconds = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &seconds)) {
        // Negative totals become 0: -2 is stored as 0 and 3.5 stays 3.5. NaN was refused above, so
        // the comparison can be relied on.
        game->SetTotalFrameTime(seconds > 0.0f ? seconds : 0.0f);
    }
    return 0;
}

i32 AIAPI::application::setFrameTimeFactor(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setFrameTimeFactor, argc, arguments);
    Game* game = CurrentGame();
    float factor = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &factor)) {
        // Clamped like the total time, so time cannot be made to run backwards. A factor of 0 is
        // accepted.
        game->SetFrameTimeFactor(factor > 0.0f ? factor : 0.0f);
    }
    return 0;
}

i32 AIAPI::application::setFrameTimeAverageSampleCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setFrameTimeAverageSampleCount, argc, arguments);
    if (Game* game = CurrentGame()) {
        // The count is passed on as read, including 0. No bound is applied here.
        game->SetFrameTimeAverageSampleCount(args.Unsigned(0));
    }
    return 0;
}

// [SECTION] platform queries: fixed answers on this host

i32 AIAPI::application::isPersistentStorageAvailable(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // The platform queries do not ask for a game, so they answer even when none is running.
    out.Boolean(DeviceQueries::IsPersistentStorageAvailable());
    return out.Done();
}

i32 AIAPI::application::getPlatformStateA(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    out.Boolean(DeviceQueries::GetStateA());
    return out.Done();
}

i32 AIAPI::application::getPlatformStateB(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    out.Boolean(DeviceQueries::GetStateB());
    return out.Done();
}

i32 AIAPI::application::getPlatformStateC(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    out.Boolean(DeviceQueries::GetStateC());
    return out.Done();
}

i32 AIAPI::application::getPlatformStateD(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    out.Boolean(DeviceQueries::GetStateD());
    return out.Done();
}

i32 AIAPI::application::getPlatformStateE(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // This answer is a constant and does not come from DeviceQueries as the four states before it
    // do.
    out.Boolean(false);
    return out.Done();
}

i32 AIAPI::application::openPersistentStorage(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    // No result is written, so the script is not told here how the request went.
    DeviceQueries::OpenPersistentStorage();
    return 0;
}

// [SECTION] options

i32 AIAPI::application::setOption(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setOption, argc, arguments);
    Game* game = CurrentGame();
    const u32 option = args.Unsigned(0);
    if (game == nullptr) {
        return 0;
    }
    // Must come before the option is used, because the number goes straight to the game as an
    // index. Without a game the call has already ended and nothing is reported.
    if (option >= Game::kOptionCount) {
        args.Report(0, BadArgument::kOutOfRange);
        return 0;
    }
    // Options of all kinds are stored as one 32-bit word. The branches below choose how the
    // argument becomes that word, and getOption has to undo exactly the same choice.
    u32 word = 0;
    if (IsFloatOption(option)) {
        float value = 0.0f;
        // NaN and infinities are refused before anything is stored, so the option keeps its old
        // value.
        if (!args.FiniteNumber(1, &value)) {
            return 0;
        }
        // The bits are kept, not the value: 0.5 is stored as 0x3F000000, where an ordinary
        // conversion to an integer would store 0.
        word = std::bit_cast<u32>(value);
    } else if (option == 10) {
        // The one option read as signed. A value of -1 is stored as 0xFFFFFFFF and comes back as
        // -1 through the matching cast in getOption.
        word = static_cast<u32>(args.Signed(1));
    } else {
        word = args.Unsigned(1);
    }
    game->SetOption(option, word, true);
    return 0;
}

i32 AIAPI::application::getOption(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getOption, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    const u32 option = args.Unsigned(0);
    if (game == nullptr || option >= Game::kOptionCount) {
        // Both failures share one answer, but the option number is at fault only when a game
        // exists.
        if (game != nullptr) {
            args.Report(0, BadArgument::kOutOfRange);
        }
        // A number is written on failure too. It looks the same as an option whose value is 0.
        out.Number(0.0f);
        return out.Done();
    }
    const u32 word = game->GetOption(option);
    if (IsFloatOption(option)) {
        // Reverses the bit copy of setOption: 0x3F000000 becomes 0.5 again.
        out.Number(std::bit_cast<float>(word));
    } else if (option == 10) {
        // Needs the signed cast, since 0xFFFFFFFF would otherwise reach the script as 4294967295
        // instead of -1.
        out.Signed(static_cast<i32>(word));
    } else {
        out.Unsigned(word);
    }
    return out.Done();
}

// [SECTION] movies

i32 AIAPI::application::playMovieFile(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_playMovieFile, argc, arguments);
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    // The order of the tests matters: the movie starts as a side effect of the last one, so it
    // must not be reached without a game and an accepted name.
    out.Boolean(game != nullptr && name != nullptr && game->PlayMovie(WrappedString(name).Get()) != 0);
    return out.Done();
}

i32 AIAPI::application::playMovie(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_playMovie, argc, arguments);
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    // Same steps as playMovieFile, but the name goes to the game's movie resources and not to a
    // file.
    out.Boolean(game != nullptr && name != nullptr && game->PlayMovieResource(WrappedString(name).Get()) != 0);
    return out.Done();
}

i32 AIAPI::application::stopMovie(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    if (Game* game = CurrentGame()) {
        game->StopMovie();
    }
    return 0;
}

i32 AIAPI::application::isMoviePlaying(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // There is no separate playing flag to ask: a movie counts as playing while the game holds a
    // name for it.
    out.Boolean(game != nullptr && game->GetMovieName() != nullptr);
    return out.Done();
}

// [SECTION] resident models and resources

i32 AIAPI::application::keepModelLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_keepModelLoaded, argc, arguments);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    if (game != nullptr && name != nullptr) {
        // The boolean is passed on, so one function both starts and ends the keeping of a model.
        game->KeepModelLoaded(WrappedString(name).Get(), args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::application::keepResourceLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_keepResourceLoaded, argc, arguments);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    // Read whether or not the name was accepted, so one call can bring both bad arguments to
    // light.
    const i32 type = ResourceType(args, 1);
    if (game != nullptr && name != nullptr && type != 0) {
        // The type is known to lie between 1 and 24 here, so the cast to 8 bits loses nothing.
        game->KeepResourceLoaded(static_cast<u8>(type), WrappedString(name).Get(), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::application::isModelLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isModelLoaded, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    // The name is only looked up among loaded models and no path is built from it, so RequiredText
    // is enough where isModelReferenced uses SafeName.
    const char* name = RequiredText(args, 0);
    // The factory is searched without loading anything, so asking does not change the answer.
    out.Boolean(factory != nullptr && name != nullptr && factory->FindModel(WrappedString(name).Get()) != nullptr);
    return out.Done();
}

i32 AIAPI::application::isResourceLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isResourceLoaded, argc, arguments);
    ScriptAPIResults out(results);
    const ResourceFactory* factory = ResourceFactory::GetInstance();
    const char* name = RequiredText(args, 0);
    const i32 type = ResourceType(args, 1);
    // The three tests guard the lookup, which receives only a present name and a known type.
    const Resource* found = factory != nullptr && name != nullptr && type != 0
                                ? factory->FindResource(type, WrappedString(name).Get())
                                : nullptr;
    // The type is compared as well, so a resource found under the same name but of another kind
    // does not count.
    out.Boolean(found != nullptr && found->GetType() == type);
    return out.Done();
}

i32 AIAPI::application::isModelReferenced(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isModelReferenced, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // SafeName is used because the name may become part of a file path below.
    const char* name = args.SafeName(0);
    bool referenced = false;
    if (game != nullptr && name != nullptr) {
        referenced = game->IsModelReferenced(WrappedString(name).Get());
        // The packs are searched only when the game does not list the model. True therefore means
        // either that the game refers to it or that its file is in an opened pack, not that it is
        // loaded.
        if (!referenced) {
            String path;
            ObjectModelFactory::BuildLoadPath(WrappedString(name).Get(), path);
            referenced = IsInOpenedPacks(path);
        }
    }
    out.Boolean(referenced);
    return out.Done();
}

i32 AIAPI::application::isResourceReferenced(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isResourceReferenced, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    const i32 type = ResourceType(args, 1);
    bool referenced = false;
    if (game != nullptr && name != nullptr && type != 0) {
        // The game's own list is asked first. A hit there makes the loop below end before its
        // first step.
        referenced = game->IsResourceReferenced(static_cast<u8>(type), WrappedString(name).Get());
        // Converted once, outside the loop, because the same name is combined with each extension.
        const String whole(name);
        // A type can have several file extensions, in a list that ends with null. With two of them
        // the loop tries 0 and 1 and stops at 2, or earlier at the first file found.
        for (u32 i = 0; !referenced && ResourceFactory::GetExtensionOf(type, i) != nullptr; ++i) {
            // Declared inside the loop, so each extension starts from a new path and nothing is
            // left over from the one before.
            String path;
            ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), type, whole,
                                           ResourceFactory::GetExtensionOf(type, i), path);
            referenced = IsInOpenedPacks(path);
        }
    }
    out.Boolean(referenced);
    return out.Done();
}

i32 AIAPI::application::preloadResource(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_preloadResource, argc, arguments);
    ScriptAPIResults out(results);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    const char* name = args.SafeName(0);
    const i32 type = ResourceType(args, 1);
    // Type 1 is the one type acted on. Other known types pass the check above and are then ignored
    // without a report.
    if (factory != nullptr && name != nullptr && type == 1) {
        // Getting the resource is what brings it in. The reference that comes with it is given
        // back at once, so this function does not hold the texture; keepResourceLoaded is the call
        // for that.
        if (Resource* texture = factory->GetResource(type, WrappedString(name).Get())) {
            texture->Release();
        }
    }
    // Nil is written whether or not anything was loaded. A script that needs to know can ask
    // isResourceLoaded.
    out.Nil();
    return out.Done();
}

i32 AIAPI::application::getLoadedModelCount(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    // Counts what the factory holds now, for whatever reason it was loaded. Without a factory the
    // count is 0.
    out.Unsigned(factory != nullptr ? factory->GetModelCount() : 0);
    return out.Done();
}

i32 AIAPI::application::getLoadedResourceCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getLoadedResourceCount, argc, arguments);
    ScriptAPIResults out(results);
    const ResourceFactory* factory = ResourceFactory::GetInstance();
    const i32 type = ResourceType(args, 0);
    // A bad type has already been reported and gives 0, the same number as a known type with
    // nothing loaded.
    out.Unsigned(factory != nullptr && type != 0 ? factory->GetResourceCount(type) : 0);
    return out.Done();
}
