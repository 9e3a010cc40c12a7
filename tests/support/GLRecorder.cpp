/*
 * Stands in for GLApi and keeps a text log of the GL, EGL and window calls that pass through it. A
 * logged call is formatted and offered to Note; in driver mode it is also forwarded to the GLApi
 * base class, and otherwise it is answered from tables that the constructor fills. Prefixes thin
 * out the log but never stop a call. Calls that create names run before they are noted, because
 * their text carries the new name. The recorder installs itself when built and uninstalls itself
 * when destroyed, so its lifetime bounds what is recorded.
 */
#include "support/GLRecorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The attribute has the compiler check the arguments against the format. It stands on a
// declaration of its own because GCC does not take it in this place on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 511 characters is cut without notice, since vsnprintf stays inside the buffer
// and ends it with a null. Parts that are already std::string are joined outside with + instead of
// going through here.
std::string Format(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}

// Any non-zero value reads as true, so 1 and 2 give the same text.
const char* B(GLboolean value) {
    return value != GL_FALSE ? "true" : "false";
}

// Fake handles.
EGLDisplay const kDisplay = reinterpret_cast<EGLDisplay>(0x10);
// Non-null, so that a caller can tell them from EGL_NO_CONTEXT and the like, and different from
// each other. In fake mode nothing in the recorder dereferences them.
EGLContext const kContext = reinterpret_cast<EGLContext>(0x20);
EGLSurface const kSurface = reinterpret_cast<EGLSurface>(0x30);

}  // namespace

// Fills the tables before installing the recorder, so that the first call to arrive already finds
// its answers. The methods here read these tables in fake mode only; in driver mode the same
// queries go to the base class. A test can change an entry afterwards to act as other hardware.
GLRecorder::GLRecorder(Mode mode) : mMode(mode) {
    texts[GL_VENDOR] = "Mesa/X.org";
    texts[GL_RENDERER] = "fake renderer";
    texts[GL_VERSION] = "OpenGL ES 2.0 fake";
    texts[GL_SHADING_LANGUAGE_VERSION] = "OpenGL ES GLSL ES 1.00";
    // One string with spaces between the names, which is the form glGetString has in ES 2.0.
    texts[GL_EXTENSIONS] = "GL_EXT_texture_filter_anisotropic GL_OES_depth_texture";
    integers[GL_RED_BITS] = 8;
    integers[GL_GREEN_BITS] = 8;
    integers[GL_BLUE_BITS] = 8;
    integers[GL_ALPHA_BITS] = 8;
    integers[GL_DEPTH_BITS] = 24;
    // Written out for the reader: GetIntegerv would give 0 for a name that is not in the table as
    // well.
    integers[GL_STENCIL_BITS] = 0;
    integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 16;
    integers[GL_MAX_TEXTURE_SIZE] = 4096;
    integers[GL_MAX_VERTEX_UNIFORM_VECTORS] = 256;
    integers[GL_MAX_FRAGMENT_UNIFORM_VECTORS] = 224;
    integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    integers[GL_MAX_VARYING_VECTORS] = 15;
    floats[GL_ALIASED_LINE_WIDTH_RANGE] = {1.0f, 8.0f};
    floats[GL_ALIASED_POINT_SIZE_RANGE] = {1.0f, 64.0f};
    // The second number is a filler, as GetFloatv hands it out only for the two range queries
    // above.
    floats[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = {4.0f, 0.0f};
    GLApi::Set(this);
}

// Installs null, not whatever was installed before. Recorders therefore do not nest: when an inner
// one ends, an outer one that is still alive no longer receives calls.
GLRecorder::~GLRecorder() {
    GLApi::Set(nullptr);
}

// Carries both the window and the pbuffer bit, so it suits either kind of surface. The values are
// positional and must follow the order of Config's members.
GLRecorder::Config GLRecorder::GoodConfig() {
    return Config{EGL_WINDOW_BIT | EGL_PBUFFER_BIT, EGL_OPENGL_ES2_BIT, 24, 8, 8, 8, 32, 8};
}

// Adds the call to the log unless prefixes are set and none of them fits; an empty prefix list
// keeps everything. The result says whether an entry was added. DropIfLeftOut needs it, because
// after a filtered call the last entry belongs to some earlier call and must not be popped.
bool GLRecorder::Note(const std::string& call) {
    if (!mPrefixes.empty()) {
        bool kept = false;
        for (const std::string& prefix : mPrefixes) {
            // Comparing only the prefix's length makes this a starts-with test: "glBind" keeps
            // "glBindTexture(GL_TEXTURE_2D, 3)" and rejects "glFlush". A call shorter than the
            // prefix does not match.
            kept = kept || call.compare(0, prefix.size(), prefix) == 0;
        }
        if (!kept) {
            return false;
        }
    }
    mCalls.push_back(call);
    return true;
}

// Takes back an entry for a call that the base class left out. The caller reads LeftOutCalls
// before forwarding, and a different count now is taken to mean that this call was skipped: 7
// before and 8 after pops the line. It removes the last entry, so nothing else may be noted
// between the caller's Note and this.
void GLRecorder::DropIfLeftOut(bool noted, u64 leftOutBefore) {
    if (noted && mOnlyReachingGL && GLApi::LeftOutCalls() != leftOutBefore) {
        mCalls.pop_back();
    }
}

// Returns copies in call order and leaves the log alone, so it can be asked repeatedly. An empty
// prefix returns the whole log, and calls that Note filtered out are not found here.
std::vector<std::string> GLRecorder::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : mCalls) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(call);
        }
    }
    return out;
}

