#pragma once

// Small helpers the compiled models share.

#include <cmath>
#include <string>

#include "SDK/OVXXSDK.h"

namespace model_helpers {

// Type codes of the variable descriptors.
constexpr u32 kNumber = 1;
constexpr u32 kString = 2;
constexpr u32 kBoolean = 3;
constexpr u32 kTable = 4;
constexpr u32 kObject = 5;
constexpr u32 kHashtable = 6;
constexpr u32 kXml = 7;

// Argument i of a handler; nil past the count.
inline OVXX::AIVariable Arg(int count, const OVXX::AIVariable* arguments, int i) {
    return i < count && arguments != nullptr ? arguments[i] : OVXX::kNil;
}

// string.explode into tList, except that a text without the separator is
// one piece: only an empty text (or no table) fails.
bool SplitText(const OVXX::AIVariable& sText, const OVXX::AIVariable& tList, const char* separator);

// Shows the selected or the idle look of a menu button: sButton names the
// idle button component ("...Button..._Idle_..."); its label has "Label"
// for "Button", the selected pair "Selected" for "Idle". A pair is switched
// only when both of its components exist; a button that is not a text does
// nothing.
void SetButtonSelected(const OVXX::AIVariable& hUser, const OVXX::AIVariable& sButton,
                       const OVXX::AIVariable& bSelected);

// The text of a string value; empty for any other value.
inline std::string StringText(const OVXX::AIVariable& value) {
    const char* text = value.type == OVXX::AIVariable::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

// The stored "GlobalStats" key of a mission's best score, under which the
// results compare and keep the best and the HUD of play shows it: "n" +
// the mission's alias (peltoResource.getResourceAlias of the running
// "MissionName") + "Score"; an additional content's alias (one holding
// "DLC") is cut to its part from "Mis" and the key marked "_DLC".
std::string BestScoreKey(const OVXX::AIVariable& sMissionAlias);

// A usable ratio, height or size: finite and above 0.
inline bool Positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

// A string value whose text lives in the string pool.
inline OVXX::AIVariable PoolString(const std::string& text) {
    const char* pooled = OVXX::AIVariable::StringPoolCopy(text.c_str());
    return OVXX::S(pooled != nullptr ? pooled : "");
}

// The HUD instance a tag names: "HUDMenuMain", "HUDMenuMain." and
// "HUDMenuMain.Button" all give "HUDMenuMain".
inline std::string HUDInstancePrefix(const OVXX::AIVariable& tag) {
    std::string prefix = StringText(tag);
    const size_t dot = prefix.find('.');
    if (dot != std::string::npos) {
        prefix.resize(dot);
    }
    return prefix;
}

// The width (percent of its container) the label's text takes on one
// line: the narrowest box in which the font still lays it on one line,
// found by halving; 0 for a label that draws no line or never one (a text
// holding a line break). The label keeps its size.
float OneLineTextWidth(const OVXX::AIVariable& hLabel);

// The strike-through line laid across the number its old-price label
// draws: as wide as the number, where the label's alignment puts it, at
// the label's middle height. Nothing changes for a missing line or label.
void FitStrikethrough(const OVXX::AIVariable& hStrikethrough, const OVXX::AIVariable& hPriceLabel);

}  // namespace model_helpers
