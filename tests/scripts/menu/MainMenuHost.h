/*
 * Drives the main menu model on a simulated host and reads back what it did through variables,
 * trace, log and HUD state. The host's constructor installs the test's answers, attaches the
 * model, ticks it once and clears the trace, so a test begins with the start-up behind it. The
 * answers read public members at the time of each call, so a test changes them by plain assignment
 * between two steps. Bodies reach the model through As, or through Run when what they queue must
 * also be delivered. The shop and image helpers install further overrides on the same host and
 * must stay alive while the model can still call them.
 */
#pragma once

// The main menu model on the flow host: screens from their text
// descriptions (the console ones in tests/scripts/menu/templates/, the
// tablet ones of the pack in tools/packbuilder/data/), the layout flag and
// the saves through the real peltoSave, the players' devices, sign-in and
// the navigation graph answered by the test, texts as "T:<key>".

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "menu/MainMenuAI.h"
#include "scripts/GameEnums.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/PNGImage.h"
#include "support/ScriptValueText.h"

namespace main_menu_test {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

// A console screen description of the tests, or a tablet one of the pack.
inline std::string ConsoleTemplate(const std::string& name) {
    // A file that cannot be opened yields an empty string and no error; ScreenTemplate and
    // ScreenWatch::Add take that as "no such description".
    std::ifstream in(ReferencePath("scripts/menu/templates/" + name + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
inline std::string PackTemplate(const std::string& name) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + name + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pack's description of the screen, or the tests' own when the pack
// has none.
inline std::string ScreenTemplate(const std::string& name) {
    // The test is on the text, not on the file: an empty pack file falls back just like an absent
    // one, and the result is empty when neither place has the screen.
    const std::string text = PackTemplate(name);
    return text.empty() ? ConsoleTemplate(name) : text;
}

// The defaults are also the answer for a player number other than 0 and 1.
struct Device {
    float type = 0.0f;  // kInputNone
    float id = -1.0f;
};

// The overrides set in the constructor capture this, so the object has to stay where it was built:
// a copy's overrides would still read the members of the first one.
class MainMenuHost {
public:
    // With answerResources false peltoResource answers from the pack's
    // aliases, as in the game.
    explicit MainMenuHost(bool answerResources = true) {
        // A key "Play" comes back as "T:Play" and a call without arguments as "T:", so a label
        // shows which key was asked. The returned 1 is the number of results written to r.
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            r[0] = flow.Host().S("T:" + (count > 0 ? Text(a[0]) : std::string()));
            return 1;
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32 count, const Value* a, Value* r) {
            // A missing or non-number argument becomes -1, which matches neither player and so
            // gives the default device, type 0 and id -1. Numbers are cut to an integer, 1.9
            // asking for player 1.
            const int player = count > 0 && a[0].type == Value::kTypeNumber ? static_cast<int>(a[0].GetNumber()) : -1;
            const Device device = player == 0 ? devices[0] : player == 1 ? devices[1] : Device{};
            r[0] = N(device.type);
            r[1] = N(device.id);
            return 2;
        });
        // Swallowed without a result: the model's own input changes leave devices as the test set
        // it.
        flow.OverridePackage("peltoInput", "setInput", [](i32, const Value*, Value*) { return 0; });
        // The arguments are ignored, so the one flag answers for whichever user is asked about.
        flow.OverridePackage("peltoUser", "isUserSignedIn", [this](i32, const Value*, Value* r) {
            r[0] = B(player1SignedIn);
            return 1;
        });
        flow.OverridePackage("peltoHud", "graphNavigationSetButtonSelectable",
                             [this](i32 count, const Value* a, Value*) {
                                 // Only the latest state per button is kept, and a button the
                                 // model never touched has no entry, which differs from an entry
                                 // holding false.
                                 if (count > 1) {
                                     selectable[Text(a[0])] = a[1].IsTrue();
                                 }
                                 return 0;
                             });
        flow.OverridePackage("peltoHud", "graphNavigationGetNextButton", [this](i32 count, const Value* a, Value* r) {
            // The two arguments are joined into one key: button "Play" with word "up" looks up
            // "Play|up". A pair the test did not put in graph answers nil, meaning no neighbour
            // that way.
            const auto it = graph.find((count > 0 ? Text(a[0]) : "") + "|" + (count > 1 ? Text(a[1]) : ""));
            r[0] = it != graph.end() ? flow.Host().S(it->second) : OVXX::kNil;
            return 1;
        });
        // Skipping the override leaves the host's own resource lookup in force, and the resources
        // map is then not consulted.
        if (answerResources) {
            flow.OverridePackage("peltoResource", "getResourceName", [this](i32 count, const Value* a, Value* r) {
                const auto it = resources.find(count > 0 ? Text(a[0]) : "");
                r[0] = it != resources.end() ? flow.Host().S(it->second) : OVXX::kNil;
                return 1;
            });
        }
        // The order matters: the overrides and the OS type are in place before Attach, so whatever
        // the model asks while starting already gets the test's answers. Clearing the trace comes
        // last, or the first trace read by a test would include the start-up.
        SetOS(23);
        flow.Attach(kMainMenuAI);
        flow.Tick();
        flow.ClearTrace();
    }

    // ---- settings ----
    // system.getOSType and FakePlatformAI's copy, which korvaGame reads.
    void SetOS(float type) {
        flow.SetOSType(type);
        flow.SetVar("FakePlatformAI", "kOSType", Arg::Number(type));
    }
    // Writes the session flag only. Screens already open are not touched, so a test sets it before
    // opening the ones that depend on it.
    void SetTablet(bool tablet) {
        flow.RunAs(kMainMenuAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode"),
                                      B(tablet));
        });
    }
    // The value goes to the string setter whatever its type; SetStored is the one that picks the
    // setter by type.
    void SetStoredString(const char* dictionary, const char* entry, const Value& value) {
        flow.RunAs(kMainMenuAI,
                   [&] { peltoSave::setStoredString(peltoSave::getStoredDictionary(S(dictionary)), S(entry), value); });
    }
    // Chapter, tower and multiplayer screens: stored entries of any type,
    // and the numbers written into "RunningVariables" ("nil" when unset).
    void SetStored(const char* dictionary, const char* entry, const Value& value) {
        flow.RunAs(kMainMenuAI, [&] {
            // The value's type selects the setter: B(true) is stored as a boolean, N(2) as a
            // number, and everything else, nil included, goes through the string setter.
            const Value d = peltoSave::getStoredDictionary(S(dictionary));
            if (value.type == Value::kTypeBoolean) {
                peltoSave::setStoredBool(d, S(entry), value);
            } else if (value.type == Value::kTypeNumber) {
                peltoSave::setStoredNumber(d, S(entry), value);
            } else {
                peltoSave::setStoredString(d, S(entry), value);
            }
        });
    }
    std::string RunningNumber(const char* entry) {
        std::string text;
        flow.RunAs(kMainMenuAI, [&] {
            const Value v =
                peltoSave::getSessionNumber(peltoSave::getSessionDictionary(S("RunningVariables")), S(entry));
            // The fraction is dropped, so a stored 2.7 reads as "2"; a value that is not a number
            // reads as "nil".
            text = v.type == Value::kTypeNumber ? std::to_string(static_cast<int>(v.GetNumber())) : "nil";
        });
        return text;
    }
    void SetRunningNumber(const char* entry, float value) {
        flow.RunAs(kMainMenuAI, [&] {
            peltoSave::setSessionNumber(peltoSave::getSessionDictionary(S("RunningVariables")), S(entry), N(value));
        });
    }
    std::string SessionString(const char* player, const char* entry) {
        std::string text;
        flow.RunAs(kMainMenuAI, [&] {
            // The player's dictionary is looked up with the "LevelVariables" one as its second
            // argument, so that one has to be fetched first.
            const Value level = peltoSave::getSessionDictionary(S("LevelVariables"));
            const Value d = peltoSave::getSessionDictionary(S(player), level);
            const Value v = peltoSave::getSessionString(d, S(entry));
            text = v.type == Value::kTypeNil ? "nil" : Text(v);
        });
        return text;
    }

