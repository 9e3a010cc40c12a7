// Whole frames of the game: the sample pack written by the packbuilder and
// run in this process the way korvagame runs it (headless 1024x600, the
// fixed game clock at 60 frames a second, the sample day, the sample
// touches), stopped at two frames: the main menu, and the first mission in
// play (terrain, sea, tower, units, the tempest's effects, the in-game
// HUD). Ours draws the stopped frame again through the kernel's renderer;
// the peer replays raw the GL calls of one of our frames (recorded through
// GLApi: the same programs, uniforms, textures and buffers), leaving out
// the state calls whose value GL already has at that point of the frame.
// Both draw the same GL work, so the ratio is our CPU cost around it.
//
// The counters, from the recorded calls: draws, passes (the spans of draws
// between a render-target switch or a clear), render-target switches,
// vertices, and per pass its draws, the pixels of its target's viewport
// and, on the peer's row, the milliseconds its replay takes.
//
// A frame that cannot be reached or recorded is an error of its
// benchmarks (and a failed program), never a skipped row.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClientCore/Engine/ClientEngine.h"
#include "ClientCore/Engine/OVXClient.h"
#include "ClientCore/Engine/Program.h"
#include "ClientCore/Engine/ProgramTouches.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "Platform/Social/LocalSocialService.h"
#include "SampleMenus.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/TempDir.h"

namespace {

// ---- the peer's record of a frame ----

enum Op : u8 {
    kViewport,
    kScissor,
    kEnable,
    kDisable,
    kBlendFunc,
    kColorMask,
    kCullFace,
    kDepthFunc,
    kDepthMask,
    kPolygonOffset,
    kStencilMask,
    kStencilFunc,
    kStencilOp,
    kUseProgram,
    kActiveTexture,
    kBindTexture,
    kUniform1i,
    kTexParameteri,
    kClearColor,
    kClearDepth,
    kClearStencil,
    kClear,
    kAttribPointer,
    kAttribPointerKept,  // a client-side array, its bytes kept in the pool
    kEnableAttrib,
    kDisableAttrib,
    kUniform4fv,
    kDrawArrays,
    kDrawElements,
    kDrawElementsKept,  // client-side indices, kept in the pool
    kBindBuffer,
    kBufferData,
    kBufferSubData,
    kBindFramebuffer,
    kTexImage2D,
    kTexSubImage2D,
    kCopyTexSubImage2D,
    kCopyTexImage2D,
    kPixelStorei,
    kFramebufferTexture2D,
    kFramebufferRenderbuffer,
    kBindRenderbuffer,
    kSwapBuffers,
    kLeftOut,  // a draw the mark diagnosis leaves out
};

// One GL call in a flat form. Which slots count depends on op: e holds enums, i integers, f
// floats, each in the order the recorder's Make filled them, and Replay must read them in that
// same order. Viewport(0, 0, 1024, 600) becomes i = {0, 0, 1024, 600}.
struct Call {
    Op op;
    GLenum e[3];
    GLint i[6];
    GLfloat f[4];
    // For attributes and indices, what the caller passed: an offset into a buffer or a client
    // address. For buffer and texture uploads only its being null matters on replay, since the
    // bytes come from the pool. For a swap it is the display.
    const void* pointer;
    size_t data;  // offset of the call's bytes in the record's pool
    // Normally the byte count. kCopyTexSubImage2D puts its height here, because its other six
    // integers fill i, and kSwapBuffers puts its surface in data.
    size_t size;
};

// The bytes of every GL buffer, kept from the game's start: a recorded
// draw whose client-side vertices are indexed from a buffer needs the
// indices' range. A GLApi that passes every call on.
class BufferShadow : public GLApiSkippingDraws {
public:
    // The shadow is updated first and the call is then passed on, here and in the two uploads
    // below. FrameRecorder calls Bind, Data and SubData itself, so the shadow stays current while
    // the recorder is the installed table.
    void BindBuffer(GLenum target, GLuint buffer) override {
        Bind(target, buffer);
        GLApi::BindBuffer(target, buffer);
    }
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override {
        Data(target, size, data);
        GLApi::BufferData(target, size, data, usage);
    }
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override {
        SubData(target, offset, size, data);
        GLApi::BufferSubData(target, offset, size, data);
    }
    // While the game runs up to a stopped frame its draws are left out:
    // the stopped frame is drawn again before anything reads it.
    bool runningUp = false;

    // Slot 0 is the array target; any other target lands in slot 1, the element slot.
    void Bind(GLenum target, GLuint buffer) { mBound[target == GL_ARRAY_BUFFER ? 0 : 1] = buffer; }
    void Data(GLenum target, GLsizeiptr size, const void* data) {
        std::vector<u8>& bytes = mBytes[Bound(target)];
        // The new store replaces the old one whole, as glBufferData does. Without data it is
        // filled with zeros at the given size, so later partial uploads have a range to land in.
        bytes.assign(static_cast<size_t>(std::max<GLsizeiptr>(size, 0)), 0);
        if (data != nullptr) {
            std::memcpy(bytes.data(), data, bytes.size());
        }
    }
    void SubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
        std::vector<u8>& bytes = mBytes[Bound(target)];
        // A partial upload that does not fit the known bytes is ignored and the old bytes stay.
        if (offset >= 0 && size >= 0 && static_cast<size_t>(offset + size) <= bytes.size() && data != nullptr) {
            std::memcpy(bytes.data() + offset, data, static_cast<size_t>(size));
        }
    }
    // The bytes of the buffer bound to the element target, null if unknown.
    const std::vector<u8>* ElementBytes() const {
        // The result points into the map and its contents change with the next upload to that
        // buffer, so it is for use at once, as DrawElements does.
        const auto at = mBytes.find(mBound[1]);
        return at != mBytes.end() ? &at->second : nullptr;
    }

protected:
    // Turns runningUp into the answer the base class needs on whether draws go through.
    bool Draws() const override { return !runningUp; }

private:
    GLuint Bound(GLenum target) const { return mBound[target == GL_ARRAY_BUFFER ? 0 : 1]; }

    GLuint mBound[2] = {};
    std::map<GLuint, std::vector<u8>> mBytes;
};

// A GLApi that passes every call on to the real table and notes the
// drawing ones, and counts those a replay could not repeat. A state call whose value the frame already set at that
// point is left out of the record: the replay is the minimal set.
class FrameRecorder : public GLApi {
public:
    // The shadow is borrowed and must outlive the recorder. It already knows the buffers filled
    // before the recording began.
    explicit FrameRecorder(BufferShadow* shadow) : mShadow(shadow) {}

