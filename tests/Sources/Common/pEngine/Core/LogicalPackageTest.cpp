// Logical packages and games: availability against the application's known
// models and its cache, finalisation, ownership, the by-name forwarders and
// the model collection, with packages that require themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/LogicalPackage.h"
#include "Sources/support/ContentBed.h"

using pEngine::EnvVar;
using pEngine::LogicalGame;
using pEngine::LogicalPackage;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

namespace {

// The bed holds the list of models the application knows, set with Known(), and counts the
// questions put to it. The count is how the tests see from outside whether an answer was cached.
class LogicalPackageTest : public ContentBed {};

// Sets the type tag together with the value, since the two have to agree for a reader of the
// variable.
EnvVar Number(const char* name, float value) {
    EnvVar v;
    v.name = name;
    v.type = EnvVar::kNumber;
    v.value = Value::MakeNumber(value);
    return v;
}

}  // namespace

TEST_F(LogicalPackageTest, AvailabilityIsCachedAndTheFirstUnknownModelStopsTheWalk) {
    LogicalGame game("KVRX_Low");
    LogicalPackage* package = game.CreatePackage("P");
    package->AddModel("A");
    package->AddModel("Unknown");
    package->AddModel("B");
    Known({"A", "B"});
    EXPECT_FALSE(package->IsAvailable());
    // A is asked and known, Unknown is asked and not known, and the walk ends there: two queries.
    EXPECT_EQ(ReferenceQueries(), 2) << "B is never asked";
    Known({"A", "B", "Unknown"});
    EXPECT_FALSE(package->IsAvailable()) << "the cached false stays";
    // No new query, so the second answer came from the cache and not from the enlarged list.
    EXPECT_EQ(ReferenceQueries(), 2);

    LogicalPackage* good = game.CreatePackage("Good");
    good->AddModel("A");
    EXPECT_TRUE(good->IsAvailable());
    Known({});
    EXPECT_TRUE(good->IsAvailable()) << "the cached true stays";
    // The third query is the one for A in the package Good. The call after Known({}) asked
    // nothing.
    EXPECT_EQ(ReferenceQueries(), 3);
}

TEST_F(LogicalPackageTest, WithoutAnOwnerGameNothingIsAvailableOrCached) {
    // The null is the owner game. Without one there is no way to ask about models, so the answer
    // is false and no query is made.
    LogicalPackage orphan(nullptr, "Orphan");
    EXPECT_EQ(orphan.GetParent(), nullptr);
    EXPECT_FALSE(orphan.IsAvailable());
    EXPECT_FALSE(orphan.IsAvailable());
    EXPECT_EQ(ReferenceQueries(), 0);

    // A package with no models and no children is available.
    LogicalGame game("G");
    EXPECT_TRUE(game.CreatePackage("Empty")->IsAvailable());
    EXPECT_TRUE(game.IsAvailable());
    EXPECT_EQ(ReferenceQueries(), 0);
}

TEST_F(LogicalPackageTest, AnUnknownModelMakesEveryContentAboveItUnavailable) {
    LogicalGame game("G");
    LogicalPackage* top = game.CreatePackage("Top");
    LogicalPackage* middle = game.CreatePackage("Middle");
    LogicalPackage* leaf = game.CreatePackage("Leaf");
    LogicalPackage* side = game.CreatePackage("Side");
    // CreatePackage leaves a package out of the child lists, so the tree game, Top, Middle, Leaf,
    // with Side next to Top, is built by these four calls.
    top->AttachToParent(&game);
    middle->AttachToParent(top);
    leaf->AttachToParent(middle);
    side->AttachToParent(&game);
    top->AddModel("TopAI");
    leaf->AddModel("Missing");
    side->AddModel("SideAI");
    game.FinalizeAll();
    Known({"TopAI", "SideAI"});

    // The one unknown model sits in the leaf. Its false passes up through Middle, which has no
    // models, and Top, whose own model is known, to the game.
    EXPECT_FALSE(game.IsAvailable());
    EXPECT_FALSE(top->IsAvailable());
    EXPECT_FALSE(middle->IsAvailable());
    EXPECT_FALSE(leaf->IsAvailable());
    // Side is a branch of its own and does not suffer from the failure next to it.
    EXPECT_TRUE(side->IsAvailable());
    EXPECT_TRUE(game.IsPackageAvailable("Side"));
    // A name for which no package exists counts as unavailable.
    EXPECT_FALSE(game.IsPackageAvailable("Nothing"));

    Known({"TopAI", "SideAI", "Missing"});
    EXPECT_FALSE(game.IsAvailable()) << "the answers are kept for the objects' life";
    EXPECT_FALSE(leaf->IsAvailable());
}

