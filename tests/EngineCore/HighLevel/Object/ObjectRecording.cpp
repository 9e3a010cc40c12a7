/*
 * Swaps the makers that Object uses for its attributes and controllers, so that the calls they
 * receive can be checked as plain text. While an ObjectRecording exists, newly made attributes and
 * controllers are the recording types below, whose overrides append to the shared event list
 * through Record. A test can preset bounding-box answers per kind and then compare the events in
 * call order. The lists are static and shared by all recordings, so only one instance should live
 * at a time.
 */
#include "ObjectRecording.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"

std::vector<std::string> ObjectRecording::events;
std::map<u32, ObjectRecording::BoxAnswer> ObjectRecording::boxes;

namespace {

// Expects exactly one kind bit. A combination of bits, or the group's bit, falls through to "?".
const char* KindName(u32 kind) {
    switch (kind) {
    case Object::kAttributeCamera: return "camera";
    case Object::kAttributeLight: return "light";
    case Object::kAttributeSfx: return "sfx";
    case Object::kAttributeShape: return "shape";
    case Object::kAttributeSensor: return "sensor";
    case Object::kAttributePolygon: return "polygon";
    case Object::kAttributeCollider: return "collider";
    case Object::kAttributeRenderMap: return "rendermap";
    case Object::kAttributeProjector: return "projector";
    default: return "?";
    }
}

class RecordingAttributes : public ObjectAttributes {
public:
    explicit RecordingAttributes(u32 kind) : mKind(kind) {}
    // The body runs before the base destructor, so the owner and mKind can still be read for the
    // event.
    ~RecordingAttributes() override { Say("destroy"); }
    void OnAttach() override { Say("attach"); }
    void OnTransformChanged() override { Say("moved"); }
    void Reset() override { Say("reset"); }
    void Update(float) override { Say("update"); }
    void Activate() override { Say("activate"); }
    void Deactivate() override { Say("deactivate"); }
    // Without an entry for the kind, out stays untouched. With one, out is written even when the
    // preset answer is false, so a test can tell whether a caller wrongly uses the box of a
    // refused call.
    bool GetBoundingBox(Box& out) override {
        const auto it = ObjectRecording::boxes.find(mKind);
        if (it == ObjectRecording::boxes.end()) {
            return false;
        }
        out = it->second.box;
        return it->second.answer;
    }

private:
    void Say(const char* what) { ObjectRecording::Record(GetOwner(), std::string(KindName(mKind)) + " " + what); }
    u32 mKind;
};

ObjectAttributes* MakeRecording(u32 kind) {
    return MEM_NEW(kMemoryTagObjects, RecordingAttributes, kind);
}

struct RecAnim : AnimController {
    ~RecAnim() override { ObjectRecording::Record(GetOwner(), "anim destroy"); }
    void Update(float, Object*, bool) override { ObjectRecording::Record(GetOwner(), "anim update"); }
    bool Reset() override {
        ObjectRecording::Record(GetOwner(), "anim reset");
        return true;
    }
};
struct RecNav : NAVController {
    ~RecNav() override { ObjectRecording::Record(GetOwner(), "nav destroy"); }
    void Update(float) override { ObjectRecording::Record(GetOwner(), "nav update"); }
    void Reset() override { ObjectRecording::Record(GetOwner(), "nav reset"); }
};
// Update is not overridden here, so this type records no update event, unlike the other three
// controllers.
struct RecDyn : DYNController {
    ~RecDyn() override { ObjectRecording::Record(GetOwner(), "dyn destroy"); }
    void Reset() override { ObjectRecording::Record(GetOwner(), "dyn reset"); }
    void OnTransformChanged() override { ObjectRecording::Record(GetOwner(), "dyn moved"); }
};
struct RecSound : SoundController {
    ~RecSound() override { ObjectRecording::Record(GetOwner(), "sound destroy"); }
    void Update(float) override { ObjectRecording::Record(GetOwner(), "sound update"); }
    void StopAll() override { ObjectRecording::Record(GetOwner(), "sound stop"); }
    void OnTransformChanged() override { ObjectRecording::Record(GetOwner(), "sound moved"); }
};

}  // namespace

ObjectRecording::ObjectRecording() {
    events.clear();
    boxes.clear();
    for (u32 i = 0; i < Object::kAttributeKindCount; ++i) {
        // The group's slot in mPrevious stays null, so the destructor has to skip the same bit or
        // it would install a null maker.
        if ((1u << i) != Object::kAttributeGroup) {
            mPrevious[i] = Object::SetAttributeMaker(1u << i, MakeRecording);
        }
    }
    Object::ControllerMakers makers;
    makers.animation = []() -> AnimController* { return MEM_NEW(kMemoryTagAnimations, RecAnim); };
    makers.navigation = []() -> NAVController* { return MEM_NEW(kMemoryTagNavigation, RecNav); };
    makers.dynamics = []() -> DYNController* { return MEM_NEW(kMemoryTagDynamics, RecDyn); };
    makers.sound = []() -> SoundController* { return MEM_NEW(kMemoryTagSounds, RecSound); };
    Object::SetControllerMakers(makers);
}

ObjectRecording::~ObjectRecording() {
    for (u32 i = 0; i < Object::kAttributeKindCount; ++i) {
        if ((1u << i) != Object::kAttributeGroup) {
            Object::SetAttributeMaker(1u << i, mPrevious[i]);
        }
    }
    // Unlike the attribute makers, the previous controller makers were not saved; a
    // default-constructed set replaces whatever was installed before the recording.
    Object::SetControllerMakers({});
    events.clear();
    boxes.clear();
}
