/*
 * Works out where a component's text falls on screen and turns misfits into messages. Boxes come
 * from two opposite corners of a component carried to the screen, and the text is wrapped by its
 * own font at the box's shape. DrawnTextOf joins the two into the rectangle and ink band of the
 * drawn lines, which the price and edge checks compare with other boxes. The fault functions
 * append to the caller's list and leave what is already in it. No state is kept here between
 * calls, but DrawnTextOf has the font cache glyphs, so measuring can change the font.
 */
#include "support/HUDTextFit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"

namespace hud_text_fit {

// The corners are in HUD units, so their ratio is multiplied by the tree's aspect ratio to get the
// true shape: a box 0.4 by 0.2 in a tree of aspect ratio 2 gives 0.4 / 0.2 * 2 = 4. The floor on
// the height keeps a flat box from dividing by zero.
float BoxAspect(const HUDTree& tree, const HUDElement* c) {
    const float inverse = tree.GetInverseAspectRatio();
    const Vector2 low = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverse);
    const Vector2 high = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverse);
    const float height = std::max(std::abs(high.y - low.y), 1e-6f);
    return std::abs(high.x - low.x) / height * tree.GetAspectRatio();
}

// Wraps the same glyphs twice, once whole and once with the cut at the bottom, then walks the
// whole wrap beside the unwrapped glyphs to find cut words. With no GFXFont, no text or a failed
// glyph conversion, the result keeps its defaults: no lines, no width and no faults.
WrappedText WrapText(const HUDElement* c, float aspect) {
    WrappedText result;
    const GFXFont* font = dynamic_cast<const GFXFont*>(c->GetFont());
    const String& text = c->GetText();
    if (font == nullptr || text.IsEmpty()) {
        return result;
    }
    // Room for the breaks the wrap inserts on top of the text's own glyphs. The same capacity
    // sizes every buffer below, positions with two floats per glyph, so they must change together.
    const u32 capacity = 2 * text.GetTextLength() + 1;
    std::vector<u16> plain(capacity);
    u32 count = 0;
    if (!font->TextToGlyphs(plain.data(), capacity, &count, text.GetText(), text.GetTextLength(), nullptr,
                            c->textEncoding != 0)) {
        return result;
    }
    const bool monospaced = c->textMonospaced != 0;
    // The whole text's lines, as the component counts them.
    std::vector<u16> wrapped = plain;
    // The start values make a glyph the wrap does not place count as width 0 in the loop below:
    // 0.5 * (-1 + 0 + 1) = 0.
    std::vector<float> positions(2 * capacity, -1.0f);
    std::vector<float> advances(capacity, 0.0f);
    u32 wrappedCount = count;
    // WrapGlyphs returns the breaks, so a text without one is a single line.
    result.lines = 1 + font->WrapGlyphs(wrapped.data(), capacity, &wrappedCount, monospaced, c->textLetterSpacing,
                                        c->textLineSpacing, c->textHeight, aspect, false, nullptr, nullptr,
                                        positions.data(), advances.data());
    // The lines the renderer draws: it wraps with the cut at the bottom.
    std::vector<u16> drawn = plain;
    // The wrap changes both the glyphs and their count, so the second pass starts again from the
    // plain copy.
    u32 drawnCount = count;
    u8 truncated = 0;
    const u32 drawnBreaks =
        font->WrapGlyphs(drawn.data(), capacity, &drawnCount, monospaced, c->textLetterSpacing, c->textLineSpacing,
                         c->textHeight, aspect, true, &truncated, nullptr, nullptr, nullptr);
    result.cutAtTheBottom = truncated != 0;
    // Without the test, a box too low for even one line would count as drawing one, since zero
    // breaks plus one is 1.
    result.drawnLines = drawnCount > 0 ? drawnBreaks + 1 : 0;

    // The buffers hold glyph indices, not characters, so the signs are looked up in the same font
    // before they are compared.
    std::vector<u16> signs;
    for (const char sign : std::string(" \t\n\r.,!?;:-/()'\"")) {
        signs.push_back(font->GetGlyphIndex(static_cast<u8>(sign)));
    }
    // Whatever is not in the list counts as a letter, digits included.
    const auto letter = [&signs](u16 g) { return std::find(signs.begin(), signs.end(), g) == signs.end(); };
    // A break the wrap put in place of a blank stands for that glyph; an
    // inserted one stands for none. Lines run from -1 to 1 across the box.
    u32 j = 0;
    // k walks the wrapped glyphs and j the plain ones. "ab cd" broken at its blank finds the blank
    // at plain[2], so j moves on with k. "abcd" broken after b finds c at plain[2]: the break was
    // inserted, j stays, and b before it makes this a cut word. "a-b" broken after the hyphen is
    // no cut, because the glyph before the break is a sign.
    for (u32 k = 0; k < wrappedCount; ++k) {
        if (wrapped[k] == GFXFont::kGlyphLineBreak) {
            if (j < count && letter(plain[j])) {
                result.cutsAWord |= j > 0 && letter(plain[j - 1]);
                continue;
            }
        } else {
            // Maps the glyph's right end from -1..1 to a share of the box: a position of 0.2 with
            // an advance of 0.1 gives 0.5 * 1.3 = 0.65.
            result.widest = std::max(result.widest, 0.5f * (positions[2 * k] + advances[k] + 1.0f));
        }
        ++j;
    }
    return result;
}

