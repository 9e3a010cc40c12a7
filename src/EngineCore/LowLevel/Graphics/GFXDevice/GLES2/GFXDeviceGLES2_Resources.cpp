// GFXDeviceGLES2 resource calls: textures with their levels, depth render
// buffers, vertex and index buffer objects.
//
//  [SECTION] Active name lists
//  [SECTION] Textures
//  [SECTION] Render buffers
//  [SECTION] Buffers

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

namespace {

// [SECTION] Active name lists

void AddName(Array<u32>* names, u32 name) {
    for (u32 i = 0; i < names->GetCount(); ++i) {
        if ((*names)[i] == name) {
            return;
        }
    }
    names->Add(name);
}

void RemoveName(Array<u32>* names, u32 name) {
    for (u32 i = 0; i < names->GetCount(); ++i) {
        if ((*names)[i] == name) {
            names->RemoveAt(i);
            return;
        }
    }
}

bool IsPowerOfTwoOrOne(u32 size) {
    return size != 0 && (size & (size - 1)) == 0;
}

u32 Blocks(u32 size) {
    return (size + 3) / 4;
}

// How one format goes to GL: glTexImage2D with format and type, or
// glCompressedTexImage2D with its internal format (compressed true).
struct UploadFormat {
    u32 format;
    bool compressed;
    GLenum internalFormat;
    GLenum type;
};

constexpr GLenum kATCRGB = 0x8C92;
constexpr GLenum kATCRGBAExplicit = 0x8C93;

constexpr UploadFormat kUploadFormats[] = {
    {1, false, GL_RGB, GL_UNSIGNED_BYTE},
    {3, false, GL_RGBA, GL_UNSIGNED_BYTE},
    {5, false, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
    {11, true, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0},
    {12, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0},
    {13, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0},
    {14, false, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {15, false, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {16, false, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {17, false, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES},
    {18, true, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0},
    {19, true, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0},
    {20, true, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0},
    {21, true, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0},
    {22, false, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {23, true, GL_ETC1_RGB8_OES, 0},
    {27, false, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {29, true, kATCRGB, 0},
    {30, true, kATCRGBAExplicit, 0},
};

const UploadFormat* FindUploadFormat(u32 format) {
    for (const UploadFormat& entry : kUploadFormats) {
        if (entry.format == format) {
            return &entry;
        }
    }
    return nullptr;
}

bool IsDepthFormat(u32 format) {
    return format >= 14 && format <= 17;
}

}  // namespace

// [SECTION] Textures

u32 GFXDeviceGLES2::LevelByteSize(u32 format, u32 width, u32 height) {
    switch (format) {
        case 1:
            return width * height * 3;
        case 3:
        case 5:
            return width * height * 4;
        case 11:
        case 23:
        case 29:
            return Blocks(width) * Blocks(height) * 8;
        case 12:
        case 13:
        case 30:
            return Blocks(width) * Blocks(height) * 16;
        case 14:
        case 15:
        case 16:
        case 17:
        case 22:
        case 27:
            return width * height * 2;
        case 18:
        case 20: {
            const u32 bytes = width * height / 4;
            return bytes > 32 ? bytes : 32;
        }
        case 19:
        case 21: {
            const u32 bytes = width * height / 2;
            return bytes > 32 ? bytes : 32;
        }
        default:
            return 0;
    }
}

u64 GFXDeviceGLES2::ChainByteSize(u32 format, u32 width, u32 height, u32 levels) {
    u64 total = 0;
    for (u32 level = 0; level < levels; ++level) {
        total += LevelByteSize(format, width, height);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}

void GFXDeviceGLES2::BindTextureUnit0(u32 name) {
    GLApi& gl = GLApi::Get();
    if (Device->Caps.Multitexture != 0) {
        gl.ActiveTexture(GL_TEXTURE0);
    }
    gl.BindTexture(GL_TEXTURE_2D, name);
}

bool GFXDeviceGLES2::CreateTexture(u32* handle, u32 format, u32 width, u32 height, u32 levels, u32 usage,
                                   u32 createOptions, const void* pixels, u32 pixelsFormat, u32* driverWord0,
                                   u32* driverWord1) {
    (void)usage;
    (void)createOptions;
    *handle = 0;
    const GFXCapabilities& caps = Device->Caps;
    if (width == 0 || height == 0 || levels == 0 || (levels > 1 && caps.Mipmaps == 0)) {
        return false;
    }
    if (!IsPowerOfTwoOrOne(width) || !IsPowerOfTwoOrOne(height)) {
        if (caps.NonPowerOfTwo == 0) {
            return false;
        }
        levels = 1;
    }
    const u32 largest = caps.MaxTextureSize > 0 ? static_cast<u32>(caps.MaxTextureSize) : 0u;
    if (width > largest || height > largest) {
        return false;
    }
    GLApi& gl = GLApi::Get();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    if (name == 0) {
        return false;
    }
    *handle = name;
    AddName(&Device->ActiveTextures, name);

    BindTextureUnit0(name);
    const UploadFormat* upload = FindUploadFormat(format);
    const bool depth = IsDepthFormat(format);
    if (upload == nullptr || (!depth && pixelsFormat != format) || (depth && caps.DepthTexture == 0)) {
        DestroyTexture(handle, driverWord0, driverWord1);
        return false;
    }
    const u8* data = depth ? nullptr : static_cast<const u8*>(pixels);
    // Levels are packed rows: 3- and 2-byte pixels leave rows that are not
    // a multiple of 4 bytes, which GL's default alignment would overrun.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    u32 levelWidth = width;
    u32 levelHeight = height;
    for (u32 level = 0; level < levels; ++level) {
        const u32 bytes = LevelByteSize(format, levelWidth, levelHeight);
        const GLsizei w = static_cast<GLsizei>(levelWidth);
        const GLsizei h = static_cast<GLsizei>(levelHeight);
        if (upload->compressed) {
            gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), upload->internalFormat, w, h, 0,
                                    static_cast<GLsizei>(bytes), data);
        } else {
            gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(upload->internalFormat), w, h,
                          0, upload->internalFormat, upload->type, data);
        }
        if (data != nullptr) {
            data += bytes;
        }
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

bool GFXDeviceGLES2::UpdateTexture(u32 name, i32 level, u32 x, u32 y, u32 width, u32 height, const void* pixels,
                                   u32 pixelsFormat) {
    if (name == 0) {
        return false;
    }
    BindTextureUnit0(name);
    GLenum format = 0;
    switch (pixelsFormat) {
        case 1:
            format = GL_RGB;
            break;
        case 3:
            format = GL_RGBA;
            break;
        case 5:
            format = GL_BGRA_EXT;
            break;
        default:
            return false;
    }
    GLApi::Get().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLApi::Get().TexSubImage2D(GL_TEXTURE_2D, level < 0 ? 0 : level, static_cast<GLint>(x), static_cast<GLint>(y),
                               static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, GL_UNSIGNED_BYTE,
                               pixels);
    return true;
}

void GFXDeviceGLES2::DestroyTexture(u32* handle, u32* driverWord0, u32* driverWord1) {
    (void)driverWord0;
    (void)driverWord1;
    if (handle == nullptr || *handle == 0) {
        return;
    }
    const GLuint name = *handle;
    GLApi::Get().DeleteTextures(1, &name);
    RemoveName(&Device->ActiveTextures, name);
    *handle = 0;
}

// [SECTION] Render buffers

bool GFXDeviceGLES2::CreateRenderBuffer(u32* handle, u32 width, u32 height) {
    *handle = 0;
    if (Device->Caps.Framebuffers == 0) {
        return false;
    }
    GLApi& gl = GLApi::Get();
    GLuint name = 0;
    gl.GenRenderbuffers(1, &name);
    if (name == 0) {
        return false;
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, name);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height));
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    *handle = name;
    AddName(&Device->ActiveRenderBuffers, name);
    return true;
}

void GFXDeviceGLES2::DestroyRenderBuffer(u32* handle) {
    if (handle == nullptr || *handle == 0 || Device->Caps.Framebuffers == 0) {
        return;
    }
    const GLuint name = *handle;
    GLApi::Get().DeleteRenderbuffers(1, &name);
    RemoveName(&Device->ActiveRenderBuffers, name);
    *handle = 0;
}

// [SECTION] Buffers

bool GFXDeviceGLES2::CreateBuffer(u32* handle, u32 byteSize, u32 usage, bool index) {
    *handle = 0;
    const GFXCapabilities& caps = Device->Caps;
    if (!Device->IsInitialized()) {
        return false;
    }
    const u8 staticCap = index ? caps.StaticIndexBuffers : caps.StaticVertexBuffers;
    const u8 dynamicCap = index ? caps.DynamicIndexBuffers : caps.DynamicVertexBuffers;
    if ((usage == 0 && staticCap == 0) || (usage == 1 && dynamicCap == 0)) {
        return false;
    }
    GLApi& gl = GLApi::Get();
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    if (name == 0) {
        return false;
    }
    const GLenum target = index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    gl.BindBuffer(target, name);
    gl.BufferData(target, static_cast<GLsizeiptr>(byteSize), nullptr, usage == 1 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    gl.BindBuffer(target, 0);
    *handle = name;
    AddName(index ? &Device->ActiveIndexBuffers : &Device->ActiveVertexBuffers, name);
    return true;
}

bool GFXDeviceGLES2::UpdateBuffer(u32 name, u32 offset, u32 count, const void* data, bool discard, bool index) {
    if (data == nullptr || name == 0) {
        return false;
    }
    GLApi& gl = GLApi::Get();
    const GLenum target = index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    gl.BindBuffer(target, name);
    if (discard) {
        // Orphan the store so that draws still reading it do not stall us.
        GLint size = 0;
        GLint usage = 0;
        gl.GetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        gl.GetBufferParameteriv(target, GL_BUFFER_USAGE, &usage);
        gl.BufferData(target, size, nullptr, static_cast<GLenum>(usage));
    }
    gl.BufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(count), data);
    gl.BindBuffer(target, 0);
    return true;
}

void GFXDeviceGLES2::DestroyBuffer(u32* handle, bool index) {
    if (handle == nullptr || *handle == 0) {
        return;
    }
    const GLuint name = *handle;
    GLApi::Get().DeleteBuffers(1, &name);
    RemoveName(index ? &Device->ActiveIndexBuffers : &Device->ActiveVertexBuffers, name);
    *handle = 0;
}

bool GFXDeviceGLES2::CreateVertexBuffer(u32* handle, u32 byteSize, u32 usage) {
    return CreateBuffer(handle, byteSize, usage, false);
}

bool GFXDeviceGLES2::CreateIndexBuffer(u32* handle, u32 byteSize, u32 usage) {
    return CreateBuffer(handle, byteSize, usage, true);
}

bool GFXDeviceGLES2::UpdateVertexBuffer(u32 name, u32 offset, u32 count, const void* data, bool discard) {
    return UpdateBuffer(name, offset, count, data, discard, false);
}

bool GFXDeviceGLES2::UpdateIndexBuffer(u32 name, u32 offset, u32 count, const void* data, bool discard) {
    return UpdateBuffer(name, offset, count, data, discard, true);
}

void GFXDeviceGLES2::DestroyVertexBuffer(u32* handle) {
    DestroyBuffer(handle, false);
}

void GFXDeviceGLES2::DestroyIndexBuffer(u32* handle) {
    DestroyBuffer(handle, true);
}
