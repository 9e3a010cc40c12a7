// The units' sample effects read back through the engine's loaders: the
// two un-pop effects (a burst emitter, the ring under child 0 of child 0
// with its effect map, CharacterUnPopFxAI), the berserker effect (an
// emitter and a trail child), their aliases and the pool manager on the
// scene manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "SamplePack.h"
#include "support/FlowModelHost.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Packs the sample effects into a temporary folder, makes that folder the kernel's root and reads
// the effects back through the engine's resource classes. The fixture registers the loaders and
// writes the files, Make turns a model name into a live object, and the static helpers walk that
// object without failing on missing parts. The first tests check paths, names and structure, and
// the later ones step the emitters, alone and then under the pool manager on a flow host. Objects
// from Make belong to the test, which releases them.
class CharacterFxSamplePack : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, &GFXPolygonTrail::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        // Kept before the root is replaced, because the kernel is shared by the whole process and
        // TearDown has to put the old folder back.
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::CharacterEffectFiles(&error);
        // A fatal failure here skips the test body but still runs TearDown, which is why the old
        // root is saved first.
        ASSERT_FALSE(files.empty()) << error;
        // The paths are recorded before the AI models join the list, so the path checks see the
        // effect files alone.
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
        }
        // The un-pop effects carry an AI model, so the compiled models must lie in the same folder
        // for the effects to load with it.
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_FALSE(ai.empty()) << error;
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            // The packed paths hold subfolders, so Models/RT_Depop_Charac.mdo needs Models made
            // first. Folders that exist already are left as they are.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, nullptr);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    // Loads the model by name and builds one object from it. A model that does not load, or an
    // object that is not made, records a failure and gives null, so callers check the result
    // before using it.
    Object* Make(const char* name) {
        ObjectModel* model = mModels.GetModel(String(name));
        if (model == nullptr) {
            // ADD_FAILURE is used because the ASSERT macros return void and cannot stand in a
            // function that returns a pointer.
            ADD_FAILURE() << name << " does not load";
            return nullptr;
        }
        Object* object = mObjects.CreateObjectFromModel(model, 0);
        // Drops the reference taken by GetModel; the caller is left with the object alone to
        // release.
        model->Release();
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // Gives null for a null object, for one without group attributes and for an index past the
    // last child. Calls can therefore be nested: At(At(effect, 0), 0) yields one null to check,
    // whichever level is missing.
    static Object* At(const Object* object, u32 index) {
        const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        return group != nullptr && index < group->GetChildCount() ? group->GetChildAt(index) : nullptr;
    }
    // Passes null through, so it can wrap At directly. The static cast relies on the attribute
    // kind matching the class, and it leaves a null attribute null.
    static const ObjectSfxAttributes* Sfx(const Object* object) {
        return object != nullptr ? static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx))
                                 : nullptr;
    }
    // Lists the AI models on the object in instance order, and an object without a controller
    // gives an empty list. The object itself must not be null.
    static Strings Carried(const Object* object) {
        Strings names;
        const AIController* controller = object->GetAIController();
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            // A model without a compiled factory is listed as "?", so a comparison with the
            // expected names fails even when the model's name is right.
            names.push_back(model != nullptr && model->GetCompiledFactory() != nullptr ? model->GetName().GetText()
                                                                                       : "?");
        }
        return names;
    }

    // Members are destroyed in reverse order: the model factory goes first, then the object and
    // resource factories, and the folder last. Keep that order when adding members.
    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    Strings mPaths;

private:
    String mPreviousRoot;
};

}  // namespace

TEST_F(CharacterFxSamplePack, WritesTheEffectsAndTheirResources) {
    for (const char* path :
         {"Models/RT_Depop_Charac.mdo", "Models/RT_SpecialDepop_Charac_Low.mdo", "Models/RT_Char_BerserkerFX.mdo",
          "Resources/Particles/RT_Depop_Charac.par", "Resources/Particles/RT_SpecialDepop_Charac_Low.par",
          "Resources/Particles/RT_Char_BerserkerFX.par", "Resources/Trails/RT_Char_BerserkerFX_Trail.tra",
          "Resources/Meshes/RT_Depop_Charac_Ring.msh", "Resources/Materials/RT_Depop_Charac_Ring.mat",
          "Resources/Textures/RT_Depop_Charac_RingMap.tga"}) {
        EXPECT_NE(std::find(mPaths.begin(), mPaths.end(), path), mPaths.end()) << path;
    }
    // adjacent_find sees equal neighbours only, hence the sort. It works on a copy so that mPaths
    // keeps the order of writing.
    Strings sorted = mPaths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a path written twice";
}

