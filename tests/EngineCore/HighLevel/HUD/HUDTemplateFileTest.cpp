/*
 * Builds HUD template files from plain field structs, loads them, and checks the component, action
 * and timer tables, the log and the bytes written back. The writer turns HudTemplateFields into
 * bytes, Load or LoadBytes reads bytes into a HUDTemplate, and SavedBytes returns what saving that
 * template writes. The test owns a reference to the template it gets and has to release it, even
 * after a failed load. Two tests save real files; they set the root folder of the shared kernel
 * for that and reset it at the end.
 */
#include <filesystem>
#include <functional>

#include "EngineCore/Kernel/Kernel.h"
#include "HUDTemplateTestSupport.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

using hud_template_test::TemplateFixture;

namespace {

class HUDTemplateFileTest : public TemplateFixture {};

// Fills in the two values that the tests vary most; the other fields keep the defaults of the
// struct, and callers set what they need afterwards.
HudTemplateComponent Component(const std::string& tag, u8 kind) {
    HudTemplateComponent c;
    c.tag = tag;
    c.kind = kind;
    return c;
}

// Returns the tags in table order, which is not file order. The expected lists have shorter tags
// first and equal lengths sorted by text, so "c" comes before "a0" and "ok" before "kid".
std::vector<std::string> Tags(const HUDTemplate* t) {
    std::vector<std::string> tags;
    for (u32 i = 0; i < t->GetComponentDescriptions().GetCount(); ++i) {
        tags.push_back(t->GetComponentDescriptions().GetKeyAt(i).GetText());
    }
    return tags;
}

// Gives an empty string for a null resource, so that a missing one fails the comparison and does
// not crash the test.
std::string NameOf(const Resource* r) {
    return r != nullptr ? r->GetName().GetText() : "";
}

TEST_F(HUDTemplateFileTest, EmptyTemplateSavesTheGoldenBytesToItsFile) {
    TempDir dir;
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
    std::filesystem::create_directories(dir.Path() / "Resources/HUD");
    HUDTemplate* t = static_cast<HUDTemplate*>(HUDTemplate::Create());
    t->SetName(String("Empty"));
    EXPECT_TRUE(t->HasFlag(Resource::kFlagSavable));
    EXPECT_TRUE(t->Save());
    t->Release();
    // The root folder belongs to the shared kernel and would otherwise still point into the
    // temporary folder in later tests.
    Kernel::GetInstance()->SetRootFolder("");
    EXPECT_EQ(UpperHex(TempDir::Read(dir.File("Resources/HUD/Empty.hud"))),
              "030000004E63580C"
              "0400000000000000"
              "0400000000000000"
              "020000000000"
              "020000000000");
}

TEST_F(HUDTemplateFileTest, LabelEntryOfOneByteTagIs123Bytes) {
    HUDTemplate* t = static_cast<HUDTemplate*>(HUDTemplate::Create());
    ASSERT_NE(t->AddComponentDescription(String("a"), 4), nullptr);
    const std::string saved = SavedBytes(t);
    t->Release();
    // Header 8, start section 8, then the component section's size.
    ASSERT_GE(saved.size(), 20u);
    // The size is stored low byte first: 4 + 123 = 127 = 0x7F.
    EXPECT_EQ(UpperHex(saved.substr(16, 4)), "7F000000");  // count 4 + entry 123
    // 36 bytes is the length of the empty template's file in the test above; the one entry adds
    // its 123 bytes.
    EXPECT_EQ(saved.size(), 36u + 123u);
}

// Loading and saving a file does not return it byte for byte. Entries come back in table order, a
// repeated tag is extended, an empty command is dropped, a parent that names nothing and an image
// that did not load become empty, and the label's reserved number becomes 0.
TEST_F(HUDTemplateFileTest, LoadThenSaveNormalisesAVersion12File) {
    HudTemplateFields in;
    in.startAction = "go";
    HudTemplateComponent label = Component("bb", 4);
    label.text.text = "Hello";
    label.font = "fontA";
    label.backgroundImage = "missing_texture";
    label.reserved = 7.5f;
    // The parent comes later in the file than its child, so parents cannot be settled while the
    // entries are being read.
    label.parent = "a";
    HudTemplateComponent check = Component("c", 15);
    check.parent = "zz";  // names nothing
    // This reserved value has to survive the round trip, unlike the label's reserved number above.
    check.checkReserved = 0x5A;
    check.font = "fontA";
    check.resourceA = "on";
    check.resourceB = "off";
    HudTemplateComponent list = Component("a", 3);
    list.font = "fontB";
    list.scrollBarImages[3] = "track";
    HudTemplateComponent twin = Component("a", 1);
    in.components = {label, check, list, twin};
    in.actions = {{"go", {"<13><1,3>100", "", "<4><4,2>bb<3,1>1"}, "kept", {}}};
    in.timers = {{"t", 250, "go"}};
    HUDTemplate* t = Load(in);

    // Starts as a copy of the input, so whatever is not changed below must come back as it was,
    // such as the fonts, the action's extra text and the timer.
    HudTemplateFields out = in;
    out.components[0].backgroundImage = "";
    out.components[0].reserved = 0.0f;
    out.components[1].parent = "";
    twin.tag = "a0";
    // The list on the right is built in full before it replaces the vector, so the indexes still
    // mean the input order: 2 is "a", 1 is "c" and 0 is "bb".
    out.components = {out.components[2], out.components[1], twin, out.components[0]};  // a, c, a0, bb
    out.actions[0].commands = {"<13><1,3>100", "<4><4,2>bb<3,1>1"};
    EXPECT_EQ(UpperHex(SavedBytes(t)), UpperHex(HudTemplateWriter::Bytes(out)));
    // Checked after SavedBytes on purpose: the save clears the tag in the template too, not just
    // in the written bytes.
    EXPECT_TRUE(t->FindComponentDescription(String("c"))->parentTag.IsEmpty());
    t->Release();
}

struct VersionCase {
    const char* name;
    u8 version;
    u8 kind;
    std::function<void(const HUDComponentDescription&)> check;
};

// The cases fill in the same fields and differ in version and kind. Where a check finds a default
// in place of the value set in the loop, the field is not read from a file of that version: the
// version 0 button has no font although "font" was set, while the version 0 list does have it.
TEST_F(HUDTemplateFileTest, OlderVersionsGetTheirDefaults) {
    const VersionCase cases[] = {
        {"v0 button", 0, 2,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(d.button.font, nullptr);
             EXPECT_TRUE(d.buttonPressedAction.IsEmpty());
             EXPECT_TRUE(d.buttonClickedAction.IsEmpty());
             EXPECT_TRUE(d.focusGainedAction.IsEmpty());
             EXPECT_FLOAT_EQ(d.button.lineSpacing, 0.05f);
             EXPECT_FLOAT_EQ(d.cornerRadius, 0.05f);
             EXPECT_FLOAT_EQ(d.imageUVScale[0], 1.0f);
             EXPECT_EQ(d.imageAddressingV, 1);
         }},
        {"v0 label", 0, 4,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(d.label.font, nullptr);
             EXPECT_FLOAT_EQ(d.label.lineSpacing, 0.05f);
             EXPECT_EQ(d.label.alignmentV, 2);
         }},
        {"v0 edit", 0, 6,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(d.edit.font, nullptr);
             EXPECT_TRUE(d.editValidateAction.IsEmpty());
             EXPECT_FLOAT_EQ(d.edit.lineSpacing, 0.05f);
             EXPECT_EQ(d.editPasswordMode, 0);
         }},
        {"v0 list", 0, 3,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(NameOf(d.listFont), "font");
             EXPECT_EQ(std::string(d.listSelectionChangeAction.GetText()), "A");
         }},
        {"v0 check", 0, 15,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(NameOf(d.check.font), "font");
             EXPECT_EQ(std::string(d.checkUncheckedAction.GetText()), "B");
             EXPECT_EQ(NameOf(d.checkCheckedImage), "imageA");
             EXPECT_EQ(d.checkReserved, 0);
         }},
        {"v5 list", 5, 3,
         [](const HUDComponentDescription& d) {
             // Version 5 has no list images or colours in the file, so the images are null and the
             // colours are fixed defaults.
             EXPECT_EQ(d.listItemImage, nullptr);
             EXPECT_EQ(d.listScrollBarImages[0], nullptr);
             EXPECT_EQ(d.listOddItemColor, 0x444444CCu);
             EXPECT_EQ(d.listSelectedItemColor, 0x444444FFu);
             EXPECT_EQ(d.listSelectedTextColor, 0xFFFF00FFu);
             EXPECT_EQ(d.listArrowColor, 0x555555FFu);
             EXPECT_FLOAT_EQ(d.listScrollBarWidth, 0.05f);
         }},
        {"v6 list", 6, 3,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(NameOf(d.listSelectedItemImage), "imageB");
             EXPECT_EQ(NameOf(d.listScrollBarImages[7]), "bar7");
             // Here the colours come from the file, so they differ from the defaults that the
             // version 5 case expects.
             EXPECT_EQ(d.listOddItemColor, 1u);
             EXPECT_EQ(d.listArrowColor, 7u);
             EXPECT_FLOAT_EQ(d.listScrollBarWidth, 0.05f);
             // Still a default at version 6; the version 10 case below reads 0.08 from its file.
             EXPECT_FLOAT_EQ(d.listArrowHeight, 0.05f);
         }},
        {"v10 list", 10, 3, [](const HUDComponentDescription& d) { EXPECT_FLOAT_EQ(d.listArrowHeight, 0.08f); }},
        {"v10 label", 10, 4,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(d.label.encoding, 0);
             EXPECT_EQ(d.label.direction, 0);
             EXPECT_FLOAT_EQ(d.imageUVScale[1], 1.0f);
         }},
        {"v11 label", 11, 4,
         [](const HUDComponentDescription& d) {
             // The encoding is read at version 11 but not at 10, where it stays 0. The direction
             // is still 0 here and is read in the version 13 case.
             EXPECT_EQ(d.label.encoding, 1);
             EXPECT_EQ(d.label.direction, 0);
             EXPECT_EQ(d.label.alignmentH, 1);
         }},
        {"v12 check", 12, 15, [](const HUDComponentDescription& d) { EXPECT_EQ(d.checkReserved, 0x5A); }},
        {"v13 label", 13, 4,
         [](const HUDComponentDescription& d) {
             EXPECT_EQ(d.label.direction, 1);
             EXPECT_EQ(std::string(d.pointerLeaveAction.GetText()), "leave");
         }},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        HudTemplateFields f;
        f.version = c.version;
        HudTemplateComponent component = Component("x", c.kind);
        component.font = "font";
        component.actionA = "A";
        component.actionB = "B";
        component.resourceA = "imageA";
        component.resourceB = "imageB";
        component.checkReserved = 0x5A;
        component.pointerLeave = "leave";
        for (int i = 0; i < 8; ++i) {
            component.scrollBarImages[i] = "bar" + std::to_string(i);
        }
        // A second entry shows the first was read to its exact end.
        f.components = {component, Component("y", 8)};
        f.components[1].progressValue = 42;
        // A new recorder for each case, so that the warning count below covers this load alone.
        LogRecorder log;
        HUDTemplate* t = Load(f);
        // Has to be an ASSERT, since the next line dereferences the result.
        ASSERT_NE(t->FindComponentDescription(String("x")), nullptr);
        c.check(*t->FindComponentDescription(String("x")));
        ASSERT_NE(t->FindComponentDescription(String("y")), nullptr);
        EXPECT_EQ(t->FindComponentDescription(String("y"))->progressValue, 42);
        // Only the version 13 case is above 12: such a file is warned about but still loaded.
        EXPECT_EQ(log.CountPrefix("Trying to load resource file 'test/template' which has been saved in a more recent"),
                  c.version > 12 ? 1 : 0);
        t->Release();
    }
}

