/*
 * Keeps the state of one game user: its objects and cameras, the scene it is in, its stream
 * recipients and its environment variables. Entering a scene moves the user's objects over, sets
 * the scene key and then queues messages to the AI models of other local users; users count as
 * being together when their scene keys match. Storing the environment is left to callbacks of the
 * game, which may finish later: starting an operation sets a status, and PollEnvironmentOperation
 * has to be called until the host is done and the result is in.
 */
#include "EngineCore/HighLevel/Game/GamePlayer.h"

#include <unistd.h>

#include <cstdint>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

// Sections: lifetime; settings; objects; scenes; streams; environment.

namespace {

constexpr u32 kLogGame = 6;
constexpr u8 kMessageToUserModel = 17;
// Pause between two polls in the destructor; it also sets how many polls fit into the time limit.
constexpr u32 kDestroyPollSleepMicroseconds = 1000;

// The host's last result code, -1 when it gave none.
i32 HostResultOr(i32 fallback) {
    // The host's result arrives as a pointer and is read as a number. Code 0 counts as no result:
    // with a fallback of -1, 0 gives -1 and 3 gives 3.
    const i32 code = static_cast<i32>(reinterpret_cast<intptr_t>(NativeDialog::GetResult()));
    return code != 0 ? code : fallback;
}

SNDDevice* SoundDevice() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel->IsInitialized() ? kernel->GetSoundDevice() : nullptr;
}

// Releases what the field holds and stores object with a reference.
void Hold(Object*& field, Object* object) {
    // The old object is released before the new one is referenced, so callers must first rule out
    // that both are the same: its last reference could go before AddRef.
    if (field != nullptr) {
        field->Release();
    }
    field = object;
    if (object != nullptr) {
        object->AddRef();
    }
}

// Null has no camera, so the setters can pass their argument without a test of their own.
bool HasCamera(const Object* object) {
    return object != nullptr && (object->GetAttributeKinds() & Object::kAttributeCamera) != 0;
}

}  // namespace

// ---- lifetime ----

GamePlayer::GamePlayer() {
    AIObjectTokens::RegisterAs(this, AIObjectTokens::kKindUser);
    mEnvironmentName.SetText("Default");
    // The controller may be null after a failed allocation, which is why other methods test it
    // before use.
    aiController = MEM_NEW(kMemoryTagAI, AIController);
    if (aiController != nullptr) {
        aiController->SetUser(this);
    }
    CreateHUDTree();
}

GamePlayer::GamePlayer(u32 userId) : GamePlayer() {
    // The delegated constructor has finished by now, so the controller and the HUD tree were made
    // while id still had its initial value.
    id = userId;
}

GamePlayer::~GamePlayer() {
    AIObjectTokens::Unregister(this);
    // Script handles to the user go dead with it, whoever destroys it.
    AIModelManager::ForgetHandles(this);
    // A pending load or save is given a bounded time to end.
    if (mEnvironmentStatus == kEnvironmentLoading || mEnvironmentStatus == kEnvironmentSaving) {
        // The polls bound the wait too: a fixed game clock stands still
        // within the frame.
        constexpr u32 kMaxPolls = static_cast<u32>(kDestroyPollSeconds * 1000000.0f) / kDestroyPollSleepMicroseconds;
        Timer timer;
        for (u32 polls = 0;; ++polls) {
            // Polling before the test lets an operation that has already ended leave the loop
            // without sleeping.
            PollEnvironmentOperation();
            if (mEnvironmentStatus != kEnvironmentLoading && mEnvironmentStatus != kEnvironmentSaving) {
                break;
            }
            timer.Update();
            // Whichever limit is met first ends the wait. The operation is then recorded as failed
            // with -1 and the status goes back to idle.
            if (timer.GetElapsed() >= kDestroyPollSeconds || polls >= kMaxPolls) {
                Log::WarningF(kLogGame, "User %d destroyed while its environment operation is pending",
                              static_cast<i32>(id));
                (mEnvironmentStatus == kEnvironmentLoading ? mLoadResult : mSaveResult) = -1;
                mEnvironmentStatus = kEnvironmentIdle;
                break;
            }
            usleep(kDestroyPollSleepMicroseconds);
        }
    }
    ReleaseHUDTree();
    id = 0xFFFFFFFFu;
    mGame = nullptr;
    // Passing null to the setters gives back the references this user holds on its objects.
    SetActiveCamera(nullptr);
    SetCameraObject(nullptr);
    SetUserObject(nullptr);
    SetReferencedObject(nullptr);
    ClearStreamRecipients();
    // The user leaves no reference behind on a scene it was still in.
    if (scene != nullptr) {
        // The field is emptied before Release, so nothing reached from there finds the scene
        // through this user. SetScene isn't used, so no messages are queued and no scene callback
        // runs.
        Scene* held = scene;
        scene = nullptr;
        held->Release();
    }
    MEM_DELETE(aiController);
    aiController = nullptr;
    ClearEnvironment();
    environment.Clear(true);
}

