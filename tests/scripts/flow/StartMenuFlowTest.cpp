// The start menu's start, buttons, sign-in changes, online age check,
// default stored settings before the first save and the hand-over to the
// main menu, on the flow host.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow/StartMenuAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

// Followed by an entry name it counts the attempts for that entry; on its own it counts the
// attempts for all entries.
constexpr const char* kCreating = "[FIRST SAVE CREATION] : creating Entry : ";

// Replaces fewer package calls than the fixture of the model's own test: session and stored values
// are really written and read back through peltoSave, so a test can prepare the model's input
// there and check its output in the same place.
class StartMenuFlow : public ::testing::Test {
protected:
    StartMenuFlow() {
        flow.SetOSType(23);
        flow.Attach(kStartMenuAI);
        // Answers "text " plus the key, so a trace line shows both that a text was localized and
        // which key was used. A call without a string argument gets "text " alone.
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            const std::string key = count > 0 && a[0].type == Value::kTypeString ? a[0].ToString() : "";
            // The joined string is a temporary that ends with this statement, so its characters
            // are copied to the string pool before the value leaves the function.
            r[0] = Value::MakeString(Value::StringPoolCopy(("text " + key).c_str()));
            return 1;
        });
        flow.Tick();
        Clear();
    }
    // The trace can be emptied, but the log is only marked: logStart remembers its length, and
    // Logged counts from there. Call this before the action under test, or earlier lines are
    // counted too.
    void Clear() {
        flow.ClearTrace();
        logStart = flow.Host().LogTexts().size();
    }
    // Also used by the helpers that never touch the model object, because it lets them call
    // peltoSave from the model's context.
    void As(const std::function<void(StartMenuAI&)>& body) {
        flow.RunAs(kStartMenuAI, [&] {
            StartMenuAI model;
            body(model);
        });
    }
    void Go(const char* state) {
        As([&](StartMenuAI& m) { m.SendStateChange(S(state)); });
        flow.Flush();
    }
    // Sets the state without running its onEnter: user.getAIState answers it.
    void AnswerState(const std::string& state) {
        // The override reads the member at each call, so a later AnswerState("") ends the pretence
        // and the real state is seen again.
        answered = state;
        flow.OverrideSlot(ScriptAPI::Slot::user_getAIState, [this](i32 count, const Value* a, Value* results) {
            // Only a question about the start menu model gets the prepared answer. Questions about
            // other models, and any question while the prepared state is empty, go on to the
            // original slot.
            if (!answered.empty() && count > 1 && a[1].type == Value::kTypeString &&
                std::string(a[1].ToString()) == kStartMenuAI) {
                results[0] = Value::MakeString(Value::StringPoolCopy(answered.c_str()));
                return 1;
            }
            return flow.CallOriginal(ScriptAPI::Slot::user_getAIState, count, a, results);
        });
    }
    void SessionBool(const char* dictionary, const char* entry, bool value) {
        As([&](StartMenuAI&) {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry), B(value));
        });
    }
    void SessionNumber(const char* dictionary, const char* entry, float value) {
        As([&](StartMenuAI&) {
            peltoSave::setSessionNumber(peltoSave::getSessionDictionary(S(dictionary)), S(entry), N(value));
        });
    }
    void SessionString(const char* dictionary, const char* entry, const char* value) {
        As([&](StartMenuAI&) {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(S(dictionary)), S(entry), S(value));
        });
    }
    // Walks down from nil, the root, one name at a time: {"Configuration", "Audio"} opens
    // Configuration, then Audio inside it. The kind selects the getter: 'b', 'n', or anything else
    // for a string. An entry that is absent gives "nil".
    std::string Stored(const std::vector<std::string>& path, const char* entry, char kind) {
        std::string text = "nil";
        As([&](StartMenuAI&) {
            Value d = OVXX::kNil;
            for (const std::string& name : path) {
                d = peltoSave::getStoredDictionary(S(name.c_str()), d);
            }
            const Value v = kind == 'b'   ? peltoSave::getStoredBool(d, S(entry))
                            : kind == 'n' ? peltoSave::getStoredNumber(d, S(entry))
                                          : peltoSave::getStoredString(d, S(entry));
            // The prefix follows the type that really came back, not the kind asked for, so a
            // value stored under the wrong type cannot pass as the expected one.
            if (v.type == Value::kTypeBoolean) {
                text = v.IsTrue() ? "b:1" : "b:0";
            } else if (v.type == Value::kTypeNumber) {
                char number[32];
                std::snprintf(number, sizeof number, "n:%g", static_cast<double>(v.GetNumber()));
                text = number;
            } else if (v.type == Value::kTypeString) {
                text = std::string("s:") + v.ToString();
            }
        });
        return text;
    }
    bool SessionIsTrue(const char* dictionary, const char* entry) {
        bool value = false;
        As([&](StartMenuAI&) {
            value = peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry)).IsTrue();
        });
        return value;
    }
    // The single flush delivers the click and also enters a state the handler asks for, so tests
    // can check both right afterwards.
    void Click(float input, const std::string& button) {
        flow.Send(kStartMenuAI, "onClickedButton", {Arg::Number(input), Arg::Text(button)});
        flow.Flush();
    }
    // Starts at the mark set by Clear, so the same line from an earlier row of a table is left
    // out.
    int Logged(const std::string& text) {
        const std::vector<std::string> lines = flow.Host().LogTexts();
        int count = 0;
        for (size_t i = logStart; i < lines.size(); ++i) {
            count += lines[i].find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Sends, immediate sends and posts to other models, in order.
    Texts Sends() {
        // Package calls and messages to the start menu itself are dropped. The search text begins
        // with a space and ends with a dot so that it matches the receiver only: "send u0
        // StartMenuAI.onCheckUnderAge()" goes, while "send u0
        // SaveAI.onSaveEnvironement(s:StartMenuAI, s:onSaveFinished)" stays.
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if ((line.rfind("send ", 0) == 0 || line.rfind("now ", 0) == 0 || line.rfind("post ", 0) == 0) &&
                line.find(" StartMenuAI.") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    FlowModelHost flow;
    size_t logStart = 0;
    // Empty means that the real state is answered.
    std::string answered;
};

}  // namespace

TEST_F(StartMenuFlow, StartResetsTheScreenInOrderAndWaitsForStart) {
    // The message list must be the same with and without the version label. The return to idle at
    // the end of each pass lets the second onStart bring the model to waitingForStart anew.
    for (const bool display : {false, true}) {
        SCOPED_TRACE(display ? "version shown" : "version hidden");
        SessionBool("DebugConfiguration", "bDisplayVersion", display);
        flow.RecordLabels();
        flow.ClearLabels();
        flow.TracePackage("peltoKinect", "initializeKinect");
        Clear();
        flow.Send(kStartMenuAI, "onStart");
        flow.Flush();
        flow.Flush();
        // Compares the complete list in order, so a message added to onStart, removed from it or
        // moved has to be changed here too.
        EXPECT_EQ(Sends(),
                  (Texts{"now u0 GenericPopupAI.onEmptyPopupQueue()", "now u0 MainAI.onInitializeRichPresence()",
                         "send u0 HUDManagerAI.onForceListenersNotification(n:-1)",
                         "now u0 InputManager.onSetWaitingForPlayer(n:1)",
                         "send u0 HUDManagerAI.onStartHUD(s:HUDMenuStart.Common_Button_Launch_Idle_press_start, b:1)",
                         "send u0 MenuManagerAI.onAllowInput(n:1)", "send u0 SaveAI.onsetNoSave(b:0)",
                         "send u0 GenericPopupAI.onDestroyPopup(n:1)"}));
        EXPECT_EQ(flow.TraceTexts("pkg peltoKinect"), (Texts{"pkg peltoKinect.initializeKinect()"}));
        EXPECT_EQ(Logged("[StartMenu] onStart"), 1);
        EXPECT_EQ(flow.State(kStartMenuAI), "waitingForStart");
        Texts version;
        // Other labels of the screen may change as well, so only the lines about the version label
        // are kept, in the order they were recorded.
        for (const std::string& label : flow.Labels()) {
            if (label.find("MenuStart_Label_Version") != std::string::npos) {
                version.push_back(label);
            }
        }
        // Shown, the label is first made visible and then given its text. The text itself is left
        // open: only the part up to "=" is compared. Hidden, it gets the visibility change and no
        // text.
        if (display) {
            ASSERT_EQ(version.size(), 2u);
            EXPECT_EQ(version[0], "HUDMenuStart.MenuStart_Label_Version:b:1");
            EXPECT_EQ(version[1].rfind("HUDMenuStart.MenuStart_Label_Version=", 0), 0u);
        } else {
            EXPECT_EQ(version, (Texts{"HUDMenuStart.MenuStart_Label_Version:b:0"}));
        }
        Go("idle");
    }
}

// Shows how one handler reads the same yes, no and ok buttons differently by state and error. In
// noSave, yes tries again and no goes on to saving; after the camera identification the meaning
// depends on the identification status.
TEST_F(StartMenuFlow, ButtonsByStateErrorAndTag) {
    struct Row {
        const char* state;
        // Written to nLoadingError and nKinectIdentificationStatus alike, since the two groups of
        // rows read different variables. In the calibrationHasEnded rows it is the status that
        // counts.
        float error;  // nLoadingError
        const char* button;
        // State reached, "" for none (checkUser passes on to loadContent at
        // once off the console).
        const char* next;
        Texts sends;
        const char* logged;
    };
    // The argument tells which popup is closed: 4 after ok, 0 after yes or no. In noSave the
    // latter is closed with an immediate send, after the identification with a queued one.
    const std::string closeOk = "send u0 GenericPopupAI.onDestroyPopup(n:4)";
    const std::string closeConfirm = "now u0 GenericPopupAI.onDestroyPopup(n:0)";
    const std::string saveOn = "now u0 SaveAI.onsetNoSave(b:0)";
    const std::string saveOff = "now u0 SaveAI.onsetNoSave(b:1)";
    // For -2, yes allows saving and opens the login, while no turns saving off before going to
    // saving. For -3, yes allows saving and loads the content again, while no leaves the save flag
    // alone. The popup for -5 offers ok and no choice, so a yes there closes the popup, is logged
    // and changes no state.
    const Row rows[] = {
        {"noSave", -2, "HUDMenuStart.Button_start", "", {}, nullptr},
        {"noSave", -2, "HUDPopup.Common_Button_ok", "saving", {closeOk}, nullptr},
        {"checkOnlineStatus", 0, "HUDPopup.Common_Button_ok", "", {closeOk}, nullptr},
        {"noSave", -2, "HUDPopup.Common_Button_yes", "login", {closeConfirm, saveOn}, nullptr},
        {"noSave", -2, "HUDPopup.Common_Button_no", "saving", {closeConfirm, saveOff}, nullptr},
        {"noSave", -3, "HUDPopup.Common_Button_yes", "loadContent", {closeConfirm, saveOn}, nullptr},
        {"noSave", -3, "HUDPopup.Common_Button_no", "saving", {closeConfirm}, nullptr},
        {"noSave",
         -5,
         "HUDPopup.Common_Button_yes",
         "",
         {closeConfirm},
         "[LOADING SAVED GAME] : should not be here!!!"},
        {"loadContent", -2, "HUDPopup.Common_Button_yes", "", {}, nullptr},
        // After the motion-camera identification (nLoadingError holds the
        // identification status here: 3 signed in).
        {"calibrationHasEnded",
         3,
         "HUDPopup.Common_Button_yes",
         "loadContent",
         {"send u0 GenericPopupAI.onDestroyPopup(n:0)"},
         nullptr},
        {"calibrationHasEnded", 3, "HUDPopup.Common_Button_no", "", {}, nullptr},
        {"calibrationHasEnded",
         0,
         "HUDPopup.Common_Button_yes",
         "login",
         {"send u0 GenericPopupAI.onDestroyPopup(n:0)"},
         nullptr},
        {"calibrationHasEnded",
         0,
         "HUDPopup.Common_Button_no",
         "loadContent",
         {"send u0 GenericPopupAI.onDestroyPopup(n:0)"},
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.state) + " " + row.button);
        // The state is only answered, not entered. Really entering noSave would run its entry
        // code, which opens a popup and can change the save flag, and those lines would mix with
        // the ones caused by the click.
        AnswerState(row.state);
        flow.SetVar(kStartMenuAI, "nLoadingError", Arg::Number(row.error));
        flow.SetVar(kStartMenuAI, "nKinectIdentificationStatus", Arg::Number(row.error));
        // Put back to false for each row, so the check further down shows which click set it.
        flow.SetVar(kStartMenuAI, "bCheckOnlineAccessFinished", Arg::Boolean(false));
        int screens = 0;
        // Counts the sign-in screens of this row. The counter is a local of the loop body, so each
        // row installs the override again with its own.
        flow.OverridePackage("peltoUser", "showSignInUI", [&screens](i32, const Value*, Value*) {
            ++screens;
            return 0;
        });
        Clear();
        Click(2, row.button);
        // The one row that opens the sign-in screen without changing state: status 3 answered with
        // no. It has no next state in the table, so it is picked out here.
        const bool signInScreen = std::string(row.state) == "calibrationHasEnded" && row.error == 3 &&
                                  std::string(row.button).ends_with("no");
        // The login state opens the sign-in screen too.
        EXPECT_EQ(screens, signInScreen || std::string(row.next) == "login" ? 1 : 0);
        Texts sends;
        // The click can also enter a new state, which sends messages of its own, such as the
        // content request of loadContent. Keeping popup and save messages alone leaves what the
        // handler decided.
        for (const std::string& line : Sends()) {
            if (line.find("GenericPopupAI") != std::string::npos ||
                line.find("SaveAI.onsetNoSave") != std::string::npos) {
                sends.push_back(line);
            }
        }
        EXPECT_EQ(sends, row.sends);
        // Must come before the state is read, or the check would see the prepared answer instead
        // of the state really reached.
        AnswerState("");
        // The state asked for, entered at the flush.
        if (row.next[0] != '\0') {
            EXPECT_EQ(flow.State(kStartMenuAI), row.next);
        }
        if (row.logged != nullptr) {
            EXPECT_EQ(Logged(row.logged), 1);
        }
        // Ok on the popup of the online check is what finishes that check. In the other rows the
        // flag must remain false.
        EXPECT_EQ(flow.Var(kStartMenuAI, "bCheckOnlineAccessFinished"),
                  std::string(row.state) == "checkOnlineStatus" ? "b:1" : "b:0");
        EXPECT_EQ(Logged("[StartMenu] onClickedButton( 2, " + std::string(row.button) + ")"), 1);
        // The next row may end in the same state; starting from idle makes reaching it a real
        // change.
        Go("idle");
    }
}

TEST_F(StartMenuFlow, PressStartIsTakenOnceAndOtherButtonsOnlyLog) {
    Go("waitingForStart");
    Clear();
    Click(3, "HUDMenuStart.Common_Button_Launch_Idle_press_start");
    // The first argument of the click becomes the input type kept for the later hand-over to the
    // main menu.
    EXPECT_EQ(flow.Var(kStartMenuAI, "nInputType"), "n:3");
    EXPECT_EQ(flow.Var(kStartMenuAI, "bStartPressed"), "b:1");
    EXPECT_EQ(flow.TraceTexts("send u0 LoadingAI"), (Texts{"send u0 LoadingAI.onStartTinyLoading()"}));
    // A second press, even from another input, must not start the loading screen again: the count
    // stays at 1 from the first click.
    Click(1, "HUDMenuStart.Common_Button_Launch_Idle_press_start");
    EXPECT_EQ(flow.TraceTexts("send u0 LoadingAI").size(), 1u);
    Click(1, "HUDMenuStart.Other");
    // Three clicks were sent since Clear, two of them on the start button, and one line is logged.
    EXPECT_EQ(Logged("start pressed"), 1);
}

// A change of user matters only in some states. Where the model reacts, it closes the popups,
// allows saving again and goes back to loadContent or login; where it does not, it logs the event
// and sends nothing to the popup or save models.
TEST_F(StartMenuFlow, SignInChangesByStateErrorAndStatus) {
    struct Row {
        const char* state;
        float error;
        float status;      // 0 signed in, 1 signed out, 2 changed
        const char* next;  // as in the buttons' table
        bool both;         // both popups closed
    };
    // The pairs show the differences. In noSave a sign-in repairs -2 but not -3, while a sign-out
    // with -3 leads to login. During loadContent a changed user starts the load again. In
    // waitingForStart and checkOnlineStatus the event is ignored.
    const Row rows[] = {
        {"noSave", -2, 0, "loadContent", false},
        {"calibrationHasEnded", 0, 1, "loadContent", false},
        {"noSave", -3, 0, "", false},
        {"noSave", -3, 1, "login", true},
        {"loadContent", 0, 2, "loadContent", true},
        {"loadContentSettings", 0, 1, "login", true},
        {"waitingForStart", 0, 1, "", false},
        {"waitingForStart", 0, 2, "", false},
        {"checkOnlineStatus", 0, 1, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.state) + " status " + std::to_string(int(row.status)));
        AnswerState(row.state);
        flow.SetVar(kStartMenuAI, "nLoadingError", Arg::Number(row.error));
        Clear();
        flow.Send(kStartMenuAI, "onMainUserHasSignedInOrOut", {Arg::Number(row.status)});
        flow.Flush();
        AnswerState("");
        // The expected list follows from the row: close popup 0, close popup 4 if both is set,
        // then allow saving. For {"noSave", -3, 1, "login", true} that makes three lines; with an
        // empty next it makes none.
        Texts expected;
        if (row.next[0] != '\0') {
            expected.push_back("send u0 GenericPopupAI.onDestroyPopup(n:0)");
            if (row.both) {
                expected.push_back("send u0 GenericPopupAI.onDestroyPopup(n:4)");
            }
            expected.push_back("now u0 SaveAI.onsetNoSave(b:0)");
        }
        Texts sends;
        for (const std::string& line : Sends()) {
            if (line.find("GenericPopupAI") != std::string::npos ||
                line.find("SaveAI.onsetNoSave") != std::string::npos) {
                sends.push_back(line);
            }
        }
        EXPECT_EQ(sends, expected);
        // A row without a next state checks only that nothing was sent, since the state was merely
        // answered and never entered.
        if (row.next[0] != '\0') {
            EXPECT_EQ(flow.State(kStartMenuAI), row.next);
        }
        // Logged once for each event, including those the model ignores.
        EXPECT_EQ(Logged("[USER] StartMenuAI.onMainUserHasSignedInOrOut"), 1);
        Go("idle");
    }
}

