// Overlay draws on Mesa's software rasteriser, headless, against a raw
// GLES2 program making the same uploads and draws: a HUD frame of 2,000
// small quads (half drawn from a cached quad, half cropped through the
// ring), and a text of 1,000 glyphs against its precomputed quads.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/OverlayFonts.h"
#include "support/OverlayProgramTexts.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Draws the same quads and text through the engine's overlay calls and through direct GL calls,
// and times both until the GL work has finished. One Setup, made on first use, supplies the device
// and font to all four benchmarks. RawProgram is the direct side: Make creates its GL objects, Use
// sets the lasting state once, Transform and Attributes run before each draw, and Free ends it.
// Direct calls change GL state behind GLApi, so each peer makes it forget its record before
// handing the context back.
constexpr u16 kSize = bench_headless::kWindowSize;

// A started kernel with a headless device, the overlay texts and a font,
// for the whole program.
struct Setup : bench_headless::HeadlessKernel {
    // A failed start or a missing font leaves ready false, which the benchmarks check before they
    // touch the device or the font.
    Setup() {
        if (!Start()) {
            return;
        }
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        font = MakeCellFont(0.25f);
        ready = font != nullptr;
    }
    // The font goes first, while the kernel it was made under is still running; Stop comes last.
    ~Setup() {
        if (font != nullptr) {
            font->Release();
        }
        Stop(RemoveSpecialProgramTexts);
    }
    // A copy would release the font and stop the kernel a second time.
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;
    GFXFont* font = nullptr;
    bool ready = false;
};

Setup& Get() {
    static Setup setup;
    return setup;
}

u32 QuadCount() {
    return static_cast<u32>(BenchSize(2000, 50));
}

// Quad i of the frame: a 6-pixel square on a 40 x 50 grid.
void QuadCorners(u32 i, float low[2], float high[2]) {
    // Quads are 0.04 apart but 0.045 wide, so neighbours overlap slightly. Quad 123 is in column
    // 23 of row 2, with its low corner at (-0.08, -0.92).
    const float step = 2.0f / 50.0f;
    low[0] = -1.0f + step * static_cast<float>(i % 50);
    low[1] = -1.0f + step * static_cast<float>((i / 50) % 50);
    high[0] = low[0] + 0.045f;
    high[1] = low[1] + 0.045f;
}

// The peer: the overlay texts compiled by hand, a static unit quad and a
// stream buffer, uniforms set by location.
struct RawProgram {
    GLuint program = 0;
    // -1 is GL's value for a uniform that was not found, and setting a uniform at -1 is silently
    // ignored.
    GLint rows[4] = {-1, -1, -1, -1};
    GLint emissive = -1;
    GLint custom0 = -1;
    GLint custom1 = -1;
    GLint sampler = -1;
    GLuint unitQuad = 0;
    GLuint stream = 0;
    GLuint white = 0;

