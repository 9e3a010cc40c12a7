// fuzzseeds <fuzz/corpus folder>: writes seed inputs for the pack and file
// readers into <folder>/pak_open and <folder>/file_read, and object records
// with shape, sensor, collider and effects attributes into
// <folder>/object_record, material files of every version into
// <folder>/material_file, sector sections into <folder>/sector_section,
// mesh instances into <folder>/mesh_instance, navigation sections into
// <folder>/navigation_section, texture files and clips into
// <folder>/texture_*, scene files into <folder>/scene_file, and light-map
// and music sections into <folder>/lightmap_section and
// <folder>/music_section, trails into <folder>/trail_file, HUD
// templates into <folder>/hud_template, power manager inputs into
// <folder>/power_manager, and terrain records into
// <folder>/terrain_records.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ByteHelpers.h"
#include "support/MaterialFileWriter.h"
#include "support/MemoryFile.h"
#include "support/MeshInstanceWriter.h"
#include "support/NavigationSectionWriter.h"
#include "support/ObjectRecordBytes.h"
#include "support/PackWriter.h"
#include "support/SceneFileWriter.h"
#include "support/SceneSectionBytes.h"
#include "support/SectorSectionWriter.h"

// TextureSeeds.cpp: the texture file and clip targets.
bool WriteTextureSeeds(const std::filesystem::path& root);
// TrailSeeds.cpp: the polygon trail target.
bool WriteTrailSeeds(const std::filesystem::path& folder);
// ParticleSeeds.cpp: the particle system target.
bool WriteParticleSeeds(const std::filesystem::path& folder);
// HudTemplateSeeds.cpp: the HUD template target.
bool WriteHudTemplateSeeds(const std::filesystem::path& folder);
// PowerManagerSeeds.cpp: the power manager target.
bool WritePowerManagerSeeds(const std::filesystem::path& folder);
// TerrainSeeds.cpp: the terrain record target.
bool WriteTerrainSeeds(const std::filesystem::path& folder);

namespace {

// Writes one pack for each version from 0 to 6 with nearly the same entries, so the files differ
// mainly by layout, then a few packs of the last version with edge cases. ok gathers the results
// without ending the work early.
bool WritePackSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (u8 version = 0; version <= 6; ++version) {
        PackWriter writer(version);
        writer.AddFile("Games/Main.gam", TextBytes("game"));
        writer.AddFile("Resources/a.bin", PatternBytes(600, version));
        writer.AddFile("Resources/b.bin", PatternBytes(600, version));  // same content
        writer.AddFile("Plugins/x/Manifest.xml", TextBytes("<manifest/>"));
        // Raw storage is asked for only from version 4 on; the older packs hold just the four
        // entries above.
        if (version >= 4) {
            writer.AddFile("Music/raw.ogg", PatternBytes(5000, 9), PackWriter::Storage::kRaw);
        }
        std::vector<u8> bytes = writer.Build();
        ok = WriteBytesToFile((folder / ("v" + std::to_string(version) + ".vdk")).string(), bytes) && ok;
        // The whole pack is already on disk here, so bytes can be shortened in place. Seven bytes
        // are lost from the end, which cuts the tail of the pack and not its header.
        if (version == 6) {
            PackWriter::Truncate(bytes, bytes.size() - 7);
            ok = WriteBytesToFile((folder / "truncated.vdk").string(), bytes) && ok;
        }
    }
    PackWriter empty(6);
    ok = WriteBytesToFile((folder / "empty.vdk").string(), empty.Build()) && ok;
    // Raw entries short enough to scramble as compressed ones do.
    PackWriter shortRaw(6);
    // Covers no data at all, a single byte and 4096 bytes, all below the 5000 of the raw entry in
    // the versioned packs.
    for (u32 size : {0u, 1u, 4096u}) {
        shortRaw.AddFile("raw" + std::to_string(size), PatternBytes(size, 3), PackWriter::Storage::kRaw);
    }
    ok = WriteBytesToFile((folder / "raw_short.vdk").string(), shortRaw.Build()) && ok;
    // An entry over the unpacked size cap: refused by both open and check.
    PackWriter capped(6);
    PackWriter::EntryFields fields;
    fields.path = "big.bin";
    fields.data = TextBytes("big");
    // AddEntry takes the fields as given, so the entry can claim 4294967295 unpacked bytes while
    // its data is the three bytes of "big".
    fields.unpackedSize = 0xFFFFFFFFu;
    capped.AddEntry(fields);
    ok = WriteBytesToFile((folder / "unpacked_cap.vdk").string(), capped.Build()) && ok;
    return ok;
}