    // ---- the model ----
    void As(const std::function<void(MainMenuAI&)>& body) {
        flow.RunAs(kMainMenuAI, [&] {
            // A fresh object serves each call and is gone afterwards. What must last from one call
            // to the next therefore has to live in the model's variables, reached with
            // GetVariable, and not in members of this object.
            MainMenuAI model;
            body(model);
        });
    }
    // Runs the body and delivers what it queued.
    void Run(const std::function<void(MainMenuAI&)>& body) {
        As(body);
        // Flushed after RunAs has returned, so queued events are handled once the body is complete
        // and not in the middle of it.
        flow.Flush();
    }
    // A touch click on the tag, delivered with what it queued; its trace.
    Texts TouchClick(const std::string& tag) {
        // Cleared first, so the returned trace holds this click and its consequences and nothing
        // from earlier steps.
        flow.ClearTrace();
        flow.Send(kMainMenuAI, "onClickedButton", {Arg::Number(kTouch), Arg::Text(tag)});
        // Flushed twice because the click is an event itself and its handling may queue further
        // ones; the trace is read only after both rounds.
        flow.Flush();
        flow.Flush();
        return flow.TraceTexts();
    }
    void SetSlots(const Texts& names) {
        As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S("tChosenArcanes"));
            // The model's own table is emptied and refilled in place, so the order of names
            // becomes the slot order. An empty list leaves all slots free.
            OVXX::table.empty(t);
            for (const std::string& name : names) {
                OVXX::table.add(t, S(name.c_str()));
            }
        });
    }
    Texts Slots() {
        Texts slots;
        As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S("tChosenArcanes"));
            // Slots count from 0: after SetSlots({"Fire", "Water"}) the loop reads entries 0 and 1
            // and returns them in that order.
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                slots.push_back(Text(OVXX::table.getAt(t, N(static_cast<float>(i)))));
            }
        });
        return slots;
    }
    void SetLocks(const std::vector<std::pair<std::string, std::string>>& locks) {
        As([&](MainMenuAI& m) {
            const Value h = m.GetVariable(S("htArcaneLocked"));
            // Emptied first, so the locks of an earlier call do not linger: a name left out of the
            // list has no entry at all, as opposed to an unlocked state.
            OVXX::hashtable.empty(h);
            for (const auto& [name, state] : locks) {
                OVXX::hashtable.add(h, S(name.c_str()), S(state.c_str()));
            }
        });
    }
    void SetText(const char* variable, const std::string& text) { flow.SetVar(kMainMenuAI, variable, Arg::Text(text)); }
    std::string Var(const char* variable) { return flow.Var(kMainMenuAI, variable); }

    // ---- screens ----
    Value UserHandle() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // The template from its text, instantiated under the instance name.
    bool AddScreen(const std::string& instance, const std::string& templateName, const std::string& text) {
        // False comes from either step, the template's text being refused or the instance not
        // being created. The instance name, not the template's, is what component tags start with:
        // "HUDMenuPassifTablet" added as "HUDMenuPassif" is addressed as
        // "HUDMenuPassif.<component>".
        if (!flow.AddHUDTemplate(templateName, text)) {
            return false;
        }
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host()
            .Call(Slot::hud_newTemplateInstance, {UserHandle(), S(templateName.c_str()), S(instance.c_str())})
            .results[0]
            .IsTrue();
    }
    bool AddConsoleScreen(const std::string& name) { return AddScreen(name, name, ConsoleTemplate(name)); }
    // Opens no Scope of its own. A caller opens one first, as Visible does, and uses the returned
    // handle inside it. A tag that matches nothing gives nil.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {UserHandle(), S(tag.c_str())}).results[0];
    }
    // "1" shown, "0" hidden, "-" missing.
    std::string Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        // Nil is sorted out before visibility is asked, so a mistyped tag shows up as "-" and
        // cannot pass for a hidden component.
        if (c.type == Value::kTypeNil) {
            return "-";
        }
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1" : "0";
    }
    // One character per tag in the order given: shown, hidden and missing read "10-". A test can
    // thus compare a whole row of components with one string.
    std::string Looks(const Texts& tags) {
        std::string looks;
        for (const std::string& tag : tags) {
            looks += Visible(tag);
        }
        return looks;
    }
    void SetVisible(const std::string& tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentVisible, {Component(tag), B(visible)}, true);
    }
    bool IgnoredByPointer(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        // A missing component answers false, the same as one the pointer does reach; use Visible
        // to tell the two apart.
        const Value c = Component(tag);
        return c.type != Value::kTypeNil &&
               flow.Host().Call(Slot::hud_isComponentIgnoredByPointer, {c}).results[0].IsTrue();
    }
    void SetIgnoredByPointer(const std::string& tag, bool ignored) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentIgnoredByPointer, {Component(tag), B(ignored)}, true);
    }
    std::string LabelText(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Text(flow.Host().Call(Slot::hud_getLabelText, {Component(tag)}).results[0]);
    }
    // Every component of the user's HUD, shown or hidden, by tag ("1"/"0").
    std::map<std::string, std::string> Snapshot(const Texts& tags) {
        // Covers the tags passed in and no others; a missing component is entered as "-", and a
        // tag given twice has one entry.
        std::map<std::string, std::string> looks;
        for (const std::string& tag : tags) {
            looks[tag] = Visible(tag);
        }
        return looks;
    }

    // ---- log ----
    Texts Log() { return flow.Host().LogTexts(); }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : Log()) {
            // Counts lines, not occurrences: a line holding the text twice still adds one.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The lines logged since the mark, without the runtime's model
    // registrations.
    size_t Mark() { return Log().size(); }
    Texts LogSince(size_t mark) {
        // The mark is an index into the unfiltered log, so registrations are dropped only after
        // the lines before it were skipped. Filtering first would shift the indices and lose
        // lines.
        const Texts lines = Log();
        Texts since;
        for (size_t i = mark; i < lines.size(); ++i) {
            if (lines[i].rfind("Registered AIModel", 0) != 0) {
                since.push_back(lines[i]);
            }
        }
        return since;
    }

    // Public because the helpers below install their overrides on it and tests step time and read
    // variables through it.
    FlowModelHost flow;
    // Indexed by the player number given to getPlayerInput.
    Device devices[2];
    bool player1SignedIn = false;
    // Filled by the model's calls and read by the test, unlike graph and resources, which the test
    // fills.
    std::map<std::string, bool> selectable;
    std::map<std::string, std::string> graph;  // "button|word" -> next
    std::map<std::string, std::string> resources;
};

