// Text to glyphs, Arabic shaping and reversal, measuring and line wrapping.

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"

namespace {

constexpr u8 kScriptArabic = 6;
// A Unicode code point, compared with decoded text. The shaping table below is indexed by page
// bytes instead.
constexpr u32 kLam = 0x0644;

// Contextual forms of the Arabic page's letters 0xC6-0xEA: initial, medial,
// final; a zero row keeps the letter in every form.
constexpr u8 kArabicForms[0xEB - 0xC6][3] = {
    {0xFE, 0xFF, 0xFD}, {0xC7, 0x80, 0x80}, {0x82, 0x83, 0x81}, {0x84, 0x84, 0x84},  // C6-C9
    {0x86, 0x87, 0x85}, {0x89, 0x8A, 0x88}, {0x8C, 0x8D, 0x8B}, {0x8F, 0x90, 0x8E},  // CA-CD
    {0x92, 0x93, 0x91}, {0xCF, 0x94, 0x94}, {0xD0, 0x95, 0x95}, {0xD1, 0x96, 0x96},  // CE-D1
    {0xD2, 0x97, 0x97}, {0x99, 0x9A, 0x98}, {0x9C, 0x9D, 0x9B}, {0x9F, 0xA1, 0x9E},  // D2-D5
    {0xA3, 0xA5, 0xA2}, {0xA7, 0xA8, 0xA6}, {0xAA, 0xAB, 0xA9}, {0xAF, 0xB0, 0xAE},  // D6-D9
    {0xB2, 0xB3, 0xB1}, {0, 0, 0},          {0, 0, 0},          {0, 0, 0},           // DA-DD
    {0, 0, 0},          {0, 0, 0},          {0, 0, 0},          {0xB5, 0xB6, 0xB4},  // DE-E1
    {0xB8, 0xB9, 0xB7}, {0xBC, 0xBD, 0xBA}, {0xC0, 0xDB, 0xBE}, {0xDD, 0xDE, 0xDC},  // E2-E5
    {0xF3, 0xF4, 0xDF}, {0xF6, 0xF7, 0xF5}, {0xE8, 0xF8, 0xF8}, {0xE9, 0xE9, 0xF9},  // E6-E9
    {0xFB, 0xFC, 0xFA},                                                              // EA
};

// Neighbours a letter does not join: the shared separators, and for the
// previous neighbour also the letters that never join the next one.
bool IsSeparator(u8 b) {
    // These are page bytes, not code points. ShapeArabic also passes a space for the neighbour
    // missing at either end of its range, so a range's ends behave like word ends.
    switch (b) {
        case ' ':
        case '.':
        case ':':
        case ';':
        case '!':
        case '?':
        case '@':
        case '<':
        case '>':
        case '(':
        case ')':
        case '[':
        case ']':
        case '\n':
        case '"':
        case 0xBF:
            return true;
        default:
            return false;
    }
}

bool BreaksJoinAfter(u8 b) {
    // ShapeArabic rewrites glyphs in place from the start, so the previous neighbour may already
    // be shaped. Letters are therefore listed with their joined form too: 0xCF with 0x94, 0xD0
    // with 0x95, 0xE8 with 0xF8. A change to those rows of kArabicForms needs the same change
    // here.
    switch (b) {
        case 0xC4:
        case 0xCF:
        case 0x94:
        case 0xD0:
        case 0x95:
        case 0xD1:
        case 0x96:
        case 0xD2:
        case 0x97:
        case 0xE8:
        case 0xF8:
            return true;
        default:
            return IsSeparator(b);
    }
}

bool IsDigitGlyph(u16 glyph) {
    // The codes of '0' to '9'. This holds for bitmap fonts, whose glyphs below 256 are the
    // character codes themselves; a dynamic font's glyphs are cache slots and can't be tested this
    // way.
    return glyph >= 48 && glyph <= 57;
}

}  // namespace

// [SECTION] Text to glyphs

