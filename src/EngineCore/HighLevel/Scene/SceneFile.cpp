// The scene file's sections: Scene::WriteFile writes them in order and
// Scene::ReadFile reads those the version byte holds.
//
// Sections: [FIELDS] [MANAGER SECTIONS] [READING] [WRITING]

#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogLoadSave = 3;
// Stored in place of an object id when the scene has no active camera.
constexpr u32 kNoCamera = 0xFFFFFFFFu;
constexpr i32 kTypeTexture = 1;
// The low 31 bits set. The top bit stays clear so that the value is still positive when
// WriteResourceList casts it to i32.
constexpr u32 kAllKinds = 0x7FFFFFFF;
// Sky box slots in the order the file stores their names.
constexpr u32 kSkyBoxFileOrder[SceneEnvironment::kSkyBoxFaceCount] = {3, 5, 0, 1, 4, 2};
// Marks resource names that WriteResourceList stores without these leading characters.
constexpr const char kImportPrefix[] = "@@ImPOrT@@";
// The array's size counts the terminating zero, so 11 - 1 gives 10 characters to compare and
// strip.
constexpr u32 kImportPrefixLength = sizeof(kImportPrefix) - 1;
// The smallest entries of the counted lists: a u8 type and an empty
// String; an empty object chunk; an empty tag and an id.
constexpr u32 kSmallestResourceEntry = 5;
// Bounds the object count before the loop starts: with 40 bytes left, a count above 10 cannot be
// true and is refused.
constexpr u32 kSmallestObjectChunk = 4;
constexpr u32 kSmallestTag = 8;

// [FIELDS] ----------------------------------------------------------------

// Colours are stored as their bytes alpha, blue, green, red.
u32 ReadColor(File& file) {
    // Four separate statements fix the order of the reads; inside one expression the compiler
    // could order the calls freely. Bytes FF 7F 7F 7F give 0x7F7F7FFF.
    const u32 a = file.ReadUInt8();
    const u32 b = file.ReadUInt8();
    const u32 g = file.ReadUInt8();
    const u32 r = file.ReadUInt8();
    return (r << 24) | (g << 16) | (b << 8) | a;
}

// The inverse of ReadColor: 0x303030FF goes out as FF 30 30 30. The write stands before "&& ok",
// so later bytes are still attempted after a failure and the result stays false.
bool WriteColor(File& file, u32 color) {
    bool ok = file.WriteUInt8(static_cast<u8>(color & 0xFF));
    ok = file.WriteUInt8(static_cast<u8>((color >> 8) & 0xFF)) && ok;
    ok = file.WriteUInt8(static_cast<u8>((color >> 16) & 0xFF)) && ok;
    return file.WriteUInt8(static_cast<u8>(color >> 24)) && ok;
}

// Does not check for running past the end; callers rely on a later HasOverrun test.
void ReadFloats(File& file, float* values, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        values[i] = file.ReadFloat();
    }
}

bool WriteFloats(File& file, const float* values, u32 count) {
    bool ok = true;
    for (u32 i = 0; i < count; ++i) {
        ok = file.WriteFloat(values[i]) && ok;
    }
    return ok;
}

// Opens the next section chunk; false (file left as is) when it does not
// fit in what is left.
bool BeginSection(File& file) {
    // On success the caller must call EndReadChunk on every path, which also steps over whatever
    // part of the section was not read. On false no chunk is open and none may be ended.
    if (!file.NextChunkFits()) {
        return false;
    }
    file.BeginReadChunk();
    return true;
}

// [MANAGER SECTIONS] ------------------------------------------------------

// Sections read and written by their managers. A section without its
// reader yet is stepped over by the chunk framing, and written empty.
enum class ManagerSection { kOcean, kNavigationMesh, kMusic, kLightmaps };

// Returns true in every case, because the results of the managers' loads are not looked at. Only a
// chunk that does not fit can make a manager section stop the scene read. An empty chunk, or a
// scene without that manager, leaves things as they were.
bool ReadManagerSection(Scene& scene, File& file, u8 version, ManagerSection section) {
    switch (section) {
        case ManagerSection::kNavigationMesh:
            // A mesh that fails to read is left empty (logged); the chunk
            // bounds it, so the rest of the scene still reads.
            if (scene.GetNavigationMesh() != nullptr && file.GetChunkSize() != 0) {
                scene.GetNavigationMesh()->Load(file);
            }
            break;
        case ManagerSection::kMusic:
            if (scene.GetMusicPlayer() != nullptr && file.GetChunkSize() != 0) {
                scene.GetMusicPlayer()->Load(file);
            }
            break;
        case ManagerSection::kLightmaps:
            if (scene.GetLightmapManager() != nullptr && file.GetChunkSize() != 0) {
                scene.GetLightmapManager()->Load(file);
            }
            break;
        case ManagerSection::kOcean:
            // A cut ocean is refused (logged) and the scene reads on.
            if (file.GetChunkSize() != 0) {
                scene.ReadOceanContent(file, version);
            }
            break;
    }
    return true;
}