    // Needs a current GL context, and room in the stream buffer is counted in vertices, not bytes.
    // When this returns false, the object must not be used for drawing.
    bool Make(u32 streamVertices) {
        program = glCreateProgram();
        const char* texts[2] = {OverlayVertexProgramText(), OverlayFragmentProgramText()};
        const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (u32 i = 0; i < 2; ++i) {
            const GLuint shader = glCreateShader(kinds[i]);
            glShaderSource(shader, 1, &texts[i], nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // An attached shader is merely marked here; GL keeps it until the program itself is
            // deleted.
            glDeleteShader(shader);
        }
        // Attribute locations take effect at link time, so both binds must come before
        // glLinkProgram. Slots 0 and 5 are the ones Attributes fills.
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 5, "aTexCoord0");
        glLinkProgram(program);
        GLint linked = 0;
        // A shader that did not compile also makes the link fail, so this one check covers both
        // stages.
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0) {
            return false;
        }
        const char* names[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                                "uVPModelViewProjRow3"};
        for (u32 i = 0; i < 4; ++i) {
            rows[i] = glGetUniformLocation(program, names[i]);
        }
        emissive = glGetUniformLocation(program, "uVPEmissive");
        custom0 = glGetUniformLocation(program, "uVPCustom0");
        custom1 = glGetUniformLocation(program, "uVPCustom1");
        sampler = glGetUniformLocation(program, "uFPTexture0");
        // Corners run round the square, as a triangle fan needs. Each vertex is x, y, z, u, v:
        // five floats, 20 bytes, the stride used throughout the peer.
        const float quad[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
        glGenBuffers(1, &unitQuad);
        glBindBuffer(GL_ARRAY_BUFFER, unitQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glGenBuffers(1, &stream);
        glBindBuffer(GL_ARRAY_BUFFER, stream);
        // A null pointer reserves storage without filling it; 4,096 vertices take 81,920 bytes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVertices) * 20, nullptr, GL_DYNAMIC_DRAW);
        const u8 texel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The binds above bypassed GLApi, and both callers go on to use the device after Make, so
        // its record has to be dropped here as well.
        GLApi::ForgetState();
        return true;
    }
    void Free() {
        glDeleteBuffers(1, &unitQuad);
        glDeleteBuffers(1, &stream);
        glDeleteTextures(1, &white);
        // If the program is still in use, GL puts off its deletion until another one is made
        // current.
        glDeleteProgram(program);
    }
    // Sets what stays the same for all draws, so callers run it once before their loop. The
    // program has to be current first, because glUniform calls write to the current program.
    void Use(GLuint texture) const {
        glUseProgram(program);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(sampler, 0);
        const float zero[4] = {0, 0, 0, 0};
        const float one[4] = {1, 1, 1, 1};
        glUniform4fv(custom0, 1, zero);
        glUniform4fv(custom1, 1, one);
    }
    // Rows of the matrix scaling by (sx, sy) and moving by (tx, ty).
    void Transform(float sx, float sy, float tx, float ty, u32 color) const {
        // A unit-quad corner (1, 1) ends up at (sx + tx, sy + ty). With sx = 0.045 and tx = -1, x
        // runs from -1 to -0.955.
        const float r[4][4] = {{sx, 0, 0, tx}, {0, sy, 0, ty}, {0, 0, -1, 0}, {0, 0, 0, 1}};
        for (u32 i = 0; i < 4; ++i) {
            glUniform4fv(rows[i], 1, r[i]);
        }
        // Red is in the top byte and alpha in the lowest: 0x808080C0 becomes 0.502 for red, green
        // and blue and 0.753 for alpha.
        const float c[4] = {static_cast<float>(color >> 24) / 255.0f, static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f};
        glUniform4fv(emissive, 1, c);
    }
    void Attributes(GLuint buffer, u32 first) const {
        // The bind must come first, since glVertexAttribPointer records the buffer bound at that
        // moment and reads its pointer argument as a byte offset into it. Texture coordinates
        // start 12 bytes in, after three position floats.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const uintptr_t base = static_cast<uintptr_t>(first) * 20;
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(base + 12));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(5);
    }
};

void Ours_HUDQuads(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ready) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Setup::Device();
    for (auto _ : state) {
        device->BeginOverlay(false, 1.0f);
        for (u32 i = 0; i < QuadCount(); ++i) {
            float low[2];
            float high[2];
            QuadCorners(i, low, high);
            // Odd quads lose the left quarter and even ones stay whole, the same split the peer
            // makes.
            const float crop = (i & 1) != 0 ? 0.25f : 0.0f;
            device->DrawOverlayQuad(low, high, 0.0f, 1, 0x808080C0, 0, nullptr, crop, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    1.0f, 1.0f, 1, 1, 4);
        }
        device->EndOverlay();
        // GL may queue commands and return early; waiting here puts the drawing itself inside the
        // measured time.
        glFinish();
    }
}
BENCHMARK(Ours_HUDQuads)->Unit(benchmark::kMillisecond);

void Peer_HUDQuads(benchmark::State& state) {
    Setup& s = Get();
    RawProgram raw;
    // Make stands right of || so that it is not called without a working device.
    if (!s.ready || !raw.Make(4096)) {
        state.SkipWithError("no device");
        return;
    }
    // Comes before Use, so that the reset cannot undo the state Use sets by hand.
    Setup::Device()->ResetRenderState();
    raw.Use(raw.white);
    // First free vertex in the stream buffer, carried over from one frame to the next.
    u32 end = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < QuadCount(); ++i) {
            float low[2];
            float high[2];
            QuadCorners(i, low, high);
            if ((i & 1) == 0) {
                // A whole quad needs no upload: the static unit quad is scaled to its size and
                // moved to its low corner.
                raw.Transform(high[0] - low[0], high[1] - low[1], low[0], low[1], 0x808080C0);
                raw.Attributes(raw.unitQuad, 0);
                glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
                continue;
            }
            // The left edge moves in by a quarter and u starts at 0.25 with it, so the texture is
            // cut, not squeezed. For low x = -1 the new edge is at -0.98875.
            const float x0 = low[0] + 0.25f * (high[0] - low[0]);
            const float v[4][5] = {{x0, low[1], 0, 0.25f, 0},
                                   {high[0], low[1], 0, 1, 0},
                                   {high[0], high[1], 0, 1, 1},
                                   {x0, high[1], 0, 0.25f, 1}};
            // Starts over after 1,023 quads, when end is 4,092. Asking for new storage lets GL
            // keep the old contents for draws still waiting to run.
            if (end + 4 >= 4096) {
                end = 0;
                glBindBuffer(GL_ARRAY_BUFFER, raw.stream);
                glBufferData(GL_ARRAY_BUFFER, 4096 * 20, nullptr, GL_DYNAMIC_DRAW);
            }
            glBindBuffer(GL_ARRAY_BUFFER, raw.stream);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(end) * 20, sizeof(v), v);
            // The uploaded corners are already in final coordinates, so the matrix neither scales
            // nor moves them.
            raw.Transform(1, 1, 0, 0, 0x808080C0);
            raw.Attributes(raw.stream, 0);
            // The attribute pointers stay at the start of the buffer, and the first-vertex
            // argument selects this quad.
            glDrawArrays(GL_TRIANGLE_FAN, static_cast<GLint>(end), 4);
            end += 4;
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    raw.Free();
}
BENCHMARK(Peer_HUDQuads)->Unit(benchmark::kMillisecond);

