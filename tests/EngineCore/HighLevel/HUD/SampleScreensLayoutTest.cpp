// The sample's tablet screens laid out from their templates, without the
// program: each template is instantiated with the sample font under the
// menus' font names, its labels hold the texts of each of the sample's
// languages in turn, and its container is sized as the HUD manager sizes a menu's
// (HUDManagerAI::placeContainer: the design ratio 1.6 inside the display,
// full height when wider, full width when narrower) at 1024 x 600,
// 600 x 1024 and 1280 x 720 (the shop's screens with the widths the shop
// scales for the display's ratio). On the final rectangles, a visible
// text is never covered by a later sibling (or a later sibling of one of
// its containers, or what those hold) that draws, every text is drawn
// whole, as the font wraps it for the renderer (no line left out past its
// box's bottom, no word cut across lines; with the texts the models put
// in placeholders, kShownTexts; no line set on the top or bottom edge of
// a panel, frame or button; a text drawn from its box's top starts
// clear of the top edge of the frame or bar it lies on, and a text of
// several lines is set no smaller than the one-line captions of its
// column), a localisation key never shows
// unresolved, a tap in the gap between two buttons side by side hits
// neither and a tap on a button's middle reaches it (no other button, no
// picture or label that takes the pointer over it, but the covers of
// kCovers). The parts the models show over the template's hidden state
// are kShownByModels; the overlaps that are the design are kDesigned,
// each with its reason. The last test draws a few screens against
// reference frames (see there).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXFontFixture.h"
#include "support/GLHeadless.h"
#include "support/HUDTextFit.h"
#include "support/HudTemplateText.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"
#include "support/TempDir.h"

