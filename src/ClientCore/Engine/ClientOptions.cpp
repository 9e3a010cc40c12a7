#include "ClientCore/Engine/ClientOptions.h"

#include "ClientCore/Engine/ClientTexts.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

ClientOptions::ClientOptions() {
    (void)mReserved;
}

ClientOptions::~ClientOptions() {
    CloseLog();
}

void ClientOptions::Apply(Kernel* kernel) {
    mKernel = kernel;
    OpenLog();
    if (kernel == nullptr) {
        return;
    }
    LocalizationTable* table = kernel->GetLocalizationTable();
    if (table != nullptr) {
        ClientTexts::SetTable(table, 0);
        ClientTexts::AddBuiltinTexts();
        ClientTexts::SetTable(table, static_cast<i32>(table->GetSystemLanguageIndex()));
    }
    const GFXDevice* device = kernel->GetGraphicsDevice();
    if (device != nullptr) {
        mDisplayModes.Clear(false);
        device->GetDisplayModes(&mDisplayModes);
        device->GetScreenSize(&mScreenWidth, &mScreenHeight);
    }
}

// ---- viewport and full screen

u16 ClientOptions::LimitToScreen(u16 requested, u16 screen) {
    if (requested == 0) {
        return screen;
    }
    return (screen != 0 && screen < requested) ? screen : requested;
}

u16 ClientOptions::GetFullScreenWidth() const {
    return LimitToScreen(mFullScreenWidth, mScreenWidth);
}

u16 ClientOptions::GetFullScreenHeight() const {
    return LimitToScreen(mFullScreenHeight, mScreenHeight);
}

void ClientOptions::SetFullScreen(bool fullScreen) {
    mFullScreenRequested = fullScreen ? 1 : 0;
    if (mKernel == nullptr) {
        return;
    }
    GameFactory* games = mKernel->GetGameFactory();
    if (games == nullptr || games->GetGameCount() == 0) {
        return;
    }
    Game* game = games->GetGameAt(0);
    if (game != nullptr) {
        game->SetOption(Game::kOptionFullScreen, mFullScreenRequested, false);
    }
}

// ---- render type and quality levels

i32 ClientOptions::GetRenderType() const {
    if (mFailSafeForced != 0) {
        return 0;
    }
    if (mRenderTypeCap != 0 && mRenderType > 1) {
        return 1;
    }
    return mRenderType;
}

i32 ClientOptions::GetAntialiasLevel() const {
    if (mDefaultAntialiasLevel == -1) {
        Log::Message(0, "Antialias disabled to enable Post Render Effects based on Zbuffer.");
        return 1;
    }
    return LevelInUse(mAntialiasLevel, mDefaultAntialiasLevel);
}

i32 ClientOptions::GetShadowLevel() const {
    return LevelInUse(mShadowLevel, mDefaultShadowLevel);
}

i32 ClientOptions::GetPostRenderEffectsLevel() const {
    return LevelInUse(mPostRenderEffectsLevel, mDefaultPostRenderEffectsLevel);
}

i32 ClientOptions::GetReflectionLevel() const {
    return LevelInUse(mReflectionLevel, mDefaultReflectionLevel);
}

void ClientOptions::SetOptionByFlag(u32 selector, i32 value) {
    switch (selector) {
        case kSelectWindowX:
            mWindowX = static_cast<i16>(value);
            break;
        case kSelectWindowY:
            mWindowY = static_cast<i16>(value);
            break;
        case kSelectWindowWidth:
            mWindowWidth = static_cast<u16>(value);
            break;
        case kSelectWindowHeight:
            mWindowHeight = static_cast<u16>(value);
            break;
        case kSelectFullScreenAllowed:
            mFullScreenAllowed = value != 0 ? 1 : 0;
            break;
        case kSelectRenderTypeCap:
            mRenderTypeCap = value != 0 ? 1 : 0;
            break;
        case kSelectDefaultAntialias:
            mDefaultAntialiasLevel = static_cast<i16>(value);
            break;
        case kSelectDefaultShadow:
            mDefaultShadowLevel = value;
            break;
        case kSelectDefaultPostRenderEffects:
            mDefaultPostRenderEffectsLevel = value;
            break;
        case kSelectDefaultReflection:
            mDefaultReflectionLevel = value;
            break;
        default:
            break;
    }
}

// ---- colour

void ClientOptions::SetBackgroundColor(u8 a, u8 b, u8 c) {
    mBackgroundColor = (static_cast<u32>(a) << 24) | (static_cast<u32>(b) << 16) | (static_cast<u32>(c) << 8) |
                       (mBackgroundColor & 0xFFu);
}

// ---- client log

void ClientOptions::OpenLog() {
    if (mLogEnabled == 0 || mLogPath.IsEmpty()) {
        return;
    }
    CloseLog();
    mLogFile = fopen(mLogPath.GetText(), "w");
    Log::SetFile(mLogFile);
}

void ClientOptions::CloseLog() {
    if (mLogFile == nullptr) {
        return;
    }
    Log::SetFile(nullptr);
    fclose(mLogFile);
    mLogFile = nullptr;
}

// ---- cache and network

u16 ClientOptions::GetHTTPRequestLimit(i32 connectionCount) {
    if (connectionCount == 0) {
        return 1;
    }
    const i64 magnitude = connectionCount < 0 ? -static_cast<i64>(connectionCount) : connectionCount;
    return static_cast<u16>(magnitude > 8 ? 8 : magnitude);
}

// ---- engine options

void ClientOptions::SetOption(u32 id, u32 value) {
    u32 index = 0;
    if (mEngineOptions.Find(id, &index)) {
        mEngineOptions.GetValueAt(index) = value;
        return;
    }
    mEngineOptions.Add(id, value);
}

bool ClientOptions::GetOption(u32 id, u32* value) const {
    u32 index = 0;
    if (!mEngineOptions.Find(id, &index)) {
        return false;
    }
    if (value != nullptr) {
        *value = mEngineOptions.GetValueAt(index);
    }
    return true;
}
