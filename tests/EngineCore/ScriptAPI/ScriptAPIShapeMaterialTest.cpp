/*
 * Tests the script calls that override the materials of a shape's mesh: colours, factor pairs and
 * whole materials, for one subset or for the whole mesh. The fixture gives one object a mesh of
 * four subsets and keeps the mesh instance behind it. The tests send calls through the host with
 * the object's handle first, then look at what the getters return and at what the instance holds.
 * Both sides are checked because they differ in form: a colour channel goes in as a float and is
 * stored as a byte.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/AIProbeModel.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Reads the results into a vector, so that comparing it with an expected one checks their number
// and order as well as their values. A result of another type is reported and still converted,
// since the ASSERT_ macros need a function returning void.
std::vector<float> Numbers(const Host::CallResult& r) {
    std::vector<float> out;
    for (i32 i = 0; i < r.count; ++i) {
        EXPECT_EQ(r.results[i].type, Value::kTypeNumber);
        out.push_back(r.results[i].ToNumber());
    }
    return out;
}

// An object of the host whose shape draws a registered mesh of four
// empty subsets, without materials or records.
class ScriptAPIShapeMaterial : public ::testing::Test {
protected:
    void SetUp() override {
        // The 2 has to go with the cast: static_cast does not check the class, so another number
        // here could give a pointer of the wrong type. Material() pairs 3 with GFXMaterial in the
        // same way.
        mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(2, String("m")));
        ASSERT_NE(mesh, nullptr);
        for (int i = 0; i < 4; ++i) {
            mesh->AddSubset();
        }
        object = host.AddObject(5);
        object->CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        ASSERT_TRUE(shape->SetMesh(mesh));
        instance = shape->GetMeshInstance();
    }
    void TearDown() override {
        // The shape goes first, so that the instance gives back its references while the fixture
        // still holds its own. The releases have to happen here and not later, because the kernel
        // is destroyed together with the other members.
        object->DestroyAttributes(Object::kAttributeShape, false);
        for (Resource* r : held) {
            r->Release();
        }
        mesh->Release();
    }
    GFXMaterial* Material(const char* name) {
        auto* material = static_cast<GFXMaterial*>(ResourceFactory::GetInstance()->NewResource(3, String(name)));
        EXPECT_NE(material, nullptr);
        held.push_back(material);
        return material;
    }

    // Declared before the host so that it is built first and destroyed last; members are destroyed
    // in reverse order.
    KernelScope kernel;
    Host host;
    GFXMesh* mesh = nullptr;
    Object* object = nullptr;
    GFXMeshInstance* instance = nullptr;
    std::vector<Resource*> held;
};

}  // namespace

TEST_F(ScriptAPIShapeMaterial, ColourOverrides) {
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    // The channels are packed with R in the top byte and the fourth value in the lowest: 1, 0, 0,
    // 0.5 gives FF 00 00 7F, as 0.5 * 255 = 127.5 is truncated to 127.
    host.Call(Slot::shape_overrideMeshSubsetMaterialDiffuse,
              {h, Host::N(0), Host::N(1), Host::N(0), Host::N(0), Host::N(0.5f)});
    const GFXMeshInstanceOverride* record = instance->GetSubsetOverride(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->diffuseColor, 0xFF00007Fu);
    EXPECT_EQ(record->flags & GFXMeshInstanceOverride::kDiffuse, GFXMeshInstanceOverride::kDiffuse);
    // The expected vector stands in parentheses because the preprocessor would otherwise take the
    // commas inside its braces as separators of macro arguments.
    EXPECT_EQ(Numbers(host.Call(Slot::shape_getMeshSubsetMaterialDiffuseOverride, {h, Host::N(0)})),
              (std::vector<float>{1, 0, 0, 127 / 255.0f}));
    // 0.2 is stored as 51 (0x33) and -3 is clamped to 0. A fourth value of 0 clears the flag, but
    // the colour is written all the same. The checks read through the pointer taken above, so this
    // call must not move the record.
    host.Call(Slot::shape_overrideMeshSubsetMaterialDiffuse,
              {h, Host::N(0), Host::N(1), Host::N(0.2f), Host::N(-3), Host::N(0)});
    EXPECT_EQ(record->diffuseColor, 0xFF330000u) << "R, G, B kept";
    EXPECT_EQ(record->flags & GFXMeshInstanceOverride::kDiffuse, 0);

    // All subsets at once; a NaN channel reads 0 and is reported.
    const auto all = host.Call(Slot::shape_overrideMeshMaterialSpecular,
                               {h, Host::N(0.5f), Host::N(std::nanf("")), Host::N(1), Host::N(1)});
    // One line for the one bad argument, not one per subset.
    EXPECT_EQ(all.log.size(), 1u);
    // An ASSERT, because the loop dereferences a record for each of the four subsets.
    ASSERT_EQ(instance->GetSubsetOverrideCount(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(instance->GetSubsetOverride(i)->specularColor, 0x7F00FFFFu);
        EXPECT_NE(instance->GetSubsetOverride(i)->flags & GFXMeshInstanceOverride::kSpecular, 0);
    }
}

// Records are made up to the subset set; getters read defaults where
// there is none, and never make one.
TEST_F(ScriptAPIShapeMaterial, RecordsAndTheirDefaults) {
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const Slot getA = Slot::shape_getMeshSubsetMaterialFactorsAOverride;
    EXPECT_EQ(Numbers(host.Call(getA, {h, Host::N(1)})), (std::vector<float>{1, 0}));
    EXPECT_EQ(Numbers(host.Call(Slot::shape_getMeshSubsetMaterialFactorsBOverride, {h, Host::N(1)})),
              (std::vector<float>{0, 0}));
    EXPECT_EQ(Numbers(host.Call(Slot::shape_getMeshSubsetMaterialFactorsCOverride, {h, Host::N(1)})),
              (std::vector<float>{1, 0}));
    EXPECT_EQ(Numbers(host.Call(Slot::shape_getMeshSubsetMaterialSpecularFactorsOverride, {h, Host::N(1)})),
              (std::vector<float>{0, 0}));
    // A getter that made records would have left two by now, for subsets 0 and 1.
    EXPECT_EQ(instance->GetSubsetOverrideCount(), 0u);

    // Writing subset 3 makes records 0 to 3 in one go. Subset 1 thereby gets a zeroed record, and
    // its factors A read 0, 0 instead of the default 1, 0 seen above.
    host.Call(Slot::shape_overrideMeshSubsetMaterialEmissive,
              {h, Host::N(3), Host::N(1), Host::N(1), Host::N(1), Host::N(1)});
    EXPECT_EQ(instance->GetSubsetOverrideCount(), 4u);
    EXPECT_EQ(Numbers(host.Call(getA, {h, Host::N(1)})), (std::vector<float>{0, 0})) << "a cleared record";
    EXPECT_EQ(Numbers(host.Call(Slot::shape_getMeshSubsetMaterialEmissiveOverride, {h, Host::N(3)})),
              (std::vector<float>{1, 1, 1, 1}));

    // Past the subset count: refused by the instance with its warning, no
    // record made, the getters answer defaults.
    const auto refused = host.Call(Slot::shape_overrideMeshSubsetMaterialFactorsA,
                                   {h, Host::N(4294967296.0f), Host::N(0.5f), Host::N(1)});
    // 4294967296 is 2 to the power of 32, one more than a u32 can hold. If it wrapped to 0 the
    // call would land on subset 0, which exists; the log line shows that it was refused.
    EXPECT_EQ(refused.log.size(), 1u);
    host.Call(Slot::shape_overrideMeshSubsetMaterialAmbient, {h, Host::N(9), Host::N(1), Host::N(1), Host::N(1)});
    EXPECT_EQ(instance->GetSubsetOverrideCount(), 4u);
    EXPECT_EQ(Numbers(host.Call(getA, {h, Host::N(9)})), (std::vector<float>{1, 0}));

    // Without a shape the specular factors read 1, 0.
    Object* bare = host.AddObject(6);
    // With a shape but no record the same getter reads 0, 0, as checked at the top of this test,
    // so the two cases cannot share one default.
    EXPECT_EQ(Numbers(host.Call(Slot::shape_getMeshSubsetMaterialSpecularFactorsOverride,
                                {host.H(kObject, bare), Host::N(0)})),
              (std::vector<float>{1, 0}));
}

TEST_F(ScriptAPIShapeMaterial, FactorsAreClampedWithTheirFlags) {
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    struct Case {
        Slot set;
        Slot get;
        float value;
        float weight;
        std::vector<float> reads;
        u16 flag;  // set in the record afterwards, or 0
    };
    // The cases run in order on subset 2 and its record is not reset between them, so flags carry
    // over. Factors A, B and C come back as given once clamped, while the first specular factor
    // passes through a byte: 0.5 reads 127/255, about 0.498.
    const Case cases[] = {
        {Slot::shape_overrideMeshSubsetMaterialFactorsA,
         Slot::shape_getMeshSubsetMaterialFactorsAOverride,
         0.3f,
         0.0f,
         {0.3f, 0},
         0},
        {Slot::shape_overrideMeshSubsetMaterialFactorsA,
         Slot::shape_getMeshSubsetMaterialFactorsAOverride,
         2.0f,
         0.5f,
         {1, 0.5f},
         GFXMeshInstanceOverride::kOpacity},
        {Slot::shape_overrideMeshSubsetMaterialFactorsB,
         Slot::shape_getMeshSubsetMaterialFactorsBOverride,
         -1.0f,
         0.25f,
         {0, 0.25f},
         GFXMeshInstanceOverride::kAlphaReference},
        {Slot::shape_overrideMeshSubsetMaterialFactorsC,
         Slot::shape_getMeshSubsetMaterialFactorsCOverride,
         0.75f,
         3.0f,
         {0.75f, 1},
         0},
        {Slot::shape_overrideMeshSubsetMaterialSpecularFactors,
         Slot::shape_getMeshSubsetMaterialSpecularFactorsOverride,
         0.5f,
         2.0f,
         {127 / 255.0f, 1},
         0},
        {Slot::shape_overrideMeshSubsetMaterialSpecularFactors,
         Slot::shape_getMeshSubsetMaterialSpecularFactorsOverride,
         -4.0f,
         1e30f,
         {0, 1},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.weight);
        host.Call(c.set, {h, Host::N(2), Host::N(c.value), Host::N(c.weight)});
        const std::vector<float> read = Numbers(host.Call(c.get, {h, Host::N(2)}));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_FLOAT_EQ(read[0], c.reads[0]);
        EXPECT_FLOAT_EQ(read[1], c.reads[1]);
        const u16 flags = instance->GetSubsetOverride(2)->flags;
        // Zero means that no flag is checked for this case, not that the flags must be clear.
        if (c.flag != 0) {
            EXPECT_NE(flags & c.flag, 0);
        }
    }
    // Set by the second case; the B, C and specular calls that followed must have left it alone.
    EXPECT_EQ(instance->GetSubsetOverride(2)->flags & GFXMeshInstanceOverride::kOpacity,
              GFXMeshInstanceOverride::kOpacity);
    // The first case used weight 0 too, but ran before the flag had been set, so clearing it can
    // only be seen here.
    host.Call(Slot::shape_overrideMeshSubsetMaterialFactorsA, {h, Host::N(2), Host::N(0.3f), Host::N(0)});
    EXPECT_EQ(instance->GetSubsetOverride(2)->flags & GFXMeshInstanceOverride::kOpacity, 0) << "weight 0 clears";
}

TEST_F(ScriptAPIShapeMaterial, MaterialsResolveThroughThePackageFolders) {
    // Both A/B/N and N are registered, so a lookup of N could succeed with either; the pointer
    // tells which one was found.
    GFXMaterial* packaged = Material("A/B/N");
    Material("N");
    ai_probe::Reset();
    AIModelInstance* running = host.Attach(object, "A/B/Probe");
    ASSERT_NE(running, nullptr);
    // Names are resolved against the running model. A/B/Probe lies in A/B, so N finds A/B/N ahead
    // of the material called just N.
    host.RunAs(running, [&] {
        Host::Scope scope(host);
        const Value h = host.H(kObject, object);
        host.Call(Slot::shape_overrideMeshMaterial, {h, host.S("N")});
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(instance->GetSubsetMaterial(i), packaged);
        }
        EXPECT_EQ(packaged->GetRefCount(), 5) << "one reference per entry and the test's";
        EXPECT_STREQ(host.Call(Slot::shape_getMeshSubsetMaterialName, {h, Host::N(2)}).results[0].ToString(), "A/B/N");
        // The comparison takes the name as it stands, without trying the package folder: N does
        // not match even though it is the name that was set.
        EXPECT_FALSE(
            host.Call(Slot::shape_compareMeshSubsetMaterial, {h, Host::N(2), host.S("N")}).results[0].GetBoolean());
        EXPECT_TRUE(
            host.Call(Slot::shape_compareMeshSubsetMaterial, {h, Host::N(2), host.S("A/B/N")}).results[0].GetBoolean());

        // A missing or unsafe name leaves the entry; "" empties it.
        host.Call(Slot::shape_overrideMeshSubsetMaterial, {h, Host::N(1), host.S("Missing")});
        host.Call(Slot::shape_overrideMeshSubsetMaterial, {h, Host::N(1), host.S("../N")});
        EXPECT_EQ(instance->GetSubsetMaterial(1), packaged);
        host.Call(Slot::shape_overrideMeshSubsetMaterial, {h, Host::N(1), host.S("")});
        EXPECT_EQ(instance->GetSubsetMaterial(1), nullptr);
        EXPECT_STREQ(host.Call(Slot::shape_getMeshSubsetMaterialName, {h, Host::N(1)}).results[0].ToString(), "");

        host.Call(Slot::shape_overrideMeshMaterial, {h, host.S("")});
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(instance->GetSubsetMaterial(i), nullptr);
        }
        // Down from 5: emptying subset 1 dropped one reference and emptying the whole mesh the
        // other three, which leaves the test's own.
        EXPECT_EQ(packaged->GetRefCount(), 1);
        EXPECT_STREQ(host.Call(Slot::shape_getMeshSubsetMaterialName, {h, Host::N(9)}).results[0].ToString(), "");
    });
}
