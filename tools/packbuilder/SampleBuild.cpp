// Helpers the sample pack's families share (SampleBuild.h).

#include "SampleBuild.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "support/TempDir.h"

namespace sample_pack {

// Copies every character as it stands, embedded zeros included, and adds no terminator, so binary
// file contents held in a string survive: a three-character string gives three bytes.
std::vector<u8> ToBytes(const std::string& text) {
    return std::vector<u8>(text.begin(), text.end());
}

// The object goes back with its creation reference still owed. AddChildObject and AddPart wrap the
// result in Held at once; any other caller has to release it too. Null when the factory makes
// nothing.
Object* MakeObject(ObjectFactory& objects, u32 kinds, u32 id, const Vector3& position, const Quaternion& rotation) {
    Object* object = objects.CreateObject(kinds, id);
    if (object != nullptr) {
        // Authored objects are saved shown.
        object->SetStateFlag(Object::kStateVisible, true);
        object->GetTransform().SetTranslation(position, Transform::kSpaceParent);
        object->GetTransform().SetRotation(rotation, Transform::kSpaceParent);
    }
    return object;
}

// A new object of those kinds made the parent group's last child, which
// holds it; null when the parent is no group.
Object* AddChildObject(ObjectFactory& objects, Object* parent, u32 kinds, u32 id, const Vector3& at) {
    // A null parent and a parent without group attributes both end up as a null group, so the one
    // test below covers them.
    ObjectGroupAttributes* group = parent != nullptr ? parent->GetGroupAttributes() : nullptr;
    // Held drops the creation reference on every way out. When the group refuses the child nothing
    // is left behind, and when it accepts, the group's own reference keeps the object alive.
    Held<Object> made(MakeObject(objects, kinds, id, at, Quaternion::Identity()));
    if (group == nullptr || made == nullptr || !group->AddChild(made.get(), false, -1)) {
        return nullptr;
    }
    // A borrowed pointer, good for as long as the group holds the child; the caller must not
    // release it.
    return made.get();
}

bool MakeColoredMaterial(const char* name, u32 color, bool lit, Held<GFXMaterial>* out) {
    GFXMaterial* material = nullptr;
    if (!GFXMaterial::Create(&material)) {
        return false;
    }
    // Ownership passes to out before anything else is set. When creation fails, out keeps what it
    // held before.
    out->reset(material);
    material->SetName(String(name));
    material->SetLit(lit);
    material->SetDiffuseColor(color);
    material->SetAmbientColor(color);
    return true;
}

// A model's header and body; empty when they cannot be written.
std::string ModelBytes(ObjectModel& model) {
    // The header has to come first in the file. A failed header skips the body, and WriteToMemory
    // turns either failure into an empty string.
    return WriteToMemory([&](File& file) { return model.WriteHeader(file) && model.WriteBody(file); });
}

// A new model of those kinds under the name, or null.
ObjectModel* NewModel(ObjectModelFactory& models, u32 kinds, const char* name) {
    ObjectModel* made = models.CreateModel(kinds);
    // A model without a default object counts as not made: it is released here, so callers that
    // get a model can rely on its default object. The caller owns the reference returned.
    if (made != nullptr && made->GetDefaultObject() == nullptr) {
        made->Release();
        return nullptr;
    }
    // The test above lets a null model through, so it is checked again before naming.
    if (made != nullptr) {
        made->SetName(String(name));
    }
    return made;
}

// Appends the model's file ("Models/<name>.mdo"); false, with *error set,
// when it cannot be written.
bool AddModelFile(PackFiles* files, ObjectModel* model, const char* name, std::string* error) {
    // A null model takes the same path as a failed write, so the result of NewModel can be passed
    // in unchecked. The model is only borrowed; its owner still releases it.
    const std::string bytes = model != nullptr ? ModelBytes(*model) : std::string();
    if (bytes.empty()) {
        *error = std::string("cannot write the model ") + name;
        return false;
    }
    files->push_back({std::string("Models/") + name + ".mdo", ToBytes(bytes)});
    return true;
}

// A particle system of the fireball: a burst for the impact, a steady
// stream for the trail.
bool MakeParticles(const char* name, bool burst, Held<GFXParticleSystem>* out, u32 colour0, u32 colour3,
                   bool additive) {
    auto* system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
    if (system == nullptr) {
        return false;
    }
    out->reset(system);
    system->SetName(String(name));
    // The two kinds mirror each other: the burst has a full initial fill and no emission, the
    // stream starts with no fill and has an emission rate of 0.5. Change fill and rate together to
    // keep that split.
    system->SetMaxParticles(burst ? 48 : 64);
    system->SetInitialFill(burst ? 1.0f : 0.0f);
    system->SetEmissionRate(burst ? 0.0f : 0.5f);
    system->SetSpeed(burst ? 0.6f : 0.1f);
    system->SetSpeedRandomness(0.5f);
    system->SetLife(burst ? 0.3f : 0.2f);
    system->SetLifeRandomness(0.3f);
    // From Size0 to Size3 the burst doubles, 0.8 to 1.6, while the stream shrinks to a fifth, 0.5
    // to 0.1.
    system->SetSize0(burst ? 0.8f : 0.5f);
    system->SetSize3(burst ? 1.6f : 0.1f);
    system->SetColour0(colour0);
    system->SetColour3(colour3);
    system->SetAdditive(additive);
    return true;
}

// The system's file bytes: the engine saves under a scratch resource
// folder, read back.
std::string ParticleBytes(GFXParticleSystem* system) {
    // Save takes no path, so the destination is steered through the kernel's root folder; without
    // a kernel there is nothing to steer.
    Kernel* kernel = Kernel::GetInstance();
    if (kernel == nullptr) {
        return {};
    }
    // Lives until the function returns, so the saved file is still there when it is read back.
    TempDir scratch;
    String previous;
    previous.Set(kernel->GetRootFolder());
    const String root((scratch.Path().string() + "/").c_str());
    String path;
    // Works out the path Save is expected to write to under the scratch root. It depends on the
    // system's name, which must therefore be set before this call.
    ResourceFactory::BuildFilePath(root, GFXParticleSystem::kResourceType, system->GetName(), nullptr, path);
    std::error_code made;
    // The error code tells failure apart from folders that already exist, which the boolean result
    // would not; a set code means failure, hence the !made below.
    std::filesystem::create_directories(std::filesystem::path(path.GetText()).parent_path(), made);
    kernel->SetRootFolder(root);
    // The outcome is kept rather than returned at once, so that the process-wide root folder is
    // put back on success and on failure alike.
    const bool saved = !made && system->Save();
    kernel->SetRootFolder(previous);
    if (!saved) {
        return {};
    }
    std::ifstream in(path.GetText(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened leaves the stream failed and gives an empty string, the same
    // result as a failed save.
    return in ? bytes.str() : std::string();
}

std::string MeshBytes(GFXMesh* mesh) {
    // The mesh must not be null. An empty string means that the write failed.
    return WriteToMemory([&](File& file) { return mesh->Write(file); });
}

std::string MaterialBytes(GFXMaterial* material) {
    return WriteToMemory([&](File& file) {
        // The order is the file's layout: tag, one version byte, then the content. The first
        // failed write stops the chain and leaves the result empty.
        return file.WriteString(String("NcX")) && file.WriteUInt8(GFXMaterial::kVersion) &&
               material->WriteContent(file);
    });
}

// A sensor of one sphere on the object, id `id` when one is given.
bool AddSphereSensor(Object* object, float radius, int id) {
    // The object needs kAttributeSensor among the kinds it was created with; otherwise there are
    // no attributes to add to and the call returns false.
    auto* sensors = object != nullptr
                        ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                        : nullptr;
    // Starts at -1 so that an index left unset is refused below; cast to u32 it would become
    // 4294967295.
    i32 index = -1;
    if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
        return false;
    }
    const u32 at = static_cast<u32>(index);
    sensors->SetSensorShapeType(at, SensorRecord::kShapeSphere);
    sensors->SetSensorSphere(at, Sphere{{0.0f, 0.0f, 0.0f}, radius});
    sensors->SetSensorActive(at, true);
    // The default of -1 leaves the sensor's id alone. Ids are stored in one byte, so keep them
    // within 0 to 255: 256 would become 0.
    if (id >= 0) {
        sensors->SetSensorID(at, static_cast<u8>(id));
    }
    return true;
}

// Adds the particle systems, in order, to the object's effects.
bool AddEmitters(Object* object, std::initializer_list<GFXParticleSystem*> systems) {
    auto* sfx =
        object != nullptr ? static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx)) : nullptr;
    if (sfx == nullptr) {
        return false;
    }
    // Stops at the first system refused; those added before it stay on the object.
    for (GFXParticleSystem* system : systems) {
        if (sfx->AddParticleSystem(system) == nullptr) {
            return false;
        }
    }
    return true;
}

