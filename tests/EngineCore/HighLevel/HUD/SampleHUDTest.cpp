/*
 * Checks a HUD template by two routes. The first test writes the sample's pack files to a
 * temporary folder, points the kernel's root there, loads the template through the resource
 * factory, instantiates it in a HUDTree and looks up its parts by tag. The second feeds template
 * text to HudTemplateFromText and compares its error messages, then its bytes, with what is
 * expected. The root folder and the class registrations outlive the local objects, so the order of
 * setup and cleanup matters.
 */
#include <filesystem>

#include "EngineCore/Kernel/Kernel.h"
#include "HUDTemplateTestSupport.h"
#include "HUDTestSupport.h"
#include "support/HudTemplateText.h"
#include "support/LogRecorder.h"
#include "support/SampleHUD.h"
#include "support/TempDir.h"

using hud_template_test::NamedResource;

namespace {

class SampleHUDTest : public hud_test::KernelFixture {};

TEST_F(SampleHUDTest, TheSampleTemplateBuildsItsTreeFromThePackFiles) {
    std::string error;
    const sample_hud::PackFiles files = sample_hud::Files(&error);
    ASSERT_EQ(files.size(), 2u) << error;
    TempDir dir;
    for (const auto& [path, bytes] : files) {
        // Pack paths may hold subfolders, which have to exist before the file is written.
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        dir.Write(path, std::string(bytes.begin(), bytes.end()));
    }
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
    {
        // Declared before the tree, so it is destroyed after it.
        ResourceFactory factory;
        ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
        ResourceFactory::RegisterClass(4, &NamedResource<4>::Create);
        LogRecorder log;
        Resource* loaded = factory.GetResource(HUDTemplate::kType, String(sample_hud::kTemplateName));
        // A failed load gives null here too, so this one check covers both a missing resource and
        // a wrong type, and makes the static_cast below valid.
        ASSERT_NE(dynamic_cast<HUDTemplate*>(loaded), nullptr);
        HUDTree tree;
        ASSERT_TRUE(tree.InstantiateTemplate(static_cast<HUDTemplate*>(loaded), "SampleHUD"));
        loaded->Release();
        // The streamed message is evaluated only on failure, so the first line is never read from
        // an empty log.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;

        HUDElement* panel = tree.GetComponentByTag("SampleHUD.panel");
        HUDElement* title = tree.GetComponentByTag("SampleHUD.title");
        HUDElement* play = tree.GetComponentByTag("SampleHUD.play");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(panel->GetType(), HUDElement::kTypeContainer);
        EXPECT_EQ(tree.GetRootComponentCount(), 1u);
        EXPECT_EQ(title->GetParent(), panel);
        EXPECT_EQ(play->GetParent(), panel);
        EXPECT_EQ(title->GetType(), HUDElement::kTypeLabel);
        EXPECT_EQ(std::string(title->GetText().GetText()), "Korva");
        ASSERT_NE(title->GetFont(), nullptr);
        EXPECT_EQ(std::string(title->GetFont()->GetName().GetText()), "DejaVuSans");
        EXPECT_EQ(play->GetType(), HUDElement::kTypeButton);
        EXPECT_EQ(std::string(play->GetText().GetText()), "Play");
        // An unknown tag could make both sides null and equal; the next check rules that out.
        EXPECT_EQ(play->kindActionB, tree.GetActionByTag("SampleHUD.pulse"));
        EXPECT_NE(play->kindActionB, nullptr);
        EXPECT_EQ(panel->backgroundColor, 0x0F1D30EFu);
        // The start action runs: the first update gives the button the focus.
        EXPECT_TRUE(tree.IsActionRunning(tree.GetActionByTag("SampleHUD.show")));
        tree.Update(0.016f);
        EXPECT_EQ(tree.GetFocusedElement(), play);
        // Empties the tree while the factory and the creator of type 4 are still in place.
        tree.Reset();
        ResourceFactory::RegisterClass(4, nullptr);
    }
    Kernel::GetInstance()->SetRootFolder("");
}

TEST_F(SampleHUDTest, TextDescriptionErrorsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"component a label\nbogus 1\n", "line 2: bad or unknown key 'bogus'"},
        {"component a\n", "line 1: component needs a tag and a kind"},
        {"component a label\ncomponent a button\n", "line 2: component needs one tag, not empty and not used before"},
        {"# comment\n\naction\n", "line 3: action needs one tag, not empty and not used before"},
        {"text hello\n", "line 1: bad or unknown key 'text'"},
        {"component a label\nopacity 300\n", "line 2: bad or unknown key 'opacity'"},
        {"component a label\nbackground 123\n", "line 2: bad or unknown key 'background'"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier message cannot satisfy a later check.
        std::string error;
        EXPECT_TRUE(HudTemplateFromText(c.text, &error).empty()) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The start line names an action that is declared only on the next line.
    const std::string bytes = HudTemplateFromText("start go\naction go\ncommand <13><1,3>100\n", &error);
    HudTemplateFields expected;
    expected.startAction = "go";
    expected.actions = {{"go", {"<13><1,3>100"}, "", {}}};
    EXPECT_EQ(bytes, HudTemplateWriter::Bytes(expected));
}

}  // namespace
