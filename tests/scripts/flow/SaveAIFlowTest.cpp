// The save model on the flow host: its declaration, the preparation of the
// user environment, the debug console's forced errors, the failure table
// of error, the return from the storage manager and the saving switch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/SaveAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The model sends this message to itself, so bNoSave changes only once the message is delivered; a
// test flushes again before it reads the variable.
constexpr const char* kOff = "send u0 SaveAI.onsetNoSave(b:1)";

// Builds the trace line of a popup request, to be compared as a whole. Popup(4,
// "popup_user_warning_nospace_xbox") gives "send u0 GenericPopupAI.onCreatePopup(n:4,
// s:popup_user_warning_nospace_xbox, n:0, n:0, s:SaveAI)".
std::string Popup(int type, const std::string& key) {
    return "send u0 GenericPopupAI.onCreatePopup(n:" + std::to_string(type) + ", s:" + key + ", n:0, n:0, s:SaveAI)";
}

// GoogleTest builds this fixture anew for each test, so overrides, variables and trace never carry
// over between tests. Within one test they do, which is why loops put back what they changed.
class SaveAIFlow : public ::testing::Test {
protected:
    SaveAIFlow() {
        flow.Attach(kSaveAI);
        flow.Tick();
        flow.ClearTrace();
    }

    // Requests the state and flushes: its onEnter runs, and whatever state
    // change that requests follows in the same flush.
    void Go(const char* state, GamePlayer* user = nullptr) {
        flow.RunAs(
            kSaveAI,
            [&] {
                SaveAI model;
                model.SendStateChange(S(state));
            },
            user);
        flow.Flush();
    }
    // Use this only for a state that stays put after its onEnter; where onEnter moves on at once,
    // as error does on a silent retry, call Go and check the state afterwards. A failed ASSERT
    // here leaves this helper, not the calling test.
    void Enter(const char* state, GamePlayer* user = nullptr) {
        Go(state, user);
        ASSERT_EQ(flow.State(kSaveAI, user), state);
    }
    // Enters error with that result; the retry is still open when first.
    void Fail(float result, bool first = false) {
        // Both variables are set before the state is requested, because the onEnter of error
        // decides on them: the result picks the row, the flag picks between silent retry and
        // popup.
        flow.SetVar(kSaveAI, "nSavingResult", Arg::Number(result));
        flow.SetVar(kSaveAI, "bFirstAttempt", Arg::Boolean(first));
        Go("error");
    }
    // Log lines from the last Mark on that hold the text.
    int Logged(const std::string& text) {
        // Counts lines, not occurrences, and matches any part of a line: a search ending in
        // "kResultError" also finds a line with "kResultErrorCorrupt". Until Mark is called
        // logStart is 0 and the whole log counts.
        const std::vector<std::string> lines = flow.Host().LogTexts();
        int count = 0;
        for (size_t i = logStart; i < lines.size(); ++i) {
            count += lines[i].find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Moves the starting point and erases nothing. Log and trace are reset separately, so a test
    // that needs both fresh calls Mark and ClearTrace.
    void Mark() { logStart = flow.Host().LogTexts().size(); }
    Texts Sends() { return flow.TraceTexts("send "); }

    FlowModelHost flow;
    size_t logStart = 0;
};

}  // namespace

TEST(SaveAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<SaveAI>({5, 6, 10});
}

// The whole trace is compared, so the order is part of the check: name, title, description,
// synchronize, and only then the status, which is read on the tick after the state was entered.
TEST_F(SaveAIFlow, SavingSavedDataNamesTheEnvironmentAndSynchronisesBeforeTheStatusCheck) {
    for (const float os : {23.0f, 13.0f}) {
        // Captures os by value because the override stays installed after this turn of the loop,
        // when the loop variable no longer exists.
        flow.OverridePackage("korvaGame", "getOSType", [os](i32, const Value*, Value* results) {
            results[0] = OVXX::N(os);
            return 1;
        });
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            // A missing or non-string argument becomes an empty key, so a wrong call shows up as
            // "text " in the trace instead of reading an argument that isn't there.
            const std::string key = count > 0 && a[0].type == Value::kTypeString ? a[0].ToString() : "";
            // The joined string is a temporary that ends with this statement, hence the pooled
            // copy for the value. The "text " prefix proves that the description went through the
            // localisation call and was not passed as a raw key.
            r[0] = Value::MakeString(Value::StringPoolCopy(("text " + key).c_str()));
            return 1;
        });
        flow.TraceSlots({Slot::user_setEnvironmentName, Slot::user_setEnvironmentTitle,
                         Slot::user_setEnvironmentDescription, Slot::user_getEnvironmentStatus});
        flow.TracePackage("peltoSave", "synchronize");
        flow.ClearTrace();
        Enter("idle");
        // Clears again after idle, so that the trace holds nothing but the entry into
        // savingSavedData. On the second turn the model comes from savingEnvironement and has to
        // leave it first.
        flow.ClearTrace();
        Enter("savingSavedData");
        flow.Tick();
        // OS type 13 selects the ps3 key and 23 the xbox key, so the first turn expects "s:text
        // lbl_save_description_xbox".
        const std::string description = os == 13.0f ? "lbl_save_description_ps3" : "lbl_save_description_xbox";
        EXPECT_EQ(flow.TraceTexts(), (Texts{"call user.setEnvironmentName(u0, s:KorvaData)",
                                            "call user.setEnvironmentTitle(u0, s:Korva Siege)",
                                            "call user.setEnvironmentDescription(u0, s:text " + description + ")",
                                            "pkg peltoSave.synchronize()", "call user.getEnvironmentStatus(u0)"}))
            << os;
        EXPECT_EQ(flow.Var(kSaveAI, "nSavingResult"), "n:0");
        // The tick reads the status and requests the next state; the flush carries the change out.
        flow.Flush();
        EXPECT_EQ(flow.State(kSaveAI), "savingEnvironement") << os;
    }
}

