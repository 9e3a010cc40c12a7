// The sample tower and the iron ball's paths over it (SampleTower.h).

#include "SampleTower.h"

#include "SampleBuild.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"

namespace sample_pack {

// [SECTION] The sample tower

float TowerFloorHeight(int stair) {
    // Stairs count from 0, so stair 0 stands on the base itself. The full height of one stair ends
    // exactly at the floor of the next.
    return kTowerBaseHeight + static_cast<float>(stair) * kTowerStairHeight;
}

// Writes the stairs bottom up, each block with what it waits for, its floor height and its
// successor. The NextBlock links make one chain that starts at block 0 of stair 0, the only start
// block, and runs along each stair before climbing to the next.
std::string TowerDependenciesText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tower>\n  <Stairs>\n";
    // The text in rest goes inside the element as it stands, so it must bring its own leading
    // space. Stair and block ids are written counted from 0.
    const auto ref = [](const char* element, int stair, int block, const char* rest = "") {
        return std::string("        <") + element + " StairId=\"" + std::to_string(stair) + "\" BlockId=\"" +
               std::to_string(block) + "\"" + rest + "/>\n";
    };
    const int stairs = static_cast<int>(std::size(kTowerStairBlocks));
    for (int s = 0; s < stairs; ++s) {
        text += "    <Stair StairId=\"" + std::to_string(s) + "\">\n";
        for (int b = 0; b < kTowerStairBlocks[s]; ++b) {
            text += "      <Block BlockId=\"" + std::to_string(b) + "\"" +
                    (s == 0 && b == 0 ? " StartBlock=\"true\"" : "") + ">\n";
            // Workers walk a row of steps in either direction and stop at
            // the first open one; needing the block before finished sends
            // them to the row's first unfinished block, whichever step
            // they reach, so a stair rises block by block.
            if (b > 0) {
                text += ref("ConstructionDependancy", s, b - 1, " MinStateToBuild=\"4\"");
            }
            // A block also waits for the one directly beneath it. On a stair wider than the one
            // below, the extra blocks have nothing under them and wait on their own row alone.
            // Block 0 of stair 0 gets no dependency, so building can begin there.
            if (s > 0 && b < kTowerStairBlocks[s - 1]) {
                text += ref("ConstructionDependancy", s - 1, b, " MinStateToBuild=\"4\"");
            }
            char floor[32];
            // This form drops trailing zeros, writing 1.5 where std::to_string would give
            // 1.500000.
            std::snprintf(floor, sizeof floor, "%g", static_cast<double>(TowerFloorHeight(s)));
            text += std::string("        <FloorHeight Value=\"") + floor + "\"/>\n";
            // Within a stair the successor is the next block; from its last block it is block 0 of
            // the stair above. The last block of the top stair gets no link, which ends the chain.
            if (b + 1 < kTowerStairBlocks[s]) {
                text += ref("NextBlock", s, b + 1);
            } else if (s + 1 < stairs) {
                text += ref("NextBlock", s + 1, 0);
            }
            text += "      </Block>\n";
        }
        text += "    </Stair>\n";
    }
    text += "  </Stairs>\n";
    // The iron ball's paths over the tower, bottom up.
    text += "  <IronBallPaths>\n";
    // The file keeps the table's order, so reordering kIronBallPaths reorders the paths here.
    for (const IronBallPath& path : kIronBallPaths) {
        char ground[32];
        std::snprintf(ground, sizeof ground, "%g", static_cast<double>(path.groundPathFactor));
        text += std::string("    <PathModel ModelName=\"") + path.model + "\" GroundPathFactor=\"" + ground + "\"/>\n";
    }
    text += "  </IronBallPaths>\n</Tower>\n";
    return text;
}

namespace {

// The initial value of the object's first model instance.
bool SetInitialValue(Object* object, const char* name, const AIVariable& value) {
    // The object needs its controller and a first model instance already, so Carry or CarryModels
    // has to run before this. A null object or a missing instance gives false instead of a crash,
    // which lets callers chain the calls.
    AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
    AIModelInstance* instance =
        controller != nullptr && controller->GetInstanceCount() > 0 ? controller->GetInstanceAt(0) : nullptr;
    return instance != nullptr && instance->GetInitialValues().Add(String(name), value);
}

AIVariable NumberValue(float number) {
    AIVariable value;
    value.SetNumber(number);
    return value;
}

AIVariable BooleanValue(bool boolean) {
    AIVariable value;
    value.SetBoolean(boolean);
    return value;
}

// Block b's centre along x.
float TowerBlockX(int block, int blocks) {
    // Centres the row on x = 0. Three blocks stand at -1, 0 and 1 spacings, two blocks at -0.5 and
    // 0.5.
    return (static_cast<float>(block) - static_cast<float>(blocks - 1) / 2.0f) * kTowerBlockSpacing;
}

}  // namespace

