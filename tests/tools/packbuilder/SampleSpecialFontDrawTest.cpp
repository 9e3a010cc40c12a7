// The sample pack's special font drawn: a label of that font whose text
// the HUD manager rewrote from "$A$$B$" shows the boxed letters of cells 1
// and 2, read through the engine's font and texture resources.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "SamplePackHost.h"
#include "support/FlowModelHost.h"
#include "support/PNGImage.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Value = OVXX::AIVariable;

using sample_host::WriteFiles;

}  // namespace

TEST(SampleSpecialFont, TheControllerGlyphsDrawAsBoxedLetters) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(128, 64));
    // The font and its texture have to be on disk before the label that names the font is created.
    WriteFiles(sample_pack::SpecialFontFiles());
    // Both classes are needed, as the font file refers to its texture by name. They are
    // unregistered in reverse order at the end.
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    // Background and border are fully zero, so the glyphs are what the drawn image has to show.
    ASSERT_TRUE(flow.AddHUDTemplate("HUDGlyphs", std::string("component Glyphs label\nsize 2 2\nbackground 00000000\n"
                                                             "border 00000000\nforeground 808080FF\ntextheight 0.4\n"
                                                             "align 0 0\nfont ") +
                                                     sample_pack::kSpecialFontName + "\n"));
    flow.Attach("HUDManagerAI");
    flow.Tick();
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        // The instance is called G, which is why the event and the later lookup both address the
        // label as "G.Glyphs".
        flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance, {user, OVXX::S("HUDGlyphs"), OVXX::S("G")}, true);
    }
    // Each letter between dollar signs is to become one character code: "$A$" turns into 1 and
    // "$B$" into 2, so six characters shrink to two.
    flow.Send("HUDManagerAI", "onSetSpecialCharacterInText",
              {Arg::Text("G.Glyphs"), Arg::Text("$A$$B$"), Arg::Nil(), Arg::Nil(), Arg::Boolean(false), Arg::Nil()});
    // Comes before the label is read back, so that the event has been handled by then.
    flow.Flush();
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value label = flow.Host().Call(ScriptAPI::Slot::hud_getComponent, {user, OVXX::S("G.Glyphs")}).results[0];
        const Value text = flow.Host().Call(ScriptAPI::Slot::hud_getLabelText, {label}).results[0];
        // The type is asserted first, so a missing label text ends the test here instead of being
        // read as a string.
        ASSERT_EQ(text.type, Value::kTypeString);
        // Checking the codes apart from the picture tells a wrong rewrite from a wrong drawing.
        EXPECT_EQ(std::string(text.ToString()), "\x01\x02");
    }
    PNGImage image;
    // Both frames go into the same image, so the comparison below is made after the second one.
    for (int frame = 0; frame < 2; ++frame) {
        flow.Tick();
        ASSERT_TRUE(flow.DrawHUD(&image));
    }
    std::string why;
    EXPECT_TRUE(MatchReference("tools/packbuilder/references/special-font-glyphs.png", image, &why)) << why;
    ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
    ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
}
