#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "Platform/PlatformScreen.h"
#include "Platform/PlatformWindow.h"

namespace {

// Never destroyed: the kernel is a static of another file, and a kernel
// left running shuts its device down at exit, after this file's statics
// may be gone.
union RealApi {
    GLApi api;
    RealApi() : api() {}
    ~RealApi() {}
} sRealStorage;
GLApi& sReal = sRealStorage.api;

// Mesa's driver module leaves a small block behind when eglTerminate
// unloads it, which LeakSanitizer then reports from an unknown module and
// fails the process. Keeping every loaded "*_dri.so" resident avoids that;
// it costs nothing, as the module would be loaded again at the next
// display anyway.
int PinModule(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0) {
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

GLApi* GLApi::sCurrent = &sReal;

void GLApi::Set(GLApi* api) {
    sCurrent = api != nullptr ? api : &sReal;
}

GLApi& GLApi::Real() {
    return sReal;
}

// [SECTION] EGL

EGLDisplay GLApi::GetDisplay(void* nativeDisplay) {
    using GetPlatformDisplayFunction = EGLDisplay (*)(EGLenum, void*, const EGLint*);
    static const auto getPlatformDisplay =
        reinterpret_cast<GetPlatformDisplayFunction>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    if (nativeDisplay != nullptr) {
        return getPlatformDisplay(EGL_PLATFORM_X11_KHR, nativeDisplay, nullptr);
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLBoolean GLApi::Initialize(EGLDisplay display) {
    const EGLBoolean result = eglInitialize(display, nullptr, nullptr);
    if (result == EGL_TRUE) {
        dl_iterate_phdr(&PinModule, nullptr);
    }
    return result;
}

EGLBoolean GLApi::BindAPI(EGLenum api) {
    return eglBindAPI(api);
}

EGLBoolean GLApi::GetConfigs(EGLDisplay display, EGLConfig* configs, EGLint size, EGLint* count) {
    return eglGetConfigs(display, configs, size, count);
}

EGLBoolean GLApi::GetConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint* value) {
    return eglGetConfigAttrib(display, config, attribute, value);
}

EGLContext GLApi::CreateContext(EGLDisplay display, EGLConfig config, EGLContext share, const EGLint* attributes) {
    return eglCreateContext(display, config, share, attributes);
}

EGLSurface GLApi::CreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                      const EGLint* attributes) {
    return eglCreateWindowSurface(display, config, window, attributes);
}

EGLSurface GLApi::CreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes) {
    return eglCreatePbufferSurface(display, config, attributes);
}

EGLBoolean GLApi::MakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
    return eglMakeCurrent(display, draw, read, context);
}

EGLBoolean GLApi::SwapInterval(EGLDisplay display, EGLint interval) {
    return eglSwapInterval(display, interval);
}

EGLBoolean GLApi::SwapBuffers(EGLDisplay display, EGLSurface surface) {
    return eglSwapBuffers(display, surface);
}

EGLBoolean GLApi::DestroySurface(EGLDisplay display, EGLSurface surface) {
    return eglDestroySurface(display, surface);
}

EGLBoolean GLApi::DestroyContext(EGLDisplay display, EGLContext context) {
    return eglDestroyContext(display, context);
}

EGLBoolean GLApi::Terminate(EGLDisplay display) {
    return eglTerminate(display);
}

EGLBoolean GLApi::ReleaseThread() {
    return eglReleaseThread();
}

// [SECTION] GL

void GLApi::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    glViewport(x, y, width, height);
}

void GLApi::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    glScissor(x, y, width, height);
}

void GLApi::Enable(GLenum capability) {
    glEnable(capability);
}

void GLApi::Disable(GLenum capability) {
    glDisable(capability);
}

void GLApi::BlendFunc(GLenum source, GLenum destination) {
    glBlendFunc(source, destination);
}

void GLApi::ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    glColorMask(red, green, blue, alpha);
}

void GLApi::CullFace(GLenum face) {
    glCullFace(face);
}

void GLApi::DepthFunc(GLenum function) {
    glDepthFunc(function);
}

void GLApi::DepthMask(GLboolean flag) {
    glDepthMask(flag);
}

void GLApi::PolygonOffset(GLfloat factor, GLfloat units) {
    glPolygonOffset(factor, units);
}