bool ShowsText(const HUDElement* c) {
    if (c->GetType() != HUDElement::kTypeLabel && c->GetType() != HUDElement::kTypeButton) {
        return false;
    }
    const std::string text = c->GetText().IsEmpty() ? "" : c->GetText().GetText();
    // Only spaces and line breaks count as blank here.
    return text.find_first_not_of(" \n") != std::string::npos;
}

// A colour counts when its low byte is not 0. Visibility, opacity and the border are not looked
// at, so callers test whether the component is shown themselves.
bool Draws(const HUDElement* c) {
    const u8 kind = c->GetType();
    const bool text =
        (kind == HUDElement::kTypeLabel || kind == HUDElement::kTypeButton || kind == HUDElement::kTypeEdit) &&
        !c->GetText().IsEmpty();
    return (c->backgroundColor & 0xFFu) != 0 || c->GetBackgroundImage() != nullptr ||
           c->GetForegroundImage() != nullptr || text;
}

// The walk starts at the component itself and ends past the root, so one hidden or fully
// transparent container hides all it holds. The null test comes first because the loop would
// otherwise let a null component through as shown.
bool ShownOnScreen(const HUDElement* c) {
    if (c == nullptr) {
        return false;
    }
    for (; c != nullptr; c = c->GetParent()) {
        if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
            return false;
        }
    }
    return true;
}

// The minimum and maximum keep left <= right and bottom <= top even when the axes are flipped on
// the way to the screen. The overlap and gap sums elsewhere rely on that order.
Box ScreenBox(const HUDTree& tree, const HUDElement* c) {
    const float inverse = tree.GetInverseAspectRatio();
    const Vector2 low = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverse);
    const Vector2 high = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverse);
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x), std::max(low.y, high.y)};
}

// Climbs from the component to the root and, at each level, takes the siblings that come after the
// branch it climbed. The component's own children are not listed, and the result is in the order
// of the search, not of drawing.
std::vector<const HUDElement*> DrawnOver(const HUDTree& tree, const HUDElement* c) {
    std::vector<const HUDElement*> over;
    const Box mine = ScreenBox(tree, c);
    for (const HUDElement* a = c; a != nullptr; a = a->GetParent()) {
        const HUDElement* parent = a->GetParent();
        if (parent == nullptr) {
            break;
        }
        bool after = false;
        for (u32 i = 0; i < parent->GetChildCount(); ++i) {
            const HUDElement* s = parent->GetChildAt(i);
            if (s == a) {
                after = true;
                continue;
            }
            if (!after || s == nullptr) {
                continue;
            }
            std::vector<const HUDElement*> stack = {s};
            while (!stack.empty()) {
                const HUDElement* d = stack.back();
                stack.pop_back();
                // A hidden component is dropped with all it holds, since its children are never
                // pushed.
                if ((d->flags & HUDElement::kFlagVisible) == 0 || d->GetOpacity() == 0) {
                    continue;
                }
                // Children go on the stack before their parent's box is tested, so a child
                // reaching out of a parent that lies elsewhere is still found.
                for (u32 k = 0; k < d->GetChildCount(); ++k) {
                    stack.push_back(d->GetChildAt(k));
                }
                const Box r = ScreenBox(tree, d);
                const float w = std::min(mine.right, r.right) - std::max(mine.left, r.left);
                const float h = std::min(mine.top, r.top) - std::max(mine.bottom, r.bottom);
                // Boxes that only touch do not count: a right side at 0.5 against a left side at
                // 0.5 gives a width of 0, below the limit.
                if (Draws(d) && w >= 1e-3f && h >= 1e-3f) {
                    over.push_back(d);
                }
            }
        }
    }
    return over;
}

