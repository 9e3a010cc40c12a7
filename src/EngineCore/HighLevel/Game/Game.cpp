/*
 * Runs a game session from start to stop, one frame at a time. Update serves restart and stop
 * requests first, then moves movie, messages, HUD, AI controllers and scenes forward by
 * mFrameTime, which UpdateFrameTime must have set, and leaves the destruction of marked objects
 * and scheduled scenes to the end of the frame. Users, runtime objects and referenced scenes live
 * in tables keyed by id, and the runtime-object table has a hash index beside it that has to
 * change with it. Start, Stop, Pause and Update make this the kernel's current game while they
 * send events.
 */
#include "EngineCore/HighLevel/Game/Game.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GameFontLink.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Game/ImplicitResourceReferences.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Hash/MD5.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"

// Sections: services; runtime-object index; life cycle; frame; frame
// time; application and session events; options; users; pack and
// identity; host hooks; references; runtime objects; environment. Native
// plug-ins are in GameNativePlugins.cpp.

namespace {

constexpr u32 kLogUnnamed = 0;
constexpr u32 kLogDebug = 1;
constexpr u32 kLogLoadSave = 3;
constexpr u32 kLogGame = 6;

void SleepMicroseconds(u32 microseconds) {
    usleep(microseconds);
}

// Shared by all Game objects. SetSleepFunction turns null into the default, so UpdateFrameTime can
// call it untested.
Game::SleepFunction sSleep = &SleepMicroseconds;

// ---- services ----
// The kernel's services while it is initialised; null otherwise, and
// every caller skips a null service.

Kernel* KernelIfReady() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel->IsInitialized() ? kernel : nullptr;
}
INPDevice* InputDevice() {
    Kernel* kernel = KernelIfReady();
    return kernel != nullptr ? kernel->GetInputDevice() : nullptr;
}
SNDDevice* SoundDevice() {
    Kernel* kernel = KernelIfReady();
    return kernel != nullptr ? kernel->GetSoundDevice() : nullptr;
}
GFXDevice* GraphicsDevice() {
    Kernel* kernel = KernelIfReady();
    return kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
}
VIDDevice* VideoDevice() {
    Kernel* kernel = KernelIfReady();
    return kernel != nullptr ? kernel->GetVideoDevice() : nullptr;
}
MOVPlayer* MoviePlayer() {
    Kernel* kernel = KernelIfReady();
    return kernel != nullptr ? kernel->GetMoviePlayer() : nullptr;
}
Renderer* KernelRenderer() {
    Kernel* kernel = KernelIfReady();
    return kernel != nullptr ? kernel->GetRenderer() : nullptr;
}
// The client engine starts the kernel in mode 1.
bool IsClient() {
    return Kernel::GetInstance()->GetStartMode() == 1;
}
void SetCurrentGame(Game* game) {
    Kernel::GetInstance()->SetCurrentGame(game);
}

// Compares byte for byte, so case matters. The length test comes first and keeps memcmp inside
// both texts; two empty strings are equal.
bool SameText(const String& a, const String& b) {
    return a.GetTextLength() == b.GetTextLength() && std::memcmp(a.GetText(), b.GetText(), a.GetTextLength()) == 0;
}

// Releases each environment value, then empties the table.
void ClearVariables(AIVariableHashTable& table, bool freeMemory) {
    for (u32 i = 0; i < table.GetCount(); ++i) {
        table.GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    table.Clear(freeMemory);
}

}  // namespace

// ---- runtime-object index ----
//
// Id to object, open addressing with linear probing. The runtime-object
// table finds by bisection: among 10,000 objects that is about 14 steps
// whose branches the processor cannot predict, and FindObject runs for
// every object a script or a message names. The table stays the owner and
// the order; this only mirrors it. When it cannot grow it turns itself
// off and FindObject bisects until the table is emptied.
class GameRuntimeIndex {
public:
    // False while off: the caller bisects.
    bool Find(u32 id, Object** out) const {
        // While off, *out is left alone. Otherwise true with a null object is a final answer: the
        // id is not in the table, and FindObject does not bisect as well.
        if (mOff) {
            return false;
        }
        *out = nullptr;
        // Also guards the state before the first Grow, when there are no slots and mShift is 32:
        // shifting a 32-bit value by 32 is undefined, so Home must not run yet.
        if (mCount == 0) {
            return true;
        }
        // Probing stops at the id or at the first empty slot. It surely ends because Insert keeps
        // at least half the slots empty, and Erase closes gaps so that an empty slot never cuts an
        // entry off from its home.
        for (u32 i = Home(id);; i = (i + 1) & mMask) {
            const Slot& slot = mSlots[i];
            if (slot.object == nullptr || slot.id == id) {
                *out = slot.object;
                return true;
            }
        }
    }
    // The id must not be present.
    void Insert(u32 id, Object* object) {
        // At most half the slots may be used: with 32 slots the 16th entry still fits, since 16 *
        // 2 is not above 32, and the 17th makes Grow double them to 64 first. After a failed Grow
        // the object is found through the table alone.
        if (mOff || ((mCount + 1) * 2 > mSlots.GetCount() && !Grow())) {
            return;
        }
        u32 i = Home(id);
        while (mSlots[i].object != nullptr) {
            i = (i + 1) & mMask;
        }
        mSlots[i] = Slot{id, object};
        ++mCount;
    }
    void Erase(u32 id) {
        if (mOff || mCount == 0) {
            return;
        }
        u32 hole = Home(id);
        while (mSlots[hole].id != id) {
            if (mSlots[hole].object == nullptr) {
                return;
            }
            hole = (hole + 1) & mMask;
        }
        // An empty slot has id 0, so a search for id 0 can end the loop above on one; the object
        // pointer, not the id, decides whether anything was found.
        if (mSlots[hole].object == nullptr) {
            return;
        }
        // Backward shift: pull each later entry of the run into the hole
        // unless its home lies cyclically after the hole.
        for (u32 next = (hole + 1) & mMask; mSlots[next].object != nullptr; next = (next + 1) & mMask) {
            const u32 home = Home(mSlots[next].id);
            // Tells whether next can still be reached from its home once hole is empty. With 32
            // slots, hole 31 and next 0 after the wrap, an entry with home 30 must move, as its
            // probe would stop at 31, while one with home 0 stays. The second form serves this
            // wrapped case, where hole is greater than next.
            const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!stays) {
                mSlots[hole] = mSlots[next];
                hole = next;
            }
        }
        mSlots[hole] = Slot{};
        --mCount;
    }
    // Empty and on again.
    void Clear() {
        // Turning on again is right only when the owning table is empty too, because objects added
        // while the index was off were not recorded here.
        for (u32 i = 0; i < mSlots.GetCount(); ++i) {
            mSlots[i] = Slot{};
        }
        mCount = 0;
        mOff = false;
    }

private:
    struct Slot {
        u32 id = 0;
        Object* object = nullptr;  // null: empty
    };
    // The multiplication spreads neighbouring ids, which are handed out in sequence, and the shift
    // keeps the top bits as slot number: with 32 slots mShift is 27, which leaves 5 bits, 0 to 31.
    u32 Home(u32 id) const { return (id * 0x9E3779B1u) >> mShift; }
    // Doubles the slots and places every entry again.
    bool Grow() {
        const u32 oldCapacity = mSlots.GetCount();
        // Sizes run 32, 64, 128 and so on. They must be powers of two because mMask and mShift are
        // built on that. If doubling overflows to 0, capacity is not above oldCapacity and the
        // index turns off as if memory had run out.
        const u32 capacity = oldCapacity < 16 ? 32 : oldCapacity * 2;
        Array<Slot, kMemoryTagObjects> bigger;
        if (capacity <= oldCapacity || !bigger.Reserve(capacity)) {
            mOff = true;
            mSlots.Clear(true);
            mCount = 0;
            return false;
        }
        for (u32 i = 0; i < capacity; ++i) {
            bigger.Add(Slot{});
        }
        // Set before the entries are moved, since Home must already give their places in the
        // bigger array. For 64 slots the mask is 63 and the shift is 32 - 6 = 26.
        mMask = capacity - 1;
        mShift = 32 - static_cast<u32>(std::countr_zero(capacity));
        for (u32 i = 0; i < oldCapacity; ++i) {
            if (mSlots[i].object != nullptr) {
                u32 k = Home(mSlots[i].id);
                while (bigger[k].object != nullptr) {
                    k = (k + 1) & mMask;
                }
                bigger[k] = mSlots[i];
            }
        }
        mSlots = std::move(bigger);
        return true;
    }

    Array<Slot, kMemoryTagObjects> mSlots;
    u32 mCount = 0;
    u32 mMask = 0;
    u32 mShift = 32;
    bool mOff = false;
};

// ---- life cycle ----

Game::Game() {
    Kernel* kernel = Kernel::GetInstance();
    mNativePluginFolder.InitConcatCString(kernel->GetRootFolder(), "Plugins/");
    // The queue and the AI model manager must exist before the defaults are applied below: options
    // 27 and 54 are handed on to them and would otherwise only be stored.
    mAIMessageQueue = MEM_NEW(kMemoryTagMessages, AIMessageQueue);
    mRuntimeIndex = MEM_NEW(kMemoryTagObjects, GameRuntimeIndex);
    mAIModelManager = MEM_NEW(kMemoryTagAI, AIModelManager);
    if (mAIModelManager != nullptr) {
        mAIModelManager->SetScriptAPI(kernel->GetScriptAPITable());
        mAIModelManager->SetValueSet(kernel->GetScriptIdentifierList());
    }
    // Defaults, in this order: option 23 after option 1 sets the sample
    // count again from its own value.
    struct Default {
        u32 id;
        u32 value;
    };
    // Pairs of option and value; 31 and 32 carry the bits of a float. Some, such as 9, 10, 33 and
    // 50, have no case in ApplyOption, so it does nothing with them and the value is just kept.
    // Option 1 with value 1 writes 2 into option 23, and the later {23, 1} puts 1 there.
    static constexpr Default kDefaults[] = {
        {1, 1},     {4, 0},       {9, 0},    {10, 1},    {11, 2},    {12, 0},        {13, 0},  {16, 4},
        {17, 1024}, {18, 1},      {19, 0},   {20, 0},    {37, 1},    {38, 1},        {39, 1},  {21, 1},
        {25, 1},    {27, 512},    {33, 4096}, {50, 4096}, {34, 0},    {45, 0},        {23, 1},  {40, 1},
        {41, 1},    {43, 6},      {44, 6},   {51, 1},    {52, 1},    {53, 8},        {54, 0x100000},
        {55, 1},    {56, 5},      {31, std::bit_cast<u32>(0.045f)},  {32, std::bit_cast<u32>(0.45f)},
    };
    for (const Default& option : kDefaults) {
        SetOption(option.id, option.value, true);
    }
    if (!IsClient()) {
        mFolder.Set(kernel->GetRootFolder());
    }
    mFileFormat = static_cast<u8>(kernel->GetDefaultResourceFileFormat());
    GameFontLink::Install();
}

