#include "Common/pEngine/Core/GraphNavigation.h"

#include <string_view>
#include <vector>

namespace pEngine {
namespace {

// The button a next-button value leads to: the whole value, or for a
// tagged value the part after its last ';' (all of it without one).
std::string_view TargetOf(const std::string& next) {
    if (next.find(GraphNavigation::kSpecificTreatmentTag) == std::string::npos) {
        return next;
    }
    const size_t semicolon = next.rfind(';');
    return semicolon == std::string::npos ? std::string_view(next) : std::string_view(next).substr(semicolon + 1);
}

}  // namespace

GraphNavigation* GraphNavigation::GetInstance() {
    if (sInstance == nullptr) {
        sInstance = new GraphNavigation;
    }
    return sInstance;
}

void GraphNavigation::DestroyInstance() {
    delete sInstance;
    sInstance = nullptr;
}

void GraphNavigation::SetNextButton(const std::string& current, const std::string& semantics, const std::string& next) {
    mButtons[current].nextButtons[semantics] = next;
}

void GraphNavigation::SetButtonSelectable(const std::string& button, bool unselectable) {
    mButtons[button].unselectable = unselectable;
}

// A move onto an unselectable button goes on from the button it targets,
// in the same direction. The walk keeps the button each step started from;
// the answer then goes back over the steps: an answer equal to a step's
// start (the walk came to rest there) becomes the start of the step before.
// Every step but the last starts on a declared button, so a walk of more
// steps than there are buttons goes round for ever.
std::string GraphNavigation::GetNextButton(const std::string& current, const std::string& semantics) const {
    std::vector<std::string_view> starts{current};
    std::string_view answer;
    for (;;) {
        const std::string_view at = starts.back();
        const auto button = mButtons.find(at);
        if (button == mButtons.end()) {
            answer = at;
            break;
        }
        const auto move = button->second.nextButtons.find(semantics);
        if (move == button->second.nextButtons.end()) {
            answer = at;
            break;
        }
        const std::string& next = move->second;
        const auto reached = mButtons.find(next);
        if (reached == mButtons.end() || !reached->second.unselectable) {
            answer = next;
            break;
        }
        if (starts.size() > mButtons.size()) {
            return current;
        }
        starts.push_back(TargetOf(next));
    }
    for (size_t step = starts.size() - 1; step > 0; --step) {
        if (answer == starts[step]) {
            answer = starts[step - 1];
        }
    }
    return std::string(answer);
}

}  // namespace pEngine
