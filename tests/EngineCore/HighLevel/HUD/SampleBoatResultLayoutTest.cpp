// The boat mini-game's result in the sample's HUD: its message, the
// in-game text pop-up placed as the HUD manager places a menu, stays clear
// of the end-of-game title of the centre panel, which the in-game manager
// places in its 4:3 frame. The two can show at once: a countdown that ends
// while the result fades shows the victory under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "HUDTemplateTestSupport.h"
#include "HUDTestSupport.h"
#include "support/HudTemplateText.h"
#include "support/SampleData.h"
#include "support/TempDir.h"

namespace {

struct BoatResultExtent {
    float bottom;
    float top;
};

BoatResultExtent BoatResultVerticalExtent(const HUDElement* c, float inverseAspectRatio) {
    const float low = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverseAspectRatio).y;
    const float high = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverseAspectRatio).y;
    return {std::min(low, high), std::max(low, high)};
}

class SampleBoatResultLayout : public hud_test::KernelFixture {
protected:
    bool Instantiate(const char* name, const char* prefix) {
        std::string error;
        const std::string bytes = HudTemplateFromText(SampleTemplate(name), &error);
        EXPECT_FALSE(bytes.empty()) << name << ": " << error;
        mDir.Write("Resources/HUD/" + std::string(name) + ".hud", bytes);
        Resource* loaded = ResourceFactory::GetInstance()->GetResource(HUDTemplate::kType, String(name));
        HUDTemplate* source = dynamic_cast<HUDTemplate*>(loaded);
        const bool made = source != nullptr && mTree.InstantiateTemplate(source, prefix);
        if (loaded != nullptr) {
            loaded->Release();
        }
        return made;
    }

    TempDir mDir;
    HUDTree mTree;
};

TEST_F(SampleBoatResultLayout, NoBoatSunkMessageBoxStaysClearOfTheVictoryTitle) {
    std::filesystem::create_directories(mDir.Path() / "Resources/HUD");
    Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
    {
        ResourceFactory factory;
        ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
        ResourceFactory::RegisterClass(GFXFont::kType, &hud_template_test::NamedResource<GFXFont::kType>::Create);
        ASSERT_TRUE(Instantiate("HUDPopupInGameTablet", "HUDPopupInGame"));
        ASSERT_TRUE(Instantiate("HUDInGameTabletCenter", "TabletCenter"));
        HUDElement* popup = mTree.GetComponentByTag("HUDPopupInGame.Container");
        HUDElement* message = mTree.GetComponentByTag("HUDPopupInGame.Text");
        HUDElement* centre = mTree.GetComponentByTag("TabletCenter.Container");
        HUDElement* title = mTree.GetComponentByTag("TabletCenter.InGameTabletCenter_Label_Victory");
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(message, nullptr);
        ASSERT_NE(centre, nullptr);
        ASSERT_NE(title, nullptr);
        const struct {
            const char* name;
            float width;
            float height;
        } displays[] = {
            {"1024x600", 1024, 600}, {"1280x720", 1280, 720}, {"1024x768", 1024, 768}, {"600x1024", 600, 1024}};
        for (const auto& display : displays) {
            SCOPED_TRACE(display.name);
            const float ratio = display.width / display.height;
            mTree.SetAspectRatio(ratio);
            // A menu's root keeps the 16:10 design: on a narrower display
            // its height shrinks, on a wider one its width (sizes in
            // percent of the screen).
            constexpr float kMenuRatio = 1.6f;
            const bool narrowMenu = ratio < kMenuRatio;
            popup->SetSize((narrowMenu ? 100.0f : kMenuRatio * 100.5f / ratio) * 0.02f,
                           (narrowMenu ? ratio * 100.5f / kMenuRatio : 100.0f) * 0.02f);
            // The in-game frame keeps 4:3 the same way.
            constexpr float kInGameRatio = 1.3333334f;
            const bool narrowInGame = ratio < kInGameRatio;
            centre->SetSize(2.0f * (narrowInGame ? 1.0f : kInGameRatio / ratio),
                            2.0f * (narrowInGame ? ratio / kInGameRatio : 1.0f));
            const BoatResultExtent shown = BoatResultVerticalExtent(message, mTree.GetInverseAspectRatio());
            const BoatResultExtent victory = BoatResultVerticalExtent(title, mTree.GetInverseAspectRatio());
            EXPECT_TRUE(shown.bottom >= victory.top || shown.top <= victory.bottom)
                << "message " << shown.bottom << ".." << shown.top << ", title " << victory.bottom << ".."
                << victory.top;
        }
        mTree.Reset();
        ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
    }
    Kernel::GetInstance()->SetRootFolder("");
}

}  // namespace
