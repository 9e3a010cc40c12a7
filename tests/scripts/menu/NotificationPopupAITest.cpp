// The notification popup: its start, the queue of requests, the hides,
// the clicks and the layouts of parameterised notifications, on a popup
// template whose Hide and InstantHide actions report the end as the
// game's template does.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MenuScreensHost.h"
#include "menu/NotificationPopupAI.h"

using namespace menu_test;
using ScriptAPI::Slot;

namespace {

// Drives the popup model through a real template and checks its queue, its actions and the look of
// its components. PopupHost sets the enabled types, the aspect ratio and the template before Init
// attaches the model, because the model's start depends on them. Requests then go in through Show
// or ShowWith and land in a flat table of five-item records, whose first record is the popup on
// screen. When the template's Hide or InstantHide action sends onPopupHasDisappeared, that record
// is dropped and the next one is shown. Tests move this along with Tick or RunFor, or send the
// handler themselves to skip the animation.
constexpr const char* kNotificationPopupAI = "NotificationPopupAI";
// The model logs this once for each popup that ends, so counting it tells how many popups have
// gone, including those a test used only as preparation.
constexpr const char* kDisappeared = "[HUD] Notification is now hidden, calling next popup";

// The popup: the plain layout and three parameterised ones. Hide fades for
// the milliseconds it is given, InstantHide at once; both then send
// onPopupHasDisappeared.
const char* kPopupTemplate =
    "component Container container\n"
    "component Generic container\nparent Container\n"
    "component NotificationTablet_Label_Text_Generic label\nparent Generic\n"
    "component Promos container\nparent Container\n"
    "component NotificationTablet_Label_Title_Promos label\nparent Promos\n"
    "component NotificationTablet_Label_Text_Promos label\nparent Promos\n"
    "component NotificationTablet_ContainerPct_IconItem_Promos container\nparent Promos\n"
    "component CommonTablet_Button_Ok_Promos button\nparent Promos\n"
    "component Challenge container\nparent Container\n"
    "component CommonTablet_Button_IconLeft_Challenge button\nparent Challenge\n"
    "component NotificationTablet_Label_IconLeft_Challenge label\nparent Challenge\n"
    "component NotificationTablet_ContainerPct_IconLeft_Challenge container\nparent Challenge\n"
    "component NotificationTablet_ContainerPct_Medal_Challenge container\nparent Challenge\n"
    "component Soldes container\nparent Container\n"
    "action Show\n"
    "command <9><4,9>Container<1,3>255\n"
    "action Hide\n"
    "command <12><4,9>Container<1,1>0<1,1>1<8,1>7\n"
    "command <23><8,2>13<2,19>NotificationPopupAI<2,21>onPopupHasDisappeared\n"
    "action InstantHide\n"
    "command <9><4,9>Container<1,1>0\n"
    "command <23><8,2>13<2,19>NotificationPopupAI<2,21>onPopupHasDisappeared\n";

// The direct children of the popup's container, in the order the tests pass them to Looks. A
// result of "0100" therefore means that Promos is shown and the other three are hidden.
const char* kLayouts[] = {"WaitPopup.Generic", "WaitPopup.Promos", "WaitPopup.Challenge", "WaitPopup.Soldes"};

// A menu host with one popup model on it. Building it only prepares the surroundings, so a test
// can still attach other models or change variables before it calls Init. The helpers that read
// components open their own scope and return plain C++ values, so tests need not handle script
// values.
class PopupHost : public MenuScreensHost {
public:
    explicit PopupHost(const Arg& types = Arg::Text("shop,promo,challenge,demofakeloading"), float ratio = 1.6f) {
        Set(kVersion, "sNotificationTypeAvailable", types);
        // The ratio is captured by value because the override is called long after the constructor
        // has returned. The returned 1 is the number of results written to r.
        flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio, [ratio](i32, const Value*, Value* r) {
            r[0] = OVXX::N(ratio);
            return 1;
        });
        // The template has to be registered before the model starts, since the start makes the
        // popup from it.
        EXPECT_TRUE(flow.AddHUDTemplate("HUDNotificationTablet", kPopupTemplate));
    }
    // Attaches the popup (the engine runs its onInit) and clears the trace.
    void Init() {
        flow.Attach(kNotificationPopupAI);
        flow.Tick();
        // Tracing these two slots is what produces the "call hud." lines that Actions reads.
        // Without it, the checks for an empty list of actions would pass whatever the model did.
        flow.TraceSlots({Slot::hud_callAction, Slot::hud_finishAction});
        flow.ClearTrace();
    }
    // Flushes after the send, so the handler has run by the time this returns. Animations and
    // delayed sends still need Tick or RunFor.
    void To(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kNotificationPopupAI, handler, arguments);
        flow.Flush();
    }
    // onShowNotification(type, text, display, hide, with parameters, only when idle).
    void Show(const std::string& type, const std::string& text, float display = 0, float hide = 0,
              bool parameters = false, bool idle = false) {
        To("onShowNotification", {Arg::Text(type), Arg::Text(text), Arg::Number(display), Arg::Number(hide),
                                  Arg::Boolean(parameters), Arg::Boolean(idle)});
    }
    // Shows a parameterised notification. The argument named type is the request's own type,
    // checked against the enabled list, while the "Type" entry among the parameters picks the
    // layout. The two may differ: type "shop" with "Type" set to "Soldes" is queued as shop and
    // shows the Soldes layout.
    void ShowWith(const std::vector<std::pair<std::string, std::string>>& parameters, const std::string& type = "promo",
                  float display = 0) {
        SetParameters(parameters);
        Show(type, "", display, 0, true);
    }
    // Fills htParameters on the attached model, which the request reads when its parameters flag
    // is set. RunAs makes the local NotificationPopupAI work on that model's variables. The table
    // is emptied first, so entries of an earlier request do not leak into the next one.
    void SetParameters(const std::vector<std::pair<std::string, std::string>>& parameters) {
        flow.RunAs(kNotificationPopupAI, [&] {
            NotificationPopupAI model;
            const Value t = model.GetVariable(OVXX::S("htParameters"));
            OVXX::hashtable.empty(t);
            for (const auto& [key, value] : parameters) {
                OVXX::hashtable.add(t, flow.Host().S(key), flow.Host().S(value));
            }
        });
    }
    // The queue's items described ("s:shop", "n:0", "nil").
    Texts Queue() {
        Texts items;
        flow.RunAs(kNotificationPopupAI, [&] {
            NotificationPopupAI model;
            const Value t = model.GetVariable(OVXX::S("tPopupArguments"));
            const int size = OVXX::ToCount(OVXX::table.getSize(t));
            for (int i = 0; i < size; ++i) {
                const Value v = OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)));
                // A record reads type, text, display time, hide time, parameters. A plain request
                // has no parameters, so its fifth item comes out as "nil", as in "s:shop", "s:b",
                // "n:0", "n:0", "nil".
                items.push_back(v.type == Value::kTypeString   ? "s:" + Text(v)
                                : v.type == Value::kTypeNumber ? "n:" + NumberText(v.GetNumber())
                                                               : "nil");
            }
        });
        return items;
    }
    // The types of the queued records, in order.
    Texts QueuedTypes() {
        Texts types;
        const Texts items = Queue();
        // Steps from record to record: with five items each, the types stand at 0, 5, 10 and so
        // on.
        for (size_t i = 0; i < items.size(); i += NotificationPopupAI::kRecordSize) {
            types.push_back(items[i]);
        }
        return types;
    }
    // The enabled types as the model parsed them, without the "s:" mark that Queue puts before its
    // strings.
    Texts TypesAvailable() {
        Texts items;
        flow.RunAs(kNotificationPopupAI, [&] {
            NotificationPopupAI model;
            const Value t = model.GetVariable(OVXX::S("tPopupTypeAvailable"));
            const int size = OVXX::ToCount(OVXX::table.getSize(t));
            for (int i = 0; i < size; ++i) {
                items.push_back(Text(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    // Opens no scope of its own, because the handle it returns is used after the call. The caller
    // must have one open, as the helpers below do.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {UserHandle(), OVXX::S(tag.c_str())}).results[0];
    }
    // Tests use this to put a component into the opposite of the expected look before a request,
    // so that a pass proves the model changed it.
    void SetVisible(const std::string& tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentVisible, {Component(tag), OVXX::B(visible)}, true);
    }
    bool Has(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Component(tag).type != Value::kTypeNil;
    }
    // "1" shown, "0" hidden, "-" missing, for each tag.
    std::string Looks(const std::vector<std::string>& tags) {
        std::string looks;
        for (const std::string& tag : tags) {
            ScriptTestHost::Scope scope(flow.Host());
            const Value c = Component(tag);
            // The nil test comes first, so visibility is asked only of a component that exists.
            looks += c.type == Value::kTypeNil                                                 ? "-"
                     : flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1"
                                                                                               : "0";
        }
        return looks;
    }
    // Works for any slot that takes one component and answers with one boolean, such as the active
    // and the pointer checks.
    bool Flag(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).results[0].IsTrue();
    }
    std::string Label(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Text(flow.Host().Call(Slot::hud_getLabelText, {Component(tag)}).results[0]);
    }
    std::vector<float> Numbers(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).Numbers();
    }
    // Holds calls to the slots that Init traces, in the order they were made since the last
    // ClearTrace.
    Texts Actions() {
        Texts calls;
        for (const std::string& line : flow.TraceTexts("call hud.")) {
            calls.push_back(line);
        }
        return calls;
    }
    std::string Var(const std::string& name) { return flow.Var(kNotificationPopupAI, name); }

    static std::string NumberText(float number) {
        char text[32];
        // "%g" drops trailing zeros, so 0 prints as "0" and 2 as "2", which keeps the expected
        // queue texts short.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(number));
        return text;
    }
};

}  // namespace