// Takes ownership: the held object is deleted when another replaces it or when the game ends. The
// comparison keeps a repeated call with the same pointer from deleting the object it is about to
// keep. Null just drops the held one.
void Game::SetImplicitResourceReferences(ImplicitResourceReferences* references) {
    if (references != mImplicitResourceReferences) {
        DestroyImplicitResourceReferences();
        mImplicitResourceReferences = references;
    }
}

void Game::DestroyImplicitResourceReferences() {
    if (mImplicitResourceReferences != nullptr) {
        MEM_DELETE(mImplicitResourceReferences);
        mImplicitResourceReferences = nullptr;
    }
}

Game::~Game() {
    const float average = mAverageFrameTime;
    Log::MessageF(kLogUnnamed, "Average FPS : %f",
                  static_cast<double>((average < 1e-6f && average > -1e-6f) ? 0.0f : 1.0f / average));
    StopMovie();
    // Order matters from here. Destroying players also destroys their user and camera objects
    // through the runtime table, objects leave their scenes as they go, and ForgetObject reaches
    // into the message queue, so scenes, index and queue are let go only after the objects.
    DestroyAllPlayers();
    DestroyAllRuntimeObjects();
    mExtraRecords.Clear(true);
    ReleaseKeptModels();
    ReleaseKeptResources();
    RemoveAllUserAIModels();
    SetUserMainModel(nullptr);
    SetUserCameraModel(nullptr);
    RemoveAllSceneReferences();
    ClearVariables(mEnvironment, true);
    mPendingDestruction.Clear(true);
    mPendingSceneUnload.Clear(true);
    MEM_DELETE(mRuntimeIndex);
    mRuntimeIndex = nullptr;
    DestroyImplicitResourceReferences();
    mPluginsResident = 0;
    UnregisterNativePlugins();
    mNativePluginReferences.Clear(true);
    mSessionEnter.Clear(true);
    mSessionLeave.Clear(true);
    MEM_DELETE(mAIMessageQueue);
    GameFactory* factory = Kernel::GetInstance()->GetGameFactory();
    if (factory != nullptr) {
        factory->RemoveGame(this);
    }
    MEM_DELETE(mAIModelManager);
}

void Game::Release() {
    if (--mRefCount <= 0) {
        Game* self = this;
        MEM_DELETE(self);
    }
}

// Brings the game back to its state before Start. Referenced scenes are reset but stay referenced,
// the user's models are reloaded rather than dropped, and the environment is kept. Both state
// flags end at 0, so the next Start takes its full path, and the default user id falls back to 0.
bool Game::Reset() {
    mFrameTimer.Reset();
    SetFrameTimeAverageSampleCount(16);
    SetCurrentGame(this);
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->Clear();
    }
    StopMovie();
    if (MOVPlayer* movies = MoviePlayer()) {
        movies->StopAll();
    }
    if (SNDDevice* sound = SoundDevice()) {
        sound->StopAll();
    }
    if (VIDDevice* video = VideoDevice()) {
        video->Reset();
    }
    DestroyAllPlayers();
    DestroyAllRuntimeObjects();
    ReleaseKeptModels();
    ReleaseKeptResources();
    UnloadReferencedScenes();
    UnregisterNativePlugins();
    if (mAIModelManager != nullptr) {
        mAIModelManager->Reset();
    }
    for (u32 i = 0; i < mUserAIModels.GetCount(); ++i) {
        mUserAIModels[i]->Reload();
    }
    if (mUserMainModel != nullptr) {
        mUserMainModel->Reload();
    }
    if (mUserCameraModel != nullptr) {
        mUserCameraModel->Reload();
    }
    SetCurrentGame(nullptr);
    mDefaultUserId = 0;
    mMinFrameTime = 0.0001f;
    mMaxFrameTime = 0.1f;
    mTotalFrameTime = 0.0f;
    mFrameTimeFactor = 1.0f;
    mRunning = 0;
    mPaused = 0;
    mFrameCounter = 0;
    return true;
}

// On a running or paused game this only sets the flags; the sound and movie of a paused game are
// switched back by Resume. Otherwise the game is reset, native plug-ins are registered, the
// default user is made and the start event goes out. A failed plug-in registration is logged and
// does not prevent the start.
bool Game::Start() {
    if (mRunning != 0 || mPaused != 0) {
        mRunning = 1;
        mPaused = 0;
        return true;
    }
    if (!Reset()) {
        return false;
    }
    if (!RegisterNativePlugins()) {
        Log::Warning(kLogGame, "Could not register all referenced native plugins !");
    }
    // Passing the bare flag as object id asks CreateRuntimeObject for the next free runtime id,
    // for both the main object and the camera.
    GamePlayer* user = CreatePlayer(mDefaultUserId, kRuntimeIdFlag, kRuntimeIdFlag);
    if (user != nullptr) {
        for (u32 i = 0; i < mSceneTable.GetCount(); ++i) {
            mSceneTable.GetValueAt(i).scene->Reinitialize();
        }
        if (user->hudTree != nullptr) {
            user->hudTree->Reset();
        }
        if (user->GetAIController() != nullptr) {
            user->GetAIController()->ResetAll();
        }
    }
    SetCurrentGame(this);
    // mRunning is still 0 while this event goes out, so a Pause called during it returns without
    // effect.
    BroadcastEngineEvent(kEventGameStarted);
    SetCurrentGame(nullptr);
    mRunning = 1;
    mPaused = 0;
    return true;
}

// Messages already waiting are dropped first, so the flush delivers only what is posted from the
// quit step on. Users and objects are still there for the stopping event; Reset destroys them at
// the end. A game that is neither running nor paused has nothing to stop, which counts as success.
bool Game::Stop() {
    if (mRunning == 0 && mPaused == 0) {
        return true;
    }
    SetCurrentGame(this);
    StopMovie();
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->Clear();
    }
    OnApplicationWillQuit();
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->Flush();
    }
    BroadcastEngineEvent(kEventGameStopping);
    SetCurrentGame(nullptr);
    // Under the client the sound of a paused game stays off; the client
    // turns it on when the application comes back.
    if (mPaused != 0 && !IsClient()) {
        if (SNDDevice* sound = SoundDevice()) {
            sound->SetSuspended(false);
            sound->SetMuted(false);
        }
    }
    return Reset();
}

bool Game::Pause() {
    if (mRunning == 0 || mPaused != 0) {
        return true;
    }
    // A pause in the middle of a frame gives the frame its current game
    // back (held meanwhile, in case it is another game).
    Game* previous = Kernel::GetInstance()->GetCurrentGame();
    if (previous != nullptr) {
        previous->AddReference();
    }
    SetCurrentGame(this);
    if (!mMovieName.IsEmpty()) {
        SetMoviePaused(true);
    }
    // No pause event goes out before the first frame is complete, and Resume makes the same test.
    // The flush delivers the posted messages while mRunning is still 1 and the sound is not yet
    // muted, rather than leaving them for a later Update.
    if (mFrameCounter != 0) {
        OnApplicationWillPause();
        if (mAIMessageQueue != nullptr) {
            mAIMessageQueue->Flush();
        }
    }
    mRunning = 0;
    mPaused = 1;
    if (GFXDevice* device = GraphicsDevice()) {
        device->SetPaused(true);
    }
    if (SNDDevice* sound = SoundDevice()) {
        sound->SetMuted(true);
        sound->SetSuspended(true);
    }
    if (mFrameCounter != 0) {
        BroadcastEngineEvent(kEventGamePaused);
    }
    SetCurrentGame(previous);
    if (previous != nullptr) {
        previous->Release();
    }
    return true;
}

// A game that is neither running nor paused has nothing to resume and goes through the full Start
// instead. Sound comes back in the reverse order of Pause: the suspension is lifted first, then
// the mute.
bool Game::Resume() {
    if (mRunning == 0 && mPaused == 0) {
        return Start();
    }
    mRunning = 1;
    mPaused = 0;
    if (SNDDevice* sound = SoundDevice()) {
        sound->SetSuspended(false);
        sound->SetMuted(false);
    }
    if (!mMovieName.IsEmpty()) {
        SetMoviePaused(false);
    }
    if (mFrameCounter != 0) {
        BroadcastEngineEvent(kEventGameResumed);
        OnApplicationHasResumed();
    }
    return true;
}

// ---- frame ----