// Looks a value up by linear search and falls back to hex, so an unlisted enum still gives stable
// text instead of failing. GL_FLOAT, for one, is not in the table and would come out as 0x1406.
std::string GLRecorder::EnumName(GLenum value) {
    struct Name {
        GLenum value;
        const char* name;
    };
    // Adding an entry changes that enum's logged text from hex to its name, so expected logs that
    // hold the hex form have to change with it.
    static constexpr Name kNames[] = {
        {GL_BLEND, "GL_BLEND"},
        {GL_CULL_FACE, "GL_CULL_FACE"},
        {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
        {GL_SCISSOR_TEST, "GL_SCISSOR_TEST"},
        {GL_STENCIL_TEST, "GL_STENCIL_TEST"},
        {GL_POLYGON_OFFSET_FILL, "GL_POLYGON_OFFSET_FILL"},
        {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
        {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
        {GL_SRC_COLOR, "GL_SRC_COLOR"},
        {GL_ONE_MINUS_SRC_COLOR, "GL_ONE_MINUS_SRC_COLOR"},
        {GL_DST_COLOR, "GL_DST_COLOR"},
        {GL_FRONT, "GL_FRONT"},
        {GL_BACK, "GL_BACK"},
        {GL_LESS, "GL_LESS"},
        {GL_LEQUAL, "GL_LEQUAL"},
        {GL_GREATER, "GL_GREATER"},
        {GL_GEQUAL, "GL_GEQUAL"},
        {GL_NEVER, "GL_NEVER"},
        {GL_ALWAYS, "GL_ALWAYS"},
        {GL_EQUAL, "GL_EQUAL"},
        {GL_NOTEQUAL, "GL_NOTEQUAL"},
        {GL_KEEP, "GL_KEEP"},
        {GL_REPLACE, "GL_REPLACE"},
        {GL_INCR, "GL_INCR"},
        {GL_DECR, "GL_DECR"},
        {GL_INVERT, "GL_INVERT"},
        {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
        {GL_TEXTURE0, "GL_TEXTURE0"},
        {GL_TEXTURE1, "GL_TEXTURE1"},
        {GL_TEXTURE2, "GL_TEXTURE2"},
        {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
        {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
        {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
        {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
        {GL_REPEAT, "GL_REPEAT"},
        {GL_CLAMP_TO_EDGE, "GL_CLAMP_TO_EDGE"},
        {GL_MIRRORED_REPEAT, "GL_MIRRORED_REPEAT"},
        {GL_NEAREST, "GL_NEAREST"},
        {GL_LINEAR, "GL_LINEAR"},
        {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
        {GL_TEXTURE_MAX_ANISOTROPY_EXT, "GL_TEXTURE_MAX_ANISOTROPY_EXT"},
        {GL_PACK_ALIGNMENT, "GL_PACK_ALIGNMENT"},
        {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT"},
        {GL_RGBA, "GL_RGBA"},
        {GL_RGB, "GL_RGB"},
        {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
        {GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST"},
        {GL_BGRA_EXT, "GL_BGRA_EXT"},
        {GL_UNSIGNED_SHORT, "GL_UNSIGNED_SHORT"},
        {GL_UNSIGNED_SHORT_5_6_5, "GL_UNSIGNED_SHORT_5_6_5"},
        {GL_UNSIGNED_SHORT_4_4_4_4, "GL_UNSIGNED_SHORT_4_4_4_4"},
        {GL_DEPTH_COMPONENT, "GL_DEPTH_COMPONENT"},
        {GL_DEPTH_STENCIL_OES, "GL_DEPTH_STENCIL_OES"},
        {GL_UNSIGNED_INT_24_8_OES, "GL_UNSIGNED_INT_24_8_OES"},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, "GL_COMPRESSED_RGB_S3TC_DXT1_EXT"},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT"},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT"},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, "GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG"},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, "GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG"},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, "GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG"},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, "GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG"},
        {GL_ETC1_RGB8_OES, "GL_ETC1_RGB8_OES"},
        {GL_ARRAY_BUFFER, "GL_ARRAY_BUFFER"},
        {GL_ELEMENT_ARRAY_BUFFER, "GL_ELEMENT_ARRAY_BUFFER"},
        {GL_STATIC_DRAW, "GL_STATIC_DRAW"},
        {GL_STREAM_DRAW, "GL_STREAM_DRAW"},
        {GL_DYNAMIC_DRAW, "GL_DYNAMIC_DRAW"},
        {GL_BUFFER_SIZE, "GL_BUFFER_SIZE"},
        {GL_BUFFER_USAGE, "GL_BUFFER_USAGE"},
        {GL_RENDERBUFFER, "GL_RENDERBUFFER"},
        {GL_FRAMEBUFFER, "GL_FRAMEBUFFER"},
        {GL_COLOR_ATTACHMENT0, "GL_COLOR_ATTACHMENT0"},
        {GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT"},
        {GL_DEPTH_COMPONENT16, "GL_DEPTH_COMPONENT16"},
    };
    // The numbers 0 and 1 are shared by several enums, GL_POINTS and GL_LINES among them. Here the
    // blend factor names win, which is why draw modes are named by ModeName.
    if (value == GL_ZERO) {
        return "GL_ZERO";
    }
    if (value == GL_ONE) {
        return "GL_ONE";
    }
    for (const Name& name : kNames) {
        if (name.value == value) {
            return name.name;
        }
    }
    return Format("0x%X", value);
}

// [SECTION] EGL

EGLDisplay GLRecorder::GetDisplay(void* nativeDisplay) {
    // The text depends only on whether a native display was passed, so the log tells the windowed
    // start from the surfaceless one.
    Note(nativeDisplay != nullptr ? "eglGetPlatformDisplayEXT(x11)" : "eglGetPlatformDisplayEXT(surfaceless)");
    if (mMode == kDriver) {
        return GLApi::GetDisplay(nativeDisplay);
    }
    // The name that makes this fail is eglGetDisplay, which differs from the logged text.
    return Fails("eglGetDisplay") ? EGL_NO_DISPLAY : kDisplay;
}

EGLBoolean GLRecorder::Initialize(EGLDisplay display) {
    Note("eglInitialize");
    if (mMode == kDriver) {
        return GLApi::Initialize(display);
    }
    return Fails("eglInitialize") ? EGL_FALSE : EGL_TRUE;
}

EGLBoolean GLRecorder::BindAPI(EGLenum api) {
    Note("eglBindAPI");
    if (mMode == kDriver) {
        return GLApi::BindAPI(api);
    }
    return Fails("eglBindAPI") ? EGL_FALSE : EGL_TRUE;
}

EGLBoolean GLRecorder::GetConfigs(EGLDisplay display, EGLConfig* out, EGLint size, EGLint* count) {
    // A null array is EGL's way of asking only for the number of configs, and it is logged apart
    // from the call that fetches them.
    Note(out == nullptr ? "eglGetConfigs(count)" : "eglGetConfigs");
    if (mMode == kDriver) {
        return GLApi::GetConfigs(display, out, size, count);
    }
    // Checked before both branches, so a failure hits the count query as well as the listing, and
    // count is left unwritten.
    if (Fails("eglGetConfigs")) {
        return EGL_FALSE;
    }
    const EGLint total = static_cast<EGLint>(configs.size());
    if (out == nullptr) {
        *count = total;
        return EGL_TRUE;
    }
    // Writes no more handles than the caller has room for: with 3 configs and a size of 2, two are
    // written and count becomes 2.
    const EGLint listed = size < total ? size : total;
    for (EGLint i = 0; i < listed; ++i) {
        // A handle is the index plus 1, so the first config does not look like a null handle.
        // GetConfigAttrib takes the 1 off again.
        out[i] = reinterpret_cast<EGLConfig>(static_cast<uintptr_t>(i + 1));
    }
    *count = listed;
    return EGL_TRUE;
}

// Not logged, so reading the attributes of every config leaves no trace in the expected calls.
EGLBoolean GLRecorder::GetConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint* value) {
    if (mMode == kDriver) {
        return GLApi::GetConfigAttrib(display, config, attribute, value);
    }
    const uintptr_t index = reinterpret_cast<uintptr_t>(config);
    // Handles run from 1 to the number of configs. With two configs, 0 and 3 both fail here and
    // value stays unwritten.
    if (index == 0 || index > configs.size()) {
        return EGL_FALSE;
    }
    const Config& c = configs[index - 1];
    switch (attribute) {
        case EGL_SURFACE_TYPE:
            *value = c.surfaceType;
            break;
        case EGL_RENDERABLE_TYPE:
            *value = c.renderableType;
            break;
        case EGL_DEPTH_SIZE:
            *value = c.depth;
            break;
        case EGL_RED_SIZE:
            *value = c.red;
            break;
        case EGL_GREEN_SIZE:
            *value = c.green;
            break;
        case EGL_BLUE_SIZE:
            *value = c.blue;
            break;
        case EGL_BUFFER_SIZE:
            *value = c.bufferSize;
            break;
        case EGL_STENCIL_SIZE:
            *value = c.stencil;
            break;
        // An attribute without a field in Config succeeds with 0, so a caller cannot tell it from
        // a real zero.
        default:
            *value = 0;
            break;
    }
    return EGL_TRUE;
}

EGLContext GLRecorder::CreateContext(EGLDisplay display, EGLConfig config, EGLContext share, const EGLint* attributes) {
    if (mMode == kDriver) {
        // A real config handle is the driver's own and need not be the same from run to run, so it
        // is kept out of the text. The fake's handle is stable: the first config logs as "config
        // 1".
        Note("eglCreateContext");
        return GLApi::CreateContext(display, config, share, attributes);
    }
    Note(Format("eglCreateContext(config %zu)", static_cast<size_t>(reinterpret_cast<uintptr_t>(config))));
    return Fails("eglCreateContext") ? EGL_NO_CONTEXT : kContext;
}

EGLSurface GLRecorder::CreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                           const EGLint* attributes) {
    Note("eglCreateWindowSurface");
    if (mMode == kDriver) {
        return GLApi::CreateWindowSurface(display, config, window, attributes);
    }
    return Fails("eglCreateWindowSurface") ? EGL_NO_SURFACE : kSurface;
}

EGLSurface GLRecorder::CreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes) {
    // Reads the two sizes by position, so the list must hold at least two name and value pairs
    // with the width first: EGL_WIDTH, 640, EGL_HEIGHT, 480 logs as (640, 480). A null list cannot
    // be passed, not even in driver mode, because the text is made first.
    Note(Format("eglCreatePbufferSurface(%d, %d)", attributes[1], attributes[3]));
    if (mMode == kDriver) {
        return GLApi::CreatePbufferSurface(display, config, attributes);
    }
    return Fails("eglCreateWindowSurface") ? EGL_NO_SURFACE : kSurface;
}

EGLBoolean GLRecorder::MakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
    // Three cases are told apart: "none" has neither context nor display, "release" lets go of the
    // context on a display, and the plain text binds one.
    Note(context == EGL_NO_CONTEXT ? (display == EGL_NO_DISPLAY ? "eglMakeCurrent(none)" : "eglMakeCurrent(release)")
                                   : "eglMakeCurrent");
    if (mMode == kDriver) {
        return GLApi::MakeCurrent(display, draw, read, context);
    }
    // Only binding a context can be made to fail. Releasing one succeeds even then, so the
    // teardown that follows a failed start can run to its end.
    return Fails("eglMakeCurrent") && context != EGL_NO_CONTEXT ? EGL_FALSE : EGL_TRUE;
}

EGLBoolean GLRecorder::SwapInterval(EGLDisplay display, EGLint interval) {
    Note(Format("eglSwapInterval(%d)", interval));
    // The fake gives EGL_TRUE here and in the calls down to ReleaseThread without asking Fails, so
    // a test cannot make these fail.
    return mMode == kDriver ? GLApi::SwapInterval(display, interval) : EGL_TRUE;
}

EGLBoolean GLRecorder::SwapBuffers(EGLDisplay display, EGLSurface surface) {
    Note("eglSwapBuffers");
    return mMode == kDriver ? GLApi::SwapBuffers(display, surface) : EGL_TRUE;
}

EGLBoolean GLRecorder::DestroySurface(EGLDisplay display, EGLSurface surface) {
    Note("eglDestroySurface");
    return mMode == kDriver ? GLApi::DestroySurface(display, surface) : EGL_TRUE;
}

EGLBoolean GLRecorder::DestroyContext(EGLDisplay display, EGLContext context) {
    Note("eglDestroyContext");
    return mMode == kDriver ? GLApi::DestroyContext(display, context) : EGL_TRUE;
}

EGLBoolean GLRecorder::Terminate(EGLDisplay display) {
    Note("eglTerminate");
    return mMode == kDriver ? GLApi::Terminate(display) : EGL_TRUE;
}

EGLBoolean GLRecorder::ReleaseThread() {
    Note("eglReleaseThread");
    return mMode == kDriver ? GLApi::ReleaseThread() : EGL_TRUE;
}

// [SECTION] GL

void GLRecorder::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // Not paired with DropIfLeftOut, so in driver mode the line stays whatever the base class does
    // with the call. The other plain state setters below work the same way.
    Note(Format("glViewport(%d, %d, %d, %d)", x, y, width, height));
    if (mMode == kDriver) {
        GLApi::Viewport(x, y, width, height);
    }
}

void GLRecorder::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    Note(Format("glScissor(%d, %d, %d, %d)", x, y, width, height));
    if (mMode == kDriver) {
        GLApi::Scissor(x, y, width, height);
    }
}

void GLRecorder::Enable(GLenum capability) {
    Note("glEnable(" + EnumName(capability) + ")");
    if (mMode == kDriver) {
        GLApi::Enable(capability);
    }
}

void GLRecorder::Disable(GLenum capability) {
    Note("glDisable(" + EnumName(capability) + ")");
    if (mMode == kDriver) {
        GLApi::Disable(capability);
    }
}

void GLRecorder::BlendFunc(GLenum source, GLenum destination) {
    Note("glBlendFunc(" + EnumName(source) + ", " + EnumName(destination) + ")");
    if (mMode == kDriver) {
        GLApi::BlendFunc(source, destination);
    }
}

void GLRecorder::ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    Note(Format("glColorMask(%s, %s, %s, %s)", B(red), B(green), B(blue), B(alpha)));
    if (mMode == kDriver) {
        GLApi::ColorMask(red, green, blue, alpha);
    }
}

