/*
 * Drives the HUDInGame script model inside a FlowModelHost and gives tests short calls to prepare
 * its variables, send it events and read back the components it changes. InGameHost uses a small
 * hand-written template and points the layout tables at it; BoundHUDHost lets the model's own
 * binders name the components, then builds a HUD to match. In both, a test sets playTime, calls
 * Send or As, and reads the outcome through At, Visible, Angles, Text or the trace. The model's
 * state lives in flow, not in the C++ model object, so what one call stores the next one sees.
 */
#pragma once

// The in-game HUD on the flow host: HUDInGame on user 0 with the HUD
// instance "Hud" of a test template holding, per global power g (0-11),
// its rings "Hud.On<g>" and "Hud.Off<g>", its buttons "Hud.OnButton<g>" and
// "Hud.OffButton<g>", its curse parts "Hud.CursedMana<g>", "Hud.CursedIcon<g>",
// "Hud.EffectA<g>" and "Hud.EffectB<g>"; per arcane slot a (0-3) the
// ultimate's "Hud.Full<a>" and progress bars "Hud.Bar<a>" and
// "Hud.Preload<a>"; the four "Hud.InGameHud_ContainerPct_A?P?Ready" parts;
// per player p (1-2) the score group "Hud.Score<p>", "Hud.Mult<p>",
// "Hud.Combo<p>", "Hud.Ring<p>", "Hud.Mention<p>", and "Hud.ScoreCommon".
// The layout tables point at them (Fill), as the model's set-up would; the
// in-game time is answered by the test.

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace ingame_test {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

// Gives the full tag, instance name included: Tag("On", 10) is "Hud.On10". The template text
// declares the same component as plain "On10", because the "Hud." part comes from the name the
// constructor gives the instance.
inline std::string Tag(const std::string& name, int index) {
    return "Hud." + name + std::to_string(index);
}

// Builds the template line by line: a "component name kind" line, then the property lines that
// belong to it. An extra text must therefore end in a newline, or the next component would run
// into it. The names must stay in step with the bases Fill passes to Tag, since the tables reach
// the components by name alone.
inline std::string TemplateText() {
    std::string text;
    auto add = [&](const std::string& name, const char* kind, const std::string& extra = "") {
        text += "component " + name + " " + kind + "\n" + extra;
    };
    // Twelve is two players times six powers, with g = (player - 1) * 6 + power, so player 2's
    // power 4 uses the parts numbered 10. The parts given "flags 2" are ones the tests expect to
    // be hidden until a handler shows them.
    for (int g = 0; g < 12; ++g) {
        const std::string n = std::to_string(g);
        add("On" + n, "container", "shape 2\n");
        add("Off" + n, "container", "shape 2\n");
        add("OnButton" + n, "button");
        add("OffButton" + n, "button");
        add("CursedMana" + n, "container", "shape 2\nflags 2\n");
        add("CursedIcon" + n, "container", "flags 2\n");
        add("EffectA" + n, "container", "flags 2\n");
        add("EffectB" + n, "container", "flags 2\n");
    }
    // Four is two players times two arcanes: player 2's second arcane has slot 3.
    for (int a = 0; a < 4; ++a) {
        const std::string n = std::to_string(a);
        add("Full" + n, "container");
        add("Bar" + n, "progress");
        add("Preload" + n, "progress");
    }
    for (const char* ready : {"A1P1", "A1P2", "A2P1", "A2P2"}) {
        add(std::string("InGameHud_ContainerPct_") + ready + "Ready", "container", "flags 2\n");
    }
    for (int p = 1; p <= 2; ++p) {
        const std::string n = std::to_string(p);
        add("Score" + n, "label");
        add("Mult" + n, "label");
        add("Combo" + n, "label");
        add("Ring" + n, "container", "shape 2\nflags 2\n");
        add("Mention" + n, "label");
    }
    add("ScoreCommon", "label");
    return text;
}

// Construction leaves the layout tables as the model's start-up made them. A test normally calls
// Fill first, then changes single entries with SetAt or Costs, and only then sends events; calling
// Fill later would overwrite those changes.
class InGameHost {
public:
    // The HUD instance is made before the model is attached, so the components already exist when
    // its start-up runs in the first Tick. The trace is cleared last, which keeps start-up lines
    // out of what the tests compare. The time override captures this, so a copied or moved host
    // would go on reading the playTime of the first one.
    InGameHost() {
        EXPECT_TRUE(flow.AddHUDTemplate("InGameHudTest", TemplateText()));
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(playTime);
            return 1;
        });
        {
            // Host calls made from outside the model are wrapped in a Scope here and in the
            // helpers below that read or change components.
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance,
                             {User(), OVXX::S("InGameHudTest"), OVXX::S("Hud")}, true);
        }
        flow.Attach(kHUDInGame);
        flow.Tick();
        flow.ClearTrace();
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }

    // Runs the body as the attached model, with a new HUDInGame object for each call. Nothing may
    // be kept in that object between calls; the tables and variables reached through GetVariable
    // do persist. The body has finished when As returns, so it may capture locals by reference and
    // write results into them.
    void As(const std::function<void(HUDInGame&)>& body) {
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame model;
            body(model);
        });
    }

    // ---- tables ----
    void Table(HUDInGame& m, const char* name, const std::vector<Value>& items) {
        const Value t = m.GetVariable(OVXX::S(name));
        // Emptying first makes a second call replace the items instead of appending to them. The
        // value t refers to the model's own table, so the additions need no writing back.
        OVXX::table.empty(t);
        for (const Value& item : items) {
            OVXX::table.add(t, item);
        }
    }
    // Item i becomes the tag numbered i, so Tags(m, name, "Preload", 4) stores "Hud.Preload0" to
    // "Hud.Preload3" at indices 0 to 3.
    void Tags(HUDInGame& m, const char* name, const std::string& base, int count) {
        std::vector<Value> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(flow.Host().S(Tag(base, i)));
        }
        Table(m, name, items);
    }
    // Every layout table pointing at the template, the costs 20, 50, 100
    // for every power, every power and arcane available (nil).
    void Fill() {
        // All the tables are filled inside a single As call. The item order is what matters here,
        // because the model finds its parts by computed index and not by searching for a name.
        As([&](HUDInGame& m) {
            Tags(m, "tLoadFillerComponentsOn", "On", 12);
            Tags(m, "tLoadFillerComponentsOff", "Off", 12);
            Tags(m, "tComponentOnPower", "OnButton", 12);
            Tags(m, "tComponentOffPower", "OffButton", 12);
            Tags(m, "tCursedManaComponents", "CursedMana", 12);
            Tags(m, "tCursedPowerIcon", "CursedIcon", 12);
            // Two items for each power, so power g owns items 2g and 2g + 1. Adding all the A
            // parts before the B parts would give a power the effects of its neighbour.
            std::vector<Value> effects;
            for (int g = 0; g < 12; ++g) {
                effects.push_back(flow.Host().S(Tag("EffectA", g)));
                effects.push_back(flow.Host().S(Tag("EffectB", g)));
            }
            Table(m, "tCursedEffectComponents", effects);
            Tags(m, "tUltiPreloadComponent", "Preload", 4);
            // Five items for each player in this fixed order, so part k of player p is item (p -
            // 1) * 5 + k. Player 2's "Ring" (k = 3) is item 8.
            std::vector<Value> score;
            for (int p = 1; p <= 2; ++p) {
                for (const char* part : {"Score", "Mult", "Combo", "Ring", "Mention"}) {
                    score.push_back(flow.Host().S(Tag(part, p)));
                }
            }
            Table(m, "tScoreComponents", score);
            // Three costs for each power in rising order, at g * 3 to g * 3 + 2, which gives 36
            // items. Costs relies on the same layout.
            std::vector<Value> costs;
            for (int g = 0; g < 12; ++g) {
                for (float c : {20.0f, 50.0f, 100.0f}) {
                    costs.push_back(OVXX::N(c));
                }
            }
            Table(m, "tPowersManaCost", costs);
            // The nils are real items: a table filled this way has its full length
            // (tPowersAvailable reads "t:12"), so SetAt can later write any of its indices. A nil
            // level also differs from level 0, and the model treats the two differently when it
            // decides on the ready highlight.
            const std::vector<Value> nils12(12, OVXX::kNil);
            const std::vector<Value> nils4(4, OVXX::kNil);
            Table(m, "tPowersAvailable", nils12);
            Table(m, "tPowerRatio", nils12);
            Table(m, "tPowerLastHighLightMana", nils12);
            Table(m, "tArcaneAvailable", nils4);
            Table(m, "tUltiPreloading", nils4);
            Table(m, "tUltiLastIncreaseTime", nils4);
        });
        flow.SetVar(kHUDInGame, "sScoreCommonLabel", Arg::Text("Hud.ScoreCommon"));
    }
    // The costs of power g.
    void Costs(int g, const std::vector<Value>& costs) {
        // Overwrites items g * 3 onwards in place, so Fill must have run before. Costs(10, {10,
        // 20, 40}) writes items 30, 31 and 32. A shorter list leaves the remaining costs as they
        // were, and a list longer than three would spill into power g + 1.
        As([&](HUDInGame& m) {
            const Value t = m.GetVariable(OVXX::S("tPowersManaCost"));
            for (size_t l = 0; l < costs.size(); ++l) {
                OVXX::table.setAt(t, OVXX::N(static_cast<float>(g * 3 + static_cast<int>(l))), costs[l]);
            }
        });
    }
    void SetAt(const char* table, int index, const Value& value) {
        As([&](HUDInGame& m) { OVXX::table.setAt(m.GetVariable(OVXX::S(table)), OVXX::N(float(index)), value); });
    }
    // The item described ("n:1", "b:0", "nil", "s:text").
    std::string At(const char* table, int index) {
        // The value is turned into text while still inside As, so nothing but a plain string
        // leaves the model's context.
        std::string text;
        As([&](HUDInGame& m) {
            const Value v = OVXX::table.getAt(m.GetVariable(OVXX::S(table)), OVXX::N(float(index)));
            text = Describe(v);
        });
        return text;
    }
    // The text carries the type, so number 0, false and nil stay distinct as "n:0", "b:0" and
    // "nil". The %g format prints at most six significant digits and drops trailing zeros: 2.0f
    // reads "n:2" and 2.6f reads "n:2.6" despite its binary rounding. Differences beyond the sixth
    // digit do not show. Types without a case of their own read "?".
    static std::string Describe(const Value& v) {
        char number[32];
        switch (v.type) {
            case Value::kTypeNumber:
                std::snprintf(number, sizeof number, "n:%g", static_cast<double>(v.GetNumber()));
                return number;
            case Value::kTypeString:
                return std::string("s:") + v.ToString();
            case Value::kTypeBoolean:
                return v.IsTrue() ? "b:1" : "b:0";
            default:
                return v.type == Value::kTypeNil ? "nil" : "?";
        }
    }

    // ---- events ----
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        // The flush belongs to the helper so that a test can check the effects as soon as it
        // returns.
        flow.Send(kHUDInGame, handler, arguments);
        flow.Flush();
    }
    // The events sent to the animation factory (and posted), in order.
    Texts Animations() {
        // Picks lines by the receiver's name, so both "send" and "post" lines are kept. The trace
        // goes on growing until it is cleared, so a test that wants the lines of one event calls
        // flow.ClearTrace() before sending it.
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find("HUDAnimationFactory.") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // ---- HUD ----
    // Another template of user 0, instantiated under its own name.
    void AddInstance(const std::string& name, const std::string& text) {
        // The name serves as template name and instance name alike, so a component "X" of template
        // "T" is reached as "T.X".
        EXPECT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance, {User(), flow.Host().S(name), flow.Host().S(name)},
                         true);
    }
    // Tag texts as a table's items.
    void TagTable(const char* name, const std::vector<std::string>& tags) {
        // Unlike Tags, this takes complete tags with their instance name, so the items may point
        // into instances made by AddInstance and need not follow a numbering.
        As([&](HUDInGame& m) {
            std::vector<Value> items;
            for (const std::string& tag : tags) {
                items.push_back(flow.Host().S(tag));
            }
            Table(m, name, items);
        });
    }
    // peltoTools.getPlayer answers user 0.
    void AnswerPlayer() {
        // The arguments are ignored, so whichever player is asked for, the answer is the main
        // user.
        flow.OverridePackage("peltoTools", "getPlayer", [this](i32, const Value*, Value* r) {
            r[0] = User();
            return 1;
        });
    }
    // Looks the component up anew on each call and opens no Scope itself: the helpers below open
    // one first and keep it until they have used the handle. A test that calls this directly has
    // to do the same.
    Value Component(const std::string& tag) {
        return flow.Host().Call(ScriptAPI::Slot::hud_getComponent, {User(), flow.Host().S(tag)}).results[0];
    }
    // For the getters that answer numbers: one value for a progress bar or an angle, several for a
    // colour. Callers that want a single value take item 0, so the slot must answer at least one
    // number.
    std::vector<float> Get(ScriptAPI::Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).Numbers();
    }
    // Start and end angles, rounded to 1/1000 of a degree.
    std::vector<float> Angles(const std::string& tag) {
        // The rounding lets tests compare with == against short literals. A value near 209.999
        // becomes the whole number 209999, which a float holds exactly, and dividing by 1000 gives
        // the same float as the literal 209.999f.
        const float start = Get(ScriptAPI::Slot::hud_getComponentShapeEllipseStartAngle, tag)[0];
        const float end = Get(ScriptAPI::Slot::hud_getComponentShapeEllipseEndAngle, tag)[0];
        return {std::round(start * 1000.0f) / 1000.0f, std::round(end * 1000.0f) / 1000.0f};
    }
    // Gives a ring a known start, so that a later check can tell a handler that drew nothing from
    // one that drew the usual angles.
    void SetAngles(const std::string& tag, float start, float end) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentShapeEllipseStartAngle, {c, OVXX::N(start)}, true);
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentShapeEllipseEndAngle, {c, OVXX::N(end)}, true);
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(ScriptAPI::Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    void SetPosition(const std::string& tag, float x, float y) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentPosition, {Component(tag), OVXX::N(x), OVXX::N(y)}, true);
    }
    void SetVisible(const std::string& tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentVisible, {Component(tag), OVXX::B(visible)}, true);
    }
    // The tests expect whole steps from 0 to 255 here, not a percentage: a bar set to 50 percent
    // reads 127.
    float Progress(const std::string& tag) { return Get(ScriptAPI::Slot::hud_getProgressValue, tag)[0]; }
    std::string Text(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = flow.Host().Call(ScriptAPI::Slot::hud_getLabelText, {Component(tag)}).results[0];
        // A label whose text is not a string reads "", so this cannot tell an empty label from one
        // without text.
        return t.type == Value::kTypeString ? t.ToString() : "";
    }
    void SetText(const std::string& tag, const std::string& text) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setLabelText, {Component(tag), OVXX::S(text.c_str())}, true);
    }
    std::vector<float> Colour(const std::string& tag) {
        return Get(ScriptAPI::Slot::hud_getComponentForegroundColor, tag);
    }
    // Counts matching log lines, not matches: a line holding the text twice counts once. Tests use
    // it to show that a warning is given once although the event was sent several times.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    // Answered by the time override at the moment the model asks, so a test just assigns it before
    // sending an event. Member initialisers run before the constructor's body, so the first Tick
    // already reads 0.
    float playTime = 0.0f;
};

