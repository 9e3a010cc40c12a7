// GenericPopupAI's shop-family popups: the builder's type check, queue,
// log lines and button switch, the fill of each kind from the shop's pack
// and item data, the gift popup, and the item icon's fit and restore.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "HUDManagerAIHost.h"
#include "PopupTypes.h"
#include "hud/GenericPopupAI.h"
#include "scripts/ModelNames.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Prefix of the popup's component tags, dot included; V, L, Colour, Near and SetSize add it, while
// Looks takes full tags.
constexpr const char* kH = "HUDPopupMenu.";
using popup_types::kBuyScroll;
using popup_types::kConfirm;
using popup_types::kGift;
using popup_types::kPurchase;
using popup_types::kRedirection;
using popup_types::kRestart;
using popup_types::kUseScroll;
constexpr float kVersionEnvironment = 13.0f, kInAppEnvironment = 21.0f;

// The order is part of the tests: ButtonLooks gives one digit per entry, so "00110000000000" means
// entries 2 and 3, counted from 0. Adding or moving an entry means changing the expected strings.
// The spelling is that of the component tags and must be kept as it is.
const std::vector<std::string> kButtons = {"use",
                                           "EndlessDefeatshop",
                                           "RedirectionPeltoshop",
                                           "RedirectionBuyImmediatly",
                                           "Redirectioncontinu",
                                           "Redirectionshop",
                                           "Restart",
                                           "Gift",
                                           "DailyGift",
                                           "UnlockAllUpgrade",
                                           "UnlockAllNumber",
                                           "UnlockAllLock",
                                           "NewFeature",
                                           "continu"};

// Builds the template text for the popup HUD, with the components these tests read or the popup
// fills. Parents are written before their children.
std::string ShopTemplate() {
    std::string t = "component Container container\n";
    // Captures the text by reference and appends two lines per component, its kind and its parent.
    auto add = [&t](const std::string& tag, const char* kind, const std::string& parent) {
        t += "component " + tag + " " + kind + "\nparent " + parent + "\n";
    };
    // A popup kind has two containers side by side, one for its content and one named "Buttons"
    // plus the kind.
    for (const char* name : {"Confirm", "Redirection", "PurchaseConfirmed", "EndlessDefeat", "Restart", "Gift",
                             "DailyGift", "NewFeature", "UnlockAllUpgrade", "UnlockAllLock", "UnlockAllNumber"}) {
        add(name, "container", "Container");
        add(std::string("Buttons") + name, "container", "Container");
    }
    add("Common_Button_Text_Idle_no", "button", "Confirm");
    // These five kinds share the same seven parts, told apart by the suffix. Use and buy scroll
    // popups both use the EndlessDefeat set.
    for (const char* n : {"PurchaseConfirmed", "EndlessDefeat", "Restart", "Gift", "Redirection"}) {
        const std::string s = n;
        add("PopupMenuTablet_ContainerPct_ItemIcon_" + s, "container", s);
        add("CommonTablet_Label_Name_" + s, "label", s);
        add("PopupMenuTablet_Label_Price_" + s, "label", s);
        add("CommonTablet_Container_Faith_" + s, "container", s);
        add("PopupMenuTablet_Label_Stock_" + s, "label", s);
        add("CommonTablet_Label_Description_" + s, "label", s);
        add("CommonTablet_Label_Title_" + s, "label", s);
    }
    add("CommonTablet_Label_ItemName_PurchaseConfirmed", "label", "PurchaseConfirmed");
    add("CommonTablet_Label_Description_Redirection_Premium", "label", "Redirection");
    add("PopupMenuTablet_Label_NoMoney_Redirection", "label", "Redirection");
    for (const char* g : {"Money", "ItemName", "PackName", "Info"}) {
        add(std::string("CommonTablet_Label_") + g + "_Gift", "label", "Gift");
    }
    // Buttons and their labels hang under the root container, not under a kind's own, so showing a
    // kind does not by itself say which buttons are on.
    for (const std::string& b : kButtons) {
        add("CommonTablet_Button_Text_Idle_" + b, "button", "Container");
        add("CommonTablet_Label_Text_Idle_" + b, "label", "Container");
    }
    add("PopupMenuTablet_Button_Leave_Idle_skip", "button", "Container");
    // Daily gift, reward and unlock-all.
    add("PopupMenuTablet_ContainerPct_ItemIcon_DailyGift", "container", "DailyGift");
    // Tags count days from 1, while the day sent in the event counts from 0.
    for (int day = 1; day <= 5; ++day) {
        const std::string k = std::to_string(day);
        add("PopupMenuTablet_ContainerPct_ItemIcon_GiftDay" + k, "container", "DailyGift");
        add("CommonTablet_Container_Flaged_GiftDay" + k, "container", "DailyGift");
        add("CommonTablet_Container_SelectionBox_GiftDay" + k, "container", "DailyGift");
    }
    add("CommonTablet_Container_Faith_DailyGift", "container", "DailyGift");
    for (const char* g : {"Money", "ItemName", "PackName"}) {
        add(std::string("CommonTablet_Label_") + g + "_DailyGift", "label", "DailyGift");
    }
    // The fifth day has parts of its own for an amount, a chance and a money icon, which the
    // calendar test expects to change on the last day.
    add("CommonTablet_Label_GiftDay5_Amount", "label", "DailyGift");
    add("CommonTablet_Label_GiftDay5_Chance", "label", "DailyGift");
    add("CommonTablet_Label_GiftDay5", "label", "DailyGift");
    add("CommonTablet_Container_Faith_GiftDay5", "container", "DailyGift");
    add("PopupMenuTablet_ContainerPct_ItemIcon_NewFeature", "container", "NewFeature");
    add("CommonTablet_Label_Text_NewFeature", "label", "NewFeature");
    // Star tags have two digits, "01" to "03", unlike the day tags.
    for (const char* star : {"01", "02", "03"}) {
        add(std::string("CommonTablet_Container_StarFull_UnlockAllUpgrade") + star, "container", "UnlockAllUpgrade");
    }
    for (const char* n : {"UnlockAllUpgrade", "UnlockAllLock", "UnlockAllNumber"}) {
        add(std::string("PopupMenuTablet_Label_Price_") + n, "label", n);
    }
    return t;
}

// One record of the shop's tables: numbers and texts in order.
using Record = std::vector<Arg>;

