// OVXClient: the C interface the host calls to run the client engine.
//
// [SECTION] Engine and kernel access
// [SECTION] Life cycle and start
// [SECTION] Display and options
// [SECTION] Hooks
// [SECTION] Input
// [SECTION] Text input
// [SECTION] Pixel maps
// [SECTION] Events
// [SECTION] Client functions and remote calls
// [SECTION] Folders, device and state

#include "ClientCore/Engine/OVXClient.h"

#include <cstdio>
#include <cstring>

#include "ClientCore/Cache/CacheManager.h"
#include "ClientCore/Engine/ClientEngine.h"
#include "ClientCore/Engine/ClientOptions.h"
#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

// [SECTION] Engine and kernel access

namespace {

// Null until OVXClient_Init allocates the engine and null again as soon as OVXClient_Shutdown
// begins. The functions below test this pointer themselves or through the helpers here, so a call
// made outside that span has no effect.
ClientEngine* sEngine = nullptr;

// The kernel when the engine has one and it is initialised.
Kernel* ReadyKernel() {
    if (sEngine == nullptr) {
        return nullptr;
    }
    Kernel* kernel = sEngine->GetKernel();
    return kernel != nullptr && kernel->IsInitialized() ? kernel : nullptr;
}

// A null result covers three cases at once: no engine, a kernel that is not initialised yet, and a
// kernel without an input device. The input functions therefore need a single test.
INPDevice* ReadyInput() {
    Kernel* kernel = ReadyKernel();
    return kernel != nullptr ? kernel->GetInputDevice() : nullptr;
}

// The game at index 0 of the kernel's factory. LoadedGame below takes another route, through the
// client's game manager, and the two are asked for separately, so do not swap one for the other.
Game* FirstGame() {
    Kernel* kernel = ReadyKernel();
    GameFactory* factory = kernel != nullptr ? kernel->GetGameFactory() : nullptr;
    return factory != nullptr ? factory->GetGameAt(0) : nullptr;
}

ClientOptions* Options() {
    return sEngine != nullptr ? sEngine->GetOptions() : nullptr;
}

// The game attached to the client game manager.
Game* LoadedGame() {
    GameManager* manager = sEngine != nullptr ? sEngine->GetGameManager() : nullptr;
    return manager != nullptr ? manager->GetGame() : nullptr;
}

// The focused edit box of a local user, or null.
HUDElement* FocusedEditBox(GamePlayer* user) {
    // Remote users are passed over, and so is a user whose HUD tree has not been made. A caller
    // that gets a box back may use user and user->hudTree without testing them again, as
    // OVXClient_ClearEditFocus does.
    if (user == nullptr || (user->flags & GamePlayer::kFlagRemote) != 0 || user->hudTree == nullptr) {
        return nullptr;
    }
    HUDElement* focus = user->hudTree->GetFocusedElement();
    // The focus may be on an element of another type, which counts as no edit box.
    return focus != nullptr && focus->GetType() == HUDElement::kTypeEdit ? focus : nullptr;
}

bool IsEmptyText(const char* text) {
    return text == nullptr || text[0] == '\0';
}

// Appends to a bounded text; false when it does not fit.
class BoundedText {
public:
    // The terminator is written at once, so Text() is a valid empty string before the first
    // Append. The capacity must be at least 1 for this write.
    BoundedText(char* buffer, u32 capacity) : mBuffer(buffer), mCapacity(capacity) { mBuffer[0] = '\0'; }
    bool Append(const char* text) {
        const size_t length = std::strlen(text);
        // One byte stays reserved for the terminator. With a capacity of 1024 and 7 bytes used,
        // 1016 more characters fit and 1017 do not. The subtraction cannot wrap because mUsed
        // stays below mCapacity.
        if (length >= mCapacity - mUsed) {
            // A refused text is not copied even in part, but the failure is remembered. A shorter
            // text may still be appended afterwards, so a caller that ignores the single results
            // has to ask Fits() at the end.
            mFits = false;
            return false;
        }
        // Copies the terminator as well, which keeps the buffer a complete string after each
        // append.
        std::memcpy(mBuffer + mUsed, text, length + 1);
        mUsed += static_cast<u32>(length);
        return true;
    }
    // Escapes the five XML special characters.
    bool AppendEscaped(const char* text) {
        // Works character by character, so "a&b" goes out as "a", "&amp;" and "b", 7 bytes in all.
        // When a piece does not fit, the pieces before it stay in the buffer.
        for (const char* c = text; *c != '\0'; ++c) {
            // A one-character string lets plain characters take the same bounded Append as the
            // escapes.
            const char one[2] = {*c, '\0'};
            const char* piece = one;
            switch (*c) {
                case '&':
                    piece = "&amp;";
                    break;
                case '<':
                    piece = "&lt;";
                    break;
                case '>':
                    piece = "&gt;";
                    break;
                case '"':
                    piece = "&quot;";
                    break;
                case '\'':
                    piece = "&apos;";
                    break;
                default:
                    break;
            }
            if (!Append(piece)) {
                return false;
            }
        }
        return true;
    }
    bool Fits() const { return mFits; }
    const char* Text() const { return mBuffer; }

private:
    char* mBuffer;
    u32 mCapacity;
    // Bytes written, without the terminator.
    u32 mUsed = 0;
    bool mFits = true;
};

// "file://" in front of a URI without a scheme.
bool AppendURI(BoundedText& out, const char* uri, bool escaped) {
    if (std::strstr(uri, "://") == nullptr && !out.Append("file://")) {
        return false;
    }
    return escaped ? out.AppendEscaped(uri) : out.Append(uri);
}

void ReportTooLong(const char* what) {
    std::fprintf(stderr, "OVXClient_Start: %s too long\n", what);
    Log::ErrorF(113, "OVXClient_Start: %s too long", what);
}

}  // namespace

