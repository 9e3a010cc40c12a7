#pragma once

// KorvaPlugin: the game's native plug-in, one static object registered with
// the engine under "com.pelto.korva" before main. The engine gives it its
// contents folder, binds its twenty script packages into the compiled
// scripts, fills its table of engine functions and then sends it engine
// events, on which it creates, updates, renders and destroys the game's
// engine.

#include <array>
#include <memory>

#include "EngineCore/HighLevel/AI/PluginAPITable.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "PluginPackages.h"

class GameEngine;

enum class EngineEvent : u32 {
    GameStarted = 0x7CBB0AEFu,
    GameStopping = 0x1802643Eu,
    FrameBegin = 0x9791C035u,
    FrameEnd = 0x6A05F39Au,
    RenderBegin = 0x7D99BEB9u,
    RenderEnd = 0x5ECCBEF5u,
    Paused = 0x3458CD8Du,
    Resumed = 0x2D9073A7u,
};

class KorvaPlugin : public NativePlugin {
public:
    static constexpr const char* kIdentifier = "com.pelto.korva";
    static constexpr u32 kSDKVersion = 0x01090200u;
    static constexpr u32 kPackageCount = kPluginPackageCount;
    static constexpr u32 kContentsDirectorySize = 1024;

    // Makes the game's engine at each game start (a KorvaEngine unless
    // replaced); null makes none.
    using EngineFactory = std::unique_ptr<GameEngine> (*)();

    static KorvaPlugin& GetInstance();
    // Returns the factory it replaces.
    static EngineFactory SetEngineFactory(EngineFactory factory);

    ~KorvaPlugin() override;
    KorvaPlugin(const KorvaPlugin&) = delete;
    KorvaPlugin& operator=(const KorvaPlugin&) = delete;

    u32 GetSDKVersion() const override { return kSDKVersion; }
    // Keeps at most 1,023 characters (a longer path is cut, with a
    // warning); null keeps "".
    void SetContentsDirectory(const char* path) override;
    u32 GetPackageCount() const override { return kPackageCount; }
    ScriptPackage* GetPackageAt(u32 index) const override;
    ScriptAPIRegistry* GetEngineAPI() override { return &mEngineAPI; }
    void OnEngineEvent(u32 event, u32 first, u32 second) override;

    const char* GetContentsDirectory() const { return mContentsDirectory.data(); }
    GameEngine* GetEngine() const { return mEngine.get(); }

private:
    KorvaPlugin();

    void StopEngine();

    PluginAPITable mEngineAPI;
    PluginPackages mPackages;
    std::array<char, kContentsDirectorySize> mContentsDirectory{};
    std::unique_ptr<GameEngine> mEngine;

    static KorvaPlugin sInstance;
    static EngineFactory sEngineFactory;
};
