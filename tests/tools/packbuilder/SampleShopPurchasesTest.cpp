// The sample economy as a player meets it in the shop: the economy model
// over the sample pack's catalogue and the default save's purchases, the
// shop built from the sample's templates, configuration, icons and English
// texts, the stand-in store answering a fifth of a second after a request
// and every save answered as a success. Korvas packs are bought again and
// again, a double tap on one buys once and reports no failure, the day's
// sale bought shows its item's one name and new stock on every row that
// sells it, a shop opened again shows the stored figures, and no arcane
// the default save owns is for sale.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "SampleBuild.h"
#include "SampleEconomy.h"
#include "scripts/shop/HUDPeltoShopBuildHost.h"
#include "shop/InAppManagerAI.h"
#include "support/ShopFixtures.h"

namespace sample_shop_purchases_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

constexpr const char* kEconomy = "InAppManagerAI";
constexpr const char* kShopModel = "HUDPeltoShopAI";
constexpr const char* kSaveStub = "SaveStub";
constexpr const char* kFailed = "send u0 NotificationPopupAI.onHideNotification(s:shop, s:The purchase failed.)";
constexpr const char* kCompleted = "send u0 NotificationPopupAI.onHideNotification(s:shop, s:Purchase completed.)";
constexpr const char* kRow1200 = "KorvasListPack_Btn_Korvas1200";

// The entries of the default save's "InApp" dictionary: (name, type, value).
struct StoredEntry {
    std::string name;
    std::string type;
    std::string value;
};

std::vector<StoredEntry> DefaultPurchases() {
    const std::string stored = Document("DefaultStoredUserSettingsKVRX_Low");
    const size_t begin = stored.find("<Dictionary Name=\"InApp\">");
    EXPECT_NE(begin, std::string::npos);
    const std::string inApp =
        begin == std::string::npos ? "" : stored.substr(begin, stored.find("</Dictionary>", begin) - begin);
    std::vector<StoredEntry> entries;
    const std::regex entry("<Entry Name=\"([A-Za-z0-9_]+)\" Type=\"(Float|Bool)\">([^<]*)</Entry>");
    for (auto it = std::sregex_iterator(inApp.begin(), inApp.end(), entry); it != std::sregex_iterator(); ++it) {
        entries.push_back({(*it)[1], (*it)[2], (*it)[3]});
    }
    EXPECT_FALSE(entries.empty());
    return entries;
}

// The economy model over the sample catalogue with the default save's
// purchases; saves answered; the store answers after 0.2 s. On the sample
// day (sampleDay) the day's offers apply, as in the game run on that day.
class SampleEconomy {
public:
    explicit SampleEconomy(FlowModelHost& host, bool sampleDay = false) : mFlow(host) {
        InstallSampleEconomy(mFlow);
        if (sampleDay) {
            const std::string day = sample_pack::kSampleDay;
            shop_fixtures::SetDate(mFlow, std::stoi(day.substr(8, 2)), std::stoi(day.substr(5, 2)),
                                   std::stoi(day.substr(0, 4)));
        }
        for (const StoredEntry& e : DefaultPurchases()) {
            if (e.type == "Bool") {
                shop_fixtures::SetStoredBool(mFlow, "InApp", e.name, e.value == "true");
            } else {
                shop_fixtures::SetStoredNumber(mFlow, "InApp", e.name, std::stof(e.value));
            }
        }
        EXPECT_NE(mFlow.Attach(kEconomy), nullptr);
        mFlow.Tick();
        mFlow.Send(kEconomy, "onSetHandlerToCallToSaveEnvironment", {Arg::Text(kSaveStub), Arg::Text("onSave")});
        mFlow.Flush();
        shop_fixtures::ControlStore(mFlow, shop_fixtures::StoreAnswer{});
    }
    FlowModelHost& Flow() { return mFlow; }

