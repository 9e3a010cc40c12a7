// The wave spawner's objects: paths, the unit kinds with their clips,
// sounds and effects (SampleUnits.h). Sections: the wave spawner objects
// (bodies, unit kinds' clips, sounds and emitters, the siege tower, the
// unit models), the units' effects.

#include "SampleUnits.h"

#include "SampleBuild.h"
#include "SampleSkeleton.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/ModelDefaults.h"
#include "support/OggFixtures.h"
#include "support/TempDir.h"

namespace sample_pack {

// [SECTION] Wave spawner objects

namespace {

// The figure: a body and a head, two subsets of one material.
bool MakeFigureMesh(const char* name, Held<GFXMesh>* out) {
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return false;
    }
    // The raw pointer from New goes into *out before anything else can fail, so the early returns
    // below leave a half-built mesh in the caller's holder rather than leaking it. A false result
    // therefore does not mean that *out is empty.
    out->reset(mesh);
    mesh->SetName(String(name));
    constexpr float kHeadRadius = 0.22f;
    // The head's diameter, 0.44, comes off the body's length. The sphere below is centred 0.22
    // under kFigureHeight, so its top lies at kFigureHeight and its lowest point at bodyLength,
    // and the figure's height stays kFigureHeight whatever the head radius is.
    const float bodyLength = kFigureHeight - 2.0f * kHeadRadius;
    GFXMeshSubset* body = mesh->AddSubset();
    if (body == nullptr || !GFXMeshGenerator::Get().BuildCylinder(body, 0.15f, bodyLength, {0.0f, 1.0f, 0.0f},
                                                                  {0.0f, 0.0f, 0.0f}, 8, 1, 1, 1)) {
        return false;
    }
    GFXMeshSubset* head = mesh->AddSubset();
    if (head == nullptr ||
        !GFXMeshGenerator::Get().BuildSphere(head, {0.0f, kFigureHeight - kHeadRadius, 0.0f}, kHeadRadius, 8)) {
        return false;
    }
    // Skinned over the units' skeleton, which the ragdolls are built from.
    Held<GFXSkeleton> skeleton(
        MakeSkeleton(kUnitSkeletonName, kUnitSkeletonJoints, std::size(kUnitSkeletonJoints), kUnitJointPrefix));
    // The local holder lets go of the skeleton on return. From here on it is reached through the
    // mesh: UnitModelFiles asks the figure for its skeleton when it writes the .ske files, and
    // fails when there is none.
    return SkinMesh(mesh, skeleton.get());
}

// The carried stone: the units' prop skinned over the stone's skeleton.
bool MakeStoneMesh(Held<GFXMesh>* out) {
    // The box has the size of the plain prop, but it must be a mesh of its own: skinning changes
    // the mesh it is given, and the unskinned "UnitProp" is still worn by oars, tower parts and
    // the carried part's first child.
    if (!MakeNamedMesh("UnitStone", out, [](GFXMeshSubset* subset) {
            return GFXMeshGenerator::Get().BuildBox(subset, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f});
        })) {
        return false;
    }
    Held<GFXSkeleton> skeleton(
        MakeSkeleton(kStoneSkeletonName, kStoneSkeletonJoints, std::size(kStoneSkeletonJoints), ""));
    return SkinMesh(out->get(), skeleton.get());
}

// The figures' shared meshes.
struct UnitMeshes {
    // Shared by the unit kinds that have a figure; what tells the kinds apart is the material
    // AddUnitParts is given, not the mesh.
    Held<GFXMesh> figure;
    Held<GFXMesh> prop;
    // The prop skinned over the carried part's skeleton.
    Held<GFXMesh> stone;
    // UnitModelFiles fills this one itself, as it does the marker and its material; MakeUnitBodies
    // makes the figure, the prop, the stone and the tower.
    Held<GFXMesh> hull;
    Held<GFXMesh> tower;
    Held<GFXMesh> marker;
    // Moved into the materials list shortly before the material files are written, so it is empty
    // after that point.
    Held<GFXMaterial> markerMaterial;
    // The unit kinds' clips, sounds and the urn's two emitters.
    Held<AnimBank> clips;
    // Held here until the files are written, while the units' sound controllers are pointed at
    // this one bank.
    Held<SoundBank> sounds;
    Held<GFXParticleSystem> urnGlow;
    Held<GFXParticleSystem> urnSparks;
    // The broken urn's shards and dust.
    Held<GFXParticleSystem> urnShards;
    Held<GFXParticleSystem> urnDust;
    // The boat's wake.
    Held<GFXPolygonTrail> wake;
};

// The figure, the carried prop, the stone and the siege tower the unit
// kinds' objects are made of.
bool MakeUnitBodies(UnitMeshes* meshes) {
    // The chain stops at the first mesh that cannot be made, so after false the later holders are
    // still empty; the caller gives up on the whole set then.
    return MakeFigureMesh("UnitFigure", &meshes->figure) &&
           MakeNamedMesh("UnitProp", &meshes->prop,
                         [](GFXMeshSubset* subset) {
                             return GFXMeshGenerator::Get().BuildBox(subset, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f});
                         }) &&
           MakeStoneMesh(&meshes->stone) && MakeNamedMesh("UnitSiegeTower", &meshes->tower, [](GFXMeshSubset* subset) {
               // Centred 1.25 up, half of the height 2.5, so the tower stands on y = 0 and ends at
               // 2.5. AddSiegeTowerParts gives the core's box body the same size and offset; the
               // two must be changed together or the body no longer covers the mesh.
               return GFXMeshGenerator::Get().BuildBox(subset, {1.2f, 2.5f, 1.2f}, {0.0f, 1.25f, 0.0f});
           });
}

// ---- unit kinds: clip bank, sound bank, urn emitters ----

// The part plays the units' clip bank (its clips do not move it).
bool Animate(Object* part, AnimBank* bank) {
    // A null part is accepted and reported as failure. This lets AddUnitParts pass the result of
    // AddPart straight in: a part that could not be made surfaces here as false and needs no check
    // of its own.
    AnimController* controller = part != nullptr ? part->CreateAnimController() : nullptr;
    if (controller == nullptr) {
        return false;
    }
    controller->SetAnimBank(bank);
    return true;
}