// Files written through File itself, in both modes.
bool WriteFileSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    const std::vector<u8> block = PatternBytes(300, 4);
    // Both passes make the same calls in the same order, so the two files hold the same values and
    // differ only by the mode given to OpenForWrite.
    for (u8 binary : {1, 0}) {
        const std::string path = (folder / (binary != 0 ? "typed.bin" : "typed.txt")).string();
        File file;
        ok = file.OpenForWrite(path.c_str(), binary, 0) && ok;
        file.BeginWriteChunk();
        file.WriteUInt32(3);
        file.WriteString("name");
        file.WriteVector3({1.0f, 2.0f, 3.0f});
        // This chunk opens inside the one begun above, so the first EndWriteChunk closes the inner
        // one and the second the outer. The eight shorts between the two ends belong to the outer
        // chunk, after the nested one.
        file.BeginWriteChunk();
        file.WriteCompressed(block.data(), 1, static_cast<u32>(block.size()));
        file.EndWriteChunk();
        const u16 shorts[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        file.WriteUInt16Array8(shorts);
        file.EndWriteChunk();
        file.Close();
    }
    // Written straight to disk without File, so the text can mix separators as File's own writer
    // might not: leading blanks, a comma, a semicolon, a negative number and a fraction.
    ok = WriteBytesToFile((folder / "words.txt").string(), TextBytes("  abc def,12 -7 2.5;x")) && ok;
    return ok;
}

// The record of an object, as Object::Save writes it.
std::vector<u8> SavedRecord(Object* object) {
    File file;
    std::vector<u8> bytes;
    // The bytes are taken only when both the open and Save succeed, so a failure gives an empty
    // vector and not half a record.
    if (OpenMemoryFile(file, "") && object->Save(file)) {
        const std::string text = MemoryFileBytes(file);
        bytes.assign(text.begin(), text.end());
    }
    return bytes;
}

// The bits are copied through memcpy because reading a float through a u32 pointer is undefined
// behaviour. 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
void AppendFloats(std::vector<u8>& bytes, std::initializer_list<float> values) {
    for (float f : values) {
        u32 bits;
        std::memcpy(&bits, &f, 4);
        AppendU32LE(bytes, bits);
    }
}