// ---- the bound HUD tree ----
// HUDInGame bound by its own set-up functions (per-player tables, power,
// score and objective binders) on user 0, with one HUD instance per
// prefix ("Powers", "Ulti", "Center", "Hud", ...) holding a component for
// every tag the tables then name, the label shadows, the item panels and
// the single-player arcane backgrounds. Labels are "_Label_" tags,
// progress bars "_Progress", the rest ellipse containers; all start
// visible at opacity 255.
struct BoundOptions {
    // Passed on to nGameType unchanged; the host itself takes no decision from it. The choice of
    // binders depends on the two fields below.
    float gameType = 1.0f;  // single
    // With more than one player the binders get a suffix for each player and the tablet choice no
    // longer affects which binders run, although bTabletMode is still set from it.
    int players = 1;
    bool tablet = false;
};

// The components are made from the names the binders produce, so a change to a binder's naming
// changes the tree with it. A test should therefore ask TagAt for a tag instead of writing it out
// when the name itself is not what it checks.
class BoundHUDHost {
public:
    // The steps depend on each other: overrides first, since start-up and binders may ask them;
    // then the model's start-up; then prefixes and player tables, which the binders build their
    // names from; then binding and the tree.
    explicit BoundHUDHost(const BoundOptions& options = BoundOptions()) : mOptions(options) {
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(playTime);
            return 1;
        });
        // Together with the next override this forms a small chain of dictionaries, with plain
        // numbers as their handles. "LevelVariables" gives 40, "Player1" inside 40 gives 41, and
        // in 41 the key "nSelectedArcane1" reads "2" and other keys read "3". Anything else, such
        // as "Player2", gives nil. The count is tested before an argument is read.
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 1 && a[0] == "Player1" && a[1] == 40.0f ? OVXX::N(41.0f)
                   : count > 0 && a[0] == "LevelVariables"         ? OVXX::N(40.0f)
                                                                   : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionString", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 1 && a[0] == 41.0f ? OVXX::S(a[1] == "nSelectedArcane1" ? "2" : "3") : OVXX::kNil;
            return 1;
        });
        // Localised texts read "loc:" + id.
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::AIVariable::Concat(OVXX::S("loc:"), count > 0 ? a[0] : OVXX::kNil);
            return 1;
        });
        flow.Attach(kHUDInGame);
        flow.Tick();
        // Set after the first Tick, so they replace whatever start-up left in these variables, and
        // before Bind, so the binders run with the chosen mode.
        flow.SetVar(kHUDInGame, "nGameType", Arg::Number(options.gameType));
        flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(options.tablet));
        As([&](HUDInGame& m) {
            const Value prefixes = m.GetVariable(OVXX::S("htHUDComponentPrefixByHUDPrefix"));
            // Every prefix is registered whatever the options are, so a binder finds its entry in
            // each mode. "Powers" maps to "InGamePowers", which gives tags of the form
            // "Powers.InGamePowers_...".
            for (const char* prefix : kPrefixes) {
                OVXX::hashtable.add(prefixes, OVXX::S(prefix), Joined(std::string("InGame") + prefix));
            }
            // Comes before the loop because the feedback names are then written in place with
            // setAt, at the 0-based index p - 1. One player gets "QTEPad"; two get "QTEPadP1" and
            // "QTEPadP2".
            m.initPlayerTables(OVXX::N(static_cast<float>(options.players)));
            for (int p = 1; p <= options.players; ++p) {
                OVXX::table.setAt(m.GetVariable(OVXX::S("tPlayersFeedbackHUDName")), OVXX::N(float(p - 1)),
                                  Joined(options.players > 1 ? "QTEPadP" + std::to_string(p) : "QTEPad"));
            }
        });
        // The first pass only serves to fill the tables with names. MakeTree reads those names and
        // creates the components, and the second pass binds again with the components in place.
        // Without the first pass the tree would lack the parts those tables name.
        Bind();
        MakeTree();
        Bind();
        flow.Tick();
        flow.ClearTrace();
    }

    static constexpr const char* kPrefixes[] = {"Powers",       "Ulti",         "Center",          "ScoreSingle",
                                                "Hud",          "Arcane1",      "Arcane2",         "TabletCenter",
                                                "PassifConso",  "QTEPad",       "PowersP1",        "PowersP2",
                                                "UltiP1",       "UltiP2",       "CenterP1",        "CenterP2",
                                                "MultiScoreP1", "MultiScoreP2", "MultiMalusP1",    "MultiMalusP2",
                                                "QTEPadP1",     "QTEPadP2",     "MultiCommonCoop", "MultiCommonVersus"};

    // Makes the value by concatenation instead of straight from the characters of text. Callers
    // often pass a temporary string whose characters end with the calling expression, while the
    // value goes into tables that are read much later.
    static Value Joined(const std::string& text) {
        return OVXX::AIVariable::Concat(OVXX::S(""), OVXX::S(text.c_str()));
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    void As(const std::function<void(HUDInGame&)>& body) {
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame model;
            body(model);
        });
    }

    // The tag at the table's index ("" when none).
    std::string TagAt(const char* table, int index) {
        // Gives the bare tag, ready for Visible or Text, where At gives the described form with
        // "s:" in front. An item that is not a string also reads "".
        std::string tag;
        As([&](HUDInGame& m) {
            const Value v = OVXX::table.getAt(m.GetVariable(OVXX::S(table)), OVXX::N(float(index)));
            tag = v.type == Value::kTypeString ? v.ToString() : "";
        });
        return tag;
    }
    std::string At(const char* table, int index) {
        std::string text;
        As([&](HUDInGame& m) {
            text = InGameHost::Describe(OVXX::table.getAt(m.GetVariable(OVXX::S(table)), OVXX::N(float(index))));
        });
        return text;
    }
    void SetAt(const char* table, int index, const Value& value) {
        As([&](HUDInGame& m) { OVXX::table.setAt(m.GetVariable(OVXX::S(table)), OVXX::N(float(index)), value); });
    }
    // Records the player's feedback HUD model, as the set-up would.
    void Feedback(int player, const std::string& model) {
        // The key is the player number as text, "1" and not the number 1.
        As([&](HUDInGame& m) {
            OVXX::hashtable.add(m.GetVariable(OVXX::S("htSpecHUDFeedbackByPlayerId")), Joined(std::to_string(player)),
                                Joined(model));
        });
    }

    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kHUDInGame, handler, arguments);
        flow.Flush();
    }
    // Trace lines that name the text.
    Texts Lines(const std::string& part) {
        // Matches any part of a line, so it also finds lines by a component's tag or a handler's
        // name. Lines older than the last ClearTrace are gone.
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(part) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    Value Component(const std::string& tag) {
        return flow.Host().Call(ScriptAPI::Slot::hud_getComponent, {User(), flow.Host().S(tag)}).results[0];
    }
    // A tag that names no component gives nil. The other helpers do not check for this, so use
    // this one first when a component may be absent.
    bool Exists(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Component(tag).type != Value::kTypeNil;
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(ScriptAPI::Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    void SetVisible(const std::string& tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentVisible, {Component(tag), OVXX::B(visible)}, true);
    }
    float Opacity(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(ScriptAPI::Slot::hud_getComponentOpacity, {Component(tag)}).results[0].GetNumber();
    }
    void SetOpacity(const std::string& tag, float opacity) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentOpacity, {Component(tag), OVXX::N(opacity)}, true);
    }
    // The angles come back unrounded here, unlike InGameHost::Angles, so computed values are
    // better compared with a tolerance.
    std::vector<float> Angles(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        return {flow.Host().Call(ScriptAPI::Slot::hud_getComponentShapeEllipseStartAngle, {c}).results[0].GetNumber(),
                flow.Host().Call(ScriptAPI::Slot::hud_getComponentShapeEllipseEndAngle, {c}).results[0].GetNumber()};
    }
    void SetAngles(const std::string& tag, float start, float end) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentShapeEllipseStartAngle, {c, OVXX::N(start)}, true);
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentShapeEllipseEndAngle, {c, OVXX::N(end)}, true);
    }
    std::string Text(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = flow.Host().Call(ScriptAPI::Slot::hud_getLabelText, {Component(tag)}).results[0];
        return t.type == Value::kTypeString ? t.ToString() : "";
    }
    void SetText(const std::string& tag, const std::string& text) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setLabelText, {Component(tag), OVXX::S(text.c_str())}, true);
    }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Every tag of the bound tree.
    const std::vector<std::string>& Tags() const { return mTags; }

    FlowModelHost flow;
    float playTime = 0.0f;