// Screens added by their descriptions, whose components' state (shown
// "1" or hidden "0", "i" when ignored by the pointer, then the label text)
// is compared before and after a step.
class ScreenWatch {
public:
    // Keeps a reference, so the host has to outlive the watch. Usual order: Add the screens, keep
    // a State(), run the step, then ask Changes() with the kept state.
    explicit ScreenWatch(MainMenuHost& host) : mHost(host) {}
    bool Add(const std::string& instance, const std::string& templateName, const std::string& text) {
        // Empty text is refused before the host sees it, so a description that could not be read
        // makes Add return false.
        if (text.empty() || !mHost.AddScreen(instance, templateName, text)) {
            return false;
        }
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word;
            std::string tag;
            // Lines starting with the word "component" name a tag in their second word: "component
            // Title ..." under instance "HUDMenuPassif" is watched as "HUDMenuPassif.Title". Other
            // lines are passed over. Tags are appended, so one watch can cover several screens.
            if (words >> word >> tag && word == "component") {
                mTags.push_back(instance + "." + tag);
            }
        }
        return true;
    }
    bool AddConsole(const std::string& name) { return Add(name, name, ConsoleTemplate(name)); }
    // The pack's tablet mission menu of chapter c, under "HUDMenuMission" c.
    bool AddTabletMissions(int c) {
        const std::string n = std::to_string(c);
        return Add("HUDMenuMission" + n, "HUDMenuMissionTablet" + n, PackTemplate("HUDMenuMissionTablet" + n));
    }
    std::map<std::string, std::string> State() {
        std::map<std::string, std::string> state;
        for (const std::string& tag : mTags) {
            // The parts are joined without a separator: a shown component ignored by the pointer
            // and labelled "T:Play" reads "1iT:Play".
            state[tag] = mHost.Visible(tag) + (mHost.IgnoredByPointer(tag) ? "i" : "") + mHost.LabelText(tag);
        }
        return state;
    }
    std::map<std::string, std::string> Changes(const std::map<std::string, std::string>& before) {
        std::map<std::string, std::string> changed;
        for (const auto& [tag, now] : State()) {
            const auto it = before.find(tag);
            // Reports the present state, not the former one. A tag absent from before, such as one
            // of a screen added since, counts as changed.
            if (it == before.end() || it->second != now) {
                changed[tag] = now;
            }
        }
        return changed;
    }
    const Texts& Tags() const { return mTags; }

