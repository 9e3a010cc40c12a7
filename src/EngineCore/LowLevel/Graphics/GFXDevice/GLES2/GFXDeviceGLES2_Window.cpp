// The window of the OpenGL ES 2 driver: the screen's window and events, the
// EGL display, configuration, context and surface, and their teardown.
// Headless the display is Mesa's surfaceless platform and the surface a
// pbuffer of the display's size; windowed, the X11 window.

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

namespace {

// CreateWindow allocates a render target and its driver record, links the two, and has OpenWindow
// fill them in a fixed order. OpenWindow stores a handle as soon as it exists, and Teardown takes
// a null or zero field to mean nothing was made, so a window opened only part way can still be
// torn down. ChooseConfig picks the one configuration that both the context and the surface use.
// The stencil flag is shared by the whole file and read during that choice, so it counts only for
// windows created after it is set.
constexpr u32 kCategory = 2;
constexpr i32 kWindowFormatRGBX8888 = 9;
constexpr i32 kWindowUsageOpenGLES2 = 0xA0;
constexpr i32 kWindowBuffers = 2;

// One buffer serves all windows: the next window to get this far in OpenWindow overwrites the
// name.
char sWindowGroupName[255];

// Always returns false, so a failing step can log and leave in one return statement. It releases
// nothing itself.
bool Fail(const char* message) {
    Log::Warning(kCategory, message);
    return false;
}

// The first configuration, in the display's order, that draws ES 2 into
// the wanted surface kind with depth and exactly 8/8/8 bits in a 32-bit
// buffer.
bool sStencilRequired = false;

// Writes *chosen only on a match. The attributes are compared here because eglChooseConfig treats
// colour sizes as minimums, while this needs exactly 8 bits each.
bool ChooseConfig(GLApi& gl, EGLDisplay display, EGLint surfaceBit, EGLConfig* chosen) {
    EGLint count = 0;
    // With a null array eglGetConfigs only reports how many configurations exist, which sizes the
    // list below.
    if (gl.GetConfigs(display, nullptr, 0, &count) != EGL_TRUE || count <= 0) {
        return false;
    }
    // Kept in a variable because Memory::Free is given the same size again. With 8-byte handles,
    // 40 configurations take 320 bytes.
    const u32 bytes = static_cast<u32>(count) * static_cast<u32>(sizeof(EGLConfig));
    EGLConfig* configs = static_cast<EGLConfig*>(MEM_ALLOC(bytes, kMemoryTagNone));
    if (configs == nullptr) {
        return false;
    }
    EGLint listed = 0;
    bool found = false;
    if (gl.GetConfigs(display, configs, count, &listed) == EGL_TRUE) {
        // Bounds the loop by the allocation, whatever count the second call reports.
        listed = listed < count ? listed : count;
        for (EGLint i = 0; i < listed && !found; ++i) {
            EGLint surface = 0;
            EGLint renderable = 0;
            EGLint depth = 0;
            EGLint red = 0;
            EGLint green = 0;
            EGLint blue = 0;
            EGLint size = 0;
            // An attribute that cannot be read rules out this configuration only; the search goes
            // on with the next.
            if (gl.GetConfigAttrib(display, configs[i], EGL_SURFACE_TYPE, &surface) != EGL_TRUE ||
                gl.GetConfigAttrib(display, configs[i], EGL_RENDERABLE_TYPE, &renderable) != EGL_TRUE ||
                gl.GetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth) != EGL_TRUE ||
                gl.GetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red) != EGL_TRUE ||
                gl.GetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green) != EGL_TRUE ||
                gl.GetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue) != EGL_TRUE ||
                gl.GetConfigAttrib(display, configs[i], EGL_BUFFER_SIZE, &size) != EGL_TRUE) {
                continue;
            }
            EGLint stencil = 0;
            // Without the requirement the stencil size is not even queried, so a configuration
            // with or without stencil may win.
            if (sStencilRequired &&
                (gl.GetConfigAttrib(display, configs[i], EGL_STENCIL_SIZE, &stencil) != EGL_TRUE || stencil < 8)) {
                continue;
            }
            // Surface and renderable types are bit masks, hence the bit tests. EGL's buffer size
            // counts colour and alpha bits, so 8+8+8 must leave 8 for alpha to reach 32; a plain
            // 24-bit configuration is refused.
            if ((surface & surfaceBit) != 0 && (renderable & EGL_OPENGL_ES2_BIT) != 0 && depth != 0 && red == 8 &&
                green == 8 && blue == 8 && size == 32) {
                *chosen = configs[i];
                found = true;
            }
        }
    }
    // Also reached when the second listing fails or nothing matches, so the list never outlives
    // the call.
    Memory::Free(configs, bytes);
    return found;
}