// Works from the box's middle outwards by half the widest line, which holds only for centred text,
// hence the early return for other alignments.
bool RunsOverButton(const HUDTree& tree, const HUDElement* c, const HUDElement* button) {
    if (c->textAlignmentH != 0) {
        return false;
    }
    const Box mine = ScreenBox(tree, c);
    const Box r = ScreenBox(tree, button);
    const WrappedText wrapped = WrapText(c, BoxAspect(tree, c));
    const float x = 0.5f * (mine.left + mine.right);
    const float half = 0.5f * wrapped.widest * (mine.right - mine.left);
    // A rounded button keeps half its corners' radius clear beside the
    // lines (circles in pixels, their radius at most half the button's
    // side): a line that reaches the border reads as running over it.
    float margin = 0.0f;
    if (button->shapeType == 1) {
        const float a = tree.GetInverseAspectRatio();
        // The inverse aspect turns a radius measured in height into width. With a = 0.5, a radius
        // of 0.2 and a button 1.0 wide and 0.4 high, the radius limit is 0.5 * min(0.4, 2.0) = 0.2
        // and the margin 0.5 * 0.5 * 0.2 = 0.05.
        margin = 0.5f * a * std::min(button->cornerRadius, 0.5f * std::min(r.top - r.bottom, (r.right - r.left) / a));
    }
    // The 1e-4 lets a line that just meets the limit pass despite rounding.
    return x + half > r.right - margin + 1e-4f || x - half < r.left + margin - 1e-4f;
}

// Places the wrapped lines first, then narrows their height to the ink of the glyphs.
DrawnText DrawnTextOf(const HUDTree& tree, const HUDElement* c) {
    DrawnText drawn;
    const Box box = ScreenBox(tree, c);
    const float aspect = BoxAspect(tree, c);
    const WrappedText wrapped = WrapText(c, aspect);
    const float width = box.right - box.left, height = box.top - box.bottom;
    const float across = wrapped.widest * width;
    float left = box.left;
    // 0 centres and 2 sets the lines to the right; other values keep the box's left side.
    if (c->textAlignmentH == 0) {
        left = (box.left + box.right - across) * 0.5f;
    } else if (c->textAlignmentH == 2) {
        left = box.right - across;
    }
    // As the overlay places the lines: the first one's bottom V above the
    // box's, each next one a line and its spacing lower.
    const float n = static_cast<float>(std::max<u32>(wrapped.drawnLines, 1));
    // The spacing is a share of the line height. For a box 1 high with two lines of 0.25 and no
    // spacing, centred, first is 0.75 - 0.25 = 0.5 and the last line's bottom 0.25, so the lines
    // fill 0.25 to 0.75.
    const float line = height * c->textHeight, spacing = c->textLineSpacing;
    const float total = line * spacing * (n - 1.0f) + line * n;
    const float first = c->textAlignmentV == 0 ? (height - line) - (height - total) * 0.5f : height - line;
    const float firstBottom = box.bottom + first;
    const float lastBottom = firstBottom - (n - 1.0f) * line * (1.0f + spacing);
    drawn.lines = {left, lastBottom, left + across, firstBottom + line};
    GFXFont* font = const_cast<GFXFont*>(dynamic_cast<const GFXFont*>(c->GetFont()));
    // Written as a negated comparison so that a NaN aspect also ends here, before the division by
    // it below. The ink then equals the lines' rectangle and the space stays 0.
    if (font == nullptr || c->GetText().IsEmpty() || !(aspect > 0.0f)) {
        drawn.inkBottom = drawn.lines.bottom;
        drawn.inkTop = drawn.lines.top;
        return drawn;
    }
    // The glyphs' drawn heights above their baselines, in line heights.
    const String& text = c->GetText();
    font->CacheGlyphs(text.GetText(), text.GetTextLength(), c->textEncoding != 0);
    std::vector<u16> glyphs(2 * text.GetTextLength() + 1);
    u32 count = 0;
    font->TextToGlyphs(glyphs.data(), static_cast<u32>(glyphs.size()), &count, text.GetText(), text.GetTextLength(),
                       nullptr, c->textEncoding != 0);
    // Starting with low above high marks that no inked glyph was seen; a text of blanks then falls
    // back to the lines' rectangle.
    float low = 1.0f, high = 0.0f;
    const u16 blank = font->GetGlyphIndex(32);
    for (u32 k = 0; k < count; ++k) {
        if (glyphs[k] == blank || glyphs[k] == GFXFont::kGlyphLineBreak) {
            continue;
        }
        const float base = font->GetGlyphBaseline(glyphs[k]);
        low = std::min(low, base);
        high = std::max(high, base + font->GetGlyphHeight(glyphs[k]));
    }
    // The extremes are taken over the whole text, not line by line: the lowest glyph is applied to
    // the last line and the highest to the first, wherever they stand.
    drawn.inkBottom = low <= high ? lastBottom + low * line : drawn.lines.bottom;
    drawn.inkTop = low <= high ? firstBottom + high * line : drawn.lines.top;
    // The advance is in line heights, so the text height brings it to box heights, the aspect to
    // box widths and the width to the screen: 0.25 * 0.4 / 2 * 0.6 = 0.03.
    drawn.space = font->GetGlyphAdvance(blank) * c->textHeight / aspect * width;
    return drawn;
}