// ---- start ----

TEST(NotificationPopupStart, TheTypeListMakesThePopup) {
    struct Case {
        Arg types;
        Texts expected;
        bool made;
    };
    // The names are stored in lower case and a trailing comma adds no empty type: "shop," gives
    // one entry. Without a list no popup is made at all.
    const Case cases[] = {
        {Arg::Text("Shop,Promo,Challenge"), {"shop", "promo", "challenge"}, true},
        {Arg::Text("Promo"), {"promo"}, true},
        {Arg::Text("shop,"), {"shop"}, true},
        {Arg::Nil(), {}, false},
    };
    for (const Case& c : cases) {
        PopupHost host(c.types);
        host.Init();
        EXPECT_EQ(host.TypesAvailable(), c.expected);
        EXPECT_EQ(host.Has("WaitPopup.Container"), c.made);
        if (c.made) {
            // Until a callback is set, the popup must let the pointer through to the menu beneath
            // it.
            EXPECT_TRUE(host.Flag(Slot::hud_isComponentIgnoredByPointer, "WaitPopup.Container"));
        }
    }
}

TEST(NotificationPopupStart, TheContainerFitsTheAspectRatio) {
    struct Case {
        float ratio;
        float height;
    };
    // The height is 100.5 at a ratio of 1.6 and shrinks on either side of it. Wider, 1024/600
    // gives 100.5 * 1.6 / 1.7067 = 94.21875; narrower, 4/3 gives 100.5 * 1.3333 / 1.6 = 83.75. A
    // ratio of 0 must fall back to the full height rather than yield zero or divide by it.
    for (const Case& c :
         {Case{1.6f, 100.5f}, Case{1024.0f / 600.0f, 94.21875f}, Case{4.0f / 3.0f, 83.75f}, Case{0.0f, 100.5f}}) {
        PopupHost host(Arg::Text("shop"), c.ratio);
        host.Init();
        const std::vector<float> size = host.Numbers(Slot::hud_getComponentSize, "WaitPopup.Container");
        ASSERT_EQ(size.size(), 2u);
        EXPECT_FLOAT_EQ(size[0], 100.0f);
        EXPECT_NEAR(size[1], c.height, 1e-4f) << "ratio " << c.ratio;
    }
}

