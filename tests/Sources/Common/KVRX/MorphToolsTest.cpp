// Mesh morphing on the host's mesh (one subset of 4 vertices): vertex sets
// registered under tags, and blends written back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/MorphTools.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/PluginEngineFixture.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// What the overridden mesh.getSubsetVertexCount answers.
float gVertexCount = 0.0f;

i32 VertexCount(i32, const Value*, Value* results) {
    results[0] = Value::MakeNumber(gVertexCount);
    return 1;
}

i32 RefuseLock(i32, const Value*, Value* results) {
    results[0] = Value::MakeBoolean(false);
    return 1;
}

class MorphFixture : public ::testing::Test {
protected:
    MorphFixture() {
        EXPECT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        scope = std::make_unique<ScriptTestHost::Scope>(engine.Host());
        mesh = engine.Host().AnyOfKind(AIModelManager::kHandleMesh);
    }
    ~MorphFixture() override { scope.reset(); }

    static Value N(float value) { return Value::MakeNumber(value); }

    // Vertex i: position (base + i, 2 base, -i), normal (0, 1, base),
    // texture coordinates (base / 10, i / 4).
    void Fill(float base) {
        ScriptTestHost& host = engine.Host();
        ASSERT_TRUE(host.Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(2)}).results[0].GetBoolean());
        for (int i = 0; i < 4; ++i) {
            const float fi = static_cast<float>(i);
            host.Call(Slot::mesh_setSubsetVertexPosition, {mesh, N(0), N(fi), N(base + fi), N(2 * base), N(-fi)});
            host.Call(Slot::mesh_setSubsetVertexNormal, {mesh, N(0), N(fi), N(0), N(1), N(base)});
            host.Call(Slot::mesh_setSubsetVertexTexCoord, {mesh, N(0), N(fi), N(0), N(base / 10), N(fi / 4)});
        }
        host.Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
    }
    // Position, normal and texture coordinates of each vertex, 8 numbers.
    std::vector<std::vector<float>> Read() {
        ScriptTestHost& host = engine.Host();
        std::vector<std::vector<float>> vertices;
        EXPECT_TRUE(host.Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(1)}).results[0].GetBoolean());
        for (int i = 0; i < 4; ++i) {
            std::vector<float> v = host.Call(Slot::mesh_getSubsetVertexPosition, {mesh, N(0), N(i)}).Numbers();
            for (const float f : host.Call(Slot::mesh_getSubsetVertexNormal, {mesh, N(0), N(i)}).Numbers()) {
                v.push_back(f);
            }
            for (const float f : host.Call(Slot::mesh_getSubsetVertexTexCoord, {mesh, N(0), N(i), N(0)}).Numbers()) {
                v.push_back(f);
            }
            vertices.push_back(v);
        }
        host.Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
        return vertices;
    }
    // Registers the mesh as filled from base under the tag.
    void Register(const std::string& tag, float base) {
        Fill(base);
        EXPECT_TRUE(tools.RegisterMesh(mesh, tag)) << tag;
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> texts;
        for (const auto& line : const_cast<PluginEngineFixture&>(engine).Host().GetLog().Lines()) {
            if (line.level == LogRecorder::kWarning) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }
    // Overrides the slot, keeping the engine's own function for Restore.
    void Override(Slot slot, ScriptAPIFunction function) {
        originals.emplace(slot, engine.Table().GetFunction(slot));
        engine.Override(slot, function);
    }
    void Restore(Slot slot) { engine.Override(slot, originals.at(slot)); }
    void RecordWrites() {
        for (const Slot slot : {Slot::mesh_lockSubsetVertexData, Slot::mesh_setSubsetVertexPosition,
                                Slot::mesh_setSubsetVertexNormal, Slot::mesh_setSubsetVertexTexCoord,
                                Slot::mesh_unlockSubsetVertexData, Slot::mesh_updateBoundingVolumes}) {
            engine.Record(slot);
        }
        engine.ClearCalls();
    }

    PluginEngineFixture engine;
    std::map<Slot, ScriptAPIFunction> originals;
    std::unique_ptr<ScriptTestHost::Scope> scope;
    Value mesh;
    MorphTools tools;
};

using MorphToolsMorph = MorphFixture;
using MorphToolsRegister = MorphFixture;

}  // namespace

