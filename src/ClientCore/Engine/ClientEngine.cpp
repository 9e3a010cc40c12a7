// ClientEngine: the client's life cycle, frame, application start,
// display, options and game hooks.
//
// [SECTION] Helpers
// [SECTION] Life cycle
// [SECTION] Frame
// [SECTION] Application
// [SECTION] Display
// [SECTION] Options
// [SECTION] Game hooks

#include "ClientCore/Engine/ClientEngine.h"

#include <signal.h>

#include <cstring>

#include "ClientCore/Cache/CacheManager.h"
#include "ClientCore/Engine/ClientOptions.h"
#include "ClientCore/Engine/ClientTexts.h"
#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

// [SECTION] Helpers

namespace {

// Drives the client from start-up to exit. Init builds the options and the network, game and cache
// managers around the shared kernel, and RunOneFrame then steps a state machine held in mState.
// Restart asks for the start-up pack or waits for an application pack; once the awaited pack is
// ready, LoadApplication opens it and makes the game, and RunningPart updates that game frame by
// frame. InstallPack, reached through the kernel, and the flags mStop, mQuit and mRestart decide
// which path the next frame takes. Option values flow from the options object into game, devices
// and cache, and in modes 2 and 3 back from the player's variables.
constexpr u32 kSystemCategory = 110;
constexpr u32 kLoadingCategory = 102;
constexpr u32 kStartUpCategory = 113;
constexpr u32 kClientErrorCategory = 114;
// Part names end in two digits, s01 to s99, so this is the highest part number that keeps the
// suffix three characters long.
constexpr u32 kMaxPartFiles = 99;
constexpr u32 kOptionSocketTimeout = 56;

// Rotation in degrees of an orientation code; false for other codes.
bool OrientationDegrees(i32 code, i16* degrees) {
    static constexpr i16 kDegrees[] = {0, -90, 180, 90};
    // The range test guards the table index. For a refused code the output stays untouched, so
    // callers set their own default first.
    if (code < 0 || code > 3) {
        return false;
    }
    *degrees = kDegrees[code];
    return true;
}

// The text after the last "/" or "\".
String FileNameOf(const String& path) {
    // For "packs/main.pak" the slash is at 5 and the length is 14, so the name is the 14 - 5 - 1 =
    // 8 characters from index 6, "main.pak".
    const i32 slash = path.FindLastOf("/\\", 0, -1, true);
    String name;
    if (slash < 0) {
        name.Set(path);
    } else {
        name.InitSubstring(path, static_cast<u32>(slash) + 1, path.GetTextLength() - static_cast<u32>(slash) - 1);
    }
    return name;
}

// The folder of a path, "\" turned to "/", with its trailing "/"; "./"
// when it has none.
String FolderOf(const String& path) {
    // Works on a copy so that the caller's path keeps its separators. Turning "\" into "/" first
    // lets one search find either kind: "Games\a.pak" gives "Games/".
    String folder(path);
    folder.ReplaceChar('\\', '/');
    const i32 slash = folder.FindLast("/", 0, -1, true, false);
    if (slash < 0) {
        return String("./");
    }
    String result;
    result.InitLeft(folder, static_cast<u32>(slash) + 1);
    return result;
}

// The file manager owns a registered pack; without one nothing reads it.
void RegisterPack(FileManager* files, PakFile* pack) {
    // The caller must not delete the pack after this call, and without a file manager it must not
    // touch it either, since it is already gone.
    if (files != nullptr) {
        files->AddPak(pack);
    } else {
        MEM_DELETE(pack);
    }
}

bool IsVariableSet(AIVariable* variable) {
    // The type is tested before the value is read, so a variable that a script gave another type
    // counts as not set, as does a missing one.
    return variable != nullptr && variable->type == AIVariable::kTypeBoolean && variable->GetBoolean();
}

void SetNumberVariable(GamePlayer* user, const char* name, float value) {
    if (AIVariable* variable = user->GetEnvironmentVariable(String(name))) {
        // The type is set before the value, so the variable ends up as a number whatever it held
        // before. The string and boolean setters below follow the same order.
        variable->SetType(AIVariable::kTypeNumber);
        variable->SetNumber(value);
    }
}

void SetStringVariable(GamePlayer* user, const char* name, const char* value) {
    if (AIVariable* variable = user->GetEnvironmentVariable(String(name))) {
        variable->SetType(AIVariable::kTypeString);
        variable->SetString(String(value));
    }
}

void SetBooleanVariable(GamePlayer* user, const char* name, bool value) {
    if (AIVariable* variable = user->GetEnvironmentVariable(String(name))) {
        variable->SetType(AIVariable::kTypeBoolean);
        variable->SetBoolean(value);
    }
}

// A number variable as a truncated integer; false when absent.
bool ReadIntegerVariable(GamePlayer* user, const char* name, i32* out) {
    // When the variable is absent the output keeps its old value, so callers must go by the
    // result; ReadBackOptionVariables reuses one local for all its reads this way.
    AIVariable* variable = user->FindEnvironmentVariable(String(name));
    if (variable == nullptr) {
        return false;
    }
    *out = SaturateCast<i32>(variable->GetNumber());
    return true;
}

}  // namespace

// [SECTION] Life cycle

ClientEngine::ClientEngine() = default;

// The game is unloaded while the game and cache managers still exist, because UnloadApplication
// detaches it from both. The kernel goes down after the managers and the options, which were set
// up on top of it.
ClientEngine::~ClientEngine() {
    Stop();
    if (mGame != nullptr) {
        UnloadApplication(false);
    }
    ClientPlatform::SetApplicationFolderName(String(""));
    if (mNetworkManager != nullptr) {
        MEM_DELETE(mNetworkManager);
        mNetworkManager = nullptr;
    }
    if (mGameManager != nullptr) {
        MEM_DELETE(mGameManager);
        mGameManager = nullptr;
    }
    if (mCacheManager != nullptr) {
        MEM_DELETE(mCacheManager);
        mCacheManager = nullptr;
    }
    // The device goes down while the options' log is still open, so that
    // its shutdown is on record; the kernel's later call only answers.
    if (mKernel != nullptr && mKernel->IsInitialized()) {
        GFXDevice* device = mKernel->GetGraphicsDevice();
        if (device != nullptr && device->IsInitialized()) {
            // InitGraphicsDevice gave the kernel the device's own default render target, so the
            // kernel drops that pointer before the device shuts down.
            mKernel->SetMainRenderTarget(nullptr);
            device->Shutdown();
        }
    }
    if (mOptions != nullptr) {
        MEM_DELETE(mOptions);
        mOptions = nullptr;
    }
    mApplicationPackURL.Clear();
    mEnvironment.Clear();
    mStartUpPackURL.Clear();
    mExitURL.Clear();
    mStartUpDescription.Clear();
    if (mKernel != nullptr && mKernel->IsInitialized()) {
        mKernel->Shutdown();
    }
    SetWorkingFolder(nullptr);
}

