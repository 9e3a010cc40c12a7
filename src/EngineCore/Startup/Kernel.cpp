// Kernel: creates the engine's services in a fixed order, runs the
// frame and render, and shuts the services down again.
//
// [SECTION] Helpers
// [SECTION] Construction
// [SECTION] Start-up
// [SECTION] Frame
// [SECTION] Render
// [SECTION] Shutdown
// [SECTION] Folders and live lists
// [SECTION] Services

#include "EngineCore/Kernel/Kernel.h"

#include <bit>
#include <cstdlib>

#include <unistd.h>

#include "EngineCore/External/LibraryGlue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIXMLDocumentLink.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameAILink.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"
#include "EngineCore/HighLevel/Terrain/LocationDevice.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Noise.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Core/Text/StringManager.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
#include "EngineCore/OVXX/ScriptAPITable.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

// [SECTION] Helpers

namespace {

// The product's maker outlives the kernel, whose destructor may shut down.
KernelServiceMaker sProductMaker;
KernelServiceMaker* sMaker = nullptr;

// Looked up on each call, so a replacement maker also serves GetRenderer and Shutdown, not just
// Init.
KernelServiceMaker& Maker() {
    return sMaker != nullptr ? *sMaker : sProductMaker;
}

// Pairs a number with its name because the numbers need not be consecutive: the log categories go
// from 9 to 116.
struct NamedSlot {
    u32 number;
    const char* name;
};

constexpr NamedSlot kLogCategories[] = {
    {1, "Debug"}, {2, "Rendering"}, {3, "Load/Save"}, {4, "Import/Export"}, {5, "Scripting"},
    {6, "Game"},  {7, "Sound"},     {8, "HUD"},       {9, "Animation"},     {116, "Network"},
};

constexpr NamedSlot kMemoryTags[] = {
    {1, "Debug0"},     {2, "Debug1"},     {3, "Debug2"},    {4, "Debug3"},      {5, "Debug4"},   {6, "Debug5"},
    {7, "Debug6"},     {8, "Debug7"},     {9, "Debug8"},    {10, "Debug9"},     {11, "AI"},      {12, "Animations"},
    {13, "Dynamics"},  {14, "Meshes"},    {15, "Messages"}, {16, "Navigation"}, {17, "Network"}, {18, "Objects"},
    {19, "Resources"}, {20, "Sectoring"}, {21, "Shaders"},  {22, "Sounds"},     {23, "Strings"}, {24, "Terrain"},
    {25, "Textures"},  {26, "Particles"}, {27, "Trails"},   {28, "HUD"},        {29, "Ocean"},   {30, "Movies"},
    {31, "Video"},     {32, "Cache"},     {33, "XML"},      {34, "Misc"},       {35, "Buffers"},
};

// Takes the pointer by reference so that the member itself becomes null and later null checks
// hold. The member keeps its old value while the destructor runs.
template <typename T>
void DeleteService(T*& service) {
    MEM_DELETE(service);
    service = nullptr;
}

// The main target's viewport while a user is drawn, from the user's
// viewport and the screen orientation; false leaves it unchanged.
bool OrientViewport(u32 orientation, const float* in, float* out) {
    // The input is copied first, so in and out may be the same array. Viewports are fractions of
    // the target: x 0, y 0, width 1, height 0.5 becomes 0.5, 0, 0.5, 1 for orientation 1, then 0,
    // 0.5, 1, 0.5 for 2 and 0, 0, 0.5, 1 for 3.
    const float x = in[0];
    const float y = in[1];
    const float w = in[2];
    const float h = in[3];
    switch (orientation) {
        case 0:
            out[0] = x, out[1] = y, out[2] = w, out[3] = h;
            return true;
        case 1:
            out[0] = 1.0f - y - h, out[1] = x, out[2] = h, out[3] = w;
            return true;
        case 2:
            out[0] = 1.0f - x - w, out[1] = 1.0f - y - h, out[2] = w, out[3] = h;
            return true;
        case 3:
            out[0] = y, out[1] = 1.0f - x - w, out[2] = h, out[3] = w;
            return true;
        default:
            return false;
    }
}

// What the file layer reads of the kernel; installed for the kernel's
// whole life, since folders are set before Init.
const String& FileRootFolder() {
    return Kernel::GetInstance()->GetRootFolder();
}
const String& FileSecondRootFolder() {
    return Kernel::GetInstance()->GetSecondRootFolder();
}
i32 FileStartMode() {
    return Kernel::GetInstance()->GetStartMode();
}
FileManager* KernelFileManager() {
    return Kernel::GetInstance()->GetFileManager();
}
i32 PluginClientKind() {
    return Kernel::GetInstance()->GetClientKind();
}

// Removes one entry per call, so an item added twice has to be removed twice. An item not in the
// list is ignored.
template <typename T>
void RemoveFirst(Array<T*>& list, T* item) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == item) {
            list.RemoveAt(i);
            return;
        }
    }
}

