#pragma once

// Helpers the sample pack's families share: held engine objects, memory
// writes, objects, models, meshes, materials, particle systems, sensors and
// the data/ readers. Internal to the pack builder; tests include
// SamplePack.h.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "SamplePack.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "support/MemoryFile.h"

namespace sample_pack {

// The AI model file version the engine writes and reads.
constexpr u8 kModelFileVersion = 10;

std::vector<u8> ToBytes(const std::string& text);

// Releases a reference-counted engine object at scope exit.
template <typename T>
struct Releaser {
    void operator()(T* object) const {
        if (object != nullptr) {
            object->Release();
        }
    }
};
template <typename T>
using Held = std::unique_ptr<T, Releaser<T>>;

// The bytes a writer put into a memory file; empty when it failed.
template <typename Writer>
std::string WriteToMemory(Writer write) {
    File file;
    if (!OpenMemoryFile(file, "") || !write(file)) {
        return {};
    }
    return MemoryFileBytes(file);
}

Object* MakeObject(ObjectFactory& objects, u32 kinds, u32 id, const Vector3& position, const Quaternion& rotation);
// A new object of those kinds made the parent group's last child, which
// holds it; null when the parent is no group.
Object* AddChildObject(ObjectFactory& objects, Object* parent, u32 kinds, u32 id, const Vector3& at);

// A mesh of one subset made by build, under that name.
template <typename Build>
bool MakeNamedMesh(const char* name, Held<GFXMesh>* out, Build build) {
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return false;
    }
    out->reset(mesh);
    mesh->SetName(String(name));
    GFXMeshSubset* subset = mesh->AddSubset();
    return subset != nullptr && build(subset);
}

bool MakeColoredMaterial(const char* name, u32 color, bool lit, Held<GFXMaterial>* out);

// Adds the compiled models of the names to the controller, in order.
template <size_t Count>
bool CarryModels(AIController* controller, const char* const (&names)[Count], std::string* error) {
    for (const char* name : names) {
        Held<AIModel> ai(static_cast<AIModel*>(AIModel::Create()));
        if (ai == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return false;
        }
        ai->SetName(String(name));
        if (!ai->BindCompiledModel() || controller->AddModel(ai.get()) == nullptr) {
            *error = "no compiled model " + std::string(name) + " to carry";
            return false;
        }
    }
    return true;
}

// A model's header and body; empty when they cannot be written.
std::string ModelBytes(ObjectModel& model);
// A new model of those kinds under the name, or null.
ObjectModel* NewModel(ObjectModelFactory& models, u32 kinds, const char* name);

// The object and model factories the engine's writers need: the process's
// own when it has them, else ones made for the call.
class ObjectFactories {
public:
    ObjectFactories() {
        if (ObjectFactory::GetCurrent() == nullptr) {
            mOwnObjects = std::make_unique<ObjectFactory>();
        }
        if (ObjectModelFactory::GetCurrent() == nullptr) {
            mOwnModels = std::make_unique<ObjectModelFactory>();
        }
    }

private:
    std::unique_ptr<ObjectFactory> mOwnObjects;
    std::unique_ptr<ObjectModelFactory> mOwnModels;
};

// Appends the model's file ("Models/<name>.mdo"); false, with *error set,
// when it cannot be written.
bool AddModelFile(PackFiles* files, ObjectModel* model, const char* name, std::string* error);

// A particle system of the fireball: a burst for the impact, a steady
// stream for the trail.
bool MakeParticles(const char* name, bool burst, Held<GFXParticleSystem>* out, u32 colour0 = 0xFFD250FF,
                   u32 colour3 = 0x50140000, bool additive = true);

// The system's file bytes: the engine saves under a scratch resource
// folder, read back.
std::string ParticleBytes(GFXParticleSystem* system);

// An uncompressed 32-bit TGA of width × height whose pixel (x, y), y from
// the top, pixel(x, y) gives as blue, green, red, alpha.
template <typename Pixel>
std::vector<u8> TgaBytes(u16 width, u16 height, Pixel pixel) {
    // Header: no id, no colour map, uncompressed true colour, 32 bits with
    // 8 alpha bits, rows from the top.
    std::vector<u8> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.push_back(static_cast<u8>(width & 0xFF));
    bytes.push_back(static_cast<u8>(width >> 8));
    bytes.push_back(static_cast<u8>(height & 0xFF));
    bytes.push_back(static_cast<u8>(height >> 8));
    bytes.push_back(32);
    bytes.push_back(0x28);
    bytes.reserve(bytes.size() + size_t{width} * height * 4);
    for (u16 y = 0; y < height; ++y) {
        for (u16 x = 0; x < width; ++x) {
            const std::array<u8, 4> bgra = pixel(x, y);
            bytes.insert(bytes.end(), bgra.begin(), bgra.end());
        }
    }
    return bytes;
}

std::string MeshBytes(GFXMesh* mesh);
std::string MaterialBytes(GFXMaterial* material);

// A sensor of one sphere on the object, id `id` when one is given.
bool AddSphereSensor(Object* object, float radius, int id = -1);
// Adds the particle systems, in order, to the object's effects.
bool AddEmitters(Object* object, std::initializer_list<GFXParticleSystem*> systems);
bool WearsMesh(Object* object, GFXMesh* mesh, std::initializer_list<GFXMaterial*> materials);
// Carries the compiled model of that name.
bool Carry(Object* object, const char* name, std::string* error);

// A part of a unit: a shape wearing the mesh in the material, or an empty
// object for a null mesh; attached under the parent.
Object* AddPart(ObjectFactory& objects, Object* parent, u32* id, u32 kinds, GFXMesh* mesh, GFXMaterial* material,
                const Vector3& position);

// data/<relative>.xml as it stands; false (with the reason) when it cannot
// be read.
bool ReadDataDocument(const std::string& relative, std::vector<u8>* bytes, std::string* error);
// The one file packPath holding data/<name>.xml as it stands; empty, with
// *error set when error is given, when it cannot be read.
PackFiles DataDocumentFiles(const std::string& name, const std::string& packPath, std::string* error);

// "Resources/HUD/<name>.hud" from data/<name>.txt, once it holds the tags
// the manifest lists for it.
PackFiles TemplateFiles(const std::string& name, std::string* error);

}  // namespace sample_pack