// kUnitClipBankName: clip k spans [100k, 100k + 20 + k], its files added.
bool MakeUnitClips(Held<AnimBank>* out, PackFiles* files) {
    // Files are appended to *files as soon as they are ready, so a failure halfway leaves some of
    // them in the list. The caller must drop the list when this returns false, which
    // UnitModelFiles does by returning an empty one.
    out->reset(static_cast<AnimBank*>(AnimBank::Create()));
    if (*out == nullptr) {
        return false;
    }
    (*out)->SetName(String(kUnitClipBankName));
    const String channel("UnitRoot");
    for (u32 k = 0; k < kUnitClipCount; ++k) {
        // Large enough for any index: "UnitClip" takes 8 characters, a u32 at most 10 digits and
        // the end mark 1, 19 of the 24. The same name goes into the clip and into its file path,
        // so the two cannot drift apart.
        char name[24];
        std::snprintf(name, sizeof name, "UnitClip%02u", k);
        Held<AnimClip> clip(static_cast<AnimClip*>(AnimClip::Create()));
        // Clip, channel and track are each looked up only when the step before succeeded, with
        // null passed along. The single test of track below therefore covers a failure at any of
        // the steps.
        AnimChannel* root = clip != nullptr && clip->AddChannelByName(channel)
                                ? clip->GetChannel(AnimClip::ChannelKeyOf(channel))
                                : nullptr;
        AnimTrack* track = root != nullptr && root->AddTrack(AnimChannel::kKindTranslation)
                               ? root->GetSourceTrack(AnimChannel::kKindTranslation)
                               : nullptr;
        if (track == nullptr) {
            return false;
        }
        track->SetKeyType(AnimTrack::kKeyVector3);
        // Two equal keys at the origin give the clip a length without any movement: the first key
        // sets the start frame and the second the end frame, and nothing lies between them.
        if (!track->InsertVector3Key(UnitClipFirstKeyFrame(k), {0.0f, 0.0f, 0.0f}) ||
            !track->InsertVector3Key(UnitClipLastKeyFrame(k), {0.0f, 0.0f, 0.0f})) {
            return false;
        }
        // The keys were put into the track directly, behind the clip's back, so the clip's own
        // frame range is brought up to date before the clip is saved and put into the bank.
        clip->UpdateKeyFrameRange();
        clip->SetName(String(name));
        const std::string bytes = WriteToMemory([&](File& file) { return clip->SaveToFile(file); });
        // The slot number is the clip's number k. UnitModelFiles later looks up the entries of
        // kUnitKindClips by that same number, so reordering this loop's slots would change which
        // clip a unit plays.
        if (bytes.empty() || !(*out)->SetClip(k, clip.get())) {
            return false;
        }
        files->push_back({std::string("Resources/AnimClips/") + name + ".ani", ToBytes(bytes)});
    }
    // The bank is written after the loop, when its slots are filled; saved earlier, it would lack
    // the clips set afterwards.
    const std::string bankBytes = WriteToMemory([&](File& file) { return (*out)->SaveToFile(file); });
    if (bankBytes.empty()) {
        return false;
    }
    files->push_back({std::string("Resources/AnimBanks/") + kUnitClipBankName + ".anb", ToBytes(bankBytes)});
    return true;
}

// kUnitSoundBankName: kUnitSoundCount tones, a semitone apart from
// kFirstUnitToneFrequency, its files added.
bool MakeUnitSounds(Held<SoundBank>* out, PackFiles* files) {
    out->reset(static_cast<SoundBank*>(SoundBank::Create()));
    if (*out == nullptr) {
        return false;
    }
    (*out)->SetName(String(kUnitSoundBankName));
    // The tone's length in samples, the seconds times the rate, with a fraction of a sample cut
    // off. It is the same for the whole bank, so the tones differ in pitch and not in length.
    const u32 frames = static_cast<u32>(kToneSeconds * static_cast<float>(kToneRate));
    for (u32 i = 0; i < kUnitSoundCount; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "UnitTone%02u", i);
        // Each step multiplies the frequency by 2^(1/12), about 1.0595. Tone 0 has the base
        // frequency itself, tone 1 is about 6 percent higher and a tone 12 would be exactly twice
        // the base.
        const float frequency = kFirstUnitToneFrequency * std::pow(2.0f, static_cast<float>(i) / 12.0f);
        const std::vector<uint8_t> tone = OggFixtures::MakeOggTone(kToneRate, 1, frames, frequency);
        Held<SNDSound> sound(static_cast<SNDSound*>(SNDSound::Create()));
        if (tone.empty() || sound == nullptr) {
            return false;
        }
        // The sound object gets a name and no audio: the encoded tone goes directly into the .snd
        // file below. The name must match that file's name, since it is what ties the bank's slot
        // to the tone.
        sound->SetName(String(name));
        if (!(*out)->SetSound(i, sound.get())) {
            return false;
        }
        files->push_back({std::string("Resources/Sounds/") + name + ".snd", std::vector<u8>(tone.begin(), tone.end())});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return (*out)->WriteFile(file); });
    if (bankBytes.empty()) {
        return false;
    }
    files->push_back({std::string("Resources/SoundBanks/") + kUnitSoundBankName + ".snb", ToBytes(bankBytes)});
    return true;
}