namespace {

// The tablet screens: each template, the prefix the game gives it and
// where its root (tagged Container) goes.
enum class Place {
    kMenu,      // sized by the HUD manager as a menu's
    kTemplate,  // as the template has it
    kInGame,    // the in-game manager's placement frame: the whole screen
    kUnplaced,  // an in-game HUD with no placement frame: the whole screen
    kChange,    // the change-arcane button's frame, low in the middle
    kShopBar,   // the shop's landscape navigation bar frame, along the top
    kShopBarPortrait,
};
struct Screen {
    const char* name;
    const char* prefix;
    Place place;
};
// clang-format off
constexpr Screen kScreens[] = {
    {"HUDMenuMainTablet", "HUDMenuMain", Place::kMenu},
    {"HUDMenuMissionTablet1", "HUDMenuMission1", Place::kMenu},
    {"HUDMenuMissionTablet2", "HUDMenuMission2", Place::kMenu},
    {"HUDMenuMissionTablet3", "HUDMenuMission3", Place::kMenu},
    {"HUDMenuArcanesTablet", "HUDMenuArcanes", Place::kMenu},
    {"HUDMenuPassifTablet", "HUDMenuPassif", Place::kMenu},
    {"HUDMenuConsoTablet", "HUDMenuConso", Place::kMenu},
    {"HUDMenuLoadingTablet1", "HUDMenuLoading", Place::kMenu},
    {"HUDMenuLoadingTablet2", "HUDMenuLoading2", Place::kMenu},
    {"HUDMenuPauseTablet", "HUDMenuPause", Place::kMenu},
    {"HUDMenuGOSingleTablet", "HUDMenuGOSingle", Place::kMenu},
    {"HUDMenuSettingsTablet", "HUDMenuSettings", Place::kMenu},
    {"HUDMenuStatisticsTablet", "HUDMenuStatistics", Place::kMenu},
    {"HUDMenuControlsTablet", "HUDMenuControls", Place::kMenu},
    {"HUDMenuHowToPlayTablet", "HUDMenuHowToPlay", Place::kMenu},
    {"HUDMenuCreditsTablet", "HUDMenuCredits", Place::kMenu},
    {"HUDMenuHelpOptionsTablet", "HUDMenuHelpOptions", Place::kMenu},
    {"HUDMenuEndlessTablet", "HUDMenuEndless", Place::kMenu},
    {"HUDMenuEndlessDLCTablet", "HUDMenuEndlessDLC", Place::kMenu},
    {"HUDMenuSurvivalRecapTablet", "HUDMenuSurvivalRecap", Place::kMenu},
    {"HUDMenuAchievementTablet", "HUDMenuAchievement", Place::kMenu},
    {"HUDMenuScoreloopTablet", "HUDMenuScoreloop", Place::kMenu},
    {"HUDMenuChallengeTablet", "HUDMenuChallenge", Place::kMenu},
    {"HUDMenuHighScoreTablet", "HUDMenuHighScore", Place::kMenu},
    {"HUDNotificationTablet", "HUDNotification", Place::kMenu},
    // the notification again, with the day's sale in place of its offer
    {"HUDNotificationTablet", "HUDNotificationSale", Place::kMenu},
    {"HUDPopupMenuTablet", "HUDPopupMenu", Place::kMenu},
    {"HUDPopupInGameTablet", "HUDPopupInGame", Place::kMenu},
    // the in-game HUDs, placed by the in-game manager's placement frame
    {"HUDInGameArcane1", "Arcane1", Place::kInGame},
    {"HUDInGameArcane2", "Arcane2", Place::kInGame},
    {"HUDInGameChangeArcane", "ChangeArcane", Place::kChange},
    {"HUDInGameHud", "HUDInGame", Place::kInGame},
    {"HUDInGamePassifConso", "PassifConso", Place::kInGame},
    {"HUDInGameSingleTablet", "InGameSingle", Place::kUnplaced},
    {"HUDInGameTabletCenter", "TabletCenter", Place::kInGame},
    {"HUDTipsTuto", "TipsTuto", Place::kInGame},
    // the dark mask and the shop's loading mask, over the whole screen
    {"HUDDarkMask", "HUDDarkMask", Place::kTemplate},
    // the shop's screens and pop-ups
    {"PeltoShopLandscape", "PeltoShop", Place::kTemplate},
    {"PeltoShopPortrait", "PeltoShopPortrait", Place::kTemplate},
    {"PopUpValidationLandscape", "PopUpValidation", Place::kTemplate},
    {"PopUpValidationPortrait", "PopUpValidationPortrait", Place::kTemplate},
    {"NavigationBarLandscape", "NavigationBar", Place::kShopBar},
    {"NavigationBar", "NavigationBarPortrait", Place::kShopBarPortrait},
};
// clang-format on

// Texts the models put in labels whose template text is a placeholder:
// the screen, the component (tag without prefix) and the text's key. A
// component with several rows shows each of them in turn (take n shows
// the n-th row of each, or its last).
struct ModelText {
    const char* screen;
    const char* component;
    const char* key;
};
constexpr ModelText kShownTexts[] = {
    {"HUDMenuPassifTablet", "CommonTablet_Label_EmptyBtn_Idle_Next", "btn_launch"},
    {"HUDMenuMissionTablet1", "MenuMissionTablet1_Label_TitleMission", "mission01_name"},
    {"HUDMenuMissionTablet1", "MenuMissionTablet1_Label_ObjectiveMission", "mission01_objective"},
    {"HUDMenuMissionTablet1", "MenuMissionTablet1_Label_TextMission", "mission01_description"},
    {"HUDMenuMissionTablet2", "MenuMissionTablet2_Label_ObjectiveMission", "mission01_objective"},
    {"HUDMenuMissionTablet3", "MenuMissionTablet3_Label_ObjectiveMission", "mission01_objective"},
    {"HUDMenuLoadingTablet1", "MenuLoadingTablet1_Label_Text", "23_tip_01"},
    {"HUDMenuLoadingTablet2", "MenuLoadingTablet2_Label_Text", "touch_tip_06"},
    {"HUDTipsTuto", "TipsLabel", "tip_ingame_welcome"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_WorkerKilled", "lbl_workers_killed"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_PriestKilled", "lbl_priests_killed"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_TowerKilled", "lbl_siegetowers_killed"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_BoatKilled", "lbl_boats_killed"},
    // the results' summary: the campaign's defeat, each mission's victory,
    // the endless game's end
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_Summary", "lbl_campaign_lost"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_Summary", "mission01_victory"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_Summary", "mission02_victory"},
    {"HUDMenuGOSingleTablet", "MenuGOSingleTablet_Label_Summary", "lbl_endless_lost"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_NameArcane1", "btn_Water"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_NameArcane2", "btn_Earth"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_DescriptionArc1", "lbl_shop_water_desc"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_DescriptionArc2", "lbl_shop_water_desc"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_PriceArc1", "450"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_PriceArc2", "450"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_Label_ItemName", "item_fire_regen"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_Label_ItemDescription", "item_fire_regen_desc"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_Label_PassiveEffect", "pack_fire_regen_1_desc"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_Label_Price", "150"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_Label_ItemName", "item_consumable_continue"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_Label_ItemDescription", "item_bonus_score_desc"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_Label_Price", "100"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_Label_Stock02", "x99+"},
    {"HUDMenuSurvivalRecapTablet", "MenuSurvivalRecapTablet_Label_PassiveName", "lbl_passive_help_title"},
    {"HUDMenuSurvivalRecapTablet", "MenuSurvivalRecapTablet_Label_ScrollName", "lbl_consumable_help_title"},
    {"HUDMenuSurvivalRecapTablet", "MenuSurvivalRecapTablet_Label_TowerName", "lbl_endless_mission1_description"},
    {"HUDMenuSurvivalRecapTablet", "MenuSurvivalRecapTablet_Label_TowerDifficulty", "btn_launch_easy"},
    {"HUDPopupMenuTablet", "CommonTablet_Label_Text_Confirm", "lbl_confirm_quit_game"},
    // the settings' quality: its title, a line feed and the configuration's name
    {"HUDMenuSettingsTablet", "CommonTablet_Label_Text_Idle_Quality", "lbl_android_quality_title\nlbl_quality_medium"},
    // the offer of the day (the sample's promotion, Business/Promos.xml)
    {"HUDNotificationTablet", "NotificationTablet_Label_Title_Promos", "lbl_promo_title"},
    {"HUDNotificationTablet", "NotificationTablet_Label_Description_Promos", "lbl_promo_description"},
    {"HUDNotificationTablet", "NotificationTablet_Label_Text_Idle_Shop_Promos", "lbl_promo_button"},
    // the day's sale (its second notice): the Scrolls page at 20 %
    {"HUDNotificationTablet", "NotificationTablet_Label_Title_Soldes", "lbl_sale_title"},
    {"HUDNotificationTablet", "NotificationTablet_Label_Description_Soldes", "lbl_sale_description"},
    {"HUDNotificationTablet", "NotificationTablet_Label_Name_Soldes", "shop_scrolls"},
    {"HUDNotificationTablet", "NotificationTablet_Label_Text_Idle_Shop_Soldes", "lbl_promo_button"},
    // the shop's loading mask, from the tap that opens the shop
    {"HUDDarkMask", "Loading_Lbl", "lbl_peltoshop_loading"},
    // the pause screen's restart question, one text for every mode
    {"HUDPopupMenuTablet", "CommonTablet_Label_Text_Confirm", "lbl_confirm_restart"},
};

// Components the templates hide and the models show on the screen: the
// screen (its template, or its prefix where one template makes two
// screens), the component (tag without prefix).
constexpr std::pair<const char*, const char*> kShownByModels[] = {
    {"HUDMenuMainTablet", "Buttons_PC"},
    {"HUDMenuMainTablet", "Common_Button_Idle_Play_PC"},
    {"HUDMenuMainTablet", "Common_Label_Idle_Play_PC"},
    {"HUDMenuMainTablet", "CommonTablet_Button_Text_Idle_Quit"},
    {"HUDMenuMainTablet", "CommonTablet_Label_Text_Idle_Quit"},
    {"HUDMenuMainTablet", "MenuMainTablet_ButtonPct_Challenge_Idle"},
    {"HUDMenuMainTablet", "InformationsChallenge0"},
    {"HUDMenuMainTablet", "FistIcon"},
    {"HUDMenuMainTablet", "CommonTablet_Button_leaderboards_Idle"},
    {"HUDMenuMainTablet", "CommonTablet_Label_leaderboards_Idle"},
    {"HUDMenuMainTablet", "MenuMainTablet_ContainerPct_DailyObject"},
    {"HUDMenuMainTablet", "MenuMainTablet_Label_ItemName"},
    {"HUDMenuMainTablet", "MenuMainTablet_Label_PackName"},
    {"HUDMenuMainTablet", "MenuMainTablet_Label_Price"},
    {"HUDMenuMainTablet", "CommonTablet_Container_Faith_Price"},
    {"HUDMenuMainTablet", "MenuMainTablet_Container_DailyObjectPanel"},
    {"HUDMenuMainTablet", "MenuMainTablet_Label_Challenge"},
    {"HUDMenuMainTablet", "MenuMainTablet_Label_SalePrice"},
    {"HUDMenuMainTablet", "CommonTablet_Container_Faith_SalePrice"},
    {"HUDMenuMainTablet", "MenuMainTablet_ContainerPct_SaleIcon_DailyObject"},
    {"HUDMenuMainTablet", "MenuMainTablet_ContainerPct_OldPriceLine_DailyObject"},
    {"HUDMenuMainTablet", "MenuMainTablet_ContainerPct_PromoIcon"},
    {"HUDPopupMenuTablet", "Confirm"},
    {"HUDDarkMask", "GreyContainer"},
    // the offer of the day, and the day's sale, each with its close box
    {"HUDNotification", "Promos"},
    {"HUDNotificationSale", "Soldes"},
    {"HUDMenuGOSingleTablet", "VictoryFaith"},
    {"HUDMenuGOSingleTablet", "CommonTablet_Button_GetFreeKorvas_Idle"},
    {"HUDMenuGOSingleTablet", "CommonTablet_Label_GetFreeKorvas_Idle"},
    {"HUDMenuArcanesTablet", "Container"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_NameArcane1"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_Label_NameArcane2"},
    {"HUDMenuArcanesTablet", "LockedArc1"},
    {"HUDMenuArcanesTablet", "LockedArc2"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_ButtonPct_Buy_Idle_Arc1"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_ButtonPct_Buy_Idle_Arc2"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_ContainerPct_Arc1"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_ContainerPct_Arc2"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_ButtonPct_ArcanesChoice01_Idle"},
    {"HUDMenuArcanesTablet", "MenuArcanesTablet_ButtonPct_ArcanesChoice02_Idle"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_ContainerPct_ItemIcon02"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_ContainerPct_ItemIcon"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_Label_PassiveEffect"},
    {"HUDMenuPassifTablet", "MenuPassifTablet_Label_Price"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_ContainerPct_ItemIcon02"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_ContainerPct_ItemIcon_SelectedConsumable"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_Label_Price"},
    {"HUDMenuConsoTablet", "MenuConsoTablet_ButtonPct_ConsoChoice_Idle"},
    {"HUDMenuSurvivalRecapTablet", "CommonTablet02_Button_ConsoBtn_Idle_ConsoChoice"},
    {"HUDMenuSettingsTablet", "MenuSettings_Container_Languages_Flag_eng"},
    // the chosen mission's name over its button: each of the sample's two
    // missions in turn is the chosen one (never both at once, but their
    // boxes do not meet)
    {"HUDMenuMissionTablet1", "CommonTablet_Container_BGTextMission01"},
    {"HUDMenuMissionTablet1", "CommonTablet_Container_BGTextMission02"},
    {"HUDInGameHud", "InGameHud_Container_Timer"},
    {"HUDInGameHud", "InGameHud_Container_Multiplier"},
    {"HUDInGameHud", "InGameHud_Button_Ship_Idle"},
    {"HUDInGameHud", "InGameHud_Container_ShipTimer_Idle"},
};

struct Display {
    const char* name;
    float width;
    float height;
};
constexpr Display kDisplays[] = {{"1024x600", 1024, 600}, {"600x1024", 600, 1024}, {"1280x720", 1280, 720}};
// The ratio the in-game HUDs are placed for on a tablet.
constexpr float kInGameBaseRatio = 1.3333334f;
// Displays wider than that ratio, as wide, and narrower (portrait).
constexpr Display kInGameDisplays[] = {
    {"1024x600", 1024, 600}, {"1280x720", 1280, 720}, {"1024x768", 1024, 768}, {"600x1024", 600, 1024}};

// Overlaps that are the design: the text component (tag without prefix)
// and the later component over it (its tag holds this part).
struct Designed {
    const char* text;
    const char* over;
    const char* reason;
};
constexpr Designed kDesigned[] = {
    {"InGameHud_Label_TimeShadow", "InGameHud_Label_Time", "the clock's shadow, under it and a little lower"},
    {"InGameHud_Label_ScoreShadow", "InGameHud_Label_Score", "the score's shadow, under it"},
    {"InGameHud_Label_ObjectiveShadow", "InGameHud_Label_Objective", "the objective's shadow, under it"},
    {"MenuMainTablet_Label_Price", "MenuMainTablet_ContainerPct_OldPriceLine_DailyObject", "the old price struck out"},
    {"MenuSurvivalRecapTablet_Button_Tower_Idle", "_Label_TowerName",
     "the empty tower button's plus, under the chosen tower's picture and name"},
    {"MenuSurvivalRecapTablet_Button_Tower_Idle", "_Label_TowerDifficulty",
     "the empty tower button's plus, under the chosen tower's picture and difficulty"},
};

// Buttons whose picture a model sets when it shows them, or whose picture
// is a cell of a sheet this test does not load (the tag ends with this
// part).
struct Pictured {
    const char* button;
    const char* picture;
};
constexpr Pictured kPicturedByModels[] = {
    {"MenuArcanesTablet_ButtonPct_ArcanesChoice01_Idle", "the first chosen arcane's"},
    {"MenuArcanesTablet_ButtonPct_ArcanesChoice02_Idle", "the second chosen arcane's"},
    {"_Button_Ship_Idle", "the boat's"},
    {"InGameChangeArcane_Button_Ok_Selected", "the arcane swap's"},
    {"P1Off", "the power's, dimmed"},
    {"P2Off", "the power's, dimmed"},
    {"MenuConsoTablet_ButtonPct_ConsoChoice_Idle", "the chosen consumable's"},
    {"InGameHud_Button_Pause", "the pause picture of the in-game arcane sheet"},
};

// Pictures and labels that take the pointer over a button's middle by
// design: the button (its tag ends with this part), the component over it
// (its tag ends with this part) and why. None in the sample: every
// picture and label over a button leaves the taps to it.
struct Cover {
    const char* button;
    const char* over;
    const char* reason;
};
const std::vector<Cover> kCovers = {};

struct Rect {
    float left, bottom, right, top;
    float Area() const { return std::max(0.0f, right - left) * std::max(0.0f, top - bottom); }
};

bool LayoutTagEndsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The component's rectangle on screen.
Rect ScreenRect(const HUDElement* c, float inverseAspectRatio) {
    const Vector2 low = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverseAspectRatio);
    const Vector2 high = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverseAspectRatio);
    return Rect{std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x), std::max(low.y, high.y)};
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

using sample_data::LanguageTexts;

// The language files the settings offer, English first.
constexpr const char* kLanguageFiles[] = {"TextData_eng.xml", "TextData_fre.xml", "TextData_ger.xml",
                                          "TextData_rus.xml", "TextData_spa.xml", "TextData_ita.xml",
                                          "TextData_bre.xml"};

using hud_text_fit::WrapText;

bool HasText(const HUDElement* c) {
    const u8 kind = c->GetType();
    return (kind == HUDElement::kTypeLabel || kind == HUDElement::kTypeButton || kind == HUDElement::kTypeEdit) &&
           !c->GetText().IsEmpty();
}

using hud_text_fit::Draws;

bool Shown(const HUDElement* c) {
    for (; c != nullptr; c = c->GetParent()) {
        if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
            return false;
        }
    }
    return true;
}

std::string TagOf(const HUDTree& tree, const HUDElement* c) {
    const char* tag = tree.GetComponentTag(c);
    return tag != nullptr ? tag : "?";
}

// The screen instantiated in tree; false with a failure when it cannot be.
bool InstantiateScreen(const Screen& screen, const std::filesystem::path& root, HUDTree& tree) {
    std::string error;
    const std::string bytes = HudTemplateFromText(SampleTemplate(screen.name), &error);
    EXPECT_FALSE(bytes.empty()) << screen.name << ": " << error;
    if (bytes.empty()) {
        return false;
    }
    const std::filesystem::path file = root / "Resources/HUD" / (std::string(screen.name) + ".hud");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    Resource* loaded = ResourceFactory::GetInstance()->GetResource(HUDTemplate::kType, String(screen.name));
    HUDTemplate* source = dynamic_cast<HUDTemplate*>(loaded);
    EXPECT_NE(source, nullptr) << screen.name;
    const bool made = source != nullptr && tree.InstantiateTemplate(source, screen.prefix);
    if (loaded != nullptr) {
        loaded->Release();
    }
    EXPECT_TRUE(made) << screen.name;
    return made;
}

// The screen on the display as the game shows it: placed, with the parts
// and texts the models show, localised; answers the keys left unresolved.
std::vector<std::string> PrepareScreen(const Screen& screen, const Display& display,
                                       const std::map<std::string, std::string>& texts, HUDTree& tree, u32 take = 0) {
    std::vector<std::string> faults;
    tree.SetAspectRatio(display.width / display.height);
    const std::string prefix = std::string(screen.prefix) + ".";
    HUDElement* container = tree.GetComponentByTag((prefix + "Container").c_str());
    // The frames of HUDInGameSingleTablet.txt and PeltoShopLandscape.txt.
    const auto frame = [container](float x, float y, float w, float h) {
        container->position[0] = x;
        container->position[1] = y;
        container->SetSize(w, h);
    };
    // The in-game manager keeps a placed HUD's proportions for the 4:3
    // frame it is laid out on: on a wider display its width scaled by 4/3
    // over the display's ratio; on a narrower one its height and offset
    // from the centre by the display's ratio over 4/3.
    const float ratio = display.width / display.height;
    const bool narrow = ratio < kInGameBaseRatio;
    const float inGameWidth = narrow ? 1.0f : kInGameBaseRatio / ratio;
    const float inGameHeight = narrow ? ratio / kInGameBaseRatio : 1.0f;
    if (container != nullptr && screen.place == Place::kInGame) {
        frame(0.0f, 0.0f, 2.0f * inGameWidth, 2.0f * inGameHeight);
    } else if (container != nullptr && screen.place == Place::kUnplaced) {
        frame(0.0f, 0.0f, 2.0f, 2.0f);
    } else if (container != nullptr && screen.place == Place::kChange) {
        frame(0.0f, -0.8f * inGameHeight, 0.24f * inGameWidth, 0.14f * inGameHeight);
    } else if (container != nullptr && screen.place == Place::kShopBar) {
        frame(0.0f, 0.85f, 2.0f, 0.3f);
    } else if (container != nullptr && screen.place == Place::kShopBarPortrait) {
        frame(0.0f, 0.9f, 2.0f, 0.2f);
    } else if (container != nullptr && screen.place == Place::kMenu) {
        {
            const float ratio = display.width / display.height;
            constexpr float kBase = 1.6f;
            float width = 100.0f;
            float height = ratio * 100.5f / kBase;
            if (!(ratio < kBase)) {
                width = kBase * 100.5f / ratio;
                height = 100.0f;
            }
            container->SetSize(width * 0.02f, height * 0.02f);
        }
    }
    // The shop keeps its screens' proportions for the ratio they are drawn
    // for (4:3, 3:4 in portrait): the widths of its main screen's
    // placeholders and of the navigation bar's buttons are scaled by that
    // ratio over the display's (HUDPeltoShopAI::resizeForRatio).
    const bool shopBar = screen.place == Place::kShopBar || screen.place == Place::kShopBarPortrait;
    const std::string name = screen.name;
    if (shopBar || name == "PeltoShopLandscape" || name == "PeltoShopPortrait") {
        const float scale =
            (name.find("Portrait") != std::string::npos || screen.place == Place::kShopBarPortrait ? 0.75f
                                                                                                   : kInGameBaseRatio) /
            ratio;
        const HUDElement* parent = tree.GetComponentByTag((prefix + (shopBar ? "Buttons" : "Container")).c_str());
        for (u32 i = 0; parent != nullptr && i < parent->GetChildCount(); ++i) {
            HUDElement* c = parent->GetChildAt(i);
            if (shopBar || TagOf(tree, c).find("CtrPct") != std::string::npos) {
                c->SetSize(c->GetWidth() * scale, c->GetHeight());
            }
        }
    }
    // The menus show a screen's hidden root when they slide to it, and
    // the notification's model fades its root in.
    if (container != nullptr) {
        container->flags |= HUDElement::kFlagVisible;
        if (container->GetOpacity() == 0) {
            container->SetOpacity(255);
        }
    }
    for (const auto& [name, component] : kShownByModels) {
        if (std::string(name) == screen.name || std::string(name) == screen.prefix) {
            HUDElement* c = tree.GetComponentByTag((prefix + component).c_str());
            EXPECT_NE(c, nullptr) << screen.name << " " << component;
            if (c != nullptr) {
                c->flags |= HUDElement::kFlagVisible;
            }
        }
    }
    std::map<std::string, u32> rows;
    for (const ModelText& shown : kShownTexts) {
        if (std::string(shown.screen) == screen.name) {
            HUDElement* c = tree.GetComponentByTag((prefix + shown.component).c_str());
            EXPECT_NE(c, nullptr) << screen.name << " " << shown.component;
            if (c != nullptr && rows[shown.component]++ <= take) {
                c->SetText(String(shown.key));
            }
        }
    }
    const std::regex key("[a-z0-9]+(_[A-Za-z0-9]+)+");
    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
        HUDElement* c = tree.GetComponentAt(i);
        if (HasText(c)) {
            // The HUD manager localises the labels only.
            const std::string text = c->GetText().GetText();
            const auto found = texts.find(text);
            // A model's text of several lines: each line's key localised.
            std::string lines;
            bool localised = text.find('\n') != std::string::npos;
            for (size_t from = 0; localised && from <= text.size();) {
                const size_t end = std::min(text.find('\n', from), text.size());
                const auto line = texts.find(text.substr(from, end - from));
                localised = line != texts.end();
                lines += localised ? (from > 0 ? "\n" : "") + line->second : "";
                from = end + 1;
            }
            if (localised) {
                c->SetText(String(lines.c_str()));
            } else if (found != texts.end() && c->GetType() == HUDElement::kTypeLabel) {
                c->SetText(String(found->second.c_str()));
            } else if (std::regex_match(text, key) && Shown(c)) {
                faults.push_back(TagOf(tree, c) + ": shows the key '" + text + "'");
            }
            // The language files are UTF-8: one byte a character would show
            // an accented letter as two signs.
            const std::string shown = c->GetText().GetText();
            const bool wide = std::any_of(shown.begin(), shown.end(), [](char ch) { return (ch & 0x80) != 0; });
            if (wide && c->textEncoding != 1) {
                faults.push_back(TagOf(tree, c) + ": draws the UTF-8 text '" + shown + "' a byte a character");
            }
        }
    }
    return faults;
}