// Script values' XML documents; constructed before the kernel, which
// installs it.
AIXMLDocumentLink sXMLDocumentLink;
// The world's answers to the script runtime, installed by Init.
GameAILink sGameLink;

}  // namespace

// After the product's maker: destroyed before it.
Kernel Kernel::sInstance;

namespace {

// Registered by the first start, so it runs at exit before the statics made
// earlier are destroyed: the string storage among them, which the shutdown's
// dumps and logs still read. The kernel's own static is destroyed too late.
void ShutdownAtExit() {
    // Once this has run, the Shutdown call in the kernel's destructor finds mInitialized false and
    // returns at once.
    Kernel::GetInstance()->Shutdown();
}

}  // namespace

// [SECTION] Construction

Kernel::Kernel() : mMainThreadId(pthread_self()) {
    // Installs plain function pointers, through which lower layers reach the kernel and the AI
    // code. The destructor takes them out again.
    FileHooks hooks;
    hooks.rootFolder = &FileRootFolder;
    hooks.secondRootFolder = &FileSecondRootFolder;
    hooks.startMode = &FileStartMode;
    hooks.fileManager = &KernelFileManager;
    hooks.pluginClientKind = &PluginClientKind;
    FileHooks::Install(hooks);
    XMLTemplateSource::SetResourceLookup(&XMLTemplate::FromResource);
    AIXMLLink::Set(&sXMLDocumentLink);
    Resource::SetDestroyHook(&AIModelManager::ForgetHandles);
}

Kernel::~Kernel() {
    // Comes before the hooks are cleared, because services being destroyed may still use files,
    // XML links and the resource destroy hook.
    Shutdown();
    FileHooks::Clear();
    XMLTemplateSource::SetResourceLookup(nullptr);
    // A link that someone else installed meanwhile is left in place.
    if (AIXMLLink::Get() == &sXMLDocumentLink) {
        AIXMLLink::Set(nullptr);
    }
    Resource::SetDestroyHook(nullptr);
    mLiveVertexBuffers.Clear(true);
    mLiveIndexBuffers.Clear(true);
    mLiveTextures.Clear(true);
    mClientOptions.Clear(true);
    mClientFunctions.Clear(true);
    mResourceFolders.Clear(true);
}

// The maker is not owned. It must outlive the kernel's Shutdown, which still calls it; null brings
// the product's maker back.
void Kernel::SetServiceMakerForTests(KernelServiceMaker* maker) {
    sMaker = maker;
}

// [SECTION] Start-up