// A HUD host whose save, shop and calendar answers come from its own fields. The overrides read
// the fields when called, so a test can change them after StartPopups and before it sends an
// event. They capture this, so the host must not be copied.
class ShopHost : public HUDHost {
public:
    // Registers templates and answers only; nothing is started until StartPopups, which gives
    // tests a place to alter the data first.
    ShopHost() {
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPopupMenu", ShopTemplate()));
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPopupInGame", "component Container container\n"));
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPopupBackground", "component Container container\n"));
        flow.OverridePackage("korvaGame", "isInGame", [](i32, const Value*, Value* r) {
            r[0] = OVXX::B(false);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            const std::string name = count > 0 ? Text(a[0]) : "";
            // First step of a two-step lookup: the name gives a handle, and the value getters
            // below check that handle. An unknown name gives nil.
            r[0] = name == "RunningVariables" ? N(kRunning) : (name == "Version" ? N(kVersionEnvironment) : OVXX::kNil);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionString", [this](i32 count, const Value* a, Value* r) {
            // The economy model is given out only for the Version handle and this exact key.
            r[0] = count > 1 && a[0] == kVersionEnvironment && Text(a[1]) == "sEcoModelType" ? flow.Host().S(eco)
                                                                                             : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && Text(a[0]) == "InApp" ? N(kInAppEnvironment) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* a, Value* r) {
            // A wrong handle turns the key into an empty text, which is not stored, so it ends in
            // nil like an unknown item.
            const auto it = stored.find(count > 1 && a[0] == kInAppEnvironment ? Text(a[1]) : "");
            r[0] = it != stored.end() ? N(it->second) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("PeltoShop", "getItemNameOfPack", [this](i32 count, const Value* a, Value* r) {
            // A pack without an entry gives an empty text and not nil; the popup is then expected
            // to fail at the item data step.
            const auto it = itemOfPack.find(count > 0 ? Text(a[0]) : "");
            r[0] = flow.Host().S(it != itemOfPack.end() ? it->second : "");
            return 1;
        });
        flow.OverridePackage("PeltoShop", "getPackPrice", [this](i32, const Value*, Value* r) {
            // Two results, the price and the currency name, hence the return value of 2.
            r[0] = N(price);
            r[1] = flow.Host().S(money);
            return 2;
        });
        // The shop model: immediate queries recorded, its tables answered.
        flow.OverrideSlot(Slot::user_sendEventImmediate, [this](i32 count, const Value* a, Value* r) {
            // The model asks the shop in two steps: an immediate event names the wanted pack, item
            // or icon, then a variable holds the answer. This step keeps the name under the
            // handler's name and delivers nothing, so no shop model needs to be attached.
            if (count > 3 && Text(a[1]) == "HUDPeltoShopAI") {
                asked[Text(a[2])] = Text(a[3]);
                return 0;
            }
            // Events for other models go on to the real function.
            return AIAPI::user::sendEventImmediate(count, a, r);
        });
        flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            // The variable's name is not checked for this model; whatever is asked, the pack list
            // comes back as a table in calendar order.
            if (count > 2 && Text(a[1]) == "CalendarTest") {
                AIAPI::table::create(0, nullptr, r);
                for (const std::string& pack : calendar) {
                    const Value add[2] = {r[0], flow.Host().S(pack)};
                    AIAPI::table::add(2, add, nullptr);
                }
                return 1;
            }
            if (count > 2 && Text(a[1]) == "HUDPeltoShopAI") {
                const std::string variable = Text(a[2]);
                // The three maps have the same type, so the choice yields a reference and copies
                // nothing. A variable name other than the first two is taken as the icon data.
                const std::map<std::string, Record>& source =
                    variable == "tDemandedPackData" ? packs : (variable == "tWantedItemData" ? items : icons);
                // Has to pair up with the choice above: the name kept for this handler is the key
                // looked up in that map.
                const char* handler = variable == "tDemandedPackData"
                                          ? "onGetPackData"
                                          : (variable == "tWantedItemData" ? "onGetItemData" : "onGetIconData");
                AIAPI::table::create(0, nullptr, r);
                // Uses the last name asked through this handler. If none was asked, operator[]
                // adds an empty text and the search finds nothing.
                const auto it = source.find(asked[handler]);
                // An unknown name still returns a table, but an empty one. The error tests for
                // packs, items and icons depend on this.
                if (it != source.end()) {
                    for (const Arg& v : it->second) {
                        // Anything that is not a text is added as a number, so records must hold
                        // just these two kinds.
                        const Value add[2] = {r[0], v.kind == Arg::kText ? flow.Host().S(v.text) : N(v.number)};
                        AIAPI::table::add(2, add, nullptr);
                    }
                }
                return 1;
            }
            return AIAPI::user::getAIVariable(count, a, r);
        });
        // The default chain used by the scroll and redirection tests: PackScroll holds one Scroll,
        // and two Scrolls are stored, which shows as "x2".
        packs["PackScroll"] = Pack("ScrollAtlas", "pack_scroll", "pack_scroll_desc");
        itemOfPack["PackScroll"] = "Scroll";
        items["Scroll"] = Item("item_scroll", 1);
        stored["Scroll"] = 2;
    }
    static Record Pack(const std::string& texture, const std::string& key, const std::string& description,
                       float width = 96, float height = 120) {
        // By position: texture at 0, UV offset at 1 and 2, UV scale at 3 and 4, the name key at 5,
        // the description key at 6, then the image width and height.
        return {Arg::Text(texture), Arg::Number(0.25f),     Arg::Number(0.5f),  Arg::Number(0.125f), Arg::Number(0.25f),
                Arg::Text(key),     Arg::Text(description), Arg::Number(width), Arg::Number(height)};
    }
    // Item records: key at 5, count at size - 3.
    static Record Item(const std::string& key, float count) {
        // Nine values, so size - 3 is index 6, the count. Adding a value at the end would move the
        // count away from where it is looked for.
        return {Arg::Text("i"), Arg::Number(0),     Arg::Number(0), Arg::Number(0), Arg::Number(0),
                Arg::Text(key), Arg::Number(count), Arg::Number(0), Arg::Number(0)};
    }

