// The start menu model on the flow host: its declaration, the first-run and
// saved-data roads, the skipped start screen, late and repeated calls, the
// listeners of the saved data, the no-save decisions, the other platforms'
// branches and the motion-camera identification.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "flow/StartMenuAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The value goes through N first, so the text comes from the number the engine type holds. "%g"
// drops trailing zeros and matches what follows "n:" in the trace: 2 gives "2", 0.5 gives "0.5".
// The tests build expected lines from the model's constants this way instead of writing their
// values out.
std::string Num(float value) {
    Value v = N(value);
    char text[32];
    std::snprintf(text, sizeof text, "%g", v.GetNumber());
    return text;
}

// One host with the start menu model attached. The package answers read the fixture's members at
// the moment of the call, so a test changes a member such as signedIn or qualityFlag and the model
// sees it at its next question, with no new override.
class StartMenuAIFlow : public ::testing::Test {
protected:
    // The order matters: the platform is set before the model is attached, the answers are in
    // place before the first tick, and the trace is cleared last, so that a test starts with an
    // empty trace and the attach and first tick leave nothing in its expected lists.
    StartMenuAIFlow() {
        flow.SetOSType(23);
        flow.Attach(kStartMenuAI);
        Answer("peltoSystem", "getGraphicConfiguration", [this] { return N(graphicConfig); });
        Answer("peltoInput", "getInput", [this] { return N(inputType); });
        Answer("peltoUser", "isUserSignedIn", [this] { return B(signedIn); });
        Answer("peltoUser", "isOnline", [this] { return B(online); });
        Answer("peltoUser", "getUserName", [] { return S("Ari"); });
        Answer("peltoKinect", "getCurrentUserIndex", [this] { return N(kinectIndex); });
        Answer("peltoKinect", "getKinectIdentificationStatus", [this] { return kinectStatus; });
        Answer("peltoKinect", "getKinectIdentityQualityFlagToPrompt", [this] { return N(qualityFlag); });
        // These calls report success but store nothing. Tests that care about a stored value
        // therefore look at the traced call and its arguments, not at a value read back.
        for (const char* name : {"resetStoredUserSettings", "loadStoredUserSettings", "setStoredNumber"}) {
            Answer("peltoSave", name, [] { return B(true); });
        }
        // The 2 stands for a dictionary and comes back as the first argument of traced calls, as
        // in "pkg peltoSave.setStoredNumber(n:2, ...)".
        Answer("peltoSave", "getStoredDictionary", [] { return N(2); });
        Answer("peltoTools", "getLocalizedText", [] { return S("text"); });
        Answer("peltoKinect", "sendIntentToPlay", [] { return OVXX::kNil; });
        for (const char* name : {"setInput", "setPSMoveParameters"}) {
            Answer("peltoInput", name, [] { return OVXX::kNil; });
        }
        Answer("peltoUser", "showSignInUI", [] { return OVXX::kNil; });
        Answer("peltoUser", "openPersistentStorageManager", [] { return OVXX::kNil; });
        flow.TracePackage("peltoSave");
        flow.TracePackage("peltoInput");
        flow.TracePackage("peltoUser");
        flow.Tick();
        flow.ClearTrace();
    }