bool Kernel::Init(i32 startMode) {
    // A second call without a Shutdown between succeeds but ignores its startMode.
    if (mInitialized) {
        return true;
    }
    // A function-local static is initialized once, so restarting the kernel after a Shutdown does
    // not register the exit handler again.
    static const bool sShutdownAtExit = std::atexit(&ShutdownAtExit) == 0;
    (void)sShutdownAtExit;
    mStartMode = startMode;
    CRC32::Initialize();
    Math::Init();
    Noise::Init();
    Log::Init();
    SystemInfo::Init();
    // Needs Log::Init to have run. Shutdown clears the categories, so each start registers them
    // afresh.
    for (const NamedSlot& category : kLogCategories) {
        Log::RegisterCategory(category.number, category.name);
    }
    for (const NamedSlot& tag : kMemoryTags) {
        Memory::RegisterTagName(tag.number, tag.name);
    }
    SceneDynamicsManager::InitPhysicsLibrary();
    GFXFont::Initialize();
    LibraryGlue::Init();

    // Services come from the maker so that a test can replace them. The rest of the kernel checks
    // most of these pointers for null before use.
    KernelServiceMaker& maker = Maker();
    mTimer = MEM_NEW(kMemoryTagNone, Timer);
    mObjectFactory = maker.MakeObjectFactory();
    mObjectModelFactory = maker.MakeObjectModelFactory();
    mResourceFactory = maker.MakeResourceFactory();
    mSceneFactory = maker.MakeSceneFactory();
    mGameFactory = maker.MakeGameFactory();
    mGraphicsDevice = maker.MakeGraphicsDevice();
    mInputDevice = maker.MakeInputDevice();
    mSoundDevice = maker.MakeSoundDevice();
    mMoviePlayer = maker.MakeMoviePlayer();
    mVideoDevice = maker.MakeVideoDevice();
    mParticleUpdater = maker.MakeParticleUpdater();
    mOceanUpdater = maker.MakeOceanUpdater();
    mScriptIdentifierList = maker.MakeScriptIdentifierList();
    mScriptAPITable = maker.MakeScriptAPITable();
    mFileManager = maker.MakeFileManager();
    mLocationDevice = maker.MakeLocationDevice();
    mLocalizationTable = maker.MakeLocalizationTable();
    mNetworkInfo = MEM_NEW(kMemoryTagNetwork, NetworkInfo);
    AIGameLink::Set(&sGameLink);

    // No renderer is made here: GetRenderer builds it on first use, once the graphics device is
    // initialized.
    mCurrentGame = nullptr;
    mStandAloneScene = nullptr;
    mRenderer = nullptr;
    mMainRenderTarget = nullptr;
    mHostWord = 0;
    mRootFolder.Clear();

    Log::MessageF(1, "OVXKernel initialized (memory used: %d, main thread ID: %p)",
                  static_cast<i32>(Memory::GetAllocatedBytes()), reinterpret_cast<void*>(mMainThreadId));
    mInitialized = true;
    return true;
}

// [SECTION] Frame