TEST_F(StartMenuFlow, UnderAgeCheckFinishesOrShowsItsPopupAndWaits) {
    struct Row {
        bool online;
        bool allowed;
        bool finished;
    };
    // Offline, the check finishes although access is refused, so the permission matters only when
    // online. Online and refused is the one case that stays open and shows the popup.
    for (const Row& row : {Row{false, false, true}, Row{true, true, true}, Row{true, false, false}}) {
        SCOPED_TRACE(std::string(row.online ? "online" : "offline") + (row.allowed ? " allowed" : ""));
        // Copied so that the overrides hold their own values and do not refer to the loop's row.
        const bool online = row.online;
        const bool allowed = row.allowed;
        flow.OverridePackage("peltoUser", "isOnline", [online](i32, const Value*, Value* r) {
            r[0] = B(online);
            return 1;
        });
        flow.OverridePackage("peltoUser", "isUserCanAccessContentOnline", [allowed](i32, const Value*, Value* r) {
            r[0] = B(allowed);
            return 1;
        });
        flow.SetVar(kStartMenuAI, "bCheckOnlineAccessFinished", Arg::Boolean(false));
        Clear();
        flow.Send(kStartMenuAI, "onCheckUnderAge");
        flow.Flush();
        // After the popup the flag stays false until the player answers; the click on ok in
        // checkOnlineStatus then sets it.
        EXPECT_EQ(flow.Var(kStartMenuAI, "bCheckOnlineAccessFinished"), row.finished ? "b:1" : "b:0");
        // The text is the localized form of the key, as the fixture's "text " prefix shows. The
        // popup is of type 4, the one that ok closes with onDestroyPopup(n:4).
        EXPECT_EQ(Sends(), row.finished ? Texts{}
                                        : Texts{"send u0 GenericPopupAI.onCreatePopup(n:4, s:text "
                                                "popup_usertooyoungforonline, n:0.2, nil, s:StartMenuAI)"});
        EXPECT_EQ(Logged("lancement popup de warning de l'age "), row.finished ? 0 : 1);
    }
}

