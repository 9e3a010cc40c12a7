#pragma once

// A GLApi that records every call as text ("glViewport(0, 0, 256, 256)"),
// installed while alive. In driver mode each call then goes on to the real
// libraries; in fake mode the calls answer from a script: EGL configs,
// driver texts, integer and float limits, failing steps.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

class GLRecorder : public GLApi {
public:
    enum Mode { kDriver, kFake };

    struct Config {
        EGLint surfaceType;
        EGLint renderableType;
        EGLint depth;
        EGLint red;
        EGLint green;
        EGLint blue;
        EGLint bufferSize;
        EGLint stencil;
    };

    explicit GLRecorder(Mode mode);
    ~GLRecorder() override;
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    const std::vector<std::string>& Calls() const { return mCalls; }
    void Clear() { mCalls.clear(); }
    // Only calls whose text starts with one of the prefixes are kept
    // ("gl" keeps GL, "egl" EGL, "screen"/"navigator"/"virtualkeyboard"
    // the window layer); empty keeps all.
    void KeepOnly(std::vector<std::string> prefixes) { mPrefixes = std::move(prefixes); }
    // In driver mode, leave out the calls the real table did not pass on
    // to GL because GL already had their effect (see GLApi::ForgetState).
    void KeepOnlyCallsReachingGL(bool only) { mOnlyReachingGL = only; }
    // Calls since the last Clear that start with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    // ---- the fake's script ----
    // An 8/8/8/8 config with depth and stencil, for pbuffers and windows.
    static Config GoodConfig();
    std::vector<Config> configs = {GoodConfig()};
    std::map<GLenum, std::string> texts;  // absent: null
    std::map<GLenum, GLint> integers;
    std::map<GLenum, std::pair<GLfloat, GLfloat>> floats;
    i32 displaySize[2] = {256, 256};
    bool windowed = false;
    // Names of calls that fail ("eglInitialize", "screen_create_window"...).
    std::set<std::string> failing;
    // Answers of glGetBufferParameteriv (GL_BUFFER_SIZE, GL_BUFFER_USAGE).
    std::map<GLenum, GLint> bufferParameters;
    // Answer of glCheckFramebufferStatus.
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    // Every vec4 of the last glUniform4fv to each location.
    std::map<GLint, std::vector<GLfloat>> uniforms;
    // Fake uniform locations by name, handed out in order of first query;
    // names listed in absentUniforms answer -1.
    std::map<std::string, GLint> uniformLocations;
    std::set<std::string> absentUniforms;
    // Sources given to glShaderSource by shader name.
    std::map<GLuint, std::string> shaderSources;
    // Filled with this byte by glReadPixels.
    u8 readPixelsByte = 0;