// Steps 1 to 20 of the window; false (logged) at the first failure, with
// whatever was made left in the target and its record for the teardown.
bool OpenWindow(GFXRenderTarget* target, GFXDeviceGLES2* driver) {
    GLApi& gl = GLApi::Get();
    gl.ScreenCreateContext(&target->screenContext);
    if (!gl.ScreenRequestEvents(target->screenContext)) {
        return Fail("screen_request_events failed");
    }
    if (!gl.NavigatorRequestEvents()) {
        return Fail("navigator_request_events failed");
    }
    if (!gl.VirtualKeyboardRequestEvents()) {
        return Fail("virtualkeyboard_request_events failed");
    }
    if (!gl.NavigatorRotationLock(true)) {
        return Fail("navigator_rotation_lock failed");
    }
    // Null means headless. This one value decides the EGL platform, the surface bit asked of
    // ChooseConfig and the kind of surface made at the end.
    void* nativeDisplay = gl.NativeDisplay();
    const EGLDisplay display = gl.GetDisplay(nativeDisplay);
    if (display == EGL_NO_DISPLAY) {
        return Fail("eglGetDisplay failed");
    }
    if (gl.Initialize(display) != EGL_TRUE) {
        return Fail("eglInitialize failed");
    }
    // Kept from here on, so that the teardown terminates what was opened.
    driver->EglDisplay = display;
    // eglCreateContext makes a context for the API bound to the calling thread, so the binding
    // comes first.
    if (gl.BindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        return Fail("eglBindAPI failed");
    }
    // Headless displays offer no window configurations: a pbuffer stands in.
    const bool windowed = nativeDisplay != nullptr;
    EGLConfig config = nullptr;
    if (!ChooseConfig(gl, display, windowed ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT, &config)) {
        return Fail("eglChooseConfig failed");
    }
    // Without this attribute EGL would default to an ES 1 context.
    static const EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLContext context = gl.CreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    if (context == EGL_NO_CONTEXT) {
        return Fail("eglCreateContext failed");
    }
    driver->EglContext = context;
    if (!gl.ScreenCreateWindow(&target->window, target->screenContext)) {
        return Fail("screen_create_window failed");
    }
    if (!gl.ScreenSetWindowFormat(target->window, kWindowFormatRGBX8888)) {
        return Fail("screen_set_window_property_iv(SCREEN_PROPERTY_FORMAT) failed");
    }
    if (!gl.ScreenSetWindowUsage(target->window, kWindowUsageOpenGLES2)) {
        return Fail("screen_set_window_property_iv(SCREEN_PROPERTY_USAGE) failed");
    }
    // The window's handle goes into the name, so windows open at the same time get different group
    // names.
    std::snprintf(sWindowGroupName, sizeof(sWindowGroupName), "OVXWindowGroup%p",
                  reinterpret_cast<void*>(static_cast<uintptr_t>(target->window)));
    if (!gl.ScreenCreateWindowGroup(target->window, sWindowGroupName)) {
        return Fail("screen_create_window_group failed");
    }
    if (!gl.ScreenGetWindowDisplay(target->window, &target->display)) {
        return Fail("screen_get_window_property_pv(SCREEN_PROPERTY_DISPLAY) failed");
    }
    i32 size[2] = {0, 0};
    if (!gl.ScreenGetDisplaySize(target->display, size)) {
        return Fail("screen_get_display_property_iv(SCREEN_PROPERTY_SIZE) failed");
    }
    // The display's size replaces the one passed to CreateWindow, and from here on it sizes the
    // pbuffer.
    driver->SurfaceWidth = static_cast<u16>(size[0]);
    driver->SurfaceHeight = static_cast<u16>(size[1]);
    if (!gl.ScreenCreateWindowBuffers(target->window, kWindowBuffers)) {
        return Fail("screen_create_window_buffers failed");
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (windowed) {
        surface = gl.CreateWindowSurface(display, config, gl.NativeWindow(target->window), nullptr);
    } else {
        const EGLint attributes[] = {EGL_WIDTH, driver->SurfaceWidth, EGL_HEIGHT, driver->SurfaceHeight, EGL_NONE};
        surface = gl.CreatePbufferSurface(display, config, attributes);
    }
    if (surface == EGL_NO_SURFACE) {
        return Fail("eglCreateWindowSurface failed");
    }
    // Stored before MakeCurrent, which is handed nothing but the record.
    driver->EglSurface = surface;
    if (!GFXDeviceGLES2::MakeCurrent(driver)) {
        return Fail("eglMakeCurrent failed");
    }
    Log::MessageF(kCategory, "Window created : %dx%d", driver->SurfaceWidth, driver->SurfaceHeight);
    return true;
}

}  // namespace