TEST_F(StartMenuFlow, DefaultStoredSettingsAreCreatedOnlyWhenAbsent) {
    // Each entry stands for one case: an entry that already exists, a hexadecimal number, a
    // boolean in capitals, a plain boolean, a string, a broken number, an unknown type, a nested
    // dictionary and one without a name. GlobalStats comes after the nameless one to show that
    // reading goes on.
    flow.AddXMLResource("DefaultStoredTest",
                        "<Settings>"
                        "<Dictionary Name=\"Configuration\">"
                        "<Entry Name=\"nGraphicConfig\" Type=\"Float\">0</Entry>"
                        "<Entry Name=\"nVolumeSFX\" Type=\"Float\">0x10</Entry>"
                        "<Entry Name=\"bSubtitles\" Type=\"Bool\">TRUE</Entry>"
                        "<Entry Name=\"bVibrations\" Type=\"Bool\">true</Entry>"
                        "<Entry Name=\"sLanguage\" Type=\"String\">fr</Entry>"
                        "<Entry Name=\"nBroken\" Type=\"Float\">abc</Entry>"
                        "<Entry Name=\"xOdd\" Type=\"Table\">1</Entry>"
                        "<Dictionary Name=\"Audio\"><Entry Name=\"nMusic\" Type=\"Float\">0.5</Entry></Dictionary>"
                        "</Dictionary>"
                        "<Dictionary><Entry Name=\"nLost\" Type=\"Float\">1</Entry></Dictionary>"
                        "<Dictionary Name=\"GlobalStats\"><Entry Name=\"nNumberOfLaunches\" Type=\"Float\">0</Entry>"
                        "</Dictionary>"
                        "</Settings>");
    // The model learns the name of the default document from this session entry and then looks the
    // resource up under it.
    SessionString("Version", "sDefaultStoredUserSettings", "DefaultStoredTest");
    // An entry already stored keeps its value.
    As([](StartMenuAI&) {
        // Stored as 2 before the run, while the document says 0. Finding 2 afterwards proves that
        // the defaults do not overwrite the player's value.
        peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nGraphicConfig"), N(2));
    });
    Clear();
    As([](StartMenuAI& m) { m.loadDefaultStoredUserSettings(); });
    EXPECT_EQ(Stored({"Configuration"}, "nGraphicConfig", 'n'), "n:2");
    // The number is read with its hexadecimal prefix: 0x10 becomes 16.
    EXPECT_EQ(Stored({"Configuration"}, "nVolumeSFX", 'n'), "n:16");
    // Boolean text is case sensitive: "TRUE" is refused and the entry stays absent, while "true"
    // below is taken.
    EXPECT_EQ(Stored({"Configuration"}, "bSubtitles", 'b'), "nil");
    EXPECT_EQ(Stored({"Configuration"}, "bVibrations", 'b'), "b:1");
    EXPECT_EQ(Stored({"Configuration"}, "sLanguage", 's'), "s:fr");
    EXPECT_EQ(Stored({"Configuration", "Audio"}, "nMusic", 'n'), "n:0.5");
    EXPECT_EQ(Stored({"GlobalStats"}, "nNumberOfLaunches", 'n'), "n:0");
    EXPECT_EQ(Logged(std::string(kCreating) + "nGraphicConfig"), 0);
    // The line appears although the value is then refused, so it reports an attempt and not a
    // success. The entry that was already stored gives no such line.
    EXPECT_EQ(Logged(std::string(kCreating) + "bSubtitles"), 1);
    EXPECT_EQ(Logged("[LOADING SAVED GAME] : encountered an unknown boolean value while loading xml : TRUE"), 1);
    EXPECT_EQ(Logged("[LOADING SAVED GAME] : encountered an unknown float value while loading xml : abc"), 1);
    EXPECT_EQ(Logged("[LOADING SAVED GAME] : encountered an unknown type while loading xml : Table"), 1);
    EXPECT_EQ(Logged("skipping a dictionary without a Name."), 1);
    // The dictionary without a name is skipped with its contents, so its entry is not even
    // mentioned.
    EXPECT_EQ(Logged("nLost"), 0);

    // A second run creates nothing.
    Clear();
    As([](StartMenuAI& m) { m.loadDefaultStoredUserSettings(); });
    // Only the entries that never took: the boolean and the broken number.
    EXPECT_EQ(Logged(kCreating), 2);
}

