// The popup service: its catalogue, creation, queue, destroy and answers,
// lifetimes, the Input popup's placement, button forwarding and the text
// pages, with the real HUD manager beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HUDManagerAIHost.h"
#include "PopupTypes.h"
#include "hud/GenericPopupAI.h"
#include "scripts/ModelNames.h"
#include "support/ModelTables.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// The popup tests share these two tags to follow the focus. kNo is the Confirm popup's default
// button, which the HUD manager's sButtonTag should hold while a Confirm is shown. kMenuButton is
// the button StartPopups puts there beforehand, so it is the fallback a popup has to remember and
// give back when it closes.
constexpr const char* kNo = "HUDPopupMenu.Common_Button_Text_Idle_no";
constexpr const char* kMenuButton = "HUDMenuMain.Common_Button_Idle_Play";

// Types.
using popup_types::kConfirm;
using popup_types::kInfo;
using popup_types::kInput;
using popup_types::kInterlude;
using popup_types::kOk;
using popup_types::kPurchase;
using popup_types::kRate;
using popup_types::kRedirection;
using popup_types::kText;
using popup_types::kTips;

// Builds the menu HUD with one panel and one Buttons container for each listed popup, plus the few
// buttons and labels the tests look at. Tips is left out on purpose of the tests below: creating
// it must report a missing component. Text has its panel in the in-game template instead.
std::string MenuTemplate() {
    std::string text = "component Container container\n";
    for (const char* name :
         {"Confirm", "Info", "Ok", "Input", "Interlude", "RateApplication", "Redirection", "PurchaseConfirmed",
          "EndlessDefeat", "UnlockAllNumber", "UnlockAllUpgrade", "UnlockAllLock", "Gift", "DailyGift", "NewFeature"}) {
        text += std::string("component ") + name + " container\nparent Container\n";
        text += std::string("component Buttons") + name + " container\nparent Container\n";
    }
    // The Confirm gets idle and selected looks for its button and label, which the hover test
    // swaps, while the Ok button gets an idle look alone. The two command bars and the Input label
    // start at different heights (80, 10 and 20), so a move by the placement code shows.
    text +=
        "component Common_Button_Text_Idle_no button\nparent Confirm\n"
        "component Common_Button_Text_Selected_no button\nparent Confirm\n"
        "component Common_Label_Text_Idle_no label\nparent Confirm\n"
        "component Common_Label_Text_Selected_no label\nparent Confirm\n"
        "component Common_Button_Text_Idle_ok button\nparent Ok\n"
        "component CommonTablet_Label_Title_Ok label\nparent Ok\n"
        "component CommonTablet_Label_Description_RateApplication label\nparent RateApplication\n"
        "component Common_Container_CommandBar_2 container\nparent Container\nposition 50 80\n"
        "component Common_Container_CommandBar_Input container\nparent Input\nposition 30 10\n"
        "component Common_Label_Text_Input label\nparent Input\nposition 40 20\n"
        "component Common_Label_Text_Confirm label\nparent Confirm\n";
    return text;
}

std::string InGameTemplate() {
    return "component Container container\ncomponent Text container\nparent Container\n"
           "component Common_Label_Text_Text label\nparent Text\n";
}

// Adds the popup service to HUDHost. Construct it, call StartPopups once, then use Create, Destroy
// and ToPopup, which send a message and flush it so that its effects can be checked straight away.
// Results come from the trace, the log, the model's variables or the components. The trace and the
// log accumulate, so tests clear the trace or compare log counts.
class PopupHost : public HUDHost {
public:
    // Without the menu bar, the second command bar is renamed rather than removed, so its tag can
    // no longer be found while the rest of the template stays the same. The 29 is the length of
    // the name being replaced.
    PopupHost(bool withMenuBar = true) {
        std::string menu = MenuTemplate();
        if (!withMenuBar) {
            menu = menu.replace(menu.find("Common_Container_CommandBar_2"), 29, "Common_Container_CommandBarX");
        }
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPopupMenu", menu));
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPopupInGame", InGameTemplate()));
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPopupBackground", "component Container container\n"));
        // The callback reads inGame at the time of each call, so a test can switch between menu
        // and play after the start. It holds this object's address, so the host must stay where it
        // is while scripts run.
        flow.OverridePackage("korvaGame", "isInGame", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(inGame);
            return 1;
        });
    }
    // The order matters: the manager starts first, then the popup model is attached and ticked,
    // the HUD instances are made, and only then does onStart reach the model. Tracing of HUD
    // actions and the clearing of the trace come last, so tests begin with an empty trace.
    void StartPopups() {
        Start();
        flow.Attach(kGenericPopupAI);
        flow.Tick();
        for (const char* name : {"HUDPopupMenu", "HUDPopupInGame", "HUDPopupBackground"}) {
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(Slot::hud_newTemplateInstance, {UserHandle(), S(name), S(name)}, true);
        }
        // Tells the manager that these two instances belong to the popup model. The background
        // instance is created above but not announced.
        Send("onAddAlreadyCreatedHUDInstance", {Arg::Text("HUDPopupMenu"), Arg::Text(kGenericPopupAI)});
        Send("onAddAlreadyCreatedHUDInstance", {Arg::Text("HUDPopupInGame"), Arg::Text(kGenericPopupAI)});
        flow.Send(kGenericPopupAI, "onStart");
        flow.Flush();
        flow.TraceSlots({Slot::hud_callAction});
        // Set after the start so that the focus is on a known menu button when the first popup
        // opens.
        flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kMenuButton));
        flow.ClearTrace();
    }
    // onCreatePopup with up to eight arguments.
    void Create(const std::vector<Arg>& arguments) {
        // The arguments are, in order: type, text key, fade-in seconds, seconds to stay, owner
        // model, owner handler, and two extras. The extras go along with the text message, as in
        // "n" and 3 for a Confirm, while an Ok takes the first of them as its title key. Trailing
        // ones may be left out.
        flow.Send(kGenericPopupAI, "onCreatePopup", arguments);
        flow.Flush();
    }
    // Takes the type and, optionally, the fade-out time in seconds. Without a time the popup is
    // hidden at once.
    void Destroy(const std::vector<Arg>& arguments) {
        flow.Send(kGenericPopupAI, "onDestroyPopup", arguments);
        flow.Flush();
    }
    void ToPopup(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kGenericPopupAI, handler, arguments);
        flow.Flush();
    }
    // Runs the body in the popup model's context on a newly made GenericPopupAI. Nothing stored in
    // that object outlives the call, so what tests read this way comes from the model's variables
    // held by the host.
    void As(const std::function<void(GenericPopupAI&)>& body) {
        flow.RunAs(kGenericPopupAI, [&] {
            GenericPopupAI model;
            body(model);
        });
    }
    // Lists the HUD actions called since the trace was last cleared, in call order. The actions
    // are requests: the components change when a later frame runs them.
    Texts Actions() { return flow.TraceTexts("call hud.callAction"); }
    std::string PopupVar(const std::string& name) { return flow.Var(kGenericPopupAI, name); }
    // Opacity runs from 0 to 255, the same scale as the first argument of the Fade actions.
    float Opacity(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentOpacity, {Component(tag)}).results[0].GetNumber();
    }
    std::vector<float> Position(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentPosition, {Component(tag)}).Numbers();
    }
    // A popup hashtable's value at the key ("" when absent).
    std::string At(const std::string& variable, const std::string& key) {
        // The key is looked up before the value is read, so an absent entry gives an empty string
        // and a stored zero gives "0.000000". Tests compare with std::to_string of a float for the
        // same six decimals.
        std::string value;
        As([&](GenericPopupAI& m) {
            const Value t = m.GetVariable(S(variable.c_str()));
            if (OVXX::hashtable.contains(t, S(key.c_str())).IsTrue()) {
                value = std::to_string(OVXX::hashtable.get(t, S(key.c_str())).GetNumber());
            }
        });
        return value;
    }
    // Counts stored values, not requests. A request takes eight places, one for each argument of
    // onCreatePopup, so three waiting popups give 24.
    int QueueSize() {
        int size = 0;
        As([&](GenericPopupAI& m) {
            size = static_cast<int>(OVXX::table.getSize(m.GetVariable(S("tInputPopupQueue"))).ToNumber());
        });
        return size;
    }

    bool inGame = false;
};