TEST_F(LogicalPackageTest, AfterFinalizeNothingIsAddedOrAttached) {
    LogicalGame game("G");
    LogicalGame other("Other");
    LogicalPackage* package = game.CreatePackage("P");
    LogicalPackage* child = game.CreatePackage("Child");
    LogicalPackage* late = game.CreatePackage("Late");
    package->AddModel("M");
    package->AddChild(child);
    // AddChild also sets the parent of the child, which until then was the game.
    EXPECT_EQ(child->GetParent(), package);
    EXPECT_FALSE(child->IsTopLevel());
    // A package whose parent is still the game counts as top level.
    EXPECT_TRUE(late->IsTopLevel());

    // Another game's package is refused.
    package->AddChild(other.CreatePackage("Foreign"));
    EXPECT_EQ(package->GetChildCount(), 1u);

    package->Finalize();
    package->AddModel("M2");
    package->AddScene("S");
    package->AddEnvVar(Number("n", 1.0f));
    package->AddChild(late);
    // The same refusal met from the child's side: attaching to a finalized parent fails just as
    // AddChild on it does.
    late->AttachToParent(package);
    EXPECT_EQ(package->GetModelCount(), 1u);
    EXPECT_EQ(package->GetSceneCount(), 0u);
    EXPECT_EQ(package->GetEnvVarCount(), 0u);
    EXPECT_EQ(package->GetChildCount(), 1u);
    // The refused attachment must not leave a half-made link, so the parent is still the game.
    EXPECT_EQ(late->GetParent(), &game);

    // A finalized package does not attach itself, even to an open parent.
    LogicalPackage* open = game.CreatePackage("Open");
    child->Finalize();
    child->AttachToParent(open);
    EXPECT_EQ(open->GetChildCount(), 0u);

    // Finalize does not compute availability; the game closes only
    // through FinalizeAll.
    EXPECT_EQ(ReferenceQueries(), 0);
    // Finalize on the game does not close its list of main models: the next addition is still
    // accepted and the count becomes 1.
    game.Finalize();
    game.AddMainAIModel("MainAI");
    EXPECT_EQ(game.GetMainAIModelCount(), 1u);
    // Closes the game and its packages in one go. After it the two additions are dropped, and
    // Open, which was not finalized by itself, is closed as well.
    game.FinalizeAll();
    game.AddMainAIModel("Later");
    game.AddModel("Later");
    EXPECT_EQ(game.GetMainAIModelCount(), 1u);
    EXPECT_EQ(game.GetModelCount(), 0u);
    EXPECT_TRUE(open->IsFinalized());
}