TEST_F(HUDTemplateFileTest, RepeatedAndEmptyTagsAreExtended) {
    HudTemplateFields f;
    f.components = {Component("x", 1), Component("x", 4), Component("x", 2), Component("", 1), Component("k", 1)};
    f.components[4].parent = "x";
    HUDTemplate* t = Load(f);
    // A taken or empty tag gets a "0" added until it is free. The second "x" becomes "x0"; the
    // third finds "x0" taken and becomes "x00"; the empty tag becomes "0".
    EXPECT_EQ(Tags(t), (std::vector<std::string>{"0", "k", "x", "x0", "x00"}));
    EXPECT_EQ(t->FindComponentDescription(String("x0"))->kind, 4);
    // The parent tag still leads to the first "x", which kept its name.
    EXPECT_EQ(std::string(t->FindComponentDescription(String("k"))->parentTag.GetText()), "x");
    t->Release();

    // The extension gives up after 64 tries: that entry is skipped whole.
    HudTemplateFields many;
    for (int i = 0; i < 66; ++i) {
        many.components.push_back(Component("r", 1));
    }
    many.components.push_back(Component("s", 4));
    LogRecorder log;
    t = Load(many);
    // The first "r" keeps its tag and the next 64 get 1 to 64 zeros. The 66th entry would need a
    // 65th zero and is dropped, so 65 entries and "s" remain.
    EXPECT_EQ(t->GetComponentDescriptions().GetCount(), 66u);
    // The entry after the dropped one is read correctly, so the reader still moves past all of the
    // dropped entry's bytes.
    EXPECT_NE(t->FindComponentDescription(String("s")), nullptr);
    EXPECT_EQ(log.CountPrefix("HUD template : component 'r"), 1);
    t->Release();
}