// Builds the trace line expected for an action of the menu HUD. Fade_Info with "n:255, n:500"
// becomes call hud.callAction(u0, s:HUDPopupMenu.Fade_Info, n:255, n:500), where n:, b: and s:
// mark numbers, booleans and strings.
std::string Action(const std::string& name, const std::string& arguments) {
    return "call hud.callAction(u0, s:HUDPopupMenu." + name + ", " + arguments + ")";
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own host, an
// empty queue and the menu button in focus.
class GenericPopupCreate : public ::testing::Test {
protected:
    void SetUp() override { host.StartPopups(); }
    PopupHost host;
};

}  // namespace

// Checks the popup types against a table: name, default button with its log label, and the text
// message. Types 9 and 10 share the name EndlessDefeat but have different buttons, so the number
// identifies a popup and the name does not. The log label can differ from the name too, as with Ok
// and OK.
TEST(GenericPopupCatalogue, NineteenKindsWithTheirButtonsLabelsAndTexts) {
    struct Row {
        float type;
        const char* name;
        const char* button;  // suffix, "" for none
        const char* label;
        const char* text;    // text label suffix, "" for none
        const char* height;  // the described height argument
    };
    const Row rows[] = {
        {0, "Confirm", ".Common_Button_Text_Idle_no", "Confirm", "_Label_Text_Confirm", "b:1, n:14"},
        {1, "Info", "", "", "_Label_Text_Info", "b:1, n:25"},
        {2, "Text", "", "", "_Label_Text_Text", "b:0, nil"},
        {3, "Interlude", ".Common_Button_Launch_Idle", "Interlude", "_Label_Text_Interlude", "b:1, nil"},
        {4, "Ok", ".Common_Button_Text_Idle_ok", "OK", "_Label_Text_Ok", "b:1, n:12.5"},
        {5, "Input", "", "", "_Label_Text_Input", "b:1, n:25"},
        {6, "Tips", "", "", "", ""},
        {7, "Redirection", ".CommonTablet_Button_Text_Idle_Redirectionshop", "Redirection", "", ""},
        {8, "PurchaseConfirmed", ".CommonTablet_Button_Text_Idle_shop", "PurchaseConfirmed", "", ""},
        {9, "EndlessDefeat", ".CommonTablet_Button_Text_Idle_use", "EndlessDefeat", "", ""},
        {10, "EndlessDefeat", ".CommonTablet_Button_Text_Idle_EndlessDefeatshop", "EndlessDefeat", "", ""},
        {11, "UnlockAllNumber", ".CommonTablet_Button_Text_Idle_UnlockAllNumber", "EndlessDefeat", "", ""},
        {12, "UnlockAllUpgrade", ".CommonTablet_Button_Text_Idle_UnlockAllUpgrade", "EndlessDefeat", "", ""},
        {13, "UnlockAllLock", ".CommonTablet_Button_Text_Idle_UnlockAllLock", "EndlessDefeat", "", ""},
        {14, "Restart", ".CommonTablet_Button_Text_Idle_Restart", "Restart", "", ""},
        {15, "Gift", ".CommonTablet_Button_Text_Idle_giftcontinue", "Gift", "", ""},
        {16, "DailyGift", ".CommonTablet_Button_Text_Idle_dailygiftcontinue", "DailyGift", "", ""},
        {17, "RateApplication", ".CommonTablet_Button_Text_Idle_RateApplication", "RateApplication", "", ""},
        {18, "NewFeature", ".CommonTablet_Button_Text_Idle_ok", "NewFeature", "", ""},
    };
    PopupHost host;
    host.StartPopups();
    EXPECT_EQ(host.PopupVar("tPopupType"), "t:19");
    for (const Row& row : rows) {
        host.flow.ClearTrace();
        host.As([&](GenericPopupAI& m) {
            EXPECT_EQ(Text(OVXX::table.getAt(m.GetVariable(S("tPopupType")), N(row.type))), row.name) << row.type;
            // The made-up prefix H shows that the button tag is put together from the HUD prefix
            // passed in and a suffix chosen by type. A type without a button must give an empty
            // tag, not the bare prefix.
            const auto button = m.getDefaultButton(S("H"), N(row.type));
            EXPECT_EQ(Text(button.first), row.button[0] != '\0' ? std::string("H") + row.button : "") << row.type;
            EXPECT_EQ(Text(button.second), row.label) << row.type;
            m.setPopupText(N(row.type), S("H"), S("key"), OVXX::kNil, OVXX::kNil);
        });
        const Texts texts = host.flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText");
        // A type without a text label must send nothing at all, rather than a message with an
        // incomplete tag.
        if (row.text[0] == '\0') {
            EXPECT_EQ(texts, Texts{}) << row.type;
        } else {
            EXPECT_EQ(texts, (Texts{std::string("send u0 HUDManagerAI.onSetSpecialCharacterInText(s:H.Common") +
                                    row.text + ", s:key, nil, nil, " + row.height + ")"}))
                << row.type;
        }
    }
    // Tablet labels.
    host.flow.SetVar(kGenericPopupAI, "bUseTabletHUD", Arg::Boolean(true));
    host.flow.ClearTrace();
    host.As([](GenericPopupAI& m) { m.setPopupText(N(kOk), S("H"), S("key"), OVXX::kNil, OVXX::kNil); });
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText"),
              (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:H.CommonTablet_Label_Text_Ok, s:key, nil, "
                     "nil, b:1, n:12.5)"}));
}

