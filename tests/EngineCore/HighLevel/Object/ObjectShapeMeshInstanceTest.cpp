// An object record whose shape holds a real mesh instance.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstanceFixture.h"
#include "support/ByteHelpers.h"

namespace mesh_instance_test {
namespace {

using ObjectShapeMeshInstance = InstanceFixture;

// The checks here are EXPECTs, because a function that returns a value cannot use ASSERT. A failed
// save is reported, and whatever bytes were written still come back.
std::string Record(Object* object) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(object->Save(file));
    return MemoryFileBytes(file);
}

TEST_F(ObjectShapeMeshInstance, RecordRoundTripsThroughTheInstance) {
    GFXMesh* mesh = MakeMesh("M", {1, 1}, 3);
    GFXMaterial* material = MakeMaterial("mat", GFXMaterial::kFlag0x800 | GFXMaterial::kFlag0x2000);
    ObjectFactory* current = ObjectFactory::GetCurrent();
    ASSERT_NE(current, nullptr);
    ObjectFactory& objects = *current;
    Object* object = objects.CreateObject(Object::kAttributeShape, 7);
    ASSERT_NE(object, nullptr);
    auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    ASSERT_TRUE(shape->SetMesh(mesh));
    GFXMeshInstance* instance = shape->GetMeshInstance();
    instance->SetOpacity(90);
    instance->SetLightLayerMask(0x8001);
    instance->SetSubsetMaterial(1, material);
    GFXVertexBuffer* colors = MakeColors(3, 5, 6, 7, 8);
    instance->SetSubsetVertexColors(1, colors);
    // The creation reference is dropped before the save, so the colours in the record have to come
    // from what the instance keeps.
    colors->Release();
    const std::string bytes = Record(object);
    // The first object goes before anything is loaded, so the loaded copy cannot lean on its
    // state.
    object->Release();

    // This object starts without the shape attribute. Load has to create it from the record, which
    // is why the pointer is checked before use.
    Object* back = objects.CreateObject(0, 0);
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, bytes));
    ASSERT_TRUE(back->Load(in));
    auto* loaded = static_cast<ObjectShapeAttributes*>(back->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(loaded, nullptr);
    const GFXMeshInstance* copy = loaded->GetMeshInstance();
    ASSERT_NE(copy, nullptr);
    // The pointers are compared, so loading must find the same mesh object and not build an equal
    // one.
    EXPECT_EQ(copy->GetMesh(), mesh);
    EXPECT_EQ(copy->GetOpacity(), 90);
    EXPECT_EQ(copy->GetLightLayerMask(), 0x8001);
    EXPECT_EQ(copy->GetSubsetMaterial(0), nullptr);
    EXPECT_EQ(copy->GetSubsetMaterial(1), material);
    EXPECT_EQ(copy->GetCastShadowMaterialCount(), 1);
    // The colours went in as 5, 6, 7, 8 but the fourth byte comes back as 0xFF. Three vertices of
    // four bytes give the explicit length of 12.
    EXPECT_EQ(Bytes(copy->GetSubsetVertexColors(1)),
              std::string("\x05\x06\x07\xFF\x05\x06\x07\xFF\x05\x06\x07\xFF", 12));
    // The object's own header may differ after loading; the attribute
    // chunks after it must not.
    const std::string again = Record(back);
    // Equal sizes are required first, so that the two tails cut at byte 48 cover the same chunks.
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_EQ(UpperHex(again.substr(48)), UpperHex(bytes.substr(48)));
    back->Release();
}

}  // namespace
}  // namespace mesh_instance_test