TEST(NotificationPopupStart, AnOtherRecordSizeIsReportedOnceAndFive) {
    // Without a type list the start on attach makes no popup and reports no record size. That
    // leaves room to change the variable before the onInit that counts.
    PopupHost host(Arg::Nil());
    host.flow.Attach(kNotificationPopupAI);
    host.flow.Tick();
    EXPECT_EQ(host.Logged("[Notifications] nPopupArgumentsSize is"), 0);
    // The model reports the odd size but goes on with five. Two requests make 10 items, not 14,
    // and dropping the first record leaves exactly the five items of the second.
    host.flow.SetVar(kNotificationPopupAI, "nPopupArgumentsSize", Arg::Number(7));
    host.Set(MenuScreensHost::kVersion, "sNotificationTypeAvailable", Arg::Text("shop"));
    host.To("onInit");
    EXPECT_EQ(host.Logged("[Notifications] nPopupArgumentsSize is 7"), 1);
    host.Show("shop", "a");
    host.Show("shop", "b");
    EXPECT_EQ(host.Queue().size(), 10u);
    host.To("onPopupHasDisappeared");
    EXPECT_EQ(host.Queue(), (Texts{"s:shop", "s:b", "n:0", "n:0", "nil"}));
}

// ---- requests ----

TEST(NotificationPopupRequests, OnlyEnabledTypesAndDebugAreShown) {
    PopupHost host;
    host.Init();
    // The type is put in lower case before it is compared and logged, so "Achievement" appears as
    // "achievement" in the message. A refused request must leave the queue empty.
    host.Show("Achievement", "Unlocked");
    EXPECT_EQ(host.Logged("[HUD] Trying to show a notification message for a type which is not enabled on this "
                          "version ( Type : achievement )"),
              1);
    EXPECT_EQ(host.Queue(), Texts{});
    // "debug" is not in the host's list, yet it is accepted: this type passes without being
    // enabled.
    host.Show("Debug", "Trace");
    EXPECT_EQ(host.QueuedTypes(), Texts{"s:debug"});
    host.Show("Shop", "Open");
    EXPECT_EQ(host.QueuedTypes(), (Texts{"s:debug", "s:shop"}));
}

TEST(NotificationPopupRequests, OnlyWhenIdleDropsSilently) {
    PopupHost host;
    host.Init();
    // The last argument asks for display only when nothing is up. The queue is empty here, so this
    // first request goes through.
    host.Show("shop", "first", 0, 0, false, true);
    // The number of log lines is taken before the second request, so the comparison below catches
    // any new line, whatever its text.
    const int lines = static_cast<int>(host.flow.Host().LogTexts().size());
    host.Show("shop", "second", 0, 0, false, true);
    EXPECT_EQ(host.QueuedTypes(), Texts{"s:shop"});
    EXPECT_EQ(static_cast<int>(host.flow.Host().LogTexts().size()), lines);
}

