// The application family: the current game, its users, frame timing,
// platform queries, engine options, movies and resident resources.
//
// Sections: helpers; game and users; frame timing; platform queries;
// options; movies; resident models and resources.

#include <bit>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIArguments.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;

// Can be null, so the functions below test the game before using it and fall back to a default
// such as empty text, 0 or false. The kernel instance itself is not tested, so a kernel must exist
// before scripts call in.
Game* CurrentGame() {
    return Kernel::GetInstance()->GetCurrentGame();
}

// A required text: null (reported) for nil, booleans and handles.
const char* RequiredText(const ScriptAPIArguments& args, u32 index) {
    const char* text = args.Text(index);
    if (text == nullptr) {
        // Asked only after Text has failed, to tell a nil from a value of another type in the
        // report. The pointer is null in both cases, and the callers test just that.
        args.Report(index, args.IsNil(index) ? BadArgument::kNil : BadArgument::kWrongType);
    }
    return text;
}

// A resource type code 1-24; 0 (reported) otherwise.
i32 ResourceType(const ScriptAPIArguments& args, u32 index) {
    const i32 type = args.Signed(index);
    // Type 24 comes back as 24, while 25 or -1 is reported and becomes 0. Since 0 is no valid
    // code, callers test type != 0 instead of repeating the range check.
    if (!ResourceFactory::IsKnownType(type)) {
        args.Report(index, BadArgument::kOutOfRange);
        return 0;
    }
    return type;
}

// Reads argument 0, where the frame time setters take their number; setFrameTimeFactor reads its
// plain factor through here as well. On false the callers skip the setter, so the game keeps its
// former value.
bool FiniteSeconds(const ScriptAPIArguments& args, float* seconds) {
    return args.FiniteNumber(0, seconds);
}

bool IsOnRunningStack(const GamePlayer* user) {
    // Looks at the whole stack of running instances, not just the innermost, because handlers can
    // nest and the outer ones resume later. With users 1, 2 and 1 on the stack, user 2 is found at
    // index 1 although user 1 is running on top.
    for (u32 i = 0; i < AIModelInstance::GetRunningDepth(); ++i) {
        const AIModelInstance* instance = AIModelInstance::GetRunningAt(i);
        if (instance != nullptr && instance->GetUser() == user) {
            return true;
        }
    }
    return false;
}

// name split at its last "/": "a/b/c" gives "a/b/" and "c".
void SplitName(const char* name, String* folder, String* file) {
    const char* slash = std::strrchr(name, '/');
    // A name without a slash is all file part. The folder must still be cleared, since the
    // caller's string could hold something else.
    if (slash == nullptr) {
        folder->Clear();
        file->SetText(name);
        return;
    }
    // The + 1 keeps the slash in the folder part: in "a/b/c" the last slash is at offset 3, so 4
    // bytes are copied. A name that ends in a slash gives an empty file part.
    folder->SetBytes(static_cast<u32>(slash - name + 1), name);
    file->SetText(slash + 1);
}

bool IsInOpenedPacks(const String& path) {
    FileManager* files = Kernel::GetInstance()->GetFileManager();
    return files != nullptr && files->IsFileInPaks(path);
}

// root + folder part + middle + file part + "." + extension
String BuildPackPath(const char* name, const char* middle, const char* extension) {
    String folder;
    String file;
    SplitName(name, &folder, &file);
    String path;
    // The format puts a separator only before the extension, so the folder part and middle must
    // bring their own trailing slash. The name "a/b/c" with middle "Resources/X/" and extension
    // "e" gives the root followed by "a/b/Resources/X/c.e".
    path.Format("%s%s%s%s.%s", Kernel::GetInstance()->GetRootFolder().GetText(), folder.GetText(), middle,
                file.GetText(), extension);
    return path;
}

// These options keep the bits of a float in their option word. setOption and getOption both ask
// here, so that a value is read back in the form it was stored; a number added to this list
// changes both directions at once.
bool IsFloatOption(u32 option) {
    return option == 24 || option == 31 || option == 32 || option == 36;
}

}  // namespace

// [SECTION] game and users