    // Brings the popup model to the point where it accepts requests. Call it once, before sending
    // any popup event.
    void StartPopups() {
        Start();
        flow.Attach(kGenericPopupAI);
        flow.Tick();
        for (const char* name : {"HUDPopupMenu", "HUDPopupInGame", "HUDPopupBackground"}) {
            ScriptTestHost::Scope scope(flow.Host());
            // The instances take the template's own name, which is what the kH prefix is built on.
            flow.Host().Call(Slot::hud_newTemplateInstance, {UserHandle(), S(name), S(name)}, true);
        }
        // Names the instance made in the loop above and the model that owns it, so it has to come
        // after the loop.
        Send("onAddAlreadyCreatedHUDInstance", {Arg::Text("HUDPopupMenu"), Arg::Text(kGenericPopupAI)});
        flow.Send(kGenericPopupAI, "onStart");
        flow.Flush();
        // A known size for the icon tests to measure against. It needs the instance to exist, and
        // is set after onStart so that the start-up cannot change it.
        SetSize("PopupMenuTablet_ContainerPct_ItemIcon_EndlessDefeat", 40, 20);
        {
            // Top-left origin, at (30, 60).
            ScriptTestHost::Scope scope(flow.Host());
            // y grows upwards here: a 40 by 20 icon with its top left at (30, 60) has its centre
            // at (30 + 20, 60 - 10) = (50, 50), the place the icon test expects.
            const Value icon = Component(std::string(kH) + "PopupMenuTablet_ContainerPct_ItemIcon_EndlessDefeat");
            flow.Host().Call(Slot::hud_setComponentOrigin, {icon, N(5)}, true);
            flow.Host().Call(Slot::hud_setComponentPosition, {icon, N(30), N(60)}, true);
        }
        // Drops the calls made by the set-up, so a trace read later holds the test's own calls.
        flow.ClearTrace();
    }
    // Sends a request to the popup model, by default to the shop builder; the gift, reward and
    // unlock-all tests pass their own handler name. On return the popup has been filled or queued.
    void Shop(const std::vector<Arg>& arguments, const char* handler = "onCreateShopPopup") {
        flow.Send(kGenericPopupAI, handler, arguments);
        flow.Flush();
        flow.Flush();
    }
    // Adds the prefix itself, so tags are given without "HUDPopupMenu.".
    void SetSize(const std::string& tag, float w, float h) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentSize, {Component(kH + tag), N(w), N(h)}, true);
    }
    // Gives "1" or "0" as text, so that several answers can be joined and compared as one string.
    std::string V(const std::string& tag) { return Visible(kH + tag); }
    std::string L(const std::string& tag) { return LabelText(kH + tag); }
    std::vector<float> Colour(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentForegroundColor, {Component(kH + tag)}).Numbers();
    }
    std::vector<float> Near(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        std::vector<float> values = flow.Host().Call(slot, {Component(kH + tag)}).Numbers();
        // Rounds to three decimals so that computed sizes and places can be compared exactly.
        for (float& v : values) {
            v = std::round(v * 1000.0f) / 1000.0f;
        }
        return values;
    }
    // "1" or "0" per button of kButtons.
    std::string ButtonLooks() {
        std::string looks;
        for (const std::string& b : kButtons) {
            looks += V("CommonTablet_Button_Text_Idle_" + b);
        }
        return looks;
    }
    // The text starts with the type: "n:" for numbers, "s:" for texts and "b:" for booleans, so a
    // number stored as text would not compare equal.
    std::string PopupVar(const std::string& name) { return flow.Var(kGenericPopupAI, name); }

    // Answered as sEcoModelType. A value containing "Premium" selects the premium look of a
    // redirection.
    std::string eco = "Freemium";
    // Price and currency are the same for whatever pack is asked.
    float price = 300;
    std::string money = "Korvas";
    // Keyed by pack, item and icon name; the value order differs between the three, see Pack, Item
    // and the reward test.
    std::map<std::string, Record> packs, items, icons;
    // itemOfPack is test data, while asked is filled by the event override and keyed by handler
    // name.
    std::map<std::string, std::string> itemOfPack, asked;
    // Owned pieces by item name, not by pack name.
    std::map<std::string, float> stored;
    std::vector<std::string> calendar;
};

}  // namespace

// [SECTION] Type check, logs, queue and buttons

TEST(ShopPopupCreate, ANonShopTypeChangesNothing) {
    ShopHost host;
    host.StartPopups();
    // Read before the request and compared after it, so the test does not depend on what the type
    // is at the start.
    const std::string type = host.PopupVar("nType");
    // A confirm popup is not of the shop family; the builder has to refuse it before it touches
    // its variables.
    host.Shop({Arg::Number(kConfirm), Arg::Number(0), Arg::Text("PackScroll")});
    // The handler logs its own name before the type check. The refusal names other handlers, so it
    // does not add to this count.
    EXPECT_EQ(host.Logged("onCreateShopPopup"), 1);
    EXPECT_EQ(host.Logged("[HUD - POPUP] You call the wrong handler, it's onCreatePopup or onCreateUnlockAllPopup"), 1);
    EXPECT_EQ(host.PopupVar("nType"), type);
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:0");
    EXPECT_EQ(host.flow.State(kGenericPopupAI), "idle");
}

TEST(ShopPopupCreate, LogLinesAndTheButtonSwitch) {
    struct Row {
        float type;
        const char* eco;
        const char* looks;  // kButtons in order
    };
    // "Premium_A" gives the premium button while "Freemium" does not: the word "Premium" with its
    // capital P and r is not part of "Freemium".
    const std::vector<Row> rows = {
        {kUseScroll, "Freemium", "10000000000000"},   {kBuyScroll, "Freemium", "01000000000000"},
        {kRedirection, "Freemium", "00110000000000"}, {kRedirection, "Premium_A", "00001000000000"},
        {kRestart, "Freemium", "00000010000000"},     {kGift, "Freemium", "00000001000000"},
    };
    {
        ShopHost host;
        host.StartPopups();
        // The fourth argument is the missing amount as text, which fills the redirection's
        // description.
        host.Shop({Arg::Number(kRedirection), Arg::Number(0), Arg::Text("PackScroll"), Arg::Text("120")});
        // One line per stage, from taking the request to showing the popup. A count of 1 also
        // shows that no stage ran twice.
        for (const char* line :
             {"We will display Popup", "sHUDName = HUDPopupMenu", "Now display = HUDPopupMenu & Redirection",
              "Change Visibility with valuetrue", "Show Popup"}) {
            EXPECT_EQ(host.Logged(line), 1) << line;
        }
    }
    for (const Row& row : rows) {
        // A new host per row: with a popup still on display the next request would be queued and
        // the buttons would not change.
        ShopHost h;
        h.StartPopups();
        // Set after the start and before the request, because the economy model is read while the
        // popup is built.
        h.eco = row.eco;
        h.Shop({Arg::Number(row.type), Arg::Number(0), Arg::Text("PackScroll"), Arg::Text("120")});
        EXPECT_EQ(h.ButtonLooks(), row.looks) << row.type << " " << row.eco;
        // The leave button is on for each kind in the table, whatever the main button is.
        EXPECT_EQ(h.V("PopupMenuTablet_Button_Leave_Idle_skip"), "1");
        EXPECT_EQ(h.flow.State(kGenericPopupAI), "ShowPopup");
        EXPECT_EQ(h.PopupVar("sAIModel"), "s:FreemiumGameplayManagerAI") << "a nil owner";
    }
}

