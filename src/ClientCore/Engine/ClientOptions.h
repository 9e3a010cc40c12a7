#pragma once

// ClientOptions: the settings of the client that hosts the engine.
//
// Sections: viewport and full screen; render type and quality levels (a
// user value over a host default); colour, display and sound; client log;
// cache and network; engine options set before a game exists.
// Main thread only.

#include <cstdio>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

class Kernel;

class ClientOptions {
public:
    // Single-bit selectors of SetOptionByFlag.
    enum Selector : u32 {
        kSelectWindowX = 1,
        kSelectWindowY = 2,
        kSelectWindowWidth = 4,
        kSelectWindowHeight = 8,
        kSelectFullScreenAllowed = 16,
        kSelectRenderTypeCap = 32,
        kSelectDefaultAntialias = 256,
        kSelectDefaultShadow = 512,
        kSelectDefaultPostRenderEffects = 1024,
        kSelectDefaultReflection = 2048,
    };

    ClientOptions();
    ~ClientOptions();
    ClientOptions(const ClientOptions&) = delete;
    ClientOptions& operator=(const ClientOptions&) = delete;

    // Stores the kernel, opens the log, installs the client texts and reads
    // the display modes and screen size from the graphics device.
    void Apply(Kernel* kernel);
    Kernel* GetKernel() const { return mKernel; }

    // ---- viewport and full screen
    void SetWindowX(i16 x) { mWindowX = x; }
    void SetWindowY(i16 y) { mWindowY = y; }
    void SetWindowWidth(u16 width) { mWindowWidth = width; }
    void SetWindowHeight(u16 height) { mWindowHeight = height; }
    i16 GetWindowX() const { return mWindowX; }
    i16 GetWindowY() const { return mWindowY; }
    u16 GetWindowWidth() const { return mWindowWidth; }
    u16 GetWindowHeight() const { return mWindowHeight; }
    void SetFullScreenWidth(u16 width) { mFullScreenWidth = width; }
    void SetFullScreenHeight(u16 height) { mFullScreenHeight = height; }
    // The request (0: the screen size), limited to a known screen size.
    u16 GetFullScreenWidth() const;
    u16 GetFullScreenHeight() const;
    void SetScreenOrientation(i32 orientation) { mScreenOrientation = orientation; }
    i32 GetScreenOrientation() const { return mScreenOrientation; }
    // Also sets engine option 0 of the first game, without notification.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return mFullScreenAllowed != 0 && mFullScreenRequested != 0; }
    void SetFullScreenAllowed(bool allowed) { mFullScreenAllowed = allowed ? 1 : 0; }
    bool IsFullScreenAllowed() const { return mFullScreenAllowed != 0; }

    // ---- render type and quality levels
    void SetRenderTypeCap(bool cap) { mRenderTypeCap = cap ? 1 : 0; }
    bool HasRenderTypeCap() const { return mRenderTypeCap != 0; }
    void SetFailSafeForced(bool forced) { mFailSafeForced = forced ? 1 : 0; }
    bool IsFailSafeForced() const { return mFailSafeForced != 0; }
    void SetRenderType(i32 type) { mRenderType = type; }
    i32 GetRenderType() const;

    void SetAntialiasLevel(i32 level) { mAntialiasLevel = level; }
    void SetShadowLevel(i32 level) { mShadowLevel = level; }
    void SetPostRenderEffectsLevel(i32 level) { mPostRenderEffectsLevel = level; }
    void SetReflectionLevel(i32 level) { mReflectionLevel = level; }
    i32 GetUserAntialiasLevel() const { return mAntialiasLevel; }
    i32 GetUserShadowLevel() const { return mShadowLevel; }
    i32 GetUserPostRenderEffectsLevel() const { return mPostRenderEffectsLevel; }
    i32 GetUserReflectionLevel() const { return mReflectionLevel; }
    void SetDefaultAntialiasLevel(i16 level) { mDefaultAntialiasLevel = level; }
    void SetDefaultShadowLevel(i32 level) { mDefaultShadowLevel = level; }
    void SetDefaultPostRenderEffectsLevel(i32 level) { mDefaultPostRenderEffectsLevel = level; }
    void SetDefaultReflectionLevel(i32 level) { mDefaultReflectionLevel = level; }
    // Levels in use: the user's level when not 0, else the default. A
    // default antialiasing level of -1 forces 1 (and says so in the log).
    i32 GetAntialiasLevel() const;
    i32 GetShadowLevel() const;
    i32 GetPostRenderEffectsLevel() const;
    i32 GetReflectionLevel() const;