void TextFitFaults(const HUDTree& tree, const HUDElement* c, const std::string& tag, std::vector<std::string>* out) {
    const WrappedText wrapped = WrapText(c, BoxAspect(tree, c));
    const std::string text = c->GetText().IsEmpty() ? "" : c->GetText().GetText();
    if (wrapped.cutAtTheBottom) {
        std::ostringstream line;
        line << tag << ": draws " << wrapped.drawnLines << " of its " << wrapped.lines << " lines, text height "
             << c->textHeight << " ('" << text << "')";
        out->push_back(line.str());
    }
    if (wrapped.cutsAWord) {
        out->push_back(tag + ": cuts a word across lines ('" + text + "')");
    }
}

void PriceFaults(const HUDTree& tree, const ShownPrices& shown, std::vector<std::string>* out) {
    const auto tagOf = [&](const HUDElement* c) {
        const char* tag = tree.GetComponentTag(c);
        return std::string(tag != nullptr ? tag : "?");
    };
    const auto text = [&](const HUDElement* c) { return tagOf(c) + " ('" + c->GetText().GetText() + "')"; };
    // Across, the lines' full width is used; in height, only the ink.
    const auto inked = [](const DrawnText& d) { return Box{d.lines.left, d.inkBottom, d.lines.right, d.inkTop}; };
    // Apart by at least `space` across where their heights meet.
    const auto apart = [](const Box& a, const Box& b, float space, float* gap) {
        constexpr float kSliver = 2e-3f;
        if (std::min(a.top, b.top) - std::max(a.bottom, b.bottom) <= kSliver) {
            // Returns without setting the gap, so the gap may be read only after a false result.
            return true;
        }
        *gap = std::max(b.left - a.right, a.left - b.right);
        // A negative gap is an overlap: 0..0.3 against 0.25..0.5 gives max(-0.05, -0.5) = -0.05.
        return *gap >= space;
    };
    for (size_t i = 0; i < shown.prices.size(); ++i) {
        const HUDElement* price = shown.prices[i];
        const DrawnText mine = DrawnTextOf(tree, price);
        const WrappedText wrapped = WrapText(price, BoxAspect(tree, price));
        if (wrapped.lines != 1 || wrapped.drawnLines != 1) {
            out->push_back(text(price) + " takes " + std::to_string(wrapped.lines) + " lines");
        }
        float gap = 0.0f;
        for (const HUDElement* coin : shown.coins) {
            if (!apart(inked(mine), ScreenBox(tree, coin), mine.space, &gap)) {
                out->push_back(text(price) + " is " + std::to_string(gap) + " from the coin " + tagOf(coin) +
                               ", less than a space (" + std::to_string(mine.space) + ")");
            }
        }
        // Starting at i + 1 compares each pair once, and the wider of the two spaces decides.
        for (size_t j = i + 1; j < shown.prices.size(); ++j) {
            const DrawnText other = DrawnTextOf(tree, shown.prices[j]);
            if (!apart(inked(mine), inked(other), std::max(mine.space, other.space), &gap)) {
                out->push_back(text(price) + " and " + text(shown.prices[j]) + " are " + std::to_string(gap) +
                               " apart, less than a space");
            }
        }
    }
    // A line lies across its old price's number: its ends within half a
    // space of the number's, its middle on the middle half of the digits'
    // height (a line along their foot or their top reads as no strike).
    for (const auto& [strike, old] : shown.strikes) {
        if (old == nullptr) {
            out->push_back(tagOf(strike) + " is shown without its old price");
            continue;
        }
        const DrawnText number = DrawnTextOf(tree, old);
        const Box line = ScreenBox(tree, strike);
        const float middle = 0.5f * (line.bottom + line.top);
        const float tolerance = 0.5f * number.space;
        // For ink from 0.40 to 0.48 the quarter is 0.02, so the strike's middle must lie between
        // 0.42 and 0.46.
        const float quarter = 0.25f * (number.inkTop - number.inkBottom);
        if (std::abs(line.left - number.lines.left) > tolerance ||
            std::abs(line.right - number.lines.right) > tolerance || middle < number.inkBottom + quarter ||
            middle > number.inkTop - quarter) {
            out->push_back(tagOf(strike) + " (" + std::to_string(line.left) + ".." + std::to_string(line.right) +
                           " at " + std::to_string(middle) + ") is not on " + text(old) + " (" +
                           std::to_string(number.lines.left) + ".." + std::to_string(number.lines.right) + ", " +
                           std::to_string(number.inkBottom) + ".." + std::to_string(number.inkTop) + ")");
        }
    }
}