    // A failed ASSERT leaves this function only; the caller goes on, and the message names the
    // package call that could not be replaced.
    void Answer(const std::string& package, const std::string& name, std::function<Value()> answer) {
        ASSERT_TRUE(flow.OverridePackage(package, name,
                                         [answer](i32, const Value*, Value* r) {
                                             // With no place for a result the answer still runs,
                                             // then the call reports 0 results. Writing r[0] here
                                             // would go through a null pointer.
                                             if (r == nullptr) {  // a call without results
                                                 answer();
                                                 return 0;
                                             }
                                             r[0] = answer();
                                             return 1;
                                         }))
            << package << "." << name;
    }
    // The model object lives only for this call. What a test sees later through flow.Var or
    // flow.State is kept by the host, which is why two separate calls to pressStart can still
    // affect each other.
    void As(const std::function<void(StartMenuAI&)>& body) {
        flow.RunAs(kStartMenuAI, [&] {
            StartMenuAI model;
            body(model);
        });
    }
    // Enters the state at once (its onEnter runs).
    void Enter(const char* state) {
        // The call only asks for the change; the flush that follows carries it out.
        As([&](StartMenuAI& m) { m.SendStateChange(S(state)); });
        flow.Flush();
    }
    // Ticks until the model is in the state; false after maxTicks.
    bool TickUntil(const std::string& state, int maxTicks = 60) {
        // The state is tested before each tick, so a model already there costs no tick. The
        // comparison after the loop makes an arrival on the very last tick count as well: with
        // maxTicks 3, three ticks may pass.
        for (int i = 0; i < maxTicks && flow.State(kStartMenuAI) != state; ++i) {
            flow.Tick();
        }
        return flow.State(kStartMenuAI) == state;
    }
    // Searches everything LogTexts returns and keeps no starting mark, so a line from an earlier
    // step of the same test can satisfy it. A line that contains the text twice still counts once.
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    bool Logged(const std::string& text) { return Count(text) > 0; }
    Value UserHandle() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Builds a template with one root, Container, and hangs each part under it. The instance takes
    // the template's name, so a part "X" is later found under the tag "HUDMenuStart.X" and the
    // root under "HUDMenuStart.Container".
    void AddMenuStart(const std::vector<std::string>& parts) {
        std::string text = "component Container container\nsize 1 1\n";
        for (const std::string& part : parts) {
            text += "component " + part + " container\nparent Container\nsize 0.2 0.1\n";
        }
        ASSERT_TRUE(flow.AddHUDTemplate("HUDMenuStart", text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {UserHandle(), S("HUDMenuStart"), S("HUDMenuStart")}, true);
    }
    // Gives "-" when the component is not found, otherwise "1" or "0". One character per component
    // lets a test join several answers into one string and compare them together.
    std::string Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {UserHandle(), S(tag.c_str())}).results[0];
        if (c.type == Value::kTypeNil) {
            return "-";
        }
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1" : "0";
    }
    // False means either that the component was not found or that the pointer still sees it, so a
    // true answer proves both that it exists and that it is ignored.
    bool IgnoredByPointer(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {UserHandle(), S(tag.c_str())}).results[0];
        return c.type != Value::kTypeNil &&
               flow.Host().Call(Slot::hud_isComponentIgnoredByPointer, {c}).results[0].IsTrue();
    }
    // Compares the whole line, arguments included, unlike Count, which looks for a part of a log
    // line.
    bool Traced(const std::string& text) {
        for (const std::string& line : flow.TraceTexts()) {
            if (line == text) {
                return true;
            }
        }
        return false;
    }

    FlowModelHost flow;
    // -1 means that no configuration is recommended: the first run then keeps the default and
    // stores no number. A value such as 2 is stored.
    float graphicConfig = -1;
    float inputType = peltoInput::kInputTouch.GetNumber();
    bool signedIn = true;
    bool online = true;
    // The value decides where guestKinectManualSignIn leads: 4 and -1 lead to login, 2 to
    // calibrationHasEnded.
    float kinectIndex = 0;
    // Stays busy in all tests of this fixture, so the calibration state does not end by itself
    // while the quality flags are tried.
    Value kinectStatus = peltoKinect::kIdentificationBusy;
    float qualityFlag = 0;
};

// The line for an immediate send that turns saving off. Traced needs it complete, so the same send
// with b:0 does not match.
const std::string kNoSaving = "now u0 SaveAI.onsetNoSave(b:1)";

}  // namespace

TEST(StartMenuAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<StartMenuAI>({15, 15, 12});
}

