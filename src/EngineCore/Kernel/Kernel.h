#pragma once

// Kernel: the one object that owns the engine's services.
//
// Sections: life cycle and frame; folders; live graphics lists; service
// accessors; host services (network, URL, packs, cache, client tables).
// The kernel belongs to the main thread.

#include <pthread.h>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class Buffer;
class FileManager;
class Game;
class GameFactory;
class GFXDevice;
class GFXIndexBuffer;
class GFXParticleSystemUpdaterThread;
class GFXRenderTarget;
class GFXTexture;
class GFXVertexBuffer;
class INPDevice;
class KernelServiceMaker;
class LocalizationTable;
class MOVPlayer;
class NetworkInfo;
class ObjectFactory;
class ObjectModelFactory;
class Renderer;
class ResourceFactory;
class Scene;
class SceneFactory;
class SceneOceanUpdaterThread;
class ScriptAPITable;
class ValueSet;
using ScriptIdentifierList = ValueSet;
class SNDDevice;
class LocationDevice;
class Timer;
class VIDDevice;

class Kernel {
public:
    // Host callbacks (function and user data each).
    using CacheAddFileFunction = void (*)(const String& name, const String& url, const String& postData, bool streaming,
                                          void* user);
    using CacheStatusFunction = float (*)(const String& name, void* user);
    using CacheNameFunction = void (*)(const String& name, void* user);
    using CacheCreateFromBufferFunction = bool (*)(const String& name, Buffer* buffer, void* user);
    using CacheRemoveFunction = bool (*)(const String& name, void* user);
    using CacheCopyFunction = bool (*)(const String& name, const String& destination, void* user);
    using CacheEmptyFunction = void (*)(void* user);
    using InstallPackFunction = i32 (*)(const String& pack, const String& target, void* user, Kernel* kernel);
    using OpenURLFunction = void (*)(const String& url, const String& target, void* user);
    using NetworkPortFunction = void (*)(u16 port, void* user);
    using NetworkAuthenticateFunction = void (*)(const String& a, const String& b, const String& c, void* user);
    using NetworkDisconnectFunction = void (*)(void* user);
    using StringFilterFunction = void (*)(String& out, const String& in);
    using ProgressFunction = void (*)(Kernel* kernel);

    // Cache names of temporary files pass through unchanged.
    static constexpr const char* kTemporaryCachePrefix = "Calyxor@@Cache@@Temp";
    static constexpr u32 kShutdownPollMicroseconds = 100000;

    Kernel();
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    static Kernel* GetInstance() { return &sInstance; }

    // ---- life cycle and frame ----
    bool Init(i32 startMode);
    bool Update();
    // 1 when a frame was drawn, 0 otherwise.
    i32 Render(bool presentFirst);
    void Shutdown();
    void RequestStop() { mStopRequested = true; }
    void CancelStopRequest() { mStopRequested = false; }
    bool IsInitialized() const { return mInitialized; }
    bool IsStopRequested() const { return mStopRequested; }
    i32 GetStartMode() const { return mStartMode; }
    i32 GetClientKind() const { return mClientKind; }
    void SetClientKind(i32 kind) { mClientKind = kind; }
    // The client type word after the kind; nothing in this host sets it.
    i32 GetClientSubKind() const { return mClientSubKind; }
    void SetClientSubKind(i32 kind) { mClientSubKind = kind; }
    i32 GetDefaultResourceFileFormat() const { return mDefaultResourceFileFormat; }
    // Set to 1 at construction: AI model files of versions 0-4 then keep
    // their old script names. Tests may clear it.
    u32 GetRuntimeFlag() const { return mRuntimeFlag; }
    void SetRuntimeFlag(u32 flag) { mRuntimeFlag = flag; }
    pthread_t GetMainThreadId() const { return mMainThreadId; }
    // 1 makes native plug-in certificate failures fatal; 0 after
    // construction and nothing in the product changes it.
    u32 GetStrictCertificate() const { return mStrictCertificate; }
    void SetStrictCertificateForTests(u32 strict) { mStrictCertificate = strict; }
    // Tests of an uninitialised kernel: devices it uses but does not own;
    // null puts back none. Another graphics device drops the renderer made
    // over the old one first (while that one still answers).
    void SetGraphicsDeviceForTests(GFXDevice* device);
    void SetVideoDeviceForTests(VIDDevice* device) { mVideoDevice = device; }
    void SetMoviePlayerForTests(MOVPlayer* player) { mMoviePlayer = player; }
    void SetParticleUpdaterForTests(GFXParticleSystemUpdaterThread* updater) { mParticleUpdater = updater; }
    void SetInputDeviceForTests(INPDevice* device) { mInputDevice = device; }
    void SetLocationDeviceForTests(LocationDevice* device) { mLocationDevice = device; }

