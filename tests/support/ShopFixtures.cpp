/*
 * Supplies the XML documents that shop tests run on and places them, along with saved values,
 * dates and store answers, in a FlowModelHost. Fixed documents cover the common cases, while small
 * builders join ShopItem, pack and offer lines into larger ones. A Catalogue gathers the
 * documents, CatalogueText encodes them into one business document, and InstallCatalogue registers
 * that under the current model type and then resets the shop state. Calls into peltoSave go
 * through RunAs with the kRunner model. The builders paste their arguments in unescaped, so values
 * must already be valid XML text.
 */
#include "support/ShopFixtures.h"

#include <cstdio>
#include <utility>

#include "Common/pEngine/Core/SettingsScrambler.h"
#include "PeltoShop/AbstractShop.h"
#include "PeltoShop/FakeShop.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"

namespace shop_fixtures {

namespace {

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;

// Ties the default delay of a test's store answer to the fake shop's own, so changing one without
// the other stops the build.
static_assert(StoreAnswer{}.delay == PeltoShopNP::FakeShop::kAnswerDelay);

// The model that is always on user 0 runs the peltoSave calls.
constexpr const char* kRunner = "FakePlatformAI";

}  // namespace

// Puts a type tag before the value so that one string comparison checks both: the number 1 gives
// "n:1", the boolean true "b:1" and the string 1 "s:1". Numbers go through %g, which keeps six
// significant digits, so 1000000 reads "n:1e+06" and close large values can look equal.
std::string Describe(const AIVariable& value) {
    char text[64];
    switch (value.type) {
        case AIVariable::kTypeNumber:
            std::snprintf(text, sizeof text, "n:%g", static_cast<double>(value.GetNumber()));
            return text;
        case AIVariable::kTypeBoolean:
            return value.GetBoolean() ? "b:1" : "b:0";
        case AIVariable::kTypeString:
            // A null text pointer is turned into an empty string first, because building a
            // std::string from null is undefined.
            return std::string("s:") + (value.ToString() != nullptr ? value.ToString() : "");
        case AIVariable::kTypeNil:
            return "nil";
        // Types without a case of their own share one tag, so two different values of such types
        // compare equal here.
        default:
            return "h";
    }
}

// Items 1 and 2 are paid in the declared money Korvas; item 3 uses RealMoney and has no Cost. The
// PackId values match the packs in kPackDescription, so the two documents have to change together.
const char* const kEcoModelSettings =
    "<EcoModel>\n"
    "  <History DictionaryName=\"PurchaseHistory\"/>\n"
    "  <VirtualMoneyList>\n"
    "    <VirtualMoney Name=\"Korvas\" DictionaryName=\"InApp\"/>\n"
    "  </VirtualMoneyList>\n"
    "  <PeltoShopItems>\n"
    "    <PeltoShopItem PeltoShopId=\"1\" PackId=\"Pack_Consumable_Shield1\" MoneyUsed=\"Korvas\" Cost=\"100\"/>\n"
    "    <PeltoShopItem PeltoShopId=\"2\" PackId=\"Pack_Passive_FireRegen_Level1\" MoneyUsed=\"Korvas\" "
    "Cost=\"250\"/>\n"
    "    <PeltoShopItem PeltoShopId=\"3\" PackId=\"Korvas1000\" MoneyUsed=\"RealMoney\"/>\n"
    "  </PeltoShopItems>\n"
    "</EcoModel>\n";

// Covers three kinds of pack: a consumable counted by Qty, a passive with a Value, and a pack that
// adds 1000 Korvas. The first and last carry StoreHistory="false", while the passive leaves the
// attribute out.
const char* const kPackDescription =
    "<PackDescription DictionaryName=\"InApp\">\n"
    "  <Pack PackId=\"Pack_Consumable_Shield1\" StoreHistory=\"false\">\n"
    "    <Content><GameplayItem ItemId=\"Consumable_Shield\" Qty=\"1\"/></Content>\n"
    "  </Pack>\n"
    "  <Pack PackId=\"Pack_Passive_FireRegen_Level1\">\n"
    "    <Content><GameplayItem ItemId=\"Passive_FireRegen\" Value=\"1\"/></Content>\n"
    "  </Pack>\n"
    "  <Pack PackId=\"Korvas1000\" StoreHistory=\"false\">\n"
    "    <VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"1000\"/></VirtualMoneys>\n"
    "  </Pack>\n"
    "</PackDescription>\n";

// The Windows entry names a different document from the Others entry, so a test can tell by the
// name which entry was taken.
const char* const kEcoModelXMLNames =
    "<EcoModelXMLNames>\n"
    "  <Windows XMLName=\"MarketSpecSettingsWindows\"/>\n"
    "  <Others XMLName=\"MarketSpecSettings\"/>\n"
    "</EcoModelXMLNames>\n";

// Maps one store product to PeltoShopId 3, the RealMoney item of kEcoModelSettings.
const char* const kMarketSpecSettings =
    "<MarketSpecSettings>\n"
    "  <Products>\n"
    "    <Product ProductId=\"com.pelto.korva.korvas1000\" PeltoShopId=\"3\"/>\n"
    "  </Products>\n"
    "</MarketSpecSettings>\n";

// Cut off inside a tag, so it is not well-formed XML. The next constant is the opposite case: it
// parses, but its root has no children and is not one of the expected names.
const char* const kNotADocument = "<EcoModel><History";
const char* const kEmptyRoot = "<Root/>";

// PeltoShopId 1 appears twice with different packs and costs (100 and 5), so the result shows
// which entry was used.
const char* const kEcoModelRepeatedId =
    "<EcoModel>\n"
    "  <History DictionaryName=\"PurchaseHistory\"/>\n"
    "  <VirtualMoneyList><VirtualMoney Name=\"Korvas\" DictionaryName=\"InApp\"/></VirtualMoneyList>\n"
    "  <PeltoShopItems>\n"
    "    <PeltoShopItem PeltoShopId=\"1\" PackId=\"Pack_Consumable_Shield1\" MoneyUsed=\"Korvas\" Cost=\"100\"/>\n"
    "    <PeltoShopItem PeltoShopId=\"1\" PackId=\"Pack_Twice\" MoneyUsed=\"Korvas\" Cost=\"5\"/>\n"
    "  </PeltoShopItems>\n"
    "</EcoModel>\n";

// The item's money is spelled "realmoney", which matches neither the declared Korvas nor the
// "RealMoney" spelling of the other documents. There is no History element either.
const char* const kEcoModelUndeclaredMoney =
    "<EcoModel>\n"
    "  <VirtualMoneyList><VirtualMoney Name=\"Korvas\" DictionaryName=\"InApp\"/></VirtualMoneyList>\n"
    "  <PeltoShopItems>\n"
    "    <PeltoShopItem PeltoShopId=\"1\" PackId=\"P\" MoneyUsed=\"realmoney\" Cost=\"1\"/>\n"
    "  </PeltoShopItems>\n"
    "</EcoModel>\n";

// Names a document for IOS alone, with neither a Windows nor an Others entry.
const char* const kEcoModelXMLNamesNoOthers =
    "<EcoModelXMLNames><IOS XMLName=\"MarketSpecSettings\"/></EcoModelXMLNames>";
const char* const kEcoModelXMLNamesUnsafe = "<EcoModelXMLNames><Others XMLName=\"../x\"/></EcoModelXMLNames>";

// An empty cost leaves the Cost attribute out altogether instead of writing Cost="", which is how
// RealMoney items are written here. The returned line ends in a newline, so lines can be joined
// directly into EcoModelWith.
std::string ShopItem(const std::string& shopId, const std::string& packId, const std::string& money,
                     const std::string& cost) {
    std::string line =
        "    <PeltoShopItem PeltoShopId=\"" + shopId + "\" PackId=\"" + packId + "\" MoneyUsed=\"" + money + "\"";
    if (!cost.empty()) {
        line += " Cost=\"" + cost + "\"";
    }
    return line + "/>\n";
}

// An empty dictionary name drops the DictionaryName attribute, giving a money that is declared
// without a place to store it.
std::string MoneyLine(const std::string& name, const std::string& dictionary) {
    std::string line = "    <VirtualMoney Name=\"" + name + "\"";
    if (!dictionary.empty()) {
        line += " DictionaryName=\"" + dictionary + "\"";
    }
    return line + "/>\n";
}

std::string EcoModelWith(const std::vector<std::string>& items, bool history, const std::string& moneys) {
    std::string text = "<EcoModel>\n";
    if (history) {
        text += "  <History DictionaryName=\"PurchaseHistory\"/>\n";
    }
    // The standard money comes first and the extra moneys follow it unchanged, so that argument
    // should be built from MoneyLine results or be empty.
    text += "  <VirtualMoneyList>\n" + MoneyLine(kMoney, kMoneyDictionary) + moneys + "  </VirtualMoneyList>\n";
    text += "  <PeltoShopItems>\n";
    for (const std::string& item : items) {
        text += item;
    }
    return text + "  </PeltoShopItems>\n</EcoModel>\n";
}

// Unlike EcoModelWith, this adds the indent and newline itself, so packs are passed as bare
// elements.
std::string PackDescriptionWith(const std::vector<std::string>& packs) {
    std::string text = "<PackDescription DictionaryName=\"InApp\">\n";
    for (const std::string& pack : packs) {
        text += "  " + pack + "\n";
    }
    return text + "</PackDescription>\n";
}

// Builds the business document with up to four children, whose text is the encoded form of a whole
// XML document rather than nested elements.
std::string CatalogueText(const Catalogue& catalogue) {
    // Run on every call, so encoding does not rely on shop code having set up the scrambler
    // earlier.
    pEngine::SettingsScrambler::InitDecodeTable();
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Business MinCodeVersion=\"1.0.0\">\n";
    const std::pair<const char*, const std::string*> children[] = {{"EcoModel", &catalogue.ecoModelSettings},
                                                                   {"PackDescription", &catalogue.packDescription},
                                                                   {"HUDConfig", &catalogue.hudConfig},
                                                                   {"Promos", &catalogue.promos}};
    for (const auto& [name, document] : children) {
        // An empty document produces no element at all, which lets a test describe a catalogue
        // without, for example, promos.
        if (!document->empty()) {
            text +=
                std::string("  <") + name + ">" + pEngine::SettingsScrambler::Encode(*document) + "</" + name + ">\n";
        }
    }
    return text + "</Business>\n";
}

void SetEcoModelType(FlowModelHost& flow, const std::string& type) {
    flow.RunAs(kRunner, [&] {
        // The strings are passed as raw pointers into type, which stays alive for as long as this
        // function runs.
        peltoSave::setSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"), S(type.c_str()));
    });
}

// The type is both stored in the session and appended to the resource name, so the two have to
// come from the same argument: a type of "X" gives "xmlBusinessX". The resets come last, once type
// and document are both in place, so that state from an earlier catalogue is not carried into the
// test.
void InstallCatalogue(FlowModelHost& flow, const Catalogue& catalogue, const std::string& type) {
    SetEcoModelType(flow, type);
    flow.AddXMLResource("xmlBusiness" + type, CatalogueText(catalogue));
    RemoteCatalogue::ResetForTests();
    AbstractShop::ResetForTests();
}

void InstallMarketDocuments(FlowModelHost& flow, const std::string& names, const std::string& market,
                            const std::string& marketResource) {
    // The names document refers to market documents by name, so marketResource should equal the
    // XMLName that the entry under test gives, such as "MarketSpecSettings" in kEcoModelXMLNames.
    flow.AddXMLResource("EcoModelXMLNames", names);
    flow.AddXMLResource(marketResource, market);
}

// Writes to the stored dictionaries, as opposed to the session dictionary used by SetEcoModelType.
// Stored reads the value back through the same dictionary and key.
void SetStoredNumber(FlowModelHost& flow, const std::string& dictionary, const std::string& key, float value) {
    flow.RunAs(kRunner, [&] {
        peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S(dictionary.c_str())), S(key.c_str()), N(value));
    });
}