TEST(NotificationPopupRequests, PlainRequestsShowInOrderAndAParameterisedOneOvertakes) {
    PopupHost host;
    host.Init();
    host.Show("shop", "one");
    host.Show("promo", "two");
    host.Show("challenge", "three");
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Generic"), "one");
    // The request goes behind the popup on screen but ahead of the plain ones that wait: shop,
    // then the new shop, then promo and challenge. The popup already showing is not interrupted.
    host.ShowWith({{"Type", "Soldes"}}, "shop");
    EXPECT_EQ(host.QueuedTypes(), (Texts{"s:shop", "s:shop", "s:promo", "s:challenge"}));
    const Texts queue = host.Queue();
    // Item 9 is the fifth of the second record (items 5 to 9) and holds the parameters packed into
    // one string. Item 4, the same place in the plain first record, is nil.
    EXPECT_EQ(queue[9], "s:Type=Soldes;");
    EXPECT_EQ(queue[4], "nil");

    // Each follows the previous one's disappearance.
    host.To("onPopupHasDisappeared");
    EXPECT_EQ(host.Looks({"WaitPopup.Generic", "WaitPopup.Soldes"}), "01");
    host.To("onPopupHasDisappeared");
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Generic"), "two");
    host.To("onPopupHasDisappeared");
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Generic"), "three");
    EXPECT_EQ(host.Logged(kDisappeared), 3);
}

TEST(NotificationPopupRequests, AShowHidesEveryChildAndPostsItsTimedHide) {
    PopupHost host;
    host.Init();
    // A parameterised popup goes first so that another layout than Generic is visible. The plain
    // request after it then has something to hide.
    host.ShowWith({{"Type", "Promos"}});
    EXPECT_EQ(host.Looks({kLayouts[0], kLayouts[1], kLayouts[2], kLayouts[3]}), "0100");
    host.To("onInstantHide");
    // The InstantHide action reports its end through a send, which needs this tick to arrive.
    // Otherwise the next request would queue behind a popup that is still up.
    host.flow.Tick();
    host.flow.ClearTrace();

    host.Show("shop", "Bought", 2.0f, 0.5f);
    EXPECT_EQ(host.Looks({kLayouts[0], kLayouts[1], kLayouts[2], kLayouts[3]}), "1000");
    // The unused layouts are made inactive as well as invisible, which the look alone would not
    // show.
    for (const char* layout : {"WaitPopup.Promos", "WaitPopup.Challenge", "WaitPopup.Soldes"}) {
        EXPECT_FALSE(host.Flag(Slot::hud_isComponentActive, layout)) << layout;
    }
    // The id rises with each popup shown: the Promos one took 1, this one 2. A timed hide can
    // carry it to tell whether its popup is still the one on screen.
    EXPECT_EQ(host.Var("nCurrentId"), "n:2");
    EXPECT_EQ(host.Var("bIsDisplayed"), "b:1");
    EXPECT_EQ(host.Actions(), Texts{"call hud.callAction(u0, s:WaitPopup.Show)"});
    host.flow.ClearTrace();

    // The hide comes with the display time, and its action with the hide time.
    host.flow.RunFor(1.9f);
    EXPECT_EQ(host.Actions(), Texts{});
    host.flow.RunFor(0.2f);
    EXPECT_EQ(host.Actions(), (Texts{"call hud.finishAction(u0, s:WaitPopup.Show)",
                                     "call hud.callAction(u0, s:WaitPopup.Hide, n:500)"}));
    EXPECT_EQ(host.Var("bIsHiding"), "b:1");
    // The template's Hide action ends in onPopupHasDisappeared.
    host.flow.RunFor(0.6f);
    // Two ends by now: the Promos popup from the preparation and this one.
    EXPECT_EQ(host.Logged(kDisappeared), 2);
    EXPECT_EQ(host.Queue(), Texts{});
    EXPECT_EQ(host.Var("bIsDisplayed"), "b:0");
    EXPECT_EQ(host.Var("bIsHiding"), "b:0");
    EXPECT_FLOAT_EQ(host.Numbers(Slot::hud_getComponentOpacity, "WaitPopup.Container")[0], 0.0f);
}

TEST(NotificationPopupRequests, TheQueueIsCapped) {
    PopupHost host;
    host.Init();
    // Nothing is hidden in the loop, so the popup on screen counts towards the limit as well. The
    // three requests beyond kMaxRecords are turned down, each with its own log line.
    for (int i = 0; i < NotificationPopupAI::kMaxRecords + 3; ++i) {
        host.Show("shop", "n" + std::to_string(i));
    }
    EXPECT_EQ(host.QueuedTypes().size(), static_cast<size_t>(NotificationPopupAI::kMaxRecords));
    EXPECT_EQ(host.Logged("[Notifications] The queue is full"), 3);
}

// ---- hides ----