// An empty text is still written, as a length of 0, so it takes four bytes.
void AppendText(std::vector<u8>& bytes, const std::string& text) {
    AppendU32LE(bytes, static_cast<u32>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The length counts the content alone, without its own four bytes. Chunks nest by building the
// inner one first and passing the result in as content, as the effects record further down does.
void AppendChunk(std::vector<u8>& bytes, const std::vector<u8>& content) {
    AppendU32LE(bytes, static_cast<u32>(content.size()));
    bytes.insert(bytes.end(), content.begin(), content.end());
}

// An older record with no controllers: the body fields of versions 10 to
// 20, then the attribute chunks.
std::vector<u8> OldRecord(u32 kinds, u8 version, const std::vector<std::vector<u8>>& chunks) {
    std::vector<u8> bytes;
    // The kinds, the version byte and three zero bytes make a header of eight bytes before the id.
    AppendU32LE(bytes, kinds);
    bytes.push_back(version);
    bytes.insert(bytes.end(), 3, 0);
    AppendU32LE(bytes, 9);    // id
    AppendU32LE(bytes, 0x1);  // visible
    // The name belongs to the layout up to version 16 only: the version 12 sensor record carries
    // "old", while the version 20 records go straight on to the next field.
    if (version <= 16) {
        AppendText(bytes, "old");
    }
    AppendU32LE(bytes, 0x1F0000);
    AppendFloats(bytes, {1, 2, 3, 0, 0, 0, 1, 1, 1, 1});
    AppendText(bytes, "");
    AppendChunk(bytes, {});
    // A chunk carries its length but not its kind, so only the order ties it to a bit in kinds.
    // The caller has to pass the chunks in the order in which the attributes are read.
    for (const std::vector<u8>& chunk : chunks) {
        AppendChunk(bytes, chunk);
    }
    return bytes;
}

// Builds live objects through the factory and saves them for the current layout, then puts
// together older layouts byte by byte, since Object::Save is used here only for the current one.
bool WriteObjectRecordSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ObjectFactory objects;
    bool ok = true;
    // Takes over the caller's reference: the object is written and then released, so its pointer
    // must not be used after save returns. Anything the record should hold has to be set before
    // the call.
    const auto save = [&](Object* object, const char* name) {
        ok = WriteBytesToFile((folder / name).string(), SavedRecord(object)) && ok;
        object->Release();
    };

    Object* shape = objects.CreateObject(Object::kAttributeShape, 21);
    auto* shapes = static_cast<ObjectShapeAttributes*>(shape->GetAttributes(Object::kAttributeShape));
    shapes->SetMesh(nullptr);
    shapes->AddCurve()->GetCurve().AddPoint({1.0f, 2.0f, 3.0f});
    save(shape, "shape_v50.bin");

    // A shape whose instance names a mesh and a material and holds
    // colours and light-map coordinates.
    GFXMesh* mesh = nullptr;
    GFXMaterial* material = nullptr;
    // The second call is skipped when the first fails, so material may still be null while mesh is
    // not, or the other way round in meaning: each pointer is tested by itself before its release
    // below.
    if (GFXMesh::New(&mesh) && GFXMaterial::Create(&material)) {
        mesh->SetName(String("M"));
        material->SetName(String("mat"));
        material->SetFlag0x800(true);
        material->SetFlag0x10000Mode(2);
        material->SetFlag2_0x20(true);
        GFXVertexBuffer* vertices = nullptr;
        GFXVertexBuffer* colors = nullptr;
        GFXVertexBuffer* uvs = nullptr;
        // The chain stops at the first failure, and the buffers not reached keep their null from
        // above. The release loop relies on that to skip them.
        if (GFXVertexBuffer::Create(1, 0, 0, 3, &vertices) && GFXVertexBuffer::Create(3, 0, 0, 3, &colors) &&
            GFXVertexBuffer::Create(7, 0, 0, 3, &uvs)) {
            // The subset is added before the mesh goes to the shape, because the instance calls
            // below address subset 0.
            mesh->AddSubset()->SetVertexBuffer(vertices);
            Object* instanced = objects.CreateObject(Object::kAttributeShape, 24);
            auto* held = static_cast<ObjectShapeAttributes*>(instanced->GetAttributes(Object::kAttributeShape));
            held->SetMesh(mesh);
            GFXMeshInstance* instance = held->GetMeshInstance();
            instance->SetOpacity(100);
            instance->SetSubsetMaterial(0, material);
            instance->SetSubsetVertexColors(0, colors);
            instance->SetSubsetLightmapUVs(0, uvs);
            save(instanced, "shape_mesh_instance_v50.bin");
        }
        // These are the references held by this function. They are given back on success and on
        // failure alike, and only after the record has been saved.
        for (GFXVertexBuffer* buffer : {vertices, colors, uvs}) {
            if (buffer != nullptr) {
                buffer->Release();
            }
        }
    }
    if (mesh != nullptr) {
        mesh->Release();
    }
    if (material != nullptr) {
        material->Release();
    }

    Object* sensed = objects.CreateObject(Object::kAttributeSensor | Object::kAttributeShape | Object::kAttributeCollider, 22);
    auto* sensors = static_cast<ObjectSensorAttributes*>(sensed->GetAttributes(Object::kAttributeSensor));
    // AddSensor hands back the new sensor's index through this variable, so the calls after each
    // AddSensor apply to the latest sensor. The -1 is only a start value.
    i32 index = -1;
    sensors->AddSensor(index);
    sensors->SetSensorSphere(index, {{1.0f, 0.0f, 0.0f}, 2.0f});
    sensors->AddSensor(index);
    sensors->SetSensorShapeType(index, 2);
    sensors->SetSensorBox(index, {{-1.0f, -1.0f, -1.0f}, {1.0f, 2.0f, 3.0f}});
    sensors->SetSensorCategory(index, 0x8001);
    sensors->SetSensorActive(index, false);
    // The third sensor gets a shape type but no dimensions, so what it saves for them are its
    // initial values.
    sensors->AddSensor(index);
    sensors->SetSensorShapeType(index, 3);
    auto* collider = static_cast<ObjectColliderAttributes*>(sensed->GetAttributes(Object::kAttributeCollider));
    collider->SetFollowObjectActivation(true);
    collider->SetDisabled(true);
    save(sensed, "sensor_collider_v50.bin");

    // Emitters and trails name resources the replay does not have.
    GFXParticleSystem* fire = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    fire->SetName(String("fire"));
    GFXPolygonTrail* ribbon = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
    ribbon->SetName(String("ribbon"));
    Object* effects = objects.CreateObject(Object::kAttributeSfx | Object::kAttributeGroup, 23);
    auto* sfx = static_cast<ObjectSfxAttributes*>(effects->GetAttributes(Object::kAttributeSfx));
    // Two emitters share one particle system, one with an offset position and the other with a
    // rotation. The rotation has unit length: 0.6 * 0.6 + 0.8 * 0.8 = 1.
    sfx->AddParticleSystem(fire)->SetOffsetPosition({0.0f, 1.0f, 0.0f});
    sfx->AddParticleSystem(fire)->SetOffsetRotation({0.0f, 0.0f, 0.6f, 0.8f});
    sfx->AddPolygonTrail(ribbon)->SetSecondPoint({0.0f, 0.0f, 2.0f});
    Object* child = objects.CreateObject(Object::kAttributeSensor, 24);
    static_cast<ObjectSensorAttributes*>(child->GetAttributes(Object::kAttributeSensor))->AddSensor(index);
    effects->GetGroupAttributes()->AddChild(child, false, -1);
    // Drops only the reference from CreateObject. The save that follows still needs the child, so
    // it rests on the group keeping its own hold on it.
    child->Release();
    save(effects, "sfx_group_v50.bin");
    // The emitters and the trail were saved through these two resources, so they are let go only
    // after the save.
    fire->Release();
    ribbon->Release();

    // Older layouts: sensors with two discarded strings, a shape without
    // flags byte, effects without trails, a collider's ignored settings.
    std::vector<u8> sensor12;
    // One sensor: a count of 4 bytes, 4 single bytes, 7 floats in 28 bytes, and two texts of 5
    // bytes each, 46 bytes in all.
    AppendU32LE(sensor12, 1);
    sensor12.insert(sensor12.end(), {0, 4, 2, 1});
    AppendFloats(sensor12, {0, 0, 0, 0, 0, 0, 1.5f});
    AppendText(sensor12, "a");
    AppendText(sensor12, "b");
    ok = WriteBytesToFile((folder / "sensor_v12.bin").string(), OldRecord(Object::kAttributeSensor, 12, {sensor12})) && ok;
    // Built from the inside out: the emitter takes 1 + 8 + 28 = 37 bytes, and sfx20 wraps it with
    // a leading byte and a length, 42 bytes. OldRecord then adds the length of the whole.
    std::vector<u8> emitter = {1};
    AppendText(emitter, "fire");
    AppendFloats(emitter, {0, 0, 0, 0, 0, 0, 1});
    std::vector<u8> sfx20 = {1};
    AppendChunk(sfx20, emitter);
    ok = WriteBytesToFile((folder / "shape_sfx_v20.bin").string(),
                          OldRecord(Object::kAttributeSfx | Object::kAttributeShape, 20, {sfx20, {0xAA, 0xBB}})) &&
         ok;
    std::vector<u8> settings;
    AppendU32LE(settings, 3);
    ok = WriteBytesToFile((folder / "collider_v20.bin").string(), OldRecord(Object::kAttributeCollider, 20, {settings})) &&
         ok;
    return ok;
}

bool WriteMaterialSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    // Captures ok by reference and folds the result into it, so the calls below need no check of
    // their own.
    auto write = [&](const std::string& name, const MaterialFileFields& fields) {
        const std::string bytes = MaterialFileBytes(fields);
        ok = WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end())) && ok;
    };
    // Only the version changes between these 21 files. The fields are filled in the same way each
    // time, so a difference between two files comes from the layout that MaterialFileBytes picks
    // for the version.
    for (u8 version = 0; version <= 20; ++version) {
        MaterialFileFields fields;
        fields.version = version;
        fields.effectMapMode = 3;
        fields.blendFactors = {0.25f, 0.5f, 0.75f, 2.0f};
        fields.flags = 0x20 | 0x1 | 0x40000 | 0x1000 | 0x100 | 0x200;
        fields.names = {"wood", "fx/fire"};
        // Two blocks go with the bits 0x100 and 0x200 set above; the cut material at the end has
        // one block and only 0x100.
        fields.blocks.resize(2);
        fields.blocks[0].mode = 5;
        fields.blocks[0].animated = 0x3;
        fields.blocks[0].waves[0] = {1, 0, 0, 0.5f, 0.25f, 0.0f, 2.0f};
        // Block 0 fills its first wave and block 1 its fifth, so the two blocks cannot be swapped
        // without the bytes changing.
        fields.blocks[1].waves[4] = {6, 7, 0x0102, 1.0f, 1.0f, 0.5f, 0.1f};
        fields.extraColor = 0x11223344;
        write("v" + std::to_string(version) + ".mat", fields);
    }
    MaterialFileFields kinds;
    kinds.flags = 0x20 | 0x2000000 | 0x4 | 0x200000;
    kinds.flags2 = 0x1 | 0x4 | 0x10;
    kinds.names = {"mirror", "intro", "bumps", "shine"};
    write("kinds.mat", kinds);
    MaterialFileFields several;
    several.flags = 0x20 | 0x1 | 0x20000 | 0x2000000 | 0x8000000;
    several.flags2 = 0x1 | 0x2;
    several.names = {"a", "b", "c", "d"};
    write("several.mat", several);
    MaterialFileFields unsafe;
    unsafe.flags = 0x20 | 0x1 | 0x2;
    // One name climbs out of its folder and the other is an absolute path.
    unsafe.names = {"../secret", "/abs"};
    write("unsafe.mat", unsafe);
    MaterialFileFields cut;
    cut.flags = 0x20 | 0x100;
    cut.blocks.resize(1);
    // The shortening is left to MaterialFileBytes through this field, unlike the other cut seeds,
    // which resize the finished string.
    cut.cut = 30;
    write("cut.mat", cut);
    return ok;
}