// [SECTION] Life cycle and start

ClientEngine* OVXClient_GetEngine() {
    return sEngine;
}

i32 OVXClient_Init(const char* workingFolder) {
    sEngine = MEM_NEW(kMemoryTagMisc, ClientEngine);
    if (sEngine == nullptr) {
        return 0;
    }
    // The folder is handed over before Init, so that Init already runs with it. A null or empty
    // folder leaves the engine's own choice in place.
    if (!IsEmptyText(workingFolder)) {
        sEngine->SetWorkingFolder(workingFolder);
    }
    // When Init fails the engine object stays in sEngine, so OVXClient_Shutdown is still needed to
    // delete it.
    return sEngine->Init() ? 1 : 0;
}

// Takes one of two routes. In client mode 1 without a start-up URL the pack is installed directly.
// Otherwise the start-up URL is stored and, when a pack is named too, both URIs are wrapped into
// an XML description for the engine. A text that is too long is reported and ends the call.
void OVXClient_Start(const char* startUpURL, const char* packURI, const char* configURI) {
    if (sEngine == nullptr) {
        return;
    }
    if (sEngine->GetClientMode() == 1 && IsEmptyText(startUpURL)) {
        // Null and empty differ here: null ends the call, while an empty pack URI goes on to
        // InstallPack with an empty pack URL and leaves the configuration path alone.
        if (packURI == nullptr) {
            return;
        }
        char url[kOVXURLCapacity];
        BoundedText packURL(url, sizeof(url));
        if (packURI[0] != '\0') {
            if (!AppendURI(packURL, packURI, false)) {
                ReportTooLong("pack URI");
                return;
            }
            if (ClientOptions* options = Options()) {
                const char* path = std::strncmp(packURI, "file://", 7) == 0 ? packURI + 7 : packURI;
                const char* slash = std::strrchr(path, '/');
                const char* backslash = std::strrchr(path, '\\');
                const char* cut = slash > backslash ? slash : backslash;
                String config;
                // A bare file name has no folder part, so the configuration path starts from the
                // current folder.
                if (cut == nullptr) {
                    config.SetText("./");
                } else {
                    config.AppendBytes(static_cast<u32>(cut - path + 1), path);
                }
                config.AppendText("OVXClient.cfg");
                options->SetConfigPath(config);
            }
        }
        char configText[kOVXURLCapacity];
        BoundedText config(configText, sizeof(configText));
        if (configURI == nullptr) {
            config.Append("none");
        } else if (!AppendURI(config, configURI, false)) {
            ReportTooLong("configuration URI");
            return;
        }
        sEngine->SetStartUpPackURL(String(""));
        ClientEngine::InstallPack(String(packURL.Text()), String(config.Text()), sEngine, sEngine->GetKernel());
        return;
    }
    // On this route the start-up URL is required, and a pack URI given without one is ignored.
    if (IsEmptyText(startUpURL)) {
        return;
    }
    // The limit counts the terminator, so the longest accepted URL has 1023 characters.
    if (std::strlen(startUpURL) >= kOVXURLCapacity) {
        ReportTooLong("start-up URL");
        return;
    }
    // Stored before the pack URI is looked at, because a start-up URL on its own is a complete
    // request. It also stays stored when the description below turns out too long.
    sEngine->SetStartUpPackURL(String(startUpURL));
    if (IsEmptyText(packURI)) {
        return;
    }
    char xml[kOVXStartUpCapacity];
    BoundedText text(xml, sizeof(xml));
    // The results of these appends are not tested one by one. An overflow in any of them is held
    // by the BoundedText and caught by the single Fits() test before the text is used.
    text.Append("<OVXStartUp><VE i=\"0\" n=\"Startup\"><V t=\"2\" n=\"OVXStartUpOptions.PackURI\">");
    // Escaped because the URI becomes the content of an XML element, where a bare "&" or "<" would
    // break the description.
    AppendURI(text, packURI, true);
    text.Append("</V><V t=\"2\" n=\"OVXStartUpOptions.ConfigURI\">");
    if (configURI == nullptr) {
        text.Append("none");
    } else {
        AppendURI(text, configURI, true);
    }
    text.Append("</V></VE></OVXStartUp>");
    if (!text.Fits()) {
        ReportTooLong("start-up description");
        return;
    }
    sEngine->SetStartUpDescription(String(text.Text()));
}

