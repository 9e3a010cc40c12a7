// MainAI's return to the menus: the request with its loading screen, the
// return itself 0.3 s later, the buttons of the popups MainAI opens, and
// the rebuild of the in-app purchase manager after a shop refresh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainAIEndFixture.h"

namespace {

using namespace main_ai_end;
using ScriptAPI::Slot;

// The helpers call MainAI's handlers directly inside host.AsMain rather than sending them as
// events. The trace therefore holds a handler's own sends as soon as the helper returns, while a
// state change is read after a Flush or a tick.
class MainAIReturnToMenu : public MainAIEndFixture {
protected:
    // The handler is picked by an exact match on its name: "onGoBackToMenu" runs the return
    // itself, and any other text runs the request with the loading screen. The flag travels as the
    // handler's single argument.
    void Back(const char* handler, bool toStartMenu) {
        std::vector<Value> arguments = {OVXX::B(toStartMenu)};
        host.AsMain([&](MainAI& m) {
            if (std::string(handler) == "onGoBackToMenu") {
                m.onGoBackToMenu(1, arguments.data());
            } else {
                m.onGoBackToMenuWithLoading(1, arguments.data());
            }
        });
    }
    // The count is copied out of the lambda by reference. It includes the main user u0, so one
    // player in a level gives 2.
    float UserCount() {
        float count = 0;
        host.AsMain([&](MainAI&) { count = OVXX::application.getUserCount().ToNumber(); });
        return count;
    }
};

}  // namespace

TEST_F(MainAIReturnToMenu, WithLoadingEndsTheDemoShowsTheLoadingScreenAndPostsTheReturn) {
    // Both passes share one host, so the order matters: the popup's answer is given in the second
    // pass and nothing takes it back afterwards.
    for (const bool notification : {false, true}) {
        SCOPED_TRACE(notification ? "notification popup attached" : "no notification popup");
        if (notification) {
            host.flow.AnswerVariable("NotificationPopupAI", "bVisible", Arg::Boolean(false));
        }
        // These flags start out true so that the b:0 read at the end can only come from the
        // handler.
        for (const char* entry : {"bHideInGameHUD", "bAutoMode"}) {
            host.SetSession("DebugConfiguration", entry, Arg::Boolean(true));
        }
        // The demo and level flags are set again in each pass because the handler clears them, and
        // bReturningToMenu goes back to false because the handler raises it.
        host.SetSession("RunningVariables", "bDemoMode", Arg::Boolean(true));
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
        host.flow.SetVar("MainAI", "bLevelStarted", Arg::Boolean(true));
        host.flow.SetVar("MainAI", "bReturningToMenu", Arg::Boolean(false));
        // Clearing comes after the setup and just before the call, so the comparison below sees
        // nothing but the handler's own traffic.
        host.Clear();
        Back("onGoBackToMenuWithLoading", false);
        Texts expected;
        if (notification) {
            // The notification is hidden before anything else happens, so its line comes ahead of
            // the five common ones.
            expected.push_back("now u0 NotificationPopupAI.onHideNotification(s:demoFakeLoading)");
        }
        // The return is posted last, after the loading screen has started. Its b:0 is the false
        // given to Back, carried along until the post arrives.
        for (const char* line : {"now u0 GenericPopupAI.onEmptyPopupQueue()", "send u0 MenuManagerAI.onEnable(b:0)",
                                 "now u0 LoadingAI.onStartLoading()", "send u0 HUDCursorAI.onSetMenuCursorVisible(b:0)",
                                 "post 0.3 u0 MainAI.onGoBackToMenu(b:0)"}) {
            expected.push_back(line);
        }
        // The whole list is compared, so an extra, missing or reordered message fails the test.
        EXPECT_EQ(Lines({"send ", "now ", "post "}), expected);
        EXPECT_EQ(host.Session("RunningVariables", "bDemoMode", 'b'), "b:0");
        EXPECT_EQ(host.Session("DebugConfiguration", "bHideInGameHUD", 'b'), "b:0");
        EXPECT_EQ(host.Session("DebugConfiguration", "bAutoMode", 'b'), "b:0");
        EXPECT_EQ(Var("bReturningToMenu"), "b:1");
        EXPECT_EQ(Var("bLevelRunning"), "b:0");
        EXPECT_EQ(Var("bLevelStarted"), "b:0");
    }
}

