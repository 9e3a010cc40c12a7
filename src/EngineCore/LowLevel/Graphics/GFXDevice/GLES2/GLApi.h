#pragma once

// GLApi: the one table through which the OpenGL ES 2 driver reaches EGL,
// GL and the platform's window layer. The default table calls the real
// libraries; tests install a recorder or a scripted fake with Set.
//
//  [SECTION] EGL
//  [SECTION] GL
//  [SECTION] window layer

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GLApi {
public:
    virtual ~GLApi() = default;

    // The installed table; the real one unless a test set another.
    static GLApi& Get() { return *sCurrent; }
    // Null restores the real table. The table stays owned by the caller.
    static void Set(GLApi* api);
    static GLApi& Real();
    // The real table leaves out GL calls whose effect GL already has (the
    // program in use, texture units and bindings, texture parameters, the
    // uniforms of each program).
    // After GL was called outside this table, or before a frame, this makes
    // it forget what it knew, so every such call goes to GL again.
    static void ForgetState();
    // How many calls the real table has left out since the start, for
    // tests that tell the calls reaching GL from those it skipped.
    static u64 LeftOutCalls();

    // [SECTION] EGL
    // Headless: the surfaceless platform; windowed: the X11 display given.
    virtual EGLDisplay GetDisplay(void* nativeDisplay);
    virtual EGLBoolean Initialize(EGLDisplay display);
    virtual EGLBoolean BindAPI(EGLenum api);
    virtual EGLBoolean GetConfigs(EGLDisplay display, EGLConfig* configs, EGLint size, EGLint* count);
    virtual EGLBoolean GetConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint* value);
    virtual EGLContext CreateContext(EGLDisplay display, EGLConfig config, EGLContext share, const EGLint* attributes);
    virtual EGLSurface CreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                           const EGLint* attributes);
    virtual EGLSurface CreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes);
    virtual EGLBoolean MakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context);
    virtual EGLBoolean SwapInterval(EGLDisplay display, EGLint interval);
    virtual EGLBoolean SwapBuffers(EGLDisplay display, EGLSurface surface);
    virtual EGLBoolean DestroySurface(EGLDisplay display, EGLSurface surface);
    virtual EGLBoolean DestroyContext(EGLDisplay display, EGLContext context);
    virtual EGLBoolean Terminate(EGLDisplay display);
    virtual EGLBoolean ReleaseThread();

    // [SECTION] GL
    virtual void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    virtual void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    virtual void Enable(GLenum capability);
    virtual void Disable(GLenum capability);
    virtual void BlendFunc(GLenum source, GLenum destination);
    virtual void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
    virtual void CullFace(GLenum face);
    virtual void DepthFunc(GLenum function);
    virtual void DepthMask(GLboolean flag);
    virtual void PolygonOffset(GLfloat factor, GLfloat units);
    virtual void StencilMask(GLuint mask);
    virtual void StencilFunc(GLenum function, GLint reference, GLuint mask);
    virtual void StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass);
    virtual void UseProgram(GLuint program);
    virtual void ActiveTexture(GLenum unit);
    virtual void BindTexture(GLenum target, GLuint texture);
    virtual void Uniform1i(GLint location, GLint value);
    virtual void TexParameteri(GLenum target, GLenum name, GLint value);
    virtual void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    virtual void ClearDepthf(GLfloat depth);
    virtual void ClearStencil(GLint stencil);
    virtual void Clear(GLbitfield mask);
    virtual void Flush();
    virtual void Finish();
    virtual void GetIntegerv(GLenum name, GLint* values);
    virtual void GetFloatv(GLenum name, GLfloat* values);
    virtual const GLubyte* GetString(GLenum name);
    virtual void PixelStorei(GLenum name, GLint value);
    virtual void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
    virtual void DeleteShader(GLuint shader);
    // Shaders and programs; the logs are cut to the buffer.
    virtual GLuint CreateShader(GLenum kind);
    virtual void ShaderSource(GLuint shader, const char* text);
    virtual void CompileShader(GLuint shader);
    virtual void GetShaderiv(GLuint shader, GLenum name, GLint* value);
    virtual void GetShaderInfoLog(GLuint shader, GLsizei size, char* log);
    virtual GLuint CreateProgram();
    virtual void AttachShader(GLuint program, GLuint shader);
    virtual void BindAttribLocation(GLuint program, GLuint location, const char* name);
    virtual void LinkProgram(GLuint program);
    virtual void GetProgramiv(GLuint program, GLenum name, GLint* value);
    virtual void GetProgramInfoLog(GLuint program, GLsizei size, char* log);
    virtual GLint GetUniformLocation(GLuint program, const char* name);
    virtual void DeleteProgram(GLuint program);
    // Vertex streams, uniforms and draws.
    virtual void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                     const void* pointer);
    virtual void EnableVertexAttribArray(GLuint index);
    virtual void DisableVertexAttribArray(GLuint index);
    virtual void Uniform4fv(GLint location, GLsizei count, const GLfloat* values);
    virtual void DrawArrays(GLenum mode, GLint first, GLsizei count);
    virtual void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    // Textures, buffers and render buffers.
    virtual void GenTextures(GLsizei count, GLuint* names);
    virtual void DeleteTextures(GLsizei count, const GLuint* names);
    virtual void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels);
    virtual void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                      GLsizei height, GLint border, GLsizei imageSize, const void* data);
    virtual void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels);
    // Copies of the bound framebuffer into the bound texture.
    virtual void CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                                GLsizei height, GLint border);
    virtual void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                                   GLsizei width, GLsizei height);
    virtual void GenBuffers(GLsizei count, GLuint* names);
    virtual void DeleteBuffers(GLsizei count, const GLuint* names);
    virtual void BindBuffer(GLenum target, GLuint buffer);
    virtual void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    virtual void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
    virtual void GetBufferParameteriv(GLenum target, GLenum name, GLint* value);
    virtual void GenRenderbuffers(GLsizei count, GLuint* names);
    virtual void DeleteRenderbuffers(GLsizei count, const GLuint* names);
    virtual void BindRenderbuffer(GLenum target, GLuint renderbuffer);
    virtual void RenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
    // Framebuffers.
    virtual void GenFramebuffers(GLsizei count, GLuint* names);
    virtual void DeleteFramebuffers(GLsizei count, const GLuint* names);
    virtual void BindFramebuffer(GLenum target, GLuint framebuffer);
    virtual void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                      GLint level);
    virtual void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                         GLuint renderbuffer);
    virtual GLenum CheckFramebufferStatus(GLenum target);

    // [SECTION] window layer
    // The platform's screen, navigator and keyboard requests. Handles are
    // the platform's; 0 is none.
    virtual bool ScreenCreateContext(u64* context);
    virtual bool ScreenRequestEvents(u64 context);
    virtual bool NavigatorRequestEvents();
    virtual bool VirtualKeyboardRequestEvents();
    virtual bool NavigatorRotationLock(bool locked);
    virtual bool ScreenCreateWindow(u64* window, u64 context);
    virtual bool ScreenSetWindowFormat(u64 window, i32 format);
    virtual bool ScreenSetWindowUsage(u64 window, i32 usage);
    virtual bool ScreenCreateWindowGroup(u64 window, const char* name);
    virtual bool ScreenGetWindowDisplay(u64 window, u64* display);
    virtual bool ScreenGetDisplaySize(u64 display, i32* size);
    virtual bool ScreenCreateWindowBuffers(u64 window, i32 count);
    virtual bool ScreenDestroyWindow(u64 window);
    virtual bool ScreenStopEvents(u64 context);
    virtual bool ScreenDestroyContext(u64 context);
    // The native display and window behind a screen window: an X11
    // display and window when windowed, null and 0 headless.
    virtual void* NativeDisplay();
    virtual EGLNativeWindowType NativeWindow(u64 window);

private:
    static GLApi* sCurrent;
};

// The real table, but the draws are left out while Draws() says so; every
// other call (uploads, targets, state) still reaches GL. For headless runs
// that read back only some of their frames: a frame left undrawn costs
// the rasteriser nothing, and the frames drawn are the same.
class GLApiSkippingDraws : public GLApi {
public:
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override {
        if (Draws()) {
            GLApi::DrawArrays(mode, first, count);
        }
    }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        if (Draws()) {
            GLApi::DrawElements(mode, count, type, indices);
        }
    }

protected:
    virtual bool Draws() const = 0;
};