// Unlike components, actions and timers with an empty or repeated tag are dropped with a warning,
// and the first one with a tag wins. An action without commands is kept.
TEST_F(HUDTemplateFileTest, ActionsAndTimers) {
    HudTemplateFields f;
    f.actions = {{"a", {"<2>", "", "<3>"}, "extra", {}},
                 {"", {"<4>"}, "", {}},
                 {"a", {"<5>"}, "", {}},
                 {"b", {}, "", {}}};
    f.timers = {{"t", 250, "a"}, {"t", 1, ""}, {"", 2, ""}, {"u", 7, ""}};
    LogRecorder log;
    HUDTemplate* t = Load(f);
    const HUDActionDescription* a = t->FindActionDescription(String("a"));
    ASSERT_NE(a, nullptr);
    // The empty middle command is left out, so "<3>" moves from index 2 to 1. The ASSERT guards
    // that access.
    ASSERT_EQ(a->commands.GetCount(), 2u);
    EXPECT_EQ(std::string(a->commands[1].GetText()), "<3>");
    EXPECT_EQ(std::string(a->extraText.GetText()), "extra");
    EXPECT_NE(t->FindActionDescription(String("b")), nullptr);
    EXPECT_EQ(t->GetActionDescriptions().GetCount(), 2u);
    // 250 is from the first "t"; the second one, with 1, was dropped.
    EXPECT_EQ(t->FindTimerDescription(String("t"))->tickTime, 250u);
    EXPECT_EQ(std::string(t->FindTimerDescription(String("t"))->actionTag.GetText()), "a");
    EXPECT_EQ(t->FindTimerDescription(String("u"))->tickTime, 7u);
    EXPECT_EQ(t->GetTimerDescriptions().GetCount(), 2u);
    EXPECT_EQ(log.CountPrefix("HUD template : action"), 2);
    EXPECT_EQ(log.CountPrefix("HUD template : timer"), 2);
    t->Release();

    // Before version 9 there is no extra text.
    f.version = 8;
    t = Load(f);
    EXPECT_TRUE(t->FindActionDescription(String("a"))->extraText.IsEmpty());
    // The timers follow the actions in the file, so a right value here shows that the shorter
    // version 8 actions were read to their exact end.
    EXPECT_EQ(t->FindTimerDescription(String("u"))->tickTime, 7u);
    t->Release();
}