TEST_F(MorphToolsMorph, FactorsFromZeroToOneBlendTheSets) {
    Register("a", 10);
    Register("b", 20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float factor;
        bool accepted;
    };
    const Case cases[] = {{0.0f, true}, {1.0f, true}, {0.25f, true}, {1.0001f, false}, {-0.0001f, false}, {nan, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Fill(0);
        const std::vector<std::vector<float>> before = Read();
        engine.Host().GetLog().Clear();
        RecordWrites();
        tools.Morph(mesh, "a", "b", c.factor);
        if (!c.accepted) {
            EXPECT_EQ(Warnings(), std::vector<std::string>{"[MorphTools] Morph: Morph factor not in the range [0;1] "});
            EXPECT_TRUE(engine.Calls().empty()) << engine.Calls().front();
            EXPECT_EQ(Read(), before);
            continue;
        }
        EXPECT_TRUE(Warnings().empty());
        const float base = 10 + 10 * c.factor;
        const std::vector<std::vector<float>> after = Read();
        for (int i = 0; i < 4; ++i) {
            const float fi = static_cast<float>(i);
            const std::vector<float> expected = {base + fi, 2 * base, -fi, 0, 1, base, base / 10, fi / 4};
            ASSERT_EQ(after[i].size(), expected.size());
            for (size_t k = 0; k < expected.size(); ++k) {
                EXPECT_NEAR(after[i][k], expected[k], 1e-5f) << "vertex " << i << " value " << k;
            }
        }
    }
}

TEST_F(MorphToolsMorph, WritesPositionNormalTexCoordPerVertexThenUnlocksAndUpdatesBounds) {
    Register("a", 10);
    Register("b", 20);
    RecordWrites();
    tools.Morph(mesh, "a", "b", 0.25f);
    std::vector<std::string> names;
    for (const std::string& call : engine.Calls()) {
        names.push_back(call.substr(0, call.find('(')));
    }
    std::vector<std::string> expected = {"mesh.lockSubsetVertexData"};
    for (int i = 0; i < 4; ++i) {
        expected.insert(expected.end(),
                        {"mesh.setSubsetVertexPosition", "mesh.setSubsetVertexNormal", "mesh.setSubsetVertexTexCoord"});
    }
    expected.insert(expected.end(), {"mesh.unlockSubsetVertexData", "mesh.updateBoundingVolumes"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(engine.Calls()[0], "mesh.lockSubsetVertexData(h:16,n:0,n:2)");
    EXPECT_EQ(engine.Calls()[3], "mesh.setSubsetVertexTexCoord(h:16,n:0,n:0,n:0,n:1.25,n:0)");
}

TEST_F(MorphToolsMorph, AShorterSetStopsTheWrites) {
    Register("a", 10);
    Fill(20);
    gVertexCount = 2.0f;
    Override(Slot::mesh_getSubsetVertexCount, &VertexCount);
    ASSERT_TRUE(tools.RegisterMesh(mesh, "short"));
    ASSERT_EQ(tools.Find("short")->size(), 2u);
    Restore(Slot::mesh_getSubsetVertexCount);
    Fill(0);
    tools.Morph(mesh, "a", "short", 1.0f);
    const std::vector<std::vector<float>> after = Read();
    EXPECT_FLOAT_EQ(after[0][0], 20.0f);
    EXPECT_FLOAT_EQ(after[1][0], 21.0f);
    EXPECT_FLOAT_EQ(after[2][0], 2.0f) << "past the shorter set: untouched";
    EXPECT_FLOAT_EQ(after[3][0], 3.0f);
}

TEST_F(MorphToolsMorph, AnEmptySetWritesNothingButStillUnlocksAndUpdates) {
    Register("a", 10);
    gVertexCount = 0.0f;
    Override(Slot::mesh_getSubsetVertexCount, &VertexCount);
    EXPECT_TRUE(tools.RegisterMesh(mesh, "empty"));
    ASSERT_NE(tools.Find("empty"), nullptr);
    EXPECT_TRUE(tools.Find("empty")->empty());
    gVertexCount = 4.0f;
    RecordWrites();
    tools.Morph(mesh, "empty", "a", 0.5f);
    EXPECT_EQ(engine.Calls(), (std::vector<std::string>{"mesh.lockSubsetVertexData(h:16,n:0,n:2)",
                                                        "mesh.unlockSubsetVertexData(h:16,n:0)",
                                                        "mesh.updateBoundingVolumes(h:16)"}));
}

TEST_F(MorphToolsMorph, RefusalsWriteNothing) {
    Register("a", 10);
    Register("b", 20);
    struct Case {
        const char* name;
        Value mesh;
        const char* source;
        const char* target;
        const char* warning;
    };
    const Case cases[] = {
        {"a number for the mesh", N(3), "a", "b", "[MorphTools] Morph: the first parameter is not a handle"},
        {"nil for the mesh", Value::MakeNil(), "a", "b", "[MorphTools] Morph: the first parameter is not a handle"},
        {"an unknown source", mesh, "c", "b", "[MorphTools] Morph: c is not registered."},
        {"an unknown target", mesh, "a", "d", "[MorphTools] Morph: d is not registered."},
        {"both unknown", mesh, "c", "d", "[MorphTools] Morph: c is not registered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Host().GetLog().Clear();
        RecordWrites();
        tools.Morph(c.mesh, c.source, c.target, 0.5f);
        EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
        EXPECT_TRUE(engine.Calls().empty());
    }
    engine.Host().GetLog().Clear();
    Override(Slot::mesh_lockSubsetVertexData, &RefuseLock);
    RecordWrites();
    tools.Morph(mesh, "a", "b", 0.5f);
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"[MorphTools] Morph: Cannot lock the vertex buffer of the mesh to morph."});
    EXPECT_EQ(engine.Calls(), std::vector<std::string>{"mesh.lockSubsetVertexData(h:16,n:0,n:2)"});
}

TEST_F(MorphToolsRegister, ATagRegisteredTwiceKeepsItsFirstSet) {
    Register("a", 10);
    Fill(20);
    engine.Host().GetLog().Clear();
    EXPECT_FALSE(tools.RegisterMesh(mesh, "a"));
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"[MorphTools] RegisterMesh: another mesh is already loaded with the tag a"});
    ASSERT_EQ(tools.Find("a")->size(), 4u);
    EXPECT_EQ(tools.Find("a")->front().position.x, 10.0f);
}