    // Frames for that long; each save the economy asks for, of the
    // environment (the handler it was given) or of a restore (SaveAI by
    // name), answered as a success at the next frame.
    void Play(float seconds) {
        for (float t = 0.0f; t < seconds; t += FlowModelHost::kFrame) {
            mFlow.Tick();
            mFlow.Flush();
            const std::vector<FlowModelHost::TraceLine>& trace = mFlow.Trace();
            const std::regex save("send u0 (SaveStub\\.onSave|SaveAI\\.onSaveEnvironement)\\(s:InAppManagerAI, s:(\\w+)\\)");
            for (; mSeen < trace.size(); ++mSeen) {
                std::smatch m;
                if (std::regex_match(trace[mSeen].text, m, save)) {
                    mFlow.Send(kEconomy, m[2].str(), {Arg::Number(1)});
                }
            }
        }
    }
    std::string Korvas() { return shop_fixtures::Stored(mFlow, "InApp", "Korvas"); }
    // The buyability code of the pack.
    std::string Code(const std::string& pack) {
        mFlow.Send(kEconomy, "onIsPackBuyable", {Arg::Text(pack)});
        mFlow.Flush();
        std::string code;
        mFlow.RunAs(kEconomy, [&] {
            InAppManagerAI model;
            code = shop_fixtures::Describe(OVXX::table.getAt(model.GetVariable(OVXX::S("tLastGetterResult")), OVXX::N(0)));
        });
        return code;
    }
    size_t Count(const std::string& line) {
        size_t n = 0;
        for (const std::string& text : mFlow.TraceTexts()) {
            n += text == line ? 1 : 0;
        }
        return n;
    }

private:
    FlowModelHost& mFlow;
    size_t mSeen = 0;
};

struct EconomyOnly {
    FlowModelHost flow;
    SampleEconomy economy{flow};
};

// The shop over that economy, its data loaded and its English texts.
class SampleShop : public shop_hud_test::ShopHUDHost, public SampleEconomy {
public:
    explicit SampleShop(bool sampleDay = false) : SampleEconomy(ShopHUDHost::flow, sampleDay) {
        for (const char* font : shop_build_test::kSampleFonts) {
            EXPECT_TRUE(flow.AddFixedFont(font, 0.1f));
        }
        for (const char* name : sample_pack::kShopHUDs) {
            EXPECT_TRUE(flow.AddHUDTemplate(name, shop_build_test::SampleTemplateText(name))) << name;
        }
        flow.AddXMLResource("PeltoShopIcon", Document("PeltoShopIcon"));
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? mTexts.find(id) : mTexts.end();
            r[0] = found != mTexts.end() ? flow.Host().S(found->second) : (count > 0 ? a[0] : OVXX::kNil);
            return 1;
        });
        flow.Send(kShopModel, "onStart");
        flow.Flush();
    }
    // The shop opened at the page (a pack id opens its item's page), as
    // the economy rules open it.
    void Open(const std::string& page) {
        flow.Send(kShopModel, "onGoToPage", {Arg::Text(page), Arg::Text("Caller"), Arg::Text("onPage")});
        flow.Flush();
        EXPECT_EQ(flow.Var(kShopModel, "bIsShopLoaded"), "b:1");
    }
    void Tap(const std::string& tag) {
        flow.Send(kShopModel, "onClickOnButton", {Arg::Text(tag)});
        flow.Flush();
    }
    // The item's stock label on each row that lists it, and its pack
    // list's header.
    Texts StockLabels(const std::string& item) {
        Texts labels;
        Run([&](HUDPeltoShopAI& shop) {
            const Value tags = OVXX::hashtable.get(shop.GetVariable(OVXX::S("htItemButtonsForUpgradablePack")),
                                                   T("Pack_" + item + "1"));
            std::string list = tags.type == Value::kTypeString ? tags.ToString() : "";
            for (size_t at = list.find(';'); at != std::string::npos; at = list.find(';')) {
                labels.push_back(list.substr(0, at));
                list.erase(0, at + 1);
            }
        });
        labels.push_back(item + "ListPack.MenuListPackParentStock_Lbl");
        return labels;
    }

private:
    std::map<std::string, std::string> mTexts = shop_build_test::SampleEnglishTexts();
};