void SetStoredBool(FlowModelHost& flow, const std::string& dictionary, const std::string& key, bool value) {
    flow.RunAs(kRunner, [&] {
        peltoSave::setStoredBool(peltoSave::getStoredDictionary(S(dictionary.c_str())), S(key.c_str()), B(value));
    });
}

// Reads one stored value in the form that Describe gives, so a test can compare it with text such
// as "n:100" or "b:1". The boolean flag picks the getter and should match how the value was
// written.
std::string Stored(FlowModelHost& flow, const std::string& dictionary, const std::string& key, bool boolean) {
    std::string text;
    // The lambda fills text by reference and the result is read straight afterwards, so this
    // depends on RunAs finishing the call before it returns.
    flow.RunAs(kRunner, [&] {
        const AIVariable index = peltoSave::getStoredDictionary(S(dictionary.c_str()));
        text = Describe(boolean ? peltoSave::getStoredBool(index, S(key.c_str()))
                                : peltoSave::getStoredNumber(index, S(key.c_str())));
    });
    return text;
}

// Replaces the store's purchase request with one that accepts at once and reports the outcome
// later by an onProductBought event. A refused purchase is therefore still an accepted request:
// the call returns true, and answer.success travels in the event.
void ControlStore(FlowModelHost& flow, const StoreAnswer& answer) {
    // The answer is captured by value because the override is called after ControlStore has
    // returned, when a reference to the caller's object could dangle.
    flow.OverridePackage(
        "PeltoShop", "LaunchBuyItemRequest", [answer](i32 count, const AIVariable* arguments, AIVariable* results) {
            // Normally the event repeats the requested id. With otherId set it carries answerId
            // instead, to test an answer that does not fit the request; a call without arguments
            // reports nil, which avoids reading past the argument list.
            const AIVariable id = answer.otherId ? N(answer.answerId) : (count > 0 ? arguments[0] : OVXX::kNil);
            OVXX::user.postEvent(OVXX::application.getUserAt(N(0)), N(answer.delay), S(kModel), S("onProductBought"),
                                 id, B(answer.success));
            // One result is written and the returned 1 says so; the count must follow the number
            // of results filled in.
            results[0] = B(true);
            return 1;
        });
}

