// The pack builder's data checks of the HUD models: a sample template
// lacking a tag the manifest lists for it is refused, naming both, and the
// menu input router's stick windows must hold numbers, as many each.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SamplePack.h"
#include "support/MenuSettingsCheck.h"
#include "support/ModelDefaults.h"

namespace {

constexpr const char* kManifest =
    "# a comment\n"
    "model HUDCursorAI\n"
    "HUDCursor Cursor\n"
    "\n"
    "model MenuManagerXBox\n"
    "HUDCursor Indication_Kinect_Common_Feedback\n";

}  // namespace

TEST(SampleTagManifest, ATemplateLackingAListedTagIsRefusedNamingBoth) {
    // Declares both tags the manifest lists for HUDCursor, so it is the template that passes.
    const std::string both =
        "component Cursor container\nsize 1 1\ncomponent Indication_Kinect_Common_Feedback container\n";
    const struct {
        const char* what;
        const char* name;
        std::string text;
        // The last two cases pair the complete template with a malformed manifest, so their
        // refusal can only come from the manifest line. A tag line needs a model line above it and
        // exactly two words.
        std::string manifest;
        std::string error;  // "" when accepted
    } cases[] = {
        {"every tag declared", "HUDCursor", both, kManifest, ""},
        {"a template the manifest does not list", "HUDOther", "component Box container\n", kManifest, ""},
        {"the second model's tag missing", "HUDCursor", "component Cursor container\n", kManifest,
         "HUDCursor.txt: no component Indication_Kinect_Common_Feedback, a tag MenuManagerXBox names "
         "(HUDTagManifest.txt line 6)"},
        {"a tag named only in a key, not as a component", "HUDCursor",
         "component Ring container\nparent Cursor\ncomponent Indication_Kinect_Common_Feedback container\n", kManifest,
         "HUDCursor.txt: no component Cursor, a tag HUDCursorAI names (HUDTagManifest.txt line 3)"},
        {"a tag before any model", "HUDCursor", both, "HUDCursor Cursor\n",
         "HUDTagManifest.txt line 1: expected \"model NAME\" or, after it, \"TEMPLATE TAG\""},
        {"a line of three words", "HUDCursor", both, "model HUDCursorAI\nHUDCursor Cursor Ring\n",
         "HUDTagManifest.txt line 2: expected \"model NAME\" or, after it, \"TEMPLATE TAG\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(sample_pack::CheckTemplateTags(c.name, c.text, c.manifest, &error), c.error.empty());
        // Compared for accepted cases too, so a successful check must leave the error empty.
        EXPECT_EQ(error, c.error);
    }
}

// Walks the manifest's tag lines and checks the template named on each against the whole manifest.
// A template with several tags is thus built and checked once per line, which repeats work but
// needs no list of names.
TEST(SampleTagManifest, EverySampleTemplateHoldsTheTagsListedForIt) {
    std::string error;
    const std::string manifest = sample_pack::TagManifestText(&error);
    ASSERT_FALSE(manifest.empty()) << error;
    std::istringstream lines(manifest);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        // A blank line fails the extraction, so the first character is looked at only when there
        // is a word. What remains after comments and model lines are tag lines, whose first word
        // is the template.
        if (!(words >> name) || name[0] == '#' || name == "model") {
            continue;
        }
        const std::string text = sample_pack::MenuHUDText(name, &error);
        // A listed template that the pack cannot supply ends the test, with the pack's error as
        // the message.
        ASSERT_FALSE(text.empty()) << error;
        EXPECT_TRUE(sample_pack::CheckTemplateTags(name, text, manifest, &error)) << error;
        ++checked;
    }
    // Without this, a manifest holding nothing but comments and model lines would pass with no
    // template checked.
    EXPECT_GT(checked, 0);
}

// The rule has two steps: each window must hold at least one number and nothing else, and then
// both must have the same length. Zeros count as samples, and no particular length is asked for,
// so one each passes as well as four each, while four against two is refused. Settings without
// MenuManagerAI are accepted, as there is no window to check.
TEST(SampleStickWindows, EmptyOrUnequalWindowsAreRefused) {
    const struct {
        const char* what;
        const char* text;
        std::string error;
    } cases[] = {
        {"four zeros each", "model MenuManagerAI\ntAxisXUnFiltered 0 0 0 0\ntAxisYUnFiltered 0 0 0 0\n", ""},
        {"one sample each", "model MenuManagerAI\ntAxisXUnFiltered 0\ntAxisYUnFiltered 0\n", ""},
        {"an empty window", "model MenuManagerAI\ntAxisXUnFiltered\ntAxisYUnFiltered 0 0 0 0\n",
         "MenuManagerAI.tAxisXUnFiltered should hold the stick window: at least one number and nothing else"},
        {"a window not given", "model MenuManagerAI\ntAxisXUnFiltered 0 0\n",
         "MenuManagerAI.tAxisYUnFiltered should hold the stick window: at least one number and nothing else"},
        {"a text in the window", "model MenuManagerAI\ntAxisXUnFiltered 0 \"x\"\ntAxisYUnFiltered 0 0\n",
         "MenuManagerAI.tAxisXUnFiltered should hold the stick window: at least one number and nothing else"},
        {"unequal windows", "model MenuManagerAI\ntAxisXUnFiltered 0 0 0 0\ntAxisYUnFiltered 0 0\n",
         "MenuManagerAI.tAxisXUnFiltered and tAxisYUnFiltered should hold as many numbers (4 and 2)"},
        {"no router at all", "model MenuManagerXBox\nnTimeBeforeHover 0.3\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_defaults::Defaults defaults;
        std::string error;
        // Even the texts to be refused must parse, which shows that the refusal comes from the
        // check and not from the parser.
        ASSERT_TRUE(model_defaults::Parse(c.text, &defaults, &error)) << error;
        EXPECT_EQ(menu_settings::Check(defaults, &error), c.error.empty());
        // Unlike the manifest cases, an accepted case is judged by the result alone; the message
        // is compared only where a refusal is expected.
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        }
    }
    // The reviewed file passes.
    model_defaults::Defaults reviewed;
    std::string error;
    // A failed load ends the test here, so the check is not run on settings that were never filled
    // in.
    ASSERT_TRUE(model_defaults::Load(&reviewed, &error)) << error;
    EXPECT_TRUE(menu_settings::Check(reviewed, &error)) << error;
}
