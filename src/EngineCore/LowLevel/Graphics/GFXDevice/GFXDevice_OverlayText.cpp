// GFXDevice's overlay text: glyphs of a font laid out in a box, one
// textured quad per glyph, one draw per glyph page, then the cursor.
//
// Units: K is the line height (box height x text height); glyph metrics
// are in line heights, and one glyph unit across is K x AspectFactor.
// Positions count glyphs and line ends (for the cursor); glyph indices
// count glyphs only (for the visible range); both start at the first
// drawn line. Carriage returns take neither.

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceOverlay.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

using namespace gfx_overlay;

namespace {

constexpr u32 kNoCursor = 0xFFFF;
constexpr u32 kMaxTextPages = 256;
// The sampler's minifying filter that blends the two nearest mip levels,
// each sampled linearly (trilinear).
constexpr u32 kMinTrilinear = 28;
// A dynamic font's glyph quads reach this far (in line heights) past the
// ink into the empty part of their cell, on the right and above, but no
// nearer than this to the cell's edge: minified, a stroke on the ink's edge
// spreads past it, onto pixels that would otherwise be another glyph's or
// none, and sampling that near the edge would take in the next cell's ink.
constexpr float kInkMargin = 0.125f;

// A glyph quad's extent (width or height) from its ink's extent in its cell.
float WithMargin(float ink) {
    const float reach = ink + kInkMargin < 1.0f - kInkMargin ? ink + kInkMargin : 1.0f - kInkMargin;
    return reach > ink ? reach : ink;
}

// A line of the glyph buffer: its glyphs and what ended it.
struct TextLine {
    u32 start;
    u32 length;
    u16 terminator;  // the glyph that ended it; 0 at the end of the text
};

struct TextLayout {
    const GFXFont* font;
    const u16* glyphs;
    u32 count;
    u16 newline;
    u16 carriageReturn;
    bool stopsAtZero;
};

// The line from glyph `from`; false past the end of the text. A text that
// ends with a line end has an empty last line.
bool NextLine(const TextLayout& t, u32 from, bool afterLineEnd, TextLine* line) {
    if (from > t.count || (from == t.count && !afterLineEnd)) {
        return false;
    }
    u32 i = from;
    while (i < t.count) {
        const u16 g = t.glyphs[i];
        if (g == t.newline || g == GFXFont::kGlyphLineBreak || (g == 0 && t.stopsAtZero)) {
            break;
        }
        ++i;
    }
    line->start = from;
    line->length = i - from;
    line->terminator = i < t.count ? t.glyphs[i] : 0;
    return true;
}

// Which lines are drawn: those from the first whose bottom is not above
// the viewport, up to the number of lines considered.
struct LineWindow {
    float y0;
    float V;
    float P;
    u32 considered;
};

bool AboveViewport(const LineWindow& w, u32 j) {
    return w.y0 + w.V - static_cast<float>(j) * w.P > 1.0f;
}

// Steps every drawn line (index j from the first line, the line).
template <typename Visit>
void ForDrawnLines(const TextLayout& t, const LineWindow& window, Visit visit) {
    u32 limit = window.considered;
    TextLine line;
    u32 from = 0;
    bool afterLineEnd = false;
    for (u32 j = 0; NextLine(t, from, afterLineEnd, &line); ++j) {
        from = line.start + line.length + 1;
        afterLineEnd = line.terminator != 0;
        if (AboveViewport(window, j)) {
            ++limit;
            continue;
        }
        if (j >= limit) {
            break;
        }
        visit(j, line);
    }
}

}  // namespace

