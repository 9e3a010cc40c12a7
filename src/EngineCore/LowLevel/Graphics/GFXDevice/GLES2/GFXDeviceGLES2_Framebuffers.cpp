// GFXDeviceGLES2 framebuffers: creation with their attachments, the
// device's two tables (texture targets, effect targets), bind and unbind,
// the completeness check.
//
//  [SECTION] Creation
//  [SECTION] Destruction
//  [SECTION] Binding
//  [SECTION] Status

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

namespace {

constexpr u32 kLogRendering = 2;
constexpr u8 kUsageRenderTarget = 2;
constexpr u8 kUsageDepthBuffer = 3;
constexpr GLenum kIncompleteDrawBuffer = 0x8CDB;

struct Attachment {
    u8 usage = 0;
    u32 name = 0;
};

Attachment Query(const GFXTexture* texture) {
    Attachment attachment;
    if (texture != nullptr && !GFXDevice::QueryTexture(texture, &attachment.usage, &attachment.name)) {
        attachment = Attachment();
    }
    return attachment;
}

}  // namespace

// [SECTION] Creation

u32 GFXDeviceGLES2::CurrentFramebufferBinding() const {
    if (Device->Caps.FramebufferBindingQuery == 0) {
        return 0;
    }
    GLint binding = 0;
    GLApi::Get().GetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return static_cast<u32>(binding);
}

// Generates, attaches and checks; on success the name is in *handle. The
// previous binding is restored either way and nothing is left behind on
// failure.
bool GFXDeviceGLES2::AttachAndCheck(GFXTexture* color, GFXTexture* depth, u32* handle) {
    GLApi& gl = GLApi::Get();
    const u32 previous = CurrentFramebufferBinding();
    GLuint name = 0;
    gl.GenFramebuffers(1, &name);
    if (name == 0) {
        return false;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, name);
    const Attachment colorInfo = Query(color);
    const Attachment depthInfo = Query(depth);
    bool attached = depth != nullptr && depthInfo.name != 0;
    if (attached && color != nullptr) {
        attached = colorInfo.usage == kUsageRenderTarget && colorInfo.name != 0 &&
                   (depthInfo.usage == kUsageRenderTarget || depthInfo.usage == kUsageDepthBuffer);
        if (attached) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorInfo.name, 0);
            if (depthInfo.usage == kUsageDepthBuffer) {
                gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthInfo.name);
            } else {
                gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthInfo.name, 0);
            }
        }
    } else if (attached) {
        // A depth-only target (shadow maps) takes a depth texture only.
        attached = depthInfo.usage == kUsageRenderTarget;
        if (attached) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthInfo.name, 0);
        }
    }
    const bool complete = attached && CheckFramebufferStatus();
    gl.BindFramebuffer(GL_FRAMEBUFFER, previous);
    if (!complete) {
        gl.DeleteFramebuffers(1, &name);
        return false;
    }
    *handle = name;
    return true;
}

bool GFXDeviceGLES2::CreateFramebuffer(GFXTexture* color, GFXTexture* depth, u32 extraValue, u32* handle) {
    *handle = 0;
    if ((color == nullptr && depth == nullptr) || Device->Caps.Framebuffers == 0) {
        return false;
    }
    if (!AttachAndCheck(color, depth, handle)) {
        return false;
    }
    const FramebufferRecord record = {color, depth, extraValue, nullptr, handle};
    Device->TextureFramebuffers.Add(*handle, record);
    return true;
}

bool GFXDeviceGLES2::CreateEffectFramebuffer(GFXTexture* color, GFXTexture* depth, GFXTexture* extra, u32* handle) {
    *handle = 0;
    if (color == nullptr || depth == nullptr || Device->Caps.Framebuffers == 0) {
        return false;
    }
    const Attachment colorInfo = Query(color);
    const Attachment depthInfo = Query(depth);
    if (colorInfo.usage != kUsageRenderTarget ||
        (depthInfo.usage != kUsageRenderTarget && depthInfo.usage != kUsageDepthBuffer)) {
        return false;
    }
    if (!AttachAndCheck(color, depth, handle)) {
        return false;
    }
    const FramebufferRecord record = {color, depth, 0, extra, handle};
    Device->EffectFramebuffers.Add(*handle, record);
    return true;
}