// Returning true without writing anything is a success: the caller's chunk then has size 0, which
// ReadManagerSection passes over. So a section with no content still holds its place in the file.
bool WriteManagerSection(const Scene& scene, File& file, ManagerSection section) {
    switch (section) {
        case ManagerSection::kNavigationMesh: {
            const SceneNavigationMesh* mesh = scene.GetNavigationMesh();
            return mesh == nullptr || mesh->GetNodeCount() == 0 || mesh->Save(file);
        }
        case ManagerSection::kMusic: {
            const SceneMusicPlayer* music = scene.GetMusicPlayer();
            return music == nullptr || music->GetMusicCount() == 0 || music->Save(file);
        }
        case ManagerSection::kLightmaps: {
            SceneLightmapManager* lightmaps = scene.GetLightmapManager();
            if (lightmaps == nullptr) {
                return true;
            }
            // Done before the count is taken, so a list holding nothing but unused lightmaps is
            // written as an empty section. Saving therefore changes the manager although the scene
            // is const.
            lightmaps->RemoveUnused();
            return lightmaps->GetCount() == 0 || lightmaps->Save(file);
        }
        case ManagerSection::kOcean:
            return scene.WriteOceanContent(file);
    }
    return true;
}

// [READING] ---------------------------------------------------------------

const char* ModelNameOf(const Object* object) {
    // Used for log messages only, so an object without a model gives an empty text instead of
    // null.
    const ObjectModel* model = object->GetModel();
    return model != nullptr ? model->GetName().GetText() : "";
}

// Loads a named texture under the current resource folder; null (after
// the warning) when it cannot be loaded. One reference for the caller.
GFXTexture* LoadTexture(const String& name, const char* warning) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* resource = nullptr;
    if (factory != nullptr) {
        // The stored name is not used as it is; it is turned into the path that the factory is
        // asked for.
        String path;
        ResourceFactory::ResolveStoredName(name, path);
        resource = factory->GetResource(kTypeTexture, path);
    }
    // The type is checked again because the static_cast below would be wrong for any other
    // resource. A mismatch gives its reference back and then counts as not found, with the same
    // warning.
    if (resource != nullptr && resource->GetType() != kTypeTexture) {
        resource->Release();
        resource = nullptr;
    }
    if (resource == nullptr) {
        Log::WarningF(kLogLoadSave, "%s", warning);
        return nullptr;
    }
    return static_cast<GFXTexture*>(resource);
}

// Reads count object chunks. Objects refused under their stored id are
// added at once with a fresh id (addAtOnce) or appended to refused with
// the creator's reference. False when a chunk runs past the file.
bool ReadObjectChunks(Scene& scene, File& file, bool addAtOnce, SceneObjectList& refused) {
    const u32 count = file.ReadUInt32();
    // The overrun test comes first, since a count read past the end means nothing. Dividing the
    // bytes left, rather than multiplying the count, avoids a 32-bit overflow on a huge count.
    if (file.HasOverrun() || count > file.GetBytesLeft() / kSmallestObjectChunk) {
        Log::ErrorF(kLogLoadSave, "Scene '%s': object count %u exceeds the file", scene.GetName().GetText(), count);
        return false;
    }
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    for (u32 i = 0; i < count; ++i) {
        if (!BeginSection(file)) {
            return false;
        }
        // Without a factory the records are stepped over one by one, so the sections behind the
        // objects can still be read.
        if (file.GetChunkSize() != 0 && objects != nullptr) {
            Object* object = objects->CreateObject(0, 0);
            if (object == nullptr) {
                // The chunk has to be closed before going on, or the next record would be opened
                // inside this one.
                file.EndReadChunk();
                continue;
            }
            // A record that does not load costs only that object: the chunk's end, not the point
            // where Load stopped, decides where the next record starts.
            if (!object->Load(file)) {
                Log::WarningF(kLogLoadSave, "Scene '%s': skipped an object record that does not load",
                              scene.GetName().GetText());
                object->Release();
            } else if (scene.AddObjectKeepingID(object) || object->GetScene() == &scene) {
                // Listed (a group whose child was refused stays listed).
                object->Release();
            } else if (addAtOnce) {
                // The stored id was refused, so it is cleared before the object is added again and
                // can be given a new one.
                object->SetID(0);
                scene.AddObject(object);
                Log::WarningF(kLogLoadSave, "Changed ID of object '%s'", ModelNameOf(object));
                // Gives back the creator's reference.
                object->Release();
            } else if (refused.Add(object) < 0) {
                object->Release();
            }
        }
        // Reached by kept, renumbered, postponed and dropped objects alike, so the file stands at
        // the next record whatever Load consumed.
        file.EndReadChunk();
    }
    return true;
}