TEST_F(MainAIReturnToMenu, ReturnFromALevelLeavesOnlyTheMainUserInMenu) {
    Players({1}, 1, single);
    host.Enter("GameRunning");
    host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
    host.flow.SetVar("MainAI", "bLevelStarted", Arg::Boolean(true));
    // The starting count is asserted because the 1 read at the end only shows a removal if the
    // player's user was there before.
    ASSERT_EQ(UserCount(), 2.0f);
    host.Clear();
    // With false as argument the menu is started with (b:0, b:1). The next test shows that true
    // gives the opposite pair, (b:1, b:0).
    Back("onGoBackToMenu", false);
    EXPECT_EQ(host.flow.TraceTexts("pkg korvaGame.setGamePhase"), (Texts{"pkg korvaGame.setGamePhase(n:0)"}));
    // Only the start of the line is matched, so whatever follows AbortMission in the logged text
    // is left open.
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness.logEventForStat(s:AbortMission").size(), 1u);
    EXPECT_EQ(host.flow.TraceTexts("post 0.1 u0 KorvaMenuAI"), (Texts{"post 0.1 u0 KorvaMenuAI.onGameEnd()"}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 KorvaMenuAI.onStart"), (Texts{"send u0 KorvaMenuAI.onStart(b:0, b:1)"}));
    // The flush lets the queued work finish. The state, the user count and the cleared level
    // variables are read only after it.
    host.flow.Flush();
    EXPECT_EQ(host.flow.State("MainAI"), "Menu");
    EXPECT_EQ(UserCount(), 1.0f);
    EXPECT_EQ(Var("bLevelStarted"), "b:0");
    EXPECT_EQ(Var("bLevelRunning"), "b:0");
    EXPECT_EQ(Var("tPlayers"), "t:0");
}

TEST_F(MainAIReturnToMenu, PostedReturnsArriveEvenWhenAnotherRequestCameMeanwhile) {
    host.Enter("GameRunning");
    host.Clear();
    // The first request posts its return for 0.3 s later. The second follows about 0.1 s on, so
    // its return is due at about 0.4 s, and the 0.5 s run below covers both.
    host.flow.Send("MainAI", "onGoBackToMenuWithLoading", {Arg::Boolean(false)});
    host.flow.Tick();
    host.flow.RunFor(0.1f);
    host.flow.Send("MainAI", "onGoBackToMenuWithLoading", {Arg::Boolean(true)});
    host.flow.Tick();
    // Neither request leaves the level by itself; the state changes only once a posted return
    // arrives.
    EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");
    host.flow.RunFor(0.5f);
    // Each return keeps the argument of its own request: false arrives first as (b:0, b:1), then
    // true as (b:1, b:0). The second request neither replaces nor cancels the first.
    EXPECT_EQ(host.flow.TraceTexts("send u0 KorvaMenuAI.onStart"),
              (Texts{"send u0 KorvaMenuAI.onStart(b:0, b:1)", "send u0 KorvaMenuAI.onStart(b:1, b:0)"}));
    EXPECT_EQ(host.flow.State("MainAI"), "Menu");
}

TEST_F(MainAIReturnToMenu, PopupButtonsByStateAndTag) {
    // One row is a click on a popup button in a given state. endsWarning tells whether the click
    // logs the end of the sign-in warning and clears bSignInChange.
    struct Row {
        const char* state;
        const char* button;
        Texts sends;  // sends, immediate sends and posts, in order
        bool endsWarning;
    };
    // The texts are shared by the rows. The popup number separates the two kinds: the ok buttons
    // destroy popup 4, the yes and no buttons popup 0.
    const std::string allow = "send u0 MenuManagerAI.onAllowMenuAction(n:4, b:0)";
    const std::string closeOk = "now u0 GenericPopupAI.onDestroyPopup(n:4)";
    const std::string closeConfirm = "now u0 GenericPopupAI.onDestroyPopup(n:0)";
    const std::string withLoading = "send u0 MainAI.onGoBackToMenuWithLoading(b:1)";
    const std::string menu = "send u0 KorvaMenuAI.onStart(b:1, b:0)";
    // The state picks the way back: from Menu the menu model is started directly, while from
    // GameRunning or Paused the request with the loading screen is sent. "Button_no_ok" holds both
    // words and counts as ok, a plain no only closes its popup, and back does nothing.
    const Row rows[] = {
        {"Menu", "HUDPopup.Common_Button_Text_Idle_ok", {closeOk, allow, menu}, true},
        {"GameRunning", "HUDPopup.Common_Button_Text_Idle_ok", {closeOk, allow, withLoading}, true},
        {"Paused", "HUDPopup.Common_Button_Text_Idle_yes", {closeConfirm, allow, withLoading}, false},
        {"Menu", "HUDPopup.Common_Button_Text_Idle_yes", {closeConfirm, allow, menu}, false},
        {"Paused", "HUDPopup.Common_Button_Text_Idle_no", {closeConfirm}, false},
        {"Paused", "HUDPopup.Button_no_ok", {closeOk, allow, withLoading}, true},
        {"Paused", "HUDPopup.Common_Button_Text_Idle_back", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.state) + " " + row.button);
        host.AnswerState(row.state);
        // The flag is raised again for each row because the rows share a host and an ok click
        // clears it.
        host.flow.SetVar("MainAI", "bSignInChange", Arg::Boolean(true));
        host.Clear();
        std::vector<Value> arguments = {OVXX::N(0), S(row.button)};
        host.AsMain([&](MainAI& m) { m.onClickedButton(2, arguments.data()); });
        Texts sends;
        // The lines come back in trace order and are then narrowed to the receivers that the rows
        // name, so other messages have no place in a row.
        for (const std::string& line : Lines({"send u0 ", "now u0 ", "post "})) {
            // Only the menu models' start stands for the menu's re-entry.
            if (line.find("KorvaMenuAI.onStart") != std::string::npos ||
                line.find("MenuManagerAI") != std::string::npos ||
                line.find("GenericPopupAI.onDestroy") != std::string::npos ||
                line.find("MainAI.onGoBackToMenuWithLoading") != std::string::npos) {
                sends.push_back(line);
            }
        }
        EXPECT_EQ(sends, row.sends);
        EXPECT_EQ(host.Count("[USER][GAME] end critical signin status change!"), row.endsWarning ? 1 : 0);
        EXPECT_EQ(Var("bSignInChange"), row.endsWarning ? "b:0" : "b:1");
        // The handler only queues the request, and no tick runs it here, so the loading screen has
        // not been touched yet.
        EXPECT_TRUE(host.flow.TraceTexts("now u0 LoadingAI").empty());
    }
}

namespace {

// The in-app manager's listener tables: two of them stand in as table
// variables of attached models, the other three read nil.
class MainAIReturnToMenuShop : public MainAIReturnToMenu {
protected:
    // The tables must be filled after their models are attached. The override then makes reads of
    // InAppManagerAI's listener tables land on them.
    MainAIReturnToMenuShop() {
        host.flow.Attach("SaveAI");
        host.flow.Attach("StartMenuAI");
        host.flow.Tick();
        // Listeners are stored flat, as a model name followed by its handler name, so these four
        // entries are two listeners.
        Fill("SaveAI", "tListenerQueue", {"ShopMenuAI", "onProductBought", "HUDPeltoShopAI", "onBought"});
        // Three entries make one full pair and a leftover "Orphan", which exercises the
        // incomplete-pair case.
        Fill("StartMenuAI", "tRegisteredListenersSaveHasBeenInit", {"GiftAI", "onGiftGiven", "Orphan"});
        // The arguments are user, model and variable name. Reads of any other model pass through
        // unchanged, and a read of another InAppManagerAI variable answers nil as its one result.
        host.flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* results) {
            if (count >= 3 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "InAppManagerAI") {
                const std::string variable = a[2].type == Value::kTypeString ? a[2].ToString() : "";
                // The redirect starts out aimed at the product table, which is why
                // tProductBoughtListeners needs no branch of its own below.
                Value redirected[3] = {a[0], S("SaveAI"), S("tListenerQueue")};
                if (variable == "tGiftGivenListeners") {
                    redirected[1] = S("StartMenuAI");
                    redirected[2] = S("tRegisteredListenersSaveHasBeenInit");
                } else if (variable != "tProductBoughtListeners") {
                    results[0] = OVXX::kNil;
                    return 1;
                }
                // Going to the original slot, with the model name already swapped, keeps the read
                // from coming back into this override.
                return host.flow.CallOriginal(Slot::user_getAIVariable, 3, redirected, results);
            }
            return host.flow.CallOriginal(Slot::user_getAIVariable, count, a, results);
        });
        host.flow.OverridePackage("PeltoShop", "shouldRefresh", [](i32, const Value*, Value* results) {
            results[0] = OVXX::B(true);
            return 1;
        });
        // Tracing both slots together with onRefresh puts removal, refresh and re-creation into
        // one trace, where their order can be compared.
        host.flow.TraceSlots({Slot::user_removeAIModel, Slot::user_addAIModel});
        host.flow.TracePackage("PeltoShop", "onRefresh");
    }
    // RunAs makes the plain AIModel read the variables of the named model. The texts are copied
    // into the string pool because the items are temporaries of the caller and their buffers end
    // with the call.
    void Fill(const char* model, const char* variable, const std::vector<std::string>& items) {
        host.flow.RunAs(model, [&] {
            OVXX::AIModel m;
            const Value t = m.GetVariable(S(variable));
            for (const std::string& item : items) {
                OVXX::table.add(t, Value::MakeString(Value::StringPoolCopy(item.c_str())));
            }
        });
    }
    // Clearing first makes trace and log cover the latest call alone, while model variables such
    // as bFirstRefresh carry over from one call to the next.
    void Reset() {
        host.Clear();
        host.AsMain([](MainAI& m) { m.onResetPeltoShop(0, nullptr); });
    }
    // A re-registration that names HUDPeltoShopAI as an argument is not picked up here, since its
    // line begins with InAppManagerAI.
    Texts Closing() {
        Texts lines;
        for (const std::string& line : Lines({"now u0 HUDPeltoShopAI", "now u0 FreemiumGameplayManagerAI",
                                              "send u0 InAppManagerAI.onRefreshPlayerFaith", "send u0 MainMenuAI"})) {
            lines.push_back(line);
        }
        return lines;
    }
};

// These four messages end the handler in the same order whether or not the manager was rebuilt.
const Texts kClosing = {
    "now u0 HUDPeltoShopAI.onStart()", "now u0 FreemiumGameplayManagerAI.onLoadMenuUnlockBarConfig()",
    "send u0 InAppManagerAI.onRefreshPlayerFaith()", "send u0 MainMenuAI.onUpdateRecommandedPack()"};

}  // namespace