TEST(NotificationPopupHides, AStaleHideIsIgnored) {
    PopupHost host;
    host.Init();
    host.Show("shop", "first");
    host.Show("shop", "second");
    host.flow.ClearTrace();
    // The arguments are type, text, hide time and popup id. The popup on screen has id 1, so a
    // hide for id 0 belongs to an earlier one and must not touch it, although the type matches.
    host.To("onHideNotification", {Arg::Text("shop"), Arg::Nil(), Arg::Number(1), Arg::Number(0)});
    EXPECT_EQ(host.Logged("[Notifications] Menu is already hidden"), 1);
    EXPECT_EQ(host.Actions(), Texts{});
    // The id matches now, and the type is compared without regard to case. The text replaces the
    // label while the popup fades, and 1.5 seconds become 1500 milliseconds.
    host.To("onHideNotification", {Arg::Text("SHOP"), Arg::Text("Closing"), Arg::Number(1.5f), Arg::Number(1)});
    EXPECT_EQ(host.Actions(), (Texts{"call hud.finishAction(u0, s:WaitPopup.Show)",
                                     "call hud.callAction(u0, s:WaitPopup.Hide, n:1500)"}));
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Generic"), "Closing");
    // A second hide, or an instant one, while hiding does nothing.
    host.flow.ClearTrace();
    host.To("onHideNotification", {Arg::Text("shop")});
    host.To("onInstantHide");
    EXPECT_EQ(host.Actions(), Texts{});
}

TEST(NotificationPopupHides, WithoutHideTimeTheRecordsOneServesAndZeroEndsAtOnce) {
    PopupHost host;
    host.Init();
    // This record brings its own hide time of 0.25 seconds. The hide below names none, so the
    // action gets 250.
    host.Show("promo", "A", 0, 0.25f);
    host.Show("shop", "B", 0, 0);
    host.flow.ClearTrace();
    host.To("onHideNotification", {Arg::Text("promo")});
    EXPECT_EQ(host.Actions(), (Texts{"call hud.finishAction(u0, s:WaitPopup.Show)",
                                     "call hud.callAction(u0, s:WaitPopup.Hide, n:250)"}));
    // Slightly longer than the 0.25 second fade, so the first popup has ended and B is on screen.
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Generic"), "B");
    host.flow.ClearTrace();
    // A hide time given as 0 is not the same as none. The Hide action is skipped and the popup
    // ends within the same flush, which is why its end is already counted below.
    host.To("onHideNotification", {Arg::Text("shop"), Arg::Nil(), Arg::Number(0)});
    EXPECT_EQ(host.Actions(), Texts{"call hud.finishAction(u0, s:WaitPopup.Show)"});
    EXPECT_EQ(host.Logged(kDisappeared), 2);
    EXPECT_EQ(host.Queue(), Texts{});
}

TEST(NotificationPopupHides, AQueuedRecordWithoutDisplayTimeIsShortened) {
    PopupHost host;
    host.Init();
    // The popup on screen is a promo, so a hide for shop cannot apply to it and has to look among
    // the waiting records.
    host.Show("promo", "on screen");
    host.Show("shop", "timed", 3, 1);
    host.Show("shop", "waiting", 0, 1);
    host.Show("shop", "later", 0, 1);
    host.flow.ClearTrace();
    // The first waiting shop record has a display time of 3 and will end by itself, so it is
    // passed over. The next one has 0 and would stay up: it gets the new text, a display time of 1
    // and the hide time of 2. The search stops there, so "later" keeps its values.
    host.To("onHideNotification", {Arg::Text("shop"), Arg::Text("new text"), Arg::Number(2)});
    const Texts queue = host.Queue();
    ASSERT_EQ(queue.size(), 20u);
    EXPECT_EQ(Texts(queue.begin() + 5, queue.begin() + 10), (Texts{"s:shop", "s:timed", "n:3", "n:1", "nil"}));
    EXPECT_EQ(Texts(queue.begin() + 10, queue.begin() + 15), (Texts{"s:shop", "s:new text", "n:1", "n:2", "nil"}));
    EXPECT_EQ(Texts(queue.begin() + 15, queue.end()), (Texts{"s:shop", "s:later", "n:0", "n:1", "nil"}));
    // Changing a waiting record must not disturb the popup on screen, so no action may run.
    EXPECT_EQ(host.Actions(), Texts{});
    // Nothing queued of that type: nothing changes.
    host.To("onHideNotification", {Arg::Text("challenge"), Arg::Text("x"), Arg::Number(2)});
    EXPECT_EQ(host.Queue(), queue);
}

TEST(NotificationPopupHides, InstantHideRunsTheTemplatesAction) {
    PopupHost host;
    host.Init();
    host.Show("shop", "A");
    host.Show("shop", "B");
    host.flow.ClearTrace();
    host.To("onInstantHide");
    // Unlike a timed hide, this one does not finish the Show action first: the trace holds the
    // single call.
    EXPECT_EQ(host.Actions(), Texts{"call hud.callAction(u0, s:WaitPopup.InstantHide)"});
    // The action's send and the model's answer to it need time to run, after which B is on screen.
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Generic"), "B");
    EXPECT_EQ(host.Logged(kDisappeared), 1);
}

// ---- clicks ----

