/*
 * Starts and stops a graphics device for tests that run without a visible window, and shows what
 * textures, index buffers and the window hold by reading pixels back. The fixture keeps one static
 * device for its suite, and SetUp fails a test when that device did not start. ReadTexture and
 * DrawIndexedPoints take the same path: link a tiny program, bind an offscreen target, draw, read
 * the target and delete everything. They and ReplaceGLContext call GL or EGL directly, so a device
 * must already be current, and GLApi is made to forget what it holds once they have changed the
 * state.
 */
#include "support/GLHeadless.h"

#include <dlfcn.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "Platform/PlatformScreen.h"

GFXDevice* HeadlessGLTest::sDevice = nullptr;

void PinGLDriver() {
    // The static makes dlopen run once, on the first call, and RTLD_NODELETE keeps the module
    // mapped whatever closes its handles later.
    static void* module = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)module;
}

bool InitHeadlessDevice(GFXDevice* device, u16 width, u16 height) {
    PinGLDriver();
    // Set before Init, so the display size is in place while the device starts.
    Platform::SetHostDisplaySize(width, height);
    return device != nullptr && device->Init(0, 0, width, height, 0, 1, 0, 1, nullptr, 0, 0, 0);
}

GFXDevice* StartHeadlessDevice(u16 width, u16 height) {
    GFXDevice* device = MEM_NEW(kMemoryTagDebug0, GFXDevice);
    if (!InitHeadlessDevice(device, width, height)) {
        ADD_FAILURE() << "the headless graphics device did not start";
        // Init did not succeed, so the device is freed without Shutdown.
        MEM_DELETE(device);
        return nullptr;
    }
    return device;
}

void StopHeadlessDevice(GFXDevice* device) {
    if (device != nullptr) {
        device->Shutdown();
        MEM_DELETE(device);
    }
}

// Gives false with the image untouched when there is no device, target or buffer; when only the
// read fails, the image is still sized and filled, so the result must be checked.
bool ReadWindow(GFXDevice* device, PNGImage* image) {
    u16 width = 0;
    u16 height = 0;
    if (device == nullptr || device->DefaultRenderTarget == nullptr || !device->GetScreenSize(&width, &height)) {
        return false;
    }
    GFXPixelBuffer* buffer = nullptr;
    if (!GFXPixelBuffer::Create(static_cast<u32>(width) * height, GFXPixelBuffer::kFormatRGBA, &buffer)) {
        if (buffer != nullptr) {
            buffer->Release();
        }
        return false;
    }
    const bool read = device->DefaultRenderTarget->ReadPixels(buffer, 0, 0, width, height);
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<size_t>(width) * height * 4);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (u32 row = 0; row < height; ++row) {
        // Buffer rows run bottom up and image rows top down: at height 256, row 0 takes buffer row
        // 255.
        std::memcpy(&image->rgba[row * stride], buffer->GetData() + (height - 1 - row) * stride, stride);
    }
    buffer->Release();
    return read;
}

void HeadlessGLTest::SetUpTestSuite() {
    sDevice = StartHeadlessDevice(kWidth, kHeight);
}

void HeadlessGLTest::TearDownTestSuite() {
    StopHeadlessDevice(sDevice);
    sDevice = nullptr;
}

void HeadlessGLTest::SetUp() {
    if (sDevice == nullptr) {
        // GTEST_FAIL returns at once, and a fatal failure in SetUp keeps the test body from
        // running.
        GTEST_FAIL() << "no headless device";
    }
    // An earlier test may have called GL directly.
    GLApi::ForgetState();
}