// Drops one reference and destroys the user at 0 or below, so a user that was never referenced is
// destroyed by the first call. The caller must not touch the user afterwards unless it holds
// another reference.
void GamePlayer::Release() {
    if (--mRefCount <= 0) {
        GamePlayer* self = this;
        MEM_DELETE(self);
    }
}

// Can be called repeatedly: an existing tree is kept, and the result says whether there is a tree
// at all.
bool GamePlayer::CreateHUDTree() {
    if (hudTree == nullptr) {
        hudTree = MEM_NEW(kMemoryTagHUD, HUDTree);
        if (hudTree != nullptr) {
            hudTree->SetOwner(this);
        }
    }
    return hudTree != nullptr;
}

void GamePlayer::ReleaseHUDTree() {
    if (hudTree != nullptr) {
        hudTree->Release();
        // Clearing the pointer lets CreateHUDTree make a new tree later.
        hudTree = nullptr;
    }
}

// ---- settings ----

void GamePlayer::SetLocal(bool local) {
    if (local == IsLocal()) {
        return;
    }
    flags = local ? (flags & ~kFlagRemote) : (flags | kFlagRemote);
    if (mGame != nullptr) {
        mGame->RebuildUserLists();
    }
}

void GamePlayer::SetRenderingEnabled(bool enabled) {
    flags = enabled ? (flags | kFlagShown) : (flags & ~kFlagShown);
}

// An unchanged priority returns early and spares the game a rebuild of its user lists.
void GamePlayer::SetRenderingPriority(u8 priority) {
    if (priority == mRenderingPriority) {
        return;
    }
    mRenderingPriority = priority;
    if (mGame != nullptr) {
        mGame->RebuildUserLists();
    }
}

// Null selects the whole area, 0 0 1 1; otherwise the caller has to supply at least four floats.
void GamePlayer::SetViewport(const float* rectangle) {
    static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float* from = rectangle != nullptr ? rectangle : kWhole;
    for (u32 i = 0; i < 4; ++i) {
        viewport[i] = from[i];
    }
}

// ---- objects ----

void GamePlayer::SetUserObject(Object* object) {
    if (object == mUserObject) {
        return;
    }
    Hold(mUserObject, object);
    if (object != nullptr) {
        object->SetStateFlag(Object::kStateRuntime, true);
    }
}

// An object without a camera attribute counts as null: the camera held so far is released and the
// field ends up empty.
void GamePlayer::SetCameraObject(Object* object) {
    if (object == camera) {
        return;
    }
    Hold(camera, HasCamera(object) ? object : nullptr);
    if (camera != nullptr) {
        camera->SetStateFlag(Object::kStateRuntime, true);
    }
}

// Follows the same camera rule as SetCameraObject, but marks the new object as active for updates
// and not as a runtime object.
void GamePlayer::SetActiveCamera(Object* object) {
    if (object == activeCamera) {
        return;
    }
    Hold(activeCamera, HasCamera(object) ? object : nullptr);
    if (activeCamera != nullptr) {
        activeCamera->SetUpdateFlag(Object::kUpdateActive, true);
    }
}

void GamePlayer::SetReferencedObject(Object* object) {
    if (object != mReferencedObject) {
        Hold(mReferencedObject, object);
    }
}