void GLApi::StencilMask(GLuint mask) {
    glStencilMask(mask);
}

void GLApi::StencilFunc(GLenum function, GLint reference, GLuint mask) {
    glStencilFunc(function, reference, mask);
}

void GLApi::StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) {
    glStencilOp(fail, depthFail, depthPass);
}

void GLApi::VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* pointer) {
    glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void GLApi::EnableVertexAttribArray(GLuint index) {
    glEnableVertexAttribArray(index);
}

void GLApi::DisableVertexAttribArray(GLuint index) {
    glDisableVertexAttribArray(index);
}

void GLApi::Uniform4fv(GLint location, GLsizei count, const GLfloat* values) {
    glUniform4fv(location, count, values);
}

void GLApi::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
}

void GLApi::DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    glDrawElements(mode, count, type, indices);
}

void GLApi::UseProgram(GLuint program) {
    glUseProgram(program);
}

void GLApi::ActiveTexture(GLenum unit) {
    glActiveTexture(unit);
}

void GLApi::BindTexture(GLenum target, GLuint texture) {
    glBindTexture(target, texture);
}

void GLApi::Uniform1i(GLint location, GLint value) {
    glUniform1i(location, value);
}

void GLApi::TexParameteri(GLenum target, GLenum name, GLint value) {
    glTexParameteri(target, name, value);
}

void GLApi::ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    glClearColor(red, green, blue, alpha);
}

void GLApi::ClearDepthf(GLfloat depth) {
    glClearDepthf(depth);
}

void GLApi::ClearStencil(GLint stencil) {
    glClearStencil(stencil);
}

void GLApi::Clear(GLbitfield mask) {
    glClear(mask);
}

void GLApi::Flush() {
    glFlush();
}

void GLApi::Finish() {
    glFinish();
}

void GLApi::GetIntegerv(GLenum name, GLint* values) {
    glGetIntegerv(name, values);
}

void GLApi::GetFloatv(GLenum name, GLfloat* values) {
    glGetFloatv(name, values);
}

const GLubyte* GLApi::GetString(GLenum name) {
    return glGetString(name);
}

void GLApi::PixelStorei(GLenum name, GLint value) {
    glPixelStorei(name, value);
}

void GLApi::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    glReadPixels(x, y, width, height, format, type, pixels);
}

void GLApi::DeleteShader(GLuint shader) {
    glDeleteShader(shader);
}

GLuint GLApi::CreateShader(GLenum kind) {
    return glCreateShader(kind);
}

void GLApi::ShaderSource(GLuint shader, const char* text) {
    glShaderSource(shader, 1, &text, nullptr);
}

void GLApi::CompileShader(GLuint shader) {
    glCompileShader(shader);
}

void GLApi::GetShaderiv(GLuint shader, GLenum name, GLint* value) {
    glGetShaderiv(shader, name, value);
}

void GLApi::GetShaderInfoLog(GLuint shader, GLsizei size, char* log) {
    glGetShaderInfoLog(shader, size, nullptr, log);
}

GLuint GLApi::CreateProgram() {
    return glCreateProgram();
}

void GLApi::AttachShader(GLuint program, GLuint shader) {
    glAttachShader(program, shader);
}

void GLApi::BindAttribLocation(GLuint program, GLuint location, const char* name) {
    glBindAttribLocation(program, location, name);
}

void GLApi::LinkProgram(GLuint program) {
    glLinkProgram(program);
}

void GLApi::GetProgramiv(GLuint program, GLenum name, GLint* value) {
    glGetProgramiv(program, name, value);
}

void GLApi::GetProgramInfoLog(GLuint program, GLsizei size, char* log) {
    glGetProgramInfoLog(program, size, nullptr, log);
}

GLint GLApi::GetUniformLocation(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

void GLApi::DeleteProgram(GLuint program) {
    glDeleteProgram(program);
}

void GLApi::GenTextures(GLsizei count, GLuint* names) {
    glGenTextures(count, names);
}

void GLApi::DeleteTextures(GLsizei count, const GLuint* names) {
    glDeleteTextures(count, names);
}

void GLApi::TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                       GLenum format, GLenum type, const void* pixels) {
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GLApi::CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                                 GLint border, GLsizei imageSize, const void* data) {
    glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
}

void GLApi::TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, const void* pixels) {
    glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void GLApi::CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                           GLsizei height, GLint border) {
    glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
}

