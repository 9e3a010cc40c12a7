// Component text and edit fields: the stored text and its limit, glyph
// caching, the caret over one-byte and UTF-8 text, typing and deleting,
// line counts and the caret under a pointer.
//
// [SECTION] text, font and encoding
// [SECTION] caret
// [SECTION] typing and deleting
// [SECTION] layout queries

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"

namespace {

// Bytes of the UTF-8 sequence a lead byte opens; 0 for other bytes.
u32 SequenceLength(u8 v) {
    if (v < 0x80) {
        return 1;
    }
    if ((v & 0xE0) == 0xC0) {
        return 2;
    }
    if ((v & 0xF0) == 0xE0) {
        return 3;
    }
    if ((v & 0xF8) == 0xF0) {
        return 4;
    }
    if ((v & 0xFC) == 0xF8) {
        return 5;
    }
    if ((v & 0xFE) == 0xFC) {
        return 6;
    }
    // Continuation bytes (0x80 to 0xBF) and 0xFE and 0xFF end here. Callers read 0 as "no
    // character starts here" and stop, so a loop adding the result must test for it.
    return 0;
}

// Carets are 16 bits wide, so larger offsets saturate instead of wrapping: 70000 becomes 65535,
// not 4464.
u16 ClampCaret(u32 value) {
    return value < 0xFFFF ? static_cast<u16>(value) : static_cast<u16>(0xFFFF);
}

// The text laid out by the component's font, in buffers of its own.
class TextLayout {
public:
    TextLayout() = default;
    ~TextLayout() {
        Memory::Free(mBlock, mBlockSize);
    }
    // Copies are barred because two objects holding the same block would both free it.
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Converts and wraps; false when the font cannot convert the text.
    bool Build(const GFXFont& font, const HUDElement& component, float aspect, bool withPositions) {
        // Call Build once per object: it sets mBlock without freeing an earlier one. The arrays
        // are views into that block and end with the object.
        const String& text = component.GetText();
        const u32 bytes = text.GetTextLength();
        // Room for a glyph and a break per byte, and the ending 0.
        const u64 capacity = 2ull * bytes + 1;
        // Three floats per glyph: two for the position, one for the advance. With 10 bytes of text
        // the capacity is 21, so 63 floats and 21 glyphs take 252 + 42 = 294 bytes.
        const u64 floats = withPositions ? capacity * 3 : 0;
        const u64 size = capacity * sizeof(u16) + floats * sizeof(float);
        // Computed in 64 bits and checked here so that the cast to u32 below cannot cut the size.
        if (size > 0xFFFFFFF0ull) {
            return false;
        }
        mBlockSize = static_cast<u32>(size);
        mBlock = MEM_ALLOC(mBlockSize, kMemoryTagHUD);
        if (mBlock == nullptr) {
            return false;
        }
        std::memset(mBlock, 0, mBlockSize);
        capacityGlyphs = static_cast<u32>(capacity);
        if (withPositions) {
            // The floats come first because they need the stricter alignment; the u16 glyphs can
            // follow at any even offset. For a capacity of 21, advances start at byte 168 and
            // glyphs at byte 252.
            positions = static_cast<float*>(mBlock);
            advances = positions + capacity * 2;
            glyphs = reinterpret_cast<u16*>(advances + capacity);
        } else {
            glyphs = static_cast<u16*>(mBlock);
        }
        if (!font.TextToGlyphs(glyphs, capacityGlyphs, &count, text.GetText(), bytes, nullptr,
                               component.textEncoding != 0)) {
            return false;
        }
        // Count goes in by address again, so it must be read after this call, not before. Without
        // positions, both float pointers are null here.
        breaks = font.WrapGlyphs(glyphs, capacityGlyphs, &count, component.textMonospaced != 0,
                                 component.textLetterSpacing, component.textLineSpacing, component.textHeight, aspect,
                                 false, nullptr, nullptr, positions, advances);
        return true;
    }

