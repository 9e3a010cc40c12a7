/*
 * Builds small HUD actions, runs each once with no elapsed time and checks what happened to the
 * components, the focus, the modal stack, the cursor or a movie. Commands are assembled from typed
 * operands through the action's own builder. A table row carries two closures, one that prepares
 * the tree and adds the commands and one that inspects the result, and the loop gives each row a
 * new tree. Some rows pass operands that a command turns down, and even then the run must report
 * done. A second test follows background images by name and watches the reference counts as they
 * are swapped.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "HUDTestSupport.h"
#include "support/LogRecorder.h"

using hud_test::FloatBits;

namespace {

// One operand of a command built with the builder.
struct Arg {
    // Says which of the next two fields counts: strings use text, the other kinds use value.
    u8 type;
    u32 value;
    const char* text;
};
// Objects travel as tokens, not pointers. A null object becomes token 0 without a lookup.
Arg Obj(const void* object) {
    return {HUDAction::kValueObject, object != nullptr ? AIObjectTokens::Find(object) : 0, nullptr};
}
// Carries the float's bit pattern, so NAN and INFINITY reach the command as they are.
Arg Num(float value) {
    return {HUDAction::kValueNumber, FloatBits(value), nullptr};
}
Arg Bool(bool value) {
    return {HUDAction::kValueBoolean, value ? 1u : 0u, nullptr};
}
// Borrows the pointer, so the characters must stay alive until Command has pushed them.
Arg Text(const char* text) {
    return {HUDAction::kValueString, 0, text};
}

// Appends one complete command. Calling it again on the same action adds another after it, which
// is how a row gets several commands into a single run.
void Command(HUDAction* action, u8 code, std::initializer_list<Arg> args) {
    action->BeginCommand(code);
    for (const Arg& a : args) {
        action->PushArgument(a.type, a.value, a.text);
    }
    action->EndCommand();
}

// Notes each call and then forwards it to the real movie, so both the order of calls and the state
// they leave in the base class can be checked.
class RecordingMovie : public MOVMovie {
public:
    bool Play() override {
        calls += "play ";
        return MOVMovie::Play();
    }
    void Pause() override {
        calls += "pause ";
        MOVMovie::Pause();
    }
    void Stop() override {
        calls += "stop ";
        MOVMovie::Stop();
    }
    std::string calls;
};

// Components of a fresh tree for each row.
struct Parts {
    // The first four components share one size and keep their starting position, while other
    // differs in both size and position. That difference gives the placement and matching commands
    // something to change. Only a reference to the tree is kept, so the tree has to outlive this
    // struct.
    explicit Parts(HUDTree& t) : tree(t) {
        label = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        button = tree.CreateComponent(HUDElement::kTypeButton, nullptr);
        edit = tree.CreateComponent(HUDElement::kTypeEdit, nullptr);
        check = tree.CreateComponent(HUDElement::kTypeCheck, nullptr);
        other = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        for (HUDElement* c : {label, button, edit, check}) {
            c->SetSize(0.4f, 0.2f);
        }
        other->SetSize(0.6f, 0.8f);
        other->position[0] = 0.3f;
        other->position[1] = -0.2f;
    }
    HUDTree& tree;
    HUDElement* label;
    HUDElement* button;
    HUDElement* edit;
    HUDElement* check;
    HUDElement* other;
};

class HUDActionCommandTest : public hud_test::KernelFixture {};

// For results that go through float arithmetic, such as degrees turned into radians. Rows with
// exactly representable results compare with == instead.
bool Near(float a, float b) {
    return std::fabs(a - b) < 1e-4f;
}

// The text, the movie and the foreign tree are declared ahead of the rows because the closures
// capture them by reference. They are shared by the whole table, unlike the tree under test.
TEST_F(HUDActionCommandTest, OneRunOfEachCommand) {
    const std::string longText(2000, 'x');
    RecordingMovie movie;
    HUDTree foreignTree;
    HUDElement* foreign = foreignTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    using Build = std::function<void(Parts&, HUDAction*)>;
    using Check = std::function<bool(Parts&)>;
    struct Row {
        const char* name;
        Build build;
        Check check;
    };
    // A placement command against the reference: the position moved, and
    // the same operation again leaves it where the command put it.
    auto placed = [](u8 code, void (HUDElement::*op)(const HUDElement*)) -> Row {
        return {"placement",
                [code](Parts& p, HUDAction* a) { Command(a, code, {Obj(p.label), Obj(p.other)}); },
                [op](Parts& p) {
                    // The command's result is saved first, since the direct call below writes to
                    // the same fields.
                    const float x = p.label->position[0];
                    const float y = p.label->position[1];
                    const float w = p.label->GetWidth();
                    const float h = p.label->GetHeight();
                    (p.label->*op)(p.other);
                    // The equality below would also hold if command and method both did nothing,
                    // so one value must differ from the label's start of 0, 0, 0.4 and 0.2.
                    // Matching the width, for example, takes 0.4 to 0.6.
                    const bool moved = x != 0.0f || y != 0.0f || w != 0.4f || h != 0.2f;
                    return moved && x == p.label->position[0] && y == p.label->position[1] &&
                           w == p.label->GetWidth() && h == p.label->GetHeight();
                }};
    };
    // Positions are percentages mapped onto -1 to 1: 50 gives 0, 0 gives -1 and 100 gives 1. Sizes
    // map 100 to 2.0, so 50 gives 1.0 and 20 gives 0.4. Colours pack as red, green, blue, alpha
    // from the top byte down, and a component keeps its low byte: 260 is 0x104 and ends as 04.
    // Rotation wraps at a full turn, so 450 degrees leaves 90, about 1.5708 radians. A text
    // command aimed at the wrong component type changes nothing, and edit text is cut at the
    // component's own limit where label text is not.
    const Row rows[] = {
        {"hide", [](Parts& p, HUDAction* a) { Command(a, 4, {Obj(p.label), Bool(false)}); },
         [](Parts& p) { return !p.label->HasFlags(HUDElement::kFlagVisible); }},
        {"deactivate", [](Parts& p, HUDAction* a) { Command(a, 5, {Obj(p.button), Bool(false)}); },
         [](Parts& p) { return !p.button->HasFlags(HUDElement::kFlagActive); }},
        {"focus", [](Parts& p, HUDAction* a) { Command(a, 6, {Obj(p.edit)}); },
         [](Parts& p) { return p.tree.GetFocusedElement() == p.edit; }},
        {"focus foreign clears",
         [&](Parts& p, HUDAction* a) {
             // Focus starts on the edit, so ending with none proves that a foreign element clears
             // the focus instead of being ignored.
             p.tree.SetFocus(p.edit);
             Command(a, 6, {Obj(foreign)});
         },
         [](Parts& p) { return p.tree.GetFocusedElement() == nullptr; }},
        {"position centre", [](Parts& p, HUDAction* a) { Command(a, 7, {Obj(p.label), Num(50), Num(50)}); },
         [](Parts& p) { return p.label->position[0] == 0.0f && p.label->position[1] == 0.0f; }},
        {"position top left", [](Parts& p, HUDAction* a) { Command(a, 7, {Obj(p.label), Num(0), Num(100)}); },
         [](Parts& p) { return p.label->position[0] == -1.0f && p.label->position[1] == 1.0f; }},
        {"position not finite",
         [](Parts& p, HUDAction* a) { Command(a, 7, {Obj(p.other), Num(NAN), Num(10)}); },
         [](Parts& p) { return p.other->position[0] == 0.3f && p.other->position[1] == -0.2f; }},
        {"position foreign", [&](Parts&, HUDAction* a) { Command(a, 7, {Obj(foreign), Num(10), Num(10)}); },
         [&](Parts&) { return foreign->position[0] == 0.0f && foreign->position[1] == 0.0f; }},
        {"size", [](Parts& p, HUDAction* a) { Command(a, 8, {Obj(p.label), Num(50), Num(20)}); },
         [](Parts& p) { return p.label->GetWidth() == 1.0f && Near(p.label->GetHeight(), 0.4f); }},
        {"opacity 256",
         [](Parts& p, HUDAction* a) {
             // Focus is set first because the row checks two effects: 256 ends as opacity 0, its
             // low byte, and a component at opacity 0 gives up the focus.
             p.tree.SetFocus(p.edit);
             Command(a, 9, {Obj(p.edit), Num(256)});
         },
         [](Parts& p) { return p.edit->GetOpacity() == 0 && p.tree.GetFocusedElement() == nullptr; }},
        {"cursor hidden", [](Parts&, HUDAction* a) { Command(a, 14, {Bool(false)}); },
         [](Parts& p) { return p.tree.input.cursorVisible == 0; }},
        {"cursor centre",
         [](Parts& p, HUDAction* a) {
             // Moved off centre first so that the command has something to undo. Here 0, 0 is the
             // centre, while command 7 needs 50, 50 for it.
             p.tree.SetCursorPosition(0.5f, 0.5f);
             Command(a, 18, {Num(0), Num(0)});
         },
         [](Parts& p) { return p.tree.GetCursorPosition().x == 0.0f && p.tree.GetCursorPosition().y == 0.0f; }},
        {"play movie",
         [&](Parts& p, HUDAction* a) {
             p.label->SetMovie(&movie);
             // Drops anything logged while the movie was attached, leaving the calls of the three
             // commands only.
             movie.calls.clear();
             Command(a, 19, {Obj(p.label)});
             Command(a, 20, {Obj(p.label)});
             Command(a, 21, {Obj(p.label)});
         },
         [&](Parts& p) {
             // Detaches the shared movie before this row's tree goes away.
             p.label->SetMovie(nullptr);
             return movie.calls == "play pause stop " && movie.IsRewindRequested();
         }},
        {"stop movie without one", [](Parts& p, HUDAction* a) { Command(a, 21, {Obj(p.label)}); },
         [](Parts& p) { return p.label->GetMovie() == nullptr; }},
        {"background colour",
         [](Parts& p, HUDAction* a) { Command(a, 26, {Obj(p.label), Num(255), Num(0), Num(0), Num(128)}); },
         [](Parts& p) { return p.label->backgroundColor == 0xFF000080u; }},
        {"foreground colour",
         [](Parts& p, HUDAction* a) { Command(a, 27, {Obj(p.label), Num(1), Num(2), Num(3), Num(260)}); },
         [](Parts& p) { return p.label->foregroundColor == 0x01020304u; }},
        {"border colour",
         [](Parts& p, HUDAction* a) { Command(a, 28, {Obj(p.label), Num(0), Num(0), Num(255), Num(255)}); },
         [](Parts& p) { return p.label->borderColor == 0x0000FFFFu; }},
        {"label text whole", [&](Parts& p, HUDAction* a) { Command(a, 29, {Obj(p.label), Text(longText.c_str())}); },
         [](Parts& p) { return p.label->text.GetTextLength() == 2000 && p.label->IsTextDrawCacheStale(); }},
        {"label text on a button", [](Parts& p, HUDAction* a) { Command(a, 29, {Obj(p.button), Text("x")}); },
         [](Parts& p) { return p.button->text.GetTextLength() == 0; }},
        {"button text", [](Parts& p, HUDAction* a) { Command(a, 34, {Obj(p.button), Text("OK")}); },
         [](Parts& p) { return p.button->text.EqualsCString("OK"); }},
        {"button text unchanged",
         [](Parts& p, HUDAction* a) {
             // Assigned to the field directly, which leaves the component's cache flag untouched.
             // The command then brings equal text and must not mark the cache stale.
             p.button->text = String("OK");
             Command(a, 34, {Obj(p.button), Text("OK")});
         },
         [](Parts& p) { return !p.button->IsTextDrawCacheStale(); }},
        {"edit text cut", [&](Parts& p, HUDAction* a) { Command(a, 35, {Obj(p.edit), Text(longText.c_str())}); },
         [](Parts& p) { return p.edit->text.GetTextLength() == p.edit->maxTextLength; }},
        {"enter modal", [](Parts& p, HUDAction* a) { Command(a, 36, {Obj(p.other)}); },
         [](Parts& p) { return p.tree.GetModalComponent() == p.other; }},
        {"leave modal",
         [](Parts& p, HUDAction* a) {
             // Pushed directly so that command 37 has an entry to remove.
             p.tree.PushModalComponent(p.other);
             Command(a, 37, {Obj(p.other)});
         },
         [](Parts& p) { return p.tree.GetModalComponentCount() == 0; }},
        {"check text", [](Parts& p, HUDAction* a) { Command(a, 38, {Obj(p.check), Text("On")}); },
         [](Parts& p) { return p.check->text.EqualsCString("On"); }},
        {"check state", [](Parts& p, HUDAction* a) { Command(a, 39, {Obj(p.check), Bool(true)}); },
         [](Parts& p) { return (p.check->kindFlags & HUDElement::kKindFlagCheckChecked) != 0; }},
        {"check state on a label", [](Parts& p, HUDAction* a) { Command(a, 39, {Obj(p.label), Bool(true)}); },
         [](Parts& p) { return p.label->kindFlags == 0; }},
        placed(40, &HUDElement::PlaceAtCenterOf),
        placed(41, &HUDElement::PlaceAtBottomLeftCornerOf),
        placed(42, &HUDElement::PlaceAtTopLeftCornerOf),
        placed(43, &HUDElement::PlaceAtBottomRightCornerOf),
        placed(44, &HUDElement::PlaceAtTopRightCornerOf),
        {"width", [](Parts& p, HUDAction* a) { Command(a, 47, {Obj(p.label), Num(100)}); },
         [](Parts& p) { return p.label->GetWidth() == 2.0f && p.label->GetHeight() == 0.2f; }},
        {"height", [](Parts& p, HUDAction* a) { Command(a, 48, {Obj(p.label), Num(100)}); },
         [](Parts& p) { return p.label->GetWidth() == 0.4f && p.label->GetHeight() == 2.0f; }},
        placed(49, &HUDElement::MatchWidthOf),
        placed(50, &HUDElement::MatchHeightOf),
        {"rotation 450", [](Parts& p, HUDAction* a) { Command(a, 58, {Obj(p.label), Num(450)}); },
         [](Parts& p) { return Near(p.label->rotation, 1.5708f); }},
        {"uv offset", [](Parts& p, HUDAction* a) { Command(a, 60, {Obj(p.label), Num(0.25f), Num(-3)}); },
         [](Parts& p) {
             // Offsets are stored as given, with no percentage scaling and no clamping of the
             // negative value.
             return p.label->backgroundImageUVOffset[0] == 0.25f && p.label->backgroundImageUVOffset[1] == -3.0f;
         }},
        {"uv scale", [](Parts& p, HUDAction* a) { Command(a, 61, {Obj(p.label), Num(2), Num(INFINITY)}); },
         [](Parts& p) { return p.label->backgroundImageUVScale[0] == 1.0f; }},
        {"ten rotations",
         [](Parts& p, HUDAction* a) {
             // The commands add up within one run: ten steps of 10 degrees make 100 degrees, about
             // 1.7453 radians.
             for (int i = 0; i < 10; ++i) {
                 Command(a, 66, {Obj(p.label), Num(10)});
             }
         },
         [](Parts& p) { return Near(p.label->rotation, 1.7453f); }},
    };
    for (const Row& row : rows) {
        // The tree comes before the parts that refer to it, and its renewal keeps focus, modal and
        // cursor state from leaking into the next row.
        HUDTree tree;
        Parts parts(tree);
        HUDAction* action = tree.CreateAction(nullptr);
        row.build(parts, action);
        bool done = false;
        action->Run(0.0f, done);
        // With a time step of 0 this shows that the commands finish at once, including those whose
        // operands were rejected.
        EXPECT_TRUE(done) << row.name;
        EXPECT_TRUE(row.check(parts)) << row.name;
    }
}

TEST_F(HUDActionCommandTest, BackgroundImages) {
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    // Both resources are declared before the tree, so they are destroyed after the label that may
    // still refer to them.
    hud_test::CountedResource old;
    hud_test::CountedResource loaded;
    // The command is given the bare name "ok", while the resource is registered under the current
    // folder plus that name.
    String name(Kernel::GetInstance()->GetCurrentResourceFolder());
    name.AppendText("ok");
    loaded.SetName(name);
    factory->RegisterResource(&loaded);
    HUDTree tree;
    HUDElement* label = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    auto run = [&](const char* texture) {
        HUDAction* action = tree.CreateAction(nullptr);
        Command(action, HUDAction::kCommandSetComponentBackgroundImage, {Obj(label), Text(texture)});
        bool done = false;
        action->Run(0.0f, done);
    };
    // Each count is read before the label takes its reference, so the later checks can compare
    // against an untouched value.
    const i32 oldRefs = old.GetRefCount();
    label->SetBackgroundImage(&old);
    const i32 refs = loaded.GetRefCount();
    // A name that finds nothing keeps the image already shown.
    run("missing");
    EXPECT_EQ(label->GetBackgroundImage(), &old);
    {
        // The recorder lives in its own block, so it counts the messages of this one run.
        LogRecorder log;
        run("../secret");
        EXPECT_EQ(log.Count("Bad resource file name"), 1);
        EXPECT_EQ(label->GetBackgroundImage(), &old);
    }
    // A successful swap takes one reference on the new image and gives back the one held on the
    // old.
    run("ok");
    EXPECT_EQ(label->GetBackgroundImage(), &loaded);
    EXPECT_EQ(loaded.GetRefCount(), refs + 1);  // the component's own
    EXPECT_EQ(old.GetRefCount(), oldRefs);
    run("");
    EXPECT_EQ(label->GetBackgroundImage(), nullptr);
    EXPECT_EQ(loaded.GetRefCount(), refs);
    // The factory must let go of the resource before this local object is destroyed.
    factory->UnregisterResource(&loaded);
}

}  // namespace