// The takes of the screen's model texts: the most rows of one component.
u32 Takes(const Screen& screen) {
    std::map<std::string, u32> rows;
    u32 most = 1;
    for (const ModelText& shown : kShownTexts) {
        if (std::string(shown.screen) == screen.name) {
            most = std::max(most, ++rows[shown.component]);
        }
    }
    return most;
}

class SampleScreensLayout : public font_test::FontFixture {
protected:
    void SetUp() override {
        font_test::FontFixture::SetUp();
        std::string error;
        ASSERT_TRUE(sample_data::WriteFontAs(
            {"Dalek_Stroke", "Basic_Comical_NC", "Basic_Comical_Stroke_NC", "DejaVuSans", "Diogenes", "TF2", "Dalek"},
            &error))
            << error;
    }

    // The faults of one screen on one display, one line each.
    std::vector<std::string> Faults(const Screen& screen, const Display& display,
                                    const std::map<std::string, std::string>& texts, u32 take) {
        std::vector<std::string> faults;
        HUDTree tree;
        if (InstantiateScreen(screen, mDir.Path(), tree)) {
            faults = PrepareScreen(screen, display, texts, tree, take);
            LayoutFaults(tree, std::strlen(screen.prefix) + 1, &faults);
            TapFaults(tree, kCovers, &faults);
            LabelFaults(tree, &faults);
        }
        return faults;
    }