bool Game::Update() {
    if (mRestartRequested != 0) {
        Stop();
        Start();
        mRestartRequested = 0;
    }
    if (mStopRequested != 0) {
        Stop();
        // Called with the game already stopped. mStopRequested is written after it returns, so the
        // callback must leave this object alive, and a stop request made inside it is lost.
        if (mStopCallback != nullptr) {
            mStopCallback(this, mStopCallbackUser);
        }
        mStopRequested = 0;
        return true;
    }
    Kernel* kernel = Kernel::GetInstance();
    if (kernel->IsStopRequested()) {
        return true;
    }
    if (VIDDevice* video = VideoDevice()) {
        video->Update();
    }
    UpdateMovie();
    SetCurrentGame(this);
    BroadcastEngineEvent(kEventFrameBegin);
    // In a new session the enter and leave records wait in their tables until the second frame,
    // when the users have been through one full update.
    if (mFrameCounter != 0) {
        SendSessionEvents(mSessionEnter, "onUserEnterSession");
        SendSessionEvents(mSessionLeave, "onUserLeaveSession");
        UpdateUsersInScenes();
    }
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->Update(mFrameTime);
    }
    const bool moviePlaying = !mMovieName.IsEmpty();
    for (u32 i = 0; i < mLocalUsers.GetCount(); ++i) {
        GamePlayer* user = mLocalUsers[i];
        if (user->hudTree != nullptr) {
            user->hudTree->SetViewport((user->flags & GamePlayer::kFlagRemote) != 0 ? nullptr : user->viewport);
            user->hudTree->UpdateFromInput(moviePlaying);
        }
    }
    // Messages posted while the HUD handled input are delivered now instead of in the next frame,
    // so the controllers and scenes below already see their effects.
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->Flush();
    }
    bool result = true;
    // A handler may pause or stop the game, or destroy users: the list is
    // read afresh and the running state tested before each step.
    for (u32 i = 0; i < mLocalUsers.GetCount(); ++i) {
        GamePlayer* user = mLocalUsers[i];
        if (user->GetPreloadingScene() != nullptr) {
            user->GetPreloadingScene()->UpdatePreloading();
        }
        if (user->GetEnvironmentStatus() == 2 || user->GetEnvironmentStatus() == 3) {
            user->PollEnvironmentOperation();
        }
        if (mRunning != 0 && user->GetAIController() != nullptr) {
            result = user->GetAIController()->Update() != 0;
        }
        if (mRunning != 0 && user->scene != nullptr) {
            user->scene->Update(mFrameTime, mFrameCounter);
        }
        if (mRunning != 0 && user->hudTree != nullptr) {
            user->hudTree->Update(mFrameTime);
        }
    }
    if (!kernel->IsStopRequested()) {
        PlaceSoundListener();
        // Marked objects go only now, when no controller, scene or HUD step of this frame is
        // running that may still point at them. Scenes follow, as unloading one recomputes the
        // next runtime id from the objects that are left.
        DestroyPendingObjects();
        UnloadPendingScenes();
    }
    BroadcastEngineEvent(kEventFrameEnd);
    ++mFrameCounter;
    SetCurrentGame(nullptr);
    return result;
}