// Follows the whole road: waitingForStart, animation, loadContent, openingPersistantStorage,
// loadingSavedData, noSave, saving, checkOnlineStatus, loadContentSettings. Each step depends on
// the state left by the one before, hence the ASSERTs on the waits. Replies of other models are
// sent by hand, since only the start menu model is attached by the fixture.
TEST_F(StartMenuAIFlow, AFirstRunGoesFromThePressedStartToTheContentSettings) {
    AddMenuStart({"MenuStart_Container_LeftCharacter1", "MenuStart_Container_LeftCharacter2"});
    Enter("waitingForStart");
    EXPECT_EQ(flow.Var(kStartMenuAI, "bStartPressed"), "b:0");
    flow.ClearTrace();

    // 1. Start pressed: animation, then the user check 0.3 s later.
    flow.QueueRandom({2});
    // The random number queued just before decides which character is shown: 2 shows the second
    // and hides the first.
    As([](StartMenuAI& m) { m.pressStart(); });
    // Checked before the flush, because pressStart does both of these itself. The state change and
    // the queued message to LoadingAI are visible only after it.
    EXPECT_TRUE(Traced("now u0 InputManager.onSetWaitingForPlayer(n:0)"));
    EXPECT_TRUE(IgnoredByPointer("HUDMenuStart.Container"));
    flow.Flush();
    EXPECT_EQ(flow.State(kStartMenuAI), "animation");
    EXPECT_TRUE(Traced("send u0 LoadingAI.onStartTinyLoading()"));
    // The two answers are joined, so "01" reads as first character hidden, second visible. A
    // component that was not found would put "-" in the string.
    EXPECT_EQ(Visible("HUDMenuStart.MenuStart_Container_LeftCharacter1") +
                  Visible("HUDMenuStart.MenuStart_Container_LeftCharacter2"),
              "01");
    // 0.25 s is just short of the 0.3 s delay, so the model must still be in the animation. The
    // wait below then allows ten ticks for the rest.
    flow.RunFor(0.25f);
    EXPECT_EQ(flow.State(kStartMenuAI), "animation");
    // Prepared here for the load of step 3, before the ticks that carry the model towards it.
    flow.RefuseNextLoad();
    // The user check passes on at once, so the test waits for the state after it and uses the log
    // line to prove that the check took place.
    ASSERT_TRUE(TickUntil("loadContent", 10));
    EXPECT_TRUE(Logged("[StartMenu] Cheking user."));

    // 2. Content, storage, saved data.
    EXPECT_TRUE(Traced("send u0 ContentManagerAI.onLoadContent(s:StartMenuAI, s:onContentLoaded)"));
    // Nothing here loads content. The test sends the handler whose name the model handed over in
    // the traced onLoadContent request.
    flow.Send(kStartMenuAI, "onContentLoaded");
    flow.Flush();
    EXPECT_TRUE(Logged("[StartMenu] openingPersistantStorage"));
    EXPECT_TRUE(Logged("[openingPersistantStorage] : local storage device ready"));
    ASSERT_TRUE(TickUntil("loadingSavedData", 3));

    // 3. Refused at once: -1 becomes -7, the first save.
    EXPECT_TRUE(Logged("[LOADING SAVED GAME] Saved data does not exist yet. Creating initial saved data."));
    // noSave goes on to saving in the same flush.
    ASSERT_TRUE(TickUntil("saving", 3));
    EXPECT_TRUE(Logged("[StartMenu] noSave"));
    // -7 is the one load result that opens no popup, which is why the road continues to saving
    // without an answer from the player.
    EXPECT_EQ(flow.Var(kStartMenuAI, "nLoadingError"), "n:-7");
    EXPECT_TRUE(Logged("[LOADING SAVED GAME] : Loading result = kResultErrorNotFound"));
    EXPECT_TRUE(Logged("[LOADING SAVED GAME] : Create first save!"));
    EXPECT_TRUE(
        Logged("[GRAPHIC CONFIGURATION] using DEFAULT graphic configuration stored in "
               "DefaultSessionUserSettings.xml : -1"));
    // With graphicConfig at -1 nothing is stored, and since -7 leaves saving allowed, the message
    // that turns it off must be absent too.
    EXPECT_EQ(flow.TraceTexts("pkg peltoSave.setStoredNumber"), Texts{});
    EXPECT_FALSE(Traced(kNoSaving));

    // 4. Saved: online check, content settings.
    flow.Send(kStartMenuAI, "onSaveFinished");
    flow.Flush();
    EXPECT_EQ(flow.State(kStartMenuAI), "checkOnlineStatus");
    ASSERT_TRUE(TickUntil("loadContentSettings", 3));
    EXPECT_TRUE(Traced("send u0 ContentManagerAI.onLoadContentSettings()"));
}

