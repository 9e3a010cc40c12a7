/*
 * Ties the life of one game engine to the events sent to the plug-in: a start makes and
 * initialises it through a replaceable factory, a stop finalises and frees it. Frame and render
 * events go to GameEngine::GetInstance(), not to the owned pointer, and do nothing while that is
 * null. The script packages are made once, on construction, and stay owned by the plug-in.
 */
#include "Common/KVRX/KorvaPlugin.h"

#include <cstring>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/pEngine/Core/FlagSource.h"
#include "Common/pEngine/Game/ConfigurationFlags.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "PluginPackages.h"

namespace {

constexpr u32 kLogScripting = 5;

std::unique_ptr<GameEngine> MakeKorvaEngine() {
    return std::make_unique<KorvaEngine>();
}

}  // namespace

// The address of a function is a constant, so this is set before any dynamic initialiser runs, the
// one of sInstance included.
KorvaPlugin::EngineFactory KorvaPlugin::sEngineFactory = &MakeKorvaEngine;

// Built before main: the table is published on construction, then the
// plug-in hands the framework's core the configuration flags, registers and
// makes its packages in container order.
KorvaPlugin KorvaPlugin::sInstance;

KorvaPlugin::KorvaPlugin() {
    pEngine::SetFlagReader(&ConfigurationFlags::GetValue);
    OVXXPluginRegistry::Register(this, kIdentifier);
    mPackages = MakePluginPackages();
}

// At exit: the packages go; no engine function is called (the game's stop
// has taken the engine down already).
KorvaPlugin::~KorvaPlugin() = default;

KorvaPlugin& KorvaPlugin::GetInstance() {
    return sInstance;
}

// Takes effect at the next game start; an engine already running stays as it is.
KorvaPlugin::EngineFactory KorvaPlugin::SetEngineFactory(EngineFactory factory) {
    const EngineFactory previous = sEngineFactory;
    sEngineFactory = factory;
    return previous;
}

void KorvaPlugin::SetContentsDirectory(const char* path) {
    if (path == nullptr) {
        mContentsDirectory[0] = '\0';
        return;
    }
    const size_t length = std::strlen(path);
    // One place is kept for the terminator: 1,023 characters fit whole, while 1,500 are cut to
    // 1,023 with the terminator at index 1,023.
    const size_t kept = length < kContentsDirectorySize ? length : kContentsDirectorySize - 1;
    if (kept < length) {
        Log::WarningF(kLogScripting, "Plug-in contents folder of %zu characters cut to %zu", length, kept);
    }
    std::memcpy(mContentsDirectory.data(), path, kept);
    mContentsDirectory[kept] = '\0';
}

ScriptPackage* KorvaPlugin::GetPackageAt(u32 index) const {
    return index < kPackageCount ? mPackages[index].get() : nullptr;
}

void KorvaPlugin::StopEngine() {
    if (mEngine != nullptr) {
        // Finalize runs while mEngine still owns the engine. The pointer is null afterwards, so a
        // second stop does nothing.
        mEngine->Finalize();
        mEngine.reset();
    }
}

void KorvaPlugin::OnEngineEvent(u32 event, u32, u32) {
    switch (static_cast<EngineEvent>(event)) {
        case EngineEvent::GameStarted:
            if (mEngine != nullptr) {
                Log::Warning(kLogScripting, "Game started while the plug-in's game engine runs: it is stopped first");
                StopEngine();
            }
            // The old engine is gone by now, so two engines owned here never overlap. A null
            // factory, or one that returns null, leaves the game running without an engine.
            mEngine = sEngineFactory != nullptr ? sEngineFactory() : nullptr;
            if (mEngine != nullptr) {
                mEngine->Initialize();
            }
            break;
        case EngineEvent::GameStopping:
            StopEngine();
            break;
        case EngineEvent::FrameBegin:
            if (GameEngine* engine = GameEngine::GetInstance()) {
                engine->Update();
            }
            break;
        case EngineEvent::RenderEnd:
            if (GameEngine* engine = GameEngine::GetInstance()) {
                engine->Render();
            }
            break;
        default:
            break;
    }
}