i32 AIAPI::application::getName(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // Without a game the script still receives a text, just an empty one.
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
    // Works on a copy, because the slash changes below must not reach the game's own folder
    // string.
    String folder(game->GetFolder());
    folder.ReplaceChar('\\', '/');
    u32 length = folder.GetTextLength();
    // Trims all trailing slashes by shortening the length, not the string. A folder "data\game\\"
    // first becomes "data/game//" and is then given out as "data/game"; a folder made only of
    // slashes ends as empty text.
    while (length > 0 && folder.GetText()[length - 1] == '/') {
        --length;
    }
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
    const u32 index = args.Unsigned(0);
    GamePlayer* user = game != nullptr ? game->GetUserAt(index) : nullptr;
    // The index is blamed only when there is a game to look in. Without a game the result is the
    // same null user, but nothing is reported.
    if (game != nullptr && user == nullptr) {
        args.Report(0, BadArgument::kOutOfRange);
    }
    out.Handle(AIModelManager::kHandleUser, user);
    return out.Done();
}

i32 AIAPI::application::getUser(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getUser, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    // Unlike getUserAt, a null from this lookup is not reported as a bad argument, so scripts can
    // use it to ask whether a user is there.
    out.Handle(AIModelManager::kHandleUser, game != nullptr ? game->GetPlayer(args.Unsigned(0)) : nullptr);
    return out.Done();
}

i32 AIAPI::application::getCurrentUser(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    out.Handle(AIModelManager::kHandleUser, Game::GetCurrentPlayer(CurrentGame()));
    return out.Done();
}

i32 AIAPI::application::createUser(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    out.Handle(AIModelManager::kHandleUser, game != nullptr ? game->CreatePlayer(Game::kAnyUserId) : nullptr);
    return out.Done();
}

i32 AIAPI::application::destroyUser(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_destroyUser, argc, arguments);
    Game* game = CurrentGame();
    GamePlayer* user = args.ObjectOf<GamePlayer>(0, AIModelManager::kHandleUser);
    if (game == nullptr || user == nullptr) {
        return 0;
    }
    // The refusals below differ in what the script's author sees: a user that is not local is
    // reported as an invalid handle, the current user is passed over silently, and a user with a
    // running script gets a warning in the log. In each case the user stays.
    if (!user->IsLocal()) {
        args.Report(0, BadArgument::kInvalidHandle);
        return 0;
    }
    // The current user stays in place, so the game's current user id goes on naming an existing
    // user.
    if (user->id == game->GetCurrentUserId()) {
        return 0;
    }
    // Its instances would return into a freed user.
    if (IsOnRunningStack(user)) {
        Log::WarningF(kLogScripting, "application.destroyUser : user %u is running a script",
                      static_cast<unsigned>(user->id));
        return 0;
    }
    // The id is read and the handles are forgotten while the user still exists. If DestroyPlayer
    // ran first, ForgetHandles would get a dangling pointer and script handles would go on naming
    // a destroyed user in the meantime.
    const u32 id = user->id;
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
    // The queue is tested apart from the game, since a game can be without one.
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
    const char* name = RequiredText(args, 0);
    bool found = false;
    if (game != nullptr && name != nullptr) {
        const u32 length = static_cast<u32>(std::strlen(name));
        for (u32 i = 0; !found && i < game->GetRegisteredNativePluginCount(); ++i) {
            const String& key = game->GetRegisteredNativePluginKeyAt(i);
            // The whole key must match, byte for byte and case included. Comparing lengths first
            // keeps "foo" from matching "foobar" and keeps memcmp inside both texts.
            found = key.GetTextLength() == length && std::memcmp(key.GetText(), name, length) == 0;
        }
    }
    out.Boolean(found);
    return out.Done();
}

// [SECTION] frame timing

i32 AIAPI::application::getLastFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    out.Number(game != nullptr ? game->GetFrameTime() : 0.0f);
    return out.Done();
}

i32 AIAPI::application::getAverageFrameTime(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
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
    // The fallback is 1 and not 0 as in the other getters, so a script that multiplies by the
    // factor without a game gets its own number back.
    out.Number(game != nullptr ? game->GetFrameTimeFactor() : 1.0f);
    return out.Done();
}

// The setters refuse NaN and infinities: the game would keep them.
i32 AIAPI::application::setMinFrameTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setMinFrameTime, argc, arguments);
    Game* game = CurrentGame();
    float seconds = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &seconds)) {
        // Only finiteness is checked on this side; the sign of the value and its relation to the
        // maximum are left to the game.
        game->SetMinFrameTime(seconds);
    }
    return 0;
}