bool GFXFont::TextToGlyphs(u16* glyphs, u32 capacity, u32* count, const char* text, u32 byteLength, u16* cursor,
                           bool utf8) const {
    *count = 0;
    // capacity counts the closing kGlyphNone too, so even an empty result needs one entry. count
    // is written before this check and must not be null.
    if (glyphs == nullptr || capacity == 0) {
        return false;
    }
    // Terminated before the checks that follow, so a call that fails there leaves an empty
    // sequence rather than old contents.
    glyphs[0] = kGlyphNone;
    if (text == nullptr) {
        byteLength = 0;
    }
    const u8* bytes = reinterpret_cast<const u8*>(text);
    const bool byteWise = mKind == kKindNumeric || !utf8;
    // A dynamic font needs its face open. Nothing is rendered here: characters get their glyphs
    // beforehand, through CacheGlyphs.
    if (mKind == 0 || mKind > kKindDynamic || (mKind == kKindDynamic && mFace == nullptr)) {
        return false;
    }
    if (byteWise) {
        // One glyph per byte: the numeric table, the dynamic font's cache
        // (its glyph indices are cache slots, not codes), else the byte
        // value.
        if (byteLength >= capacity) {
            // All or nothing: 8 entries take at most 7 bytes. The decoding path below keeps the
            // glyphs that fit instead.
            return false;
        }
        if (mKind == kKindNumeric || mKind == kKindDynamic) {
            for (u32 i = 0; i < byteLength; ++i) {
                // A byte without a glyph stays kGlyphNone here, while decoded text gets a space,
                // so readers must go by the count and not stop at the first kGlyphNone.
                glyphs[i] = GetGlyphIndex(bytes[i]);
            }
        } else {
            for (u32 i = 0; i < byteLength; ++i) {
                glyphs[i] = bytes[i];
            }
        }
        glyphs[byteLength] = kGlyphNone;
        *count = byteLength;
        // The cursor needs no change on this path, since byte and glyph positions are the same.
        return true;
    }

    const bool arabic = mScript == kScriptArabic;
    const bool bitmap = mKind == kKindBitmap;
    const u16 space = GetGlyphIndex(32);
    u32 written = 0;
    u32 previous = 0;
    u32 beforePrevious = 0;
    u32 position = 0;
    bool fits = true;
    while (position < byteLength) {
        u32 code = bytes[position];
        u32 length = 1;
        if (code >= 0x80) {
            length = UTF8::DecodeBounded(text + position, byteLength - position, &code);
        }
        u16 glyph;
        if (arabic && previous == kLam && written > 0 && (code == 0x0627 || code == 0x0625 || code == 0x0623)) {
            // Lam then alef: one ligature in place of the lam's glyph.
            --written;
            // The character before the lam picks the form. Values up to 0x1E include the initial
            // 0, so a lam that opens the text counts as isolated. Lam and U+0627 after a space
            // give 0x7F, after a letter 0x1F; the other two alefs give 0x7F in both cases. Neither
            // value is in the range ShapeArabic changes.
            const bool isolated = beforePrevious == 0x20 || beforePrevious <= 0x1E || beforePrevious == 0xA0;
            glyph = (isolated || code != 0x0627) ? 0x7F : 0x1F;
        } else if (bitmap && code < 256) {
            glyph = static_cast<u16>(code);
        } else {
            glyph = GetGlyphIndex(code);
        }
        // The cursor comes in as a byte offset and leaves as a glyph index: with a two-byte
        // character and then 'a', cursor 2 becomes 1. It can't match again later, because written
        // never exceeds position. Testing after the ligature step puts a cursor at the alef on the
        // ligature itself.
        if (cursor != nullptr && *cursor == position) {
            *cursor = static_cast<u16>(written);
        }
        if (glyph == kGlyphNone) {
            glyph = space;
        }
        // One entry stays free for the terminator: a capacity of 4 keeps three glyphs. The result
        // is then false, but the glyphs so far are still terminated and counted.
        if (written + 1 >= capacity) {
            fits = false;
            break;
        }
        glyphs[written++] = glyph;
        beforePrevious = previous;
        previous = code;
        // A length of 0 would leave position where it is and the loop would never end, so the text
        // stops after this glyph.
        if (length == 0) {
            break;
        }
        position += length;
    }
    // A cursor at the end of the text matches no character in the loop and is brought to the end
    // of the glyphs here.
    if (cursor != nullptr && *cursor != kNoCursor && *cursor > written) {
        *cursor = static_cast<u16>(written);
    }
    glyphs[written] = kGlyphNone;
    *count = written;
    return fits;
}

