#pragma once

// Game: one application: its state flags, users, 64 option words, frame
// timing, native plug-ins, movie, identifier, path and the host's hooks.
//
// [SECTION] life cycle       Load, Save, Reload, Start, Stop, Reset, Pause, Resume
// [SECTION] game file        section readers and writers (GameFile.cpp)
// [SECTION] frame            Update, UpdateFrameTime, application events
// [SECTION] options          SetOption / GetOption and the option hook
// [SECTION] users            players table, local and rendering lists, ids
// [SECTION] references       scenes, resources, models, kept ones
// [SECTION] runtime objects  runtime-object table, deferred destruction
// [SECTION] environment      game environment, host storage callbacks
// [SECTION] native plug-ins  registration, broadcast (GameNativePlugins.cpp)
// [SECTION] host hooks       option, stop, play and stop movie, player files
// [SECTION] screenshot       SaveScreenshot (Screenshot.cpp)
//
// States: stopped (running 0, paused 0), running (1, 0), paused (0, 1).
// Main thread only.

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/System/DynamicLibrary.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

class AIMessageQueue;
class AIModel;
class AIModelManager;
class Buffer;
class GamePlayer;
class GameRuntimeIndex;
class ImplicitResourceReferences;
class File;
class MOVMovie;
class NativePlugin;
class Object;
class ObjectModel;
class Scene;

// Reads a native plug-in's "Manifest.xml": the plug-in's name and its
// library file for this platform. False (logged) when the manifest is
// missing, malformed, names no usable library, or fails a strict
// certificate check.
bool ParseNativePluginManifest(const String& path, String* name, String* library);
// The same over a parsed document; path only names it in messages.
class XMLObject;
// A manifest's certificate text without its spaces, in the PEM
// certificate armour.
String MakeCertificatePEM(const String& text);
bool ReadNativePluginManifest(const XMLObject& document, const String& path, String* name, String* library);

class Game : public RefCounted {
public:
    static constexpr u32 kOptionCount = 64;
    // Engine options read by the kernel and the client.
    static constexpr u32 kOptionFullScreen = 0;
    // 0 to 4: which inner terrain nodes hold textures of their own.
    static constexpr u32 kOptionTerrainTextureQuality = 9;
    static constexpr u32 kOptionConnectionCount = 10;
    static constexpr u32 kOptionScreenOrientation = 12;
    static constexpr u32 kOptionTextInput = 13;
    static constexpr u32 kOptionDynamicShadowsBufferCount = 16;
    static constexpr u32 kOptionDynamicShadowsBufferSize = 17;
    static constexpr u32 kOptionDynamicShadowsScreenSpaceBlur = 18;
    static constexpr u32 kOptionRenderingEnabled = 25;
    static constexpr u32 kOptionClientNetwork = 26;
    static constexpr u32 kOptionStereoMode = 30;
    static constexpr u32 kOptionStereoMaskA = 31;
    static constexpr u32 kOptionStereoMaskB = 32;
    static constexpr u32 kOptionRenderHook = 35;
    static constexpr u32 kOptionDynamicShadowsScreenSpaceBlurPassCount = 37;
    static constexpr u32 kOptionDynamicShadowsScreenSpaceBlurBufferDownScaleU = 38;
    static constexpr u32 kOptionDynamicShadowsScreenSpaceBlurBufferDownScaleV = 39;
    static constexpr u32 kOptionOpenCachedPacks = 42;
    static constexpr u32 kOptionInputFlag = 52;
    static constexpr u32 kOptionTouchLimit = 53;

    // Engine events sent to native plug-ins; no other id is forwarded.
    static constexpr u32 kEventGameStarted = 0x7CBB0AEFu;
    static constexpr u32 kEventGameStopping = 0x1802643Eu;
    static constexpr u32 kEventGamePaused = 0x3458CD8Du;
    static constexpr u32 kEventGameResumed = 0x2D9073A7u;
    static constexpr u32 kEventFrameBegin = 0x9791C035u;
    static constexpr u32 kEventFrameEnd = 0x6A05F39Au;
    static constexpr u32 kEventRenderBegin = 0x7D99BEB9u;
    static constexpr u32 kEventRenderEnd = 0x5ECCBEF5u;

    // The engine's native plug-in SDK version.
    static constexpr u32 kSDKVersion = 0x01090200u;