// Takes the default user's active camera, or the user's own camera when none is active. Without
// either the listener sits at the origin, looking down negative z with y up. A camera also looks
// along its negative z axis, hence the negated forward vector.
void Game::PlaceSoundListener() {
    SNDDevice* sound = SoundDevice();
    if (sound == nullptr) {
        return;
    }
    float position[3] = {0.0f, 0.0f, 0.0f};
    float forward[3] = {0.0f, 0.0f, -1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    const GamePlayer* user = GetPlayer(mDefaultUserId);
    const Object* camera = nullptr;
    if (user != nullptr) {
        camera = user->activeCamera != nullptr ? user->activeCamera : user->camera;
    }
    if (camera != nullptr) {
        Vector3 translation;
        Vector3 zAxis;
        Vector3 yAxis;
        camera->GetTransform().GetGlobalTranslation(translation);
        camera->GetTransform().GetGlobalZAxis(zAxis);
        camera->GetTransform().GetGlobalYAxis(yAxis);
        position[0] = translation.x, position[1] = translation.y, position[2] = translation.z;
        forward[0] = -zAxis.x, forward[1] = -zAxis.y, forward[2] = -zAxis.z;
        up[0] = yAxis.x, up[1] = yAxis.y, up[2] = yAxis.z;
    }
    sound->Update(position, forward, up);
}

// ---- frame time ----

void Game::UpdateFrameTime() {
    mFrameTimer.Update();
    float frameTime = mFrameTimer.GetElapsed() * mFrameTimeFactor;
    // Waits out the missing time in whole milliseconds: a minimum of 0.0335 and a scaled time of
    // 0.010 give 23, so sSleep gets 23000 microseconds. With the minimum of 0.0001 that Reset
    // sets, the wait rounds down to 0.
    if (frameTime < mMinFrameTime) {
        const u32 milliseconds = static_cast<u32>((mMinFrameTime - frameTime) * 1000.0f);
        sSleep(milliseconds * 1000);
    }
    // The maximum is applied first, so the minimum wins if the two cross. With a maximum of 0.1 a
    // stall of 3 seconds moves the game by only 0.1. A frame that slept is not measured again but
    // counts as mMinFrameTime.
    frameTime = frameTime < mMaxFrameTime ? frameTime : mMaxFrameTime;
    frameTime = frameTime > mMinFrameTime ? frameTime : mMinFrameTime;
    mFrameTime = frameTime;
    mTotalFrameTime += frameTime;
    // Must come after the sleep, or the waiting time would be counted again in the next frame.
    mFrameTimer.Reset();

    if (mFrameRingCapacity == 0) {
        mAverageFrameTime = frameTime;
        return;
    }
    // A full ring gives up its oldest sample: with capacity 16 and start 0, start becomes 1 and
    // the count 15, and the new time lands in place (1 + 15) % 16 = 0, where the oldest one was.
    if (mFrameRingCount == mFrameRingCapacity) {
        mFrameRingStart = (mFrameRingStart + 1) % mFrameRingCapacity;
        --mFrameRingCount;
    }
    mFrameRing[(mFrameRingStart + mFrameRingCount) % mFrameRingCapacity] = frameTime;
    ++mFrameRingCount;
    // The first largest and the first smallest sample are left out.
    u32 largest = 0;
    u32 smallest = 0;
    // Leaving out one sample at each end keeps a single stall from bending the average: 10, 20, 30
    // and 90 ms give 25, not 37.5.
    for (u32 i = 1; i < mFrameRingCount; ++i) {
        const float sample = mFrameRing[(mFrameRingStart + i) % mFrameRingCapacity];
        if (sample > mFrameRing[(mFrameRingStart + largest) % mFrameRingCapacity]) {
            largest = i;
        }
        if (sample < mFrameRing[(mFrameRingStart + smallest) % mFrameRingCapacity]) {
            smallest = i;
        }
    }
    if (largest == smallest) {
        // All samples equal: drop two distinct ones all the same.
        smallest = largest == 0 ? 1 : 0;
    }
    float sum = 0.0f;
    u32 used = 0;
    for (u32 i = 0; i < mFrameRingCount; ++i) {
        if (i != largest && i != smallest) {
            sum += mFrameRing[(mFrameRingStart + i) % mFrameRingCapacity];
            ++used;
        }
    }
    // With one or two samples both have been left out and nothing remains, so the newest time
    // stands for the average.
    mAverageFrameTime = used != 0 ? sum / static_cast<float>(used) : frameTime;
}

// The floor also catches NaN, for which the comparison is false. Raising the minimum caps the
// frame rate through the sleep in UpdateFrameTime: with a time factor of 1, 0.05 gives about 20
// frames a second at most.
void Game::SetMinFrameTime(float seconds) {
    mMinFrameTime = seconds > 0.0001f ? seconds : 0.0001f;
}

void Game::SetMaxFrameTime(float seconds) {
    mMaxFrameTime = seconds > 1.0f ? 1.0f : seconds;
}

void Game::SetTotalFrameTime(float seconds) {
    mTotalFrameTime = seconds < 0.0f ? 0.0f : seconds;
}

void Game::SetFrameTimeFactor(float factor) {
    mFrameTimeFactor = factor < 0.0f ? 0.0f : factor;
}

// At least 3, because the average drops two samples and needs one left. Samples gathered so far
// are thrown away, so the average starts afresh.
void Game::SetFrameTimeAverageSampleCount(u32 count) {
    mFrameRingCapacity = count < 3 ? 3 : (count > kMaxFrameRing ? kMaxFrameRing : count);
    mFrameRingCount = 0;
    mFrameRingStart = 0;
}

void Game::SetSleepFunction(SleepFunction function) {
    sSleep = function != nullptr ? function : &SleepMicroseconds;
}

// ---- application and session events ----

void Game::SendApplicationEvent(const char* handler) {
    for (u32 i = 0; i < mLocalUsers.GetCount(); ++i) {
        GamePlayer* user = mLocalUsers[i];
        user->PostEventToModels(mAIMessageQueue, handler, nullptr, -1.0f);
        Log::MessageF(kLogGame, "Sent application message: %s to user: %d", handler, static_cast<i32>(user->id));
    }
}

void Game::SendSessionEvents(SortedHashTable<u32, u32, kMemoryTagObjects>& ids, const char* handler) {
    if (ids.GetCount() == 0) {
        return;
    }
    // Tells each local user of every listed id but its own: if users 1 and 2 are local and both
    // entered, 1 hears of 2 and 2 of 1. The table is then cleared, so an entry is announced once.
    for (u32 i = 0; i < mLocalUsers.GetCount(); ++i) {
        GamePlayer* user = mLocalUsers[i];
        for (u32 k = 0; k < ids.GetCount(); ++k) {
            const u32 other = ids.GetKeyAt(k);
            if (other != user->id) {
                user->PostEventToModels(mAIMessageQueue, handler, &other, -1.0f);
            }
        }
    }
    ids.Clear(false);
}

// ---- options ----

void Game::SetOption(u32 option, u32 value, bool apply) {
    // The value is stored first and without a check of its range, so ApplyOption may read related
    // options and overwrite derived ones, and a value it refuses still stays in mOptions. With
    // apply false neither the callback nor the engine hears of it.
    if (option >= kOptionCount) {
        return;
    }
    mOptions[option] = value;
    if (!apply) {
        return;
    }
    if (mOptionCallback != nullptr) {
        mOptionCallback(this, option, value, mOptionCallbackUser);
    }
    ApplyOption(option, value);
}

// value must be 0 to 5, which ApplyOption checks, since value - 1 indexes the table below. Level
// 4, for instance, gives 4 buffers, blur on and 4 filter samples. Options 16 to 19 are written
// directly, so they hold the preset even without a renderer, and the option callback is not called
// for them. Level 0 leaves them as they were.
void Game::ApplyShadowPreset(u32 value) {
    Renderer* renderer = KernelRenderer();
    if (value == 0) {
        if (renderer != nullptr) {
            renderer->SetShadowsEnabled(false);
        }
        return;
    }
    struct Preset {
        u32 buffers;
        u32 blur;
        u32 filter;
    };
    static constexpr Preset kPresets[] = {{3, 0, 0}, {3, 1, 0}, {4, 1, 0}, {4, 1, 4}, {4, 1, 8}};
    const Preset& preset = kPresets[value - 1];
    if (renderer != nullptr) {
        renderer->SetShadowsEnabled(true);
        renderer->SetShadowBufferCount(preset.buffers);
        renderer->SetShadowScreenSpaceBlur(preset.blur != 0);
        renderer->SetShadowFilterSamples(preset.filter);
        renderer->SetShadowBufferSize(1024);
    }
    mOptions[16] = preset.buffers;
    mOptions[17] = 1024;
    mOptions[18] = preset.blur;
    mOptions[19] = preset.filter;
}

void Game::ApplyOption(u32 option, u32 value) {
    GFXDevice* device = GraphicsDevice();
    Renderer* renderer = nullptr;
    // The renderer only for the options it takes: asking makes it.
    if ((option >= 16 && option <= 21) || option == 34 || option == 36 || (option >= 37 && option <= 40) ||
        option == 45 || option == 51) {
        renderer = KernelRenderer();
    }
    SNDDevice* sound = SoundDevice();
    INPDevice* input = InputDevice();
    switch (option) {
        case 0:
            // With an option callback installed, switching the screen is left to the host. Options
            // 14 and 15 must be stored beforehand, as their values go into EnterFullScreen.
            if (mOptionCallback == nullptr && device != nullptr) {
                if (value == 0) {
                    device->LeaveFullScreen();
                } else {
                    device->EnterFullScreen(static_cast<u16>(mOptions[14]), static_cast<u16>(mOptions[15]));
                }
            }
            break;
        case 1:
            if (value <= 4) {
                // The value is an exponent: 0 to 4 mean 1, 2, 4, 8 and 16 samples. The device is
                // asked for no more than its maximum, but option 23 keeps the wanted number, so 3
                // on a device limited to 4 requests 4 and stores 8.
                const u32 samples = 1u << value;
                if (device != nullptr) {
                    const u32 maximum = device->GetMaxSampleCount();
                    device->SetRequestedSampleCount(samples < maximum ? samples : maximum);
                }
                mOptions[23] = samples;
            }
            break;
        case 2:
            if (value <= 5) {
                ApplyShadowPreset(value);
            }
            break;
        case 4:
            if (value <= 4 && device != nullptr) {
                device->SetSwapInterval(value);
            }
            break;
        case 11:
            if (value <= 2 && device != nullptr) {
                const bool vertex = value == 0 ? !device->HasGenericProgramsFlag() : device->HasGenericVertexPrograms();
                const bool fragment =
                    value == 2 ? device->HasGenericFragmentPrograms() : !device->HasGenericProgramsFlag();
                device->SetGenericPrograms(vertex, fragment);
            }
            break;
        case 12:
            if (value <= 3) {
                // Signed degrees: value 1 is -90 and value 3 is 90. Screen and input get the same
                // angle so that the two stay in step.
                static constexpr i16 kDegrees[] = {0, -90, 180, 90};
                if (device != nullptr) {
                    device->SetScreenOrientation(kDegrees[value]);
                }
                if (input != nullptr) {
                    input->SetScreenOrientation(kDegrees[value]);
                }
            }
            break;
        case 16:
            if (value > 4) {
                Log::Warning(kLogUnnamed,
                             "kOptionDynamicShadowsBufferCount : invalid parameter (use 0, 1, 2, 3 or 4)");
            } else if (renderer != nullptr) {
                renderer->SetShadowsEnabled(value != 0);
                if (value != 0) {
                    renderer->SetShadowBufferCount(value);
                }
            }
            break;
        case 17:
            if (value != 128 && value != 256 && value != 512 && value != 1024 && value != 2048 && value != 4096) {
                Log::Warning(kLogUnnamed, "kOptionDynamicShadowsBufferSize : invalid parameter (use 128, 256, 512, "
                                          "1024, 2048 or 4096)");
            } else if (renderer != nullptr) {
                renderer->SetShadowBufferSize(value);
            }
            break;
        case 18:
            if (renderer != nullptr) {
                renderer->SetShadowScreenSpaceBlur(value != 0);
            }
            break;
        case 19:
            if ((value == 0 || value == 4 || value == 8) && renderer != nullptr) {
                renderer->SetShadowFilterSamples(value);
            }
            break;
        case 20:
            if (renderer != nullptr) {
                renderer->SetShadowFlag20(value != 0);
            }
            break;
        case 21:
            if (renderer != nullptr) {
                renderer->SetFlag21(value != 0);
            }
            break;
        case 22:
            if (sound != nullptr) {
                sound->SetMasterVolume(static_cast<float>(value) * 0.01f);
            }
            break;
        case 23:
            if ((value == 1 || value == 2 || value == 4 || value == 8 || value == 16) && device != nullptr) {
                const u32 maximum = device->GetMaxSampleCount();
                device->SetRequestedSampleCount(value < maximum ? value : maximum);
            }
            break;
        case 24:
            if (device != nullptr) {
                const float limit = device->GetFloatSettingLimit();
                // The option carries the bits of a float, which are read back unchanged and then
                // held between -limit and limit.
                float setting = std::bit_cast<float>(value);
                setting = setting > limit ? limit : (setting < -limit ? -limit : setting);
                device->SetFloatSetting(setting);
            }
            break;
        case 25:
            if (device != nullptr) {
                device->SetRenderingDisabled(value == 0);
            }
            break;
        case 27:
            if (mAIMessageQueue != nullptr) {
                mAIMessageQueue->SetPerFrameLimit(value);
            }
            break;
        case 28:
            if (mAIMessageQueue != nullptr) {
                mAIMessageQueue->SetInsertMode(value != 0);
            }
            break;
        case 29:
            if (device != nullptr) {
                device->SetShaderDumpEnabled(value != 0);
            }
            break;
        case 34:
            if (renderer != nullptr) {
                renderer->SetParticlesUseFrameTexture(value != 0);
            }
            break;
        case 36:
            if (renderer != nullptr) {
                renderer->SetShadowValue36(value);
            }
            break;
        case 37:
            if (value <= 4 && renderer != nullptr) {
                renderer->SetShadowBlurPassCount(value);
            }
            break;
        case 38:
            if (value <= 3 && renderer != nullptr) {
                renderer->SetShadowBlurDownscaleU(value);
            }
            break;
        case 39:
            if (value <= 3 && renderer != nullptr) {
                renderer->SetShadowBlurDownscaleV(value);
            }
            break;
        case 40:
            if (renderer != nullptr) {
                renderer->SetBatchingEnabled(value != 0);
            }
            break;
        case 41:
            if (device != nullptr) {
                device->SetFlag41(value != 0);
            }
            break;
        case 43:
        case 44:
            if (device != nullptr) {
                // Both options go to the device in one call, so changing either one sends the
                // pair. Only the low byte counts and 6 is the ceiling: 0x103 gives 3, and 200
                // gives 6.
                const u32 standard = mOptions[43] & 0xFF;
                const u32 generic = mOptions[44] & 0xFF;
                device->SetProgramLimits(standard < 6 ? standard : 6, generic < 6 ? generic : 6);
            }
            break;
        case 45:
            if (renderer != nullptr) {
                renderer->SetParticleDistortion(value != 0);
            }
            break;
        case 51:
            if (renderer != nullptr) {
                renderer->SetParticleOption51(value != 0);
            }
            break;
        case 52:
            if (input != nullptr) {
                input->SetInputOptionFlag(value != 0);
            }
            break;
        case 53:
            if (input != nullptr) {
                input->SetTouchLimit(value);
            }
            break;
        case 54:
            if (mAIModelManager != nullptr) {
                mAIModelManager->SetStringPoolSize(value);
            }
            break;
        case 55:
            if (sound != nullptr) {
                sound->SetPositionalEnabled(value != 0);
            }
            break;
        default:
            break;
    }
}

// ---- users ----

GamePlayer* Game::CreatePlayer(u32 id, u32 mainObjectId, u32 cameraObjectId) {
    // A free id is looked for from the player count downwards. With players 0, 1 and 3 the count 3
    // is taken and 2 is chosen. Among count + 1 candidates at least one must be free, so the walk
    // ends on it.
    if (id == kAnyUserId) {
        id = mPlayers.GetCount();
        while (mPlayers.Find(id, nullptr) && id != 0) {
            --id;
        }
    }
    u32 index = 0;
    // An existing player is returned as it is; the object ids passed in are then ignored and no
    // enter event is recorded.
    if (mPlayers.Find(id, &index)) {
        return mPlayers.GetValueAt(index);
    }
    // The entry is added empty, so a failing Add shows before a player is made. Add does not tell
    // the place, hence the second search, and a failed allocation takes the entry out again.
    if (!mPlayers.Add(id, nullptr)) {
        return nullptr;
    }
    GamePlayer* player = MEM_NEW(kMemoryTagObjects, GamePlayer, id);
    if (player == nullptr || !mPlayers.Find(id, &index)) {
        if (player != nullptr) {
            player->Release();
        }
        mPlayers.Remove(id);
        return nullptr;
    }
    mPlayers.GetValueAt(index) = player;
    player->SetID(id);
    player->SetGame(this);
    RebuildUserLists();
    // Only the default user gets the game's AI models, main and camera objects and a copy of the
    // environment. By now it has its id, its game and its place in the lists, so code run by these
    // steps can find it.
    if (id == mDefaultUserId) {
        for (u32 i = 0; player->GetAIController() != nullptr && i < mUserAIModels.GetCount(); ++i) {
            player->GetAIController()->AddModel(mUserAIModels[i]);
        }
        if (mUserMainModel != nullptr) {
            player->SetUserObject(CreateRuntimeObject(mUserMainModel, mainObjectId));
        }
        if (mUserCameraModel != nullptr) {
            player->SetCameraObject(CreateRuntimeObject(mUserCameraModel, cameraObjectId));
        }
        CopyEnvironmentToPlayer(player);
    }
    mSessionEnter.Add(id, id);
    Log::MessageF(kLogGame, "Created player %d", static_cast<i32>(id));
    return player;
}

void Game::DestroyPlayer(u32 id) {
    u32 index = 0;
    if (!mPlayers.Find(id, &index)) {
        return;
    }
    GamePlayer* player = mPlayers.GetValueAt(index);
    // Read before Release, which may delete the player. A remote player is in neither user list,
    // so its removal needs no rebuild.
    const bool remote = player != nullptr && !player->IsLocal();
    if (player != nullptr) {
        if (player->GetUserObject() != nullptr) {
            DestroyRuntimeObject(player->GetUserObject()->GetID(), false, true);
        }
        if (player->GetCameraObject() != nullptr) {
            DestroyRuntimeObject(player->GetCameraObject()->GetID(), false, true);
        }
        player->Release();
        mSessionLeave.Add(id, id);
        Log::MessageF(kLogGame, "Destroyed player %d", static_cast<i32>(id));
    }
    // Handlers run above may have changed the table: find the id again.
    if (mPlayers.Find(id, &index)) {
        mPlayers.RemoveAt(index);
    }
    if (!remote) {
        RebuildUserLists();
    }
}

void Game::DestroyAllPlayers() {
    while (mPlayers.GetCount() != 0) {
        GamePlayer* first = mPlayers.GetValueAt(0);
        if (first != nullptr) {
            first->SetScene(nullptr);
        }
        DestroyPlayer(mPlayers.GetKeyAt(0));
    }
    mLocalUsers.Clear(true);
    mRenderingUsers.Clear(true);
}

GamePlayer* Game::GetPlayer(u32 id) const {
    u32 index = 0;
    return mPlayers.Find(id, &index) ? mPlayers.GetValueAt(index) : nullptr;
}

// Both lists hold plain pointers and take no reference, so they have to be rebuilt whenever a
// local player is added, removed or renumbered.
void Game::RebuildUserLists() {
    mLocalUsers.Clear(false);
    mRenderingUsers.Clear(false);
    for (u32 i = 0; i < mPlayers.GetCount(); ++i) {
        GamePlayer* player = mPlayers.GetValueAt(i);
        if (player != nullptr && player->IsLocal()) {
            mLocalUsers.Add(player);
            mRenderingUsers.Add(player);
        }
    }
    // Insertion sort: priority descending, then id ascending (few users).
    for (u32 i = 1; i < mRenderingUsers.GetCount(); ++i) {
        GamePlayer* player = mRenderingUsers[i];
        u32 k = i;
        // Priorities 0, 5 and 0 for users 1, 2 and 3 give the order 2, 1, 3: user 2 leads by
        // priority, and 1 stays before 3 by id.
        while (k > 0) {
            const GamePlayer* before = mRenderingUsers[k - 1];
            const bool after = before->GetRenderingPriority() < player->GetRenderingPriority() ||
                               (before->GetRenderingPriority() == player->GetRenderingPriority() &&
                                before->id > player->id);
            if (!after) {
                break;
            }
            mRenderingUsers[k] = mRenderingUsers[k - 1];
            --k;
        }
        mRenderingUsers[k] = player;
    }
}

// The new id is added before the old one is removed, so a refused id leaves everything as it was.
// The scene's user list and the waiting messages are renumbered along with the player. The old
// entry is removed by id because index may no longer fit after Add. A user that does not exist is
// no error: only the default id follows, if it was that one.
bool Game::ChangeUserID(u32 oldId, u32 newId) {
    if (oldId == newId) {
        return true;
    }
    u32 index = 0;
    if (!mPlayers.Find(oldId, &index)) {
        if (oldId == mDefaultUserId) {
            mDefaultUserId = newId;
        }
        return true;
    }
    GamePlayer* player = mPlayers.GetValueAt(index);
    if (!mPlayers.Add(newId, player)) {
        return false;
    }
    mPlayers.Remove(oldId);
    if (player != nullptr) {
        player->SetID(newId);
        if (player->GetScene() != nullptr) {
            player->GetScene()->RemoveUserID(oldId);
            player->GetScene()->AddUserID(newId);
        }
    }
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->RemapUserId(oldId, newId);
    }
    if (oldId == mDefaultUserId) {
        mDefaultUserId = newId;
    }
    RebuildUserLists();
    Log::MessageF(kLogGame, "Changed default user ID from %#.8x to %#.8x", oldId, newId);
    return true;
}