    // Texts covered by a later sibling or overflowing their box, and taps
    // between two side-by-side buttons that hit one of them.
    static void LayoutFaults(HUDTree& tree, size_t prefixSize, std::vector<std::string>* out) {
        std::vector<std::string>& faults = *out;
        std::vector<HUDElement*> components;
        for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
            components.push_back(tree.GetComponentAt(i));
        }
        const float inverse = tree.GetInverseAspectRatio();
        const auto rect = [inverse](const HUDElement* c) { return ScreenRect(c, inverse); };
        for (HUDElement* c : components) {
            if (!HasText(c) || !Shown(c)) {
                continue;
            }
            const std::string tag = Tag(tree, c);
            // The lines the renderer draws within the box's height, and no
            // word cut across lines.
            hud_text_fit::TextFitFaults(tree, c, tag, &faults);
            // No line set across the top or bottom edge of a panel, frame
            // or button.
            hud_text_fit::EdgeFaults(tree, c, tag, &faults);
            const u32 lines = c->GetTextLineCount();
            const Rect mine = rect(c);
            const float width = mine.right - mine.left;
            const hud_text_fit::WrappedText wrapped = WrapText(c, hud_text_fit::BoxAspect(tree, c));
            // A centred text on a rounded button of its own box stays inside
            // the button's shape: the corners of its lines' block clear the
            // round corners (circles in pixels, their radius at most half the
            // box's side).
            const float block = c->textHeight * static_cast<float>(std::max(lines, 1u)) +
                                c->textLineSpacing * c->textHeight * static_cast<float>(lines > 0 ? lines - 1 : 0);
            for (const HUDElement* b : components) {
                const Rect r = rect(b);
                if (c->textAlignmentH != 0 || c->textAlignmentV != 0 || b->shapeType != 1 || !Shown(b) ||
                    (b->backgroundColor & 0xFFu) == 0 || std::fabs(r.left - mine.left) > 1e-3f ||
                    std::fabs(r.right - mine.right) > 1e-3f || std::fabs(r.bottom - mine.bottom) > 1e-3f ||
                    std::fabs(r.top - mine.top) > 1e-3f) {
                    continue;
                }
                const float a = tree.GetInverseAspectRatio();
                const float ry = std::min(b->cornerRadius, 0.5f * std::min(r.top - r.bottom, a * (r.right - r.left)));
                const float rx = a * ry;
                // The block's top right corner against the top right circle.
                const float dx = std::max(0.0f, 0.5f * wrapped.widest * width - (0.5f * width - rx)) / rx;
                const float dy =
                    std::max(0.0f, 0.5f * block * (r.top - r.bottom) - (0.5f * (r.top - r.bottom) - ry)) / ry;
                if (dx * dx + dy * dy > 1.0f + 1e-3f) {
                    std::ostringstream line;
                    line << tag << ": a line " << static_cast<int>(100.0f * wrapped.widest + 0.5f)
                         << "% of the box runs over the round corners of " << Tag(tree, b) << " ('"
                         << c->GetText().GetText() << "')";
                    faults.push_back(line.str());
                    break;
                }
            }
            // A text drawn from its box's top keeps clear of the top edge of
            // the frame or bar it lies on (a component with a border or a
            // background whose top edge runs along the box's top): its
            // first line starts a quarter of a line or more below that edge.
            if (c->textAlignmentV != 0) {
                const float line = c->textHeight * (mine.top - mine.bottom);
                const float middle = 0.5f * (mine.left + mine.right);
                for (const HUDElement* f : components) {
                    const Rect r = rect(f);
                    if (f == c || !Shown(f) || ((f->borderColor | f->backgroundColor) & 0xFFu) == 0 ||
                        middle <= r.left || middle >= r.right || r.bottom >= mine.top || r.top < mine.top - 1e-4f ||
                        r.top - mine.top >= 0.25f * line) {
                        continue;
                    }
                    std::ostringstream out;
                    out << tag << ": its first line touches the top edge of " << Tag(tree, f) << " ('"
                        << c->GetText().GetText() << "')";
                    faults.push_back(out.str());
                    break;
                }
            }
            // A text of several lines set in a column of one-line captions
            // (labels with the same left and right edges) is drawn in
            // their type, not smaller.
            if (lines > 1) {
                const float glyph = c->textHeight * (mine.top - mine.bottom);
                for (const HUDElement* d : components) {
                    const Rect r = rect(d);
                    if (d == c || !HasText(d) || !Shown(d) || d->GetTextLineCount() != 1 ||
                        std::fabs(r.left - mine.left) > 1e-3f || std::fabs(r.right - mine.right) > 1e-3f ||
                        !(glyph < 0.95f * d->textHeight * (r.top - r.bottom))) {
                        continue;
                    }
                    std::ostringstream out;
                    out << tag << ": its " << lines << " lines are set smaller than " << Tag(tree, d) << "'s ('"
                        << c->GetText().GetText() << "')";
                    faults.push_back(out.str());
                    break;
                }
            }
            // Later siblings of the text and of each of its containers.
            for (const HUDElement* d : hud_text_fit::DrawnOver(tree, c)) {
                const std::string overTag = Tag(tree, d);
                if (IsDesigned(tag.substr(std::min(prefixSize, tag.size())), overTag)) {
                    continue;
                }
                const Rect over = Intersect(mine, rect(d));
                std::ostringstream line;
                line << tag << " ('" << c->GetText().GetText() << "') is covered by " << overTag << " ("
                     << static_cast<int>(100.0f * over.Area() / std::max(mine.Area(), 1e-6f)) << "%)";
                faults.push_back(line.str());
            }
        }
        // A tap in the gap between two buttons side by side (rows that
        // share some height) hits neither.
        for (const HUDElement* a : components) {
            for (const HUDElement* b : components) {
                if (a->GetType() != HUDElement::kTypeButton || b->GetType() != HUDElement::kTypeButton ||
                    a->GetParent() != b->GetParent() || !Shown(a) || !Shown(b)) {
                    continue;
                }
                const Rect ra = rect(a);
                const Rect rb = rect(b);
                const float low = std::max(ra.bottom, rb.bottom);
                const float high = std::min(ra.top, rb.top);
                if (!(rb.left > ra.right + 2e-3f) || !(high > low)) {
                    continue;
                }
                // Nothing else of the row in the gap.
                bool between = false;
                for (const HUDElement* c : components) {
                    const Rect rc = rect(c);
                    between |= c != a && c != b && c->GetType() == HUDElement::kTypeButton && Shown(c) &&
                               rc.left < rb.left && rc.right > ra.right && rc.bottom < high && rc.top > low;
                }
                if (between) {
                    continue;
                }
                const Vector2 gap{0.5f * (ra.right + rb.left), 0.5f * (low + high)};
                const HUDElement* hit = tree.GetComponentAtPoint(gap);
                if (hit == a || hit == b) {
                    faults.push_back("a tap between " + Tag(tree, a) + " and " + Tag(tree, b) + " hits " +
                                     Tag(tree, hit));
                }
            }
        }
    }

    // A tap on the middle of each shown button that takes the pointer
    // clicks that button: not nothing, not another button, and not a
    // picture or label that takes the pointer over it (but the covers
    // listed, each with its reason): what is drawn is where the taps land,
    // on every display.
    static void TapFaults(HUDTree& tree, const std::vector<Cover>& covers, std::vector<std::string>* faults) {
        const float inverse = tree.GetInverseAspectRatio();
        const auto takesThePointer = [](const HUDElement* c) {
            for (; c != nullptr; c = c->GetParent()) {
                if ((c->flags & HUDElement::kFlagIgnoredByPointer) != 0) {
                    return false;
                }
            }
            return true;
        };
        for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
            const HUDElement* c = tree.GetComponentAt(i);
            if (c->GetType() != HUDElement::kTypeButton || !Shown(c) || !takesThePointer(c) ||
                ScreenRect(c, inverse).Area() < 1e-6f) {
                continue;
            }
            const Vector2 middle = c->GetScreenPosition(Vector2{0.0f, 0.0f}, inverse);
            const HUDElement* hit = tree.GetComponentAtPoint(middle);
            if (hit == c) {
                continue;
            }
            const std::string tag = Tag(tree, c);
            if (hit == nullptr || hit->GetType() == HUDElement::kTypeButton) {
                faults->push_back("a tap on the middle of " + tag + " hits " +
                                  (hit != nullptr ? Tag(tree, hit) : std::string("nothing")));
                continue;
            }
            if (!Draws(hit)) {
                continue;
            }
            const std::string over = Tag(tree, hit);
            const bool listed = std::any_of(covers.begin(), covers.end(), [&](const Cover& cover) {
                return LayoutTagEndsWith(tag, cover.button) && LayoutTagEndsWith(over, cover.over);
            });
            if (!listed) {
                faults->push_back("a tap on the middle of " + tag + " hits the " +
                                  (hit->GetType() == HUDElement::kTypeLabel ? "label " : "picture ") + over +
                                  " over it");
            }
        }
    }

    // Every shown button a player sees (it draws a box) shows what it does:
    // its own text or picture, or a text or picture of another component
    // whose middle lies on it.
    static void LabelFaults(HUDTree& tree, std::vector<std::string>* faults) {
        const float inverse = tree.GetInverseAspectRatio();
        const auto rect = [inverse](const HUDElement* c) { return ScreenRect(c, inverse); };
        const auto shows = [](const HUDElement* c) {
            return HasText(c) || c->GetBackgroundImage() != nullptr || c->GetForegroundImage() != nullptr;
        };
        for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
            const HUDElement* b = tree.GetComponentAt(i);
            if (b->GetType() != HUDElement::kTypeButton || !Shown(b) || (b->backgroundColor & 0xFFu) == 0 || shows(b)) {
                continue;
            }
            const std::string tag = Tag(tree, b);
            bool pictured = false;
            for (const Pictured& p : kPicturedByModels) {
                pictured |= LayoutTagEndsWith(tag, p.button);
            }
            if (pictured) {
                continue;
            }
            const Rect box = rect(b);
            if (box.Area() < 1e-6f) {
                continue;
            }
            bool labelled = false;
            for (u32 k = 0; k < tree.GetComponentCount() && !labelled; ++k) {
                const HUDElement* c = tree.GetComponentAt(k);
                if (c == b || !Shown(c) || !shows(c)) {
                    continue;
                }
                const Rect r = rect(c);
                const float x = 0.5f * (r.left + r.right);
                const float y = 0.5f * (r.bottom + r.top);
                labelled = x > box.left && x < box.right && y > box.bottom && y < box.top;
            }
            if (!labelled) {
                faults->push_back(tag + ": a button with no text or picture");
            }
        }
    }

    static std::string Tag(const HUDTree& tree, const HUDElement* c) {
        const char* tag = tree.GetComponentTag(c);
        return tag != nullptr ? tag : "?";
    }

    static bool IsDesigned(const std::string& text, const std::string& over) {
        for (const Designed& d : kDesigned) {
            if (text == d.text && LayoutTagEndsWith(over, d.over)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SampleScreensLayout, NoTextIsCoveredOrOverflowsOnAnyDisplayInAnyLanguage) {
    for (const char* language : kLanguageFiles) {
        const std::map<std::string, std::string> texts = LanguageTexts(language);
        ASSERT_GT(texts.size(), 100u) << language;
        std::string all;
        for (const Display& display : kDisplays) {
            for (const Screen& screen : kScreens) {
                // The shop's landscape and portrait screens each show on
                // their own displays.
                const std::string name = screen.name;
                const bool portrait = display.height > display.width;
                if (name.find(portrait ? "Landscape" : "Portrait") != std::string::npos ||
                    (name == "NavigationBar" && !portrait)) {
                    continue;
                }
                for (u32 take = 0; take < Takes(screen); ++take) {
                    for (const std::string& fault : Faults(screen, display, texts, take)) {
                        const std::string line =
                            std::string(language) + " " + display.name + " " + screen.name + ": " + fault + "\n";
                        all += all.find(line) == std::string::npos ? line : "";
                    }
                }
            }
        }
        EXPECT_TRUE(all.empty()) << all;
    }
}

// The in-game HUDs as the in-game manager places them: every part they
// draw lies on the screen, and the tip's wrapped lines stay within the
// tip's background.
TEST_F(SampleScreensLayout, TheInGameHUDStaysOnTheScreenInAnyLanguage) {
    for (const char* language : kLanguageFiles) {
        const std::map<std::string, std::string> texts = LanguageTexts(language);
        std::string all;
        for (const Display& display : kInGameDisplays) {
            for (const Screen& screen : kScreens) {
                if (screen.place != Place::kInGame && screen.place != Place::kUnplaced &&
                    screen.place != Place::kChange) {
                    continue;
                }
                const std::string where = std::string(language) + " " + display.name + " " + screen.name + ": ";
                HUDTree tree;
                if (!InstantiateScreen(screen, mDir.Path(), tree)) {
                    continue;
                }
                PrepareScreen(screen, display, texts, tree);
                const float inverse = tree.GetInverseAspectRatio();
                const auto rect = [inverse](const HUDElement* c) { return ScreenRect(c, inverse); };
                for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
                    const HUDElement* c = tree.GetComponentAt(i);
                    if (!Shown(c) || !Draws(c)) {
                        continue;
                    }
                    const Rect r = rect(c);
                    if (r.left < -1.005f || r.right > 1.005f || r.bottom < -1.005f || r.top > 1.005f) {
                        std::ostringstream line;
                        line << where << Tag(tree, c) << " reaches " << r.left << " " << r.bottom << " " << r.right
                             << " " << r.top << "\n";
                        all += line.str();
                    }
                }
                const HUDElement* label = tree.GetComponentByTag((std::string(screen.prefix) + ".TipsLabel").c_str());
                const HUDElement* back =
                    tree.GetComponentByTag((std::string(screen.prefix) + ".TipsBackground").c_str());
                if (label != nullptr && back != nullptr) {
                    const Rect box = rect(label);
                    const Rect under = rect(back);
                    const u32 lines = label->GetTextLineCount();
                    const float height =
                        (box.top - box.bottom) * label->textHeight *
                        (1.0f + static_cast<float>(lines > 0 ? lines - 1 : 0) * (1.0f + label->textLineSpacing));
                    // Centred on the label or from its top.
                    const float top = label->textAlignmentV == 0 ? 0.5f * (box.top + box.bottom + height) : box.top;
                    if (top > under.top + 1e-3f || top - height < under.bottom - 1e-3f) {
                        std::ostringstream line;
                        line << where << "the tip's " << lines << " lines run from " << top << " to " << top - height
                             << ", its background from " << under.top << " to " << under.bottom << "\n";
                        all += line.str();
                    }
                }
            }
        }
        EXPECT_TRUE(all.empty()) << all;
    }
}

// The offer of the day left open over a popup: the notification popup's
// promotion, placed where the menus (the top edge) and play (80 % of the
// height) put it and taking taps (it has a button), never covers the
// buttons a popup shows: a tap on the middle of each clicks it, whichever
// of the two was made last.
TEST_F(SampleScreensLayout, APopupsButtonsTakeTheirTapsOverTheOfferOfTheDay) {
    struct Popup {
        Screen screen;
        std::vector<const char*> shown;  // the parts the popup's model shows
    };
    const Popup popups[] = {
        {{"HUDPopupInGameTablet", "HUDPopupInGame", Place::kMenu}, {"Text", "ValidateButton"}},
        {{"HUDPopupMenuTablet", "HUDPopupMenu", Place::kMenu}, {"Confirm"}},
        {{"PopUpValidationLandscape", "ValidationPopup", Place::kTemplate}, {"Validation"}},
    };
    const Screen offer{"HUDNotificationTablet", "WaitPopup", Place::kTemplate};
    const Display& display = kDisplays[0];
    const float ratio = display.width / display.height;
    for (const Popup& popup : popups) {
        for (const bool offerLast : {false, true}) {
            for (const float y : {1.0f, 0.6f}) {
                SCOPED_TRACE(std::string(popup.screen.name) + (offerLast ? ", the offer made last" : "") +
                             ", the offer at " + std::to_string(y));
                HUDTree tree;
                tree.SetAspectRatio(ratio);
                ASSERT_TRUE(InstantiateScreen(offerLast ? popup.screen : offer, mDir.Path(), tree));
                ASSERT_TRUE(InstantiateScreen(offerLast ? offer : popup.screen, mDir.Path(), tree));
                // The promotion on screen, as NotificationPopupAI lays it out.
                HUDElement* box = tree.GetComponentByTag("WaitPopup.Container");
                HUDElement* promo = tree.GetComponentByTag("WaitPopup.Promos");
                ASSERT_TRUE(box != nullptr && promo != nullptr);
                box->position[0] = 0.0f;
                box->position[1] = y;
                box->SetSize(2.0f, 2.0f * (ratio < 1.6f ? 1.005f * ratio / 1.6f : 1.005f * 1.6f / ratio));
                box->SetOpacity(255);
                box->flags &= ~HUDElement::kFlagIgnoredByPointer;
                promo->flags |= HUDElement::kFlagVisible;
                // The popup open.
                const std::string prefix = std::string(popup.screen.prefix) + ".";
                HUDElement* root = tree.GetComponentByTag((prefix + "Container").c_str());
                ASSERT_NE(root, nullptr);
                root->flags = (root->flags | HUDElement::kFlagVisible) & ~HUDElement::kFlagIgnoredByPointer;
                for (const char* part : popup.shown) {
                    HUDElement* c = tree.GetComponentByTag((prefix + part).c_str());
                    ASSERT_NE(c, nullptr) << part;
                    c->flags |= HUDElement::kFlagVisible;
                }
                int buttons = 0;
                for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
                    const HUDElement* c = tree.GetComponentAt(i);
                    const std::string tag = TagOf(tree, c);
                    if (c->GetType() != HUDElement::kTypeButton || tag.rfind(prefix, 0) != 0 || !Shown(c) ||
                        (c->flags & HUDElement::kFlagIgnoredByPointer) != 0) {
                        continue;
                    }
                    ++buttons;
                    const HUDElement* hit = tree.GetComponentAtPoint(
                        c->GetScreenPosition(Vector2{0.0f, 0.0f}, tree.GetInverseAspectRatio()));
                    EXPECT_EQ(hit, c) << "a tap on " << tag << " hits "
                                      << (hit != nullptr ? TagOf(tree, hit) : std::string("nothing"));
                }
                EXPECT_GT(buttons, 0);
                tree.Reset();
            }
        }
    }
}