bool ReadObjects(Scene& scene, File& file, u8 version) {
    SceneObjectList refused;
    bool ok = true;
    // Old files hold seven counted lists in a row, and clashing ids are replaced as they are met.
    // From version 7 there is one list, and clashing objects wait in refused until all records are
    // read, so that a new id is not handed out while stored ids are still to come.
    if (version <= 6) {
        // Seven groups, written by kind; all read alike.
        for (u32 group = 0; group < 7 && ok; ++group) {
            ok = ReadObjectChunks(scene, file, true, refused);
            scene.RecomputeNextObjectID();
        }
    } else {
        ok = ReadObjectChunks(scene, file, false, refused);
        scene.RecomputeNextObjectID();
    }
    // Runs after a failed read too, because each waiting object still carries the creator's
    // reference. With ok false the condition below stops before AddObject, and the object is only
    // released.
    for (u32 i = 0; i < refused.GetCount(); ++i) {
        Object* object = refused[i];
        object->SetID(0);
        if (ok && scene.AddObject(object)) {
            Log::WarningF(kLogLoadSave, "Changed ID of object '%s' to %#.8x", ModelNameOf(object), object->GetID());
        }
        object->Release();
    }
    return ok;
}

void ReadCamera(Scene& scene, File& file) {
    // Cleared first, so the scene ends up without an active camera if the id is kNoCamera, belongs
    // to no object, or belongs to an object without the camera attribute. None of these fails the
    // read. The objects must be in the scene already, as the id is looked up among them.
    scene.SetActiveCamera(nullptr);
    const u32 id = file.ReadUInt32();
    if (id == kNoCamera) {
        return;
    }
    Object* camera = scene.GetObjectByID(id);
    if (camera != nullptr && (camera->GetAttributeKinds() & Object::kAttributeCamera) != 0) {
        scene.SetActiveCamera(camera);
    }
}

bool ReadTags(Scene& scene, File& file) {
    const u32 count = file.ReadUInt32();
    // A tag takes at least 8 bytes, so 40 bytes left allow 5 tags at most.
    if (file.HasOverrun() || count > file.GetBytesLeft() / kSmallestTag) {
        Log::ErrorF(kLogLoadSave, "Scene '%s': tag count %u exceeds its section", scene.GetName().GetText(), count);
        return false;
    }
    String tag;
    for (u32 i = 0; i < count; ++i) {
        file.ReadString(tag, file.GetBytesLeft());
        const u32 id = file.ReadUInt32();
        // Checked before the tag is used, so that a pair cut off by the end of the data is never
        // put into the scene.
        if (file.HasOverrun()) {
            return false;
        }
        // The id of an empty tag has been read by now, so skipping the pair keeps the following
        // ones aligned.
        if (!tag.IsEmpty()) {
            scene.SetObjectTag(tag, id);
        }
    }
    return true;
}

