#pragma once

// The HUD templates (data/<name>.txt), their tag checks, the HUD's
// animation objects and the textures and fonts the HUDs draw.

#include <array>
#include <iterator>

#include "SamplePackFiles.h"

namespace sample_pack {

// The in-game cursor's tile bank atlas: eight 32-pixel frames in a row.
constexpr const char* kCursorFeedbacksAtlas = "CursorFeedbacksAtlas";

// The HUD animation factory's pool object "RT_Fwk_HUDAnimation": an empty
// object running HUDAnimation whose animation bank holds two clips of its
// own channel, clip 0 moving from the origin kHUDAnimationClipDistance
// units along x, clip 1 along z, over kHUDAnimationClipLastKey keyframes.
// Models/RT_Fwk_HUDAnimation.mdo, Resources/AnimBanks/<bank>.anb and
// Resources/AnimClips/<clip>.ani for both clips; empty, with *error set,
// when one cannot be written.
constexpr const char* kHUDAnimationObjectModel = "RT_Fwk_HUDAnimation";
constexpr const char* kHUDAnimationBankName = "RT_Fwk_HUDAnimation";
constexpr const char* kHUDAnimationClipNames[] = {"RT_Fwk_HUDAnimation_X", "RT_Fwk_HUDAnimation_Z"};
constexpr const char* kHUDAnimationChannel = "HUDAnimation";
constexpr float kHUDAnimationClipDistance = 100.0f;
constexpr u32 kHUDAnimationClipLastKey = 30;
PackFiles HUDAnimationFiles(std::string* error);

// The auto-play's selection arrow "RT_AutoMode_FXSelected": a group whose
// first sub-object plays clip 0 of its own bank, a bob of
// kAutoModeArrowBob units up and back over kAutoModeArrowLastKey
// keyframes. Models/RT_AutoMode_FXSelected.mdo, Resources/AnimBanks/<bank>.anb
// and Resources/AnimClips/<clip>.ani; empty, with *error set, when one
// cannot be written.
constexpr const char* kAutoModeArrowModel = "RT_AutoMode_FXSelected";
constexpr const char* kAutoModeArrowBank = "RT_AutoMode_FXSelected_Bank";
constexpr const char* kAutoModeArrowClip = "RT_AutoMode_FXSelected_Bob";
constexpr const char* kAutoModeArrowChannel = "AutoModeArrow";
constexpr float kAutoModeArrowBob = 0.5f;
constexpr u32 kAutoModeArrowLastKey = 30;
PackFiles AutoModeArrowFiles(std::string* error);

// "Resources/Textures/CursorFeedbacksAtlas.tga": the in-game cursor's tile
// bank atlas, 256 x 32, the trail's eight frames side by side.
PackFiles CursorFeedbacksAtlasFiles();
// The special font of the controller glyphs that the texts' $name$
// variables insert (codes 1-28), a bitmap font of 16 x 16 cells:
// "Resources/Fonts/<kSpecialFontName>.fnt" and its texture
// "Resources/Textures/<kSpecialFontName>.tga", 256 x 256, white on
// transparent, where cells 1-26 hold the letters A-Z and cells 27 and 28
// M (move) and T (trigger), each in a box; every other cell is empty.
constexpr const char* kSpecialFontName = "SpecialCharacters";
constexpr u32 kSpecialFontCell = 16;
PackFiles SpecialFontFiles();

// The HUD sprites' tile bank ("HUDSprites", tile kHUDSpritesTile) and its
// atlas "Resources/Textures/HUDSpritesAtlas.tga", 128 x 64: the four
// 32-pixel frames of "Sparkle" (a growing star) along the top row, those of
// "Spin" (a turning bar) along the bottom row.
constexpr const char* kHUDSpritesAtlas = "HUDSpritesAtlas";
constexpr const char* kHUDSpritesTile = "Spark";
PackFiles HUDSpritesAtlasFiles();

// The shop's icon sheet "Resources/Textures/HUDPeltoShopIconGUI.tga" (the
// texture name the shop model gives: "HUD" + its icon file + "GUI"),
// kShopIconColumns x kShopIconRows cells of kShopIconCell pixels: cell k,
// column k mod kShopIconColumns from the left and row k div
// kShopIconColumns from the top, holds kShopIcons[k], a soft-edged shape
// of its kind on a transparent ground (the passive and consumable items
// and their packs: their drawn pictures, ItemIconPixel); the rest are
// empty. The icon
// document data/PeltoShopIcon.xml cuts the same cells (texture v runs from
// the bottom), one region "<name>_Ctr" each: the icons of the shop's items
// and packs (data/Business/HUDConfig.xml), the money, the promotion badge,
// the struck-through line of an old price, the owned overlay and the sale
// badges Sales05 to Sales50.
constexpr const char* kShopIconsAtlas = "HUDPeltoShopIconGUI";
constexpr u16 kShopIconCell = 64;
constexpr u16 kShopIconColumns = 8;
constexpr u16 kShopIconRows = 8;  // 512 x 512: the device takes powers of two
enum class ShopIconShape { kScroll, kCoin, kChest, kStar, kLine, kRing, kBadge };
struct ShopIcon {
    const char* name;
    ShopIconShape shape;
};
inline constexpr ShopIcon kShopIcons[] = {
    // the items
    {"Icon_ScrollFire", ShopIconShape::kScroll},
    {"Icon_Continue", ShopIconShape::kScroll},
    {"Icon_BonusScore", ShopIconShape::kStar},
    {"Icon_Korvas", ShopIconShape::kCoin},
    {"Icon_ConsumableContinue", ShopIconShape::kScroll},
    {"Icon_FireRegen", ShopIconShape::kStar},
    {"Icon_ArcaneEarth", ShopIconShape::kStar},
    {"Icon_ArcaneAir", ShopIconShape::kStar},
    // the packs
    {"Icon_Korvas6000", ShopIconShape::kChest},
    {"Icon_Korvas1000", ShopIconShape::kChest},
    {"Icon_Korvas1200", ShopIconShape::kChest},
    {"Icon_ScrollOfFire", ShopIconShape::kChest},
    {"Icon_ContinuePack", ShopIconShape::kChest},
    {"Icon_Pack_ArcaneEarth", ShopIconShape::kChest},
    {"Icon_Pack_ArcaneAir", ShopIconShape::kChest},
    {"Icon_Pack_Passive_FireRegen_Level1", ShopIconShape::kChest},
    {"Icon_Pack_Passive_FireRegen_Level2", ShopIconShape::kChest},
    {"Icon_Pack_Passive_FireRegen_Level3", ShopIconShape::kChest},
    {"Icon_Pack_Consumable_BonusScore1", ShopIconShape::kChest},
    {"Icon_Pack_Consumable_BonusScore3", ShopIconShape::kChest},
    {"Icon_Pack_Consumable_BonusScore5", ShopIconShape::kChest},
    {"Icon_Pack_Consumable_Continue1", ShopIconShape::kChest},
    {"Icon_Pack_Consumable_Continue3", ShopIconShape::kChest},
    {"Icon_Pack_Consumable_Continue5", ShopIconShape::kChest},
    // the money, the promotion, the old price's line, the owned overlay
    {"Korvas", ShopIconShape::kCoin},
    {"Promo", ShopIconShape::kBadge},
    {"Strikethrough", ShopIconShape::kLine},
    {"Owned_Overlay", ShopIconShape::kRing},
    // the sale badges
    {"Sales05", ShopIconShape::kBadge},
    {"Sales10", ShopIconShape::kBadge},
    {"Sales15", ShopIconShape::kBadge},
    {"Sales20", ShopIconShape::kBadge},
    {"Sales25", ShopIconShape::kBadge},
    {"Sales30", ShopIconShape::kBadge},
    {"Sales35", ShopIconShape::kBadge},
    {"Sales40", ShopIconShape::kBadge},
    {"Sales45", ShopIconShape::kBadge},
    {"Sales50", ShopIconShape::kBadge},
    // the other arcanes' passive items and their level packs
    {"Icon_WaterRegen", ShopIconShape::kStar},
    {"Icon_Pack_Passive_WaterRegen_Level1", ShopIconShape::kChest},
    {"Icon_Pack_Passive_WaterRegen_Level2", ShopIconShape::kChest},
    {"Icon_Pack_Passive_WaterRegen_Level3", ShopIconShape::kChest},
    {"Icon_EarthRegen", ShopIconShape::kStar},
    {"Icon_Pack_Passive_EarthRegen_Level1", ShopIconShape::kChest},
    {"Icon_Pack_Passive_EarthRegen_Level2", ShopIconShape::kChest},
    {"Icon_Pack_Passive_EarthRegen_Level3", ShopIconShape::kChest},
    {"Icon_AirRegen", ShopIconShape::kStar},
    {"Icon_Pack_Passive_AirRegen_Level1", ShopIconShape::kChest},
    {"Icon_Pack_Passive_AirRegen_Level2", ShopIconShape::kChest},
    {"Icon_Pack_Passive_AirRegen_Level3", ShopIconShape::kChest},
};
static_assert(std::size(kShopIcons) <= kShopIconColumns * kShopIconRows);
PackFiles ShopIconsAtlasFiles();

// The tablet in-game HUD's GUI sheets, the textures the atlases
// InGameArcane1, InGameArcane2 and InGameTabletCenter cut, and the
// change-arcane button's icon (SampleHUDIcons.cpp). "HUDInGameArcane1GUI"
// is 512 x 512, 8 x 8 cells of 64: eleven cells per arcane (Fire, Water,
// Earth, Air) from cell 0, column k mod 8 and row k div 8 from the top: the
// mana ring (a thin rim, clear inside), each of the two powers' pictures
// disabled (grey), usable (in the arcane's colours) and cursed (purple), the
// ultimate's picture as its bar's waiting fill, its bar, its ready look and
// cursed; cell kInGamePauseCell (column 4, row 5 from the top: texture
// offset 0.5 0.25, scale 0.125 0.125) holds the pause button's picture, two
// white bars on a dark disc. "HUDInGameTabletCenterGUI" is 256 x 256, 2 x 2 cells of 128: each
// arcane's ultimate in a gold ring. "HUDInGameChangeArcaneGUI" is 64 x 64:
// two white arrows round a circle, clear elsewhere.
constexpr const char* kInGameArcaneSheet = "HUDInGameArcane1GUI";
constexpr u32 kInGamePauseCell = 44;
constexpr const char* kInGameTabletCenterSheet = "HUDInGameTabletCenterGUI";
constexpr const char* kInGameChangeArcaneIcon = "HUDInGameChangeArcaneGUI";
PackFiles InGameHUDSheetFiles();
// The RGBA pixel, at (u, v) of its cell (u right, v up, -1 to 1), of the
// usable look of power `power` (0 ponctual, 1 trail, 2 ultimate) of arcane
// `arcane` (0 Fire, 1 Water, 2 Earth, 3 Air); clear out of range.
std::array<u8, 4> PowerIconPixel(u32 arcane, u32 power, float u, float v);
// The drawn picture of a passive or consumable item, or of one of their
// packs, in the shop's icon sheet (the cell of kShopIcons named `icon`):
// its RGBA pixel at (u, v) of the cell (u right, v up, -1 to 1), a disc of
// the item's ground with its drawing, clear outside; false, *rgba
// untouched, for an icon with no picture of its own (SampleHUDIcons.cpp).
bool ItemIconPixel(const char* icon, float u, float v, std::array<u8, 4>* rgba);

// The arcane screen's pictures "Resources/Textures/Arcane<name>.tga", one
// per arcane (Fire, Water, Earth, Air), two cells wide and four high
// (kArcaneMenuCell pixels a cell): the plain look (a dimmed disc of the
// arcane's colour) in the top and bottom rows' left cell, the chosen look
// (the full colour in a white ring) half a cell right in the two middle
// rows, where the screen's buttons cut them.
inline constexpr const char* kArcaneMenuTextures[] = {"ArcaneFire", "ArcaneWater", "ArcaneEarth", "ArcaneAir"};
constexpr u16 kArcaneMenuCell = 64;
PackFiles ArcaneMenuTextureFiles();

constexpr const char* kRatingScreenName = "HUDRatingScreen";
constexpr const char* kEventDebugName = "HUDEventDebug";

// "Resources/HUD/HUDRatingScreen.hud"; empty, with *error set, when its
// text cannot be read or is refused.
PackFiles RatingScreenFiles(std::string* error);
// "Resources/HUD/HUDEventDebug.hud", likewise.
PackFiles EventDebugFiles(std::string* error);

// The ratio band templates HUDManagerAI picks by mode and screen shape.
inline constexpr const char* kBandHUDs[] = {"HUDBandsVerticalTablet", "HUDBandsVerticalTabletBlack",
                                            "HUDBandsHorizontalTablet", "HUDBandsHorizontalTabletBlack", "HUDBands43"};
// "Resources/HUD/<name>.hud" for each of kBandHUDs, likewise.
PackFiles BandHUDFiles(std::string* error);
// The popup HUD templates: the menu popups, the in-game text popup and the
// dimmed background.
inline constexpr const char* kPopupHUDs[] = {"HUDPopupMenuTablet", "HUDPopupInGameTablet", "HUDPopupBackground"};
// "Resources/HUD/<name>.hud" for each of kPopupHUDs, likewise.
PackFiles PopupHUDFiles(std::string* error);
// The in-game HUD templates: the single-player tablet HUD of play that
// HUDInGame draws its powers and score on; the versus tablet HUD with the
// malus containers, score groups and QTE labels; the boat mini-game's
// tablet score, power reload and pop-up result text; the change-arcane
// button with its two looks.
inline constexpr const char* kInGameHUDs[] = {"HUDInGameHud",
                                              "HUDInGameMulti",
                                              "HUDMiniGameScoreTablet",
                                              "HUDMiniGamePowerTablet",
                                              "HUDMiniGameBoatPopUpTablet",
                                              "HUDInGameChangeArcane",
                                              // the in-game HUD's placements and the
                                              // single-player tablet HUDs they place
                                              "HUDInGameSingleTablet",
                                              "HUDInGameArcane1",
                                              "HUDInGameArcane2",
                                              "HUDInGameTabletCenter",
                                              "HUDInGamePassifConso",
                                              "HUDMiniGameTablet",
                                              // the tips HUD and the item feedback overlays' look
                                              "HUDTipsTuto",
                                              "FreemiumFeedback"};
// "Resources/HUD/<name>.hud" for each of kInGameHUDs, likewise.
PackFiles InGameHUDFiles(std::string* error);

// The text description of data/<name>.txt; "" with *error set when it
// cannot be read.
std::string MenuHUDText(const std::string& name, std::string* error);
// The tag manifest, data/HUDTagManifest.txt: per model ("model NAME"), the
// literal tags it names in the sample templates ("TEMPLATE TAG"); "" with
// *error set when it cannot be read.
std::string TagManifestText(std::string* error);
// True when the text of the template of that name declares a component
// for every tag the manifest lists for it; otherwise false with *error
// naming the template, the tag and its model, or the manifest line that
// is not one of the two forms.
bool CheckTemplateTags(const std::string& name, const std::string& text, const std::string& manifest,
                       std::string* error);

}  // namespace sample_pack