// Passes the request to the AI controllers of the user and of its camera. The references held by
// the user itself are not changed.
void GamePlayer::ForgetObject(const Object* object) {
    if (aiController != nullptr) {
        aiController->ForgetObject(object);
    }
    if (camera != nullptr && (camera->GetControllerFlags() & Object::kControllerAI) != 0 &&
        camera->GetAIController() != nullptr) {
        camera->GetAIController()->ForgetObject(object);
    }
}

// ---- scenes ----

void GamePlayer::SetScene(Scene* newScene) {
    // A preload is forgotten even if the user stays where it is, so the progress reads -1 from
    // here on.
    mPreloadingScene = nullptr;
    if (newScene == scene) {
        return;
    }
    // The active camera and the referenced object may belong to the scene being left, so they are
    // dropped first. The user's own object and camera are kept and move along.
    SetActiveCamera(nullptr);
    SetReferencedObject(nullptr);
    if (scene != nullptr) {
        // Scene and key are cleared before the old scene is worked on, so whatever looks at this
        // user meanwhile finds it in no scene.
        Scene* old = scene;
        const u32 oldKey = mSceneKey;
        scene = nullptr;
        mSceneKey = 0;
        if (mUserObject != nullptr) {
            old->RemoveObject(mUserObject, true);
        }
        if (camera != nullptr) {
            old->RemoveObject(camera, true);
        }
        // Objects of the old scene are put to rest only when the game reports no further use of
        // its key, or when there is no game to ask.
        if (mGame == nullptr || !mGame->IsSceneInUse(oldKey)) {
            old->DeactivateObjects();
        }
        old->Release();
    }
    scene = newScene;
    if (newScene != nullptr) {
        newScene->AddRef();
        if (mUserObject != nullptr) {
            newScene->AddObject(mUserObject);
            mUserObject->SetUpdateFlag(Object::kUpdateActive, true);
        }
        // A user with its own camera makes that the scene's active camera, and activeCamera stays
        // null; without one, the user takes over the camera the scene already has.
        if (camera != nullptr) {
            newScene->AddObject(camera);
            newScene->SetActiveCamera(camera);
        } else {
            SetActiveCamera(newScene->GetActiveCamera());
        }
        // The key has to be set before NotifyEnterScene, which finds the users present by
        // comparing keys.
        mSceneKey = newScene->GetID();
    }
    NotifyEnterScene();
    // The callback also runs when the user has left for no scene, but not when the scene is
    // unchanged, as that returned above.
    if (mGame != nullptr && mGame->GetUserSceneChangedCallback() != nullptr) {
        mGame->GetUserSceneChangedCallback()(this, mGame->GetUserSceneChangedCallbackData());
    }
}

// Queues one message for each enabled model that has the handler. A delay of 0 or more goes
// through the delayed queue, a negative one is posted directly: NotifyEnterScene passes 0,
// SyncSceneUsers -1.
void GamePlayer::PostEventToModels(AIMessageQueue* queue, const char* handler, const u32* number, float delay) {
    if (queue == nullptr || aiController == nullptr) {
        return;
    }
    const String name(handler);
    for (u32 i = 0; i < aiController->GetInstanceCount(); ++i) {
        AIModelInstance* instance = aiController->GetInstanceAt(i);
        AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model == nullptr || !instance->IsEnabled()) {
            continue;
        }
        const AIModelHandler* entry = model->FindHandler(name);
        // Models without the handler, or with one flagged kUserHandler, get no message.
        if (entry == nullptr || (entry->flags & AIModelHandler::kUserHandler) != 0) {
            continue;
        }
        // Arguments are pushed ahead of the post and again for each model: first the handler name,
        // then the number if there is one.
        queue->PushStringArgument(handler);
        if (number != nullptr) {
            queue->PushNumberArgument(static_cast<float>(*number));
        }
        if (delay >= 0.0f) {
            queue->PostDelayedMessage(this, model->GetName().GetText(), kMessageToUserModel, delay);
        } else {
            queue->PostMessage(this, model->GetName().GetText(), kMessageToUserModel);
        }
    }
}