TEST_F(SaveAIFlow, SavingSavedDataWaitsWhileTheEnvironmentIsBusy) {
    float status = 3;
    // Captures status by reference, so each poll sees the value the test set last.
    flow.OverrideSlot(Slot::user_getEnvironmentStatus, [&status](i32, const Value*, Value* results) {
        results[0] = OVXX::N(status);
        return 1;
    });
    Enter("savingSavedData");
    // Two ticks for each value: a change wrongly requested on the first would have been carried
    // out by the second.
    for (const float busy : {3.0f, 2.0f, 1.0f}) {
        status = busy;
        flow.Tick();
        flow.Tick();
        EXPECT_EQ(flow.State(kSaveAI), "savingSavedData") << busy;
    }
    status = 0;
    flow.Tick();
    flow.Flush();
    EXPECT_EQ(flow.State(kSaveAI), "savingEnvironement");
}

TEST_F(SaveAIFlow, DebugConsoleForcesASaveErrorUnlessMinusOneOrNil) {
    Enter("savingSavedData");
    EXPECT_EQ(Logged("Forcing Save error"), 0);

    // A user without the debug console reads nil.
    GamePlayer* other = flow.AddUser(1);
    ASSERT_NE(flow.Attach(kSaveAI, other), nullptr);
    Enter("savingSavedData", other);
    EXPECT_EQ(Logged("Forcing Save error"), 0);

    ASSERT_TRUE(flow.SetVar("DebugConsoleAI", "nSavingError", Arg::Number(4)));
    // The model is still in savingSavedData from the first part; passing through idle makes the
    // next request a real entry, which reads the console again.
    Enter("idle");
    // Go rather than Enter, since the forced value sends the model on to error within the same
    // flush and savingSavedData is not the state left standing.
    Go("savingSavedData");
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Forcing Save error : 4"), 1);
    EXPECT_EQ(flow.Var(kSaveAI, "nSavingResult"), "n:4");
    EXPECT_EQ(flow.State(kSaveAI), "error");
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : Saving result = unknown constant : 4"), 1);
}