TEST_F(HUDTemplateFileTest, ParentRingsAreDroppedAndTheirChildrenBecomeRoots) {
    HudTemplateFields f;
    auto child = [](const std::string& tag, const std::string& parent) {
        HudTemplateComponent c = Component(tag, 1);
        c.parent = parent;
        return c;
    };
    // Three rings: "self" alone, "a" with "b", and "p" to "q" to "r" and back to "p". "kid" hangs
    // below a ring without being part of it, so it and its child "grand" have to stay.
    f.components = {child("self", "self"), child("a", "b"),   child("b", "a"),  child("p", "q"),
                    child("q", "r"),       child("r", "p"),   child("kid", "a"), child("grand", "kid"),
                    child("ok", ""),       child("ok2", "ok")};
    LogRecorder log;
    HUDTemplate* t = Load(f);
    EXPECT_EQ(Tags(t), (std::vector<std::string>{"ok", "kid", "ok2", "grand"}));
    // Loading drops the ring but leaves the child's parent tag as it was, although nothing has
    // that tag any more.
    EXPECT_EQ(std::string(t->FindComponentDescription(String("kid"))->parentTag.GetText()), "a");
    EXPECT_EQ(log.Count("HUD template : component 'self' is its own ancestor, ignored"), 1);
    // One warning for each ring member: 1 + 2 + 3 = 6.
    EXPECT_EQ(log.CountPrefix("HUD template : component '"), 6);
    // Saving then clears the parent tag that names nothing.
    SavedBytes(t);
    EXPECT_TRUE(t->FindComponentDescription(String("kid"))->parentTag.IsEmpty());
    t->Release();
}