// The names are taken by position: 0 is the glow, 1 the sparks, 2 the shards, 3 the dust.
// AddUnitParts attaches the systems to the urn in this same order, so a change of order here has
// to be made there as well. Attaching happens later; this function makes the systems and adds
// their files.
bool MakeUrnEmitters(UnitMeshes* meshes, PackFiles* files) {
    if (!MakeParticles(kUrnParticleNames[0], false, &meshes->urnGlow, 0x8C64DCC0, 0x3C1E6400) ||
        !MakeParticles(kUrnParticleNames[1], false, &meshes->urnSparks, 0xE6D2FFC0, 0x6E50A000) ||
        !MakeParticles(kUrnParticleNames[2], true, &meshes->urnShards, 0x6E5AA0FF, 0x3C2D5000, false) ||
        !MakeParticles(kUrnParticleNames[3], true, &meshes->urnDust, 0xB4A08CA0, 0x786E6400, false)) {
        return false;
    }
    // The files are made in a second pass, once the four systems exist, and each takes its name
    // from the system rather than from the table, so the file name is the one the system carries.
    for (GFXParticleSystem* system :
         {meshes->urnGlow.get(), meshes->urnSparks.get(), meshes->urnShards.get(), meshes->urnDust.get()}) {
        const std::string bytes = ParticleBytes(system);
        if (bytes.empty()) {
            return false;
        }
        files->push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return true;
}

// The boat's wake: a pale ribbon widening and fading over a second and a
// half, no texture; its file added. It does not start by itself.
bool MakeBoatWake(UnitMeshes* meshes, PackFiles* files) {
    // The trail stays in meshes->wake because the boat models refer to it later; wake is just a
    // shorter way to reach it here.
    meshes->wake.reset(static_cast<GFXPolygonTrail*>(GFXPolygonTrail::Allocate()));
    GFXPolygonTrail* wake = meshes->wake.get();
    Kernel* kernel = Kernel::GetInstance();
    if (wake == nullptr || kernel == nullptr) {
        return false;
    }
    wake->SetName(String(kBoatWakeTrailName));
    // A section is laid each 0.1 s and lives 1.5 s, so about 15 are alive at once and 24 leaves
    // room. A longer life or a shorter period needs a higher limit: at 0.05 s there would be about
    // 30.
    wake->SetMaxSections(24);
    wake->SetSectionPeriod(0.1f);
    wake->SetSectionLifeTime(1.5f);
    wake->SetMiddlePosition(0.3f);
    wake->SetEndWidth(1.6f);
    // The colours' last byte is their opacity. It falls from C0 over 80 to 00, which makes the
    // ribbon fade out completely at its end instead of breaking off.
    wake->SetStartColor(0xE6F0FFC0);
    wake->SetMiddleColor(0xC8DCF080);
    wake->SetEndColor(0xC8DCF000);
    // The engine saves under a scratch resource folder, read back.
    TempDir scratch;
    String previous;
    // The root folder is shared kernel state, so its present value is remembered here before it is
    // replaced. It has to be put back on success and failure alike, or later engine file access
    // would go to the scratch folder.
    previous.Set(kernel->GetRootFolder());
    const String root((scratch.Path().string() + "/").c_str());
    String path;
    // Built from the scratch root, the trail's resource type and its name, to get the path that
    // Save is expected to write to. The name must be set before this, and the root here must equal
    // the one given to the kernel below.
    ResourceFactory::BuildFilePath(root, GFXPolygonTrail::kResourceType, wake->GetName(), nullptr, path);
    std::error_code made;
    // The error code is what counts, not the return value: create_directories also returns false
    // when the folders already exist, which is no failure here.
    std::filesystem::create_directories(std::filesystem::path(path.GetText()).parent_path(), made);
    kernel->SetRootFolder(root);
    // Save is skipped when the folders could not be made. The result is kept in a variable instead
    // of returning at once, so that the next line restores the root folder in both cases.
    const bool saved = !made && wake->Save();
    kernel->SetRootFolder(previous);
    std::ifstream in(path.GetText(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Reading through rdbuf leaves the state of the input stream alone, so !in tells that the file
    // did not open. A file that opened but held nothing is caught by the separate test for empty
    // text.
    if (!saved || !in || bytes.str().empty()) {
        return false;
    }
    files->push_back({std::string("Resources/Trails/") + kBoatWakeTrailName + ".tra", ToBytes(bytes.str())});
    return true;
}

// An AI model by name, bound to its compiled model when one is linked.
bool CarryNamedModel(AIController* controller, const char* name, std::string* error) {
    Held<AIModel> ai(static_cast<AIModel*>(AIModel::Create()));
    if (ai == nullptr) {
        *error = "cannot make the model " + std::string(name);
        return false;
    }
    // The name comes first because it is the only thing that tells the model which compiled model
    // to bind to. The result of the binding is not tested: an unlinked model is carried with its
    // name alone.
    ai->SetName(String(name));
    ai->BindCompiledModel();
    if (controller->AddModel(ai.get()) == nullptr) {
        *error = "cannot carry the model " + std::string(name);
        return false;
    }
    return true;
}

// ---- the siege tower (one block) ----
// The siege tower's body (hWoodtower, the hull group holding the tower's
// core and roof post) plays the unit clips, clip 2 opening the gate; it
// gains parts up to kSiegeTowerParts in two stages and a roof, each
// playing the clips and carrying a box body that stays off, without
// gravity, until the tower breaks. The tower object plays the unit sounds.
bool AddSiegeTowerParts(ObjectFactory& objects, Object* root, Object* hull, u32* id, const UnitMeshes& meshes,
                        GFXMaterial* material) {
    // The hull must already hold two children when this is called, the core as child 0 and the
    // roof post as child 1; AddUnitParts adds them in that order. The arithmetic with i - 2 below
    // and the core test in the second loop both rest on this.
    SoundController* sounds = root->CreateSoundController();
    ObjectGroupAttributes* parts = hull->GetGroupAttributes();
    if (sounds == nullptr || parts == nullptr || !Animate(hull, meshes.clips.get())) {
        return false;
    }
    sounds->SetSoundBank(meshes.sounds.get());
    constexpr u32 kPerStage = 8;
    // The child count is read once, as the start value, so the parts added in the loop do not
    // disturb it. i is the index the new part will have in the hull, and begins at 2.
    for (u32 i = parts->GetChildCount(); i < kSiegeTowerParts; ++i) {
        // Eight parts go around the core per stage, 45 degrees apart. Part 2 is stage 0 at angle 0
        // and lands at (0.7, 0.5, 0); part 4 is at 90 degrees, at (0, 0.5, 0.7); part 10 opens
        // stage 1 at height 1.3. The last part ignores stage and angle and becomes the roof at
        // height 2.9.
        const u32 stage = (i - 2) / kPerStage;
        const float a = static_cast<float>((i - 2) % kPerStage) * 6.2831853f / kPerStage;
        const Vector3 at =
            i + 1 == kSiegeTowerParts
                ? Vector3{0.0f, 2.9f, 0.0f}
                : Vector3{0.7f * std::cos(a), 0.5f + 0.8f * static_cast<float>(stage), 0.7f * std::sin(a)};
        if (AddPart(objects, hull, id, 0, meshes.prop.get(), material, at) == nullptr) {
            return false;
        }
    }
    // A separate pass over the children, since the first two were added by the caller without
    // clips or body and need them as much as the new ones.
    for (u32 i = 0; i < parts->GetChildCount(); ++i) {
        Object* part = parts->GetChildAt(i);
        DYNController* body = part->CreateDynamicsController();
        // Child 0 wears the tower mesh and gets a body of that size, raised by half its height;
        // the other parts wear the small prop and keep a 0.25 cube around their own origin.
        const bool core = i == 0;
        if (!Animate(part, meshes.clips.get()) || body == nullptr ||
            !body->CreateBoxBody(core ? Vector3{1.2f, 2.5f, 1.2f} : Vector3{0.25f, 0.25f, 0.25f}) ||
            (core && !body->SetBodyOffset({0.0f, 1.25f, 0.0f}))) {
            return false;
        }
        body->SetEnabled(false);
        body->SetGravityEnabled(false);
    }
    // The first loop adds nothing when the hull already holds more parts than wanted, so the count
    // is checked at the end. The number must be exact, because SiegeTowerChannelsFit compares the
    // same constant with the model's channel names.
    return parts->GetChildCount() == kSiegeTowerParts;
}

// CharacterWoodTowerAI's tAllChannelName in ModelDefaults.txt names
// exactly kSiegeTowerParts channels, one per part.
bool SiegeTowerChannelsFit(std::string* error) {
    model_defaults::Defaults defaults;
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return false;
    }
    const model_defaults::Model* model = model_defaults::Find(defaults, "CharacterWoodTowerAI");
    // Stays 0 when the model or its variable is not found. Both cases then fail the comparison
    // below and are reported as 0 channels, without a message of their own.
    size_t channels = 0;
    for (size_t i = 0; model != nullptr && i < model->variables.size(); ++i) {
        if (model->variables[i].name == "tAllChannelName") {
            channels = model->variables[i].items.size();
        }
    }
    if (channels != kSiegeTowerParts) {
        *error = "CharacterWoodTowerAI's tAllChannelName names " + std::to_string(channels) + " channels for " +
                 std::to_string(kSiegeTowerParts) + " siege tower parts";
        return false;
    }
    return true;
}

// A box body on the part that stays off, without gravity, until a ragdoll
// or a power wakes it.
bool AddRestingBody(Object* part, const Vector3& size, const Vector3& offset) {
    // Like Animate, this takes a null part and returns false for it, so the result of AddPart can
    // be passed in directly.
    DYNController* body = part != nullptr ? part->CreateDynamicsController() : nullptr;
    if (body == nullptr || !body->CreateBoxBody(size) || !body->SetBodyOffset(offset)) {
        return false;
    }
    body->SetEnabled(false);
    body->SetGravityEnabled(false);
    return true;
}

// The unit object's parts by the kind's layout (see the header).
bool AddUnitParts(ObjectFactory& objects, Object* root, const UnitKind& kind, const UnitMeshes& meshes,
                  GFXMaterial* material, u32 firstId = 1) {
    // As a std::string, so that the comparisons below compare the text of the type.
    const std::string type = kind.type;
    // One counter runs through the whole unit and is handed to the helpers by pointer, so ids
    // continue across nested groups and AddSiegeTowerParts instead of starting again in each.
    // Changing the order of the AddPart calls changes the ids as well as the child positions.
    u32 id = firstId;
    // The first child of the unit object. Figure, hull and carried things hang below this group;
    // the supervisor's whip and last empty part are the exceptions and sit directly under the
    // root.
    Object* body = AddPart(objects, root, &id, Object::kAttributeGroup, nullptr, nullptr, {0.0f, 0.0f, 0.0f});
    if (body == nullptr) {
        return false;
    }
    if (type == "Boat" || type == "SiegeTower") {
        Object* hull = AddPart(objects, body, &id, Object::kAttributeGroup, nullptr, nullptr, {0.0f, 0.0f, 0.0f});
        GFXMesh* main = type == "Boat" ? meshes.hull.get() : meshes.tower.get();
        // Just above the main box, whose top lies at 0.5 for the boat and at 2.5 for the siege
        // tower. It has to follow when either mesh changes its height.
        const float top = type == "Boat" ? 0.6f : 2.6f;
        // The boat's hull is a group: it carries the stones.
        Object* mainPart = AddPart(objects, hull, &id, type == "Boat" ? Object::kAttributeGroup : 0u, main, material,
                                   {0.0f, 0.0f, 0.0f});
        // These two calls fix the hull's first children: the main part is child 0 and the prop on
        // top is child 1, the boat's first oar or the tower's roof post. The code for both kinds
        // relies on these positions.
        const bool made = mainPart != nullptr &&
                          AddPart(objects, hull, &id, 0, meshes.prop.get(), material, {0.0f, top, 0.0f}) != nullptr;
        if (!made) {
            return false;
        }
        if (type == "SiegeTower") {
            // The siege tower is finished by its own function; what follows in this block is for
            // the boat alone.
            return AddSiegeTowerParts(objects, root, hull, &id, meshes, material);
        }
        // The boat's second oar beside the first, its sail beside the hull
        // group and its stones on the hull's deck at the stern
        // (CharacterBoatAI's parts, the stones fading with the hull); the
        // hull group, the oars and the sail play the unit clips. The boat
        // object plays the unit sounds and leaves its wake from the stern.
        SoundController* boatSounds = root->CreateSoundController();
        // The effect attributes exist because UnitModelFiles creates the boat's model with
        // kAttributeSfx, which it does for no other kind. Without that flag there would be nowhere
        // to hang the wake, and the null test makes the boat fail.
        auto* boatSfx = static_cast<ObjectSfxAttributes*>(root->GetAttributes(Object::kAttributeSfx));
        GFXPolygonTrailInstance* wake = boatSfx != nullptr ? boatSfx->AddPolygonTrail(meshes.wake.get()) : nullptr;
        if (boatSounds == nullptr || wake == nullptr) {
            return false;
        }
        boatSounds->SetSoundBank(meshes.sounds.get());
        // The ribbon starts between two points 0.8 apart at z = -0.9. That is the width of the
        // boat's hull mesh and the end of its 1.8 length, so the wake is as wide as the stern.
        wake->SetFirstPoint({-0.4f, 0.05f, -0.9f});
        wake->SetSecondPoint({0.4f, 0.05f, -0.9f});
        ObjectGroupAttributes* parts = hull->GetGroupAttributes();
        // The order matters: && runs left to right, so the second oar is added first and is child
        // 2 of the hull by the time GetChildAt(2) asks for it. Child 1 is the first oar. The sail
        // goes under the body group, beside the hull, and the stones go under the main part.
        return AddPart(objects, hull, &id, 0, meshes.prop.get(), material, {0.0f, top, 0.4f}) != nullptr &&
               Animate(hull, meshes.clips.get()) && Animate(parts->GetChildAt(1), meshes.clips.get()) &&
               Animate(parts->GetChildAt(2), meshes.clips.get()) &&
               Animate(AddPart(objects, body, &id, 0, meshes.prop.get(), material, {0.0f, 1.2f, 0.0f}),
                       meshes.clips.get()) &&
               AddPart(objects, mainPart, &id, 0, meshes.prop.get(), material, {0.0f, 0.62f, -0.5f}) != nullptr;
    }
    AnimBank* clips = meshes.clips.get();
    SoundController* sounds = root->CreateSoundController();
    if (sounds == nullptr) {
        return false;
    }
    sounds->SetSoundBank(meshes.sounds.get());
    Object* figure = AddPart(objects, body, &id, 0, meshes.figure.get(), material, {0.0f, 0.0f, 0.0f});
    // The figure's origin is at its feet, so the box body is raised by half the figure's height to
    // be centred on it. Animate comes first and also catches a figure that could not be made.
    if (!Animate(figure, clips) || !AddRestingBody(figure, kFigureBodySize, {0.0f, kFigureHeight / 2.0f, 0.0f})) {
        return false;
    }
    const Vector3 hand = {0.3f, 0.9f, 0.0f};
    if (type == "Worker" || type == "SuperWorker" || type == "Urn") {
        const bool urn = type == "Urn";
        // The urn's carried part gets effect attributes on top of the group because its emitters
        // are attached to it below; a worker's carried part has none and does without.
        const u32 kinds = Object::kAttributeGroup | (urn ? Object::kAttributeSfx : 0u);
        // A worker's or urn carrier's carried part is placed by its skeleton's
        // joint; its first child is the physics twin.
        GFXMesh* carriedMesh = type == "SuperWorker" ? nullptr : meshes.stone.get();
        Object* carried = AddPart(objects, body, &id, kinds, carriedMesh, material, hand);
        // The carried part is tested by Animate before anything is put under it, so AddPart is not
        // called with a null parent. Adding the prop first among its children is what makes it
        // child 0. The emitters come last and for the urn only.
        if (!Animate(carried, clips) ||
            !AddRestingBody(AddPart(objects, carried, &id, 0, meshes.prop.get(), material, {0.0f, 0.0f, 0.0f}),
                            {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f}) ||
            (urn && !AddEmitters(carried, {meshes.urnGlow.get(), meshes.urnSparks.get(), meshes.urnShards.get(),
                                           meshes.urnDust.get()}))) {
            return false;
        }
    }
    // Two more parts follow the figure (child 0) and the carried group (child 1) under the body:
    // an empty part as child 2 and a prop as child 3. That prop sits at x = -0.3, the mirror image
    // of the hand position.
    if (type == "SuperWorker") {
        return AddPart(objects, body, &id, 0, nullptr, nullptr, {0.0f, 0.0f, 0.0f}) != nullptr &&
               Animate(AddPart(objects, body, &id, 0, meshes.prop.get(), material, {-0.3f, 0.9f, 0.0f}), clips);
    }
    if (type == "Priest" || type == "SuperPriest") {
        return Animate(AddPart(objects, body, &id, 0, meshes.prop.get(), material, hand), clips);
    }
    // The whip is a group under the root, so it is the root's second child after the body. It
    // holds a prop at its origin and an empty part 0.2 further out, both playing the clips;
    // another empty part then becomes the root's third child.
    if (type == "Supervisor") {
        Object* whip = AddPart(objects, root, &id, Object::kAttributeGroup, nullptr, nullptr, hand);
        return whip != nullptr &&
               Animate(AddPart(objects, whip, &id, 0, meshes.prop.get(), material, {0.0f, 0.0f, 0.0f}), clips) &&
               Animate(AddPart(objects, whip, &id, 0, nullptr, nullptr, {0.2f, 0.0f, 0.0f}), clips) &&
               AddPart(objects, root, &id, 0, nullptr, nullptr, {0.0f, 0.0f, 0.0f}) != nullptr;
    }
    // A type not named above ends here with its figure alone. An unknown or misspelt type is
    // therefore no error; it gives a plain figure.
    return true;
}

// A table of the numbers as an initial value of the instance.
bool SetInitialTable(AIModelInstance* instance, const char* name, const float* numbers, u32 count) {
    // The numbers are gathered in a local array, which the table takes over as a copy before the
    // array goes away. A count of 0 gives an empty table, and a null instance is reported as
    // failure at the end, so callers need not test it.
    AIVariableArray items;
    for (u32 i = 0; i < count; ++i) {
        AIVariable item;
        item.SetNumber(numbers[i]);
        items.Add(item);
    }
    AIVariable table;
    table.SetTableCopy(items);
    return instance != nullptr && instance->GetInitialValues().Add(String(name), table);
}

// The path's stand positions (kSamplePathStands) on its queue manager, the
// second of kPathModels; true for a path without stands.
bool SetPathStands(AIController* ai, const char* model) {
    for (const SamplePathStands& stands : kSamplePathStands) {
        if (std::string(stands.model) != model) {
            continue;
        }
        // Instance 1 is the second model of kPathModels, so the controller must already carry
        // those models when this is called. The factors and blocks tables share standCount, entry
        // i of both describing the same stand, while the path's blocks have a count of their own.
        AIModelInstance* queue = ai->GetInstanceAt(1);
        return SetInitialTable(queue, "tPriestPathFactorStandPosition", stands.factors, stands.standCount) &&
               SetInitialTable(queue, "tPriestBlockIndexStandPosition", stands.blocks, stands.standCount) &&
               SetInitialTable(queue, "tPathBlocksIndex", stands.pathBlocks, stands.pathBlockCount);
    }
    return true;
}

// "Resources/AIModels/<model>.aim" for each name: the compiled tables and
// defaults when the model is linked, the name alone otherwise.
PackFiles NamedAIModelFiles(const std::vector<const char*>& names, std::string* error) {
    model_defaults::Defaults defaults;
    // The defaults are loaded once, ahead of the loop, and serve as the source for the whole list
    // of names.
    if (!model_defaults::Load(&defaults, error)) {
        *error = "ModelDefaults.txt: " + *error;
        return {};
    }
    PackFiles files;
    for (const char* name : names) {
        Held<AIModel> model(static_cast<AIModel*>(AIModel::Create()));
        if (model == nullptr) {
            *error = "cannot make the model " + std::string(name);
            return {};
        }
        model->SetName(String(name));
        // Three cases follow from this. An unlinked model is not looked up and keeps its name
        // alone; a linked one without an entry in the defaults keeps just its compiled tables; a
        // linked one with an entry also gets its default values, and there a failure ends the
        // whole list.
        const model_defaults::Model* found =
            model->BindCompiledModel() ? model_defaults::Find(defaults, name) : nullptr;
        if (found != nullptr && !model_defaults::Apply(*found, model.get(), error)) {
            return {};
        }
        const std::string bytes = WriteToMemory([&](File& file) {
            // The type string and the version byte form the head of the file and have to be
            // written, in this order, ahead of what SaveTo adds. If either write fails, the
            // model's data is not written at all.
            if (!file.WriteString(String("NcX")) || !file.WriteUInt8(kModelFileVersion)) {
                return false;
            }
            model->SaveTo(file);
            return true;
        });
        if (bytes.empty()) {
            *error = "cannot write the model " + std::string(name);
            return {};
        }
        files.push_back({std::string("Resources/AIModels/") + name + ".aim", ToBytes(bytes)});
    }
    return files;
}

}  // namespace

// The one place where a unit model's name is put together from the kind's type and a look. For the
// type "Boat" it gives "RT_Boat" followed by the look's text.
std::string UnitModelName(const UnitKind& kind, const char* look) {
    return std::string("RT_") + kind.type + look;
}

// Builds in order of dependence: paths first, then the shared meshes, clips, sounds and effects,
// then the units, markers and shields that refer to them. Mesh, skeleton and material files are
// written towards the end, when nothing changes those resources any more. The result is complete
// or empty: each failure returns an empty list and drops the files gathered so far.
PackFiles UnitModelFiles(std::string* error) {
    // Not used by name again, but it has to be in scope from before the GetCurrent calls until the
    // end of the function, as the objects are made through those factories.
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    PackFiles files;
    const auto add = [&files, error](ObjectModel* model, const std::string& name) {
        return AddModelFile(&files, model, name.c_str(), error);
    };

    // The paths: way points under an empty group.
    std::vector<SamplePathModel> paths(std::begin(kSamplePaths), std::end(kSamplePaths));
    // The cut scenes' paths are built in the same way as the units' paths, so both go through the
    // one loop.
    paths.insert(paths.end(), std::begin(kCutScenePaths), std::end(kCutScenePaths));
    for (const SamplePathModel& path : paths) {
        Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup, path.model));
        Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
        AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
        // A message already left by CarryModels is not lost: the new text is put together from the
        // old *error before it is assigned, so the cause appears after the colon.
        if (ai == nullptr || !CarryModels(ai, kPathModels, error)) {
            *error = std::string("cannot make the path ") + path.model + (error->empty() ? "" : ": " + *error);
            return {};
        }
        // This must follow CarryModels, because the stand positions are set on an instance which
        // that call creates.
        if (!SetPathStands(ai, path.model)) {
            *error = std::string("cannot set the stand positions of ") + path.model;
            return {};
        }
        // Ids start at 1 again for each path, since they number the parts within one model. The
        // way points are added in the order of the table, and their order as children is the order
        // along the path.
        u32 id = 1;
        for (u32 i = 0; i < path.pointCount; ++i) {
            if (AddPart(*objects, root, &id, 0, nullptr, nullptr, path.points[i]) == nullptr) {
                *error = std::string("cannot make a way point of ") + path.model;
                return {};
            }
        }
        if (!add(made.get(), path.model)) {
            return {};
        }
    }

    UnitMeshes meshes;
    if (!MakeUnitBodies(&meshes) ||
        !MakeNamedMesh("UnitBoatHull", &meshes.hull,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildBox(subset, {0.8f, 0.5f, 1.8f}, {0.0f, 0.25f, 0.0f});
                       }) ||
        !MakeNamedMesh(kStandPositionModel, &meshes.marker,
                       [](GFXMeshSubset* subset) {
                           return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.0f, 0.0f}, 0.15f, 8);
                       }) ||
        !MakeColoredMaterial(kStandPositionModel, 0xFFE628FF, false, &meshes.markerMaterial)) {
        *error = "cannot make the units' meshes";
        return {};
    }

    // The siege tower's model names one object channel per part.
    if (!SiegeTowerChannelsFit(error)) {
        return {};
    }

    // The unit kinds' clips, sounds, urn emitters and bolt-death material.
    std::vector<Held<GFXMaterial>> materials;
    // An empty holder is added first and then filled through &materials.back(). That address holds
    // only until the next emplace_back, which may move the holders, so it is used at once and not
    // kept.
    materials.emplace_back();
    // The unit objects refer to these banks, emitters and the wake, so they must exist before the
    // loop over the kinds. The functions return no reason of their own, hence the one common
    // message.
    if (!MakeUnitClips(&meshes.clips, &files) || !MakeUnitSounds(&meshes.sounds, &files) ||
        !MakeUrnEmitters(&meshes, &files) || !MakeBoatWake(&meshes, &files) ||
        !MakeColoredMaterial(kUnitElectrifyMaterial, kUnitElectrifyColor, false, &materials.back())) {
        *error = "cannot make the unit kinds' clips, sounds, emitters or material";
        return {};
    }
    // Finds a clip number that the unit kinds use but the bank does not hold while the pack is
    // being built, and names it, instead of leaving the unit with a missing clip.
    for (const u32 k : kUnitKindClips) {
        if (meshes.clips->GetClip(k) == nullptr) {
            *error = "the unit clip bank misses clip " + std::to_string(k) + ", which the unit kinds play";
            return {};
        }
    }
    // The bolt death glows.
    materials.back()->SetEmissiveColor(kUnitElectrifyColor);

    // The units: two looks of each type.
    std::vector<const char*> aiNames;
    for (const UnitKind& kind : kUnitKinds) {
        materials.emplace_back();
        const std::string materialName = std::string("MAT_") + kind.type;
        if (!MakeColoredMaterial(materialName.c_str(), kind.color, true, &materials.back())) {
            *error = "cannot make the material " + materialName;
            return {};
        }
        // Added once per kind, outside the loop over the looks; inside it, the same model file
        // would be listed twice. The files themselves are made at the end by NamedAIModelFiles.
        aiNames.push_back(kind.kindModel);
        for (const char* look : kUnitLooks) {
            const std::string name = UnitModelName(kind, look);
            // The boat object carries its wake.
            const u32 effects = std::string(kind.type) == "Boat" ? Object::kAttributeSfx : 0u;
            Held<ObjectModel> made(
                NewModel(*models, Object::kAttributeGroup | Object::kAttributeSensor | effects, name.c_str()));
            Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
            AIController* ai = root != nullptr ? root->CreateAIController() : nullptr;
            const char* const shared[] = {"CharacterAI"};
            const bool whip = std::string(kind.type) == "Supervisor";
            // The order settles the positions: the kind's own model is carried before CharacterAI,
            // and the unit's sensor is added before the supervisor's whip area. The parts come
            // last. The looks of a kind share the material made just before this loop, which is
            // still the last one in the list.
            if (ai == nullptr || !CarryNamedModel(ai, kind.kindModel, error) || !CarryModels(ai, shared, error) ||
                !AddSphereSensor(root, kUnitSensorRadius, kind.sensorID) ||
                (whip && !AddSphereSensor(root, kWhipAreaRadius, kWhipAreaSensorID)) ||
                !AddUnitParts(*objects, root, kind, meshes, materials.back().get())) {
                *error = "cannot make the unit " + name + (error->empty() ? "" : ": " + *error);
                return {};
            }
            if (!add(made.get(), name)) {
                return {};
            }
        }
    }

    // The ragdoll holder and the path queues' debug markers. The holder
    // carries the ragdoll model once it is linked; until then it is empty.
    Held<ObjectModel> ragdoll(NewModel(*models, 0, kRagdollModel));
    Held<AIModel> ragdollModel(static_cast<AIModel*>(AIModel::Create()));
    if (ragdollModel != nullptr) {
        ragdollModel->SetName(String(kRagdollAIModel));
    }
    // The result decides three things together: whether the holder gets an AI controller, whether
    // it carries the model, and whether the model's file is written below. An unlinked model is
    // not an error.
    const bool ragdollLinked = ragdollModel != nullptr && ragdollModel->BindCompiledModel();
    AIController* ragdollAI =
        ragdoll != nullptr && ragdollLinked ? ragdoll->GetDefaultObject()->CreateAIController() : nullptr;
    // When the model is not linked, the middle condition is false and the empty holder is still
    // written. When it is linked, a missing controller or a model that cannot be added is a
    // failure.
    if (ragdoll == nullptr ||
        (ragdollLinked && (ragdollAI == nullptr || ragdollAI->AddModel(ragdollModel.get()) == nullptr)) ||
        !add(ragdoll.get(), kRagdollModel)) {
        *error = std::string("cannot make the model ") + kRagdollModel;
        return {};
    }
    if (ragdollLinked) {
        aiNames.push_back(kRagdollAIModel);
    }
    Held<ObjectModel> dummy(NewModel(*models, Object::kAttributeGroup, kPathDummyModel));
    Held<ObjectModel> stand(NewModel(*models, Object::kAttributeShape, kStandPositionModel));
    if (dummy == nullptr || stand == nullptr ||
        !WearsMesh(stand->GetDefaultObject(), meshes.marker.get(), {meshes.markerMaterial.get()}) ||
        !add(dummy.get(), kPathDummyModel) || !add(stand.get(), kStandPositionModel)) {
        *error = "cannot make the path markers";
        return {};
    }

    // ---- the priests' protection shields ----
    // Per suffix a shield carrying PriestProtectionAI: sensor 0 the
    // shield's, child 0 an additive, unlit sphere, child 1 the same sphere
    // with the resist flash's effect map (materials written with the
    // units').
    {
        static constexpr u32 kShieldColors[] = {0x80301CFF, 0x1C4C80FF, 0x5A4020FF, 0x707070FF, 0x806A1CFF};
        // The colours are taken by the suffix's index, so a suffix added without a colour stops
        // the build here instead of reading past the table.
        static_assert(std::size(kShieldColors) == std::size(kShieldSuffixes));
        Held<GFXMesh> shieldMesh;
        Held<GFXTexture> resistMap(static_cast<GFXTexture*>(GFXTexture::Allocate()));
        if (resistMap != nullptr) {
            // Only the name is set, to refer to the map. The image itself is written by
            // CharacterEffectFiles under the same name, so the shields need that function's files
            // in the pack too. A failed allocation is reported in the loop below.
            resistMap->SetName(String(kUnPopRingMapName));
        }
        if (!MakeNamedMesh("UnitShield", &shieldMesh, [](GFXMeshSubset* subset) {
                return GFXMeshGenerator::Get().BuildSphere(subset, {0.0f, 0.9f, 0.0f}, kShieldRadius, 12);
            })) {
            *error = "cannot make the shields' mesh";
            return {};
        }
        for (size_t i = 0; i < std::size(kShieldSuffixes); ++i) {
            const std::string name = std::string(kShieldModelPrefix) + kShieldSuffixes[i];
            materials.emplace_back();
            if (!MakeColoredMaterial(("MAT_" + name).c_str(), kShieldColors[i], false, &materials.back())) {
                *error = "cannot make the material of " + name;
                return {};
            }
            materials.back()->SetAdditiveBlending(true);
            // A pointer to the material itself, not to its holder. It stays valid when the next
            // emplace_back moves the holders, whereas materials.back() will mean the resist
            // material from then on.
            GFXMaterial* sphereMaterial = materials.back().get();
            // The resist flash: the same sphere, its effect map scrolled by
            // the shield's model.
            materials.emplace_back();
            if (!MakeColoredMaterial(("MAT_" + name + "_Resist").c_str(), kShieldColors[i], false, &materials.back()) ||
                resistMap == nullptr) {
                *error = "cannot make the resist material of " + name;
                return {};
            }
            materials.back()->SetAdditiveBlending(true);
            materials.back()->SetEffectMap0Texture(resistMap.get());
            Held<ObjectModel> made(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSensor, name.c_str()));
            Object* root = made != nullptr ? made->GetDefaultObject() : nullptr;
            // The two spheres are added in this order so that the plain one is child 0 and the
            // flash child 1.
            Object* sphere = AddChildObject(*objects, root, Object::kAttributeShape, 1, {0.0f, 0.0f, 0.0f});
            Object* resist = AddChildObject(*objects, root, Object::kAttributeShape, 2, {0.0f, 0.0f, 0.0f});
            if (!WearsMesh(sphere, shieldMesh.get(), {sphereMaterial}) ||
                !WearsMesh(resist, shieldMesh.get(), {materials.back().get()}) ||
                !AddSphereSensor(root, kShieldRadius, kShieldSensorID) || !Carry(root, "PriestProtectionAI", error)) {
                *error = "cannot make the shield " + name + (error->empty() ? "" : ": " + *error);
                return {};
            }
            if (!add(made.get(), name)) {
                return {};
            }
        }
        // The shield mesh lives only in this block, so its file is written here and not in the
        // loop over the shared meshes below. One file serves the whole set of shields.
        const std::string bytes = MeshBytes(shieldMesh.get());
        if (bytes.empty()) {
            *error = "cannot write the shields' mesh";
            return {};
        }
        files.push_back({"Resources/Meshes/UnitShield.msh", ToBytes(bytes)});
    }

    for (GFXMesh* mesh : {meshes.figure.get(), meshes.stone.get(), meshes.prop.get(), meshes.hull.get(),
                          meshes.tower.get(), meshes.marker.get()}) {
        const std::string bytes = MeshBytes(mesh);
        if (bytes.empty()) {
            *error = std::string("cannot write the mesh ") + mesh->GetName().GetText();
            return {};
        }
        files.push_back({std::string("Resources/Meshes/") + mesh->GetName().GetText() + ".msh", ToBytes(bytes)});
    }
    // The skinned meshes' skeletons.
    for (const GFXMesh* mesh : {meshes.figure.get(), meshes.stone.get()}) {
        // A mesh without a skeleton gives an empty text here and so ends in the same error as a
        // skeleton that cannot be written, without a null pointer being followed.
        const std::string bytes = mesh->GetSkeleton() != nullptr ? SkeletonBytes(*mesh->GetSkeleton()) : "";
        if (bytes.empty()) {
            *error = std::string("cannot write the skeleton of ") + mesh->GetName().GetText();
            return {};
        }
        files.push_back(
            {std::string("Resources/Skeletons/") + mesh->GetSkeleton()->GetName().GetText() + ".ske", ToBytes(bytes)});
    }
    // The marker's material joins the others so that one loop writes them all. This must come
    // after the stand marker has been given its material, as the holder in meshes is empty from
    // now on.
    materials.push_back(std::move(meshes.markerMaterial));
    for (const Held<GFXMaterial>& material : materials) {
        const std::string bytes = MaterialBytes(material.get());
        if (bytes.empty()) {
            *error = std::string("cannot write the material ") + material->GetName().GetText();
            return {};
        }
        files.push_back({std::string("Resources/Materials/") + material->GetName().GetText() + ".mat", ToBytes(bytes)});
    }
    // Left until the end because the list of names is complete only after the unit loop and the
    // ragdoll test. The list is never empty when kinds exist, so an empty result means failure,
    // and *error already says why.
    const PackFiles ai = NamedAIModelFiles(aiNames, error);
    if (ai.empty()) {
        return {};
    }
    files.insert(files.end(), ai.begin(), ai.end());
    return files;
}