// The lookup from name to type is not an exact inverse of the catalogue. EndlessDefeat gives 9
// although 10 has the same name, and an unknown name, a number or nil falls back to 0, which is
// the Confirm.
TEST(GenericPopupCatalogue, NamesGiveTheirTypes) {
    struct Row {
        Arg name;
        float type;
    };
    const Row rows[] = {{Arg::Text("Confirm"), 0},
                        {Arg::Text("Info"), 1},
                        {Arg::Text("Input"), 5},
                        {Arg::Text("Text"), 2},
                        {Arg::Text("Interlude"), 3},
                        {Arg::Text("Ok"), 4},
                        {Arg::Text("Tips"), 6},
                        {Arg::Text("PurchaseConfirmed"), 8},
                        {Arg::Text("Redirection"), 7},
                        {Arg::Text("EndlessDefeat"), 9},
                        {Arg::Text("UnlockAllUpgrade"), 12},
                        {Arg::Text("UnlockAllLock"), 13},
                        {Arg::Text("UnlockAllNumber"), 11},
                        {Arg::Text("Restart"), 14},
                        {Arg::Text("Gift"), 15},
                        {Arg::Text("DailyGift"), 16},
                        {Arg::Text("RateApplication"), 17},
                        {Arg::Text("NewFeature"), 18},
                        {Arg::Text("Other"), 0},
                        {Arg::Number(4.0f), 0},
                        {Arg::Nil(), 0}};
    PopupHost host;
    host.StartPopups();
    for (const Row& row : rows) {
        host.flow.SetVar(kGenericPopupAI, "sLabel", row.name);
        host.As([&](GenericPopupAI& m) {
            // Text rows are stored in sLabel and read back as script values. The number and nil
            // rows are passed directly, so the lookup receives those kinds themselves and not what
            // a text variable would make of them.
            const Value value = row.name.kind == Arg::kNumber ? N(4.0f)
                                : row.name.kind == Arg::kNil  ? OVXX::kNil
                                                              : m.GetVariable(S("sLabel"));
            EXPECT_EQ(m.getTypeOfName(value).GetNumber(), row.type) << row.type;
        });
    }
}

// These two types are turned away with a log line before anything is recorded: nType keeps its
// value, the input flag stays off and no action is called. Both give the same line and the log
// accumulates, so each pass compares with the count taken before it.
TEST_F(GenericPopupCreate, PurchaseAndRedirectionAskForTheShopHandler) {
    for (const float type : {kPurchase, kRedirection}) {
        const int before = host.Logged("[HUD - POPUP] You call the wrong handler, it's onCreateShopPopup");
        host.Create({Arg::Number(type), Arg::Text("lbl_x")});
        EXPECT_EQ(host.Logged("[HUD - POPUP] You call the wrong handler, it's onCreateShopPopup"), before + 1);
        EXPECT_EQ(host.PopupVar("nType"), "n:0");
        EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:0");
    }
    EXPECT_EQ(host.Actions(), Texts{});
}

// The panel is set to opacity 0 first and then faded to 255 over 500 ms. The stored lifetime
// includes the fade: 0.5 + 3.0 = 3.5 s, with the elapsed time starting at 0. An Info takes no
// input, so the background stays as it is and the manager's button does not change.
TEST_F(GenericPopupCreate, AnInfoFadesInForItsLifetimeWithoutTakingTheFocus) {
    host.Create({Arg::Number(kInfo), Arg::Text("lbl_info"), Arg::Number(0.5f), Arg::Number(3.0f)});
    EXPECT_EQ(host.Opacity("HUDPopupMenu.Info"), 0.0f);
    EXPECT_EQ(host.Actions(), (Texts{Action("Fade_Info", "n:255, n:500"), Action("SetVisible_Info", "b:1")}));
    EXPECT_EQ(host.At("htPopupTime", "Info"), std::to_string(3.5f));
    EXPECT_EQ(host.At("htCurrentPopupTime", "Info"), std::to_string(0.0f));
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onChangeVisibleStateForHUD"), Texts{});
    EXPECT_EQ(host.flow.TraceTexts("now u0 HUDManagerAI.onStartHUD"), Texts{});
    EXPECT_EQ(host.PopupVar("sAIModel"), "s:GenericPopupAI");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kMenuButton);
    host.flow.Tick();
    EXPECT_EQ(host.flow.State(kGenericPopupAI), "ShowPopup");

    // Again without a time: no lifetime left.
    host.Create({Arg::Number(kInfo), Arg::Text("lbl_info")});
    EXPECT_EQ(host.At("htPopupTime", "Info"), "");
    EXPECT_EQ(host.At("htCurrentPopupTime", "Info"), "");
    EXPECT_EQ(host.Opacity("HUDPopupMenu.Info"), 255.0f);
    EXPECT_EQ(host.Opacity("HUDPopupMenu.ButtonsInfo"), 255.0f);
}

