// The powers' objects and effects: launchers, units, particle systems,
// textures and clips (SamplePowerObjects.h). Sections, one per power
// family: fireball, decals and angel plane; crush, rain and bolt; firewall
// and meteors; flood; blizzard; iron ball; tornado and tempest; rift.

#include "SamplePowerObjects.h"

#include "SampleBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <tuple>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace sample_pack {

namespace {

// An emitter without an initial fill waits a random delay of up to a
// second after each start, longer than a quick power lasts, so whether it
// showed would hang on the game's random draws. The least fill there is
// (one 255th of the particles, which is none below 255 of them) takes that
// wait away and puts out no particle at the start itself.
constexpr float kStartAtOnceFill = 1.5f / 255.0f;

// The object saved shown (a model's default object is saved hidden): for
// the effects whose models never show their own object.
Object* Shown(Object* object) {
    // A null object comes back as null, so a caller can wrap a model's default object in one
    // expression and leave the failure to the checks that follow. The flag has to be set before
    // the model is added to the pack files, because those hold finished bytes and would not pick
    // up a later change.
    if (object != nullptr) {
        object->SetStateFlag(Object::kStateVisible, true);
    }
    return object;
}

// The middle colour and size keys between the first and the last (left
// alone, they turn every particle red, then dark grey).
void SteadyKeys(GFXParticleSystem* system) {
    // The end keys are read back from the system itself, so this must run after the last change to
    // keys 0 and 3; a later SetColour0 or SetSize3 would leave keys 1 and 2 on the old line. The
    // middle keys are then placed one third and two thirds of the way along, which makes the
    // passage from first to last even.
    const u32 first = system->GetColour(0);
    const u32 last = system->GetColour(3);
    // Blends the packed colours a byte at a time, since arithmetic on the whole word would let one
    // channel carry or borrow into its neighbour. The order of the channels does not matter here.
    // For a byte going from 0xB4 (180) to 0x6E (110), a third of the way gives about 156.7 and two
    // thirds about 133.3.
    const auto colour = [first, last](float t) {
        u32 out = 0;
        for (u32 shift = 0; shift < 32; shift += 8) {
            const float a = static_cast<float>(first >> shift & 0xFF);
            const float b = static_cast<float>(last >> shift & 0xFF);
            // With t between 0 and 1 the blend stays between a and b, so the converted value fits
            // in eight bits and shifting it cannot disturb the bytes already placed.
            out |= SaturateCast<u32>(a + (b - a) * t) << shift;
        }
        return out;
    };
    // The sizes follow the same thirds: the rain cloud's 0.9 to 1.2 gives 1.0 and 1.1 in between.
    // Shrinking works alike, the snow's 0.9 to 0.6 giving 0.8 and 0.7.
    const float s0 = system->GetSize(0);
    const float s3 = system->GetSize(3);
    system->SetColour1(colour(1.0f / 3.0f));
    system->SetColour2(colour(2.0f / 3.0f));
    system->SetSize1(s0 + (s3 - s0) / 3.0f);
    system->SetSize2(s0 + (s3 - s0) * 2.0f / 3.0f);
}

}  // namespace

// [SECTION] Fireball, decals and angel plane

std::vector<u8> ScorchTextureBytes() {
    // Builds the picture from a formula, so there is no image file to keep in step. The texture
    // object made in PowerModelFiles receives just the name; these bytes are written separately
    // under that same name, and the name is what ties the two together.
    const u16 side = kScorchTextureSide;
    const float half = static_cast<float>(side) / 2.0f;
    return TgaBytes(side, side, [half](u16 x, u16 y) {
        // Half a pixel is added so that the distance is taken from the pixel's centre, which keeps
        // the burn symmetric about the middle. The result is scaled so that -1 and 1 are the
        // image's edges; the corners lie at a distance of about 1.4, outside the circle.
        const float dx = (static_cast<float>(x) + 0.5f - half) / half;
        const float dy = (static_cast<float>(y) + 0.5f - half) / half;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The cut at 1 is needed because the corners would otherwise give a negative coverage,
        // which must not be converted to an unsigned byte. Inside the circle the fall is
        // quadratic: halfway out, r = 0.5 gives 0.75 and an alpha of 172, while the centre comes
        // close to 230. The burn fades to nothing before the border, so a decal shows no square
        // edge.
        const float coverage = r >= 1.0f ? 0.0f : 1.0f - r * r;
        // A dark brown burn.
        return std::array<u8, 4>{8, 14, 24, static_cast<u8>(coverage * 230.0f)};
    });
}

// Draws several glowing lines into one texture, one line to an image, with the images laid out
// left to right or top to bottom. The lines run down the y axis in both layouts.
// PonctualPowerFiles uses the stacked form for the bolts and the side-by-side form for the
// branches, so a change to the formula shows in both atlases.
std::vector<u8> AtlasTextureBytes(u32 images, bool sideBySide) {
    const u16 side = static_cast<u16>(kAtlasImageSide);
    // One side of the atlas grows with the number of images while the other stays at a single
    // image's side. The product is narrowed to 16 bits, so the side times the image count must
    // stay below 65536 or the size would wrap.
    const u16 width = static_cast<u16>(sideBySide ? side * images : side);
    const u16 height = static_cast<u16>(sideBySide ? side : side * images);
    return TgaBytes(width, height, [=](u16 x, u16 y) {
        // Integer division finds the image a pixel belongs to, and the remainder below finds its
        // place within that image. With a side of 64, for example, pixel 130 along the atlas would
        // be in image 2 at position 2. In the stacked layout y is the coordinate that is split, in
        // the other layout x.
        const u32 image = sideBySide ? x / side : y / side;
        const float along = static_cast<float>(sideBySide ? y : y % side) / side;
        const float across = static_cast<float>(sideBySide ? x % side : x);
        // A line zigzagging about the image's middle, its phase per image.
        const float centre = side * (0.5f + 0.25f * std::sin(along * 12.0f + static_cast<float>(image) * 1.7f));
        // The distance from the line is measured in units of its half width, 0.12 of the side. The
        // centre swings between 0.25 and 0.75 of the side, so the line stays between 0.13 and 0.87
        // and cannot bleed into a neighbouring image. A pixel 0.06 of the side away has d = 0.5
        // and so half the glow.
        const float d = std::fabs(across - centre) / (side * 0.12f);
        const float glow = d >= 1.0f ? 0.0f : 1.0f - d;
        return std::array<u8, 4>{255, 230, 200, static_cast<u8>(glow * 255.0f)};
    });
}