TEST(NotificationPopupClicks, TheCallbackGetsTheButtonAndTheParameter) {
    PopupHost host;
    host.Init();
    host.ShowWith({{"Type", "Promos"},
                   {"CallbackAI", "InAppManagerAI"},
                   {"CallbackHandler", "onNotificationCallback"},
                   {"Parameter", "pack_gold"}});
    // With both callback names set, the container must catch the pointer, or the button could not
    // be clicked.
    EXPECT_FALSE(host.Flag(Slot::hud_isComponentIgnoredByPointer, "WaitPopup.Container"));
    host.flow.ClearTrace();
    host.To("onClickedButton", {Arg::Text("WaitPopup.CommonTablet_Button_Ok_Promos")});
    EXPECT_EQ(host.flow.TraceTexts("send u0 InAppManagerAI"),
              Texts{"send u0 InAppManagerAI.onNotificationCallback(s:WaitPopup.CommonTablet_Button_Ok_Promos, "
                    "s:pack_gold)"});
    // Moving over a button is not a click, so the number of callback sends stays at one.
    host.To("onMouseOnButton", {Arg::Text("x")});
    EXPECT_EQ(host.flow.TraceTexts("send u0 InAppManagerAI").size(), 1u);
}

TEST(NotificationPopupClicks, AHalfNamedCallbackLeavesThePopupDeafAndEmpty) {
    PopupHost host;
    host.Init();
    // The handler's name is missing, so the callback is not taken at all. The model's name and the
    // parameter are cleared too, which keeps a half-set callback from mixing with values of an
    // earlier popup.
    host.ShowWith({{"Type", "Promos"}, {"CallbackAI", "SponsorAI"}, {"Parameter", "p"}});
    EXPECT_TRUE(host.Flag(Slot::hud_isComponentIgnoredByPointer, "WaitPopup.Container"));
    EXPECT_EQ(host.Var("sNotifCallbackAI"), "s:");
    EXPECT_EQ(host.Var("sNotifCallbackHandler"), "s:");
    EXPECT_EQ(host.Var("sNotifParameter"), "s:");
    // Empty names count as set: the click goes nowhere.
    host.flow.ClearTrace();
    host.To("onClickedButton", {Arg::Text("B")});
    EXPECT_EQ(host.flow.TraceTexts("send u0 "), Texts{"send u0 .(s:B, s:)"});
}

// ---- parameters ----

TEST(NotificationPopupParameters, EachKindLaysItsComponentsOut) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> parameters;
        std::vector<std::string> tags;
        std::string looks;
    };
    // One name can reach several components: "IconLeft" with the layout "Challenge" stands for the
    // button, the label and the container built from those two words. A Show entry must switch all
    // three.
    const std::vector<std::string> iconLeft = {"WaitPopup.CommonTablet_Button_IconLeft_Challenge",
                                               "WaitPopup.NotificationTablet_Label_IconLeft_Challenge",
                                               "WaitPopup.NotificationTablet_ContainerPct_IconLeft_Challenge"};
    // A value that reads as the number zero hides, so "0" and "0.0" both give hidden components.
    // Other values show them, including "yes" and the empty text. In the Promos case just the
    // button exists under the name, and the entry still works.
    const Case cases[] = {
        {{{"Type", "Challenge"}, {"Show.IconLeft", "0"}}, iconLeft, "000"},
        {{{"Type", "Challenge"}, {"Show.IconLeft", "1"}}, iconLeft, "111"},
        {{{"Type", "Challenge"}, {"Show.IconLeft", "yes"}}, iconLeft, "111"},
        {{{"Type", "Challenge"}, {"Show.IconLeft", ""}}, iconLeft, "111"},
        {{{"Type", "Challenge"}, {"Show.IconLeft", "0.0"}}, iconLeft, "000"},
        {{{"Type", "Promos"}, {"Show.Ok", "0"}}, {"WaitPopup.CommonTablet_Button_Ok_Promos"}, "0"},
    };
    // A new host per case keeps one request's queue and component states out of the next.
    for (const Case& c : cases) {
        PopupHost host;
        host.Init();
        for (const std::string& tag : c.tags) {
            // Starts each component in the opposite state: when "111" is expected they are hidden
            // first. An entry that did nothing would then fail the check.
            host.SetVisible(tag, !(c.looks[0] == '1'));
        }
        host.ShowWith(c.parameters);
        EXPECT_EQ(host.Looks(c.tags), c.looks) << c.parameters[1].first << "=" << c.parameters[1].second;
        EXPECT_EQ(host.Looks({"WaitPopup.Generic", "WaitPopup." + c.parameters[0].second}), "01");
    }
}