    std::vector<Call> calls;
    // Calls refer to these bytes by offset, not by address, because the vector moves its storage
    // as it grows.
    std::vector<u8> pool;

    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
        // State decides only whether the call enters the record. GL gets it either way, here and
        // in the other setters, so the frame being recorded is drawn in full.
        State(kViewport, 0, {x, y, w, h}, Make(kViewport, {}, {x, y, w, h}));
        GLApi::Viewport(x, y, w, h);
    }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override {
        State(kScissor, 0, {x, y, w, h}, Make(kScissor, {}, {x, y, w, h}));
        GLApi::Scissor(x, y, w, h);
    }
    void Enable(GLenum cap) override {
        State(kEnable, cap, {1}, Make(kEnable, {cap}, {}));
        GLApi::Enable(cap);
    }
    void Disable(GLenum cap) override {
        // Filed under kEnable with value 0, the same key Enable uses with value 1. With separate
        // keys, Enable, Disable, Enable of one capability would lose the last call as a repeat.
        State(kEnable, cap, {0}, Make(kDisable, {cap}, {}));
        GLApi::Disable(cap);
    }
    void BlendFunc(GLenum s, GLenum d) override {
        State(kBlendFunc, 0, {GLint(s), GLint(d)}, Make(kBlendFunc, {s, d}, {}));
        GLApi::BlendFunc(s, d);
    }
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override {
        State(kColorMask, 0, {r, g, b, a}, Make(kColorMask, {}, {r, g, b, a}));
        GLApi::ColorMask(r, g, b, a);
    }
    void CullFace(GLenum face) override {
        State(kCullFace, 0, {GLint(face)}, Make(kCullFace, {face}, {}));
        GLApi::CullFace(face);
    }
    void DepthFunc(GLenum function) override {
        State(kDepthFunc, 0, {GLint(function)}, Make(kDepthFunc, {function}, {}));
        GLApi::DepthFunc(function);
    }
    void DepthMask(GLboolean flag) override {
        State(kDepthMask, 0, {flag}, Make(kDepthMask, {}, {flag}));
        GLApi::DepthMask(flag);
    }
    void PolygonOffset(GLfloat factor, GLfloat units) override {
        Call c = Make(kPolygonOffset, {}, {});
        c.f[0] = factor;
        c.f[1] = units;
        // Floats are compared by their bits, so 0.0 and -0.0 count as different and a NaN equals
        // itself.
        State(kPolygonOffset, 0, {Bits(factor), Bits(units)}, c);
        GLApi::PolygonOffset(factor, units);
    }
    void StencilMask(GLuint mask) override {
        State(kStencilMask, 0, {GLint(mask)}, Make(kStencilMask, {}, {GLint(mask)}));
        GLApi::StencilMask(mask);
    }
    void StencilFunc(GLenum function, GLint reference, GLuint mask) override {
        State(kStencilFunc, 0, {GLint(function), reference, GLint(mask)},
              Make(kStencilFunc, {function}, {reference, GLint(mask)}));
        GLApi::StencilFunc(function, reference, mask);
    }
    void StencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) override {
        State(kStencilOp, 0, {GLint(fail), GLint(depthFail), GLint(depthPass)},
              Make(kStencilOp, {fail, depthFail, depthPass}, {}));
        GLApi::StencilOp(fail, depthFail, depthPass);
    }
    void UseProgram(GLuint program) override {
        // Remembered because uniform values belong to the program; Key builds on it.
        mProgram = program;
        State(kUseProgram, 0, {GLint(program)}, Make(kUseProgram, {}, {GLint(program)}));
        GLApi::UseProgram(program);
    }
    void ActiveTexture(GLenum unit) override {
        mUnit = unit;
        State(kActiveTexture, 0, {GLint(unit)}, Make(kActiveTexture, {unit}, {}));
        GLApi::ActiveTexture(unit);
    }
    void BindTexture(GLenum target, GLuint texture) override {
        mBound[{mUnit, target}] = texture;
        // Each unit has a binding per target, so the key joins both. GL_TEXTURE0 is 0x84C0, which
        // gives 0x21300 for 2D textures and 0x21301 for any other target.
        State(kBindTexture, mUnit * 4 + (target == GL_TEXTURE_2D ? 0 : 1), {GLint(texture)},
              Make(kBindTexture, {target}, {GLint(texture)}));
        GLApi::BindTexture(target, texture);
    }
    void Uniform1i(GLint location, GLint value) override {
        State(kUniform1i, Key(location), {value}, Make(kUniform1i, {}, {location, value}));
        GLApi::Uniform1i(location, value);
    }
    void TexParameteri(GLenum target, GLenum name, GLint value) override {
        // Parameters belong to the texture object and not to the unit, so the key uses the bound
        // texture. Texture 5 with GL_TEXTURE_WRAP_S (0x2802) gives 0x52802; the names fit the low
        // 16 bits.
        const u64 texture = mBound[{mUnit, target}];
        State(kTexParameteri, (texture << 16) ^ name, {value}, Make(kTexParameteri, {target, name}, {value}));
        GLApi::TexParameteri(target, name, value);
    }
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
        Call c = Make(kClearColor, {}, {});
        c.f[0] = r;
        c.f[1] = g;
        c.f[2] = b;
        c.f[3] = a;
        State(kClearColor, 0, {Bits(r), Bits(g), Bits(b), Bits(a)}, c);
        GLApi::ClearColor(r, g, b, a);
    }
    void ClearDepthf(GLfloat depth) override {
        Call c = Make(kClearDepth, {}, {});
        c.f[0] = depth;
        State(kClearDepth, 0, {Bits(depth)}, c);
        GLApi::ClearDepthf(depth);
    }
    void ClearStencil(GLint stencil) override {
        State(kClearStencil, 0, {stencil}, Make(kClearStencil, {}, {stencil}));
        GLApi::ClearStencil(stencil);
    }
    void Clear(GLbitfield mask) override {
        // An action and not a state, so it is recorded even when it repeats the one before.
        calls.push_back(Make(kClear, {mask}, {}));
        GLApi::Clear(mask);
    }
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override {
        Call c = Make(kAttribPointer, {type}, {GLint(index), size, normalized, stride});
        c.pointer = pointer;
        calls.push_back(c);
        if (index < kAttribs) {
            // GL ties an attribute to the array buffer bound at this moment, so the choice between
            // client memory and buffer is made here and not at the draw. With a buffer bound,
            // pointer is only an offset and there is nothing to copy.
            mAttribs[index].client = mArrayBuffer == 0 ? pointer : nullptr;
            // Kept as a template: KeepClientArrays issues it again with the bytes moved to the
            // pool.
            mAttribs[index].call = c;
        }
        GLApi::VertexAttribPointer(index, size, type, normalized, stride, pointer);
    }
    void EnableVertexAttribArray(GLuint index) override {
        calls.push_back(Make(kEnableAttrib, {}, {GLint(index)}));
        if (index < kAttribs) {
            mAttribs[index].enabled = true;
        }
        GLApi::EnableVertexAttribArray(index);
    }
    void DisableVertexAttribArray(GLuint index) override {
        calls.push_back(Make(kDisableAttrib, {}, {GLint(index)}));
        if (index < kAttribs) {
            mAttribs[index].enabled = false;
        }
        GLApi::DisableVertexAttribArray(index);
    }
    void Uniform4fv(GLint location, GLsizei count, const GLfloat* values) override {
        const size_t bytes = static_cast<size_t>(count > 0 ? count : 0) * 4 * sizeof(GLfloat);
        // The floats are copied as raw integers for a bitwise comparison. A count of 2 is 32
        // bytes, so 8 entries, and the count itself follows as the ninth.
        std::vector<GLint> value(bytes / sizeof(GLint));
        std::memcpy(value.data(), values, bytes);
        value.push_back(count);
        Call c = Make(kUniform4fv, {}, {location, count});
        // The values go to the pool only when the call is recorded, so repeated uniforms cost no
        // pool space.
        if (Changes(kUniform4fv, Key(location), value)) {
            Keep(&c, values, bytes);
            calls.push_back(c);
        }
        GLApi::Uniform4fv(location, count, values);
    }
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override {
        // Client arrays are copied from vertex 0, where their pointer starts, and not from first.
        // A draw with first 4 and count 6 therefore keeps 10 vertices.
        KeepClientArrays(static_cast<size_t>(std::max(first, 0)) + static_cast<size_t>(std::max(count, 0)));
        calls.push_back(Make(kDrawArrays, {mode}, {first, count}));
        GLApi::DrawArrays(mode, first, count);
    }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        Call c = Make(kDrawElements, {mode, type}, {count});
        c.pointer = indices;
        const size_t n = static_cast<size_t>(std::max(count, 0));
        // Anything other than bytes and shorts counts as 32-bit indices, as in IndexEnd.
        const size_t indexBytes = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
        // No element buffer is bound, so indices is an address in client memory. Both the vertices
        // it reaches and the indices themselves are copied, since the caller may reuse that memory
        // after the draw.
        if (mElementBuffer == 0 && indices != nullptr) {
            KeepClientArrays(IndexEnd(static_cast<const u8*>(indices), n, type));
            c.op = kDrawElementsKept;
            Keep(&c, indices, n * indexBytes);
        } else {
            // Indices in a buffer: its bytes give the client-side arrays' range.
            const std::vector<u8>* bytes = mShadow->ElementBytes();
            // With an element buffer bound, GL takes this pointer as a byte offset into the
            // buffer.
            const size_t offset = reinterpret_cast<uintptr_t>(indices);
            if (bytes != nullptr && offset + n * indexBytes <= bytes->size()) {
                KeepClientArrays(IndexEnd(bytes->data() + offset, n, type));
            } else {
                // Without the indices there is no telling how many vertices to copy. That matters
                // only for an enabled client-side array; a draw fed wholly from buffers replays as
                // it is.
                for (const Attrib& attrib : mAttribs) {
                    Unreplayable(attrib.enabled && attrib.client != nullptr, "client-side vertices of unknown indices");
                }
            }
        }
        // Pushed after KeepClientArrays has added its pointer calls, so that the replay sets the
        // kept arrays before it draws.
        calls.push_back(c);
        GLApi::DrawElements(mode, count, type, indices);
    }
    void BindBuffer(GLenum target, GLuint buffer) override {
        // The shadow must hear of the binding before the next upload or indexed draw, both of
        // which look the buffer up by target.
        mShadow->Bind(target, buffer);
        mArrayBuffer = target == GL_ARRAY_BUFFER ? buffer : mArrayBuffer;
        mElementBuffer = target == GL_ELEMENT_ARRAY_BUFFER ? buffer : mElementBuffer;
        // One key per target, so binding an element buffer does not hide a change of the array
        // buffer.
        State(kBindBuffer, target, {GLint(buffer)}, Make(kBindBuffer, {target}, {GLint(buffer)}));
        GLApi::BindBuffer(target, buffer);
    }
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override {
        mShadow->Data(target, size, data);
        Call c = Make(kBufferData, {target, usage}, {});
        c.pointer = data;
        if (data != nullptr) {
            Keep(&c, data, static_cast<size_t>(size));
        }
        // Set again because Keep does not run for null data, and the replay still has to allocate
        // a store of this size.
        c.size = static_cast<size_t>(size);
        calls.push_back(c);
        GLApi::BufferData(target, size, data, usage);
    }
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override {
        mShadow->SubData(target, offset, size, data);
        Call c = Make(kBufferSubData, {target}, {GLint(offset)});
        Keep(&c, data, static_cast<size_t>(size));
        calls.push_back(c);
        GLApi::BufferSubData(target, offset, size, data);
    }
    void BindFramebuffer(GLenum target, GLuint framebuffer) override {
        State(kBindFramebuffer, target, {GLint(framebuffer)}, Make(kBindFramebuffer, {target}, {GLint(framebuffer)}));
        GLApi::BindFramebuffer(target, framebuffer);
    }
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels) override {
        Call c = Make(kTexImage2D, {target, format, type}, {level, internalFormat, width, height, border});
        c.pointer = pixels;
        // Null pixels only allocate the texture. Nothing is kept, and the null pointer in the call
        // tells Replay to pass null again.
        if (pixels != nullptr) {
            Keep(&c, pixels, ImageBytes(width, height, format, type));
        }
        calls.push_back(c);
        GLApi::TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    }
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                       GLenum type, const void* pixels) override {
        Call c = Make(kTexSubImage2D, {target, format, type}, {level, x, y, width, height});
        Keep(&c, pixels, ImageBytes(width, height, format, type));
        calls.push_back(c);
        GLApi::TexSubImage2D(target, level, x, y, width, height, format, type, pixels);
    }
    void CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                        GLsizei height, GLint border) override {
        calls.push_back(Make(kCopyTexImage2D, {target, internalFormat}, {level, x, y, width, height, border}));
        GLApi::CopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
    }
    void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                           GLsizei width, GLsizei height) override {
        Call c = Make(kCopyTexSubImage2D, {target}, {level, xOffset, yOffset, x, y, width});
        // The last free slot, as i already holds six values; Replay reads the height back from
        // here.
        c.size = static_cast<size_t>(height);
        calls.push_back(c);
        GLApi::CopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
    }
    void PixelStorei(GLenum name, GLint value) override {
        State(kPixelStorei, name, {value}, Make(kPixelStorei, {name}, {value}));
        // Tracked because the row padding that ImageBytes works out depends on it.
        mUnpack = name == GL_UNPACK_ALIGNMENT ? value : mUnpack;
        GLApi::PixelStorei(name, value);
    }
    void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                              GLint level) override {
        // Attachments change the framebuffer object itself, so each call is recorded without a
        // check for repeats.
        calls.push_back(Make(kFramebufferTexture2D, {target, attachment, textureTarget}, {GLint(texture), level}));
        GLApi::FramebufferTexture2D(target, attachment, textureTarget, texture, level);
    }
    void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                 GLuint renderbuffer) override {
        calls.push_back(
            Make(kFramebufferRenderbuffer, {target, attachment, renderbufferTarget}, {GLint(renderbuffer)}));
        GLApi::FramebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
    }
    void BindRenderbuffer(GLenum target, GLuint renderbuffer) override {
        State(kBindRenderbuffer, target, {GLint(renderbuffer)},
              Make(kBindRenderbuffer, {target}, {GLint(renderbuffer)}));
        GLApi::BindRenderbuffer(target, renderbuffer);
    }
    EGLBoolean SwapBuffers(EGLDisplay display, EGLSurface surface) override {
        Call c = Make(kSwapBuffers, {}, {});
        c.pointer = display;
        // The surface handle travels in the offset field and is cast back by Replay. The swap is
        // part of the record so that a replay presents its frame as ours does.
        c.data = reinterpret_cast<uintptr_t>(surface);
        calls.push_back(c);
        return GLApi::SwapBuffers(display, surface);
    }
    // Objects made or freed within the frame cannot be replayed by name,
    // nor can client-side vertex arrays, whose bytes the frame may reuse.
    void GenTextures(GLsizei count, GLuint* names) override {
        // The call is counted and still passed on, so our own frame stays right. Record turns a
        // non-empty count into a failed recording.
        Unreplayable(true, "GenTextures");
        GLApi::GenTextures(count, names);
    }
    void DeleteTextures(GLsizei count, const GLuint* names) override {
        Unreplayable(true, "DeleteTextures");
        GLApi::DeleteTextures(count, names);
    }
    void GenBuffers(GLsizei count, GLuint* names) override {
        Unreplayable(true, "GenBuffers");
        GLApi::GenBuffers(count, names);
    }
    void DeleteBuffers(GLsizei count, const GLuint* names) override {
        Unreplayable(true, "DeleteBuffers");
        GLApi::DeleteBuffers(count, names);
    }
    void GenFramebuffers(GLsizei count, GLuint* names) override {
        Unreplayable(true, "GenFramebuffers");
        GLApi::GenFramebuffers(count, names);
    }
    void DeleteFramebuffers(GLsizei count, const GLuint* names) override {
        Unreplayable(true, "DeleteFramebuffers");
        GLApi::DeleteFramebuffers(count, names);
    }
    void GenRenderbuffers(GLsizei count, GLuint* names) override {
        Unreplayable(true, "GenRenderbuffers");
        GLApi::GenRenderbuffers(count, names);
    }
    void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                              GLint border, GLsizei imageSize, const void* data) override {
        Unreplayable(true, "CompressedTexImage2D");
        GLApi::CompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
    }
    void RenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) override {
        Unreplayable(true, "RenderbufferStorage");
        GLApi::RenderbufferStorage(target, internalFormat, width, height);
    }
    GLuint CreateProgram() override {
        Unreplayable(true, "CreateProgram");
        return GLApi::CreateProgram();
    }

    // What the replay could not repeat, by kind.
    std::map<std::string, u32> unreplayable;