    // [SECTION] EGL
    EGLDisplay GetDisplay(void* nativeDisplay) override;
    EGLBoolean Initialize(EGLDisplay display) override;
    EGLBoolean BindAPI(EGLenum api) override;
    EGLBoolean GetConfigs(EGLDisplay display, EGLConfig* configs, EGLint size, EGLint* count) override;
    EGLBoolean GetConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint* value) override;
    EGLContext CreateContext(EGLDisplay display, EGLConfig config, EGLContext share, const EGLint* attributes) override;
    EGLSurface CreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                   const EGLint* attributes) override;
    EGLSurface CreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes) override;
    EGLBoolean MakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) override;
    EGLBoolean SwapInterval(EGLDisplay display, EGLint interval) override;
    EGLBoolean SwapBuffers(EGLDisplay display, EGLSurface surface) override;
    EGLBoolean DestroySurface(EGLDisplay display, EGLSurface surface) override;
    EGLBoolean DestroyContext(EGLDisplay display, EGLContext context) override;
    EGLBoolean Terminate(EGLDisplay display) override;
    EGLBoolean ReleaseThread() override;

    // [SECTION] GL
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void Enable(GLenum capability) override;
    void Disable(GLenum capability) override;
    void BlendFunc(GLenum source, GLenum destination) override;
    void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override;
    void CullFace(GLenum face) override;
    void DepthFunc(GLenum function) override;
    void DepthMask(GLboolean flag) override;
    void PolygonOffset(GLfloat factor, GLfloat units) override;
    void StencilMask(GLuint mask) override;
    void StencilFunc(GLenum function, GLint reference, GLuint mask) override;
    void StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) override;
    void UseProgram(GLuint program) override;
    void ActiveTexture(GLenum unit) override;
    void BindTexture(GLenum target, GLuint texture) override;
    void Uniform1i(GLint location, GLint value) override;
    void TexParameteri(GLenum target, GLenum name, GLint value) override;
    void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void ClearDepthf(GLfloat depth) override;
    void ClearStencil(GLint stencil) override;
    void Clear(GLbitfield mask) override;
    void Flush() override;
    void Finish() override;
    void GetIntegerv(GLenum name, GLint* values) override;
    void GetFloatv(GLenum name, GLfloat* values) override;
    const GLubyte* GetString(GLenum name) override;
    void PixelStorei(GLenum name, GLint value) override;
    void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) override;
    void DeleteShader(GLuint shader) override;
    GLuint CreateShader(GLenum kind) override;
    void ShaderSource(GLuint shader, const char* text) override;
    void CompileShader(GLuint shader) override;
    void GetShaderiv(GLuint shader, GLenum name, GLint* value) override;
    void GetShaderInfoLog(GLuint shader, GLsizei size, char* log) override;
    GLuint CreateProgram() override;
    void AttachShader(GLuint program, GLuint shader) override;
    void BindAttribLocation(GLuint program, GLuint location, const char* name) override;
    void LinkProgram(GLuint program) override;
    void GetProgramiv(GLuint program, GLenum name, GLint* value) override;
    void GetProgramInfoLog(GLuint program, GLsizei size, char* log) override;
    GLint GetUniformLocation(GLuint program, const char* name) override;
    void DeleteProgram(GLuint program) override;
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override;
    void EnableVertexAttribArray(GLuint index) override;
    void DisableVertexAttribArray(GLuint index) override;
    void Uniform4fv(GLint location, GLsizei count, const GLfloat* values) override;
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override;
    void GenTextures(GLsizei count, GLuint* names) override;
    void DeleteTextures(GLsizei count, const GLuint* names) override;
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels) override;
    void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                              GLint border, GLsizei imageSize, const void* data) override;
    void CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                        GLsizei height, GLint border) override;
    void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                           GLsizei height) override;
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                       GLenum type, const void* pixels) override;
    void GenBuffers(GLsizei count, GLuint* names) override;
    void DeleteBuffers(GLsizei count, const GLuint* names) override;
    void BindBuffer(GLenum target, GLuint buffer) override;
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override;
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override;
    void GetBufferParameteriv(GLenum target, GLenum name, GLint* value) override;
    void GenRenderbuffers(GLsizei count, GLuint* names) override;
    void DeleteRenderbuffers(GLsizei count, const GLuint* names) override;
    void BindRenderbuffer(GLenum target, GLuint renderbuffer) override;
    void RenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) override;
    void GenFramebuffers(GLsizei count, GLuint* names) override;
    void DeleteFramebuffers(GLsizei count, const GLuint* names) override;
    void BindFramebuffer(GLenum target, GLuint framebuffer) override;
    void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                              GLint level) override;
    void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                 GLuint renderbuffer) override;
    GLenum CheckFramebufferStatus(GLenum target) override;

    // [SECTION] window layer
    bool ScreenCreateContext(u64* context) override;
    bool ScreenRequestEvents(u64 context) override;
    bool NavigatorRequestEvents() override;
    bool VirtualKeyboardRequestEvents() override;
    bool NavigatorRotationLock(bool locked) override;
    bool ScreenCreateWindow(u64* window, u64 context) override;
    bool ScreenSetWindowFormat(u64 window, i32 format) override;
    bool ScreenSetWindowUsage(u64 window, i32 usage) override;
    bool ScreenCreateWindowGroup(u64 window, const char* name) override;
    bool ScreenGetWindowDisplay(u64 window, u64* display) override;
    bool ScreenGetDisplaySize(u64 display, i32* size) override;
    bool ScreenCreateWindowBuffers(u64 window, i32 count) override;
    bool ScreenDestroyWindow(u64 window) override;
    bool ScreenStopEvents(u64 context) override;
    bool ScreenDestroyContext(u64 context) override;
    void* NativeDisplay() override;
    EGLNativeWindowType NativeWindow(u64 window) override;

    // The GL name of an enum the driver uses ("GL_BLEND"), else hex.
    static std::string EnumName(GLenum value);

private:
    // True when the call was kept.
    bool Note(const std::string& call);
    // Drops the call just noted when the real table left it out.
    void DropIfLeftOut(bool noted, u64 leftOutBefore);
    bool Fails(const char* name) const { return failing.count(name) != 0; }

    Mode mMode;
    GLuint mNextName = 1;
    std::vector<std::string> mCalls;
    std::vector<std::string> mPrefixes;
    bool mOnlyReachingGL = false;
};