TEST(ShopPopupCreate, ARedirectionBehindAConfirmIsQueuedAndReplayed) {
    ShopHost host;
    host.StartPopups();
    // Puts a confirm popup on display first, which is what makes the next request wait.
    host.flow.Send(kGenericPopupAI, "onCreatePopup", {Arg::Number(kConfirm), Arg::Text("txt")});
    host.flow.Flush();
    // The half is a value easy to recognise in the queue record; the owner is the seventh
    // argument, after two nils.
    host.Shop({Arg::Number(kRedirection), Arg::Number(0.5f), Arg::Text("PackScroll"), Arg::Text("120"), Arg::Nil(),
               Arg::Nil(), Arg::Text("OwnerTest")});
    EXPECT_EQ(host.Logged("Queue Popup"), 1);
    Texts record;
    // Runs the code as the popup model, so that its own variable can be read through the model
    // class.
    host.flow.RunAs(kGenericPopupAI, [&] {
        GenericPopupAI m;
        const Value q = m.GetVariable(S("tInputPopupQueue"));
        for (int i = 0; i < 8; ++i) {
            // Indices start at 0. The record puts the pack before the number, unlike the event,
            // where the number comes second.
            const Value v = OVXX::table.getAt(q, N(static_cast<float>(i)));
            record.push_back(v.type == Value::kTypeNil
                                 ? "nil"
                                 : (v.type == Value::kTypeString ? v.ToString() : std::to_string(v.ToNumber())));
        }
    });
    // Numbers go through std::to_string, which writes six decimals, hence "7.000000" for the type.
    EXPECT_EQ(record, (Texts{"7.000000", "PackScroll", "0.500000", "120", "nil", "nil", "OwnerTest", "nil"}));
    // Set only after the request was queued. The final text uses it, which proves that the popup
    // is filled on replay and not when queued.
    host.translations["lbl_redirection_buy_description"] = "Need $MissingKorvas$ more";
    host.flow.Send(kGenericPopupAI, "onDestroyPopup", {Arg::Number(kConfirm)});
    // The waiting popup does not come up within the destroy event, so time has to pass before the
    // type changes.
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.PopupVar("nType"), "n:7");
    // The owner from the queue record is used, not the default one.
    EXPECT_EQ(host.PopupVar("sAIModel"), "s:OwnerTest");
    EXPECT_EQ(host.L("CommonTablet_Label_Description_Redirection"), "Need 120 more");
}

// [SECTION] Kinds

TEST(ShopPopupKinds, RedirectionTextsFollowTheEcoModel) {
    {
        ShopHost host;
        host.StartPopups();
        // The pack's key gives the name and the same key plus "_number" gives the quantity text.
        // The placeholder between the dollar signs is replaced by the missing amount.
        const std::map<std::string, std::string> texts = {
            {"lbl_redirection_buy_description", "Need $MissingKorvas$ more"},
            {"pack_scroll", "Scrolls"},
            {"pack_scroll_number", "x3"},
            {"lbl_redirection_premium_description", "Premium text"}};
        host.translations = texts;
        host.Shop({Arg::Number(kRedirection), Arg::Number(0), Arg::Text("PackScroll"), Arg::Text("120")});
        EXPECT_EQ(host.L("CommonTablet_Label_Description_Redirection"), "Need 120 more");
        EXPECT_EQ(host.L("CommonTablet_Label_Name_Redirection"), "Scrolls");
        EXPECT_EQ(host.L("PopupMenuTablet_Label_Price_Redirection"), "x3");
        // This label shows the pack's price, 300, and not the missing 120.
        EXPECT_EQ(host.L("PopupMenuTablet_Label_NoMoney_Redirection"), "300");
        // A key without a translation is shown as it is, so the expected text also proves which
        // key was asked.
        EXPECT_EQ(host.L("CommonTablet_Label_Title_Redirection"), "lbl_redirection_buy_title");
        EXPECT_EQ(host.V("CommonTablet_Label_Description_Redirection_Premium"), "0");
        EXPECT_EQ(host.V("CommonTablet_Container_Faith_Redirection"), "1");
    }
    const std::map<std::string, std::string> texts = {{"lbl_redirection_premium_description", "Premium text"}};
    ShopHost premium;
    premium.StartPopups();
    // Here "Premium" stands at the end, while the button test has it at the start, so the word is
    // looked for anywhere in the name.
    premium.eco = "EcoPremium";
    premium.translations = texts;
    premium.Shop({Arg::Number(kRedirection), Arg::Number(0), Arg::Text("PackScroll"), Arg::Text("120")});
    EXPECT_EQ(premium.L("CommonTablet_Label_Description_Redirection_Premium"), "Premium text");
    // The premium look puts the title key into the name label and the subtitle key into the title
    // label.
    EXPECT_EQ(premium.L("CommonTablet_Label_Name_Redirection"), "lbl_redirection_premium_title");
    EXPECT_EQ(premium.L("CommonTablet_Label_Title_Redirection"), "lbl_redirection_premium_subtitle");
    // One digit per tag in the order given. Just the premium description is on; the usual
    // description, price, money icon and no-money label have to be off.
    EXPECT_EQ(premium.Looks({std::string(kH) + "CommonTablet_Label_Description_Redirection_Premium",
                             std::string(kH) + "CommonTablet_Label_Description_Redirection",
                             std::string(kH) + "PopupMenuTablet_Label_Price_Redirection",
                             std::string(kH) + "CommonTablet_Container_Faith_Redirection",
                             std::string(kH) + "PopupMenuTablet_Label_NoMoney_Redirection"}),
              "10000");
}

TEST(ShopPopupKinds, ScrollsShowStockOrPrice) {
    {
        ShopHost host;
        host.StartPopups();
        // The pack leads to its item and the item to its stored count: PackScroll, Scroll, 2,
        // shown as "x2".
        host.Shop({Arg::Number(kUseScroll), Arg::Number(0), Arg::Text("PackScroll")});
        EXPECT_EQ(host.L("PopupMenuTablet_Label_Stock_EndlessDefeat"), "x2");
        // The colour for a stock above zero; the purchase test has the other one, for a stock of
        // none.
        EXPECT_EQ(host.Colour("PopupMenuTablet_Label_Stock_EndlessDefeat"), (std::vector<float>{10, 65, 75, 255}));
        EXPECT_EQ(host.V("PopupMenuTablet_Label_Stock_EndlessDefeat"), "1");
        EXPECT_EQ(host.V("PopupMenuTablet_Label_Price_EndlessDefeat"), "0");
        EXPECT_EQ(host.V("CommonTablet_Container_Faith_EndlessDefeat"), "0");
        EXPECT_EQ(host.L("CommonTablet_Label_Title_EndlessDefeat"), "lbl_continue_title");
        EXPECT_EQ(host.L("CommonTablet_Label_Name_EndlessDefeat"), "lbl_continue_subtitle");
        EXPECT_EQ(host.L("CommonTablet_Label_Description_EndlessDefeat"), "lbl_continue_description");
        EXPECT_EQ(host.V("CommonTablet_Button_Text_Idle_use"), "1");
    }
    ShopHost buy;
    buy.StartPopups();
    // Same pack, same component set, opposite look: the price and money icon replace the stock
    // label.
    buy.Shop({Arg::Number(kBuyScroll), Arg::Number(0), Arg::Text("PackScroll")});
    EXPECT_EQ(buy.V("PopupMenuTablet_Label_Stock_EndlessDefeat"), "0");
    EXPECT_EQ(buy.V("PopupMenuTablet_Label_Price_EndlessDefeat"), "1");
    EXPECT_EQ(buy.V("CommonTablet_Container_Faith_EndlessDefeat"), "1");
    EXPECT_EQ(buy.L("PopupMenuTablet_Label_Price_EndlessDefeat"), "300");
    EXPECT_EQ(buy.V("CommonTablet_Button_Text_Idle_EndlessDefeatshop"), "1");
}