// [SECTION] The units' effects

namespace {

// The trail's file bytes: the engine saves under a scratch resource
// folder, read back; "" on failure.
std::string TrailBytes(GFXPolygonTrail* trail) {
    Kernel* kernel = Kernel::GetInstance();
    if (trail == nullptr || kernel == nullptr) {
        return "";
    }
    TempDir scratch;
    String previous;
    previous.Set(kernel->GetRootFolder());
    const String root((scratch.Path().string() + "/").c_str());
    String path;
    ResourceFactory::BuildFilePath(root, GFXPolygonTrail::kResourceType, trail->GetName(), nullptr, path);
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path.GetText()).parent_path(), made);
    // The same exchange of the root folder as for the boat's wake: it covers the Save call alone
    // and is undone before the result is looked at.
    kernel->SetRootFolder(root);
    const bool saved = !made && trail->Save();
    kernel->SetRootFolder(previous);
    std::ifstream in(path.GetText(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return saved && in ? bytes.str() : std::string();
}

// The un-pop bursts' particle life: about 0.9 s (lives age 8 a second
// over 255 steps), so that an effect's slot comes back soon after its
// play.
constexpr float kUnPopParticleLife = 0.03f;

// The ring's effect map: a soft white band across U, so that the scroll
// shows.
std::vector<u8> UnPopRingTextureBytes() {
    const u16 side = kUnPopRingTextureSide;
    return TgaBytes(side, side, [side](u16 x, u16) {
        // The added 0.5 takes the middle of the pixel, which keeps the band symmetric about the
        // centre of the image. The row is ignored, so each column has one value from top to
        // bottom.
        const float u = (static_cast<float>(x) + 0.5f) / side;
        // The band is 1 at u = 0.5 and falls to 0 at u = 0.25 and u = 0.75; fmax keeps it at 0
        // beyond them. At u = 0.375 it is 0.5, which gives an opacity of 127. The colour is
        // constant, so the band shows in the opacity alone.
        const float band = std::fmax(0.0f, 1.0f - std::fabs(u - 0.5f) * 4.0f);
        return std::array<u8, 4>{255, 240, 220, static_cast<u8>(band * 255.0f)};
    });
}

}  // namespace

