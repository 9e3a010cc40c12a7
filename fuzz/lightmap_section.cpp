// Bytes as a scene file's light-map section, read into a scene whose
// objects 1 and 2 have light-map coordinates, 3 has a mesh without them and
// 4 has no mesh; light maps above 16 pixels a side are shrunk. What loads
// is saved, loaded again and saved again: the two saves must match.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FuzzKernel.h"
#include "support/GraphicsDoubles.h"
#include "support/MemoryFile.h"

namespace {

// The fixture is built once and shared by all inputs. The engine is the first member, so it exists
// before the constructor body asks for the kernel and is destroyed last, after the destructor body
// has released the scene, the objects and the game.
struct World {
    World() {
        game = MEM_NEW(kMemoryTagObjects, Game);
        game->SetOption(33, 16, false);
        Kernel::GetInstance()->SetCurrentGame(game);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        for (u32 id = 1; id <= 4; ++id) {
            Object* o = Kernel::GetInstance()->GetObjectFactory()->CreateObject(Object::kAttributeShape, id);
            auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
            GFXMesh* mesh = id < 4 ? graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}}, 2) : nullptr;
            shape->SetMesh(mesh);
            if (mesh != nullptr) {
                // Gives up the reference from MakeBoxMesh; the shape goes on using the mesh just
                // below.
                mesh->Release();
            }
            GFXVertexBuffer* uvs = nullptr;
            if (id < 3 && GFXVertexBuffer::Create(7, 0, 0, 4, &uvs)) {
                // Object 1 gets its coordinates on subset 0 and object 2 on subset 1, so both
                // subset positions are covered.
                shape->GetMeshInstance()->SetSubsetLightmapUVs(id - 1, uvs);
                uvs->Release();
            }
            // The ids must stay 1 to 4, because id - 1 is the index into made and the ids decide
            // which kind of shape each object has.
            FuzzCheck(scene->AddObjectKeepingID(o) && o->GetID() == id);
            made[id - 1] = o;
        }
    }
    ~World() {
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        // The kernel's current game is cleared before the game is released, so the kernel is not
        // left pointing to a released one.
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        game->Release();
    }
    FuzzKernel<KernelServiceMaker> engine;
    Game* game = nullptr;
    Scene* scene = nullptr;
    Object* made[4] = {};
};

// Failing to open the file stops the run, while a refused load is merely returned: arbitrary bytes
// may be refused, but saved ones may not.
bool Load(SceneLightmapManager* manager, const std::string& bytes) {
    File file;
    FuzzCheck(OpenMemoryFile(file, bytes));
    return manager->Load(file);
}

std::string Save(SceneLightmapManager* manager) {
    File file;
    FuzzCheck(OpenMemoryFile(file, ""));
    FuzzCheck(manager->Save(file));
    return MemoryFileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size > (1u << 18)) {
        return 0;
    }
    SceneLightmapManager* manager = world.scene->GetLightmapManager();
    // The scene outlives each input, so light maps from an earlier run have to go before this one
    // loads.
    manager->RemoveAll();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The result is ignored on purpose: even after a refused load, whatever the manager now holds
    // must survive the round trip below.
    Load(manager, bytes);
    // The scene has four objects, so more than four entries would mean a duplicate or an entry
    // without an object.
    FuzzCheck(manager->GetCount() <= 4);
    const std::string saved = Save(manager);
    // Emptied before the second load, so that the second save shows what the saved bytes alone
    // bring back.
    manager->RemoveAll();
    FuzzCheck(Load(manager, saved));
    FuzzCheck(Save(manager) == saved);
    manager->RemoveAll();
    return 0;
}