// Follows a popup with an owner from creation to click. Opening saves the menu button in
// sOldButton, moves the focus to the Confirm's own button, shows the background and sends the text
// to its label.
TEST_F(GenericPopupCreate, AnOwnedConfirmTakesTheFocusAndItsClicksReachTheOwner) {
    host.Create({Arg::Number(kConfirm), Arg::Text("lbl_sure"), Arg::Nil(), Arg::Nil(), Arg::Text("PauseAI"),
                 Arg::Text("onClickedButton")});
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kNo);
    EXPECT_EQ(host.PopupVar("sOldButton"), std::string("s:") + kMenuButton);
    EXPECT_EQ(host.PopupVar("sAIModel"), "s:PauseAI");
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:1");
    EXPECT_EQ(host.Logged(std::string("[POPUP] : Confirm popup creation, going from \"") + kMenuButton + "\" to \"" +
                          kNo + "\""),
              1);
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onChangeVisibleStateForHUD"),
              (Texts{"send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDPopupBackground.Container, b:1)"}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText"),
              (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDPopupMenu.Common_Label_Text_Confirm, "
                     "s:lbl_sure, nil, nil, b:1, n:14)"}));
    EXPECT_EQ(host.Logged("[POPUP] : popup has been created with text \"lbl_sure\""), 1);

    host.flow.ClearTrace();
    // The click goes in through the HUD manager, not the popup model, so the whole route is
    // covered: manager, popup model, then the handler the owner named, with the button arguments
    // unchanged.
    host.Send("onReceiveClickButton", {Arg::Number(4.0f), Arg::Text(kNo)});
    host.flow.Flush();
    EXPECT_EQ(host.flow.TraceTexts("send u0 PauseAI"),
              (Texts{std::string("send u0 PauseAI.onClickedButton(n:4, s:") + kNo + ")"}));

    // An Interlude over it keeps the older fallback (once the Confirm has gone).
    host.flow.SetVar(kGenericPopupAI, "bDisplayingInputPopup", Arg::Boolean(false));
    host.Create({Arg::Number(kInterlude), Arg::Text("lbl_next")});
    EXPECT_EQ(host.Logged("[POPUP] : Not changing popup fallback button!"), 1);
    EXPECT_EQ(host.PopupVar("sOldButton"), std::string("s:") + kMenuButton);
    EXPECT_EQ(host.PopupVar("sAIModel"), "s:GenericPopupAI");
}

// With the debug switch on, the request is recorded in nType but nothing is shown. With it off,
// the text appears in the in-game HUD, not the menu one. Outside play the model logs a complaint
// and still shows the popup.
TEST_F(GenericPopupCreate, TextPopupsFollowThePlayAndTheDebugSwitch) {
    host.inGame = true;
    host.session[{HUDHost::kDebug, "bHideInGamePopUp"}] = true;
    host.Create({Arg::Number(kText), Arg::Text("lbl_t")});
    EXPECT_EQ(host.flow.TraceTexts("call hud.callAction"), Texts{});
    EXPECT_EQ(host.PopupVar("nType"), "n:2");

    host.session[{HUDHost::kDebug, "bHideInGamePopUp"}] = false;
    host.Create({Arg::Number(kText), Arg::Text("lbl_t")});
    EXPECT_EQ(host.Actions(), (Texts{"call hud.callAction(u0, s:HUDPopupInGame.SetVisible_Text, b:1)"}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText"),
              (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDPopupInGame.Common_Label_Text_Text, "
                     "s:lbl_t, nil, nil, b:0, nil)"}));

    host.inGame = false;
    host.flow.ClearTrace();
    host.Create({Arg::Number(kText), Arg::Text("lbl_t")});
    EXPECT_EQ(host.Logged("[POPUP] : Try to Create an in game popup whereas user is in InGame "), 1);
    EXPECT_EQ(host.Actions(), (Texts{"call hud.callAction(u0, s:HUDPopupInGame.SetVisible_Text, b:1)"}));
}

// Covers details that depend on the type. A title label is shown when a title key is given and
// hidden again for the next Ok without one. Each popup is destroyed before the next is created,
// since a second input popup would be queued instead of shown.
TEST_F(GenericPopupCreate, OkTitlesRatingTextsMissingContainersAndUnknownTypes) {
    host.translations = {
        {"lbl_title", "Title"}, {"lbl_rate_this_app", "Rate in the store"}, {"lbl_rate_this_app_nostore", "Rate us"}};
    const char* title = "HUDPopupMenu.CommonTablet_Label_Title_Ok";
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok"), Arg::Nil(), Arg::Nil(), Arg::Nil(), Arg::Nil(),
                 Arg::Text("lbl_title")});
    EXPECT_EQ(host.LabelText(title), "Title");
    EXPECT_EQ(host.Visible(title), "1");
    host.Destroy({Arg::Number(kOk)});
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
    EXPECT_EQ(host.Visible(title), "0");
    host.Destroy({Arg::Number(kOk)});

    // The rating description is chosen by OS type and not by the text key in the request: 7 takes
    // lbl_rate_this_app, 23 takes lbl_rate_this_app_nostore.
    for (const float os : {23.0f, 7.0f}) {
        host.flow.SetOSType(os);
        host.Create({Arg::Number(kRate), Arg::Text("lbl_rate")});
        EXPECT_EQ(host.LabelText("HUDPopupMenu.CommonTablet_Label_Description_RateApplication"),
                  os == 7.0f ? "Rate in the store" : "Rate us");
        host.Destroy({Arg::Number(kRate)});
    }

    host.Create({Arg::Number(kTips), Arg::Text("lbl_tip")});
    EXPECT_EQ(host.Logged("[POPUP] : Unable to show popup, Component HUDPopupMenu.Tips not found"), 1);
    // Two unusable types, a number outside the catalogue and a text, together give a single log
    // line.
    host.Create({Arg::Number(40.0f), Arg::Text("lbl_x")});
    host.Create({Arg::Text("0"), Arg::Text("lbl_x")});
    EXPECT_EQ(host.Logged("[POPUP] : Unkonwn type of popup"), 1);
    // The text "0" is no Confirm: no focus taken.
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:0");
}

