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

// [SECTION] state cache
// The device sets every texture unit's binding and parameters, its program
// and its uniforms again at each commit; each such call costs the driver a
// lookup even when nothing changes. The real table remembers what it last
// gave GL and leaves out calls whose effect GL already has: the program in
// use, the active unit, the 2D and cube texture of each unit, a few
// parameters of each texture object, and the single-vector and integer
// uniforms of recently used programs. It assumes the calls succeed (the
// device makes no failing ones) and that GL calls come from one thread.
// Anything it cannot see (another context, GL called directly) is covered
// by GLApi::ForgetState.
constexpr u32 kCachedUnits = 32;
constexpr u32 kCachedTextures = 4096;
constexpr u32 kTargetCount = 2;
constexpr u32 kParameterCount = 5;
// Uniform values by location for this many programs at once, each in the
// slot of its name modulo the count.
constexpr u32 kCachedPrograms = 64;
constexpr u32 kCachedLocations = 128;

struct TextureEntry {
    u32 generation;  // the entry holds only if it equals sCache.generation
    GLenum target;   // 0: not bound yet
    u32 known;       // a bit per parameter
    GLint values[kParameterCount];
};

struct StateCache {
    bool programKnown;
    GLuint program;
    bool unitKnown;  // the unit callers last made active
    u32 unit;
    bool issuedKnown;  // the unit GL has active
    u32 issued;
    u32 boundKnown[kTargetCount];  // a bit per unit
    GLuint bound[kTargetCount][kCachedUnits];
    u32 generation;
    TextureEntry textures[kCachedTextures];
};

StateCache sCache = {false, 0, false, 0, false, 0, {0, 0}, {}, 1, {}};

// A uniform's last value. It holds only if its stamp is not older than
// the last time all uniforms or its program's were forgotten.
struct UniformEntry {
    u64 stamp;
    u32 kind;  // kUniformVector or kUniformInteger
    u32 bits[4];
};
constexpr u32 kUniformVector = 1;
constexpr u32 kUniformInteger = 2;

struct ProgramUniforms {
    GLuint program;
    u64 forgotten;
    UniformEntry entries[kCachedLocations];
};

struct UniformCache {
    u64 stamp;      // counts every forgetting; entries take the current one
    u64 forgotten;  // stamp of the last ForgetState
    ProgramUniforms programs[kCachedPrograms];
};

UniformCache sUniforms = {1, 1, {}};
// Calls of any kind left out so far.
u64 sLeftOut = 0;

// The entry of a location of the program in use; null when the program is
// unknown or the location is beyond the table. A slot taken over by
// another program forgets what it held.
UniformEntry* Uniform(GLint location) {
    if (!sCache.programKnown || sCache.program == 0 || location < 0 ||
        location >= static_cast<GLint>(kCachedLocations)) {
        return nullptr;
    }
    ProgramUniforms& slot = sUniforms.programs[sCache.program % kCachedPrograms];
    if (slot.program != sCache.program) {
        slot.program = sCache.program;
        slot.forgotten = ++sUniforms.stamp;
    }
    return &slot.entries[location];
}

// Whether GL already has these bits at the location; when not, they are
// remembered as what GL will have after the call.
bool UniformKnown(GLint location, u32 kind, const void* bits) {
    UniformEntry* entry = Uniform(location);
    if (entry == nullptr) {
        if (!sCache.programKnown) {
            // Some program's uniform changes, which one is unknown.
            sUniforms.forgotten = ++sUniforms.stamp;
        }
        return false;
    }
    const ProgramUniforms& slot = sUniforms.programs[sCache.program % kCachedPrograms];
    const size_t size = kind == kUniformVector ? sizeof(entry->bits) : sizeof(entry->bits[0]);
    if (entry->stamp >= sUniforms.forgotten && entry->stamp >= slot.forgotten && entry->kind == kind &&
        std::memcmp(entry->bits, bits, size) == 0) {
        ++sLeftOut;
        return true;
    }
    entry->stamp = sUniforms.stamp;
    entry->kind = kind;
    std::memcpy(entry->bits, bits, size);
    return false;
}

// Locations the program in use changed in a way not remembered (arrays).
void ForgetUniforms(GLint location, GLsizei count) {
    for (GLsizei i = 0; i < count; ++i) {
        UniformEntry* entry = Uniform(location + i);
        if (entry == nullptr) {
            if (!sCache.programKnown) {
                sUniforms.forgotten = ++sUniforms.stamp;
            }
            return;
        }
        entry->stamp = 0;
    }
}