void GLApi::CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                              GLsizei width, GLsizei height) {
    glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}

void GLApi::GenBuffers(GLsizei count, GLuint* names) {
    glGenBuffers(count, names);
}

void GLApi::DeleteBuffers(GLsizei count, const GLuint* names) {
    glDeleteBuffers(count, names);
}

void GLApi::BindBuffer(GLenum target, GLuint buffer) {
    glBindBuffer(target, buffer);
}

void GLApi::BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    glBufferData(target, size, data, usage);
}

void GLApi::BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    glBufferSubData(target, offset, size, data);
}

void GLApi::GetBufferParameteriv(GLenum target, GLenum name, GLint* value) {
    glGetBufferParameteriv(target, name, value);
}

void GLApi::GenRenderbuffers(GLsizei count, GLuint* names) {
    glGenRenderbuffers(count, names);
}

void GLApi::DeleteRenderbuffers(GLsizei count, const GLuint* names) {
    glDeleteRenderbuffers(count, names);
}

void GLApi::BindRenderbuffer(GLenum target, GLuint renderbuffer) {
    glBindRenderbuffer(target, renderbuffer);
}

void GLApi::RenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) {
    glRenderbufferStorage(target, internalFormat, width, height);
}

void GLApi::GenFramebuffers(GLsizei count, GLuint* names) {
    glGenFramebuffers(count, names);
}

void GLApi::DeleteFramebuffers(GLsizei count, const GLuint* names) {
    glDeleteFramebuffers(count, names);
}

void GLApi::BindFramebuffer(GLenum target, GLuint framebuffer) {
    glBindFramebuffer(target, framebuffer);
}

void GLApi::FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                 GLint level) {
    glFramebufferTexture2D(target, attachment, textureTarget, texture, level);
}

void GLApi::FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                    GLuint renderbuffer) {
    glFramebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
}

GLenum GLApi::CheckFramebufferStatus(GLenum target) {
    return glCheckFramebufferStatus(target);
}

// [SECTION] window layer

bool GLApi::ScreenCreateContext(u64* context) {
    *context = Platform::CreateScreenContext();
    return *context != 0;
}

bool GLApi::ScreenRequestEvents(u64 context) {
    return Platform::RequestScreenEvents(context);
}

bool GLApi::NavigatorRequestEvents() {
    return Platform::RequestNavigatorEvents();
}

bool GLApi::VirtualKeyboardRequestEvents() {
    return Platform::RequestVirtualKeyboardEvents();
}

bool GLApi::NavigatorRotationLock(bool locked) {
    return Platform::LockNavigatorRotation(locked);
}

bool GLApi::ScreenCreateWindow(u64* window, u64 context) {
    *window = Platform::CreateScreenWindow(context);
    return *window != 0;
}

bool GLApi::ScreenSetWindowFormat(u64 window, i32 format) {
    return Platform::SetWindowFormat(window, format);
}

bool GLApi::ScreenSetWindowUsage(u64 window, i32 usage) {
    return Platform::SetWindowUsage(window, usage);
}

bool GLApi::ScreenCreateWindowGroup(u64 window, const char* name) {
    return Platform::CreateWindowGroup(window, name);
}

bool GLApi::ScreenGetWindowDisplay(u64 window, u64* display) {
    return Platform::GetWindowDisplay(window, display);
}

bool GLApi::ScreenGetDisplaySize(u64 display, i32* size) {
    return Platform::GetDisplayPixelSize(display, &size[0], &size[1]);
}

bool GLApi::ScreenCreateWindowBuffers(u64 window, i32 count) {
    return Platform::CreateWindowBuffers(window, count);
}

bool GLApi::ScreenDestroyWindow(u64 window) {
    Platform::DestroyWindow(window);
    return true;
}

bool GLApi::ScreenStopEvents(u64 context) {
    return Platform::StopScreenEvents(context);
}

bool GLApi::ScreenDestroyContext(u64 context) {
    Platform::DestroyScreenContext(context);
    return true;
}

void* GLApi::NativeDisplay() {
    return Platform::GetX11NativeDisplay();
}

EGLNativeWindowType GLApi::NativeWindow(u64 window) {
    (void)window;
    return static_cast<EGLNativeWindowType>(Platform::GetX11NativeWindow());
}