// Sector sections: trees with and without visibility sets at each layout,
// an empty one and a cut one.
bool WriteSectorSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Returns the result and leaves ok alone, unlike the material writer's lambda, so each call
    // has to be joined with ok by hand.
    auto write = [&](const std::string& name, const std::string& bytes) {
        return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
    };
    bool ok = true;
    // The last argument is the depth. A full binary tree of depth d has 2^(d+1) - 1 nodes, so
    // depth 1 gives 3 sectors and depth 3 gives 15.
    SectorSectionBytes three = MakeBalancedSectorTree({{-10, -10, -10}, {10, 10, 10}}, 1);
    SectorSectionBytes fifteen = MakeBalancedSectorTree({{-64, 0, -64}, {64, 32, 64}}, 3);
    fifteen.flags = 0x4 | 0x2;
    for (size_t i = 0; i < fifteen.sectors.size(); ++i) {
        // Two bytes give 16 bits, and 0x7F leaves the top one clear, so 15 bits remain for 15
        // sectors. The first byte runs from 0xFF down to 0xF1, which makes each set different.
        fifteen.sectors[i].visibility = {static_cast<u8>(0xFF - i), static_cast<u8>(0x7F)};
    }
    // The trees stay the same and only the version passed to Write changes, giving one file
    // without visibility sets and one with them at each layout.
    for (const u32 version : {29u, 34u, 38u, 42u}) {
        const std::string v = std::to_string(version);
        ok = write("three_v" + v + ".bin", three.Write(version)) && ok;
        ok = write("sets_v" + v + ".bin", fifteen.Write(version)) && ok;
    }
    SectorSectionBytes empty;
    ok = write("empty.bin", empty.Write(42)) && ok;
    std::string cut = fifteen.Write(42);
    // Half of the larger tree is dropped after writing, so whatever was written at the start still
    // describes the full section.
    cut.resize(cut.size() / 2);
    ok = write("cut.bin", cut) && ok;
    return ok;
}