// Every pack that gives nothing but money is left out of the purchase
// history: a pack kept in it could be bought once per save, and a restore
// from the history would add its money again at each start.
TEST(SampleEconomyPacks, MoneyPacksStayOutOfThePurchaseHistory) {
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(sample_pack::ReadDataDocument("Business/PackDescription", &bytes, &error)) << error;
    const std::string text(bytes.begin(), bytes.end());
    XMLObject xml;
    ASSERT_TRUE(xml.Parse(text.c_str()));
    const XMLNode* root = xml.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    Texts moneyOnly;
    for (const XMLNode* pack = root->GetFirstChild("Pack"); pack != nullptr; pack = pack->GetNextSibling("Pack")) {
        const XMLNode* content = pack->GetFirstChild("Content");
        const bool grantsItems = content != nullptr && content->GetChildCount() > 0;
        const XMLNode* moneys = pack->GetFirstChild("VirtualMoneys");
        if (grantsItems || moneys == nullptr || moneys->GetFirstChild("VirtualMoney") == nullptr) {
            continue;
        }
        const char* id = pack->GetAttributeValue("PackId");
        const char* history = pack->GetAttributeValue("StoreHistory");
        std::string flag = history != nullptr ? history : "";
        for (char& c : flag) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        moneyOnly.push_back(id != nullptr ? id : "");
        EXPECT_EQ(flag, "false") << moneyOnly.back() << " only adds money but stays in the purchase history";
    }
    EXPECT_EQ(moneyOnly, (Texts{"Korvas6000", "Korvas1000", "Korvas1200"}));
}

// The default save owns every arcane: the shop offers none of them (each
// arcane pack answers that all its items are possessed, as the row's
// owned ring shows), and none waits for a pack no history holds.
TEST(SampleEconomyPacks, OwnedArcanesAreNotForSale) {
    EconomyOnly host;
    SampleEconomy& economy = host.economy;
    std::map<std::string, bool> owned;
    for (const StoredEntry& e : DefaultPurchases()) {
        owned[e.name] = e.type == "Bool" && e.value == "true";
    }
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(sample_pack::ReadDataDocument("Business/HUDConfig", &bytes, &error)) << error;
    const std::string config(bytes.begin(), bytes.end());
    const std::regex item("<Item Name=\"(\\w+)\"[^>]* GamePlayItem=\"(\\w+)\" Type=\"Unlockable\"[^>]*>([\\s\\S]*?)</Item>");
    const std::regex pack("PackId=\"(\\w+)\"");
    int arcanes = 0;
    for (auto it = std::sregex_iterator(config.begin(), config.end(), item); it != std::sregex_iterator(); ++it) {
        const std::string gameplay = (*it)[2];
        if (gameplay.rfind("Arcane", 0) != 0) {
            continue;
        }
        ASSERT_TRUE(owned[gameplay]) << gameplay << " is not owned by the default save";
        const std::string packs = (*it)[3];
        for (auto p = std::sregex_iterator(packs.begin(), packs.end(), pack); p != std::sregex_iterator(); ++p) {
            // kBuyableResult_All_Item_Possessed.
            EXPECT_EQ(economy.Code((*p)[1]), "n:6") << (*p)[1];
            ++arcanes;
        }
    }
    EXPECT_EQ(arcanes, 2);
}

// The 1200 korvas pack bought from its row, then again 4 s later: both
// purchases go through, nothing of it stays in the history, and a restore
// from the history adds no korvas.
TEST(SampleShopPurchases, AKorvasPackIsBoughtAgainAndNeverRestored) {
    SampleShop shop;
    shop.Open("Korvas1200");
    ASSERT_EQ(shop.Korvas(), "n:500");
    shop.Tap(kRow1200);
    shop.Play(4.0f);
    EXPECT_EQ(shop.Korvas(), "n:1700");
    EXPECT_EQ(shop.Code("Korvas1200"), "n:0");
    shop.Tap(kRow1200);
    shop.Play(1.0f);
    EXPECT_EQ(shop.Korvas(), "n:2900");
    EXPECT_EQ(shop.Count("send u0 InAppManagerAI.onBuyPack(s:Korvas1200)"), 2u);
    EXPECT_EQ(shop.Count(kCompleted), 2u);
    EXPECT_EQ(shop.Count(kFailed), 0u);
    EXPECT_EQ(shop.LabelText("NavigationBar.Money_Lbl_money"), "2900");
    EXPECT_EQ(shop_fixtures::Stored(shop.flow, "PurchaseHistory", "Korvas1200", true), "nil");

    shop.flow.Send(kEconomy, "onRestoreContentFromHistory");
    shop.Play(0.5f);
    EXPECT_EQ(shop.flow.State(kEconomy), "idle");
    EXPECT_EQ(shop.Korvas(), "n:2900");
}