TEST_F(StartMenuAIFlow, ARecommendedConfigurationIsStoredForTheFirstSave) {
    graphicConfig = 2;
    As([](StartMenuAI& m) { m.applyRecommendedGraphicConfiguration(); });
    // The first n:2 is the dictionary answered by the fixture; the last is graphicConfig, set to 2
    // above.
    EXPECT_EQ(flow.TraceTexts("pkg peltoSave.setStoredNumber"),
              Texts{"pkg peltoSave.setStoredNumber(n:2, s:nGraphicConfig, n:2)"});
    EXPECT_TRUE(Logged("[GRAPHIC CONFIGURATION] using recommanded graphic configuration : 2"));
}

TEST_F(StartMenuAIFlow, SavedDataIsLoadedThenSavedAgain) {
    flow.PresetEnvironment("KorvaData");
    // The hold keeps the environment busy for some ticks. Without it the "still not ready" line
    // could not be expected twice.
    flow.HoldNextOperation(3, 1);
    Enter("loadingSavedData");
    flow.ClearTrace();
    // Stops as soon as the model leaves the state and gives up after six ticks, so a load that
    // never ends fails the checks below instead of hanging.
    for (int i = 0; i < 6 && flow.State(kStartMenuAI) == "loadingSavedData"; ++i) {
        flow.Tick();
    }
    EXPECT_GE(Count("[LOADING SAVED GAME] Environement still not ready"), 2);
    EXPECT_TRUE(Logged("[LOADING SAVED GAME] Saved data successfully loaded."));
    // The model asks again at each tick whether the environment is ready, yet the settings
    // themselves must be loaded exactly once.
    EXPECT_EQ(flow.TraceTexts("pkg peltoSave.loadStoredUserSettings"), Texts{"pkg peltoSave.loadStoredUserSettings()"});
    ASSERT_TRUE(TickUntil("saving", 3));
}

TEST_F(StartMenuAIFlow, SkippingTheStartScreenEntersAtTheContentLoad) {
    flow.Send(kStartMenuAI, "onSkipStartMenu");
    flow.Flush();
    flow.Flush();
    const std::string touch = Num(peltoInput::kInputTouch.GetNumber());
    // The input type travels from getInput through setInput into nInputType; here it is the
    // fixture's touch default, because no button click supplied one.
    EXPECT_TRUE(Traced("pkg peltoInput.setInput(n:0, n:0, n:" + touch + ")"));
    EXPECT_TRUE(Traced("now u0 InputManager.onSetWaitingForPlayer(n:0)"));
    EXPECT_EQ(flow.Var(kStartMenuAI, "nInputType"), "n:" + touch);
    EXPECT_EQ(flow.Var(kStartMenuAI, "bStartPressed"), "b:1");
    // Reached without a tick, so neither the start animation nor its delay is part of this road.
    EXPECT_EQ(flow.State(kStartMenuAI), "loadContent");
    EXPECT_TRUE(Traced("send u0 ContentManagerAI.onLoadContent(s:StartMenuAI, s:onContentLoaded)"));
}

// Two guards are tried: handlers that arrive in a state that does not expect them, and a second
// pressStart while the first is still in force.
TEST_F(StartMenuAIFlow, LateAndRepeatedCallsChangeNothing) {
    Enter("idle");
    for (const char* handler : {"onContentLoaded", "onSaveFinished", "onApplicationHasResumed"}) {
        // The three handlers get the same argument, although elsewhere they are sent without one;
        // an extra argument must not disturb them.
        flow.Send(kStartMenuAI, handler, {Arg::Number(1)});
    }
    flow.Flush();
    flow.Tick();
    EXPECT_EQ(flow.State(kStartMenuAI), "idle");
    EXPECT_EQ(flow.Var(kStartMenuAI, "nLoadingError"), "n:0");

    As([](StartMenuAI& m) { m.pressStart(); });
    flow.Flush();
    flow.ClearTrace();
    // The first press set bStartPressed, and the trace was cleared after it, so any line found
    // below would come from the second press.
    As([](StartMenuAI& m) { m.pressStart(); });
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("send "), Texts{});
    EXPECT_EQ(flow.TraceTexts("now "), Texts{});
}