// Rebuilds the scene's list of user ids and tells the others about the newcomer. If user 3 joins
// local user 1 and remote user 2, the list becomes 1, 2, 3 and only user 1 gets the event.
void GamePlayer::NotifyEnterScene() {
    if (mGame == nullptr || scene == nullptr) {
        return;
    }
    scene->ClearUserIDs();
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    for (u32 i = 0; i < mGame->GetUserCount(); ++i) {
        GamePlayer* other = mGame->GetUserAt(i);
        if (other == nullptr || other->mSceneKey != mSceneKey) {
            continue;
        }
        scene->AddUserID(other->id);
        if (other != this && other->IsLocal()) {
            other->PostEventToModels(queue, "onUserEnterScene", &id, 0.0f);
        }
    }
}

// Compares the scene's id list with the users whose key matches. With notify it posts events to
// this user's models and leaves the list as it is; without, it corrects the list silently. For
// user 1, a list of 1, 2 and users 1, 3 present, notify posts "enter 3" and "leave 2", and a call
// without it makes the list 1, 3.
void GamePlayer::SyncSceneUsers(bool notify) {
    if (mGame == nullptr || scene == nullptr) {
        return;
    }
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    const u32 count = mGame->GetUserCount();
    for (u32 i = 0; i < count; ++i) {
        const GamePlayer* other = mGame->GetUserAt(i);
        if (other == nullptr || other->mSceneKey != mSceneKey || scene->HasUserID(other->id)) {
            continue;
        }
        if (!notify) {
            // Once the id is in the list, later calls no longer report this user as entering.
            scene->AddUserID(other->id);
        } else if (other->id != id) {
            PostEventToModels(queue, "onUserEnterScene", &other->id, -1.0f);
        }
    }
    // The index moves on only when the entry stays: removing an id brings the next one to the same
    // place.
    for (u32 i = 0; i < scene->GetUserIDCount();) {
        const u32 present = scene->GetUserIDAt(i);
        const GamePlayer* other = mGame->GetPlayer(present);
        // An id whose user is gone from the game counts as having left, just like one in another
        // scene.
        if (other != nullptr && other->mSceneKey == mSceneKey) {
            ++i;
            continue;
        }
        if (notify) {
            if (present != id) {
                PostEventToModels(queue, "onUserLeaveScene", &present, -1.0f);
            }
            ++i;
        } else {
            scene->RemoveUserID(present);
        }
    }
}

// Remote users never change the scene's view. The active camera is preferred, and the user's own
// camera is the fallback.
void GamePlayer::ApplyCameraToScene() {
    if (scene == nullptr || !IsLocal()) {
        return;
    }
    Object* view = activeCamera != nullptr ? activeCamera : camera;
    if (view != nullptr) {
        scene->SetActiveCamera(view);
    }
}

// Asking again for the scene already being preloaded succeeds without a restart. The current scene
// is refused and leaves a running preload alone, while null cancels that preload and returns
// false.
bool GamePlayer::PreloadScene(Scene* preload, const Array<String>* resources, float speed) {
    if (preload == mPreloadingScene && preload != nullptr) {
        return true;
    }
    if (preload == scene && preload != nullptr) {
        return false;
    }
    if (mPreloadingScene != nullptr) {
        mPreloadingScene->ClearPreloadState(true);
    }
    mPreloadingScene = preload;
    return preload != nullptr && preload->StartPreloading(resources, FloatToU32(speed));
}

// -1 tells "nothing is being preloaded" apart from real progress.
float GamePlayer::GetScenePreloadingProgress() const {
    return mPreloadingScene != nullptr ? mPreloadingScene->GetPreloadingProgress() : -1.0f;
}

// ---- streams ----

bool GamePlayer::AddStreamRecipient(u32 userId) {
    for (u32 i = 0; i < mStreamRecipients.GetCount(); ++i) {
        if (mStreamRecipients[i] == userId) {
            return true;
        }
    }
    if (mStreamRecipients.Add(userId) < 0) {
        return false;
    }
    flags |= kFlagRecipientsChanged;
    return true;
}

void GamePlayer::RemoveStreamRecipient(u32 userId) {
    for (u32 i = 0; i < mStreamRecipients.GetCount(); ++i) {
        if (mStreamRecipients[i] == userId) {
            mStreamRecipients.RemoveAt(i);
            flags |= kFlagRecipientsChanged;
            // Stopping at the first match is enough, since AddStreamRecipient keeps the ids
            // unique.
            return;
        }
    }
}