    // ---- fixed frame step ----
    // Set by a host whose game clock advances a fixed step a frame: the
    // work other threads do for a frame (file-manager passes, movie
    // ticks, particle and ocean steps, texture and sound decoding) is
    // then finished or waited for at fixed points of each frame, so no
    // thread's speed shows in what a frame draws or plays.
    void SetFixedFrameStep(bool fixed);
    bool IsFixedFrameStep() const { return mFixedFrameStep; }

    // ---- folders ----
    // Keeps the text, appending "/" unless it ends with "/" or "\".
    void SetRootFolder(const String& folder);
    const String& GetRootFolder() const { return mRootFolder; }
    const String& GetSecondRootFolder() const { return mSecondRootFolder; }
    void SetSecondRootFolder(const String& folder) { mSecondRootFolder.Set(folder); }
    void PushResourceFolder(const String& folder);
    void PopResourceFolder();
    const String& GetCurrentResourceFolder() const;

    // ---- live graphics lists ----
    void AddTexture(GFXTexture* texture);
    void RemoveTexture(GFXTexture* texture);
    void AddIndexBuffer(GFXIndexBuffer* buffer);
    void RemoveIndexBuffer(GFXIndexBuffer* buffer);
    void AddVertexBuffer(GFXVertexBuffer* buffer);
    void RemoveVertexBuffer(GFXVertexBuffer* buffer);
    const Array<GFXTexture*>& GetLiveTextures() const { return mLiveTextures; }
    const Array<GFXIndexBuffer*>& GetLiveIndexBuffers() const { return mLiveIndexBuffers; }
    const Array<GFXVertexBuffer*>& GetLiveVertexBuffers() const { return mLiveVertexBuffers; }
    i32 HandleGraphicContextLoss();

private:
    // Under a fixed frame step: the file manager's and movie player's
    // passes before the games update, the particle and ocean steps
    // before they draw.
    void RunFramePasses();
    void WaitForFrameSteps();

public:
    // ---- service accessors ----
    Timer* GetTimer() const { return mTimer; }
    ObjectFactory* GetObjectFactory() const { return mObjectFactory; }
    ObjectModelFactory* GetObjectModelFactory() const { return mObjectModelFactory; }
    ResourceFactory* GetResourceFactory() const { return mResourceFactory; }
    // Engine option `option` of the first loaded game; 0 without a game.
    u32 GetFirstGameOption(u32 option) const;
    // Games the game factory holds (answered beside start-up).
    u32 GetLoadedGameCount() const;
    SceneFactory* GetSceneFactory() const { return mSceneFactory; }
    GameFactory* GetGameFactory() const { return mGameFactory; }
    ScriptIdentifierList* GetScriptIdentifierList() const { return mScriptIdentifierList; }
    ScriptAPITable* GetScriptAPITable() const { return mScriptAPITable; }
    GFXDevice* GetGraphicsDevice() const { return mGraphicsDevice; }
    INPDevice* GetInputDevice() const { return mInputDevice; }
    SNDDevice* GetSoundDevice() const { return mSoundDevice; }
    MOVPlayer* GetMoviePlayer() const { return mMoviePlayer; }
    VIDDevice* GetVideoDevice() const { return mVideoDevice; }
    GFXParticleSystemUpdaterThread* GetParticleUpdater() const { return mParticleUpdater; }
    SceneOceanUpdaterThread* GetOceanUpdater() const { return mOceanUpdater; }
    FileManager* GetFileManager() const { return mFileManager; }
    LocalizationTable* GetLocalizationTable() const { return mLocalizationTable; }
    NetworkInfo* GetNetworkInfo() const { return mNetworkInfo; }
    LocationDevice* GetLocationDevice() const { return mLocationDevice; }
    Game* GetCurrentGame() const { return mCurrentGame; }
    // Takes a reference on the game and releases the previous one.
    void SetCurrentGame(Game* game);
    Scene* GetStandAloneScene() const { return mStandAloneScene; }
    // Stored only while initialised.
    void SetStandAloneScene(Scene* scene);
    // Created on first use once the graphics device is ready.
    Renderer* GetRenderer();
    GFXRenderTarget* GetMainRenderTarget() const { return mMainRenderTarget; }
    // Takes a reference on the target and releases the previous one.
    void SetMainRenderTarget(GFXRenderTarget* target);
    void NotifyDataError() {}