TEST_F(LogicalPackageTest, CreatePackageAndTheForwardersByName) {
    LogicalGame game("G");
    EXPECT_EQ(game.GetOwnerGame(), &game);
    EXPECT_EQ(game.GetParent(), nullptr);
    LogicalPackage* p = game.CreatePackage("P");
    // Asking for an existing name returns the package made earlier instead of a second one.
    EXPECT_EQ(game.CreatePackage("P"), p);
    EXPECT_EQ(game.GetPackageCount(), 1u);
    EXPECT_EQ(game.GetChildCount(), 0u) << "made, not attached";
    // The parent is set on creation even though the game does not list the package as a child.
    EXPECT_EQ(p->GetParent(), &game);

    // Adding the same model twice keeps both entries, hence the count of 2 below.
    game.AddModelToPackage("P", "M0");
    game.AddModelToPackage("P", "M0");
    game.AddSceneToPackage("P", "S0");
    game.AddEnvVarToPackage("P", Number("n", 12.0f));
    // An unknown name makes the forwarder drop the model; it does not create the package.
    game.AddModelToPackage("Q", "lost");
    EXPECT_EQ(game.FindPackage("Q"), nullptr);
    EXPECT_EQ(game.GetPackageModelCount("P"), 2u);
    EXPECT_EQ(game.GetPackageModelAt("P", 1), "M0");
    EXPECT_EQ(game.GetPackageSceneCount("P"), 1u);
    EXPECT_EQ(game.GetPackageSceneAt("P", 0), "S0");
    EXPECT_EQ(game.GetPackageEnvVarCount("P"), 1u);
    EXPECT_EQ(game.GetPackageEnvVarAt("P", 0).value.GetNumber(), 12.0f);

    // Unknown packages and indices past the counts.
    EXPECT_EQ(game.GetPackageModelCount("Q"), 0u);
    EXPECT_EQ(game.GetPackageModelAt("Q", 0), "");
    // The valid indices are 0 and 1, so 2 is the first one past the end. It gives an empty text,
    // the same as an unknown package.
    EXPECT_EQ(game.GetPackageModelAt("P", 2), "");
    EXPECT_EQ(game.GetPackageSceneAt("P", 7), "");
    EXPECT_EQ(p->GetChildAt(0), nullptr);
    EXPECT_EQ(game.GetMainAIModelAt(0), "");
    // Both failures, an unknown package and an index past the end, return the same placeholder: a
    // string variable whose name and text are "Undefined".
    for (const EnvVar& undefined : {game.GetPackageEnvVarAt("Q", 0), game.GetPackageEnvVarAt("P", 1)}) {
        EXPECT_EQ(undefined.name, "Undefined");
        EXPECT_EQ(undefined.type, EnvVar::kString);
        EXPECT_EQ(undefined.text, "Undefined");
    }
}

TEST_F(LogicalPackageTest, CollectAllModelsListsOwnModelsThenEachChildsSubtree) {
    LogicalGame game("G");
    LogicalPackage* p = game.CreatePackage("P");
    LogicalPackage* first = game.CreatePackage("First");
    LogicalPackage* firstChild = game.CreatePackage("FirstChild");
    LogicalPackage* second = game.CreatePackage("Second");
    p->AddModel("P1");
    p->AddModel("P2");
    first->AddModel("F1");
    firstChild->AddModel("FC1");
    second->AddModel("S1");
    second->AddModel("P1");
    p->AddChild(first);
    first->AddChild(firstChild);
    p->AddChild(second);

    const Value table = Variable(kTableVariable);
    // An entry that is there beforehand shows that the collection appends to the table and does
    // not clear it.
    Host().Call(ScriptAPI::Slot::table_add, {table, Host().S("kept")});
    p->CollectAllModels(table);
    // The walk goes depth first: FC1 comes right after F1 and before S1. P1 is listed twice
    // because Second has it too and duplicates are not removed.
    EXPECT_EQ(TableTexts(), (Texts{"kept", "P1", "P2", "F1", "FC1", "S1", "P1"}));
}

TEST_F(LogicalPackageTest, CollectAllModelsListsAPackageUnderEachOfItsParents) {
    LogicalGame game("G");
    LogicalPackage* root = game.CreatePackage("Root");
    LogicalPackage* left = game.CreatePackage("Left");
    LogicalPackage* right = game.CreatePackage("Right");
    LogicalPackage* shared = game.CreatePackage("Shared");
    root->AddModel("R");
    left->AddModel("L");
    right->AddModel("Ri");
    shared->AddModel("S");
    root->AddChild(left);
    root->AddChild(right);
    left->AddChild(shared);
    right->AddChild(shared);

    const Value table = Variable(kTableVariable);
    root->CollectAllModels(table);
    // S appears after L and again after Ri. The walk does not remember finished packages, it lists
    // a shared one under each parent that leads to it.
    EXPECT_EQ(TableTexts(), (Texts{"R", "L", "S", "Ri", "S"}));
}