i32 OVXClient_RunOneFrame() {
    if (sEngine == nullptr) {
        return 0;
    }
    return sEngine->RunOneFrame() ? 1 : 0;
}

void OVXClient_Stop() {
    if (sEngine != nullptr) {
        sEngine->Stop();
    }
}

void OVXClient_Shutdown() {
    ClientEngine* engine = sEngine;
    // Cleared before the engine is stopped and deleted, so that anything calling back into this
    // interface during the teardown finds no engine instead of a half-destroyed one.
    sEngine = nullptr;
    if (engine == nullptr) {
        return;
    }
    // Stop runs here even if the host has already called OVXClient_Stop, so the engine has to
    // accept a second stop.
    engine->Stop();
    MEM_DELETE(engine);
}

// [SECTION] Display and options

void OVXClient_SetViewport(void* window, i32 left, i32 top, i32 right, i32 bottom) {
    if (sEngine != nullptr) {
        sEngine->SetViewport(window, left, top, right, bottom);
    }
}

i32 OVXClient_SetInputViewport(void* window, i32 left, i32 top, i32 right, i32 bottom) {
    if (sEngine == nullptr) {
        return 0;
    }
    return sEngine->SetInputViewport(window, left, top, right, bottom);
}

void OVXClient_SetDisplayFlag(i32 flag) {
    if (sEngine != nullptr) {
        sEngine->SetFullScreen(flag != 0);
    }
}

bool OVXClient_IsFullScreen() {
    ClientOptions* options = Options();
    return options != nullptr && options->IsFullScreen();
}

void OVXClient_SetClientMode(i32 mode) {
    if (sEngine != nullptr) {
        sEngine->SetClientMode(mode);
    }
}

void OVXClient_SetAboutURL(const char* url) {
    if (sEngine != nullptr) {
        // The mode is set before the URL. OVXClient_Start installs a pack directly only in mode 1,
        // which is not the mode chosen here.
        sEngine->SetClientMode(3);
        sEngine->SetStartUpPackURL(String(url != nullptr ? url : ""));
    }
}

void OVXClient_SetOptionsURL(const char* url) {
    if (sEngine != nullptr) {
        sEngine->SetClientMode(2);
        sEngine->SetStartUpPackURL(String(url != nullptr ? url : ""));
    }
}

void OVXClient_SetScreenOrientation(i32 code) {
    if (sEngine != nullptr) {
        sEngine->SetScreenOrientation(code);
    }
}

i32 OVXClient_GetScreenOrientation() {
    ClientOptions* options = Options();
    return options != nullptr ? options->GetScreenOrientation() : 0;
}