// Makes the fireball launcher, the fireball units, the two decals and the angel plane, then the
// resource files they refer to. The result is all or nothing: a failure at any step writes a
// message to error and returns an empty list, even when some files were already gathered. The
// caller must pass a valid error pointer, as it is written through without a test.
PackFiles PowerModelFiles(std::string* error) {
    // This local is not named again, but its place matters: it is constructed ahead of the
    // GetCurrent calls, and being declared first it is destroyed after the Held objects below it.
    // Moving it down would change both orders.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto add = [&files, error](ObjectModel* model, const char* name) {
        return AddModelFile(&files, model, name, error);
    };

    // The launcher: an empty object running the launcher model.
    Held<ObjectModel> launcher(NewModel(*models, 0, kFireballLauncherModel));
    // The launcher has no attributes of its own, so its controller is the one thing that gives it
    // behaviour. The model is tested before its default object is asked for, and one null check
    // below then covers both a failed model and a failed controller.
    AIController* launcherModels = launcher != nullptr ? launcher->GetDefaultObject()->CreateAIController() : nullptr;
    if (launcherModels == nullptr) {
        *error = "cannot make the fireball launcher model";
        return {};
    }
    // The carried models go on first because add turns the object into file bytes. The short
    // circuit also means that a launcher whose models could not be attached is not added.
    if (!CarryModels(launcherModels, kFireballLauncherModels, error) || !add(launcher.get(), kFireballLauncherModel)) {
        return {};
    }

    // The fireballs.
    Held<GFXMesh> sphere;
    Held<GFXMaterial> sphereMaterial;
    Held<GFXMesh> plane;
    Held<GFXMaterial> planeMaterial;
    // These meshes and materials are made once and shared by the fireball units made below. A mesh
    // and its material have the same name, which is also the file name used when they are written
    // at the end, so the three uses of the constant must stay together. The heat wave's plane is
    // spanned by X and -Z and so lies flat.
    if (!MakeNamedMesh(kFireballMeshName, &sphere,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kFireballRadius, 12);
                       }) ||
        !MakeColoredMaterial(kFireballMeshName, kFireballColor, false, &sphereMaterial) ||
        !MakeNamedMesh(kHeatWaveName, &plane,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, -1.0f}, kHeatWaveSide, kHeatWaveSide,
                                                                     kHeatWaveSide);
                       }) ||
        !MakeColoredMaterial(kHeatWaveName, kHeatWaveColor, false, &planeMaterial)) {
        *error = "cannot make the fireball's meshes or materials";
        return {};
    }
    Held<GFXParticleSystem> impactParticles;
    Held<GFXParticleSystem> trailParticles;
    if (!MakeParticles(kImpactParticlesName, true, &impactParticles) ||
        !MakeParticles(kTrailParticlesName, false, &trailParticles)) {
        *error = "cannot make the fireball's particle systems";
        return {};
    }
    // Each unit gets a model of its own with the same parts, numbered 1 to 4: the sensor, the heat
    // wave, the impact and the trail. What differs from unit to unit is the name; the mesh, the
    // materials and the particle systems are shared.
    for (const char* unit : kFireballUnits) {
        Held<ObjectModel> ball(NewModel(*models, Object::kAttributeGroup | Object::kAttributeShape, unit));
        Object* root = ball != nullptr ? ball->GetDefaultObject() : nullptr;
        auto* shape = root != nullptr
                          ? static_cast<ObjectShapeAttributes*>(root->GetAttributes(Object::kAttributeShape))
                          : nullptr;
        ObjectGroupAttributes* group = root != nullptr ? root->GetGroupAttributes() : nullptr;
        DYNController* body = root != nullptr ? root->CreateDynamicsController() : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        // The null tests come first in the chain, so the calls after them can use the pointers
        // freely. SetMesh also has to precede SetSubsetMaterial, as the material is set on the
        // mesh instance and for one of that mesh's subsets. The body has the same radius as the
        // mesh, so what is seen and what collides agree.
        if (shape == nullptr || group == nullptr || body == nullptr || ai == nullptr || !shape->SetMesh(sphere.get()) ||
            !shape->GetMeshInstance()->SetSubsetMaterial(0, sphereMaterial.get()) ||
            !body->CreateSphereBody(kFireballRadius)) {
            *error = std::string("cannot make the fireball ") + unit;
            return {};
        }
        if (!CarryModels(ai, kFireballModels, error)) {
            return {};
        }
        Held<Object> sensor(
            MakeObject(*objects, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        // The power reaches the units through the sensor's impact model.
        AIController* sensorAI = sensor != nullptr ? sensor->CreateAIController() : nullptr;
        const char* const impactModels[] = {kImpactSensorAI};
        if (sensorAI == nullptr || !CarryModels(sensorAI, impactModels, error)) {
            return {};
        }
        auto* sensors = sensor != nullptr
                            ? static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor))
                            : nullptr;
        // AddSensor reports the new sensor's index through its argument. Starting from -1 lets the
        // check below also catch a call that succeeds without giving an index; cast to u32 that
        // value would become 4294967295 in the calls that follow.
        i32 sensorIndex = -1;
        if (sensors == nullptr || !sensors->AddSensor(sensorIndex) || sensorIndex < 0) {
            *error = std::string("cannot make the sensor of ") + unit;
            return {};
        }
        sensors->SetSensorShapeType(static_cast<u32>(sensorIndex), SensorRecord::kShapeSphere);
        // The sensor covers exactly the ball, with the same centre and radius as the mesh and the
        // body. A change of kFireballRadius therefore moves the three together, and the heat wave
        // as well, which sits one radius below the centre.
        sensors->SetSensorSphere(static_cast<u32>(sensorIndex), Sphere{{0.0f, 0.0f, 0.0f}, kFireballRadius});
        sensors->SetSensorActive(static_cast<u32>(sensorIndex), true);
        Held<Object> heatWave(
            MakeObject(*objects, Object::kAttributeShape, 2, {0.0f, -kFireballRadius, 0.0f}, Quaternion::Identity()));
        auto* wave = heatWave != nullptr
                         ? static_cast<ObjectShapeAttributes*>(heatWave->GetAttributes(Object::kAttributeShape))
                         : nullptr;
        Held<Object> impact(MakeObject(*objects, Object::kAttributeSfx, 3, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        Held<Object> trail(MakeObject(*objects, Object::kAttributeSfx, 4, {0.0f, 0.0f, 0.0f}, Quaternion::Identity()));
        // Folds the failures into one false result: a missing object, an object without effect
        // attributes, and a particle system that was refused. That is why the objects made above
        // can be passed in unchecked.
        const auto emits = [](Object* effect, GFXParticleSystem* system) {
            auto* sfx = effect != nullptr
                            ? static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx))
                            : nullptr;
            return sfx != nullptr && sfx->AddParticleSystem(system) != nullptr;
        };
        // The parts are completed and hung under the group in one chain, which stops at the first
        // failure. This must be finished before the call to add, or the unit's file would lack its
        // children.
        if (wave == nullptr || !emits(impact.get(), impactParticles.get()) ||
            !emits(trail.get(), trailParticles.get()) || !wave->SetMesh(plane.get()) ||
            !wave->GetMeshInstance()->SetSubsetMaterial(0, planeMaterial.get()) ||
            !group->AddChild(sensor.get(), false, -1) || !group->AddChild(heatWave.get(), false, -1) ||
            !group->AddChild(impact.get(), false, -1) || !group->AddChild(trail.get(), false, -1)) {
            *error = std::string("cannot make the parts of ") + unit;
            return {};
        }
        if (!add(ball.get(), unit)) {
            return {};
        }
    }

    // The decal projectors.
    Held<GFXTexture> scorch(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    if (scorch == nullptr) {
        *error = "cannot make the scorch texture";
        return {};
    }
    // The texture object gets a name and no pixels, as the decal models need just a reference to
    // it. The picture itself is added near the end, as a .tga file built from the same constant.
    scorch->SetName(String(kScorchTextureName));
    for (const char* name : {kImpactDecalModel, kBurningDecalModel}) {
        Held<ObjectModel> decal(NewModel(*models, Object::kAttributeProjector, name));
        Object* root = decal != nullptr ? decal->GetDefaultObject() : nullptr;
        auto* projector =
            root != nullptr ? static_cast<ObjectProjectorAttributes*>(root->GetAttributes(Object::kAttributeProjector))
                            : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        if (projector == nullptr || ai == nullptr) {
            *error = std::string("cannot make the decal ") + name;
            return {};
        }
        // An orthographic projector covers the same area at any distance, so a decal keeps its
        // size on uneven ground. The projected volume is a box with a side of kDecalSide, reaching
        // from the projector itself (the near distance is 0) to kDecalDepth.
        projector->SetOrthographic(true);
        projector->SetOrthographicSize(kDecalSide);
        projector->SetMinClipDistance(0.0f);
        projector->SetMaxClipDistance(kDecalDepth);
        projector->SetMapTexture(scorch.get());
        if (!CarryModels(ai, kDecalModels, error) || !add(decal.get(), name)) {
            return {};
        }
    }

    // The angel plane: an emissive quad standing upright.
    Held<GFXMesh> angelQuad;
    Held<GFXMaterial> angelMaterial;
    if (!MakeNamedMesh(kAngelPlaneMeshName, &angelQuad,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 1.0f, 0.0f}, kAngelPlaneSide,
                                                                     kAngelPlaneSide, kAngelPlaneSide);
                       }) ||
        !MakeColoredMaterial(kAngelPlaneMeshName, kAngelPlaneColor, false, &angelMaterial)) {
        *error = "cannot make the angel plane's mesh or material";
        return {};
    }
    // The emissive colour equals the base colour, so the quad shows it without needing light. It
    // has to be set before MaterialBytes is called on this material further down.
    angelMaterial->SetEmissiveColor(kAngelPlaneColor);
    Held<ObjectModel> angel(NewModel(*models, Object::kAttributeShape, kAngelPlaneModel));
    Object* angelRoot = angel != nullptr ? angel->GetDefaultObject() : nullptr;
    auto* angelShape = angelRoot != nullptr
                           ? static_cast<ObjectShapeAttributes*>(angelRoot->GetAttributes(Object::kAttributeShape))
                           : nullptr;
    AIController* angelAI = angelRoot != nullptr ? angelRoot->CreateAIController() : nullptr;
    if (angelShape == nullptr || angelAI == nullptr || !angelShape->SetMesh(angelQuad.get()) ||
        !angelShape->GetMeshInstance()->SetSubsetMaterial(0, angelMaterial.get())) {
        *error = "cannot make the angel plane model";
        return {};
    }
    if (!CarryModels(angelAI, kAngelPlaneModels, error) || !add(angel.get(), kAngelPlaneModel)) {
        return {};
    }

    // The shared resources are written after the models that use them, once nothing changes them
    // any more. An empty string stands for a failed write, so the four results are tested before
    // the first of them is added.
    const std::string sphereBytes = MeshBytes(sphere.get());
    const std::string sphereMaterialBytes = MaterialBytes(sphereMaterial.get());
    const std::string planeBytes = MeshBytes(plane.get());
    const std::string planeMaterialBytes = MaterialBytes(planeMaterial.get());
    if (sphereBytes.empty() || sphereMaterialBytes.empty() || planeBytes.empty() || planeMaterialBytes.empty()) {
        *error = "cannot write the fireball's meshes or materials";
        return {};
    }
    files.push_back({std::string("Resources/Meshes/") + kFireballMeshName + ".msh", ToBytes(sphereBytes)});
    files.push_back({std::string("Resources/Materials/") + kFireballMeshName + ".mat", ToBytes(sphereMaterialBytes)});
    files.push_back({std::string("Resources/Meshes/") + kHeatWaveName + ".msh", ToBytes(planeBytes)});
    files.push_back({std::string("Resources/Materials/") + kHeatWaveName + ".mat", ToBytes(planeMaterialBytes)});
    // The file takes its name from the system itself, so a system renamed through its constant is
    // still written under the name its users know. A further particle system made above would also
    // have to be listed here to get a file.
    for (GFXParticleSystem* system : {impactParticles.get(), trailParticles.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            *error = std::string("cannot write the particle system ") + system->GetName().GetText();
            return {};
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    files.push_back({std::string("Resources/Textures/") + kScorchTextureName + ".tga", ScorchTextureBytes()});
    const std::string angelBytes = MeshBytes(angelQuad.get());
    const std::string angelMaterialBytes = MaterialBytes(angelMaterial.get());
    if (angelBytes.empty() || angelMaterialBytes.empty()) {
        *error = "cannot write the angel plane's mesh or material";
        return {};
    }
    files.push_back({std::string("Resources/Meshes/") + kAngelPlaneMeshName + ".msh", ToBytes(angelBytes)});
    files.push_back({std::string("Resources/Materials/") + kAngelPlaneMeshName + ".mat", ToBytes(angelMaterialBytes)});
    return files;
}

// [SECTION] Crush, rain and bolt

namespace {

// The flood and its wave: one active box sensor.
bool AddBoxSensor(Object* object, const Box& box) {
    // Returns false for a null object, for one without sensor attributes and for a sensor that
    // cannot be added, so the result of a child call can be passed straight in. The object must
    // have been made with kAttributeSensor. The box can lie off centre, as the wave's does,
    // because its two corners are taken as given.
    auto* sensors = object != nullptr
                        ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                        : nullptr;
    i32 index = -1;
    if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
        return false;
    }
    sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
    sensors->SetSensorBox(static_cast<u32>(index), box);
    sensors->SetSensorActive(static_cast<u32>(index), true);
    return true;
}

}  // namespace