// Two taps 0.15 s apart on a korvas row: one request, the in-progress
// notice, then "Purchase completed." alone; the row takes a tap again
// once the purchase has ended. A row of another kind keeps its popup
// meanwhile.
TEST(SampleShopPurchases, PackRowDoubleTapBuysOnceAndShowsNoFailure) {
    SampleShop shop;
    shop.Open("Korvas1200");
    shop.Tap(kRow1200);
    shop.Play(0.15f);
    shop.Tap(kRow1200);
    shop.Tap("KorvasListPack_Btn_Korvas1000");
    shop.Tap("Consumable_ContinueListPack_Btn_Pack_Consumable_Continue1");
    EXPECT_EQ(shop.flow.Var(kShopModel, "bIsPopupVisible"), "b:1");
    EXPECT_EQ(shop.flow.Var(kShopModel, "sWantedPack"), "s:Pack_Consumable_Continue1");
    shop.Play(1.0f);
    EXPECT_EQ(shop.Count("send u0 InAppManagerAI.onBuyPack(s:Korvas1200)"), 1u);
    EXPECT_EQ(shop.Count("send u0 InAppManagerAI.onBuyPack(s:Korvas1000)"), 0u);
    EXPECT_EQ(shop.Count("send u0 NotificationPopupAI.onShowNotification(s:shop, s:Purchase in progress..., nil, n:1)"),
              1u);
    EXPECT_EQ(shop.Count(kFailed), 0u);
    EXPECT_EQ(shop.Count(kCompleted), 1u);
    EXPECT_EQ(shop.Korvas(), "n:1700");
    EXPECT_FALSE(shop.flow.Host().GetLog().Contains(
        "[PeltoShop] There is already a transaction still in progress. New transaction aborted."));

    shop.Tap("KorvasListPack_Btn_Korvas1000");
    shop.Play(1.0f);
    EXPECT_EQ(shop.Count("send u0 InAppManagerAI.onBuyPack(s:Korvas1000)"), 1u);
    EXPECT_EQ(shop.Korvas(), "n:2700");
}

// The shop item a list row sells, from the row's button key (the text
// after "_Btn_").
std::string RowItem(const std::string& key) {
    const size_t at = key.find("_Btn_");
    return at == std::string::npos ? "" : key.substr(at + 5);
}