// While the Ok is shown, three further input popups are stored with all eight arguments. Each
// destroy then lets the next one out after a short delay, oldest first.
TEST_F(GenericPopupCreate, InputRequestsWaitInOrderWhileOneIsShown) {
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
    host.Create({Arg::Number(kConfirm), Arg::Text("lbl_a"), Arg::Nil(), Arg::Nil(), Arg::Text("PauseAI"),
                 Arg::Text("onClickedButton"), Arg::Text("n"), Arg::Number(3.0f)});
    host.Create({Arg::Number(kInterlude), Arg::Text("lbl_b")});
    host.Create({Arg::Number(kRate), Arg::Text("lbl_c")});
    EXPECT_EQ(host.Logged("[POPUP] : delaying input popup with text lbl_a"), 1);
    EXPECT_EQ(host.QueueSize(), 24);

    host.flow.ClearTrace();
    host.Destroy({Arg::Number(kOk)});
    EXPECT_EQ(host.Actions(), (Texts{Action("SetVisible_Ok", "b:0")}));
    // Nothing may appear after 0.05 s, and the Confirm must be there after 0.15 s in total. The
    // later waits of 0.15 s rely on the same delay.
    host.flow.RunFor(0.05f);
    EXPECT_EQ(host.Logged("[POPUP] : Confirm popup creation"), 0);
    host.flow.RunFor(0.1f);
    EXPECT_EQ(host.Logged("[POPUP] : Confirm popup creation"), 1);
    // The same eight values.
    EXPECT_EQ(host.PopupVar("nType"), "n:0");
    EXPECT_EQ(host.PopupVar("sAIModel"), "s:PauseAI");
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText"),
              (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDPopupMenu.Common_Label_Text_Confirm, "
                     "s:lbl_a, s:n, n:3, b:1, n:14)"}));
    host.Destroy({Arg::Number(kConfirm)});
    host.flow.RunFor(0.15f);
    host.Destroy({Arg::Number(kInterlude)});
    host.flow.RunFor(0.15f);
    Texts order;
    for (const std::string& line : host.flow.Host().LogTexts()) {
        // Takes the log label out of each creation line. In "[POPUP] : Confirm popup creation" the
        // prefix is 10 characters long and the second search finds 17, so 17 - 10 = 7 characters
        // remain, "Confirm".
        if (line.find(" popup creation, going from") != std::string::npos) {
            order.push_back(line.substr(line.find("[POPUP] : ") + 10, line.find(" popup creation") - 10));
        }
    }
    EXPECT_EQ(order, (Texts{"OK", "Confirm", "Interlude", "RateApplication"}));
    EXPECT_EQ(host.QueueSize(), 0);
}

// One popup is shown and 33 more are requested, numbered 0 to 32. The first 32 fill the queue with
// 32 x 8 = 256 values, and the last is dropped with a log line, leaving the waiting ones
// untouched.
TEST_F(GenericPopupCreate, TheQueueHoldsAtMost32Requests) {
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
    for (int i = 0; i < 33; ++i) {
        host.Create({Arg::Number(kConfirm), Arg::Text("lbl_" + std::to_string(i))});
    }
    EXPECT_EQ(host.QueueSize(), 32 * 8);
    EXPECT_EQ(host.Logged("[POPUP] : popup queue full, dropping popup of type 0 with text lbl_32"), 1);
    host.ToPopup("onEmptyPopupQueue");
    EXPECT_EQ(host.QueueSize(), 0);
    EXPECT_EQ(host.Logged("[POPUP] : emptying popup queue."), 1);
    // The shown popup stays; its destroy finds no queue and restores the fallback.
    EXPECT_EQ(host.PopupVar("nType"), "n:0");
    host.flow.ClearTrace();
    // With nothing waiting, closing the popup gives the focus back: the manager is called at once
    // with the saved menu button, and its sButtonTag holds that button again.
    host.Destroy({Arg::Number(kOk)});
    EXPECT_EQ(host.flow.TraceTexts("now u0 HUDManagerAI.onStartHUD"),
              (Texts{std::string("now u0 HUDManagerAI.onStartHUD(s:") + kMenuButton + ", b:1)"}));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kMenuButton);
}

// Starts with an Info and an Ok shown and a Confirm waiting, so the effect of each destroy on the
// input flag, the queue and the background can be told apart.
TEST_F(GenericPopupCreate, DestroysHideFadeOrRefuse) {
    host.Create({Arg::Number(kInfo), Arg::Text("lbl_i")});
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
    host.Create({Arg::Number(kConfirm), Arg::Text("lbl_q")});
    host.flow.ClearTrace();
    // An Info leaves the flag, the queue and the background.
    host.Destroy({Arg::Number(kInfo)});
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:1");
    EXPECT_EQ(host.QueueSize(), 8);
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onChangeVisibleStateForHUD"), Texts{});
    EXPECT_EQ(host.Actions(), (Texts{Action("SetVisible_Info", "b:0")}));
    // A number variable takes no nil: the last request's type stays.
    EXPECT_EQ(host.PopupVar("nType"), "n:0");

    host.flow.ClearTrace();
    // The destroy acts on the type it is given, even though the Ok is the input popup shown here.
    // The 0.5 s become a fade to 0 over 500 ms, and as the Confirm is an input type, the flag is
    // cleared and the background hidden.
    host.Destroy({Arg::Number(kConfirm), Arg::Number(0.5f)});
    EXPECT_EQ(host.Actions(), (Texts{Action("Fade_Confirm", "n:0, n:500")}));
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:0");
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onChangeVisibleStateForHUD"),
              (Texts{"send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDPopupBackground.Container, b:0)"}));

    host.flow.ClearTrace();
    for (const Arg& bad : {Arg::Nil(), Arg::Boolean(false)}) {
        host.Destroy({bad});
    }
    EXPECT_EQ(host.Logged("[HUD - GenericPopup] Can't destroy popup because the type is unrecognized"), 2);
    EXPECT_EQ(host.Actions(), Texts{});
    // A fade time that is not finite hides at once.
    host.flow.RunFor(0.2f);
    host.flow.ClearTrace();
    host.Destroy({Arg::Number(kConfirm), Arg::Number(NAN)});
    EXPECT_EQ(host.Actions(), (Texts{Action("SetVisible_Confirm", "b:0")}));
}