// Everything up to the objects: settings and textures.
bool ReadSettings(Scene& scene, File& file, u8 v) {
    // Sections come in a fixed order that is not the order of their versions, and each gate must
    // match what that version wrote: opening one chunk too many or too few shifts all that follow.
    // Fields a version lacks are not assigned and keep the value they had before the read.
    SceneEnvironment& e = scene.EditEnvironment();
    if (v >= 24) {  // the resource list is preloading's
        if (!BeginSection(file)) {
            return false;
        }
        file.EndReadChunk();
    }
    if (v >= 10) {
        if (!BeginSection(file)) {
            return false;
        }
        e.ParameterM = file.ReadFloat();
        e.ParameterL = file.ReadFloat();
        // Later versions append to the same chunk, so an older file is a shorter run of the same
        // order: version 10 has two floats, 14 has four, 26 eight, 27 nine and 28 all eleven.
        if (v >= 14) {
            e.ParameterK = file.ReadFloat();
            e.ParameterJ = file.ReadFloat();
        }
        if (v >= 26) {
            e.ParameterA = file.ReadFloat();
            e.ParameterC = file.ReadFloat();
            e.ParameterB = file.ReadFloat();
            e.ParameterE = file.ReadFloat();
        }
        if (v >= 27) {
            e.ParameterD = file.ReadFloat();
        }
        if (v >= 28) {
            e.ParameterF = file.ReadFloat();
            e.ParameterG = file.ReadFloat();
        }
        file.EndReadChunk();
    }
    if (!BeginSection(file)) {
        return false;
    }
    // An empty chunk means no stored fog, and the current values stay.
    if (file.GetChunkSize() != 0) {
        e.FogDensity = file.ReadFloat();
        e.FogColor = ReadColor(file);
        // Versions 21 to 37 hold the flags and the first parameter; the other two parameters need
        // 38.
        if (v >= 21) {
            e.FogFlags = file.ReadUInt8();
            e.FogParameterA = file.ReadFloat();
        }
        if (v >= 38) {
            e.FogParameterB = file.ReadFloat();
            e.FogParameterC = file.ReadFloat();
        }
    }
    file.EndReadChunk();
    if (v >= 17) {
        // Two chunks of the same layout, an intensity and three colour values. Index 0 fills
        // effect 1 and index 1 fills effect 2, and each may be empty on its own.
        for (u32 effect = 0; effect < 2; ++effect) {
            if (!BeginSection(file)) {
                return false;
            }
            if (file.GetChunkSize() != 0) {
                (effect == 0 ? e.PostEffect1Intensity : e.PostEffect2Intensity) = file.ReadFloat();
                ReadFloats(file, effect == 0 ? e.PostEffect1Color : e.PostEffect2Color, 3);
            }
            file.EndReadChunk();
        }
    }
    if (v >= 32) {
        if (!BeginSection(file)) {
            return false;
        }
        e.PostEffect9Factor = file.ReadFloat();
        file.EndReadChunk();  // two more floats, unused
    }
    if (v >= 42) {
        if (!BeginSection(file)) {
            return false;
        }
        e.PostEffect14Factor = file.ReadFloat();
        file.EndReadChunk();
    }
    if (v >= 13) {
        if (!BeginSection(file)) {
            return false;
        }
        if (file.GetChunkSize() != 0) {
            e.BloomIntensity = file.ReadFloat();
            e.BloomThreshold = file.ReadFloat();
            e.BloomParameterA = file.ReadFloat();
            // Versions 13 and 14 store three values, 15 to 24 four, and later ones five.
            if (v >= 15) {
                e.BloomParameterB = file.ReadFloat();
            }
            if (v >= 25) {
                e.BloomParameterC = file.ReadFloat();
            }
            // Applied to the kept value too when the file is too old to hold one. A stored 1.7
            // becomes 1, and NaN becomes 0.
            e.BloomParameterC = SceneEnvironment::Clamp(e.BloomParameterC, 0.0f, 1.0f);
        }
        file.EndReadChunk();
    }
    if (v >= 20) {
        if (!BeginSection(file)) {
            return false;
        }
        if (file.GetChunkSize() != 0) {
            e.PostEffect4Intensity = file.ReadFloat();
            ReadFloats(file, e.PostEffect4Color, 3);
        }
        file.EndReadChunk();
    }
    if (v >= 29) {
        if (!BeginSection(file)) {
            return false;
        }
        // Versions 29 to 40 have this chunk as well, but its content is stepped over and effect 6
        // keeps its values. From 41 on the nine floats go through the scene's setters, one
        // statement each so that they are read in file order.
        if (file.GetChunkSize() != 0 && v >= 41) {
            scene.SetPostEffect6Intensity(file.ReadFloat());
            scene.SetPostEffect6ParameterA(file.ReadFloat());
            scene.SetPostEffect6ParameterB(file.ReadFloat());
            scene.SetPostEffect6ParameterC(file.ReadFloat());
            scene.SetPostEffect6Red(file.ReadFloat());
            scene.SetPostEffect6Green(file.ReadFloat());
            scene.SetPostEffect6Blue(file.ReadFloat());
            scene.SetPostEffect6DistanceA(file.ReadFloat());
            scene.SetPostEffect6DistanceB(file.ReadFloat());
        }
        file.EndReadChunk();
        // The same gate covers a second chunk, for effect 8. It has to be opened even when the one
        // before was skipped.
        if (!BeginSection(file)) {
            return false;
        }
        if (file.GetChunkSize() != 0) {
            e.PostEffect8Intensity = file.ReadFloat();
            ReadFloats(file, e.PostEffect8Color, 3);
            e.PostEffect8ParameterA = file.ReadFloat();
            // Versions 29 to 36 end after the first parameter, five floats in all; from 37 on
            // there are eight.
            if (v >= 37) {
                e.PostEffect8ParameterB = file.ReadFloat();
                e.PostEffect8DistanceA = file.ReadFloat();
                e.PostEffect8DistanceB = file.ReadFloat();
            }
        }
        file.EndReadChunk();
    }
    if (v >= 2) {
        if (!BeginSection(file)) {
            return false;
        }
        if (file.GetChunkSize() != 0) {
            e.AmbientColor = ReadColor(file);
        }
        file.EndReadChunk();
    }
    // One buffer serves the background name and the sky box names.
    String name;
    if (v >= 3) {
        if (!BeginSection(file)) {
            return false;
        }
        if (file.GetChunkSize() != 0) {
            e.BackgroundColor = ReadColor(file);
            // Version 3 has the colour only. The texture name follows from 11, the offset and
            // scale from 23.
            if (v >= 11) {
                file.ReadString(name, file.GetBytesLeft());
                if (!name.IsEmpty()) {
                    GFXTexture* texture = LoadTexture(name, "Could not load texture");
                    if (texture != nullptr) {
                        scene.SetBackgroundTexture(texture);
                        // The setter manages the slot's own reference, so the one LoadTexture
                        // returned is given back here. A texture that cannot be loaded is only
                        // warned about and does not fail the scene.
                        texture->Release();
                    }
                }
            }
            if (v >= 23) {
                ReadFloats(file, e.BackgroundTextureUVOffset, 2);
                ReadFloats(file, e.BackgroundTextureUVScale, 2);
            }
        }
        file.EndReadChunk();
    }
    if (v >= 19) {
        if (!BeginSection(file)) {
            return false;
        }
        e.SkyBoxColor = ReadColor(file);
        // The first name in the file goes to slot 3, the second to slot 5, and so on through the
        // table. All six names are present, so an empty one has to be read before its slot is
        // passed over.
        for (u32 slot : kSkyBoxFileOrder) {
            file.ReadString(name, file.GetBytesLeft());
            if (name.IsEmpty()) {
                continue;
            }
            GFXTexture* texture = LoadTexture(name, "Could not load skybox texture");
            if (texture != nullptr) {
                scene.SetSkyBoxTexture(slot, texture);
                texture->Release();
            }
        }
        file.EndReadChunk();
    }
    if (v >= 31) {
        if (!BeginSection(file)) {
            return false;
        }
        // The chunk is closed before the result is tested, which keeps begin and end paired on
        // both outcomes.
        const bool ok = ReadManagerSection(scene, file, v, ManagerSection::kOcean);
        file.EndReadChunk();
        if (!ok) {
            return false;
        }
    }
    if (v >= 4) {
        if (!BeginSection(file)) {
            return false;
        }
        if (file.GetChunkSize() != 0) {
            e.ShadowColor = ReadColor(file);
            if (v >= 34) {
                e.ShadowOption = file.ReadUInt8();
            }
        }
        file.EndReadChunk();
    }
    // The reads above are not checked one at a time; this single test rejects settings that ran
    // past the data before any object is read.
    return !file.HasOverrun();
}