// The checks on a small tree: a box added after a label and over it, a
// text three times too long for its box, a word cut across lines, a
// second line the renderer leaves out though it passes the box's bottom
// by 1% only, a word over a pill's round ends, a button over a label that
// leaves the pointer to it (the design) with one too short for its text,
// and taps on buttons' middles that land on another button, on nothing,
// on a label that takes the pointer and on a picture (reported unless
// listed as a cover by design); a text drawn from the top of its framed
// box, and a two-line caption in smaller type than its column's; a title
// on a panel's top edge and a second line on its bottom edge.
TEST_F(SampleScreensLayout, TheChecksReportACoveredTextAnOverflowingOneAndAMissedTap) {
    GFXFont* font = GetFont("DejaVuSans");
    ASSERT_NE(font, nullptr);
    {
        HUDTree tree;
        tree.SetAspectRatio(1024.0f / 600.0f);
        HUDElement* panel = tree.CreateComponent(HUDElement::kTypeContainer, "F.Container");
        panel->SetSize(2.0f, 2.0f);
        const auto add = [&](u8 kind, const char* tag, float x, float y, float w, float h, const char* text) {
            HUDElement* c = tree.CreateComponent(kind, tag);
            panel->AddChild(c);
            c->position[0] = x;
            c->position[1] = y;
            c->SetSize(w, h);
            c->backgroundColor = kind == HUDElement::kTypeLabel ? 0u : 0x303840FFu;
            c->SetFont(font);
            c->SetText(String(text));
            return c;
        };
        add(HUDElement::kTypeLabel, "F.Title", -0.5f, 0.5f, 0.6f, 0.2f, "Title");
        add(HUDElement::kTypeContainer, "F.Cover", -0.4f, 0.5f, 0.6f, 0.2f, "");
        add(HUDElement::kTypeButton, "F.Play", 0.5f, 0.5f, 0.6f, 0.2f, "");
        add(HUDElement::kTypeLabel, "F.PlayLabel", 0.5f, 0.5f, 0.6f, 0.2f, "Play")->flags |=
            HUDElement::kFlagIgnoredByPointer;
        add(HUDElement::kTypeLabel, "F.Tip", 0.0f, -0.5f, 0.3f, 0.1f, "Each mission saves your progress when it ends.");
        // A word too wide for its box goes on at the start of the next line;
        // two words that each fit break at the blank.
        add(HUDElement::kTypeLabel, "F.Exit", -0.6f, -0.5f, 0.12f, 0.4f, "Verlassen")->textHeight = 0.2f;
        add(HUDElement::kTypeLabel, "F.Menu", 0.6f, -0.2f, 0.2f, 0.4f, "Main menu")->textHeight = 0.2f;
        // Two lines of half the box's height with a little spacing: the
        // second one passes the box's bottom by 1% and is not drawn.
        HUDElement* summary = add(HUDElement::kTypeLabel, "F.Summary", 0.0f, -0.85f, 0.3f, 0.2f, "Try again now!");
        summary->textHeight = 0.5f;
        summary->textLineSpacing = 0.02f;
        // A word on a pill of its own size, well inside its straight part.
        HUDElement* pill = add(HUDElement::kTypeButton, "F.Pill", -0.5f, -0.1f, 0.5f, 0.1f, "");
        pill->shapeType = 1;
        HUDElement* word = add(HUDElement::kTypeLabel, "F.PillLabel", -0.5f, -0.1f, 0.5f, 0.1f, "Challenges");
        word->textHeight = 0.6f;
        word->flags |= HUDElement::kFlagIgnoredByPointer;
        std::vector<std::string> faults;
        LayoutFaults(tree, 2, &faults);
        std::string all;
        for (const std::string& fault : faults) {
            all += fault + "\n";
        }
        ASSERT_EQ(faults.size(), 4u) << all;
        EXPECT_EQ(faults[0].find("F.Title ('Title') is covered by F.Cover"), 0u) << all;
        EXPECT_EQ(faults[1].find("F.Tip: draws "), 0u) << all;
        EXPECT_EQ(faults[2], "F.Exit: cuts a word across lines ('Verlassen')") << all;
        EXPECT_EQ(faults[3], "F.Summary: draws 1 of its 2 lines, text height 0.5 ('Try again now!')") << all;
        EXPECT_GT(tree.GetComponentByTag("F.Menu")->GetTextLineCount(), 1u);

        // The pill narrowed until the word spans 97% of it: the word's ends
        // lie on the pill's round ends.
        const Rect r = ScreenRect(word, tree.GetInverseAspectRatio());
        const float share = WrapText(word, (r.right - r.left) / (r.top - r.bottom) * tree.GetAspectRatio()).widest;
        ASSERT_GT(share, 0.2f);
        ASSERT_LT(share, 0.9f);
        pill->SetSize(0.5f * share / 0.97f, 0.1f);
        word->SetSize(0.5f * share / 0.97f, 0.1f);
        EXPECT_EQ(word->GetTextLineCount(), 1u);
        faults.clear();
        LayoutFaults(tree, 2, &faults);
        all.clear();
        for (const std::string& fault : faults) {
            all += fault + "\n";
        }
        ASSERT_EQ(faults.size(), 5u) << all;
        EXPECT_EQ(faults[4].find("F.PillLabel: a line 97% of the box runs over the round corners of F.Pill "
                                 "('Challenges')"),
                  0u)
            << all;

        // Taps: Play's middle clicks Play (its label leaves the pointer to
        // it); a later button over a button's middle, or a button that the
        // pointer does not reach where it is drawn, is reported.
        faults.clear();
        TapFaults(tree, {}, &faults);
        EXPECT_EQ(faults, std::vector<std::string>{});
        add(HUDElement::kTypeButton, "F.Over", 0.5f, 0.5f, 0.2f, 0.1f, "");
        HUDElement* shop = add(HUDElement::kTypeButton, "F.Shop", 0.5f, -0.5f, 0.3f, 0.2f, "");
        // A label and a picture that take the pointer over two buttons'
        // middles, the picture listed as a cover by design.
        add(HUDElement::kTypeButton, "F.Buy", -0.5f, 0.8f, 0.4f, 0.2f, "");
        add(HUDElement::kTypeLabel, "F.BuyLabel", -0.5f, 0.8f, 0.4f, 0.2f, "Buy");
        add(HUDElement::kTypeButton, "F.Sell", 0.5f, 0.8f, 0.4f, 0.2f, "");
        add(HUDElement::kTypeContainer, "F.SellBadge", 0.5f, 0.8f, 0.1f, 0.1f, "");
        const std::vector<Cover> covers = {{"F.Sell", "F.SellBadge", "the sale badge takes the tap to its own page"}};
        faults.clear();
        tree.SetAspectRatio(600.0f / 1024.0f);
        shop->position[0] = 4.0f;
        TapFaults(tree, covers, &faults);
        all.clear();
        for (const std::string& fault : faults) {
            all += fault + "\n";
        }
        ASSERT_EQ(faults.size(), 3u) << all;
        EXPECT_EQ(faults[0], "a tap on the middle of F.Play hits F.Over") << all;
        EXPECT_EQ(faults[1], "a tap on the middle of F.Shop hits nothing") << all;
        EXPECT_EQ(faults[2], "a tap on the middle of F.Buy hits the label F.BuyLabel over it") << all;
        // Not listed, the badge is reported too.
        faults.clear();
        TapFaults(tree, {}, &faults);
        ASSERT_EQ(faults.size(), 4u);
        EXPECT_EQ(faults[3], "a tap on the middle of F.Sell hits the picture F.SellBadge over it");
    }
    // A text drawn from the top of a framed box, and a caption of two lines
    // in smaller type than the one-line caption above it; then the text
    // centred in its frame and the two lines in the caption's type.
    {
        HUDTree tree;
        tree.SetAspectRatio(1024.0f / 600.0f);
        HUDElement* panel = tree.CreateComponent(HUDElement::kTypeContainer, "G.Container");
        panel->SetSize(2.0f, 2.0f);
        panel->backgroundColor = 0;
        panel->borderColor = 0;
        const auto add = [&](u8 kind, const char* tag, float y, float h, float textHeight, const char* text) {
            HUDElement* c = tree.CreateComponent(kind, tag);
            panel->AddChild(c);
            c->position[1] = y;
            c->SetSize(kind == HUDElement::kTypeLabel ? 0.5f : 1.0f, h);
            c->backgroundColor = kind == HUDElement::kTypeLabel ? 0u : 0x303840FFu;
            c->borderColor = kind == HUDElement::kTypeLabel ? 0u : 0x808080FFu;
            c->SetFont(font);
            c->SetText(String(text));
            c->textHeight = textHeight;
            c->textAlignmentH = 1;
            c->textAlignmentV = 1;
            return c;
        };
        add(HUDElement::kTypeContainer, "G.Frame", 0.6f, 0.3f, 0.5f, "");
        HUDElement* high = add(HUDElement::kTypeLabel, "G.High", 0.6f, 0.3f, 0.5f, "New!");
        // Apart from the captions' column.
        tree.GetComponentByTag("G.Frame")->position[0] = 0.5f;
        high->position[0] = 0.5f;
        add(HUDElement::kTypeLabel, "G.Music", -0.2f, 0.12f, 0.5f, "Music")->textAlignmentV = 0;
        HUDElement* quality = add(HUDElement::kTypeLabel, "G.Quality", -0.5f, 0.16f, 0.35f, "Quality\nLow");
        quality->textAlignmentV = 0;
        std::vector<std::string> faults;
        LayoutFaults(tree, 2, &faults);
        std::string all;
        for (const std::string& fault : faults) {
            all += fault + "\n";
        }
        ASSERT_EQ(faults.size(), 3u) << all;
        EXPECT_EQ(faults[0], "G.High: its lines stand on the top edge of G.Frame ('New!')") << all;
        EXPECT_EQ(faults[1], "G.High: its first line touches the top edge of G.Frame ('New!')") << all;
        EXPECT_EQ(faults[2].find("G.Quality: its 2 lines are set smaller than G.Music's"), 0u) << all;
        high->textAlignmentV = 0;
        quality->SetSize(0.5f, 0.28f);
        quality->textHeight = 0.215f;
        faults.clear();
        LayoutFaults(tree, 2, &faults);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
    // A centred title over a panel: the panel's top edge through its
    // line, then along its foot (the ink's lowest stroke on the edge),
    // then a tenth of a line below it; the same for a row's bottom edge
    // under the second line of a text.
    {
        HUDTree tree;
        tree.SetAspectRatio(1024.0f / 600.0f);
        HUDElement* screen = tree.CreateComponent(HUDElement::kTypeContainer, "H.Container");
        screen->SetSize(2.0f, 2.0f);
        screen->backgroundColor = 0;
        screen->borderColor = 0;
        HUDElement* panel = tree.CreateComponent(HUDElement::kTypeContainer, "H.Panel");
        screen->AddChild(panel);
        panel->SetSize(1.6f, 0.8f);
        panel->backgroundColor = 0x26344AFFu;
        panel->borderColor = 0;
        HUDElement* title = tree.CreateComponent(HUDElement::kTypeLabel, "H.Title");
        screen->AddChild(title);
        title->position[1] = 0.5f;
        title->SetSize(1.2f, 0.12f);
        title->backgroundColor = 0;
        title->borderColor = 0;
        title->SetFont(font);
        title->SetText(String("Statistics"));
        title->textHeight = 0.7f;
        const hud_text_fit::DrawnText drawn = hud_text_fit::DrawnTextOf(tree, title);
        ASSERT_LT(drawn.inkBottom, drawn.inkTop);
        const float line = title->textHeight * 0.12f;
        const auto faultsWithThePanelTopAt = [&](float top) {
            panel->position[1] = top - 0.4f;
            std::vector<std::string> faults;
            LayoutFaults(tree, 2, &faults);
            return faults;
        };
        const std::vector<std::string> standing = {
            "H.Title: its lines stand on the top edge of H.Panel ('Statistics')"};
        EXPECT_EQ(faultsWithThePanelTopAt(0.5f * (drawn.inkBottom + drawn.inkTop)), standing);
        EXPECT_EQ(faultsWithThePanelTopAt(drawn.inkBottom), standing);
        EXPECT_EQ(faultsWithThePanelTopAt(drawn.inkBottom - 0.1f * line), std::vector<std::string>{});
        // Two lines low on the panel: the panel's bottom edge through the
        // second one (a third of its height above its foot), then the
        // lines in the panel's middle.
        panel->position[1] = 0.0f;
        title->SetText(String("Statistics\nStatistics"));
        title->SetSize(1.2f, 0.24f);
        title->textHeight = 0.4f;
        title->position[1] = 0.0f;
        const float foot = hud_text_fit::DrawnTextOf(tree, title).inkBottom;
        title->position[1] = -0.4f - foot - 0.3f * title->textHeight * 0.24f;
        std::vector<std::string> faults;
        LayoutFaults(tree, 2, &faults);
        EXPECT_EQ(faults, std::vector<std::string>{"H.Title: its lines stand on the bottom edge of H.Panel "
                                                   "('Statistics\nStatistics')"});
        title->position[1] = 0.0f;
        faults.clear();
        LayoutFaults(tree, 2, &faults);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
    font->Release();
}

// The ratio bands as the HUD manager makes them (HUDManagerAI's ratio
// bands: on a display narrower than the menus' 1.6 the horizontal
// template, its container the full width and ratio x 1.25 / 1.6 of the
// height; on a wider one the vertical template, 32/15 / ratio of the width
// and the full height): their strips start under the menu's rim and reach
// the screen's edges, along the whole other side, on every display.
TEST_F(SampleScreensLayout, TheRatioBandsCoverTheScreenBeyondTheMenus) {
    const Display displays[] = {{"600x1024", 600, 1024}, {"768x1024", 768, 1024}, {"1024x768", 1024, 768},
                                {"1024x600", 1024, 600}, {"1280x720", 1280, 720}, {"2340x1080", 2340, 1080}};
    for (const Display& display : displays) {
        const float ratio = display.width / display.height;
        const bool narrow = ratio < 1.6f;
        // The menu's half extent across the bands, in screen halves.
        const float menu = narrow ? ratio * 1.005f / 1.6f : 1.6f * 1.005f / ratio;
        for (const char* name :
             narrow ? std::vector<const char*>{"HUDBandsHorizontalTablet", "HUDBandsHorizontalTabletBlack"}
                    : std::vector<const char*>{"HUDBandsVerticalTablet", "HUDBandsVerticalTabletBlack"}) {
            SCOPED_TRACE(std::string(display.name) + " " + name);
            HUDTree tree;
            ASSERT_TRUE(InstantiateScreen(Screen{name, "HUDBands1", Place::kTemplate}, mDir.Path(), tree));
            tree.SetAspectRatio(ratio);
            HUDElement* container = tree.GetComponentByTag("HUDBands1.Container");
            ASSERT_NE(container, nullptr);
            if (narrow) {
                container->SetSize(2.0f, 2.0f * ratio * 1.25f / 1.6f);
            } else {
                container->SetSize(2.0f * (32.0f / 15.0f) / ratio, 2.0f);
            }
            const float inverse = tree.GetInverseAspectRatio();
            bool low = false;
            bool high = false;
            for (const char* strip : {"HUDBands1.Strip1", "HUDBands1.Strip2"}) {
                const HUDElement* c = tree.GetComponentByTag(strip);
                ASSERT_NE(c, nullptr) << strip;
                const Vector2 a = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverse);
                const Vector2 b = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverse);
                // Along the bands' axis and across it.
                const float from = narrow ? std::min(a.y, b.y) : std::min(a.x, b.x);
                const float to = narrow ? std::max(a.y, b.y) : std::max(a.x, b.x);
                const float acrossFrom = narrow ? std::min(a.x, b.x) : std::min(a.y, b.y);
                const float acrossTo = narrow ? std::max(a.x, b.x) : std::max(a.y, b.y);
                EXPECT_LE(acrossFrom, -0.999f) << strip;
                EXPECT_GE(acrossTo, 0.999f) << strip;
                if (to > 0.0f) {
                    high = true;
                    EXPECT_LE(from, menu) << strip << ": a gap between the menu and the band";
                    EXPECT_GE(to, 1.0f) << strip << ": short of the screen's edge";
                } else {
                    low = true;
                    EXPECT_GE(to, -menu) << strip << ": a gap between the menu and the band";
                    EXPECT_LE(from, -1.0f) << strip << ": short of the screen's edge";
                }
            }
            EXPECT_TRUE(low && high);
        }
    }
}