// Registering before the data is ready only stores the listener; registering afterwards calls it
// at once and stores it as well. In both cases the call is an immediate send.
TEST_F(StartMenuAIFlow, ListenersAreToldWhenTheSavedDataIsReadyAndLateOnesAtOnce) {
    flow.Send(kStartMenuAI, "onRegisterListenerSaveHasBeenInit",
              {Arg::Text("CrashPreventionAI"), Arg::Text("onInitVariables")});
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("now "), Texts{});
    As([](StartMenuAI& m) { m.notifySaveHasBeenInit(); });
    EXPECT_EQ(flow.TraceTexts("now "), Texts{"now u0 CrashPreventionAI.onInitVariables()"});
    EXPECT_EQ(flow.Var(kStartMenuAI, "bSaveHasBeenInit"), "b:1");

    flow.ClearTrace();
    flow.Send(kStartMenuAI, "onRegisterListenerSaveHasBeenInit", {Arg::Text("OptionsAI"), Arg::Text("onSaveReady")});
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("now "), Texts{"now u0 OptionsAI.onSaveReady()"});
    // Two registrations with a model and a handler each make four table elements: 2 x 2 = 4.
    EXPECT_EQ(flow.Var(kStartMenuAI, "tRegisteredListenersSaveHasBeenInit"), "t:4");

    flow.ClearTrace();
    As([](StartMenuAI& m) { m.notifySaveHasBeenInit(); });
    // A second notification reaches both listeners in the order they registered, which shows that
    // the late one was kept and not merely answered.
    EXPECT_EQ(flow.TraceTexts("now "),
              (Texts{"now u0 CrashPreventionAI.onInitVariables()", "now u0 OptionsAI.onSaveReady()"}));
}