// Renumbers the default user rather than choosing another existing one: the player under the old
// id is moved to the new id. With no such player yet, only the number changes, and CreatePlayer
// with that id then makes the default user.
bool Game::SetDefaultUserID(u32 id) {
    const u32 oldId = mDefaultUserId;
    if (oldId == id) {
        return true;
    }
    u32 index = 0;
    if (!mPlayers.Find(oldId, &index)) {
        mDefaultUserId = id;
        return true;
    }
    GamePlayer* player = mPlayers.GetValueAt(index);
    if (!mPlayers.Add(id, player)) {
        return false;
    }
    mPlayers.Remove(oldId);
    if (player != nullptr) {
        player->SetID(id);
    }
    mDefaultUserId = id;
    RebuildUserLists();
    Log::MessageF(kLogGame, "Changed default user ID from %#.8x to %#.8x", oldId, id);
    return true;
}

GamePlayer* Game::GetCurrentPlayer(const Game* game) {
    return game != nullptr ? game->GetPlayer(game->mDefaultUserId) : nullptr;
}

bool Game::IsSceneInUse(u32 sceneKey) const {
    for (u32 i = 0; sceneKey != 0 && i < mLocalUsers.GetCount(); ++i) {
        if (mLocalUsers[i]->GetSceneKey() == sceneKey) {
            return true;
        }
    }
    return false;
}

void Game::ScheduleSceneUnload(u32 sceneKey) {
    for (u32 i = 0; i < mPendingSceneUnload.GetCount(); ++i) {
        if (mPendingSceneUnload[i] == sceneKey) {
            return;
        }
    }
    mPendingSceneUnload.Add(sceneKey);
}

void Game::SetUserSceneChangedCallback(UserSceneChangedFunction function, void* data) {
    mUserSceneChanged = function;
    mUserSceneChangedData = data;
}

// All users finish the first pass before any of them starts the second.
void Game::UpdateUsersInScenes() {
    for (u32 i = 0; i < mLocalUsers.GetCount(); ++i) {
        mLocalUsers[i]->SyncSceneUsers(true);
    }
    for (u32 i = 0; i < mLocalUsers.GetCount(); ++i) {
        mLocalUsers[i]->SyncSceneUsers(false);
    }
}

// Refuses null and a model already listed. The reference is taken only once the list has accepted
// the model, so a failed Add leaves nothing to undo. A player that already exists does not get the
// model here; CreatePlayer hands the list out.
bool Game::AddUserAIModel(AIModel* model) {
    if (model == nullptr) {
        return false;
    }
    for (u32 i = 0; i < mUserAIModels.GetCount(); ++i) {
        if (mUserAIModels[i] == model) {
            return false;
        }
    }
    if (mUserAIModels.Add(model) < 0) {
        return false;
    }
    model->AddRef();
    mModified = 1;
    return true;
}

void Game::RemoveUserAIModelAt(u32 index) {
    if (index < mUserAIModels.GetCount()) {
        mUserAIModels[index]->Release();
        mUserAIModels.RemoveAt(index);
        mModified = 1;
    }
}

void Game::RemoveAllUserAIModels() {
    for (u32 i = 0; i < mUserAIModels.GetCount(); ++i) {
        mUserAIModels[i]->Release();
    }
    mUserAIModels.Clear(true);
    mModified = 1;
}

// The order counts because CreatePlayer adds the models to the user's controller in list order.
bool Game::SwapUserAIModels(u32 first, u32 second) {
    if (first >= mUserAIModels.GetCount() || second >= mUserAIModels.GetCount()) {
        return false;
    }
    AIModel* model = mUserAIModels[first];
    mUserAIModels[first] = mUserAIModels[second];
    mUserAIModels[second] = model;
    mModified = 1;
    return true;
}

namespace {

// The new model is referenced before the old one is released, so a model kept alive only through
// the old one survives the exchange. Either may be null.
void HoldModel(ObjectModel*& field, ObjectModel* model) {
    if (model != nullptr) {
        model->AddRef();
    }
    if (field != nullptr) {
        field->Release();
    }
    field = model;
}

}  // namespace

void Game::SetUserMainModel(ObjectModel* model) {
    if (model != mUserMainModel) {
        HoldModel(mUserMainModel, model);
        mModified = 1;
    }
}

void Game::SetUserCameraModel(ObjectModel* model) {
    if (model != mUserCameraModel) {
        HoldModel(mUserCameraModel, model);
        mModified = 1;
    }
}

// ---- pack and identity ----

String Game::GetIdentifierText() const {
    String text;
    text.Format("%u", mIdentifier);
    return MD5::ComputeHex(text);
}

// The folder keeps its final slash, as PlayMovieResource appends names to it directly:
// data\game\main.bin becomes data/game/main.bin with folder data/game/, and a path without a slash
// gets the folder "./".
void Game::SetPath(const String& path) {
    mPath.Set(path);
    mPath.ReplaceChar('\\', '/');
    const i32 slash = mPath.FindLast("/", 0, -1, true, false);
    if (slash < 0) {
        mFolder.SetText("./");
    } else {
        mFolder.InitLeft(mPath, static_cast<u32>(slash) + 1);
    }
}

// ---- host hooks ----