TEST_F(HUDTemplateFileTest, ResourceNamesResolveOrWarn) {
    HudTemplateFields f;
    HudTemplateComponent label = Component("l", 4);
    label.font = "missing_font";
    label.backgroundImage = "../escape";
    HudTemplateComponent movie = Component("m", 7);
    movie.resourceA = "missing_movie";
    HudTemplateComponent map = Component("r", 12);
    map.resourceA = "missing_map";
    HudTemplateComponent pixels = Component("p", 14);
    pixels.resourceA = "pixels";
    f.components = {label, movie, map, pixels};
    LogRecorder log;
    HUDTemplate* t = Load(f);
    EXPECT_TRUE(log.Contains("Could not load font : 'missing_font'"));
    // A name that leads out of its folder is refused as a bad file name and is then reported like
    // a texture that was not found.
    EXPECT_TRUE(log.Contains("Could not load texture : '../escape'"));
    EXPECT_TRUE(log.Contains("Bad resource file name"));
    EXPECT_TRUE(log.Contains("Could not load movie : 'missing_movie'"));
    EXPECT_TRUE(log.Contains("Could not load rendermap : 'missing_map'"));
    EXPECT_EQ(NameOf(t->FindComponentDescription(String("p"))->pixelMap), "pixels");
    EXPECT_EQ(t->FindComponentDescription(String("p"))->pixelMap->GetType(), 24);
    // A resource that cannot be loaded leaves a null pointer and does not drop the component.
    EXPECT_EQ(t->FindComponentDescription(String("l"))->label.font, nullptr);
    t->Release();
}

