// A small compiled model written against the SDK, run through its tables.

#include <gtest/gtest.h>

#include "RecordingScriptAPI.h"
#include "SDK/OVXXSDK.h"

using Value = OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
namespace API = OVXX::API;

namespace {

class SampleHUDModel : public OVXX::AIModel {
public:
    // Makes four engine calls in a fixed order: getUserAt, getComponent, setComponentVisible and
    // log.message. getSessionBool goes through a plug-in slot instead, so it does not appear among
    // the recorded calls.
    int onInit(int, const Value*) {
        const Value user = API::application.getUserAt(N(0.f));
        const Value button = API::hud.getComponent(user, S("Menu.Play"));
        if (peltoSave::getSessionBool(N(0.f), S("bTutorialDone")).IsTrue()) {
            API::hud.setComponentVisible(button, B(false));
        }
        API::log.message(S("phase "), korvaGame::kGamePhaseRunning, S(" opacity "), N(0.5f));
        return 0;
    }
    int onEnter() { return 0; }
};

constexpr OVXX::HandlerDescriptor kHandlers[] = {
    {"onInit", &OVXX::Thunk<SampleHUDModel, &SampleHUDModel::onInit>},
    {"", nullptr},
};

i32 SessionFlag(i32, const Value*, Value* results) {
    results[0] = B(true);
    return 1;
}

}  // namespace

TEST(SampleModel, HandlerCallsTheEngineAndThePluginThroughTheSDK) {
    // One result per call: getUserAt yields the number 1, which onInit passes on as the user.
    RecordingScriptAPI api(1);
    // Cleared first so that only getSessionBool is bound, and kGamePhaseRunning is nil when it is
    // logged.
    OVXX::ClearPluginSlots();
    peltoSave::getSessionBoolFn = SessionFlag;

    OVXX::AIModel* model = OVXX::NewModel<SampleHUDModel>();
    ASSERT_NE(model, nullptr);
    // The thunk takes the model as a base pointer and calls onInit on the derived class; the 0 is
    // onInit's own return value.
    EXPECT_EQ(kHandlers[0].handler(model, 0, nullptr), 0);
    delete model;

    ASSERT_EQ(api.Calls().size(), 4u);
    EXPECT_EQ(api.Calls()[1].slot, ScriptAPI::Slot::hud_getComponent);
    EXPECT_EQ(api.Calls()[1].values[0].GetNumber(), 1.f);  // the first call's result
    EXPECT_EQ(api.Calls()[2].slot, ScriptAPI::Slot::hud_setComponentVisible);
    EXPECT_EQ(api.Calls()[3].slot, ScriptAPI::Slot::log_message);
    // A nil argument still counts, so all four are passed.
    EXPECT_EQ(api.Calls()[3].count, 4);
    EXPECT_EQ(api.Calls()[3].values[1].type, Value::kTypeNil);  // constant not bound
    OVXX::ClearPluginSlots();
}
