// GFXDevice's framebuffers: forwards to the OpenGL ES 2 driver record, and
// switches between the window and texture or effect targets.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

namespace {

// One callback for all devices. While it is null, QueryTexture returns false.
GFXDevice::TextureQuery sTextureQuery = nullptr;


// The viewport and scissor slots go to 0 so that the next apply sets them.
void ClearViewportSlots(GFXDeviceGLES2* driver) {
    if (driver == nullptr) {
        return;
    }
    // Relies on the four slots of each group having consecutive numbers.
    for (u32 slot = GFXDeviceGLES2::kViewportX; slot <= GFXDeviceGLES2::kViewportHeight; ++slot) {
        driver->SetPendingState(slot, 0);
    }
    for (u32 slot = GFXDeviceGLES2::kScissorX; slot <= GFXDeviceGLES2::kScissorHeight; ++slot) {
        driver->SetPendingState(slot, 0);
    }
}

// The name of the framebuffer whose colour attachment (else depth) is the
// texture; 0 when none.
u32 FindFramebuffer(const SortedHashTable<u32, FramebufferRecord>& table, const GFXTexture* texture) {
    if (texture == nullptr) {
        return 0;
    }
    // Two passes, so that a colour match anywhere in the table wins over a depth match that comes
    // earlier. A depth match counts only for a record without colour.
    for (u32 i = 0; i < table.GetCount(); ++i) {
        if (table.GetValueAt(i).Color == texture) {
            return table.GetKeyAt(i);
        }
    }
    for (u32 i = 0; i < table.GetCount(); ++i) {
        if (table.GetValueAt(i).Color == nullptr && table.GetValueAt(i).Depth == texture) {
            return table.GetKeyAt(i);
        }
    }
    return 0;
}

}  // namespace

void GFXDevice::SetTextureQuery(TextureQuery query) {
    sTextureQuery = query;
}

// On false for a missing callback or texture, usage and name are not written, so callers must not
// read them.
bool GFXDevice::QueryTexture(const GFXTexture* texture, u8* usage, u32* name) {
    return sTextureQuery != nullptr && texture != nullptr && sTextureQuery(texture, usage, name);
}

// The handle is zeroed before anything can fail, so it must not be null and never keeps a stale
// name after a failure.
bool GFXDevice::CreateFramebuffer(GFXTexture* color, GFXTexture* depth, u32 extraValue, u32* handle) {
    *handle = 0;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    return driver != nullptr && driver->CreateFramebuffer(color, depth, extraValue, handle);
}

bool GFXDevice::CreateEffectFramebuffer(GFXTexture* color, GFXTexture* depth, GFXTexture* extra, u32* handle) {
    *handle = 0;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    return driver != nullptr && driver->CreateEffectFramebuffer(color, depth, extra, handle);
}

// The handle is cleared even when there is no driver to destroy anything. On an uninitialised
// device it keeps its value.
void GFXDevice::DestroyFramebuffer(u32* handle) {
    if (!IsInitialized() || handle == nullptr) {
        return;
    }
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        driver->DestroyFramebuffer(handle);
    }
    *handle = 0;
}

void GFXDevice::DestroyEffectFramebuffer(u32* handle) {
    if (!IsInitialized() || handle == nullptr) {
        return;
    }
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        driver->DestroyEffectFramebuffer(handle);
    }
    *handle = 0;
}

bool GFXDevice::SetDefaultRenderTarget() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // Happens before the unbind and even if that fails. Without a driver for this device, the
    // slots of the current one are cleared.
    ClearViewportSlots(driver != nullptr ? driver : GFXDeviceGLES2::Current);
    if (driver == nullptr || !driver->UnbindFramebuffer()) {
        return false;
    }
    return ApplyViewport(1.0f);
}

bool GFXDevice::SetTextureRenderTarget(const GFXTexture* texture) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    ClearViewportSlots(driver != nullptr ? driver : GFXDeviceGLES2::Current);
    // A texture that no record mentions is passed on as name 0; the lookup itself reports no
    // error.
    if (driver == nullptr || !driver->BindFramebuffer(FindFramebuffer(TextureFramebuffers, texture))) {
        return false;
    }
    return ApplyViewport(1.0f);
}

// Searches the effect table, not the texture one, and unlike the two functions above it does not
// clear the viewport and scissor slots itself.
bool GFXDevice::BindEffectFramebuffer(const GFXTexture* texture) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || !driver->BindEffectFramebuffer(FindFramebuffer(EffectFramebuffers, texture))) {
        return false;
    }
    return ApplyViewport(1.0f);
}

bool GFXDevice::UnbindEffectFramebuffer() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || !driver->UnbindEffectFramebuffer()) {
        return false;
    }
    return ApplyViewport(1.0f);
}
