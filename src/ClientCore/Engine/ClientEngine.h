#pragma once

// ClientEngine: the host object that turns the kernel into a running
// application. It starts the kernel and the client services (options,
// network manager, game manager, cache), finds and opens the application's
// pack and its part files, creates the game, and runs the frame loop as a
// small state machine.
//
// [SECTION] life cycle       Init, Restart, RunOneFrame, Stop, destructor
// [SECTION] application      InstallPack, LoadApplication, UnloadApplication
// [SECTION] display          viewport, input viewport, full screen, orientation
// [SECTION] options          engine, cache and sound options; OVXOption variables
//
// States: 0 idle, 1 waiting for the start-up pack, 2 running from the
// start-up pack, 3 waiting for the application pack, 4 waiting for the
// environment, 5 running from the application pack.
// Main thread only.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class CacheManager;
class ClientOptions;
class GFXDevice;
class Game;
class GameManager;
class HTTPConnectionManager;
class Kernel;
class NetworkManager;

class ClientEngine {
public:
    using EndFunction = void (*)(void* user);
    using PlayMovieFunction = i32 (*)(const char* name, void* user, ClientEngine* engine);
    using StopMovieFunction = void (*)(void* user, ClientEngine* engine, i32 reserved);

    enum State : i32 {
        kStateIdle = 0,
        kStateWaitingStartUpPack = 1,
        kStateRunningStartUp = 2,
        kStateWaitingApplicationPack = 3,
        kStateWaitingEnvironment = 4,
        kStateRunning = 5,
    };

    static constexpr const char* kEngineVersion = "2.2.0.0";

    ClientEngine();
    ~ClientEngine();
    ClientEngine(const ClientEngine&) = delete;
    ClientEngine& operator=(const ClientEngine&) = delete;

    // [SECTION] life cycle
    bool Init();
    // False ends the application.
    bool RunOneFrame();
    void Stop();
    void RequestRestart() { mRestart = 1; }
    bool IsStoppedOrQuit() const { return mStop != 0 || mQuit != 0; }
    // True once a pack could not be read or held no game: the frames ended
    // without the application.
    bool HasApplicationFailed() const { return mApplicationFailed != 0; }

    // [SECTION] application
    // The kernel's install-pack callback: state 3 with that pack.
    static i32 InstallPack(const String& pack, const String& environment, void* engine, Kernel* kernel);

    // [SECTION] display
    void SetViewport(void* window, i32 left, i32 top, i32 right, i32 bottom);
    // Nonzero when stored.
    i32 SetInputViewport(void* window, i32 left, i32 top, i32 right, i32 bottom);
    void SetFullScreen(bool fullScreen);
    void SetScreenOrientation(i32 code);

    // Accessors and host settings.
    i32 GetState() const { return mState; }
    Kernel* GetKernel() const { return mKernel; }
    Game* GetGame() const { return mGame; }
    NetworkManager* GetNetworkManager() const { return mNetworkManager; }
    GameManager* GetGameManager() const { return mGameManager; }
    CacheManager* GetCacheManager() const { return mCacheManager; }
    ClientOptions* GetOptions() const { return mOptions; }
    void* GetInputWindow() const { return mInputWindow; }
    void* GetOutputWindow() const { return mOutputWindow; }
    i32 GetClientMode() const { return mClientMode; }
    void SetClientMode(i32 mode);
    const String& GetExitURL() const { return mExitURL; }
    void SetExitURL(const String& url) { mExitURL.Set(url); }
    void SetWorkingFolder(const char* text);
    const char* GetWorkingFolder() const { return mWorkingFolder; }
    void SetStartUpPackURL(const String& url) { mStartUpPackURL.Set(url); }
    const String& GetStartUpPackURL() const { return mStartUpPackURL; }
    void SetStartUpDescription(const String& text) { mStartUpDescription.Set(text); }
    const String& GetStartUpDescription() const { return mStartUpDescription; }
    const String& GetApplicationPackURL() const { return mApplicationPackURL; }
    const String& GetEnvironmentReference() const { return mEnvironment; }
    void SetEndCallback(EndFunction function, void* user);
    void SetPlayMovieCallback(PlayMovieFunction function, void* user);
    void SetStopMovieCallback(StopMovieFunction function, void* user);

private:
    bool Restart();
    bool LoadApplication(const String& url);
    void UnloadApplication(bool networkRestart);
    bool RunningPart();
    void ReleaseGame();
    HTTPConnectionManager* HTTP() const;
    // The pack's local path, data offset and status (1 complete).
    String LocalPathOf(const String& url) const;
    u32 DataOffsetOf(const String& url) const;
    float PackStatus(const String& url, bool withPack) const;
    bool IsPackReady(const String& url, bool withPack) const;

    // Brings the kernel's graphics device up on the host window with the
    // options' rectangle; false when it cannot be.
    bool CreateGraphicsDevice(void* window);
    // Starts the device (or, when it runs, drops its frame resources) and
    // makes its window the kernel's main render target; null on failure.
    GFXDevice* InitGraphicsDevice(i32 x, i32 y, i32 width, i32 height, bool fullScreen, i32 antialiasLevel,
                                  i32 shadowLevel, i32 postRenderEffectsLevel, void* window);
    void ApplyEngineOptions();
    void ApplyCacheOptions();
    void ApplySoundOptions();
    void PublishOptionVariables();
    void ReadBackOptionVariables();

    static void OnOptionChanged(Game* game, u32 option, u32 value, void* engine);
    static void OnApplicationEnded(Game* game, void* engine);
    static i32 OnPlayMovie(Game* game, const String& name, void* engine);
    static void OnStopMovie(Game* game, void* engine);

    i32 mState = kStateIdle;
    String mApplicationPackURL;
    String mEnvironment;
    Kernel* mKernel = nullptr;
    Game* mGame = nullptr;
    NetworkManager* mNetworkManager = nullptr;
    GameManager* mGameManager = nullptr;
    CacheManager* mCacheManager = nullptr;
    ClientOptions* mOptions = nullptr;
    void* mInputWindow = nullptr;
    void* mOutputWindow = nullptr;
    i32 mInputRect[4] = {0, 0, 0, 0};  // top, left, bottom, right
    String mStartUpPackURL;
    String mExitURL;
    String mStartUpDescription;
    char* mWorkingFolder = nullptr;
    u8 mStop = 0;
    u8 mQuit = 0;
    u8 mRestart = 1;
    u8 mApplicationFailed = 0;
    i32 mClientMode = 1;
    EndFunction mEnd = nullptr;
    void* mEndUser = nullptr;
    PlayMovieFunction mPlayMovie = nullptr;
    void* mPlayMovieUser = nullptr;
    StopMovieFunction mStopMovie = nullptr;
    void* mStopMovieUser = nullptr;
};
