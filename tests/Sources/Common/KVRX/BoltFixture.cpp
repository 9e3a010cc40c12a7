/*
 * Sets up a small engine world for bolt tests, feeds bolts their script arguments and reads back
 * the geometry they build. The constructor installs the plug-in, makes the two objects, opens the
 * handle scope and then fixes the variables, random numbers and clock, so that runs repeat.
 * Argument builders place values at the positions a bolt reads them from, and starts, updates and
 * new targets get an index put in front. The readers walk from the line renderer's shape to its
 * mesh, subset and buffers, and give an empty, null or false answer when a link is absent.
 */
#include "Sources/Common/KVRX/BoltFixture.h"

#include <cstring>

#include "Common/KVRX/KorvaPlugin.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "Sources/support/StandInModels.h"

using ScriptAPI::Slot;

float MidpointRandom::Draw(void* context, float low, float high) {
    auto* self = static_cast<MidpointRandom*>(context);
    // The fractions serve only a range from 0 to just under 1; another range gets its midpoint, so
    // 1 to 3 gives 2. With {0.25, 0.5} the draws run 0.25, 0.5, 0.25. The check for an empty list
    // also keeps the modulo from dividing by zero.
    if (self != nullptr && !self->fractions.empty() && low == 0.0f && high > 0.99f && high < 1.0f) {
        const float value = self->fractions[self->next];
        self->next = (self->next + 1) % self->fractions.size();
        return value;
    }
    return (low + high) / 2.0f;
}

BoltFixture::BoltFixture() {
    stand_in::Reset();
    EXPECT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    lineRenderer = host.AddObject(7);
    camera = host.AddObject(8);
    EXPECT_NE(host.Attach(lineRenderer, stand_in::kLineRenderer), nullptr);
    // Has to be open before the SetVariable calls, since they already make handles.
    scope = std::make_unique<ScriptTestHost::Scope>(host);
    SetVariable("nBranchingSegmentLengthMin", 1.0f);
    SetVariable("nBranchingSegmentLengthMax", 3.0f);
    SetVariable("nBranchingAngleFromVerticalMin", 20.0f);
    SetVariable("nBranchingAngleFromVerticalMax", 40.0f);
    SetVariable("nBranchingStartIndexMin", 2.0f);
    SetVariable("nBranchingStartIndexMax", 6.0f);
    SetVariable("nImageRatio", 0.25f);
    engine.ScriptRandom({0.0f});
    // A step of 1/64 s is exact in binary, so adding up frame times brings no rounding drift.
    engine.SetFrameClock(0.0f, 1.0f / 64.0f);
}

BoltFixture::~BoltFixture() {
    // The scope was made from the engine's host, so it is closed while the engine still exists.
    scope.reset();
}

BoltFixture::Value BoltFixture::Handle(Object* object) {
    return engine.Host().H(AIModelManager::kHandleObject, object);
}

std::vector<BoltFixture::Value> BoltFixture::Settings(const std::map<int, Value>& settings) {
    std::vector<Value> arguments{LineRenderer()};
    for (const auto& [position, value] : settings) {
        // The position is the index in the list: a lone setting at 3 makes four entries, with nil
        // at 1 and 2. Taking the larger size keeps the list from shrinking and cutting off entries
        // already placed. Positions must not be negative.
        arguments.resize(std::max<size_t>(arguments.size(), static_cast<size_t>(position) + 1), Value::MakeNil());
        arguments[static_cast<size_t>(position)] = value;
    }
    return arguments;
}

std::vector<BoltFixture::Value> BoltFixture::AllSettings(const std::map<int, Value>& settings) {
    // Position i reads entry i - 1, because position 0 is the line renderer. The table needs an
    // entry for each position up to kArgEmissiveBlue, including the two material names, whose
    // numbers are not used.
    static constexpr float kDefaults[] = {50,  0.5f, 4,    2,    0.2f, 4, 4, 7, 30, 10,   10,  0.07f, 0.1f, 0.1f, 0.2f, 2,
                                          4,   4,    4,    0,    0,    1, 3, 0.1f, 0.2f, 4, 700, 0.3f,  0,    0,    0};
    std::map<int, Value> all;
    for (int i = 1; i <= PowerBolt::kArgEmissiveBlue; ++i) {
        const bool material = i == PowerBolt::kArgMaterialBoltsName || i == PowerBolt::kArgMaterialBranchingName;
        all[i] = material ? S("") : N(kDefaults[i - 1]);
    }
    for (const auto& [position, value] : settings) {
        all[position] = value;
    }
    return Settings(all);
}

std::vector<BoltFixture::Value> BoltFixture::Call(std::vector<Value> arguments) {
    arguments.insert(arguments.begin(), N(0.0f));
    return arguments;
}