// Fixes the script's date by overriding getCurrentDate, which hands back three results in the
// order day, month, year. The values are copied into the lambda, so the date stays put until the
// function is overridden again.
void SetDate(FlowModelHost& flow, int day, int month, int year) {
    flow.OverridePackage("peltoTools", "getCurrentDate", [=](i32, const AIVariable*, AIVariable* results) {
        results[0] = N(static_cast<float>(day));
        results[1] = N(static_cast<float>(month));
        results[2] = N(static_cast<float>(year));
        return 3;
    });
}

// Test and Default hold different factors for the same modes, so a result shows which group was
// read. Mission03 has its own entry under Test but none under Default, and its CampaignBonus line
// has no Unique attribute, unlike Mission01. The Endless entries name no BonusArray.
const char* const kFreemiumFaithGain =
    "  <FaithGain>\n"
    "    <Test>\n"
    "      <Campaign PerScoreFactor=\"0.5\" SqrtFactor=\"2\" SqrtOffset=\"10\" PerMinuteFactor=\"4\" "
    "BonusArray=\"CampaignBonus\"/>\n"
    "      <Endless PerScoreFactor=\"1\" SqrtFactor=\"1\" SqrtOffset=\"0\" PerMinuteFactor=\"2\"/>\n"
    "      <Mission03 PerScoreFactor=\"1\" SqrtFactor=\"1\" SqrtOffset=\"3\" PerMinuteFactor=\"6\" "
    "BonusArray=\"CampaignBonus\"/>\n"
    "    </Test>\n"
    "    <Default>\n"
    "      <Campaign PerScoreFactor=\"1\" SqrtFactor=\"1\" SqrtOffset=\"1\" PerMinuteFactor=\"1\"/>\n"
    "      <Endless PerScoreFactor=\"1\" SqrtFactor=\"1\" SqrtOffset=\"1\" PerMinuteFactor=\"1\"/>\n"
    "    </Default>\n"
    "    <CampaignBonus>\n"
    "      <Mission01 Bonus=\"50\" Unique=\"TRUE\"/>\n"
    "      <Mission03 Bonus=\"30\"/>\n"
    "    </CampaignBonus>\n"
    "  </FaithGain>\n";