// Each un-pop effect: a burst emitter of its name, CharacterUnPopFxAI, and
// the ring with its effect map at child 0 of child 0.
TEST_F(CharacterFxSamplePack, UnPopEffectsLoad) {
    for (const char* name : sample_pack::kUnPopFxModels) {
        SCOPED_TRACE(name);
        Object* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        // The whole list is compared, so a second AI model on the effect would fail as well as a
        // missing one.
        EXPECT_EQ(Carried(effect), Strings{"CharacterUnPopFxAI"});
        const ObjectSfxAttributes* sfx = Sfx(effect);
        ASSERT_NE(sfx, nullptr);
        ASSERT_EQ(sfx->GetParticleSystemCount(), 1u);
        const GFXParticleSystem* system = sfx->GetParticleSystemAt(0)->GetParticleSystem();
        ASSERT_NE(system, nullptr);
        EXPECT_STREQ(system->GetName().GetText(), name);
        // A burst: all at once, none after.
        EXPECT_GT(system->GetInitialFill(), 0u);
        EXPECT_EQ(system->GetEmissionRate(), 0u);
        // The first child is just a holder and the ring hangs below it. A missing holder and a
        // missing ring both end in the null check that follows.
        const Object* ring = At(At(effect, 0), 0);
        ASSERT_NE(ring, nullptr);
        const auto* shape = static_cast<ObjectShapeAttributes*>(ring->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr);
        const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetName().GetText(), sample_pack::kUnPopRingName);
        // Subset 0 is the part of the mesh whose material is checked. Mesh and material share one
        // name in the pack, so both are compared with the same constant.
        const GFXMaterial* material = shape->GetMeshInstance()->GetSubsetMaterial(0);
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->GetName().GetText(), sample_pack::kUnPopRingName);
        effect->Release();
    }
}

// The berserker effect: an emitter of its name and the trail on child 0.
// The ring's material names its effect map (the texture loads on a
// device).
TEST_F(CharacterFxSamplePack, RingMaterialNamesItsEffectMap) {
    // Searches the raw bytes of the written file, so it shows that the name was stored, wherever
    // in the file it stands.
    const std::string bytes =
        TempDir::Read(mDir.File(std::string("Resources/Materials/") + sample_pack::kUnPopRingName + ".mat"));
    EXPECT_NE(bytes.find(sample_pack::kUnPopRingMapName), std::string::npos);
}

TEST_F(CharacterFxSamplePack, BerserkerEffectLoads) {
    Object* effect = Make(sample_pack::kBerserkerFxModel);
    ASSERT_NE(effect, nullptr);
    const ObjectSfxAttributes* sfx = Sfx(effect);
    ASSERT_NE(sfx, nullptr);
    ASSERT_EQ(sfx->GetParticleSystemCount(), 1u);
    EXPECT_STREQ(sfx->GetParticleSystemAt(0)->GetParticleSystem()->GetName().GetText(), sample_pack::kBerserkerFxModel);
    // Child 0 carries the trail in sfx attributes of its own, apart from the emitter on the root.
    const ObjectSfxAttributes* trail = Sfx(At(effect, 0));
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->GetPolygonTrailCount(), 1u);
    effect->Release();
}

// The aliases name the effects, and the scene manager carries the pools.
TEST_F(CharacterFxSamplePack, AliasesAndTheSceneManagersModels) {
    const sample_pack::PackFiles aliases = sample_pack::AliasConfigFiles();
    ASSERT_EQ(aliases.size(), 1u);
    const std::string text(aliases[0].second.begin(), aliases[0].second.end());
    for (const char* name : {"RT_Depop_Charac", "RT_SpecialDepop_Charac_Low", "RT_Char_BerserkerFX"}) {
        // The match is on exact text, so attribute order, spacing and the closing of the element
        // all count. Alias and resource name are the same for these effects.
        EXPECT_NE(text.find(std::string("<Resource Alias=\"") + name + "\" ResourceName=\"" + name + "\"/>"),
                  std::string::npos)
            << name;
    }
    const auto& models = sample_pack::kSceneManagerModels;
    // Searching for a std::string compares the text, where two character pointers would be
    // compared by address.
    EXPECT_NE(std::find(std::begin(models), std::end(models), std::string("CharacterFxManager")), std::end(models));
}