void GamePlayer::ClearStreamRecipients() {
    if (mStreamRecipients.GetCount() != 0) {
        mStreamRecipients.Clear(true);
        flags |= kFlagRecipientsChanged;
    }
}

// Appends the captured data to out, so earlier contents stay. Format and rate may be null, and
// they are written only when there was data.
bool GamePlayer::ReadMicrophoneStream(Buffer& out, u8* format, u16* rate) {
    SNDDevice* sound = SoundDevice();
    if (sound == nullptr || !sound->IsStreamingCapture()) {
        return false;
    }
    // The lock is held from reading to clearing, so sound captured in between can't be thrown away
    // unread.
    sound->LockCaptureBuffer();
    bool result = false;
    const Buffer* captured = sound->GetCaptureBuffer();
    if (captured != nullptr && captured->GetSize() != 0) {
        result = out.Append(captured->GetSize(), captured->GetData());
        if (format != nullptr) {
            *format = sound->GetCaptureFormat();
        }
        if (rate != nullptr) {
            *rate = sound->GetCaptureRate();
        }
    }
    sound->ClearCaptureBuffer();
    sound->UnlockCaptureBuffer();
    return result;
}

// ---- environment ----

AIVariable* GamePlayer::GetEnvironmentVariable(const String& name) {
    u32 index = 0;
    if (!environment.Find(name, &index)) {
        // Add doesn't report the position of the new entry, hence the second Find.
        if (!environment.Add(name, AIVariable()) || !environment.Find(name, &index)) {
            return nullptr;
        }
    }
    return &environment.GetValueAt(index);
}

AIVariable* GamePlayer::FindEnvironmentVariable(const String& name) {
    u32 index = 0;
    return environment.Find(name, &index) ? &environment.GetValueAt(index) : nullptr;
}

AIVariable* GamePlayer::SetEnvironmentVariable(const String& name, const AIVariable& value) {
    AIVariable* stored = GetEnvironmentVariable(name);
    if (stored != nullptr) {
        stored->CopyFrom(value);
    }
    return stored;
}

void GamePlayer::RemoveEnvironmentVariable(const String& name) {
    u32 index = 0;
    if (environment.Find(name, &index)) {
        RemoveEnvironmentVariableAt(index);
    }
}

void GamePlayer::RemoveEnvironmentVariableAt(u32 index) {
    if (index < environment.GetCount()) {
        environment.GetValueAt(index).SetType(AIVariable::kTypeNil);
        environment.RemoveAt(index);
    }
}