bool Kernel::Update() {
    // Runs one frame: shared services first, then update and drawing game by game. False means
    // that the kernel is not running, that a stop was requested, or that a game's update failed.
    if (!mInitialized) {
        return false;
    }
    if (mStopRequested) {
        // The games are stopped, not destroyed: their owners still hold
        // them, and shutdown destroys them.
        SetCurrentGame(nullptr);
        if (mGameFactory != nullptr) {
            mGameFactory->StopAllGames();
        }
        return false;
    }
    if (mTimer != nullptr) {
        mTimer->Update();
    }
    // Does nothing unless the frame step is fixed; the file and movie work is then driven from
    // this point of the frame.
    RunFramePasses();
    if (mFileManager != nullptr) {
        mFileManager->Update();
    }
    if (mLocationDevice != nullptr) {
        mLocationDevice->Update();
    }
    if (mInputDevice != nullptr) {
        mInputDevice->Update();
    }
    if (mGameFactory == nullptr) {
        return true;
    }
    bool result = true;
    // The count is read again on each pass, since a game's update may change the list.
    for (u32 i = 0; i < mGameFactory->GetGameCount(); ++i) {
        Game* game = mGameFactory->GetGameAt(i);
        if (game == nullptr) {
            continue;
        }
        bool justPaused = false;
        if (mInputDevice != nullptr) {
            // The input device's active state drives pausing. While it is active, a paused game is
            // resumed whatever paused it; when it turns inactive, a running game is paused.
            if (mInputDevice->IsActive()) {
                if (game->IsPaused()) {
                    game->Resume();
                }
            } else if (game->IsRunning() && !game->IsPaused()) {
                game->Pause();
                justPaused = true;
            }
            // Handled before the running test below, so a stop takes effect in this same frame.
            if (mInputDevice->IsExitRequested()) {
                game->Stop();
            }
        }
        if (game->IsRunning() && !game->IsPaused()) {
            // A suspended game gets this reduced update in place of its own, but is still drawn
            // below.
            if (DeviceQueries::IsGameSuspended()) {
                DeviceQueries::UpdateSuspendedGame(game);
            } else if (!game->Update()) {
                // A failed update is remembered, not acted on: this game is still drawn and the
                // remaining ones still run.
                result = false;
            }
        } else if (!justPaused) {
            // Games that are stopped, or were already paused before this frame, are neither
            // updated nor drawn.
            continue;
        }
        // Drawing starts after the particle and ocean workers are idle, so with a fixed step the
        // image does not depend on how fast they ran.
        WaitForFrameSteps();
        // A game paused this frame is drawn once more so its image stays.
        SetCurrentGame(game);
        // Render draws mCurrentGame, hence the set before and the reset after. The reference held
        // by SetCurrentGame keeps the game alive while it is drawn.
        Render(false);
        SetCurrentGame(nullptr);
    }
    return result;
}

// Call this once the services exist: it passes the setting to those present now, and Init does not
// pass it to the ones it makes.
void Kernel::SetFixedFrameStep(bool fixed) {
    mFixedFrameStep = fixed;
    if (mFileManager != nullptr) {
        mFileManager->SetFrameLocked(fixed);
    }
    if (mMoviePlayer != nullptr) {
        mMoviePlayer->GetThread().SetFrameLocked(fixed);
    }
}

void Kernel::RunFramePasses() {
    if (!mFixedFrameStep) {
        return;
    }
    if (mFileManager != nullptr) {
        mFileManager->RunFramePass();
    }
    if (mMoviePlayer != nullptr) {
        mMoviePlayer->GetThread().RunFramePass();
    }
}

// With a variable step the workers are not waited for, and drawing goes on while they may still be
// busy.
void Kernel::WaitForFrameSteps() {
    if (!mFixedFrameStep) {
        return;
    }
    if (mParticleUpdater != nullptr) {
        mParticleUpdater->WaitIdle();
    }
    if (mOceanUpdater != nullptr) {
        mOceanUpdater->WaitIdle();
    }
}

// [SECTION] Render

i32 Kernel::Render(bool presentFirst) {
    // Returns 1 when a view was drawn and 0 when a precondition failed. presentFirst ends the
    // previous frame before drawing the new one; otherwise the new frame is ended right after it
    // is drawn.
    if (!mInitialized || mStopRequested) {
        return 0;
    }
    if (mMainRenderTarget == nullptr) {
        Log::Warning(2, "Kernel::Render ( ) failed : main render target not set");
        return 0;
    }
    // This call may create the renderer. An uninitialized graphics device therefore usually shows
    // up as this warning, since no renderer is made for it.
    if (GetRenderer() == nullptr) {
        Log::Warning(2, "Kernel::Render ( ) failed : main renderer not set");
        return 0;
    }
    if (mGraphicsDevice == nullptr || !mGraphicsDevice->IsInitialized()) {
        return 0;
    }
    // Done before the target is bound and anything is drawn, so that finished loads are available
    // to this frame.
    if (mResourceFactory != nullptr) {
        mResourceFactory->ProcessPendingResources();
        mResourceFactory->ProcessDeferredReleases();
    }
    GFXRenderTarget* previous = mGraphicsDevice->SetRenderTarget(mMainRenderTarget);
    // A current game takes precedence; the stand-alone scene is drawn when there is none.
    if (mCurrentGame != nullptr) {
        RenderGame(mCurrentGame, presentFirst);
    } else {
        if (presentFirst) {
            mGraphicsDevice->EndFrame();
        }
        mRenderer->RenderUserView(mStandAloneScene, true);
        if (!presentFirst) {
            mGraphicsDevice->EndFrame();
        }
    }
    // SetRenderTarget returns the target it replaces with a reference that is now ours. The first
    // call gave the previous target, this one the main target, and both are released below. Either
    // may be null.
    GFXRenderTarget* main = mGraphicsDevice->SetRenderTarget(previous);
    for (GFXRenderTarget* held : {previous, main}) {
        if (held != nullptr) {
            held->Release();
        }
    }
    return 1;
}

