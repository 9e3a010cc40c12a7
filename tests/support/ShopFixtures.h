#pragma once

// ShopFixtures: the economy's documents and controls on the flow host.
//
//   shop_fixtures::InstallCatalogue(flow);          // complete documents
//   shop_fixtures::InstallMarketDocuments(flow);    // names + market settings
//   flow.Attach("InAppManagerAI");                  // onInit reads them
//
// InstallCatalogue writes the catalogue resource "xmlBusiness" + type, each
// document scrambled as the pack builder does, sets the session string
// "sEcoModelType" of "Version" and resets the remote catalogue and the
// store, so that the real PeltoShop.GetDownloadedXml reads it. Stored and
// session settings are written through peltoSave as FakePlatformAI (on
// user 0 from the start).
//
// The complete catalogue (money "Korvas" in "InApp", history in
// "PurchaseHistory"):
//   shop id  pack                          money      cost  content
//   1        Pack_Consumable_Shield1       Korvas     100   add Consumable_Shield 1 (no history)
//   2        Pack_Passive_FireRegen_Level1 Korvas     250   set Passive_FireRegen 1
//   3        Korvas1000                    RealMoney  -     moneyadd Korvas 1000 (no history)

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

class FlowModelHost;

namespace shop_fixtures {

inline constexpr const char* kModel = "InAppManagerAI";
inline constexpr const char* kEcoModelType = "Test";
inline constexpr const char* kMoney = "Korvas";
inline constexpr const char* kMoneyDictionary = "InApp";
inline constexpr const char* kHistoryDictionary = "PurchaseHistory";
inline constexpr const char* kItemsDictionary = "InApp";

// ---- the four documents, complete ----
extern const char* const kEcoModelSettings;
extern const char* const kPackDescription;
extern const char* const kEcoModelXMLNames;
extern const char* const kMarketSpecSettings;

// ---- defective ones ----
// Text that is no document, and a document whose root holds nothing.
extern const char* const kNotADocument;
extern const char* const kEmptyRoot;
// Shop id 1 twice (the second pack "Pack_Twice").
extern const char* const kEcoModelRepeatedId;
// A pack paying with "realmoney", which no money declares.
extern const char* const kEcoModelUndeclaredMoney;
// EcoModelXMLNames without an "Others" child; one naming "../x".
extern const char* const kEcoModelXMLNamesNoOthers;
extern const char* const kEcoModelXMLNamesUnsafe;

// An economic model of those shop items (their XML lines) with the
// complete history and money declarations; moneys (VirtualMoney lines)
// are declared after "Korvas".
std::string EcoModelWith(const std::vector<std::string>& items, bool history = true, const std::string& moneys = "");
// A VirtualMoney line; no DictionaryName when the dictionary is empty.
std::string MoneyLine(const std::string& name, const std::string& dictionary);
// One PeltoShopItem line.
std::string ShopItem(const std::string& shopId, const std::string& packId, const std::string& money,
                     const std::string& cost = "");
// Pack descriptions of those Pack elements (their XML), root DictionaryName
// "InApp".
std::string PackDescriptionWith(const std::vector<std::string>& packs);

struct Catalogue {
    Catalogue() = default;
    Catalogue(std::string eco, std::string packs)
        : ecoModelSettings(std::move(eco)), packDescription(std::move(packs)) {}