// An un-pop effect's emitter restarted as the play does is a burst: it
// fills, then empties within a few seconds, so the pool slot comes back;
// the berserker's keeps emitting until stopped.
TEST_F(CharacterFxSamplePack, UnPopBurstsEmptyAndTheBerserkerKeepsEmitting) {
    // Steps an emitter at 60 frames a second and returns the live count after the last step, so
    // 3.0 seconds is about 180 updates. The peak is raised in *most, which is not cleared here;
    // the caller sets it to zero first.
    const auto run = [](GFXParticleSystemInstance* emitter, float seconds, u16* most) {
        u16 live = 0;
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            emitter->Update(1.0f / 60.0f, nullptr);
            live = emitter->GetLiveParticleCount();
            *most = std::max(*most, live);
        }
        return live;
    };
    for (const char* name : sample_pack::kUnPopFxModels) {
        SCOPED_TRACE(name);
        Object* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        const ObjectSfxAttributes* sfx = Sfx(effect);
        ASSERT_NE(sfx, nullptr);
        ASSERT_EQ(sfx->GetParticleSystemCount(), 1u);
        GFXParticleSystemInstance* emitter = sfx->GetParticleSystemAt(0);
        // Stopping before starting restarts the burst whatever state loading left the emitter in.
        emitter->Stop();
        emitter->Start();
        u16 most = 0;
        // An emitter that never fired would also end at zero, so the peak is checked next to show
        // that particles did appear. The run must come first, because it fills in the peak.
        EXPECT_EQ(run(emitter, 3.0f, &most), 0u);
        EXPECT_GT(most, 0u);
        effect->Release();
    }
    Object* berserker = Make(sample_pack::kBerserkerFxModel);
    ASSERT_NE(berserker, nullptr);
    GFXParticleSystemInstance* emitter = Sfx(berserker)->GetParticleSystemAt(0);
    emitter->Start();
    u16 most = 0;
    EXPECT_GT(run(emitter, 3.0f, &most), 0u);
    emitter->Stop();
    // After the stop, the particles still alive must die out within one second.
    EXPECT_EQ(run(emitter, 1.0f, &most), 0u);
    berserker->Release();
}

