// Bytes as a sequence of script-style calls on a small scene: scene
// names, objects, ids, tags, sky-box slots, raw float bits for the
// clamping setters and sensor casts. Nothing may crash, a refused name
// never makes a scene, and every clamped setting stays in its range.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/FuzzKernel.h"

namespace {

// Cursor over the input bytes. Reading past the end yields 0 instead of failing, so an operation
// cut short by the end of the input still completes with zero arguments.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Done() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // Four bytes, lowest first: 01 02 00 00 gives 0x0201, which is 513.
    uint32_t Word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return v;
    }
    // Copies the raw bits, so NaN, infinities and denormals can all come out; the bytes 00 00 80
    // 3F give 1.0.
    float Float() {
        const uint32_t bits = Word();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // A length byte (at most 24) and that many bytes.
    String Text() {
        // The remainder is 0 to 24, so the text fits the 25-byte buffer: a length byte of 30 reads
        // 5 characters. They may include zero bytes, which is why the length is passed along
        // explicitly.
        const uint32_t length = Byte() % 25;
        String s;
        char buffer[25];
        for (uint32_t i = 0; i < length; ++i) {
            buffer[i] = static_cast<char>(Byte());
        }
        // With length 0 the buffer was never written, so the string stays as default-constructed.
        if (length != 0) {
            s.SetBytes(length, buffer);
        }
        return s;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Ties a scene setter to the environment member it must write and to the inclusive range that
// member must hold afterwards. A row whose setter and member do not belong together would make
// case 7 check the wrong value.
struct Clamped {
    void (Scene::*set)(float);
    float SceneEnvironment::*member;
    float low;
    float high;
};

const Clamped kClamped[] = {
    {&Scene::SetBloomIntensity, &SceneEnvironment::BloomIntensity, 0, 3},
    {&Scene::SetBloomThreshold, &SceneEnvironment::BloomThreshold, 0, 1},
    {&Scene::SetBloomParameterA, &SceneEnvironment::BloomParameterA, 1, 3},
    {&Scene::SetColorGradingTransitionTime, &SceneEnvironment::ColorGradingTransitionTime, 0, 8},
    {&Scene::SetPostEffect9Factor, &SceneEnvironment::PostEffect9Factor, -1, 100},
    {&Scene::SetPostEffect14Factor, &SceneEnvironment::PostEffect14Factor, 0, 100},
    {&Scene::SetPostEffect6Intensity, &SceneEnvironment::PostEffect6Intensity, 0, 8},
    {&Scene::SetPostEffect6ParameterB, &SceneEnvironment::PostEffect6ParameterB, 8, 32},
    {&Scene::SetPostEffect6DistanceA, &SceneEnvironment::PostEffect6DistanceA, 0, 9999},
    {&Scene::SetPostEffect8ParameterB, &SceneEnvironment::PostEffect8ParameterB, 0, 4},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    // Created once and never destroyed, so it outlives each input. The pooled count checked at the
    // end therefore shows whether this input gave back all its objects.
    static ObjectFactory& objects = *new ObjectFactory;
    SceneFactory factory;
    Scene* scene = factory.GetScene(String("fuzz"));
    FuzzCheck(scene != nullptr);
    GFXTexture* texture = static_cast<GFXTexture*>(GFXTexture::Allocate());
    std::vector<Object*> made;
    std::vector<Scene*> scenes;
    Reader in(data, size);
    // The end of the input is tested only between steps; a step under way finishes on zeros. The
    // cap of 256 steps bounds the work of one input.
    for (int step = 0; step < 256 && !in.Done(); ++step) {
        // The remainder runs from 0 to 11, so the default branch is exactly value 11.
        switch (in.Byte() % 12) {
            case 0: {
                const String name = in.Text();
                const u32 before = factory.GetSceneCount();
                Scene* other = factory.GetScene(name);
                // Checked in one direction only: an unsafe name must return null and leave the
                // scene count alone, while a safe name may still be refused. An empty name is
                // exempt from the path test.
                const bool safe = name.IsEmpty() || IsSafeRelativePath(name.GetBuffer(), name.GetTextLength());
                FuzzCheck(safe || (other == nullptr && factory.GetSceneCount() == before));
                if (other != nullptr) {
                    // One entry for each successful call, even when a name repeats, because the
                    // cleanup releases once per entry.
                    scenes.push_back(other);
                }
                break;
            }
            case 1: {
                // The mask lets through only the group, sensor and light bits. The id is either 0
                // or a byte with the top bit set, such as 0x80000005 for 5.
                Object* o = objects.CreateObject(
                    in.Byte() & (Object::kAttributeGroup | Object::kAttributeSensor | Object::kAttributeLight),
                    in.Byte() & 1 ? 0x80000000u | in.Byte() : 0);
                if (o != nullptr) {
                    made.push_back(o);
                    scene->AddObject(o);
                }
                break;
            }
            case 2: {
                // Here the id is any 32-bit value, 0 and ids already in use included, and the
                // scene is asked to keep it. A null result is skipped.
                Object* o = objects.CreateObject(0, in.Word());
                if (o != nullptr) {
                    made.push_back(o);
                    scene->AddObjectKeepingID(o);
                }
                break;
            }
            case 3:
                // The emptiness test also guards the remainder against division by zero. The
                // object stays in the list after removal, so later steps can remove it again or
                // add it back.
                if (!made.empty()) {
                    scene->RemoveObject(made[in.Byte() % made.size()], in.Byte() & 1);
                }
                break;
            case 4: {
                const String tag = in.Text();
                scene->SetObjectTag(tag, in.Byte());
                break;
            }
            case 5:
                scene->RemoveTag(in.Text());
                break;
            case 6: {
                const u32 slot = in.Word();
                // The slot is a full 32-bit word, so most values are out of range. Slots 0 to 5
                // must be accepted with a null texture as well as a real one, and all others
                // refused.
                FuzzCheck(scene->SetSkyBoxTexture(slot, in.Byte() & 1 ? texture : nullptr) == (slot < 6));
                break;
            }
            case 7: {
                const Clamped& c = kClamped[in.Byte() % (sizeof kClamped / sizeof kClamped[0])];
                (scene->*c.set)(in.Float());
                const float v = scene->GetEnvironment().*c.member;
                // Both comparisons are false for NaN, so this also fails if a setter lets a NaN
                // through to the member.
                FuzzCheck(v >= c.low && v <= c.high);
                break;
            }
            case 8: {
                Segment s;
                s.start = {in.Float(), in.Float(), in.Float()};
                s.end = {in.Float(), in.Float(), in.Float()};
                Scene::SensorHit hit;
                // Read into a local first, so the lower bound comes from the earlier byte. Nothing
                // orders the two bounds: low may be above high.
                const uint8_t low = in.Byte();
                const bool any = scene->CastRaySensorsInRange(s, low, in.Byte(), hit);
                // The return value and the hit record must agree: a miss has to leave the object
                // null.
                FuzzCheck(any == (hit.object != nullptr));
                break;
            }
            case 9:
                if (!made.empty()) {
                    Object* o = made[in.Byte() % made.size()];
                    auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
                    if (sensors != nullptr) {
                        // Stays -1 if no sensor is added, and then the setters below are skipped.
                        i32 index = -1;
                        sensors->AddSensor(index);
                        if (index >= 0) {
                            const u32 at = static_cast<u32>(index);
                            // Gives shape type 1 or 2, never 0.
                            sensors->SetSensorShapeType(at, 1 + in.Byte() % 2);
                            sensors->SetSensorSphere(at, Sphere{{in.Float(), in.Float(), in.Float()}, in.Float()});
                            sensors->SetSensorID(at, in.Byte());
                        }
                    }
                }
                break;
            case 10:
                if (made.size() >= 2) {
                    // Both picks come from the same list, so an object may be offered as its own
                    // child, or a parent as the child of its descendant.
                    Object* parent = made[in.Byte() % made.size()];
                    Object* child = made[in.Byte() % made.size()];
                    if (parent->GetGroupAttributes() != nullptr) {
                        parent->GetGroupAttributes()->AddChild(child, true, -1);
                    }
                }
                break;
            default: {
                const uint8_t choice = in.Byte() % 3;
                if (choice == 0) {
                    scene->RemoveAllObjects();
                } else if (choice == 1) {
                    // The list still holds its own reference to each object, so the pointers in it
                    // stay usable after the scene drops them.
                    scene->Reset();
                } else if (!made.empty()) {
                    // Into another scene (or back into this one).
                    Scene* target = scenes.empty() ? scene : scenes[in.Byte() % scenes.size()];
                    target->AddObject(made[in.Byte() % made.size()]);
                }
                break;
            }
        }
    }
    // Scenes go before the objects, while the list still keeps those alive. Each GetScene that
    // returned a scene is matched by one Release, which is what lets the scene count reach 0
    // below.
    scene->Release();
    for (Scene* other : scenes) {
        other->Release();
    }
    // Parents first: a parent's release gives back its children's links.
    for (Object* o : made) {
        if (o->GetGroupAttributes() != nullptr) {
            o->GetGroupAttributes()->RemoveAllChildren(true);
        }
    }
    // A second loop, because a child can come before its parent in the list; all links must be
    // undone before the first object is released.
    for (Object* o : made) {
        o->Release();
    }
    FuzzCheck(factory.GetSceneCount() == 0);
    // Only the reference from Allocate may remain, so the released scenes must have let go of
    // every sky-box slot. Checked before the last Release, while the texture can still be read.
    FuzzCheck(texture->GetRefCount() == 1);
    texture->Release();
    FuzzCheck(objects.GetPooledCount() == 0);
    return 0;
}