// Keeps a private heap copy of the text. The old copy is freed before the new text is read, so the
// argument must not point into mWorkingFolder. Null or empty text just frees the copy, and Init
// then falls back to the config folder.
void ClientEngine::SetWorkingFolder(const char* text) {
    if (mWorkingFolder != nullptr) {
        // The free call needs the allocated size, which is worked out again from the text length
        // plus its terminator. The stored text must therefore never be shortened in place.
        Memory::Free(mWorkingFolder, static_cast<u32>(std::strlen(mWorkingFolder) + 1));
        mWorkingFolder = nullptr;
    }
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const u32 size = static_cast<u32>(std::strlen(text) + 1);
    mWorkingFolder = static_cast<char*>(MEM_ALLOC(size, kMemoryTagMisc));
    if (mWorkingFolder != nullptr) {
        std::memcpy(mWorkingFolder, text, size);
    }
}

bool ClientEngine::Init() {
    Kernel* kernel = Kernel::GetInstance();
    // One kernel serves the whole process. mKernel is assigned only past this test, so a refused
    // call does not hand this engine a kernel that another one started.
    if (kernel->IsInitialized()) {
        Log::Error(kStartUpCategory, "The engine is already running");
        return false;
    }
    mKernel = kernel;
    mKernel->Init(1);
    // On POSIX systems, writing to a socket whose peer has closed raises SIGPIPE, which ends the
    // process by default. With the signal ignored the write returns an error instead. The setting
    // holds for the whole process.
    signal(SIGPIPE, SIG_IGN);

    String root;
    // Mode 0 uses the config folder even when a working folder is set. Both the mode and the
    // working folder are read here, so they must be set before Init to have an effect on the root.
    if (mWorkingFolder == nullptr || mClientMode == 0) {
        root.Set(ClientPlatform::GetConfigFolder());
    } else {
        root.SetText(mWorkingFolder);
        // File names are appended straight to the root, so it needs its trailing slash: "/tmp/x"
        // becomes "/tmp/x/", and the log below lands in "/tmp/x/OVXClient.log".
        if (!root.EndsWith(String("/"))) {
            root.AppendChar('/');
        }
    }
    FileUtils::CreateDirectory(0, root.GetText());
    mKernel->SetRootFolder(root);

    // Set-up starts with no File hooks, so files opened from here on are not routed to a cache
    // that does not exist yet. The cache manager's Init installs its own hooks further down.
    File::SetOpenHook(nullptr, nullptr);
    File::SetCloseHook(nullptr, nullptr);
    mKernel->SetInstallPackCallback(&ClientEngine::InstallPack, this);

    mOptions = MEM_NEW(kMemoryTagMisc, ClientOptions);
    // This and the later failure returns leave the objects made so far in their members; the
    // destructor deletes them.
    if (mOptions == nullptr) {
        return false;
    }
    String configPath;
    // The settings file stays in the config folder whatever the root is, while the log follows the
    // root folder.
    configPath.InitConcatCString(ClientPlatform::GetConfigFolder(), "OVXClient.cfg");
    mOptions->SetConfigPath(configPath);
    String logPath;
    logPath.InitConcatCString(mKernel->GetRootFolder(), "OVXClient.log");
    mOptions->SetLogPath(logPath);
    mOptions->SetLogEnabled(true);
    mOptions->Apply(mKernel);

    mNetworkManager = MEM_NEW(kMemoryTagNetwork, NetworkManager);
    if (mNetworkManager == nullptr) {
        return false;
    }
    mGameManager = MEM_NEW(kMemoryTagNetwork, GameManager);
    if (mGameManager == nullptr) {
        return false;
    }
    // The two managers refer to each other: the network manager receives the game manager here,
    // which is why both are created first, and the link back is made just below.
    if (!mNetworkManager->Init(mKernel, mGameManager)) {
        return false;
    }
    mGameManager->SetNetworkManager(mNetworkManager);
    // Passes on a mode chosen before Init, when SetClientMode had no network manager to tell.
    mNetworkManager->SetClientMode(mClientMode);

    mCacheManager = MEM_NEW(kMemoryTagCache, CacheManager);
    if (mCacheManager == nullptr) {
        return false;
    }
    mCacheManager->Init(mNetworkManager, mKernel);
    String cacheFolder(mKernel->GetRootFolder());
    cacheFolder.AppendText("Cache");
    mCacheManager->SetCacheFolder(cacheFolder);
    mCacheManager->SetApplicationURL(String());
    mCacheManager->SetEmptyOnQuit(mOptions->GetEmptyCacheOnQuit());

    for (u32 i = 0; i < ClientPlatform::GetProcessorCount(); ++i) {
        Log::MessageF(kSystemCategory, "Processor %i :", static_cast<i32>(i));
        Log::MessageF(kSystemCategory, "Processor Type : %s", ClientPlatform::GetProcessorType(i).GetText());
        Log::MessageF(kSystemCategory, "Processor Speed : %s", ClientPlatform::GetProcessorSpeed(i).GetText());
    }
    Log::MessageF(kSystemCategory, "Display Settings : %s", ClientPlatform::GetDisplaySettings().GetText());
    Log::MessageF(kSystemCategory, "OSVersion : %s", ClientPlatform::GetOSVersion().GetText());
    Log::MessageF(kSystemCategory, "Plugin Version release : %s", kEngineVersion);
    return true;
}

// Only marks the stop. The unloading happens in the next RunOneFrame, so this may be called from
// within a frame, as RunOneFrame itself does when a load fails. Restart clears the mark.
void ClientEngine::Stop() {
    mStop = 1;
    if (mKernel != nullptr) {
        mKernel->RequestStop();
    }
}