void OVXClient_SetOption(u32 option, float value) {
    ClientOptions* options = Options();
    if (options == nullptr) {
        return;
    }
    // The option value travels as 32 raw bits, and the option number decides how the float is
    // turned into them. For 24, 31 and 32 the float's own bits are kept, so 1.0 becomes
    // 0x3F800000. Option 10 is signed, so -1.0 becomes 0xFFFFFFFF. For the others the value is
    // converted to an unsigned integer, so 60.0 becomes 60.
    u32 bits = 0;
    if (option == 24 || option == 31 || option == 32) {
        // memcpy reads the bits without converting the value and without breaking the aliasing
        // rules.
        std::memcpy(&bits, &value, sizeof(bits));
    } else if (option == 10) {
        bits = static_cast<u32>(SaturateCast<i32>(value));
    } else {
        bits = SaturateCast<u32>(value);
    }
    options->SetOption(option, bits);
}

void OVXClient_SetOptionByFlag(u32 selector, i32 value) {
    ClientOptions* options = Options();
    if (options == nullptr) {
        return;
    }
    options->SetOptionByFlag(selector, value);
}

// [SECTION] Hooks

void OVXClient_SetOpenURLCallback(OVXOpenURLFunction function, void* user) {
    if (sEngine == nullptr || sEngine->GetNetworkManager() == nullptr) {
        return;
    }
    if (HTTPConnectionManager* http = sEngine->GetNetworkManager()->GetHTTPConnectionManager()) {
        http->SetOpenURLCallback(function, user);
    }
}

void OVXClient_SetPlayMovieCallback(OVXPlayMovieFunction function, void* user) {
    if (sEngine != nullptr) {
        sEngine->SetPlayMovieCallback(function, user);
    }
}

void OVXClient_SetStopMovieCallback(OVXStopMovieFunction function, void* user) {
    if (sEngine != nullptr) {
        sEngine->SetStopMovieCallback(function, user);
    }
}

void OVXClient_StopMovie() {
    if (Game* game = FirstGame()) {
        game->StopMovie();
    }
}

void OVXClient_SetLogHooks(OVXLogHook message, OVXLogHook warning, OVXLogHook error) {
    if (sEngine == nullptr) {
        return;
    }
    // These hooks are set on Log itself rather than on the engine, yet they are accepted only
    // while an engine exists.
    Log::SetMessageHook(message);
    Log::SetWarningHook(warning);
    Log::SetErrorHook(error);
}

void* OVXClient_SetConnectionCallback(OVXConnectionFunction function, void* user) {
    if (sEngine == nullptr || sEngine->GetNetworkManager() == nullptr) {
        return nullptr;
    }
    sEngine->GetNetworkManager()->SetConnectionCallback(function, user);
    // The network manager is returned as an opaque handle, and null tells the host that the
    // callback was not set.
    return sEngine->GetNetworkManager();
}

// [SECTION] Input

void OVXClient_OnTouchesChange(const OVXTouch touches[5]) {
    INPDevice* input = ReadyInput();
    if (input == nullptr || touches == nullptr) {
        return;
    }
    // All five slots are passed on at each call, so the host must supply five entries even when
    // fewer fingers are down. The [5] in the parameter is only a pointer to the compiler, which
    // does not check the length.
    for (u32 i = 0; i < 5; ++i) {
        input->SetTouch(i, touches[i].tapCount, touches[i].pressed, touches[i].x, touches[i].y);
    }
}

void OVXClient_OnMouseMove(float x, float y) {
    if (INPDevice* input = ReadyInput()) {
        input->PushMouseMove(x, y);
    }
}

void OVXClient_OnMouseButtonDown() {
    if (INPDevice* input = ReadyInput()) {
        input->PushMouseButton(0, true);
    }
}

void OVXClient_OnMouseButtonUp() {
    if (INPDevice* input = ReadyInput()) {
        input->PushMouseButton(0, false);
    }
}

void OVXClient_PostInputData(void* data) {
    if (INPDevice* input = ReadyInput()) {
        input->HandleHostEvent(data, 0, 0);
    }
}

bool OVXClient_IsMultiTouchEnabled() {
    INPDevice* input = ReadyInput();
    return input != nullptr && input->IsMultiTouchEnabled();
}

// [SECTION] Text input

