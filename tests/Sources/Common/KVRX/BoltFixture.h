#pragma once

// BoltFixture: the plug-in's engine with a line renderer (an object with
// the LineRenderer stand-in and its seven variables) and a camera, for the
// bolt renderer tests. One handler-call scope stays open for the test, so
// LineRenderer() and Camera() handles live until it ends; the runtime
// mesh is read back from the object's shape.
//
//   PowerBolt bolt = ...(Settings({{PowerBolt::kArgMaxBolts, N(2)}}));
//   engine.ScriptRandom({0.0f});
//   bolt.StartBoltRenderer(3, Call({LineRenderer(), Camera()}).data());

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Common/KVRX/PowerBolt.h"
#include "support/PluginEngineFixture.h"

class GFXMesh;
class Object;

// A random source for PowerBolt::SetRandomSource: the midpoint of each
// range asked, so that every timer gets its own interval and walks go
// straight; draws in [0, 1) take the fractions given, in turn.
struct MidpointRandom {
    std::vector<float> fractions;
    size_t next = 0;

    // context: a MidpointRandom, or null for midpoints only.
    static float Draw(void* context, float low, float high);
};

// A bolt made as the script API makes it, from its arguments.
inline std::unique_ptr<PowerBolt> New(const std::vector<OVXX::AIVariable>& arguments) {
    return std::make_unique<PowerBolt>(static_cast<i32>(arguments.size()), arguments.data());
}

class BoltFixture : public ::testing::Test {
protected:
    using Value = OVXX::AIVariable;

    // A vertex as the runtime mesh holds it.
    struct Vertex {
        float position[3];
        float normal[3];
        float uv[2];
    };

    BoltFixture();
    ~BoltFixture() override;

    static Value N(float value) { return Value::MakeNumber(value); }
    Value S(const std::string& text) { return engine.Host().S(text); }
    Value LineRenderer() { return Handle(lineRenderer); }
    Value Camera() { return Handle(camera); }
    Value Handle(Object* object);

    // The creation arguments: the line renderer, then the given settings
    // by position; positions between them are nil, none after the last.
    std::vector<Value> Settings(const std::map<int, Value>& settings = {});
    // All 31 settings at their defaults but the given ones.
    std::vector<Value> AllSettings(const std::map<int, Value>& settings);
    // Start, update and add-target arguments: the index 0 first.
    static std::vector<Value> Call(std::vector<Value> arguments);
    void Start(PowerBolt& bolt) { Run(bolt, &PowerBolt::StartBoltRenderer); }
    void Update(PowerBolt& bolt) { Run(bolt, &PowerBolt::UpdateBoltRenderer); }
    void AddTarget(PowerBolt& bolt, float x, float y, float z);

    void SetVariable(const char* name, float value);
    // Puts the object at the position with a rotation about Y (degrees).
    void Place(Object* object, float x, float y, float z, float yaw);

    // The line renderer's runtime mesh and subset j's buffers (empty when
    // the subset has none).
    GFXMesh* Mesh() const;
    u32 SubsetCount() const;
    std::vector<Vertex> Vertices(u32 subset) const;
    std::vector<u32> Indices(u32 subset) const;
    bool HasBuffers(u32 subset) const;
    bool BuffersAreDynamic(u32 subset) const;

    // Engine log lines (texts) since the fixture began.
    std::vector<std::string> LogTexts() const;
    // Recorded calls whose text starts with the prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) const;

    KernelScope kernel;  // resources are made by the kernel's factory
    PluginEngineFixture engine;
    std::unique_ptr<ScriptTestHost::Scope> scope;
    Object* lineRenderer = nullptr;
    Object* camera = nullptr;

private:
    void Run(PowerBolt& bolt, void (PowerBolt::*operation)(i32, const Value*));
};