// The fixture answers true to shouldRefresh, so only bFirstRefresh, still b:1 here, can hold the
// rebuild back. The call then sets it to b:0.
TEST_F(MainAIReturnToMenuShop, FirstCallOfARunNeverRebuildsEvenWhenTheShopAsks) {
    EXPECT_EQ(Var("bFirstRefresh"), "b:1");
    Reset();
    EXPECT_EQ(host.Count("[XML DISTANT][SCRIPT] No need to refresh!"), 1);
    EXPECT_EQ(host.Count("RESET PELTOSHOP"), 0);
    EXPECT_TRUE(host.flow.TraceTexts("call user.removeAIModel").empty());
    EXPECT_EQ(Closing(), kClosing);
    EXPECT_EQ(Var("bFirstRefresh"), "b:0");
}

TEST_F(MainAIReturnToMenuShop, LaterRefreshSavesTheListenersRebuildsAndRegistersThemAgainInOrder) {
    // The first call uses up bFirstRefresh, and the second does the rebuild that the checks below
    // read.
    Reset();
    Reset();
    EXPECT_EQ(host.Count("[XML DISTANT][SCRIPT] !!!!!!!!!!!! RESET PELTOSHOP !!!!!!!!!!!!"), 1);
    EXPECT_EQ(host.Count("[XML DISTANT][SCRIPT] !!!!!!!!!!!! END RESET PELTOSHOP !!!!!!!!!!!!"), 1);
    EXPECT_EQ(host.Count("[SHOP RESET] listener table tGiftGivenListeners ends in an incomplete pair"), 1);
    // The saved table is flat too, in groups of three: the registering handler, the model and its
    // callback. Three listeners give nine entries, and "Orphan" is left out.
    EXPECT_EQ(host.Described("tInAppManagerListenersForReset"),
              (Texts{"s:onRegisterProductBoughtListener", "s:ShopMenuAI", "s:onProductBought",
                     "s:onRegisterProductBoughtListener", "s:HUDPeltoShopAI", "s:onBought",
                     "s:onRegisterGiftGivenListener", "s:GiftAI", "s:onGiftGiven"}));
    // Seven is one removal, one refresh, one creation, three registrations and the single
    // onSetGameVersion, whose place in the order is not checked.
    EXPECT_EQ(Lines({"call user.removeAIModel", "pkg PeltoShop", "call user.addAIModel", "now u0 InAppManagerAI",
                     "send u0 InAppManagerAI.onSetGameVersion"})
                  .size(),
              7u);
    const Texts order =
        Lines({"call user.removeAIModel", "pkg PeltoShop", "call user.addAIModel", "now u0 InAppManagerAI"});
    // The listeners are read before the removal and registered after the creation, because the
    // immediate calls need the new model to be there.
    EXPECT_EQ(order, (Texts{"call user.removeAIModel(u0, s:InAppManagerAI)", "pkg PeltoShop.onRefresh()",
                            "call user.addAIModel(u0, s:InAppManagerAI)",
                            "now u0 InAppManagerAI.onRegisterProductBoughtListener(s:ShopMenuAI, s:onProductBought)",
                            "now u0 InAppManagerAI.onRegisterProductBoughtListener(s:HUDPeltoShopAI, s:onBought)",
                            "now u0 InAppManagerAI.onRegisterGiftGivenListener(s:GiftAI, s:onGiftGiven)"}));
    Texts logged;
    for (const std::string& line : host.flow.Host().LogTexts()) {
        if (line.find("[SHOP RESET] re-register") != std::string::npos ||
            line.find("RESET PELTOSHOP") != std::string::npos) {
            logged.push_back(line);
        }
    }
    const Texts expected = {"[XML DISTANT][SCRIPT] !!!!!!!!!!!! RESET PELTOSHOP !!!!!!!!!!!!",
                            "[SHOP RESET] re-register listener after delete/new : onRegisterProductBoughtListener ( "
                            "ShopMenuAI.onProductBought() )",
                            "[SHOP RESET] re-register listener after delete/new : onRegisterProductBoughtListener ( "
                            "HUDPeltoShopAI.onBought() )",
                            "[SHOP RESET] re-register listener after delete/new : onRegisterGiftGivenListener ( "
                            "GiftAI.onGiftGiven() )",
                            "[XML DISTANT][SCRIPT] !!!!!!!!!!!! END RESET PELTOSHOP !!!!!!!!!!!!"};
    // The sizes are asserted because the loop below indexes the logged lines by the expected
    // count.
    ASSERT_EQ(logged.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Searching inside the line allows for other text around the message.
        EXPECT_NE(logged[i].find(expected[i]), std::string::npos) << logged[i];
    }
    EXPECT_EQ(Closing(), kClosing);
}

TEST_F(MainAIReturnToMenuShop, NoRefreshAskedOnlyRestartsTheShopScreens) {
    // This replaces the fixture's answer. The second Reset is the one that counts, since the first
    // would skip the rebuild whatever the shop said.
    host.flow.OverridePackage("PeltoShop", "shouldRefresh", [](i32, const Value*, Value* results) {
        results[0] = OVXX::B(false);
        return 1;
    });
    Reset();
    Reset();
    // Both calls take the branch without a refresh, yet the count is 1 because Reset clears the
    // log before each call.
    EXPECT_EQ(host.Count("[XML DISTANT][SCRIPT] No need to refresh!"), 1);
    EXPECT_TRUE(host.flow.TraceTexts("call user.removeAIModel").empty());
    EXPECT_EQ(Closing(), kClosing);
}