// 1,000 glyphs: 20 lines of 50 letters.
const std::string& GlyphText() {
    static const std::string text = [] {
        std::string t;
        for (u32 line = 0; line < 20; ++line) {
            for (u32 i = 0; i < 50; ++i) {
                t.push_back(static_cast<char>('a' + (line * 50 + i) % 26));
            }
            if (line + 1 < 20) {
                t.push_back('\n');
            }
        }
        return t;
    }();
    return text;
}

GFXDevice::OverlayTextStyle TextStyle(GFXFont* font) {
    // Clears the whole style first, so the fields not named below are zero.
    GFXDevice::OverlayTextStyle s = {};
    s.font = font;
    s.color = 0x808080FF;
    s.textHeight = 0.05f;
    s.horizontalAlignment = 1;
    s.verticalAlignment = 1;
    s.cursor = 0xFFFF;
    s.visibleEnd = 0xFFFF;
    return s;
}

// The text box covers the full -1 to 1 range, and both text benchmarks must use the same one.
const float kTextLow[2] = {-1.0f, -1.0f};
const float kTextHigh[2] = {1.0f, 1.0f};

void Ours_Text(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ready) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Setup::Device();
    const GFXDevice::OverlayTextStyle style = TextStyle(s.font);
    // The text draw alone: the peer keeps its state bound too.
    device->BeginOverlay(false, 1.0f);
    for (auto _ : state) {
        device->DrawOverlayText(kTextLow, kTextHigh, 0.0f, GlyphText().c_str(), style);
        glFinish();
    }
    device->EndOverlay();
}
BENCHMARK(Ours_Text)->Unit(benchmark::kMicrosecond);

void Peer_Text(benchmark::State& state) {
    Setup& s = Get();
    RawProgram raw;
    // 6,000 vertices hold 1,000 glyphs of two triangles, or six vertices, each.
    if (!s.ready || !raw.Make(6000)) {
        state.SkipWithError("no device");
        return;
    }
    // The quads our draw writes, taken from the ring once.
    GFXDevice* device = Setup::Device();
    device->BeginOverlay(false, 1.0f);
    device->DrawOverlayText(kTextLow, kTextHigh, 0.0f, GlyphText().c_str(), TextStyle(s.font));
    const DynamicVertexRing& ring = device->Rings[GFXDevice::kRingOverlay];
    // First and End count vertices, so the byte range below multiplies them by 20. The bytes are
    // copied while this draw's range is still in the ring, as ring is a reference and later
    // overlay work may change it.
    const u32 count = ring.End - ring.First;
    std::vector<u8> quads(ring.Buffer->GetData() + static_cast<size_t>(ring.First) * 20,
                          ring.Buffer->GetData() + static_cast<size_t>(ring.End) * 20);
    device->EndOverlay();
    device->ResetRenderState();
    raw.Use(s.font->GetTexture()->GetDeviceHandle());
    // The filter belongs to the texture object, and Use has just bound the font's texture, so this
    // applies to that one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    for (auto _ : state) {
        glBindBuffer(GL_ARRAY_BUFFER, raw.stream);
        // New storage in each pass, for 120,000 bytes, avoids waiting on a draw that still reads
        // the previous contents.
        glBufferData(GL_ARRAY_BUFFER, 6000 * 20, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads.size()), quads.data());
        // The move by (-1, -1) equals kTextLow, so a ring vertex at 0 lands on the low edge of the
        // text box.
        raw.Transform(1, 1, -1, -1, 0x808080FF);
        raw.Attributes(raw.stream, 0);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    raw.Free();
}
BENCHMARK(Peer_Text)->Unit(benchmark::kMicrosecond);

}  // namespace