// Runs every result with the retry still open on the host's default setup. Later tests change the
// signed-in player, the storage manager or the OS type and get other outcomes for -2, -3 and -4.
TEST_F(SaveAIFlow, ErrorTableGivesEachResultItsPopupOrNextState) {
    struct Row {
        float result;
        const char* name;
        const char* warning;  // "" for none
        int popupType;        // -1 for no popup
        const char* key;
        const char* next;  // state after the next flush
        // True when the row also expects kOff, sent after the popup; here that is 2, -2, -3 and
        // -4.
        bool off;
    };
    const char* other = "[SAVING SAVED GAME] : should not be here.";
    const Row rows[] = {
        {0, "kResultNone", other, -1, "", "savingSavedData", false},
        {1, "kResultSuccess", other, -1, "", "savingSavedData", false},
        {2, "kResultSuccessNotOwner", other, 4, "popup_user_warning_not_owner_save", "error", true},
        {-1, "kResultError", "[SAVING SAVED GAME] : Unknown Error ( Default case ).", -1, "", "savingSavedData", false},
        {-2, "kResultErrorNotSignedIn", "", 4, "popup_user_warning_not_signed_in_save", "error", true},
        {-3, "kResultErrorNoStorageDevice", "", 4, "popup_user_warning_nostorage_xbox", "error", true},
        {-4, "kResultErrorNotEnoughSpace", "", 4, "popup_user_warning_nospace_xbox", "error", true},
        {-5, "kResultErrorAccessDenied", "", 4, "popup_user_warning_norights_save", "error", false},
        {-6, "kResultErrorCorrupt", other, -1, "", "savingSavedData", false},
        {-7, "kResultErrorNotFound", other, -1, "", "savingSavedData", false},
        {-8, "kResultErrorAlreadyExists", "", 0, "popup_user_warning_existingsave", "error", false},
        {9, "unknown constant : 9", "[SAVING SAVED GAME] : Unknown Constant.", -1, "", "savingSavedData", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row may have ended in error, so each row starts from idle and enters error
        // afresh.
        Enter("idle");
        Mark();
        flow.ClearTrace();
        Fail(row.result, true);
        EXPECT_EQ(Logged(std::string("[SAVING SAVED GAME] : Saving result = ") + row.name), 1);
        // An empty text is found in every line, so a row without a warning has to skip the count.
        if (*row.warning != '\0') {
            EXPECT_EQ(Logged(row.warning), 1);
        }
        Texts sends;
        if (row.popupType >= 0) {
            sends.push_back(Popup(row.popupType, row.key));
        }
        if (row.off) {
            sends.push_back(kOff);
        }
        EXPECT_EQ(Sends(), sends);
        // A row that moves on to savingSavedData is one that retried: it logs the retry once and
        // uses up bFirstAttempt. The others leave the flag set.
        const bool retry = std::string(row.next) == "savingSavedData";
        EXPECT_EQ(Logged("first save attempt failed, retry!"), retry ? 1 : 0);
        EXPECT_EQ(flow.Var(kSaveAI, "bFirstAttempt"), retry ? "b:0" : "b:1");
        EXPECT_EQ(flow.State(kSaveAI), row.next);
        flow.Flush();
        EXPECT_EQ(flow.Var(kSaveAI, "bNoSave"), row.off ? "b:1" : "b:0");
        // bNoSave outlasts the row, so saving is switched on again before the next one expects
        // b:0.
        flow.Send(kSaveAI, "onsetNoSave", {Arg::Boolean(false)});
        flow.Flush();
    }
}

TEST_F(SaveAIFlow, UnexpectedResultRetriesOnceSilentlyThenShowsThePopup) {
    Fail(-1, true);
    EXPECT_EQ(flow.State(kSaveAI), "savingSavedData");
    EXPECT_TRUE(Sends().empty());
    // Fail has already spent the first attempt, so this second entry into error must show the
    // popup. The retry line still counts 1, which rules out another retry.
    Enter("error");
    EXPECT_EQ(Logged("first save attempt failed, retry!"), 1);
    EXPECT_EQ(Sends(), (Texts{Popup(0, "popup_user_warning_unknownerror_save")}));
    flow.Flush();
    EXPECT_EQ(flow.State(kSaveAI), "error");
}

// The table's row for -2 warns and turns saving off; with a signed-in player the same result sends
// nothing and goes to the storage state.
TEST_F(SaveAIFlow, NotSignedInWithASignedInPlayerReopensTheStorage) {
    flow.OverridePackage("peltoUser", "isUserSignedIn", Answer(true));
    // With a storage manager the storage state waits for the platform.
    flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, Answer(true));
    Fail(-2);
    EXPECT_TRUE(Sends().empty());
    EXPECT_EQ(flow.State(kSaveAI), "openingPersistantStorage");
}