TEST(ShopPopupKinds, PurchaseNamesStockAndMoney) {
    struct Row {
        const char* what;
        const char* pack;
        const char* itemKey;
        // With one piece the potion leaves the name label empty; with three, that label shows the
        // pack's key.
        float count;  // item count of the pack
        float stored;
        const char* money;
        const char* itemLabel;
        const char* nameLabel;
        // An empty text stands for a hidden stock label; the colour of such a row is then not
        // compared and can stay empty.
        const char* stock;  // "" hidden
        std::vector<float> colour;
        const char* moneyIcon;
    };
    // The rows cover both stock colours, the names split into a "_first" and a "_second" part, and
    // a purchase without money.
    const std::vector<Row> rows = {
        {"consumable, none stored",
         "PackConsumable",
         "item_potion",
         1,
         0,
         "Korvas",
         "item_potion",
         "",
         "x0",
         {20, 10, 10, 255},
         "1"},
        {"consumable, stored",
         "PackConsumable",
         "item_potion",
         3,
         4,
         "Korvas",
         "item_potion",
         "pack_key",
         "x4",
         {10, 65, 75, 255},
         "1"},
        {"chapter item",
         "PackChapter",
         "item_chapter2",
         1,
         0,
         "Korvas",
         "item_chapter2_first",
         "item_chapter2_second",
         "",
         {},
         "1"},
        {"no money",
         "PackChapter",
         "item_tower",
         1,
         0,
         "NoMoney",
         "item_tower_first",
         "item_tower_second",
         "",
         {},
         "0"},
    };
    for (const Row& row : rows) {
        ShopHost h;
        h.StartPopups();
        // The same keys for each row, so the differences in the labels come from the item, its
        // count and the stored number.
        h.packs[row.pack] = ShopHost::Pack("A", "pack_key", "pack_desc");
        h.itemOfPack[row.pack] = "Item";
        h.items["Item"] = ShopHost::Item(row.itemKey, row.count);
        // A stored 0 is a real number and not nil, so "x0" is shown instead of the label being
        // hidden.
        h.stored["Item"] = row.stored;
        h.money = row.money;
        h.Shop({Arg::Number(kPurchase), Arg::Number(0), Arg::Text(row.pack)});
        EXPECT_EQ(h.L("CommonTablet_Label_ItemName_PurchaseConfirmed"), row.itemLabel) << row.what;
        EXPECT_EQ(h.L("CommonTablet_Label_Name_PurchaseConfirmed"), row.nameLabel) << row.what;
        EXPECT_EQ(h.L("CommonTablet_Label_Description_PurchaseConfirmed"), "pack_desc") << row.what;
        EXPECT_EQ(h.V("PopupMenuTablet_Label_Stock_PurchaseConfirmed"), std::string(row.stock).empty() ? "0" : "1")
            << row.what;
        // Text and colour matter only when the label is shown; a hidden one may keep what it had.
        if (!std::string(row.stock).empty()) {
            EXPECT_EQ(h.L("PopupMenuTablet_Label_Stock_PurchaseConfirmed"), row.stock) << row.what;
            EXPECT_EQ(h.Colour("PopupMenuTablet_Label_Stock_PurchaseConfirmed"), row.colour) << row.what;
        }
        // "NoMoney" hides the icon, yet the price text is still filled in, as the next check
        // shows.
        EXPECT_EQ(h.V("CommonTablet_Container_Faith_PurchaseConfirmed"), row.moneyIcon) << row.what;
        EXPECT_EQ(h.L("PopupMenuTablet_Label_Price_PurchaseConfirmed"), "300") << row.what;
    }
}

TEST(GiftPopup, ItemOrCurrencyAndTheFirstClickCloses) {
    struct Row {
        const char* what;
        // A filled amount makes it a currency gift, shown as "+ 500"; an empty one makes it an
        // item gift named by two labels.
        const char* amount;
        float count;
        const char* looks;  // money label, money icon, item name, pack name
        const char* item;
        const char* pack;
    };
    const std::vector<Row> rows = {
        {"currency", "500", 1, "1100", "", ""},
        {"item in two parts", "", 1, "0011", "L:item_x_first", "L:item_x_second"},
        {"several pieces", "", 3, "0011", "L:item_x", "L:pack_gift"},
    };
    for (const Row& row : rows) {
        ShopHost h;
        h.StartPopups();
        // The "L:" marks translated text, so a label that got the bare key would not match.
        h.translations = {{"item_x_first", "L:item_x_first"},
                          {"item_x_second", "L:item_x_second"},
                          {"item_x", "L:item_x"},
                          {"pack_gift", "L:pack_gift"},
                          {"info_key", "L:info"}};
        h.packs["PackGift"] = ShopHost::Pack("A", "pack_gift", "d");
        h.itemOfPack["PackGift"] = "GiftItem";
        h.items["GiftItem"] = ShopHost::Item("item_x", row.count);
        // No type is sent: the gift handler sets it, checked below as 15.
        h.Shop({Arg::Text("PackGift"), Arg::Text(row.amount), Arg::Text("info_key")}, "onCreateGiftPopup");
        EXPECT_EQ(h.Looks({std::string(kH) + "CommonTablet_Label_Money_Gift",
                           std::string(kH) + "CommonTablet_Container_Faith_Gift",
                           std::string(kH) + "CommonTablet_Label_ItemName_Gift",
                           std::string(kH) + "CommonTablet_Label_PackName_Gift"}),
                  row.looks)
            << row.what;
        EXPECT_EQ(h.L("CommonTablet_Label_Info_Gift"), "L:info") << row.what;
        // In an item gift the count chooses the names: one piece uses the two parts of the item's
        // name, three pieces use the item's name and the pack's.
        if (std::string(row.amount).empty()) {
            EXPECT_EQ(h.L("CommonTablet_Label_ItemName_Gift"), row.item) << row.what;
            EXPECT_EQ(h.L("CommonTablet_Label_PackName_Gift"), row.pack) << row.what;
        } else {
            EXPECT_EQ(h.L("CommonTablet_Label_Money_Gift"), "+ 500") << row.what;
        }
        // The gift popup names itself as its owner, unlike shop popups with a nil owner. That is
        // why a click can close it without another model taking part.
        EXPECT_EQ(h.PopupVar("sAIModel"), "s:GenericPopupAI") << row.what;
        EXPECT_EQ(h.PopupVar("nType"), "n:15") << row.what;
        // The button number and name are placeholders; the check is just that a click ends the
        // display.
        h.flow.Send(kGenericPopupAI, "onClickedButton", {Arg::Number(0), Arg::Text("x")});
        h.flow.RunFor(0.1f);
        EXPECT_EQ(h.PopupVar("bDisplayingInputPopup"), "b:0") << row.what << ": the first click closes it";
    }
}

