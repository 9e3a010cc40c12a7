// The HUD navigation graph: declared moves, unselectable buttons skipped in
// the same direction, dead ends and walks that go round for ever.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/GraphNavigation.h"

using pEngine::GraphNavigation;

namespace {

// What follows the ';' is the target, here Q. The whole string is also a button name of its own,
// which can be declared and flagged like any other.
constexpr const char* kTagged = "SpecificTreatmentClickAndHighlight;Q";

// A declaration: a move (from, semantics, to) or, with an empty semantics,
// a selectable flag (button, "", "unselectable" or "selectable").
struct Declaration {
    std::string a;
    std::string semantics;
    std::string b;
};

Declaration Move(const std::string& from, const std::string& semantics, const std::string& to) {
    return {from, semantics, to};
}

Declaration Unselectable(const std::string& button) {
    return {button, "", "unselectable"};
}

// A start button, a direction and the button that GetNextButton must answer with.
struct Question {
    std::string current;
    std::string semantics;
    std::string answer;
};

class PEngineGraphNavigation : public ::testing::Test {
protected:
    // The graph is a single static instance, so declarations left by another test would otherwise
    // take part in the answers.
    void SetUp() override { GraphNavigation::DestroyInstance(); }
    void TearDown() override { GraphNavigation::DestroyInstance(); }