void GLRecorder::CullFace(GLenum face) {
    Note("glCullFace(" + EnumName(face) + ")");
    if (mMode == kDriver) {
        GLApi::CullFace(face);
    }
}

void GLRecorder::DepthFunc(GLenum function) {
    Note("glDepthFunc(" + EnumName(function) + ")");
    if (mMode == kDriver) {
        GLApi::DepthFunc(function);
    }
}

void GLRecorder::DepthMask(GLboolean flag) {
    Note(Format("glDepthMask(%s)", B(flag)));
    if (mMode == kDriver) {
        GLApi::DepthMask(flag);
    }
}

void GLRecorder::PolygonOffset(GLfloat factor, GLfloat units) {
    // %g drops trailing zeros and keeps six significant digits, so -1.0f logs as -1 and 0.5f as
    // 0.5. Expected text must be written in that form.
    Note(Format("glPolygonOffset(%g, %g)", static_cast<double>(factor), static_cast<double>(units)));
    if (mMode == kDriver) {
        GLApi::PolygonOffset(factor, units);
    }
}

void GLRecorder::StencilMask(GLuint mask) {
    // Hex shows the bits: a mask of 255 logs as 0xFF and all ones as 0xFFFFFFFF.
    Note(Format("glStencilMask(0x%X)", mask));
    if (mMode == kDriver) {
        GLApi::StencilMask(mask);
    }
}

