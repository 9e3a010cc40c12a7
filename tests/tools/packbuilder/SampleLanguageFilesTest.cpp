// The sample pack's language files, loaded through the plug-in's
// localised texts as the HUD manager loads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SamplePack.h"
#include "support/PluginEngineFixture.h"

namespace {

using TextsByKey = std::map<std::string, std::string>;

// The menu texts of a language.
TextsByKey Menu(const TextsByKey& texts) {
    // Copies just the entries whose id starts with "menu_" or "hint_", so a test can compare this
    // small group in full without listing the rest of the file.
    TextsByKey menu;
    for (const auto& [id, text] : texts) {
        // A reverse search limited to position 0 can match only at the start, so
        // "lbl_menu_main_title" is left out although it contains "menu_".
        if (id.rfind("menu_", 0) == 0 || id.rfind("hint_", 0) == 0) {
            menu[id] = text;
        }
    }
    return menu;
}

// The placeholders and markup of a text: its $...$ tokens, sorted.
std::vector<std::string> Tokens(const std::string& text) {
    // A token is two dollar signs with nothing but letters, digits or underscores between them;
    // "$$" counts too. Being static, the expression is built once and reused for every text.
    static const std::regex token(R"(\$[A-Za-z0-9_]*\$)");
    std::vector<std::string> tokens;
    // Matches don't overlap. "Press $Cross$ to choose$Next$Press it again" gives $Cross$ and
    // $Next$; the stretch between them can't match, since its closing dollar sign is already used
    // up and it contains spaces.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        tokens.push_back(it->str());
    }
    // Sorting lets a translation move its placeholders to suit its grammar. Repeats are kept, so
    // using a token twice where English has it once still shows as a difference.
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsUTF8(const std::string& text) {
    // The step depends on the length of each sequence, so the loop header has no increment and
    // each path either advances i or returns.
    for (size_t i = 0; i < text.size();) {
        // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and
        // pass the ASCII test below.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned int code = 0;
        unsigned int lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte gives the sequence length and the top bits of the code point. The
            // value in lowest is the smallest code point that needs this length, kept for the
            // overlong check after the loop.
            length = 2, code = c & 0x1F, lowest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, lowest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            // Lead bytes 0xF5 to 0xF7 also get in here; the upper limit below turns them away, as
            // 0xF5 alone already gives at least 0x140000.
            length = 4, code = c & 0x07, lowest = 0x10000;
        } else {
            // Reached by a continuation byte where a lead byte is due (0x80 to 0xBF) and by 0xF8
            // to 0xFF, which begin no valid sequence.
            return false;
        }
        // Has to come before the inner loop, which reads up to text[i + length - 1]. A text that
        // ends in a lone 0xC3 stops here.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            // Each following byte must have the form 10xxxxxx; this also catches a sequence cut
            // short by the next character.
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits. For "é", bytes C3 A9, the lead leaves 3, and 3
            // * 64 + 0x29 gives 233, which is U+00E9.
            code = (code << 6) | (next & 0x3F);
        }
        // These faults show only in the finished value. C0 AF decodes to 0x2F, below 0x80, so it
        // is overlong; ED A0 80 decodes to 0xD800, the first surrogate.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    // An empty text gets here as well and counts as well-formed, so callers that need some content
    // test for it separately.
    return true;
}

// Installs the plug-in in a test engine for each test. The localised texts are reached through
// static functions and so outlive a fixture; they are reset on both sides of a test so that no
// texts leak in or out.
class SampleLanguageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        pEngine::LocalizedTexts::ResetForTests();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
        // engine without the plug-in.
        ASSERT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    }
    // Runs while mEngine still exists, since members are destroyed only after TearDown.
    void TearDown() override { pEngine::LocalizedTexts::ResetForTests(); }

    PluginEngineFixture mEngine;
};