// Updates the frame time once whichever way presentFirst is set. EndFrame is called once as well,
// but not at all while the game has a movie name.
void Kernel::RenderGame(Game* game, bool presentFirst) {
    const char* movieName = game->GetMovieName();
    const bool hasMovie = movieName != nullptr && movieName[0] != '\0';
    if (presentFirst) {
        if (!hasMovie) {
            mGraphicsDevice->EndFrame();
        }
        game->UpdateFrameTime();
    }
    // A movie replaces the users' views. The game's own movie object comes first, then the
    // player's current frame; with neither, nothing is drawn below the overlays.
    if (hasMovie) {
        if (game->GetMovie() != nullptr) {
            mRenderer->DrawFullScreenMovie(static_cast<MOVMovie*>(game->GetMovie()));
        } else if (mMoviePlayer != nullptr && mMoviePlayer->GetCurrentFrame() != nullptr) {
            mRenderer->DrawOverlayMovieFrame(mMoviePlayer->GetCurrentFrame());
        }
    } else if (game->GetOption(Game::kOptionRenderingEnabled) != 0) {
        RenderUsers(game);
    }
    // Drawn after the movie or the views so that they lie on top, and before EndFrame when the
    // frame is presented last.
    void* firstOverlay = game->GetScreenOverlay(0);
    void* secondOverlay = game->GetScreenOverlay(1);
    if (firstOverlay != nullptr || secondOverlay != nullptr) {
        mRenderer->DrawScreenOverlays(firstOverlay, secondOverlay, game->GetScreenOverlayFlag());
    }
    if (!presentFirst) {
        if (!hasMovie) {
            mGraphicsDevice->EndFrame();
        }
        game->UpdateFrameTime();
    }
}

