// Bytes as the in-game HUD's GUI atlas resource, loaded by HUDInGame on the
// flow host, then every element (depth first, bounded) applied to a test
// component with and without an image name. Nothing may crash or hang,
// and no UV value the HUD receives is other than a finite number. The
// atlas walk then runs over a small panel with the same document.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <string>

#include "ingame/HUDInGame.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"

namespace {

constexpr uint32_t kMaxDepth = 8;
constexpr uint32_t kMaxElements = 256;

void ApplyAll(HUDInGame& model, const OVXX::AIVariable& component, const OVXX::AIVariable& element, uint32_t depth,
              uint32_t* applied) {
    if (element.type == OVXX::AIVariable::kTypeNil || depth > kMaxDepth || *applied >= kMaxElements) {
        return;
    }
    ++*applied;
    model.applyGUIImage(component, element, (*applied & 1u) != 0 ? OVXX::S("AtlasFuzz") : OVXX::kNil);
    const OVXX::AIResults<2> offset = OVXX::hud.getComponentBackgroundImageUVOffset(component);
    const OVXX::AIResults<2> scale = OVXX::hud.getComponentBackgroundImageUVScale(component);
    FuzzCheck(std::isfinite(offset[0].ToNumber()) && std::isfinite(offset[1].ToNumber()) &&
              std::isfinite(scale[0].ToNumber()) && std::isfinite(scale[1].ToNumber()));
    const float count = OVXX::xml.getElementChildCount(element).ToNumber();
    for (float i = 0.0f; i < count && *applied < kMaxElements; i += 1.0f) {
        ApplyAll(model, component, OVXX::xml.getElementChildAt(element, OVXX::N(i)), depth + 1, applied);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    FlowModelHost flow;
    FuzzCheck(flow.AddHUDTemplate("AtlasFuzz", "component Image container\n"));
    FuzzCheck(flow.AddHUDTemplate("AtlasPanel",
                                  "component Container container\n"
                                  "component Btn_ContainerPct_A1P1On container\nparent Container\n"
                                  "component Group container\nparent Container\n"
                                  "component Armature_ProgressPct_SP2 progress\nparent Group\n"
                                  "component Container_Multiplier container\nparent Container\n"
                                  "component Icon_A1Selected container\nparent Container\n"));
    flow.AddXMLResource("GUIAtlasFuzz", std::string(reinterpret_cast<const char*>(data), size));
    flow.Attach("HUDInGame");
    flow.Tick();
    flow.RunAs("HUDInGame", [&] {
        HUDInGame model;
        const OVXX::AIVariable user = model.GetLinkedUser();
        OVXX::hud.newTemplateInstance(user, OVXX::S("AtlasFuzz"), OVXX::S("AtlasFuzz"));
        model.loadGUIData(OVXX::S("GUIAtlasFuzz"));
        uint32_t applied = 0;
        ApplyAll(model, OVXX::hud.getComponent(user, OVXX::S("AtlasFuzz.Image")),
                 OVXX::xml.getRootElement(model.GetVariable(OVXX::S("xGUIData"))), 0, &applied);
        OVXX::hud.newTemplateInstance(user, OVXX::S("AtlasPanel"), OVXX::S("Powers"));
        model.applyGUIAtlasToContainer(OVXX::S("Powers.Container"), OVXX::N(1.0f), OVXX::S(""), OVXX::S("AtlasFuzz"));
    });
    flow.Flush();
    return 0;
}