// The three items differ in shape: one has three levels with uneven Strength steps (10, 20, 35),
// one has a single level using Percent, and one has no Levels element.
const char* const kFreemiumPassives =
    "  <Passives>\n"
    "    <Item Name=\"Passive_FireRegen\">\n"
    "      <Levels><Level1 Strength=\"10\"/><Level2 Strength=\"20\"/><Level3 Strength=\"35\"/></Levels>\n"
    "    </Item>\n"
    "    <Item Name=\"Passive_KorvasPerTime\"><Levels><Level1 Percent=\"25\"/></Levels></Item>\n"
    "    <Item Name=\"Passive_ComboTime\"/>\n"
    "  </Passives>\n";

// Consumable_BonusScore gives a Strength, Consumable_SpeedReduction a Percent, and
// Consumable_Continue neither. The session limit of 3 sits in its own element beside the items.
const char* const kFreemiumConsumables =
    "  <Consumables>\n"
    "    <ContinueSettings NbMaxUseInOneSession=\"3\"/>\n"
    "    <Item Name=\"Consumable_BonusScore\" Strength=\"50\"/>\n"
    "    <Item Name=\"Consumable_Continue\"/>\n"
    "    <Item Name=\"Consumable_SpeedReduction\" Percent=\"15\"/>\n"
    "  </Consumables>\n";

// The pack names need matching entries in UnlockAllCatalogue, which also sets their costs.
// MenuLock lists packs from dear to cheap (600, 300, 100), while MenuUpgrade groups them in steps
// costing 100 + 50, 200 and 300. PopupType sits on the Menu for Single and on the Dependency
// elements for the upgrade menu.
const char* const kFreemiumUnlockAll =
    "  <UnlockAll>\n"
    "    <Menu Name=\"MenuLock\" UnlockSpecification=\"Single\" Malus=\"10\" PopupType=\"Lock\">\n"
    "      <Pack Name=\"Pack_L600\"/><Pack Name=\"Pack_L300\"/><Pack Name=\"Pack_L100\"/>\n"
    "    </Menu>\n"
    "    <Menu Name=\"MenuUpgrade\" UnlockSpecification=\"Dependency\" Malus=\"0\">\n"
    "      <Dependency PopupType=\"Upgrade\"><Pack Name=\"Pack_U1a\"/><Pack Name=\"Pack_U1b\"/></Dependency>\n"
    "      <Dependency PopupType=\"Upgrade\"><Pack Name=\"Pack_U2\"/></Dependency>\n"
    "      <Dependency PopupType=\"Upgrade\"><Pack Name=\"Pack_U3\"/></Dependency>\n"
    "    </Menu>\n"
    "    <Menu Name=\"MenuNumber\" UnlockSpecification=\"Single\" Malus=\"0\" PopupType=\"Number\">\n"
    "      <Pack Name=\"Pack_N\"/>\n"
    "    </Menu>\n"
    "  </UnlockAll>\n";

// Extends the basic three items with the packs named in kFreemiumUnlockAll, some packs that depend
// on one another, and a second real-money pack. An item and a description are pushed together for
// each added pack, so every PackId sold here is also described.
Catalogue UnlockAllCatalogue() {
    const std::pair<const char*, const char*> packs[] = {
        {"Pack_L600", "600"}, {"Pack_L300", "300"}, {"Pack_L100", "100"}, {"Pack_U1a", "100"},
        {"Pack_U1b", "50"},   {"Pack_U2", "200"},   {"Pack_U3", "300"},   {"Pack_N", "40"}};
    std::vector<std::string> items = {ShopItem("1", "Pack_Consumable_Shield1", kMoney, "100"),
                                      ShopItem("2", "Pack_Passive_FireRegen_Level1", kMoney, "250"),
                                      ShopItem("3", "Korvas1000", "RealMoney")};
    std::vector<std::string> descriptions = {
        "<Pack PackId=\"Pack_Consumable_Shield1\" StoreHistory=\"false\"><Content><GameplayItem "
        "ItemId=\"Consumable_Shield\" Qty=\"1\"/></Content></Pack>",
        "<Pack PackId=\"Pack_Passive_FireRegen_Level1\"><Content><GameplayItem ItemId=\"Passive_FireRegen\" "
        "Value=\"1\"/></Content></Pack>",
        "<Pack PackId=\"Korvas1000\" StoreHistory=\"false\"><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
        "AddMoney=\"1000\"/></VirtualMoneys></Pack>"};
    // The eight packs take ids 30 to 37, which leaves id at 38 after the loop.
    int id = 30;
    for (const auto& [pack, cost] : packs) {
        items.push_back(ShopItem(std::to_string(id++), pack, kMoney, cost));
        // Adding 5 to the pointer skips the "Pack_" prefix, so "Pack_L600" yields the item
        // "Item_L600". A pack name shorter than that would move the pointer past its end.
        descriptions.push_back(std::string("<Pack PackId=\"") + pack + "\"><Content><GameplayItem ItemId=\"Item_" +
                               (pack + 5) + "\"/></Content></Pack>");
    }
    // A chain of three and a cycle of two.
    const std::pair<const char*, const char*> dependants[] = {{"Pack_D1", "Pack_D2"},
                                                              {"Pack_D2", "Pack_D3"},
                                                              {"Pack_D3", ""},
                                                              {"Pack_C1", "Pack_C2"},
                                                              {"Pack_C2", "Pack_C1"}};
    for (const auto& [pack, needs] : dependants) {
        // Starting from 38, the offset of 10 gives the five dependants ids 48 to 52 and leaves 38
        // free for the pack added at the end.
        items.push_back(ShopItem(std::to_string(id + 10), pack, kMoney, "10"));
        ++id;
        std::string text = std::string("<Pack PackId=\"") + pack + "\"><Content><GameplayItem ItemId=\"Item_" +
                           (pack + 5) + "\"/></Content>";
        // An empty name marks the end of the chain: Pack_D3 gets no Dependencies element, while
        // Pack_C1 and Pack_C2 name each other.
        if (*needs != '\0') {
            text += std::string("<Dependencies><Pack PackId=\"") + needs + "\"/></Dependencies>";
        }
        descriptions.push_back(text + "</Pack>");
    }
    // By now id is 43, so it is set back to 38, the first number the dependants left unused.
    id = 38;
    items.push_back(ShopItem(std::to_string(id), "Korvas500", "RealMoney"));
    descriptions.push_back(
        "<Pack PackId=\"Korvas500\" StoreHistory=\"false\"><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
        "AddMoney=\"500\"/></VirtualMoneys></Pack>");
    return {EcoModelWith(items), PackDescriptionWith(descriptions)};
}

