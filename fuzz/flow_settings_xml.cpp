// Bytes as one of MainAI's start-up documents, chosen by the first byte
// (0 the default session settings, 1 the version file, 2 the graphic
// configuration list, 3 the continue settings; the others are fixed), then
// MainAI starts on the flow host: onInit reads them all, the first state is
// entered, and a reconstruction tag is looked up. A first byte of 4 makes
// them the default stored settings StartMenuAI creates before the first
// save, read twice (the second run finds the entries stored). Nothing may
// crash or hang, whatever the documents hold.
//
// Each input runs in a flow host of its own: a game start to a game stop.

#include <cstdint>
#include <string>

#include "flow/MainAI.h"
#include "flow/StartMenuAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

constexpr const char* kSessionFile = "DefaultSessionUserSettingsKVRX_Low";
constexpr const char* kVersionFile = "VersionUserSettingsDovovoviruPremium";
constexpr const char* kGraphicList = "FuzzGraphicConfigs";
constexpr const char* kContinueSettings = "FuzzContinueSettings";
constexpr const char* kStoredSettings = "FuzzDefaultStoredSettings";

const std::string kSession =
    "<Settings><Dictionary Name=\"RunningVariables\"><Entry Name=\"bTabletMode\" Type=\"Bool\">true</Entry>"
    "</Dictionary></Settings>";
const std::string kVersion = std::string(
                                 "<Settings><Dictionary Name=\"Version\">"
                                 "<Entry Name=\"sGameType\" Type=\"String\">Tablet</Entry>"
                                 "<Entry Name=\"sGraphicConfigList\" Type=\"String\">") +
                             kGraphicList + "</Entry><Entry Name=\"sFreemiumGameplayItemsXMLName\" Type=\"String\">" +
                             kContinueSettings + "</Entry></Dictionary></Settings>";
const std::string kGraphics = "<List><Config Name=\"Low\" ConfigFile=\"ConfigLow\"/></List>";
const std::string kContinues =
    "<Items><Consumables><ContinueSettings NbMaxUseInOneSession=\"2\"><Tower Name=\"Default\">"
    "<Use NumUse=\"1\" ReconstructionTag=\"D1\"/></Tower></ContinueSettings></Consumables></Items>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned which = data[0] % 5u;
    FlowModelHost flow;
    if (which == 4) {
        flow.AddXMLResource(kStoredSettings, input);
        flow.Attach("StartMenuAI");
        flow.Tick();
        flow.RunAs("StartMenuAI", [] {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("Version")),
                                        OVXX::S("sDefaultStoredUserSettings"), OVXX::S(kStoredSettings));
            StartMenuAI model;
            model.loadDefaultStoredUserSettings();
            model.loadDefaultStoredUserSettings();
        });
        return 0;
    }
    flow.AddXMLResource(kSessionFile, which == 0 ? input : kSession);
    flow.AddXMLResource(kVersionFile, which == 1 ? input : kVersion);
    flow.AddXMLResource(kGraphicList, which == 2 ? input : kGraphics);
    flow.AddXMLResource(kContinueSettings, which == 3 ? input : kContinues);
    // The names configuration is the resource-name package's own reader.
    flow.OverridePackage("peltoResource", "loadXMLConfigs",
                         [](int32_t, const OVXX::AIVariable*, OVXX::AIVariable*) { return 0; });
    flow.Attach("MainAI");
    flow.Tick();
    flow.Tick();
    FuzzCheck(!flow.State("MainAI").empty());
    flow.SetVar("MainAI", "nNbUseOfContinue", FlowModelHost::Arg::Number(2));
    flow.RunAs("MainAI", [] {
        MainAI model;
        const OVXX::AIVariable tag = model.getContinueReconstructionTag(OVXX::S("RT_L01_Tower"));
        FuzzCheck(tag.type == OVXX::AIVariable::kTypeNil || tag.type == OVXX::AIVariable::kTypeString);
    });
    return 0;
}