void Game::StopMovie() {
    // The host's hook runs on every call, even if nothing plays, since PlayMovie stops before each
    // new start. The name cleared at the end is what tells the other methods that no movie is
    // current.
    if (mStopMovie != nullptr) {
        mStopMovie(this, mStopMovieUser);
    }
    MOVPlayer* player = MoviePlayer();
    if (player != nullptr && player->UsesOverlay()) {
        player->StopOverlay();
    }
    if (mMovie != nullptr) {
        mMovie->Stop();
        mMovie->Release();
        mMovie = nullptr;
    }
    mMovieName.Clear();
}

// Plays the held movie resource; it is dropped when it does not play.
void Game::StartMovieResource(const String& name) {
    if (mMovie == nullptr) {
        return;
    }
    // The name is set only once the movie plays. A movie that fails is released and leaves the
    // name empty, which makes the calling method return 0.
    if (!mMovie->Play()) {
        mMovie->Release();
        mMovie = nullptr;
        return;
    }
    mMovieName.Set(name);
}

// Asking for the movie that is already current does not start it over, and an empty name while
// nothing plays returns 0. Otherwise one of three ways is taken: the host's hook if there is one,
// the overlay if the player uses it, or a movie resource opened by name.
i32 Game::PlayMovie(const String& name) {
    if (SameText(name, mMovieName)) {
        return mMovieName.IsEmpty() ? 0 : 1;
    }
    StopMovie();
    MOVPlayer* player = MoviePlayer();
    if (mPlayMovie != nullptr) {
        if (mPlayMovie(this, name, mPlayMovieUser) != 0) {
            mMovieName.Set(name);
        }
    } else if (player != nullptr && player->UsesOverlay()) {
        if (player->PlayOverlay(name)) {
            // An untracked overlay movie keeps no name.
            if (player->IsOverlayUntracked()) {
                // Counts as started, but with no name UpdateMovie does not see it end, Pause does
                // not pause it, and the HUD is not told that a movie plays.
                return 1;
            }
            mMovieName.Set(name);
        }
    } else if (player != nullptr) {
        mMovie = player->OpenMovie(name);
        StartMovieResource(name);
    }
    return mMovieName.IsEmpty() ? 0 : 1;
}

// Like PlayMovie, but loads from the game's folder and goes straight to a movie resource, without
// the host's play hook or the overlay.
i32 Game::PlayMovieResource(const String& name) {
    if (SameText(name, mMovieName)) {
        return mMovieName.IsEmpty() ? 0 : 1;
    }
    StopMovie();
    if (MOVPlayer* player = MoviePlayer()) {
        String path;
        path.InitConcat(mFolder, name);
        mMovie = player->LoadMovie(path);
        StartMovieResource(name);
    }
    return mMovieName.IsEmpty() ? 0 : 1;
}

void Game::SetMoviePaused(bool paused) {
    MOVPlayer* player = MoviePlayer();
    if (player != nullptr && player->UsesOverlay()) {
        player->SetOverlayPaused(paused);
    }
}

// The frame's movie step: the player's hook, then the end of the current
// movie (overlay gone, or the resource played through).
void Game::UpdateMovie() {
    MOVPlayer* player = MoviePlayer();
    if (player != nullptr) {
        player->Update();
    }
    if (mMovieName.IsEmpty()) {
        return;
    }
    // A movie played by the host's hook has no mMovie, so without an overlay neither test holds
    // and it lasts until StopMovie is called.
    const bool overlayGone = player != nullptr && player->UsesOverlay() && !player->IsOverlayPlaying();
    const bool resourceDone = mMovie != nullptr && mMovie->GetPlaybackProgress() >= 1.0f;
    if (overlayGone || resourceDone) {
        StopMovie();
    }
}

void Game::SetOptionCallback(OptionFunction function, void* user) {
    mOptionCallback = function;
    mOptionCallbackUser = user;
}

void Game::SetStopCallback(StopFunction function, void* user) {
    mStopCallback = function;
    mStopCallbackUser = user;
}

void Game::SetPlayerFileWriteCallback(PlayerFileWriteFunction function, void* data) {
    mPlayerFileWrite = function;
    mPlayerFileWriteData = data;
}

void Game::SetPlayMovieCallback(PlayMovieFunction function, void* user) {
    mPlayMovie = function;
    mPlayMovieUser = user;
}

void Game::SetStopMovieCallback(StopMovieFunction function, void* user) {
    mStopMovie = function;
    mStopMovieUser = user;
}

// ---- references ----

u32 Game::GetSceneKey(const String& name) {
    // The key comes from the name alone, so a scene can be looked up without being loaded. Zero is
    // special elsewhere: FindObject reads it as the runtime objects and IsSceneInUse as no scene.
    return CRC32::Compute(name.GetTextLength(), name.GetText(), 0);
}

void Game::ReferenceScene(const String& name, u32 flags) {
    mModified = 1;
    const u32 key = GetSceneKey(name);
    if (mSceneTable.Find(key, nullptr)) {
        return;
    }
    SceneFactory* factory = SceneFactory::GetCurrent();
    // The factory's reference passes to the table and is released by hand if the table refuses the
    // entry. A scene already referenced has returned above with its old flags.
    Scene* scene = factory != nullptr ? factory->GetScene(name) : nullptr;
    if (scene != nullptr && !mSceneTable.Add(key, SceneEntry{scene, flags})) {
        scene->Release();
    }
}

void Game::UnreferenceScene(const String& name) {
    u32 index = 0;
    if (mSceneTable.Find(GetSceneKey(name), &index)) {
        RemoveReferencedSceneAt(index);
    }
}

void Game::RemoveReferencedSceneAt(u32 index) {
    if (index >= mSceneTable.GetCount()) {
        return;
    }
    Scene* scene = mSceneTable.GetValueAt(index).scene;
    // The entry leaves the table before the release, so nothing that runs while the scene is
    // released can find it there.
    mSceneTable.RemoveAt(index);
    if (scene != nullptr) {
        scene->Release();
    }
    mModified = 1;
}

void Game::RemoveAllSceneReferences() {
    while (mSceneTable.GetCount() != 0) {
        RemoveReferencedSceneAt(mSceneTable.GetCount() - 1);
    }
    mSceneTable.Clear(true);
    mModified = 1;
}

Scene* Game::GetReferencedSceneAt(u32 index) const {
    return index < mSceneTable.GetCount() ? mSceneTable.GetValueAt(index).scene : nullptr;
}

u32 Game::GetReferencedSceneFlagsAt(u32 index) const {
    return index < mSceneTable.GetCount() ? mSceneTable.GetValueAt(index).flags : 0;
}

const String& Game::GetReferencedSceneNameAt(u32 index) const {
    // One lasting empty string, since a reference to a local one would dangle after the return.
    static const String kNone;
    const Scene* scene = GetReferencedSceneAt(index);
    return scene != nullptr ? scene->GetName() : kNone;
}

void Game::SetReferencedSceneOptional(u32 index, bool optional) {
    if (index < mSceneTable.GetCount()) {
        u32& flags = mSceneTable.GetValueAt(index).flags;
        flags = optional ? (flags | kSceneOptional) : (flags & ~kSceneOptional);
        mModified = 1;
    }
}

Scene* Game::FindReferencedScene(u32 sceneKey) const {
    u32 index = 0;
    return mSceneTable.Find(sceneKey, &index) ? mSceneTable.GetValueAt(index).scene : nullptr;
}

// Every scene is tried even after one has failed. Scenes with the runtime-reference flag are
// skipped, and the failure of an optional scene does not count, so false means that at least one
// required scene did not load.
bool Game::LoadReferencedScenes() {
    bool result = true;
    for (u32 i = 0; i < mSceneTable.GetCount(); ++i) {
        const SceneEntry& entry = mSceneTable.GetValueAt(i);
        if ((entry.flags & kSceneRuntimeReference) == 0 && !entry.scene->Load() &&
            (entry.flags & kSceneOptional) == 0) {
            result = false;
        }
    }
    return result;
}

void Game::UnloadReferencedScenes() {
    for (u32 i = 0; i < mSceneTable.GetCount(); ++i) {
        Scene* scene = mSceneTable.GetValueAt(i).scene;
        scene->ClearPreloadState(true);
        scene->Reset();
    }
}

// False for a pair of type and name already listed, so RemoveResourceReference may stop at its
// first match. The same name under another type is a separate entry.
bool Game::AddResourceReference(u8 type, const String& name) {
    if (IsResourceReferenced(type, name)) {
        return false;
    }
    ResourceName entry;
    entry.type = type;
    entry.name.Set(name);
    if (mResourceReferences.Add(entry) < 0) {
        return false;
    }
    mModified = 1;
    return true;
}

void Game::RemoveResourceReference(u8 type, const String& name) {
    for (u32 i = 0; i < mResourceReferences.GetCount(); ++i) {
        if (mResourceReferences[i].type == type && SameText(mResourceReferences[i].name, name)) {
            RemoveResourceReferenceAt(i);
            return;
        }
    }
}

void Game::RemoveResourceReferenceAt(u32 index) {
    if (index < mResourceReferences.GetCount()) {
        mResourceReferences.RemoveAt(index);
        mModified = 1;
    }
}

bool Game::IsResourceReferenced(u8 type, const String& name) const {
    for (u32 i = 0; i < mResourceReferences.GetCount(); ++i) {
        if (mResourceReferences[i].type == type && SameText(mResourceReferences[i].name, name)) {
            return true;
        }
    }
    return false;
}

bool Game::AddModelReference(const String& name) {
    if (IsModelReferenced(name) || mModelReferences.Add(name) < 0) {
        return false;
    }
    mModified = 1;
    return true;
}

void Game::RemoveModelReference(const String& name) {
    for (u32 i = 0; i < mModelReferences.GetCount(); ++i) {
        if (SameText(mModelReferences[i], name)) {
            RemoveModelReferenceAt(i);
            return;
        }
    }
}

void Game::RemoveModelReferenceAt(u32 index) {
    if (index < mModelReferences.GetCount()) {
        mModelReferences.RemoveAt(index);
        mModified = 1;
    }
}