private:
    // Runs the binders in the form the options call for. With two players the power binder takes
    // "P1" and the score binder "_P1": the underscore differs between them. It is called twice by
    // the constructor, so whatever is added here must give the same tables when repeated.
    void Bind() {
        As([&](HUDInGame& m) {
            for (int p = 1; p <= mOptions.players; ++p) {
                const Value player = OVXX::N(static_cast<float>(p));
                if (mOptions.players > 1) {
                    const std::string n = std::to_string(p);
                    m.bindPowerComponents(player, Joined("P" + n));
                    m.bindScoreComponents(player, Joined("_P" + n));
                } else if (mOptions.tablet) {
                    m.bindTabletPowerComponents(player);
                    m.bindScoreComponents(player, OVXX::S(""));
                } else {
                    m.bindPowerComponents(player, OVXX::S(""));
                    m.bindScoreComponents(player, OVXX::S(""));
                }
            }
            m.initScoreAndObjectiveLabels();
        });
    }

    // Collects the tags the model now holds, groups them by the part before the dot and makes one
    // template and one instance for each group. It must follow a Bind, because it reads the names
    // from the tables.
    void MakeTree() {
        std::vector<std::string> tags;
        As([&](HUDInGame& m) {
            for (const char* name :
                 {"tLoadFillerComponentsOn", "tLoadFillerComponentsOff", "tComponentOnPower", "tComponentOffPower",
                  "tPowerCooldownComponents", "tPowerArmatureUpComponent", "tPowerArmatureDownComponent",
                  "tCursedPowerIcon", "tCursedManaComponents", "tCursedEffectComponents", "tUltiPreloadComponent",
                  "tUltiReadyComponents", "tComponentQTELabel", "tArcaneBackgroundCompName", "tScoreComponents",
                  "tMentionComponents", "tVictoryComponents", "tTowerBuiltComponents", "tMalusWaveComponents"}) {
                const Value t = m.GetVariable(OVXX::S(name));
                const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
                for (int i = 0; i < n; ++i) {
                    const Value v = OVXX::table.getAt(t, OVXX::N(float(i)));
                    // Slots a binder left empty are not strings and are passed over, so unbound
                    // parts get no component.
                    if (v.type == Value::kTypeString) {
                        tags.push_back(v.ToString());
                    }
                }
            }
            for (const char* name : {"sObjectiveLabelName", "sScoreCommonLabel", "sBestScorePlayer1Component"}) {
                const Value v = m.GetVariable(OVXX::S(name));
                if (v.type == Value::kTypeString) {
                    tags.push_back(v.ToString());
                }
            }
            const Value objectives = m.GetVariable(OVXX::S("htObjectiveComponentNameByObjective"));
            const int n = static_cast<int>(OVXX::hashtable.getSize(objectives).ToNumber());
            for (int i = 0; i < n; ++i) {
                // Reads the hashtable by position, which yields the stored component names and not
                // the objectives used as keys.
                tags.push_back(OVXX::hashtable.getAt(objectives, OVXX::N(float(i))).ToString());
            }
        });
        // Components that must exist although the tables read above need not name them. A tag that
        // is already in the list does no harm, since the sets below keep one of each.
        for (const char* extra :
             {"PassifConso.InGamePassifConso_ContainerPct_Passive", "PassifConso.InGamePassifConso_ContainerPct_Scroll",
              "Hud.InGameHud_ContainerPct_Consumable", "Hud.InGameHud_Label_Consumable",
              "InGameSingle43.InGameSingle43_Container_Arcane1BGOn",
              "InGameSingle43.InGameSingle43_Container_Arcane2BGOn", "Hud.InGameHud_ContainerPct_A1P1Ready"}) {
            tags.push_back(extra);
        }
        // Sets, because several tables may name the same component and a template should declare
        // it once. Both containers are sorted, so the order of the templates and of mTags does not
        // depend on the order of the tables.
        std::map<std::string, std::set<std::string>> byPrefix;
        for (const std::string& tag : tags) {
            // Splits at the first dot: "Hud.InGameHud_Label_Consumable" gives the instance "Hud"
            // and the component "InGameHud_Label_Consumable". A tag without a dot, or with nothing
            // after it, names no component and is left out.
            const size_t dot = tag.find('.');
            if (dot == std::string::npos || dot + 1 >= tag.size()) {
                continue;
            }
            byPrefix[tag.substr(0, dot)].insert(tag.substr(dot + 1));
            if (tag.find("_Label_") != std::string::npos) {
                // The shadow's name still contains "_Label_", so the loop below makes it a label
                // as well.
                byPrefix[tag.substr(0, dot)].insert(tag.substr(dot + 1) + "Shadow");
            }
        }
        for (const auto& [prefix, names] : byPrefix) {
            std::string text;
            for (const std::string& name : names) {
                // The label test comes first, so a name containing both marks becomes a label. The
                // last kind carries its own line break, which puts "shape 2" on a property line
                // under the component.
                const char* kind = name.find("_Label_") != std::string::npos     ? "label"
                                   : name.find("_Progress") != std::string::npos ? "progress"
                                                                                 : "container\nshape 2";
                text += "component " + name + " " + kind + "\n";
                mTags.push_back(prefix + "." + name);
            }
            // The template is called "Tree" plus the prefix, while the instance below takes the
            // prefix alone; that is what makes the tags from the tables resolve. The prefix is
            // printed on failure because the loop makes many templates.
            EXPECT_TRUE(flow.AddHUDTemplate("Tree" + prefix, text)) << prefix;
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance,
                             {User(), flow.Host().S("Tree" + prefix), flow.Host().S(prefix)}, true);
        }
    }

    // A copy, not a reference: the default argument is a temporary that ends with the constructor
    // call.
    BoundOptions mOptions;
    // Filled once by MakeTree, label shadows included, without duplicates and sorted by prefix and
    // then by name.
    std::vector<std::string> mTags;
};

}  // namespace ingame_test