bool WriteLightmapSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
        return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
    };
    // Objects 1 and 2 of the target's scene take light maps; 3 and 4 do not.
    const std::vector<LightmapEntryBytes> entries = {
        {1, 0, 8, 4, LightmapPattern(0, 8, 4, 1)},
        {2, 1, 20, 6, LightmapPattern(1, 20, 6, 2)},
        {3, 0, 2, 2, LightmapPattern(0, 2, 2, 3)},
        {4, 0, 1, 1, ""},
    };
    // The same four entries go into both versions. The last one claims 1 by 1 but has no data, so
    // an entry without a picture is covered too.
    bool ok = write("v2.bin", LightmapSectionBytes(entries, 2));
    ok = write("v1.bin", LightmapSectionBytes(entries, 1)) && ok;
    ok = write("empty.bin", LightmapSectionBytes({}, 2)) && ok;
    std::string cut = LightmapSectionBytes(entries, 2);
    // The multiplication has to come first: 2 / 3 in integers is 0 and would leave nothing. A
    // section of 100 bytes keeps 66.
    cut.resize(cut.size() * 2 / 3);
    ok = write("cut.bin", cut) && ok;
    return ok;
}

bool WriteMusicSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
        return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
    };
    bool ok = write("three.bin", MusicSectionBytes({"m0", "m1", "m2"}));
    // The names are out of order and include an empty one, one outside the m0 to m2 set of the
    // first file, and one that climbs out of its folder.
    ok = write("gaps.bin", MusicSectionBytes({"m2", "", "m0", "none", "../m1"})) && ok;
    ok = write("empty.bin", MusicSectionBytes({})) && ok;
    return ok;
}