const char* OVXClient_GetFocusedEditText() {
    Game* game = LoadedGame();
    for (u32 i = 0; game != nullptr && i < game->GetUserCount(); ++i) {
        // The first user in index order with a focused edit box wins. The setter below differs: it
        // writes the text to the focused box of each local user.
        if (HUDElement* box = FocusedEditBox(game->GetUserAt(i))) {
            return box->GetText().GetText();
        }
    }
    return "";
}

void OVXClient_SetFocusedEditText(const char* text) {
    Game* game = LoadedGame();
    const String value(text != nullptr ? text : "");
    for (u32 i = 0; game != nullptr && i < game->GetUserCount(); ++i) {
        if (HUDElement* box = FocusedEditBox(game->GetUserAt(i))) {
            box->SetText(value);
        }
    }
}

void OVXClient_ClearEditFocus() {
    Game* game = LoadedGame();
    for (u32 i = 0; game != nullptr && i < game->GetUserCount(); ++i) {
        GamePlayer* user = game->GetUserAt(i);
        if (FocusedEditBox(user) != nullptr) {
            user->hudTree->SetFocus(nullptr);
        }
    }
}

bool OVXClient_IsTextInputActive() {
    Game* game = LoadedGame();
    Game* first = FirstGame();
    // The option is read from the factory's first game while the edit boxes are searched in the
    // loaded game, so both must exist for the answer to be true.
    if (game == nullptr || first == nullptr || first->GetOption(Game::kOptionTextInput) == 0) {
        return false;
    }
    for (u32 i = 0; i < game->GetUserCount(); ++i) {
        if (FocusedEditBox(game->GetUserAt(i)) != nullptr) {
            return true;
        }
    }
    return false;
}

// [SECTION] Pixel maps

GFXPixelMap* OVXClient_GetPixelMap(const char* name) {
    Kernel* kernel = ReadyKernel();
    ResourceFactory* factory = kernel != nullptr ? kernel->GetResourceFactory() : nullptr;
    if (factory == nullptr) {
        return nullptr;
    }
    const String key(name != nullptr ? name : "");
    // Looked up first, so that GetResource is reached only for a name already found with the pixel
    // map type. That type test is also what the static_cast below rests on.
    Resource* found = factory->FindResource(GFXPixelMap::kResourceType, key);
    if (found == nullptr || found->GetType() != GFXPixelMap::kResourceType) {
        return nullptr;
    }
    return static_cast<GFXPixelMap*>(factory->GetResource(GFXPixelMap::kResourceType, key));
}

i32 OVXClient_LockPixelMap(GFXPixelMap* map) {
    return map != nullptr ? map->Lock() : 0;
}

void OVXClient_UnlockPixelMap(GFXPixelMap* map) {
    if (map != nullptr) {
        map->Unlock(true);
    }
}

void OVXClient_SetPixelMapPixels(GFXPixelMap* map, const void* pixels) {
    if (map != nullptr && pixels != nullptr) {
        map->SetPixels(pixels);
    }
}

GFXPixelMap* OVXClient_SetPixelMapPixel(GFXPixelMap* map, u16 x, u16 y, u8 c1, u8 c2, u8 c3, u8 c4) {
    if (map == nullptr) {
        return nullptr;
    }
    // c1 lands in the highest byte: 0x11, 0x22, 0x33, 0x44 give 0x11223344. The casts matter,
    // since a u8 is promoted to a signed int and shifting 0xFF left by 24 would not fit in it.
    const u32 colour = (static_cast<u32>(c1) << 24) | (static_cast<u32>(c2) << 16) | (static_cast<u32>(c3) << 8) | c4;
    map->SetPixel(x, y, colour);
    return map;
}

// [SECTION] Events

i32 OVXClient_SendEvent(const char* target, const char* handler, u32 count, const OVXEventArgument* arguments) {
    GameManager* manager = sEngine != nullptr ? sEngine->GetGameManager() : nullptr;
    Game* game = manager != nullptr ? manager->GetGame() : nullptr;
    if (game == nullptr) {
        return 0;
    }
    // The event goes to the game's current user, and the manager's result is handed back to the
    // host as an integer.
    return static_cast<i32>(manager->PostUserMessage(game->GetCurrentUserId(), target, handler, count, arguments));
}