TEST_F(LogicalPackageTest, SharedPackagesOfSharedPackagesStopAtTheVisitLimit) {
    // Each level holds two children that share the next level: the walk
    // doubles at every level and is cut at the limit.
    LogicalGame game("G");
    LogicalPackage* level = game.CreatePackage("L0");
    LogicalPackage* top = level;
    // L0 leads to A1 and B1, both lead to L1, and so on. Thirty levels give 2 to the power of 30
    // paths from the top to the bottom.
    for (u32 i = 1; i <= 30; ++i) {
        LogicalPackage* next = game.CreatePackage("L" + std::to_string(i));
        LogicalPackage* a = game.CreatePackage("A" + std::to_string(i));
        LogicalPackage* b = game.CreatePackage("B" + std::to_string(i));
        level->AddChild(a);
        level->AddChild(b);
        a->AddChild(next);
        b->AddChild(next);
        level = next;
    }
    // The one model is at the very bottom, so each collected entry stands for one complete path.
    level->AddModel("M");
    const Value table = Variable(kTableVariable);
    top->CollectAllModels(table);
    const size_t collected = TableTexts().size();
    // The walk does reach the bottom before it is cut. The packages passed on the way use up
    // visits as well, so the entries stay below the limit.
    EXPECT_GT(collected, 0u);
    EXPECT_LT(collected, static_cast<size_t>(LogicalPackage::kMaxCollectVisits));
}

TEST_F(LogicalPackageTest, APackageThatRequiresItselfEndsTheWalks) {
    LogicalGame game("G");
    LogicalPackage* a = game.CreatePackage("A");
    LogicalPackage* b = game.CreatePackage("B");
    LogicalPackage* self = game.CreatePackage("Self");
    a->AddModel("MA");
    b->AddModel("MB");
    // A and B require each other, and Self requires itself; AddChild accepts both loops, so the
    // walks have to end them.
    a->AddChild(b);
    b->AddChild(a);
    self->AddChild(self);
    Known({"MA", "MB"});

    const Value table = Variable(kTableVariable);
    a->CollectAllModels(table);
    self->CollectAllModels(table);
    // From A the walk lists MA and MB and stops when it meets A again. Self has no models and adds
    // nothing.
    EXPECT_EQ(TableTexts(), (Texts{"MA", "MB"}));

    // Met again on its own path, a package counts as unavailable.
    EXPECT_FALSE(a->IsAvailable());
    EXPECT_FALSE(b->IsAvailable());
    EXPECT_FALSE(self->IsAvailable());
    // None of the three was attached to the game as a child, so the answer of the game covers the
    // packages it has created, not just its child list.
    EXPECT_FALSE(game.IsAvailable());

    // A chain deeper than the limit is cut, not followed.
    LogicalGame deep("Deep");
    LogicalPackage* parent = &deep;
    // Builds one long chain that goes ten packages past the limit. All their models are known, so
    // the depth alone can make the answer false.
    for (u32 i = 0; i < LogicalPackage::kMaxDepth + 10; ++i) {
        LogicalPackage* next = deep.CreatePackage("P" + std::to_string(1000 + i));
        next->AddModel("M");
        parent->AddChild(next);
        parent = next;
    }
    Known({"M"});
    ClearReferenceQueries();
    // The qualified name runs the base class's walk down the children, starting at the game
    // itself.
    EXPECT_FALSE(deep.LogicalPackage::IsAvailable());
    // Each package in the chain has one model, so the number of queries shows how far down the
    // walk went.
    EXPECT_LE(ReferenceQueries(), static_cast<int>(LogicalPackage::kMaxDepth));
}