    std::string ecoModelSettings = kEcoModelSettings;
    std::string packDescription = kPackDescription;
    // Left out of the catalogue when empty.
    std::string hudConfig;
    std::string promos;
};

// The catalogue's resource text, each document scrambled.
std::string CatalogueText(const Catalogue& catalogue);
void InstallCatalogue(FlowModelHost& flow, const Catalogue& catalogue = Catalogue{},
                      const std::string& type = kEcoModelType);
// "EcoModelXMLNames" and "MarketSpecSettings".
// The market settings go under the resource the names document gives.
void InstallMarketDocuments(FlowModelHost& flow, const std::string& names = kEcoModelXMLNames,
                            const std::string& market = kMarketSpecSettings,
                            const std::string& marketResource = "MarketSpecSettings");
void SetEcoModelType(FlowModelHost& flow, const std::string& type);

// ---- stored settings ----
void SetStoredNumber(FlowModelHost& flow, const std::string& dictionary, const std::string& key, float value);
void SetStoredBool(FlowModelHost& flow, const std::string& dictionary, const std::string& key, bool value);
// The stored entry described as FlowModelHost::Var does ("n:70", "b:1",
// "nil").
std::string Stored(FlowModelHost& flow, const std::string& dictionary, const std::string& key, bool boolean = false);

// ---- the store ----
// PeltoShop.LaunchBuyItemRequest answers true and posts
// InAppManagerAI.onProductBought(id, success) to user 0 after the delay;
// answerId, when set, replaces the id asked for.
struct StoreAnswer {
    float delay = 0.2f;
    bool success = true;
    bool otherId = false;
    float answerId = 0.0f;
};
void ControlStore(FlowModelHost& flow, const StoreAnswer& answer);

// A script value described as FlowModelHost::Var does ("n:2", "s:text",
// "b:1", "nil"; a handle "h").
std::string Describe(const OVXX::AIVariable& value);

// peltoTools.getCurrentDate answers this date.
void SetDate(FlowModelHost& flow, int day, int month, int year);

// ---- the FreemiumGameplayItems document ----
// The complete one (economic model "Test"):
//   FaithGain  Test: Campaign (score 0.5 x (2 sqrt + 10), 4 per minute,
//              bonus array CampaignBonus), Endless (1 x (1 sqrt + 0), 2 per
//              minute) and Mission03 (1 x (1 sqrt + 3), 6 per minute, bonus
//              array CampaignBonus); Default: Campaign and Endless (1 x
//              (1 sqrt + 1), 1 per minute); CampaignBonus: Mission01 50
//              "Unique" "TRUE", Mission03 30
//   Passives   Passive_FireRegen levels 10, 20, 35; Passive_KorvasPerTime
//              level 25; Passive_ComboTime without levels
//   Consumables the continue settings, Consumable_BonusScore 50,
//              Consumable_Continue (no strength), Consumable_SpeedReduction 15
inline constexpr const char* kFreemiumItemsName = "FreemiumGameplayItems";
extern const char* const kFreemiumFaithGain;
extern const char* const kFreemiumPassives;
extern const char* const kFreemiumConsumables;
// Unlock-all offers over UnlockAllCatalogue's packs:
//   MenuLock     Malus 10, one "Lock" level: Pack_L600, Pack_L300, Pack_L100
//   MenuUpgrade  Malus 0, "Dependency": three "Upgrade" levels: Pack_U1a and
//                Pack_U1b, Pack_U2, Pack_U3
//   MenuNumber   Malus 0, one "Number" level: Pack_N
extern const char* const kFreemiumUnlockAll;
// The complete catalogue's three packs, then (shop ids 30-37, money
// "Korvas", each unlocking its own item, e.g. "Item_L600"): Pack_L600 600,
// Pack_L300 300, Pack_L100 100, Pack_U1a 100, Pack_U1b 50, Pack_U2 200,
// Pack_U3 300, Pack_N 40; Korvas500 (38, RealMoney, moneyadd 500); at 10
// each (ids 48-52): Pack_D1 needing Pack_D2 needing Pack_D3, Pack_C1 and
// Pack_C2 needing each other.
Catalogue UnlockAllCatalogue();
// A document of those sections (their XML, each whole), root
// "FreemiumGameplayItems".
std::string FreemiumItemsWith(const std::vector<std::string>& sections);
// The three sections above.
std::string FreemiumGameplayItems();
// Writes the document as the resource of that name and names it in the
// session string "sFreemiumGameplayItemsXMLName" of "Version"; no name
// leaves the session string unset.
void InstallFreemiumItems(FlowModelHost& flow, const std::string& text = FreemiumGameplayItems(),
                          const std::string& name = kFreemiumItemsName, bool named = true);

// ---- promotions ----
// PromotionsCatalogue (money "Korvas"):
//   shop id  pack          money      cost  content
//   60       Pack_Fire1    Korvas     10    add Consumable_Fire 1
//   61       Pack_Fire2    Korvas     20    add Consumable_Fire 3
//   62       Pack_Ice1     Korvas     40    add Consumable_Ice 1
//   63       Pack_Bundle   Korvas     100   add Consumable_Fire 5, set Passive_Ice 3, moneyadd Korvas 50
//   64       Korvas1000    RealMoney  -     moneyadd Korvas 1000
// kHUDConfig's items (LocId, Icon; packs with theirs):
//   Fire    lbl_fire, IconFire: Pack_Fire1 (lbl_fire1, IconFire1), Pack_Fire2 (lbl_fire2, IconFire2)
//   Ice     lbl_ice, IconIce: Pack_Ice1 (lbl_ice, IconIce1), Pack_Unknown (lbl_unknown, IconUnknown)
//   Bundle  lbl_bundle, IconBundle: Pack_Bundle (lbl_bundle1, IconBundle1)
//   Money   lbl_money, IconMoney: Korvas1000 (lbl_korvas, IconKorvas)
// and its HUDPeltoShopStructure:
//   CategoryList Powers (LocId lbl_powers, Icon IconPowers)
//     ItemList Fire (no LocId, no Icon)  > ItemOffer Fire
//     ItemList Ice  (LocId lbl_icelist)  > ItemOffer Ice, ItemOffer Ghost (no item)
//     Other Hidden                       > ItemOffer Bundle (never reached)
//   CategoryList Store                   > ItemOffer Money
inline constexpr const char* kPromoDate = "7:3:2013";
extern const char* const kHUDConfig;
Catalogue PromotionsCatalogue(const std::string& promos, const std::string& hudConfig = kHUDConfig);
// A promotions document of those children (their XML, each whole), root
// "PromosDocument".
std::string PromosWith(const std::vector<std::string>& children);
// <name>offers</name>: "Promos", "Soldes" or "TwoForOnes".
std::string OfferSection(const std::string& name, const std::vector<std::string>& offers);
// A SoldesTemplate: TypeText, DescriptionText and ButtonText are the id
// followed by "_title", "_description" and "_button"; MaxDisplays and
// DisplayOrder are left out when empty.
std::string SaleTemplate(const std::string& id, const std::string& maxDisplays = "",
                         const std::string& displayOrder = "");
// Offers filed under the date; an empty template id is left out.
std::string PromoOffer(const std::string& packId, const std::string& price, const std::string& templateId = "",
                       const std::string& date = kPromoDate);
std::string SaleOffer(const std::string& page, const std::string& percent, const std::string& templateId = "",
                      const std::string& date = kPromoDate);
std::string TwoForOneOffer(const std::string& packId, const std::string& date = kPromoDate);

// ---- the shop's configuration and icon documents ----
// The complete configuration: "ShopData" (ScreenFormat "ALL", icon file
// "PeltoShopIcon", money "Korvas") and "ItemDescription":
//   item       LocId        Icon            packs (PackId / Icon)
//   Shield     lbl_shield   Icon_Shield     Pack_Consumable_Shield1 / Icon_Shield1,
//                                           Pack_Consumable_Shield3 / Icon_Shield3
//   (a comment)
//   FireRegen  lbl_fire     Icon_FireRegen  Pack_Passive_FireRegen_Level1 / Icon_FireRegen,
//              Backlink "Passives"
//   Korvas     lbl_korvas   Icon_Korvas     Korvas1000 / Icon_Unknown (no icon region)
// Each item's Desc is its LocId + "_desc", GamePlayItem its economy name
// (Consumable_Shield, Passive_FireRegen, Korvas), Type Consumable,
// Levelable, Money; a pack's Desc and LocId are its id + "_desc" and + "_name".
inline constexpr const char* kShopIconsName = "PeltoShopIcon";
extern const char* const kShopData;
extern const char* const kShopItems;
// The configuration of those sections (their XML, each whole), root
// "HUDPeltoShopConfig".
std::string ShopConfigurationWith(const std::vector<std::string>& sections);
// kShopData and kShopItems.
std::string ShopConfiguration();
// The icon regions, root "PeltoShopIcon": Icon_Shield (64 x 32, scale
// 0.25 0.5, offset 0 0.5), Icon_Shield1, Icon_Shield3, Icon_FireRegen,
// Icon_Korvas, named with "_Ctr" ("Icon_Shield_Ctr"), and a region
// without "Ctr" ("Background").
extern const char* const kShopIcons;
// The configuration as the catalogue's "HUDConfig" (InstallCatalogue, the
// complete economy documents beside it) and the icon document as the
// resource of that name; no icon document when its text is empty.
void InstallShopConfiguration(FlowModelHost& flow, const std::string& configuration = ShopConfiguration(),
                              const std::string& icons = kShopIcons, const std::string& iconsName = kShopIconsName);

// ---- the shop's buttons and lists ----
// An icon document, root "PeltoShopIcon", of those icons (named with
// "_Ctr"): icon k is 16 x 32 at UV offset (k / 16, 0.5), UV scale
// (0.0625, 0.5).
std::string ShopIconsWith(const std::vector<std::string>& names);

// ---- the shop's screen structure ----
// kBuildItems, an "ItemDescription" of four items (Desc LocId + "_desc",
// packs' Desc and LocId their id + "_desc" and + "_name"):
//   item      LocId       Icon            Type        packs
//   Shield    lbl_shield  Icon_Shield     Consumable  Pack_Shield1, Pack_Shield3
//   FireRegen lbl_fire    Icon_FireRegen  Levelable   Pack_FireRegen1 (Backlink "Passives")
//   Ghost     lbl_ghost   Icon_Shield     Unlockable  Pack_Ghost
//   Korvas    lbl_korvas  Icon_Korvas     Money       Korvas1000, Korvas6000
// and kBuildStructure:
//   CategoryList Home (HomeScreen, PromotionalBar, Formation "2 0",
//                      BigButton Korvas)
//     Other NotDaily                      (skipped: the bar's place)
//     CategoryList Passives (lbl_passives, Icon_FireRegen, Formation "3 12")
//       ItemList Powers (lbl_powers, Icon_Shield)
//         ItemOffer FireRegen, Shield, Ghost, Nobody (no item)
//       ItemOffer FireRegen, ItemOffer Ghost, Unknown Odd, ItemOffer Shield
//     ItemList Gear (lbl_gear, Icon_Shield) > ItemOffer Shield
//     ItemOffer Korvas
extern const char* const kBuildItems;
extern const char* const kBuildStructure;
// "<HUDPeltoShopStructure>" around the menus' XML.
std::string StructureSection(const std::string& menus);
// kShopData, kBuildItems and the structure section.
std::string BuildConfiguration(const std::string& structure = kBuildStructure);
// Category lists L0 > L1 > ... nested that deep, the last holding an
// ItemOffer of FireRegen.
std::string NestedCategoryLists(int depth);

}  // namespace shop_fixtures