TEST_F(MorphToolsRegister, ACopyIsTakenAtRegistration) {
    Register("a", 10);
    Fill(30);
    const std::vector<MorphVertex>& set = *tools.Find("a");
    for (size_t i = 0; i < 4; ++i) {
        const float fi = static_cast<float>(i);
        EXPECT_EQ(set[i].position.x, 10 + fi);
        EXPECT_EQ(set[i].position.y, 20.0f);
        EXPECT_EQ(set[i].normal.z, 10.0f);
        EXPECT_FLOAT_EQ(set[i].texCoord.x, 1.0f);
        EXPECT_FLOAT_EQ(set[i].texCoord.y, fi / 4);
    }
}

TEST_F(MorphToolsRegister, RefusalsRegisterNothing) {
    engine.Host().GetLog().Clear();
    EXPECT_FALSE(tools.RegisterMesh(N(1), "n"));
    EXPECT_FALSE(tools.RegisterMesh(engine.Host().S("mesh"), "s"));
    // A failed lock, and a vertex count past 2^20 refused as one.
    Override(Slot::mesh_lockSubsetVertexData, &RefuseLock);
    EXPECT_FALSE(tools.RegisterMesh(mesh, "locked"));
    Restore(Slot::mesh_lockSubsetVertexData);
    gVertexCount = 1048577.0f;
    Override(Slot::mesh_getSubsetVertexCount, &VertexCount);
    engine.Record(Slot::mesh_lockSubsetVertexData);
    EXPECT_FALSE(tools.RegisterMesh(mesh, "huge"));
    EXPECT_TRUE(engine.Calls().empty()) << "no lock is tried";
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "[MorphTools] RegisterMesh: the first argument should be a mesh handle",
                              "[MorphTools] RegisterMesh: the first argument should be a mesh handle",
                              "[MorphTools] RegisterMesh: register locked failed, could not lock the vertex buffer",
                              "[MorphTools] RegisterMesh: register huge failed, could not lock the vertex buffer"}));
    for (const char* tag : {"n", "s", "locked", "huge"}) {
        EXPECT_EQ(tools.Find(tag), nullptr) << tag;
    }
}