// Without an owner, the popup model handles the click itself and does not look up which popup is
// open: it hides the Confirm and the Ok, and in tablet mode eleven more, in this fixed order.
// EndlessDefeat appears twice, matching the two types with that name.
TEST_F(GenericPopupCreate, OwnerlessClicksCloseTheConfirmAndOkAndInTabletModeTheOthers) {
    for (const bool tablet : {false, true}) {
        host.SetTablet(tablet);
        host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
        host.flow.ClearTrace();
        host.ToPopup("onClickedButton", {Arg::Number(4.0f), Arg::Text("HUDPopupMenu.Common_Button_Text_Idle_ok")});
        Texts expected = {Action("SetVisible_Confirm", "b:0"), Action("SetVisible_Ok", "b:0")};
        if (tablet) {
            for (const char* name :
                 {"PurchaseConfirmed", "Redirection", "EndlessDefeat", "EndlessDefeat", "UnlockAllUpgrade",
                  "UnlockAllLock", "UnlockAllNumber", "Gift", "DailyGift", "RateApplication", "NewFeature"}) {
                expected.push_back(Action(std::string("SetVisible_") + name, "b:0"));
            }
        }
        EXPECT_EQ(host.Actions(), expected) << tablet;
    }
}

// One click destroys both the Confirm and the Ok, and each of these destroys schedules a replay.
// The first replay shows the older request, lbl_a. The second finds an input popup on screen, so
// lbl_b goes back into the queue, which is why its delay line is logged twice and 8 values remain.
TEST_F(GenericPopupCreate, TwoReplaysFromOneClickShowTheOlderAndRequeueTheNewer) {
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
    host.Create({Arg::Number(kConfirm), Arg::Text("lbl_a")});
    host.Create({Arg::Number(kInterlude), Arg::Text("lbl_b")});
    host.ToPopup("onClickedButton", {Arg::Number(4.0f), Arg::Text("x")});
    host.flow.RunFor(0.2f);
    EXPECT_EQ(host.Logged("[POPUP] : Confirm popup creation"), 1);
    EXPECT_EQ(host.Logged("[POPUP] : Interlude popup creation"), 0);
    EXPECT_EQ(host.QueueSize(), 8);
    EXPECT_EQ(host.Logged("[POPUP] : delaying input popup with text lbl_b"), 2);

    // One queued: the second replay does nothing.
    host.ToPopup("onClickedButton", {Arg::Number(4.0f), Arg::Text("x")});
    host.flow.RunFor(0.2f);
    EXPECT_EQ(host.Logged("[POPUP] : Interlude popup creation"), 1);
    EXPECT_EQ(host.QueueSize(), 0);
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:1");
}

// For a popup without an owner, the back key calls the model's own click handler at once, with no
// arguments. An owned popup is hidden directly, and its owner gets no message about it.
TEST_F(GenericPopupCreate, TheBackKeyClosesOwnerlessPopupsByAClickAndOwnedOnesAtOnce) {
    host.Create({Arg::Number(kOk), Arg::Text("lbl_ok")});
    host.flow.ClearTrace();
    host.ToPopup("onEscapeKeyPopup");
    EXPECT_EQ(host.flow.TraceTexts("now u0 GenericPopupAI"), (Texts{"now u0 GenericPopupAI.onClickedButton()"}));
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:0");

    host.Create({Arg::Number(kConfirm), Arg::Text("lbl_q"), Arg::Nil(), Arg::Nil(), Arg::Text(kOwner)});
    host.flow.ClearTrace();
    host.ToPopup("onEscapeKeyPopup");
    EXPECT_EQ(host.Actions(), (Texts{Action("SetVisible_Confirm", "b:0")}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 ScreenOwnerTest"), Texts{});
    EXPECT_EQ(host.flow.TraceTexts("now u0 ScreenOwnerTest"), Texts{});

    // After an Info the back key closes the Info again, not the owned
    // popup.
    host.Create({Arg::Number(kConfirm), Arg::Text("lbl_q"), Arg::Nil(), Arg::Nil(), Arg::Text(kOwner)});
    host.Create({Arg::Number(kInfo), Arg::Text("lbl_i")});
    host.Destroy({Arg::Number(kInfo)});
    host.flow.ClearTrace();
    host.ToPopup("onEscapeKeyPopup");
    EXPECT_EQ(host.Actions(), (Texts{Action("SetVisible_Info", "b:0")}));
    EXPECT_EQ(host.PopupVar("bDisplayingInputPopup"), "b:1");
}

// ---- lifetimes, placement, forwarding ----

TEST_F(GenericPopupCreate, ATimedPopupClosesWithAOneSecondFadeOnceItsTimeIsReached) {
    host.Create({Arg::Number(kInfo), Arg::Text("lbl_i"), Arg::Number(0.5f), Arg::Number(2.0f)});
    host.flow.ClearTrace();
    int frames = 0;
    // Runs frame by frame until the first HUD action appears. The limit of 400 frames ends the
    // loop if the popup never closes, and the frame count below then fails.
    while (host.Actions().empty() && frames < 400) {
        host.flow.Tick();
        ++frames;
    }
    // 2.5 s of 1/60 s frames, then the frame that sees it, then the flush.
    EXPECT_NEAR(frames, 152, 2);
    EXPECT_EQ(host.Actions(), (Texts{Action("Fade_Info", "n:0, n:1000")}));
    EXPECT_EQ(host.At("htPopupTime", "Info"), "");
    // The model needs up to two more frames to find that no timed popup is left and go back to
    // idle.
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.flow.State(kGenericPopupAI), "idle");
}

// Both lifetimes end together, but the model closes one popup per frame, the Info before the
// Input. The second part removes a lifetime while the popup is shown, after which nothing may
// close it.
TEST_F(GenericPopupCreate, TwoExpiriesInOneFrameCloseInConsecutiveFramesAndADisabledTimeKeepsItsPopup) {
    host.Create({Arg::Number(kInfo), Arg::Text("lbl_i"), Arg::Nil(), Arg::Number(0.1f)});
    host.Create({Arg::Number(kInput), Arg::Text("lbl_n"), Arg::Nil(), Arg::Number(0.1f)});
    host.flow.RunFor(0.1f);
    host.flow.ClearTrace();
    Texts closed;
    // Each action is stored with the number of its frame in front. The loop has four passes, so
    // that number is one digit and comparing the first characters compares the frames.
    for (int i = 0; i < 4; ++i) {
        host.flow.Tick();
        for (const std::string& line : host.Actions()) {
            closed.push_back(std::to_string(i) + " " + line);
        }
        host.flow.ClearTrace();
    }
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_NE(closed[0].substr(0, 1), closed[1].substr(0, 1));
    EXPECT_NE(closed[0].find("Fade_Info"), std::string::npos);
    EXPECT_NE(closed[1].find("Fade_Input"), std::string::npos);

    host.Create({Arg::Number(kInfo), Arg::Text("lbl_i"), Arg::Nil(), Arg::Number(0.1f)});
    host.ToPopup("onDisableCurrentPopUpTime", {Arg::Number(kInfo)});
    EXPECT_EQ(host.At("htPopupTime", "Info"), "");
    host.flow.ClearTrace();
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.Actions(), Texts{});
    EXPECT_EQ(host.flow.State(kGenericPopupAI), "idle");
}