void GLRecorder::StencilFunc(GLenum function, GLint reference, GLuint mask) {
    // The reference is logged as the caller passed it, before the clamping to the stencil range
    // that GL applies.
    Note("glStencilFunc(" + EnumName(function) + Format(", %d, 0x%X)", reference, mask));
    if (mMode == kDriver) {
        GLApi::StencilFunc(function, reference, mask);
    }
}

void GLRecorder::StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) {
    // The order is stencil fail, depth fail, depth pass. All three have the same type, so a swap
    // here or in the forwarded call would compile and show only in the log or the picture.
    Note("glStencilOp(" + EnumName(fail) + ", " + EnumName(depthFail) + ", " + EnumName(depthPass) + ")");
    if (mMode == kDriver) {
        GLApi::StencilOp(fail, depthFail, depthPass);
    }
}

// Draw modes by value: GL_POINTS is 0 and would read as GL_ZERO.
static std::string ModeName(GLenum mode) {
    // The value is the index, so the names must stay in the order of the GL numbers: GL_TRIANGLES
    // is 4 and GL_TRIANGLE_STRIP is 5.
    static const char* const kModes[] = {"GL_POINTS",     "GL_LINES",          "GL_LINE_LOOP",  "GL_LINE_STRIP",
                                         "GL_TRIANGLES",  "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN"};
    // The 7 is the length of the array and must grow with it; a value outside it falls through to
    // EnumName and normally comes out as hex.
    return mode < 7 ? kModes[mode] : GLRecorder::EnumName(mode);
}

void GLRecorder::VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                     const void* pointer) {
    // GL_FLOAT is named on the spot because EnumName would give its number. The pointer is logged
    // as a decimal number, since with a buffer bound it is a byte offset: an attribute 12 bytes
    // into the vertex ends in ", 12)". The normalized flag is logged as a number, not as true or
    // false.
    Note(Format("glVertexAttribPointer(%u, %d, ", index, size) + (type == GL_FLOAT ? "GL_FLOAT" : EnumName(type)) +
         Format(", %d, %d, %lu)", normalized, stride, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer))));
    if (mMode == kDriver) {
        GLApi::VertexAttribPointer(index, size, type, normalized, stride, pointer);
    }
}

void GLRecorder::EnableVertexAttribArray(GLuint index) {
    Note(Format("glEnableVertexAttribArray(%u)", index));
    if (mMode == kDriver) {
        GLApi::EnableVertexAttribArray(index);
    }
}

void GLRecorder::DisableVertexAttribArray(GLuint index) {
    Note(Format("glDisableVertexAttribArray(%u)", index));
    if (mMode == kDriver) {
        GLApi::DisableVertexAttribArray(index);
    }
}

void GLRecorder::Uniform4fv(GLint location, GLsizei count, const GLfloat* values) {
    const bool noted = Note(Format("glUniform4fv(%d, %d)", location, count));
    // The log holds only the count, so the values are kept here by location in both modes. Each
    // upload replaces the whole entry, even when the filter drops the text or the base class
    // leaves the call out. A count of 2 stores 8 floats, and a count of 0 or less stores an empty
    // vector.
    uniforms[location].assign(values, values + 4 * (count > 0 ? count : 0));
    if (mMode == kDriver) {
        // Must be read before forwarding; taken afterwards it would equal the count that
        // DropIfLeftOut compares it with, and a skipped call would stay in the log.
        const u64 before = GLApi::LeftOutCalls();
        GLApi::Uniform4fv(location, count, values);
        DropIfLeftOut(noted, before);
    }
}

void GLRecorder::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    Note("glDrawArrays(" + ModeName(mode) + Format(", %d, %d)", first, count));
    if (mMode == kDriver) {
        GLApi::DrawArrays(mode, first, count);
    }
}

void GLRecorder::DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    // The indices pointer is logged as a byte offset into the bound element buffer: a draw that
    // starts at the seventh 16-bit index shows 12.
    Note("glDrawElements(" + ModeName(mode) + Format(", %d, ", count) + EnumName(type) +
         Format(", %lu)", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(indices))));
    if (mMode == kDriver) {
        GLApi::DrawElements(mode, count, type, indices);
    }
}

void GLRecorder::UseProgram(GLuint program) {
    // The noted flag is kept because the base class may leave this call out; DropIfLeftOut then
    // removes the line, provided that mOnlyReachingGL is set. In fake mode the call is never
    // forwarded, so the line always stays once noted.
    const bool noted = Note(Format("glUseProgram(%u)", program));
    if (mMode == kDriver) {
        const u64 before = GLApi::LeftOutCalls();
        GLApi::UseProgram(program);
        DropIfLeftOut(noted, before);
    }
}

void GLRecorder::ActiveTexture(GLenum unit) {
    // The name table stops at GL_TEXTURE2, so the next unit logs as 0x84C3.
    const bool noted = Note("glActiveTexture(" + EnumName(unit) + ")");
    if (mMode == kDriver) {
        const u64 before = GLApi::LeftOutCalls();
        GLApi::ActiveTexture(unit);
        DropIfLeftOut(noted, before);
    }
}

void GLRecorder::BindTexture(GLenum target, GLuint texture) {
    const bool noted = Note("glBindTexture(" + EnumName(target) + Format(", %u)", texture));
    if (mMode == kDriver) {
        const u64 before = GLApi::LeftOutCalls();
        GLApi::BindTexture(target, texture);
        DropIfLeftOut(noted, before);
    }
}