bool WriteMeshInstanceSeeds(const std::filesystem::path& folder) {
    namespace mib = mesh_instance_bytes;
    std::filesystem::create_directories(folder);
    // The position in this table is what goes into the files, so its order is part of the seed
    // format. Inserting an entry in the middle would change the meaning of the first byte of files
    // already written.
    const u32 versions[] = {3, 10, 20, 22, 23, 47, 50};
    mib::Instance full;
    full.options = 0x12;
    full.opacity = 200;
    full.opacityFloat = 0.5f;
    full.lightLayerMask = 3;
    full.projectorLayerMask = 5;
    full.mesh = "M";
    // The flag and the name go together: the first two entries are present and named, the last is
    // absent and has an empty name.
    full.materials = {{true, "mat"}, {true, "gone"}, {false, ""}};
    mib::Block older = mib::Colors(3, 1, 2, 3, 4);
    older.older = true;
    // The blocks differ on purpose in form and size: a plain one, one marked as older, and one
    // made with 2 where the others have 3.
    full.colors = {mib::Colors(3, 128, 128, 128, 200), older, mib::Colors(2, 1, 1, 1, 1)};
    full.lightmapUVs = {mib::LightmapUVs(3)};
    mib::Instance empty;
    bool ok = true;
    // Has to match the length of versions. The first byte is the index and not the version, so
    // index 3 stands for version 22 and the file is named v22.bin.
    for (u8 index = 0; index < 7; ++index) {
        const std::string version(1, static_cast<char>(index));
        const std::string name = "v" + std::to_string(versions[index]);
        const std::string bytes = version + mib::Write(full, versions[index]);
        // The untouched instance is written at each version as well, which makes 14 files from the
        // 7 versions.
        const std::string none = version + mib::Write(empty, versions[index]);
        ok = WriteBytesToFile((folder / (name + ".bin")).string(), std::vector<u8>(bytes.begin(), bytes.end())) && ok;
        ok = WriteBytesToFile((folder / (name + "_empty.bin")).string(), std::vector<u8>(none.begin(), none.end())) && ok;
    }
    return ok;
}

// Navigation sections: meshes saved by the mesh itself (a grid with a hole,
// a height step and a second level; a single node; none), an old version
// written field by field, and a cut one.
bool WriteNavigationSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
        return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
    };
    // Each call uses a fresh memory file, so no bytes from one mesh reach the next. The mesh is
    // taken by const reference and can be saved again, as the cut seed does with grid.
    auto save = [](const SceneNavigationMesh& mesh) {
        File file;
        OpenMemoryFile(file, "");
        mesh.Save(file);
        return MemoryFileBytes(file);
    };
    SceneNavigationMesh grid;
    NavigationSectionBytes old;
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 4; ++z) {
            // Leaves the hole, so 15 of the 16 places get a node. The same positions go to grid
            // and old, which keeps the two versions comparable.
            if (x == 1 && z == 2) {
                continue;
            }
            // The row at x = 3 is raised by 0.5, which makes the height step.
            const Vector3 p = {static_cast<float>(x), x == 3 ? 0.5f : 0.0f, static_cast<float>(z)};
            grid.AddNode(p, -1);
            NavigationNodeBytes node;
            node.position = p;
            old.nodes.push_back(node);
        }
    }
    // A sixteenth node, 3 units above the one at the origin, forms the second level. Only grid
    // gets it; old stays at 15 nodes.
    grid.AddNode({0.0f, 3.0f, 0.0f}, -1);
    // Runs after the last AddNode so that it covers all nodes, and before the flag is set, so the
    // disabled node is marked on the rebuilt mesh.
    grid.Rebuild();
    grid.SetNodeFlag(2, SceneNavigationMesh::kNodeDisabled, true);
    SceneNavigationMesh single;
    single.AddNode({1.0f, 2.0f, 3.0f}, -1);
    single.Rebuild();
    const SceneNavigationMesh none;
    bool ok = write("grid_v6.bin", save(grid));
    ok = write("single_v6.bin", save(single)) && ok;
    ok = write("empty_v6.bin", save(none)) && ok;
    ok = write("grid_v3.bin", old.Write(3)) && ok;
    std::string cut = save(grid);
    cut.resize(cut.size() / 2);
    ok = write("cut.bin", cut) && ok;
    return ok;
}