private:
    // One more than the highest index, the number of vertices a client array must supply: indices
    // 0, 2, 1, 5 give 6. No indices give 0, for which KeepClientArrays copies nothing.
    static size_t IndexEnd(const u8* indices, size_t count, GLenum type) {
        size_t end = 0;
        for (size_t k = 0; k < count; ++k) {
            size_t index = 0;
            if (type == GL_UNSIGNED_BYTE) {
                index = indices[k];
            } else if (type == GL_UNSIGNED_SHORT) {
                u16 value;
                // Copied with memcpy because an offset into a byte vector need not be aligned for
                // a 16-bit read.
                std::memcpy(&value, indices + 2 * k, 2);
                index = value;
            } else {
                u32 value;
                std::memcpy(&value, indices + 4 * k, 4);
                index = value;
            }
            end = std::max(end, index + 1);
        }
        return end;
    }

    static constexpr u32 kAttribs = 16;
    // Follows one vertex attribute as GL holds it, so that a draw can tell which arrays live in
    // client memory and how they are laid out.
    struct Attrib {
        bool enabled = false;
        const void* client = nullptr;  // null: the array is in a buffer
        Call call = {};
    };

    // The bytes of the first `vertices` vertices of each enabled client-side
    // array, kept and pointed at before the draw.
    void KeepClientArrays(size_t vertices) {
        for (u32 a = 0; a < kAttribs; ++a) {
            const Attrib& attrib = mAttribs[a];
            // The test for zero vertices also protects the size below, where vertices - 1 would
            // wrap around.
            if (!attrib.enabled || attrib.client == nullptr || vertices == 0) {
                continue;
            }
            const GLenum type = attrib.call.e[0];
            const size_t component = type == GL_FLOAT || type == GL_FIXED ? 4
                                     : type == GL_SHORT || type == GL_UNSIGNED_SHORT ? 2
                                                                                    : 1;
            const size_t element = component * static_cast<size_t>(attrib.call.i[1]);
            // Stride 0 means tightly packed to GL, so the step is then the size of one element.
            const size_t stride = attrib.call.i[3] != 0 ? static_cast<size_t>(attrib.call.i[3]) : element;
            Call c = attrib.call;
            c.op = kAttribPointerKept;
            // The last vertex adds only its own element, not a whole stride. Three floats at
            // stride 32 over 10 vertices take 9 * 32 + 12 = 300 bytes; copying 320 could read past
            // the end of the caller's array.
            Keep(&c, attrib.client, (vertices - 1) * stride + element);
            calls.push_back(c);
        }
    }
    void Unreplayable(bool when, const char* what) {
        if (when) {
            ++unreplayable[what];
        }
    }
    size_t ImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type) const {
        size_t pixel = 4;
        // The packed types are tested first because they fix the pixel size whatever the format:
        // GL_RGB as 5_6_5 is 2 bytes, not 3. What matches no branch counts as 4 bytes.
        if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
            type == GL_UNSIGNED_SHORT_5_5_5_1) {
            pixel = 2;
        } else if (format == GL_RGB) {
            pixel = 3;
        } else if (format == GL_LUMINANCE_ALPHA) {
            pixel = 2;
        } else if (format == GL_ALPHA || format == GL_LUMINANCE) {
            pixel = 1;
        }
        const size_t align = static_cast<size_t>(mUnpack > 0 ? mUnpack : 4);
        // Rounds the row up to the unpack alignment. Five RGB pixels are 15 bytes, which become 16
        // at alignment 4.
        const size_t row = (static_cast<size_t>(width > 0 ? width : 0) * pixel + align - 1) / align * align;
        return row * static_cast<size_t>(height > 0 ? height : 0);
    }
    static GLint Bits(GLfloat value) {
        GLint bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    static Call Make(Op op, std::initializer_list<GLenum> e, std::initializer_list<GLint> i) {
        // Unused slots are zero. The copies below have no bounds check, so a caller may pass at
        // most three enums and six integers.
        Call c = {};
        c.op = op;
        std::copy(e.begin(), e.end(), c.e);
        std::copy(i.begin(), i.end(), c.i);
        return c;
    }
    // The same location means different uniforms in different programs, so the program takes the
    // upper half: program 3, location 2 gives 0x300000002. The cast to u32 keeps a location of -1
    // from spreading into the program's bits.
    u64 Key(GLint location) const { return (static_cast<u64>(mProgram) << 32) | static_cast<u32>(location); }
    void Keep(Call* c, const void* bytes, size_t size) {
        // The offset is the pool's size before the bytes are appended. The bytes must not lie in
        // the pool itself, since the insert may move it.
        c->data = pool.size();
        c->size = size;
        const u8* from = static_cast<const u8*>(bytes);
        pool.insert(pool.end(), from, from + size);
    }
    bool Changes(Op op, u64 key, const std::vector<GLint>& value) {
        // The first value seen for a key always counts as a change, even if GL already had it
        // before the recording. The record therefore contains the first setting of each state the
        // frame makes, and drops only repeats within the frame.
        auto [at, added] = mLast.try_emplace({op, key}, value);
        if (!added && at->second == value) {
            return false;
        }
        at->second = value;
        return true;
    }
    // The op is part of the key, so setters that pass key 0 do not collide with each other.
    void State(Op op, u64 key, std::vector<GLint> value, const Call& c) {
        if (Changes(op, key, value)) {
            calls.push_back(c);
        }
    }

    GLuint mProgram = 0;
    BufferShadow* mShadow;
    Attrib mAttribs[kAttribs];
    GLuint mArrayBuffer = 0;
    GLuint mElementBuffer = 0;
    // GL's own initial alignment, used until the frame sets another.
    GLint mUnpack = 4;
    GLenum mUnit = GL_TEXTURE0;
    std::map<std::pair<GLenum, GLenum>, GLuint> mBound;
    // Values by op and key. It starts empty with each recorder, so nothing is left out because of
    // an earlier frame.
    std::map<std::pair<Op, u64>, std::vector<GLint>> mLast;
};