void GLRecorder::Uniform1i(GLint location, GLint value) {
    // The value appears only in this text; unlike Uniform4fv, nothing is stored in uniforms, so a
    // prefix filter that drops the line loses it.
    const bool noted = Note(Format("glUniform1i(%d, %d)", location, value));
    if (mMode == kDriver) {
        const u64 before = GLApi::LeftOutCalls();
        GLApi::Uniform1i(location, value);
        DropIfLeftOut(noted, before);
    }
}

void GLRecorder::TexParameteri(GLenum target, GLenum name, GLint value) {
    // Other parameters take an enum passed as an int, but anisotropy is a plain amount. Through
    // EnumName an anisotropy of 1 would read as GL_ONE and 4 as 0x4.
    const std::string shown =
        name == GL_TEXTURE_MAX_ANISOTROPY_EXT ? Format("%d", value) : EnumName(static_cast<GLenum>(value));
    const bool noted = Note("glTexParameteri(" + EnumName(target) + ", " + EnumName(name) + ", " + shown + ")");
    if (mMode == kDriver) {
        const u64 before = GLApi::LeftOutCalls();
        GLApi::TexParameteri(target, name, value);
        DropIfLeftOut(noted, before);
    }
}

void GLRecorder::ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    // The casts spell out the promotion that a variadic call makes anyway. Six significant digits
    // hide float rounding, so 0.1f logs as 0.1.
    Note(Format("glClearColor(%g, %g, %g, %g)", static_cast<double>(red), static_cast<double>(green),
                static_cast<double>(blue), static_cast<double>(alpha)));
    if (mMode == kDriver) {
        GLApi::ClearColor(red, green, blue, alpha);
    }
}

void GLRecorder::ClearDepthf(GLfloat depth) {
    Note(Format("glClearDepthf(%g)", static_cast<double>(depth)));
    if (mMode == kDriver) {
        GLApi::ClearDepthf(depth);
    }
}

void GLRecorder::ClearStencil(GLint stencil) {
    Note(Format("glClearStencil(%d)", stencil));
    if (mMode == kDriver) {
        GLApi::ClearStencil(stencil);
    }
}

void GLRecorder::Clear(GLbitfield mask) {
    // The mask joins bits, so it is shown in hex rather than looked up as an enum: colour (0x4000)
    // with depth (0x100) logs as 0x4100.
    Note(Format("glClear(0x%X)", mask));
    if (mMode == kDriver) {
        GLApi::Clear(mask);
    }
}

void GLRecorder::Flush() {
    Note("glFlush");
    if (mMode == kDriver) {
        GLApi::Flush();
    }
}

void GLRecorder::Finish() {
    Note("glFinish");
    if (mMode == kDriver) {
        GLApi::Finish();
    }
}

// Not logged, so capability queries do not disturb an expected list of calls. The fake writes a
// single integer, 0 for an unknown name; a query that returns several, such as GL_VIEWPORT, would
// get only its first element set.
void GLRecorder::GetIntegerv(GLenum name, GLint* values) {
    if (mMode == kDriver) {
        GLApi::GetIntegerv(name, values);
        return;
    }
    const auto found = integers.find(name);
    *values = found != integers.end() ? found->second : 0;
}

void GLRecorder::GetFloatv(GLenum name, GLfloat* values) {
    if (mMode == kDriver) {
        GLApi::GetFloatv(name, values);
        return;
    }
    const auto found = floats.find(name);
    values[0] = found != floats.end() ? found->second.first : 0.0f;
    // Only these two queries return a pair. For any other name the caller may have passed the
    // address of a single float, which writing values[1] would overrun.
    if (name == GL_ALIASED_LINE_WIDTH_RANGE || name == GL_ALIASED_POINT_SIZE_RANGE) {
        values[1] = found != floats.end() ? found->second.second : 0.0f;
    }
}

const GLubyte* GLRecorder::GetString(GLenum name) {
    if (mMode == kDriver) {
        return GLApi::GetString(name);
    }
    // The pointer returned belongs to the string in the table, so changing or erasing that entry
    // while a caller still holds the pointer leaves it dangling. A name without an entry gives
    // null.
    const auto found = texts.find(name);
    return found != texts.end() ? reinterpret_cast<const GLubyte*>(found->second.c_str()) : nullptr;
}

void GLRecorder::PixelStorei(GLenum name, GLint value) {
    Note("glPixelStorei(" + EnumName(name) + Format(", %d)", value));
    if (mMode == kDriver) {
        GLApi::PixelStorei(name, value);
    }
}

void GLRecorder::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    Note(Format("glReadPixels(%d, %d, %d, %d, ", x, y, width, height) + EnumName(format) + ", " + EnumName(type) + ")");
    if (mMode == kDriver) {
        GLApi::ReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    // Bytes per pixel come from the format alone; the type and the pack alignment are not looked
    // at. A 2 x 2 GL_RGBA read fills 16 bytes and the same read as GL_RGB fills 12. Any other
    // format gives 0 and leaves the buffer untouched.
    const size_t bytes = format == GL_RGB ? 3 : (format == GL_RGBA || format == GL_BGRA_EXT ? 4 : 0);
    std::memset(pixels, readPixelsByte, static_cast<size_t>(width) * static_cast<size_t>(height) * bytes);
}

void GLRecorder::DeleteShader(GLuint shader) {
    Note(Format("glDeleteShader(%u)", shader));
    if (mMode == kDriver) {
        GLApi::DeleteShader(shader);
    }
}

// Fake shaders and programs take names from the same counter; compiling
// and linking succeed unless "glCompileShader" or "glLinkProgram" fails.
GLuint GLRecorder::CreateShader(GLenum kind) {
    // Runs before the Note so that the text can show the name. A failed fake creation returns 0
    // without using up a number, so later names do not shift.
    const GLuint shader = mMode == kDriver ? GLApi::CreateShader(kind) : (Fails("glCreateShader") ? 0 : mNextName++);
    // Any kind other than GL_VERTEX_SHADER logs as a fragment shader; ES 2.0 has no third kind.
    Note(Format("glCreateShader(%s) = %u", kind == GL_VERTEX_SHADER ? "GL_VERTEX_SHADER" : "GL_FRAGMENT_SHADER",
                shader));
    return shader;
}

void GLRecorder::ShaderSource(GLuint shader, const char* text) {
    Note(Format("glShaderSource(%u)", shader));
    // Kept in both modes under the shader's name, so a test can read the text even though the log
    // shows only the number. A new source replaces the old one, and the entry outlives
    // DeleteShader. Null is stored as empty text, since a std::string must not be assigned from a
    // null pointer.
    shaderSources[shader] = text != nullptr ? text : "";
    if (mMode == kDriver) {
        GLApi::ShaderSource(shader, text);
    }
}

void GLRecorder::CompileShader(GLuint shader) {
    // The fake does nothing here; whether the compile failed is decided when GetShaderiv is asked.
    Note(Format("glCompileShader(%u)", shader));
    if (mMode == kDriver) {
        GLApi::CompileShader(shader);
    }
}