// The results after a game's end and the pause menu over the HUD of play,
// as the game's HUD tree holds them: the ratio bands made when the menus
// start (HUDManagerAI's onStart) or made again later (onUpdateRatioBands,
// after every other instance), the in-game HUDs placed by the in-game
// manager, then the menu, sized to the 1.6 band, with the bands shown (the
// pause and the game's end show them). Every part of the HUD of play that
// draws (shown, opacity above 0) inside the screen and outside the menu's
// band lies under a shown band strip drawn after it, in the tree's drawing
// order (the root list by z-order, each component before what it holds),
// and a tap on the middle of each of the menu's buttons reaches it. With
// the bands and the menu hidden again (play resumed, or a restarted level)
// the HUD of play shows whole (on a display narrower than the band its top
// and bottom parts are drawn outside it) and its buttons take their taps,
// over the touch echoes' full-screen group.
TEST_F(SampleScreensLayout, TheResultsCoverTheGameOutsideTheMenusBand) {
    const std::map<std::string, std::string> texts = LanguageTexts("TextData_eng.xml");
    const Display displays[] = {
        {"1024x600", 1024, 600}, {"1024x768", 1024, 768}, {"768x1024", 768, 1024}, {"1080x1920", 1080, 1920}};
    const Screen menus[] = {{"HUDMenuGOSingleTablet", "HUDMenuGOSingle", Place::kMenu},
                            {"HUDMenuPauseTablet", "HUDMenuPause", Place::kMenu}};
    std::vector<const Screen*> inGame;
    for (const Screen& screen : kScreens) {
        if (screen.place == Place::kInGame || screen.place == Place::kUnplaced || screen.place == Place::kChange) {
            inGame.push_back(&screen);
        }
    }
    ASSERT_GE(inGame.size(), 5u);
    std::string all;
    for (const Display& display : displays) {
        const float ratio = display.width / display.height;
        const bool narrow = ratio < 1.6f;
        for (const Screen& menu : menus) {
            for (const bool bandsMadeLast : {false, true}) {
                for (const bool bandsShown : {true, false}) {
                    const std::string where = std::string(display.name) + " " + menu.name +
                                              (bandsMadeLast ? ", the bands made last" : "") +
                                              (bandsShown ? "" : ", the bands hidden") + ": ";
                    HUDTree tree;
                    tree.SetAspectRatio(ratio);
                    const auto makeBands = [&] {
                        for (const char* prefix : {"HUDBands1", "HUDBands2"}) {
                            const Screen band{narrow ? "HUDBandsHorizontalTablet" : "HUDBandsVerticalTablet", prefix,
                                              Place::kTemplate};
                            ASSERT_TRUE(InstantiateScreen(band, mDir.Path(), tree));
                            HUDElement* c = tree.GetComponentByTag((std::string(prefix) + ".Container").c_str());
                            ASSERT_NE(c, nullptr);
                            // HUDManagerAI::updateRatioBands' sizes.
                            if (narrow) {
                                c->SetSize(2.0f, 2.0f * ratio * 1.25f / 1.6f);
                            } else {
                                c->SetSize(2.0f * (32.0f / 15.0f) / ratio, 2.0f);
                            }
                            c->flags = bandsShown ? (c->flags | HUDElement::kFlagVisible)
                                                  : (c->flags & ~HUDElement::kFlagVisible);
                        }
                    };
                    // The touch echoes' group, made when play first starts.
                    ASSERT_TRUE(
                        InstantiateScreen(Screen{"HUDTabletCursor", "TouchFX", Place::kTemplate}, mDir.Path(), tree));
                    if (!bandsMadeLast) {
                        makeBands();
                    }
                    for (const Screen* screen : inGame) {
                        ASSERT_TRUE(InstantiateScreen(*screen, mDir.Path(), tree));
                        PrepareScreen(*screen, display, texts, tree);
                    }
                    ASSERT_TRUE(InstantiateScreen(menu, mDir.Path(), tree));
                    PrepareScreen(menu, display, texts, tree);
                    if (bandsMadeLast) {
                        makeBands();
                    }
                    if (HasFatalFailure()) {
                        return;
                    }
                    // Play resumed: the menu hidden with the bands.
                    HUDElement* menuRoot = tree.GetComponentByTag((std::string(menu.prefix) + ".Container").c_str());
                    ASSERT_NE(menuRoot, nullptr);
                    if (!bandsShown) {
                        menuRoot->flags &= ~HUDElement::kFlagVisible;
                    }
                    const float inverse = tree.GetInverseAspectRatio();
                    const std::string menuPrefix = std::string(menu.prefix) + ".";
                    const Rect band = ScreenRect(tree.GetComponentByTag((menuPrefix + "Container").c_str()), inverse);
                    // The drawing order.
                    std::vector<const HUDElement*> order;
                    const std::function<void(const HUDElement*)> visit = [&](const HUDElement* c) {
                        order.push_back(c);
                        for (u32 i = 0; i < c->GetChildCount(); ++i) {
                            visit(c->GetChildAt(i));
                        }
                    };
                    for (u32 i = 0; i < tree.GetRootComponentCount(); ++i) {
                        visit(tree.GetRootComponentAt(i));
                    }
                    const auto inGamePart = [&](const std::string& tag) {
                        return std::any_of(inGame.begin(), inGame.end(), [&](const Screen* s) {
                            return tag.rfind(std::string(s->prefix) + ".", 0) == 0;
                        });
                    };
                    // At least half a pixel across, in screen units.
                    const float px = 1.0f / std::max(display.width, display.height);
                    u32 outside = 0;
                    for (size_t k = 0; k < order.size(); ++k) {
                        const HUDElement* c = order[k];
                        const std::string tag = TagOf(tree, c);
                        if (!inGamePart(tag) || !Shown(c) || !Draws(c)) {
                            continue;
                        }
                        const Rect r = Intersect(ScreenRect(c, inverse), Rect{-1.0f, -1.0f, 1.0f, 1.0f});
                        // The parts of it outside the band, across the bands'
                        // axis.
                        std::vector<Rect> pieces;
                        if (narrow) {
                            pieces = {{r.left, std::max(r.bottom, band.top), r.right, r.top},
                                      {r.left, r.bottom, r.right, std::min(r.top, band.bottom)}};
                        } else {
                            pieces = {{r.left, r.bottom, std::min(r.right, band.left), r.top},
                                      {std::max(r.left, band.right), r.bottom, r.right, r.top}};
                        }
                        for (const Rect& piece : pieces) {
                            if (piece.right - piece.left < px || piece.top - piece.bottom < px) {
                                continue;
                            }
                            ++outside;
                            bool covered = false;
                            for (size_t later = k + 1; later < order.size() && !covered; ++later) {
                                const HUDElement* s = order[later];
                                const std::string stripTag = TagOf(tree, s);
                                if (stripTag.rfind("HUDBands", 0) != 0 || !Shown(s) || !Draws(s)) {
                                    continue;
                                }
                                const Rect over = ScreenRect(s, inverse);
                                covered = over.left <= piece.left + 1e-4f && over.right >= piece.right - 1e-4f &&
                                          over.bottom <= piece.bottom + 1e-4f && over.top >= piece.top - 1e-4f;
                            }
                            if (!covered && bandsShown) {
                                std::ostringstream line;
                                line << where << tag << " draws outside the band, from " << piece.left << " "
                                     << piece.bottom << " to " << piece.right << " " << piece.top << "\n";
                                all += line.str();
                            }
                        }
                    }
                    if (!bandsShown && narrow && outside == 0) {
                        all += where + "no part of the HUD of play drawn outside the band\n";
                    }
                    // The menu's buttons take their taps; in play, those of
                    // the HUD of play.
                    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
                        const HUDElement* c = tree.GetComponentAt(i);
                        const std::string tag = TagOf(tree, c);
                        const std::string owner = tag.substr(0, tag.find('.') + 1);
                        if (c->GetType() != HUDElement::kTypeButton ||
                            !(bandsShown ? owner == menuPrefix : inGamePart(tag)) || !Shown(c) ||
                            ScreenRect(c, inverse).Area() < 1e-6f) {
                            continue;
                        }
                        bool pointer = true;
                        for (const HUDElement* p = c; p != nullptr; p = p->GetParent()) {
                            pointer &= (p->flags & HUDElement::kFlagIgnoredByPointer) == 0;
                        }
                        const HUDElement* hit =
                            tree.GetComponentAtPoint(c->GetScreenPosition(Vector2{0.0f, 0.0f}, inverse));
                        // (In play, a part of the HUD of play over another is
                        // the in-game layout's matter, not the layers'.)
                        const bool same = hit != nullptr && (bandsShown ? TagOf(tree, hit).rfind(owner, 0) == 0
                                                                        : inGamePart(TagOf(tree, hit)));
                        if (pointer && hit != c && !same) {
                            all += where + "a tap on " + tag + " hits " +
                                   (hit != nullptr ? TagOf(tree, hit) : std::string("nothing")) + "\n";
                        }
                    }
                    tree.Reset();
                }
            }
        }
    }
    EXPECT_TRUE(all.empty()) << all;
}

