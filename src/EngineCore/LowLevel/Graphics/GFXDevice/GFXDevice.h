#pragma once

// GFXDevice: the graphics device operations the kernel uses.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXRenderTarget;

struct GFXDisplayMode {
    u16 width;
    u16 height;
};

class GFXDevice {
public:
    virtual ~GFXDevice() = default;

    virtual bool IsInitialized() const { return false; }
    virtual bool IsContextLost() const { return false; }
    // Presents the frame.
    virtual void EndFrame() {}
    // Makes the target current; answers the previous one.
    virtual GFXRenderTarget* SetRenderTarget(GFXRenderTarget* target) {
        (void)target;
        return nullptr;
    }
    virtual GFXRenderTarget* GetRenderTarget() const { return nullptr; }
    // Rebuilds every live vertex buffer, index buffer and texture.
    virtual void RebuildResources() {}
    virtual void Shutdown() {}
    // Appends the display modes (here one: the current window size).
    virtual void GetDisplayModes(Array<GFXDisplayMode>* modes) const { (void)modes; }
    // The window surface's size; 0 and 0 without a window.
    virtual void GetScreenSize(u16* width, u16* height) const {
        *width = 0;
        *height = 0;
    }

    // ---- settings a game's options configure; no-ops until the device
    // keeps them ----
    // 1 while the application is paused.
    virtual void SetPaused(bool paused) { (void)paused; }
    virtual void SetSwapInterval(u32 interval) { (void)interval; }
    virtual void SetRenderingDisabled(bool disabled) { (void)disabled; }
    virtual void EnterFullScreen(u16 width, u16 height) {
        (void)width;
        (void)height;
    }
    virtual void LeaveFullScreen() {}
    // The handle given to native plug-ins; 0 here.
    virtual u32 GetNativeHandle() const { return 0; }
    virtual u32 GetMaxSampleCount() const { return 1; }
    virtual void SetRequestedSampleCount(u32 count) { (void)count; }
    // Degrees: 0, -90, 180 or 90.
    virtual void SetScreenOrientation(i16 degrees) { (void)degrees; }
    // Generic programs: the two switches and the capabilities they follow.
    virtual bool HasGenericVertexPrograms() const { return false; }
    virtual bool HasGenericFragmentPrograms() const { return false; }
    virtual bool HasGenericProgramsFlag() const { return false; }
    virtual void SetGenericPrograms(bool vertex, bool fragment) {
        (void)vertex;
        (void)fragment;
    }
    // Per-pass program limits (at most 6), standard and generic.
    virtual void SetProgramLimits(u32 standard, u32 generic) {
        (void)standard;
        (void)generic;
    }
    // The float setting and the capability that bounds it.
    virtual float GetFloatSettingLimit() const { return 0.0f; }
    virtual void SetFloatSetting(float value) { (void)value; }
    virtual void SetFlag41(bool flag) { (void)flag; }
    virtual void SetProgramCacheFlag(bool flag) { (void)flag; }

    // Gives back a per-camera device handle the renderer made; nothing to
    // do until the device keeps such handles.
    virtual void ReleaseHandle(uintptr_t handle) { (void)handle; }

    // ---- index buffer objects; handle 0 is none. The base device has no
    // buffer objects: creation fails and index buffers stay in system
    // memory.
    virtual bool CreateIndexBuffer(uintptr_t* handle, u8 indexSize, u32 byteSize, u8 usage, u32 flag) {
        (void)indexSize;
        (void)byteSize;
        (void)usage;
        (void)flag;
        *handle = 0;
        return false;
    }
    // Writes bytes [offset, offset + count); discard first drops the old
    // contents.
    virtual void UpdateIndexBuffer(uintptr_t handle, u32 offset, u32 count, const void* data, bool discard) {
        (void)handle;
        (void)offset;
        (void)count;
        (void)data;
        (void)discard;
    }
    // Deletes the buffer object and clears the handle.
    virtual void DestroyIndexBuffer(uintptr_t* handle) { *handle = 0; }

    // Largest texture edge in pixels, set by the capability probe; 0 while
    // unknown.
    u32 GetMaxTextureSize() const { return mMaxTextureSize; }
    void SetMaxTextureSize(u32 size) { mMaxTextureSize = size; }
    // Multitexture and fragment programs, set by the capability probe;
    // this device has both.
    bool SupportsMultitexture() const { return mMultitexture; }
    void SetMultitextureSupported(bool supported) { mMultitexture = supported; }
    bool SupportsFragmentPrograms() const { return mFragmentPrograms; }
    void SetFragmentProgramsSupported(bool supported) { mFragmentPrograms = supported; }

private:
    u32 mMaxTextureSize = 0;
    bool mMultitexture = true;
    bool mFragmentPrograms = true;
};