void GLRecorder::GetShaderiv(GLuint shader, GLenum name, GLint* value) {
    if (mMode == kDriver) {
        GLApi::GetShaderiv(shader, name, value);
    } else {
        // Both the status and the log length follow from the same answer, so they agree. The 19 is
        // the 18 characters of "fake compile error" and its null, and must change with that text
        // in GetShaderInfoLog. Other names give 0.
        const bool failed = Fails("glCompileShader");
        *value = name == GL_COMPILE_STATUS ? (failed ? 0 : 1) : name == GL_INFO_LOG_LENGTH && failed ? 19 : 0;
    }
}

void GLRecorder::GetShaderInfoLog(GLuint shader, GLsizei size, char* log) {
    if (mMode == kDriver) {
        GLApi::GetShaderInfoLog(shader, size, log);
    } else if (size > 0) {
        // Cuts the message to the given size and always ends it with a null; a size of 0 writes
        // nothing.
        std::snprintf(log, static_cast<size_t>(size), "fake compile error");
    }
}

GLuint GLRecorder::CreateProgram() {
    // As with shaders, the name is made first and a failure gives 0, which then shows in the
    // logged line.
    const GLuint program = mMode == kDriver ? GLApi::CreateProgram() : (Fails("glCreateProgram") ? 0 : mNextName++);
    Note(Format("glCreateProgram() = %u", program));
    return program;
}

void GLRecorder::AttachShader(GLuint program, GLuint shader) {
    Note(Format("glAttachShader(%u, %u)", program, shader));
    if (mMode == kDriver) {
        GLApi::AttachShader(program, shader);
    }
}

void GLRecorder::BindAttribLocation(GLuint program, GLuint location, const char* name) {
    // The name is printed with %s, so it must not be null; the text is made in both modes.
    Note(Format("glBindAttribLocation(%u, %u, %s)", program, location, name));
    if (mMode == kDriver) {
        GLApi::BindAttribLocation(program, location, name);
    }
}

void GLRecorder::LinkProgram(GLuint program) {
    Note(Format("glLinkProgram(%u)", program));
    if (mMode == kDriver) {
        GLApi::LinkProgram(program);
    }
}

void GLRecorder::GetProgramiv(GLuint program, GLenum name, GLint* value) {
    if (mMode == kDriver) {
        GLApi::GetProgramiv(program, name, value);
    } else {
        // Works like GetShaderiv, with the result decided at the query and not in LinkProgram. The
        // 16 is the 15 characters of "fake link error" and its null.
        const bool failed = Fails("glLinkProgram");
        *value = name == GL_LINK_STATUS ? (failed ? 0 : 1) : name == GL_INFO_LOG_LENGTH && failed ? 16 : 0;
    }
}

void GLRecorder::GetProgramInfoLog(GLuint program, GLsizei size, char* log) {
    if (mMode == kDriver) {
        GLApi::GetProgramInfoLog(program, size, log);
    } else if (size > 0) {
        std::snprintf(log, static_cast<size_t>(size), "fake link error");
    }
}

GLint GLRecorder::GetUniformLocation(GLuint program, const char* name) {
    if (mMode == kDriver) {
        return GLApi::GetUniformLocation(program, name);
    }
    // Checked before the table, so a name marked absent gives -1 even if it was handed a location
    // earlier. GL itself answers -1 for a uniform that is not active.
    if (absentUniforms.count(name) != 0) {
        return -1;
    }
    auto found = uniformLocations.find(name);
    if (found == uniformLocations.end()) {
        // The size is taken before the insertion, so the first new name gets 0 and the second 1.
        // The program plays no part in it: two programs that ask for the same name get the same
        // location and so share an entry in uniforms.
        found = uniformLocations.emplace(name, static_cast<GLint>(uniformLocations.size())).first;
    }
    return found->second;
}

void GLRecorder::DeleteProgram(GLuint program) {
    Note(Format("glDeleteProgram(%u)", program));
    if (mMode == kDriver) {
        GLApi::DeleteProgram(program);
    }
}

// Fake names count up from 1; a failing Gen call gives 0.
void GLRecorder::GenTextures(GLsizei count, GLuint* names) {
    if (mMode == kDriver) {
        GLApi::GenTextures(count, names);
    } else {
        for (GLsizei i = 0; i < count; ++i) {
            // Fails is asked once for each name, and a failed one becomes 0 without advancing the
            // counter.
            names[i] = Fails("glGenTextures") ? 0 : mNextName++;
        }
    }
    // Only the first name is shown: three textures named 5, 6 and 7 log as "glGenTextures(3) = 5".
    // With a count of 0 the array is not read.
    Note(Format("glGenTextures(%d) = %u", count, count > 0 ? names[0] : 0u));
}

void GLRecorder::DeleteTextures(GLsizei count, const GLuint* names) {
    // The fake keeps no list of live names, so deleting one twice, or deleting one that was never
    // made, shows only in the log. Names after the first are not shown.
    Note(Format("glDeleteTextures(%d, %u)", count, count > 0 ? names[0] : 0u));
    if (mMode == kDriver) {
        GLApi::DeleteTextures(count, names);
    }
}

void GLRecorder::TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels) {
    // The pixels are logged only as present or null, because an address would not be the same from
    // run to run. Null matters to a test: it means storage without contents, as for a render
    // target.
    Note("glTexImage2D(" + EnumName(target) + Format(", %d, ", level) +
         EnumName(static_cast<GLenum>(internalFormat)) + Format(", %d, %d, %d, ", width, height, border) +
         EnumName(format) + ", " + EnumName(type) + (pixels != nullptr ? ", data)" : ", null)"));
    if (mMode == kDriver) {
        GLApi::TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    }
}

void GLRecorder::CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                      GLsizei height, GLint border, GLsizei imageSize, const void* data) {
    // The byte count is part of the text, so a size worked out wrongly from the dimensions is
    // visible: one 4 x 4 block of DXT1 is 8 bytes.
    Note("glCompressedTexImage2D(" + EnumName(target) + Format(", %d, ", level) + EnumName(internalFormat) +
         Format(", %d, %d, %d, %d", width, height, border, imageSize) + (data != nullptr ? ", data)" : ", null)"));
    if (mMode == kDriver) {
        GLApi::CompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
    }
}

void GLRecorder::TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels) {
    // Level, then offset, then size. The pixel pointer is left out altogether, unlike in
    // TexImage2D, so the log does not tell a null from real data.
    Note("glTexSubImage2D(" + EnumName(target) + Format(", %d, %d, %d, %d, %d, ", level, x, y, width, height) +
         EnumName(format) + ", " + EnumName(type) + ")");
    if (mMode == kDriver) {
        GLApi::TexSubImage2D(target, level, x, y, width, height, format, type, pixels);
    }
}