bool Game::IsModelReferenced(const String& name) const {
    for (u32 i = 0; i < mModelReferences.GetCount(); ++i) {
        if (SameText(mModelReferences[i], name)) {
            return true;
        }
    }
    return false;
}

// Holds one reference for each kept model. Keeping a name twice or dropping one that is not kept
// changes nothing, and the factory is asked only for a model that has to be kept and is not yet.
void Game::KeepModelLoaded(const String& name, bool keep) {
    for (u32 i = 0; i < mKeptModels.GetCount(); ++i) {
        if (SameText(mKeptModels[i]->GetName(), name)) {
            if (!keep) {
                mKeptModels[i]->Release();
                mKeptModels.RemoveAt(i);
            }
            return;
        }
    }
    ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    ObjectModel* model = keep && factory != nullptr ? factory->GetModel(name) : nullptr;
    if (model != nullptr && mKeptModels.Add(model) < 0) {
        model->Release();
    }
}

void Game::ReleaseKeptModels() {
    for (u32 i = 0; i < mKeptModels.GetCount(); ++i) {
        mKeptModels[i]->Release();
    }
    mKeptModels.Clear(true);
}

void Game::KeepResourceLoaded(u8 type, const String& name, bool keep) {
    for (u32 i = 0; i < mKeptResources.GetCount(); ++i) {
        Resource* kept = mKeptResources[i];
        if (kept->GetType() == type && SameText(kept->GetName(), name)) {
            if (!keep) {
                kept->Release();
                mKeptResources.RemoveAt(i);
            }
            return;
        }
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* resource = keep && factory != nullptr ? factory->GetResource(type, name) : nullptr;
    if (resource != nullptr && mKeptResources.Add(resource) < 0) {
        resource->Release();
    }
}

void Game::ReleaseKeptResources() {
    for (u32 i = 0; i < mKeptResources.GetCount(); ++i) {
        mKeptResources[i]->Release();
    }
    mKeptResources.Clear(true);
}

bool Game::CollectModels(ObjectModelList& models) const {
    bool added = false;
    for (ObjectModel* model : {mUserMainModel, mUserCameraModel}) {
        if (model != nullptr && !IsModelListed(models, model) && models.Add(model) >= 0) {
            added = true;
            model->CollectModels(Object::kAttributeAll, models);
        }
    }
    for (u32 i = 0; i < mSceneTable.GetCount(); ++i) {
        const Scene* scene = mSceneTable.GetValueAt(i).scene;
        if (scene != nullptr) {
            // The call must stand before "|| added": the other way round, a true added would skip
            // the scene and its models would be missing from the list.
            added = scene->CollectObjectModels(Object::kAttributeAll, models, false) || added;
        }
    }
    return added;
}

bool Game::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool onlyLoaded, bool skipModels) const {
    bool added = false;
    const bool all = typeFilter == Resource::kAllTypes;
    const u8 passThrough = skipModels ? 1 : 0;
    if (all || typeFilter == ResourceFactory::kTypeAIModel) {
        for (u32 i = 0; i < mUserAIModels.GetCount(); ++i) {
            AIModel* model = mUserAIModels[i];
            if (model == nullptr || (onlyLoaded && !model->TestFlag4())) {
                continue;
            }
            // The leading colons pick the free function that fills a list; Game's own
            // AddResourceReference, which edits the game's references, would otherwise hide it.
            added = ::AddResourceReference(list, ResourceFactory::kTypeAIModel, model->GetName()) || added;
            added = model->CollectDependencies(typeFilter, list, onlyLoaded, passThrough) || added;
        }
    }
    for (const ObjectModel* model : {mUserMainModel, mUserCameraModel}) {
        if (model != nullptr) {
            added = model->CollectResources(typeFilter, list, onlyLoaded, skipModels) || added;
        }
    }
    for (u32 i = 0; i < mSceneTable.GetCount(); ++i) {
        const Scene* scene = mSceneTable.GetValueAt(i).scene;
        if (scene != nullptr) {
            added = scene->CollectResources(Object::kAttributeAll, typeFilter, list, onlyLoaded, skipModels, false) ||
                    added;
        }
    }
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    for (u32 i = 0; models != nullptr && i < mModelReferences.GetCount(); ++i) {
        // Loaded for the time of the call.
        ObjectModel* model = models->GetModel(mModelReferences[i]);
        if (model != nullptr) {
            added = model->CollectResources(typeFilter, list, onlyLoaded, skipModels) || added;
            model->Release();
        }
    }
    ResourceFactory* resources = ResourceFactory::GetInstance();
    for (u32 i = 0; i < mResourceReferences.GetCount(); ++i) {
        const ResourceName& reference = mResourceReferences[i];
        if (!all && typeFilter != reference.type) {
            continue;
        }
        // Only loaded: what the factory holds; otherwise loaded for the
        // time of the call. Either way the name is listed.
        Resource* resource = nullptr;
        if (resources != nullptr) {
            resource = onlyLoaded ? resources->FindResource(reference.type, reference.name)
                                  : resources->GetResource(reference.type, reference.name);
        }
        added = ::AddResourceReference(list, reference.type, reference.name) || added;
        if (resource != nullptr) {
            added = resource->CollectDependencies(typeFilter, list, onlyLoaded, passThrough) || added;
            if (!onlyLoaded) {
                resource->Release();
            }
        }
    }
    return added;
}

// ---- runtime objects ----

bool Game::TakeRuntimeId(u32* id) {
    if (mRuntimeIdsUsedUp) {
        Log::Warning(kLogDebug, "Could not create a runtime object : no runtime ID left...");
        return false;
    }
    *id = mNextRuntimeId;
    MarkRuntimeIdUsed(*id);
    return true;
}

// mNextRuntimeId stays above every id marked since it was last reset, so a given id moves it only
// if it is not lower: with next at first + 3, marking first + 10 makes it first + 11, and the ids
// between are left out. The last id sets the flag instead of counting on past the end of the
// range.
void Game::MarkRuntimeIdUsed(u32 id) {
    if (mRuntimeIdsUsedUp || id < mNextRuntimeId) {
        return;
    }
    if (id == kLastRuntimeId) {
        mRuntimeIdsUsedUp = true;
    } else {
        mNextRuntimeId = id + 1;
    }
}

Object* Game::CreateRuntimeObject(ObjectModel* model, u32 id) {
    // The bare flag asks for a new id, an id without the flag is refused, and any other is taken
    // as given and moves the counter past it so that it is not handed out again.
    if (id == kRuntimeIdFlag) {
        if (!TakeRuntimeId(&id)) {
            return nullptr;
        }
    } else if ((id & kRuntimeIdFlag) == 0) {
        Log::Warning(kLogDebug, "Trying to create a runtime object without the ID runtime flag... ignored");
        return nullptr;
    } else {
        MarkRuntimeIdUsed(id);
    }
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    Object* object = factory != nullptr ? factory->CreateObjectFromModel(model, id) : nullptr;
    if (object == nullptr) {
        Log::Warning(kLogDebug, "Could not create a runtime object : model not found or object pool is full...");
        return nullptr;
    }
    if (!AddRuntimeObject(id, object)) {
        Log::Warning(kLogDebug, "Could not create a runtime object : ID already in use...");
        object->Release();
        return nullptr;
    }
    // The table now holds its own reference, so the one from creation is given back. The returned
    // pointer is borrowed: it is good while the object stays in the table, and a caller who needs
    // it longer must take a reference.
    object->Release();
    return object;
}

// Enters the object and then its whole group, depth first, taking a reference to each. Every child
// gets a fresh runtime id in place of the one it had, so two objects made from the same model do
// not clash over their children's ids.
bool Game::AddRuntimeObject(u32 id, Object* object) {
    if (object == nullptr) {
        return false;
    }
    if (mRuntimeObjects.Find(id, nullptr)) {
        Log::Warning(kLogDebug, "Could not create a runtime object : ID already in use...");
        return false;
    }
    if (!mRuntimeObjects.Add(id, object)) {
        return false;
    }
    if (mRuntimeIndex != nullptr) {
        // Insert needs an id that is not present; the search above has made sure of that.
        mRuntimeIndex->Insert(id, object);
    }
    object->AddRef();
    const ObjectGroupAttributes* group = object->GetGroupAttributes();
    for (u32 i = 0; group != nullptr && i < group->GetChildCount(); ++i) {
        Object* child = group->GetChildAt(i);
        u32 childId = 0;
        if (child == nullptr) {
            continue;
        }
        if (!TakeRuntimeId(&childId)) {
            return false;
        }
        child->SetID(childId);
        if (!AddRuntimeObject(childId, child)) {
            return false;
        }
    }
    return true;
}

