#pragma once

// GamePlayer: one user of a game, local or mirrored from a peer.
//
// [SECTION] lifetime     reference counting, HUD tree, AI controller
// [SECTION] settings     local/remote, rendering, viewport, factors
// [SECTION] objects      user object, camera object, active camera
// [SECTION] scenes       moving between scenes, scene events, preloading
// [SECTION] streams      microphone stream recipients and capture
// [SECTION] environment  named variables and their storage by the host
//
// The kernel reads the public render fields; the setters keep the
// references the user holds on objects and its scene. Main thread only.

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class AIController;
class AIMessageQueue;
class Buffer;
class Game;
class HUDTree;
class Object;
class Scene;

class GamePlayer : public RefCounted {
public:
    static constexpr u32 kFlagRemote = 0x2;
    static constexpr u32 kFlagRecipientsChanged = 0x4;
    static constexpr u32 kFlagShown = 0x8;

    // Environment operation states.
    static constexpr i32 kEnvironmentIdle = 0;
    static constexpr i32 kEnvironmentLoading = 2;
    static constexpr i32 kEnvironmentSaving = 3;
    static constexpr i32 kEnvironmentDeleting = 4;

    // Seconds the destructor waits for a pending load or save (measured
    // by a Timer, whose clock tests may replace).
    static constexpr float kDestroyPollSeconds = 5.0f;

    // [SECTION] lifetime
    // Makes the user's AI controller and HUD tree.
    GamePlayer();
    explicit GamePlayer(u32 userId);
    // Waits (bounded) for a pending load or save, then drops what it holds.
    ~GamePlayer() override;
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    // The last release deletes the user (it must come from MEM_NEW).
    void Release() override;

    // True when the user has a HUD tree now.
    bool CreateHUDTree();
    void ReleaseHUDTree();

    // Null only when it could not be allocated.
    AIController* GetAIController() const { return aiController; }

    u32 GetID() const { return id; }
    void SetID(u32 userId) { id = userId; }
    Game* GetGame() const { return mGame; }
    void SetGame(Game* game) { mGame = game; }

    // [SECTION] settings
    bool IsLocal() const { return (flags & kFlagRemote) == 0; }
    // A change rebuilds the game's user lists.
    void SetLocal(bool local);
    // The client sets a remote user's scene key.
    u32 GetSceneKey() const { return mSceneKey; }
    void SetSceneKey(u32 key) { mSceneKey = key; }
    void SetRenderingEnabled(bool enabled);
    // Users are drawn by this priority, highest first; a change rebuilds
    // the game's user lists.
    u8 GetRenderingPriority() const { return mRenderingPriority; }
    void SetRenderingPriority(u8 priority);
    // Four floats x, y, width, height; null restores 0, 0, 1, 1.
    void SetViewport(const float* viewport);
    void SetBufferClearMode(u8 mode) { bufferClearMode = mode; }
    // Negative values are stored as 0.
    float GetFactorA() const { return mFactorA; }
    void SetFactorA(float factor) { mFactorA = factor < 0.0f ? 0.0f : factor; }
    float GetFactorB() const { return mFactorB; }
    void SetFactorB(float factor) { mFactorB = factor < 0.0f ? 0.0f : factor; }
    float GetThirdFactor() const { return mThirdFactor; }
    float GetCustomValue() const { return mCustomValue; }
    void SetCustomValue(float value) { mCustomValue = value; }

    // [SECTION] objects
    // Each setter releases the object held before and takes a reference
    // on the new one; nothing when it is the same.
    Object* GetUserObject() const { return mUserObject; }
    // Marks the object as a runtime object.
    void SetUserObject(Object* object);
    // Only an object with the camera attribute; anything else stores null.
    Object* GetCameraObject() const { return camera; }
    void SetCameraObject(Object* object);
    // Only an object with the camera attribute, which becomes active;
    // anything else stores null.
    Object* GetActiveCamera() const { return activeCamera; }
    void SetActiveCamera(Object* object);
    Object* GetReferencedObject() const { return mReferencedObject; }
    void SetReferencedObject(Object* object);
    // Drops the object from the user's and its camera's AI variables.
    void ForgetObject(const Object* object);

    // [SECTION] scenes
    Scene* GetScene() const { return scene; }
    // Moves the user out of its scene and into scene (null: none).
    void SetScene(Scene* newScene);
    // Rebuilds the scene's present-user list and tells the other local
    // users there of this one (delayed "onUserEnterScene").
    void NotifyEnterScene();
    // The per-frame check of the scene's present users: with notify it
    // posts "onUserEnterScene"/"onUserLeaveScene" to this user, without
    // it brings the list up to date.
    void SyncSceneUsers(bool notify);
    // Makes the active camera, else the camera object, the scene's.
    void ApplyCameraToScene();
    // The scene loading in the background, or null (not counted).
    Scene* GetPreloadingScene() const { return mPreloadingScene; }
    bool PreloadScene(Scene* preload, const Array<String>* resources, float speed);
    // -1 without a preloading scene.
    float GetScenePreloadingProgress() const;