bool ReadManagerChunk(Scene& scene, File& file, u8 version, ManagerSection section) {
    // Adds the framing around ReadManagerSection, so that a manager reading too little does not
    // move the start of the next section.
    if (!BeginSection(file)) {
        return false;
    }
    const bool ok = ReadManagerSection(scene, file, version, section);
    file.EndReadChunk();
    return ok;
}

// The objects and what follows them.
bool ReadContent(Scene& scene, File& file, u8 v) {
    // Objects come first because the camera and the tags refer to them by id.
    if (!ReadObjects(scene, file, v)) {
        return false;
    }
    // The camera id is a bare number between the object list and the tag chunk, with no chunk of
    // its own.
    if (v >= 6) {
        ReadCamera(scene, file);
    }
    if (v >= 12) {
        if (!BeginSection(file)) {
            return false;
        }
        const bool ok = ReadTags(scene, file);
        file.EndReadChunk();
        if (!ok) {
            return false;
        }
    }
    // The order of the conditions is the order of the chunks, since each one moves the file on.
    // Version 8 reads the navigation mesh alone, 9 to 15 add the music, and 16 adds the lightmaps.
    if ((v >= 8 && !ReadManagerChunk(scene, file, v, ManagerSection::kNavigationMesh)) ||
        (v >= 9 && !ReadManagerChunk(scene, file, v, ManagerSection::kMusic)) ||
        (v >= 16 && !ReadManagerChunk(scene, file, v, ManagerSection::kLightmaps))) {
        return false;
    }
    if (v >= 18) {
        if (!BeginSection(file)) {
            return false;
        }
        bool ok = true;
        // A terrain is created only for a chunk with content. Unlike the manager sections, a
        // terrain that fails to load fails the whole scene; one that cannot be created is just
        // stepped over.
        if (file.GetChunkSize() != 0 && scene.CreateTerrain()) {
            ok = scene.GetTerrain()->Load(file);
        }
        file.EndReadChunk();
        if (!ok) {
            return false;
        }
    }
    if (v >= 22) {
        if (!BeginSection(file)) {
            return false;
        }
        // A refused section leaves no sectors: the load sectorizes.
        if (file.GetChunkSize() != 0 && scene.GetSectorManager() != nullptr) {
            scene.GetSectorManager()->Load(file, v);
        }
        file.EndReadChunk();
    }
    // Expected in every version, so a file that ends before this chunk is refused. Its content is
    // not read; only its size decides about the message.
    if (!BeginSection(file)) {
        return false;
    }
    if (file.GetChunkSize() == 0) {
        Log::Message(kLogLoadSave, "No edition data found");
    }
    file.EndReadChunk();
    return !file.HasOverrun();
}