void BoltFixture::Run(PowerBolt& bolt, void (PowerBolt::*operation)(i32, const Value*)) {
    // The bolt gets a bare pointer and a count, so the list is kept in a local for the length of
    // the call. The count is 3: index, line renderer, camera.
    const std::vector<Value> arguments = Call({LineRenderer(), Camera()});
    (bolt.*operation)(static_cast<i32>(arguments.size()), arguments.data());
}

void BoltFixture::AddTarget(PowerBolt& bolt, float x, float y, float z) {
    const std::vector<Value> arguments = Call({N(x), N(y), N(z)});
    bolt.AddNewTarget(static_cast<i32>(arguments.size()), arguments.data());
}

void BoltFixture::SetVariable(const char* name, float value) {
    const auto r = engine.Host().Call(Slot::object_setAIVariable,
                                      {LineRenderer(), S(stand_in::kLineRenderer), S(name), N(value)});
    EXPECT_TRUE(r.results[0].IsTrue()) << name;
}

void BoltFixture::Place(Object* object, float x, float y, float z, float yaw) {
    const Value h = Handle(object);
    engine.Host().Call(Slot::object_setTranslation, {h, N(x), N(y), N(z), N(0.0f)}, true);
    engine.Host().Call(Slot::object_setRotation, {h, N(0.0f), N(yaw), N(0.0f), N(0.0f)}, true);
}

GFXMesh* BoltFixture::Mesh() const {
    const auto* shape = static_cast<const ObjectShapeAttributes*>(lineRenderer->GetAttributes(Object::kAttributeShape));
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    return instance != nullptr ? instance->GetMesh() : nullptr;
}

u32 BoltFixture::SubsetCount() const {
    const GFXMesh* mesh = Mesh();
    return mesh != nullptr ? mesh->GetSubsetCount() : 0;
}

std::vector<BoltFixture::Vertex> BoltFixture::Vertices(u32 subset) const {
    std::vector<Vertex> vertices;
    const GFXMesh* mesh = Mesh();
    GFXMeshSubset* s = mesh != nullptr ? mesh->GetSubset(subset) : nullptr;
    GFXVertexBuffer* buffer = s != nullptr ? s->GetVertexBuffer() : nullptr;
    // An empty result can mean no mesh, no such subset, no vertex buffer or a refused lock. Every
    // path after a successful lock has to reach Unlock.
    if (buffer == nullptr || !buffer->Lock(GFXVertexBuffer::kLockRead, 0, 0)) {
        return vertices;
    }
    const GFXVertexFormat& layout = buffer->GetLayout();
    for (u32 i = 0; i < buffer->GetCount(); ++i) {
        // Offsets come from the buffer's own layout and stride, so its vertices may be larger than
        // Vertex or ordered differently. With a stride of 32, vertex 2 starts at byte 64.
        const u8* at = buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride();
        Vertex v{};
        std::memcpy(v.position, at + layout.position, sizeof v.position);
        std::memcpy(v.normal, at + layout.normal, sizeof v.normal);
        std::memcpy(v.uv, at + layout.texCoord0, sizeof v.uv);
        vertices.push_back(v);
    }
    buffer->Unlock();
    return vertices;
}

std::vector<u32> BoltFixture::Indices(u32 subset) const {
    std::vector<u32> indices;
    const GFXMesh* mesh = Mesh();
    const GFXMeshSubset* s = mesh != nullptr ? mesh->GetSubset(subset) : nullptr;
    const GFXIndexBuffer* buffer = s != nullptr ? s->GetIndexBuffer() : nullptr;
    for (u32 i = 0; buffer != nullptr && i < buffer->GetCount(); ++i) {
        indices.push_back(buffer->GetIndex(i));
    }
    return indices;
}

bool BoltFixture::HasBuffers(u32 subset) const {
    const GFXMesh* mesh = Mesh();
    const GFXMeshSubset* s = mesh != nullptr ? mesh->GetSubset(subset) : nullptr;
    // One buffer is enough here, so a half-released subset still counts, whereas BuffersAreDynamic
    // asks for both.
    return s != nullptr && (s->GetVertexBuffer() != nullptr || s->GetIndexBuffer() != nullptr);
}

bool BoltFixture::BuffersAreDynamic(u32 subset) const {
    const GFXMesh* mesh = Mesh();
    const GFXMeshSubset* s = mesh != nullptr ? mesh->GetSubset(subset) : nullptr;
    return s != nullptr && s->GetVertexBuffer() != nullptr && s->GetIndexBuffer() != nullptr &&
           s->GetVertexBuffer()->GetUsage() == GFXVertexBuffer::kUsageDynamic &&
           s->GetIndexBuffer()->GetUsage() == GFXIndexBuffer::kUsageDynamic;
}

std::vector<std::string> BoltFixture::LogTexts() const {
    return const_cast<PluginEngineFixture&>(engine).Host().LogTexts();
}

std::vector<std::string> BoltFixture::CallsOf(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const std::string& call : engine.Calls()) {
        // A call shorter than the prefix does not match, and an empty prefix matches every call.
        if (call.compare(0, prefix.size(), prefix) == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}