TEST_F(SaveAIFlow, NoStorageDeviceWithAStorageManagerReopensOnceThenWarns) {
    flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, Answer(true));
    // The flag suppresses one warning only: the first -3 clears it and reopens the storage, the
    // second -3 finds it cleared and shows the popup.
    flow.SetVar(kSaveAI, "bDisableStorageDeviceWarning", Arg::Boolean(true));
    Fail(-3);
    EXPECT_TRUE(Sends().empty());
    EXPECT_EQ(flow.Var(kSaveAI, "bDisableStorageDeviceWarning"), "b:0");
    EXPECT_EQ(flow.State(kSaveAI), "openingPersistantStorage");

    Fail(-3);
    EXPECT_EQ(Sends(), (Texts{Popup(0, "popup_user_warning_nostorageanymore")}));

    flow.ClearTrace();
    // With the prompt flag set the same result picks the "nostoragechosen" text, and the flag is
    // cleared by that popup.
    flow.SetVar(kSaveAI, "bHasAlreadyPromptedForStorageDevice", Arg::Boolean(true));
    Enter("idle");
    Fail(-3);
    EXPECT_EQ(Sends(), (Texts{Popup(0, "popup_user_warning_nostoragechosen_xbox")}));
    EXPECT_EQ(flow.Var(kSaveAI, "bHasAlreadyPromptedForStorageDevice"), "b:0");
}

TEST_F(SaveAIFlow, NotEnoughSpaceOnOSType13AsksWithoutSwitchingSavingOff) {
    flow.SetOSType(13);
    Fail(-4);
    // Comparing all sends also proves that kOff is absent, unlike the table's row for -4, which
    // has popup type 4 and turns saving off.
    EXPECT_EQ(Sends(), (Texts{Popup(0, "popup_user_warning_noSpace_ps3")}));
}

TEST_F(SaveAIFlow, ApplicationResumedActsOnlyWhileTheStorageManagerIsOpen) {
    flow.Send(kSaveAI, "onApplicationHasResumed");
    flow.Flush();
    EXPECT_EQ(flow.State(kSaveAI), "idle");
    EXPECT_EQ(Logged("quit storage manager"), 0);

    flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, Answer(true));
    Enter("openingPersistantStorage");
    flow.Send(kSaveAI, "onApplicationHasResumed");
    // The first flush delivers the message; the second leaves room for the state changes that
    // follow from it.
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(flow.State(kSaveAI), "savingEnvironement");
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : quit storage manager and retry to save data."), 1);

    // The system still has a storage manager but the application has no storage, so resuming sets
    // the result to -3 and goes to error instead of saving again.
    flow.OverrideSlot(Slot::application_isPersistentStorageAvailable, Answer(false));
    flow.OverrideSlot(Slot::system_isPersistentStorageAvailable, Answer(true));
    Enter("openingPersistantStorage");
    flow.ClearTrace();
    flow.Send(kSaveAI, "onApplicationHasResumed");
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(flow.State(kSaveAI), "error");
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : quit storage manager and has not selected a storage."), 1);
    EXPECT_EQ(flow.Var(kSaveAI, "nSavingResult"), "n:-3");
    // The prompt flag chose the popup, then was cleared.
    EXPECT_EQ(Sends(), (Texts{Popup(0, "popup_user_warning_nostoragechosen_xbox")}));
}

TEST_F(SaveAIFlow, SetNoSaveSwitchesTheFrameworkAndLogs) {
    flow.TracePackage("peltoSave", "setNoSave");
    flow.Send(kSaveAI, "onsetNoSave", {Arg::Boolean(true)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kSaveAI, "bNoSave"), "b:1");
    flow.Send(kSaveAI, "onsetNoSave", {Arg::Boolean(false)});
    flow.Send(kSaveAI, "onDisableStorageDeviceWarning", {Arg::Boolean(true)});
    // onInit must leave the warning flag as it was set just before, and must not add a third
    // setNoSave call to the trace.
    flow.Send(kSaveAI, "onInit");
    flow.Flush();
    EXPECT_EQ(flow.Var(kSaveAI, "bNoSave"), "b:0");
    EXPECT_EQ(flow.Var(kSaveAI, "bDisableStorageDeviceWarning"), "b:1");
    EXPECT_EQ(flow.TraceTexts("pkg "), (Texts{"pkg peltoSave.setNoSave(b:1)", "pkg peltoSave.setNoSave(b:0)"}));
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : disable save!!"), 1);
    EXPECT_EQ(Logged("[SAVING SAVED GAME] : enable save!!"), 1);
}