// [SECTION] Icons

TEST(ShopPopupIcon, TheIconFitsTheImageAndIsRestoredOnce) {
    ShopHost host;
    host.StartPopups();
    const std::string icon = "PopupMenuTablet_ContainerPct_ItemIcon_EndlessDefeat";
    host.Shop({Arg::Number(kUseScroll), Arg::Number(0), Arg::Text("PackScroll")});
    // The width shrinks from 40 to 10 and the height stays at 20, so the image fits inside the
    // icon's old area without being stretched.
    EXPECT_EQ(host.Near(Slot::hud_getComponentSize, icon), (std::vector<float>{10, 20}));
    // The origin changes from the top left to the centre, so the position has to be recalculated
    // or the icon would jump.
    EXPECT_EQ(host.Near(Slot::hud_getComponentOrigin, icon), std::vector<float>{0});
    const std::vector<float> after = host.Near(Slot::hud_getComponentPosition, icon);
    EXPECT_EQ(after, (std::vector<float>{50, 50})) << "centred in place";
    EXPECT_EQ(host.Near(Slot::hud_getComponentBackgroundImageUVOffset, icon), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(host.PopupVar("sLastIconCtrUsed"), "s:HUDPopupMenu." + icon);
    // The size from before the fit, kept so that closing the popup can put it back.
    EXPECT_EQ(host.PopupVar("nBaseSizeXIconCtr"), "n:40");
    host.flow.Send(kGenericPopupAI, "onDestroyShopPopup", {Arg::Text("EndlessDefeat")});
    host.flow.Flush();
    // Without this restore, the next popup would fit its image into the already narrowed icon.
    EXPECT_EQ(host.Near(Slot::hud_getComponentSize, icon), (std::vector<float>{40, 20}));
    EXPECT_EQ(host.PopupVar("sLastIconCtrUsed"), "s:");
    // -1 marks that no size is kept.
    EXPECT_EQ(host.PopupVar("nBaseSizeXIconCtr"), "n:-1");
    EXPECT_EQ(host.PopupVar("nBaseSizeYIconCtr"), "n:-1");
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:0");
    // An odd size on purpose: if the record were still in use, the second destroy would set the
    // icon back to 40 by 20.
    host.SetSize(icon, 33, 11);
    host.flow.Send(kGenericPopupAI, "onDestroyShopPopup", {Arg::Text("EndlessDefeat")});
    host.flow.Flush();
    EXPECT_EQ(host.Near(Slot::hud_getComponentSize, icon), (std::vector<float>{33, 11})) << "the record is cleared";
}

TEST(ShopPopupIcon, BadIconsAndMissingShopData) {
    {
        ShopHost host;
        host.StartPopups();
        host.flow.RunAs(kGenericPopupAI, [] {
            GenericPopupAI m;
            // Calls the method directly, because the tags the popup builds from its kinds exist in
            // the template.
            m.setIcon(S("HUDPopupMenu.NoSuchIcon"), S("T"), N(0), N(0), N(1), N(1), N(10), N(10));
        });
        EXPECT_EQ(host.Logged("[POPUP] Icon name is wrong : HUDPopupMenu.NoSuchIcon"), 1);
        // A failed lookup must not be recorded, or the later restore would look for an icon that
        // does not exist.
        EXPECT_EQ(host.PopupVar("sLastIconCtrUsed"), "s:");
        // Image sizes that are not positive numbers keep the size.
        host.packs["PackScroll"] = ShopHost::Pack("ScrollAtlas", "pack_scroll", "d", 0, std::nanf(""));
        // The record has a width of 0 and a height of NaN. No shape can be worked out from them,
        // so the icon keeps 40 by 20 while the popup goes on.
        host.Shop({Arg::Number(kUseScroll), Arg::Number(0), Arg::Text("PackScroll")});
        EXPECT_EQ(host.Near(Slot::hud_getComponentSize, "PopupMenuTablet_ContainerPct_ItemIcon_EndlessDefeat"),
                  (std::vector<float>{40, 20}));
        // Logged once for the pair, not once per bad number.
        EXPECT_EQ(host.Logged("Icon image size is not a positive number"), 1);
    }
    // No pack data, no item data.
    ShopHost empty;
    empty.StartPopups();
    // An unknown pack has neither a record nor an item, so both lookups give an empty table and
    // both errors are logged.
    empty.Shop({Arg::Number(kPurchase), Arg::Number(0), Arg::Text("PackNone")});
    EXPECT_EQ(empty.Logged("[PeltoShop] -> GenericPopupAI : Error when try to get data of pack for popup creation"), 1);
    EXPECT_EQ(empty.Logged("[PeltoShop] -> GenericPopupAI : Error when try to get item data for popup creation"), 1);
    EXPECT_EQ(empty.flow.State(kGenericPopupAI), "ShowPopup") << "the popup is still shown";
    // Kept to the end, since the state checks above must see the popup as the request left it.
    empty.flow.SweepHandlers(kGenericPopupAI, GenericPopupAI::GetHandlers());
}

// [SECTION] Daily gift, reward and unlock-all

namespace {

const char* const kDays[] = {"GiftDay1", "GiftDay2", "GiftDay3", "GiftDay4", "GiftDay5"};

// One digit per day, the first day on the left: "00100" is the third day.
std::string DayLooks(ShopHost& h, const char* prefix) {
    std::string looks;
    for (const char* day : kDays) {
        looks += h.V(std::string(prefix) + day);
    }
    return looks;
}

// Fills a full calendar plus a gift of three pieces. Three pieces matter: the queue test expects
// the item and pack names that go with a count above one.
void FiveDays(ShopHost& h) {
    h.calendar = {"PackDay1", "PackDay2", "PackDay3", "PackDay4", "PackDay5"};
    for (const std::string& pack : h.calendar) {
        h.packs[pack] = ShopHost::Pack("DayAtlas", pack + "_key", "d", 96, 120);
    }
    h.packs["PackGift"] = ShopHost::Pack("GiftAtlas", "pack_gift", "d");
    h.itemOfPack["PackGift"] = "GiftItem";
    h.items["GiftItem"] = ShopHost::Item("item_x", 3);
}

// The arguments in the handler's order: gift pack, gift amount, the text for the last day's
// amount, the day, then the model and the variable that hold the calendar. An empty amount makes
// it an item gift.
std::vector<Arg> DailyGift(const char* amount, float day) {
    return {Arg::Text("PackGift"), Arg::Text(amount),         Arg::Text("+ 1000"),
            Arg::Number(day),      Arg::Text("CalendarTest"), Arg::Text("tPackOfTheWeek")};
}

}  // namespace

TEST(GiftPopupDaily, CalendarFlagsTodayAndTheLastDay) {
    struct Row {
        float day;
        const char* flags;
        const char* boxes;
        const char* lastDay;  // amount, chance, money icon, last-day label
    };
    // The day counts from 0, so 2 is the third day: three flags, the box on the third. Before the
    // last day the fifth shows its amount, chance and money icon; on the last day these go and its
    // label comes up instead.
    for (const Row& row : {Row{2, "11100", "00100", "1110"}, Row{4, "11111", "00001", "0001"}}) {
        ShopHost h;
        h.StartPopups();
        FiveDays(h);
        h.Shop(DailyGift("50", row.day), "onCreateDailyGiftPopup");
        EXPECT_EQ(DayLooks(h, "CommonTablet_Container_Flaged_"), row.flags) << row.day;
        EXPECT_EQ(DayLooks(h, "CommonTablet_Container_SelectionBox_"), row.boxes) << row.day;
        EXPECT_EQ(h.Looks({std::string(kH) + "CommonTablet_Label_GiftDay5_Amount",
                           std::string(kH) + "CommonTablet_Label_GiftDay5_Chance",
                           std::string(kH) + "CommonTablet_Container_Faith_GiftDay5",
                           std::string(kH) + "CommonTablet_Label_GiftDay5"}),
                  row.lastDay)
            << row.day;
        // Filled in both rows, even on the last day, when the label is hidden.
        EXPECT_EQ(h.L("CommonTablet_Label_GiftDay5_Amount"), "+ 1000");
        EXPECT_EQ(h.L("CommonTablet_Label_Money_DailyGift"), "+ 50");
        // A currency gift has no names to show, so both name labels are off.
        EXPECT_EQ(h.Looks({std::string(kH) + "CommonTablet_Label_ItemName_DailyGift",
                           std::string(kH) + "CommonTablet_Label_PackName_DailyGift"}),
                  "00");
        EXPECT_EQ(h.V("CommonTablet_Button_Text_Idle_DailyGift"), "1");
        // Checks just that the icon exists and gives a width and a height; the fitted size is
        // covered by the icon test.
        EXPECT_EQ(h.Near(Slot::hud_getComponentSize, "PopupMenuTablet_ContainerPct_ItemIcon_GiftDay3").size(), 2u);
        // There is one record for the last icon used. Ending on the fifth day shows that the days
        // are filled in order, after the gift's own icon.
        EXPECT_EQ(h.PopupVar("sLastIconCtrUsed"), "s:HUDPopupMenu.PopupMenuTablet_ContainerPct_ItemIcon_GiftDay5");
        EXPECT_EQ(h.PopupVar("sAIModel"), "s:GenericPopupAI");
        EXPECT_EQ(h.flow.State(kGenericPopupAI), "ShowPopup");
    }
}

TEST(GiftPopupDaily, AnItemGiftAndAQueuedReplay) {
    ShopHost h;
    h.StartPopups();
    FiveDays(h);
    h.translations = {{"item_x", "L:item_x"}, {"pack_gift", "L:pack_gift"}};
    // A confirm popup on display makes the daily gift wait.
    h.flow.Send(kGenericPopupAI, "onCreatePopup", {Arg::Number(kConfirm), Arg::Text("txt")});
    h.flow.Flush();
    h.Shop(DailyGift("", 1), "onCreateDailyGiftPopup");
    EXPECT_EQ(h.Logged("Queue Popup"), 1);
    EXPECT_EQ(h.L("CommonTablet_Label_ItemName_DailyGift"), "") << "not filled yet";
    h.flow.Send(kGenericPopupAI, "onDestroyPopup", {Arg::Number(kConfirm)});
    h.flow.RunFor(0.3f);
    EXPECT_EQ(h.PopupVar("nType"), "n:16");
    // Day 1 marks the second box, so the replay keeps the index and does not shift it.
    EXPECT_EQ(DayLooks(h, "CommonTablet_Container_SelectionBox_"), "01000") << "the same day index";
    // With a count of 3 the item's full name and the pack's name are used, not the two-part names.
    EXPECT_EQ(h.L("CommonTablet_Label_ItemName_DailyGift"), "L:item_x");
    EXPECT_EQ(h.L("CommonTablet_Label_PackName_DailyGift"), "L:pack_gift");
    EXPECT_EQ(h.Looks({std::string(kH) + "CommonTablet_Label_Money_DailyGift",
                       std::string(kH) + "CommonTablet_Container_Faith_DailyGift"}),
              "00");
}

TEST(GiftPopupDaily, WrongTypeMissingDaysAndALongCalendar) {
    ShopHost h;
    h.StartPopups();
    h.flow.RunAs(kGenericPopupAI, [] {
        GenericPopupAI m;
        // The daily handler takes no type, so the wrong type can be tried only by calling the
        // method directly.
        m.createDailyGiftPopup(N(kGift), N(0), S("PackGift"), S("5"), S(""), N(0), S("CalendarTest"), S("t"), S(""));
    });
    EXPECT_EQ(h.Logged("[HUD - POPUP] You call the wrong handler"), 1);
    EXPECT_EQ(h.PopupVar("bDisplayingInputPopup"), "b:0");
    // Forty days, more than the builder accepts, and none with a record, so the number of errors
    // shows how many were read.
    for (int i = 0; i < 40; ++i) {
        h.calendar.push_back("PackMissing");
    }
    h.Shop(DailyGift("5", 0), "onCreateDailyGiftPopup");
    // One error for the gift pack and one for each of 31 days make 32; the other 9 days are left
    // out, with a single line in the log.
    EXPECT_EQ(h.Logged("[PeltoShop] -> GenericPopupAI : Error when try to get data of pack for popup creation"), 32)
        << "the gift and 31 days";
    EXPECT_EQ(h.Logged("Daily gift calendar too long"), 1);
}

TEST(GiftPopupReward, TextAndIconOrTheMissingIconError) {
    {
        ShopHost h;
        h.StartPopups();
        h.translations = {{"lbl_reward", "New!"}};
        // Icon records have another order than pack records: UV offset, UV scale, width and height
        // first, and the texture last.
        h.icons["Star"] = {Arg::Number(0.5f), Arg::Number(0.25f), Arg::Number(0.25f),    Arg::Number(0.25f),
                           Arg::Number(96),   Arg::Number(120),   Arg::Text("IconAtlas")};
        h.SetSize("PopupMenuTablet_ContainerPct_ItemIcon_NewFeature", 40, 20);
        h.Shop({Arg::Text("lbl_reward"), Arg::Text("Star")}, "onCreateRewardPopup");
        EXPECT_EQ(h.L("CommonTablet_Label_Text_NewFeature"), "New!");
        // The same 10 by 20 as for the scroll pack, though the UV scale differs; both images are
        // 96 by 120.
        EXPECT_EQ(h.Near(Slot::hud_getComponentSize, "PopupMenuTablet_ContainerPct_ItemIcon_NewFeature"),
                  (std::vector<float>{10, 20}));
        EXPECT_EQ(
            h.Near(Slot::hud_getComponentBackgroundImageUVOffset, "PopupMenuTablet_ContainerPct_ItemIcon_NewFeature"),
            (std::vector<float>{0.5f, 0.25f}));
        EXPECT_EQ(h.V("CommonTablet_Button_Text_Idle_NewFeature"), "1");
        EXPECT_EQ(h.PopupVar("sAIModel"), "s:GenericPopupAI") << "no owner: a click closes it";
        EXPECT_EQ(h.flow.State(kGenericPopupAI), "ShowPopup");
    }
    ShopHost h;
    h.StartPopups();
    // The icon has no record, so the lookup gives an empty table. The error names the icon, and
    // the text is filled all the same.
    h.Shop({Arg::Text("lbl_reward"), Arg::Text("Unknown")}, "onCreateRewardPopup");
    EXPECT_EQ(h.Logged("[POPUP] There is no IconData for the icon named : Unknown"), 1);
    EXPECT_EQ(h.L("CommonTablet_Label_Text_NewFeature"), "lbl_reward") << "the text is still shown";
    EXPECT_EQ(h.flow.State(kGenericPopupAI), "ShowPopup");
}

TEST(UnlockAllPopup, StarsButtonsPriceAndTheQueue) {
    struct Row {
        float type;
        // The number of the first lit star, counted from 1: 2 lights the second and third, "011",
        // and 3 lights the third alone. 0 lights none.
        float firstStar;
        const char* stars;
        // The column order is not the order of the type numbers, so compare by name when adding a
        // kind.
        const char* buttons;  // UnlockAllUpgrade, UnlockAllNumber, UnlockAllLock
        const char* price;
    };
    const float kUpgrade = 12, kLock = 13, kNumber = 11;
    const std::vector<Row> rows = {
        {kUpgrade, 2, "011", "100", "PopupMenuTablet_Label_Price_UnlockAllUpgrade"},
        {kLock, 0, "000", "001", "PopupMenuTablet_Label_Price_UnlockAllLock"},
        {kNumber, 0, "000", "010", "PopupMenuTablet_Label_Price_UnlockAllNumber"},
    };
    for (const Row& row : rows) {
        ShopHost h;
        h.StartPopups();
        // The shop family's "Redirectionshop" is not the "RedirectionsShop"
        // this builder hides: it stays as it was.
        {
            ScriptTestHost::Scope scope(h.flow.Host());
            // Made visible before the request, as an untouched button could otherwise not be told
            // from a hidden one.
            h.flow.Host().Call(
                Slot::hud_setComponentVisible,
                {h.Component(std::string(kH) + "CommonTablet_Button_Text_Idle_Redirectionshop"), OVXX::B(true)}, true);
        }
        // The price comes as finished text and is shown unchanged; the shop's price answer of 300
        // plays no part.
        h.Shop({Arg::Number(row.type), Arg::Number(0), Arg::Text("1500"), Arg::Number(row.firstStar)},
               "onCreateUnlockAllPopup");
        EXPECT_EQ(h.Looks({std::string(kH) + "CommonTablet_Container_StarFull_UnlockAllUpgrade01",
                           std::string(kH) + "CommonTablet_Container_StarFull_UnlockAllUpgrade02",
                           std::string(kH) + "CommonTablet_Container_StarFull_UnlockAllUpgrade03"}),
                  row.stars)
            << row.type;
        EXPECT_EQ(h.V("CommonTablet_Button_Text_Idle_UnlockAllUpgrade") +
                      h.V("CommonTablet_Button_Text_Idle_UnlockAllNumber") +
                      h.V("CommonTablet_Button_Text_Idle_UnlockAllLock"),
                  row.buttons)
            << row.type;
        EXPECT_EQ(h.L(row.price), "1500") << row.type;
        EXPECT_EQ(h.V("CommonTablet_Button_Text_Idle_Redirectionshop"), "1") << row.type;
        // No owner is sent, and the default is the same as for shop popups, not the popup model
        // itself as for gifts.
        EXPECT_EQ(h.PopupVar("sAIModel"), "s:FreemiumGameplayManagerAI") << row.type;
    }
    // The wrong type; then a queued request replays its four values.
    ShopHost h;
    h.StartPopups();
    // A purchase belongs to the shop builder, so this one refuses it and stays idle. The same host
    // can then be used for the queue check.
    h.Shop({Arg::Number(kPurchase), Arg::Number(0), Arg::Text("1500"), Arg::Number(1)}, "onCreateUnlockAllPopup");
    EXPECT_EQ(h.Logged("[HUD - POPUP] You call the wrong handler"), 1);
    EXPECT_EQ(h.flow.State(kGenericPopupAI), "idle");
    h.flow.Send(kGenericPopupAI, "onCreatePopup", {Arg::Number(kConfirm), Arg::Text("txt")});
    h.flow.Flush();
    // Price and first star differ from the rows above, so the values found after the replay can
    // only come from the queue.
    h.Shop({Arg::Number(kUpgrade), Arg::Number(0), Arg::Text("900"), Arg::Number(3)}, "onCreateUnlockAllPopup");
    EXPECT_EQ(h.Logged("Queue Popup"), 1);
    h.flow.Send(kGenericPopupAI, "onDestroyPopup", {Arg::Number(kConfirm)});
    // Time has to pass after the destroy before the waiting popup is taken from the queue.
    h.flow.RunFor(0.3f);
    EXPECT_EQ(h.PopupVar("nType"), "n:12");
    EXPECT_EQ(h.L("PopupMenuTablet_Label_Price_UnlockAllUpgrade"), "900");
    EXPECT_EQ(h.Looks({std::string(kH) + "CommonTablet_Container_StarFull_UnlockAllUpgrade01",
                       std::string(kH) + "CommonTablet_Container_StarFull_UnlockAllUpgrade02",
                       std::string(kH) + "CommonTablet_Container_StarFull_UnlockAllUpgrade03"}),
              "001");
}