    // ---- host services ----
    void SetNetworkConnectCallback(NetworkPortFunction function, void* user);
    void SetNetworkSearchCallback(NetworkPortFunction function, void* user);
    void SetNetworkAuthenticateCallback(NetworkAuthenticateFunction function, void* user);
    void SetNetworkDisconnectCallback(NetworkDisconnectFunction function, void* user);
    void SetOpenURLCallback(OpenURLFunction function, void* user);
    void SetInstallPackCallback(InstallPackFunction function, void* user);
    void SetCacheAddFileCallback(CacheAddFileFunction function, void* user);
    void SetCacheFileStatusCallback(CacheStatusFunction function, void* user);
    void SetCachePauseCallback(CacheNameFunction function, void* user);
    void SetCacheResumeCallback(CacheNameFunction function, void* user);
    void SetCacheCopyStatusCallback(CacheStatusFunction function, void* user);
    void SetCacheCreateFromBufferCallback(CacheCreateFromBufferFunction function, void* user);
    void SetCacheRemoveCallback(CacheRemoveFunction function, void* user);
    void SetCacheCopyCallback(CacheCopyFunction function, void* user);
    void SetCacheEmptyCallback(CacheEmptyFunction function, void* user);

    void NetworkSearchForServers(u16 port);
    void NetworkConnect(u16 port);
    void NetworkDisconnect();
    void NetworkAuthenticate(const String& a, const String& b, const String& c);
    void OpenURL(const String& url, const String& target);

    i32 InstallPack(const String& pack, const String& target);
    float GetPackStatus(const String& pack);
    bool IsPackInstalled(const String& pack);
    void DownloadPack(const String& pack);

    // The name under which a file is cached; empty (after a warning) when
    // the name is not of the form "filename.ext" or could leave the cache.
    String MakeCacheName(const String& name) const;
    void CacheAddFile(const String& name, const String& url, const String& postData, bool streaming);
    float CacheGetFileStatus(const String& name);
    float CacheGetFileCopyStatus(const String& name);
    void CachePauseFile(const String& name);
    void CacheResumeFile(const String& name);
    void CacheCancelFile(const String& name);
    bool CacheRemoveFile(const String& name);
    bool CacheCopyFile(const String& name, const String& destination);
    bool CacheCreateFileFromBuffer(const String& name, Buffer* buffer);
    void CacheEmpty();
    bool GetCacheFileProperty(const String& name, i32 property, float* value);

    bool RegisterClientFunction(const String& name, void* function);
    void UnregisterClientFunction(const String& name);
    void* FindClientFunction(const String& name) const;
    void SetClientOption(const String& name, const String& value);
    const SortedHashTable<String, String>& GetClientOptions() const { return mClientOptions; }

    void SetProgressCallback(ProgressFunction function) { mProgress = function; }
    void CallProgressCallback();
    void SetStringFilter(StringFilterFunction function) { mStringFilter = function; }
    // The two host texts, through the string filter when one is set.
    String GetHostText(u32 index) const;
    void SetHostWord(i32 word) { mHostWord = word; }
    i32 GetHostWord() const { return mHostWord; }

