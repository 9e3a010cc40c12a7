/*
 * Checks the binary scene file by writing scenes to memory, reading them back and comparing fields
 * or whole byte strings. Input comes from three sources: scenes saved by the engine, bytes put
 * together by hand, and SceneFileBytes, which writes files of a chosen version. The layout they
 * share is a header, sixteen sized chunks, a bare object count with its records, the bare id of
 * the active camera, and further chunks for tags and the rest. Saving a loaded scene again and
 * getting equal bytes is the strongest check used, since it covers fields no test names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "SceneFileFixture.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"
#include "support/SceneFileWriter.h"
#include "support/SectorSectionWriter.h"

namespace {

class SceneFile : public SceneFileFixture {};

// Every setting off its default; post effect 6 out of its ranges.
void SetEverySetting(SceneEnvironment& e) {
    // Pointers to the plain float fields, so that one loop can give them different values. A new
    // float setting has to be added here and in both arrays of ExpectSameSettings to be covered.
    float* floats[] = {&e.ParameterM, &e.ParameterL, &e.ParameterK, &e.ParameterJ, &e.ParameterA, &e.ParameterC,
                       &e.ParameterB, &e.ParameterE, &e.ParameterD, &e.ParameterF, &e.ParameterG, &e.FogDensity,
                       &e.FogParameterA, &e.FogParameterB, &e.FogParameterC, &e.PostEffect1Intensity,
                       &e.PostEffect2Intensity, &e.PostEffect9Factor, &e.PostEffect14Factor, &e.BloomIntensity,
                       &e.BloomThreshold, &e.BloomParameterA, &e.BloomParameterB, &e.BloomParameterC,
                       &e.PostEffect4Intensity, &e.PostEffect8Intensity, &e.PostEffect8ParameterA,
                       &e.PostEffect8ParameterB, &e.PostEffect8DistanceA, &e.PostEffect8DistanceB};
    float value = 0.125f;
    for (float* f : floats) {
        *f = value;
        // Steps of 1/16 are exact in binary, so the values survive the file bit for bit and
        // EXPECT_EQ can be used. They all differ, so two fields swapped between writer and reader
        // show up.
        value += 0.0625f;
    }
    for (int i = 0; i < 3; ++i) {
        e.PostEffect1Color[i] = 0.1f * static_cast<float>(i + 1);
        e.PostEffect2Color[i] = 0.2f * static_cast<float>(i + 1);
        e.PostEffect4Color[i] = 0.3f * static_cast<float>(i + 1);
        e.PostEffect8Color[i] = 0.15f * static_cast<float>(i + 1);
    }
    // The four bytes of each colour differ, so a wrong byte order or two swapped colours cannot go
    // unnoticed.
    e.FogColor = 0x11223344;
    e.FogFlags = 6;
    e.AmbientColor = 0x55667788;
    e.BackgroundColor = 0x99AABBCC;
    e.SkyBoxColor = 0xDDEEFF01;
    e.ShadowColor = 0x02030405;
    e.ShadowOption = 3;
    e.BackgroundTextureUVOffset[0] = 0.5f;
    e.BackgroundTextureUVOffset[1] = 0.75f;
    e.BackgroundTextureUVScale[0] = 2.0f;
    e.BackgroundTextureUVScale[1] = 3.0f;
    e.PostEffect6Intensity = 20.0f;  // -> 8
    e.PostEffect6ParameterA = 50.0f;
    e.PostEffect6ParameterB = 13.0f;  // -> 16
    e.PostEffect6ParameterC = 5.0f;   // -> 1
    e.PostEffect6Color[0] = -1.0f;    // -> 0
    e.PostEffect6Color[1] = 0.5f;
    e.PostEffect6Color[2] = 1.0f;     // stays at the bound
    e.PostEffect6DistanceA = 20000.0f;  // -> 9999
    e.PostEffect6DistanceB = 300.0f;
}

// The fields the file carries, post effect 6 as the reader clamps it.
void ExpectSameSettings(const SceneEnvironment& a, const SceneEnvironment& b) {
    // Both arrays must list the fields in the same order, as they are compared by index. The index
    // in a failure message counts from 0 in this list: "float 23" is BloomParameterC.
    const float fa[] = {a.ParameterM, a.ParameterL, a.ParameterK, a.ParameterJ, a.ParameterA, a.ParameterC,
                        a.ParameterB, a.ParameterE, a.ParameterD, a.ParameterF, a.ParameterG, a.FogDensity,
                        a.FogParameterA, a.FogParameterB, a.FogParameterC, a.PostEffect1Intensity,
                        a.PostEffect2Intensity, a.PostEffect9Factor, a.PostEffect14Factor, a.BloomIntensity,
                        a.BloomThreshold, a.BloomParameterA, a.BloomParameterB, a.BloomParameterC,
                        a.PostEffect4Intensity, a.PostEffect8Intensity, a.PostEffect8ParameterA,
                        a.PostEffect8ParameterB, a.PostEffect8DistanceA, a.PostEffect8DistanceB};
    const float fb[] = {b.ParameterM, b.ParameterL, b.ParameterK, b.ParameterJ, b.ParameterA, b.ParameterC,
                        b.ParameterB, b.ParameterE, b.ParameterD, b.ParameterF, b.ParameterG, b.FogDensity,
                        b.FogParameterA, b.FogParameterB, b.FogParameterC, b.PostEffect1Intensity,
                        b.PostEffect2Intensity, b.PostEffect9Factor, b.PostEffect14Factor, b.BloomIntensity,
                        b.BloomThreshold, b.BloomParameterA, b.BloomParameterB, b.BloomParameterC,
                        b.PostEffect4Intensity, b.PostEffect8Intensity, b.PostEffect8ParameterA,
                        b.PostEffect8ParameterB, b.PostEffect8DistanceA, b.PostEffect8DistanceB};
    for (size_t i = 0; i < sizeof(fa) / sizeof(fa[0]); ++i) {
        EXPECT_EQ(fa[i], fb[i]) << "float " << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.PostEffect1Color[i], b.PostEffect1Color[i]);
        EXPECT_EQ(a.PostEffect2Color[i], b.PostEffect2Color[i]);
        EXPECT_EQ(a.PostEffect4Color[i], b.PostEffect4Color[i]);
        EXPECT_EQ(a.PostEffect8Color[i], b.PostEffect8Color[i]);
    }
    EXPECT_EQ(a.FogColor, b.FogColor);
    EXPECT_EQ(a.FogFlags, b.FogFlags);
    EXPECT_EQ(a.AmbientColor, b.AmbientColor);
    EXPECT_EQ(a.BackgroundColor, b.BackgroundColor);
    EXPECT_EQ(a.SkyBoxColor, b.SkyBoxColor);
    EXPECT_EQ(a.ShadowColor, b.ShadowColor);
    EXPECT_EQ(a.ShadowOption, b.ShadowOption);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.BackgroundTextureUVOffset[i], b.BackgroundTextureUVOffset[i]);
        EXPECT_EQ(a.BackgroundTextureUVScale[i], b.BackgroundTextureUVScale[i]);
    }
}

TEST_F(SceneFile, RoundTripKeepsSettingsObjectsTagsAndCamera) {
    GFXTexture* background = AddTexture("back");
    GFXTexture* east = AddTexture("east");
    GFXTexture* up = AddTexture("up");
    Scene* saved = NewScene("a");
    SetEverySetting(saved->EditEnvironment());
    saved->SetBackgroundTexture(background);
    saved->SetSkyBoxTexture(0, east);
    saved->SetSkyBoxTexture(4, up);

    Object* group = objects.CreateObject(Object::kAttributeGroup, 0);
    Object* childA = objects.CreateObject(0, 0);
    Object* childB = objects.CreateObject(Object::kAttributeCamera, 0);
    Object* camera = objects.CreateObject(Object::kAttributeCamera, 0);
    Object* temporary = objects.CreateObject(0, 0);
    // This object is given an id with the top bit set, while the one above gets the runtime state
    // flag below. Either mark alone keeps an object out of the file.
    Object* runtime = objects.CreateObject(0, 0x80000009u);
    temporary->SetStateFlag(Object::kStateRuntime, true);
    camera->GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, 0);
    // The children are attached before the group joins the scene, so adding the group brings them
    // in as well.
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(childA, false, -1));
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(childB, false, -1));
    for (Object* o : {group, camera, temporary, runtime}) {
        ASSERT_TRUE(saved->AddObject(o));
    }
    for (Object* o : {group, childA, childB, camera, temporary, runtime}) {
        // Drops the test's own references. The scene keeps the objects alive, which is why the raw
        // pointers can still be used further down.
        o->Release();
    }
    ASSERT_TRUE(saved->SetObjectTag("cam", camera->GetID()));
    ASSERT_TRUE(saved->SetObjectTag("kid", childB->GetID()));
    saved->SetActiveCamera(camera);
    // Four objects were added and the group brought two children, which makes 6. Only the group
    // and the camera count as saved: the children are stored inside the group's record, and the
    // other two are left out.
    ASSERT_EQ(saved->GetObjectCount(), 6u);
    ASSERT_EQ(saved->CountSavedObjects(0x7FFFFFFF), 2);

    const std::string bytes = SaveToMemory(saved);
    Scene* loaded = NewScene("a");
    ASSERT_TRUE(ReadFromMemory(loaded, bytes));

    // The expected values start from the saved scene and are then changed by hand where the reader
    // clamps, so the limits are spelled out here and not taken from the code under test.
    SceneEnvironment expected = saved->GetEnvironment();
    expected.PostEffect6Intensity = 8.0f;
    expected.PostEffect6ParameterB = 16.0f;
    expected.PostEffect6ParameterC = 1.0f;
    expected.PostEffect6Color[0] = 0.0f;
    expected.PostEffect6DistanceA = 9999.0f;
    // BloomParameterC is entry 23 of the float list, so it was saved as 0.125 + 23 * 0.0625 =
    // 1.5625 and comes back as 1.
    expected.BloomParameterC = 1.0f;  // clamped on reading too
    const SceneEnvironment& got = loaded->GetEnvironment();
    ExpectSameSettings(expected, got);
    // Post effect 6 is checked field by field here because ExpectSameSettings does not compare it.
    EXPECT_EQ(got.PostEffect6Intensity, 8.0f);
    EXPECT_EQ(got.PostEffect6ParameterA, 50.0f);
    EXPECT_EQ(got.PostEffect6ParameterB, 16.0f);
    EXPECT_EQ(got.PostEffect6ParameterC, 1.0f);
    EXPECT_EQ(got.PostEffect6Color[0], 0.0f);
    EXPECT_EQ(got.PostEffect6Color[1], 0.5f);
    EXPECT_EQ(got.PostEffect6Color[2], 1.0f);
    EXPECT_EQ(got.PostEffect6DistanceA, 9999.0f);
    EXPECT_EQ(got.PostEffect6DistanceB, 300.0f);
    EXPECT_EQ(got.BackgroundTexture, background);
    EXPECT_EQ(loaded->GetSkyBoxTexture(0), east);
    EXPECT_EQ(loaded->GetSkyBoxTexture(4), up);
    EXPECT_EQ(loaded->GetSkyBoxTexture(1), nullptr);

    // The group came back with its children; runtime and temporary did not.
    ASSERT_EQ(loaded->GetObjectCount(), 4u);
    for (u32 i = 0; i < saved->GetObjectCount(); ++i) {
        const Object* o = saved->GetObjectAt(i);
        const Object* back = loaded->GetObjectByID(o->GetID());
        // The objects are looked up by id, since the loaded scene holds new ones. Both directions
        // are checked: a kept object must be found with the same attribute kinds, and a dropped
        // one must not be found.
        const bool kept = o != temporary && o != runtime;
        EXPECT_EQ(back != nullptr, kept) << o->GetID();
        if (back != nullptr) {
            EXPECT_EQ(back->GetAttributeKinds(), o->GetAttributeKinds());
        }
    }
    const Object* loadedGroup = loaded->GetObjectByID(group->GetID());
    ASSERT_NE(loadedGroup, nullptr);
    EXPECT_EQ(loadedGroup->GetGroupAttributes()->GetChildCount(), 2u);
    ASSERT_NE(loaded->GetActiveCamera(), nullptr);
    EXPECT_EQ(loaded->GetActiveCamera()->GetID(), camera->GetID());
    EXPECT_EQ(loaded->GetActiveCamera()->GetTransform().GetTranslation().z, 3.0f);
    EXPECT_EQ(loaded->GetTaggedObject("cam"), loaded->GetActiveCamera());
    ASSERT_NE(loaded->GetTaggedObject("kid"), nullptr);
    EXPECT_EQ(loaded->GetTaggedObject("kid")->GetID(), childB->GetID());
    // The temporary object had taken the last ordinary id, so the loaded scene's counter is one
    // lower. The high id of the runtime object did not move the counter, or the gap would be far
    // larger than 1.
    EXPECT_EQ(loaded->GetNextObjectID(), saved->GetNextObjectID() - 1);  // the temporary one is gone

    // The count in front of the records is exactly the saved objects.
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    String magic;
    file.ReadString(magic);
    file.ReadUInt8();
    // Beginning and ending a chunk without reading from it moves on by its stored size. Sixteen
    // chunks lie between the version byte and the object count, which has no chunk of its own; a
    // new section in front of the objects changes this number.
    for (int section = 0; section < 16; ++section) {
        file.BeginReadChunk();
        file.EndReadChunk();
    }
    EXPECT_EQ(file.ReadUInt32(), static_cast<u32>(saved->CountSavedObjects(0x7FFFFFFF)));
}

// A tag names its object by id; an object that is not written loses its
// tag on reading, so writing that tag made the next save differ.
TEST_F(SceneFile, OnlyTagsOfWrittenObjectsAreWritten) {
    Scene* saved = NewScene("t");
    // The ids are given by hand so that the tag table below can name them.
    Object* top = objects.CreateObject(0, 1);
    Object* group = objects.CreateObject(Object::kAttributeGroup, 2);
    Object* child = objects.CreateObject(0, 3);
    Object* runtimeChild = objects.CreateObject(0, 4);
    Object* runtime = objects.CreateObject(0, 5);
    Object* runtimeId = objects.CreateObject(0, 0x80000006u);
    runtime->SetStateFlag(Object::kStateRuntime, true);
    runtimeChild->SetStateFlag(Object::kStateRuntime, true);
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(child, false, -1));
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(runtimeChild, false, -1));
    for (Object* o : {top, group, runtime, runtimeId}) {
        ASSERT_TRUE(saved->AddObject(o));
    }
    for (Object* o : {top, group, child, runtimeChild, runtime, runtimeId}) {
        o->Release();
    }
    // One tag for each situation: a top level object, a child saved inside its group, a runtime
    // child in a saved group, a runtime object, and an object with a high id. Only the first two
    // are written to the file, so two tags come back.
    const std::pair<const char*, u32> tags[] = {
        {"top", 1}, {"child", 3}, {"runchild", 4}, {"run", 5}, {"runid", 0x80000006u}};
    for (const auto& [tag, id] : tags) {
        ASSERT_TRUE(saved->SetObjectTag(String(tag), id)) << tag;
    }

    const std::string bytes = SaveToMemory(saved);
    Scene* loaded = NewScene("t");
    ASSERT_TRUE(ReadFromMemory(loaded, bytes));
    ASSERT_EQ(loaded->GetTagCount(), 2u);
    EXPECT_EQ(loaded->GetTaggedObject(String("top")), loaded->GetObjectByID(1));
    EXPECT_EQ(loaded->GetTaggedObject(String("child")), loaded->GetObjectByID(3));
    // The loaded scene holds just what was written, so saving it must give the same bytes. A tag
    // written for a dropped object would be missing here and make the files differ.
    EXPECT_EQ(SaveToMemory(loaded), bytes);
}

// The navigation mesh's section travels with the scene; an empty mesh
// leaves its chunk empty, as the empty scene's bytes show below.
TEST_F(SceneFile, NavigationMeshTravelsInItsSection) {
    Scene* scene = NewScene("nav");
    SceneNavigationMesh* mesh = scene->GetNavigationMesh();
    ASSERT_NE(mesh, nullptr);
    for (int x = 0; x < 3; ++x) {
        mesh->AddNode({static_cast<float>(x), 0.0f, 0.0f}, -1);
    }
    // The mesh is rebuilt before saving, so that there is a cluster count to compare after
    // loading.
    ASSERT_TRUE(mesh->Rebuild());
    const std::string bytes = SaveToMemory(scene);

    // The two scenes have different names, so the equal bytes at the end also show that the name
    // is not part of the file.
    Scene* copy = NewScene("copy");
    ASSERT_TRUE(ReadFromMemory(copy, bytes));
    ASSERT_NE(copy->GetNavigationMesh(), nullptr);
    EXPECT_EQ(copy->GetNavigationMesh()->GetNodeCount(), 3u);
    EXPECT_EQ(copy->GetNavigationMesh()->GetClusterCount(), mesh->GetClusterCount());
    EXPECT_EQ(SaveToMemory(copy), bytes);
}

TEST_F(SceneFile, EmptySceneSavesToTheHandAssembledBytes) {
    std::string expected;
    AppendLengthAndText(expected, "NcX");
    // The version is a literal here, while SaveToMemory writes Scene::kFileVersion. Raising that
    // constant makes this test fail until the expected layout has been looked at again.
    expected.push_back(42);
    const auto chunk = [&](std::initializer_list<float> floats, std::string tail = "") {
        std::string c;
        for (float f : floats) {
            AppendFloatLE(c, f);
        }
        expected += ChunkBytes(c + tail);
    };
    // Gives the bytes in file order, lowest first: color(0xFF, 0x7F, 0x7F, 0x7F) is the value
    // 0x7F7F7FFF stored in little endian.
    const auto color = [](u8 a, u8 b, u8 g, u8 r) { return std::string{char(a), char(b), char(g), char(r)}; };
    // Four zero bytes, used below both as a count of zero and as the length of an empty texture
    // name.
    std::string none;
    AppendU32LE(none, 0);
    expected += ChunkBytes(none);                                                       // resources
    chunk({0.025f, 0.05f, 0.05f, 0.2f, 0.03f, 0.02f, 0.05f, 0.03f, 0.05f, 900.0f, 1000.0f});  // parameters
    {
        std::string fog;
        AppendFloatLE(fog, 0.0f);
        fog += color(0xFF, 0x7F, 0x7F, 0x7F);
        fog.push_back(1);
        for (float f : {0.0f, 1.0f, 0.0f}) {
            AppendFloatLE(fog, f);
        }
        expected += ChunkBytes(fog);
    }
    chunk({0.0f, 1.0f, 1.0f, 1.0f});                   // post effect 1
    chunk({0.0f, 0.0f, 0.0f, 0.0f});                   // post effect 2
    chunk({0.0f, 1.0f, 1.0f});                         // post effect 9
    chunk({1.0f});                                     // post effect 14
    chunk({0.0f, 0.7f, 1.0f, 0.5f, 0.25f});            // bloom
    chunk({0.0f, 1.0f, 1.0f, 1.0f});                   // post effect 4
    // Post effect 6 with nine floats: intensity, parameters A to C, three colour parts and two
    // distances. Post effect 8 follows with eight, its colour coming before its two parameters.
    chunk({0.0f, 0.75f, 16.0f, 0.01f, 0.0f, 0.0f, 0.0f, 900.0f, 1000.0f});
    chunk({0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 1.0f, 900.0f, 1000.0f});
    expected += ChunkBytes(color(0xFF, 0x80, 0x80, 0x80));  // ambient
    {
        // Colour, an empty texture name, then the UV offset 0, 0 and the UV scale 1, 1.
        std::string back = color(0xFF, 0x30, 0x30, 0x30) + none;
        for (float f : {0.0f, 0.0f, 1.0f, 1.0f}) {
            AppendFloatLE(back, f);
        }
        expected += ChunkBytes(back);
    }
    {
        // One colour and six empty face names, so the content is 4 + 6 * 4 = 28 bytes.
        std::string sky = color(0xFF, 0x7F, 0x7F, 0x7F);
        for (int i = 0; i < 6; ++i) {
            sky += none;
        }
        expected += ChunkBytes(sky);
    }
    {
        // No ocean, with the default ocean settings.
        std::string ocean(1, '\0');
        for (float f : {0.0f, 0.0f, 0.0f}) {
            AppendFloatLE(ocean, f);
        }
        ocean += std::string{char(128), char(0)};  // grid size
        for (float f : {1.0f, 2.0f, 4.0f, 0.2f, 0.70710677f, 0.70710677f}) {
            AppendFloatLE(ocean, f);
        }
        AppendU32LE(ocean, 0xFFFFFF7Fu);
        AppendU32LE(ocean, 0x405060FFu);
        for (float f : {0.05f, 0.1f, 0.1f, 1000.0f, 0.05f, 0.25f, 8.0f, 0.1f}) {
            AppendFloatLE(ocean, f);
        }
        ocean += none;  // foam texture
        AppendFloatLE(ocean, 0.0f);
        AppendFloatLE(ocean, 0.0f);
        ocean += std::string(2, '\0');  // flags
        expected += ChunkBytes(ocean);
    }
    expected += ChunkBytes(color(0xFF, 0x7F, 0x7F, 0x7F) + std::string(1, '\0'));  // shadow
    // The object count and the camera id stand in the file without a chunk size. With no active
    // camera the id is written as 0xFFFFFFFF.
    expected += none;                                                 // objects
    AppendU32LE(expected, 0xFFFFFFFFu);                               // camera
    // The tag chunk always holds its count, here 4 bytes of zero, whereas the sections on the next
    // lines have no content and a chunk size of 0.
    expected += ChunkBytes(none);                                     // tags
    expected += ChunkBytes("") + ChunkBytes("") + ChunkBytes("");     // navigation, music, light maps
    expected += ChunkBytes("");                                       // terrain
    expected += ChunkBytes(SectorSectionBytes().Write(42));           // sectors
    expected += ChunkBytes("");                                       // edition

    Scene* scene = NewScene("empty");
    // Compared as hex text, so that a failure prints readable bytes.
    EXPECT_EQ(UpperHex(SaveToMemory(scene)), UpperHex(expected));
}

// A small object record of version 50.
std::string Record(u32 kinds, u32 id, const std::string& model = "") {
    // Plain objects are put together from bytes. Other kinds are created, saved by the engine and
    // released, which needs a current ObjectFactory; the fixture provides it. The model name is
    // used only for plain objects.
    if (kinds == 0) {
        ObjectRecordBytes r;
        r.id = id;
        r.model = model;
        return r.Bytes();
    }
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    Object* object = objects->CreateObject(kinds, 0);
    object->SetID(id);
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(object->Save(file));
    object->Release();
    return MemoryFileBytes(file);
}

TEST_F(SceneFile, VersionsReadTheSectionsTheyHold) {
    // One row of the table: setUp changes the file before it is written and may be null, check
    // looks at the loaded scene and the log.
    struct Case {
        const char* what;
        u8 version;
        std::function<void(SceneFileBytes&)> setUp;
        std::function<void(Scene*, const LogRecorder&)> check;
    };
    const Case cases[] = {
        {"v41 has no post effect 14 chunk", 41, nullptr,
         [](Scene* s, const LogRecorder&) {
             // The file has no value for post effect 14, so it stays at 1. The other three come
             // from the file, and bloom and post effect 6 lie behind the missing chunk, so they
             // show that the reader did not lose its place.
             EXPECT_EQ(s->GetEnvironment().PostEffect14Factor, 1.0f);
             EXPECT_EQ(s->GetEnvironment().PostEffect9Factor, 7.0f);
             EXPECT_EQ(s->GetEnvironment().BloomIntensity, 1.5f);
             EXPECT_EQ(s->GetEnvironment().PostEffect6Intensity, 2.0f);
         }},
        {"v35 skips the post effect 6 values", 35, nullptr,
         [](Scene* s, const LogRecorder&) {
             // Intensity 0 and parameter B 16 are the defaults, as in the empty scene's bytes.
             // Post effect 8 comes next in the file and is still read correctly, so the unused
             // values were passed over by the right amount.
             EXPECT_EQ(s->GetEnvironment().PostEffect6Intensity, 0.0f);
             EXPECT_EQ(s->GetEnvironment().PostEffect6ParameterB, 16.0f);
             EXPECT_EQ(s->GetEnvironment().PostEffect8Intensity, 0.5f);
             EXPECT_EQ(s->GetEnvironment().PostEffect8DistanceB, 1000.0f);  // v37 field: reset value
             EXPECT_EQ(s->GetEnvironment().FogParameterB, 1.0f);            // v38 field
         }},
        {"v23 has no resource list", 23,
         [](SceneFileBytes& f) { f.resources = {{1, "never"}}; },
         [](Scene* s, const LogRecorder&) {
             EXPECT_EQ(s->GetEnvironment().ParameterM, 0.1f);
             EXPECT_EQ(s->GetEnvironment().ParameterA, 0.03f);  // v26 field
             EXPECT_EQ(s->GetEnvironment().BackgroundTextureUVScale[1], 4.0f);
             EXPECT_EQ(s->GetEnvironment().BloomParameterC, 0.25f);  // v25 field
         }},
        {"v5 ends with the kind groups and the edition chunk", 5,
         [](SceneFileBytes& f) {
             f.objectGroups[0] = {Record(0, 4)};
             // The second record is empty and makes no object, so the scene ends up with two: 4
             // and 6.
             f.objectGroups[2] = {Record(Object::kAttributeCamera, 6), ""};
             f.camera = 4;  // not written at v5
             f.edition = "notes";
         },
         [](Scene* s, const LogRecorder& log) {
             EXPECT_EQ(s->GetObjectCount(), 2u);
             EXPECT_NE(s->GetObjectByID(6), nullptr);
             // Object 6 is a camera, but loading does not pick one by itself when the file names
             // none.
             EXPECT_EQ(s->GetActiveCamera(), nullptr);
             EXPECT_EQ(s->GetEnvironment().ShadowColor, 0x102030FFu);
             // This is the default, the same 0.025 that opens the parameters of the empty scene,
             // not the 0.1 that newer files give.
             EXPECT_EQ(s->GetEnvironment().ParameterM, 0.025f);
             EXPECT_FALSE(log.Contains("No edition data found"));
         }},
        {"a camera id naming a non-camera leaves no camera", 42,
         [](SceneFileBytes& f) {
             f.objects = {Record(0, 3), Record(Object::kAttributeCamera, 5)};
             f.camera = 3;
         },
         [](Scene* s, const LogRecorder&) {
             EXPECT_EQ(s->GetObjectCount(), 2u);
             EXPECT_EQ(s->GetActiveCamera(), nullptr);
         }},
        {"a camera id naming a camera", 42,
         [](SceneFileBytes& f) {
             f.objects = {Record(0, 3), Record(Object::kAttributeCamera, 5)};
             f.camera = 5;
             // Only one of these tags survives. The second "five" does not replace the first,
             // which points at 5, and 77 matches no object.
             f.tags = {{"five", 5}, {"five", 3}, {"none", 77}};
         },
         [](Scene* s, const LogRecorder&) {
             ASSERT_NE(s->GetActiveCamera(), nullptr);
             EXPECT_EQ(s->GetActiveCamera()->GetID(), 5u);
             EXPECT_EQ(s->GetTagCount(), 1u);
             EXPECT_EQ(s->GetTaggedObject("five"), s->GetActiveCamera());
         }},
        {"an empty edition chunk", 42, nullptr,
         [](Scene*, const LogRecorder& log) { EXPECT_EQ(log.Count("No edition data found"), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh file, scene and log, so no row depends on the one before
        // it. The version is set first, so setUp could still change it.
        SceneFileBytes f;
        f.version = c.version;
        if (c.setUp) {
            c.setUp(f);
        }
        log.Clear();
        Scene* scene = NewScene("v");
        ASSERT_TRUE(ReadFromMemory(scene, f.Write()));
        c.check(scene, log);
    }
}

TEST_F(SceneFile, GroupWhoseChildIdIsTakenStaysListedUnderItsId) {
    Object* group = objects.CreateObject(Object::kAttributeGroup, 0);
    Object* child = objects.CreateObject(0, 0);
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(child, false, -1));
    // The ids are set after the child is attached and before the group is saved, so the record
    // holds group 1 with child 2.
    group->SetID(1);
    child->SetID(2);
    File record;
    ASSERT_TRUE(OpenMemoryFile(record, ""));
    ASSERT_TRUE(group->Save(record));
    child->Release();
    group->Release();

    SceneFileBytes f;
    // The order matters: the plain object is read first and takes id 2, so the child inside the
    // group's record then meets an id already in use.
    f.objects = {Record(0, 2), MemoryFileBytes(record)};
    Scene* scene = NewScene("g");
    ASSERT_TRUE(ReadFromMemory(scene, f.Write()));
    ASSERT_NE(scene->GetObjectByID(1), nullptr);
    EXPECT_EQ(scene->GetObjectByID(1)->GetID(), 1u);
    // The clash must not leave the scene's own bookkeeping in disorder, and the group must still
    // be found under the id it reports.
    EXPECT_TRUE(scene->CheckIntegrity(false));
    EXPECT_EQ(scene->GetObjectByID(2)->GetAttributeKinds(), 0u);
}

TEST_F(SceneFile, MissingSkyBoxFaceWarnsOnceAndTheOthersLoad) {
    GFXTexture* north = AddTexture("lvl/north");
    GFXTexture* down = AddTexture("lvl/down");
    SceneFileBytes f;
    f.skyBox[1] = "north";
    f.skyBox[2] = "gone";
    f.skyBox[5] = "down";
    // The same texture serves as background and as face 5, so both lookups must give the same
    // pointer.
    f.backgroundTexture = "down";
    Scene* scene = NewScene("lvl/sky");  // names resolve under "lvl/"
    ASSERT_TRUE(ReadFromMemory(scene, f.Write()));
    // A count of exactly 1 also shows that the faces left unset cause no warning. The next line
    // makes sure that the missing face is not reported a second time by the general texture
    // message.
    EXPECT_EQ(log.Count("Could not load skybox texture"), 1);
    EXPECT_FALSE(log.Contains("Could not load texture"));
    EXPECT_EQ(scene->GetSkyBoxTexture(1), north);
    EXPECT_EQ(scene->GetSkyBoxTexture(2), nullptr);
    EXPECT_EQ(scene->GetSkyBoxTexture(5), down);
    EXPECT_EQ(scene->GetEnvironment().BackgroundTexture, down);
}

TEST_F(SceneFile, EmptySectionsKeepTheResetValues) {
    SceneFileBytes f;
    f.emptyFog = true;
    f.emptyBloom = true;
    f.emptyPostEffects = true;
    f.emptyColors = true;
    Scene* scene = NewScene("e");
    // Fog is moved off its value first, so the colour found at the end cannot be a leftover from
    // construction.
    scene->EditEnvironment().FogColor = 1;
    scene->Reset();
    ASSERT_TRUE(ReadFromMemory(scene, f.Write()));
    const SceneEnvironment& e = scene->GetEnvironment();
    // These two colours are not the ones a newly made scene saves: the empty scene's bytes above
    // hold 0x7F7F7FFF for fog and 0x303030FF for the background.
    EXPECT_EQ(e.FogColor, 0x808080FFu);
    EXPECT_EQ(e.BackgroundColor, 0x8C808CFFu);
    EXPECT_EQ(e.BloomThreshold, 0.7f);
    EXPECT_EQ(e.PostEffect8DistanceA, 900.0f);
    // The parameters were not emptied. They come from the file, where the default would be 0.025,
    // so reading went on past the empty sections.
    EXPECT_EQ(e.ParameterM, 0.1f);
}

// The file as a newer writer would make it: a higher version byte, and
// every section with content (object records too) longer by some fields
// this reader does not know.
std::string WithLongerSections(const std::string& bytes) {
    const std::string extra(8, '\xEE');
    // The length takes 4 bytes, the text 3 and the version 1, so the version is byte 7 and the
    // first chunk begins at 8.
    std::string out = bytes.substr(0, 8);  // magic String "NcX", version
    out[7] = 43;
    size_t at = 8;
    auto u32At = [&bytes](size_t position) {
        u32 value = 0;
        for (int i = 3; i >= 0; --i) {
            // Builds the value from the highest byte down: 10 01 00 00 (hex) gives 0x110. The cast
            // to u8 is needed because a signed char above 0x7F would be widened with ones and
            // spoil the upper bits.
            value = (value << 8) | static_cast<u8>(bytes[position + i]);
        }
        return value;
    };
    // Copies the chunk at the current position and moves past it. A chunk of 28 bytes gets the
    // size 36 and eight more bytes, while the position moves on by 4 + 28, the length in the
    // source. An empty chunk stays empty, because size 0 means that the section has no content.
    auto copyChunk = [&]() {
        const u32 size = u32At(at);
        const std::string content = bytes.substr(at + 4, size);
        AppendU32LE(out, size == 0 ? 0 : size + static_cast<u32>(extra.size()));
        out += content;
        if (size != 0) {
            out += extra;
        }
        at += 4 + size;
    };
    for (int section = 0; section < 16; ++section) {
        copyChunk();
    }
    const u32 objects = u32At(at);
    // The count is copied unchanged, since the number of objects stays the same; the records grow,
    // each being a chunk of its own.
    out += bytes.substr(at, 4);
    at += 4;
    for (u32 i = 0; i < objects; ++i) {
        copyChunk();
    }
    out += bytes.substr(at, 4);  // active camera
    at += 4;
    // From here to the end the file consists of chunks only, so no count is needed.
    while (at < bytes.size()) {
        copyChunk();
    }
    return out;
}

// Sections are skipped by their size: a newer file loads, and what this
// reader knows of it saves to the same bytes as the file it came from
// (read once, so that the values clamped on reading are alike).
TEST_F(SceneFile, LongerSectionsOfANewerFileAreSkippedBySize) {
    Scene* saved = NewScene("newer");
    SetEverySetting(saved->EditEnvironment());
    Object* camera = objects.CreateObject(Object::kAttributeCamera, 0);
    Object* plain = objects.CreateObject(0, 0);
    camera->GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, 0);
    ASSERT_TRUE(saved->AddObject(camera));
    ASSERT_TRUE(saved->AddObject(plain));
    camera->Release();
    plain->Release();
    ASSERT_TRUE(saved->SetObjectTag("cam", camera->GetID()));
    saved->SetActiveCamera(camera);
    Scene* current = NewScene("newer");
    ASSERT_TRUE(ReadFromMemory(current, SaveToMemory(saved)));
    const std::string first = SaveToMemory(current);

    const std::string newer = WithLongerSections(first);
    // Guards the test itself: if the helper had added nothing, the checks below would prove
    // nothing about skipping.
    ASSERT_GT(newer.size(), first.size());
    Scene* loaded = NewScene("newer");
    ASSERT_TRUE(ReadFromMemory(loaded, newer));
    EXPECT_EQ(loaded->GetObjectCount(), 2u);
    ASSERT_NE(loaded->GetActiveCamera(), nullptr);
    EXPECT_EQ(loaded->GetTaggedObject("cam"), loaded->GetActiveCamera());
    EXPECT_EQ(UpperHex(SaveToMemory(loaded)), UpperHex(first));
}

// Bad input: each fails the read with an error, never reads past the data.
TEST_F(SceneFile, TruncatedAndOversizedInputFails) {
    SceneFileBytes f;
    f.objects = {Record(0, 1, "m"), Record(0, 2)};
    f.tags = {{"one", 1}};
    f.resources = {{1, "tex"}};
    const std::string whole = f.Write();
    // Every cut of the file fails.
    for (size_t cut = f.Header().size(); cut < whole.size(); cut += 7) {
        SCOPED_TRACE(cut);
        Scene* scene = NewScene("cut");
        EXPECT_FALSE(ReadFromMemory(scene, whole.substr(0, cut)));
    }

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string hugeObjects = f.Header();
    for (int s = SceneFileBytes::kResources; s < SceneFileBytes::kObjects; ++s) {
        hugeObjects += f.SectionBytes(static_cast<SceneFileBytes::Section>(s));
    }
    // Copied before the huge object count is appended to hugeObjects below, so this file has a
    // valid object section and goes wrong only at the tags.
    std::string hugeTags = hugeObjects + f.SectionBytes(SceneFileBytes::kObjects) +
                           f.SectionBytes(SceneFileBytes::kCamera);
    AppendU32LE(hugeObjects, 0x40000000u);
    // The chunk size is right, 4 bytes, but the count inside claims 0x10000000 tags. The 200 bytes
    // added later lie behind the chunk and do not belong to it.
    std::string tags;
    AppendU32LE(tags, 0x10000000u);
    hugeTags += ChunkBytes(tags);
    std::string longChunk = f.Header();
    // Read as a signed 32 bit number this size would be -16, so a careless comparison with the
    // bytes left could let it pass.
    AppendU32LE(longChunk, 0xFFFFFFF0u);  // resource list past the end
    longChunk += std::string(64, '\0');
    const Case cases[] = {
        {"object count beyond the file", hugeObjects + std::string(32, '\0')},
        {"tag count beyond its chunk", hugeTags + std::string(200, '\0')},
        {"chunk longer than the file", longChunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        Scene* scene = NewScene("bad");
        EXPECT_FALSE(ReadFromMemory(scene, c.bytes));
        // The failure must also be reported. One message is enough, and more are allowed.
        EXPECT_GE(log.CountPrefix("Scene"), 1);
    }
}

}  // namespace