// Pins the exact set of ids. Both languages are loaded, a few texts are spot-checked, and a
// hand-kept list of ids is then compared with what each language holds. Adding a text to the pack
// therefore means adding its id here too.
TEST_F(SampleLanguageFiles, BothLanguagesLoadTheSameIds) {
    const sample_pack::PackFiles files = sample_pack::LanguageFiles();
    // One file for each suffix. The order matters as well, since the next two lines expect English
    // first and French second.
    ASSERT_EQ(files.size(), std::size(sample_pack::kLanguageSuffixes));
    EXPECT_EQ(files[0].first, "Resources/XML/TextData_eng.xml");
    EXPECT_EQ(files[1].first, "Resources/XML/TextData_fre.xml");
    ScriptTestHost& host = mEngine.Host();
    for (const auto& [path, bytes] : files) {
        // Cuts the folder and then the four characters of ".xml": "Resources/XML/TextData_eng.xml"
        // becomes "TextData_eng", the name the resource is registered under.
        const std::string name = path.substr(std::string("Resources/XML/").size());
        host.AddXMLResource(name.substr(0, name.size() - 4), std::string(bytes.begin(), bytes.end()));
    }

    ScriptTestHost::Scope scope(host);
    const OVXX::AIVariable document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    const OVXX::AIVariable prefix = host.S(sample_pack::kLanguageFilePrefix);
    // The file is picked by prefix and suffix, which together have to give a name registered
    // above.
    ASSERT_TRUE(pEngine::LocalizedTexts::LoadLocalizationFile(prefix, host.S("eng"), document));
    // Kept as a map of its own, so loading French below leaves these English texts untouched.
    const TextsByKey english = pEngine::LocalizedTexts::GetTexts();
    EXPECT_EQ(Menu(english), (TextsByKey{{"hint_start", "Touch \"Play\" to start"},
                                         {"menu_options", "Options"},
                                         {"menu_play", "Play"},
                                         {"menu_quit", "Quit"}}));
    // Ids outside the menu group are checked one by one. A missing id makes at() throw, which
    // GoogleTest reports as a failure of this test.
    EXPECT_EQ(english.at("23_tip_01"), "Slide two fingers across the screen to cast an arcane's second power.");
    EXPECT_EQ(english.at("touch_tip_07"), "Priests heal the workers around them: strike them first.");

    ASSERT_TRUE(pEngine::LocalizedTexts::LoadLocalizationFile(prefix, host.S("fre"), document));
    const TextsByKey french = pEngine::LocalizedTexts::GetTexts();
    EXPECT_EQ(Menu(french), (TextsByKey{{"hint_start", "Touchez \"Jouer\" pour commencer"},
                                        {"menu_options", "Options"},
                                        {"menu_play", "Jouer"},
                                        {"menu_quit", "Quitter"}}));
    // Accented letters are compared byte by byte, so this source and the pack file need the same
    // encoding.
    EXPECT_EQ(french.at("23_tip_01"), "Glissez deux doigts sur l'écran pour lancer le deuxième pouvoir d'un arcane.");

    // The loading tips, the save description, the save popups and the start
    // menu's texts, in both languages and nothing else.
    std::vector<std::string> ids = {"hint_start",
                                    "menu_options",
                                    "menu_play",
                                    "menu_quit",
                                    "lbl_save_description_ps3",
                                    "lbl_save_description_xbox"};
    // the in-game tips
    for (const char* tip : {"tip_ingame_welcome", "tip_ingame_use_power", "tip_minigame_boat"}) {
        // The order in which ids are added doesn't matter, because the list is sorted before it is
        // compared. Adding one twice does matter: the loaded ids come from a map and are unique,
        // so a repeat here would fail the test.
        ids.push_back(tip);
    }
    for (int tip = 1; tip <= 5; ++tip) {
        // Gives 23_tip_01 to 23_tip_05; the fixed zero is enough while the count stays below ten.
        ids.push_back("23_tip_0" + std::to_string(tip));
    }
    // The tablet loading screen's tips.
    for (int tip = 1; tip <= 12; ++tip) {
        // Pads to two digits: 9 gives touch_tip_09 and 10 gives touch_tip_10.
        ids.push_back((tip < 10 ? "touch_tip_0" : "touch_tip_") + std::to_string(tip));
    }
    for (const char* popup :
         {"not_owner_save", "not_signed_in_save", "nostoragechosen_xbox", "nostorageanymore", "nostorage_xbox",
          "noSpace_ps3", "nospace_xbox", "existingsave", "norights_save", "unknownerror_save"}) {
        // The first one becomes popup_user_warning_not_owner_save, a different id from the
        // popup_user_warning_not_owner listed further down.
        ids.push_back(std::string("popup_user_warning_") + popup);
    }
    // The start menu's and the crash check's texts.
    for (const char* id : {"lbl_quality_change_after_crash",
                           "lbl_select_start_any_hand",
                           "popup_user_recognized",
                           "popup_user_unrecognized",
                           "popup_user_warning_corrupted_xbox",
                           "popup_user_warning_guest_xbox",
                           "popup_user_warning_not_owner",
                           "popup_user_warning_unknownerror_xbox",
                           "popup_kinect_identifying",
                           "popup_kinect_quality_clipped_bottom",
                           "popup_kinect_quality_clipped_left",
                           "popup_kinect_quality_clipped_right",
                           "popup_kinect_quality_clipped_top",
                           "popup_kinect_quality_close",
                           "popup_kinect_quality_face_detect_failure",
                           "popup_kinect_quality_far_away",
                           "popup_kinect_quality_not_upright",
                           "popup_kinect_quality_occluded_body",
                           "popup_kinect_quality_occluded_face",
                           "popup_kinect_quality_too_bright"}) {
        ids.push_back(id);
    }
    // The popups' texts.
    for (const char* id : {"lbl_confirm_info", "lbl_confirm_ok", "lbl_confirm_quit", "lbl_confirm_title",
                           "lbl_rate_this_app", "lbl_rate_this_app_nostore"}) {
        ids.push_back(id);
    }
    // The in-game text popup's validate button and the victory and defeat
    // titles.
    for (const char* id : {"btn_ok", "title_won", "title_lost"}) {
        ids.push_back(id);
    }
    // The menu screen's texts.
    const std::vector<std::string> menu = {"lbl_campaign",        "lbl_hint_hover",       "lbl_hint_validate",
                                           "lbl_hint_validate_ps3", "lbl_hint_validate_xbox", "lbl_left_hand",
                                           "lbl_menu_main_title",   "lbl_play",             "lbl_right_hand",
                                           "lbl_shop"};
    ids.insert(ids.end(), menu.begin(), menu.end());
    // The score keeper's mention titles.
    for (const char* id : {"MENTION_0", "MENTION_1", "MENTION_2", "MENTION_3"}) {
        ids.push_back(id);
    }
    // The main menu's arcane screen, second player and campaign missions.
    for (const char* id :
         {"lbl_arcane_select", "lbl_second_player_xbox", "lbl_second_player_ps3", "lbl_second_player_login_prompt",
          "popup_input_2playerneeded", "popup_input_2playerneeded_xbox", "popup_input_2playerneeded_ps3",
          "mission01_name", "mission01_objective", "mission01_description", "mission02_name", "mission02_objective",
          "mission02_description"}) {
        ids.push_back(id);
    }
    // The results screen.
    for (const char* id : {"lbl_victory",
                           "lbl_defeat",
                           "lbl_draw",
                           "lbl_tower_built",
                           "lbl_endless_lost",
                           "lbl_coop_lost",
                           "lbl_campaign_lost",
                           "lbl_campaign_over",
                           "lbl_content_unlocked",
                           "btn_main_menu",
                           "lbl_continue",
                           "btn_launch_easy",
                           "btn_launch_hard",
                           "lbl_player1",
                           "lbl_player2",
                           "lbl_time",
                           "lbl_score",
                           "lbl_workers_killed",
                           "lbl_priests_killed",
                           "lbl_siegetowers_killed",
                           "lbl_boats_killed",
                           "lbl_faith_victory",
                           "lbl_faith_total",
                           "mission01_victory",
                           "mission02_victory",
                           "MINIGAME_BOAT_OFFER",
                           "MINIGAME_BOAT_RESULT_NONE",
                           "MINIGAME_BOAT_RESULT_A",
                           "MINIGAME_BOAT_RESULT_B",
                           "MINIGAME_BOAT_RESULT_C"}) {
        ids.push_back(id);
    }
    // The pause menu's resume button.
    ids.push_back("btn_resume");
    // Two ids for each arcane, eight in all. The third power's ids are added in the later arcane
    // loop and must not be repeated here.
    for (const char* arcane : {"Fire", "Water", "Earth", "Air"}) {
        ids.push_back(std::string("lbl_") + arcane + "_pwr1");
        ids.push_back(std::string("lbl_") + arcane + "_pwr2");
    }
    // The consumable carousel and the tablet arcane panel.
    ids.push_back("lbl_consumable_help_title");
    // Four ids for each arcane. For "Fire" they are btn_Fire, lbl_Fire_pwr3 and, in lower case,
    // lbl_shop_fire_desc, with only the last one needing the lowered copy.
    for (const char* arcane : {"Fire", "Water", "Earth", "Air"}) {
        ids.push_back(std::string("btn_") + arcane);
        ids.push_back(std::string("lbl_") + arcane + "_pwr3");
        std::string lower = arcane;
        // The parameter is an unsigned char because tolower is undefined for negative values other
        // than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        ids.push_back("lbl_shop_" + lower + "_desc");
    }
    // The main menu's campaign chapters and endless towers.
    for (int n = 1; n <= 5; ++n) {
        // Chapter tags, campaign titles and endless missions stop at 3, while the dlc1
        // descriptions run to 5. That makes 3 * 3 + 5 = 14 ids.
        if (n <= 3) {
            ids.push_back("lbl_ChapterTag0" + std::to_string(n));
            ids.push_back("lbl_TitleCampaign0" + std::to_string(n));
            ids.push_back("lbl_endless_mission" + std::to_string(n) + "_description");
        }
        ids.push_back("lbl_dlc1_mission" + std::to_string(n) + "_description");
    }
    // The input devices' popups, the motion sensors' feedback and the demo's
    // fake loading texts.
    for (const char* id : {"popup_input_reconnect_pad", "popup_input_error_kinect_disconnect", "lbl_pseye_disconnected",
                           "lbl_calibrate_ps_move", "lbl_calibrating_ps_move", "lbl_calibration_failed_ps_move",
                           "lbl_sphere_not_visible", "popup_warning_input_device_changed", "popup_kinect_player_lost",
                           "lbl_demo_fake_loading_1", "lbl_demo_fake_loading_2", "lbl_demo_fake_loading_3",
                           "lbl_demo_fake_loading_final"}) {
        ids.push_back(id);
    }
    // The shop family's continue and redirection popups, the daily gift's
    // last day, the popup buttons' labels.
    for (const char* id :
         {"lbl_continue_title", "lbl_continue_subtitle", "lbl_continue_description", "lbl_redirection_premium_title",
          "lbl_redirection_premium_subtitle", "lbl_redirection_premium_description", "lbl_redirection_buy_title",
          "lbl_redirection_buy_description", "lbl_dailygift_lastday", "lbl_dailygift_chance", "btn_popup_use",
          "btn_popup_leave", "btn_popup_endlessdefeatshop", "btn_popup_restart", "btn_popup_unlockallupgrade",
          "btn_upgrade",
          "btn_popup_unlockallnumber", "btn_popup_unlockalllock"}) {
        ids.push_back(id);
    }
    // The main menu's popups (and the pause screen's restart question), help
    // texts and launch labels.
    for (const char* id : {"lbl_confirm_quit_game", "lbl_confirm_main_menu", "lbl_confirm_restart", "lbl_multikinect",
                           "lbl_mission_help", "lbl_mission_help_title", "lbl_survival_help", "lbl_survival_help_title",
                           "lbl_arcane_help", "lbl_arcane_help_title", "lbl_arcanes_not_chosen", "btn_launch"}) {
        ids.push_back(id);
    }
    // The help and options menu: its buttons, the settings screen's
    // switches and quality titles, the statistics' captions, the controls'
    // tabs and the how-to-play topics and details.
    for (const char* id : {"btn_on",
                           "btn_off",
                           "btn_back",
                           "lbl_settings",
                           "lbl_controls",
                           "lbl_how_to_play",
                           "lbl_statistics",
                           "lbl_credits",
                           "lbl_help",
                           "lbl_handedness",
                           "lbl_vibration",
                           "lbl_music",
                           "lbl_effects",
                           "lbl_in_game_tips",
                           "lbl_3DOnOff",
                           "lbl_vibrations",
                           "lbl_notifications_button",
                           "lbl_android_quality_title",
                           "lbl_quality_low",
                           "lbl_quality_medium",
                           "lbl_quality_high",
                           "lbl_stats_best_score",
                           "lbl_stats_longest_game",
                           "lbl_stats_workers",
                           "lbl_stats_priests",
                           "lbl_stats_ships",
                           "lbl_stats_towers",
                           "lbl_controls_tab_01",
                           "lbl_controls_tab_02",
                           "lbl_controls_tab_03",
                           "lbl_controls_tablet_01",
                           "lbl_controls_tablet_02",
                           "lbl_controls_tablet_03"}) {
        ids.push_back(id);
    }
    for (const char* topic : {"objective", "fury", "spells"}) {
        // Each topic has a title and three details, so the three topics give 12 ids, from
        // lbl_objective and lbl_objective_detail1 to lbl_spells_detail3.
        ids.push_back(std::string("lbl_") + topic);
        for (const char* detail : {"1", "2", "3"}) {
            ids.push_back(std::string("lbl_") + topic + "_detail" + detail);
        }
    }
    // The passive and consumable item screens' help texts.
    for (const char* id : {"lbl_passive_help", "lbl_passive_help_title", "lbl_consumable_help"}) {
        ids.push_back(id);
    }
    // The main menu's endless, options and quit buttons, the endless tower
    // list's note and a locked chapter's panel.
    for (const char* id : {"lbl_endless", "lbl_options", "lbl_quit", "lbl_endless_no_tower", "lbl_chapter_locked_title",
                           "lbl_chapter_locked"}) {
        ids.push_back(id);
    }
    // The base tower list's note under its locked towers.
    ids.push_back("lbl_endless_other_towers");
    // The day's offer notifications and the shop's item and list names.
    for (const char* id : {"lbl_promo_title", "lbl_promo_description", "lbl_promo_button", "lbl_sale_title",
                           "lbl_sale_description", "item_bonus_score", "pack_bonus_score_1", "shop_consumables",
                           "shop_scrolls", "shop_boosts", "shop_passives", "btn_popup_buy", "btn_popup_shop"}) {
        ids.push_back(id);
    }
    // The shop's items and packs, its list names, popups, notifications and
    // free-money button.
    for (const char* id : {"shop_money", "item_scroll_fire", "item_scroll_fire_desc", "pack_scroll_fire",
                           "pack_scroll_fire_desc", "item_bonus_score_desc", "pack_bonus_score_1_desc",
                           "pack_bonus_score_3", "pack_bonus_score_3_desc", "pack_bonus_score_5",
                           "pack_bonus_score_5_desc", "item_consumable_continue", "item_consumable_continue_desc",
                           "pack_consumable_continue_1", "pack_consumable_continue_1_desc",
                           "pack_consumable_continue_3", "pack_consumable_continue_3_desc",
                           "pack_consumable_continue_5", "pack_consumable_continue_5_desc", "item_fire_regen",
                           "item_fire_regen_desc", "pack_fire_regen_1", "pack_fire_regen_1_desc", "pack_fire_regen_2",
                           "pack_fire_regen_2_desc", "pack_fire_regen_3", "pack_fire_regen_3_desc",
                           "item_water_regen", "item_water_regen_desc", "pack_water_regen_1", "pack_water_regen_1_desc",
                           "pack_water_regen_2", "pack_water_regen_2_desc", "pack_water_regen_3", "pack_water_regen_3_desc",
                           "item_earth_regen", "item_earth_regen_desc", "pack_earth_regen_1", "pack_earth_regen_1_desc",
                           "pack_earth_regen_2", "pack_earth_regen_2_desc", "pack_earth_regen_3", "pack_earth_regen_3_desc",
                           "item_air_regen", "item_air_regen_desc", "pack_air_regen_1", "pack_air_regen_1_desc",
                           "pack_air_regen_2", "pack_air_regen_2_desc", "pack_air_regen_3", "pack_air_regen_3_desc",
                           "item_arcane_earth", "item_arcane_earth_desc", "pack_arcane_earth",
                           "pack_arcane_earth_desc", "item_arcane_air", "item_arcane_air_desc", "pack_arcane_air",
                           "pack_arcane_air_desc", "item_korvas", "item_korvas_desc", "pack_korvas_1000",
                           "pack_korvas_1000_desc", "pack_korvas_1200", "pack_korvas_1200_desc", "pack_korvas_6000",
                           "pack_korvas_6000_desc", "lbl_peltoshop_loading",
                           "lbl_peltoshop_purchase_validation_title", "lbl_peltoshop_purchase_validation_desc",
                           "lbl_peltoshop_purchase_validation_button", "lbl_peltoshop_missing_money_title",
                           "lbl_peltoshop_missing_money_desc", "lbl_peltoshop_missing_money_premium_desc",
                           "lbl_peltoshop_undefined_error_title", "lbl_peltoshop_undefined_error_desc",
                           "lbl_peltoshop_current_stock", "lbl_peltoshop_current_level", "btn_peltoshop_ok",
                           "btn_peltoshop_back", "btn_peltoshop_exit", "lbl_app_store_purchase_in_progress",
                           "lbl_app_store_purchase_completed", "lbl_app_store_purchase_error", "lbl_free_korvas",
                           "lbl_free_korvas_description", "btn_yes", "btn_no", "lbl_challenge",
                           "lbl_challenge_none"}) {
        ids.push_back(id);
    }
    // The high-score screen and the main menu's button to it, the results'
    // new high score and its share button.
    for (const char* id :
         {"lbl_high_scores", "lbl_high_scores_offline", "lbl_leaderboards", "lbl_new_high_score", "btn_share"}) {
        ids.push_back(id);
    }
    // The achievements screen, the social service's user screen and the
    // main screen's sign-in button.
    for (const char* id : {"lbl_username", "lbl_email", "btn_edit", "lbl_facebook_connect_button",
                           "lbl_achievement_iron_ball", "lbl_achievement_meteors", "lbl_achievement_tsunami"}) {
        ids.push_back(id);
    }
    EXPECT_EQ(french.at("lbl_username"), "Nom d'utilisateur");
    // The placeholder is still in the text after loading; filling in the amount isn't part of the
    // load.
    EXPECT_EQ(english.at("lbl_redirection_buy_description"), "You need $MissingKorvas$ more Korvas.");
    EXPECT_EQ(english.at("lbl_peltoshop_missing_money_desc"), "You need $Money_Needed$ more Korvas.");
    EXPECT_EQ(french.at("btn_peltoshop_back"), "Retour");
    EXPECT_EQ(english.at("btn_peltoshop_exit"), "Exit");
    EXPECT_EQ(english.at("popup_input_reconnect_pad"), "Please reconnect controller $d$.");
    EXPECT_EQ(english.at("lbl_ChapterTag02"), "Chapter 2");
    EXPECT_EQ(english.at("lbl_Fire_pwr1"), "Fireball");
    EXPECT_EQ(english.at("MENTION_0"), "Worthy!");
    EXPECT_EQ(french.at("MENTION_3"), "Divin !");
    // $Next$ stands without spaces around it, and the text is expected with just that spacing.
    EXPECT_EQ(english.at("lbl_hint_validate_ps3"), "Press $Cross$ to choose$Next$Press it again to go on");
    EXPECT_EQ(english.at("lbl_hint_validate_xbox"), "Press $A$ to choose");

    // Both languages are held against the same list, so they also have the same ids as each other.
    for (const TextsByKey* texts : {&english, &french}) {
        std::vector<std::string> loaded;
        for (const auto& [id, text] : *texts) {
            loaded.push_back(id);
            // The id comparison below wouldn't notice an entry without a text, so that is checked
            // here.
            EXPECT_FALSE(text.empty()) << id;
        }
        // The map hands out its ids in ascending order, so the list has to be in that order too.
        // On the second pass it is already sorted and stays as it is.
        std::sort(ids.begin(), ids.end());
        // Equality of the two lists catches a missing id, an extra one and one listed twice.
        EXPECT_EQ(loaded, ids);
    }
}