namespace {

GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
    // A shader that did not compile is 0; attaching it does nothing but raise a GL error, and the
    // link then fails, so the link status stands for all three steps.
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect at link time, so this must come before it; both callers feed attribute
    // 0 directly.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    // GL only marks an attached shader for deletion, so it lives until the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

// An RGBA texture of the size as the colour of a new framebuffer, bound,
// with a viewport over it and the state a plain draw needs.
bool BeginTarget(u32 width, u32 height, GLuint* texture, GLuint* framebuffer) {
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // The scissor test and the colour mask also act on glClear, so they are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void EndTarget(u32 width, u32 height, GLuint texture, GLuint framebuffer, std::vector<u8>* rgba) {
    rgba->assign(static_cast<size_t>(width) * height * 4, 0);
    // With an alignment of 8, a row of 3 pixels (12 bytes) would be padded to 16 and the read
    // would overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->data());
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

}  // namespace

bool ReadTexture(u32 name, u32 width, u32 height, std::vector<u8>* rgba) {
    const GLuint program = LinkProgram(
        "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }",
        "precision mediump float; uniform sampler2D t; varying vec2 uv;"
        " void main() { gl_FragColor = texture2D(t, uv); }");
    GLuint texture = 0;
    GLuint framebuffer = 0;
    // BeginTarget is called first so that it runs even when the program is 0; EndTarget then has a
    // target to read and delete.
    const bool ready = BeginTarget(width, height, &texture, &framebuffer) && program != 0;
    if (ready) {
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        glUniform1i(glGetUniformLocation(program, "t"), 0);
        static const GLfloat kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        // With no array buffer bound, the pointer below is a client address rather than an offset.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
    }
    EndTarget(width, height, texture, framebuffer, rgba);
    glDeleteProgram(program);
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    return ready && glGetError() == GL_NO_ERROR;
}

bool DrawIndexedPoints(u32 buffer, u32 count, u32 columns, std::vector<u8>* rgba) {
    const GLuint program =
        LinkProgram("attribute vec2 p; void main() { gl_PointSize = 1.0; gl_Position = vec4(p, 0.0, 1.0); }",
                    "precision mediump float; void main() { gl_FragColor = vec4(1.0); }");
    GLuint texture = 0;
    GLuint framebuffer = 0;
    const bool ready = BeginTarget(columns, 1, &texture, &framebuffer) && program != 0;
    if (ready) {
        std::vector<GLfloat> points;
        for (u32 i = 0; i < columns; ++i) {
            // Centre of column i in clip space: of 4 columns, column 0 gives 0.5 * 2 / 4 - 1 =
            // -0.75 and column 3 gives 0.75.
            points.push_back((static_cast<GLfloat>(i) + 0.5f) * 2.0f / static_cast<GLfloat>(columns) - 1.0f);
            points.push_back(0.0f);
        }
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, points.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        // The null pointer is offset 0 in the bound element buffer.
        glDrawElements(GL_POINTS, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableVertexAttribArray(0);
    }
    EndTarget(columns, 1, texture, framebuffer, rgba);
    glDeleteProgram(program);
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    return ready && glGetError() == GL_NO_ERROR;
}

bool ReplaceGLContext() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr || driver->EglDisplay == nullptr || driver->EglContext == nullptr) {
        return false;
    }
    const EGLDisplay display = driver->EglDisplay;
    const EGLContext old = driver->EglContext;
    EGLint configId = 0;
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The new context takes the old one's config, so it can be made current with the surface that
    // is kept.
    eglQueryContext(display, old, EGL_CONFIG_ID, &configId);
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count != 1) {
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // No share context, so textures, buffers and programs do not carry over.
    const EGLContext fresh = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (fresh == EGL_NO_CONTEXT) {
        return false;
    }
    const EGLSurface surface = driver->EglSurface != nullptr ? driver->EglSurface : EGL_NO_SURFACE;
    // The old context is destroyed only after this succeeds; on failure the driver keeps it and
    // only the new one goes.
    if (eglMakeCurrent(display, surface, surface, fresh) != EGL_TRUE) {
        eglDestroyContext(display, fresh);
        return false;
    }
    eglDestroyContext(display, old);
    driver->EglContext = fresh;
    GLApi::ForgetState();
    return true;
}