Vector3 TowerStepPosition(const TowerStep& step) {
    const int s = static_cast<int>(step.stair);
    // The steps count blocks from 1, the rest of the tower from 0.
    const int b = static_cast<int>(step.block) - 1;
    const int stairs = static_cast<int>(std::size(kTowerStairBlocks));
    // A stair outside the table is treated as a single block, which keeps the lookup in bounds.
    const int blocks = s >= 0 && s < stairs ? kTowerStairBlocks[s] : 1;
    // Every step lies at base height whatever its stair, since workers reach it from the ground.
    // Stair 0 has its steps on one side of the tower, all higher stairs on the other.
    return {TowerBlockX(b, blocks), kTowerBaseHeight, s == 0 ? kTowerStepRow : -kTowerStepRow};
}

// Builds the models in memory, saving each once it is complete, then saves the meshes, materials
// and particle systems they share, and last the dependency text. Any failure returns an empty
// list, so the caller gets all the files or none.
PackFiles TowerModelFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    // Keeps a message that a helper has already set, as it says more than the general one. This
    // relies on *error being empty on entry.
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    // Group attributes are made on demand, so an object of any kind can become a parent. A null
    // parent gives null, which lets nested calls go unchecked until the last one. The pointer
    // returned is borrowed: the local hold ends here and the parent keeps the child alive.
    const auto child = [objects](Object* parent, u32 kinds, const Vector3& at) -> Object* {
        if (parent == nullptr || (parent->GetGroupAttributes() == nullptr && !parent->CreateGroupAttributes())) {
            return nullptr;
        }
        Held<Object> made(MakeObject(*objects, kinds, 0, at, Quaternion::Identity()));
        if (made == nullptr || !parent->GetGroupAttributes()->AddChild(made.get(), false, -1)) {
            return nullptr;
        }
        return made.get();
    };

    // Held until the end of the function, because the material files are written only after all
    // the models.
    Held<GFXMaterial> stone;
    Held<GFXMaterial> cap;
    Held<GFXMaterial> propMaterial;
    Held<GFXMaterial> collision;
    if (!MakeColoredMaterial(kTowerModel, kTowerColor, true, &stone) ||
        !MakeColoredMaterial("RT_L01_Tower_Cap", kTowerCapColor, true, &cap) ||
        !MakeColoredMaterial("RT_L01_TowerProp", kTowerPropColor, true, &propMaterial) ||
        !MakeColoredMaterial(kTowerCollisionMaterial, kTowerColor, true, &collision)) {
        return fail("the tower's materials");
    }
    // The collision material has the stone's colour; this byte is what marks its surface as a
    // tower block.
    collision->SetExtraByte(kTowerBlockSurface);
    // Owns every mesh made below and doubles as the list of mesh files to write. The raw pointers
    // handed out by addMesh stay good when the vector grows, since they point to the meshes and
    // not to its elements.
    std::vector<Held<GFXMesh>> meshes;
    const auto addMesh = [&meshes](const std::string& name) -> GFXMesh* {
        GFXMesh* mesh = nullptr;
        if (!GFXMesh::New(&mesh)) {
            return nullptr;
        }
        meshes.emplace_back(mesh);
        mesh->SetName(String(name.c_str()));
        return mesh;
    };
    // Each call adds one subset, so a second call on the same mesh gives it a second box and a
    // need for a second material. A null mesh, as addMesh returns on failure, comes out as false.
    const auto box = [](GFXMesh* mesh, const Vector3& size, const Vector3& centre) {
        GFXMeshSubset* subset = mesh != nullptr ? mesh->AddSubset() : nullptr;
        return subset != nullptr && GFXMeshGenerator::Get().BuildBox(subset, size, centre);
    };

    Held<ObjectModel> tower(NewModel(*models, Object::kAttributeGroup, kTowerModel));
    Object* root = tower != nullptr ? tower->GetDefaultObject() : nullptr;
    if (!Carry(root, "TowerAI", error)) {
        return fail("the tower model");
    }
    // A hidden root would hide every block.
    root->SetStateFlag(Object::kStateVisible, true);
    // All four sit at the root's origin, so positions given further down are in the tower's own
    // space.
    Object* stairsGroup = child(root, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
    Object* stepsGroup = child(root, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
    Object* dummyGroup = child(root, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
    Object* finish = child(root, Object::kAttributeGroup | Object::kAttributeShape, {0.0f, 0.0f, 0.0f});
    if (stairsGroup == nullptr || stepsGroup == nullptr || dummyGroup == nullptr || finish == nullptr) {
        return fail("the tower's groups");
    }

    // The stairs: a look's box rises from the floor to its share of the
    // full height; the top stair's looks carry a cap as a second subset.
    // The collision row wears the finished look as colliders of the block
    // surface. Meshes are in the tower's space, their objects at its origin.
    const int stairs = static_cast<int>(std::size(kTowerStairBlocks));
    // The last state group is the collision row and has no look of its own. With five groups,
    // looks would be 0 to 3 and group 4 the collision row.
    const int looks = kTowerStateGroups - 1;
    const float side = kTowerBlockSide;
    for (int s = 0; s < stairs; ++s) {
        const int blocks = kTowerStairBlocks[s];
        const float floor = TowerFloorHeight(s);
        Object* stair = child(stairsGroup, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
        // Indexed by look, then block. Filled completely before the groups are made, as two groups
        // share the last look's meshes.
        std::vector<std::vector<GFXMesh*>> lookMeshes(static_cast<size_t>(looks));
        for (int k = 0; k < looks; ++k) {
            for (int b = 0; b < blocks; ++b) {
                // The name also becomes the mesh's file name, so stair, block and look must all be
                // in it to keep the paths distinct.
                const std::string name = std::string(kTowerModel) + "_S" + std::to_string(s) + "_B" +
                                         std::to_string(b) + "_K" + std::to_string(k);
                // Look k reaches (k + 1) / looks of the stair: with four looks, a quarter, a half,
                // three quarters and the whole.
                const float height = kTowerStairHeight * static_cast<float>(k + 1) / static_cast<float>(looks);
                const float x = TowerBlockX(b, blocks);
                GFXMesh* mesh = addMesh(name);
                const bool top = s + 1 == stairs;
                // On the top stair the body takes four fifths of the look and the cap the rest. At
                // height 1 the body ends at 0.8 and the cap is centred at 0.9, so the total stays
                // the same as on other stairs.
                const float body = top ? height * 0.8f : height;
                if (!box(mesh, {side, body, side}, {x, floor + body / 2.0f, 0.0f}) ||
                    (top &&
                     !box(mesh, {side, height - body, side}, {x, floor + body + (height - body) / 2.0f, 0.0f}))) {
                    return fail("the mesh " + name);
                }
                lookMeshes[static_cast<size_t>(k)].push_back(mesh);
            }
        }
        // A null stair skips the loop and is reported by the check after it.
        for (int k = 0; k < kTowerStateGroups && stair != nullptr; ++k) {
            Object* group = child(stair, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
            const bool collisionRow = k == looks;
            for (int b = 0; b < blocks; ++b) {
                // For the collision row k equals looks, one past the last look, so it is clamped
                // back to the finished one.
                const size_t look = static_cast<size_t>(std::min(k, looks - 1));
                GFXMesh* mesh = lookMeshes[look][static_cast<size_t>(b)];
                Object* state =
                    child(group, Object::kAttributeShape | (collisionRow ? Object::kAttributeCollider : 0u),
                          {0.0f, 0.0f, 0.0f});
                GFXMaterial* body = collisionRow ? collision.get() : stone.get();
                GFXMaterial* top = collisionRow ? collision.get() : cap.get();
                // One material for each subset, in the order the boxes were added: body first,
                // then cap. Two subsets occur only on the top stair.
                const bool worn = mesh->GetSubsetCount() == 2 ? WearsMesh(state, mesh, {body, top})
                                                              : WearsMesh(state, mesh, {body});
                if (!worn) {
                    return fail("a state object of stair " + std::to_string(s));
                }
            }
        }
        if (stair == nullptr) {
            return fail("a stair");
        }
    }

    // The building steps: a sensor each, on its row.
    for (const TowerStep& step : kTowerSteps) {
        Object* made = child(stepsGroup, Object::kAttributeSensor, TowerStepPosition(step));
        // Carry has to come before the initial values, which are stored on the model instance it
        // provides. The block number goes in as the table has it, counted from 1, although the
        // position above takes one off.
        if (!AddSphereSensor(made, kTowerStepRadius) || !Carry(made, "BuildingStepAI", error) ||
            !SetInitialValue(made, "nStairsIndex", NumberValue(step.stair)) ||
            !SetInitialValue(made, "nBlockIndex", NumberValue(step.block)) ||
            !SetInitialValue(made, "bEnableSensorOnInit", BooleanValue(step.enableOnInit)) ||
            !SetInitialValue(made, "bWillActuallyEnterBlock", BooleanValue(step.willEnter))) {
            return fail("a building step");
        }
    }

    // The dummy stairs: per look and block a dummy on the look's top (look
    // 0's is the block's effect position), holding a small hidden prop
    // with its light.
    const float propSide = 0.3f;
    // A single mesh serves every prop. Its box is centred at half its height, so its underside
    // lies at the prop's origin and it stands on the dummy.
    GFXMesh* propMesh = addMesh("RT_L01_TowerProp");
    if (!box(propMesh, {propSide, propSide, propSide}, {0.0f, propSide / 2.0f, 0.0f})) {
        return fail("the prop's mesh");
    }
    for (int s = 0; s < stairs; ++s) {
        const int blocks = kTowerStairBlocks[s];
        Object* dummyStair = child(dummyGroup, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
        for (int k = 0; k < looks; ++k) {
            Object* group = child(dummyStair, Object::kAttributeGroup, {0.0f, 0.0f, 0.0f});
            // The same share of the stair as the look's box, so the dummy lies on that look's
            // upper face and rises with the building.
            const float top =
                TowerFloorHeight(s) + kTowerStairHeight * static_cast<float>(k + 1) / static_cast<float>(looks);
            for (int b = 0; b < blocks; ++b) {
                Object* dummy = child(group, 0, {TowerBlockX(b, blocks), top, 0.0f});
                // A quarter of the block's side out along x and z puts the prop off centre, clear
                // of the dummy's own position.
                Object* prop = child(dummy, Object::kAttributeShape, {side / 4.0f, 0.0f, side / 4.0f});
                Object* light = child(prop, Object::kAttributeLight, {0.0f, 0.5f, 0.0f});
                auto* lamp = light != nullptr
                                 ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight))
                                 : nullptr;
                // Checks the whole chain at once: a failure at the group, dummy, prop or light
                // leaves lamp null.
                if (lamp == nullptr || !WearsMesh(prop, propMesh, {propMaterial.get()})) {
                    return fail("a prop of stair " + std::to_string(s));
                }
                prop->SetStateFlag(Object::kStateVisible, false);
                lamp->SetType(ObjectLightAttributes::kTypePositioned);
                lamp->SetColor(0xFFC878FF);
                lamp->SetRange(2.0f);
                lamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
            }
        }
    }

    // The alternative finished tower: one box of the whole tower, its light
    // first.
    GFXMesh* finishMesh = addMesh("RT_L01_Tower_Finish");
    // The outer blocks' centres are one spacing less than the count apart, and half a side is
    // added at each end: three blocks give two spacings and one side. The width is that of stair
    // 0.
    const float width = kTowerBlockSpacing * static_cast<float>(kTowerStairBlocks[0] - 1) + side;
    const float height = kTowerStairHeight * static_cast<float>(stairs);
    // One unit above the top of the box. It is added before the mesh is worn, which keeps it the
    // first child.
    Object* finishLight = child(finish, Object::kAttributeLight, {0.0f, kTowerBaseHeight + height + 1.0f, 0.0f});
    auto* finishLamp = finishLight != nullptr
                           ? static_cast<ObjectLightAttributes*>(finishLight->GetAttributes(Object::kAttributeLight))
                           : nullptr;
    if (finishLamp == nullptr ||
        !box(finishMesh, {width, height, side}, {0.0f, kTowerBaseHeight + height / 2.0f, 0.0f}) ||
        !WearsMesh(finish, finishMesh, {stone.get()})) {
        return fail("the finished tower");
    }
    finishLamp->SetType(ObjectLightAttributes::kTypePositioned);
    finishLamp->SetColor(0xFFE0A0FF);
    finishLamp->SetRange(6.0f);
    finishLamp->SetFlags(ObjectLightAttributes::kFlagDynamic | ObjectLightAttributes::kFlagActive);
    // Saved only now, when every group, step, prop and light is in place. AddModelFile is given
    // error itself, so the empty list is returned directly.
    if (!AddModelFile(&files, tower.get(), kTowerModel, error)) {
        return {};
    }

    // The block model and the effects.
    Held<ObjectModel> block(NewModel(*models, 0, kTowerBlockModel));
    // The null test comes first, as the default object is taken from the model in the next call.
    if (block == nullptr || !Carry(block->GetDefaultObject(), "TowerBlockAI", error) ||
        !AddModelFile(&files, block.get(), kTowerBlockModel, error)) {
        return fail(kTowerBlockModel);
    }
    // Kept beyond the loop because the particle files are written after it.
    std::vector<Held<GFXParticleSystem>> systems;
    for (const char* name : kTowerEffectModels) {
        const bool building = std::string(name) == "RT_Building_FX_Pop";
        // Adds an empty slot for MakeParticles to fill. The address of back() is used at once and
        // not kept, since later growth may move the slots.
        systems.emplace_back();
        Held<ObjectModel> effect(NewModel(*models, Object::kAttributeSfx, name));
        if (effect == nullptr ||
            !MakeParticles(name, true, &systems.back(), building ? 0xDCC8A0C0 : 0x8C7A5AC0,
                           building ? 0xB4A07800 : 0x50443000, false) ||
            !AddEmitters(effect->GetDefaultObject(), {systems.back().get()}) ||
            !AddModelFile(&files, effect.get(), name, error)) {
            return fail(name);
        }
    }

    // Each file is named after its resource, so the path follows the name set when the mesh was
    // made. Empty bytes count as a failure, here and in the two loops below.
    for (const Held<GFXMesh>& mesh : meshes) {
        const std::string bytes = MeshBytes(mesh.get());
        if (bytes.empty()) {
            return fail(std::string("the mesh file of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(bytes)});
    }
    // All four are written, the collision material included, as the collision row wears it.
    for (GFXMaterial* material : {stone.get(), cap.get(), propMaterial.get(), collision.get()}) {
        const std::string bytes = MaterialBytes(material);
        if (bytes.empty()) {
            return fail(std::string("the material file of ") + material->GetName().GetText());
        }
        files.push_back({std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(bytes)});
    }
    for (const Held<GFXParticleSystem>& system : systems) {
        const std::string bytes = ParticleBytes(system.get());
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    // Built from the same stair table as the model, so the blocks it names match the blocks made
    // above.
    files.push_back({kTowerDependenciesPath, ToBytes(TowerDependenciesText())});
    return files;
}

// ---- the iron ball's tower paths (one block) ----

PackFiles IronBallPathFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    for (const IronBallPath& path : kIronBallPaths) {
        // Unlike the tower's version, this one always writes its own message and puts any earlier
        // one after it, as in "cannot make the models of ...: reason". The right side is evaluated
        // in full before the assignment, so the old text is still there to be read.
        const auto fail = [error, &path](const char* what) {
            *error = std::string("cannot make ") + what + " of " + path.model + (error->empty() ? "" : ": " + *error);
            return PackFiles{};
        };
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, path.model));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        // The order of kIronBallPathModels matters: SetInitialValue writes to the first instance,
        // so the model that reads the tables has to lead the list.
        if (ai == nullptr || !CarryModels(ai, kIronBallPathModels, error)) {
            return fail("the models");
        }
        // The dependency tables, on RollingStonePathAI (the first model).
        AIVariableArray blocks;
        AIVariableArray maxima;
        // Entry i of both tables describes the same stretch, so they are filled together and have
        // equal lengths.
        for (u32 i = 0; i < path.stretchCount; ++i) {
            blocks.Add(NumberValue(path.blocks[i]));
            maxima.Add(NumberValue(path.maxFactors[i]));
        }
        AIVariable tBlocks;
        tBlocks.SetTableCopy(blocks);
        AIVariable tMaxima;
        tMaxima.SetTableCopy(maxima);
        if (!SetInitialValue(root, "tBlockDependance", tBlocks) ||
            !SetInitialValue(root, "tMaxPathFactorPerBlock", tMaxima)) {
            return fail("the tables");
        }
        // Declared inside the loop, so the ids start again at 1 for each path's model.
        u32 id = 1;
        // The points are added in the table's order, which is the order of the way points under
        // the root.
        for (u32 i = 0; i < path.pointCount; ++i) {
            if (AddPart(*objects, root, &id, 0, nullptr, nullptr, path.points[i]) == nullptr) {
                return fail("a way point");
            }
        }
        if (!AddModelFile(&files, made.get(), path.model, error)) {
            // Models already made for earlier paths are dropped too, so the caller gets all the
            // paths or none.
            return {};
        }
    }
    return files;
}

}  // namespace sample_pack