TEST_F(StartMenuAIFlow, NoSaveDecidesByTheLoadResult) {
    // One load result with its log name, popup, warning, effect on saving and the state after one
    // tick. The popup is written as "type:text", where the type is ok or confirm.
    struct Row {
        float code;
        const char* name;
        const char* popup;  // "" for none
        const char* warning;
        bool stopsSaving;
        const char* next;
    };
    const std::string confirm = Num(korvaConstants::kPopupTypeConfirm.GetNumber());
    const std::string ok = Num(korvaConstants::kPopupTypeOk.GetNumber());
    // -5, -6 and -7 leave saving allowed; the other codes turn it off. -7 alone moves on to
    // saving, while the rest stay in noSave behind their popup. 9 stands for a code the model has
    // no name for: it is logged with its number and gets the unknown-error popup.
    const Row rows[] = {
        {1, "kResultSuccess", "ok:popup_user_warning_unknownerror_xbox", "should not be here ( success )", true,
         "noSave"},
        {2, "kResultSuccessNotOwner", "ok:popup_user_warning_not_owner", "not owner!!", true, "noSave"},
        {0, "kResultNone", "ok:popup_user_warning_unknownerror_xbox", "should not be here ( no result )", true,
         "noSave"},
        {-1, "kResultError", "ok:popup_user_warning_unknownerror_xbox", "unknown error", true, "noSave"},
        {-2, "kResultErrorNotSignedIn", "confirm:popup_user_warning_guest_xbox", "should not be here ( not signed in )",
         true, "noSave"},
        {-3, "kResultErrorNoStorageDevice", "confirm:popup_user_warning_nostoragechosen_xbox",
         "should not be here ( no storage device )", true, "noSave"},
        {-4, "kResultErrorNotEnoughSpace", "ok:popup_user_warning_nospace_xbox", "not enough space", true, "noSave"},
        {-5, "kResultErrorAccessDenied", "ok:popup_user_warning_corrupted_xbox", "access denied", false, "noSave"},
        {-6, "kResultErrorCorrupt", "ok:popup_user_warning_corrupted_xbox", "corruption de la sauvegarde", false,
         "noSave"},
        {-7, "kResultErrorNotFound", "", "", false, "saving"},
        {9, "unknown constant : 9", "ok:popup_user_warning_unknownerror_xbox", "", true, "noSave"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Leaving for idle first makes the next Enter a real change, so the entry code of noSave
        // runs again for each row. The error must be set in between, because that entry code reads
        // it.
        Enter("idle");
        flow.SetVar(kStartMenuAI, "nLoadingError", Arg::Number(row.code));
        flow.ClearTrace();
        Enter("noSave");
        flow.Tick();
        EXPECT_EQ(flow.State(kStartMenuAI), row.next);
        EXPECT_TRUE(Logged(std::string("[LOADING SAVED GAME] : Loading result = ") + row.name));
        const std::string popup = row.popup;
        Texts expected;
        if (!popup.empty()) {
            // For "confirm:popup_user_warning_guest_xbox" the part before the colon selects the
            // confirm type and the rest is the text. For -7 the string is empty, so the expected
            // list stays empty and any popup fails the test.
            const size_t colon = popup.find(':');
            const std::string type = popup.substr(0, colon) == "ok" ? ok : confirm;
            expected.push_back("send u0 GenericPopupAI.onCreatePopup(n:" + type + ", s:" + popup.substr(colon + 1) +
                               ", n:0, n:0, s:StartMenuAI)");
        }
        EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"), expected);
        if (row.warning[0] != '\0') {
            EXPECT_TRUE(Logged(std::string("[LOADING SAVED GAME] : ") + row.warning));
        }
        // Compares two booleans, so a message that turns saving off wrongly fails the row just as
        // a message left out does.
        EXPECT_EQ(Traced(kNoSaving), row.stopsSaving);
    }
}

TEST_F(StartMenuAIFlow, AForcedLoadingErrorTakesTheNoSaveRoadAtOnce) {
    // The model takes a non-zero value of this console variable as its own load result and goes to
    // noSave, which then treats -4 like a real lack of space.
    flow.SetVar("DebugConsoleAI", "nLoadingError", Arg::Number(-4));
    Enter("loadingSavedData");
    flow.Tick();
    EXPECT_EQ(flow.State(kStartMenuAI), "noSave");
    EXPECT_EQ(flow.Var(kStartMenuAI, "nLoadingError"), "n:-4");
    EXPECT_TRUE(Logged("[LOADING SAVED GAME] : not enough space"));
}

TEST_F(StartMenuAIFlow, OtherPlatformsBranchesAreWired) {
    {
        SCOPED_TRACE("OS 5, not signed in: login, then the guest warning");
        flow.SetOSType(5);
        signedIn = false;
        Enter("animation");
        ASSERT_TRUE(TickUntil("login", 30));
        EXPECT_TRUE(Traced("pkg peltoUser.showSignInUI()"));
        flow.ClearTrace();
        // Entering noSave while signed out makes the model set -2 itself. That is a different
        // branch from a load that returned -2, whose log line says "should not be here".
        Enter("noSave");
        EXPECT_EQ(flow.Var(kStartMenuAI, "nLoadingError"), "n:-2");
        EXPECT_TRUE(Traced(kNoSaving));
        EXPECT_TRUE(Traced("now u0 InputManager.onSetChangeKinectPlayerOnSignInChange(b:1)"));
        const std::string confirm = Num(korvaConstants::kPopupTypeConfirm.GetNumber());
        EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"),
                  Texts{"send u0 GenericPopupAI.onCreatePopup(n:" + confirm +
                        ", s:popup_user_warning_guest_xbox, n:0, n:0, s:StartMenuAI)"});
        EXPECT_TRUE(Logged("[LOADING SAVED GAME] : not signed in"));
    }
    {
        SCOPED_TRACE("OS 5, no storage: the storage manager");
        signedIn = true;
        // The two availability answers disagree on purpose: the application's says no, the
        // system's says yes. On OS 5 the yes must not be enough, and the storage counts as not
        // ready.
        flow.OverrideSlot(Slot::application_isPersistentStorageAvailable, [](i32, const Value*, Value* r) {
            r[0] = B(false);
            return 1;
        });
        flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, [](i32, const Value*, Value* r) {
            r[0] = B(true);
            return 1;
        });
        flow.ClearTrace();
        Enter("openingPersistantStorage");
        EXPECT_TRUE(Traced("pkg peltoUser.openPersistentStorageManager(n:0, b:0)"));
        EXPECT_TRUE(Logged("[openingPersistantStorage] : local storage device not ready"));
        // The model keeps asking at each tick and must not leave by itself; it waits for the
        // return from the storage manager.
        flow.Tick();
        flow.Tick();
        EXPECT_EQ(flow.State(kStartMenuAI), "openingPersistantStorage");
        EXPECT_GE(Count("[openingPersistantStorage] checkCurrentUserEnvironmentLocalStorageDevice: false."), 2);
        // The storage is still unavailable when the application resumes, so the wait ends with -3.
        // In idle the same message changes nothing.
        flow.Send(kStartMenuAI, "onApplicationHasResumed");
        flow.Flush();
        flow.Flush();
        EXPECT_EQ(flow.State(kStartMenuAI), "noSave");
        EXPECT_EQ(flow.Var(kStartMenuAI, "nLoadingError"), "n:-3");
    }
    {
        SCOPED_TRACE("OS 13: the online check");
        flow.SetOSType(13);
        for (bool isOnline : {true, false}) {
            online = isOnline;
            Enter("idle");
            flow.ClearTrace();
            Enter("checkOnlineStatus");
            EXPECT_EQ(flow.Var(kStartMenuAI, "bCheckOnlineAccessFinished"), "b:0");
            // Online, the age check is sent at once; offline, it is posted with a delay of 0.5 s.
            // The filter changes with the case, and the list must hold exactly that one line.
            EXPECT_EQ(flow.TraceTexts(isOnline ? "send u0 StartMenuAI" : "post 0.5 u0 StartMenuAI"),
                      Texts{isOnline ? "send u0 StartMenuAI.onCheckUnderAge()"
                                     : "post 0.5 u0 StartMenuAI.onCheckUnderAge()"});
        }
    }
}