void Kernel::RenderUsers(Game* game) {
    game->BroadcastEngineEvent(Game::kEventRenderBegin);
    float saved[4];
    // Drawing users changes the target's viewport, so it is kept here and put back after the loop.
    mMainRenderTarget->GetViewport(saved);

    const u32 orientation = game->GetOption(Game::kOptionScreenOrientation);
    const u32 stereo = game->GetOption(Game::kOptionStereoMode);
    const u32 maskA = game->GetOption(Game::kOptionStereoMaskA);
    const u32 maskB = game->GetOption(Game::kOptionStereoMaskB);
    // The low byte of the stereo option selects the mode and 0 means a plain view. The two mask
    // options are u32 words holding the bits of a float: 0x3F800000 is passed on as 1.0.
    auto renderScene = [&](Scene* scene, bool clear) {
        if ((stereo & 0xFF) != 0) {
            mRenderer->RenderStereoView(scene, std::bit_cast<float>(maskA), std::bit_cast<float>(maskB),
                                        static_cast<u8>(stereo), clear);
        } else {
            mRenderer->RenderUserView(scene, clear);
        }
    };
    // May return null when the user has neither camera.
    auto cameraOf = [](const GamePlayer* user) {
        return user->activeCamera != nullptr ? user->activeCamera : user->camera;
    };

    // Users are drawn in their rendering order; every user shown in a
    // scene gives it an extra camera.
    bool drawn = false;
    const u32 userCount = game->GetUserCount();
    for (u32 i = 0; i < game->GetRenderingUserCount(); ++i) {
        GamePlayer* user = game->GetRenderingUserAt(i);
        // The negated comparisons also skip a viewport whose width or height is NaN, which a plain
        // "less than" test would let through.
        if (user == nullptr || (user->flags & GamePlayer::kFlagShown) == 0 || !(user->viewport[2] >= 1e-6f) ||
            !(user->viewport[3] >= 1e-6f)) {
            continue;
        }
        float oriented[4];
        // The orientation is the same for all users, so for a value above 3 they are all drawn in
        // the viewport the target had on entry.
        if (OrientViewport(orientation, user->viewport, oriented)) {
            mMainRenderTarget->SetViewport(oriented);
        }
        // The HUD gets the user's own viewport, not the turned one. Its tree is queued before the
        // scene is rendered.
        if (user->hudTree != nullptr) {
            user->hudTree->SetViewport(user->viewport);
            mRenderer->hud->QueueTree(user->hudTree);
        }
        Scene* scene = user->scene;
        // Users can share a scene, so its cameras are set up anew for each draw. With A and B in
        // one scene, A's draw has A active and the extras A, B; B's draw has B active and the
        // extras B, A. Without the clear, cameras would pile up from draw to draw.
        if (scene != nullptr) {
            scene->SetActiveCamera(cameraOf(user));
            scene->ClearExtraCameras();
            scene->AddExtraCamera(cameraOf(user));
            for (u32 k = 0; k < userCount; ++k) {
                GamePlayer* other = game->GetUserAt(k);
                if (other != user && other != nullptr && other->scene == scene &&
                    (other->flags & GamePlayer::kFlagShown) != 0) {
                    scene->AddExtraCamera(cameraOf(other));
                }
            }
        }
        // The scene may be null here. A clear mode other than 0 keeps what earlier users have
        // drawn.
        renderScene(scene, user->bufferClearMode == 0);
        drawn = true;
    }
    // With no user to draw, one empty view is still rendered with clearing, so the target does not
    // keep an old image.
    if (!drawn) {
        renderScene(nullptr, true);
    }
    mMainRenderTarget->SetViewport(saved);
    game->BroadcastEngineEvent(Game::kEventRenderEnd);
}

// [SECTION] Shutdown

void Kernel::Shutdown() {
    // Makes repeated calls harmless: the exit handler and the destructor both call this.
    if (!mInitialized) {
        return;
    }
    // Blocks until no resource is pending, so that no load is still under way when its factory is
    // deleted. The sleep keeps the wait from spinning.
    while (mResourceFactory != nullptr && mResourceFactory->ProcessPendingResources()) {
        usleep(kShutdownPollMicroseconds);
    }
    // The renderer goes first, while the graphics device, the games and the resources it works
    // with still exist.
    DeleteService(mRenderer);
    mHostWord = 0;
    SetCurrentGame(nullptr);
    SetMainRenderTarget(nullptr);
    // Done before the games are destroyed, so the running stack does not keep entries for model
    // instances that go with them.
    Maker().ClearScriptRunningStack();

    // The devices are stopped here but deleted in DestroyServices, so their objects still exist
    // while games and factories are torn down.
    if (mSoundDevice != nullptr) {
        mSoundDevice->Shutdown();
    }
    if (mVideoDevice != nullptr) {
        mVideoDevice->Stop();
    }
    if (mGraphicsDevice != nullptr) {
        mGraphicsDevice->Shutdown();
    }
    // Games go before the object, scene and resource factories, whose content they may hold.
    if (mGameFactory != nullptr) {
        mGameFactory->DestroyGames();
    }
    DeleteService(mGameFactory);
    DeleteService(mTimer);
    DestroyServices();
    if (AIGameLink::Get() == &sGameLink) {
        AIGameLink::Set(nullptr);
    }

    LibraryGlue::Shutdown();
    SceneDynamicsManager::ClosePhysicsLibrary();
    // The maker is still needed here, after the services it made are gone.
    Maker().ReleaseFontLibrary();

    mRootFolder.Clear();
    mDefaultResourceFolder.Clear();
    mResourceFolders.Clear(true);
    mClientOptions.Clear(true);

    // The remaining strings are reported after the services, folders and options have been
    // dropped, so what they held is no longer counted.
    StringManager::GetInstance().DumpStatistics();
    SystemInfo::Shutdown();
    Log::ClearCategories();
    // Left set, the flag would make Update and Render refuse to work after the next Init.
    mStopRequested = false;
    // A stopped kernel answers as one never started.
    mStartMode = 1;
    mInitialized = false;
}

