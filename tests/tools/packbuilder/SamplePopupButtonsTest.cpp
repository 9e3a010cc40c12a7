// Every button of the sample pack's popup templates, clicked in a popup
// MainAI opened: the tag lands on the row its last word names ("ok",
// "yes", "no"), and any other button is ignored.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "flow/MainAI.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

namespace {

// The button components of a template text ("component <name> button").
Texts Buttons(const std::string& text) {
    Texts buttons;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, name, kind;
        if (words >> keyword >> name >> kind && keyword == "component" && kind == "button") {
            buttons.push_back(name);
        }
    }
    return buttons;
}

// The row a button's name asks for: the word after its last "_".
std::string Intended(const std::string& button) {
    const std::string word = button.substr(button.rfind('_') + 1);
    return word == "ok" || word == "yes" || word == "no" ? word : "ignored";
}

}  // namespace

TEST(MainAIReturnToMenuPopupTags, EveryPopupButtonLandsOnItsIntendedRow) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("MainAI"), nullptr);
    // A paused level under the popup.
    flow.OverrideSlot(ScriptAPI::Slot::user_getAIState, [](i32, const Value*, Value* results) {
        results[0] = OVXX::S("Paused");
        return 1;
    });
    int rows[4] = {0, 0, 0, 0};
    for (const auto& [name, prefix] : std::vector<std::pair<std::string, std::string>>{
             {"HUDPopupMenuTablet", "HUDPopupMenu"}, {"HUDPopupInGameTablet", "HUDPopupInGame"}}) {
        std::string error;
        const std::string text = sample_pack::MenuHUDText(name, &error);
        ASSERT_FALSE(text.empty()) << error;
        for (const std::string& button : Buttons(text)) {
            const std::string tag = prefix + "." + button;
            SCOPED_TRACE(tag);
            flow.ClearTrace();
            flow.RunAs("MainAI", [&] {
                MainAI model;
                const Value arguments[2] = {OVXX::N(0), Value::MakeString(Value::StringPoolCopy(tag.c_str()))};
                model.onClickedButton(2, arguments);
            });
            const Texts closed = flow.TraceTexts("now u0 GenericPopupAI.onDestroyPopup");
            const bool back = !flow.TraceTexts("send u0 MainAI.onGoBackToMenuWithLoading").empty();
            std::string landed = "ignored";
            if (closed == Texts{"now u0 GenericPopupAI.onDestroyPopup(n:4)"} && back) {
                landed = "ok";
            } else if (closed == Texts{"now u0 GenericPopupAI.onDestroyPopup(n:0)"}) {
                landed = back ? "yes" : "no";
            } else {
                EXPECT_TRUE(closed.empty() && !back);
            }
            EXPECT_EQ(landed, Intended(button));
            const std::string rowNames[] = {"ok", "yes", "no", "ignored"};
            for (int i = 0; i < 4; ++i) {
                rows[i] += landed == rowNames[i] ? 1 : 0;
            }
        }
    }
    // The menu popups hold an "ok", a "yes" and a "no" button at least.
    EXPECT_GE(rows[0], 1);
    EXPECT_GE(rows[1], 1);
    EXPECT_GE(rows[2], 1);
}
