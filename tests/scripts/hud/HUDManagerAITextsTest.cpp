// The HUD manager's texts: variables in translations, localising an
// instance's labels, the Russian fonts and the fitting of written texts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HUDManagerAIHost.h"

using namespace hud_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

class HUDManagerAITexts : public ::testing::Test {
protected:
    void SetUp() override {
        // lbl_press and lbl_unknown have variables inside their translations, so localising a
        // label has to translate the key first and then rewrite the variables in the result.
        host.translations = {{"lbl_left_hand", "left hand"},
                             {"lbl_right_hand", "right hand"},
                             {"lbl_title", "Title"},
                             {"lbl_press", "Press $A$ or $Cross$"},
                             {"lbl_unknown", "Go $Foo$ now"}};
        host.Start();
    }

    // Calls the manager's method directly, without a label, so a row tests the rewriting alone.
    std::string Replace(const std::string& text, const std::string& name = "", const std::string& value = "") {
        std::string result;
        host.As([&](HUDManagerAI& m) {
            result = Text(m.replaceTextVariables(S(text.c_str()), S(name.c_str()), S(value.c_str())));
        });
        return result;
    }
    float Height(const std::string& tag) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_getLabelTextHeight, {host.Component(tag)}).results[0].GetNumber();
    }
    float LineSpacing(const std::string& tag) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_getLabelTextLineSpacing, {host.Component(tag)}).results[0].GetNumber();
    }
    std::string Font(const std::string& tag) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return Text(host.flow.Host().Call(Slot::hud_getLabelFontName, {host.Component(tag)}).results[0]);
    }

    HUDHost host;
};

}  // namespace

TEST_F(HUDManagerAITexts, VariablesAreRewritten) {
    struct Row {
        const char* text;
        const char* name;
        const char* value;
        bool leftHanded;
        std::string result;
        const char* warning;
    };
    // Dollar signs are paired from the left. In cost 5$ and $A$ the first pair encloses the word
    // and with its spaces, which is no known name, so the text stays as it is and $A$ is not
    // rewritten. A single sign has no partner and gets its own warning. An unknown name keeps its
    // signs, as $Foo$ does, while a known one after it is still replaced.
    const Row rows[] = {
        {"Press $A$ or $Cross$", "", "", false, "Press \x01 or \x11", nullptr},
        {"$RB$$B$", "", "", false, "\x15\x02", nullptr},
        {"$MainHand$/$SecondaryHand$", "", "", true, "left hand/right hand", nullptr},
        {"$MainHand$/$SecondaryHand$", "", "", false, "right hand/left hand", nullptr},
        {"Score $nScore$, again $nScore$", "nScore", "42", false, "Score 42, again 42", nullptr},
        {"Go $Foo$ and $A$", "nScore", "42", false, "Go $Foo$ and \x01",
         "[HUD] unable to replace Foo in text Go $Foo$ and $A$"},
        {"cost 5$ and $A$", "", "", false, "cost 5$ and $A$", "[HUD] unable to replace  and  in text cost 5$ and $A$"},
        {"cost 5$", "", "", false, "cost 5$", "[HUD] GD made a mistake with $variables$ in cost 5$"},
        {"page$Next$two", "", "", false, "page&nexttwo", nullptr},
        // A value holding its own variable is inserted once.
        {"x $v$ y", "v", "$v$", false, "x $v$ y", nullptr},
        {"no variable", "", "", false, "no variable", nullptr},
    };
    for (const Row& row : rows) {
        host.leftHanded = row.leftHanded;
        // The log keeps the lines of earlier rows, so the warning is checked as an increase of
        // one.
        const int before = row.warning != nullptr ? host.Logged(row.warning) : 0;
        EXPECT_EQ(Replace(row.text, row.name, row.value), row.result) << row.text;
        if (row.warning != nullptr) {
            EXPECT_EQ(host.Logged(row.warning), before + 1) << row.text;
        }
    }
}