TEST(NotificationPopupParameters, LabelsAndErrorsAreReportedEntryByEntry) {
    PopupHost host;
    host.Init();
    // The bad entries stand between good ones on purpose. "Label.Text" comes after "Label.Missing"
    // and "Bogus.Thing" and must still be set, so an unknown component or kind skips its own entry
    // and not the rest.
    host.ShowWith({{"Type", "Promos"},
                   {"Label.Title", "50% off"},
                   {"Label.Missing", "lost"},
                   {"Bogus.Thing", "x"},
                   {"Label.Text", "Gold pack"},
                   {"Title", "carried"}});
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Title_Promos"), "50% off");
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Text_Promos"), "Gold pack");
    // The message shows how a tag is built: "Label.Missing" in the layout "Promos" becomes
    // "NotificationTablet_Label_Missing_Promos" under the popup's prefix.
    EXPECT_EQ(host.Logged("[Notification] Unknown Component WaitPopup.NotificationTablet_Label_Missing_Promos"), 1);
    EXPECT_EQ(host.Logged("[Notification] Unknown Component Type : Bogus"), 1);
    EXPECT_TRUE(host.Flag(Slot::hud_isComponentActive, "WaitPopup.Promos"));
    EXPECT_FALSE(host.Flag(Slot::hud_isComponentIgnoredByPointer, "WaitPopup.Promos"));
}

TEST(NotificationPopupParameters, WithoutAKnownTypeNothingIsLaidOut) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> parameters;
        const char* message;
    };
    const Case cases[] = {
        {{{"Label.Title", "x"}}, "[Notifications] No Type defined"},
        {{{"Type", "Nowhere"}, {"Label.Title", "x"}}, "[Notification] Type Nowhere doesn't exist"},
    };
    for (const Case& c : cases) {
        PopupHost host;
        host.Init();
        host.ShowWith(c.parameters);
        EXPECT_EQ(host.Logged(c.message), 1);
        // No layout is visible, not even the plain one, since a request with parameters does not
        // fall back to Generic.
        EXPECT_EQ(host.Looks({kLayouts[0], kLayouts[1], kLayouts[2], kLayouts[3]}), "0000");
        // The label entry was never tried: without a layout there is no suffix to build its tag
        // from, so one message is enough.
        EXPECT_EQ(host.Logged("[Notification] Unknown Component"), 0);
        // The Show action still runs. The popup counts as displayed and must be hidden like
        // another, or the queue behind it would wait.
        EXPECT_EQ(host.Actions(), Texts{"call hud.callAction(u0, s:WaitPopup.Show)"});
    }
}

