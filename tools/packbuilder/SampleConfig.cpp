// The game's configuration: language files, aliases, packages, input
// settings and the AI models' files (SampleConfig.h).

#include "SampleConfig.h"

#include "SampleBuild.h"

#include <cstdio>

#include "support/CameraSettingsCheck.h"
#include "support/MenuSettingsCheck.h"
#include "support/ModelDefaults.h"
#include "support/PowerSettingsCheck.h"
#include "support/UnitSettingsCheck.h"

namespace sample_pack {

PackFiles LanguageFiles() {
    static constexpr const char* kEnglish =
        "<TextData>\n"
        "  <menu_play txt=\"Play\"/>\n"
        "  <menu_options txt=\"Options\"/>\n"
        "  <menu_quit txt=\"Quit\"/>\n"
        "  <hint_start txt=\"Touch &quot;Play&quot; to start\"/>\n"
        "  <23_tip_01 txt=\"Draw a line with your finger to guide the lightning.\"/>\n"
        "  <23_tip_02 txt=\"Towers hold longer when the workers are protected.\"/>\n"
        "  <23_tip_03 txt=\"Rain puts out the fires the enemies light.\"/>\n"
        "  <23_tip_04 txt=\"Tap a power twice to cast it where you touched last.\"/>\n"
        "  <23_tip_05 txt=\"Each mission saves your progress when it ends.\"/>\n"
        // the in-game tips
        "  <tip_ingame_welcome txt=\"Draw on the enemies to strike them with your powers.\"/>\n"
        "  <tip_ingame_use_power txt=\"Your powers are ready: touch an arcane to use it.\"/>\n"
        "  <tip_minigame_boat txt=\"Sink the boats before they reach the harbour.\"/>\n"
        "  <lbl_save_description_ps3 txt=\"Korva Siege saved data\"/>\n"
        "  <lbl_save_description_xbox txt=\"Korva Siege saved data\"/>\n"
        "  <popup_user_warning_not_owner_save txt=\"This saved data belongs to another player. Progress will not be "
        "saved.\"/>\n"
        "  <popup_user_warning_not_signed_in_save txt=\"You are not signed in. Progress will not be saved.\"/>\n"
        "  <popup_user_warning_nostoragechosen_xbox txt=\"No storage device was chosen. Choose one now?\"/>\n"
        "  <popup_user_warning_nostorageanymore txt=\"The storage device is no longer available. Choose another "
        "one?\"/>\n"
        "  <popup_user_warning_nostorage_xbox txt=\"No storage device is available. Progress will not be saved.\"/>\n"
        "  <popup_user_warning_noSpace_ps3 txt=\"There is not enough free space to save. Try again?\"/>\n"
        "  <popup_user_warning_nospace_xbox txt=\"There is not enough free space. Progress will not be saved.\"/>\n"
        "  <popup_user_warning_existingsave txt=\"Saved data already exists. Overwrite it?\"/>\n"
        "  <popup_user_warning_norights_save txt=\"The saved data cannot be written.\"/>\n"
        "  <popup_user_warning_unknownerror_save txt=\"The game could not be saved. Try again?\"/>\n"
        "  <lbl_quality_change_after_crash txt=\"The game closed unexpectedly. The graphics quality was lowered.\"/>\n"
        "  <lbl_select_start_any_hand txt=\"Raise either hand to start\"/>\n"
        "  <popup_user_recognized txt=\"Welcome back!\"/>\n"
        "  <popup_user_unrecognized txt=\"You were not recognised.\"/>\n"
        "  <popup_user_warning_corrupted_xbox txt=\"The saved data is damaged and will be replaced.\"/>\n"
        "  <popup_user_warning_guest_xbox txt=\"Guests cannot save their progress.\"/>\n"
        "  <popup_user_warning_not_owner txt=\"This saved data belongs to another player.\"/>\n"
        "  <popup_user_warning_unknownerror_xbox txt=\"The saved data could not be read.\"/>\n"
        "  <popup_kinect_identifying txt=\"Identifying the player...\"/>\n"
        "  <popup_kinect_quality_clipped_bottom txt=\"Step back: you are too low in the picture.\"/>\n"
        "  <popup_kinect_quality_clipped_left txt=\"Move right: you are leaving the picture.\"/>\n"
        "  <popup_kinect_quality_clipped_right txt=\"Move left: you are leaving the picture.\"/>\n"
        "  <popup_kinect_quality_clipped_top txt=\"Step back: you are too high in the picture.\"/>\n"
        "  <popup_kinect_quality_close txt=\"You are too close.\"/>\n"
        "  <popup_kinect_quality_face_detect_failure txt=\"Your face cannot be seen.\"/>\n"
        "  <popup_kinect_quality_far_away txt=\"You are too far away.\"/>\n"
        "  <popup_kinect_quality_not_upright txt=\"Please stand upright.\"/>\n"
        "  <popup_kinect_quality_occluded_body txt=\"Something is hiding your body.\"/>\n"
        "  <popup_kinect_quality_occluded_face txt=\"Something is hiding your face.\"/>\n"
        "  <popup_kinect_quality_too_bright txt=\"The room is too bright.\"/>\n"
        "  <lbl_menu_main_title txt=\"Korva Siege\"/>\n"
        "  <lbl_campaign txt=\"Campaign\"/>\n"
        "  <lbl_play txt=\"Play\"/>\n"
        "  <lbl_confirm_quit txt=\"Do you really want to quit?\"/>\n"
        "  <lbl_confirm_info txt=\"Please wait\"/>\n"
        "  <lbl_confirm_ok txt=\"OK\"/>\n"
        // the in-game text pop-up's validate button and the victory title
        "  <btn_ok txt=\"OK\"/>\n"
        "  <title_won txt=\"Victory!\"/>\n"
        "  <lbl_confirm_title txt=\"Notice\"/>\n"
        "  <lbl_rate_this_app txt=\"Rate this game in the store\"/>\n"
        "  <lbl_rate_this_app_nostore txt=\"Rate this game\"/>\n"
        "  <lbl_hint_hover txt=\"Hold your hand over a button to choose it\"/>\n"
        "  <lbl_hint_validate txt=\"Click to choose\"/>\n"
        "  <lbl_hint_validate_xbox txt=\"Press $A$ to choose\"/>\n"
        "  <lbl_hint_validate_ps3 txt=\"Press $Cross$ to choose$Next$Press it again to go on\"/>\n"
        "  <lbl_left_hand txt=\"left hand\"/>\n"
        "  <lbl_right_hand txt=\"right hand\"/>\n"
        "  <MENTION_0 txt=\"Worthy!\"/>\n"
        "  <MENTION_1 txt=\"Glorious!\"/>\n"
        "  <MENTION_2 txt=\"Heroic!\"/>\n"
        "  <MENTION_3 txt=\"Divine!\"/>\n"
        // the main menu's arcane screen, second player and campaign missions
        "  <lbl_arcane_select txt=\"Choose two arcanes\"/>\n"
        "  <lbl_second_player_xbox txt=\"Player 2: connect a controller and press $A$\"/>\n"
        "  <lbl_second_player_ps3 txt=\"Player 2: connect a controller and press $Cross$\"/>\n"
        "  <lbl_second_player_login_prompt txt=\"Player 2: please sign in\"/>\n"
        "  <lbl_Fire_pwr1 txt=\"Fireball\"/>\n"
        "  <lbl_Fire_pwr2 txt=\"Firewall\"/>\n"
        "  <lbl_Water_pwr1 txt=\"Rain\"/>\n"
        "  <lbl_Water_pwr2 txt=\"Blizzard\"/>\n"
        "  <lbl_Earth_pwr1 txt=\"Crush\"/>\n"
        "  <lbl_Earth_pwr2 txt=\"Rift\"/>\n"
        "  <lbl_Air_pwr1 txt=\"Bolt\"/>\n"
        "  <lbl_Air_pwr2 txt=\"Tornado\"/>\n"
        "  <popup_input_2playerneeded txt=\"This game needs two controllers.\"/>\n"
        "  <popup_input_2playerneeded_xbox txt=\"This game needs two controllers.\"/>\n"
        "  <popup_input_2playerneeded_ps3 txt=\"This game needs two controllers.\"/>\n"
        "  <missionintro1_name txt=\"First siege\"/>\n"
        "  <missionintro1_objective txt=\"Bring the tower down.\"/>\n"
        "  <missionintro1_description txt=\"Guide the powers of the arcanes against the builders.\"/>\n"
        // The first campaign mission's panel on the mission screen.
        "  <mission01_name txt=\"First siege\"/>\n"
        "  <mission01_objective txt=\"Bring the tower down.\"/>\n"
        "  <mission01_description txt=\"Guide the powers of the arcanes against the builders.\"/>\n"
        // Campaign chapters and endless towers of the main menu.
        "  <lbl_ChapterTag01 txt=\"Chapter 1\"/>\n"
        "  <lbl_ChapterTag02 txt=\"Chapter 2\"/>\n"
        "  <lbl_ChapterTag03 txt=\"Chapter 3\"/>\n"
        "  <lbl_TitleCampaign01 txt=\"The first walls\"/>\n"
        "  <lbl_TitleCampaign02 txt=\"The river towers\"/>\n"
        "  <lbl_TitleCampaign03 txt=\"The last keep\"/>\n"
        "  <lbl_endless_mission1_description txt=\"The wooden tower: endless waves on the plain.\"/>\n"
        "  <lbl_endless_mission2_description txt=\"The stone tower: endless waves by the river.\"/>\n"
        "  <lbl_endless_mission3_description txt=\"The iron tower: endless waves in the hills.\"/>\n"
        "  <lbl_dlc1_mission1_description txt=\"The ash tower: endless waves in the burnt wood.\"/>\n"
        "  <lbl_dlc1_mission2_description txt=\"The salt tower: endless waves on the shore.\"/>\n"
        "  <lbl_dlc1_mission3_description txt=\"The glass tower: endless waves in the dunes.\"/>\n"
        "  <lbl_dlc1_mission4_description txt=\"The frost tower: endless waves on the glacier.\"/>\n"
        "  <lbl_dlc1_mission5_description txt=\"The storm tower: endless waves on the cliff.\"/>\n"
        // The results screen.
        "  <lbl_victory txt=\"Victory!\"/>\n"
        "  <lbl_defeat txt=\"Defeat\"/>\n"
        "  <lbl_draw txt=\"Draw\"/>\n"
        "  <lbl_tower_built txt=\"The tower is built\"/>\n"
        "  <lbl_endless_lost txt=\"The builders finally won.\"/>\n"
        "  <lbl_coop_lost txt=\"Together you held them back for a while.\"/>\n"
        "  <lbl_campaign_lost txt=\"The tower stands. Try again!\"/>\n"
        "  <lbl_campaign_over txt=\"The campaign is over!\"/>\n"
        "  <lbl_content_unlocked txt=\"New content unlocked:\"/>\n"
        "  <btn_main_menu txt=\"Main menu\"/>\n"
        "  <lbl_continue txt=\"Continue\"/>\n"
        // The shop family's continue and redirection popups, the daily gift's
        // last day, the popup buttons' labels.
        "  <lbl_continue_title txt=\"Continue?\"/>\n"
        "  <lbl_continue_subtitle txt=\"Second chance\"/>\n"
        "  <lbl_continue_description txt=\"Use a scroll to go on from where you fell.\"/>\n"
        "  <lbl_redirection_premium_title txt=\"More content\"/>\n"
        "  <lbl_redirection_premium_subtitle txt=\"Available in the shop\"/>\n"
        "  <lbl_redirection_premium_description txt=\"Visit the shop to get it.\"/>\n"
        "  <lbl_redirection_buy_title txt=\"Not enough Korvas\"/>\n"
        "  <lbl_redirection_buy_description txt=\"You need $MissingKorvas$ more Korvas.\"/>\n"
        "  <lbl_dailygift_lastday txt=\"Big gift!\"/>\n"
        "  <lbl_dailygift_chance txt=\"or a surprise\"/>\n"
        "  <btn_popup_use txt=\"Use\"/>\n"
        "  <btn_popup_endlessdefeatshop txt=\"Shop\"/>\n"
        "  <btn_popup_restart txt=\"Restart\"/>\n"
        "  <btn_popup_unlockallupgrade txt=\"Upgrade all\"/>\n"
        "  <btn_popup_unlockallnumber txt=\"Buy all\"/>\n"
        "  <btn_popup_unlockalllock txt=\"Unlock all\"/>\n"
        "  <btn_launch_easy txt=\"easy\"/>\n"
        "  <btn_launch_hard txt=\"hard\"/>\n"
        "  <lbl_player1 txt=\"Player 1\"/>\n"
        "  <lbl_player2 txt=\"Player 2\"/>\n"
        "  <lbl_time txt=\"Time\"/>\n"
        "  <lbl_score txt=\"Score\"/>\n"
        "  <lbl_workers_killed txt=\"Workers\"/>\n"
        "  <lbl_priests_killed txt=\"Priests\"/>\n"
        "  <lbl_siegetowers_killed txt=\"Siege towers\"/>\n"
        "  <lbl_boats_killed txt=\"Boats\"/>\n"
        "  <missionintro1_victory txt=\"The tower has fallen.\"/>\n"
        // the tablet loading screen's tips
        "  <touch_tip_01 txt=\"Draw a line with your finger to guide the lightning.\"/>\n"
        "  <touch_tip_02 txt=\"Protect the workers and the tower rises faster.\"/>\n"
        "  <touch_tip_03 txt=\"Rain puts out the fires the enemies light.\"/>\n"
        "  <touch_tip_04 txt=\"Tap a power twice to cast it where you touched last.\"/>\n"
        "  <touch_tip_05 txt=\"Each mission saves your progress when it ends.\"/>\n"
        "  <touch_tip_06 txt=\"Boats bring new enemies: sink them before they land.\"/>\n"
        "  <touch_tip_07 txt=\"Priests heal the workers around them: strike them first.\"/>\n"
        "  <touch_tip_08 txt=\"Siege towers carry many enemies at once.\"/>\n"
        "  <touch_tip_09 txt=\"Combos raise your score multiplier.\"/>\n"
        "  <touch_tip_10 txt=\"A tower block falls faster when the block under it is gone.\"/>\n"
        "  <touch_tip_11 txt=\"Swipe quickly to throw a fireball further.\"/>\n"
        "  <touch_tip_12 txt=\"Pause the game by touching the corner of the screen.\"/>\n"
        // the consumable carousel and the arcane panel
        "  <lbl_consumable_help_title txt=\"Choose an item to take into the game\"/>\n"
        "  <btn_Fire txt=\"Fire\"/>\n"
        "  <lbl_Fire_pwr3 txt=\"Meteor shower\"/>\n"
        "  <lbl_shop_fire_desc txt=\"Burn the attackers and their machines.\"/>\n"
        "  <btn_Water txt=\"Water\"/>\n"
        "  <lbl_Water_pwr3 txt=\"Flood\"/>\n"
        "  <lbl_shop_water_desc txt=\"Slow the attackers and put out the fires.\"/>\n"
        "  <btn_Earth txt=\"Earth\"/>\n"
        "  <lbl_Earth_pwr3 txt=\"Iron ball\"/>\n"
        "  <lbl_shop_earth_desc txt=\"Shake the ground under the attackers.\"/>\n"
        "  <btn_Air txt=\"Air\"/>\n"
        "  <lbl_Air_pwr3 txt=\"Tempest\"/>\n"
        "  <lbl_shop_air_desc txt=\"Blow the attackers away.\"/>\n"
        // input devices, motion-sensor feedback and the demo's fake loading
        "  <popup_input_reconnect_pad txt=\"Please reconnect controller $d$.\"/>\n"
        "  <popup_input_error_kinect_disconnect txt=\"Please reconnect the Kinect sensor ($d$).\"/>\n"
        "  <lbl_pseye_disconnected txt=\"Please reconnect the camera.\"/>\n"
        "  <lbl_calibrate_ps_move txt=\"Point the controller at the camera to calibrate it.\"/>\n"
        "  <lbl_calibrating_ps_move txt=\"Calibrating the controller...\"/>\n"
        "  <lbl_calibration_failed_ps_move txt=\"The calibration failed. Please try again.\"/>\n"
        "  <lbl_sphere_not_visible txt=\"The camera cannot see the controller.\"/>\n"
        "  <popup_warning_input_device_changed txt=\"The controller changed. The game is paused.\"/>\n"
        "  <popup_kinect_player_lost txt=\"Player lost: step back in front of the sensor.\"/>\n"
        "  <lbl_demo_fake_loading_1 txt=\"Raising the towers...\"/>\n"
        "  <lbl_demo_fake_loading_2 txt=\"Waking the arcanes...\"/>\n"
        "  <lbl_demo_fake_loading_3 txt=\"Calling the attackers...\"/>\n"
        "  <lbl_demo_fake_loading_final txt=\"Touch the screen to play!\"/>\n"
        // the main menu's popups, help texts and launch labels
        "  <lbl_confirm_quit_game txt=\"Do you really want to quit the game?\"/>\n"
        "  <lbl_confirm_main_menu txt=\"Do you really want to leave?\"/>\n"
        "  <lbl_multikinect txt=\"Multiplayer games need a controller for each player.\"/>\n"
        "  <lbl_mission_help txt=\"Touch a mission to select it, then touch it again to play.\"/>\n"
        "  <lbl_mission_help_title txt=\"Missions\"/>\n"
        "  <lbl_survival_help txt=\"Choose a tower, two arcanes and your items, then play.\"/>\n"
        "  <lbl_survival_help_title txt=\"Survival\"/>\n"
        "  <lbl_arcane_help txt=\"Choose the two arcanes you take into the game.\"/>\n"
        "  <lbl_arcane_help_title txt=\"Arcanes\"/>\n"
        "  <lbl_arcanes_not_chosen txt=\"Choose two arcanes first.\"/>\n"
        "  <btn_launch txt=\"Play\"/>\n"
        // the help and options menu: its buttons, the settings screen's
        // switches and quality titles, the statistics' captions, the
        // controls' tabs and the how-to-play topics and details
        "  <btn_on txt=\"on\"/>\n"
        "  <btn_off txt=\"off\"/>\n"
        "  <btn_back txt=\"Back\"/>\n"
        "  <lbl_settings txt=\"Settings\"/>\n"
        "  <lbl_controls txt=\"Controls\"/>\n"
        "  <lbl_how_to_play txt=\"How to play\"/>\n"
        "  <lbl_statistics txt=\"Statistics\"/>\n"
        "  <lbl_credits txt=\"Credits\"/>\n"
        "  <lbl_help txt=\"Help\"/>\n"
        "  <lbl_handedness txt=\"Handedness\"/>\n"
        "  <lbl_vibration txt=\"Vibration\"/>\n"
        "  <lbl_music txt=\"Music\"/>\n"
        "  <lbl_effects txt=\"Effects\"/>\n"
        "  <lbl_in_game_tips txt=\"Tips\"/>\n"
        "  <lbl_3DOnOff txt=\"3D\"/>\n"
        "  <lbl_vibrations txt=\"Vibrations\"/>\n"
        "  <lbl_notifications_button txt=\"Notifications\"/>\n"
        "  <lbl_android_quality_title txt=\"Quality\"/>\n"
        "  <lbl_quality_low txt=\"Low\"/>\n"
        "  <lbl_quality_medium txt=\"Medium\"/>\n"
        "  <lbl_quality_high txt=\"High\"/>\n"
        "  <lbl_stats_best_score txt=\"Best score\"/>\n"
        "  <lbl_stats_longest_game txt=\"Longest game\"/>\n"
        "  <lbl_stats_workers txt=\"Workers defeated\"/>\n"
        "  <lbl_stats_priests txt=\"Priests defeated\"/>\n"
        "  <lbl_stats_ships txt=\"Ships sunk\"/>\n"
        "  <lbl_stats_towers txt=\"Towers destroyed\"/>\n"
        "  <lbl_controls_tab_01 txt=\"Powers\"/>\n"
        "  <lbl_controls_tab_02 txt=\"Arcanes\"/>\n"
        "  <lbl_controls_tab_03 txt=\"Items\"/>\n"
        "  <lbl_controls_tablet_01 txt=\"Draw on the screen to cast the power of the chosen arcane.\"/>\n"
        "  <lbl_controls_tablet_02 txt=\"Touch an arcane at the bottom of the screen to choose it.\"/>\n"
        "  <lbl_controls_tablet_03 txt=\"Touch an item in the item panel to use it.\"/>\n"
        "  <lbl_objective txt=\"Objective\"/>\n"
        "  <lbl_objective_detail1 txt=\"The builders raise a tower to reach the sky.\"/>\n"
        "  <lbl_objective_detail2 txt=\"Stop them before the tower is finished.\"/>\n"
        "  <lbl_objective_detail3 txt=\"Each mission ends when its time runs out or the tower falls.\"/>\n"
        "  <lbl_fury txt=\"Fury\"/>\n"
        "  <lbl_fury_detail1 txt=\"Every enemy you defeat fills the fury gauge.\"/>\n"
        "  <lbl_fury_detail2 txt=\"A full gauge makes your next power stronger.\"/>\n"
        "  <lbl_fury_detail3 txt=\"Use the fury with your pad's trigger.\"/>\n"
        "  <lbl_spells txt=\"Spells\"/>\n"
        "  <lbl_spells_detail1 txt=\"Each arcane holds three powers.\"/>\n"
        "  <lbl_spells_detail2 txt=\"A power needs time to come back once used.\"/>\n"
        "  <lbl_spells_detail3 txt=\"Mix two arcanes to face every enemy.\"/>\n"
        // the passive and consumable item screens
        "  <lbl_passive_help txt=\"Choose a passive item, then buy its levels to make it stronger.\"/>\n"
        "  <lbl_passive_help_title txt=\"Choose a passive item\"/>\n"
        "  <lbl_consumable_help txt=\"Choose an item to use once in the game, then buy more of it.\"/>\n"
        "</TextData>\n";
    static constexpr const char* kFrench =
        "<TextData>\n"
        "  <menu_play txt=\"Jouer\"/>\n"
        "  <menu_options txt=\"Options\"/>\n"
        "  <menu_quit txt=\"Quitter\"/>\n"
        "  <hint_start txt=\"Touchez &quot;Jouer&quot; pour commencer\"/>\n"
        "  <23_tip_01 txt=\"Tracez une ligne du doigt pour guider la foudre.\"/>\n"
        "  <23_tip_02 txt=\"Les tours tiennent plus longtemps quand les ouvriers sont protégés.\"/>\n"
        "  <23_tip_03 txt=\"La pluie éteint les feux allumés par les ennemis.\"/>\n"
        "  <23_tip_04 txt=\"Touchez deux fois un pouvoir pour le lancer là où vous avez touché.\"/>\n"
        "  <23_tip_05 txt=\"Chaque mission sauvegarde votre progression à la fin.\"/>\n"
        // the in-game tips
        "  <tip_ingame_welcome txt=\"Dessinez sur les ennemis pour les frapper de vos pouvoirs.\"/>\n"
        "  <tip_ingame_use_power txt=\"Vos pouvoirs sont prêts : touchez un arcane pour l'utiliser.\"/>\n"
        "  <tip_minigame_boat txt=\"Coulez les bateaux avant qu'ils n'atteignent le port.\"/>\n"
        "  <lbl_save_description_ps3 txt=\"Sauvegarde de Korva Siege\"/>\n"
        "  <lbl_save_description_xbox txt=\"Sauvegarde de Korva Siege\"/>\n"
        "  <popup_user_warning_not_owner_save txt=\"Cette sauvegarde appartient à un autre joueur. La progression ne "
        "sera pas sauvegardée.\"/>\n"
        "  <popup_user_warning_not_signed_in_save txt=\"Vous n'êtes pas connecté. La progression ne sera pas "
        "sauvegardée.\"/>\n"
        "  <popup_user_warning_nostoragechosen_xbox txt=\"Aucun périphérique de stockage choisi. En choisir un ?\"/>\n"
        "  <popup_user_warning_nostorageanymore txt=\"Le périphérique de stockage n'est plus disponible. En choisir un "
        "autre ?\"/>\n"
        "  <popup_user_warning_nostorage_xbox txt=\"Aucun périphérique de stockage disponible. La progression ne sera "
        "pas sauvegardée.\"/>\n"
        "  <popup_user_warning_noSpace_ps3 txt=\"Espace libre insuffisant pour sauvegarder. Réessayer ?\"/>\n"
        "  <popup_user_warning_nospace_xbox txt=\"Espace libre insuffisant. La progression ne sera pas "
        "sauvegardée.\"/>\n"
        "  <popup_user_warning_existingsave txt=\"Une sauvegarde existe déjà. L'écraser ?\"/>\n"
        "  <popup_user_warning_norights_save txt=\"La sauvegarde ne peut pas être écrite.\"/>\n"
        "  <popup_user_warning_unknownerror_save txt=\"La partie n'a pas pu être sauvegardée. Réessayer ?\"/>\n"
        "  <lbl_quality_change_after_crash txt=\"Le jeu s'est fermé de façon inattendue. La qualité graphique a été "
        "baissée.\"/>\n"
        "  <lbl_select_start_any_hand txt=\"Levez une main pour commencer\"/>\n"
        "  <popup_user_recognized txt=\"Bon retour !\"/>\n"
        "  <popup_user_unrecognized txt=\"Vous n'avez pas été reconnu.\"/>\n"
        "  <popup_user_warning_corrupted_xbox txt=\"La sauvegarde est endommagée et sera remplacée.\"/>\n"
        "  <popup_user_warning_guest_xbox txt=\"Les invités ne peuvent pas sauvegarder.\"/>\n"
        "  <popup_user_warning_not_owner txt=\"Cette sauvegarde appartient à un autre joueur.\"/>\n"
        "  <popup_user_warning_unknownerror_xbox txt=\"La sauvegarde n'a pas pu être lue.\"/>\n"
        "  <popup_kinect_identifying txt=\"Identification du joueur...\"/>\n"
        "  <popup_kinect_quality_clipped_bottom txt=\"Reculez : vous êtes trop bas dans l'image.\"/>\n"
        "  <popup_kinect_quality_clipped_left txt=\"Allez à droite : vous sortez de l'image.\"/>\n"
        "  <popup_kinect_quality_clipped_right txt=\"Allez à gauche : vous sortez de l'image.\"/>\n"
        "  <popup_kinect_quality_clipped_top txt=\"Reculez : vous êtes trop haut dans l'image.\"/>\n"
        "  <popup_kinect_quality_close txt=\"Vous êtes trop près.\"/>\n"
        "  <popup_kinect_quality_face_detect_failure txt=\"Votre visage n'est pas visible.\"/>\n"
        "  <popup_kinect_quality_far_away txt=\"Vous êtes trop loin.\"/>\n"
        "  <popup_kinect_quality_not_upright txt=\"Tenez-vous droit.\"/>\n"
        "  <popup_kinect_quality_occluded_body txt=\"Quelque chose cache votre corps.\"/>\n"
        "  <popup_kinect_quality_occluded_face txt=\"Quelque chose cache votre visage.\"/>\n"
        "  <popup_kinect_quality_too_bright txt=\"La pièce est trop lumineuse.\"/>\n"
        "  <lbl_menu_main_title txt=\"Korva Siege\"/>\n"
        "  <lbl_campaign txt=\"Campagne\"/>\n"
        "  <lbl_play txt=\"Jouer\"/>\n"
        "  <lbl_confirm_quit txt=\"Voulez-vous vraiment quitter ?\"/>\n"
        "  <lbl_confirm_info txt=\"Veuillez patienter\"/>\n"
        "  <lbl_confirm_ok txt=\"OK\"/>\n"
        // the in-game text pop-up's validate button and the victory title
        "  <btn_ok txt=\"OK\"/>\n"
        "  <title_won txt=\"Victoire !\"/>\n"
        "  <lbl_confirm_title txt=\"Information\"/>\n"
        "  <lbl_rate_this_app txt=\"Notez ce jeu dans la boutique\"/>\n"
        "  <lbl_rate_this_app_nostore txt=\"Notez ce jeu\"/>\n"
        "  <lbl_hint_hover txt=\"Gardez la main sur un bouton pour le choisir\"/>\n"
        "  <lbl_hint_validate txt=\"Cliquez pour choisir\"/>\n"
        "  <lbl_hint_validate_xbox txt=\"Appuyez sur $A$ pour choisir\"/>\n"
        "  <lbl_hint_validate_ps3 txt=\"Appuyez sur $Cross$ pour choisir$Next$Appuyez encore pour continuer\"/>\n"
        "  <lbl_left_hand txt=\"main gauche\"/>\n"
        "  <lbl_right_hand txt=\"main droite\"/>\n"
        "  <MENTION_0 txt=\"Digne !\"/>\n"
        "  <MENTION_1 txt=\"Glorieux !\"/>\n"
        "  <MENTION_2 txt=\"Héroïque !\"/>\n"
        "  <MENTION_3 txt=\"Divin !\"/>\n"
        "  <lbl_arcane_select txt=\"Choisissez deux arcanes\"/>\n"
        "  <lbl_second_player_xbox txt=\"Joueur 2 : branchez une manette et appuyez sur $A$\"/>\n"
        "  <lbl_second_player_ps3 txt=\"Joueur 2 : branchez une manette et appuyez sur $Cross$\"/>\n"
        "  <lbl_second_player_login_prompt txt=\"Joueur 2 : veuillez vous connecter\"/>\n"
        "  <lbl_Fire_pwr1 txt=\"Boule de feu\"/>\n"
        "  <lbl_Fire_pwr2 txt=\"Mur de feu\"/>\n"
        "  <lbl_Water_pwr1 txt=\"Pluie\"/>\n"
        "  <lbl_Water_pwr2 txt=\"Blizzard\"/>\n"
        "  <lbl_Earth_pwr1 txt=\"Écrasement\"/>\n"
        "  <lbl_Earth_pwr2 txt=\"Faille\"/>\n"
        "  <lbl_Air_pwr1 txt=\"Foudre\"/>\n"
        "  <lbl_Air_pwr2 txt=\"Tornade\"/>\n"
        "  <popup_input_2playerneeded txt=\"Ce jeu demande deux manettes.\"/>\n"
        "  <popup_input_2playerneeded_xbox txt=\"Ce jeu demande deux manettes.\"/>\n"
        "  <popup_input_2playerneeded_ps3 txt=\"Ce jeu demande deux manettes.\"/>\n"
        "  <missionintro1_name txt=\"Premier siège\"/>\n"
        "  <missionintro1_objective txt=\"Abattez la tour.\"/>\n"
        "  <missionintro1_description txt=\"Dirigez les pouvoirs des arcanes contre les bâtisseurs.\"/>\n"
        "  <mission01_name txt=\"Premier siège\"/>\n"
        "  <mission01_objective txt=\"Abattez la tour.\"/>\n"
        "  <mission01_description txt=\"Dirigez les pouvoirs des arcanes contre les bâtisseurs.\"/>\n"
        // Campaign chapters and endless towers of the main menu.
        "  <lbl_ChapterTag01 txt=\"Chapitre 1\"/>\n"
        "  <lbl_ChapterTag02 txt=\"Chapitre 2\"/>\n"
        "  <lbl_ChapterTag03 txt=\"Chapitre 3\"/>\n"
        "  <lbl_TitleCampaign01 txt=\"Les premiers remparts\"/>\n"
        "  <lbl_TitleCampaign02 txt=\"Les tours du fleuve\"/>\n"
        "  <lbl_TitleCampaign03 txt=\"Le dernier donjon\"/>\n"
        "  <lbl_endless_mission1_description txt=\"La tour de bois : des vagues sans fin dans la plaine.\"/>\n"
        "  <lbl_endless_mission2_description txt=\"La tour de pierre : des vagues sans fin au bord du fleuve.\"/>\n"
        "  <lbl_endless_mission3_description txt=\"La tour de fer : des vagues sans fin dans les collines.\"/>\n"
        "  <lbl_dlc1_mission1_description txt=\"La tour de cendre : des vagues sans fin dans le bois brûlé.\"/>\n"
        "  <lbl_dlc1_mission2_description txt=\"La tour de sel : des vagues sans fin sur le rivage.\"/>\n"
        "  <lbl_dlc1_mission3_description txt=\"La tour de verre : des vagues sans fin dans les dunes.\"/>\n"
        "  <lbl_dlc1_mission4_description txt=\"La tour de givre : des vagues sans fin sur le glacier.\"/>\n"
        "  <lbl_dlc1_mission5_description txt=\"La tour d'orage : des vagues sans fin sur la falaise.\"/>\n"
        // The results screen.
        "  <lbl_victory txt=\"Victoire !\"/>\n"
        "  <lbl_defeat txt=\"Défaite\"/>\n"
        "  <lbl_draw txt=\"Égalité\"/>\n"
        "  <lbl_tower_built txt=\"La tour est bâtie\"/>\n"
        "  <lbl_endless_lost txt=\"Les bâtisseurs ont fini par gagner.\"/>\n"
        "  <lbl_coop_lost txt=\"Ensemble, vous les avez retenus un temps.\"/>\n"
        "  <lbl_campaign_lost txt=\"La tour tient debout. Réessayez !\"/>\n"
        "  <lbl_campaign_over txt=\"La campagne est terminée !\"/>\n"
        "  <lbl_content_unlocked txt=\"Nouveau contenu débloqué :\"/>\n"
        "  <btn_main_menu txt=\"Menu principal\"/>\n"
        "  <lbl_continue txt=\"Continuer\"/>\n"
        // The shop family's continue and redirection popups, the daily gift's
        // last day, the popup buttons' labels.
        "  <lbl_continue_title txt=\"Continuer ?\"/>\n"
        "  <lbl_continue_subtitle txt=\"Seconde chance\"/>\n"
        "  <lbl_continue_description txt=\"Utilisez un parchemin pour reprendre où vous êtes tombé.\"/>\n"
        "  <lbl_redirection_premium_title txt=\"Plus de contenu\"/>\n"
        "  <lbl_redirection_premium_subtitle txt=\"Disponible dans la boutique\"/>\n"
        "  <lbl_redirection_premium_description txt=\"Passez à la boutique pour l'obtenir.\"/>\n"
        "  <lbl_redirection_buy_title txt=\"Pas assez de Korvas\"/>\n"
        "  <lbl_redirection_buy_description txt=\"Il vous manque $MissingKorvas$ Korvas.\"/>\n"
        "  <lbl_dailygift_lastday txt=\"Gros cadeau !\"/>\n"
        "  <lbl_dailygift_chance txt=\"ou une surprise\"/>\n"
        "  <btn_popup_use txt=\"Utiliser\"/>\n"
        "  <btn_popup_endlessdefeatshop txt=\"Boutique\"/>\n"
        "  <btn_popup_restart txt=\"Recommencer\"/>\n"
        "  <btn_popup_unlockallupgrade txt=\"Tout améliorer\"/>\n"
        "  <btn_popup_unlockallnumber txt=\"Tout acheter\"/>\n"
        "  <btn_popup_unlockalllock txt=\"Tout débloquer\"/>\n"
        "  <btn_launch_easy txt=\"facile\"/>\n"
        "  <btn_launch_hard txt=\"difficile\"/>\n"
        "  <lbl_player1 txt=\"Joueur 1\"/>\n"
        "  <lbl_player2 txt=\"Joueur 2\"/>\n"
        "  <lbl_time txt=\"Temps\"/>\n"
        "  <lbl_score txt=\"Score\"/>\n"
        "  <lbl_workers_killed txt=\"Ouvriers\"/>\n"
        "  <lbl_priests_killed txt=\"Prêtres\"/>\n"
        "  <lbl_siegetowers_killed txt=\"Tours de siège\"/>\n"
        "  <lbl_boats_killed txt=\"Bateaux\"/>\n"
        "  <missionintro1_victory txt=\"La tour est tombée.\"/>\n"
        // the tablet loading screen's tips
        "  <touch_tip_01 txt=\"Tracez une ligne du doigt pour guider la foudre.\"/>\n"
        "  <touch_tip_02 txt=\"Protégez les ouvriers et la tour monte plus vite.\"/>\n"
        "  <touch_tip_03 txt=\"La pluie éteint les feux allumés par les ennemis.\"/>\n"
        "  <touch_tip_04 txt=\"Touchez deux fois un pouvoir pour le lancer là où vous avez touché.\"/>\n"
        "  <touch_tip_05 txt=\"Chaque mission sauvegarde votre progression à la fin.\"/>\n"
        "  <touch_tip_06 txt=\"Les bateaux amènent de nouveaux ennemis : coulez-les avant qu'ils accostent.\"/>\n"
        "  <touch_tip_07 txt=\"Les prêtres soignent les ouvriers autour d'eux : frappez-les d'abord.\"/>\n"
        "  <touch_tip_08 txt=\"Les tours de siège transportent beaucoup d'ennemis à la fois.\"/>\n"
        "  <touch_tip_09 txt=\"Les combos augmentent votre multiplicateur de score.\"/>\n"
        "  <touch_tip_10 txt=\"Un bloc de la tour tombe plus vite quand le bloc du dessous a disparu.\"/>\n"
        "  <touch_tip_11 txt=\"Glissez vite pour lancer une boule de feu plus loin.\"/>\n"
        "  <touch_tip_12 txt=\"Mettez le jeu en pause en touchant le coin de l'écran.\"/>\n"
        // the consumable carousel and the arcane panel
        "  <lbl_consumable_help_title txt=\"Choisissez un objet à emporter dans la partie\"/>\n"
        "  <btn_Fire txt=\"Feu\"/>\n"
        "  <lbl_Fire_pwr3 txt=\"Pluie de météores\"/>\n"
        "  <lbl_shop_fire_desc txt=\"Brûlez les assaillants et leurs machines.\"/>\n"
        "  <btn_Water txt=\"Eau\"/>\n"
        "  <lbl_Water_pwr3 txt=\"Inondation\"/>\n"
        "  <lbl_shop_water_desc txt=\"Ralentissez les assaillants et éteignez les feux.\"/>\n"
        "  <btn_Earth txt=\"Terre\"/>\n"
        "  <lbl_Earth_pwr3 txt=\"Boulet de fer\"/>\n"
        "  <lbl_shop_earth_desc txt=\"Faites trembler le sol sous les assaillants.\"/>\n"
        "  <btn_Air txt=\"Air\"/>\n"
        "  <lbl_Air_pwr3 txt=\"Tempête\"/>\n"
        "  <lbl_shop_air_desc txt=\"Soufflez les assaillants.\"/>\n"
        // périphériques, retours des capteurs et faux chargements de la démo
        "  <popup_input_reconnect_pad txt=\"Veuillez rebrancher la manette $d$.\"/>\n"
        "  <popup_input_error_kinect_disconnect txt=\"Veuillez rebrancher le capteur Kinect ($d$).\"/>\n"
        "  <lbl_pseye_disconnected txt=\"Veuillez rebrancher la caméra.\"/>\n"
        "  <lbl_calibrate_ps_move txt=\"Pointez la manette vers la caméra pour la calibrer.\"/>\n"
        "  <lbl_calibrating_ps_move txt=\"Calibrage de la manette...\"/>\n"
        "  <lbl_calibration_failed_ps_move txt=\"Le calibrage a échoué. Veuillez réessayer.\"/>\n"
        "  <lbl_sphere_not_visible txt=\"La caméra ne voit pas la manette.\"/>\n"
        "  <popup_warning_input_device_changed txt=\"La manette a changé. Le jeu est en pause.\"/>\n"
        "  <popup_kinect_player_lost txt=\"Joueur perdu : revenez devant le capteur.\"/>\n"
        "  <lbl_demo_fake_loading_1 txt=\"Les tours se dressent...\"/>\n"
        "  <lbl_demo_fake_loading_2 txt=\"Les arcanes s'éveillent...\"/>\n"
        "  <lbl_demo_fake_loading_3 txt=\"Les assaillants approchent...\"/>\n"
        "  <lbl_demo_fake_loading_final txt=\"Touchez l'écran pour jouer !\"/>\n"
        // the main menu's popups, help texts and launch labels
        "  <lbl_confirm_quit_game txt=\"Voulez-vous vraiment quitter le jeu ?\"/>\n"
        "  <lbl_confirm_main_menu txt=\"Voulez-vous vraiment partir ?\"/>\n"
        "  <lbl_multikinect txt=\"Le multijoueur demande une manette par joueur.\"/>\n"
        "  <lbl_mission_help txt=\"Touchez une mission pour la choisir, puis touchez-la encore pour jouer.\"/>\n"
        "  <lbl_mission_help_title txt=\"Missions\"/>\n"
        "  <lbl_survival_help txt=\"Choisissez une tour, deux arcanes et vos objets, puis jouez.\"/>\n"
        "  <lbl_survival_help_title txt=\"Survie\"/>\n"
        "  <lbl_arcane_help txt=\"Choisissez les deux arcanes que vous emportez.\"/>\n"
        "  <lbl_arcane_help_title txt=\"Arcanes\"/>\n"
        "  <lbl_arcanes_not_chosen txt=\"Choisissez d'abord deux arcanes.\"/>\n"
        "  <btn_launch txt=\"Jouer\"/>\n"
        // the help and options menu: its buttons, the settings screen's
        // switches and quality titles, the statistics' captions, the
        // controls' tabs and the how-to-play topics and details
        "  <btn_on txt=\"activé\"/>\n"
        "  <btn_off txt=\"désactivé\"/>\n"
        "  <btn_back txt=\"Retour\"/>\n"
        "  <lbl_settings txt=\"Réglages\"/>\n"
        "  <lbl_controls txt=\"Commandes\"/>\n"
        "  <lbl_how_to_play txt=\"Comment jouer\"/>\n"
        "  <lbl_statistics txt=\"Statistiques\"/>\n"
        "  <lbl_credits txt=\"Crédits\"/>\n"
        "  <lbl_help txt=\"Aide\"/>\n"
        "  <lbl_handedness txt=\"Main\"/>\n"
        "  <lbl_vibration txt=\"Vibration\"/>\n"
        "  <lbl_music txt=\"Musique\"/>\n"
        "  <lbl_effects txt=\"Effets\"/>\n"
        "  <lbl_in_game_tips txt=\"Astuces\"/>\n"
        "  <lbl_3DOnOff txt=\"3D\"/>\n"
        "  <lbl_vibrations txt=\"Vibrations\"/>\n"
        "  <lbl_notifications_button txt=\"Notifications\"/>\n"
        "  <lbl_android_quality_title txt=\"Qualité\"/>\n"
        "  <lbl_quality_low txt=\"Basse\"/>\n"
        "  <lbl_quality_medium txt=\"Moyenne\"/>\n"
        "  <lbl_quality_high txt=\"Haute\"/>\n"
        "  <lbl_stats_best_score txt=\"Meilleur score\"/>\n"
        "  <lbl_stats_longest_game txt=\"Partie la plus longue\"/>\n"
        "  <lbl_stats_workers txt=\"Ouvriers vaincus\"/>\n"
        "  <lbl_stats_priests txt=\"Prêtres vaincus\"/>\n"
        "  <lbl_stats_ships txt=\"Navires coulés\"/>\n"
        "  <lbl_stats_towers txt=\"Tours détruites\"/>\n"
        "  <lbl_controls_tab_01 txt=\"Pouvoirs\"/>\n"
        "  <lbl_controls_tab_02 txt=\"Arcanes\"/>\n"
        "  <lbl_controls_tab_03 txt=\"Objets\"/>\n"
        "  <lbl_controls_tablet_01 txt=\"Dessinez sur l'écran pour lancer le pouvoir de l'arcane choisi.\"/>\n"
        "  <lbl_controls_tablet_02 txt=\"Touchez un arcane en bas de l'écran pour le choisir.\"/>\n"
        "  <lbl_controls_tablet_03 txt=\"Touchez un objet du panneau des objets pour l'utiliser.\"/>\n"
        "  <lbl_objective txt=\"Objectif\"/>\n"
        "  <lbl_objective_detail1 txt=\"Les bâtisseurs élèvent une tour pour atteindre le ciel.\"/>\n"
        "  <lbl_objective_detail2 txt=\"Arrêtez-les avant que la tour soit finie.\"/>\n"
        "  <lbl_objective_detail3 txt=\"Chaque mission se termine quand le temps est écoulé ou que la tour tombe.\"/>\n"
        "  <lbl_fury txt=\"Furie\"/>\n"
        "  <lbl_fury_detail1 txt=\"Chaque ennemi vaincu remplit la jauge de furie.\"/>\n"
        "  <lbl_fury_detail2 txt=\"Une jauge pleine renforce votre prochain pouvoir.\"/>\n"
        "  <lbl_fury_detail3 txt=\"Utilisez la furie avec la gâchette de la manette.\"/>\n"
        "  <lbl_spells txt=\"Sorts\"/>\n"
        "  <lbl_spells_detail1 txt=\"Chaque arcane compte trois pouvoirs.\"/>\n"
        "  <lbl_spells_detail2 txt=\"Un pouvoir utilisé met du temps à revenir.\"/>\n"
        "  <lbl_spells_detail3 txt=\"Mêlez deux arcanes pour affronter chaque ennemi.\"/>\n"
        // the passive and consumable item screens
        "  <lbl_passive_help txt=\"Choisissez un objet passif, puis achetez ses niveaux pour le renforcer.\"/>\n"
        "  <lbl_passive_help_title txt=\"Choisissez un objet passif\"/>\n"
        "  <lbl_consumable_help txt=\"Choisissez un objet à utiliser une fois en partie, puis rachetez-en.\"/>\n"
        "</TextData>\n";
    // The menu screen's texts only.
    static constexpr const char* kRussian =
        "<TextData>\n"
        "  <lbl_menu_main_title txt=\"Korva Siege\"/>\n"
        "  <lbl_campaign txt=\"Кампания\"/>\n"
        "  <lbl_play txt=\"Играть\"/>\n"
        "  <lbl_hint_hover txt=\"Задержите руку на кнопке, чтобы выбрать её\"/>\n"
        "  <lbl_hint_validate txt=\"Нажмите, чтобы выбрать\"/>\n"
        "  <lbl_hint_validate_xbox txt=\"Нажмите $A$, чтобы выбрать\"/>\n"
        "  <lbl_hint_validate_ps3 txt=\"Нажмите $Cross$, чтобы выбрать$Next$Нажмите ещё раз, чтобы продолжить\"/>\n"
        "  <lbl_left_hand txt=\"левая рука\"/>\n"
        "  <lbl_right_hand txt=\"правая рука\"/>\n"
        "</TextData>\n";
    const std::string folder = std::string("Resources/XML/") + kLanguageFilePrefix;
    return {{folder + "eng.xml", ToBytes(kEnglish)},
            {folder + "fre.xml", ToBytes(kFrench)},
            {folder + "rus.xml", ToBytes(kRussian)}};
}

PackFiles AliasConfigFiles() {
    const auto entry = [](const char* alias, const char* name) {
        return std::string("    <Resource Alias=\"") + alias + "\" ResourceName=\"" + name + "\"/>\n";
    };
    std::string text = "<Config>\n  <ResourcesName>\n" + entry(kCameraAlias, kCameraGroupModelName);
    text += entry(kFireballLauncherAlias, kFireballLauncherModel);
    for (const PowerLauncher& launcher : kPowerLaunchers) {
        text += entry(launcher.alias, launcher.model);
    }
    for (const AirLauncher& launcher : kAirLaunchers) {
        text += entry(launcher.alias, launcher.model);
    }
    text += entry(kRiftLauncherAlias, kRiftLauncherModel);
    text += entry(kIronBallLauncherAlias, kIronBallLauncherModel);
    text += entry(kAngelPlaneAlias, kAngelPlaneModel);
    for (const SamplePathModel& path : kCutScenePaths) {
        text += entry(path.model, path.model);
    }
    // The iron ball's tower paths, each under its own name.
    for (const IronBallPath& path : kIronBallPaths) {
        text += entry(path.model, path.model);
    }
    text += entry(kPlayerModel, kPlayerModel);
    // The units' effects, each under its own name.
    for (const char* effect : kUnPopFxModels) {
        text += entry(effect, effect);
    }
    text += entry(kBerserkerFxModel, kBerserkerFxModel);
    // The tile banks' objects and the HUD sprite, each under its own name.
    for (const TileObjectModel& made : kTileObjectModels) {
        text += entry(made.model, made.model);
    }
    // Mission01 last, so that the sample mission's alias reads back as it.
    for (int mission = kCampaignMissionCount; mission >= 1; --mission) {
        char alias[32];
        std::snprintf(alias, sizeof alias, "Mission%02d", mission);
        text += entry(alias, kCampaignMissionName);
    }
    for (const PowerMarker& marker : kPowerMarkers) {
        text += entry(marker.alias, marker.model);
    }
    text += "  </ResourcesName>\n</Config>\n";
    return {{kAliasConfigPath, ToBytes(text)}};
}

PackFiles ContentSettingsFiles() {
    const char* const kText =
        "<ContentSettings>\n"
        "  <Games>\n"
        "    <Game Name=\"KVRX_Low\">\n"
        "      <MainAIs><AIModel Name=\"MainAI\"/></MainAIs>\n"
        "      <PackageList><Package Name=\"Menus\"/><Package Name=\"Social\"/></PackageList>\n"
        "    </Game>\n"
        "  </Games>\n"
        "  <Packages>\n"
        "    <Package Name=\"Menus\">\n"
        "      <ModelsList><Model Name=\"MainAI\"/><Model Name=\"DebugConsoleAI\"/></ModelsList>\n"
        "      <PackageList><Package Name=\"Platform\"/></PackageList>\n"
        "    </Package>\n"
        "    <Package Name=\"Social\">\n"
        "      <ModelsList><Model Name=\"LeaderBoardsAI\"/></ModelsList>\n"
        "      <PackageList><Package Name=\"Platform\"/></PackageList>\n"
        "    </Package>\n"
        "    <Package Name=\"Platform\">\n"
        "      <ModelsList><Model Name=\"FakePlatformAI\"/></ModelsList>\n"
        "    </Package>\n"
        "  </Packages>\n"
        "</ContentSettings>\n";
    return {{kContentSettingsPath, ToBytes(kText)}};
}

namespace {

// "Resources/AIModels/<model>.aim" for each name: the compiled tables with
// their ModelDefaults.txt defaults.
template <size_t Count>
PackFiles AIModelFiles(const char* const (&names)[Count], std::string* error) {
    model_defaults::Defaults defaults;
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    if (!power_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The game camera's data.
    if (!camera_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The walking unit kinds' resist clip pair.
    if (!unit_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    // The menu input router's stick windows.
    if (!menu_settings::Check(defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    PackFiles files;
    for (const char* name : names) {
        Held<AIModel> model(static_cast<AIModel*>(AIModel::Create()));
        if (model == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return {};
        }
        model->SetName(String(name));
        if (!model->BindCompiledModel()) {
            *error = "no compiled model " + std::string(name) + " is linked";
            return {};
        }
        if (const model_defaults::Model* found = model_defaults::Find(defaults, name)) {
            if (!model_defaults::Apply(*found, model.get(), error)) {
                return {};
            }
        }
        const std::string bytes = WriteToMemory([&](File& file) {
            if (!file.WriteString(String("NcX")) || !file.WriteUInt8(kModelFileVersion)) {
                return false;
            }
            model->SaveTo(file);
            return true;
        });
        if (bytes.empty()) {
            *error = "cannot write the model " + std::string(name);
            return {};
        }
        files.push_back({std::string("Resources/AIModels/") + name + ".aim", ToBytes(bytes)});
    }
    return files;
}

}  // namespace

PackFiles UserModelFiles(std::string* error) {
    return AIModelFiles(kUserAIModels, error);
}

PackFiles ObjectAIModelFiles(std::string* error) {
    return AIModelFiles(kObjectAIModels, error);
}

PackFiles InputSettingsFiles() {
    static constexpr const char kText[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<InputsSettings>\n"
        "  <Kinect><CharactersSpeed Speed=\"0.8\"/></Kinect>\n"
        "  <Mouse><CharactersSpeed Speed=\"1\"/></Mouse>\n"
        "  <PSMove><CharactersSpeed Speed=\"0.9\"/></PSMove>\n"
        "  <Pad><CharactersSpeed Speed=\"0.9\"/></Pad>\n"
        "  <Touch><CharactersSpeed Speed=\"1\"/></Touch>\n"
        "</InputsSettings>\n";
    return {{kInputSettingsPath, ToBytes(kText)}};
}

}  // namespace sample_pack
