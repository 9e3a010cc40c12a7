#pragma once

// EventManager: the mission event manager, one for the game, made on first
// use and destroyed by the game engine's finalisation.

class EventManager {
public:
    // Made empty when none exists.
    static EventManager* GetInstance() {
        if (sInstance == nullptr) {
            sInstance = new EventManager();
        }
        return sInstance;
    }
    static bool HasInstance() { return sInstance != nullptr; }
    static void DestroyInstance() {
        delete sInstance;
        sInstance = nullptr;
    }

    virtual ~EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

private:
    EventManager() = default;

    static inline EventManager* sInstance = nullptr;
};