// Makes the launchers, then the crush's stone, the impact sphere, the rain and the bolt, and last
// the files of the shared resources. The models come first in the list and the resources after
// them. A failure anywhere gives up the files gathered so far and returns an empty list.
PackFiles PonctualPowerFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    // Keeps a message that a helper has already written, since that names the nearer cause, and
    // otherwise says which thing could not be made. This relies on error being empty when the
    // function is called; an old message would hide the new one. It returns an empty list, so a
    // failing step can simply return its result.
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };
    // The group attribute is added here, so callers name just the further kinds: 0 gives a plain
    // group, and the stone asks for a sensor as well. Models that must not be groups, such as the
    // impact sphere and the splash, call NewModel directly.
    const auto group = [models](const char* name, u32 kinds) {
        return Held<ObjectModel>(NewModel(*models, Object::kAttributeGroup | kinds, name));
    };

    // The launchers.
    for (const PowerLauncher& launcher : kPowerLaunchers) {
        Held<ObjectModel> made = group(launcher.model, 0);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, launcher.carried, error)) {
            return fail(launcher.model);
        }
        // The std::string around the literal makes this a comparison of text, where two char
        // pointers would be compared by address. The launchers share this loop, so the parts that
        // one power alone needs are chosen by the name of the model it carries.
        if (launcher.carried == std::string("PowerCrushAI")) {
            // The crush hands its impact to this child's sensor model.
            Object* sensor = child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
            if (!AddSphereSensor(sensor, kCrushSensorRadius) || !Carry(sensor, kImpactSensorAI, error)) {
                return fail("the crush's sensor");
            }
        }
        // The box is centred on the launcher across the ground, half the side in each direction,
        // and half a unit thick, from -0.25 to 0.25. The child is made inside the condition below,
        // after the name test, so launchers of other powers do not get an empty sensor object.
        const float side = kFloodSensorSide / 2.0f;
        if (launcher.carried == std::string("PowerFloodAI") &&
            !AddBoxSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}),
                          Box{{-side, -0.25f, -side}, {side, 0.25f, side}})) {
            return fail("the flood's sensor");
        }
        if (!AddModelFile(&files, made.get(), launcher.model, error)) {
            return {};
        }
    }

    // Meshes, materials, particle systems and atlases.
    Held<GFXMesh> stone;
    Held<GFXMesh> piece;
    Held<GFXMesh> renderer;
    Held<GFXMaterial> stoneMaterial;
    Held<GFXMaterial> boltsMaterial;
    Held<GFXMaterial> branchingMaterial;
    // A piece has half the stone's side and so an eighth of its volume. Both meshes wear the
    // stone's material, which is why no material is made for the piece.
    const float pieceSide = kStoneSide / 2.0f;
    if (!MakeNamedMesh(kCrushStoneMeshName, &stone,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset, {kStoneSide, kStoneSide, kStoneSide},
                                                                   {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(
            kCrushPieceMeshName, &piece,
            [pieceSide](GFXMeshSubset* subset) {
                return GFXMeshGenerator::Get().BuildBox(subset, {pieceSide, pieceSide, pieceSide}, {0.0f, 0.0f, 0.0f});
            }) ||
        !MakeColoredMaterial(kCrushStoneMeshName, kStoneColor, true, &stoneMaterial) ||
        !MakeNamedMesh(kBoltRendererMeshName, &renderer, [](GFXMeshSubset* subset) {
            return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                      {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
        })) {
        return fail("the stone or bolt meshes");
    }
    // The renderer's mesh needs a second subset because it wears two materials: subset 0, made
    // with the mesh, is for the bolts, and this one is for the branches. The list given to
    // WearsMesh for the bolt units has the same order and must keep it.
    GFXMeshSubset* branches = renderer->AddSubset();
    if (branches == nullptr ||
        !GFXMeshGenerator::Get().BuildPlane(branches, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.0f,
                                            1.0f, 1.0f) ||
        !MakeColoredMaterial(kBoltsMaterialName, 0xFFFFFFFF, false, &boltsMaterial) ||
        !MakeColoredMaterial(kBranchingMaterialName, 0xFFFFFFFF, false, &branchingMaterial)) {
        return fail("the bolt renderer's subsets and materials");
    }
    Held<GFXTexture> boltsAtlas(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    Held<GFXTexture> branchingAtlas(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    if (boltsAtlas == nullptr || branchingAtlas == nullptr) {
        return fail("the bolt atlases");
    }
    // Each atlas has the name of the material that uses it. The pixels are not set here: the .tga
    // files added at the end of the function are built from the same two constants.
    boltsAtlas->SetName(String(kBoltsMaterialName));
    branchingAtlas->SetName(String(kBranchingMaterialName));
    boltsMaterial->SetEffectMap0Texture(boltsAtlas.get());
    branchingMaterial->SetEffectMap0Texture(branchingAtlas.get());
    Held<GFXParticleSystem> dust;
    Held<GFXParticleSystem> drops;
    Held<GFXParticleSystem> cloud;
    Held<GFXParticleSystem> splash;
    Held<GFXParticleSystem> explosion;
    if (!MakeParticles(kCrushDustParticlesName, true, &dust, 0xB4A894C0, 0x6E645000, false) ||
        !MakeParticles(kRainParticlesName, false, &drops, 0x8CB4FFC0, 0x5078C800, false) ||
        !MakeParticles(kCloudParticlesName, false, &cloud, 0x50505AC0, 0x3C3C4600, false) ||
        !MakeParticles(kSplashParticlesName, true, &splash, 0xC8DCFFC0, 0x8CA0DC00, false) ||
        !MakeParticles(kBoltExplosionParticlesName, true, &explosion, 0xDCE6FFFF, 0x5064C800)) {
        return fail("the crush, rain and bolt particle systems");
    }
    // The rain: drops from a ball round the cloud, pulled down, living
    // about as long as their fall; the cloud a ball of slow puffs with
    // gaps, which leave the drops in sight whichever draws first.
    drops->SetEmitterShape(GFXParticleSystem::kShapeSphere);
    drops->SetShapeParameter(1, kRainCloudRadius);
    // Keep this below 255, or the fill set further down puts out drops at the start: one 255th of
    // 160 is about 0.63, which is less than one particle.
    drops->SetMaxParticles(160);
    drops->SetEmissionRate(1.0f);
    drops->SetGravity(1.0f);
    // The life is matched to the height of the fall, and that height is set elsewhere: the rain
    // units place this effect 8 above their root. If the height or the gravity changes, this value
    // has to follow, or the drops vanish in the air or go on below the ground.
    drops->SetLife(0.07f);
    drops->SetSize0(0.25f);
    drops->SetSize3(0.2f);
    // These two calls replace the colours given to MakeParticles above. The difference is in the
    // last one, whose low byte is now C0 instead of 00. SteadyKeys reads them afterwards, so the
    // middle keys follow the new values.
    drops->SetColour0(0x8CB4FFFF);
    drops->SetColour3(0x8CB4FFC0);
    cloud->SetEmitterShape(GFXParticleSystem::kShapeSphere);
    cloud->SetShapeParameter(1, kRainCloudRadius);
    cloud->SetMaxParticles(24);
    cloud->SetSpeed(0.02f);
    cloud->SetSize0(0.9f);
    cloud->SetSize3(1.2f);
    // A drop's splash: a short low spray.
    splash->SetSpeed(0.15f);
    splash->SetLife(0.03f);
    splash->SetSize0(0.3f);
    splash->SetSize3(0.1f);
    // The drops fall from the frame the rain starts.
    drops->SetInitialFill(kStartAtOnceFill);
    // This runs after the sizes and colours of the three systems are final, because the middle
    // keys are computed from the end keys. For the drops, sizes of 0.25 and 0.2 give about 0.233
    // and 0.217 in between.
    for (GFXParticleSystem* system : {drops.get(), cloud.get(), splash.get()}) {
        SteadyKeys(system);
    }

    // The stone: falling sensor on the root, the whole stone, the pieces.
    {
        Held<ObjectModel> made = group(kCrushStoneModel, Object::kAttributeSensor);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerCrush_StoneAI", error) || !AddSphereSensor(root, kStoneSide)) {
            return fail(kCrushStoneModel);
        }
        // The whole stone and the pieces are both made with a shape and an effect, so either can
        // raise the same dust. The whole stone is child 1; the group with id 2 holds the pieces
        // apart from it, so that they can be handled as one.
        const u32 shapeAndEffect = Object::kAttributeShape | Object::kAttributeSfx;
        Object* whole = child(root, shapeAndEffect, 1, {0.0f, 0.0f, 0.0f});
        Object* pieces = child(root, Object::kAttributeGroup, 2, {0.0f, 0.0f, 0.0f});
        if (!WearsMesh(whole, stone.get(), {stoneMaterial.get()}) || !AddEmitters(whole, {dust.get()}) ||
            pieces == nullptr) {
            return fail("the whole stone");
        }
        // The pieces are spread evenly on a circle round the centre, the angle growing by a full
        // turn divided by their number. The circle's radius is half a piece's side, a quarter of
        // the stone's, so the first piece lies at x = pieceSide / 2 and z = 0. The ids start at 3
        // because 1 and 2 are taken above.
        for (u32 i = 0; i < kStonePieces; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / kStonePieces;
            Object* part = child(pieces, shapeAndEffect, 3 + i,
                                 {pieceSide * std::cos(a) / 2.0f, 0.0f, pieceSide * std::sin(a) / 2.0f});
            // Each piece has a box body of its own, with the dimensions of its mesh, so the pieces
            // can move independently of one another. The whole stone gets no body here.
            DYNController* body = part != nullptr ? part->CreateDynamicsController() : nullptr;
            if (!WearsMesh(part, piece.get(), {stoneMaterial.get()}) || !AddEmitters(part, {dust.get()}) ||
                body == nullptr || !body->CreateBoxBody({pieceSide, pieceSide, pieceSide})) {
                return fail("a piece of the stone");
            }
        }
        if (!AddModelFile(&files, made.get(), kCrushStoneModel, error)) {
            return {};
        }
    }

    // The powers' impact sphere.
    {
        // The sensor and the model it carries are both on the root, so this object needs neither a
        // group nor children. It is one sphere that is the same for whichever power uses it.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeSensor, kImpactSensorModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerGeneric_ImpactSensorAI", error) || !AddSphereSensor(root, kImpactSensorRadius)) {
            return fail(kImpactSensorModel);
        }
        if (!AddModelFile(&files, made.get(), kImpactSensorModel, error)) {
            return {};
        }
    }

    // The rain units and their splash.
    for (const char* unit : kRainUnits) {
        Held<ObjectModel> made = group(unit, 0);
        // The rain unit is a group with nothing to draw on its root, so it is marked as shown
        // explicitly. Its sensor gets an id of its own, where the other sphere sensors in this
        // function leave that argument out. The effects child is raised by 8, so the cloud hangs
        // above the sensor and the drops fall into it.
        Object* root = Shown(made != nullptr ? made->GetDefaultObject() : nullptr);
        if (!Carry(root, "PowerRainAI", error) ||
            !AddSphereSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}), kRainRadius,
                             kRainSensorID) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 8.0f, 0.0f}), {drops.get(), cloud.get()}) ||
            !AddModelFile(&files, made.get(), unit, error)) {
            return fail(unit);
        }
    }
    {
        // The model is tested first in the condition because GetDefaultObject is called on it
        // directly afterwards. The splash is the effect itself, saved shown, with no model
        // carried.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeSfx, kSplashModel));
        if (made == nullptr || !AddEmitters(Shown(made->GetDefaultObject()), {splash.get()}) ||
            !AddModelFile(&files, made.get(), kSplashModel, error)) {
            return fail(kSplashModel);
        }
    }

    // The bolt units.
    for (const char* unit : kBoltUnits) {
        Held<ObjectModel> made = group(unit, 0);
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerBoltAI", error) ||
            !AddSphereSensor(child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f}), kBoltRadius) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {explosion.get()})) {
            return fail(unit);
        }
        // The lines are a separate child because the line renderer belongs on the object whose
        // mesh it works with. The mesh has two subsets, and the materials are listed in their
        // order: bolts first, then branches.
        Object* lines = child(root, Object::kAttributeShape, 3, {0.0f, 0.0f, 0.0f});
        if (!WearsMesh(lines, renderer.get(), {boltsMaterial.get(), branchingMaterial.get()}) ||
            !Carry(lines, "LineRenderer", error)) {
            return fail(std::string("the renderer of ") + unit);
        }
        // The lamp hangs 3 above the point of impact, so that it lights the ground round it and
        // not just one spot. The dynamic flag and the positioned type have to be set before the
        // unit's file is written below.
        Object* light = child(root, Object::kAttributeLight, 4, {0.0f, 3.0f, 0.0f});
        auto* lamp = light != nullptr
                         ? static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight))
                         : nullptr;
        if (lamp == nullptr) {
            return fail(std::string("the light of ") + unit);
        }
        lamp->SetType(ObjectLightAttributes::kTypePositioned);
        lamp->SetColor(kBoltLightColor);
        lamp->SetFlags(ObjectLightAttributes::kFlagDynamic);
        if (!AddModelFile(&files, made.get(), unit, error)) {
            return {};
        }
    }

    // From here on the shared resources are written, each under the name it carries. A resource
    // added above needs a place in one of these lists too, otherwise the models would name a file
    // that the pack does not hold.
    for (GFXMesh* mesh : {stone.get(), piece.get(), renderer.get()}) {
        const std::string bytes = MeshBytes(mesh);
        if (bytes.empty()) {
            return fail(std::string("the mesh file of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(bytes)});
    }
    for (GFXMaterial* material : {stoneMaterial.get(), boltsMaterial.get(), branchingMaterial.get()}) {
        const std::string bytes = MaterialBytes(material);
        if (bytes.empty()) {
            return fail(std::string("the material file of ") + material->GetName().GetText());
        }
        files.push_back({std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(bytes)});
    }
    for (GFXParticleSystem* system : {dust.get(), drops.get(), cloud.get(), splash.get(), explosion.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    // The flag must agree with the way the images are read: the bolts' lines are stacked from top
    // to bottom, the branches lie side by side. The file names come from the materials, like the
    // names of the two atlas textures.
    files.push_back(
        {std::string("Resources/Textures/") + kBoltsMaterialName + ".tga", AtlasTextureBytes(kBoltsAtlasLines, false)});
    files.push_back({std::string("Resources/Textures/") + kBranchingMaterialName + ".tga",
                     AtlasTextureBytes(kBranchingAtlasImages, true)});
    return files;
}

// [SECTION] Firewall and meteors

PackFiles FirePowerFiles(std::string* error) {
    // Makes the fire units, the meteor and the explosion, all from one rock mesh and four particle
    // systems. The local comes first for the same reason as in the functions above: it is
    // constructed before the factories are asked for and outlives the Held objects.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> rock;
    Held<GFXMaterial> rockMaterial;
    Held<GFXParticleSystem> flames;
    Held<GFXParticleSystem> trail;
    Held<GFXParticleSystem> blast;
    Held<GFXParticleSystem> heat;
    // The chain stops at the first resource that fails, and fail then keeps the helper's own
    // message if there is one. The rock is a sphere of kMeteorRadius, the radius that the meteor's
    // body and sensor are also derived from.
    if (!MakeNamedMesh(kMeteorMeshName, &rock,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kMeteorRadius, 8);
                       }) ||
        !MakeColoredMaterial(kMeteorMeshName, kMeteorColor, true, &rockMaterial) ||
        !MakeParticles(kFlamesParticlesName, false, &flames) ||
        !MakeParticles(kMeteorTrailParticlesName, false, &trail, 0xFFB43CFF, 0x3C140000) ||
        !MakeParticles(kExplosionParticlesName, true, &blast, 0xFFDC78FF, 0x50140000) ||
        !MakeParticles(kHeatWaveParticlesName, true, &heat, 0xFFC8A040, 0xFFB46400, false)) {
        return fail("the firewall and meteor resources");
    }
    // The flames burn from the frame a fire unit starts.
    flames->SetInitialFill(kStartAtOnceFill);

    // The fire units: flames, then the box sensor.
    const float half = kFireUnitSide / 2.0f;
    for (const char* unit : kFireUnits) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, unit));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerFirewall_UnitAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {flames.get()})) {
            return fail(unit);
        }
        // The sensor's object is raised by half the side, and its box reaches half the side each
        // way, so together they cover the space from the ground up to kFireUnitSide. Changing one
        // without the other would sink the box or lift it off the flames.
        Object* sensor = child(root, Object::kAttributeSensor, 2, {0.0f, half, 0.0f});
        if (!Carry(sensor, kImpactSensorAI, error)) {
            return fail(std::string("the sensor of ") + unit);
        }
        auto* sensors = sensor != nullptr
                            ? static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor))
                            : nullptr;
        // The steps are those of AddBoxSensor: add a sensor, check the index, then set its shape
        // type, its box and its active state. The index stays negative until AddSensor fills it,
        // which is why it is tested before the casts.
        i32 index = -1;
        if (sensors == nullptr || !sensors->AddSensor(index) || index < 0) {
            return fail(std::string("the sensor of ") + unit);
        }
        sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
        sensors->SetSensorBox(static_cast<u32>(index), Box{{-half, -half, -half}, {half, half, half}});
        sensors->SetSensorActive(static_cast<u32>(index), true);
        if (!AddModelFile(&files, made.get(), unit, error)) {
            return {};
        }
    }

    // The meteor: rock, trail, sensor, and its body.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kMeteorModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        // The body is created ahead of the chain and tested inside it, before its first use. It
        // belongs to the root, so the rock, the trail and the sensor, being children, go where the
        // body takes the meteor.
        DYNController* body = root != nullptr ? root->CreateDynamicsController() : nullptr;
        if (!Carry(root, "PowerMeteors_MeteorAI", error) || body == nullptr || !body->CreateSphereBody(kMeteorRadius) ||
            !WearsMesh(child(root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f}), rock.get(), {rockMaterial.get()}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {trail.get()})) {
            return fail(kMeteorModel);
        }
        // The sensor reaches three times the rock's radius, so things near the point of impact are
        // touched as well as what the rock itself hits. The file is added last in the chain, once
        // the sensor has both its sphere and its impact model.
        Object* meteorSensor = child(root, Object::kAttributeSensor, 3, {0.0f, 0.0f, 0.0f});
        if (!AddSphereSensor(meteorSensor, 3.0f * kMeteorRadius) || !Carry(meteorSensor, kImpactSensorAI, error) ||
            !AddModelFile(&files, made.get(), kMeteorModel, error)) {
            return fail(kMeteorModel);
        }
    }

    // The explosion and its heat wave.
    {
        // The root is both a group and an effect: the blast is emitted by the root itself and the
        // heat wave by a child. The two systems could also share one object, as the blizzard's
        // fronts do; here the child keeps the heat wave separate.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSfx, kExplosionModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!AddEmitters(root, {blast.get()}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {heat.get()}) ||
            !AddModelFile(&files, made.get(), kExplosionModel, error)) {
            return fail(kExplosionModel);
        }
    }

    // Both results are checked before either file is added, in the manner of the other functions:
    // an empty string means that the write failed.
    const std::string mesh = MeshBytes(rock.get());
    const std::string material = MaterialBytes(rockMaterial.get());
    if (mesh.empty() || material.empty()) {
        return fail("the rock's files");
    }
    files.push_back({std::string("Resources/Meshes/") + kMeteorMeshName + ".msh", ToBytes(mesh)});
    files.push_back({std::string("Resources/Materials/") + kMeteorMeshName + ".mat", ToBytes(material)});
    for (GFXParticleSystem* system : {flames.get(), trail.get(), blast.get(), heat.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

// [SECTION] Flood

PackFiles FloodPowerFiles(std::string* error) {
    // Makes two models, the wave with its effects and the ring of puddles, and then their meshes,
    // materials and particle files. The wave's measures are used for the mesh, the sensor and the
    // places of the foam, so a new size needs no change below.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> wave;
    Held<GFXMesh> ring;
    Held<GFXMaterial> waveMaterial;
    Held<GFXMaterial> ringMaterial;
    Held<GFXParticleSystem> bubbles;
    Held<GFXParticleSystem> foam;
    // The wave's box is centred half its height below the origin, so its top face lies at the
    // object's own height and the rest reaches down. The sensor below counts on that. The puddles
    // are a cylinder just 0.05 high, in effect a flat disc.
    if (!MakeNamedMesh(kWaveMeshName, &wave,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset, {kWaveWidth, kWaveHeight, kWaveDepth},
                                                                   {0.0f, -kWaveHeight / 2.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(kPuddlesMeshName, &ring,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildCylinder(
                               subset, kPuddlesRadius, 0.05f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 32, 1, 0, 0);
                       }) ||
        !MakeColoredMaterial(kWaveMeshName, kWaveColor, true, &waveMaterial) ||
        !MakeColoredMaterial(kPuddlesMeshName, kPuddlesColor, true, &ringMaterial) ||
        !MakeParticles(kBubblesParticlesName, false, &bubbles, 0xDCF0FFC0, 0x8CB4DC00, false) ||
        !MakeParticles(kFoamParticlesName, false, &foam, 0xFFFFFFE0, 0xC8DCF000, false)) {
        return fail("the flood resources");
    }

    // The wave: its mesh and sensor, the bubbles, the foam effects' parent
    // and the group of objects it carries.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kWaveModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        Object* mesh = child(root, Object::kAttributeShape | Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
        // The sensor has the wave's full width and depth but covers just the top layer, from -1 to
        // 0, which is the part near the surface. Mesh and sensor are on one object, so they cannot
        // drift apart when the wave moves.
        const float half = kWaveWidth / 2.0f;
        if (!Carry(root, "PowerTsunami_WaveAI", error) || !WearsMesh(mesh, wave.get(), {waveMaterial.get()}) ||
            !AddBoxSensor(mesh, Box{{-half, -1.0f, -kWaveDepth / 2.0f}, {half, 0.0f, kWaveDepth / 2.0f}}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {bubbles.get()})) {
            return fail(kWaveModel);
        }
        // The order of the root's children counts: the mesh, the bubbles and this group come
        // first, so the group made after the foam is the fourth child, number 3 when counting from
        // zero. A child inserted before it would shift that number.
        Object* scums = child(root, Object::kAttributeGroup, 3, {0.0f, 0.0f, 0.0f});
        // The foam effects stand in a row a third of the width apart, on the face at -kWaveDepth /
        // 2. Subtracting 1 puts the second one in the middle: the first three lie at -width / 3, 0
        // and width / 3. The row is therefore centred for three effects, and another count would
        // need another offset.
        for (u32 i = 0; i < kFoamEffects; ++i) {
            const float x = (static_cast<float>(i) - 1.0f) * kWaveWidth / 3.0f;
            if (!AddEmitters(child(scums, Object::kAttributeSfx, 4 + i, {x, 0.0f, -kWaveDepth / 2.0f}), {foam.get()})) {
                return fail(std::string("the foam of ") + kWaveModel);
            }
        }
        // The objects carried along by the wave (sub-object 3): none yet.
        if (child(root, Object::kAttributeGroup, 4 + kFoamEffects, {0.0f, 0.0f, 0.0f}) == nullptr) {
            return fail(std::string("the carried objects of ") + kWaveModel);
        }
        // The file is written once the foam and the empty group are in place. The error is passed
        // to AddModelFile, so its failure returns an empty list directly without going through
        // fail.
        if (!AddModelFile(&files, made.get(), kWaveModel, error)) {
            return {};
        }
    }

    // The puddles' ring.
    {
        // The puddles need no group, since the mesh and the model they carry both belong to the
        // root.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeShape, kPuddlesModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerTsunami_PuddlesAI", error) || !WearsMesh(root, ring.get(), {ringMaterial.get()}) ||
            !AddModelFile(&files, made.get(), kPuddlesModel, error)) {
            return fail(kPuddlesModel);
        }
    }

    // The loop runs over a braced list, so its tuples must all have the same type; an entry with a
    // different kind of pointer would not compile. The name is listed explicitly and serves both
    // files, which holds because the mesh and the material were made with the same constant.
    for (const auto& [name, mesh, material] : {std::tuple{kWaveMeshName, wave.get(), waveMaterial.get()},
                                               std::tuple{kPuddlesMeshName, ring.get(), ringMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + name);
        }
        files.push_back({std::string("Resources/Meshes/") + name + ".msh", ToBytes(meshBytes)});
        files.push_back({std::string("Resources/Materials/") + name + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {bubbles.get(), foam.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

// [SECTION] Blizzard

PackFiles BlizzardPowerFiles(std::string* error) {
    // Makes the units, the two ice blocks, the shatter impact and the fronts, followed by their
    // resources. The snow is tuned before any model is written, and the order of that tuning
    // matters: the sizes first, then the fill and the middle keys.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> block;
    Held<GFXMesh> towerBlock;
    Held<GFXMaterial> blockMaterial;
    Held<GFXMaterial> towerBlockMaterial;
    Held<GFXParticleSystem> shards;
    Held<GFXParticleSystem> snow;
    Held<GFXParticleSystem> gust;
    // Both blocks are raised by half their side, so they stand on the object's origin instead of
    // being centred on it. The meshes and materials take their names from the models here, so one
    // constant names the model, the mesh and the material. The snow's colours are built by
    // shifting kFlurryColor up by eight bits and filling the low byte with FF and C0.
    if (!MakeNamedMesh(kIceBlockModel, &block,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset,
                                                                   {kIceBlockSide, kIceBlockSide, kIceBlockSide},
                                                                   {0.0f, kIceBlockSide / 2.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(kTowerIceBlockModel, &towerBlock,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kTowerIceBlockSide, kTowerIceBlockSide, kTowerIceBlockSide},
                               {0.0f, kTowerIceBlockSide / 2.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kIceBlockModel, kIceColor, true, &blockMaterial) ||
        !MakeColoredMaterial(kTowerIceBlockModel, kIceColor, true, &towerBlockMaterial) ||
        !MakeParticles(kShardsParticlesName, true, &shards, 0xDCF0FFFF, 0x8CB4DC00, false) ||
        !MakeParticles(kSnowParticlesName, false, &snow, kFlurryColor << 8 | 0xFF, kFlurryColor << 8 | 0xC0, false) ||
        !MakeParticles(kGustParticlesName, false, &gust, 0xC8E6FFA0, 0x96B4DC00, false)) {
        return fail("the blizzard resources");
    }
    // The front's flurry: big icy flakes from a ball twice a unit's reach
    // round it, drifting down slowly and lying where they fell for about
    // two seconds, so that the trail the front chased stays icy after the
    // trail's end. The fronts wait in their pool until a launch starts
    // them (running, they would snow over the pool's place at the tower).
    // The units draw nothing of their own: no model starts an emitter on a
    // unit, and nothing would stop one on a unit back in its pool.
    snow->SetAutoStart(false);
    // This has to stay below 255. The fill set below amounts to one 255th of the particles, about
    // 0.94 of 240, which is no whole flake; from 255 on, one would be put out at the front's old
    // place in the pool.
    snow->SetMaxParticles(240);
    snow->SetEmissionRate(1.0f);
    snow->SetEmitterShape(GFXParticleSystem::kShapeSphere);
    // The radius is derived from the unit's reach, so the flurry grows with kBlizzardUnitRadius
    // and goes on covering the area that the units' sensors act on.
    snow->SetShapeParameter(1, 2.0f * kBlizzardUnitRadius);
    snow->SetSpeed(0.02f);
    snow->SetGravity(0.05f);
    snow->SetLife(0.08f);
    snow->SetSize0(0.9f);
    snow->SetSize3(0.6f);
    // The gust shares an object with the snow and so waits in the pool with it. Left to start by
    // itself, it would blow at the pool's place before any launch.
    gust->SetAutoStart(false);
    // The fronts snow from the frame their launch starts them; the fill's
    // start would be put out where the front stood in its pool, so it must
    // hold no flake.
    for (GFXParticleSystem* system : {snow.get(), gust.get()}) {
        system->SetInitialFill(kStartAtOnceFill);
    }
    // The snow's end keys are final by now, so the middle ones can be derived. The low byte of its
    // colour, for example, goes from 255 to 192 and gets 234 and 213 in between.
    for (GFXParticleSystem* system : {shards.get(), snow.get(), gust.get()}) {
        SteadyKeys(system);
    }

    // The units: a group whose only child is the sensor.
    for (const char* unit : kBlizzardUnits) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, unit));
        // The unit has no mesh and no effect, so nothing but this flag makes its object count as
        // shown. The sensor is made ahead of the checks and passed on as it is; the file is added
        // at the end of the chain, after the sensor has its sphere and its impact model.
        Object* root = Shown(made != nullptr ? made->GetDefaultObject() : nullptr);
        Object* sensor = child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
        if (!Carry(root, "PowerBlizzard_UnitAI", error) || !AddSphereSensor(sensor, kBlizzardUnitRadius) ||
            !Carry(sensor, "PowerGeneric_ImpactSensorAI", error) || !AddModelFile(&files, made.get(), unit, error)) {
            return fail(unit);
        }
    }

    // The ice blocks.
    for (const auto& [name, mesh, material] :
         {std::tuple{kIceBlockModel, block.get(), blockMaterial.get()},
          std::tuple{kTowerIceBlockModel, towerBlock.get(), towerBlockMaterial.get()}}) {
        // The two blocks differ in mesh, material and name and are otherwise built alike. They
        // carry no model of their own: the object is just a shape.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeShape, name));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!WearsMesh(root, mesh, {material}) || !AddModelFile(&files, made.get(), name, error)) {
            return fail(name);
        }
    }

    // The ice-shatter impact: its sensor and shard burst on the object.
    {
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeSensor | Object::kAttributeSfx, kBlizzardImpactModel));
        // Sensor, burst and carried model are all on the root, so this impact is a single object
        // without children. It is marked as shown because it has no mesh of its own.
        Object* root = Shown(made != nullptr ? made->GetDefaultObject() : nullptr);
        if (!Carry(root, "PowerBlizzard_ImpactAI", error) || !AddSphereSensor(root, kShatterRadius) ||
            !AddEmitters(root, {shards.get()}) || !AddModelFile(&files, made.get(), kBlizzardImpactModel, error)) {
            return fail(kBlizzardImpactModel);
        }
    }

    // The fronts: snow and gust.
    for (const char* front : kBlizzardFronts) {
        // A front is one effect object with both systems on it, so starting the object's emitters
        // concerns the snow and the gust alike. Since both have their automatic start switched
        // off, a front that is merely created stays quiet.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeSfx, front));
        Object* root = Shown(made != nullptr ? made->GetDefaultObject() : nullptr);
        if (!AddEmitters(root, {snow.get(), gust.get()}) || !AddModelFile(&files, made.get(), front, error)) {
            return fail(front);
        }
    }

    // This is the list that the ice block models were made from, now used to write the resources.
    // A third block would have to be added to both loops.
    for (const auto& [name, mesh, material] :
         {std::tuple{kIceBlockModel, block.get(), blockMaterial.get()},
          std::tuple{kTowerIceBlockModel, towerBlock.get(), towerBlockMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + name);
        }
        files.push_back({std::string("Resources/Meshes/") + name + ".msh", ToBytes(meshBytes)});
        files.push_back({std::string("Resources/Materials/") + name + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {shards.get(), snow.get(), gust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

// [SECTION] Iron ball

PackFiles IronBallPowerFiles(std::string* error) {
    // Makes the landing animation first, then the launcher, the ball group, the impact and the
    // crater. The animation has to come before the ball, because the ball's controller is given
    // the bank when its model is written.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> ball;
    Held<GFXMesh> crater;
    Held<GFXMaterial> ballMaterial;
    Held<GFXMaterial> craterMaterial;
    Held<GFXParticleSystem> trail;
    Held<GFXParticleSystem> burst;
    // The crater's plane lies flat and 0.02 above its origin, because two surfaces at exactly the
    // same height would flicker against each other. The ball's mesh uses the same radius as its
    // body and its first sensor further down.
    if (!MakeNamedMesh(kIronBallMeshName, &ball,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, kIronBallRadius, 12);
                       }) ||
        !MakeNamedMesh(kIronBallCraterMeshName, &crater,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.02f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, -1.0f}, kIronBallCraterSide,
                                                                     kIronBallCraterSide, kIronBallCraterSide);
                       }) ||
        !MakeColoredMaterial(kIronBallMeshName, kIronBallColor, true, &ballMaterial) ||
        !MakeColoredMaterial(kIronBallCraterMeshName, kIronBallCraterColor, false, &craterMaterial) ||
        !MakeParticles(kIronBallTrailParticlesName, false, &trail, 0xB4A894C0, 0x6E645000, false) ||
        !MakeParticles(kIronBallBurstParticlesName, true, &burst, 0x8C7C64FF, 0x6E645000, false)) {
        return fail("the iron ball resources");
    }

    // The landing clip: the ball settles from half a radius above its
    // place within the group.
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
    if (bank == nullptr || clip == nullptr) {
        return fail("the iron ball's landing clip");
    }
    bank->SetName(String(kIronBallBankName));
    const String channel(kIronBallChannel);
    // A channel is added by name but fetched by a key computed from that name, so both calls must
    // be given the same string. A failure at either step leaves moved null, and the null then
    // passes through the track steps to the one check below.
    AnimChannel* moved = clip->AddChannelByName(channel) ? clip->GetChannel(AnimClip::ChannelKeyOf(channel)) : nullptr;
    AnimTrack* track = nullptr;
    if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
        track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
    }
    // The key type is set before the first key goes in, as the track has to hold vectors when
    // InsertVector3Key is called.
    if (track != nullptr) {
        track->SetKeyType(AnimTrack::kKeyVector3);
    }
    // Two keys are enough: the ball starts half a radius up at key 0 and is at its own place at
    // the last key, with the fall in between left to interpolation. Ending on zero matters, since
    // the ball would otherwise stay displaced from its body.
    if (track == nullptr || !track->InsertVector3Key(0, {0.0f, kIronBallRadius / 2.0f, 0.0f}) ||
        !track->InsertVector3Key(kIronBallClipLastKey, {0.0f, 0.0f, 0.0f})) {
        return fail(kIronBallClipName);
    }
    clip->SetName(String(kIronBallClipName));
    // The clip is named before it is saved and put into the bank, so that the file, the bank's
    // entry and the name in the path agree. An empty result means that the save failed.
    const std::string clipBytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
    if (clipBytes.empty() || !bank->SetClip(0, clip.get())) {
        return fail(kIronBallClipName);
    }
    files.push_back({std::string("Resources/AnimClips/") + kIronBallClipName + ".ani", ToBytes(clipBytes)});
    // The bank is saved after its clip is in slot 0; saved any earlier, its file would list no
    // clip.
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        return fail("the iron ball's animation bank");
    }
    files.push_back({std::string("Resources/AnimBanks/") + kIronBallBankName + ".anb", ToBytes(bankBytes)});

    // The launcher.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kIronBallLauncherModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRollingStoneAI", error) ||
            !AddModelFile(&files, made.get(), kIronBallLauncherModel, error)) {
            return fail(kIronBallLauncherModel);
        }
    }

    // The ball group: its three sensors, the ball and the trail.
    {
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeGroup | Object::kAttributeSensor, kIronBallStoneModel));
        // The root has three spheres: its own size with the default id, a look-ahead sphere with
        // id 200 and an obstacle sphere with id 201. The ids are what tells them apart on one
        // object, so they must stay distinct.
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRollingStone_StoneAI", error) || !AddSphereSensor(root, kIronBallRadius) ||
            !AddSphereSensor(root, kIronBallLookAheadRadius, 200) ||
            !AddSphereSensor(root, kIronBallObstacleRadius, 201)) {
            return fail(kIronBallStoneModel);
        }
        // The ball itself is a child, which lets the landing clip move it within the group while
        // the sensors stay with the root. The animation controller and the body are both created
        // on this child and tested in one chain.
        Object* stone = child(root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f});
        AnimController* animation = stone != nullptr ? stone->CreateAnimController() : nullptr;
        DYNController* body = stone != nullptr ? stone->CreateDynamicsController() : nullptr;
        if (animation == nullptr || body == nullptr || !WearsMesh(stone, ball.get(), {ballMaterial.get()}) ||
            !body->CreateSphereBody(kIronBallRadius) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {trail.get()})) {
            return fail(std::string("the ball of ") + kIronBallStoneModel);
        }
        // The bank is attached just for the time of writing and taken off again before the result
        // is looked at. Keeping the result in a variable lets the detaching run after a failed
        // write too; an early return between the two calls would skip it.
        animation->SetAnimBank(bank.get());
        const bool written = AddModelFile(&files, made.get(), kIronBallStoneModel, error);
        animation->SetAnimBank(nullptr);
        if (!written) {
            return {};
        }
    }

    // The impact object and the crater.
    {
        // The impact is one object with its sensor, burst and carried model on the root. The
        // sensor has a radius of its own, kIronBallImpactRadius, independent of the three spheres
        // on the ball.
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeSensor | Object::kAttributeSfx, kIronBallImpactModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRollingStone_SensorImpact", error) || !AddSphereSensor(root, kIronBallImpactRadius) ||
            !AddEmitters(root, {burst.get()}) || !AddModelFile(&files, made.get(), kIronBallImpactModel, error)) {
            return fail(kIronBallImpactModel);
        }
    }
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeShape, kIronBallCraterModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "ObjectFadeAI", error) || !WearsMesh(root, crater.get(), {craterMaterial.get()}) ||
            !AddModelFile(&files, made.get(), kIronBallCraterModel, error)) {
            return fail(kIronBallCraterModel);
        }
    }

    // The mesh's name is used for both files. That is right as long as a mesh and its material are
    // made with the same constant, which is the case for the ball and the crater.
    for (const auto& [mesh, material] :
         {std::pair{ball.get(), ballMaterial.get()}, std::pair{crater.get(), craterMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(meshBytes)});
        files.push_back(
            {std::string("Resources/Materials/") + mesh->GetName().GetText() + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {trail.get(), burst.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

// [SECTION] Tornado and tempest

std::vector<u8> TempestTextureBytes(bool top) {
    // Half is taken from the side minus one, so the first pixel gives exactly -1 and the last
    // exactly 1. The pictures hold directions in place of colours: a component from -1 to 1 is
    // stored as a byte with the middle value meaning no movement.
    const float half = (static_cast<float>(kTempestMapSide) - 1.0f) / 2.0f;
    // Maps -1 to 0, 0 to 127 and 1 to 254, the fraction being cut off by the cast. The clamp keeps
    // a component outside the range from wrapping round to the other end.
    const auto channel = [](float c) { return static_cast<u8>(std::clamp(127.5f + 127.0f * c, 0.0f, 255.0f)); };
    return TgaBytes(kTempestMapSide, kTempestMapSide, [=](u16 x, u16 y) {
        const float dx = (static_cast<float>(x) - half) / half;
        const float dy = (static_cast<float>(y) - half) / half;
        // The small addition prevents a division by zero at the centre, where both distances can
        // be 0. Elsewhere it changes the direction by very little.
        const float length = std::sqrt(dx * dx + dy * dy) + 1e-3f;
        if (top) {
            // Red x, green z: turning around the centre, drawn in a little.
            const float r = -dy / length * 0.8f - dx * 0.2f;
            // The vector (-dy, dx) stands at right angles to the line from the centre, which gives
            // the turning; the smaller part along (-dx, -dy) gives the pull inwards. At the right
            // edge, with dx = 1 and dy = 0, red is about -0.2 and green about 0.8, stored as
            // roughly 102 and 229. The bytes are in the order blue, green, red, alpha.
            const float g = dx / length * 0.8f - dy * 0.2f;
            return std::array<u8, 4>{0, channel(g), channel(r), 255};
        }
        // Red y: rising in the middle column, sinking at the sides.
        const float rise = 1.0f - 2.0f * std::fabs(dx);
        // The rise depends on dx alone, so the rows of this map are identical. It is 1 in the
        // middle column, 0 halfway out and -1 at the edges, which is stored in red as 229, 127 and
        // 25. Green keeps a fixed middle value.
        return std::array<u8, 4>{0, 128, channel(rise * 0.8f), 255};
    });
}

PackFiles AirPowerFiles(std::string* error) {
    // Makes the launchers of both powers, the funnels, the dust effect, and last the resources,
    // textures and pixel maps. The wind system is shared: the tempest's launcher and the tornado's
    // rings both emit it, so a change to it is seen in both.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> funnel;
    Held<GFXMesh> ring;
    Held<GFXMesh> box;
    Held<GFXMaterial> funnelMaterial;
    Held<GFXMaterial> ringMaterial;
    Held<GFXMaterial> boxMaterial;
    Held<GFXParticleSystem> wind;
    Held<GFXParticleSystem> dust;
    if (!MakeNamedMesh(kTornadoFunnelMeshName, &funnel,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildCone(subset, 0.5f, 8.0f, {0.0f, 1.0f, 0.0f},
                                                                    {0.0f, 0.0f, 0.0f}, 24, 4, 0);
                       }) ||
        !MakeNamedMesh(kTornadoRingMeshName, &ring,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildCylinder(subset, 2.0f, 0.2f, {0.0f, 1.0f, 0.0f},
                                                                        {0.0f, 0.0f, 0.0f}, 24, 1, 0, 0);
                       }) ||
        !MakeNamedMesh(kTempestMeshName, &box,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kTempestBoxWidth, kTempestBoxHeight, kTempestBoxDepth}, {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kTornadoFunnelMeshName, 0xC8D2DCA0, true, &funnelMaterial) ||
        !MakeColoredMaterial(kTornadoRingMeshName, 0xDCE6F0C0, true, &ringMaterial) ||
        !MakeColoredMaterial(kTempestMeshName, 0x8CA0B450, true, &boxMaterial) ||
        !MakeParticles(kTempestWindParticlesName, false, &wind, 0xE6F0FFC0, 0xB4C8DC00, false) ||
        !MakeParticles(kTempestDustParticlesName, false, &dust, 0xB4AA96A0, 0x8C826E00, false)) {
        return fail("the air resources");
    }

    // The launchers: the tornado's sensor; the tempest's sensor, mesh and
    // wind.
    for (const AirLauncher& launcher : kAirLaunchers) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, launcher.model));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, launcher.carried, error)) {
            return fail(launcher.model);
        }
        // Both launchers get a sensor child with id 1 and the same impact model; what follows
        // differs in the sensor's shape. The sensor is therefore made before the two powers are
        // told apart.
        Object* sensor = child(root, Object::kAttributeSensor, 1, {0.0f, 0.0f, 0.0f});
        if (!Carry(sensor, "PowerGeneric_ImpactSensorAI", error)) {
            return fail(std::string("the sensor of ") + launcher.model);
        }
        const bool tempest = launcher.carried == std::string("PowerTempestAI");
        const float hx = kTempestBoxWidth / 2.0f;
        const float hz = kTempestBoxDepth / 2.0f;
        if (!tempest && !AddSphereSensor(sensor, kTornadoSensorRadius)) {
            return fail("the tornado's sensor");
        }
        // The box mesh is centred on its origin, so its child is raised by half the height and
        // then spans 0 to kTempestBoxHeight, the same space as the sensor's box. The sensor object
        // stays at the root's height because its box is already given from 0 upwards. The wind
        // sits one level deeper, in a group with id 3, so the group can be moved without touching
        // the mesh.
        if (tempest && (!AddBoxSensor(sensor, Box{{-hx, 0.0f, -hz}, {hx, kTempestBoxHeight, hz}}) ||
                        !WearsMesh(child(root, Object::kAttributeShape, 2, {0.0f, kTempestBoxHeight / 2.0f, 0.0f}),
                                   box.get(), {boxMaterial.get()}) ||
                        !AddEmitters(child(child(root, Object::kAttributeGroup, 3, {0.0f, 0.0f, 0.0f}),
                                           Object::kAttributeSfx, 4, {0.0f, 0.0f, 0.0f}),
                                     {wind.get()}))) {
            return fail("the tempest's parts");
        }
        if (!AddModelFile(&files, made.get(), launcher.model, error)) {
            return {};
        }
    }

    // The funnels: the first child groups the rings, one ring 1.5 higher
    // than the last, each with a wind effect as its first child (the part
    // that spins).
    for (size_t level = 0; level < std::size(kTornadoLevels); ++level) {
        // The level picks both the funnel's name and its number of rings, so the two arrays must
        // be kept in the same order and kTornadoRings needs an entry for each name.
        Held<ObjectModel> made(
            NewModel(*models, Object::kAttributeShape | Object::kAttributeGroup, kTornadoLevels[level]));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!WearsMesh(root, funnel.get(), {funnelMaterial.get()})) {
            return fail(kTornadoLevels[level]);
        }
        Object* rings = child(root, Object::kAttributeGroup, 1, {0.0f, 0.0f, 0.0f});
        for (u32 i = 0; i < kTornadoRings[level]; ++i) {
            // The rings lie at heights of 1, 2.5, 4 and so on. Their ids count from 2 and those of
            // the wind effects from 100, so the two rows stay apart as long as a funnel has no
            // more than 98 rings.
            const float y = 1.0f + 1.5f * static_cast<float>(i);
            Object* madeRing = child(rings, Object::kAttributeShape | Object::kAttributeGroup, 2 + i, {0.0f, y, 0.0f});
            if (!WearsMesh(madeRing, ring.get(), {ringMaterial.get()}) ||
                !AddEmitters(child(madeRing, Object::kAttributeSfx, 100 + i, {0.0f, 0.0f, 0.0f}), {wind.get()})) {
                return fail(std::string("the rings of ") + kTornadoLevels[level]);
            }
        }
        if (!AddModelFile(&files, made.get(), kTornadoLevels[level], error)) {
            return {};
        }
    }

    // The dust over the scene, a group of one effect.
    {
        // The effect is a child instead of being on the root, so the root remains a plain group.
        // The dust system is used by this model alone, while the wind is shared by the others.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kTempestGlobalParticlesModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {dust.get()}) ||
            !AddModelFile(&files, made.get(), kTempestGlobalParticlesModel, error)) {
            return fail(kTempestGlobalParticlesModel);
        }
    }

    for (const auto& [name, mesh, material] : {std::tuple{kTornadoFunnelMeshName, funnel.get(), funnelMaterial.get()},
                                               std::tuple{kTornadoRingMeshName, ring.get(), ringMaterial.get()},
                                               std::tuple{kTempestMeshName, box.get(), boxMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + name);
        }
        files.push_back({std::string("Resources/Meshes/") + name + ".msh", ToBytes(meshBytes)});
        files.push_back({std::string("Resources/Materials/") + name + ".mat", ToBytes(materialBytes)});
    }
    for (GFXParticleSystem* system : {wind.get(), dust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    // The argument picks the turning map for the top and the rising map for the side. Both are
    // square with a side of kTempestMapSide, the size that is also written into the pixel maps
    // below.
    files.push_back({std::string("Resources/Textures/") + kTempestTopTexture + ".tga", TempestTextureBytes(true)});
    files.push_back({std::string("Resources/Textures/") + kTempestSideTexture + ".tga", TempestTextureBytes(false)});
    // The maps: their size; the pixels come from the textures.
    for (const char* map : {kTempestTopMap, kTempestSideMap}) {
        // The fields are written in a fixed order: the tag, the version, a zero word, the width
        // and the height. A reader depends on that order and on these widths of 8, 32 and 16 bits.
        // The chain stops at the first write that fails, and the empty result is caught below.
        const std::string bytes = WriteToMemory([](File& file) {
            return file.WriteString(String("NcX")) && file.WriteUInt8(GFXPixelMap::kVersion) && file.WriteUInt32(0) &&
                   file.WriteUInt16(kTempestMapSide) && file.WriteUInt16(kTempestMapSide);
        });
        if (bytes.empty()) {
            return fail(std::string("the pixel map ") + map);
        }
        files.push_back({std::string("Resources/PixelMaps/") + map + ".pmp", ToBytes(bytes)});
    }
    return files;
}

// [SECTION] Rift

PackFiles RiftPowerFiles(std::string* error) {
    // Makes the two ground clips and their bank, then the launcher, the unit and the rock. As with
    // the iron ball, the bank comes first because the unit's controllers are given it when the
    // unit is written.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    const auto child = [objects](Object* parent, u32 kinds, u32 id, const Vector3& at) {
        return AddChildObject(*objects, parent, kinds, id, at);
    };

    Held<GFXMesh> ground;
    Held<GFXMesh> rock;
    Held<GFXMaterial> groundMaterial;
    Held<GFXMaterial> rockMaterial;
    Held<GFXParticleSystem> wall;
    Held<GFXParticleSystem> rocks;
    Held<GFXParticleSystem> dust;
    if (!MakeNamedMesh(kRiftGroundMeshName, &ground,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kRiftGroundSide, kRiftGroundDepth, kRiftGroundSide / 3.0f}, {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeNamedMesh(kRiftRockMeshName, &rock,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(
                               subset, {kRiftRockSide, kRiftRockSide, kRiftRockSide}, {0.0f, 0.0f, 0.0f});
                       }) ||
        !MakeColoredMaterial(kRiftGroundMeshName, kRiftGroundColor, true, &groundMaterial) ||
        !MakeColoredMaterial(kRiftRockMeshName, kStoneColor, true, &rockMaterial) ||
        !MakeParticles(kRiftWallParticlesName, false, &wall, 0xB4A894C0, 0x6E645000, false) ||
        !MakeParticles(kRiftRockParticlesName, true, &rocks, 0x7A7268FF, 0x7A726800, false) ||
        !MakeParticles(kRiftDustParticlesName, true, &dust, 0xB4A894C0, 0x6E645000, false)) {
        return fail("the rift resources");
    }
    // The three systems keep the end colours they were made with, so the middle keys can be set
    // straight away. Any change to their first or last keys would have to go above this loop.
    for (GFXParticleSystem* system : {wall.get(), rocks.get(), dust.get()}) {
        SteadyKeys(system);
    }

    // The ground clips: the meshes rise from below the ground, then sink.
    Held<AnimBank> bank(static_cast<AnimBank*>(AnimBank::Create()));
    if (bank == nullptr) {
        return fail("the rift's animation bank");
    }
    bank->SetName(String(kRiftGroundBankName));
    const String channel(kRiftGroundChannel);
    // The ground box is centred on its origin and kRiftGroundDepth high. Moved down by the full
    // depth, its top lies half a depth under the surface, so the mesh is entirely hidden at that
    // end of the clips; at the other end half of it stands above the ground.
    const Vector3 below = {0.0f, -kRiftGroundDepth, 0.0f};
    // The first clip rises and the second sinks, with the same two positions in opposite order.
    // Clip 0 ends where clip 1 begins, so playing one after the other shows no jump. The index
    // also selects the name, the last key and the slot in the bank, so these three must stay in
    // the same order.
    for (u32 i = 0; i < 2; ++i) {
        Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
        AnimChannel* moved = nullptr;
        if (clip != nullptr && clip->AddChannelByName(channel)) {
            moved = clip->GetChannel(AnimClip::ChannelKeyOf(channel));
        }
        // The track stays null if the clip, the channel or the translation track could not be
        // made, and one test below covers these cases. The clip itself is used again after that
        // test, when it is known to exist.
        AnimTrack* track = nullptr;
        if (moved != nullptr && moved->AddTrack(AnimChannel::kKindTranslation)) {
            track = moved->GetSourceTrack(AnimChannel::kKindTranslation);
        }
        if (track != nullptr) {
            track->SetKeyType(AnimTrack::kKeyVector3);
        }
        const Vector3 top = {0.0f, 0.0f, 0.0f};
        if (track == nullptr || !track->InsertVector3Key(0, i == 0 ? below : top) ||
            !track->InsertVector3Key(kRiftGroundClipLastKeys[i], i == 0 ? top : below)) {
            return fail(kRiftGroundClipNames[i]);
        }
        clip->SetName(String(kRiftGroundClipNames[i]));
        const std::string bytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
        // The clip is saved on its own and also put into the bank's slot i. Its Held ends with
        // this pass of the loop, before the bank is saved, so the bank must keep the clip by
        // itself.
        if (bytes.empty() || !bank->SetClip(i, clip.get())) {
            return fail(kRiftGroundClipNames[i]);
        }
        files.push_back({std::string("Resources/AnimClips/") + kRiftGroundClipNames[i] + ".ani", ToBytes(bytes)});
    }
    // Saving the bank after the loop is needed for both slots to be filled in its file.
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->SaveToFile(file); });
    if (bankBytes.empty()) {
        return fail("the rift's animation bank");
    }
    files.push_back({std::string("Resources/AnimBanks/") + kRiftGroundBankName + ".anb", ToBytes(bankBytes)});

    // The launcher and its wall effect.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kRiftLauncherModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRiftAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {wall.get()}) ||
            !AddModelFile(&files, made.get(), kRiftLauncherModel, error)) {
            return fail(kRiftLauncherModel);
        }
    }

    // The unit: rocks, dust, the box sensor standing on the unit's point,
    // the ground effect and its meshes.
    {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kRiftUnitModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!Carry(root, "PowerRift_UnitAI", error) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 1, {0.0f, 0.0f, 0.0f}), {rocks.get()}) ||
            !AddEmitters(child(root, Object::kAttributeSfx, 2, {0.0f, 0.0f, 0.0f}), {dust.get()})) {
            return fail(kRiftUnitModel);
        }
        // The sensor's box starts at height 0 and reaches up to kRiftSensorSide, so its object can
        // stay on the unit's own point. The fire unit gets the same result the other way, with a
        // centred box on a raised object; mixing the two would shift the sensor by half its side.
        const float half = kRiftSensorSide / 2.0f;
        Object* sensor = child(root, Object::kAttributeSensor, 3, {0.0f, 0.0f, 0.0f});
        auto* sensors = sensor != nullptr
                            ? static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor))
                            : nullptr;
        i32 index = -1;
        if (sensors == nullptr || !sensors->AddSensor(index) || index < 0 || !Carry(sensor, kImpactSensorAI, error)) {
            return fail(std::string("the sensor of ") + kRiftUnitModel);
        }
        sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
        sensors->SetSensorBox(static_cast<u32>(index), Box{{-half, 0.0f, -half}, {half, kRiftSensorSide, half}});
        sensors->SetSensorActive(static_cast<u32>(index), true);
        // The meshes lie two groups deep, the effect with id 4 and the group with id 5, and their
        // own ids go on from 6. The null checks are left to the loop, where a mesh that could not
        // be made has no controller and ends the function.
        Object* effect = child(root, Object::kAttributeGroup, 4, {0.0f, 0.0f, 0.0f});
        Object* meshes = child(effect, Object::kAttributeGroup, 5, {0.0f, 0.0f, 0.0f});
        std::vector<AnimController*> animations;
        for (u32 i = 0; i < kRiftGroundMeshes; ++i) {
            // The meshes are a third of the side apart, with the second one in the middle: the
            // first three lie at -side / 3, 0 and side / 3. As with the foam, the row is centred
            // for three.
            const float x = (static_cast<float>(i) - 1.0f) * kRiftGroundSide / 3.0f;
            Object* mesh = child(meshes, Object::kAttributeShape, 6 + i, {x, 0.0f, 0.0f});
            AnimController* animation = mesh != nullptr ? mesh->CreateAnimController() : nullptr;
            if (animation == nullptr || !WearsMesh(mesh, ground.get(), {groundMaterial.get()})) {
                return fail(std::string("the ground of ") + kRiftUnitModel);
            }
            // The controller needs both the bank and the name of the channel that moves its
            // object. The string is the one the clips' channels were made with, so the meshes all
            // follow the same track and rise together.
            animation->SetAnimBank(bank.get());
            animation->SetObjectChannel(channel);
            animations.push_back(animation);
        }
        const bool written = AddModelFile(&files, made.get(), kRiftUnitModel, error);
        // The bank is taken off again whether or not the file was written, which is why the result
        // is tested after this loop. The pointers in the list stay usable here because the model
        // is still held by this block.
        for (AnimController* animation : animations) {
            animation->SetAnimBank(nullptr);
        }
        if (!written) {
            return {};
        }
    }

    // The rock a live rock particle carries.
    {
        // The rock is a mesh on a child under a plain group, with no model carried and no body.
        // Its material uses kStoneColor, the colour of the crush's stone.
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, kRiftRockModel));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        if (!WearsMesh(child(root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f}), rock.get(), {rockMaterial.get()}) ||
            !AddModelFile(&files, made.get(), kRiftRockModel, error)) {
            return fail(kRiftRockModel);
        }
    }

    // Mesh and material are each written under their own name here, so the two could be named
    // differently without a change to this loop.
    for (const auto& [mesh, material] :
         {std::pair{ground.get(), groundMaterial.get()}, std::pair{rock.get(), rockMaterial.get()}}) {
        const std::string meshBytes = MeshBytes(mesh);
        const std::string materialBytes = MaterialBytes(material);
        if (meshBytes.empty() || materialBytes.empty()) {
            return fail(std::string("the files of ") + mesh->GetName().GetText());
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(meshBytes)});
        files.push_back(
            {std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(materialBytes)});
    }
    // These are the last files of the rift. The list returned below holds the clips and the bank
    // first, then the models, and the shared resources at the end; it is complete or, after a
    // failure, empty.
    for (GFXParticleSystem* system : {wall.get(), rocks.get(), dust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

}  // namespace sample_pack
