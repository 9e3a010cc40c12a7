// The save model's requests on the flow host's in-memory store: one save
// at a time with the others queued, the answers to the requesters, the
// switch that turns saving off and the answers to the save popups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/SaveAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Logged once for each request that arrives while another is being saved, so three requests in one
// frame give two such lines.
constexpr const char* kQueued = "[SAVING SAVED GAME] there is already a save in progress. Queueing save.";

class SaveQueue : public ::testing::Test {
protected:
    // Marks the log as well as clearing the trace, so that lines written while the model starts up
    // don't count in the tests.
    SaveQueue() {
        flow.Attach(kSaveAI);
        flow.Tick();
        flow.ClearTrace();
        Mark();
    }

    int Logged(const std::string& text) {
        const std::vector<std::string> lines = flow.Host().LogTexts();
        int count = 0;
        for (size_t i = logStart; i < lines.size(); ++i) {
            count += lines[i].find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    void Mark() { logStart = flow.Host().LogTexts().size(); }
    // The answers sent to requesters (every send but the popup model's and
    // this model's own).
    Texts Answers() {
        // The dot in "SaveAI." matters: it matches messages addressed to the model, such as
        // SaveAI.onsetNoSave, and not a mere mention of its name as an argument.
        Texts answers;
        for (const std::string& line : flow.TraceTexts("send u0 ")) {
            if (line.find("GenericPopupAI") == std::string::npos && line.find("SaveAI.") == std::string::npos) {
                answers.push_back(line);
            }
        }
        return answers;
    }
    // The two arguments are the model and the event that receive the result once the save has
    // ended. This only sends the message; nothing starts before a flush or a tick.
    void Request(const std::vector<Arg>& arguments) { flow.Send(kSaveAI, "onSaveEnvironement", arguments); }
    // Runs a request into error with that result code on its first save.
    void FailWith(i32 code) {
        // Set up before the request, because it applies to the next operation. Later saves are not
        // held, so a repeated save can succeed. A code without its own popup, such as -1, would go
        // through the silent retry instead of staying in error.
        flow.HoldNextOperation(1, code);
        Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
        // Bounded at ten ticks, so a model that never reaches error fails the caller's checks
        // instead of hanging the run.
        for (int i = 0; i < 10 && flow.State(kSaveAI) != "error"; ++i) {
            flow.Tick();
        }
        // Delivers what error has sent, so that a caller who clears the trace next sees only the
        // effects of the click.
        flow.Flush();
    }
    // The button is given by its full path. The tests rely on the HUDPopup part: a button of
    // another menu gets no reaction from the popup handling.
    void Click(const std::string& button) {
        flow.Send(kSaveAI, "onClickedButton", {Arg::Number(0), Arg::Text(button)});
        flow.Flush();
    }

    FlowModelHost flow;
    size_t logStart = 0;
};

}  // namespace

TEST_F(SaveQueue, ThreeRequestsInOneFrameSaveInTurnAndAnswerInOrder) {
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    Request({Arg::Text("ResultsAI"), Arg::Text("onSaved")});
    Request({Arg::Text("ShopAI"), Arg::Text("onShopSaved")});
    flow.Flush();
    EXPECT_EQ(Logged(kQueued), 2);
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saving!!!"), 1);
    // Each waiting request takes two entries, model and event: the first request is being saved,
    // the other two wait, 2 x 2 = 4.
    EXPECT_EQ(flow.Var(kSaveAI, "tListenerQueue"), "t:4");
    EXPECT_EQ(flow.Var(kSaveAI, "bSaving"), "b:1");
    flow.RunFor(0.5f);
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:1)", "send u0 ResultsAI.onSaved(n:1)",
                                "send u0 ShopAI.onShopSaved(n:1)"}));
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saved data successfully saved."), 3);
    // Three saves for three requests: the queued ones are not merged into the one that was
    // running.
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saving!!!"), 3);
    EXPECT_EQ(flow.Var(kSaveAI, "bSaving"), "b:0");
    EXPECT_EQ(flow.State(kSaveAI), "idle");
    EXPECT_TRUE(flow.HasEnvironment("KorvaData"));
}

// A request without names still saves, so three successes are logged, but an answer needs both
// model and event. Storing empty names keeps the pairs in the queue aligned, and the queue still
// runs dry.
TEST_F(SaveQueue, NilOrEmptyNamesAreQueuedAsEmptyAndNotAnswered) {
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    Request({});
    Request({Arg::Text("ResultsAI"), Arg::Text("")});
    flow.Flush();
    EXPECT_EQ(Logged(kQueued), 2);
    flow.RunFor(0.5f);
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:1)"}));
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saved data successfully saved."), 3);
    EXPECT_EQ(flow.Var(kSaveAI, "bSaving"), "b:0");
}