// A program linked, made or deleted: its uniforms have new locations and
// values, and a name handed out again is another program.
void ForgetProgramUniforms(GLuint program) {
    ProgramUniforms& slot = sUniforms.programs[program % kCachedPrograms];
    if (slot.program == program) {
        slot.forgotten = ++sUniforms.stamp;
    }
}

i32 TargetIndex(GLenum target) {
    if (target == GL_TEXTURE_2D) {
        return 0;
    }
    return target == GL_TEXTURE_CUBE_MAP ? 1 : -1;
}

i32 ParameterIndex(GLenum name) {
    switch (name) {
        case GL_TEXTURE_MIN_FILTER:
            return 0;
        case GL_TEXTURE_MAG_FILTER:
            return 1;
        case GL_TEXTURE_WRAP_S:
            return 2;
        case GL_TEXTURE_WRAP_T:
            return 3;
        case GL_TEXTURE_MAX_ANISOTROPY_EXT:
            return 4;
        default:
            return -1;
    }
}

// The entry of a texture name, emptied first if it is stale; null for the
// default texture and names beyond the table.
TextureEntry* Entry(GLuint texture) {
    if (texture == 0 || texture >= kCachedTextures) {
        return nullptr;
    }
    TextureEntry& entry = sCache.textures[texture];
    if (entry.generation != sCache.generation) {
        entry.generation = sCache.generation;
        entry.target = 0;
        entry.known = 0;
    }
    return &entry;
}

void ForgetTexture(GLuint texture) {
    if (texture != 0 && texture < kCachedTextures) {
        sCache.textures[texture].generation = 0;
    }
    // GL unbinds a deleted texture; the units it was on are unknown now.
    for (u32 t = 0; t < kTargetCount; ++t) {
        for (u32 u = 0; u < kCachedUnits; ++u) {
            if (sCache.bound[t][u] == texture) {
                sCache.boundKnown[t] &= ~(1u << u);
            }
        }
    }
}

// The texture bound to the active unit at the target, if known.
bool BoundTexture(i32 target, GLuint* texture) {
    if (target < 0 || !sCache.unitKnown || (sCache.boundKnown[target] & (1u << sCache.unit)) == 0) {
        return false;
    }
    *texture = sCache.bound[target][sCache.unit];
    return true;
}

// The device makes each texture unit active in turn at every commit, to
// bind it, and unit 0 active at the end. Any unit but 0 is therefore made
// active in GL only when a call that acts on the active unit reaches GL;
// unit 0 is made active at once, so GL's active unit after a commit stays
// what direct GL callers expect.
void IssueActiveUnit() {
    if (sCache.unitKnown && !(sCache.issuedKnown && sCache.issued == sCache.unit)) {
        glActiveTexture(GL_TEXTURE0 + sCache.unit);
        sCache.issuedKnown = true;
        sCache.issued = sCache.unit;
    }
}

void ForgetTextureParameters() {
    ++sCache.generation;
    if (sCache.generation == 0) {
        // Wrapped: no old entry may match again.
        for (TextureEntry& entry : sCache.textures) {
            entry.generation = 0;
        }
        sCache.generation = 1;
    }
}

}  // namespace

void GLApi::ForgetState() {
    sUniforms.forgotten = ++sUniforms.stamp;
    sCache.programKnown = false;
    sCache.unitKnown = false;
    sCache.issuedKnown = false;
    sCache.boundKnown[0] = 0;
    sCache.boundKnown[1] = 0;
    ForgetTextureParameters();
}

u64 GLApi::LeftOutCalls() {
    return sLeftOut;
}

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
    const EGLContext context = eglCreateContext(display, config, share, attributes);
    ForgetState();
    return context;
}

EGLSurface GLApi::CreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                      const EGLint* attributes) {
    return eglCreateWindowSurface(display, config, window, attributes);
}

EGLSurface GLApi::CreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes) {
    return eglCreatePbufferSurface(display, config, attributes);
}

EGLBoolean GLApi::MakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
    const EGLBoolean result = eglMakeCurrent(display, draw, read, context);
    ForgetState();
    return result;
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
    const EGLBoolean result = eglDestroyContext(display, context);
    ForgetState();
    return result;
}

EGLBoolean GLApi::Terminate(EGLDisplay display) {
    const EGLBoolean result = eglTerminate(display);
    ForgetState();
    return result;
}

EGLBoolean GLApi::ReleaseThread() {
    const EGLBoolean result = eglReleaseThread();
    ForgetState();
    return result;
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
    if (count == 1 && UniformKnown(location, kUniformVector, values)) {
        return;
    }
    glUniform4fv(location, count, values);
    if (count > 1) {
        ForgetUniforms(location, count);
    }
}