// The recorded calls, raw; beforeSwap (when given) runs where the frame
// was presented.
void Replay(const std::vector<Call>& calls, const std::vector<u8>& pool, void (*beforeSwap)() = nullptr) {
    // These calls go straight to GL and bypass GLApi, which then no longer knows the current
    // state; whoever goes back to drawing through the engine has to call GLApi::ForgetState first.
    // The pool must not change while the calls are in use, as GL reads client arrays out of it.
    for (const Call& c : calls) {
        switch (c.op) {
            case kViewport:
                glViewport(c.i[0], c.i[1], c.i[2], c.i[3]);
                break;
            case kScissor:
                glScissor(c.i[0], c.i[1], c.i[2], c.i[3]);
                break;
            case kEnable:
                glEnable(c.e[0]);
                break;
            case kDisable:
                glDisable(c.e[0]);
                break;
            case kBlendFunc:
                glBlendFunc(c.e[0], c.e[1]);
                break;
            case kColorMask:
                glColorMask(GLboolean(c.i[0]), GLboolean(c.i[1]), GLboolean(c.i[2]), GLboolean(c.i[3]));
                break;
            case kCullFace:
                glCullFace(c.e[0]);
                break;
            case kDepthFunc:
                glDepthFunc(c.e[0]);
                break;
            case kDepthMask:
                glDepthMask(GLboolean(c.i[0]));
                break;
            case kPolygonOffset:
                glPolygonOffset(c.f[0], c.f[1]);
                break;
            case kStencilMask:
                glStencilMask(GLuint(c.i[0]));
                break;
            case kStencilFunc:
                glStencilFunc(c.e[0], c.i[0], GLuint(c.i[1]));
                break;
            case kStencilOp:
                glStencilOp(c.e[0], c.e[1], c.e[2]);
                break;
            case kUseProgram:
                glUseProgram(GLuint(c.i[0]));
                break;
            case kActiveTexture:
                glActiveTexture(c.e[0]);
                break;
            case kBindTexture:
                glBindTexture(c.e[0], GLuint(c.i[0]));
                break;
            case kUniform1i:
                glUniform1i(c.i[0], c.i[1]);
                break;
            case kTexParameteri:
                glTexParameteri(c.e[0], c.e[1], c.i[0]);
                break;
            case kClearColor:
                glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]);
                break;
            case kClearDepth:
                glClearDepthf(c.f[0]);
                break;
            case kClearStencil:
                glClearStencil(c.i[0]);
                break;
            case kClear:
                glClear(c.e[0]);
                break;
            case kAttribPointer:
                // The pointer is passed as recorded. For a client-side array that address may be
                // stale by now, but the recorder put a kAttribPointerKept for each enabled one
                // before every draw it could size.
                glVertexAttribPointer(GLuint(c.i[0]), c.i[1], c.e[0], GLboolean(c.i[2]), c.i[3], c.pointer);
                break;
            case kAttribPointerKept:
                glVertexAttribPointer(GLuint(c.i[0]), c.i[1], c.e[0], GLboolean(c.i[2]), c.i[3], pool.data() + c.data);
                break;
            case kEnableAttrib:
                glEnableVertexAttribArray(GLuint(c.i[0]));
                break;
            case kDisableAttrib:
                glDisableVertexAttribArray(GLuint(c.i[0]));
                break;
            case kUniform4fv:
                glUniform4fv(c.i[0], c.i[1], reinterpret_cast<const GLfloat*>(pool.data() + c.data));
                break;
            case kDrawArrays:
                glDrawArrays(c.e[0], c.i[0], c.i[1]);
                break;
            case kDrawElementsKept:
                // No element buffer is bound at this point of the frame, so GL reads the indices
                // from the pool's memory.
                glDrawElements(c.e[0], c.i[0], c.e[1], pool.data() + c.data);
                break;
            case kDrawElements:
                glDrawElements(c.e[0], c.i[0], c.e[1], c.pointer);
                break;
            case kBindBuffer:
                glBindBuffer(c.e[0], GLuint(c.i[0]));
                break;
            case kBufferData:
                glBufferData(c.e[0], static_cast<GLsizeiptr>(c.size),
                             c.pointer != nullptr ? pool.data() + c.data : nullptr, c.e[1]);
                break;
            case kBufferSubData:
                glBufferSubData(c.e[0], c.i[0], static_cast<GLsizeiptr>(c.size), pool.data() + c.data);
                break;
            case kBindFramebuffer:
                glBindFramebuffer(c.e[0], GLuint(c.i[0]));
                break;
            case kTexImage2D:
                glTexImage2D(c.e[0], c.i[0], c.i[1], c.i[2], c.i[3], c.i[4], c.e[1], c.e[2],
                             c.pointer != nullptr ? pool.data() + c.data : nullptr);
                break;
            case kTexSubImage2D:
                glTexSubImage2D(c.e[0], c.i[0], c.i[1], c.i[2], c.i[3], c.i[4], c.e[1], c.e[2], pool.data() + c.data);
                break;
            case kCopyTexSubImage2D:
                // The height comes from size, where the recorder put it.
                glCopyTexSubImage2D(c.e[0], c.i[0], c.i[1], c.i[2], c.i[3], c.i[4], c.i[5], GLsizei(c.size));
                break;
            case kCopyTexImage2D:
                glCopyTexImage2D(c.e[0], c.i[0], c.e[1], c.i[1], c.i[2], c.i[3], c.i[4], c.i[5]);
                break;
            case kPixelStorei:
                glPixelStorei(c.e[0], c.i[0]);
                break;
            case kFramebufferTexture2D:
                glFramebufferTexture2D(c.e[0], c.e[1], c.e[2], GLuint(c.i[0]), c.i[1]);
                break;
            case kFramebufferRenderbuffer:
                glFramebufferRenderbuffer(c.e[0], c.e[1], c.e[2], GLuint(c.i[0]));
                break;
            case kBindRenderbuffer:
                glBindRenderbuffer(c.e[0], GLuint(c.i[0]));
                break;
            case kSwapBuffers:
                // The callback must run before the swap: afterwards the contents of the back
                // buffer are undefined in EGL, and a read would not be reliable.
                if (beforeSwap != nullptr) {
                    beforeSwap();
                }
                eglSwapBuffers(const_cast<void*>(c.pointer), reinterpret_cast<EGLSurface>(c.data));
                break;
            // Left in place as an empty entry, so the positions of the other calls, and with them
            // the pass ranges, stay the same.
            case kLeftOut:
                break;
        }
    }
}