TEST_F(StartMenuFlow, DefaultStoredSettingsMissingOrTooDeep) {
    Clear();
    As([](StartMenuAI& m) { m.loadDefaultStoredUserSettings(); });
    // Without a name in the session both lines are logged. With a name that matches no resource,
    // as in the next part, the first line stays away and the second remains.
    EXPECT_EQ(Logged("[GAME] UserSettings : No Stored settings define in VersionUserSettings"), 1);
    EXPECT_EQ(Logged("[GAME] UserSettings : could not find default stored xml."), 1);

    SessionString("Version", "sDefaultStoredUserSettings", "NoSuchResource");
    Clear();
    As([](StartMenuAI& m) { m.loadDefaultStoredUserSettings(); });
    EXPECT_EQ(Logged("[GAME] UserSettings : No Stored settings"), 0);
    EXPECT_EQ(Logged("[GAME] UserSettings : could not find default stored xml."), 1);

    std::string deep;
    // Each level holds one entry besides the next level, so the number of created entries tells
    // how many levels were read.
    for (int i = 0; i < 40; ++i) {
        deep += "<Dictionary Name=\"D" + std::to_string(i) + "\"><Entry Name=\"n\" Type=\"Float\">1</Entry>";
    }
    for (int i = 0; i < 40; ++i) {
        deep += "</Dictionary>";
    }
    flow.AddXMLResource("DeepStored", "<Settings>" + deep + "</Settings>");
    SessionString("Version", "sDefaultStoredUserSettings", "DeepStored");
    Clear();
    As([](StartMenuAI& m) { m.loadDefaultStoredUserSettings(); });
    // D0 to D31 are read, which makes 32 entries. D32 is skipped together with the seven levels
    // inside it, so the message comes once and not eight times.
    EXPECT_EQ(Logged(kCreating), StartMenuAI::kMaxStoredDictionaryDepth);
    EXPECT_EQ(Logged("skipping the dictionary D32, nested deeper than 32 levels."), 1);
}