private:
    MainMenuHost& mHost;
    Texts mTags;
};

// What the shop stand-ins answer alike: an item's packs
// (PeltoShop.getAllPackOfItem) and a pack's price (PeltoShop.getPackPrice:
// nil when unpriced, in `currency`, nil when empty), each price asked
// recorded; records are handed out as script tables.
class ShopTableAnswers {
public:
    using Record = std::vector<Arg>;

    // Packs are handed out in the order listed here; an item without an entry adds nothing.
    std::map<std::string, Texts> packsOfItem;
    std::map<std::string, float> prices;
    // Keeps order and repeats, so a test can check both which prices were asked and how often.
    Texts asks;  // packs whose price was asked

protected:
    // Protected, so the answers exist only as part of a derived class. The overrides capture this,
    // which ties them to the lifetime of that object.
    ShopTableAnswers(MainMenuHost& host, std::string currency) : mHost(host), mCurrency(std::move(currency)) {
        FlowModelHost& flow = host.flow;
        flow.OverridePackage("PeltoShop", "getAllPackOfItem", [this](i32 count, const Value* a, Value*) {
            const auto it = packsOfItem.find(count > 0 ? Text(a[0]) : "");
            // The packs are appended to the table the caller passed as second argument, without
            // emptying it, and the call itself has no result.
            if (count > 1 && it != packsOfItem.end()) {
                for (const std::string& pack : it->second) {
                    const Value add[2] = {a[1], mHost.flow.Host().S(pack)};
                    AIAPI::table::add(2, add, nullptr);
                }
            }
            return 0;
        });
        flow.OverridePackage("PeltoShop", "getPackPrice", [this](i32 count, const Value* a, Value* r) {
            const std::string pack = count > 0 ? Text(a[0]) : "";
            // Recorded before the lookup, so asking for an unpriced pack leaves a trace too.
            asks.push_back(pack);
            const auto it = prices.find(pack);
            // There are two results in either case, price then currency: a pack priced 5 with an
            // empty currency gives 5 and nil, an unpriced one in "Gold" gives nil and "Gold".
            r[0] = it != prices.end() ? N(it->second) : OVXX::kNil;
            r[1] = mCurrency.empty() ? OVXX::kNil : mHost.flow.Host().S(mCurrency);
            return 2;
        });
    }
    // Writes a new table to r[0] and returns 1, so an override can end with "return List(...)".
    // Text entries become script strings, and entries of another kind are written from their
    // number field.
    i32 List(const Record& values, Value* r) {
        AIAPI::table::create(0, nullptr, r);
        for (const Arg& v : values) {
            const Value add[2] = {r[0], v.kind == Arg::kText ? mHost.flow.Host().S(v.text) : N(v.number)};
            AIAPI::table::add(2, add, nullptr);
        }
        return 1;
    }