// The sections bring their own indent and newline, as the kFreemium constants do, and are joined
// in the order given.
std::string FreemiumItemsWith(const std::vector<std::string>& sections) {
    std::string text = "<FreemiumGameplayItems>\n";
    for (const std::string& section : sections) {
        text += section;
    }
    return text + "</FreemiumGameplayItems>\n";
}

// The UnlockAll section is left out; tests that need it pass kFreemiumUnlockAll to
// FreemiumItemsWith themselves.
std::string FreemiumGameplayItems() {
    return FreemiumItemsWith({kFreemiumFaithGain, kFreemiumPassives, kFreemiumConsumables});
}

void InstallFreemiumItems(FlowModelHost& flow, const std::string& text, const std::string& name, bool named) {
    flow.AddXMLResource(name, text);
    // With named false the document is registered but the session is not told its name, so a test
    // can exercise whatever name is used without that entry.
    if (named) {
        flow.RunAs(kRunner, [&] {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(S("Version")),
                                        S("sFreemiumGameplayItemsXMLName"), S(name.c_str()));
        });
    }
}

// ---- promotions ----

const char* const kHUDConfig =
    "<HUDConfig>\n"
    "  <ItemDescription>\n"
    "    <Item Name=\"Fire\" LocId=\"lbl_fire\" Icon=\"IconFire\">\n"
    "      <Pack PackId=\"Pack_Fire1\" LocId=\"lbl_fire1\" Icon=\"IconFire1\"/>\n"
    "      <Pack PackId=\"Pack_Fire2\" LocId=\"lbl_fire2\" Icon=\"IconFire2\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"Ice\" LocId=\"lbl_ice\" Icon=\"IconIce\">\n"
    "      <Pack PackId=\"Pack_Ice1\" LocId=\"lbl_ice\" Icon=\"IconIce1\"/>\n"
    "      <Pack PackId=\"Pack_Unknown\" LocId=\"lbl_unknown\" Icon=\"IconUnknown\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"Bundle\" LocId=\"lbl_bundle\" Icon=\"IconBundle\">\n"
    "      <Pack PackId=\"Pack_Bundle\" LocId=\"lbl_bundle1\" Icon=\"IconBundle1\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"Money\" LocId=\"lbl_money\" Icon=\"IconMoney\">\n"
    "      <Pack PackId=\"Korvas1000\" LocId=\"lbl_korvas\" Icon=\"IconKorvas\"/>\n"
    "    </Item>\n"
    "  </ItemDescription>\n"
    "  <HUDPeltoShopStructure>\n"
    "    <CategoryList Name=\"Powers\" LocId=\"lbl_powers\" Icon=\"IconPowers\">\n"
    "      <ItemList Name=\"Fire\"><ItemOffer Name=\"Fire\"/></ItemList>\n"
    "      <ItemList Name=\"Ice\" LocId=\"lbl_icelist\"><ItemOffer Name=\"Ice\"/><ItemOffer "
    "Name=\"Ghost\"/></ItemList>\n"
    "      <Other Name=\"Hidden\"><ItemOffer Name=\"Bundle\"/></Other>\n"
    "    </CategoryList>\n"
    "    <CategoryList Name=\"Store\"><ItemOffer Name=\"Money\"/></CategoryList>\n"
    "  </HUDPeltoShopStructure>\n"
    "</HUDConfig>\n";