// A deferred call only marks and queues the object, as code in this frame may still be using it;
// an immediate one takes it out at once. An unknown id returns the value of deferred: there is
// nothing left to schedule, but an immediate call has failed, and DestroyAllRuntimeObjects relies
// on that false.
bool Game::DestroyRuntimeObject(u32 id, bool deferred, bool recursive) {
    if ((id & kRuntimeIdFlag) == 0) {
        Log::Warning(kLogDebug, "Trying to delete a non-runtime object... ignored");
        return false;
    }
    u32 index = 0;
    if (!mRuntimeObjects.Find(id, &index)) {
        return deferred;
    }
    Object* object = mRuntimeObjects.GetValueAt(index);
    ObjectGroupAttributes* group = object->GetGroupAttributes();
    if (deferred) {
        if (group != nullptr) {
            // Children are queued while the group still lists them, as RemoveAllChildren empties
            // it next. Without recursive they are only detached and live on.
            for (u32 i = 0; recursive && i < group->GetChildCount(); ++i) {
                if (group->GetChildAt(i) != nullptr) {
                    DestroyRuntimeObject(group->GetChildAt(i)->GetID(), true, true);
                }
            }
            group->RemoveAllChildren(false);
            object->DestroyAttributes(Object::kAttributeGroup, false);
        }
        object->SetUpdateFlag(Object::kUpdateBeingDestroyed, true);
        // The object stays in the table, with its reference, until DestroyPendingObjects runs, so
        // FindObject still returns it until then.
        mPendingDestruction.Add(id);
        ForgetObject(object);
        return true;
    }
    // The object leaves table and index before anything else runs, so that nothing called from
    // Deactivate or the scene can find it by id and destroy it twice. The table's reference is
    // still held and is given up last.
    mRuntimeObjects.RemoveAt(index);
    if (mRuntimeIndex != nullptr) {
        mRuntimeIndex->Erase(id);
    }
    if ((object->GetUpdateFlags() & Object::kUpdateActive) != 0) {
        object->SetUpdateFlag(Object::kUpdateActive, false);
        object->Deactivate();
    }
    if (group != nullptr) {
        if (recursive) {
            for (u32 i = 0; i < group->GetChildCount(); ++i) {
                Object* child = group->GetChildAt(i);
                if (child != nullptr) {
                    // The nested call gives up the table's reference; this one keeps the child
                    // valid until that call has returned.
                    child->AddRef();
                    DestroyRuntimeObject(child->GetID(), false, true);
                    child->Release();
                }
            }
        } else {
            group->RemoveAllChildren(false);
        }
    }
    ForgetObject(object);
    if (object->GetScene() != nullptr) {
        object->GetScene()->RemoveObject(object, false);
    }
    object->Release();
    return true;
}

void Game::DestroyAllRuntimeObjects() {
    while (mRuntimeObjects.GetCount() != 0) {
        Object* top = mRuntimeObjects.GetValueAt(0);
        // Climbs to the outermost runtime parent, so that a group goes before its members.
        // Destroyed without recursive, it only detaches them, and later turns of the loop take
        // them one by one.
        while ((top->GetStateFlags() & Object::kStateHasParent) != 0 && top->GetParent() != nullptr &&
               (top->GetParent()->GetID() & kRuntimeIdFlag) != 0) {
            top = top->GetParent();
        }
        if (!DestroyRuntimeObject(top->GetID(), false, false)) {
            // Not destroyable by id: the entry goes with its reference.
            Object* first = mRuntimeObjects.GetValueAt(0);
            if (mRuntimeIndex != nullptr) {
                // The key is read from the first entry, so the index has to be told before
                // RemoveAt takes that entry away.
                mRuntimeIndex->Erase(mRuntimeObjects.GetKeyAt(0));
            }
            mRuntimeObjects.RemoveAt(0);
            ForgetObject(first);
            first->Release();
        }
    }
    if (mRuntimeIndex != nullptr) {
        // The table is empty here, so an index that had turned itself off can start again and be
        // complete.
        mRuntimeIndex->Clear();
    }
    mNextRuntimeId = kFirstRuntimeId;
    mRuntimeIdsUsedUp = false;
}

// Drops the counter back and raises it past each id still in use, so ids freed above the highest
// one can be handed out again. Ids waiting for destruction count too: a new object under such an
// id would be destroyed in place of the old one.
void Game::RecomputeNextRuntimeID() {
    mNextRuntimeId = kFirstRuntimeId;
    mRuntimeIdsUsedUp = false;
    for (u32 i = 0; i < mRuntimeObjects.GetCount(); ++i) {
        MarkRuntimeIdUsed(mRuntimeObjects.GetKeyAt(i));
    }
    for (u32 i = 0; i < mPendingDestruction.GetCount(); ++i) {
        MarkRuntimeIdUsed(mPendingDestruction[i]);
    }
}

// Scene key 0 means the runtime objects, any other key the objects of that referenced scene. Null
// comes back if the scene is not referenced or not loaded.
Object* Game::FindObject(u32 objectId, u32 sceneKey) const {
    u32 index = 0;
    if (sceneKey == 0) {
        Object* found = nullptr;
        if (mRuntimeIndex != nullptr && mRuntimeIndex->Find(objectId, &found)) {
            return found;
        }
        return mRuntimeObjects.Find(objectId, &index) ? mRuntimeObjects.GetValueAt(index) : nullptr;
    }
    Scene* scene = FindReferencedScene(sceneKey);
    return scene != nullptr && scene->IsLoaded() ? scene->GetObjectByID(objectId) : nullptr;
}

// Must run before an object is released: the queue and the players, remote ones included, may
// still refer to it.
void Game::ForgetObject(const Object* object) {
    if (mAIMessageQueue != nullptr) {
        mAIMessageQueue->ForgetObject(object);
    }
    for (u32 i = 0; i < mPlayers.GetCount(); ++i) {
        if (mPlayers.GetValueAt(i) != nullptr) {
            mPlayers.GetValueAt(i)->ForgetObject(object);
        }
    }
}

void Game::DestroyPendingObjects() {
    while (mPendingDestruction.GetCount() != 0) {
        // The place is noted first, so ids queued while the object is being destroyed land behind
        // it and are handled in later turns.
        const u32 last = mPendingDestruction.GetCount() - 1;
        DestroyRuntimeObject(mPendingDestruction[last], false, true);
        mPendingDestruction.RemoveAt(last);
    }
}

void Game::UnloadPendingScenes() {
    while (mPendingSceneUnload.GetCount() != 0) {
        const u32 last = mPendingSceneUnload.GetCount() - 1;
        Scene* scene = FindReferencedScene(mPendingSceneUnload[last]);
        // A scene that a local user is in stays loaded, and the request is dropped rather than
        // kept for a later frame.
        if (scene != nullptr && !IsSceneInUse(scene->GetID())) {
            Array<u32, kMemoryTagObjects> ids;
            for (u32 i = 0; i < mRuntimeObjects.GetCount(); ++i) {
                // The ids are gathered first because destroying objects shrinks the table that is
                // being walked.
                if (mRuntimeObjects.GetValueAt(i)->GetScene() == scene) {
                    ids.Add(mRuntimeObjects.GetKeyAt(i));
                }
            }
            for (u32 i = 0; i < ids.GetCount(); ++i) {
                DestroyRuntimeObject(ids[i], false, false);
            }
            RecomputeNextRuntimeID();
            scene->ClearPreloadState(true);
            scene->Reset();
        }
        mPendingSceneUnload.RemoveAt(last);
    }
}

// ---- environment ----

void Game::SetEnvironmentSaveCallback(EnvironmentFunction function, void* data) {
    mEnvironmentCallbacks.save = function;
    mEnvironmentCallbacks.saveData = data;
}

void Game::SetEnvironmentLoadCallback(EnvironmentFunction function, void* data) {
    mEnvironmentCallbacks.load = function;
    mEnvironmentCallbacks.loadData = data;
}

void Game::SetEnvironmentDeleteCallback(EnvironmentFunction function, void* data) {
    mEnvironmentCallbacks.remove = function;
    mEnvironmentCallbacks.removeData = data;
}

void Game::SetEnvironmentVariableSaveCallback(EnvironmentVariableFunction function, void* data) {
    mEnvironmentCallbacks.saveVariables = function;
    mEnvironmentCallbacks.saveVariablesData = data;
}

void Game::SetEnvironmentVariableLoadCallback(EnvironmentVariableFunction function, void* data) {
    mEnvironmentCallbacks.loadVariables = function;
    mEnvironmentCallbacks.loadVariablesData = data;
}

const String& Game::GetEnvironmentVariableNameAt(u32 index) const {
    static const String kNone;
    return index < mEnvironment.GetCount() ? mEnvironment.GetKeyAt(index) : kNone;
}

// The pointer leads into the table itself, so use it only until a variable is next added or
// removed. A missing name gives null and is not created, unlike in GetEnvironmentVariable.
AIVariable* Game::FindEnvironmentVariable(const String& name) {
    u32 index = 0;
    return mEnvironment.Find(name, &index) ? &mEnvironment.GetValueAt(index) : nullptr;
}

AIVariable* Game::GetEnvironmentVariable(const String& name) {
    u32 index = 0;
    if (!mEnvironment.Find(name, &index)) {
        // A new variable starts as a default AIVariable. Add does not say where the entry went,
        // hence the second search; null means that it could not be stored.
        if (!mEnvironment.Add(name, AIVariable()) || !mEnvironment.Find(name, &index)) {
            return nullptr;
        }
        mModified = 1;
    }
    return &mEnvironment.GetValueAt(index);
}

AIVariable* Game::SetEnvironmentVariable(const String& name, const AIVariable& value) {
    AIVariable* stored = GetEnvironmentVariable(name);
    if (stored != nullptr) {
        stored->CopyFrom(value);
        mModified = 1;
    }
    return stored;
}

void Game::RemoveEnvironmentVariable(const String& name) {
    u32 index = 0;
    if (mEnvironment.Find(name, &index)) {
        RemoveEnvironmentVariableAt(index);
    }
    mModified = 1;
}

void Game::RemoveEnvironmentVariableAt(u32 index) {
    if (index < mEnvironment.GetCount()) {
        // Setting the type to nil lets go of what the value holds while the entry still exists, as
        // ClearVariables does for the whole table.
        mEnvironment.GetValueAt(index).SetType(AIVariable::kTypeNil);
        mEnvironment.RemoveAt(index);
    }
    mModified = 1;
}

void Game::ClearEnvironment() {
    ClearVariables(mEnvironment, false);
    mModified = 1;
}

void Game::CopyEnvironmentToPlayer(GamePlayer* player) {
    if (player == nullptr) {
        return;
    }
    // The player's own variables are thrown away first, so none of its earlier ones survive. A
    // variable that cannot be added is left out and the rest still follow. CreatePlayer calls this
    // when it makes the default user.
    player->ClearEnvironment();
    AIVariableHashTable& to = player->GetEnvironment();
    for (u32 i = 0; i < mEnvironment.GetCount(); ++i) {
        const String& name = mEnvironment.GetKeyAt(i);
        u32 index = 0;
        if (to.Add(name, AIVariable()) && to.Find(name, &index)) {
            to.GetValueAt(index).CopyFrom(mEnvironment.GetValueAt(i));
        }
    }
}
