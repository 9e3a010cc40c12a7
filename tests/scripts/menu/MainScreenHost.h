/*
 * Answers the script calls of the main screen from plain maps and fields that a test fills in. The
 * constructor adds the screen and hooks two user slots and several package functions; the hooks
 * look the answers up when a script calls, so a change made between two frames shows at the next
 * read. Shop data takes two steps: an immediate event names a pack, item or icon, and the
 * following variable read returns the record of that name. Events and variables with no answer
 * here go on to the engine. The version and running flags go through peltoSave instead.
 */
#pragma once

// The main screen on the menu host: the tablet screen of the tests
// (templates/MainScreenTablet.txt) or the console one, and the answers of
// the models and packages it reads, kept by the test: the recommended
// pack, the shop's pack, item and icon tables by name, packs on sale or
// promoted, the registered HUD prefixes, prices, faith and the social
// driver's features.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MainMenuHost.h"

namespace main_menu_test {

// The hooks capture this object's address, so it must stay alive and in place for as long as the
// flow can run scripts. The host is held by reference and has to outlive it.
class MainScreen {
public:
    using Record = std::vector<Arg>;

    // The screen of the tests' description under "HUDMenuMain": the tablet
    // one, the console one ("HUDMenuMain") or none ("").
    explicit MainScreen(MainMenuHost& host, const std::string& screen = "MainScreenTablet") : mHost(host) {
        FlowModelHost& flow = host.flow;
        if (!screen.empty()) {
            EXPECT_TRUE(host.AddScreen("HUDMenuMain", screen, ConsoleTemplate(screen)));
        }
        // Shop events are not delivered: the hook notes the name in their first argument and
        // returns no results. A shop event without that argument is not noted and falls through to
        // the engine, as do events to models other than the two named here.
        flow.OverrideSlot(Slot::user_sendEventImmediate, [this](i32 count, const Value* a, Value* r) {
            const std::string model = count > 1 ? Text(a[1]) : "";
            const std::string handler = count > 2 ? Text(a[2]) : "";
            if (model == "HUDPeltoShopAI" && count > 3) {
                asked[handler] = Text(a[3]);
                return 0;
            }
            if (model == "FreemiumGameplayManagerAI") {
                return 0;
            }
            return AIAPI::user::sendEventImmediate(count, a, r);
        });
        // Answers for the three shop tables depend on the order of calls: the name comes from the
        // latest matching event. After onGetPackData with "gold", tDemandedPackData gives
        // packData["gold"]; a later event for "silver" changes what the same read returns. When
        // the name has no record the script gets nil.
        flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string name = (count > 1 ? Text(a[1]) : "") + "." + (count > 2 ? Text(a[2]) : "");
            if (name == "HUDPeltoShopAI.tDemandedPackData") {
                return Find(packData, asked["onGetPackData"], r);
            }
            if (name == "HUDPeltoShopAI.tWantedItemData") {
                return Find(itemData, asked["onGetItemData"], r);
            }
            if (name == "HUDPeltoShopAI.tIconData") {
                return Find(iconData, asked["onGetIconData"], r);
            }
            // Strings are looked up before hashtables, so a name present in both maps is answered
            // with its string. A name in neither is read from the engine.
            const auto text = texts.find(name);
            if (text != texts.end()) {
                r[0] = mHost.flow.Host().S(text->second);
                return 1;
            }
            const auto table = hashtables.find(name);
            if (table != hashtables.end()) {
                // A new script hashtable is built for each read and filled through its handle in
                // r[0], so what a script does to it never reaches the test's pairs.
                AIAPI::hashtable::create(0, nullptr, r);
                for (const auto& [key, value] : table->second) {
                    const Value add[3] = {r[0], mHost.flow.Host().S(key), Of(value)};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
                return 1;
            }
            return AIAPI::user::getAIVariable(count, a, r);
        });
        flow.OverridePackage("PeltoShop", "getItemNameOfPack", [this](i32 count, const Value* a, Value* r) {
            const auto it = itemOfPack.find(count > 0 ? Text(a[0]) : "");
            r[0] = it != itemOfPack.end() ? mHost.flow.Host().S(it->second) : OVXX::kNil;
            return 1;
        });
        // Gives two results even for an unknown pack, the price and the money name, both nil then,
        // so the caller's second value is always set.
        flow.OverridePackage("PeltoShop", "getPackPrice", [this](i32 count, const Value* a, Value* r) {
            const auto it = prices.find(count > 0 ? Text(a[0]) : "");
            r[0] = it != prices.end() ? N(it->second.first) : OVXX::kNil;
            r[1] = it != prices.end() ? mHost.flow.Host().S(it->second.second) : OVXX::kNil;
            return 2;
        });
        flow.OverridePackage("PeltoShop", "getRemainingMoney", [this](i32, const Value*, Value* r) {
            r[0] = N(faith);
            return 1;
        });
        flow.OverridePackage("peltoSocial", "HasSpecificUI", [](i32, const Value*, Value* r) {
            r[0] = B(false);
            return 1;
        });
        flow.OverridePackage("peltoSocial", "hasRetrieveFunctions", [this](i32 count, const Value* a, Value* r) {
            // Only the leaderboards feature is told apart: any other feature, or a call with no
            // argument, gets the answer for achievements.
            const bool leaderboards =
                count > 0 && a[0].ToNumber() == peltoSocial::kSocialFeatureLeaderboards.ToNumber();
            r[0] = B(leaderboards ? leaderboardSupport : achievementSupport);
            return 1;
        });
        flow.OverridePackage("korvaConstants", "getVersion", [this](i32, const Value*, Value* r) {
            r[0] = mHost.flow.Host().S(version);
            return 1;
        });
        flow.TracePackage("peltoInput", "setInput");
        flow.TracePackage("peltoHud", "graphNavigationSetNextButton");
    }