// Sells and describes the packs listed in kHUDConfig apart from Pack_Unknown, which appears in the
// HUD document alone. Costs of 10, 20, 40 and 100 differ from pack to pack, so a discounted price
// points back to its pack. Pack_Bundle mixes five consumables, a passive with value 3 and 50
// Korvas in a single purchase.
Catalogue PromotionsCatalogue(const std::string& promos, const std::string& hudConfig) {
    Catalogue catalogue(
        EcoModelWith({ShopItem("60", "Pack_Fire1", kMoney, "10"), ShopItem("61", "Pack_Fire2", kMoney, "20"),
                      ShopItem("62", "Pack_Ice1", kMoney, "40"), ShopItem("63", "Pack_Bundle", kMoney, "100"),
                      ShopItem("64", "Korvas1000", "RealMoney")}),
        PackDescriptionWith(
            {"<Pack PackId=\"Pack_Fire1\"><Content><GameplayItem ItemId=\"Consumable_Fire\" "
             "Qty=\"1\"/></Content></Pack>",
             "<Pack PackId=\"Pack_Fire2\"><Content><GameplayItem ItemId=\"Consumable_Fire\" "
             "Qty=\"3\"/></Content></Pack>",
             "<Pack PackId=\"Pack_Ice1\"><Content><GameplayItem ItemId=\"Consumable_Ice\" "
             "Qty=\"1\"/></Content></Pack>",
             "<Pack PackId=\"Pack_Bundle\"><Content><GameplayItem ItemId=\"Consumable_Fire\" Qty=\"5\"/>"
             "<GameplayItem ItemId=\"Passive_Ice\" Value=\"3\"/></Content>"
             "<VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"50\"/></VirtualMoneys></Pack>",
             "<Pack PackId=\"Korvas1000\" StoreHistory=\"false\"><VirtualMoneys><VirtualMoney Name=\"Korvas\" "
             "AddMoney=\"1000\"/></VirtualMoneys></Pack>"}));
    // The constructor call above covers the model and pack documents; these two are assigned
    // afterwards. Passing an empty string for either drops its element from the catalogue text.
    catalogue.hudConfig = hudConfig;
    catalogue.promos = promos;
    return catalogue;
}

std::string PromosWith(const std::vector<std::string>& children) {
    std::string text = "<PromosDocument>\n";
    for (const std::string& child : children) {
        text += child;
    }
    return text + "</PromosDocument>\n";
}

// The name is used for both the opening and closing tag, so it has to be a bare element name
// without attributes.
std::string OfferSection(const std::string& name, const std::vector<std::string>& offers) {
    std::string text = "  <" + name + ">\n";
    for (const std::string& offer : offers) {
        text += offer;
    }
    return text + "  </" + name + ">\n";
}

// The three text keys are derived from the id: "Big" gives Big_title, Big_description and
// Big_button. The two numbers are taken as strings so that an empty one can leave its attribute
// out and a malformed one can be tested.
std::string SaleTemplate(const std::string& id, const std::string& maxDisplays, const std::string& displayOrder) {
    std::string line = "  <SoldesTemplate Id=\"" + id + "\" TypeText=\"" + id + "_title\" DescriptionText=\"" + id +
                       "_description\" ButtonText=\"" + id + "_button\"";
    if (!maxDisplays.empty()) {
        line += " MaxDisplays=\"" + maxDisplays + "\"";
    }
    if (!displayOrder.empty()) {
        line += " DisplayOrder=\"" + displayOrder + "\"";
    }
    return line + "/>\n";
}

namespace {

// The date becomes the element's name, not an attribute, so it must be a valid XML name, which
// cannot start with a digit. The public offer builders differ in the attributes they pass in and
// share the TemplateId handling here.
std::string Offer(const std::string& date, const std::string& attributes, const std::string& templateId) {
    std::string line = "    <" + date + " " + attributes;
    if (!templateId.empty()) {
        line += " TemplateId=\"" + templateId + "\"";
    }
    return line + "/>\n";
}

}  // namespace

// An offer that sets a price for one pack. The price is text and is written as given, without a
// check against the item's Cost.
std::string PromoOffer(const std::string& packId, const std::string& price, const std::string& templateId,
                       const std::string& date) {
    return Offer(date, "PackId=\"" + packId + "\" Price=\"" + price + "\"", templateId);
}

// Applies to a page by name with a percentage, where PromoOffer targets a single pack with a
// price.
std::string SaleOffer(const std::string& page, const std::string& percent, const std::string& templateId,
                      const std::string& date) {
    return Offer(date, "Page=\"" + page + "\" Percent=\"" + percent + "\"", templateId);
}

std::string TwoForOneOffer(const std::string& packId, const std::string& date) {
    // The empty template id makes Offer leave TemplateId out, so this kind carries the pack alone.
    return Offer(date, "PackId=\"" + packId + "\"", "");
}

// Lists two icon textures and two moneys. Gold is not declared in kEcoModelSettings, which gives
// tests a money known to the screen but not to that model.
const char* const kShopData =
    "  <ShopData ScreenFormat=\"ALL\">\n"
    "    <IconTextureFileList><IconTexture Name=\"PeltoShopIcon\"/><IconTexture Name=\"Other\"/></IconTextureFileList>\n"
    "    <VirtualMoneyList><VirtualMoney Name=\"Korvas\"/><VirtualMoney Name=\"Gold\"/></VirtualMoneyList>\n"
    "  </ShopData>\n";

