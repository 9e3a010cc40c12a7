#pragma once

// The client interface: plain functions through which a host drives the
// engine. They own the one ClientEngine, created by OVXClient_Init and
// destroyed by OVXClient_Shutdown; called without it (or, for those that
// reach the kernel, before the kernel is ready) each does nothing and
// returns its neutral value. Main thread only.

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/PostedArgument.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class ClientEngine;
class GFXPixelMap;

using OVXOpenURLFunction = void (*)(const String& url, const String& target, void* user);
using OVXPlayMovieFunction = i32 (*)(const char* name, void* user, ClientEngine* engine);
using OVXStopMovieFunction = void (*)(void* user, ClientEngine* engine, i32 reserved);
using OVXLogHook = void (*)(u32 category, const char* text);
using OVXConnectionFunction = i32 (*)(void* user, i32 value);

// One touch of OVXClient_OnTouchesChange.
struct OVXTouch {
    u8 tapCount;
    u8 pressed;
    float x;
    float y;
};

// Start-up texts are bounded.
constexpr u32 kOVXURLCapacity = 1024;
constexpr u32 kOVXStartUpCapacity = 2048;

// Life cycle.
i32 OVXClient_Init(const char* workingFolder);
void OVXClient_Start(const char* startUpURL, const char* packURI, const char* configURI);
i32 OVXClient_RunOneFrame();
void OVXClient_Stop();
void OVXClient_Shutdown();
// The engine, or null.
ClientEngine* OVXClient_GetEngine();

// Display and mode.
void OVXClient_SetViewport(void* window, i32 left, i32 top, i32 right, i32 bottom);
i32 OVXClient_SetInputViewport(void* window, i32 left, i32 top, i32 right, i32 bottom);
void OVXClient_SetDisplayFlag(i32 flag);
bool OVXClient_IsFullScreen();
void OVXClient_SetClientMode(i32 mode);
void OVXClient_SetAboutURL(const char* url);
void OVXClient_SetOptionsURL(const char* url);
void OVXClient_SetScreenOrientation(i32 code);
i32 OVXClient_GetScreenOrientation();
void OVXClient_SetOption(u32 option, float value);
void OVXClient_SetOptionByFlag(u32 selector, i32 value);

// Hooks.
void OVXClient_SetOpenURLCallback(OVXOpenURLFunction function, void* user);
void OVXClient_SetPlayMovieCallback(OVXPlayMovieFunction function, void* user);
void OVXClient_SetStopMovieCallback(OVXStopMovieFunction function, void* user);
void OVXClient_StopMovie();
void OVXClient_SetLogHooks(OVXLogHook message, OVXLogHook warning, OVXLogHook error);
void* OVXClient_SetConnectionCallback(OVXConnectionFunction function, void* user);

// Input.
void OVXClient_OnTouchesChange(const OVXTouch touches[5]);
void OVXClient_OnMouseMove(float x, float y);
void OVXClient_OnMouseButtonDown();
void OVXClient_OnMouseButtonUp();
void OVXClient_PostInputData(void* data);
bool OVXClient_IsMultiTouchEnabled();

// Text input: the focused edit boxes of the loaded game's local users.
// The text of the first one (empty when none); valid until it changes.
const char* OVXClient_GetFocusedEditText();
void OVXClient_SetFocusedEditText(const char* text);
void OVXClient_ClearEditFocus();
bool OVXClient_IsTextInputActive();

// Pixel maps: a loaded pixel map by name, with a reference the host
// releases; direct pixel access on it.
GFXPixelMap* OVXClient_GetPixelMap(const char* name);
i32 OVXClient_LockPixelMap(GFXPixelMap* map);
void OVXClient_UnlockPixelMap(GFXPixelMap* map);
void OVXClient_SetPixelMapPixels(GFXPixelMap* map, const void* pixels);
// Colour c1 c2 c3 c4 from the high byte down; the map, or null.
GFXPixelMap* OVXClient_SetPixelMapPixel(GFXPixelMap* map, u16 x, u16 y, u8 c1, u8 c2, u8 c3, u8 c4);

// Events for the AI of the loaded game's current user. Each argument is
// {type 1 number, 2 string, 3 boolean; value}. SendEvent queues (1, or 0
// without a game or for a bad event); FlushEvents delivers what is queued
// now (1, or 0 without a ready kernel, game manager or first game).
using OVXEventArgument = PostedArgument;
i32 OVXClient_SendEvent(const char* target, const char* handler, u32 count, const OVXEventArgument* arguments);
i32 OVXClient_FlushEvents();

// Client functions and remote calls.
i32 OVXClient_RegisterClientFunction(const char* name, void* function);
void OVXClient_UnregisterClientFunction(const char* name);
// Event hooks: function (argument count, arguments, user) called for every
// event of model name + handler name delivered to a user.
using OVXEventHook = GameManager::EventHook;
i32 OVXClient_RegisterRemoteHandler(const char* name, const char* second, OVXEventHook function, void* user);
void OVXClient_UnregisterRemoteHandler(const char* name, const char* second);
i32 OVXClient_QueueRemoteCall(const char* name, u32 count, const char* const* texts);

// Folders, device and state.
void OVXClient_SetSavesFolder(const char* folder);
// Replaces the cache folder from the next application on.
void OVXClient_SetCacheFolder(const char* folder);
i32 OVXClient_HandleGraphicContextLoss();
// Chooses no sound back-end; the sound device refuses once it runs.
void OVXClient_DisableSound();
void OVXClient_SetPaused(bool paused);
bool OVXClient_HasEnded();
bool OVXClient_IsKeepScreenOn();