    u16* glyphs = nullptr;
    float* positions = nullptr;
    float* advances = nullptr;
    u32 capacityGlyphs = 0;
    u32 count = 0;
    u32 breaks = 0;

private:
    void* mBlock = nullptr;
    u32 mBlockSize = 0;
};

// On-screen width over height of the component.
float ScreenAspect(const HUDElement& component) {
    // Maps two opposite local corners to the screen and compares the spans. Without a tree both
    // ratios are 1. A span of 1.0 by 0.5 under a tree ratio of 1.6 gives 2 * 1.6 = 3.2.
    const HUDTree* tree = component.GetTree();
    const float ratio = tree != nullptr ? tree->GetInverseAspectRatio() : 1.0f;
    const Vector2 low = component.GetScreenPosition(Vector2{-1.0f, -1.0f}, ratio);
    const Vector2 high = component.GetScreenPosition(Vector2{1.0f, 1.0f}, ratio);
    const float widthToHeight = tree != nullptr ? tree->GetAspectRatio() : 1.0f;
    return (high.x - low.x) / (high.y - low.y) * widthToHeight;
}

}  // namespace

// [SECTION] text, font and encoding

GFXFont* HUDElement::GetOwnFont() const {
    // Null both when no font is set and when the resource is of another type, so callers need a
    // single test.
    return dynamic_cast<GFXFont*>(mFont);
}

void HUDElement::SetText(const String& value) {
    const u32 length = value.GetTextLength();
    // Equal text leaves before the caret is touched, so setting the same value again does not move
    // it. The length test comes first to keep memcmp within both buffers.
    if (length == text.GetTextLength() && std::memcmp(text.GetText(), value.GetText(), length) == 0) {
        return;
    }
    if (length < maxTextLength) {
        text.Set(value);
    } else {
        // The limit counts bytes, not characters.
        text.SetBytes(maxTextLength, value.GetText());
    }
    // Uses the stored length, not that of value: with a limit of 8, a 12-byte value leaves the
    // caret at 8.
    caret = ClampCaret(text.GetTextLength());
    mTextDrawCacheStale = true;
    CacheTextGlyphs();
}

void HUDElement::SetFont(Resource* font) {
    SetReference(mFont, font);
    // Another font may not hold the glyphs of the current text yet, so they are requested again.
    CacheTextGlyphs();
}

void HUDElement::SetTextEncoding(u8 encoding) {
    // Only edit fields skip an unchanged encoding and mark the draw cache; other kinds always
    // store and cache again.
    if (mKind == kTypeEdit) {
        if (encoding == textEncoding) {
            return;
        }
        mTextDrawCacheStale = true;
    }
    textEncoding = encoding;
    CacheTextGlyphs();
}

void HUDElement::CacheTextGlyphs() const {
    GFXFont* font = GetOwnFont();
    if (font != nullptr && font->GetKind() == GFXFont::kKindDynamic && !text.IsEmpty()) {
        font->CacheGlyphs(text.GetText(), text.GetTextLength(), textEncoding != 0);
    }
}

// [SECTION] caret

u16 HUDElement::GetCaretCharacterIndex(bool inCharacters) const {
    if (!inCharacters || textEncoding != 1) {
        return caret;
    }
    const u8* bytes = reinterpret_cast<const u8*>(text.GetText());
    const u32 length = GetTextByteLength();
    u32 position = 0;
    u32 characters = 0;
    // Walks whole sequences up to the caret. In "a", C3 A9, "b" a caret of 3 is passed in two
    // steps (1, then 3), giving 2. A caret inside a sequence counts that character too.
    while (position < caret && position < length) {
        const u32 step = SequenceLength(bytes[position]);
        if (step == 0) {
            break;
        }
        position += step;
        ++characters;
    }
    return ClampCaret(characters);
}

void HUDElement::SetCaret(u16 position, bool inCharacters) {
    if (inCharacters && textEncoding == 1) {
        // Replays single steps from the start, since only the walk knows where each character
        // begins. For "a", C3 A9, "b", position 2 moves the caret to 1, then 3.
        caret = 0;
        for (u32 i = 0; i < position; ++i) {
            const u16 before = caret;
            MoveCaretRight();
            if (caret == before) {
                break;  // at the end or on a bad byte: no further step moves
            }
        }
        return;
    }
    const u32 length = GetTextByteLength();
    caret = length == 0 ? 0 : ClampCaret(position < length ? position : length);
}