// [SECTION] Right-to-left

bool GFXFont::ShapeArabic(u16* glyphs, u32 start, u32 count) const {
    // False means the font's kind has no right-to-left handling; true also covers the cases with
    // nothing to shape. Neighbours are read in reading order, so shaping has to come before
    // ReverseGlyphs.
    if (mKind != kKindBitmap && mKind != kKindNumeric) {
        return false;
    }
    if (mKind != kKindBitmap || mScript != kScriptArabic || glyphs == nullptr) {
        return true;
    }
    const u32 end = start + count;
    for (u32 i = start; i < end; ++i) {
        const u8 letter = static_cast<u8>(glyphs[i] & 0xFF);
        if (letter < 0xC6 || letter > 0xEA) {
            continue;
        }
        // Letter 0xC8 is row 2: initial 0x82, medial 0x83, final 0x81.
        const u8* forms = kArabicForms[letter - 0xC6];
        if (forms[0] == 0) {
            continue;
        }
        // The glyph before has already been shaped by this loop, while the one after still has its
        // plain letter. That is why the two sides use different tests.
        const u8 before = i == start ? ' ' : static_cast<u8>(glyphs[i - 1] & 0xFF);
        const u8 after = i + 1 == end ? ' ' : static_cast<u8>(glyphs[i + 1] & 0xFF);
        const bool joinsBefore = !BreaksJoinAfter(before);
        const bool joinsAfter = !IsSeparator(after);
        u8 shaped = letter;
        // Three 0xC8 in a row become 0x82, 0x83, 0x81: the first joins only onward, the second
        // both ways, the third only back. A letter that joins neither side keeps its plain form.
        if (joinsBefore && joinsAfter) {
            shaped = forms[1];
        } else if (joinsBefore) {
            shaped = forms[2];
        } else if (joinsAfter) {
            shaped = forms[0];
        }
        glyphs[i] = static_cast<u16>((glyphs[i] & 0xFF00) | shaped);
    }
    return true;
}

// Turns a range from reading order into left-to-right drawing order, in place, with numbers still
// readable: "AB 12" becomes "12 BA". Numeric fonts succeed unchanged; dynamic fonts return false.
bool GFXFont::ReverseGlyphs(u16* glyphs, u32 start, u32 count) const {
    if (mKind != kKindBitmap && mKind != kKindNumeric) {
        return false;
    }
    if (mKind != kKindBitmap || glyphs == nullptr || count < 2) {
        return true;
    }
    u16 local[256];
    u16* scratch = local;
    if (count > 256) {
        scratch = static_cast<u16*>(MEM_ALLOC(count * 2, kMemoryTagTextures));
        // Nothing has been written yet, so the glyphs are unchanged when this fails.
        if (scratch == nullptr) {
            return false;
        }
    }
    // The output overwrites the range from its front while the input is read from its back, so the
    // input has to be a copy.
    Memory::Copy(scratch, glyphs + start, count * 2);
    u32 out = start;
    // Signed, because j reaches -1 after the first glyph is taken, and that ends the loop.
    i64 j = static_cast<i64>(count) - 1;
    while (j >= 0) {
        if (!IsDigitGlyph(scratch[j])) {
            glyphs[out++] = scratch[j--];
            continue;
        }
        // A run of digits keeps its order.
        i64 first = j;
        while (first > 0 && IsDigitGlyph(scratch[first - 1])) {
            --first;
        }
        for (i64 k = first; k <= j; ++k) {
            glyphs[out++] = scratch[k];
        }
        j = first - 1;
    }
    if (scratch != local) {
        Memory::Free(scratch, count * 2);
    }
    return true;
}