// Reference frames: the screens the sample run passes, drawn alone at
// 1024 x 600 through the HUD overlay on Mesa's software rasteriser, each
// against tests/ClientCore/Engine/references/screen-<template>.png within
// kChannelTolerance a channel on all but kPixelsOff of the pixels (another
// processor rasterises a little differently). KORVA_UPDATE_REFERENCES=1
// rewrites the references instead of comparing.
constexpr int kChannelTolerance = 24;
constexpr double kPixelsOff = 0.01;

class SampleScreensFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Dev(), 1024, 600));
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Dev();
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::string error;
        ASSERT_TRUE(sample_data::WriteFontAs({"Dalek_Stroke", "Basic_Comical_NC", "DejaVuSans"}, &error)) << error;
    }
    void TearDown() override {
        MEM_DELETE(renderer);
        Dev()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        Kernel::GetInstance()->SetRootFolder("");
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Dev() { return Kernel::GetInstance()->GetGraphicsDevice(); }

    bool Draw(HUDTree& tree, PNGImage* image) {
        for (u32 frame = 0; frame < 3; ++frame) {
            tree.Update(0.016f);
            if (!Dev()->BeginFrame(true, true, true) ||
                !Dev()->Clear(true, false, false, true, 0x000000FF, true, true, true, true)) {
                return false;
            }
            renderer->hud->QueueTree(&tree);
            const bool drawn = renderer->hud->Draw(true) && ReadWindow(Dev(), image);
            Dev()->EndFrame();
            Dev()->ResetRenderState();
            if (!drawn) {
                return false;
            }
        }
        return true;
    }

    Renderer* renderer = nullptr;
    TempDir mDir;
};