bool GFXDevice::DrawOverlayText(const float* min, const float* max, float rotation, const char* text,
                                const OverlayTextStyle& style) {
    if (text == nullptr) {
        return true;
    }
    GFXFont* font = style.font != nullptr ? style.font : HeldResource;
    if (font == nullptr) {
        return false;
    }
    const u8 kind = font->GetKind();
    if (kind != GFXFont::kKindDynamic && font->GetTexture() == nullptr) {
        return false;
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    SetColor(driver, style.color);
    const float x0 = min[0];
    const float y0 = min[1];
    const float x1 = max[0];
    const float y1 = max[1];
    // Boxes from scripts may be anything; they never reach a matrix.
    if (!Finite(x0) || !Finite(y0) || !Finite(x1) || !Finite(y1) || !Finite(rotation) || !Finite(style.textHeight) ||
        !Finite(style.letterSpacing) || !Finite(style.lineSpacing)) {
        return true;
    }
    const bool paged = kind == GFXFont::kKindDynamic;
    const GFXTexture* fontTexture = font->GetTexture();
    const bool trilinear = style.mipMapped != 0 && !paged && fontTexture != nullptr && fontTexture->GetMipCount() > 1;

    // Texts from scripts and peers: only the first 16 KiB are drawn.
    const u32 length = static_cast<u32>(strnlen(text, kMaxOverlayTextBytes));
    GFXVertexBuffer* ring = Rings[kRingOverlay].Buffer;
    const u32 ringBefore = ring != nullptr ? ring->GetCount() : 0;
    if (length > 0 && !EnsureOverlayVertices(12 * length)) {
        return false;
    }
    ring = Rings[kRingOverlay].Buffer;
    if (ring != nullptr && ring->GetCount() != ringBefore) {
        BindVertexAttributes();
    }
    const bool hasCursor = style.cursor != kNoCursor;

    const float W = x1 - x0;
    const float H = y1 - y0;
    const float K = H * style.textHeight;
    const float a = AspectFactor;
    const u8 align = style.horizontalAlignment;

    float cursorFrom[2] = {x0, y0 + (H - K) * 0.5f};
    float cursorTo[2] = {x0, y1 - (H - K) * 0.5f};
    auto drawCursor = [&]() {
        DrawOverlayQuad(cursorFrom, cursorTo, 0.0f, 0, style.cursorColor, 0, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                        0.0f, 1.0f, 1.0f, 1, 1, 4);
    };
    if (length == 0) {
        if (hasCursor) {
            const float x = align == 0 ? (x0 + x1) * 0.5f : align == 2 ? x1 : x0;
            cursorFrom[0] = cursorTo[0] = x;
            drawCursor();
        }
        return true;
    }
    if (!(W > 1e-6f) || !(H > 1e-6f)) {
        if (hasCursor) {
            drawCursor();
        }
        return true;
    }

    RotationAbout(this, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, rotation, &WorldMatrix);
    WorldMatrix.TranslateLocal({x0, y0, 0.0f});
    CommitTransformConstants();
    const u32 minFilter = trilinear ? kMinTrilinear : 26;
    SetBlendMode(driver, style.blendMode);
    if (!BindProgram(this, driver, style.blendMode, false)) {
        return false;
    }

    // Glyphs: the font may insert a line break after every glyph.
    const u32 capacity = 2 * length + 1;
    if (GlyphBuffer.GetCount() < capacity) {
        if (!GlyphBuffer.Reserve(capacity)) {
            return false;
        }
        while (GlyphBuffer.GetCount() < capacity) {
            GlyphBuffer.Add(0);
        }
    }
    u16* glyphs = GlyphBuffer.GetItems();
    if (paged) {
        font->CacheGlyphs(text, length, style.utf8 != 0);
    }
    u16 cursor = style.cursor;
    u32 count = 0;
    font->TextToGlyphs(glyphs, capacity, &count, text, length, hasCursor ? &cursor : nullptr, style.utf8 != 0);
    if (count == 0) {
        if (hasCursor) {
            const float x = align == 0 ? (x0 + x1) * 0.5f : align == 2 ? x1 : x0;
            cursorFrom[0] = cursorTo[0] = x;
            drawCursor();
        }
        return true;
    }
    u8 truncated = 0;
    u32 breaks = font->WrapGlyphs(glyphs, capacity, &count, style.monospaced != 0, style.letterSpacing,
                                  style.lineSpacing, style.textHeight, (W / H) / a, true, &truncated,
                                  hasCursor ? &cursor : nullptr, nullptr, nullptr);

    // Vertical layout.
    const float s = style.lineSpacing;
    const u32 lines = breaks + 1;
    u32 considered = lines;
    float T = K * s * static_cast<float>(breaks) + K * static_cast<float>(breaks + 1);
    if (lines > 1 && T > 2.0f) {
        u32 r = breaks;
        T = K * s * static_cast<float>(r - 1) + K * static_cast<float>(r);
        while (r > 1 && T > 2.0f) {
            --r;
            T = K * s * static_cast<float>(r - 1) + K * static_cast<float>(r);
        }
        if (r + 2 < lines) {
            considered = r + 2;
        }
    }
    float V = H - K;
    if (style.verticalAlignment == 0) {
        V = (H - K) - (H - T) * 0.5f;
    }
    const float P = K * (1.0f + s);
    const LineWindow window = {y0, V, P, considered};

    TextLayout layout;
    layout.font = font;
    layout.glyphs = glyphs;
    layout.count = count;
    layout.newline = font->GetGlyphIndex(10);
    layout.carriageReturn = font->GetGlyphIndex(13);
    layout.stopsAtZero = kind != GFXFont::kKindNumeric;
    const bool skipsCarriageReturns = kind != GFXFont::kKindNumeric;
    const bool rightToLeft = style.rightToLeft != 0;

    // Shaping and reversal once; the glyphs to reserve; the pages.
    u32 visible = 0;
    u8 pages[kMaxTextPages] = {};
    u32 pageCount = 0;
    ForDrawnLines(layout, window, [&](u32, const TextLine& line) {
        font->ShapeArabic(glyphs, line.start, line.length);
        if (rightToLeft) {
            font->ReverseGlyphs(glyphs, line.start, line.length);
        }
        for (u32 i = line.start; i < line.start + line.length; ++i) {
            if (!(skipsCarriageReturns && glyphs[i] == layout.carriageReturn)) {
                ++visible;
            }
        }
        if (paged) {
            font->CollectPages(glyphs + line.start, line.length, pages, kMaxTextPages, &pageCount);
        }
    });
    if (!paged) {
        pages[0] = 0;
        pageCount = 1;
    }

    const float unitX = K * a;
    const float cell = kind == GFXFont::kKindNumeric ? 0.25f : 1.0f / 16.0f;
    const u32 columns = kind == GFXFont::kKindNumeric ? 4 : 16;
    bool cursorPlaced = false;
    u32 cursorPos = cursor;

    // One pass a page; the last one also places the cursor. A font whose
    // glyphs lie on no page still runs one pass for the cursor.
    const u32 passes = pageCount > 0 ? pageCount : 1;
    for (u32 p = 0; p < passes; ++p) {
        const bool lastPage = p + 1 == passes;
        const bool drawing = pageCount > 0;
        const u32 page = pages[p < pageCount ? p : 0];
        RingWrite w = {};
        bool locked = false;
        if (drawing) {
            const GFXTexture* texture = paged ? font->GetPageTexture(page) : fontTexture;
            if (texture != nullptr) {
                // A texture font minifies through its levels when the text
                // asks; a dynamic font's pages always do, their glyphs being
                // rendered at one cell size for every size of text.
                const bool pageLevels = paged && texture->GetMipCount() > 1;
                SetUnit0(this, driver, texture, 21, 21, pageLevels ? kMinTrilinear : minFilter, 30);
                locked = visible > 0 && 6 * visible <= ring->GetCount() && LockRing(this, 6 * visible, &w);
            }
        }
        if (!locked && !lastPage) {
            continue;
        }
        u32 written = 0;
        u32 position = 0;
        u32 glyphIndex = 0;
        ForDrawnLines(layout, window, [&](u32 j, const TextLine& line) {
            const float b = V - static_cast<float>(j) * P;
            const float width =
                font->MeasureGlyphs(glyphs, style.monospaced != 0, style.letterSpacing, line.start, line.length);
            u32 runPositions = 0;
            for (u32 i = line.start; i < line.start + line.length; ++i) {
                runPositions += skipsCarriageReturns && glyphs[i] == layout.carriageReturn ? 0 : 1;
            }
            float start = 0.0f;
            float unit = unitX;
            if (align == 2) {
                start = W - unit * width;
            } else if (align == 0) {
                start = (W - unit * width) * 0.5f;
            } else if (align == 3 && width > 0.0f && (truncated != 0 || line.terminator == GFXFont::kGlyphLineBreak)) {
                unit = W / width;
            }
            // Only a top margin cuts glyphs at the top: without one a glyph
            // keeps its whole height even where it rises above its line, as
            // the marks of capitals do in a face taller than its cell.
            const bool cutsTop = style.topMargin > 1e-6f;
            const float topLimit = cutsTop ? ((y1 - style.topMargin * H) - y0 - b) / K : 0.0f;
            const float bottomCut = (style.bottomMargin * H - b) / K;
            const bool cursorHere = hasCursor && lastPage && !cursorPlaced;
            // Right to left, the cursor is mirrored within its line.
            u32 lineCursor = cursorPos;
            if (cursorHere && rightToLeft) {
                lineCursor = cursorPos >= position && cursorPos <= position + runPositions
                                 ? 2 * position + runPositions - cursorPos
                                 : kNoCursor + 1;
            }
            auto placeCursor = [&](float x) {
                Vector3 from;
                Vector3 to;
                Matrix44::TransformPoint(from, WorldMatrix, {x, b, 0.0f});
                Matrix44::TransformPoint(to, WorldMatrix, {x, b + K, 0.0f});
                cursorFrom[0] = from.x;
                cursorFrom[1] = from.y;
                cursorTo[0] = to.x;
                cursorTo[1] = to.y;
                cursorPlaced = true;
            };
            if (cursorHere && (runPositions == 0 || !(width > 0.0f)) && lineCursor == position) {
                // An empty line: the cursor follows the alignment.
                placeCursor(align == 0 ? W * 0.5f : align == 2 ? W : 0.0f);
            }
            float pen = 0.0f;
            for (u32 i = line.start; i < line.start + line.length; ++i) {
                const u16 g = glyphs[i];
                if (skipsCarriageReturns && g == layout.carriageReturn) {
                    if (lastPage && hasCursor && cursorPos > 0) {
                        --cursorPos;
                        if (!rightToLeft) {
                            lineCursor = cursorPos;
                        }
                    }
                    continue;
                }
                const float advance = font->GetGlyphAdvance(g);
                if (locked && width > 0.0f && written + 6 <= w.count) {
                    const bool onPage = !paged || static_cast<u32>(g >> 8) == page;
                    if (onPage && glyphIndex >= style.visibleFirst && glyphIndex < style.visibleEnd) {
                        const u32 c = g & 0xFFu;
                        const float across = paged ? WithMargin(advance) : advance;
                        const float u0 = static_cast<float>(c % columns) * cell;
                        const float u1 = u0 + across * cell;
                        const float row = static_cast<float>(c / columns);
                        float vBottom = 1.0f - (row + 1.0f) * cell;
                        float vTop = 1.0f - row * cell;
                        const float inkHeight = font->GetGlyphHeight(g);
                        const float height = paged ? WithMargin(inkHeight) : inkHeight;
                        const float offset = font->GetGlyphBaseline(g);
                        const float shown = cutsTop && topLimit - offset < height ? topLimit - offset : height;
                        float cut = bottomCut - offset;
                        cut = cut > 0.0f ? cut : 0.0f;
                        cut = cut < shown ? cut : shown;
                        if (shown < 1.0f) {
                            vTop -= (1.0f - shown) * cell;
                        }
                        if (cut > 0.0f) {
                            vBottom += cut * cell;
                        }
                        float yBottom = b + K * offset + cut * K;
                        float yTop = b + K * offset + K * shown;
                        float xLeft = start + unit * pen;
                        float xRight = start + unit * (pen + across);
                        if (rightToLeft) {
                            // Joined glyphs overlap.
                            xRight += 0.01f;
                            xLeft -= 0.01f;
                            yBottom -= 0.01f;
                            yTop += 0.01f;
                        }
                        PutVertex(w, written + 0, xLeft, yBottom, u0, vBottom);
                        PutVertex(w, written + 1, xLeft, yTop, u0, vTop);
                        PutVertex(w, written + 2, xRight, yTop, u1, vTop);
                        PutVertex(w, written + 3, xRight, yBottom, u1, vBottom);
                        PutVertex(w, written + 4, xLeft, yBottom, u0, vBottom);
                        PutVertex(w, written + 5, xRight, yTop, u1, vTop);
                    } else {
                        for (u32 k = 0; k < 6; ++k) {
                            PutVertex(w, written + k, 0.0f, 0.0f, 0.0f, 0.0f);
                        }
                    }
                    written += 6;
                }
                const float step = (style.monospaced != 0 ? 1.0f : advance) + style.letterSpacing;
                if (cursorHere && !cursorPlaced && width > 0.0f) {
                    if (lineCursor == position) {
                        placeCursor(start + unit * pen);
                    } else if (lineCursor == position + 1) {
                        placeCursor(start + unit * (pen + step));
                    }
                }
                pen += step;
                ++glyphIndex;
                ++position;
            }
            ++position;  // the line end
        });
        if (locked) {
            if (written > 0) {
                w.count = written;
                UnlockRing(this, w);
                PrimitiveType = 0;
                DrawPrimitives();
            } else {
                ring->Unlock();
            }
        }
    }
    if (hasCursor) {
        drawCursor();
    }
    return true;
}