// Texts that are names or numbers, alike in every language: the game's
// title, "3D", the currency with its amounts, and "OK".
const std::set<std::string> kNamesAndNumbers = {
    "lbl_menu_main_title", "lbl_3DOnOff",     "shop_money", "item_korvas",      "pack_korvas_1000",
    "pack_korvas_1200",    "pack_korvas_6000", "btn_ok",     "lbl_confirm_ok", "btn_peltoshop_ok",
};
// Words a language spells as English does.
const std::map<std::string, std::set<std::string>> kSpelledAsInEnglish = {
    {"fre",
     {"menu_options", "lbl_options", "pack_bonus_score_1", "lbl_Water_pwr2", "lbl_score", "btn_Air",
      "lbl_mission_help_title", "lbl_arcane_help_title", "lbl_vibration", "lbl_vibrations",
      "lbl_notifications_button", "lbl_controls_tab_02", "lbl_leaderboards", "lbl_faith_total"}},
    {"bre", {"lbl_faith_total", "lbl_achievement_tsunami"}},
    {"ita", {"pack_bonus_score_1", "lbl_Air_pwr2", "btn_no"}},
    {"spa", {"btn_no", "lbl_faith_total", "lbl_achievement_tsunami"}},
    {"ger", {"lbl_vibration"}},
};

