#pragma once

// Game: one application: its state flags, users, 64 option words, movie,
// identifier, pack path and the host's hooks.
//
// [SECTION] life cycle       Load, Start, Stop, Pause, Resume, Update
// [SECTION] options          SetOption / GetOption and the option hook
// [SECTION] users            players table and current user
// [SECTION] host hooks       option changed, end, play and stop movie
//
// States: stopped (running 0, paused 0), running (1, 0), paused (0, 1).
// Main thread only.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIMessageQueue;
class AIModelManager;
class GamePlayer;
class Object;
class Scene;

class Game : public RefCounted {
public:
    static constexpr u32 kOptionCount = 64;
    // Engine options read by the kernel and the client.
    static constexpr u32 kOptionFullScreen = 0;
    static constexpr u32 kOptionConnectionCount = 10;
    static constexpr u32 kOptionScreenOrientation = 12;
    static constexpr u32 kOptionTextInput = 13;
    static constexpr u32 kOptionRenderingEnabled = 25;
    static constexpr u32 kOptionClientNetwork = 26;
    static constexpr u32 kOptionStereoMode = 30;
    static constexpr u32 kOptionStereoMaskA = 31;
    static constexpr u32 kOptionStereoMaskB = 32;
    static constexpr u32 kOptionRenderHook = 35;
    static constexpr u32 kOptionOpenCachedPacks = 42;
    static constexpr u32 kOptionInputFlag = 52;
    static constexpr u32 kOptionTouchLimit = 53;

    // Engine events broadcast to native plug-ins around rendering.
    static constexpr u32 kEventRenderBegin = 0x7D99BEB9u;
    static constexpr u32 kEventRenderEnd = 0x5ECCBEF5u;

    // Newest game file version this reader knows.
    static constexpr u8 kFileVersion = 17;

    AIModelManager* GetAIModelManager() const { return mAIModelManager; }
    // The game's queue of messages to AI instances (null when memory was short).
    AIMessageQueue* GetAIMessageQueue() const { return mAIMessageQueue; }

    // Objects in no scene, by id; the game does not own them.
    bool AddObject(u32 id, Object* object);
    void RemoveObject(u32 id);
    // Loaded scenes, searched by id; the game does not own them.
    bool AddScene(Scene* scene);
    void RemoveScene(Scene* scene);
    // Scene id 0: the objects in no scene; otherwise the object of the
    // loaded scene with that id. Null when nothing matches.
    Object* FindObject(u32 objectId, u32 sceneId) const;

    using OptionChangedFunction = void (*)(Game* game, u32 option, u32 value, void* user);
    using EndFunction = void (*)(Game* game, void* user);
    using PlayMovieFunction = i32 (*)(Game* game, const String& name, void* user);
    using StopMovieFunction = void (*)(Game* game, void* user);

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reference counting: the last release destroys the game.
    virtual void AddReference() { AddRef(); }
    void Release() override;

    // [SECTION] life cycle
    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName.Set(name); }
    // Reads "Games/<name>.gam" through File: the resource header and, from
    // version 16, the application identifier. False (logged) on failure.
    bool Load();
    bool Start();
    virtual void Stop();
    virtual void Pause();
    virtual void Resume();
    virtual bool Update();
    virtual bool IsRunning() const { return mRunning != 0; }
    virtual bool IsPaused() const { return mPaused != 0; }
    // The end hook, when the application quits by itself.
    void NotifyEnd();

    // [SECTION] options
    virtual u32 GetOption(u32 option) const { return option < kOptionCount ? mOptions[option] : 0; }
    // With notify, the host's option hook sees the value and the input
    // device takes the options it keeps.
    virtual void SetOption(u32 option, u32 value, bool notify);

    // [SECTION] users
    virtual u32 GetUserCount() const { return mPlayers.GetCount(); }
    virtual GamePlayer* GetUserAt(u32 index) { return index < mPlayers.GetCount() ? mPlayers[index] : nullptr; }
    // A new user of that id (null when the id is taken or memory is short).
    GamePlayer* CreatePlayer(u32 id);
    GamePlayer* FindPlayer(u32 id) const;
    void DestroyAllPlayers();
    u32 GetCurrentUserId() const { return mCurrentUserId; }
    void SetCurrentUserId(u32 id) { mCurrentUserId = id; }
    // The user of the current user id, or null.
    static GamePlayer* GetCurrentPlayer(const Game* game);

    // [SECTION] pack and identity
    u32 GetIdentifier() const { return mIdentifier; }
    void SetIdentifier(u32 identifier) { mIdentifier = identifier; }
    // Keeps the path; the folder is the text up to its last "/" ("\" counts
    // as "/"), or "./".
    void SetPackPath(const String& path);
    const String& GetPackPath() const { return mPackPath; }
    const String& GetPackFolder() const { return mPackFolder; }
    void SetNativePluginFolder(const String& folder) { mNativePluginFolder.Set(folder); }
    const String& GetNativePluginFolder() const { return mNativePluginFolder; }

    // [SECTION] movie and drawing
    virtual const char* GetMovieName() const { return mMovieName.IsEmpty() ? nullptr : mMovieName.GetText(); }
    virtual void* GetMovie() { return nullptr; }
    void StopMovie();
    virtual void* GetScreenOverlay(u32 index) {
        (void)index;
        return nullptr;
    }
    virtual bool GetScreenOverlayFlag() const { return false; }
    // Sleeps to keep the minimum frame time and accumulates frame times.
    virtual void StepFrameTime() {}
    virtual void BroadcastEngineEvent(u32 event) { (void)event; }

    // [SECTION] host hooks
    void SetOptionChangedCallback(OptionChangedFunction function, void* user);
    void SetEndCallback(EndFunction function, void* user);
    void SetPlayMovieCallback(PlayMovieFunction function, void* user);
    void SetStopMovieCallback(StopMovieFunction function, void* user);
    bool HasPlayMovieCallback() const { return mPlayMovie != nullptr; }
    bool HasStopMovieCallback() const { return mStopMovie != nullptr; }
    i32 PlayMovie(const String& name);

private:
    String mName;
    u8 mRunning = 0;
    u8 mPaused = 0;
    u32 mCurrentUserId = 0;
    Array<GamePlayer*, kMemoryTagObjects> mPlayers;
    u32 mOptions[kOptionCount] = {};
    String mMovieName;
    u32 mIdentifier = 0;
    String mPackPath;
    String mPackFolder;
    String mNativePluginFolder;

    OptionChangedFunction mOptionChanged = nullptr;
    void* mOptionChangedUser = nullptr;
    EndFunction mEnd = nullptr;
    void* mEndUser = nullptr;
    PlayMovieFunction mPlayMovie = nullptr;
    void* mPlayMovieUser = nullptr;
    StopMovieFunction mStopMovie = nullptr;
    void* mStopMovieUser = nullptr;

    AIModelManager* mAIModelManager = nullptr;
    AIMessageQueue* mAIMessageQueue = nullptr;
    SortedHashTable<u32, Object*, kMemoryTagObjects> mObjects;
    Array<Scene*, kMemoryTagObjects> mScenes;
};