void GLRecorder::CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                                GLsizei height, GLint border) {
    // The internal format comes before the rectangle, as in GL, and x and y are the corner in the
    // framebuffer that is copied from.
    Note("glCopyTexImage2D(" + EnumName(target) + Format(", %d, ", level) + EnumName(internalFormat) +
         Format(", %d, %d, %d, %d, %d)", x, y, width, height, border));
    if (mMode == kDriver) {
        GLApi::CopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
    }
}

void GLRecorder::CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                                   GLsizei width, GLsizei height) {
    // The offset in the texture comes first, then the corner in the framebuffer, then the size.
    // The two pairs have the same type, so their order needs care in both the text and the
    // forwarded call.
    Note("glCopyTexSubImage2D(" + EnumName(target) +
         Format(", %d, %d, %d, %d, %d, %d, %d)", level, xOffset, yOffset, x, y, width, height));
    if (mMode == kDriver) {
        GLApi::CopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
    }
}

void GLRecorder::GenBuffers(GLsizei count, GLuint* names) {
    if (mMode == kDriver) {
        GLApi::GenBuffers(count, names);
    } else {
        for (GLsizei i = 0; i < count; ++i) {
            // Takes from the counter that textures and shaders use as well, so in the fake a
            // buffer and a texture do not share a number, and a name passed to the wrong kind of
            // call stands out in the log.
            names[i] = Fails("glGenBuffers") ? 0 : mNextName++;
        }
    }
    Note(Format("glGenBuffers(%d) = %u", count, count > 0 ? names[0] : 0u));
}

void GLRecorder::DeleteBuffers(GLsizei count, const GLuint* names) {
    Note(Format("glDeleteBuffers(%d, %u)", count, count > 0 ? names[0] : 0u));
    if (mMode == kDriver) {
        GLApi::DeleteBuffers(count, names);
    }
}

void GLRecorder::BindBuffer(GLenum target, GLuint buffer) {
    // Logged on every call, also when the same buffer is bound again, as there is no DropIfLeftOut
    // here.
    Note("glBindBuffer(" + EnumName(target) + Format(", %u)", buffer));
    if (mMode == kDriver) {
        GLApi::BindBuffer(target, buffer);
    }
}

void GLRecorder::BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    // GLsizeiptr is not the same type on every platform, so the cast to long is what makes %ld
    // correct. Null data means that the buffer is sized but not filled.
    Note("glBufferData(" + EnumName(target) + Format(", %ld, ", static_cast<long>(size)) +
         (data != nullptr ? "data, " : "null, ") + EnumName(usage) + ")");
    if (mMode == kDriver) {
        GLApi::BufferData(target, size, data, usage);
    }
}

void GLRecorder::BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    Note("glBufferSubData(" + EnumName(target) +
         Format(", %ld, %ld)", static_cast<long>(offset), static_cast<long>(size)));
    if (mMode == kDriver) {
        GLApi::BufferSubData(target, offset, size, data);
    }
}

void GLRecorder::GetBufferParameteriv(GLenum target, GLenum name, GLint* value) {
    // This query is logged, unlike GetIntegerv. The fake answers from bufferParameters and does
    // not follow BufferData, so the size of an earlier upload does not turn up here unless a test
    // puts it in the table.
    Note("glGetBufferParameteriv(" + EnumName(target) + ", " + EnumName(name) + ")");
    if (mMode == kDriver) {
        GLApi::GetBufferParameteriv(target, name, value);
        return;
    }
    const auto found = bufferParameters.find(name);
    *value = found != bufferParameters.end() ? found->second : 0;
}

void GLRecorder::GenRenderbuffers(GLsizei count, GLuint* names) {
    if (mMode == kDriver) {
        GLApi::GenRenderbuffers(count, names);
    } else {
        for (GLsizei i = 0; i < count; ++i) {
            // Has a failure key of its own, so a test can let textures succeed and renderbuffers
            // fail.
            names[i] = Fails("glGenRenderbuffers") ? 0 : mNextName++;
        }
    }
    Note(Format("glGenRenderbuffers(%d) = %u", count, count > 0 ? names[0] : 0u));
}

void GLRecorder::DeleteRenderbuffers(GLsizei count, const GLuint* names) {
    Note(Format("glDeleteRenderbuffers(%d, %u)", count, count > 0 ? names[0] : 0u));
    if (mMode == kDriver) {
        GLApi::DeleteRenderbuffers(count, names);
    }
}

void GLRecorder::BindRenderbuffer(GLenum target, GLuint renderbuffer) {
    Note("glBindRenderbuffer(" + EnumName(target) + Format(", %u)", renderbuffer));
    if (mMode == kDriver) {
        GLApi::BindRenderbuffer(target, renderbuffer);
    }
}

void GLRecorder::RenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) {
    // The fake stores neither format nor size, so this line is the one place where a test in that
    // mode can check them.
    Note("glRenderbufferStorage(" + EnumName(target) + ", " + EnumName(internalFormat) +
         Format(", %d, %d)", width, height));
    if (mMode == kDriver) {
        GLApi::RenderbufferStorage(target, internalFormat, width, height);
    }
}

void GLRecorder::GenFramebuffers(GLsizei count, GLuint* names) {
    if (mMode == kDriver) {
        GLApi::GenFramebuffers(count, names);
    } else {
        for (GLsizei i = 0; i < count; ++i) {
            names[i] = Fails("glGenFramebuffers") ? 0 : mNextName++;
        }
    }
    // Noted after the names are known; in driver mode the number is the driver's own, so a
    // comparison of whole lines holds only if the driver names objects the same way each time.
    Note(Format("glGenFramebuffers(%d) = %u", count, count > 0 ? names[0] : 0u));
}

void GLRecorder::DeleteFramebuffers(GLsizei count, const GLuint* names) {
    Note(Format("glDeleteFramebuffers(%d, %u)", count, count > 0 ? names[0] : 0u));
    if (mMode == kDriver) {
        GLApi::DeleteFramebuffers(count, names);
    }
}

void GLRecorder::BindFramebuffer(GLenum target, GLuint framebuffer) {
    // In GL the name 0 is the default framebuffer, so a line ending in ", 0)" marks the return to
    // it.
    Note("glBindFramebuffer(" + EnumName(target) + Format(", %u)", framebuffer));
    if (mMode == kDriver) {
        GLApi::BindFramebuffer(target, framebuffer);
    }
}

void GLRecorder::FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                      GLint level) {
    // A texture of 0 detaches what was attached, so teardown and setup log the same call and
    // differ in the number.
    Note("glFramebufferTexture2D(" + EnumName(target) + ", " + EnumName(attachment) + ", " + EnumName(textureTarget) +
         Format(", %u, %d)", texture, level));
    if (mMode == kDriver) {
        GLApi::FramebufferTexture2D(target, attachment, textureTarget, texture, level);
    }
}

