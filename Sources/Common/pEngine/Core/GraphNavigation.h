#pragma once

// GraphNavigation: how a highlight moves between HUD buttons. For each
// button and each navigation semantics (a direction name such as "up") the
// scripts declare the button reached; buttons declared unselectable are
// skipped by going on in the same direction, and a move that would end on
// an unselectable dead end leaves the highlight where it is.
//
//   GraphNavigation* graph = GraphNavigation::GetInstance();
//   graph->SetNextButton("Play", "down", "Options");
//   graph->SetButtonSelectable("Options", true);  // unselectable
//   graph->GetNextButton("Play", "down");          // "Play": a dead end
//
// One graph at a time, made on first use and destroyed at game stop.

#include <functional>
#include <map>
#include <string>

namespace pEngine {

// Names order by their bytes (std::string's order).
struct GraphNavigationButton {
    bool unselectable = false;
    // Navigation semantics to the name of the next button.
    std::map<std::string, std::string, std::less<>> nextButtons;
};

class GraphNavigation {
public:
    using Buttons = std::map<std::string, GraphNavigationButton, std::less<>>;

    // A next-button value holding this text names its target after its last ';'.
    static constexpr const char* kSpecificTreatmentTag = "SpecificTreatmentClickAndHighlight";

    // The graph, made empty when there is none.
    static GraphNavigation* GetInstance();
    // The graph, or null when there is none.
    static GraphNavigation* FindInstance() { return sInstance; }
    // Deletes the graph; the next GetInstance makes a new, empty one.
    static void DestroyInstance();

    // Declares the move, replacing an earlier one; an undeclared button is
    // added selectable.
    void SetNextButton(const std::string& current, const std::string& semantics, const std::string& next);
    // An undeclared button is added with the flag and no moves.
    void SetButtonSelectable(const std::string& button, bool unselectable);
    // Where the move leads; the current button for an undeclared button or
    // move, or when the walk over unselectable buttons ends on a dead end
    // or goes round for ever.
    std::string GetNextButton(const std::string& current, const std::string& semantics) const;

    const Buttons& GetButtons() const { return mButtons; }

private:
    GraphNavigation() = default;

    Buttons mButtons;

    static inline GraphNavigation* sInstance = nullptr;
};

}  // namespace pEngine