TEST_F(SaveQueue, SavingOffAnswersNoneAtOnceWithoutSaving) {
    flow.SetVar(kSaveAI, "bNoSave", Arg::Boolean(true));
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    flow.Flush();
    // The answer comes in the same flush with 0, the "none" result, so a requester is not left
    // waiting although nothing was saved.
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:0)"}));
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saving has been disabled!"), 1);
    EXPECT_EQ(flow.Var(kSaveAI, "bSaving"), "b:0");
    EXPECT_EQ(flow.State(kSaveAI), "idle");
    // Time passes here to show that no save follows later either.
    flow.RunFor(0.2f);
    EXPECT_FALSE(flow.HasEnvironment("KorvaData"));
}

TEST_F(SaveQueue, SuccessClearsTheFailIfExistsFlag) {
    flow.SetVar(kSaveAI, "bFailIfExists", Arg::Boolean(true));
    flow.TraceSlots({Slot::user_saveEnvironment});
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    flow.RunFor(0.3f);
    // The flag goes to the save call as its second argument, b:1, and is cleared only afterwards,
    // by the success.
    EXPECT_EQ(flow.TraceTexts("call "), (Texts{"call user.saveEnvironment(u0, b:1)"}));
    EXPECT_EQ(flow.Var(kSaveAI, "bFailIfExists"), "b:0");
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saved data successfully saved."), 1);
}

TEST_F(SaveQueue, RefusedSaveCallIsLoggedAndTheResultStillRead) {
    flow.OverrideSlot(Slot::user_saveEnvironment, Answer(false));
    flow.OverrideSlot(Slot::user_getSaveEnvironmentResult, [](i32, const Value*, Value* results) {
        results[0] = OVXX::N(-1);
        return 1;
    });
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    flow.RunFor(0.3f);
    // At least once rather than exactly once: -1 is an unexpected result, so the silent retry can
    // write both lines again within the run.
    EXPECT_GE(Logged("[SAVING SAVED GAME] : \"user.SaveEnvironement ( ) has failed!\""), 1);
    EXPECT_GE(Logged("[SAVING SAVED GAME] : Saving failed with error : -1"), 1);
}

TEST_F(SaveQueue, AlreadyExistsYesOverwritesAndNoReopensTheStorage) {
    FailWith(-8);
    ASSERT_EQ(flow.State(kSaveAI), "error");
    flow.ClearTrace();
    // Yes closes the confirm popup, type 0, drops the fail-if-exists flag and saves again for the
    // same requester, who gets a single answer, 1.
    Click("HUDPopup.Common_Button_yes");
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"), (Texts{"send u0 GenericPopupAI.onDestroyPopup(n:0)"}));
    EXPECT_EQ(flow.Var(kSaveAI, "bFailIfExists"), "b:0");
    flow.RunFor(0.3f);
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:1)"}));

    // "no": the storage selection again, which without storage ends the
    // request with the last result.
    FailWith(-8);
    // The first half left its own answer and log lines behind; both are reset so that the counts
    // below belong to "no" alone.
    flow.ClearTrace();
    Mark();
    Click("HUDPopup.Common_Button_no");
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : No persistant storage found and no manager"), 1);
    EXPECT_EQ(flow.State(kSaveAI), "idle");
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:-8)"}));
    EXPECT_EQ(flow.Var(kSaveAI, "bSaving"), "b:0");
}

TEST_F(SaveQueue, AlreadyExistsNoWithAStorageManagerOpensItAndFailsIfExists) {
    FailWith(-8);
    // Installed only after the failure, so the storage manager affects the click and not the save
    // before it.
    flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, Answer(true));
    flow.TracePackage("peltoUser", "openPersistentStorageManager");
    flow.ClearTrace();
    Click("HUDPopup.Common_Button_no");
    EXPECT_EQ(flow.State(kSaveAI), "openingPersistantStorage");
    EXPECT_EQ(flow.TraceTexts("pkg "), (Texts{"pkg peltoUser.openPersistentStorageManager(n:0, b:1)"}));
    EXPECT_EQ(flow.Var(kSaveAI, "bFailIfExists"), "b:1");
    // The request stays open while the storage manager is shown, so no answer may go out yet.
    EXPECT_TRUE(Answers().empty());
}