    MainMenuHost& mHost;

private:
    std::string mCurrency;
};

// The shop and economy tables the tablet screens read, answered by the
// test: the item data of a name (asked with HUDPeltoShopAI.onGetItemData),
// the usable item list, the packs of an item and their prices, and
// MainAI.bCampaignMission. A missing price answers nil.
class MenuShopAnswers : public ShopTableAnswers {
public:
    // The shop is asked in two steps: the event onGetItemData names an item, then reading
    // tWantedItemData returns that item's record. The member asked carries the name from one to
    // the other, so the answer follows the latest event.
    explicit MenuShopAnswers(MainMenuHost& host) : ShopTableAnswers(host, "") {
        FlowModelHost& flow = host.flow;
        flow.OverrideSlot(Slot::user_sendEventImmediate, [this](i32 count, const Value* a, Value* r) {
            // Only this event is caught and goes no further; the others are passed to the real
            // function, without which the model's other immediate events would be lost. The count
            // is checked first because a[3] is read next.
            if (count > 3 && Text(a[1]) == "HUDPeltoShopAI" && Text(a[2]) == "onGetItemData") {
                asked = Text(a[3]);
                return 0;
            }
            return AIAPI::user::sendEventImmediate(count, a, r);
        });
        flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string model = count > 1 ? Text(a[1]) : "";
            const std::string variable = count > 2 ? Text(a[2]) : "";
            if (model == "HUDPeltoShopAI" && variable == "tWantedItemData") {
                // An item the test did not register answers nil. A known one gets a new table per
                // read, so a model that alters its copy does not change items.
                const auto it = items.find(asked);
                if (it == items.end()) {
                    r[0] = OVXX::kNil;
                    return 1;
                }
                return List(it->second, r);
            }
            if (model == "UsableItemsManagerAI" && variable == "tUsableItemIndexPerName") {
                // The position in usable becomes the position in the script table, so the test's
                // order decides each name's index.
                Record names;
                for (const std::string& name : usable) {
                    names.push_back(Arg::Text(name));
                }
                return List(names, r);
            }
            if (model == "MainAI" && variable == "bCampaignMission") {
                r[0] = B(campaign);
                return 1;
            }
            // Variables other than these three are read for real, the main menu's own among them.
            return AIAPI::user::getAIVariable(count, a, r);
        });
    }
    // An item data record: texture, UV offset and scale, name and
    // description keys, then two more numbers.
    static Record Item(const std::string& texture, const std::string& key) {
        // Item("Tex", "Bomb") gives Tex, 0.25, 0.5, 0.125, 0.75, Bomb, Bomb_desc, 1, 2. The model
        // reads fields by position, so the order must stay; the numbers all differ, which makes
        // two swapped fields visible.
        return {Arg::Text(texture),       Arg::Number(0.25f), Arg::Number(0.5f),
                Arg::Number(0.125f),      Arg::Number(0.75f), Arg::Text(key),
                Arg::Text(key + "_desc"), Arg::Number(1),     Arg::Number(2)};
    }
    // The price belongs to the pack, not to the item: selling one pack under two items leaves both
    // with the later price, and repeating a call lists the pack twice.
    void Sell(const std::string& item, const std::string& pack, float price) {
        packsOfItem[item].push_back(pack);
        prices[pack] = price;
    }

    std::map<std::string, Record> items;
    std::vector<std::string> usable;
    bool campaign = false;
    // The name in the latest onGetItemData event; a test can also read it to see which item was
    // wanted.
    std::string asked;
};