// Materials go to subsets by position: the first in the list to subset 0, the second to subset 1.
// On false the mesh, and some of the materials, may already be set.
bool WearsMesh(Object* object, GFXMesh* mesh, std::initializer_list<GFXMaterial*> materials) {
    auto* shape = object != nullptr
                      ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                      : nullptr;
    // The mesh has to be set first, since the loop below works on the mesh instance.
    if (shape == nullptr || !shape->SetMesh(mesh)) {
        return false;
    }
    u32 subset = 0;
    for (GFXMaterial* material : materials) {
        if (!shape->GetMeshInstance()->SetSubsetMaterial(subset++, material)) {
            return false;
        }
    }
    return true;
}

bool Carry(Object* object, const char* name, std::string* error) {
    AIController* controller = object != nullptr ? object->CreateAIController() : nullptr;
    // CarryModels takes a reference to an array and deduces its length, so the single name is
    // wrapped in an array of one.
    const char* const names[] = {name};
    return controller != nullptr && CarryModels(controller, names, error);
}

// data/<relative>.xml as it stands; false (with the reason) when it cannot
// be read.
bool ReadDataDocument(const std::string& relative, std::vector<u8>* bytes, std::string* error) {
    // Binary mode keeps line endings as they are on disk.
    std::ifstream in(DataPath(relative + ".xml"), std::ios::binary);
    if (!in) {
        *error = "cannot read tools/packbuilder/data/" + relative + ".xml";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *bytes = ToBytes(text.str());
    return true;
}

PackFiles DataDocumentFiles(const std::string& name, const std::string& packPath, std::string* error) {
    // ReadDataDocument writes its reason without a null check, while error may be null here, so
    // the reason is collected locally first.
    std::string reason;
    std::vector<u8> bytes;
    if (!ReadDataDocument(name, &bytes, &reason)) {
        if (error != nullptr) {
            *error = reason;
        }
        return {};
    }
    // Even an empty document gives one entry, so an empty list can only mean failure;
    // LanguageFiles relies on this.
    return {{packPath, bytes}};
}

// A part of a unit: a shape wearing the mesh in the material, or an empty
// object for a null mesh; attached under the parent.
Object* AddPart(ObjectFactory& objects, Object* parent, u32* id, u32 kinds, GFXMesh* mesh, GFXMaterial* material,
                const Vector3& position) {
    ObjectGroupAttributes* group = parent != nullptr ? parent->GetGroupAttributes() : nullptr;
    // The id is used up even when the part fails later: with *id at 12 the part gets 12 and the
    // counter moves to 13. The shape kind is added only for a mesh, because WearsMesh needs shape
    // attributes.
    Held<Object> part(MakeObject(objects, kinds | (mesh != nullptr ? Object::kAttributeShape : 0u), (*id)++, position,
                                 Quaternion::Identity()));
    if (group == nullptr || part == nullptr) {
        return nullptr;
    }
    if (mesh != nullptr) {
        // Both lists are named variables because an initializer_list does not own its elements;
        // their arrays must outlive the call. A mesh of one subset gets one material, a larger one
        // gets the same material on its first two.
        std::initializer_list<GFXMaterial*> one = {material};
        std::initializer_list<GFXMaterial*> two = {material, material};
        if (!WearsMesh(part.get(), mesh, mesh->GetSubsetCount() > 1 ? two : one)) {
            return nullptr;
        }
    }
    // As in AddChildObject, the group keeps the part and the caller gets a borrowed pointer.
    return group->AddChild(part.get(), false, -1) ? part.get() : nullptr;
}

}  // namespace sample_pack