// Looks at the tree's other components, the text's own containers among them, since a container's
// edge can cross the lines as well as a neighbour's. The component's own box is left out.
void EdgeFaults(const HUDTree& tree, const HUDElement* c, const std::string& tag, std::vector<std::string>* out) {
    const auto shown = [](const HUDElement* e) {
        for (; e != nullptr; e = e->GetParent()) {
            if ((e->flags & HUDElement::kFlagVisible) == 0 || e->GetOpacity() == 0) {
                return false;
            }
        }
        return true;
    };
    const DrawnText drawn = DrawnTextOf(tree, c);
    // A line keeps a twentieth of its height clear of an edge across it:
    // an edge through its ink, or along its foot or its top, reads as the
    // line standing on it.
    const Box box = ScreenBox(tree, c);
    // With a text height of 0.5 in a box 0.2 high, a line is 0.1 and the margin 0.005.
    const float margin = 0.05f * c->textHeight * (box.top - box.bottom);
    const std::string text = c->GetText().IsEmpty() ? "" : c->GetText().GetText();
    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
        const HUDElement* f = tree.GetComponentAt(i);
        const bool edged =
            (f->borderColor & 0xFFu) != 0 || ((f->backgroundColor & 0xFFu) != 0 && f->GetBackgroundImage() == nullptr);
        if (f == c || !edged || !shown(f)) {
            continue;
        }
        const Box r = ScreenBox(tree, f);
        const float across = std::min(r.right, drawn.lines.right) - std::max(r.left, drawn.lines.left);
        // Keeps boxes beside the text from counting, as only their top and bottom edges are
        // compared below.
        if (!(across > 1e-3f)) {
            continue;
        }
        for (const auto& [edge, name] : {std::pair<float, const char*>{r.top, "top"}, {r.bottom, "bottom"}}) {
            // Tests each edge on its own, so a thin box behind the ink can give two messages.
            if (edge > drawn.inkBottom - margin && edge < drawn.inkTop + margin) {
                std::ostringstream line;
                line << tag << ": its lines stand on the " << name << " edge of "
                     << (tree.GetComponentTag(f) != nullptr ? tree.GetComponentTag(f) : "?") << " ('" << text << "')";
                out->push_back(line.str());
            }
        }
    }
}

}  // namespace hud_text_fit