void HUDElement::MoveCaretRight() {
    const u32 length = GetTextByteLength();
    if (length == 0 || caret == kNoCaret || caret >= length) {
        return;
    }
    if (textEncoding == 0) {
        ++caret;
        return;
    }
    // A byte that starts no character adds 0 and leaves the caret in place; SetCaret relies on
    // this to end its loop.
    const u32 next = caret + SequenceLength(static_cast<u8>(text.GetText()[caret]));
    // A sequence cut off by the end of the text would step past it, so the end is the limit.
    caret = ClampCaret(next < length ? next : length);
}

void HUDElement::MoveCaretLeft() {
    const u32 length = GetTextByteLength();
    if (length == 0 || caret == 0) {
        return;
    }
    // A caret left past the end (the text changed under it) starts there.
    if (caret > length) {
        // The cast loses nothing: length is below caret, which is itself 16 bits.
        caret = static_cast<u16>(length);
    }
    --caret;
    if (textEncoding == 0) {
        return;
    }
    const u8* bytes = reinterpret_cast<const u8*>(text.GetText());
    // Backs up to an ASCII byte, a lead byte (0xC0 to 0xFD) or the start. From 3 in "a", C3 A9 the
    // caret goes to 2, sees A9, then stops at 1 on C3.
    while (caret > 0 && (bytes[caret] & 0x80) != 0 && !(bytes[caret] >= 0xC0 && bytes[caret] <= 0xFD)) {
        --caret;
    }
}

// [SECTION] typing and deleting

void HUDElement::InsertCharacter(u8 value) {
    InsertCharacterBytes(&value, 1);
}

void HUDElement::InsertCharacterBytes(const u8* bytes, u32 count) {
    if (count == 0 || bytes == nullptr || bytes[0] == 0) {
        return;
    }
    const u32 length = GetTextByteLength();
    // Added in 64 bits so the sum cannot wrap. Input that does not fit is refused whole, unlike in
    // SetText, which cuts: with a limit of 8 and 6 bytes stored, 3 more are dropped.
    if (static_cast<u64>(length) + count > maxTextLength) {
        return;
    }
    String inserted;
    inserted.SetBytes(count, bytes);
    // A caret beyond the text appends.
    const u32 at = caret < length ? caret : length;
    if (length == 0) {
        text.Set(inserted);
    } else {
        text.Insert(inserted, at);
    }
    if (text.GetTextLength() != length + count) {
        return;  // out of memory: nothing was inserted
    }
    // Starts from the real insertion point, as the old caret may lie past the end. The step is one
    // character, not count bytes: a three-byte UTF-8 character moves it by 3, but with encoding 0
    // it moves by 1.
    caret = static_cast<u16>(at);
    MoveCaretRight();
}

void HUDElement::DeleteCharacterAtCaret() {
    const u32 length = GetTextByteLength();
    if (length == 0 || caret >= length) {
        return;
    }
    u32 count = 1;
    if (textEncoding != 0) {
        count = SequenceLength(static_cast<u8>(text.GetText()[caret]));
        // A byte that starts no character is left in the text.
        if (count == 0) {
            return;
        }
        // Keeps a sequence cut off by the end from removing more than is there. The caret stays
        // put and the following text slides up to it.
        count = count < length - caret ? count : length - caret;
    }
    text.Remove(caret, count);
}

void HUDElement::DeleteCharacterBeforeCaret() {
    // The test for 0 is needed: MoveCaretLeft would not move there, and the delete would then take
    // the character after the caret.
    if (GetTextByteLength() == 0 || caret == 0) {
        return;
    }
    MoveCaretLeft();
    DeleteCharacterAtCaret();
}

String HUDElement::GetTextBeforeCaret() const {
    String result;
    const u32 length = GetTextByteLength();
    if (caret != kNoCaret && caret != 0 && length != 0) {
        // Together with GetTextAfterCaret this splits the text: "hello" with the caret at 2 gives
        // "he" and "llo". A caret past the end gives the whole text here and an empty string
        // there.
        result.InitLeft(text, caret < length ? caret : length);
    }
    return result;
}

String HUDElement::GetTextAfterCaret() const {
    String result;
    const u32 length = GetTextByteLength();
    if (caret != kNoCaret && caret < length) {
        result.InitSubstring(text, caret, length - caret);
    }
    return result;
}

