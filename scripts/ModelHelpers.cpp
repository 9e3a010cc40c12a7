/*
 * Builds score keys, splits text, switches button looks and lays a strike-through line over a
 * price, using the script API's hud, string and table families. For the line, OneLineTextWidth
 * resizes the label to find how wide its text is on one line, and FitStrikethrough combines that
 * width with the label's box, origin and alignment. No state is kept here between calls: what
 * changes lives in the HUD components and in the caller's table.
 */
#include "ModelHelpers.h"

#include <string>

namespace {

using OVXX::AIVariable;
using OVXX::hud;
using OVXX::N;
using model_helpers::Positive;

constexpr float kKindLabel = 4.0f;

// Where a component's centre lies from the point its position places, in
// halves of its size, by origin code (an unknown one places the centre).
float OriginOffset(const AIVariable& hComponent, int axis) {
    // Code 1 has x offset 1: a component 20 wide placed at x 30 has its centre at 30 + 1 * 0.5 *
    // 20 = 40.
    static constexpr float kOffsets[9][2] = {{0, 0},  {1, 0},   {-1, 0}, {0, -1}, {0, 1},
                                             {1, -1}, {-1, -1}, {1, 1},  {-1, 1}};
    const i32 code = OVXX::ToCount(hud.getComponentOrigin(hComponent));
    return kOffsets[code >= 0 && code < 9 ? code : 0][axis];
}

// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains from is not
    // replaced again. from must not be empty: an empty text is found at every position and the
    // loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Shows one of the two components when both exist.
void ShowOneOf(const OVXX::AIVariable& hUser, const std::string& idle, const std::string& selected, bool bSelected) {
    const OVXX::AIVariable idleC = OVXX::hud.getComponent(hUser, OVXX::S(idle.c_str()));
    const OVXX::AIVariable selectedC = OVXX::hud.getComponent(hUser, OVXX::S(selected.c_str()));
    if (idleC.type != OVXX::AIVariable::kTypeNil && selectedC.type != OVXX::AIVariable::kTypeNil) {
        OVXX::hud.setComponentVisible(idleC, OVXX::AIVariable::MakeBoolean(!bSelected));
        OVXX::hud.setComponentVisible(selectedC, OVXX::AIVariable::MakeBoolean(bSelected));
    }
}

}  // namespace

// "DLC1_Mis03" gives "nMis03Score_DLC" and "Mis03" gives "nMis03Score". A value that is not a
// string gives "nScore".
std::string model_helpers::BestScoreKey(const OVXX::AIVariable& sMissionAlias) {
    std::string mission = StringText(sMissionAlias);
    std::string suffix;
    if (mission.find("DLC") != std::string::npos) {
        const size_t at = mission.find("Mis");
        if (at != std::string::npos) {
            mission = mission.substr(at);
        }
        // The mark is added even when no "Mis" was found and the alias stayed whole.
        suffix = "_DLC";
    }
    return "n" + mission + "Score" + suffix;
}

bool model_helpers::SplitText(const OVXX::AIVariable& sText, const OVXX::AIVariable& tList, const char* separator) {
    if (OVXX::string.explode(sText, tList, OVXX::S(separator)).IsTrue()) {
        return true;
    }
    const char* text = sText.ToString();
    if (text == nullptr || text[0] == '\0' || separator[0] == '\0') {
        return false;
    }
    // Success is judged by whether the table grew, so an add that had no effect returns false.
    const float before = OVXX::table.getSize(tList).ToNumber();
    OVXX::table.add(tList, OVXX::S(text));
    return OVXX::table.getSize(tList).ToNumber() > before;
}

void model_helpers::SetButtonSelected(const OVXX::AIVariable& hUser, const OVXX::AIVariable& sButton,
                                      const OVXX::AIVariable& bSelected) {
    if (sButton.type != OVXX::AIVariable::kTypeString) {
        return;
    }
    const std::string idleButton = sButton.ToString();
    const std::string selectedButton = ReplaceAll(idleButton, "Idle", "Selected");
    ShowOneOf(hUser, idleButton, selectedButton, bSelected.IsTrue());
    ShowOneOf(hUser, ReplaceAll(idleButton, "Button", "Label"), ReplaceAll(selectedButton, "Button", "Label"),
              bSelected.IsTrue());
}

// Doubles the width until the text fits, then halves the gap. A 35-wide text in a 10-wide box
// tries 10, 20 and 40, then searches between 20 and 40.
float model_helpers::OneLineTextWidth(const AIVariable& hLabel) {
    const OVXX::AIResults<2> size = hud.getComponentSize(hLabel);
    const float width = size[0].ToNumber(), height = size[1].ToNumber();
    if (!Positive(width) || !Positive(height)) {
        return 0.0f;
    }
    const auto lines = [&](float w) {
        hud.setComponentSize(hLabel, N(w), N(height));
        return hud.getLabelTextLineCount(hLabel).ToNumber();
    };
    // A text wider than its box takes more than one line there.
    float low = 0.0f, high = width;
    float count = lines(high);
    // The limit of 64 widths, six doublings, ends the loop for a text that never fits one line.
    while (count > 1.0f && high < 64.0f * width) {
        low = high;
        high *= 2.0f;
        count = lines(high);
    }
    if (count == 1.0f) {
        // high stays a width that gave no more than one line; 16 halvings shrink the gap 65536
        // times.
        for (int step = 0; step < 16; ++step) {
            const float middle = 0.5f * (low + high);
            (lines(middle) > 1.0f ? low : high) = middle;
        }
    }
    hud.setComponentSize(hLabel, N(width), N(height));
    return count == 1.0f ? high : 0.0f;
}

void model_helpers::FitStrikethrough(const AIVariable& hStrikethrough, const AIVariable& hPriceLabel) {
    if (hStrikethrough.type == AIVariable::kTypeNil || hPriceLabel.type == AIVariable::kTypeNil ||
        !(hud.getComponentType(hPriceLabel) == kKindLabel)) {
        return;
    }
    const float number = OneLineTextWidth(hPriceLabel);
    if (!(number > 0.0f)) {
        return;
    }
    const OVXX::AIResults<2> at = hud.getComponentPosition(hPriceLabel);
    const OVXX::AIResults<2> size = hud.getComponentSize(hPriceLabel);
    const float w = size[0].ToNumber(), h = size[1].ToNumber();
    const float middleX = at[0].ToNumber() + OriginOffset(hPriceLabel, 0) * 0.5f * w;
    const float middleY = at[1].ToNumber() + OriginOffset(hPriceLabel, 1) * 0.5f * h;
    const float align = hud.getLabelTextAlignment(hPriceLabel)[0].ToNumber();
    // With the box centre at 50, w 40 and number 10, the left edge is 30, 60 or 45.
    const float from = align == 1.0f   ? middleX - 0.5f * w
                       : align == 2.0f ? middleX + 0.5f * w - number
                                       : middleX - 0.5f * number;
    const float lineHeight = hud.getComponentSize(hStrikethrough)[1].ToNumber();
    hud.setComponentSize(hStrikethrough, N(number), N(lineHeight));
    // Works back from the wanted centre to the position, because the line's own origin decides
    // which point the position places.
    hud.setComponentPosition(hStrikethrough, N(from + 0.5f * number - OriginOffset(hStrikethrough, 0) * 0.5f * number),
                             N(middleY - OriginOffset(hStrikethrough, 1) * 0.5f * lineHeight));
}