void GLRecorder::FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                         GLuint renderbuffer) {
    Note("glFramebufferRenderbuffer(" + EnumName(target) + ", " + EnumName(attachment) + ", " +
         EnumName(renderbufferTarget) + Format(", %u)", renderbuffer));
    if (mMode == kDriver) {
        GLApi::FramebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
    }
}

GLenum GLRecorder::CheckFramebufferStatus(GLenum target) {
    // The fake returns framebufferStatus whatever has been attached, so an incomplete framebuffer
    // is simulated by changing that field. The status itself does not appear in the text.
    const GLenum status = mMode == kDriver ? GLApi::CheckFramebufferStatus(target) : framebufferStatus;
    Note("glCheckFramebufferStatus(" + EnumName(target) + ")");
    return status;
}

// [SECTION] window layer

bool GLRecorder::ScreenCreateContext(u64* context) {
    // The fake cannot be made to fail here: it always hands out the same non-zero number, unlike
    // ScreenCreateWindow, which asks Fails first.
    Note("screen_create_context");
    if (mMode == kDriver) {
        return GLApi::ScreenCreateContext(context);
    }
    *context = 0x100;
    return true;
}

bool GLRecorder::ScreenRequestEvents(u64 context) {
    Note("screen_request_events");
    // The failure key is the same text as the logged call, and the request only reports success;
    // no events are produced by the fake.
    return mMode == kDriver ? GLApi::ScreenRequestEvents(context) : !Fails("screen_request_events");
}

bool GLRecorder::NavigatorRequestEvents() {
    Note("navigator_request_events");
    return mMode == kDriver ? GLApi::NavigatorRequestEvents() : !Fails("navigator_request_events");
}

bool GLRecorder::VirtualKeyboardRequestEvents() {
    Note("virtualkeyboard_request_events");
    return mMode == kDriver ? GLApi::VirtualKeyboardRequestEvents() : !Fails("virtualkeyboard_request_events");
}

bool GLRecorder::NavigatorRotationLock(bool locked) {
    // The log shows the flag but the failure key does not, so locking and unlocking fail together.
    Note(locked ? "navigator_rotation_lock(true)" : "navigator_rotation_lock(false)");
    return mMode == kDriver ? GLApi::NavigatorRotationLock(locked) : !Fails("navigator_rotation_lock");
}

bool GLRecorder::ScreenCreateWindow(u64* window, u64 context) {
    Note("screen_create_window");
    if (mMode == kDriver) {
        return GLApi::ScreenCreateWindow(window, context);
    }
    // Asked before the handle is written, so a failure leaves the caller's window as it was.
    if (Fails("screen_create_window")) {
        return false;
    }
    *window = 0x200;
    return true;
}

bool GLRecorder::ScreenSetWindowFormat(u64 window, i32 format) {
    Note(Format("screen_set_window_property_iv(SCREEN_PROPERTY_FORMAT, %d)", format));
    // The format and usage setters log the same function name, so each fails by its property name,
    // which lets a test break one without the other.
    return mMode == kDriver ? GLApi::ScreenSetWindowFormat(window, format) : !Fails("SCREEN_PROPERTY_FORMAT");
}

bool GLRecorder::ScreenSetWindowUsage(u64 window, i32 usage) {
    // Usage is a set of bits and is shown in hex, while the format above is a plain decimal
    // number.
    Note(Format("screen_set_window_property_iv(SCREEN_PROPERTY_USAGE, 0x%X)", usage));
    return mMode == kDriver ? GLApi::ScreenSetWindowUsage(window, usage) : !Fails("SCREEN_PROPERTY_USAGE");
}

bool GLRecorder::ScreenCreateWindowGroup(u64 window, const char* name) {
    // The name is appended to a std::string, so it must not be null.
    Note(std::string("screen_create_window_group(") + name + ")");
    return mMode == kDriver ? GLApi::ScreenCreateWindowGroup(window, name) : !Fails("screen_create_window_group");
}

bool GLRecorder::ScreenGetWindowDisplay(u64 window, u64* display) {
    Note("screen_get_window_property_pv(SCREEN_PROPERTY_DISPLAY)");
    if (mMode == kDriver) {
        return GLApi::ScreenGetWindowDisplay(window, display);
    }
    *display = 1;
    // The display is already written by now, so in fake mode a failure shows only in the result,
    // not in the value.
    return !Fails("SCREEN_PROPERTY_DISPLAY");
}

bool GLRecorder::ScreenGetDisplaySize(u64 display, i32* size) {
    Note("screen_get_display_property_iv(SCREEN_PROPERTY_SIZE)");
    if (mMode == kDriver) {
        return GLApi::ScreenGetDisplaySize(display, size);
    }
    // Width first, then height; the caller must provide room for two integers. As with the
    // display, they are written even when the call then reports failure.
    size[0] = displaySize[0];
    size[1] = displaySize[1];
    return !Fails("SCREEN_PROPERTY_SIZE");
}

bool GLRecorder::ScreenCreateWindowBuffers(u64 window, i32 count) {
    Note(Format("screen_create_window_buffers(%d)", count));
    return mMode == kDriver ? GLApi::ScreenCreateWindowBuffers(window, count) : !Fails("screen_create_window_buffers");
}

bool GLRecorder::ScreenDestroyWindow(u64 window) {
    Note("screen_destroy_window");
    // This and the two teardown calls below always succeed in fake mode, so cleaning up after a
    // failed start cannot fail in turn.
    return mMode == kDriver ? GLApi::ScreenDestroyWindow(window) : true;
}

bool GLRecorder::ScreenStopEvents(u64 context) {
    Note("screen_stop_events");
    return mMode == kDriver ? GLApi::ScreenStopEvents(context) : true;
}

bool GLRecorder::ScreenDestroyContext(u64 context) {
    Note("screen_destroy_context");
    return mMode == kDriver ? GLApi::ScreenDestroyContext(context) : true;
}

void* GLRecorder::NativeDisplay() {
    if (mMode == kDriver) {
        return GLApi::NativeDisplay();
    }
    // The number is only a non-null mark and is not read through. Passed on to GetDisplay it gives
    // the x11 text, while null gives the surfaceless one.
    return windowed ? reinterpret_cast<void*>(0x300) : nullptr;
}

EGLNativeWindowType GLRecorder::NativeWindow(u64 window) {
    // The fake uses the window number itself as the native handle. The static_cast compiles only
    // where EGLNativeWindowType is an integer type, as it is with X11; a pointer type would need a
    // reinterpret_cast.
    return mMode == kDriver ? GLApi::NativeWindow(window) : static_cast<EGLNativeWindowType>(window);
}