i32 OVXClient_FlushEvents() {
    GameManager* manager = sEngine != nullptr ? sEngine->GetGameManager() : nullptr;
    Kernel* kernel = ReadyKernel();
    Game* first = FirstGame();
    if (manager == nullptr || kernel == nullptr || first == nullptr) {
        return 0;
    }
    // The current game is set only for the length of the flushes. Afterwards it is put to null,
    // not to what it was before the call.
    kernel->SetCurrentGame(first);
    manager->FlushPostedMessages();
    manager->FlushPostedMessages();
    // Flushed after the posted messages, so whatever they put into this queue goes out in the same
    // call.
    if (AIMessageQueue* queue = first->GetAIMessageQueue()) {
        queue->Flush();
    }
    kernel->SetCurrentGame(nullptr);
    return 1;
}

// [SECTION] Client functions and remote calls

i32 OVXClient_RegisterClientFunction(const char* name, void* function) {
    Kernel* kernel = ReadyKernel();
    if (kernel == nullptr || IsEmptyText(name) || function == nullptr) {
        return 0;
    }
    return kernel->RegisterClientFunction(String(name), function) ? 1 : 0;
}

void OVXClient_UnregisterClientFunction(const char* name) {
    if (Kernel* kernel = ReadyKernel()) {
        kernel->UnregisterClientFunction(String(name != nullptr ? name : ""));
    }
}

i32 OVXClient_RegisterRemoteHandler(const char* name, const char* second, OVXEventHook function, void* user) {
    if (sEngine == nullptr || sEngine->GetGameManager() == nullptr) {
        return 0;
    }
    // A null name is registered as an empty string. OVXClient_UnregisterRemoteHandler converts
    // null the same way, so the same pair of arguments finds the hook again.
    return sEngine->GetGameManager()->RegisterEventHook(String(name != nullptr ? name : ""),
                                                        String(second != nullptr ? second : ""), function, user)
               ? 1
               : 0;
}

void OVXClient_UnregisterRemoteHandler(const char* name, const char* second) {
    if (sEngine != nullptr && sEngine->GetGameManager() != nullptr) {
        sEngine->GetGameManager()->UnregisterEventHook(String(name != nullptr ? name : ""),
                                                       String(second != nullptr ? second : ""));
    }
}

i32 OVXClient_QueueRemoteCall(const char* name, u32 count, const char* const* texts) {
    if (sEngine == nullptr || sEngine->GetGameManager() == nullptr || IsEmptyText(name)) {
        return 0;
    }
    return sEngine->GetGameManager()->QueueHUDActionCall(String(name), count, texts) ? 1 : 0;
}

// [SECTION] Folders, device and state

void OVXClient_SetSavesFolder(const char* folder) {
    if (sEngine != nullptr && sEngine->GetGameManager() != nullptr) {
        sEngine->GetGameManager()->SetSaveFolder(String(folder != nullptr ? folder : ""));
    }
}

void OVXClient_SetCacheFolder(const char* folder) {
    if (sEngine != nullptr && sEngine->GetCacheManager() != nullptr) {
        sEngine->GetCacheManager()->SetCacheFolderOverride(String(folder != nullptr ? folder : ""));
    }
}

i32 OVXClient_HandleGraphicContextLoss() {
    // Needs a kernel but does not ask whether it is initialised, unlike the functions that go
    // through ReadyKernel.
    if (sEngine == nullptr || sEngine->GetKernel() == nullptr) {
        return 0;
    }
    return sEngine->GetKernel()->HandleGraphicContextLoss();
}

void OVXClient_DisableSound() {
    Kernel* kernel = ReadyKernel();
    if (SNDDevice* sound = kernel != nullptr ? kernel->GetSoundDevice() : nullptr) {
        sound->SetType(0);
    }
}

void OVXClient_SetPaused(bool paused) {
    Game* game = FirstGame();
    if (game == nullptr) {
        return;
    }
    if (paused) {
        game->Pause();
    } else {
        game->Resume();
    }
}

bool OVXClient_HasEnded() {
    if (sEngine == nullptr) {
        return false;
    }
    if (sEngine->IsStoppedOrQuit()) {
        return true;
    }
    Game* game = FirstGame();
    // A game that does not exist yet does not count as ended. The pause test keeps a game that is
    // merely paused from being reported as over.
    return game != nullptr && !game->IsRunning() && !game->IsPaused();
}

bool OVXClient_IsKeepScreenOn() {
    return sEngine != nullptr && SystemInfo::IsKeepScreenOn();
}