// Every language the settings offer has its file in the pack, loaded as the
// plug-in loads it; each holds the English file's ids, in its own words,
// with the English text's placeholders.
TEST_F(SampleLanguageFiles, EveryLanguageHasEveryKey) {
    ScriptTestHost& host = mEngine.Host();
    // Collects resource names without folder or extension, such as "TextData_eng", for the
    // comparison with the offered languages at the end.
    std::set<std::string> written;
    for (const auto& [path, bytes] : sample_pack::LanguageFiles()) {
        // The plug-in reads the resource by name from the XML folder.
        ASSERT_EQ(path.rfind("Resources/XML/", 0), 0u) << path;
        // The length is tested first because size() - 4 would wrap around on a shorter path.
        ASSERT_TRUE(path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0) << path;
        const std::string name = path.substr(std::string("Resources/XML/").size());
        written.insert(name.substr(0, name.size() - 4));
        // All files are registered before the first load, so any language can then be loaded in
        // any order.
        host.AddXMLResource(name.substr(0, name.size() - 4), std::string(bytes.begin(), bytes.end()));
    }
    ScriptTestHost::Scope scope(host);
    const OVXX::AIVariable document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    const OVXX::AIVariable prefix = host.S(sample_pack::kLanguageFilePrefix);
    // Loads one language from a reset state and returns its texts, so nothing from the language
    // before can fill a gap in this one. It uses EXPECT because the ASSERT macros return without a
    // value, which a lambda that returns the texts can't do.
    const auto load = [&](const char* suffix) {
        pEngine::LocalizedTexts::ResetForTests();
        EXPECT_TRUE(pEngine::LocalizedTexts::LoadLocalizationFile(prefix, host.S(suffix), document)) << suffix;
        return pEngine::LocalizedTexts::GetTexts();
    };
    const TextsByKey english = load("eng");
    // With no English ids the loop over them would check nothing and pass, so an empty reference
    // ends the test.
    ASSERT_FALSE(english.empty());

    std::set<std::string> offered;
    // Goes by the table of languages on offer, not by the files. English meets itself here too,
    // which is why the check for untranslated text leaves it out.
    for (const pEngine::LanguageEntry& language : pEngine::kLanguageTable) {
        const std::string suffix = language.suffix;
        offered.insert(std::string(sample_pack::kLanguageFilePrefix) + suffix);
        // Fatal: the first offered language without a file ends the whole test, before an attempt
        // to load it.
        ASSERT_TRUE(written.count(std::string(sample_pack::kLanguageFilePrefix) + suffix)) << suffix;
        const TextsByKey texts = load(suffix.c_str());
        // Findings are gathered per language and reported together, so one run shows every
        // affected id and not just the first.
        std::vector<std::string> missing, extra, englishLeft, tokensChanged, emptyOrNotUTF8;
        for (const auto& [id, text] : english) {
            const auto found = texts.find(id);
            if (found == texts.end()) {
                missing.push_back(id);
                // Without a text of its own, the remaining checks have nothing to look at.
                continue;
            }
            const std::string& own = found->second;
            if (own.empty() || !IsUTF8(own)) {
                emptyOrNotUTF8.push_back(id);
            }
            // Compares sorted token lists, so a different order is fine, but a renamed, dropped,
            // added or translated token is recorded along with the text.
            if (Tokens(own) != Tokens(text)) {
                tokensChanged.push_back(id + ": " + own);
            }
            // Uses find because the map is const and a language may have no entry, in which case
            // only the names and numbers are exempt.
            const auto spelled = kSpelledAsInEnglish.find(suffix);
            // An id is exempt either in every language or just in the one that lists it: "btn_no"
            // may match English in "ita" and "spa" but not in "fre".
            const bool allowed = kNamesAndNumbers.count(id) != 0 ||
                                 (spelled != kSpelledAsInEnglish.end() && spelled->second.count(id) != 0);
            // Only a text identical to the English one counts as left over; a difference of a
            // single character is enough to pass.
            if (suffix != "eng" && own == text && !allowed) {
                englishLeft.push_back(id + ": " + own);
            }
        }
        // The loop above starts from the English ids and can't see ids that only this language
        // has, so the comparison is made the other way round as well.
        for (const auto& [id, text] : texts) {
            if (english.count(id) == 0) {
                extra.push_back(id);
            }
        }
        // Non-fatal from here on, so all five lists are reported and the remaining languages are
        // still checked.
        EXPECT_TRUE(missing.empty()) << suffix << " lacks " << ::testing::PrintToString(missing);
        EXPECT_TRUE(extra.empty()) << suffix << " has ids English lacks " << ::testing::PrintToString(extra);
        EXPECT_TRUE(emptyOrNotUTF8.empty())
            << suffix << " has empty or malformed texts " << ::testing::PrintToString(emptyOrNotUTF8);
        EXPECT_TRUE(tokensChanged.empty())
            << suffix << " changes the placeholders of " << ::testing::PrintToString(tokensChanged);
        EXPECT_TRUE(englishLeft.empty()) << suffix << " still in English: " << ::testing::PrintToString(englishLeft);
    }
    // The pack holds no language the settings do not offer.
    EXPECT_EQ(written, offered);
}

}  // namespace