// [SECTION] Destruction

void GFXDeviceGLES2::DestroyFramebuffer(u32* handle) {
    if (handle == nullptr || *handle == 0) {
        return;
    }
    const GLuint name = *handle;
    GLApi::Get().DeleteFramebuffers(1, &name);
    Device->TextureFramebuffers.Remove(name);
    *handle = 0;
}

void GFXDeviceGLES2::DestroyEffectFramebuffer(u32* handle) {
    if (handle == nullptr || *handle == 0) {
        return;
    }
    const GLuint name = *handle;
    GLApi::Get().DeleteFramebuffers(1, &name);
    Device->EffectFramebuffers.Remove(name);
    *handle = 0;
}

// [SECTION] Binding

bool GFXDeviceGLES2::BindFramebuffer(u32 name) {
    u32 index = 0;
    if (name == 0 || !Device->TextureFramebuffers.Find(name, &index)) {
        return false;
    }
    const FramebufferRecord& record = Device->TextureFramebuffers.GetValueAt(index);
    // Without the query a texture target returns to the bound effect target.
    const u32 saved =
        Device->Caps.FramebufferBindingQuery != 0 ? CurrentFramebufferBinding() : Device->BoundEffectTarget.Name;
    GLApi::Get().BindFramebuffer(GL_FRAMEBUFFER, name);
    Device->BoundTextureTarget = {record.Color, record.Depth, record.ExtraValue, nullptr, name, saved};
    return true;
}

bool GFXDeviceGLES2::UnbindFramebuffer() {
    BoundFramebuffer& bound = Device->BoundTextureTarget;
    if (Device->Caps.Framebuffers != 0 && bound.Name != 0) {
        GLApi::Get().BindFramebuffer(GL_FRAMEBUFFER, bound.Saved);
    }
    bound = {};
    return true;
}

bool GFXDeviceGLES2::BindEffectFramebuffer(u32 name) {
    const BoundFramebuffer& texture = Device->BoundTextureTarget;
    u32 index = 0;
    if (name == 0 || texture.Color != nullptr || texture.Depth != nullptr ||
        !Device->EffectFramebuffers.Find(name, &index)) {
        return false;
    }
    const FramebufferRecord& record = Device->EffectFramebuffers.GetValueAt(index);
    const u32 saved = CurrentFramebufferBinding();
    GLApi::Get().BindFramebuffer(GL_FRAMEBUFFER, name);
    Device->BoundEffectTarget = {record.Color, record.Depth, 0, record.ExtraTexture, name, saved};
    return true;
}

bool GFXDeviceGLES2::UnbindEffectFramebuffer() {
    BoundFramebuffer& bound = Device->BoundEffectTarget;
    if (Device->Caps.Framebuffers != 0 && bound.Name != 0) {
        GLApi::Get().BindFramebuffer(GL_FRAMEBUFFER, bound.Saved);
    }
    bound = {};
    return true;
}

// [SECTION] Status

bool GFXDeviceGLES2::CheckFramebufferStatus() {
    const GLenum status = GLApi::Get().CheckFramebufferStatus(GL_FRAMEBUFFER);
    switch (status) {
        case GL_FRAMEBUFFER_COMPLETE:
            return true;
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            Log::Warning(kLogRendering, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            Log::Warning(kLogRendering, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
            Log::Warning(kLogRendering, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS");
            break;
        case kIncompleteDrawBuffer:
            Log::Warning(kLogRendering, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER");
            break;
        case GL_FRAMEBUFFER_UNSUPPORTED:
            Log::Warning(kLogRendering, "GL_FRAMEBUFFER_UNSUPPORTED");
            break;
        default:
            Log::WarningF(kLogRendering, "GL_FRAMEBUFFER_UNKNOWN_ERROR(%#.8x)", static_cast<u32>(status));
            break;
    }
    return false;
}