    // Posts handler, with number after it when given, to each enabled
    // instance of the user's models that takes it as an event; a delay
    // of 0 or more posts it delayed.
    void PostEventToModels(AIMessageQueue* queue, const char* handler, const u32* number, float delay);

    // [SECTION] streams
    u32 GetStreamRecipientCount() const { return mStreamRecipients.GetCount(); }
    u32 GetStreamRecipientAt(u32 index) const {
        return index < mStreamRecipients.GetCount() ? mStreamRecipients[index] : 0;
    }
    // False only when the list cannot grow.
    bool AddStreamRecipient(u32 userId);
    void RemoveStreamRecipient(u32 userId);
    void ClearStreamRecipients();
    // Appends the captured microphone bytes to out and empties the
    // capture; false when nothing was captured.
    bool ReadMicrophoneStream(Buffer& out, u8* format, u16* rate);

    // [SECTION] environment
    // The variable of that name, created (nil) when absent; null when it
    // cannot be added.
    AIVariable* GetEnvironmentVariable(const String& name);
    // The variable of that name, or null; never creates one.
    AIVariable* FindEnvironmentVariable(const String& name);
    // Stores a deep copy of value; null when the table cannot grow.
    AIVariable* SetEnvironmentVariable(const String& name, const AIVariable& value);
    void RemoveEnvironmentVariable(const String& name);
    void RemoveEnvironmentVariableAt(u32 index);
    // Names and values only; name, title, status and results stay.
    void ClearEnvironment();
    u32 GetEnvironmentVariableCount() const { return environment.GetCount(); }
    // Null or empty beyond the end.
    const String& GetEnvironmentVariableNameAt(u32 index) const;
    AIVariable* GetEnvironmentVariableValueAt(u32 index);
    AIVariableHashTable& GetEnvironment() { return environment; }

    const String& GetEnvironmentName() const { return mEnvironmentName; }
    // Any text: saves and loads refuse an unsafe name.
    void SetEnvironmentName(const String& name) { mEnvironmentName.Set(name); }
    const String& GetEnvironmentTitle() const { return mEnvironmentTitle; }
    void SetEnvironmentTitle(const String& title) { mEnvironmentTitle.Set(title); }
    const String& GetEnvironmentDescription() const { return mEnvironmentDescription; }
    void SetEnvironmentDescription(const String& text) { mEnvironmentDescription.Set(text); }

    // Through the game's host callbacks. False when refused (no game or
    // callback, an operation pending, an unsafe name) or when the host
    // fails; a refused load or delete keeps the environment name.
    bool SaveEnvironment();
    bool LoadEnvironment(const String& name);
    bool DeleteEnvironment(const String& name);
    // Ends an operation the host reported as pending once it no longer is.
    void PollEnvironmentOperation();
    // The host's answer as it is; 0 without a game or callback.
    i32 SaveEnvironmentVariables(const String& pattern);
    i32 LoadEnvironmentVariables(const String& pattern);

    i32 GetEnvironmentStatus() const { return mEnvironmentStatus; }
    // 0 none or pending, 1 success, else the host's code or -1.
    i32 GetEnvironmentSaveResult() const { return mSaveResult; }
    i32 GetEnvironmentLoadResult() const { return mLoadResult; }
    i32 GetEnvironmentDeleteResult() const { return mDeleteResult; }

    // Render fields the kernel reads.
    u32 id = 0xFFFFFFFFu;
    AIController* aiController = nullptr;
    u32 flags = kFlagShown;
    Object* camera = nullptr;
    Object* activeCamera = nullptr;  // overrides camera when set
    HUDTree* hudTree = nullptr;
    Scene* scene = nullptr;
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions
    u8 bufferClearMode = 0;                        // 0 clears the target first

private:
    // The shared steps of load and delete; operation is 2 or 4.
    bool StartEnvironmentOperation(const String& name, i32 operation);
    // False, with a warning, for a name that could leave the host's
    // storage folder.
    bool IsEnvironmentNameSafe(const String& name) const;

    u32 mSceneKey = 0;
    Game* mGame = nullptr;
    Object* mUserObject = nullptr;
    Object* mReferencedObject = nullptr;
    Scene* mPreloadingScene = nullptr;
    i32 mEnvironmentStatus = kEnvironmentIdle;
    i32 mSaveResult = 0;
    i32 mLoadResult = 0;
    i32 mDeleteResult = 0;
    String mEnvironmentName;
    String mEnvironmentTitle;
    String mEnvironmentDescription;
    float mCustomValue = 0.0f;
    AIVariableHashTable environment;
    u8 mRenderingPriority = 127;
    float mThirdFactor = 1.0f;
    float mFactorB = 1.0f;
    float mFactorA = 1.0f;
    Array<u32, kMemoryTagObjects> mStreamRecipients;
};