TEST_F(HUDTemplateFileTest, BrokenFilesLoadWhatFitsAndNeverReadPastASection) {
    HudTemplateFields rich;
    rich.startAction = "go";
    // One component of each kind from 0 to 16, so that the cuts below fall into all of their
    // layouts.
    for (u8 kind = 0; kind <= 16; ++kind) {
        HudTemplateComponent c = Component("k" + std::to_string(kind), kind);
        c.font = "font";
        c.resourceA = "image";
        c.backgroundImage = "image";
        rich.components.push_back(c);
    }
    rich.actions = {{"go", {"<2>"}, "", {}}};
    rich.timers = {{"t", 5, "go"}};
    const std::string whole = HudTemplateWriter::Bytes(rich);
    // Every truncation loads (the header is whole) and holds a prefix.
    for (size_t size = 8; size < whole.size(); size += 7) {
        bool loaded = false;
        HUDTemplate* t = LoadBytes(whole.substr(0, size), &loaded);
        EXPECT_TRUE(loaded);
        // Only an upper bound, since the number of whole entries depends on where the cut falls.
        EXPECT_LE(t->GetComponentDescriptions().GetCount(), 17u);
        t->Release();
    }
    // Set to true first, so that the false below has to come from the load: 7 bytes are one short
    // of the header.
    bool loaded = true;
    HUDTemplate* t = LoadBytes(whole.substr(0, 7), &loaded);
    EXPECT_FALSE(loaded);
    t->Release();

    // -1: not checked (a lying section size misplaces the sections after
    // it; they are read as whatever they then hold).
    struct Case {
        const char* name;
        std::function<void(HudTemplateFields&)> breakIt;
        i32 components, actions, timers;
    };
    // The numbers are the entries expected in the three tables. A count that is too big is
    // harmless, as reading stops where the section ends. A command count that is too big uses up
    // the action section, so that action is lost, but the timers are still found because the
    // section size gives their place.
    const Case cases[] = {
        {"huge component count", [](HudTemplateFields& f) { f.componentCount = 0xFFFFFFFF; }, 17, 1, 1},
        {"huge action count", [](HudTemplateFields& f) { f.actionCount = 0xFFFF; }, 17, 1, 1},
        {"huge timer count", [](HudTemplateFields& f) { f.timerCount = 0xFFFF; }, 17, 1, 1},
        {"huge command count", [](HudTemplateFields& f) { f.actions[0].commandCount = 0xFFFF; }, 17, 0, 1},
        {"short component section",
         [](HudTemplateFields& f) {
             // Room for the count of 4 bytes, the whole first entry and 10 bytes of the second,
             // which is too little for it, so one component is left.
             f.sectionSizes[1] = 4 + static_cast<u32>(HudTemplateWriter::ComponentEntry(f.components[0], 12).size()) + 10;
         },
         1, -1, -1},
        {"component section past the file", [](HudTemplateFields& f) { f.sectionSizes[1] = 0x7FFFFFFF; }, 17, 0, 0},
        {"short start section", [](HudTemplateFields& f) { f.sectionSizes[0] = 2; }, -1, -1, -1},
        {"long start section", [](HudTemplateFields& f) { f.sectionSizes[0] = 40; }, -1, -1, -1},
        {"timer section past the file", [](HudTemplateFields& f) { f.sectionSizes[3] = 1000; }, 17, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case breaks its own copy, so no damage carries over to the next one.
        HudTemplateFields f = rich;
        c.breakIt(f);
        HUDTemplate* broken = Load(f);
        const i32 counts[3] = {static_cast<i32>(broken->GetComponentDescriptions().GetCount()),
                               static_cast<i32>(broken->GetActionDescriptions().GetCount()),
                               static_cast<i32>(broken->GetTimerDescriptions().GetCount())};
        const i32 expected[3] = {c.components, c.actions, c.timers};
        for (int i = 0; i < 3; ++i) {
            if (expected[i] >= 0) {
                EXPECT_EQ(counts[i], expected[i]) << "table " << i;
            }
        }
        broken->Release();
    }

    // A string whose length runs past its section drops the entry.
    HudTemplateFields f;
    f.components = {Component("a", 4), Component("b", 4)};
    f.components[1].text.text = "text";
    std::string bytes = HudTemplateWriter::Bytes(f);
    // Only "b" has a label text, so the first match is the right place.
    const size_t at = bytes.find("text");
    ASSERT_NE(at, std::string::npos);
    // The length is four bytes, low byte first, just before the text. Raising it from 4 to 100
    // makes the text of the last entry run past the section; "a", read before it, stays.
    bytes[at - 4] = 100;  // the label text's length
    t = LoadBytes(bytes);
    EXPECT_EQ(Tags(t), (std::vector<std::string>{"a"}));
    t->Release();
}

TEST_F(HUDTemplateFileTest, SaveRefusesCountsPastSixteenBits) {
    TempDir dir;
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
    std::filesystem::create_directories(dir.Path() / "Resources/HUD");
    HUDTemplate* t = static_cast<HUDTemplate*>(HUDTemplate::Create());
    t->SetName(String("Big"));
    HUDActionDescription* a = t->AddActionDescription(String("a"));
    // Runs up to and including the limit, which gives one command more than a save accepts.
    for (u32 i = 0; i <= HUDTemplate::kMaxSavedCount; ++i) {
        a->commands.Add(String("<2>"));
    }
    LogRecorder log;
    EXPECT_FALSE(t->Save());
    EXPECT_EQ(log.CountPrefix("Could not save HUD template 'Big'"), 1);
    // The refusal must come before the file is created, or a partial file would be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Resources/HUD/Big.hud"));
    // One command fewer is exactly the limit, which must still save.
    a->commands.RemoveAt(0);
    EXPECT_TRUE(t->Save());
    t->Release();
    Kernel::GetInstance()->SetRootFolder("");
}

}  // namespace