TEST(NotificationPopupParameters, SpecialIconsTakeTheirScaleFromTheFirstItems) {
    PopupHost host;
    // The icon data lives in FacebookAI, so that model must be attached and filled before the
    // request that reads it.
    host.flow.Attach("FacebookAI");
    host.Init();
    host.flow.Send(
        "FacebookAI", "onSetFacebookIconData",
        {Arg::Number(0.5f), Arg::Number(0.25f), Arg::Number(0.125f), Arg::Number(0.75f), Arg::Text("FacebookAtlas")});
    host.flow.Flush();
    const std::string medal = "WaitPopup.NotificationTablet_ContainerPct_Medal_Challenge";
    host.SetVisible(medal, false);
    host.ShowWith({{"Type", "Challenge"}, {"Special.Medal", "Facebook"}});
    EXPECT_EQ(host.Looks({medal}), "1");
    // The first two items are the scale and the next two the offset, in the order FacebookAI
    // received them. Shop icons use the opposite order, as a later test shows.
    EXPECT_EQ(host.Numbers(Slot::hud_getComponentBackgroundImageUVScale, medal), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(host.Numbers(Slot::hud_getComponentBackgroundImageUVOffset, medal), (std::vector<float>{0.125f, 0.75f}));
    // An unknown value, or a model without its table, leaves the icon alone.
    host.To("onInstantHide");
    host.flow.Tick();
    host.SetVisible(medal, false);
    host.ShowWith({{"Type", "Challenge"}, {"Special.Medal", "Challenge"}});
    // Each popup has to be gone before the next request, which would otherwise wait in the queue
    // and leave its entries untested.
    host.To("onInstantHide");
    host.flow.Tick();
    host.ShowWith({{"Type", "Challenge"}, {"Special.Medal", "Other"}});
    EXPECT_EQ(host.Looks({medal}), "0");
}

TEST(NotificationPopupParameters, ShopIconsAskTheShopAndSkipWithoutData) {
    PopupHost host;
    host.Init();
    host.SetVisible("WaitPopup.NotificationTablet_ContainerPct_IconItem_Promos", false);
    // The second entry names a component the template lacks. It is reported and the shop is not
    // asked for it, so the trace below holds one question, for pack_gold.
    host.ShowWith({{"Type", "Promos"}, {"IconShop.IconItem", "pack_gold"}, {"IconShop.Nothing", "x"}});
    EXPECT_EQ(host.flow.TraceTexts("now u0 HUDPeltoShopAI"), Texts{"now u0 HUDPeltoShopAI.onGetIconData(s:pack_gold)"});
    EXPECT_EQ(host.Logged("[Notification] Unknown Component WaitPopup.NotificationTablet_ContainerPct_Nothing_Promos"),
              1);
    // No icon table answered: the entry is skipped.
    EXPECT_EQ(host.Looks({"WaitPopup.NotificationTablet_ContainerPct_IconItem_Promos"}), "0");
}

TEST(NotificationPopupParameters, ShopIconsTakeTheirOffsetFromTheFirstItems) {
    PopupHost host;
    host.Init();
    // The shop's icon table, read through user.getAIVariable: the items of
    // a table the test fills in the popup's own type list.
    host.flow.RunAs(kNotificationPopupAI, [&] {
        // Borrows the popup's own type list as the icon table, which wipes the enabled types. That
        // is why the request below uses the type "debug", which needs no entry in the list.
        NotificationPopupAI model;
        const Value t = model.GetVariable(OVXX::S("tPopupTypeAvailable"));
        OVXX::table.empty(t);
        // The first four values differ from one another, so a swap of offset and scale, or of the
        // two axes, would show in the checks below.
        for (const Value& item : {OVXX::N(0.25f), OVXX::N(0.5f), OVXX::N(0.125f), OVXX::N(0.0625f), OVXX::N(9),
                                  OVXX::N(9), OVXX::S("ShopAtlas")}) {
            OVXX::table.add(t, item);
        }
    });
    // Answers for tIconData of HUDPeltoShopAI and gives nil for other variables. The count is
    // tested first so that a[1] and a[2] are read only when they were passed.
    host.flow.OverrideSlot(Slot::user_getAIVariable, [&host](i32 count, const Value* a, Value* r) {
        r[0] = OVXX::kNil;
        if (count > 2 && Text(a[1]) == "HUDPeltoShopAI" && Text(a[2]) == "tIconData") {
            host.flow.RunAs(kNotificationPopupAI, [&] {
                NotificationPopupAI model;
                r[0] = model.GetVariable(OVXX::S("tPopupTypeAvailable"));
            });
        }
        return 1;
    });
    const std::string icon = "WaitPopup.NotificationTablet_ContainerPct_IconItem_Promos";
    host.ShowWith({{"Type", "Promos"}, {"IconShop.IconItem", "pack_gold"}}, "debug");
    EXPECT_EQ(host.Looks({icon}), "1");
    // Here the offset comes first and the scale second: items 0 and 1 give 0.25 and 0.5, items 2
    // and 3 give 0.125 and 0.0625.
    EXPECT_EQ(host.Numbers(Slot::hud_getComponentBackgroundImageUVOffset, icon), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(host.Numbers(Slot::hud_getComponentBackgroundImageUVScale, icon), (std::vector<float>{0.125f, 0.0625f}));
}

TEST(NotificationPopupParameters, TheRecordKeepsTheRequestsParametersWhole) {
    PopupHost host;
    host.Init();
    // Occupies the screen, so that the parameterised request has to wait in the queue and its
    // stored copy is what gets shown later.
    host.Show("shop", "on screen");
    // The title contains the very characters that separate entries in the packed string, and a
    // text that looks like a CallbackHandler entry. Unless they are escaped, the title would be
    // cut at the first ";" and the handler replaced.
    host.ShowWith({{"Type", "Promos"},
                   {"Label.Title", "a=b;CallbackHandler=onSteal;c\\d"},
                   {"CallbackAI", "InAppManagerAI"},
                   {"CallbackHandler", "onNotificationCallback"}});
    // Later changes of htParameters do not reach the queued record.
    host.SetParameters({{"Type", "Soldes"}});
    // Ends the first popup. The ticks let its end arrive and the waiting record come up.
    host.To("onInstantHide");
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.Looks({"WaitPopup.Promos", "WaitPopup.Soldes"}), "10");
    EXPECT_EQ(host.Label("WaitPopup.NotificationTablet_Label_Title_Promos"), "a=b;CallbackHandler=onSteal;c\\d");
    // The handler comes from the real entry, not from the look-alike inside the title.
    EXPECT_EQ(host.Var("sNotifCallbackHandler"), "s:onNotificationCallback");
}

TEST(NotificationPopupParameters, TheParameterStringRoundTrips) {
    // Covers an empty list, separators and backslashes inside both keys and values, and empty keys
    // and values. Encoding and then decoding must give back the same pairs in the same order.
    const NotificationPopupAI::Parameters cases[] = {
        {},
        {{"Type", "Promos"}},
        {{"a=b", "c;d"}, {"\\", "\\\\;="}, {"", ""}, {"k", ""}},
    };
    for (const auto& parameters : cases) {
        EXPECT_EQ(NotificationPopupAI::DecodeParameters(NotificationPopupAI::EncodeParameters(parameters)), parameters);
    }
    // Pieces without "=" are keys without values; a lone trailing "\" is dropped.
    EXPECT_EQ(NotificationPopupAI::DecodeParameters("Type=Promos;Title;x=1=2;\\"),
              (NotificationPopupAI::Parameters{{"Type", "Promos"}, {"Title", ""}, {"x", "1=2"}}));
}

TEST(NotificationPopupParameters, HostileArgumentsLeaveNoTrace) {
    PopupHost host;
    host.Init();
    // The handlers come from the model's own table, so one added there later is swept too without
    // a change here.
    host.flow.SweepHandlers(kNotificationPopupAI, NotificationPopupAI::GetHandlers());
}
