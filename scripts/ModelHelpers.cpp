#include "ModelHelpers.h"

#include <string>

namespace {

// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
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

std::string model_helpers::BestScoreKey(const OVXX::AIVariable& sMissionAlias) {
    std::string mission = StringText(sMissionAlias);
    std::string suffix;
    if (mission.find("DLC") != std::string::npos) {
        const size_t at = mission.find("Mis");
        if (at != std::string::npos) {
            mission = mission.substr(at);
        }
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