// [WRITING] ---------------------------------------------------------------

const String& TextureName(const GFXTexture* texture) {
    // Static because the function returns a reference, which must still be valid after the call.
    // The empty name it stands for is what the reader takes as no texture.
    static const String kNone;
    return texture != nullptr ? texture->GetName() : kNone;
}

bool WriteResourceList(const Scene& scene, File& file) {
    ResourceReferenceList list;
    // The number of entries is known only once the list is collected, and it has to be written
    // ahead of them.
    scene.CollectResources(kAllKinds, static_cast<i32>(kAllKinds), list, false, false, true);
    bool ok = file.WriteUInt32(list.GetCount());
    for (u32 i = 0; i < list.GetCount(); ++i) {
        const String& name = list[i].name;
        ok = file.WriteUInt8(static_cast<u8>(list[i].type)) && ok;
        // The length test comes first so that memcmp does not read past a shorter name. With the
        // prefix, "@@ImPOrT@@abc" is stored as "abc".
        if (name.GetTextLength() >= kImportPrefixLength &&
            std::memcmp(name.GetText(), kImportPrefix, kImportPrefixLength) == 0) {
            String rest;
            rest.InitSubstring(name, kImportPrefixLength, name.GetTextLength() - kImportPrefixLength);
            ok = file.WriteString(rest) && ok;
        } else {
            ok = file.WriteString(name) && ok;
        }
    }
    return ok;
}

// True only for top-level objects meant to last: neither the runtime flag nor the runtime id bit,
// and no parent. Children are not written on their own, as they are inside their group's record.
bool IsSavedObject(const Object* object) {
    return (object->GetStateFlags() & (Object::kStateRuntime | Object::kStateHasParent)) == 0 &&
           (object->GetID() & Scene::kRuntimeIDBit) == 0;
}

// Whether the object's record is in the file: its own, or inside the
// records of its groups up to a saved top object.
bool IsWrittenObject(const Object* object) {
    // Climbs one parent per turn. An object in a group that is itself in a top group takes two
    // turns, then the top group is tested. Any step with a missing or non-group parent, or with a
    // runtime child, means that the object has no record.
    while ((object->GetStateFlags() & Object::kStateHasParent) != 0) {
        const Object* parent = object->GetParent();
        if (parent == nullptr || (parent->GetAttributeKinds() & Object::kAttributeGroup) == 0 ||
            (object->GetStateFlags() & Object::kStateRuntime) != 0 || (object->GetID() & Scene::kRuntimeIDBit) != 0) {
            return false;
        }
        object = parent;
    }
    return IsSavedObject(object);
}