// [SECTION] Measuring and wrapping

float GFXFont::MeasureGlyphs(const u16* glyphs, bool fixedWidth, float letterSpacing, u32 start, u32 count) const {
    if (glyphs == nullptr || count == 0) {
        return 0.0f;
    }
    // Carriage returns take neither width nor spacing, as in WrapGlyphs.
    const u16 carriageReturn = GetGlyphIndex(13);
    u32 n = 0;
    float sum = 0.0f;
    for (u32 i = start; i < start + count; ++i) {
        if (glyphs[i] == carriageReturn) {
            continue;
        }
        ++n;
        if (!fixedWidth) {
            sum += GetGlyphAdvance(glyphs[i]);
        }
    }
    // A range of nothing but carriage returns ends here; n - 1 below would wrap around at zero.
    if (n == 0) {
        return 0.0f;
    }
    if (fixedWidth) {
        sum = static_cast<float>(n);
    }
    // Spacing goes between glyphs, not after the last: three fixed-width glyphs with spacing 0.1
    // measure 3.2. Widths are in multiples of the font size.
    return static_cast<float>(n - 1) * letterSpacing + sum;
}

// Breaks text into lines in place, turning blanks into breaks or inserting breaks, and returns the
// number of breaks, not of lines. count is updated to the new length. positions takes two floats
// per glyph and advances one; since inserted breaks shift glyphs up, both must have room for
// capacity glyphs, not just for the incoming count.
u32 GFXFont::WrapGlyphs(u16* glyphs, u32 capacity, u32* count, bool fixedWidth, float letterSpacing,
                        float lineSpacing, float size, float widthRatio, bool truncate, u8* truncated, u16* cursor,
                        float* positions, float* advances) const {
    // How the current line began, for cutting the text there.
    enum class LineStart { kFirst, kAtCandidate, kBeforeGlyph, kAfterBlank, kBeforePunctuation };
    enum class Candidate { kBlank, kPunctuation };

    if (truncated != nullptr) {
        *truncated = 0;
    }
    if (glyphs == nullptr || *count == 0 || *count > capacity) {
        return 0;
    }
    const float lineAdvance = (lineSpacing + 1.0f) * size;
    const bool noSize = size < 1e-6f && size > -1e-6f;
    // The line width in multiples of the font size: widthRatio 1 and size 0.1 give 10. scale then
    // maps 0 to 10 onto a span of 2, so x = 5 lands at position 0. Without a size the limit is 0
    // and both scale and the advances are 0.
    const float limit = noSize ? 0.0f : widthRatio / size;
    const float scale = limit != 0.0f ? 2.0f / limit : 0.0f;
    const u16 space = GetGlyphIndex(32);
    const u16 lineFeed = GetGlyphIndex(10);
    const u16 carriageReturn = GetGlyphIndex(13);
    const u16 tab = GetGlyphIndex(9);

    float x = 0.0f;
    // y grows downward through a box of height 1 and includes the current line's own height.
    float y = size;
    u32 breaks = 0;
    // The index of the glyph where the current line could be broken, or -1 for none.
    i64 candidate = -1;
    Candidate candidateKind = Candidate::kBlank;
    u32 sinceCandidate = 0;
    LineStart lineStart = LineStart::kFirst;
    u32 lineStartIndex = 0;
    u32 n = *count;

    // Opens a slot at index for a line break; false when the buffer is full.
    auto insertBreak = [&](u32 index) -> bool {
        // Keeps room for the inserted break and the terminator. On failure the callers return with
        // the rest of the text unwrapped.
        if (n + 1 >= capacity) {
            return false;
        }
        Memory::Move(glyphs + index + 1, glyphs + index, (n - index) * 2);
        glyphs[index] = kGlyphLineBreak;
        ++n;
        glyphs[n] = kGlyphNone;
        // A cursor exactly at index stays in front of the break; only later ones move with their
        // glyphs.
        if (cursor != nullptr && *cursor != kNoCursor && *cursor > index) {
            ++*cursor;
        }
        return true;
    };
    auto finish = [&](u32 result) -> u32 {
        *count = n;
        return result;
    };

    u32 i = 0;
    while (i < n) {
        const u16 g = glyphs[i];
        // Skipped without width, and its entries in positions and advances are left unwritten.
        if (g == carriageReturn) {
            ++i;
            continue;
        }
        const float w = fixedWidth ? 1.0f : GetGlyphAdvance(g);
        if (positions != nullptr) {
            positions[2 * i] = x * scale - 1.0f;
            // Flips y to point up: y = 0.25 gives 0.5.
            positions[2 * i + 1] = 2.0f * (1.0f - y) - 1.0f;
        }
        x += w;
        ++sinceCandidate;
        if (advances != nullptr) {
            advances[i] = w * scale;
        }
        bool newLine = false;
        // x already includes this glyph, so a line has to stay below the limit: ten fixed-width
        // glyphs without spacing don't fit a limit of 10.
        if (x >= limit) {
            if (g == lineFeed || g == space || g == tab) {
                glyphs[i] = kGlyphLineBreak;
                ++breaks;
                y += lineAdvance;
                x = 0.0f;
                candidate = i;
                sinceCandidate = 0;
                lineStart = LineStart::kAtCandidate;
                lineStartIndex = i;
                newLine = true;
                ++i;
            } else if (candidate < 0 && i == 0) {
                // Not even the first glyph fits. Without truncation the text is left as it is;
                // with it, the text becomes empty.
                if (!truncate) {
                    return finish(breaks);
                }
                glyphs[0] = kGlyphLineBreak;
                n = 0;
                if (truncated != nullptr) {
                    *truncated = 1;
                }
                return finish(breaks > 0 ? breaks - 1 : 0);
            } else if (candidate < 0) {
                // No place to break on this line, so the word is split. With limit 3, fixed width
                // and no spacing, "ABCDE" becomes AB, CD, E with two breaks.
                if (!insertBreak(i)) {
                    return finish(breaks);
                }
                // The overflowing glyph starts the new line.
                x = w + letterSpacing;
                sinceCandidate = 1;
                ++breaks;
                y += lineAdvance;
                if (positions != nullptr) {
                    // The insertion moved the overflowing glyph to i + 1, so its position is
                    // written again for the new line. The jump by 2 below passes both the break
                    // and this glyph, whose width x already holds.
                    positions[2 * (i + 1)] = -1.0f;
                    positions[2 * (i + 1) + 1] = 2.0f * (1.0f - y) - 1.0f;
                }
                if (advances != nullptr) {
                    advances[i + 1] = w * scale;
                }
                lineStart = LineStart::kBeforeGlyph;
                lineStartIndex = i;
                newLine = true;
                i += 2;
            } else if (candidateKind == Candidate::kBlank) {
                // Goes back to the blank and measures the word after it again from x = 0,
                // overwriting its positions. With limit 4, "AB CD" overflows at C, and the blank
                // becomes the break. Clearing the candidate matters: a word too long for a whole
                // line would otherwise return to this blank forever.
                const u32 c = static_cast<u32>(candidate);
                glyphs[c] = kGlyphLineBreak;
                ++breaks;
                y += lineAdvance;
                x = 0.0f;
                candidate = -1;
                lineStart = LineStart::kAfterBlank;
                lineStartIndex = c;
                newLine = true;
                i = c + 1;
            } else {
                const u32 c = static_cast<u32>(candidate);
                if (!insertBreak(c)) {
                    return finish(breaks);
                }
                ++breaks;
                y += lineAdvance;
                x = 0.0f;
                candidate = -1;
                lineStart = LineStart::kBeforePunctuation;
                lineStartIndex = c;
                newLine = true;
                i = c + 2;
            }
        } else {
            if (g == lineFeed) {
                // A line feed that fits also counts as a break, but its glyph isn't replaced here.
                ++breaks;
                y += lineAdvance;
                x = 0.0f;
                candidate = i;
                candidateKind = Candidate::kBlank;
                sinceCandidate = 0;
                lineStart = LineStart::kAtCandidate;
                lineStartIndex = i;
                newLine = true;
            } else if (g == tab || g == space) {
                glyphs[i] = space;
                candidate = i;
                candidateKind = Candidate::kBlank;
                x += letterSpacing;
                sinceCandidate = 0;
            } else if (candidate >= 0 && candidateKind == Candidate::kBlank) {
                // Once the line has a blank to break at, punctuation doesn't replace it; a later
                // blank does.
                x += letterSpacing;
            } else if (g == 46 || g == 44 || g == 33) {
                candidate = i;
                candidateKind = Candidate::kPunctuation;
                x += letterSpacing;
                sinceCandidate = 0;
            } else {
                x += letterSpacing;
            }
            ++i;
        }
        // Checked only when a line opens, with a small tolerance for rounding. With size 0.25 and
        // no line spacing, y reaches 1.0 on the fourth line, which fits, and 1.25 on the fifth,
        // which is cut.
        if (truncate && newLine && y > 1.0001f) {
            // Cut the text where the line that does not fit begins.
            const u32 c = lineStartIndex;
            u32 cut = c;
            switch (lineStart) {
                case LineStart::kAtCandidate:
                    // Needed for a line feed that fitted, which still has its own glyph. The break
                    // lies just past the new count.
                    glyphs[c] = kGlyphLineBreak;
                    cut = c;
                    break;
                case LineStart::kBeforeGlyph:
                case LineStart::kAfterBlank:
                    // The break at c stays as the last counted glyph.
                    cut = c + 1;
                    break;
                case LineStart::kBeforePunctuation:
                case LineStart::kFirst:
                    cut = c + 2;
                    break;
            }
            if (lineStart != LineStart::kAtCandidate && cut < n) {
                glyphs[cut] = kGlyphLineBreak;
            }
            n = cut < n ? cut : n;
            if (truncated != nullptr) {
                *truncated = 1;
            }
            // The break that opened the dropped line was already counted, so it is taken off
            // again.
            return finish(breaks > 0 ? breaks - 1 : 0);
        }
    }
    return finish(breaks);
}

// Lists the pages a dynamic font's glyphs lie on, each once. pageCount is read as well as written:
// it has to be set before the first call, and further calls add to the same list.
bool GFXFont::CollectPages(const u16* glyphs, u32 count, u8* pages, u32 capacity, u32* pageCount) const {
    if (mKind != kKindDynamic) {
        return false;
    }
    if (glyphs == nullptr || pages == nullptr || pageCount == nullptr) {
        return true;
    }
    for (u32 i = 0; i < count; ++i) {
        // The high byte is the page and the low byte the slot: glyph 0x0203 is slot 3 of page 2.
        // 0xFF stands for no page.
        const u8 page = static_cast<u8>(glyphs[i] >> 8);
        if (page == 0xFF) {
            continue;
        }
        bool listed = false;
        for (u32 k = 0; k < *pageCount && !listed; ++k) {
            listed = pages[k] == page;
        }
        // Pages beyond capacity are left out, and the result is still true.
        if (!listed && *pageCount < capacity) {
            pages[(*pageCount)++] = page;
        }
    }
    return true;
}