// Picks the first waiting state, both for a first start and for a repeated one. Clearing mRestart
// here keeps RunOneFrame from restarting again on the next frame.
bool ClientEngine::Restart() {
    mStop = 0;
    mQuit = 0;
    mRestart = 0;
    if (mKernel == nullptr) {
        return false;
    }
    // The kernel's kind is the mode turned round for modes 0 and 1; modes 2 and 3 leave it as it
    // is.
    if (mClientMode == 1) {
        mKernel->SetClientKind(0);
    } else if (mClientMode == 0) {
        mKernel->SetClientKind(1);
    }
    // Without a start-up pack there is nothing to run yet, so the client waits for InstallPack to
    // name an application pack.
    if (mStartUpPackURL.IsEmpty()) {
        Log::Message(kLoadingCategory, "No Loading Pack");
        mState = kStateWaitingApplicationPack;
        return true;
    }
    if (mCacheManager != nullptr && mNetworkManager != nullptr) {
        // Stays off while the start-up pack is fetched and loaded; LoadApplication sets it again
        // according to the kind of pack.
        mCacheManager->SetOpenPacks(false);
        mNetworkManager->SetSourcePage(mStartUpPackURL);
        // The null callback sends the response to the cache instead of to a caller, and
        // RunOneFrame then polls the cache for the pack under this same name.
        mCacheManager->AddFile(mStartUpPackURL, mNetworkManager->MakeAbsoluteURL(mStartUpPackURL, String()), String(),
                               String(), nullptr, nullptr, false, false);
    }
    mState = kStateWaitingStartUpPack;
    return true;
}

// [SECTION] Frame

bool ClientEngine::RunOneFrame() {
    // Tested before the stop flags, and Restart clears those, so a restart wins over a pending
    // stop. The false returned here does not mean that the client has ended: the new state is
    // taken up on the next frame.
    if (mRestart != 0) {
        // Unloading clears the pack URL and the environment. While an application pack is awaited
        // these hold what InstallPack has just stored, so the unload is left out to keep them.
        if (mState != kStateIdle && mState != kStateWaitingApplicationPack) {
            UnloadApplication(true);
        }
        Restart();
        return false;
    }
    // This branch is taken on every frame until Restart clears the flags; repeated unloading copes
    // with that because a null game is skipped.
    if (mStop != 0 || mQuit != 0) {
        UnloadApplication(false);
        return false;
    }
    // Network and files are updated before the states are looked at, so a pack completed by these
    // updates can be picked up in the same frame.
    if (mNetworkManager != nullptr) {
        mNetworkManager->Update();
    }
    if (mKernel != nullptr && mKernel->GetFileManager() != nullptr) {
        mKernel->GetFileManager()->Update();
    }

    if (mState == kStateWaitingStartUpPack) {
        if (IsPackReady(mStartUpPackURL, false)) {
            if (!LoadApplication(mStartUpPackURL)) {
                mApplicationFailed = 1;
                Stop();
                OnApplicationEnded(mGame, this);
                return false;
            }
            // Modes 2 and 3 show the options and the about page, whose application reads its
            // values from player variables, so these are filled once, right after loading. Other
            // modes parse the start-up description instead, if there is one.
            if ((mClientMode == 2 || mClientMode == 3) && Game::GetCurrentPlayer(mGame) != nullptr) {
                PublishOptionVariables();
            } else if (!mStartUpDescription.IsEmpty() && mGameManager != nullptr) {
                Log::Message(kStartUpCategory, mStartUpDescription.GetText());
                mGameManager->GetDocument().Parse(mStartUpDescription.GetText());
                // Emptied once parsed, so that a later restart does not feed the same description
                // in again.
                mStartUpDescription.Clear();
            }
            // The state changes only after LoadApplication has returned, because that method tests
            // for the waiting state to tell a start-up pack from an application pack.
            mState = kStateRunningStartUp;
        }
        return RunningPart();
    }

    if (mState == kStateWaitingApplicationPack) {
        // Until the new pack is ready the game already loaded, if there is one, keeps running.
        // With no game, RunningPart returns false for these frames.
        if (mApplicationPackURL.IsEmpty() || !IsPackReady(mApplicationPackURL, true)) {
            return RunningPart();
        }
        if (mGame != nullptr) {
            if (mGame->IsRunning() || mGame->IsPaused()) {
                mGame->Stop();
            }
            // The game manager lets go of the old game before it is released, so it is not left
            // holding a pointer to it.
            if (mGameManager != nullptr) {
                mGameManager->AttachGame(nullptr, String(""));
            }
            ReleaseGame();
        }
        // Both words stand for no environment. Clearing the text lets this same call fall through
        // the environment state to kStateRunning and on into the first RunningPart.
        if (mEnvironment.EqualsCString("LOCAL") || mEnvironment.EqualsCString("none")) {
            mEnvironment.Clear();
        }
        if (!LoadApplication(mApplicationPackURL)) {
            mApplicationFailed = 1;
            Stop();
            OnApplicationEnded(mGame, this);
            return false;
        }
        if (!mEnvironment.IsEmpty() && mGameManager != nullptr) {
            // Text that starts with "<Env>" is the document itself and is parsed on the spot. Any
            // other text goes to FetchEnvironment, and the next state waits for the result.
            if (mEnvironment.StartsWith(String("<Env>"))) {
                mGameManager->GetDocument().Parse(mEnvironment.GetText());
            } else {
                mGameManager->FetchEnvironment(mEnvironment);
            }
        }
        mState = kStateWaitingEnvironment;
    }

    if (mState == kStateWaitingEnvironment) {
        if (mEnvironment.IsEmpty()) {
            mState = kStateRunning;
        } else {
            // The same test has two meanings here. Before Update an empty document means that
            // nothing has arrived yet; after Update it means that the content has been worked
            // through, which ends the wait. The game itself is not updated during this state, and
            // true keeps the frames coming.
            if (mGameManager == nullptr || mGameManager->IsDocumentEmpty()) {
                return true;
            }
            mGameManager->Update();
            if (mGameManager->IsDocumentEmpty()) {
                mEnvironment.Clear();
                mState = kStateRunning;
            }
            return true;
        }
    }
    return RunningPart();
}