// Background images by component tag: the pack's textures are not loaded
// here, so the names set are kept and answered back.
class MenuImageNames {
public:
    explicit MenuImageNames(MainMenuHost& host) : mHost(host) {
        host.flow.OverrideSlot(Slot::hud_setComponentBackgroundImage, [this](i32 count, const Value* a, Value* r) {
            if (count > 1) {
                // Stored by tag and not by handle, so a name set through one handle is found again
                // through another handle of the same component.
                names[TagOf(a[0])] = Text(a[1]);
            }
            // The setter may be called with no room for a result; it then reports none instead of
            // writing through a null pointer.
            if (r != nullptr) {
                r[0] = B(true);
            }
            return r != nullptr ? 1 : 0;
        });
        host.flow.OverrideSlot(Slot::hud_getComponentBackgroundImageName, [this](i32 count, const Value* a, Value* r) {
            const auto it = names.find(count > 0 ? TagOf(a[0]) : "");
            r[0] = it != names.end() ? mHost.flow.Host().S(it->second) : OVXX::kNil;
            return 1;
        });
    }
    // "-" means that no image was ever set on the tag, or that the tag is wrong.
    std::string Of(const std::string& tag) const {
        const auto it = names.find(tag);
        return it != names.end() ? it->second : "-";
    }

    std::map<std::string, std::string> names;

private:
    static std::string TagOf(const Value& component) {
        Value tag[1] = {OVXX::kNil};
        AIAPI::hud::getComponentTag(1, &component, tag);
        return Text(tag[0]);
    }

    MainMenuHost& mHost;
};

// A number as the trace writes it ("n:1.5").
inline std::string Number(float value) {
    char text[32];
    // %g drops trailing zeros, so 2.0f gives "n:2" and 1.5f gives "n:1.5", with at most six
    // significant digits.
    std::snprintf(text, sizeof text, "n:%g", value);
    return text;
}

// The trace line of a menu sliding from one HUD to another.
inline std::string Slide(const std::string& from, const std::string& to, const char* way, const char* direction) {
    // way and direction are number texts placed behind "n:" as they are, so they must be spelled
    // as the trace spells them: Slide("A", "B", "1", "0") ends in "(s:A, s:B, n:1, n:0)".
    return "send u0 HUDManagerAI.onAnimateHUDMenu(s:" + from + ", s:" + to + ", n:" + way + ", n:" + direction + ")";
}

// The endless mode's menus.
constexpr const char* kBase = "HUDMenuEndless";
constexpr const char* kDLC = "HUDMenuEndlessDLC";

}  // namespace main_menu_test