TEST_F(HUDManagerAITexts, InstancesAreLocalisedDownTheirContainers) {
    // The press label lies one container deeper than the title, and one label has no text, so the
    // run covers both the descent and empty labels.
    const std::string text =
        "component Container container\n"
        "component Common_Label_Title label\nparent Container\ntext lbl_title\nfont Dalek_Stroke\n"
        "component Inner container\nparent Container\n"
        "component Common_Label_Press label\nparent Inner\ntext lbl_press\n"
        "component Common_Label_Empty label\nparent Inner\n"
        "component Common_Label_Unknown label\nparent Inner\ntext lbl_unknown\n";
    for (const char* font : {"Dalek_Stroke", "Basic_Comical_NC", "Basic_Comical_Stroke_NC"}) {
        ASSERT_TRUE(host.flow.AddFixedFont(font, 0.1f));
    }
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuT", text));
    host.Send("onAddHUDInstance", {Arg::Text("HUDMenuT"), Arg::Text(kOwner)});
    EXPECT_EQ(host.LabelText("HUDMenuT.Common_Label_Title"), "Title");
    EXPECT_EQ(host.LabelText("HUDMenuT.Common_Label_Press"), "Press \x01 or \x11");
    EXPECT_EQ(host.LabelText("HUDMenuT.Common_Label_Unknown"), "Go $Foo$ now");
    EXPECT_EQ(host.Logged("[HUD] unable to replace Foo in text Go $Foo$ now"), 1);
    EXPECT_EQ(Font("HUDMenuT.Common_Label_Title"), "Dalek_Stroke");

    // Russian outside tablet mode swaps every label's font, empty ones too.
    host.language = "rus";
    // The instance was made before the language changed, so it is sent through the text pass again
    // by hand. The label in Dalek_Stroke gets the stroke variant of the new font, while labels
    // without a font get the plain one with a line spacing of -25.
    host.Send("onInitInGameComponents", {Arg::Text("HUDMenuT.Container")});
    EXPECT_EQ(Font("HUDMenuT.Common_Label_Title"), "Basic_Comical_Stroke_NC");
    for (const char* tag : {"HUDMenuT.Common_Label_Press", "HUDMenuT.Common_Label_Empty"}) {
        EXPECT_EQ(Font(tag), "Basic_Comical_NC") << tag;
        EXPECT_EQ(LineSpacing(tag), -25.0f) << tag;
    }
    EXPECT_EQ(host.LabelText("HUDMenuT.Common_Label_Empty"), "");

    // Not in tablet mode only.
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuU", text));
    // The language is still Russian here, so tablet mode is the one thing that keeps the fonts. A
    // second template is used because the fonts of HUDMenuT are already swapped.
    host.SetTablet(true);
    host.Send("onAddHUDInstance", {Arg::Text("HUDMenuU"), Arg::Text(kOwner)});
    EXPECT_EQ(Font("HUDMenuU.Common_Label_Title"), "Dalek_Stroke");
    EXPECT_EQ(Font("HUDMenuU.Common_Label_Empty"), "");

    host.Send("onInitInGameComponents", {Arg::Text("HUDMenuT.NoSuch")});
    EXPECT_EQ(host.Logged("[HUD] HUDManagerAI.loadText : component not found : HUDMenuT.NoSuch"), 1);
}

TEST_F(HUDManagerAITexts, DeepNestingStopsWithOneWarning) {
    std::string text = "component Container container\n";
    std::string parent = "Container";
    // Builds a chain of 40 nested containers with a label in each. Level 30 is still translated;
    // level 39 keeps the raw key lbl_title because the descent stopped at its limit of 32. The
    // text pass and the platform pass walk the chain separately, so each leaves its own single
    // warning.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Level_PC_" + std::to_string(i);
        text += "component " + name + " container\nparent " + parent + "\n";
        text += "component " + name + "_Label label\nparent " + name + "\ntext lbl_title\n";
        parent = name;
    }
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuDeep", text));
    host.Send("onAddHUDInstance", {Arg::Text("HUDMenuDeep"), Arg::Text(kOwner)});
    EXPECT_EQ(host.LabelText("HUDMenuDeep.Level_PC_0_Label"), "Title");
    EXPECT_EQ(host.LabelText("HUDMenuDeep.Level_PC_30_Label"), "Title");
    EXPECT_EQ(host.LabelText("HUDMenuDeep.Level_PC_39_Label"), "lbl_title");
    EXPECT_EQ(host.Logged("[HUD] HUDManagerAI.loadText : components nested deeper than 32 levels"), 1);
    EXPECT_EQ(host.Logged("[HUD] HUDManagerAI.showPlatformChildren : components nested deeper than 32 levels"), 1);
}