i32 AIAPI::application::setMaxFrameTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setMaxFrameTime, argc, arguments);
    Game* game = CurrentGame();
    float seconds = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &seconds)) {
        game->SetMaxFrameTime(seconds);
    }
    return 0;
}

i32 AIAPI::application::setTotalFrameTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setTotalFrameTime, argc, arguments);
    Game* game = CurrentGame();
    float seconds = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &seconds)) {
        // Negative totals are raised to 0, so -2.5 stores 0.
        game->SetTotalFrameTime(seconds > 0.0f ? seconds : 0.0f);
    }
    return 0;
}

i32 AIAPI::application::setFrameTimeFactor(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setFrameTimeFactor, argc, arguments);
    Game* game = CurrentGame();
    float factor = 0.0f;
    if (game != nullptr && FiniteSeconds(args, &factor)) {
        // Same clamp as for the total: 0 is allowed, -1 becomes 0, and there is no upper limit
        // here.
        game->SetFrameTimeFactor(factor > 0.0f ? factor : 0.0f);
    }
    return 0;
}

i32 AIAPI::application::setFrameTimeAverageSampleCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setFrameTimeAverageSampleCount, argc, arguments);
    if (Game* game = CurrentGame()) {
        // A count, not a time, so it is read as an unsigned whole number and skips the finite
        // check of the float setters. No limit is applied before the game gets it.
        game->SetFrameTimeAverageSampleCount(args.Unsigned(0));
    }
    return 0;
}

// [SECTION] platform queries: fixed answers on this host

i32 AIAPI::application::isPersistentStorageAvailable(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    // Needs no current game, so unlike most of this family the platform queries give a real answer
    // without one.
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
    // A constant, and the only query of this section that does not go through DeviceQueries.
    out.Boolean(false);
    return out.Done();
}

i32 AIAPI::application::openPersistentStorage(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    DeviceQueries::OpenPersistentStorage();
    return 0;
}

// [SECTION] options

i32 AIAPI::application::setOption(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_setOption, argc, arguments);
    Game* game = CurrentGame();
    const u32 option = args.Unsigned(0);
    // Comes before the range check, so without a game even a bad option number goes unreported.
    if (game == nullptr) {
        return 0;
    }
    if (option >= Game::kOptionCount) {
        args.Report(0, BadArgument::kOutOfRange);
        return 0;
    }
    // Options are stored as one 32-bit word, and the option number decides how the argument is
    // packed into it. Option 24 with 1.5 stores 0x3FC00000, option 10 with -1 stores 0xFFFFFFFF,
    // and an unsigned option with 3 stores 3.
    u32 word = 0;
    if (IsFloatOption(option)) {
        float value = 0.0f;
        // A NaN, an infinity or a value that is no number leaves the option as it was.
        if (!args.FiniteNumber(1, &value)) {
            return 0;
        }
        word = std::bit_cast<u32>(value);
    } else if (option == 10) {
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
    // Both failures answer 0, so they share one exit; the inner test keeps the report for the case
    // where the option number is really at fault. The check must precede GetOption, which gets the
    // number as it is.
    if (game == nullptr || option >= Game::kOptionCount) {
        if (game != nullptr) {
            args.Report(0, BadArgument::kOutOfRange);
        }
        out.Number(0.0f);
        return out.Done();
    }
    // Undoes the packing of setOption with the same three cases. The word 0x3FC00000 of option 24
    // comes back as 1.5, and 0xFFFFFFFF of option 10 as -1 instead of 4294967295. A case changed
    // here must be changed there too.
    const u32 word = game->GetOption(option);
    if (IsFloatOption(option)) {
        out.Number(std::bit_cast<float>(word));
    } else if (option == 10) {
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
    // The order of the tests matters: SafeName can give null, and the name must be known to be
    // there before it is wrapped. The script gets true only if PlayMovie returns something other
    // than 0.
    out.Boolean(game != nullptr && name != nullptr && game->PlayMovie(WrappedString(name).Get()) != 0);
    return out.Done();
}

i32 AIAPI::application::playMovie(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_playMovie, argc, arguments);
    ScriptAPIResults out(results);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    // Same path as playMovieFile except for the last call: here the name goes to the game as that
    // of a resource.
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
    // A movie counts as playing for as long as the game holds a movie name.
    out.Boolean(game != nullptr && game->GetMovieName() != nullptr);
    return out.Done();
}