TEST_F(SampleScreensFrame, TheScreensOfTheSampleRunMatchTheirReferences) {
    const std::map<std::string, std::string> texts = LanguageTexts("TextData_eng.xml");
    for (const char* name : {"HUDMenuMainTablet", "HUDMenuMissionTablet1", "HUDMenuLoadingTablet1",
                             "HUDMenuPauseTablet", "HUDMenuGOSingleTablet"}) {
        const Screen* screen = nullptr;
        for (const Screen& s : kScreens) {
            screen = std::string(s.name) == name ? &s : screen;
        }
        ASSERT_NE(screen, nullptr) << name;
        HUDTree tree;
        ASSERT_TRUE(InstantiateScreen(*screen, mDir.Path(), tree)) << name;
        PrepareScreen(*screen, kDisplays[0], texts, tree);
        PNGImage image;
        ASSERT_TRUE(Draw(tree, &image)) << name;
        ASSERT_EQ(image.width, 1024u);
        ASSERT_EQ(image.height, 600u);
        const std::string reference = std::string("ClientCore/Engine/references/screen-") + name + ".png";
        std::string why;
        if (UpdatingReferences()) {
            EXPECT_TRUE(MatchReference(reference, image, &why)) << why;
        } else {
            PNGImage expected;
            ASSERT_TRUE(ReadPNGFile(ReferencePath(reference), &expected, &why)) << why;
            EXPECT_TRUE(CompareImages(expected, image, kChannelTolerance, kPixelsOff, &why)) << name << ": " << why;
        }
        tree.Reset();
    }
}

}  // namespace