// Advances the loaded game by one frame. True asks for more frames; false comes back when there is
// no game or a stop or quit flag is set.
bool ClientEngine::RunningPart() {
    if (mGame == nullptr) {
        return false;
    }
    if (mGameManager != nullptr) {
        mGameManager->Update();
    }
    // The flags are tested again after each update, since work done inside the managers or the
    // kernel can call back into this engine and request a stop.
    if (mStop != 0 || mQuit != 0) {
        return false;
    }
    if (mGame->IsRunning() || mGame->IsPaused()) {
        mKernel->Update();
    }
    // Only the application proper ends the client when it finishes. A start-up application that
    // stops leaves mQuit alone, so the client can still wait for InstallPack.
    if (mState == kStateRunning) {
        mQuit = (!mGame->IsRunning() && !mGame->IsPaused()) ? 1 : 0;
    }
    if (mStop != 0 || mQuit != 0) {
        return false;
    }
    // Read after the kernel's update, so that button flags set by the application in this frame
    // are acted on at once.
    if (mClientMode == 2 || mClientMode == 3) {
        ReadBackOptionVariables();
    }
    return mStop == 0 && mQuit == 0;
}

// [SECTION] Application

i32 ClientEngine::InstallPack(const String& pack, const String& environment, void* engine, Kernel*) {
    // Nothing is loaded here. The game that asked for the pack may still be running, so this only
    // records the request, and RunOneFrame replaces the game on a later frame when the pack is
    // ready.
    ClientEngine* self = static_cast<ClientEngine*>(engine);
    self->mApplicationPackURL.Set(pack);
    if (environment.EqualsCString("none")) {
        self->mEnvironment.Clear();
    } else {
        self->mEnvironment.Set(environment);
    }
    self->mState = kStateWaitingApplicationPack;
    return 1;
}

// Without the download cache, "file://" URLs are read where they are.
String ClientEngine::LocalPathOf(const String& url) const {
    if (mCacheManager != nullptr) {
        return mCacheManager->GetLocalPath(url);
    }
    String path(url);
    if (path.StartsWith(String("file://"))) {
        path.Remove(0, 7);
    }
    return path;
}

// Goes to PakFile::Open together with the local path; zero stands for no offset when there is no
// cache manager.
u32 ClientEngine::DataOffsetOf(const String& url) const {
    return mCacheManager != nullptr ? mCacheManager->GetDataOffset(url) : 0;
}

// Local packs are read where they are: asking the cache about a pack that
// holds a game while an application is current would refuse it, and the
// wait for it would never end.
float ClientEngine::PackStatus(const String& url, bool withPack) const {
    // A local pack has no progress to report, so its status is either 1, present, or -1, missing.
    if (url.StartsWith(String("file://")) || mCacheManager == nullptr) {
        return FileUtils::FileExists(LocalPathOf(url).GetText()) ? 1.0f : -1.0f;
    }
    return mCacheManager->GetFileStatus(url, withPack);
}

// A missing local pack is taken as ready so that opening it reports the
// missing file instead of waiting forever.
bool ClientEngine::IsPackReady(const String& url, bool withPack) const {
    // Only an exact 1.0 counts as ready; a partial or negative status means waiting on. The URL
    // test comes first, so the status of a local pack is not even asked for.
    return url.StartsWith(String("file://")) || PackStatus(url, withPack) == 1.0f;
}

HTTPConnectionManager* ClientEngine::HTTP() const {
    return mNetworkManager != nullptr ? mNetworkManager->GetHTTPConnectionManager() : nullptr;
}

// Neither stops the game nor detaches it from the game manager; that is left to the callers.
// Calling it without a game does nothing.
void ClientEngine::ReleaseGame() {
    if (mGame != nullptr) {
        mGame->Release();
        mGame = nullptr;
    }
}

// Chooses the rectangle from the options: the full-screen size at the origin, or the window
// rectangle that SetViewport stored. Fails without options or when the device cannot be set up.
bool ClientEngine::CreateGraphicsDevice(void* window) {
    if (mOptions == nullptr) {
        return false;
    }
    INPDevice* input = mKernel->GetInputDevice();
    i32 rectangle[4];
    if (mOptions->IsFullScreen()) {
        if (input != nullptr) {
            input->SetViewport(0, 0, 0, 0);
            input->SetActive(true);
        }
        rectangle[0] = 0;
        rectangle[1] = 0;
        rectangle[2] = mOptions->GetFullScreenWidth();
        rectangle[3] = mOptions->GetFullScreenHeight();
    } else {
        if (input != nullptr) {
            // mInputRect holds top, left, bottom, right, hence index 1 for x and 0 for y. With
            // left 10, top 20, right 650 and bottom 500 the call gets 10, 20, 640, 480.
            input->SetViewport(static_cast<i16>(mInputRect[1]), static_cast<i16>(mInputRect[0]),
                               static_cast<i16>(mInputRect[3] - mInputRect[1]),
                               static_cast<i16>(mInputRect[2] - mInputRect[0]));
        }
        rectangle[0] = mOptions->GetWindowX();
        rectangle[1] = mOptions->GetWindowY();
        rectangle[2] = mOptions->GetWindowWidth();
        rectangle[3] = mOptions->GetWindowHeight();
    }
    return InitGraphicsDevice(rectangle[0], rectangle[1], rectangle[2], rectangle[3], false,
                              mOptions->GetAntialiasLevel(), mOptions->GetShadowLevel(),
                              mOptions->GetPostRenderEffectsLevel(), window) != nullptr;
}

// Shadows stay on exactly while the shadow-disabling option is 0.
static void ApplyShadowSwitch(Kernel* kernel, i32 shadowLevel) {
    if (Renderer* renderer = kernel->GetRenderer()) {
        renderer->SetShadowsEnabled(shadowLevel == 0);
    }
}