    // User ids: "any free id" for CreatePlayer, and the id that asks for
    // the next runtime object id.
    static constexpr u32 kAnyUserId = 0xFFFFFFFFu;
    static constexpr u32 kRuntimeIdFlag = 0x80000000u;
    static constexpr u32 kFirstRuntimeId = 0x80000008u;

    // Newest game file version this reader knows.
    static constexpr u8 kFileVersion = 17;

    using OptionFunction = void (*)(Game* game, u32 option, u32 value, void* user);
    using StopFunction = void (*)(Game* game, void* user);
    using PlayMovieFunction = i32 (*)(Game* game, const String& name, void* user);
    using StopMovieFunction = void (*)(Game* game, void* user);
    // Sleeps that many microseconds (frame-rate cap).
    using SleepFunction = void (*)(u32 microseconds);

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reference counting: the last release destroys the game.
    virtual void AddReference() { AddRef(); }
    void Release() override;

    AIModelManager* GetAIModelManager() const { return mAIModelManager; }
    // The game's queue of messages to AI instances (null when memory was short).
    AIMessageQueue* GetAIMessageQueue() const { return mAIMessageQueue; }

    // [SECTION] life cycle
    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName.Set(name); }
    // Reads "<root>Games/<name>.gam" into the game (GameFile.cpp). False
    // (logged) for an empty or unsafe name, a missing file, a bad magic or
    // a truncated file.
    bool Load();
    // Writes the game file at the newest version. False (logged) for an
    // empty or unsafe name or a file that cannot be created.
    bool Save();
    // Empties what the game file fills, then loads it again.
    bool Reload();
    // From stopped: reset, register plug-ins, create the default user, send
    // GameStarted. From running or paused: only running again.
    virtual bool Start();
    virtual bool Stop();
    // Back to stopped with no users; leaves no current game.
    bool Reset();
    virtual bool Pause();
    virtual bool Resume();
    virtual bool IsRunning() const { return mRunning != 0; }
    virtual bool IsPaused() const { return mPaused != 0; }
    // Handled at the start of the next Update.
    void RequestRestart() { mRestartRequested = 1; }
    void RequestStop() { mStopRequested = 1; }

    // [SECTION] game file
    // Extra records: kept only for the game file (10 bytes each on disk).
    struct ExtraRecord {
        u8 first = 0;
        u8 second = 0;
        u16 padding = 0;
        u32 third = 0;
        u32 fourth = 0;
    };
    // Format byte of the magic: 1 "NcP", 2 "NcI", 3 "NcX".
    u8 GetFileFormat() const { return mFileFormat; }
    void SetFileFormat(u8 format) { mFileFormat = format; }
    const String& GetHeaderText() const { return mHeaderText; }
    void SetHeaderText(const String& text) { mHeaderText.Set(text); }
    u8 GetHeaderByte() const { return mHeaderByte; }
    void SetHeaderByte(u8 value) { mHeaderByte = value; }
    u32 GetExtraRecordCount() const { return mExtraRecords.GetCount(); }
    const ExtraRecord* GetExtraRecordAt(u32 index) const {
        return index < mExtraRecords.GetCount() ? &mExtraRecords[index] : nullptr;
    }
    bool AddExtraRecord(const ExtraRecord& record);
    u32 GetNativePluginReferenceCount() const { return mNativePluginReferences.GetCount(); }
    const String& GetNativePluginReferenceAt(u32 index) const;
    const String& GetResourceReferenceNameAt(u32 index) const;
    u8 GetResourceReferenceTypeAt(u32 index) const;
    const String& GetModelReferenceAt(u32 index) const;
    // Section readers: false when the file ends inside the section. They
    // run in the version's order from LoadSections.
    bool LoadSections(File& file, u8 version);
    bool LoadHeader(File& file, u8 version);
    bool LoadUserAIModels(File& file, u8 version);
    bool LoadUserModels(File& file, u8 version);
    bool LoadSceneReferences(File& file, u8 version);
    bool LoadResourceReferences(File& file, u8 version);
    bool LoadModelReferences(File& file, u8 version);
    bool LoadEnvironment(File& file, u8 version);
    bool LoadOptions(File& file, u8 version);
    bool SkipEmptyChunk(File& file, u8 version);
    bool LoadNativePluginReferences(File& file, u8 version);
    bool LoadExtraRecords(File& file, u8 version);
    bool SaveSections(File& file);
    bool SaveHeader(File& file);
    bool SaveUserAIModels(File& file);
    bool SaveUserModels(File& file);
    bool SaveSceneReferences(File& file);
    bool SaveResourceReferences(File& file);
    bool SaveModelReferences(File& file);
    bool SaveEnvironment(File& file);
    bool SaveOptions(File& file);
    bool SaveEmptyChunk(File& file);
    bool SaveNativePluginReferences(File& file);
    bool SaveExtraRecords(File& file);

    // [SECTION] frame
    // One frame; false when the last user AI update of the frame failed.
    virtual bool Update();
    // Measures the next frame time; the kernel calls it after drawing.
    virtual void UpdateFrameTime();
    float GetFrameTime() const { return mFrameTime; }
    float GetAverageFrameTime() const { return mAverageFrameTime; }
    float GetTotalFrameTime() const { return mTotalFrameTime; }
    u32 GetFrameCounter() const { return mFrameCounter; }
    // At most 0.0001 becomes 0.0001.
    void SetMinFrameTime(float seconds);
    // Above 1 becomes 1.
    void SetMaxFrameTime(float seconds);
    // Negative becomes 0.
    void SetTotalFrameTime(float seconds);
    void SetFrameTimeFactor(float factor);
    float GetMinFrameTime() const { return mMinFrameTime; }
    float GetMaxFrameTime() const { return mMaxFrameTime; }
    float GetFrameTimeFactor() const { return mFrameTimeFactor; }
    // Clamped to 3..64; empties the ring.
    void SetFrameTimeAverageSampleCount(u32 count);
    u32 GetFrameTimeAverageSampleCount() const { return mFrameRingCapacity; }
    // Replaces the frame-rate cap's sleep for every game (null: usleep).
    static void SetSleepFunction(SleepFunction function);

    // Posts the handler name to every enabled user AI instance that has a
    // deliverable handler of that name; runs at the next flush.
    void SendApplicationEvent(const char* handler);
    void OnApplicationWillQuit() { SendApplicationEvent("onApplicationWillQuit"); }
    void OnApplicationHasResumed() { SendApplicationEvent("onApplicationHasResumed"); }
    void OnApplicationWillPause() { SendApplicationEvent("onApplicationWillPause"); }

    // [SECTION] options
    virtual u32 GetOption(u32 option) const { return option < kOptionCount ? mOptions[option] : 0; }
    // Stores the word; with apply, the host's option hook sees it and the
    // service it configures is set. Ids above 63 are ignored.
    virtual void SetOption(u32 option, u32 value, bool apply);

    // [SECTION] users
    // Every user, in id order.
    virtual u32 GetUserCount() const { return mPlayers.GetCount(); }
    virtual GamePlayer* GetUserAt(u32 index) {
        return index < mPlayers.GetCount() ? mPlayers.GetValueAt(index) : nullptr;
    }
    // Users without the remote flag, in id order, and the same sorted by
    // rendering priority (highest first), then id.
    u32 GetLocalUserCount() const { return mLocalUsers.GetCount(); }
    GamePlayer* GetLocalUserAt(u32 index) const { return index < mLocalUsers.GetCount() ? mLocalUsers[index] : nullptr; }
    virtual u32 GetRenderingUserCount() const { return mRenderingUsers.GetCount(); }
    virtual GamePlayer* GetRenderingUserAt(u32 index) const {
        return index < mRenderingUsers.GetCount() ? mRenderingUsers[index] : nullptr;
    }
    // The user of that id (kAnyUserId: the first free id counting down
    // from the number of users); an existing user is returned as it is.
    // Null when memory is short.
    GamePlayer* CreatePlayer(u32 id, u32 mainObjectId = kRuntimeIdFlag, u32 cameraObjectId = kRuntimeIdFlag);
    void DestroyPlayer(u32 id);
    void DestroyAllPlayers();
    GamePlayer* GetPlayer(u32 id) const;
    void RebuildUserLists();
    u32 GetDefaultUserID() const { return mDefaultUserId; }
    u32 GetCurrentUserId() const { return mDefaultUserId; }
    void SetCurrentUserId(u32 id) { mDefaultUserId = id; }
    // Renumbers a user: the queue's pending messages and its scene's list
    // follow. True when equal or when old names no user; false when new
    // is taken (nothing changes). The default id follows a moved default
    // user.
    bool ChangeUserID(u32 oldId, u32 newId);
    // The same without the queue and scene steps.
    bool SetDefaultUserID(u32 id);
    // The user of the default user id, or null.
    static GamePlayer* GetCurrentPlayer(const Game* game);
    // True when a local user is in the scene of that key.
    bool IsSceneInUse(u32 sceneKey) const;
    // The scene is cleared at the end of the frame when nobody is in it.
    void ScheduleSceneUnload(u32 sceneKey);
    // A user's SetScene calls this after its scene changed.
    using UserSceneChangedFunction = void (*)(GamePlayer* user, void* data);
    void SetUserSceneChangedCallback(UserSceneChangedFunction function, void* data);
    UserSceneChangedFunction GetUserSceneChangedCallback() const { return mUserSceneChanged; }
    void* GetUserSceneChangedCallbackData() const { return mUserSceneChangedData; }
    // The frame's two passes over the local users' scenes.
    void UpdateUsersInScenes();

    // Models every new default user gets an instance of; one reference
    // each. False for null or a listed model.
    bool AddUserAIModel(AIModel* model);
    void RemoveUserAIModelAt(u32 index);
    void RemoveAllUserAIModels();
    bool SwapUserAIModels(u32 first, u32 second);
    u32 GetUserAIModelCount() const { return mUserAIModels.GetCount(); }
    AIModel* GetUserAIModelAt(u32 index) const {
        return index < mUserAIModels.GetCount() ? mUserAIModels[index] : nullptr;
    }
    // Models of the default user's main and camera objects; one reference
    // each, null allowed.
    void SetUserMainModel(ObjectModel* model);
    void SetUserCameraModel(ObjectModel* model);
    ObjectModel* GetUserMainModel() const { return mUserMainModel; }
    ObjectModel* GetUserCameraModel() const { return mUserCameraModel; }

    // Set by every change of a list the game file keeps.
    bool IsModified() const { return mModified != 0; }
    void SetModified(bool modified) { mModified = modified ? 1 : 0; }

    // [SECTION] references
    static constexpr u32 kSceneOptional = 0x1;
    static constexpr u32 kSceneRuntimeReference = 0x2;
    // The key of a scene name: the CRC-32 of its bytes.
    static u32 GetSceneKey(const String& name);
    // A present name keeps its entry and flags; else the scene factory's
    // scene is added. Sets the modified bit in either case.
    void ReferenceScene(const String& name, u32 flags);
    void UnreferenceScene(const String& name);
    void RemoveReferencedSceneAt(u32 index);
    void RemoveAllSceneReferences();
    u32 GetReferencedSceneCount() const { return mSceneTable.GetCount(); }
    // Null or 0 beyond the end.
    Scene* GetReferencedSceneAt(u32 index) const;
    u32 GetReferencedSceneFlagsAt(u32 index) const;
    // Empty beyond the end.
    const String& GetReferencedSceneNameAt(u32 index) const;
    void SetReferencedSceneOptional(u32 index, bool optional);
    // The referenced scene of that key, or null.
    Scene* FindReferencedScene(u32 sceneKey) const;
    // Loads every entry that is not a run-time reference; false when a
    // scene that is not optional fails (all are tried).
    bool LoadReferencedScenes();
    void UnloadReferencedScenes();

    bool AddResourceReference(u8 type, const String& name);
    void RemoveResourceReference(u8 type, const String& name);
    void RemoveResourceReferenceAt(u32 index);
    bool IsResourceReferenced(u8 type, const String& name) const;
    u32 GetResourceReferenceCount() const { return mResourceReferences.GetCount(); }
    bool AddModelReference(const String& name);
    void RemoveModelReference(const String& name);
    void RemoveModelReferenceAt(u32 index);
    bool IsModelReferenced(const String& name) const;
    u32 GetModelReferenceCount() const { return mModelReferences.GetCount(); }
    // Keeps the named model or resource loaded (one reference), or lets
    // it go.
    void KeepModelLoaded(const String& name, bool keep);
    void ReleaseKeptModels();
    u32 GetKeptModelCount() const { return mKeptModels.GetCount(); }
    void KeepResourceLoaded(u8 type, const String& name, bool keep);
    void ReleaseKeptResources();
    u32 GetKeptResourceCount() const { return mKeptResources.GetCount(); }
    // Every model the game uses: the default user's main and camera models
    // (each once) with the models they use, and those of the referenced
    // scenes' objects and terrains. True when one was added.
    bool CollectModels(ObjectModelList& models) const;
    // The {type, name} of every resource of the type (Resource::kAllTypes:
    // every type) the game depends on: the default user AI models, the
    // user models, the referenced scenes, the referenced model names and
    // resources, with their dependencies. onlyLoaded keeps to resources
    // that pass their flag test and referenced resources already loaded;
    // skipModels is handed to the objects. A referenced resource that
    // cannot be had is listed by name. True when anything was added.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool onlyLoaded, bool skipModels) const;
    // The index of implicit resource references: none unless set; the game
    // destroys the one it holds.
    ImplicitResourceReferences* GetImplicitResourceReferences() const { return mImplicitResourceReferences; }
    void SetImplicitResourceReferences(ImplicitResourceReferences* references);
    void DestroyImplicitResourceReferences();

    // [SECTION] runtime objects
    // The last runtime id; after it none is handed out.
    static constexpr u32 kLastRuntimeId = 0xFFFFFFFFu;
    // The id the next runtime object gets.
    u32 GetNextRuntimeID() const { return mNextRuntimeId; }
    // A new instance of the model under id (kRuntimeIdFlag: the next
    // runtime id); null (warned) for an id without the runtime flag, a
    // taken id, no model or no free id.
    Object* CreateRuntimeObject(ObjectModel* model, u32 id);
    // Adds the object and its group children (numbered from the next
    // runtime id) with one reference each; false for a taken id.
    bool AddRuntimeObject(u32 id, Object* object);
    // Deferred: the object stays findable until the end of the frame.
    bool DestroyRuntimeObject(u32 id, bool deferred, bool recursive);
    void DestroyAllRuntimeObjects();
    void RecomputeNextRuntimeID();
    u32 GetRuntimeObjectCount() const { return mRuntimeObjects.GetCount(); }
    Object* GetRuntimeObjectAt(u32 index) const {
        return index < mRuntimeObjects.GetCount() ? mRuntimeObjects.GetValueAt(index) : nullptr;
    }
    // Scene key 0: the runtime objects; otherwise the object of the
    // loaded referenced scene of that key. Null when nothing matches.
    Object* FindObject(u32 objectId, u32 sceneKey) const;
    // Drops the object from pending messages and the users' AI variables.
    void ForgetObject(const Object* object);

    // [SECTION] environment
    using EnvironmentFunction = i32 (*)(GamePlayer* user, const String& name, void* data);
    using EnvironmentVariableFunction = i32 (*)(GamePlayer* user, const String& name, const String& pattern,
                                                void* data);
    struct EnvironmentCallbacks {
        EnvironmentFunction save = nullptr;
        void* saveData = nullptr;
        EnvironmentFunction load = nullptr;
        void* loadData = nullptr;
        EnvironmentFunction remove = nullptr;
        void* removeData = nullptr;
        EnvironmentVariableFunction saveVariables = nullptr;
        void* saveVariablesData = nullptr;
        EnvironmentVariableFunction loadVariables = nullptr;
        void* loadVariablesData = nullptr;
    };
    void SetEnvironmentSaveCallback(EnvironmentFunction function, void* data);
    void SetEnvironmentLoadCallback(EnvironmentFunction function, void* data);
    void SetEnvironmentDeleteCallback(EnvironmentFunction function, void* data);
    void SetEnvironmentVariableSaveCallback(EnvironmentVariableFunction function, void* data);
    void SetEnvironmentVariableLoadCallback(EnvironmentVariableFunction function, void* data);
    const EnvironmentCallbacks& GetEnvironmentCallbacks() const { return mEnvironmentCallbacks; }

    u32 GetEnvironmentVariableCount() const { return mEnvironment.GetCount(); }
    // Empty and null beyond the end.
    const String& GetEnvironmentVariableNameAt(u32 index) const;
    AIVariable* GetEnvironmentVariableValueAt(u32 index) {
        return index < mEnvironment.GetCount() ? &mEnvironment.GetValueAt(index) : nullptr;
    }
    AIVariable* FindEnvironmentVariable(const String& name);
    // Creates a nil variable when absent; null when the table cannot grow.
    AIVariable* GetEnvironmentVariable(const String& name);
    // Stores a deep copy; null when the table cannot grow.
    AIVariable* SetEnvironmentVariable(const String& name, const AIVariable& value);
    void RemoveEnvironmentVariable(const String& name);
    void RemoveEnvironmentVariableAt(u32 index);
    void ClearEnvironment();
    // Replaces the user's environment by deep copies of the game's.
    void CopyEnvironmentToPlayer(GamePlayer* player);

    // [SECTION] pack and identity
    u32 GetIdentifier() const { return mIdentifier; }
    void SetIdentifier(u32 identifier) { mIdentifier = identifier; }
    // The MD5 text of the identifier's decimal text.
    String GetIdentifierText() const;
    // Stores the path with "\" turned into "/"; the folder is the text up
    // to its last "/", or "./".
    void SetPath(const String& path);
    const String& GetPath() const { return mPath; }
    const String& GetFolder() const { return mFolder; }
    void SetNativePluginFolder(const String& folder) { mNativePluginFolder.Set(folder); }
    const String& GetNativePluginFolder() const { return mNativePluginFolder; }

    // [SECTION] native plug-ins
    // Names of file plug-ins, once each.
    void AddNativePluginReference(const String& name);
    // Every statically linked plug-in, then every referenced file plug-in;
    // true only when all succeeded.
    bool RegisterNativePlugins();
    bool RegisterStaticNativePlugin(u32 index);
    bool LoadNativePluginFile(const String& name);
    // Nothing while resident.
    void UnregisterNativePlugins();
    bool SetNativePluginsResident(bool resident);
    u32 GetRegisteredNativePluginCount() const { return mNativePlugins.GetCount(); }
    const String& GetRegisteredNativePluginKeyAt(u32 index) const { return mNativePlugins.GetKeyAt(index); }
    virtual void BroadcastEngineEvent(u32 event);

    // [SECTION] movie and drawing
    virtual const char* GetMovieName() const { return mMovieName.IsEmpty() ? nullptr : mMovieName.GetText(); }
    virtual void* GetMovie() { return mMovie; }
    // Stops and forgets the current movie: host callback, overlay player,
    // movie resource.
    void StopMovie();
    // Plays a movie by name or URI through the host, the overlay player or
    // a movie resource; true when it is current afterwards. The current
    // movie is not restarted.
    i32 PlayMovie(const String& name);
    // The same for a movie resource of the game folder; no host, no
    // overlay.
    i32 PlayMovieResource(const String& name);
    // Pauses or resumes an overlay movie.
    void SetMoviePaused(bool paused);
    virtual void* GetScreenOverlay(u32 index) {
        (void)index;
        return nullptr;
    }
    virtual bool GetScreenOverlayFlag() const { return false; }

    // [SECTION] host hooks
    void SetOptionCallback(OptionFunction function, void* user);
    void SetStopCallback(StopFunction function, void* user);
    void SetPlayMovieCallback(PlayMovieFunction function, void* user);
    void SetStopMovieCallback(StopMovieFunction function, void* user);
    bool HasPlayMovieCallback() const { return mPlayMovie != nullptr; }
    bool HasStopMovieCallback() const { return mStopMovie != nullptr; }
    // Writes a file of the user's; nonzero on success.
    using PlayerFileWriteFunction = i32 (*)(GamePlayer* user, const String& fileName, Buffer* buffer, void* data);
    void SetPlayerFileWriteCallback(PlayerFileWriteFunction function, void* data);
    bool HasPlayerFileWriteCallback() const { return mPlayerFileWrite != nullptr; }

    // [SECTION] screenshot
    // Captures the window, shrinks it to width x height when both differ
    // from the window's, turns it with the screen and encodes it by the
    // name's type ("bmp", "jpg", "tga"; none: "tga" for the cache). Stored
    // in the host cache (a loaded texture of that name is reloaded) or
    // through the player-file write callback, which must be set either way.
    bool SaveScreenshot(const String& fileName, bool toCache, u32 width, u16 height);