void GamePlayer::ClearEnvironment() {
    for (u32 i = 0; i < environment.GetCount(); ++i) {
        environment.GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    environment.Clear(false);
}

const String& GamePlayer::GetEnvironmentVariableNameAt(u32 index) const {
    // The method returns a reference, so the empty name for an index out of range has to outlive
    // the call.
    static const String kNone;
    return index < environment.GetCount() ? environment.GetKeyAt(index) : kNone;
}

AIVariable* GamePlayer::GetEnvironmentVariableValueAt(u32 index) {
    return index < environment.GetCount() ? &environment.GetValueAt(index) : nullptr;
}

bool GamePlayer::IsEnvironmentNameSafe(const String& name) const {
    if (IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        return true;
    }
    Log::WarningF(kLogGame, "Refused environment name '%s' for user %d", name.GetText(), static_cast<i32>(id));
    return false;
}

// The result reads 0 while the host is still working, 1 after a save finished at once, and the
// host's code or -1 after a refusal. The early return leaves status and result as they were.
bool GamePlayer::SaveEnvironment() {
    const Game::EnvironmentCallbacks* hooks = mGame != nullptr ? &mGame->GetEnvironmentCallbacks() : nullptr;
    if (hooks == nullptr || hooks->save == nullptr || NativeDialog::IsPending() ||
        !IsEnvironmentNameSafe(mEnvironmentName)) {
        return false;
    }
    // Clears the code of an earlier operation, which HostResultOr would otherwise pick up.
    NativeDialog::ResetResult();
    if (hooks->save(this, mEnvironmentName, hooks->saveData) != 0) {
        const bool pending = NativeDialog::IsPending();
        mEnvironmentStatus = pending ? kEnvironmentSaving : kEnvironmentIdle;
        mSaveResult = pending ? 0 : 1;
        return true;
    }
    mEnvironmentStatus = kEnvironmentIdle;
    mSaveResult = HostResultOr(-1);
    return false;
}

bool GamePlayer::LoadEnvironment(const String& name) {
    return StartEnvironmentOperation(name, kEnvironmentLoading);
}

bool GamePlayer::DeleteEnvironment(const String& name) {
    return StartEnvironmentOperation(name, kEnvironmentDeleting);
}

// Shared path of loading and deleting; any operation other than loading is treated as a deletion.
bool GamePlayer::StartEnvironmentOperation(const String& name, i32 operation) {
    const Game::EnvironmentCallbacks* hooks = mGame != nullptr ? &mGame->GetEnvironmentCallbacks() : nullptr;
    Game::EnvironmentFunction function = nullptr;
    void* data = nullptr;
    if (hooks != nullptr) {
        function = operation == kEnvironmentLoading ? hooks->load : hooks->remove;
        data = operation == kEnvironmentLoading ? hooks->loadData : hooks->removeData;
    }
    // Only one host operation can be open at a time, so a pending dialog refuses the new one
    // before the name is changed.
    if (function == nullptr || NativeDialog::IsPending() || !IsEnvironmentNameSafe(name)) {
        return false;
    }
    NativeDialog::ResetResult();
    // The host is asked under the new name, which stays only when accepted.
    String previous;
    previous.Set(mEnvironmentName);
    mEnvironmentName.Set(name);
    i32& result = operation == kEnvironmentLoading ? mLoadResult : mDeleteResult;
    if (function(this, mEnvironmentName, data) != 0) {
        // The host may finish within the call. Then the status stays idle and there is nothing
        // left to poll.
        const bool pending = NativeDialog::IsPending();
        mEnvironmentStatus = pending ? operation : kEnvironmentIdle;
        result = pending ? 0 : 1;
        return true;
    }
    // Only a refusal restores the old name; once the request is accepted the new name stays, even
    // if a later poll brings a failure.
    mEnvironmentName.Set(previous);
    mEnvironmentStatus = kEnvironmentIdle;
    result = HostResultOr(-1);
    return false;
}

// Completes the operation named by the status and does nothing when idle or while the host is
// still pending. A finished operation without a host code is recorded as -1, so success needs a
// code other than 0.
void GamePlayer::PollEnvironmentOperation() {
    i32* result = nullptr;
    switch (mEnvironmentStatus) {
        case kEnvironmentSaving:
            result = &mSaveResult;
            break;
        case kEnvironmentLoading:
            result = &mLoadResult;
            break;
        case kEnvironmentDeleting:
            result = &mDeleteResult;
            break;
        default:
            return;
    }
    if (NativeDialog::IsPending()) {
        return;
    }
    mEnvironmentStatus = kEnvironmentIdle;
    *result = HostResultOr(-1);
}

// Runs within the one call and leaves the status and results of the whole-environment operations
// alone. 0 is returned without a game or callback, otherwise the callback's own value.
i32 GamePlayer::SaveEnvironmentVariables(const String& pattern) {
    if (mGame == nullptr || mGame->GetEnvironmentCallbacks().saveVariables == nullptr) {
        return 0;
    }
    const Game::EnvironmentCallbacks& hooks = mGame->GetEnvironmentCallbacks();
    return hooks.saveVariables(this, mEnvironmentName, pattern, hooks.saveVariablesData);
}

// Counterpart of SaveEnvironmentVariables with the same rule for 0; the callback gets the current
// environment name and the pattern as given.
i32 GamePlayer::LoadEnvironmentVariables(const String& pattern) {
    if (mGame == nullptr || mGame->GetEnvironmentCallbacks().loadVariables == nullptr) {
        return 0;
    }
    const Game::EnvironmentCallbacks& hooks = mGame->GetEnvironmentCallbacks();
    return hooks.loadVariables(this, mEnvironmentName, pattern, hooks.loadVariablesData);
}