// Creating an Input popup moves its bar and its label to a common height and leaves their x alone.
// In menus the height is 95. In play it is that of the second command bar, and if that component
// cannot be found, it is 0 with a log line.
TEST(GenericPopupPlacement, TheInputPopupSitsAt95InMenusAndOnTheCommandBarInPlay) {
    struct Row {
        bool inGame;
        bool bar;
        float y;
        bool warned;
    };
    for (const Row& row : {Row{false, true, 95, false}, Row{true, true, -1, false}, Row{true, false, 0, true}}) {
        PopupHost host(row.bar);
        host.StartPopups();
        host.inGame = row.inGame;
        const char* bar = "HUDPopupMenu.Common_Container_CommandBar_Input";
        const char* label = "HUDPopupMenu.Common_Label_Text_Input";
        // The x positions are read before the popup is created, because creating it moves both
        // components.
        const float barX = host.Position(bar)[0];
        const float labelX = host.Position(label)[0];
        // -1: the stored position of the command bar's second row.
        const float y = row.y >= 0.0f ? row.y : host.Position("HUDPopupMenu.Common_Container_CommandBar_2")[1];
        host.Create({Arg::Number(kInput), Arg::Text("lbl_n")});
        EXPECT_EQ(host.Position(bar), (std::vector<float>{barX, y})) << row.inGame << row.bar;
        EXPECT_EQ(host.Position(label), (std::vector<float>{labelX, y})) << row.inGame << row.bar;
        EXPECT_EQ(host.Logged("[POPUP] : No position find !"), row.warned ? 1 : 0);
    }
}

// These three events are passed on only if the owner has a handler for them. PauseAI has none and
// gets nothing. When the owner is the popup model itself, nothing is sent either, so it does not
// message itself. A third argument that was not given arrives as nil.
TEST_F(GenericPopupCreate, EnterLeaveAndMenuActionsReachOnlyAnOwnerWithThatHandler) {
    const char* button = "HUDPopupMenu.Common_Button_Text_Idle_no";
    struct Row {
        const char* owner;
        bool told;
    };
    for (const Row& row : {Row{kOwner, true}, Row{"PauseAI", false}, Row{kGenericPopupAI, false}}) {
        host.flow.SetVar(kGenericPopupAI, "sAIModel", Arg::Text(row.owner));
        host.flow.ClearTrace();
        host.ToPopup("onEnterButton", {Arg::Number(4.0f), Arg::Text(button)});
        host.ToPopup("onLeaveButton", {Arg::Number(4.0f), Arg::Text(button)});
        host.ToPopup("onMenuAction", {Arg::Text(button), Arg::Text("up"), Arg::Nil()});
        const std::string prefix = std::string("send u0 ") + row.owner + ".on";
        const Texts expected = row.told ? Texts{prefix + "EnterButton(n:4, s:" + button + ", nil)",
                                                prefix + "LeaveButton(n:4, s:" + button + ", nil)",
                                                prefix + "MenuAction(s:" + button + ", s:up, nil)"}
                                        : Texts{};
        EXPECT_EQ(host.flow.TraceTexts(prefix), expected) << row.owner;
    }
}

// The string from Looks has one digit per tag in the order of the list: idle button, selected
// button, idle label, selected label. Hovering turns 1010 into 0101 and leaving turns it back, so
// button and label change together.
TEST_F(GenericPopupCreate, HoverSwapsLooksOnlyWhenBothExist) {
    const std::vector<std::string> looks = {
        "HUDPopupMenu.Common_Button_Text_Idle_no", "HUDPopupMenu.Common_Button_Text_Selected_no",
        "HUDPopupMenu.Common_Label_Text_Idle_no", "HUDPopupMenu.Common_Label_Text_Selected_no"};
    // Brings the four components to the idle look first, since the template sets no visibility of
    // its own.
    for (const std::string& tag : looks) {
        host.SetVisible(tag, tag.find("Idle") != std::string::npos);
    }
    host.ToPopup("onMouseOnButton", {Arg::Text(looks[0]), Arg::Boolean(true)});
    EXPECT_EQ(host.Looks(looks), "0101");
    host.ToPopup("onMouseOnButton", {Arg::Text(looks[0]), Arg::Boolean(false)});
    EXPECT_EQ(host.Looks(looks), "1010");
    // No selected look: unchanged.
    host.SetVisible("HUDPopupMenu.Common_Button_Text_Idle_ok", true);
    host.ToPopup("onMouseOnButton", {Arg::Text("HUDPopupMenu.Common_Button_Text_Idle_ok"), Arg::Boolean(true)});
    EXPECT_EQ(host.Visible("HUDPopupMenu.Common_Button_Text_Idle_ok"), "1");
}