// [SECTION] layout queries

u32 HUDElement::GetTextLineCount() const {
    const GFXFont* font = GetOwnFont();
    if (font == nullptr || text.IsEmpty()) {
        return 0;
    }
    const float aspect = ScreenAspect(*this);
    CacheTextGlyphs();
    TextLayout layout;
    if (!layout.Build(*font, *this, aspect, false)) {
        return 0;
    }
    // Breaks separate lines, so two breaks mean three lines. Zero is returned only when nothing
    // could be laid out.
    return layout.breaks + 1;
}

u16 HUDElement::GetCaretFromPoint(Vector2 point) const {
    const GFXFont* font = GetOwnFont();
    if (font == nullptr || text.IsEmpty()) {
        // Each failure path returns the present caret, so a caller can assign the result without a
        // check.
        return caret;
    }
    TextLayout layout;
    if (!layout.Build(*font, *this, ScreenAspect(*this), true)) {
        return caret;
    }
    const u32 n = layout.count;
    // Each glyph takes the width of its line; a line ends after the last
    // glyph, a new-line glyph or a break.
    const u16 newLine = font->GetGlyphIndex(10);
    Array<float, kMemoryTagHUD> widths;
    // Reserved up front so that the Adds in the loop stay within capacity and widths[j] exists for
    // each glyph.
    if (!widths.Reserve(n)) {
        return caret;
    }
    u32 start = 0;
    float sum = 0.0f;
    for (u32 k = 0; k < n; ++k) {
        sum += layout.advances[k];
        widths.Add(0.0f);
        const u16 g = layout.glyphs[k];
        if (k + 1 == n || g == newLine || g == GFXFont::kGlyphLineBreak) {
            // The full width is known only at the line's end, so it is written back over the whole
            // line. Advances 0.1, 0.2 and a break of 0 give 0.3 to all three glyphs.
            for (u32 j = start; j <= k; ++j) {
                widths[j] = sum;
            }
            start = k + 1;
            sum = 0.0f;
        }
    }
    const float b = static_cast<float>(layout.breaks);
    // Height of all lines: two breaks, height 0.1 and spacing 0.05 give 0.1 + 0.3 = 0.4. With
    // vertical alignment 0 the offset is then 0.6; a block that fills the component gets none.
    const float block = textLineSpacing * b + textHeight * (b + 1.0f);
    const float offset = textAlignmentV == 0 && block < 0.999999f ? 1.0f - block : 0.0f;
    const HUDTree* tree = mTree;
    const Vector2 p = ScreenToLocal(point, tree != nullptr ? tree->GetInverseAspectRatio() : 1.0f);

    float bestVertical = 9999.0f;
    float bestHorizontal = 9999.0f;
    u32 result = caret;
    for (u32 k = 0; k < n; ++k) {
        const float x = layout.positions[2 * k];
        const float y = layout.positions[2 * k + 1];
        const float j = std::fabs(p.y - y - textHeight * 0.5f + offset);
        // Written as a negation so that a NaN distance is skipped as well.
        if (!(j < bestVertical)) {
            continue;
        }
        float lineOffset = 0.0f;
        if (textAlignmentH == 0) {
            lineOffset = 1.0f - widths[k] * 0.5f;
        } else if (textAlignmentH == 2) {
            lineOffset = 2.0f - widths[k];
        }
        const float m = std::fabs(p.x - x - lineOffset);
        // A gain of more than half a line height means a nearer line, so the horizontal search
        // starts over.
        if (std::fabs(j - bestVertical) > textHeight * 0.5f) {
            // The small addition lets the other glyphs of this line, at the same distance, pass
            // the strict test above.
            bestVertical = j + 0.000001f;
            bestHorizontal = 9999.0f;
        }
        if (m < bestHorizontal) {
            if (k + 1 == n) {
                // Only the last glyph can put the caret behind itself, when the point lies beyond
                // its middle. With x 0.2 and advance 0.1 the border is 0.25.
                result = p.x - lineOffset > x + layout.advances[k] * 0.5f ? k + 1 : k;
                break;
            }
            result = k;
            bestHorizontal = m + 0.000001f;
        }
    }
    return ClampCaret(result);
}