// The model remembers the last quality flag in nCurrentQualityFlag and opens a popup when the flag
// changes. Flag 0 has its own text, which also has to wait for some time after the previous popup.
TEST_F(StartMenuAIFlow, MotionCameraIdentificationShowsQualityPopups) {
    const auto popups = [&] { return flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup"); };
    const std::string info = Num(korvaConstants::kPopupTypeInfo.GetNumber());
    flow.SetVar(kStartMenuAI, "nCurrentQualityFlag", Arg::Number(0));
    Enter("calibration");
    flow.ClearTrace();
    qualityFlag = peltoKinect::kIdentityQualityUserClose.GetNumber();
    flow.Tick();
    flow.Tick();  // repeated: no new popup
    EXPECT_EQ(popups(),
              Texts{"send u0 GenericPopupAI.onCreatePopup(n:" + info + ", s:popup_kinect_quality_close, n:0)"});

    flow.ClearTrace();
    qualityFlag = 0;
    flow.Tick();
    EXPECT_EQ(popups(), Texts{});  // too soon after the last one
    qualityFlag = peltoKinect::kIdentityQualityUserFarAway.GetNumber();
    flow.Tick();
    flow.ClearTrace();
    // 0 is held for 2.1 s to get past that wait. By then it is the remembered flag, so -100, a
    // value used nowhere else here, is written to make 0 count as a change again.
    qualityFlag = 0;
    flow.RunFor(2.1f);
    flow.SetVar(kStartMenuAI, "nCurrentQualityFlag", Arg::Number(-100));
    flow.Tick();
    EXPECT_EQ(popups(), Texts{"send u0 GenericPopupAI.onCreatePopup(n:" + info + ", s:popup_kinect_identifying, n:0)"});

    flow.ClearTrace();
    // An unknown flag is logged with its number and shown as a face detection failure. It appears
    // one tick after the previous popup, so the wait that holds back flag 0 does not hold back a
    // warning.
    qualityFlag = 12345;
    flow.Tick();
    EXPECT_TRUE(Logged("[Kinect] Unknown quality flag. Flag = 12345"));
    EXPECT_EQ(popups(), Texts{"send u0 GenericPopupAI.onCreatePopup(n:" + info +
                              ", s:popup_kinect_quality_face_detect_failure, n:0)"});

    // Neither 4 nor -1 is accepted as a user, and both must lead to login; the check with 2
    // afterwards shows the accepted case.
    for (float index : {4.0f, -1.0f}) {
        SCOPED_TRACE(index);
        kinectIndex = index;
        Enter("guestKinectManualSignIn");
        flow.Flush();
        EXPECT_EQ(flow.State(kStartMenuAI), "login");
    }
    kinectIndex = 2;
    Enter("guestKinectManualSignIn");
    flow.Flush();
    EXPECT_EQ(flow.State(kStartMenuAI), "calibrationHasEnded");
}