    static GraphNavigation* Build(const std::vector<Declaration>& declarations) {
        // Each build starts from an empty graph. This destroys the previous instance, so a pointer
        // returned by an earlier Build must not be used afterwards.
        GraphNavigation::DestroyInstance();
        GraphNavigation* graph = GraphNavigation::GetInstance();
        for (const Declaration& d : declarations) {
            if (d.semantics.empty()) {
                // The flag is true for a button that is to be skipped, not for one that can be
                // selected.
                graph->SetButtonSelectable(d.a, d.b == "unselectable");
            } else {
                graph->SetNextButton(d.a, d.semantics, d.b);
            }
        }
        return graph;
    }
};

TEST_F(PEngineGraphNavigation, AnswersEveryQuestionOfItsDeclarations) {
    struct Case {
        const char* what;
        std::vector<Declaration> declarations;
        std::vector<Question> questions;
    };
    // A walk follows the declared move; while it lands on an unselectable button, it takes the
    // same move from there. P to Q to R answers R when Q is flagged. If the walk finds no further
    // move or goes round for ever, the answer is the start button. A tagged value is returned
    // whole unless the full string is flagged; the walk then goes on from its target. In the case
    // of the earlier step's start, it goes from Q over R back to Q, and the answer becomes P.
    const Case cases[] = {
        {"an unselectable button is skipped",
         {Move("P", "right", "Q"), Unselectable("Q"), Move("Q", "right", "R")},
         {{"P", "right", "R"}, {"Q", "right", "R"}}},
        {"an unselectable dead end keeps the highlight",
         {Move("P", "right", "Q"), Unselectable("Q"), Move("Q", "left", "P")},
         {{"P", "right", "P"}}},
        {"two unselectable buttons in a row",
         {Move("P", "down", "Q"), Move("Q", "down", "R"), Move("R", "down", "S"), Unselectable("Q"), Unselectable("R")},
         {{"P", "down", "S"}, {"S", "down", "S"}}},
        {"the second of two unselectable buttons is a dead end",
         {Move("P", "down", "Q"), Move("Q", "down", "R"), Unselectable("Q"), Unselectable("R")},
         {{"P", "down", "P"}}},
        {"back to the start through an unselectable button",
         {Move("P", "up", "Q"), Unselectable("Q"), Move("Q", "up", "P")},
         {{"P", "up", "P"}}},
        {"undeclared moves and buttons stay where they are",
         {Move("P", "right", "Q")},
         {{"P", "left", "P"}, {"X", "right", "X"}, {"Q", "right", "Q"}, {"", "right", ""}}},
        {"a tagged value without a button of its name comes back whole",
         {Move("P", "right", kTagged), Unselectable("Q"), Move("Q", "right", "R")},
         {{"P", "right", kTagged}}},
        {"a tagged value declared unselectable goes on from its target",
         {Move("P", "right", kTagged), Unselectable(kTagged), Move("Q", "right", "R")},
         {{"P", "right", "R"}}},
        {"a tagged unselectable value whose target is a dead end",
         {Move("P", "right", kTagged), Unselectable(kTagged)},
         {{"P", "right", "P"}}},
        {"a tag ending in ';' targets the empty name",
         {Move("P", "right", "SpecificTreatmentClickAndHighlight;"),
          Unselectable("SpecificTreatmentClickAndHighlight;"), Move("", "right", "R")},
         {{"P", "right", "R"}}},
        {"a tag without ';' targets the whole value, a dead end",
         {Move("P", "right", "xSpecificTreatmentClickAndHighlight"),
          Unselectable("xSpecificTreatmentClickAndHighlight")},
         {{"P", "right", "P"}}},
        // The walk from the tag's target comes to rest on that target: the
        // answer steps back to where the move started.
        {"an answer equal to an earlier step's start",
         {Move("P", "right", kTagged), Unselectable(kTagged), Move("Q", "right", "R"), Unselectable("R"),
          Move("R", "right", "Q")},
         {{"P", "right", "P"}, {"Q", "right", "Q"}}},
        {"a move declared on an unselectable button keeps it unselectable",
         {Unselectable("Q"), Move("Q", "right", "R"), Move("P", "right", "Q")},
         {{"P", "right", "R"}}},
        {"the same move declared twice keeps the second",
         {Move("P", "right", "Q"), Move("P", "right", "R")},
         {{"P", "right", "R"}}},
        {"a button made selectable again is no longer skipped",
         {Move("P", "right", "Q"), Unselectable("Q"), Move("Q", "right", "R"), {"Q", "", "selectable"}},
         {{"P", "right", "Q"}}},
        {"semantics are names of their own",
         {Move("P", "Right", "Q"), Move("P", "right", "R")},
         {{"P", "Right", "Q"}, {"P", "right", "R"}, {"P", "RIGHT", "P"}}},
        {"a cycle of unselectable buttons ends on the current button",
         {Move("P", "right", "Q"), Move("Q", "right", "R"), Move("R", "right", "Q"), Unselectable("Q"),
          Unselectable("R")},
         {{"P", "right", "P"}}},
        {"an unselectable button moving onto itself",
         {Move("P", "right", "P"), Unselectable("P")},
         {{"P", "right", "P"}}},
    };
    for (const Case& c : cases) {
        const GraphNavigation* graph = Build(c.declarations);
        // The graph is const here, so the questions of a case cannot influence one another.
        for (const Question& q : c.questions) {
            EXPECT_EQ(graph->GetNextButton(q.current, q.semantics), q.answer)
                << c.what << ": " << q.current << " " << q.semantics;
        }
    }
}

TEST_F(PEngineGraphNavigation, DeclarationsFillTheButtons) {
    // Q is flagged before it has any move, and P declares "up" twice; the flag has to survive the
    // later move, and the second move has to replace the first.
    const GraphNavigation* graph =
        Build({Unselectable("Q"), Move("Q", "right", "R"), Move("P", "up", "Q"), Move("P", "up", "S")});
    const GraphNavigation::Buttons& buttons = graph->GetButtons();
    // Only buttons that declare something get an entry. R and S appear just as destinations and
    // are not stored.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons.at("Q").unselectable);
    EXPECT_EQ(buttons.at("Q").nextButtons.at("right"), "R");
    EXPECT_FALSE(buttons.at("P").unselectable);
    EXPECT_EQ(buttons.at("P").nextButtons.size(), 1u);
    EXPECT_EQ(buttons.at("P").nextButtons.at("up"), "S");
}

// The walk is bounded by the number of buttons, not by the call stack.
TEST_F(PEngineGraphNavigation, ALongWalkOverUnselectableButtonsEnds) {
    constexpr int kButtons = 10000;
    GraphNavigation* graph = Build({});
    // Links B0 to B1 and so on up to B9999 to B10000. The last name is never declared itself, so
    // it counts as selectable and ends the walk.
    for (int i = 0; i < kButtons; ++i) {
        const std::string name = "B" + std::to_string(i);
        graph->SetNextButton(name, "down", "B" + std::to_string(i + 1));
        // B0 stays selectable because the walks start there; the 9,999 buttons after it are all
        // skipped.
        if (i > 0) {
            graph->SetButtonSelectable(name, true);
        }
    }
    EXPECT_EQ(graph->GetNextButton("B0", "down"), "B" + std::to_string(kButtons));
    // Closed into a ring of unselectable buttons.
    graph->SetNextButton("B" + std::to_string(kButtons - 1), "down", "B1");
    // B9999 now leads to B1 instead of B10000, and no button in the ring can be selected. The walk
    // has to notice this, give up and answer with its start.
    EXPECT_EQ(graph->GetNextButton("B0", "down"), "B0");
}

TEST_F(PEngineGraphNavigation, ADestroyedGraphComesBackEmpty) {
    // FindInstance only looks and returns null when there is no graph, whereas GetInstance creates
    // one. Using GetInstance here would make the graph that is expected to be absent.
    EXPECT_EQ(GraphNavigation::FindInstance(), nullptr);
    Build({Move("P", "right", "Q")});
    ASSERT_NE(GraphNavigation::FindInstance(), nullptr);
    GraphNavigation::DestroyInstance();
    EXPECT_EQ(GraphNavigation::FindInstance(), nullptr);
    GraphNavigation::DestroyInstance();  // twice is harmless
    EXPECT_TRUE(GraphNavigation::GetInstance()->GetButtons().empty());
    // The move from P to Q went with the old graph, so P is now an undeclared button and stays
    // where it is.
    EXPECT_EQ(GraphNavigation::GetInstance()->GetNextButton("P", "right"), "P");
}

}  // namespace
