// Bytes as a few calls of the object script functions on a small world:
// four objects, two running the probe model, handle results of earlier
// calls fed to later ones. No call may crash, return more than 32 results
// or write past its count; afterwards the hierarchy has no cycle and the
// native retains are the only references besides the objects' own and
// their parent links.

#include <cstdint>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "support/AIProbeModel.h"
#include "support/ScriptAPICallDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    static ObjectFactory& factory = *new ObjectFactory;
    ai_probe::Reset();

    std::vector<Object*> objects;
    for (u32 id = 1; id <= 4; ++id) {
        Object* o = factory.CreateObject(0, id);
        FuzzCheck(o != nullptr);
        objects.push_back(o);
    }
    FuzzCheck(host.Attach(objects[0], ai_probe::kName) != nullptr);
    FuzzCheck(host.Attach(objects[1], ai_probe::kName) != nullptr);

    {
        ScriptTestHost::Scope scope(host);
        std::vector<OVXX::AIVariable> handles;
        for (Object* o : objects) {
            handles.push_back(host.H(AIModelManager::kHandleObject, o));
        }
        ScriptAPICallDecoder decoder(data, size);
        decoder.SetObjects(handles);
        decoder.Run(host, "object");
    }
    host.RunFrames(1);

    for (Object* o : objects) {
        u32 steps = 0;
        for (const Object* up = o; (up->GetStateFlags() & Object::kStateHasParent) != 0; up = up->GetParent()) {
            FuzzCheck(++steps <= objects.size());
        }
    }
    for (Object* o : objects) {
        if (ObjectGroupAttributes* group = o->GetGroupAttributes()) {
            group->RemoveAllChildren(false);
        }
    }
    for (Object* o : objects) {
        FuzzCheck(o->GetReferenceCount() == 1 + static_cast<i32>(o->GetNativeRetainCount()));
        while (o->ReleaseNativeRetain()) {
        }
        host.GetQueue()->ForgetObject(o);
        o->Release();
    }
    host.GetLog().Clear();
    return 0;
}