// ---- the frame's counts ----

struct Pass {
    // 0 is the window; anything else is a render target, marked with rt in the counter names.
    GLuint framebuffer = 0;
    u32 draws = 0;
    u64 vertices = 0;
    u64 pixels = 0;  // the viewport's, at the pass's first draw or clear
    size_t first = 0;  // its calls in the record: [first, end)
    size_t end = 0;
};

// Totals over the frame beside its passes. The pixels are the sum of the passes' viewport areas, a
// measure of target size and not of shaded fragments.
struct Counts {
    std::vector<Pass> passes;
    u32 draws = 0;
    u32 switches = 0;
    u64 vertices = 0;
    u64 pixels = 0;
};

// A pass starts at the first draw or clear after a render-target switch,
// and at each clear.
Counts CountFrame(const std::vector<Call>& calls) {
    Counts counts;
    GLuint framebuffer = 0;
    GLint viewport[4] = {};
    // False when the next draw has to start a new pass, which is the case at the beginning and
    // after each recorded framebuffer bind.
    bool open = false;
    for (size_t k = 0; k < calls.size(); ++k) {
        const Call& c = calls[k];
        if (c.op == kBindFramebuffer) {
            // Counts changes of target only. The frame is taken to start on framebuffer 0, so a
            // first bind of 0 adds nothing.
            counts.switches += c.i[0] != GLint(framebuffer) ? 1 : 0;
            framebuffer = GLuint(c.i[0]);
            open = false;
        } else if (c.op == kViewport) {
            std::copy(c.i, c.i + 4, viewport);
        }
        const bool draw = c.op == kDrawArrays || c.op == kDrawElements || c.op == kDrawElementsKept;
        if (!draw && c.op != kClear) {
            continue;
        }
        // Bind, clear, draw, draw, clear, draw gives two passes, with two draws and one. A clear
        // opens a pass even if no draw follows it.
        if (!open || c.op == kClear) {
            if (!counts.passes.empty()) {
                // The pass before runs up to this clear or draw, so the state calls made for the
                // new pass still belong to the old range. A range played alone starts with its
                // clear or draw and without that setup.
                counts.passes.back().end = k;
            }
            Pass pass;
            pass.framebuffer = framebuffer;
            pass.pixels = static_cast<u64>(std::max(viewport[2], 0)) * static_cast<u64>(std::max(viewport[3], 0));
            pass.first = k;
            counts.passes.push_back(pass);
            open = true;
        }
        if (draw) {
            Pass& pass = counts.passes.back();
            // The count sits in i[1] for DrawArrays, after first, and in i[0] for both indexed
            // forms. For those it is the number of indices, so shared vertices count each time.
            const u64 vertices = static_cast<u64>(c.op == kDrawArrays ? c.i[1] : c.i[0]);
            ++pass.draws;
            pass.vertices += vertices;
            ++counts.draws;
            counts.vertices += vertices;
        }
    }
    if (!counts.passes.empty()) {
        // The last pass has no successor to close it and takes everything to the end, the swap
        // included.
        counts.passes.back().end = calls.size();
    }
    for (const Pass& pass : counts.passes) {
        counts.pixels += pass.pixels;
    }
    return counts;
}

void SetCounters(benchmark::State& state, const Counts& counts) {
    state.counters["draws"] = counts.draws;
    state.counters["passes"] = static_cast<double>(counts.passes.size());
    state.counters["rt_switches"] = counts.switches;
    state.counters["vertices"] = static_cast<double>(counts.vertices);
    state.counters["pixels"] = static_cast<double>(counts.pixels);
    for (size_t p = 0; p < counts.passes.size(); ++p) {
        // Pass 0 on a render target gives p0rt_draws and p0rt_pixels; pass 1 on the window gives
        // p1_draws. Peer builds its _ms names the same way, so a pass's counters sort together.
        const std::string name = "p" + std::to_string(p) + (counts.passes[p].framebuffer != 0 ? "rt" : "") + "_";
        state.counters[name + "draws"] = counts.passes[p].draws;
        state.counters[name + "pixels"] = static_cast<double>(counts.passes[p].pixels);
    }
}

// ---- which draws leave a mark ----

bool IsDraw(const Call& c) {
    return c.op == kDrawArrays || c.op == kDrawElements || c.op == kDrawElementsKept;
}

// The window as last read by ReadWindow. The readers are plain function pointers without
// arguments, so the result is handed over here and has to be copied before the next read.
std::vector<u8> sPixels;
void ReadWindow();

