// Bytes as a notification request, run through the notification popup on
// the flow host. The input's lines are the enabled type list, then pairs
// "key<TAB>value" for htParameters, and last the text. The request (of
// the first listed type), its layout, a click and its hide run with the
// flushes their events need. Nothing may crash or hang, and the record's
// parameter string gives the parameters back whole.
//
// Each input runs in a flow host of its own.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "menu/NotificationPopupAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

using Arg = FlowModelHost::Arg;

const char* const kTemplate =
    "component Container container\n"
    "component Generic container\nparent Container\n"
    "component NotificationTablet_Label_Text_Generic label\nparent Generic\n"
    "component Promos container\nparent Container\n"
    "component NotificationTablet_Label_Title_Promos label\nparent Promos\n"
    "component NotificationTablet_ContainerPct_IconItem_Promos container\nparent Promos\n"
    "component CommonTablet_Button_Ok_Promos button\nparent Promos\n"
    "action Show\ncommand <9><4,9>Container<1,3>255\n"
    "action Hide\n"
    "command <23><8,2>13<2,19>NotificationPopupAI<2,21>onPopupHasDisappeared\n"
    "action InstantHide\n"
    "command <23><8,2>13<2,19>NotificationPopupAI<2,21>onPopupHasDisappeared\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = Lines(std::string(reinterpret_cast<const char*>(data), size));
    const std::string& types = lines.front();
    const std::string& text = lines.back();
    NotificationPopupAI::Parameters parameters;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const size_t tab = lines[i].find('\t');
        parameters.emplace_back(lines[i].substr(0, tab), tab == std::string::npos ? "" : lines[i].substr(tab + 1));
    }
    FuzzCheck(NotificationPopupAI::DecodeParameters(NotificationPopupAI::EncodeParameters(parameters)) == parameters);

    FlowModelHost flow;
    flow.OverridePackage("peltoSave", "getSessionDictionary",
                         [](int32_t, const OVXX::AIVariable*, OVXX::AIVariable* results) {
                             results[0] = OVXX::N(1.0f);
                             return 1;
                         });
    flow.OverridePackage("peltoSave", "getSessionString",
                         [&](int32_t, const OVXX::AIVariable*, OVXX::AIVariable* results) {
                             results[0] = flow.Host().S(types);
                             return 1;
                         });
    FuzzCheck(flow.AddHUDTemplate("HUDNotificationTablet", kTemplate));
    flow.Attach("NotificationPopupAI");
    flow.Tick();
    flow.RunAs("NotificationPopupAI", [&] {
        NotificationPopupAI model;
        const OVXX::AIVariable table = model.GetVariable(OVXX::S("htParameters"));
        for (const auto& [key, value] : parameters) {
            OVXX::hashtable.add(table, flow.Host().S(key), flow.Host().S(value));
        }
    });
    const std::string type = types.substr(0, types.find(','));
    for (const bool withParameters : {true, false}) {
        flow.Send("NotificationPopupAI", "onShowNotification",
                  {Arg::Text(type), Arg::Text(text), Arg::Number(0.1f), Arg::Number(0.0f), Arg::Boolean(withParameters),
                   Arg::Boolean(false)});
    }
    flow.Flush();
    flow.Send("NotificationPopupAI", "onClickedButton", {Arg::Text("WaitPopup.CommonTablet_Button_Ok_Promos")});
    flow.Send("NotificationPopupAI", "onHideNotification", {Arg::Text(type), Arg::Text(text), Arg::Number(0.0f)});
    for (int i = 0; i < 12; ++i) {
        flow.Tick();
    }
    flow.Send("NotificationPopupAI", "onInstantHide");
    flow.Tick();
    return 0;
}