// The marker &next separates pages and is removed from the text. Of abc, def and gh, the joined
// text is abcdefgh, and each range is the index of a page's last character in it: 2 for abc and 5
// for def.
TEST_F(GenericPopupCreate, WriteTextSplitsPagesAndEndsTheFirstAtItsRange) {
    const char* label = "HUDPopupMenu.Common_Label_Text_Confirm";
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_setLabelText, {host.Component(label), S("abc&nextdef&nextgh")}, true);
    }
    // The WriteText state finds the label to write through sLabel, so the variable has to be set
    // before the state change is sent.
    host.flow.SetVar(kGenericPopupAI, "sLabel", Arg::Text(label));
    host.flow.RunAs(kGenericPopupAI, [] {
        GenericPopupAI running;
        running.SendStateChange(S("WriteText"));
    });
    host.flow.Flush();
    EXPECT_EQ(host.LabelText(label), "abcdefgh");
    EXPECT_EQ(host.PopupVar("sTextToWrite"), "s:abcdefgh");
    Texts ranges;
    host.As([&](GenericPopupAI& m) {
        const Value t = m.GetVariable(S("tRangeForText"));
        for (int i = 0; i < 2; ++i) {
            ranges.push_back(
                std::to_string(static_cast<int>(OVXX::table.getAt(t, N(static_cast<float>(i))).ToNumber())));
        }
    });
    EXPECT_EQ(ranges, (Texts{"2", "5"}));
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.flow.State(kGenericPopupAI), "idle");
}

// After the tables are checked, both models have their handlers swept on one host, since they send
// messages to each other. The ticks that follow run what the sweep left pending, and the popup
// model must still be in a named state.
TEST(GenericPopupDeclaration, TablesPassTheCheckAndHostileArgumentsAreSurvived) {
    ExpectModelTables<GenericPopupAI>({3, 19, 25});
    PopupHost host;
    host.StartPopups();
    host.flow.SweepHandlers(kGenericPopupAI, GenericPopupAI::GetHandlers());
    host.flow.SweepHandlers(kHUDManagerAI, HUDManagerAI::GetHandlers());
    for (int i = 0; i < 10; ++i) {
        host.flow.Tick();
    }
    EXPECT_NE(host.flow.State(kGenericPopupAI), "");
}

namespace {

}  // namespace

// The sample pack's tablet popups: the fade and visibility actions take the
// model's call arguments.
TEST(GenericPopupSample, TheTabletConfirmFadesInWithItsTextAndFadesOut) {
    // Uses plain HUDHost because the templates come from the sample pack and not from the small
    // texts above. Tablet mode is set before the start.
    HUDHost host;
    host.SetTablet(true);
    host.translations = {{"lbl_confirm_quit", "Quit?"}};
    for (const char* font : {"Dalek_Stroke"}) {
        ASSERT_TRUE(host.flow.AddFixedFont(font, 0.1f));
    }
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDPopupMenuTablet", SampleTemplate("HUDPopupMenuTablet")));
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDPopupBackground", SampleTemplate("HUDPopupBackground")));
    host.Start();
    host.flow.Attach(kGenericPopupAI);
    host.flow.Tick();
    // The tablet template is instantiated under the prefix HUDPopupMenu, so the tags used by the
    // model and by this test are the same as in the other tests.
    for (const auto& [name, prefix] : {std::pair<const char*, const char*>{"HUDPopupMenuTablet", "HUDPopupMenu"},
                                       {"HUDPopupBackground", "HUDPopupBackground"}}) {
        ScriptTestHost::Scope scope(host.flow.Host());
        ASSERT_TRUE(host.flow.Host()
                        .Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S(name), S(prefix)})
                        .results[0]
                        .IsTrue());
    }
    host.flow.Send(kGenericPopupAI, "onStart");
    host.flow.Flush();
    const char* panel = "HUDPopupMenu.Confirm";
    EXPECT_EQ(host.Visible(panel), "0");
    host.flow.Send(kGenericPopupAI, "onCreatePopup",
                   {Arg::Number(kConfirm), Arg::Text("lbl_confirm_quit"), Arg::Number(0.5f)});
    host.flow.Flush();
    // HUD actions run with the frame.
    host.flow.Tick();
    EXPECT_EQ(host.Visible(panel), "1");
    EXPECT_EQ(host.Visible("HUDPopupBackground.Container"), "1");
    EXPECT_EQ(host.LabelText("HUDPopupMenu.CommonTablet_Label_Text_Confirm"), "Quit?");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kNo);
    auto opacity = [&] {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_getComponentOpacity, {host.Component(panel)}).results[0].GetNumber();
    };
    // With the tick above, about 0.26 s of the 0.5 s fade have passed, so the opacity should be
    // near 130. The wide bounds show that it is on its way without fixing the frame. A further
    // 0.35 s goes past the end, where it must be exactly 255.
    host.flow.RunFor(0.24f);
    EXPECT_GT(opacity(), 60.0f);
    EXPECT_LT(opacity(), 200.0f);
    host.flow.RunFor(0.35f);
    EXPECT_EQ(opacity(), 255.0f);

    host.flow.Send(kGenericPopupAI, "onDestroyPopup", {Arg::Number(kConfirm), Arg::Number(0.5f)});
    host.flow.Flush();
    host.flow.RunFor(0.6f);
    EXPECT_EQ(opacity(), 0.0f);
    EXPECT_EQ(host.Visible("HUDPopupBackground.Container"), "0");
    // Created and destroyed without fades before a frame runs, so both visibility actions are
    // carried out in the same tick. The hide was called last and must win.
    host.flow.Send(kGenericPopupAI, "onCreatePopup", {Arg::Number(kConfirm), Arg::Text("lbl_confirm_quit")});
    host.flow.Flush();
    host.flow.Send(kGenericPopupAI, "onDestroyPopup", {Arg::Number(kConfirm)});
    host.flow.Flush();
    host.flow.Tick();
    EXPECT_EQ(host.Visible(panel), "0");
}