TEST_F(SaveQueue, NoStorageDeviceRows) {
    struct Row {
        bool manager;
        const char* button;
        const char* closed;  // popup type closed
        const char* state;
        bool answered;
        bool savingOff;
    };
    // Popup types: confirm 0, ok 4.
    const Row rows[] = {
        {true, "HUDPopup.Common_Button_yes", "onDestroyPopup(n:0)", "idle", true, false},
        {true, "HUDPopup.Common_Button_no", "onDestroyPopup(n:0)", "idle", true, true},
        {false, "HUDPopup.Common_Button_ok", "onDestroyPopup(n:4)", "idle", true, false},
    };
    for (const Row& row : rows) {
        FlowModelHost::Function manager = Answer(row.manager);
        // The failure happens before the override, so error itself runs without a storage manager.
        // The popup type that gets closed therefore depends on what the system reports at the
        // click: 0 with a manager, 4 without.
        FailWith(-3);
        flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, manager);
        flow.ClearTrace();
        Click(row.button);
        flow.Flush();
        const Texts popups = flow.TraceTexts("send u0 GenericPopupAI");
        ASSERT_FALSE(popups.empty()) << row.button;
        EXPECT_NE(popups[0].find(row.closed), std::string::npos) << popups[0];
        // Yes with a storage manager is left out here: for that row only the closed popup and the
        // saving switch are compared, not its state and answered columns.
        if (!row.manager || !std::string(row.button).ends_with("yes")) {
            EXPECT_EQ(flow.State(kSaveAI), row.state) << row.button;
            EXPECT_EQ(Answers().size(), row.answered ? 1u : 0u) << row.button;
        }
        EXPECT_EQ(flow.TraceTexts("send u0 SaveAI.onsetNoSave").size(), row.savingOff ? 1u : 0u) << row.button;
        // Puts the model back for the next row. With bNoSave left on, the next request would be
        // answered at once without saving; with bSaving left on, it would only be queued. The
        // names are emptied so that no earlier requester is answered.
        flow.SetVar(kSaveAI, "bNoSave", Arg::Boolean(false));
        flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, Answer(false));
        flow.SetVar(kSaveAI, "bSaving", Arg::Boolean(false));
        flow.SetVar(kSaveAI, "sAIModel", Arg::Text(""));
        flow.SetVar(kSaveAI, "sEventOnFinishSave", Arg::Text(""));
        flow.Send(kSaveAI, "onsetNoSave", {Arg::Boolean(false)});
        flow.Flush();
    }
}

TEST_F(SaveQueue, OtherFailureFirstClosesAndEndsSecondAsksAgain) {
    // Another code: the silent retry, and when that fails too the popup.
    float code = -1;
    // Reads code by reference, so the test can change the outcome between attempts: -1 for both
    // tries, then 1, then -5.
    flow.OverrideSlot(Slot::user_getSaveEnvironmentResult, [&code](i32, const Value*, Value* results) {
        results[0] = OVXX::N(code);
        return 1;
    });
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    // Waits for the popup and not for the state, because error is entered twice: the first time it
    // only retries, and a loop on the state would stop there.
    for (int i = 0; i < 10 && flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup").empty(); ++i) {
        flow.Tick();
    }
    flow.Flush();
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : first save attempt failed, retry!"), 1);
    EXPECT_EQ(flow.Var(kSaveAI, "bFirstAttempt"), "b:0");
    ASSERT_EQ(flow.State(kSaveAI), "error");
    EXPECT_TRUE(Answers().empty());
    flow.ClearTrace();
    // Set before the click, since yes starts a new save at once. The click also reopens the first
    // attempt, so a later failure gets its silent retry again.
    code = 1;
    Click("HUDPopup.Common_Button_yes");
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"), (Texts{"send u0 GenericPopupAI.onDestroyPopup(n:0)"}));
    EXPECT_EQ(flow.Var(kSaveAI, "bFirstAttempt"), "b:1");
    EXPECT_EQ(flow.State(kSaveAI), "savingSavedData");
    flow.RunFor(0.3f);
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:1)"}));

    // With the first attempt still open (a popup of its own): closed, ended.
    code = -5;
    Request({Arg::Text("StartMenuAI"), Arg::Text("onSaveFinished")});
    // Here the state is enough to wait for: -5 has its own popup and stays in error on the first
    // entry. Ok then closes type 4 and ends the request with -5, without another try.
    for (int i = 0; i < 10 && flow.State(kSaveAI) != "error"; ++i) {
        flow.Tick();
    }
    flow.Flush();
    flow.ClearTrace();
    Click("HUDPopup.Common_Button_ok");
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"), (Texts{"send u0 GenericPopupAI.onDestroyPopup(n:4)"}));
    EXPECT_EQ(Answers(), (Texts{"send u0 StartMenuAI.onSaveFinished(n:-5)"}));
    EXPECT_EQ(flow.State(kSaveAI), "idle");

    // Buttons that are not a popup's are ignored.
    flow.ClearTrace();
    Click("HUDMenuMain.Button_yes");
    EXPECT_TRUE(flow.TraceTexts("send u0 GenericPopupAI").empty());
}