// Scene files at the versions whose layouts differ most, with objects,
// tags, a camera, terrain bytes and sectors where the version has them.
bool WriteSceneSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const u8 version : {5, 23, 35, 41, 42}) {
        SceneFileBytes f;
        f.version = version;
        f.resources = {{1, "sky"}, {2, "rock"}, {3, "@@ImPOrT@@mat"}};
        f.skyBox[0] = "sky";
        f.backgroundTexture = "back";
        ObjectRecordBytes record;
        record.id = 2;
        record.model = "m";
        // A copy of the first record, so the two share id and model.
        ObjectRecordBytes second = record;
        second.id = 2;  // a duplicate id
        // The third object is an empty record, which still takes a place in the list.
        f.objects = {record.Bytes(), second.Bytes(), ""};
        f.objectGroups[0] = {record.Bytes()};
        // Groups 0 and 3 are filled and the ones between are left as they start, so a filled group
        // follows empty ones.
        f.objectGroups[3] = {second.Bytes()};
        f.camera = 2;
        // "two" names the id that both records have, while no record here has the id 9 of "gone".
        f.tags = {{"two", 2}, {"gone", 9}};
        f.terrain = "terrain bytes";
        // The sector section depends on the version too, so it is written with the version of the
        // file around it.
        f.sectors = MakeBalancedSectorTree({{-8, -8, -8}, {8, 8, 8}}, 1).Write(version);
        const std::string bytes = f.Write();
        const std::string name = "v" + std::to_string(version);
        ok = WriteBytesToFile((folder / (name + ".scn")).string(), std::vector<u8>(bytes.begin(), bytes.end())) && ok;
        // Only the last version gets a cut copy. It keeps two thirds of the bytes, and bytes
        // itself stays whole.
        if (version == 42) {
            const std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
            ok = WriteBytesToFile((folder / "cut.scn").string(), std::vector<u8>(cut.begin(), cut.end())) && ok;
        }
    }
    return ok;
}

}  // namespace

// Returns 2 for a wrong call, 1 when a seed could not be written and 0 when all were.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    // Each result is stored before any is tested. Calling the writers inside the && chain below
    // would skip those after the first failure.
    const bool packs = WritePackSeeds(root / "pak_open");
    const bool files = WriteFileSeeds(root / "file_read");
    const bool records = WriteObjectRecordSeeds(root / "object_record");
    const bool materials = WriteMaterialSeeds(root / "material_file");
    const bool sectors = WriteSectorSeeds(root / "sector_section");
    const bool instances = WriteMeshInstanceSeeds(root / "mesh_instance");
    // Gets the root itself, because this writer picks its own subfolders.
    const bool textures = WriteTextureSeeds(root);
    const bool navigation = WriteNavigationSeeds(root / "navigation_section");
    const bool scenes = WriteSceneSeeds(root / "scene_file");
    const bool lightmaps = WriteLightmapSeeds(root / "lightmap_section");
    const bool musics = WriteMusicSeeds(root / "music_section");
    const bool trails = WriteTrailSeeds(root / "trail_file");
    const bool particles = WriteParticleSeeds(root / "particle_file");
    const bool hudTemplates = WriteHudTemplateSeeds(root / "hud_template");
    const bool powerManager = WritePowerManagerSeeds(root / "power_manager");
    const bool terrain = WriteTerrainSeeds(root / "terrain_records");
    return packs && files && records && materials && sectors && instances && textures && navigation && scenes &&
                   lightmaps && musics && trails && particles && hudTemplates && powerManager && terrain
               ? 0
               : 1;
}