bool WriteSettings(const Scene& scene, File& file) {
    const SceneEnvironment& e = scene.GetEnvironment();
    // Writes the full, newest layout, so the order must stay that of ReadSettings with all its
    // gates open. Everything hangs on ok: after the first failure nothing more is written, and the
    // file is left incomplete, possibly with a chunk still open.
    bool ok = file.BeginWriteChunk() && WriteResourceList(scene, file) && file.EndWriteChunk();

    // The order is the file's, not the alphabet's: it follows the reads in ReadSettings, and the
    // count of 11 below must grow with the list.
    const float parameters[] = {e.ParameterM, e.ParameterL, e.ParameterK, e.ParameterJ,
                                e.ParameterA, e.ParameterC, e.ParameterB, e.ParameterE,
                                e.ParameterD, e.ParameterF, e.ParameterG};
    ok = ok && file.BeginWriteChunk() && WriteFloats(file, parameters, 11) && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && file.WriteFloat(e.FogDensity) && WriteColor(file, e.FogColor) &&
         file.WriteUInt8(e.FogFlags) && file.WriteFloat(e.FogParameterA) && file.WriteFloat(e.FogParameterB) &&
         file.WriteFloat(e.FogParameterC) && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && file.WriteFloat(e.PostEffect1Intensity) &&
         WriteFloats(file, e.PostEffect1Color, 3) && file.EndWriteChunk();
    ok = ok && file.BeginWriteChunk() && file.WriteFloat(e.PostEffect2Intensity) &&
         WriteFloats(file, e.PostEffect2Color, 3) && file.EndWriteChunk();
    // The two constants fill the places of the floats that ReadSettings steps over.
    ok = ok && file.BeginWriteChunk() && file.WriteFloat(e.PostEffect9Factor) && file.WriteFloat(1.0f) &&
         file.WriteFloat(1.0f) && file.EndWriteChunk();
    ok = ok && file.BeginWriteChunk() && file.WriteFloat(e.PostEffect14Factor) && file.EndWriteChunk();

    const float bloom[] = {e.BloomIntensity, e.BloomThreshold, e.BloomParameterA, e.BloomParameterB,
                           e.BloomParameterC};
    ok = ok && file.BeginWriteChunk() && WriteFloats(file, bloom, 5) && file.EndWriteChunk();
    ok = ok && file.BeginWriteChunk() && file.WriteFloat(e.PostEffect4Intensity) &&
         WriteFloats(file, e.PostEffect4Color, 3) && file.EndWriteChunk();

    // Here the colour follows the three parameters, while in effect 8 below it comes right after
    // the intensity. Each list has to match its own reads.
    const float effect6[] = {e.PostEffect6Intensity, e.PostEffect6ParameterA, e.PostEffect6ParameterB,
                             e.PostEffect6ParameterC, e.PostEffect6Color[0],  e.PostEffect6Color[1],
                             e.PostEffect6Color[2],   e.PostEffect6DistanceA, e.PostEffect6DistanceB};
    ok = ok && file.BeginWriteChunk() && WriteFloats(file, effect6, 9) && file.EndWriteChunk();

    const float effect8[] = {e.PostEffect8Intensity,  e.PostEffect8Color[0],  e.PostEffect8Color[1],
                             e.PostEffect8Color[2],   e.PostEffect8ParameterA, e.PostEffect8ParameterB,
                             e.PostEffect8DistanceA, e.PostEffect8DistanceB};
    ok = ok && file.BeginWriteChunk() && WriteFloats(file, effect8, 8) && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && WriteColor(file, e.AmbientColor) && file.EndWriteChunk();
    ok = ok && file.BeginWriteChunk() && WriteColor(file, e.BackgroundColor) &&
         file.WriteString(TextureName(e.BackgroundTexture)) && WriteFloats(file, e.BackgroundTextureUVOffset, 2) &&
         WriteFloats(file, e.BackgroundTextureUVScale, 2) && file.EndWriteChunk();

    // The chunk stays open across the loop and is closed after it, so colour and six names form
    // one section. Slots without a texture write an empty name, which keeps the count at six.
    ok = ok && file.BeginWriteChunk() && WriteColor(file, e.SkyBoxColor);
    for (u32 slot : kSkyBoxFileOrder) {
        ok = ok && file.WriteString(TextureName(e.SkyBoxTextures[slot]));
    }
    ok = ok && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && WriteManagerSection(scene, file, ManagerSection::kOcean) &&
         file.EndWriteChunk();
    ok = ok && file.BeginWriteChunk() && WriteColor(file, e.ShadowColor) && file.WriteUInt8(e.ShadowOption) &&
         file.EndWriteChunk();
    return ok;
}