// The defaults must be in the stored data before the save is requested, otherwise the first save
// would be written without them.
TEST_F(StartMenuFlow, SavingCreatesTheDefaultsThenAsksTheSave) {
    flow.AddXMLResource("DefaultStoredTest",
                        "<Settings><Dictionary Name=\"InApp\">"
                        "<Entry Name=\"bRestored\" Type=\"Bool\">false</Entry>"
                        "</Dictionary></Settings>");
    SessionString("Version", "sDefaultStoredUserSettings", "DefaultStoredTest");
    Clear();
    Go("saving");
    EXPECT_EQ(Logged("[StartMenu] saving"), 1);
    // "b:0" and not "nil": a default of false is really stored, which differs from an absent
    // entry.
    EXPECT_EQ(Stored({"InApp"}, "bRestored", 'b'), "b:0");
    // The request names the model and the handler to call back; it is onSaveFinished that later
    // moves the start menu out of saving.
    EXPECT_EQ(Sends(), (Texts{"send u0 SaveAI.onSaveEnvironement(s:StartMenuAI, s:onSaveFinished)"}));
}

TEST_F(StartMenuFlow, LaunchCountAndDemoModeOnTheTablet) {
    struct Row {
        const char* name;
        float stored;  // NAN: absent
        float fake;    // NAN: absent
        bool crashed;
        float count;
        bool demo;
    };
    const float absent = NAN;
    // The count goes up by one, and the demo mode is on while the new count is at most 3: stored 2
    // gives 3 and a demo, stored 3 gives 4 and none. A crash turns 0 into 4, which ends the demo.
    // A fake count of 0 replaces the stored 5 and gives 1; a negative one is ignored, so 1 gives
    // 2.
    const Row rows[] = {
        {"first launch", absent, absent, false, 1, true}, {"stored 0", 0, absent, false, 1, true},
        {"stored 1", 1, absent, false, 2, true},          {"stored 2", 2, absent, false, 3, true},
        {"stored 3", 3, absent, false, 4, false},         {"after a crash", 0, absent, true, 4, false},
        {"fake count 0", 5, 0, false, 1, true},           {"negative fake count", 1, -1, false, 2, true},
    };
    SessionBool("RunningVariables", "bTabletMode", true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so that a demo mode left on by the previous one cannot pass for this
        // row's result.
        SessionBool("RunningVariables", "bDemoMode", false);
        if (!std::isnan(row.fake)) {
            SessionNumber("DebugConfiguration", "nFakeNumberOfLaunches", row.fake);
        } else {
            // The rows share one host, so a fake count from an earlier row has to be switched off,
            // and -1 does that.
            SessionNumber("DebugConfiguration", "nFakeNumberOfLaunches", -1);
        }
        const float stored = row.stored;
        As([stored](StartMenuAI&) {
            const Value stats = peltoSave::getStoredDictionary(S("GlobalStats"));
            // An absent count is written as 0 for the same reason: the number stored by the
            // previous row must not be counted further.
            peltoSave::setStoredNumber(stats, S("nNumberOfLaunches"), N(std::isnan(stored) ? 0 : stored));
        });
        flow.AnswerVariable("CrashPreventionAI", "bGameCrashed", Arg::Boolean(row.crashed));
        Clear();
        flow.Send(kStartMenuAI, "onContentSettingsLoaded");
        flow.Flush();
        char count[16];
        std::snprintf(count, sizeof count, "%g", static_cast<double>(row.count));
        EXPECT_EQ(Logged(std::string("[START] Number of launches=") + count), 1);
        // The same number must be logged and stored. Storing it is what makes the next launch
        // continue from there.
        EXPECT_EQ(Stored({"GlobalStats"}, "nNumberOfLaunches", 'n'), std::string("n:") + count);
        EXPECT_EQ(SessionIsTrue("RunningVariables", "bDemoMode"), row.demo);
        // Tablet: no main-menu hand-over, the loading screen ends last.
        const Texts sends = Sends();
        // An ASSERT, because back() on an empty list would be undefined behaviour.
        ASSERT_FALSE(sends.empty());
        EXPECT_EQ(sends.back(), "send u0 LoadingAI.onFinishLoading()");
        EXPECT_TRUE(flow.TraceTexts("send u0 MainMenuAI").empty());
        EXPECT_EQ(flow.State(kStartMenuAI), "idle");
    }
    // The flag in either dictionary is enough. Both are cleared first, so each pass proves one of
    // them alone.
    for (const char* dictionary : {"GameSettings", "Version"}) {
        SCOPED_TRACE(dictionary);
        SessionBool("GameSettings", "bDisableDemo", false);
        SessionBool("Version", "bDisableDemo", false);
        SessionBool(dictionary, "bDisableDemo", true);
        SessionBool("RunningVariables", "bDemoMode", false);
        Clear();
        flow.Send(kStartMenuAI, "onContentSettingsLoaded");
        flow.Flush();
        EXPECT_EQ(Logged("[START] Demo mode has been disabled."), 1);
        // Tablet mode is still on from above, so the absence of this line comes from the flag:
        // with the demo disabled, the launch count is not reported.
        EXPECT_EQ(Logged("[START] Number of launches="), 0);
        EXPECT_FALSE(SessionIsTrue("RunningVariables", "bDemoMode"));
    }
}