    // Replaces how Init builds services (null restores the product's).
    static void SetServiceMakerForTests(KernelServiceMaker* maker);

private:
    static Kernel sInstance;

    template <typename F>
    struct Callback {
        F function = nullptr;
        void* user = nullptr;
    };

    void RenderGame(Game* game, bool presentFirst);
    void RenderUsers(Game* game);
    void DestroyServices();
    // What the host services ask of the world, answered beside start-up,
    // the one place that includes it: the folders cached scenes and models
    // go to, and the number of loaded games.
    const char* GetSceneFolder() const;
    const char* GetObjectModelFolder() const;

    bool mInitialized = false;
    bool mFixedFrameStep = false;
    bool mStopRequested = false;
    i32 mStartMode = 1;
    i32 mClientKind = 0;
    i32 mClientSubKind = 0;
    i32 mDefaultResourceFileFormat = 3;
    u32 mRuntimeFlag = 1;
    u32 mStrictCertificate = 0;
    pthread_t mMainThreadId;

    Timer* mTimer = nullptr;
    ObjectFactory* mObjectFactory = nullptr;
    ObjectModelFactory* mObjectModelFactory = nullptr;
    ResourceFactory* mResourceFactory = nullptr;
    SceneFactory* mSceneFactory = nullptr;
    GameFactory* mGameFactory = nullptr;
    ScriptIdentifierList* mScriptIdentifierList = nullptr;
    ScriptAPITable* mScriptAPITable = nullptr;
    String mRootFolder;
    String mSecondRootFolder;
    String mHostTexts[2];
    Array<String> mResourceFolders;
    String mDefaultResourceFolder;
    GFXDevice* mGraphicsDevice = nullptr;
    INPDevice* mInputDevice = nullptr;
    SNDDevice* mSoundDevice = nullptr;
    MOVPlayer* mMoviePlayer = nullptr;
    VIDDevice* mVideoDevice = nullptr;
    GFXParticleSystemUpdaterThread* mParticleUpdater = nullptr;
    SceneOceanUpdaterThread* mOceanUpdater = nullptr;
    Game* mCurrentGame = nullptr;
    Scene* mStandAloneScene = nullptr;
    Renderer* mRenderer = nullptr;
    GFXRenderTarget* mMainRenderTarget = nullptr;
    FileManager* mFileManager = nullptr;
    LocalizationTable* mLocalizationTable = nullptr;
    NetworkInfo* mNetworkInfo = nullptr;
    LocationDevice* mLocationDevice = nullptr;
    i32 mHostWord = 0;

    Callback<CacheAddFileFunction> mCacheAddFile;
    Callback<CacheStatusFunction> mCacheFileStatus;
    Callback<CacheNameFunction> mCachePause;
    Callback<CacheNameFunction> mCacheResume;
    Callback<CacheStatusFunction> mCacheCopyStatus;
    Callback<CacheCreateFromBufferFunction> mCacheCreateFromBuffer;
    Callback<CacheRemoveFunction> mCacheRemove;
    Callback<CacheCopyFunction> mCacheCopy;
    Callback<CacheEmptyFunction> mCacheEmpty;
    Callback<InstallPackFunction> mInstallPack;
    Callback<OpenURLFunction> mOpenURL;
    Callback<NetworkPortFunction> mNetworkConnect;
    Callback<NetworkPortFunction> mNetworkSearch;
    Callback<NetworkAuthenticateFunction> mNetworkAuthenticate;
    Callback<NetworkDisconnectFunction> mNetworkDisconnect;
    StringFilterFunction mStringFilter = nullptr;
    ProgressFunction mProgress = nullptr;

    Array<GFXVertexBuffer*> mLiveVertexBuffers;
    Array<GFXIndexBuffer*> mLiveIndexBuffers;
    Array<GFXTexture*> mLiveTextures;
    SortedHashTable<String, String> mClientOptions;
    SortedHashTable<String, void*> mClientFunctions;
};