// Pack_Consumable_Shield3 has no entry in kPackDescription, and Icon_Unknown has none in
// kShopIcons. An XML comment sits between two items, so a reader that walks the child nodes has to
// step over it.
const char* const kShopItems =
    "  <ItemDescription>\n"
    "    <Item Name=\"Shield\" LocId=\"lbl_shield\" Desc=\"lbl_shield_desc\" Icon=\"Icon_Shield\" "
    "GamePlayItem=\"Consumable_Shield\" Type=\"Consumable\">\n"
    "      <Pack PackId=\"Pack_Consumable_Shield1\" Desc=\"Pack_Consumable_Shield1_desc\" Icon=\"Icon_Shield1\" "
    "LocId=\"Pack_Consumable_Shield1_name\"/>\n"
    "      <Pack PackId=\"Pack_Consumable_Shield3\" Desc=\"Pack_Consumable_Shield3_desc\" Icon=\"Icon_Shield3\" "
    "LocId=\"Pack_Consumable_Shield3_name\"/>\n"
    "    </Item>\n"
    "    <!-- passives -->\n"
    "    <Item Name=\"FireRegen\" LocId=\"lbl_fire\" Desc=\"lbl_fire_desc\" Icon=\"Icon_FireRegen\" "
    "GamePlayItem=\"Passive_FireRegen\" Type=\"Levelable\" Backlink=\"Passives\">\n"
    "      <Pack PackId=\"Pack_Passive_FireRegen_Level1\" Desc=\"Pack_Passive_FireRegen_Level1_desc\" "
    "Icon=\"Icon_FireRegen\" LocId=\"Pack_Passive_FireRegen_Level1_name\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"Korvas\" LocId=\"lbl_korvas\" Desc=\"lbl_korvas_desc\" Icon=\"Icon_Korvas\" "
    "GamePlayItem=\"Korvas\" Type=\"Money\">\n"
    "      <Pack PackId=\"Korvas1000\" Desc=\"Korvas1000_desc\" Icon=\"Icon_Unknown\" LocId=\"Korvas1000_name\"/>\n"
    "    </Item>\n"
    "  </ItemDescription>\n";

std::string ShopConfigurationWith(const std::vector<std::string>& sections) {
    std::string text = "<HUDPeltoShopConfig>\n";
    for (const std::string& section : sections) {
        text += section;
    }
    return text + "</HUDPeltoShopConfig>\n";
}

// The standard configuration has no screen structure; BuildConfiguration adds one, using
// kBuildItems in place of kShopItems.
std::string ShopConfiguration() {
    return ShopConfigurationWith({kShopData, kShopItems});
}

// Icon names carry a "_Ctr" ending that the Icon attributes in kShopItems do not have. Scales are
// fractions of a 256 by 64 texture: Icon_Shield at 64 by 32 gives 0.25 and 0.5. Background spans
// the full area and has no such ending.
const char* const kShopIcons =
    "<PeltoShopIcon>\n"
    "  <Icon name=\"Icon_Shield_Ctr\" width=\"64\" height=\"32\" scalex=\"0.25\" scaley=\"0.5\" offsetx=\"0\" "
    "offsety=\"0.5\"/>\n"
    "  <Icon name=\"Icon_Shield1_Ctr\" width=\"32\" height=\"32\" scalex=\"0.125\" scaley=\"0.5\" "
    "offsetx=\"0.25\" offsety=\"0\"/>\n"
    "  <Icon name=\"Icon_Shield3_Ctr\" width=\"32\" height=\"32\" scalex=\"0.125\" scaley=\"0.5\" "
    "offsetx=\"0.375\" offsety=\"0\"/>\n"
    "  <Icon name=\"Icon_FireRegen_Ctr\" width=\"64\" height=\"64\" scalex=\"0.25\" scaley=\"1\" "
    "offsetx=\"0.5\" offsety=\"0\"/>\n"
    "  <Icon name=\"Icon_Korvas_Ctr\" width=\"64\" height=\"64\" scalex=\"0.25\" scaley=\"1\" "
    "offsetx=\"0.75\" offsety=\"0\"/>\n"
    "  <Icon name=\"Background\" width=\"256\" height=\"64\" scalex=\"1\" scaley=\"1\" offsetx=\"0\" "
    "offsety=\"0\"/>\n"
    "</PeltoShopIcon>\n";

void InstallShopConfiguration(FlowModelHost& flow, const std::string& configuration, const std::string& icons,
                              const std::string& iconsName) {
    // Only hudConfig is replaced; the other documents keep the defaults of Catalogue. The shop
    // configuration therefore travels in the same HUDConfig element that PromotionsCatalogue uses.
    Catalogue catalogue;
    catalogue.hudConfig = configuration;
    InstallCatalogue(flow, catalogue);
    // Empty icons register nothing under iconsName, which differs from registering an empty
    // document.
    if (!icons.empty()) {
        flow.AddXMLResource(iconsName, icons);
    }
}

// ---- the shop's buttons and lists ----

std::string ShopIconsWith(const std::vector<std::string>& names) {
    std::string text = "<PeltoShopIcon>\n";
    char offset[32];
    for (size_t k = 0; k < names.size(); ++k) {
        // Places the icons side by side in steps of 1/16, the same as their scalex of 0.0625: the
        // third name, k = 2, starts at 0.125. Sixteen names fill the row, and a seventeenth would
        // start at 1, beyond the texture.
        std::snprintf(offset, sizeof offset, "%g", static_cast<double>(k) / 16.0);
        text += "  <Icon name=\"" + names[k] + "_Ctr\" width=\"16\" height=\"32\" scalex=\"0.0625\" scaley=\"0.5\" "
                "offsetx=\"" + offset + "\" offsety=\"0.5\"/>\n";
    }
    return text + "</PeltoShopIcon>\n";
}

