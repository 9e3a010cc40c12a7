#pragma once

// Game: the operations and state the kernel uses to run and draw a game.

#include "EngineCore/LowLevel/Core/HashTable.h"
#include "EngineCore/LowLevel/Core/Types.h"

class AIModelManager;
class GamePlayer;
class Object;
class Scene;

class Game {
public:
    // Engine options read by the kernel.
    static constexpr u32 kOptionScreenOrientation = 12;
    static constexpr u32 kOptionRenderingEnabled = 25;
    static constexpr u32 kOptionStereoMode = 30;
    static constexpr u32 kOptionStereoMaskA = 31;
    static constexpr u32 kOptionStereoMaskB = 32;
    static constexpr u32 kOptionRenderHook = 35;

    // Engine events broadcast to native plug-ins around rendering.
    static constexpr u32 kEventRenderBegin = 0x7D99BEB9u;
    static constexpr u32 kEventRenderEnd = 0x5ECCBEF5u;

    // Creates the AI model manager with the kernel's script API table.
    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    AIModelManager* GetAIModelManager() const { return mAIModelManager; }

    // Players by id; the game does not own them.
    bool AddPlayer(GamePlayer* player);
    void RemovePlayer(u32 id);
    GamePlayer* FindPlayer(u32 id) const;

    // Objects in no scene, by id; the game does not own them.
    bool AddObject(u32 id, Object* object);
    void RemoveObject(u32 id);
    // Loaded scenes, searched by id.
    bool AddScene(Scene* scene);
    void RemoveScene(Scene* scene);
    // Scene id 0: the objects in no scene; otherwise the object of the
    // loaded scene with that id. Null when nothing matches.
    Object* FindObject(u32 objectId, u32 sceneId) const;

    virtual void AddReference() {}
    virtual void Release() {}

    virtual bool IsRunning() const { return false; }
    virtual bool IsPaused() const { return false; }
    virtual bool Update() { return true; }
    virtual void Stop() {}
    virtual void Pause() {}
    virtual void Resume() {}

    virtual u32 GetOption(u32 option) const {
        (void)option;
        return 0;
    }

    virtual u32 GetUserCount() const { return mPlayers.GetCount(); }
    virtual GamePlayer* GetUserAt(u32 index) {
        return index < mPlayers.GetCount() ? mPlayers.GetValueAt(index) : nullptr;
    }

    // Full-screen movie: a name (null or empty when none) and its object.
    virtual const char* GetMovieName() const { return nullptr; }
    virtual void* GetMovie() { return nullptr; }

    virtual void* GetScreenOverlay(u32 index) {
        (void)index;
        return nullptr;
    }
    virtual bool GetScreenOverlayFlag() const { return false; }

    // Sleeps to keep the minimum frame time and accumulates frame times.
    virtual void StepFrameTime() {}
    virtual void BroadcastEngineEvent(u32 event) { (void)event; }

private:
    AIModelManager* mAIModelManager = nullptr;
    SortedHashTable<u32, GamePlayer*, kMemoryTagObjects> mPlayers;
    SortedHashTable<u32, Object*, kMemoryTagObjects> mObjects;
    Array<Scene*, kMemoryTagObjects> mScenes;
};