// The four factories are dumped before the first one is deleted, so that each dump sees them all.
// The graphics device is deleted last, after the resources, updaters and players that may depend
// on it.
void Kernel::DestroyServices() {
    if (mObjectFactory != nullptr) {
        mObjectFactory->Dump();
    }
    if (mObjectModelFactory != nullptr) {
        mObjectModelFactory->Dump();
    }
    if (mResourceFactory != nullptr) {
        mResourceFactory->Dump();
    }
    if (mSceneFactory != nullptr) {
        mSceneFactory->Dump();
    }
    DeleteService(mObjectFactory);
    DeleteService(mObjectModelFactory);
    DeleteService(mResourceFactory);
    DeleteService(mSceneFactory);
    DeleteService(mScriptIdentifierList);
    DeleteService(mScriptAPITable);
    DeleteService(mNetworkInfo);
    DeleteService(mLocalizationTable);
    // Forgotten first: packs it destroys leave no list behind.
    FileManager* files = mFileManager;
    mFileManager = nullptr;
    MEM_DELETE(files);
    if (mLocationDevice != nullptr) {
        mLocationDevice->Shutdown();
    }
    DeleteService(mLocationDevice);
    DeleteService(mOceanUpdater);
    DeleteService(mParticleUpdater);
    DeleteService(mVideoDevice);
    DeleteService(mMoviePlayer);
    DeleteService(mInputDevice);
    DeleteService(mSoundDevice);
    DeleteService(mGraphicsDevice);
}

// [SECTION] Folders and live lists

void Kernel::SetRootFolder(const String& folder) {
    mRootFolder.Set(folder);
    const u32 length = folder.GetTextLength();
    // "data" becomes "data/", while "data/" and "data\" stay as they are. An empty folder stays
    // empty, as a separator alone would name the root of the file system.
    if (length > 0) {
        const char last = folder.GetText()[length - 1];
        if (last != '/' && last != '\\') {
            mRootFolder.AppendChar('/');
        }
    }
}

// The folders form a stack whose last entry is the current one. Each push needs its own pop; an
// extra pop does nothing.
void Kernel::PushResourceFolder(const String& folder) {
    mResourceFolders.Add(folder);
}

void Kernel::PopResourceFolder() {
    if (mResourceFolders.GetCount() > 0) {
        mResourceFolders.RemoveAt(mResourceFolders.GetCount() - 1);
    }
}

// Returns a reference to the default folder or into the array. Do not keep it across a push or a
// pop, which may move or remove the element.
const String& Kernel::GetCurrentResourceFolder() const {
    if (mResourceFolders.GetCount() == 0) {
        return mDefaultResourceFolder;
    }
    return mResourceFolders[mResourceFolders.GetCount() - 1];
}

// The live lists hold plain pointers and take no reference here, so an object has to be removed
// before it is freed. Duplicates are not checked for.
void Kernel::AddTexture(GFXTexture* texture) {
    mLiveTextures.Add(texture);
}

void Kernel::RemoveTexture(GFXTexture* texture) {
    RemoveFirst(mLiveTextures, texture);
}