// ---- the shop's screen structure ----

const char* const kBuildItems =
    "  <ItemDescription>\n"
    "    <Item Name=\"Shield\" LocId=\"lbl_shield\" Desc=\"lbl_shield_desc\" Icon=\"Icon_Shield\" "
    "GamePlayItem=\"Consumable_Shield\" Type=\"Consumable\">\n"
    "      <Pack PackId=\"Pack_Shield1\" Desc=\"Pack_Shield1_desc\" Icon=\"Icon_Shield1\" LocId=\"Pack_Shield1_name\"/>\n"
    "      <Pack PackId=\"Pack_Shield3\" Desc=\"Pack_Shield3_desc\" Icon=\"Icon_Shield3\" LocId=\"Pack_Shield3_name\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"FireRegen\" LocId=\"lbl_fire\" Desc=\"lbl_fire_desc\" Icon=\"Icon_FireRegen\" "
    "GamePlayItem=\"Passive_FireRegen\" Type=\"Levelable\" Backlink=\"Passives\">\n"
    "      <Pack PackId=\"Pack_FireRegen1\" Desc=\"Pack_FireRegen1_desc\" Icon=\"Icon_FireRegen\" "
    "LocId=\"Pack_FireRegen1_name\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"Ghost\" LocId=\"lbl_ghost\" Desc=\"lbl_ghost_desc\" Icon=\"Icon_Shield\" "
    "GamePlayItem=\"Ghost\" Type=\"Unlockable\">\n"
    "      <Pack PackId=\"Pack_Ghost\" Desc=\"Pack_Ghost_desc\" Icon=\"Icon_Shield\" LocId=\"Pack_Ghost_name\"/>\n"
    "    </Item>\n"
    "    <Item Name=\"Korvas\" LocId=\"lbl_korvas\" Desc=\"lbl_korvas_desc\" Icon=\"Icon_Korvas\" "
    "GamePlayItem=\"Korvas\" Type=\"Money\">\n"
    "      <Pack PackId=\"Korvas1000\" Desc=\"Korvas1000_desc\" Icon=\"Icon_Korvas\" LocId=\"Korvas1000_name\"/>\n"
    "      <Pack PackId=\"Korvas6000\" Desc=\"Korvas6000_desc\" Icon=\"Icon_Korvas\" LocId=\"Korvas6000_name\"/>\n"
    "    </Item>\n"
    "  </ItemDescription>\n";

// "Nobody" has no entry in kBuildItems, and the Unknown element stands between two valid offers,
// so tests can see whether the offers after it are still read. FireRegen, Ghost and Shield occur
// both inside the Powers list and directly under Passives, in a different order.
const char* const kBuildStructure =
    "    <CategoryList Name=\"Home\" HomeScreen=\"true\" PromotionalBar=\"true\" Formation=\"2 0\" "
    "BigButton=\"Korvas\">\n"
    "      <Other Name=\"NotDaily\"/>\n"
    "      <CategoryList Name=\"Passives\" LocId=\"lbl_passives\" Icon=\"Icon_FireRegen\" Formation=\"3 12\">\n"
    "        <ItemList Name=\"Powers\" LocId=\"lbl_powers\" Icon=\"Icon_Shield\">\n"
    "          <ItemOffer Name=\"FireRegen\"/>\n"
    "          <ItemOffer Name=\"Shield\"/>\n"
    "          <ItemOffer Name=\"Ghost\"/>\n"
    "          <ItemOffer Name=\"Nobody\"/>\n"
    "        </ItemList>\n"
    "        <ItemOffer Name=\"FireRegen\"/>\n"
    "        <ItemOffer Name=\"Ghost\"/>\n"
    "        <Unknown Name=\"Odd\"/>\n"
    "        <ItemOffer Name=\"Shield\"/>\n"
    "      </CategoryList>\n"
    "      <ItemList Name=\"Gear\" LocId=\"lbl_gear\" Icon=\"Icon_Shield\">\n"
    "        <ItemOffer Name=\"Shield\"/>\n"
    "      </ItemList>\n"
    "      <ItemOffer Name=\"Korvas\"/>\n"
    "    </CategoryList>\n";

// The menus are inserted as they are, so kBuildStructure and the output of NestedCategoryLists
// both fit.
std::string StructureSection(const std::string& menus) {
    return "  <HUDPeltoShopStructure>\n" + menus + "  </HUDPeltoShopStructure>\n";
}

// A structure should refer to items by the names in kBuildItems: Shield, FireRegen, Ghost and
// Korvas.
std::string BuildConfiguration(const std::string& structure) {
    return ShopConfigurationWith({kShopData, kBuildItems, StructureSection(structure)});
}

// Opens depth lists named L0, L1 and so on, places one offer in the innermost, and closes them
// again, for testing how deep nesting is handled. Depth 2 gives L0 around L1 around the offer;
// zero or a negative depth gives the bare offer.
std::string NestedCategoryLists(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<CategoryList Name=\"L" + std::to_string(i) + "\" Formation=\"1 0\">";
    }
    text += "<ItemOffer Name=\"FireRegen\"/>";
    for (int i = 0; i < depth; ++i) {
        text += "</CategoryList>";
    }
    return text + "\n";
}

}  // namespace shop_fixtures