private:
    void ApplyOption(u32 option, u32 value);
    void StartMovieResource(const String& name);
    void UpdateMovie();
    void ApplyShadowPreset(u32 value);
    void SendSessionEvents(SortedHashTable<u32, u32, kMemoryTagObjects>& ids, const char* handler);
    void PlaceSoundListener();
    // End-of-frame steps: released runtime objects, then unused scenes.
    void DestroyPendingObjects();
    void UnloadPendingScenes();
    // The next runtime id, counted as used; false (warned) when none is
    // left.
    bool TakeRuntimeId(u32* id);
    // Moves the next runtime id past id; after the last id none is left.
    void MarkRuntimeIdUsed(u32 id);
    void ApplyPluginHandles(NativePlugin* plugin, u32 version);
    void RemoveNativePluginAt(u32 index);

    String mName;
    u8 mRunning = 0;
    u8 mPaused = 0;
    u8 mRestartRequested = 0;
    u8 mStopRequested = 0;
    u8 mPluginsResident = 0;
    u32 mDefaultUserId = 0;
    SortedHashTable<u32, GamePlayer*, kMemoryTagObjects> mPlayers;
    Array<GamePlayer*, kMemoryTagObjects> mLocalUsers;
    Array<GamePlayer*, kMemoryTagObjects> mRenderingUsers;
    SortedHashTable<u32, u32, kMemoryTagObjects> mSessionEnter;
    SortedHashTable<u32, u32, kMemoryTagObjects> mSessionLeave;
    Array<AIModel*, kMemoryTagAI> mUserAIModels;
    u32 mOptions[kOptionCount] = {};
    u32 mNextRuntimeId = kFirstRuntimeId;
    bool mRuntimeIdsUsedUp = false;

    float mFrameTime = 0.03f;
    float mAverageFrameTime = 0.03f;
    float mTotalFrameTime = 0.0f;
    float mMinFrameTime = 0.0001f;
    float mMaxFrameTime = 0.1f;
    float mFrameTimeFactor = 1.0f;
    u32 mFrameCounter = 0;
    Timer mFrameTimer;
    // Ring of the last frame times: capacity 0 (no average) or 3-64.
    static constexpr u32 kMaxFrameRing = 64;
    float mFrameRing[kMaxFrameRing] = {};
    u32 mFrameRingCapacity = 0;
    u32 mFrameRingCount = 0;
    u32 mFrameRingStart = 0;

    Array<String> mNativePluginReferences;
    SortedHashTable<String, NamedReference, kMemoryTagObjects> mNativePlugins;

    String mMovieName;
    MOVMovie* mMovie = nullptr;
    String mHeaderText;
    u8 mHeaderByte = 0;
    u8 mFileFormat = 3;
    Array<ExtraRecord, kMemoryTagObjects> mExtraRecords;
    u32 mIdentifier = 0;
    String mPath;
    String mFolder;
    String mNativePluginFolder;

    OptionFunction mOptionCallback = nullptr;
    void* mOptionCallbackUser = nullptr;
    StopFunction mStopCallback = nullptr;
    void* mStopCallbackUser = nullptr;
    PlayMovieFunction mPlayMovie = nullptr;
    void* mPlayMovieUser = nullptr;
    StopMovieFunction mStopMovie = nullptr;
    void* mStopMovieUser = nullptr;
    PlayerFileWriteFunction mPlayerFileWrite = nullptr;
    void* mPlayerFileWriteData = nullptr;

    AIModelManager* mAIModelManager = nullptr;
    AIMessageQueue* mAIMessageQueue = nullptr;

    struct SceneEntry {
        Scene* scene = nullptr;
        u32 flags = 0;
    };
    struct ResourceName {
        u8 type = 0;
        String name;
    };
    u8 mModified = 0;
    SortedHashTable<u32, SceneEntry, kMemoryTagObjects> mSceneTable;
    SortedHashTable<u32, Object*, kMemoryTagObjects> mRuntimeObjects;
    // Mirrors mRuntimeObjects for FindObject (Game.cpp says why); null
    // when it could not be made.
    GameRuntimeIndex* mRuntimeIndex = nullptr;
    ImplicitResourceReferences* mImplicitResourceReferences = nullptr;
    Array<u32, kMemoryTagObjects> mPendingDestruction;
    Array<u32, kMemoryTagObjects> mPendingSceneUnload;
    Array<ResourceName, kMemoryTagObjects> mResourceReferences;
    Array<String, kMemoryTagObjects> mModelReferences;
    Array<ObjectModel*, kMemoryTagObjects> mKeptModels;
    Array<Resource*, kMemoryTagResources> mKeptResources;
    ObjectModel* mUserMainModel = nullptr;
    ObjectModel* mUserCameraModel = nullptr;
    UserSceneChangedFunction mUserSceneChanged = nullptr;
    void* mUserSceneChangedData = nullptr;
    EnvironmentCallbacks mEnvironmentCallbacks;
    AIVariableHashTable mEnvironment;
};
