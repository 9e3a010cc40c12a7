#pragma once

// Component tags that name nothing the menus know: the empty tag, a tag
// without digits, one without a dot, a 600-character tag and one that ends
// on its word "Mission" (nothing after it to read).

#include <string>
#include <vector>

namespace main_menu_test {

inline const std::vector<std::string>& GarbageTags() {
    static const std::vector<std::string> kTags = {
        "",
        "HUDMenuCampaign.MenuCampaign_Button_Mission_Idle",
        "HUDMenuCampaignMenuCampaign_Button_Back_Idle",
        std::string(555, 'x') + "HUDMenuMission2.CommonTablet02_Button_Mission",
        "HUDMenuCampaign2.MenuCampaign2_Button_Mission",
    };
    return kTags;
}

}  // namespace main_menu_test