bool WriteContent(const Scene& scene, File& file) {
    // The reader trusts this number to find the camera id behind the records, so CountSavedObjects
    // must count exactly the objects that IsSavedObject lets through below.
    bool ok = file.WriteUInt32(static_cast<u32>(scene.CountSavedObjects(kAllKinds)));
    for (u32 i = 0; i < scene.GetObjectCount() && ok; ++i) {
        Object* object = scene.GetObjectAt(i);
        if (IsSavedObject(object)) {
            ok = file.BeginWriteChunk() && object->Save(file) && file.EndWriteChunk();
        }
    }
    const Object* camera = scene.GetActiveCamera();
    // Written without a chunk, as ReadCamera expects.
    ok = ok && file.WriteUInt32(camera != nullptr ? camera->GetID() : kNoCamera);

    // Only tags of written objects: the reader drops a tag whose object is
    // not in the file, so the next save would differ.
    u32 tags = 0;
    // Tags are counted in a pass of their own because the number precedes the entries. Both passes
    // must use the same test, or the count would not match what follows.
    for (u32 i = 0; i < scene.GetTagCount(); ++i) {
        tags += IsWrittenObject(scene.GetTaggedObjectAt(i)) ? 1 : 0;
    }
    ok = ok && file.BeginWriteChunk() && file.WriteUInt32(tags);
    for (u32 i = 0; i < scene.GetTagCount() && ok; ++i) {
        const Object* tagged = scene.GetTaggedObjectAt(i);
        if (IsWrittenObject(tagged)) {
            ok = file.WriteString(scene.GetTagAt(i)) && file.WriteUInt32(tagged->GetID());
        }
    }
    ok = ok && file.EndWriteChunk();

    // Each section gets its chunk even when it has nothing to write, since the reader opens one
    // for each of the three.
    for (ManagerSection section :
         {ManagerSection::kNavigationMesh, ManagerSection::kMusic, ManagerSection::kLightmaps}) {
        ok = ok && file.BeginWriteChunk() && WriteManagerSection(scene, file, section) && file.EndWriteChunk();
    }
    // A scene without terrain writes an empty chunk, and on reading that size of 0 keeps one from
    // being created.
    ok = ok && file.BeginWriteChunk() && (scene.GetTerrain() == nullptr || scene.GetTerrain()->Save(file)) &&
         file.EndWriteChunk();
    ok = ok && file.BeginWriteChunk() &&
         (scene.GetSectorManager() == nullptr || scene.GetSectorManager()->Save(file)) && file.EndWriteChunk();
    // Stays empty, so reading such a file back logs that no edition data was found.
    ok = ok && file.BeginWriteChunk() && file.EndWriteChunk();  // edition data
    return ok;
}

}  // namespace

bool Scene::ReadFile(File& file, u8 version) {
    Kernel* kernel = Kernel::GetInstance();
    // Makes the scene's own directory the current resource folder while names are resolved. It is
    // popped after both outcomes and before the result is tested, so a failed read does not leave
    // the folder stack changed.
    kernel->PushResourceFolder(String::ExtractDirectory(mName, false, true));
    const bool ok = ReadSettings(*this, file, version) && ReadContent(*this, file, version);
    kernel->PopResourceFolder();
    // Nothing is rolled back on failure: settings and objects read up to that point stay in the
    // scene, and the caller has to deal with them.
    if (!ok || file.HasOverrun()) {
        Log::ErrorF(kLogLoadSave, "Scene file '%s' is truncated or corrupt", mName.GetText());
        return false;
    }
    return true;
}

// Takes no version, as it writes every section. The version byte that goes with the result must be
// at least 42, the highest gate in ReadSettings, or the reader would leave a chunk unopened and
// take the next one for it.
bool Scene::WriteFile(File& file) {
    return WriteSettings(*this, file) && WriteContent(*this, file);
}