// The presented pixels after replaying the calls twice (a render map
// sampled before it is drawn shows a left-out draw only the second time);
// seconds, when given, the least of five more replays.
std::vector<u8> ReplayedPixels(const std::vector<Call>& calls, const std::vector<u8>& pool,
                               double* seconds = nullptr) {
    Replay(calls, pool);
    Replay(calls, pool, &ReadWindow);
    // A copy, since the caller compares it with the result of another replay that fills sPixels
    // again.
    const std::vector<u8> pixels = sPixels;
    if (seconds != nullptr) {
        *seconds = 1e9;
        for (int r = 0; r < 5; ++r) {
            // Waits for the work still queued, so that it does not fall into the timed span; the
            // second glFinish makes the span include the drawing and not just the issuing of
            // calls.
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            Replay(calls, pool);
            glFinish();
            *seconds = std::min(*seconds,
                                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return pixels;
}

// With KORVA_FRAME_MARKS set: each draw of the frame left out in turn, and
// whether the presented picture changes, one line a draw on stderr with
// the state it was drawn in; then what leaving out the draws of each
// program in each pass saves.
void DiagnoseMarks(const char* name, const std::vector<Call>& calls, const std::vector<u8>& pool,
                   const Counts& counts) {
    // Off unless asked for, because each draw costs at least two full replays, and a draw without
    // a mark under the depth test two more.
    if (std::getenv("KORVA_FRAME_MARKS") == nullptr) {
        return;
    }
    double wholeSeconds = 0.0;
    const std::vector<u8> whole = ReplayedPixels(calls, pool, &wholeSeconds);
    // One working copy for all trials: an entry is blanked, the frame replayed and the entry put
    // back, which avoids copying the whole list for each draw.
    std::vector<Call> trial = calls;
    struct Group {
        std::vector<size_t> draws;
        u64 vertices = 0;
    };
    // Keyed by pass and program, so a program used in two passes is reported once for each.
    std::map<std::pair<size_t, GLint>, Group> groups;
    // From here to blendFunc: the state the report prints, followed along the record and starting
    // from GL's default values.
    GLint program = 0;
    bool blend = false;
    bool depthTest = false;
    GLint depthMask = 1;
    GLint colorMask[4] = {1, 1, 1, 1};
    GLenum blendFunc[2] = {GL_ONE, GL_ZERO};
    u32 unmarked = 0;
    u32 draws = 0;
    size_t pass = 0;
    // The colour texture of each framebuffer, and the texture on each unit.
    std::map<GLuint, GLuint> colourOf;
    GLuint framebuffer = 0;
    GLenum unit = GL_TEXTURE0;
    std::map<GLenum, GLuint> bound;
    for (const Pass& p : counts.passes) {
        // Attachments made before the recorded frame are not in its calls, so GL itself is asked
        // for the colour texture of each target.
        if (p.framebuffer != 0 && colourOf.count(p.framebuffer) == 0) {
            GLint name = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            colourOf[p.framebuffer] = GLuint(name);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (size_t k = 0; k < calls.size(); ++k) {
        const Call& c = calls[k];
        // Moves on once k reaches the end of the current pass. Calls before the first pass are
        // counted with pass 0.
        while (pass + 1 < counts.passes.size() && k >= counts.passes[pass].end) {
            ++pass;
        }
        switch (c.op) {
            case kUseProgram:
                program = c.i[0];
                break;
            case kEnable:
            case kDisable:
                if (c.e[0] == GL_BLEND) {
                    blend = c.op == kEnable;
                } else if (c.e[0] == GL_DEPTH_TEST) {
                    depthTest = c.op == kEnable;
                }
                break;
            case kDepthMask:
                depthMask = c.i[0];
                break;
            case kColorMask:
                std::copy(c.i, c.i + 4, colorMask);
                break;
            case kBindFramebuffer:
                framebuffer = GLuint(c.i[0]);
                break;
            case kFramebufferTexture2D:
                if (c.e[1] == GL_COLOR_ATTACHMENT0) {
                    // An attachment changed within the frame replaces the one queried above, from
                    // this call on.
                    colourOf[framebuffer] = GLuint(c.i[0]);
                }
                break;
            case kActiveTexture:
                unit = c.e[0];
                break;
            case kBindTexture:
                bound[unit] = GLuint(c.i[0]);
                break;
            case kBlendFunc:
                blendFunc[0] = c.e[0];
                blendFunc[1] = c.e[1];
                break;
            default:
                break;
        }
        if (!IsDraw(c)) {
            continue;
        }
        std::string samples;
        // Lists the units holding a texture that is also some framebuffer's colour, which points
        // out draws that may read a render map.
        for (const auto& [fb, texture] : colourOf) {
            for (const auto& [u, t] : bound) {
                if (t == texture && texture != 0) {
                    samples += " unit " + std::to_string(u - GL_TEXTURE0) + " has fb " + std::to_string(fb);
                }
            }
        }
        // Blanked, replayed, compared and restored below. Any difference in the window's bytes
        // counts as a mark.
        trial[k].op = kLeftOut;
        const bool mark = ReplayedPixels(trial, pool) != whole;
        auto& group = groups[{pass, program}];
        group.draws.push_back(k);
        group.vertices += static_cast<u64>(c.op == kDrawArrays ? c.i[1] : c.i[0]);
        trial[k] = c;
        unmarked += mark ? 0 : 1;
        // Unmarked under the depth test: drawn without it, does it show?
        const char* why = "";
        if (!mark && depthTest) {
            // A separate list, because the two inserted calls shift the positions of all later
            // ones. The depth test is switched off for this single draw and on again after it,
            // which is right since this branch runs only with the test on.
            std::vector<Call> bare(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(k));
            Call off = {};
            off.op = kDisable;
            off.e[0] = GL_DEPTH_TEST;
            Call on = off;
            on.op = kEnable;
            bare.push_back(off);
            bare.push_back(c);
            bare.push_back(on);
            bare.insert(bare.end(), calls.begin() + static_cast<std::ptrdiff_t>(k) + 1, calls.end());
            // If the picture changes without the depth test, nearer surfaces already drawn were
            // hiding it. If not, the draw fell outside the view or was covered later.
            why = ReplayedPixels(bare, pool) != whole ? " (behind what was drawn before)"
                                                      : " (outside the view or under later draws)";
        }
        std::fprintf(stderr,
                     "%s draw %u pass %zu fb %u program %d vertices %d blend %d (%x %x) depth %d/%d colour %d%d%d%d%s: %s%s\n",
                     name, draws, pass, counts.passes[pass].framebuffer, program, c.op == kDrawArrays ? c.i[1] : c.i[0],
                     blend ? 1 : 0, blendFunc[0], blendFunc[1], depthTest ? 1 : 0, depthMask, colorMask[0],
                     colorMask[1], colorMask[2], colorMask[3], samples.c_str(), mark ? "mark" : "NO MARK", why);
        ++draws;
    }
    std::fprintf(stderr, "%s: %u of %u draws leave no mark; the frame replays in %.2f ms\n", name, unmarked, draws,
                 wholeSeconds * 1000.0);
    // Where the time goes: the draws of one program in one pass left out
    // together.
    for (const auto& [key, group] : groups) {
        // All draws of the group are blanked together, so the saving includes what they cost in
        // combination. It is a difference between two least-of-five times, so small groups can
        // show noise or even a negative value.
        for (size_t k : group.draws) {
            trial[k].op = kLeftOut;
        }
        double seconds = 0.0;
        (void)ReplayedPixels(trial, pool, &seconds);
        for (size_t k : group.draws) {
            trial[k] = calls[k];
        }
        std::fprintf(stderr, "%s pass %zu program %d: %zu draws, %llu vertices, leaving them out saves %.2f ms\n", name,
                     key.first, key.second, group.draws.size(), static_cast<unsigned long long>(group.vertices),
                     (wholeSeconds - seconds) * 1000.0);
    }
}

// ---- the game, run as korvagame runs it ----

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 600;
// Shared by the game clock and the touch feeder, so the touches keep their timing against the
// game's frames.
constexpr i32 kFPS = 60;
// Frames counted as the program's capture counts them (frame-NNNN.png):
// presented frames from the first one with a default user. The main menu
// once the offer of the day is closed, and the tempest over the tower's foot, its workers
// and the sea, under the in-game HUD.
constexpr u32 kMenuFrame = 180;
// At 60 frames a second the menu stop is 3 seconds in and this one 31. It must stay above
// kMenuFrame, because RunTo can only go forward.
constexpr u32 kLevelFrame = 1860;

// Declared ahead because GameRun's constructor passes its address, while its body needs GameRun to
// be complete.
i64 SampleDayTime();

// With the fixed clock supplying game time, waiting between frames would only slow the run down.
void SkipSleep(u32) {}

// Owns one run of the game, from the sample pack to the shut-down platform. The constructor either
// sets started or leaves the reason in failure; RunTo moves the game forward and Draw repeats the
// frame it stands on. The engine's callbacks are plain functions and find the run through sRun, so
// there can be one at a time.
struct GameRun {
    GameRun() {
        std::string error;
        if (sample_pack::WritePack(dir.Path().string(), 6699, 0, "KVRX_Low", &error).empty()) {
            failure = "the sample pack was not written: " + error;
            return;
        }
        TouchFileError touchError;
        const std::string touchFile = sample_pack::DataPath("SampleTouches.txt");
        if (!ParseTouchFile(touchFile.c_str(), &touches, &touchError)) {
            failure = "cannot read " + touchFile;
            return;
        }
        // Set before the callbacks are handed out, since Presented uses it without a check.
        sRun = this;
        // Installed before the engine starts, so the shadow also sees the buffers filled during
        // start-up.
        GLApi::Set(&shadow);
        // Selects OpenAL Soft's null output, so no sound device is needed. The last 0 keeps a
        // value the user has already set.
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The clock, the sleep and the time source are replaced before the engine is initialized,
        // so that its first reading of time already comes from them.
        clock.Install();
        Game::SetSleepFunction(&SkipSleep);
        SystemInfo::SetTimeSource(nullptr, &SampleDayTime);
        Platform::Init();
        Platform::SetHostDisplaySize(kWidth, kHeight);
        window = Platform::CreateVirtualWindow(kWidth, kHeight);
        const std::string folder = dir.Path().string();
        char url[4096];
        // Tested in order: without a window or a valid pack address the client is not initialized
        // at all.
        if (window == 0 || !BuildPackURL(folder.c_str(), url, sizeof(url)) || OVXClient_Init(folder.c_str()) == 0) {
            GLApi::Set(nullptr);
            failure = "the engine did not start";
            return;
        }
        Kernel::GetInstance()->SetFixedFrameStep(true);
        device = Kernel::GetInstance()->GetGraphicsDevice();
        if (device == nullptr) {
            GLApi::Set(nullptr);
            failure = "no graphics device";
            return;
        }
        // From here on every presented frame reaches Presented, but none is counted until RunTo
        // sets counting.
        device->SetFrameHook(&Presented, nullptr);
        OVXClient_SetViewport(reinterpret_cast<void*>(window), 0, 0, kWidth, kHeight);
        OVXClient_SetDisplayFlag(1);
        OVXClient_SetClientMode(1);
        OVXClient_SetInputViewport(reinterpret_cast<void*>(window), 0, 0, kWidth, kHeight);
        OVXClient_Start(nullptr, url, nullptr);
        // One step and one frame before the touch feeder is made; the feeder then starts from a
        // game that has already run.
        clock.Step();
        OVXClient_RunOneFrame();
        // The feeder is given the address of touches. That member is declared before feeder and so
        // is destroyed after it.
        feeder = std::make_unique<TouchFeeder>(&touches, kFPS, kWidth, kHeight, window);
        GLApi::Set(nullptr);
        started = true;
    }
    ~GameRun() {
        // started is also false when the game ended by itself in RunTo, and then there is nothing
        // left to stop.
        if (started) {
            device->SetFrameHook(nullptr, nullptr);
            OVXClient_Stop();
        }
        OVXClient_Shutdown();
        // The hooks are taken back before the clock and this object go away, since SampleDayTime
        // reads the clock through sRun.
        SystemInfo::SetTimeSource(nullptr, nullptr);
        clock.Uninstall();
        Game::SetSleepFunction(nullptr);
        if (window != 0) {
            Platform::DestroyWindow(window);
        }
        Platform::Shutdown();
        sRun = nullptr;
    }

    static GamePlayer* DefaultUser() {
        ClientEngine* engine = OVXClient_GetEngine();
        Game* game = engine != nullptr ? engine->GetGame() : nullptr;
        // Null until the game runs and its default user exists, which is the moment that frame
        // counting and the touches begin.
        return game != nullptr && game->IsRunning() ? game->GetPlayer(game->GetDefaultUserID()) : nullptr;
    }

    // Runs the game's frames until the frame is presented; false, with the
    // failure said, when the game ended first or is past it.
    bool RunTo(u32 frame) {
        if (!started) {
            return false;
        }
        // The game cannot run backwards. Being exactly on the frame is fine: the loop below then
        // does nothing and true is returned.
        if (presented > frame) {
            failure = "the game is past frame " + std::to_string(frame);
            return false;
        }
        // Counting is on during this function only, so the extra presentations made by Draw do not
        // move the frame number.
        counting = true;
        // Skips the draws on the way, while uploads still reach GL and the shadow. The frame
        // stopped at has therefore not been drawn yet; Draw does that.
        shadow.runningUp = true;
        GLApi::Set(&shadow);
        // From the menu at 180 to the level at 1860 this runs until 1680 more frames have been
        // presented. A step that presents nothing does not count.
        while (presented < frame) {
            clock.Step();
            if (OVXClient_RunOneFrame() == 0) {
                GLApi::Set(nullptr);
                shadow.runningUp = false;
                counting = false;
                failure = "the game ended before frame " + std::to_string(frame);
                // Makes later calls fail at once and keeps the destructor from stopping a game
                // that is already over.
                started = false;
                return false;
            }
            // Stays on once set, so the touch script does not pause if the user is missing for a
            // while later.
            feeding = feeding || DefaultUser() != nullptr;
            if (feeding && !feeder->IsDone()) {
                feeder->EndFrame();
            }
        }
        // Back to the default table before returning, with the skipping of draws off, so the next
        // Draw really draws.
        GLApi::Set(nullptr);
        shadow.runningUp = false;
        counting = false;
        return true;
    }

    // The stopped frame drawn again, the way the kernel draws a game.
    void Draw() {
        Kernel* kernel = Kernel::GetInstance();
        // The kernel renders its current game, so ours is set for the length of the call and
        // cleared afterwards. No game step is taken here, and the same frame can be drawn any
        // number of times.
        kernel->SetCurrentGame(OVXClient_GetEngine()->GetGame());
        kernel->Render(false);
        kernel->SetCurrentGame(nullptr);
    }

    static void Presented(GFXDevice*, void*) {
        // The first frame with a default user becomes number 1. From then on the count goes up
        // whether or not the user is still there.
        if (sRun->counting && (sRun->presented > 0 || DefaultUser() != nullptr)) {
            ++sRun->presented;
        }
        if (sRun->readBack != nullptr) {
            // Runs outside counting as well, since Record sets it for a single Draw.
            sRun->readBack();
        }
    }

    static GameRun* sRun;
    TempDir dir;
    BufferShadow shadow;
    std::string failure;
    bool started = false;
    bool counting = false;
    bool feeding = false;
    // The number of the frame the game stands on. Ours compares it with the frame it is meant to
    // time.
    u32 presented = 0;
    void (*readBack)() = nullptr;
    FixedGameClock clock{kFPS};
    TouchScript touches;
    std::unique_ptr<TouchFeeder> feeder;
    Platform::WindowHandle window = 0;
    GFXDevice* device = nullptr;
};

GameRun* GameRun::sRun = nullptr;

// Noon of the sample day plus the game clock's seconds, as --date gives.
i64 SampleDayTime() {
    i32 year = 0;
    i32 month = 0;
    i32 day = 0;
    ParseProgramDate(sample_pack::kSampleDay, &year, &month, &day);
    // Whole seconds only: 31,500,000 microseconds add 31. Without a run the result is noon itself.
    const i64 run = GameRun::sRun != nullptr ? GameRun::sRun->clock.GetMicroseconds() / 1000000 : 0;
    return ProgramDateNoon(year, month, day) + run;
}

GameRun* sGameRun = nullptr;

// The engine's function-local statics are made while the game runs, so
// their destructors would run before a static run's: the run is ended by
// an exit handler registered after them (again after each frame reached).
void EndRun() {
    // Deleting null does nothing, so the handler may be registered several times; the first one to
    // run ends the game and the others find nothing left.
    delete sGameRun;
    sGameRun = nullptr;
}

GameRun& TheRun() {
    if (sGameRun == nullptr) {
        // Made first, so it outlives the engine at exit.
        Platform::LocalSocialService::GetProcessService();
        // Exit handlers and static destructors run in reverse order of registration. What the
        // constructor creates in the engine comes before the atexit below, so the run is ended
        // while it still exists.
        sGameRun = new GameRun;
        std::atexit(&EndRun);
    }
    return *sGameRun;
}

// The window's pixels, RGBA, bottom row first.
void ReadWindow() {
    // 1024 * 600 * 4 = 2,457,600 bytes. Resetting them to zero first means a failed read shows as
    // black and not as the previous picture.
    sPixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, sPixels.data());
}

// One recorded frame, checked to draw what ours drew.
struct Recording {
    // True only when every call could be replayed, the frame is not one flat colour and the replay
    // matched it exactly. Ours and Peer refuse to time anything else.
    bool ok = false;
    std::string failure;
    std::vector<Call> calls;
    std::vector<u8> pool;
    Counts counts;
};

// Draws the stopped frame twice through the engine, the second time with the recorder installed
// and the window read back, then replays the record and compares both pictures. On failure the
// calls and counts are still filled in, along with the reason.
Recording Record(GameRun& run) {
    Recording out;
    // Ours once more first, so the recorded frame makes nothing new.
    run.Draw();
    FrameRecorder recorder(&run.shadow);
    // Makes Presented read the window while our frame is presented, which leaves our picture in
    // sPixels.
    run.readBack = &ReadWindow;
    GLApi::Set(&recorder);
    run.Draw();
    GLApi::Set(nullptr);
    // Copied out now because the replay below reads its own picture into sPixels.
    const std::vector<u8> ours = sPixels;
    Replay(recorder.calls, recorder.pool, &ReadWindow);
    run.readBack = nullptr;
    // The replay changed GL behind GLApi's back. Without this the engine's next draw could skip a
    // setting it believes is already in place.
    GLApi::ForgetState();
    u32 differing = 0;
    u32 unlikeCorner = 0;
    for (size_t p = 0; p + 3 < ours.size(); p += 4) {
        // Compares all four channels of a pixel with the replay, while the next line compares only
        // the colour with the first pixel. If no pixel differs from that corner, the frame is a
        // single colour and a matching replay would prove nothing.
        differing += std::memcmp(&ours[p], &sPixels[p], 4) != 0 ? 1 : 0;
        unlikeCorner += std::memcmp(&ours[p], &ours[0], 3) != 0 ? 1 : 0;
    }
    // The most basic reason is given first: calls that cannot be replayed would also explain
    // differing pixels.
    if (!recorder.unreplayable.empty()) {
        out.failure = "calls of the frame cannot be replayed:";
        for (const auto& [what, count] : recorder.unreplayable) {
            out.failure += " " + what + " x" + std::to_string(count);
        }
    } else if (unlikeCorner == 0) {
        out.failure = "the frame is blank";
    } else if (differing != 0) {
        out.failure = "the replay differs from our frame in " + std::to_string(differing) + " pixels";
    } else {
        out.ok = true;
    }
    out.calls = std::move(recorder.calls);
    out.pool = std::move(recorder.pool);
    // Counted from out.calls, since the recorder's list has just been moved from.
    out.counts = CountFrame(out.calls);
    if (out.ok) {
        DiagnoseMarks(std::to_string(run.presented).c_str(), out.calls, out.pool, out.counts);
        // The diagnosis may have replayed many times, again past GLApi.
        GLApi::ForgetState();
    }
    return out;
}

// Each frame is reached once, recorded once, and drawn by both sides
// while the game stays on it; the menu comes before the level.
struct StoppedFrame {
    bool reached = false;
    Recording recording;
};

StoppedFrame& Reach(u32 frame, StoppedFrame* stopped) {
    GameRun& run = TheRun();
    if (!stopped->reached) {
        // Set before the attempt, so a frame that failed is not tried again; its reason stays in
        // the recording for each benchmark that asks.
        stopped->reached = true;
        if (!run.RunTo(frame)) {
            stopped->recording.failure = run.failure.empty() ? "the game did not start" : run.failure;
        } else {
            stopped->recording = Record(run);
        }
        // Running on to this frame may have created more engine statics. Registering again puts
        // the end of the run ahead of their destructors too.
        std::atexit(&EndRun);
    }
    return *stopped;
}

// Shared by the two benchmarks of the frame and by the library's repeated calls of each. Whichever
// comes first reaches and records it, and the rest reuse the recording.
StoppedFrame sMenu;
StoppedFrame sLevel;

void Ours(benchmark::State& state, u32 frame, StoppedFrame* stopped) {
    const Recording& recording = Reach(frame, stopped).recording;
    if (!recording.ok) {
        state.SkipWithError(("no frame " + std::to_string(frame) + ": " + recording.failure).c_str());
        return;
    }
    GameRun& run = TheRun();
    // Ours draws the live game, so it is valid only while the game stands on this frame. Once the
    // level has been reached, the menu can no longer be timed.
    if (run.presented != frame) {
        state.SkipWithError("the game has left the frame");
        return;
    }
    for (auto _ : state) {
        run.Draw();
        // Waits for GL to finish, so the time covers the drawing as well; the peer ends its
        // iterations the same way.
        glFinish();
    }
    // The counts come from the recording, so both rows report the same draws and passes.
    SetCounters(state, recording.counts);
}

void Peer(benchmark::State& state, u32 frame, StoppedFrame* stopped) {
    const Recording& recording = Reach(frame, stopped).recording;
    if (!recording.ok) {
        state.SkipWithError(("no frame " + std::to_string(frame) + ": " + recording.failure).c_str());
        return;
    }
    for (auto _ : state) {
        Replay(recording.calls, recording.pool);
        glFinish();
    }
    // Each pass alone, for the frame's breakdown.
    const Counts& counts = recording.counts;
    for (size_t p = 0; p < counts.passes.size(); ++p) {
        constexpr int kRepeats = 5;
        double seconds = 0.0;
        for (int r = 0; r < kRepeats; ++r) {
            // An untimed replay of the whole frame, so the render targets have been drawn before
            // the pass is measured.
            Replay(recording.calls, recording.pool);
            // The pass is cut out of the record before the clock starts, so the copying is not
            // part of its time.
            const std::vector<Call> pass(recording.calls.begin() + static_cast<std::ptrdiff_t>(counts.passes[p].first),
                                         recording.calls.begin() + static_cast<std::ptrdiff_t>(counts.passes[p].end));
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            Replay(pass, recording.pool);
            glFinish();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const std::string name = "p" + std::to_string(p) + (counts.passes[p].framebuffer != 0 ? "rt" : "") + "_ms";
        // The mean of the five repeats in milliseconds. Waiting for GL around each pass prevents
        // overlap between them, so the passes need not add up to the time of the whole frame.
        state.counters[name] = seconds * 1000.0 / kRepeats;
    }
    SetCounters(state, counts);
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
}

void Ours_MenuFrame(benchmark::State& state) { Ours(state, kMenuFrame, &sMenu); }
void Peer_MenuFrame(benchmark::State& state) { Peer(state, kMenuFrame, &sMenu); }
void Ours_LevelFrame(benchmark::State& state) { Ours(state, kLevelFrame, &sLevel); }
void Peer_LevelFrame(benchmark::State& state) { Peer(state, kLevelFrame, &sLevel); }
// Benchmarks run in the order they are registered, and the game only moves forward, so both menu
// rows have to come before the level rows.
BENCHMARK(Ours_MenuFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_MenuFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_LevelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_LevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