GFXRenderTarget* GFXDeviceGLES2::CreateWindow(GFXDevice* device, u16 x, u16 y, u32 width, u32 height, u8 option1,
                                              u8 option2) {
    GFXRenderTarget* target = MEM_NEW(kMemoryTagTextures, GFXRenderTarget);
    if (target == nullptr) {
        return nullptr;
    }
    GFXDeviceGLES2* driver = MEM_NEW(kMemoryTagTextures, GFXDeviceGLES2);
    if (driver == nullptr) {
        // Nothing is linked to the target yet, so deleting it is enough.
        MEM_DELETE(target);
        return nullptr;
    }
    target->driver = driver;
    driver->Device = device;
    ActiveDriverId = 3;
    // Provisional: OpenWindow overwrites both once it has read the display's size.
    driver->SurfaceWidth = static_cast<u16>(width);
    driver->SurfaceHeight = static_cast<u16>(height);
    target->viewportX = x;
    target->viewportY = y;
    target->windowOptions[0] = option1;
    target->windowOptions[1] = option2;
    // Zero marks the window as not made, which is what Teardown tests if opening stops early.
    target->window = 0;
    target->display = 0;
    if (!OpenWindow(target, driver)) {
        // By now the target holds the driver record and perhaps open handles, so it is released
        // rather than simply deleted.
        target->Release();
        return nullptr;
    }
    return target;
}

// Needs a target whose driver is still set, and leaves it null, so it must not run twice on one
// target. The target itself is not freed.
void GFXDeviceGLES2::Teardown(GFXRenderTarget* target) {
    GFXDeviceGLES2* driver = target->driver;
    GLApi& gl = GLApi::Get();
    if (driver->EglDisplay != nullptr) {
        // EGL puts off destroying a context or surface that is still current, so both are unbound
        // first.
        gl.MakeCurrent(driver->EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (driver->EglContext != nullptr) {
            gl.DestroyContext(driver->EglDisplay, driver->EglContext);
            driver->EglContext = nullptr;
        }
        if (driver->EglSurface != nullptr) {
            gl.DestroySurface(driver->EglDisplay, driver->EglSurface);
            driver->EglSurface = nullptr;
        }
        gl.Terminate(driver->EglDisplay);
        driver->EglDisplay = nullptr;
    }
    gl.ReleaseThread();
    // The window goes after the EGL surface that draws into it and before the screen context it
    // was made from.
    if (target->window != 0) {
        gl.ScreenDestroyWindow(target->window);
        target->window = 0;
    }
    if (target->screenContext != 0) {
        gl.ScreenStopEvents(target->screenContext);
        gl.ScreenDestroyContext(target->screenContext);
        target->screenContext = 0;
    }
    // A record that failed to become current is still named current.
    if (Current == driver) {
        Current = nullptr;
    }
    target->driver = nullptr;
    MEM_DELETE(driver);
}

// Windows already open keep the configuration they were created with.
void GFXDeviceGLES2::SetStencilRequired(bool required) {
    sStencilRequired = required;
}

// Tells what was asked for, not what an open window's configuration has.
bool GFXDeviceGLES2::IsStencilRequired() {
    return sStencilRequired;
}