void GLApi::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
}

void GLApi::DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    glDrawElements(mode, count, type, indices);
}

void GLApi::UseProgram(GLuint program) {
    if (sCache.programKnown && sCache.program == program) {
        ++sLeftOut;
        return;
    }
    glUseProgram(program);
    sCache.programKnown = true;
    sCache.program = program;
}

void GLApi::ActiveTexture(GLenum unit) {
    const u32 index = unit - GL_TEXTURE0;
    if (index != 0 && index < kCachedUnits) {
        sCache.unitKnown = true;
        sCache.unit = index;
        ++sLeftOut;  // issued when needed
        return;
    }
    sCache.unitKnown = index < kCachedUnits;
    sCache.unit = index;
    if (sCache.issuedKnown && sCache.issued == index) {
        ++sLeftOut;
        return;
    }
    glActiveTexture(unit);
    sCache.issuedKnown = sCache.unitKnown;
    sCache.issued = index;
}

void GLApi::BindTexture(GLenum target, GLuint texture) {
    const i32 t = TargetIndex(target);
    GLuint bound = 0;
    if (BoundTexture(t, &bound) && bound == texture) {
        ++sLeftOut;
        return;
    }
    IssueActiveUnit();
    glBindTexture(target, texture);
    if (t < 0) {
        return;
    }
    if (!sCache.unitKnown) {
        sCache.boundKnown[t] = 0;
        return;
    }
    TextureEntry* entry = Entry(texture);
    if (entry != nullptr && entry->target != 0 && entry->target != target) {
        // GL refuses a name made for the other target.
        sCache.boundKnown[t] &= ~(1u << sCache.unit);
        return;
    }
    if (entry != nullptr) {
        entry->target = target;
    }
    sCache.bound[t][sCache.unit] = texture;
    sCache.boundKnown[t] |= 1u << sCache.unit;
}

void GLApi::Uniform1i(GLint location, GLint value) {
    if (UniformKnown(location, kUniformInteger, &value)) {
        return;
    }
    glUniform1i(location, value);
}

void GLApi::TexParameteri(GLenum target, GLenum name, GLint value) {
    const i32 t = TargetIndex(target);
    const i32 p = ParameterIndex(name);
    GLuint texture = 0;
    if (p < 0 || !BoundTexture(t, &texture)) {
        IssueActiveUnit();
        glTexParameteri(target, name, value);
        if (p >= 0 && t >= 0) {
            // Some texture changed, which one is unknown.
            ForgetTextureParameters();
        }
        return;
    }
    TextureEntry* entry = Entry(texture);
    const u32 bit = 1u << static_cast<u32>(p);
    if (entry != nullptr && (entry->known & bit) != 0 && entry->values[p] == value) {
        ++sLeftOut;
        return;
    }
    IssueActiveUnit();
    glTexParameteri(target, name, value);
    if (entry != nullptr) {
        entry->known |= bit;
        entry->values[p] = value;
    }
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
    IssueActiveUnit();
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
    const GLuint program = glCreateProgram();
    ForgetProgramUniforms(program);
    if (sCache.program == program) {
        sCache.programKnown = false;
    }
    return program;
}

void GLApi::AttachShader(GLuint program, GLuint shader) {
    glAttachShader(program, shader);
}

void GLApi::BindAttribLocation(GLuint program, GLuint location, const char* name) {
    glBindAttribLocation(program, location, name);
}

void GLApi::LinkProgram(GLuint program) {
    glLinkProgram(program);
    ForgetProgramUniforms(program);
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
    ForgetProgramUniforms(program);
    if (sCache.program == program) {
        sCache.programKnown = false;
    }
}

void GLApi::GenTextures(GLsizei count, GLuint* names) {
    glGenTextures(count, names);
    // A name freed behind our back may come back.
    for (GLsizei i = 0; i < count; ++i) {
        ForgetTexture(names[i]);
    }
}

void GLApi::DeleteTextures(GLsizei count, const GLuint* names) {
    glDeleteTextures(count, names);
    for (GLsizei i = 0; i < count; ++i) {
        ForgetTexture(names[i]);
    }
}

void GLApi::TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                       GLenum format, GLenum type, const void* pixels) {
    IssueActiveUnit();
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GLApi::CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                                 GLint border, GLsizei imageSize, const void* data) {
    IssueActiveUnit();
    glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
}

void GLApi::TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, const void* pixels) {
    IssueActiveUnit();
    glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void GLApi::CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                           GLsizei height, GLint border) {
    IssueActiveUnit();
    glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
}

void GLApi::CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                              GLsizei width, GLsizei height) {
    IssueActiveUnit();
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