// Makes one ring mesh, material and map, shares them among the un-pop effects, and then builds the
// berserker effect with its trail. The models are written as they are finished; the shared ring's,
// the trail's and the particle systems' files follow at the end. As in UnitModelFiles, a failure
// returns an empty list.
PackFiles CharacterEffectFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    if (objects == nullptr || models == nullptr) {
        *error = "no object or model factory";
        return {};
    }
    // Keeps a message that a called function has already left, as it is closer to the cause, and
    // writes the general one only when there is none. This works as long as *error is empty when
    // the function is entered.
    const auto fail = [error](const std::string& what) {
        if (error->empty()) {
            *error = "cannot make " + what;
        }
        return PackFiles{};
    };
    PackFiles files;

    Held<GFXMesh> ring;
    Held<GFXMaterial> ringMaterial;
    Held<GFXTexture> ringMap(static_cast<GFXTexture*>(GFXTexture::Allocate()));
    if (!MakeNamedMesh(kUnPopRingName, &ring,
                       [](GFXMeshSubset* subset) {
                           // The plane is spanned by the X and Z axes, so the ring lies flat on
                           // the ground.
                           return GFXMeshGenerator::Get().BuildPlane(subset, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                                     {0.0f, 0.0f, 1.0f}, kUnPopRingSide, kUnPopRingSide,
                                                                     1.0f);
                       }) ||
        !MakeColoredMaterial(kUnPopRingName, 0xFFFFFFFF, false, &ringMaterial) || ringMap == nullptr) {
        return fail("the un-pop ring");
    }
    ringMap->SetName(String(kUnPopRingMapName));
    ringMaterial->SetEffectMap0Texture(ringMap.get());

    // Keeps the particle systems alive past the models that use them, since their files are
    // written in the last loop.
    std::vector<Held<GFXParticleSystem>> systems;
    for (const char* name : kUnPopFxModels) {
        // One of the effects gets a stronger, golden colour; the others share a pale one. In both,
        // the end colour's last byte is 00, so the particles fade out.
        const bool special = std::string(name) == "RT_SpecialDepop_Charac_Low";
        systems.emplace_back();
        Held<ObjectModel> effect(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSfx, name));
        Object* root = effect != nullptr ? effect->GetDefaultObject() : nullptr;
        if (root == nullptr ||
            !MakeParticles(name, true, &systems.back(), special ? 0xFFE68CFF : 0xE6DCC8FF,
                           special ? 0xC8781400 : 0x8C786400) ||
            !AddEmitters(root, {systems.back().get()}) || !Carry(root, "CharacterUnPopFxAI", error)) {
            return fail(name);
        }
        // Set after the emitter is attached, but still in time for the file, which is not written
        // until the last loop. The berserker's system does not get this short life.
        systems.back()->SetLife(kUnPopParticleLife);
        Object* holder = AddChildObject(*objects, root, Object::kAttributeGroup, 1, {0.0f, 0.0f, 0.0f});
        // The ring hangs under a group of its own rather than directly under the root, and is
        // raised by 0.05 so that it does not lie in the same plane as the ground.
        Object* mesh = AddChildObject(*objects, holder, Object::kAttributeShape, 2, {0.0f, 0.05f, 0.0f});
        if (!WearsMesh(mesh, ring.get(), {ringMaterial.get()}) || !AddModelFile(&files, effect.get(), name, error)) {
            return fail(std::string("the ring of ") + name);
        }
    }

    Held<GFXPolygonTrail> trail(static_cast<GFXPolygonTrail*>(GFXPolygonTrail::Allocate()));
    systems.emplace_back();
    Held<ObjectModel> berserker(NewModel(*models, Object::kAttributeGroup | Object::kAttributeSfx, kBerserkerFxModel));
    Object* root = berserker != nullptr ? berserker->GetDefaultObject() : nullptr;
    if (trail == nullptr || root == nullptr ||
        !MakeParticles(kBerserkerFxModel, false, &systems.back(), 0xFF5028C0, 0x78140000) ||
        !AddEmitters(root, {systems.back().get()})) {
        return fail(kBerserkerFxModel);
    }
    trail->SetName(String(kBerserkerTrailName));
    // A section each 0.05 s with a life of 0.6 s makes about 12 alive at once, within the limit of
    // 16.
    trail->SetMaxSections(16);
    trail->SetSectionPeriod(0.05f);
    trail->SetSectionLifeTime(0.6f);
    trail->SetMiddlePosition(0.4f);
    trail->SetEndWidth(0.4f);
    trail->SetStartColor(0xFF6428C0);
    trail->SetMiddleColor(0xDC321480);
    trail->SetEndColor(0xA0140000);
    // The trail gets a child object of its own, 1.0 above the root, while the particles stay on
    // the root; the child therefore needs effect attributes as well.
    Object* trailHolder = AddChildObject(*objects, root, Object::kAttributeSfx, 1, {0.0f, 1.0f, 0.0f});
    auto* trailSfx = trailHolder != nullptr
                         ? static_cast<ObjectSfxAttributes*>(trailHolder->GetAttributes(Object::kAttributeSfx))
                         : nullptr;
    if (trailSfx == nullptr || trailSfx->AddPolygonTrail(trail.get()) == nullptr ||
        !AddModelFile(&files, berserker.get(), kBerserkerFxModel, error)) {
        return fail("the berserker trail");
    }

    const std::string meshBytes = MeshBytes(ring.get());
    const std::string materialBytes = MaterialBytes(ringMaterial.get());
    const std::string trailBytes = TrailBytes(trail.get());
    // TrailBytes and the two writers report failure as empty text, so the three are tested
    // together before any of them is added to the list.
    if (meshBytes.empty() || materialBytes.empty() || trailBytes.empty()) {
        return fail("the un-pop ring's or the trail's files");
    }
    files.push_back({std::string("Resources/Meshes/") + kUnPopRingName + ".msh", ToBytes(meshBytes)});
    files.push_back({std::string("Resources/Materials/") + kUnPopRingName + ".mat", ToBytes(materialBytes)});
    // The shields' resist materials refer to this map by name too, so a change of its name or look
    // also reaches them.
    files.push_back({std::string("Resources/Textures/") + kUnPopRingMapName + ".tga", UnPopRingTextureBytes()});
    files.push_back({std::string("Resources/Trails/") + kBerserkerTrailName + ".tra", ToBytes(trailBytes)});
    // Covers the un-pop effects and the berserker's system, which was added to the same list. The
    // file is named after the system, whose name is also its effect model's name.
    for (const Held<GFXParticleSystem>& system : systems) {
        const std::string bytes = ParticleBytes(system.get());
        if (bytes.empty()) {
            return fail(std::string("the particle file of ") + system->GetName().GetText());
        }
        files.push_back({std::string("Resources/Particles/") + system->GetName().GetText() + ".par", ToBytes(bytes)});
    }
    return files;
}

}  // namespace sample_pack