// [SECTION] resident models and resources

i32 AIAPI::application::keepModelLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_keepModelLoaded, argc, arguments);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    if (game != nullptr && name != nullptr) {
        // One function serves both directions: the flag in argument 1 goes straight on to the
        // game.
        game->KeepModelLoaded(WrappedString(name).Get(), args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::application::keepResourceLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::application_keepResourceLoaded, argc, arguments);
    Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    // Read before either argument is judged, so a bad type is reported even when the name has
    // already been refused.
    const i32 type = ResourceType(args, 1);
    if (game != nullptr && name != nullptr && type != 0) {
        // The narrowing to u8 loses nothing, because a type that gets here lies between 1 and 24.
        game->KeepResourceLoaded(static_cast<u8>(type), WrappedString(name).Get(), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::application::isModelLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isModelLoaded, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    const char* name = RequiredText(args, 0);
    // Asks only the factory and loads nothing. A model that lies in a pack but has not been loaded
    // gives false here, whereas isModelReferenced looks in the packs too.
    out.Boolean(factory != nullptr && name != nullptr && factory->FindModel(WrappedString(name).Get()) != nullptr);
    return out.Done();
}

i32 AIAPI::application::isResourceLoaded(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isResourceLoaded, argc, arguments);
    ScriptAPIResults out(results);
    const ResourceFactory* factory = ResourceFactory::GetInstance();
    const char* name = RequiredText(args, 0);
    const i32 type = ResourceType(args, 1);
    const Resource* found = factory != nullptr && name != nullptr && type != 0
                                ? factory->FindResource(type, WrappedString(name).Get())
                                : nullptr;
    // The resource's own type is compared as well, so one of another type found under that name
    // does not count as loaded.
    out.Boolean(found != nullptr && found->GetType() == type);
    return out.Done();
}

i32 AIAPI::application::isModelReferenced(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_isModelReferenced, argc, arguments);
    ScriptAPIResults out(results);
    const Game* game = CurrentGame();
    const char* name = args.SafeName(0);
    bool referenced = false;
    if (game != nullptr && name != nullptr) {
        // There are two sources, tried in order: the game's own references, then the opened packs.
        // The path is built only when the first says no.
        referenced = game->IsModelReferenced(WrappedString(name).Get());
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
        referenced = game->IsResourceReferenced(static_cast<u8>(type), WrappedString(name).Get());
        // The type's folder goes between the folder and file parts of the name, as BuildPackPath
        // lays them out.
        String middle("Resources/");
        middle.AppendText(ResourceFactory::GetTypeFolderOf(type));
        // The extension list of a type ends with null. A type with two extensions tries indices 0
        // and 1 and stops at 2; the first hit ends the loop, and it does not start at all if the
        // game already references the resource.
        for (u32 i = 0; !referenced && ResourceFactory::GetExtensionOf(type, i) != nullptr; ++i) {
            referenced =
                IsInOpenedPacks(BuildPackPath(name, middle.GetText(), ResourceFactory::GetExtensionOf(type, i)));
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
    // Only type 1 is fetched. Other valid types pass the argument check and have no effect, and no
    // report is made for them.
    if (factory != nullptr && name != nullptr && type == 1) {
        if (Resource* texture = factory->GetResource(type, WrappedString(name).Get())) {
            // The fetch is wanted for its loading alone, so the reference it returned is given
            // back at once and nothing here keeps the texture.
            texture->Release();
        }
    }
    // The result is nil in all cases, so a script cannot learn from it whether the fetch worked;
    // isResourceLoaded can tell.
    out.Nil();
    return out.Done();
}

i32 AIAPI::application::getLoadedModelCount(i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
    ScriptAPIResults out(results);
    const ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    out.Unsigned(factory != nullptr ? factory->GetModelCount() : 0);
    return out.Done();
}

i32 AIAPI::application::getLoadedResourceCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::application_getLoadedResourceCount, argc, arguments);
    ScriptAPIResults out(results);
    const ResourceFactory* factory = ResourceFactory::GetInstance();
    const i32 type = ResourceType(args, 0);
    // A bad type has been reported by now and counts as 0, the same answer as for a valid type
    // with nothing loaded.
    out.Unsigned(factory != nullptr && type != 0 ? factory->GetResourceCount(type) : 0);
    return out.Done();
}
