// GFXDevice's GL resources: forwards to the OpenGL ES 2 driver record.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

namespace {


// The destroys also need a device still initialised.
GFXDeviceGLES2* DriverToDestroy(const GFXDevice* device) {
    // IsInitialized is tested first, so For is not reached on a device that is down. The destroy
    // methods then get null, skip the driver call and only zero the caller's handle.
    return device->IsInitialized() ? GFXDeviceGLES2::For(device) : nullptr;
}

// Both hooks sit at file scope, so all GFXDevice objects share them. They stay null until
// SetContextLossHooks runs, and HandleContextLoss skips a null one.
GFXDevice::ResourceHook sReleaseAll = nullptr;
GFXDevice::ResourceHook sRestoreAll = nullptr;

}  // namespace

// Replaces both hooks together; passing null for one switches that step off.
void GFXDevice::SetContextLossHooks(ResourceHook releaseAll, ResourceHook restoreAll) {
    sReleaseAll = releaseAll;
    sRestoreAll = restoreAll;
}

// Works in two halves around RecoverContext. Before it, the release hook, the framebuffers and
// then the programs are taken down; after it, the restore hook runs and the framebuffers are built
// again.
bool GFXDevice::HandleContextLoss() {
    // The framebuffers are re-created from their records, extra value
    // included, and their owners receive the new names.
    Array<FramebufferRecord> textureTargets;
    Array<FramebufferRecord> effectTargets;
    // The records are copied before anything is released, so the later loops do not depend on what
    // the destroy and create calls do to the two maps.
    for (u32 i = 0; i < TextureFramebuffers.GetCount(); ++i) {
        textureTargets.Add(TextureFramebuffers.GetValueAt(i));
    }
    for (u32 i = 0; i < EffectFramebuffers.GetCount(); ++i) {
        effectTargets.Add(EffectFramebuffers.GetValueAt(i));
    }
    if (sReleaseAll != nullptr) {
        sReleaseAll();
    }
    for (u32 i = 0; i < textureTargets.GetCount(); ++i) {
        DestroyFramebuffer(textureTargets[i].Handle);
    }
    for (u32 i = 0; i < effectTargets.GetCount(); ++i) {
        DestroyEffectFramebuffer(effectTargets[i].Handle);
    }
    // Programs go with the old context, like the framebuffers; they are
    // made again on first use.
    ReleaseShaderPrograms();
    // The driver id is compared first, so RecoverContext runs only for kDriverGLES2. Nothing below
    // this point runs unless the context was recovered.
    if (DriverId != kDriverGLES2 || !GFXDeviceGLES2::RecoverContext()) {
        return true;
    }
    if (sRestoreAll != nullptr) {
        sRestoreAll();
    }
    // This follows the restore hook, so whatever the hook brings back is in place before
    // framebuffers are made from the recorded colour and depth.
    for (u32 i = 0; i < textureTargets.GetCount(); ++i) {
        const FramebufferRecord& record = textureTargets[i];
        CreateFramebuffer(record.Color, record.Depth, record.ExtraValue, record.Handle);
    }
    for (u32 i = 0; i < effectTargets.GetCount(); ++i) {
        const FramebufferRecord& record = effectTargets[i];
        CreateEffectFramebuffer(record.Color, record.Depth, record.ExtraTexture, record.Handle);
    }
    return true;
}

// The driver writes a u32 name while the caller's handle is pointer-sized, so the name goes
// through a local and is widened on success. On failure the handle is left at 0.
bool GFXDevice::CreateIndexBuffer(uintptr_t* handle, u8 indexSize, u32 byteSize, u8 usage, u32 flag) {
    (void)indexSize;
    (void)flag;
    *handle = 0;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    u32 name = 0;
    if (driver == nullptr || !driver->CreateIndexBuffer(&name, byteSize, usage)) {
        return false;
    }
    *handle = name;
    return true;
}

void GFXDevice::UpdateIndexBuffer(uintptr_t handle, u32 offset, u32 count, const void* data, bool discard) {
    // Without a driver the update is dropped silently; the caller gets no result to test.
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        driver->UpdateIndexBuffer(static_cast<u32>(handle), offset, count, data, discard);
    }
}

void GFXDevice::DestroyIndexBuffer(uintptr_t* handle) {
    if (GFXDeviceGLES2* driver = DriverToDestroy(this)) {
        // The driver gets the address of a narrowed copy, so the caller's wider handle has to be
        // cleared separately below.
        u32 name = static_cast<u32>(*handle);
        driver->DestroyIndexBuffer(&name);
    }
    *handle = 0;
}

bool GFXDevice::CreateVertexBuffer(u32* handle, u32 byteSize, u8 usage, u32 hint) {
    (void)hint;
    *handle = 0;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // The handle was zeroed above, so with no driver the caller gets false and 0.
    return driver != nullptr && driver->CreateVertexBuffer(handle, byteSize, usage);
}

void GFXDevice::UpdateVertexBuffer(u32 handle, u32 offset, u32 count, const void* data, u8 discard) {
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        // Only the value 1 requests a discard; 2, for example, is passed on as false.
        driver->UpdateVertexBuffer(handle, offset, count, data, discard == 1);
    }
}

void GFXDevice::DestroyVertexBuffer(u32* handle) {
    if (GFXDeviceGLES2* driver = DriverToDestroy(this)) {
        driver->DestroyVertexBuffer(handle);
    }
    *handle = 0;
}

bool GFXDevice::CreateTexture(u32* handle, u32 format, u32 width, u32 height, u32 levels, u32 usage,
                              u32 createOptions, const void* pixels, u32 pixelsFormat, u32* driverWord0,
                              u32* driverWord1) {
    *handle = 0;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // With no driver the two driver words are not written, so they mean something only after a
    // true result.
    return driver != nullptr && driver->CreateTexture(handle, format, width, height, levels, usage, createOptions,
                                                      pixels, pixelsFormat, driverWord0, driverWord1);
}

bool GFXDevice::UpdateTexture(u32 handle, i32 level, u32 x, u32 y, u32 width, u32 height, const void* pixels,
                              u32 pixelsFormat) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    return driver != nullptr && driver->UpdateTexture(handle, level, x, y, width, height, pixels, pixelsFormat);
}

void GFXDevice::DestroyTexture(u32* handle, u32* driverWord0, u32* driverWord1) {
    if (GFXDeviceGLES2* driver = DriverToDestroy(this)) {
        // The driver words are handed on as they are; this method itself clears only the handle.
        driver->DestroyTexture(handle, driverWord0, driverWord1);
    }
    *handle = 0;
}

bool GFXDevice::CreateRenderBuffer(u32* handle, u32 width, u32 height) {
    *handle = 0;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    return driver != nullptr && driver->CreateRenderBuffer(handle, width, height);
}

void GFXDevice::DestroyRenderBuffer(u32* handle) {
    if (GFXDeviceGLES2* driver = DriverToDestroy(this)) {
        // After this call the handle is 0 even if the driver was skipped, so the caller cannot
        // reuse the old name.
        driver->DestroyRenderBuffer(handle);
    }
    *handle = 0;
}