// On the sample day the daily bar's first object, the day's sale on the
// scrolls, bought: every row of the consumables' lists that sells its
// gameplay item, the Scrolls list's among them, names it as the daily bar
// does and shows the new stock at once, as its pack list's header does.
TEST(SampleShopPurchases, EveryRowSellingTheBoughtItemShowsItsNameAndStock) {
    using Value = OVXX::AIVariable;
    SampleShop shop(true);
    shop.Open("Scrolls");
    std::string pack;
    std::string barName;
    // List row key -> the gameplay item of its shop item, for the rows of
    // the two consumables' lists.
    std::map<std::string, std::string> rows;
    std::string bought;
    shop.Run([&](HUDPeltoShopAI& model) {
        pack = OVXX::table.getAt(model.GetVariable(OVXX::S("tDailyObjects")), OVXX::N(0)).ToString();
        const Value items = model.GetVariable(OVXX::S("htItemsId"));
        const Value records = model.GetVariable(OVXX::S("tItemData"));
        const auto gameplay = [&](const std::string& item) {
            const Value at = OVXX::hashtable.get(items, shop.T(item));
            const Value name = OVXX::table.getAt(records, OVXX::N(at.ToNumber() + 4.0f));
            return at.type == Value::kTypeNumber && name.type == Value::kTypeString ? std::string(name.ToString()) : "";
        };
        const Value packs = model.GetVariable(OVXX::S("htPacksIndex"));
        const Value packAt = OVXX::hashtable.get(packs, shop.T(pack));
        const Value item = OVXX::table.getAt(model.GetVariable(OVXX::S("tPackData")), OVXX::N(packAt.ToNumber() + 4.0f));
        bought = item.type == Value::kTypeString ? gameplay(item.ToString()) : "";
        const Value ids = model.GetVariable(OVXX::S("htButtonId"));
        for (const char* list : {"ScrollsItemList", "BoostsItemList"}) {
            for (int n = 0; n < 10; ++n) {
                const std::string slot = std::string(list) + "_Btn_0" + std::to_string(n);
                const Value key = OVXX::hashtable.get(ids, shop.T(slot));
                if (key.type == Value::kTypeString) {
                    rows[key.ToString()] = gameplay(RowItem(key.ToString()));
                }
            }
        }
        const Value bar = OVXX::hud.getLabelText(shop.C("ShopDailyObjectsBar.DailyObject00_Lbl"));
        barName = bar.type == Value::kTypeString ? bar.ToString() : "";
    });
    ASSERT_FALSE(bought.empty()) << pack;
    ASSERT_FALSE(barName.empty());
    // The daily offer is the Scrolls list's sale.
    EXPECT_NE(shop.flow.Host().GetLog().Count("[PeltoShop] solde on pack with id : " + pack), 0) << pack;

    shop.flow.Send(kEconomy, "onBuyPack", {Arg::Text(pack)});
    shop.Play(0.5f);
    EXPECT_EQ(shop.Count(kCompleted), 1u);
    const std::string stored = shop_fixtures::Stored(shop.flow, "InApp", bought);
    ASSERT_EQ(stored.rfind("n:", 0), 0u) << stored;
    const std::string stock = "In stock: " + stored.substr(2);
    Texts selling;
    for (const auto& [key, gameplay] : rows) {
        if (gameplay != bought) {
            continue;
        }
        selling.push_back(key);
        bool shown = false;
        shop.Run([&](HUDPeltoShopAI&) { shown = OVXX::hud.isComponentVisible(shop.C(key + "Stock_Lbl")).IsTrue(); });
        EXPECT_TRUE(shown) << key << " shows no stock";
        EXPECT_EQ(shop.LabelText(key + "Stock_Lbl"), stock) << key;
        EXPECT_EQ(shop.LabelText(key + "Tag_Lbl"), barName) << key;
        EXPECT_EQ(shop.LabelText(RowItem(key) + "ListPack.MenuListPackParentStock_Lbl"), stock) << key;
    }
    ASSERT_FALSE(selling.empty());
    EXPECT_EQ(selling.back().rfind("ScrollsItemList_Btn_", 0), 0u) << selling.back();
}

// The shop opened from the continue offer, then again after korvas were
// earned and the continue used: the balance and the stocks are those
// stored, and a purchase then takes its price from the stored balance.
TEST(SampleShopPurchases, ShopShowsTheStoredBalanceWhenOpenedAgain) {
    SampleShop shop;
    shop_fixtures::SetStoredNumber(shop.flow, "InApp", "Korvas", 400);
    shop_fixtures::SetStoredNumber(shop.flow, "InApp", "Consumable_Continue", 1);
    shop.Open("Pack_Consumable_Continue1");
    const Texts labels = shop.StockLabels("Consumable_Continue");
    EXPECT_EQ(shop.LabelText("NavigationBar.Money_Lbl_money"), "400");
    EXPECT_EQ(shop.LabelText(labels.back()), "In stock: 1");

    // The endless game's faith, and the continue used.
    shop_fixtures::SetStoredNumber(shop.flow, "InApp", "Korvas", 423);
    shop_fixtures::SetStoredNumber(shop.flow, "InApp", "Consumable_Continue", 0);
    shop.Open("Pack_Consumable_Continue1");
    EXPECT_EQ(shop.LabelText("NavigationBar.Money_Lbl_money"), "423");
    for (const std::string& label : labels) {
        EXPECT_EQ(shop.LabelText(label), "In stock: 0") << label;
    }
    shop.flow.Send(kEconomy, "onBuyPack", {Arg::Text("Pack_Consumable_Continue1")});
    shop.Play(0.5f);
    EXPECT_EQ(shop.LabelText("NavigationBar.Money_Lbl_money"), "323");
    EXPECT_EQ(shop.LabelText(labels.back()), "In stock: 1");
}

}  // namespace sample_shop_purchases_test