TEST_F(HUDManagerAITexts, WrittenTextsTakeTheirHeightAndFit) {
    const std::string text =
        "component Container container\n"
        "component Label label\nparent Container\ntextheight 0.2\n";
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuW", text));
    host.Send("onAddHUDInstance", {Arg::Text("HUDMenuW"), Arg::Text(kOwner)});
    // Three lines whatever the height.
    host.flow.OverrideSlot(Slot::hud_getLabelTextLineCount, [](i32, const Value*, Value* r) {
        r[0] = N(3.0f);
        return 1;
    });
    struct Row {
        bool lowResolution;
        bool heightFlag;
        Arg height;
        float expected;
    };
    // The first row has to stay first: with the flag false the label keeps the 0.2 of the
    // template, read back as 20, and the later rows overwrite it. With three lines the default
    // height is cut to 33 in either resolution. A requested 30 is below that and is kept; 1e9,
    // infinity and a boolean end at the same 33 as no height.
    const Row rows[] = {
        {false, false, Arg::Nil(), 20.0f},         {false, true, Arg::Nil(), 33.0f},
        {true, true, Arg::Nil(), 33.0f},           {false, true, Arg::Number(30.0f), 30.0f},
        {false, true, Arg::Number(1e9f), 33.0f},   {false, true, Arg::Number(INFINITY), 33.0f},
        {false, true, Arg::Boolean(false), 33.0f},
    };
    for (const Row& row : rows) {
        host.flow.SetVar(kHUDManagerAI, "bIsLowResolution", Arg::Boolean(row.lowResolution));
        // The arguments are the tag, the text, a variable's name and its value, the flag that asks
        // for a height, and the height itself.
        host.Send("onSetSpecialCharacterInText", {Arg::Text("HUDMenuW.Label"), Arg::Text("Hit $A$ $n$"), Arg::Text("n"),
                                                  Arg::Text("7"), Arg::Boolean(row.heightFlag), row.height});
        EXPECT_EQ(host.LabelText("HUDMenuW.Label"), "Hit \x01 7");
        EXPECT_NEAR(Height("HUDMenuW.Label"), row.expected, 1e-3f) << row.expected;
    }
    // One line at the default heights: 35 and 50.
    host.flow.OverrideSlot(Slot::hud_getLabelTextLineCount, [](i32, const Value*, Value* r) {
        r[0] = N(1.0f);
        return 1;
    });
    // With a single line the default is not cut. Going from 35 up to 50 shows that the height is
    // set afresh and not merely lowered from its last value.
    for (const bool low : {true, false}) {
        host.flow.SetVar(kHUDManagerAI, "bIsLowResolution", Arg::Boolean(low));
        host.Send("onSetSpecialCharacterInText",
                  {Arg::Text("HUDMenuW.Label"), Arg::Text("x"), Arg::Nil(), Arg::Nil(), Arg::Boolean(true)});
        EXPECT_NEAR(Height("HUDMenuW.Label"), low ? 35.0f : 50.0f, 1e-3f);
    }
    // A missing label is skipped silently.
    const size_t lines = host.flow.Host().LogTexts().size();
    host.Send("onSetSpecialCharacterInText", {Arg::Text("HUDMenuW.NoSuch"), Arg::Text("x")});
    // The log's length is compared, so a message of whatever wording would fail the check.
    EXPECT_EQ(host.flow.Host().LogTexts().size(), lines);
}