// The sample effects on the flow host: the effect manager pools them by
// alias (host objects laid out as the pack's, their emitters the pack's
// particle systems, stepped each frame), each un-pop effect plays to Idle
// and frees its slot, and the berserker effect stops when released.
TEST_F(CharacterFxSamplePack, EachEffectPlaysToItsEndOnTheFlowHost) {
    // The loaded objects are kept to the end of the test, since the host's emitters are made from
    // their particle systems.
    std::map<std::string, Object*> loaded;
    for (const char* name :
         {sample_pack::kUnPopFxModels[0], sample_pack::kUnPopFxModels[1], sample_pack::kBerserkerFxModel}) {
        loaded[name] = Make(name);
        ASSERT_NE(loaded[name], nullptr) << name;
    }
    using Value = OVXX::AIVariable;
    using Arg = FlowModelHost::Arg;
    FlowModelHost flow;
    // The in-game clock follows the host's own time, so whatever the models time by it advances
    // with the ticks.
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [&flow](i32, const Value*, Value* results) {
        results[0] = Value::MakeNumber(flow.GetTotalTime());
        return 1;
    });
    std::vector<GFXParticleSystemInstance*> emitters;
    // Ids start well above the 0x100 and 0x300 given out by hand below. An effect takes three, so
    // the eight effects expected use 0x500 to 0x517.
    u32 next = 0x500;
    for (const auto& [name, pack] : loaded) {
        const bool unPop = name != sample_pack::kBerserkerFxModel;
        GFXParticleSystem* system = Sfx(pack)->GetParticleSystemAt(0)->GetParticleSystem();
        // The particle system and the flag are captured by value because they end with the loop
        // pass, while the emitter list and the id counter are shared by reference across all the
        // aliases.
        flow.DefineAlias(name, [&flow, &emitters, &next, system, unPop] {
            Object* effect = flow.AddSceneObject(next++);
            effect->CreateAttributes(Object::kAttributeSfx, false);
            auto* sfx = static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx));
            // A null is stored when the attributes are missing, which keeps the list in creation
            // order and lets the check further down report it.
            emitters.push_back(sfx != nullptr ? sfx->AddParticleSystem(system) : nullptr);
            Object* holder = flow.AddSceneObject(next++);
            // Builds the same two levels as the pack's effects, where the ring is child 0 of child
            // 0.
            flow.AddChild(effect, holder);
            flow.AddChild(holder, flow.AddSceneObject(next++));
            if (unPop) {
                flow.Attach("CharacterUnPopFxAI", effect);
            }
            return effect;
        });
    }
    Object* factory = flow.AddSceneObject(0x100);
    // Attached after the aliases are defined, because the manager creates its pools through them.
    flow.Attach("CharacterFxManager", factory);
    Object* unit = flow.AddSceneObject(0x300);
    // The unit has no CharacterAI attached, so the host answers for these variables: neither dying
    // nor under construction.
    flow.AnswerVariable("CharacterAI", "bDying", Arg::Boolean(false), unit);
    flow.AnswerVariable("CharacterAI", "bConstruct", Arg::Boolean(false), unit);
    flow.Tick();
    flow.Tick();
    // The special effects are made on request. One is asked for here, and one is expected below
    // beside three normal and four berserker effects.
    flow.SendTo(factory, "CharacterFxManager", "onCreateSpecUnPopFx", {Arg::Number(1)});
    flow.Tick();
    flow.Tick();
    ASSERT_EQ(flow.Made(sample_pack::kUnPopFxModels[0]).size(), 3u);
    ASSERT_EQ(flow.Made(sample_pack::kUnPopFxModels[1]).size(), 1u);
    ASSERT_EQ(flow.Made(sample_pack::kBerserkerFxModel).size(), 4u);
    for (GFXParticleSystemInstance* emitter : emitters) {
        ASSERT_NE(emitter, nullptr);
    }
    // The models tick before the emitters are stepped, so a start or stop sent in a tick already
    // counts in that frame's update.
    const auto frames = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += FlowModelHost::kFrame) {
            flow.Tick();
            for (GFXParticleSystemInstance* emitter : emitters) {
                emitter->Update(FlowModelHost::kFrame, nullptr);
            }
        }
    };
    for (const bool special : {false, true}) {
        SCOPED_TRACE(special ? "special" : "normal");
        // The last argument chooses the pool: nil takes a normal effect and true a special one.
        flow.SendTo(factory, "CharacterFxManager", "onTriggerUnPopFx",
                    {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(1),
                     special ? Arg::Boolean(true) : Arg::Nil()});
        Object* effect = flow.Made(sample_pack::kUnPopFxModels[special ? 1 : 0]).at(0);
        const std::string active = special ? "tSpecialUnPopFxActive" : "tCharacterUnPopFxActive";
        frames(0.1f);
        EXPECT_EQ(flow.StateOf(effect, "CharacterUnPopFxAI"), "Running");
        // Items are read back as text, with "b:1" for true and "b:0" for false. Slot 0 is taken
        // while the effect runs.
        EXPECT_EQ(flow.ItemsOf(factory, "CharacterFxManager", active).at(0), "b:1");
        // Four seconds is longer than the three in which the burst alone is shown to empty,
        // leaving the model time to return to Idle and free the slot.
        frames(4.0f);
        EXPECT_EQ(flow.StateOf(effect, "CharacterUnPopFxAI"), "Idle");
        EXPECT_EQ(flow.ItemsOf(factory, "CharacterFxManager", active).at(0), "b:0");
    }
    flow.SendTo(factory, "CharacterFxManager", "onTriggerBerserkerFx", {Arg::ObjectRef(unit), Arg::Number(1)});
    frames(1.0f);
    // The list follows creation order: the three normal un-pop effects hold 0 to 2, so 3 is the
    // first berserker emitter. Changing the pool sizes or their order moves this index.
    GFXParticleSystemInstance* berserker = emitters.at(3);
    EXPECT_GT(berserker->GetLiveParticleCount(), 0u);
    // The effect is released by its slot number, here the first, and its particles must be gone
    // half a second later.
    flow.SendTo(factory, "CharacterFxManager", "onFinishBerserkerFx", {Arg::Number(0)});
    frames(0.5f);
    EXPECT_EQ(berserker->GetLiveParticleCount(), 0u);
    EXPECT_EQ(flow.ItemsOf(factory, "CharacterFxManager", "tCharacterBerserkerFxActive").at(0), "b:0");
    for (const auto& [name, pack] : loaded) {
        pack->Release();
    }
}