    // Writes one field per selector; other selectors change nothing.
    void SetOptionByFlag(u32 selector, i32 value);

    // ---- colour, display and sound
    // a, b and c go to the three upper bytes; the lowest byte is kept.
    void SetBackgroundColor(u8 a, u8 b, u8 c);
    u32 GetBackgroundColor() const { return mBackgroundColor; }
    const Array<GFXDisplayMode>& GetDisplayModes() const { return mDisplayModes; }
    u16 GetScreenWidth() const { return mScreenWidth; }
    u16 GetScreenHeight() const { return mScreenHeight; }
    void SetMusicLevel(i32 level) { mMusicLevel = level; }
    void SetSoundLevel(i32 level) { mSoundLevel = level; }
    i32 GetMusicLevel() const { return mMusicLevel; }
    i32 GetSoundLevel() const { return mSoundLevel; }

    // ---- client log
    void SetLogPath(const String& path) { mLogPath.Set(path); }
    const String& GetLogPath() const { return mLogPath; }
    void SetLogEnabled(bool enabled) { mLogEnabled = enabled ? 1 : 0; }
    bool IsLogEnabled() const { return mLogEnabled != 0; }
    // Truncates the file at the log path and hands it to the engine log.
    void OpenLog();
    // Detaches the engine log, then closes the file.
    void CloseLog();
    bool IsLogOpen() const { return mLogFile != nullptr; }

    // ---- cache, network and files
    void SetPackFolder(const String& folder) { mPackFolder.Set(folder); }
    const String& GetPackFolder() const { return mPackFolder; }
    void SetEmptyCacheOnQuit(bool empty) { mEmptyCacheOnQuit = empty ? 1 : 0; }
    bool GetEmptyCacheOnQuit() const { return mEmptyCacheOnQuit != 0; }
    void SetConnectionCount(i16 count) { mConnectionCount = count; }
    i16 GetConnectionCount() const { return mConnectionCount; }
    // Simultaneous HTTP requests for a connection count: 1 for 0, else its
    // magnitude capped at 8.
    static u16 GetHTTPRequestLimit(i32 connectionCount);
    void SetConfigPath(const String& path) { mConfigPath.Set(path); }
    const String& GetConfigPath() const { return mConfigPath; }

    // ---- engine options, sorted by id
    void SetOption(u32 id, u32 value);
    bool GetOption(u32 id, u32* value) const;
    u32 GetOptionCount() const { return mEngineOptions.GetCount(); }
    u32 GetOptionIdAt(u32 index) const { return mEngineOptions.GetKeyAt(index); }
    u32 GetOptionValueAt(u32 index) const { return mEngineOptions.GetValueAt(index); }

private:
    static i32 LevelInUse(i32 user, i32 fallback) { return user != 0 ? user : fallback; }
    static u16 LimitToScreen(u16 requested, u16 screen);

    Kernel* mKernel = nullptr;
    i16 mWindowX = 0;
    i16 mWindowY = 0;
    u16 mWindowWidth = 0;
    u16 mWindowHeight = 0;
    u16 mFullScreenWidth = 0;
    u16 mFullScreenHeight = 0;
    i32 mScreenOrientation = 0;
    u8 mFullScreenRequested = 0;
    u8 mFullScreenAllowed = 1;
    u8 mRenderTypeCap = 0;
    u8 mFailSafeForced = 0;
    i32 mRenderType = 2;
    i32 mAntialiasLevel = 0;
    i32 mShadowLevel = 0;
    i32 mPostRenderEffectsLevel = 0;
    i32 mReflectionLevel = 0;
    i16 mDefaultAntialiasLevel = 1;
    i32 mDefaultShadowLevel = 0;
    i32 mDefaultPostRenderEffectsLevel = 0;
    i32 mDefaultReflectionLevel = 0;
    u32 mBackgroundColor = 0x000000FFu;
    Array<GFXDisplayMode> mDisplayModes;
    u16 mScreenWidth = 0;
    u16 mScreenHeight = 0;
    i32 mMusicLevel = 100;
    i32 mSoundLevel = 100;
    String mLogPath;
    String mPackFolder;
    u8 mLogEnabled = 0;
    FILE* mLogFile = nullptr;
    u8 mEmptyCacheOnQuit = 0;
    i16 mReserved = 100;
    i16 mConnectionCount = 1;
    String mConfigPath;
    SortedHashTable<u32, u32, kMemoryTagMisc> mEngineOptions;
};