void Kernel::AddIndexBuffer(GFXIndexBuffer* buffer) {
    mLiveIndexBuffers.Add(buffer);
}

void Kernel::RemoveIndexBuffer(GFXIndexBuffer* buffer) {
    RemoveFirst(mLiveIndexBuffers, buffer);
}

void Kernel::AddVertexBuffer(GFXVertexBuffer* buffer) {
    mLiveVertexBuffers.Add(buffer);
}

void Kernel::RemoveVertexBuffer(GFXVertexBuffer* buffer) {
    RemoveFirst(mLiveVertexBuffers, buffer);
}

// Returns 1 whether or not there was a loss to handle, so the result does not tell the two apart.
i32 Kernel::HandleGraphicContextLoss() {
    if (mGraphicsDevice != nullptr && mGraphicsDevice->IsContextLost()) {
        Log::Message(1, "Handling graphic context loss...");
        mGraphicsDevice->RebuildResources();
    }
    return 1;
}

// [SECTION] Services

const char* Kernel::GetSceneFolder() const {
    // Falls back to the class constant, so the folder can be asked for before Init and after
    // Shutdown.
    return mSceneFactory != nullptr ? mSceneFactory->GetFolder() : SceneFactory::kFolder;
}

const char* Kernel::GetObjectModelFolder() const {
    return mObjectModelFactory != nullptr ? mObjectModelFactory->GetFolder() : ObjectModelFactory::kFolder;
}

u32 Kernel::GetLoadedGameCount() const {
    return mGameFactory != nullptr ? mGameFactory->GetGameCount() : 0;
}

// 0 can be the option's value or mean that there is no game; callers that must know can ask
// GetLoadedGameCount.
u32 Kernel::GetFirstGameOption(u32 option) const {
    if (mGameFactory == nullptr || mGameFactory->GetGameCount() == 0) {
        return 0;
    }
    const Game* game = mGameFactory->GetGameAt(0);
    return game != nullptr ? game->GetOption(option) : 0u;
}

// The kernel holds one reference to the current game. The new game is referenced before the old
// one is released, and the member is changed last.
void Kernel::SetCurrentGame(Game* game) {
    if (game == mCurrentGame) {
        return;
    }
    if (game != nullptr) {
        game->AddReference();
    }
    if (mCurrentGame != nullptr) {
        mCurrentGame->Release();
    }
    mCurrentGame = game;
}

// Ignored before Init, which would reset the pointer anyway. No reference is taken, so the caller
// must keep the scene alive or set null.
void Kernel::SetStandAloneScene(Scene* scene) {
    if (mInitialized) {
        mStandAloneScene = scene;
    }
}

// A renderer made for the old device must not outlive the switch; GetRenderer makes a new one on
// demand. The old device is not deleted here, but Shutdown deletes the one that is set by then.
void Kernel::SetGraphicsDeviceForTests(GFXDevice* device) {
    if (device != mGraphicsDevice) {
        DeleteService(mRenderer);
    }
    mGraphicsDevice = device;
}

Renderer* Kernel::GetRenderer() {
    if (mRenderer == nullptr && mGraphicsDevice != nullptr && mGraphicsDevice->IsInitialized()) {
        mRenderer = Maker().MakeRenderer();
        // An incomplete renderer is dropped at once and null is returned, so a later call tries
        // again.
        if (mRenderer != nullptr && !mRenderer->IsComplete()) {
            DeleteService(mRenderer);
        }
    }
    return mRenderer;
}

// Referencing before releasing matters when the same target is set again: a count of 1 goes to 2
// and back to 1. The other way round it would reach 0 and the target could be destroyed while
// still in use.
void Kernel::SetMainRenderTarget(GFXRenderTarget* target) {
    if (target != nullptr) {
        target->AddReference();
    }
    if (mMainRenderTarget != nullptr) {
        mMainRenderTarget->Release();
    }
    mMainRenderTarget = target;
}