GFXDevice* ClientEngine::InitGraphicsDevice(i32 x, i32 y, i32 width, i32 height, bool fullScreen, i32 antialiasLevel,
                                            i32 shadowLevel, i32 postRenderEffectsLevel, void* window) {
    GFXDevice* device = mKernel->GetGraphicsDevice();
    if (device == nullptr || mOptions == nullptr) {
        return nullptr;
    }
    // A running device is kept as it is: the position, size and antialias arguments are ignored,
    // and only the frame resources and the shadow switch are dealt with.
    if (device->IsInitialized()) {
        device->ReleaseFrameResources();
        ApplyShadowSwitch(mKernel, shadowLevel);
        return device;
    }
    device->ClearColor = mOptions->GetBackgroundColor();
    // Level 2 gives 2 taps and level 3 gives 4; every other level, 1 included, gives none.
    const u8 taps = antialiasLevel == 2 ? 2 : (antialiasLevel == 3 ? 4 : 0);
    const i32 renderType = mOptions->GetRenderType();
    // The render type becomes two flags that exclude each other: type 1 sets the first, type 0 the
    // second, and any other type neither. The post effects flag is inverted, so it is 1 when the
    // level is 0.
    if (!device->Init(static_cast<u16>(x), static_cast<u16>(y), static_cast<u32>(width), static_cast<u32>(height),
                      fullScreen ? 1 : 0, 1, taps, postRenderEffectsLevel == 0 ? 1 : 0, window, renderType == 1 ? 1 : 0,
                      renderType == 0 ? 1 : 0, 0)) {
        return nullptr;
    }
    // The device's capabilities are read only after its Init. With vertex programs nothing is
    // forced; without them the forced flag is set unless the render type is already 0.
    mOptions->SetFailSafeForced(device->Caps.VertexPrograms != 0 ? false : renderType != 0);
    mKernel->SetMainRenderTarget(device->DefaultRenderTarget);
    i16 degrees = 0;
    // A code outside 0 to 3 leaves the device's orientation alone.
    if (OrientationDegrees(mOptions->GetScreenOrientation(), &degrees)) {
        device->SetScreenOrientation(degrees);
    }
    ApplyShadowSwitch(mKernel, shadowLevel);
    return device;
}

bool ClientEngine::LoadApplication(const String& url) {
    Log::MessageF(kLoadingCategory, "Loading %s", url.GetText());
    if (mNetworkManager != nullptr) {
        mNetworkManager->SetSourcePage(url);
    }

    GFXDevice* device = mKernel->GetGraphicsDevice();
    // The device is created on the first load and reused by later ones. It takes the window stored
    // by SetViewport, so the host must call that before the first pack is loaded.
    if (device != nullptr && !device->IsInitialized()) {
        if (!CreateGraphicsDevice(mOutputWindow)) {
            Log::ErrorF(
                kClientErrorCategory, "%s[HTTP]VENDOR=%s",
                ClientTexts::GetText(String("ClientCore_Error"), String("Cannot create Graphics Device")).GetText(),
                "");
            return false;
        }
    }

    if (INPDevice* input = mKernel->GetInputDevice()) {
        if (!input->IsInitialized()) {
            input->Init();
        }
        // The window and the sensors are set on each load, not just on the first, so a window
        // given by SetInputViewport before the input device was ready still reaches it.
        input->SetScreenWindow(reinterpret_cast<u64>(mInputWindow));
        input->EnableMouse();
        input->EnableMotionSensors();
    }

    if (SNDDevice* sound = mKernel->GetSoundDevice()) {
        if (!sound->IsInitialized()) {
            sound->Init();
            ApplySoundOptions();
        }
    }

    GameFactory* factory = mKernel->GetGameFactory();
    const String gameFolder = factory != nullptr ? factory->GetFolder() : String("Games/");
    const String localPath = LocalPathOf(url);
    const u32 dataOffset = DataOffsetOf(url);
    // Preinstalled plugins are looked for beside the pack, others under the root folder.
    // PakFile::Open receives a pointer to this text, so the value used further down may differ
    // from the one set here.
    String pluginFolder = PakFile::ArePluginsPreinstalled() ? FolderOf(localPath) : mKernel->GetRootFolder();

    // Goes into PakFile::Open holding the games folder, and is read afterwards as the name of the
    // game to make.
    String gameName(gameFolder);
    PakFile* pack = MEM_NEW(kMemoryTagResources, PakFile);
    if (pack == nullptr || !pack->Open(localPath, false, &gameName, String("gam"), dataOffset, &pluginFolder, false)) {
        Log::MessageF(kLoadingCategory, "%s failed to load", url.GetText());
        MEM_DELETE(pack);
        ReleaseGame();
        if (mGameManager != nullptr) {
            mGameManager->AttachGame(nullptr, String(""));
        }
        return false;
    }
    Log::MessageF(kLoadingCategory, "%s loaded", url.GetText());
    FileManager* files = mKernel->GetFileManager();
    pack->SetEnabled(true);
    // From here on the pack belongs to the file manager, so later failures in this method must not
    // delete it.
    RegisterPack(files, pack);

    if (mClientMode == 1) {
        String base(url);
        // With a pack folder set, the parts are looked for there under the main pack's file name
        // instead of next to its URL.
        if (mOptions != nullptr && !mOptions->GetPackFolder().IsEmpty()) {
            base.InitConcat(mOptions->GetPackFolder(), FileNameOf(localPath));
        }
        for (u32 part = 1; part <= kMaxPartFiles; ++part) {
            char suffix[8];
            // The suffix replaces the last three characters of the base name: from "x/level.pak",
            // part 1 gives "x/level.s01" and part 10 gives "x/level.s10".
            snprintf(suffix, sizeof(suffix), part < 10 ? "s0%u" : "s%u", part);
            const u32 suffixLength = static_cast<u32>(std::strlen(suffix));
            // The lengths are unsigned, so without this test the subtraction below would wrap
            // round for a very short name.
            if (base.GetTextLength() < suffixLength) {
                break;
            }
            String name;
            name.InitLeft(base, base.GetTextLength() - suffixLength);
            name.AppendText(suffix);
            // The first part that is not ready ends the search, so part numbers must run from 1
            // without a gap. PackStatus is asked directly because IsPackReady would report a
            // missing local part as ready.
            if (PackStatus(name, true) != 1.0f) {
                break;
            }
            const String partPath = LocalPathOf(name);
            PakFile* partPack = MEM_NEW(kMemoryTagResources, PakFile);
            // Each part works on copies of the folder names, so opening it cannot change the game
            // name and plugin folder found by the main pack.
            String partGame(gameFolder);
            String partPlugins(pluginFolder);
            if (partPack == nullptr ||
                !partPack->Open(partPath, false, &partGame, String("gam"), DataOffsetOf(name), &partPlugins, false)) {
                Log::MessageF(kLoadingCategory, "%s failed to load", partPath.GetText());
                MEM_DELETE(partPack);
                // A part that cannot be opened ends the search but not the load; the application
                // goes on with the packs registered so far.
                break;
            }
            Log::MessageF(kLoadingCategory, "%s loaded", partPath.GetText());
            partPack->SetEnabled(true);
            RegisterPack(files, partPack);
        }
    }

    mGame = factory != nullptr ? factory->GetGame(gameName) : nullptr;
    if (mGame == nullptr) {
        Log::ErrorF(kStartUpCategory, "%s : %s",
                    ClientTexts::GetText(String("ClientCore_Error"), String("Cannot load Application")).GetText(),
                    gameName.GetText());
        return false;
    }
    if (!pluginFolder.IsEmpty()) {
        mGame->SetNativePluginFolder(pluginFolder);
    }
    ApplyEngineOptions();

    String working(mKernel->GetRootFolder());
    if (!working.EndsWith(String("/"))) {
        working.AppendChar('/');
    }
    mKernel->SetRootFolder(working);
    String applicationFolder;
    // Each application gets its own folder, named by eight hexadecimal digits: identifier 0x1A2B
    // gives "00001a2b/". A game whose identifier is 0 is told apart by the checksum of its URL, so
    // the same URL leads to the same folder each time.
    applicationFolder.Format(
        "%.8x/", mGame->GetIdentifier() != 0 ? mGame->GetIdentifier() : CRC32::ComputeText(url.GetText(), 0));
    ClientPlatform::SetApplicationFolderName(applicationFolder);

    // A start-up pack does not count as the current application, so the cache and the game manager
    // are given an empty URL for it.
    const String applicationURL = mState == kStateWaitingStartUpPack ? String("") : String(url);
    if (mCacheManager != nullptr) {
        mCacheManager->SetApplication(applicationURL);
    }
    mGame->SetOption(Game::kOptionFullScreen, mOptions != nullptr && mOptions->IsFullScreen() ? 1 : 0, false);
    mGame->SetOption(Game::kOptionClientNetwork, mClientMode == 0 ? 1 : 0, false);

    // The option callback goes in after the initial options are set, so a new game does not report
    // those first writes back to OnOptionChanged.
    mGame->SetOptionCallback(&ClientEngine::OnOptionChanged, this);
    // Hooked up only when the host has already given its function. A movie callback set after
    // loading therefore does not reach this game, only the next one loaded.
    mGame->SetPlayMovieCallback(mPlayMovie != nullptr ? &ClientEngine::OnPlayMovie : nullptr, this);
    mGame->SetStopMovieCallback(mStopMovie != nullptr ? &ClientEngine::OnStopMovie : nullptr, this);
    mGame->SetStopCallback(&ClientEngine::OnApplicationEnded, this);

    mGame->SetPath(localPath);
    Log::MessageF(kStartUpCategory, "Application Pack Path : %s (from %s)", mGame->GetFolder().GetText(),
                  url.GetText());

    ApplyCacheOptions();
    if (mCacheManager != nullptr) {
        mCacheManager->SetOpenPacks(mState != kStateWaitingStartUpPack);
    }
    if (mGameManager != nullptr) {
        // The game manager comes last, so that it receives a game whose path, options and
        // callbacks are in place.
        mGameManager->AttachGame(mGame, applicationURL);
    }
    return true;
}