    // An item data record with the name key and the number N third from
    // the end.
    static Record Item(const std::string& key, float n) {
        // Scripts read these records by position, so the order matters: the key is the sixth of
        // ten values and n the eighth.
        return {Arg::Text("ItemAtlas"), Arg::Number(0),    Arg::Number(0), Arg::Number(1), Arg::Number(1),
                Arg::Text(key),         Arg::Text("desc"), Arg::Number(n), Arg::Number(7), Arg::Number(8)};
    }
    // A pack data record: image, UV offset and scale, name key, one more
    // value and the two fitting factors.
    static Record Pack(float width, float height) {
        return {Arg::Text("PackAtlas"), Arg::Number(0.1f), Arg::Number(0.2f),  Arg::Number(0.5f),  Arg::Number(0.25f),
                Arg::Text("lbl_pack"),  Arg::Number(3),    Arg::Number(width), Arg::Number(height)};
    }
    // An icon data record: UV offset, UV scale, two unused values, image.
    static Record Icon(const std::string& image) {
        // The image comes last here, while item and pack records start with it.
        return {Arg::Number(0.5f), Arg::Number(0.25f), Arg::Number(2),  Arg::Number(4),
                Arg::Number(0),    Arg::Number(0),     Arg::Text(image)};
    }
    // A pack the shop knows, with its item, data and price.
    void Sell(const std::string& pack, const std::string& item, float price, const std::string& money = "Korvas") {
        // Fills four maps that must agree: Sell("gold", "bar", 80) links gold to bar, stores pack
        // data under gold and item data with the key "lbl_bar" under bar, and sets the price to 80
        // Korvas. Selling again under the same names overwrites them. No icon record is added, so
        // icon reads need their own entry in iconData.
        itemOfPack[pack] = item;
        packData[pack] = Pack(0.5f, 0.25f);
        itemData[item] = Item("lbl_" + item, 2);
        prices[pack] = {price, money};
    }
    // The key must match the script's variable letter for letter, unusual spelling included;
    // otherwise the read goes to the engine.
    void Recommend(const std::string& pack) { texts["FreemiumGameplayManagerAI.sRecommandedPack"] = pack; }
    void SetPrefixes(const std::vector<std::string>& prefixes) {
        // Replaces the earlier list. The prefix "HUDShop" is stored as key "HUDShopTablet" with
        // value "HUDShop". An empty list still leaves an entry, so the script then reads an empty
        // hashtable rather than the engine's variable.
        auto& table = hashtables["HUDManagerAI.htHUDPrefix"];
        table.clear();
        for (const std::string& prefix : prefixes) {
            table.emplace_back(prefix + "Tablet", Arg::Text(prefix));
        }
    }
    void SetVersionFlag(const char* flag, bool value) {
        // Runs as the main menu model and writes to the real session dictionary. This is separate
        // from the version field, which only answers korvaConstants.getVersion.
        mHost.flow.RunAs(kMainMenuAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("Version")), S(flag), B(value));
        });
    }
    void SetVersionText(const char* entry, const std::string& text) {
        mHost.flow.RunAs(kMainMenuAI, [&] {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(S("Version")), S(entry), S(text.c_str()));
        });
    }
    void SetRunningFlag(const char* flag, bool value) {
        mHost.flow.RunAs(kMainMenuAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S(flag), B(value));
        });
    }
    std::string StoredVersion() {
        // Reads the stored settings, not the session. A missing entry and one that is not a string
        // both come back as "nil".
        std::string text = "nil";
        mHost.flow.RunAs(kMainMenuAI, [&] {
            const Value v =
                peltoSave::getStoredString(peltoSave::getStoredDictionary(S("Configuration")), S("sVersionNumber"));
            text = v.type == Value::kTypeString ? Text(v) : "nil";
        });
        return text;
    }
    // A screen the main screen's buttons open under its instance name, as a
    // container holding the screen's way out.
    void AddScreen(const std::string& instance, const std::string& wayOut) {
        // The template's name is built from the instance name, so two instances added this way do
        // not share a template.
        EXPECT_TRUE(
            mHost.AddScreen(instance, instance + "Stand-in",
                            "component Container container\n\ncomponent " + wayOut + " button\nparent Container\n"));
    }
    // hud.getComponentPosition and getComponentSize, in percent.
    void Place(const std::string& tag, float x, float y, float width, float height) {
        // The scope opens before the component handle is fetched and covers both calls that use
        // it.
        ScriptTestHost::Scope scope(mHost.flow.Host());
        const Value c = mHost.Component(tag);
        mHost.flow.Host().Call(Slot::hud_setComponentPosition, {c, N(x), N(y)}, true);
        mHost.flow.Host().Call(Slot::hud_setComponentSize, {c, N(width), N(height)}, true);
    }
    std::pair<float, float> PositionOf(const std::string& tag) {
        ScriptTestHost::Scope scope(mHost.flow.Host());
        const auto r = mHost.flow.Host().Call(Slot::hud_getComponentPosition, {mHost.Component(tag)});
        return {r.results[0].ToNumber(), r.results[1].ToNumber()};
    }
    std::pair<float, float> SizeOf(const std::string& tag) {
        ScriptTestHost::Scope scope(mHost.flow.Host());
        const auto r = mHost.flow.Host().Call(Slot::hud_getComponentSize, {mHost.Component(tag)});
        return {r.results[0].ToNumber(), r.results[1].ToNumber()};
    }

    std::map<std::string, Record> packData;
    std::map<std::string, Record> itemData;
    std::map<std::string, Record> iconData;
    std::map<std::string, std::string> itemOfPack;
    std::map<std::string, std::pair<float, std::string>> prices;
    // "Model.variable" answers: strings, and hashtables as key/value pairs.
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::pair<std::string, Arg>>> hashtables;
    // Holds only the latest name for each handler. A shop variable read before its event adds an
    // empty entry, so test the value and not whether the key exists.
    std::map<std::string, std::string> asked;  // HUDPeltoShopAI handler -> name
    float faith = 0.0f;
    bool leaderboardSupport = true;
    bool achievementSupport = true;
    std::string version = "1.2.0";

private:
    // Whatever is neither text nor boolean is passed on as a number, never as nil.
    Value Of(const Arg& v) {
        return v.kind == Arg::kText      ? mHost.flow.Host().S(v.text)
               : v.kind == Arg::kBoolean ? B(v.boolean)
                                         : N(v.number);
    }
    // Returns the count of script results, which is 1 in both cases: nil for an unknown name,
    // otherwise a new table with the record's values appended in order.
    i32 Find(const std::map<std::string, Record>& tables, const std::string& name, Value* r) {
        const auto it = tables.find(name);
        if (it == tables.end()) {
            r[0] = OVXX::kNil;
            return 1;
        }
        AIAPI::table::create(0, nullptr, r);
        for (const Arg& v : it->second) {
            const Value add[2] = {r[0], Of(v)};
            AIAPI::table::add(2, add, nullptr);
        }
        return 1;
    }

    MainMenuHost& mHost;
};

}  // namespace main_menu_test
