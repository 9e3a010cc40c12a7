// Bytes as a scene editing tool's settings file, read as given and with
// the version byte set to each of 0-9, by a tool on a scene of a few
// objects: the load must leave a valid current layer and layers that
// hold only the scene's objects; a file that loads is saved and loaded
// into a new tool, which must come back with the same layers and values.

#include <cstdint>
#include <memory>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/EditToolSettingsWriter.h"
#include "support/SceneEditHost.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

SceneEditHost& Host() {
    // Made on first use, so destroyed at exit before the kernel itself.
    static SceneEditHost host;
    static const bool filled = [] {
        Check(host.IsReady());
        host.AddObject(0, {0, 0, 0});
        host.AddObject(Object::kAttributeGroup, {1, 0, 0});
        host.AddObject(Object::kAttributeLight, {2, 0, 0});
        return true;
    }();
    (void)filled;
    return host;
}

std::unique_ptr<SceneEditTool> NewTool() {
    auto tool = std::make_unique<SceneEditTool>();
    tool->SetScene(&Host().GetScene());
    return tool;
}

using edit_tool_settings::Load;
using edit_tool_settings::Save;

void Run(const std::string& bytes) {
    std::unique_ptr<SceneEditTool> tool = NewTool();
    const i32 result = Load(*tool, bytes);
    Check(result == 0 || result == 1);
    Check(tool->GetLayerCount() >= 1 && tool->GetCurrentLayer() < tool->GetLayerCount());
    Scene& scene = Host().GetScene();
    for (u16 l = 0; l < tool->GetLayerCount(); ++l) {
        for (u32 i = 0; i < tool->GetLayerObjectCount(l); ++i) {
            const Object* object = tool->GetLayerObject(l, i);
            Check(object != nullptr && scene.GetObjectByID(object->GetID()) == object);
        }
    }
    if (result != 1) {
        return;
    }
    // Colours may move again on the second load (a near-white one is
    // lowered twice); everything else must come back.
    std::unique_ptr<SceneEditTool> again = NewTool();
    Check(Load(*again, Save(*tool)) == 1);
    Check(again->GetLayerCount() == tool->GetLayerCount() && again->GetCurrentLayer() == tool->GetCurrentLayer());
    Check(again->GetFlags() == tool->GetFlags() && again->GetGridCellCount() == tool->GetGridCellCount());
    Check(again->GetEditMode() == (tool->GetEditMode() == SceneEditTool::kEditModeFaces ? 0 : tool->GetEditMode()));
    for (u16 l = 0; l < tool->GetLayerCount(); ++l) {
        Check(again->GetLayerName(l).GetTextLength() == tool->GetLayerName(l).GetTextLength());
        Check(again->GetLayerObjectCount(l) == tool->GetLayerObjectCount(l));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Run(bytes);
    if (bytes.empty()) {
        return 0;
    }
    for (char version = 0; version <= 9; ++version) {
        bytes[0] = version;
        Run(bytes);
    }
    return 0;
}