// Takes the game out of the engine before tearing it down, so code called back meanwhile finds no
// game. The state goes to idle first, so if Stop triggers OnApplicationEnded, that method returns
// without calling the host.
void ClientEngine::UnloadApplication(bool networkRestart) {
    mState = kStateIdle;
    Game* game = mGame;
    mGame = nullptr;
    if (mGameManager != nullptr) {
        mGameManager->EndSession(networkRestart);
    }
    if (mCacheManager != nullptr) {
        mCacheManager->SetApplication(String());
    }
    if (mGameManager != nullptr) {
        mGameManager->AttachGame(nullptr, String(""));
    }
    if (game != nullptr) {
        if (game->IsRunning() || game->IsPaused()) {
            game->Stop();
        }
        game->SetPlayMovieCallback(nullptr, nullptr);
        game->SetStopMovieCallback(nullptr, nullptr);
        game->Release();
    }
    mApplicationPackURL.Clear();
    mEnvironment.Clear();
}

// [SECTION] Display

void ClientEngine::SetClientMode(i32 mode) {
    // The mode is read at several points: Init uses it for the root folder, Restart for the
    // kernel's kind and LoadApplication for the part files. A change in between affects only the
    // steps still to come.
    mClientMode = mode;
    if (mNetworkManager != nullptr) {
        mNetworkManager->SetClientMode(mode);
    }
}

void ClientEngine::SetViewport(void* window, i32 left, i32 top, i32 right, i32 bottom) {
    if (mOptions == nullptr) {
        return;
    }
    if (window != mOutputWindow) {
        mOutputWindow = window;
    }
    // Right and bottom are edges, so the size is their difference. The values are only stored;
    // CreateGraphicsDevice reads them, and a device that is already running is not resized here.
    mOptions->SetWindowX(static_cast<i16>(left));
    mOptions->SetWindowY(static_cast<i16>(top));
    mOptions->SetWindowWidth(static_cast<u16>(right - left));
    mOptions->SetWindowHeight(static_cast<u16>(bottom - top));
}

i32 ClientEngine::SetInputViewport(void* window, i32 left, i32 top, i32 right, i32 bottom) {
    if (mOptions == nullptr) {
        return 1;
    }
    // Stored before the device is checked, because LoadApplication hands this window to the input
    // device later even when this call returns 0.
    mInputWindow = window;
    GFXDevice* device = mKernel != nullptr ? mKernel->GetGraphicsDevice() : nullptr;
    const bool deviceReady = device != nullptr && device->IsInitialized();
    // In full screen with a running device the input device is left alone and the rectangle is
    // only remembered. Otherwise the input device must be initialized, or the call returns 0 and
    // keeps the old rectangle.
    if (!(deviceReady && mOptions->IsFullScreen())) {
        INPDevice* input = mKernel != nullptr ? mKernel->GetInputDevice() : nullptr;
        if (input == nullptr || !input->IsInitialized()) {
            return 0;
        }
        input->SetScreenWindow(reinterpret_cast<u64>(window));
        input->SetViewport(static_cast<i16>(left), static_cast<i16>(top), static_cast<i16>(right - left),
                           static_cast<i16>(bottom - top));
        input->EnableMouse();
        input->EnableMotionSensors();
    }
    mInputRect[0] = top;
    mInputRect[1] = left;
    mInputRect[2] = bottom;
    mInputRect[3] = right;
    return 1;
}