// Without tablet mode the loaded settings lead to the main menu instead of the launch count. The
// variables are set to the opposite of what the hand-over leaves behind, so the checks at the end
// see real changes.
TEST_F(StartMenuFlow, OffTabletHandsOverToTheMainMenu) {
    // Comes back as the argument of onForceListenersNotification(n:2), which passes the player's
    // input type on to the next menu.
    flow.SetVar(kStartMenuAI, "nInputType", Arg::Number(2));
    flow.SetVar(kStartMenuAI, "bStartPressed", Arg::Boolean(true));
    flow.SetVar(kStartMenuAI, "bShouldDisplayQRT", Arg::Boolean(true));
    SessionBool("Version", "bEnableQRTOnStart", true);
    // The hand-over writes one variable of MainAI directly instead of sending a message, and Sends
    // would not show that, so the slot is traced.
    flow.TraceSlots({ScriptAPI::Slot::user_setAIVariable});
    Clear();
    flow.Send(kStartMenuAI, "onContentSettingsLoaded");
    flow.Flush();
    // The order is part of the check: the main menu is started before its first button is brought
    // up, and the loading screen ends last, after everything else has been sent.
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuStart.Container, "
                              "s:HUDMenuMain.Container, n:-1, n:1)",
                              "send u0 MainMenuAI.onStart()", "send u0 HUDManagerAI.onForceListenersNotification(n:2)",
                              "send u0 AchievementsAI.onStart()", "send u0 ChallengeAI.onStart()",
                              "send u0 LeaderBoardsAI.onStart()",
                              "send u0 HUDManagerAI.onStartHUD(s:HUDMenuMain.MenuMain_Button_Campaign_Idle)",
                              "send u0 MainAI.onInitializeRichPresence()", "send u0 LoadingAI.onFinishLoading()"}));
    EXPECT_EQ(flow.TraceTexts("call user.setAIVariable"),
              (Texts{"call user.setAIVariable(u0, s:MainAI, s:bIsInStartMenu, b:0)"}));
    // Start can be pressed again when the player returns to this screen; as long as the flag stays
    // set, pressStart does nothing.
    EXPECT_EQ(flow.Var(kStartMenuAI, "bStartPressed"), "b:0");
    // The hand-over also marks the saved data as ready, and from then on a listener that registers
    // is called at once.
    EXPECT_EQ(flow.Var(kStartMenuAI, "bSaveHasBeenInit"), "b:1");
    EXPECT_EQ(Logged("[QRT] on display QRT at first start!!!"), 1);
    // The flag is cleared once the display has been asked for, so a later hand-over does not find
    // it set.
    EXPECT_EQ(flow.Var(kStartMenuAI, "bShouldDisplayQRT"), "b:0");
    EXPECT_EQ(Logged("[START] Number of launches="), 0);
}