void ClientEngine::SetFullScreen(bool fullScreen) {
    if (mOptions == nullptr) {
        return;
    }
    // Without a ready device only the options change.
    mOptions->SetFullScreen(fullScreen);
}

void ClientEngine::SetScreenOrientation(i32 code) {
    if (mOptions == nullptr) {
        return;
    }
    GFXDevice* device = mKernel != nullptr ? mKernel->GetGraphicsDevice() : nullptr;
    // Read before the new code is stored, so that the input device is turned only on a real
    // change. The code is stored in any case, and InitGraphicsDevice applies it when the device is
    // created.
    const i32 old = mOptions->GetScreenOrientation();
    mOptions->SetScreenOrientation(code);
    i16 degrees = 0;
    if (device != nullptr && device->IsInitialized() && code != old && OrientationDegrees(code, &degrees)) {
        if (INPDevice* input = mKernel->GetInputDevice()) {
            input->SetScreenOrientation(degrees);
        }
    }
}

void ClientEngine::SetEndCallback(EndFunction function, void* user) {
    // The user pointer is kept as given and handed back when the application ends, so it must stay
    // valid until then or be replaced.
    mEnd = function;
    mEndUser = user;
}

void ClientEngine::SetPlayMovieCallback(PlayMovieFunction function, void* user) {
    mPlayMovie = function;
    mPlayMovieUser = user;
}

void ClientEngine::SetStopMovieCallback(StopMovieFunction function, void* user) {
    mStopMovie = function;
    mStopMovieUser = user;
}

// [SECTION] Options

void ClientEngine::ApplyEngineOptions() {
    if (mOptions == nullptr || mGame == nullptr) {
        return;
    }
    // Runs before the option callback is installed, as LoadApplication orders it.
    for (u32 i = 0; i < mOptions->GetOptionCount(); ++i) {
        mGame->SetOption(mOptions->GetOptionIdAt(i), mOptions->GetOptionValueAt(i), true);
    }
}

void ClientEngine::ApplyCacheOptions() {
    if (mOptions == nullptr) {
        return;
    }
    // One number drives two settings: zero turns off the cache's check with the server, and the
    // same value is turned into the HTTP request limit.
    const i32 connections = mOptions->GetConnectionCount();
    if (mCacheManager != nullptr) {
        mCacheManager->SetEmptyOnQuit(mOptions->GetEmptyCacheOnQuit());
        mCacheManager->SetCheckServer(connections != 0);
    }
    if (HTTPConnectionManager* http = HTTP()) {
        http->SetMaxRequests(ClientOptions::GetHTTPRequestLimit(connections));
    }
}

void ClientEngine::ApplySoundOptions() {
    SNDDevice* sound = mKernel != nullptr ? mKernel->GetSoundDevice() : nullptr;
    if (sound == nullptr || mOptions == nullptr) {
        return;
    }
    const i32 soundLevel = mOptions->GetSoundLevel();
    const i32 musicLevel = mOptions->GetMusicLevel();
    // With both levels at zero or below, the master volume mutes everything and the separate
    // volumes stay as they were. Otherwise the master goes back to 1, which also lifts an earlier
    // mute.
    if (soundLevel <= 0 && musicLevel <= 0) {
        sound->SetMasterVolume(0.0f);
        return;
    }
    sound->SetMasterVolume(1.0f);
    // Levels are percentages, so 75 becomes 0.75; a negative level is treated as 0.
    sound->SetSoundVolume(soundLevel > 0 ? static_cast<float>(soundLevel) / 100.0f : 0.0f);
    sound->SetMusicVolume(musicLevel > 0 ? static_cast<float>(musicLevel) / 100.0f : 0.0f);
}

// Fills the variables that the options application shows. ReadBackOptionVariables fetches most of
// the settings again by the same names, so a name must be changed in both methods together.
void ClientEngine::PublishOptionVariables() {
    GamePlayer* user = Game::GetCurrentPlayer(mGame);
    if (user == nullptr) {
        return;
    }
    SetStringVariable(user, "OVXOption.OS", ClientPlatform::GetOSVersion().GetText());
    SetStringVariable(user, "OVXOption.Language", "US");
    SetStringVariable(user, "OVXOption.Mode", mClientMode == 3 ? "about" : "options");
    SetStringVariable(user, "OVXOption.Engine", kEngineVersion);
    SetStringVariable(user, "OVXOption.Memory", ClientPlatform::GetMemoryInfo().GetText());
    String processor = ClientPlatform::GetProcessorType(0);
    processor.TrimLeft(" \t");
    processor.TrimRight(" \t");
    SetStringVariable(user, "OVXOption.Processor", processor.GetText());
    if (mOptions == nullptr) {
        return;
    }
    SetBooleanVariable(user, "OVXOption.FailSafeForced", mOptions->IsFailSafeForced());
    SetNumberVariable(user, "OVXOption.AALevel", static_cast<float>(mOptions->GetUserAntialiasLevel()));
    SetNumberVariable(user, "OVXOption.PostRELevel", static_cast<float>(mOptions->GetUserPostRenderEffectsLevel()));
    SetNumberVariable(user, "OVXOption.ShadowLevel", static_cast<float>(mOptions->GetUserShadowLevel()));
    SetNumberVariable(user, "OVXOption.ReflectLevel", static_cast<float>(mOptions->GetUserReflectionLevel()));
    SetNumberVariable(user, "OVXOption.RenderType", static_cast<float>(mOptions->GetRenderType()));
    SetNumberVariable(user, "OVXOption.FullWidth", static_cast<float>(mOptions->GetFullScreenWidth()));
    SetNumberVariable(user, "OVXOption.FullHeight", static_cast<float>(mOptions->GetFullScreenHeight()));
    const Array<GFXDisplayMode>& modes = mOptions->GetDisplayModes();
    // The display modes become numbered texts in list order, such as "OVXOption.Res0" holding
    // "1280x720".
    for (u32 i = 0; i < modes.GetCount(); ++i) {
        String name;
        name.Format("OVXOption.Res%i", static_cast<i32>(i));
        String size;
        size.Format("%ix%i", static_cast<i32>(modes[i].width), static_cast<i32>(modes[i].height));
        SetStringVariable(user, name.GetText(), size.GetText());
    }
    SetNumberVariable(user, "OVXOption.SoundLevel", static_cast<float>(mOptions->GetSoundLevel()));
    SetNumberVariable(user, "OVXOption.MusicLevel", static_cast<float>(mOptions->GetMusicLevel()));
    SetBooleanVariable(user, "OVXOption.EmptyCacheOnQuit", mOptions->GetEmptyCacheOnQuit());
    // The two message variables act as buttons. They start as false, so nothing is triggered until
    // the application sets one.
    SetBooleanVariable(user, "OVXOption.Message_QuitOnOK", false);
    SetBooleanVariable(user, "OVXOption.Message_ClearCacheNow", false);
}

void ClientEngine::ReadBackOptionVariables() {
    GamePlayer* user = Game::GetCurrentPlayer(mGame);
    if (user == nullptr || mCacheManager == nullptr) {
        return;
    }
    AIVariable* clearCache = user->FindEnvironmentVariable(String("OVXOption.Message_ClearCacheNow"));
    if (IsVariableSet(clearCache)) {
        // Reset before the folder is cleared, so that one press clears it once. This works without
        // the OK button, unlike the settings below.
        clearCache->SetBoolean(false);
        mCacheManager->ClearFolder(true);
    }
    AIVariable* quit = user->FindEnvironmentVariable(String("OVXOption.Message_QuitOnOK"));
    // The settings are copied only once OK is flagged. Until then changes live in the player
    // variables alone, so leaving the page without OK keeps the stored options.
    if (!IsVariableSet(quit) || mOptions == nullptr) {
        return;
    }
    quit->SetBoolean(false);
    i32 value = 0;
    // Each option is written only if its variable exists, so an application that lacks one leaves
    // that option as it was.
    if (ReadIntegerVariable(user, "OVXOption.FullWidth", &value)) {
        mOptions->SetFullScreenWidth(static_cast<u16>(value));
    }
    if (ReadIntegerVariable(user, "OVXOption.FullHeight", &value)) {
        mOptions->SetFullScreenHeight(static_cast<u16>(value));
    }
    if (ReadIntegerVariable(user, "OVXOption.RenderType", &value)) {
        mOptions->SetRenderType(value);
    }
    if (ReadIntegerVariable(user, "OVXOption.AALevel", &value)) {
        mOptions->SetAntialiasLevel(value);
    }
    if (ReadIntegerVariable(user, "OVXOption.ShadowLevel", &value)) {
        mOptions->SetShadowLevel(value);
    }
    if (ReadIntegerVariable(user, "OVXOption.PostRELevel", &value)) {
        mOptions->SetPostRenderEffectsLevel(value);
    }
    if (ReadIntegerVariable(user, "OVXOption.ReflectLevel", &value)) {
        mOptions->SetReflectionLevel(value);
    }
    if (ReadIntegerVariable(user, "OVXOption.MusicLevel", &value)) {
        mOptions->SetMusicLevel(value);
    }
    if (ReadIntegerVariable(user, "OVXOption.SoundLevel", &value)) {
        mOptions->SetSoundLevel(value);
    }
    if (AIVariable* empty = user->FindEnvironmentVariable(String("OVXOption.EmptyCacheOnQuit"))) {
        // Changes the stored option only; the cache manager learns of it when ApplyCacheOptions
        // next runs.
        mOptions->SetEmptyCacheOnQuit(empty->GetBoolean());
    }
}

// [SECTION] Game hooks

void ClientEngine::OnOptionChanged(Game*, u32 option, u32 value, void* engine) {
    // The user pointer is the engine that LoadApplication registered with the game. Options not
    // listed in the switch are ignored.
    ClientEngine* self = static_cast<ClientEngine*>(engine);
    switch (option) {
        case Game::kOptionFullScreen:
            self->SetFullScreen(value != 0);
            break;
        case Game::kOptionConnectionCount: {
            if (HTTPConnectionManager* http = self->HTTP()) {
                http->SetMaxRequests(ClientOptions::GetHTTPRequestLimit(static_cast<i16>(value)));
            }
            if (self->mCacheManager != nullptr) {
                // The value arrives unsigned and is read as signed here, so 0xFFFFFFFF counts as
                // -1 and turns the server check off.
                self->mCacheManager->SetCheckServer(static_cast<i32>(value) > 0);
            }
            break;
        }
        case Game::kOptionScreenOrientation:
            if (self->mOptions != nullptr) {
                self->mOptions->SetScreenOrientation(static_cast<i32>(value));
            }
            break;
        // Options 14 and 15 carry the full-screen width and height. They are only stored, cut to
        // 16 bits, and take effect when the graphics device is created.
        case 14:
            if (self->mOptions != nullptr) {
                self->mOptions->SetFullScreenWidth(static_cast<u16>(value));
            }
            break;
        case 15:
            if (self->mOptions != nullptr) {
                self->mOptions->SetFullScreenHeight(static_cast<u16>(value));
            }
            break;
        case kOptionSocketTimeout:
            if (self->mNetworkManager != nullptr) {
                self->mNetworkManager->SetSocketTimeout(static_cast<i32>(value));
            }
            break;
        default:
            break;
    }
}

void ClientEngine::OnApplicationEnded(Game*, void* engine) {
    ClientEngine* self = static_cast<ClientEngine*>(engine);
    // Only the application proper is reported. A start-up application that stops, or a game
    // stopped during unloading, neither opens the exit URL nor calls the host.
    if (self->mState != kStateRunning) {
        return;
    }
    self->SetFullScreen(false);
    HTTPConnectionManager* http = self->HTTP();
    if (http != nullptr && !self->mExitURL.IsEmpty()) {
        http->OpenURL(self->mExitURL, "_self", self->mClientMode);
    }
    if (self->mEnd != nullptr) {
        // The host's function comes last, and nothing in this method touches the engine after it.
        self->mEnd(self->mEndUser);
    }
}

i32 ClientEngine::OnPlayMovie(Game*, const String& name, void* engine) {
    ClientEngine* self = static_cast<ClientEngine*>(engine);
    // LoadApplication installs this hook only when a host function exists, but the host may have
    // set it to null since, so it is tested on each call. Zero is the answer without a function.
    if (self->mPlayMovie == nullptr) {
        return 0;
    }
    return self->mPlayMovie(name.GetText(), self->mPlayMovieUser, self);
}

void ClientEngine::OnStopMovie(Game*, void* engine) {
    ClientEngine* self = static_cast<ClientEngine*>(engine);
    if (self->mStopMovie != nullptr) {
        self->mStopMovie(self->mStopMovieUser, self, 0);
    }
}
