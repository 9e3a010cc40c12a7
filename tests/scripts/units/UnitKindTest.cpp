// The six unit kind models: their tables, their setup into the pool, their
// pooled look, their animation switch and their sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "KindWorld.h"
#include "support/ModelTables.h"
#include "support/TraceLines.h"
#include "units/CharacterPriestAI.h"
#include "units/CharacterSuperPriestAI.h"
#include "units/CharacterSuperWorkerAI.h"
#include "units/CharacterSupervisorAI.h"
#include "units/CharacterUrn.h"
#include "units/CharacterWorkerAI.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Parts = std::vector<std::vector<u32>>;

namespace {

// These strings are passed to KindWorld::Make and also compared with literals further down.
// PlaySoundVolume picks the model by such a comparison, so a name changed only here would match no
// branch, play nothing and fail on the expected call.
const char* const kKindTypes[] = {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn"};

// Looks up every name of M's static tables in the model the host holds under the given name; a
// negative index means the entry did not bind. The string picks the host's model and M supplies
// the names, so both must stand for the same kind.
template <class M>
void ExpectBound(const char* name) {
    FlowModelHost flow;
    ::AIModel* model = flow.Host().GetModel(name);
    // A failed ASSERT returns from this helper only, so the calling test still goes on to the next
    // kind. It also keeps the lookups below off a null model.
    ASSERT_NE(model, nullptr) << name;
    // The tables carry no length here: each ends with an entry whose name is empty, and without
    // that entry the loop would run past the array.
    for (const OVXX::StateDescriptor* s = M::GetStates(); s->name[0] != '\0'; ++s) {
        EXPECT_GE(model->FindStateIndex(String(s->name)), 0) << name << " " << s->name;
    }
    for (const OVXX::HandlerDescriptor* h = M::GetHandlers(); h->name[0] != '\0'; ++h) {
        EXPECT_GE(model->FindHandlerIndex(String(h->name)), 0) << name << " " << h->name;
    }
    for (const OVXX::VariableDescriptor* v = M::GetVariables(); v->name[0] != '\0'; ++v) {
        EXPECT_GE(model->FindVariable(String(v->name)), 0) << name << " " << v->name;
    }
}

// Takes the model name that KindWorld::KindOf returns, not the short type name. Every string that
// matches no branch gets the urn carrier's table, so a new kind needs its own branch before the
// last return.
const OVXX::HandlerDescriptor* HandlersOf(const std::string& kind) {
    if (kind == "CharacterWorkerAI")
        return CharacterWorkerAI::GetHandlers();
    if (kind == "CharacterSuperWorkerAI")
        return CharacterSuperWorkerAI::GetHandlers();
    if (kind == "CharacterSupervisorAI")
        return CharacterSupervisorAI::GetHandlers();
    if (kind == "CharacterPriestAI")
        return CharacterPriestAI::GetHandlers();
    if (kind == "CharacterSuperPriestAI")
        return CharacterSuperPriestAI::GetHandlers();
    return CharacterUrn::GetHandlers();
}

}  // namespace

// In each triple the second number counts the handlers and the third the variables, as the
// worker's 31 and 38 show. Adding or removing a table entry means changing the number here as
// well.
TEST(UnitKindTables, TablesPassTheCheckAndBind) {
    // The worker's 38th variable marks a unit the restart has taken back;
    // its 31st handler ends a building fade of the launch that built.
    ExpectModelTables<CharacterWorkerAI>({15, 31, 38});
    ExpectModelTables<CharacterSuperWorkerAI>({15, 29, 42});
    ExpectModelTables<CharacterSupervisorAI>({13, 26, 38});
    ExpectModelTables<CharacterPriestAI>({13, 30, 31});
    ExpectModelTables<CharacterSuperPriestAI>({13, 29, 37});
    ExpectModelTables<CharacterUrn>({16, 27, 37});
    ExpectBound<CharacterWorkerAI>("CharacterWorkerAI");
    ExpectBound<CharacterSuperWorkerAI>("CharacterSuperWorkerAI");
    ExpectBound<CharacterSupervisorAI>("CharacterSupervisorAI");
    ExpectBound<CharacterPriestAI>("CharacterPriestAI");
    ExpectBound<CharacterSuperPriestAI>("CharacterSuperPriestAI");
    ExpectBound<CharacterUrn>("CharacterUrn");
}

// Every handler of each kind takes hostile arguments.
TEST(UnitKindTables, HandlerSweep) {
    for (const char* type : kKindTypes) {
        // A fresh world per type keeps whatever the sweep leaves in one unit away from the next
        // kind.
        KindWorld w;
        Object* unit = w.Make(type);
        const std::string kind = KindWorld::KindOf(type);
        // KindOf turns the type into the model name, and HandlersOf turns that name into the
        // handler table, so the sweep covers exactly the handlers the kind declares.
        w.flow.SweepHandlers(kind, HandlersOf(kind), unit);
        // Nothing is compared in this test: it passes when the sweep and one more tick come
        // through without a failure of their own.
        w.flow.Tick();
    }
}

// Parts, sensor ID, default material and pooled state, one row per kind.
TEST(UnitKindInit, PartsSensorAndMaterialPerKind) {
    // One row describes a unit straight after Make, with the default options and no message sent
    // to it.
    struct Case {
        const char* type;
        float sensorID;
        // Variable and the part's path in the unit (empty: nil).
        std::vector<std::pair<const char*, std::vector<u32>>> parts;
        const char* idle;
        bool hidden;  // ResetCharacter ran at onInit
    };
    // The supervisor row has the whip group present: whip and strap sit under part 1, the flog
    // effect is part 2, and the other two effects stay nil. Without the group the indices differ,
    // as the next test shows.
    const Case cases[] = {
        {"Worker", 20, {{"hCharacter", {0, 0}}, {"hStone", {0, 1}}}, "Idle", true},
        {"SuperWorker", 20, {{"hCharacter", {0, 0}}, {"hStone", {0, 1}}, {"hHammer", {0, 3}}}, "Idle", true},
        {"Supervisor",
         25,
         {{"hCharacter", {0, 0}},
          {"hWhip", {1, 0}},
          {"hStrap", {1, 1}},
          {"hFlogFx", {2}},
          {"hStaticFx", {}},
          {"hComicHitFx", {}}},
         "supervisorIdle",
         false},
        {"Priest", 21, {{"hCharacter", {0, 0}}, {"hStaff", {0, 1}}}, "PriestIdle", false},
        {"SuperPriest", 21, {{"hCharacter", {0, 0}}, {"hStaff", {0, 1}}}, "PriestIdle", false},
        {"Urn", 23, {{"hCharacter", {0, 0}}, {"hUrn", {0, 1}}}, "idle", true},
    };
    for (const Case& c : cases) {
        KindWorld w;
        // Tracing has to start before Make, because the calls checked here are made while the unit
        // is set up.
        w.flow.TraceSlots({Slot::sensor_setIDAt, Slot::object_setVisible});
        Object* unit = w.Make(c.type);
        for (const auto& [name, path] : c.parts) {
            // A handle that was not found must read as the text nil; otherwise the variable must
            // name exactly the object at the path.
            EXPECT_EQ(w.Var(unit, name), path.empty() ? "nil" : w.O(KindWorld::Part(unit, path))) << c.type << name;
        }
        // The cast matters for the text: to_string on the float 20 gives "20.000000", while the
        // trace writes whole numbers as n:20.
        const std::string id = std::to_string(static_cast<int>(c.sensorID));
        // The filter keeps area 0 only. The supervisor also gives its area 1 an ID, and that line
        // would otherwise break the comparison with a single text.
        EXPECT_EQ(Matching(w.Calls("sensor.setIDAt", unit), "n:0, "),
                  Texts{"call sensor.setIDAt(" + w.O(unit) + ", n:0, n:" + id + ")"})
            << c.type;
        // The expected name is built from the ID of the mesh at {0, 0}, so a mesh with ID 7 must
        // give s:Mat7. A default taken from another part would carry another number.
        EXPECT_EQ(w.Var(unit, "sDefaultMaterialName"), "s:Mat" + std::to_string(KindWorld::Part(unit, {0, 0})->GetID()))
            << c.type;
        EXPECT_EQ(w.State(unit), c.idle) << c.type;
        // The kind's own reset hides the unit object (the urn carrier's
        // meshes instead); priests and supervisors keep the pack's look.
        const std::string type = c.type;
        // Every setVisible call on the unit object is collected, whether it shows or hides, so an
        // extra call of either sort changes the count.
        const Texts hides = w.Calls("object.setVisible", unit);
        if (type == "Urn") {
            EXPECT_EQ(w.Calls("object.setVisible", KindWorld::Part(unit, {0, 1})).size(), 1u);
        } else {
            EXPECT_EQ(hides.size(), c.hidden ? 2u : 1u) << c.type;  // CharacterAI hides it too
        }
    }
}

// The supervisor's whip area and its layout without a whip group.
TEST(UnitKindInit, SupervisorWhipAreaAndEffects) {
    KindWorld w;
    w.flow.TraceSlots(
        {Slot::sensor_setIDAt, Slot::sensor_setActiveAt, Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt});
    KindWorld::Options o;
    // The options must be filled in before Make, which builds the parts from them.
    o.parts.whipGroup = false;
    Object* unit = w.Make("Supervisor", o);
    const std::string u = w.O(unit);
    // With no whip group in front, the static, comic hit and flog effects are parts 1, 2 and 3,
    // and both of the first two handles are set.
    EXPECT_EQ(w.Var(unit, "hStaticFx"), w.O(KindWorld::Part(unit, {1})));
    EXPECT_EQ(w.Var(unit, "hComicHitFx"), w.O(KindWorld::Part(unit, {2})));
    EXPECT_EQ(w.Var(unit, "hFlogFx"), w.O(KindWorld::Part(unit, {3})));
    EXPECT_EQ(w.Var(unit, "hWhip"), "nil");
    EXPECT_EQ(Matching(w.Calls("sensor.setIDAt", unit), u + ", n:1, "),
              Texts{"call sensor.setIDAt(" + u + ", n:1, n:29)"});
    // Only the first call for area 1 is looked at: it has to start switched off, whatever is
    // called on it later.
    EXPECT_EQ(Matching(w.Calls("sensor.setActiveAt", unit), u + ", n:1, ").front(),
              "call sensor.setActiveAt(" + u + ", n:1, b:0)");
    // The two words are rebuilt from the trace. A line holding ", n:1, n:1, b:1" has bit 1 after
    // the nine characters of ", n:1, n:", stoi stops at the comma, and 1u << 1 adds 0x0002. A b:0
    // line adds nothing and does not clear a bit that an earlier line set.
    u32 mask = 0;
    u32 category = 0;
    for (const std::string& line : Matching(w.Calls("sensor.setMaskBitAt", unit), u + ", n:1, ")) {
        const int bit = std::stoi(line.substr(line.find(", n:1, n:") + 9));
        mask |= line.find("b:1") != std::string::npos ? 1u << bit : 0u;
    }
    for (const std::string& line : Matching(w.Calls("sensor.setCategoryBitAt", unit), u + ", n:1, ")) {
        const int bit = std::stoi(line.substr(line.find(", n:1, n:") + 9));
        category |= line.find("b:1") != std::string::npos ? 1u << bit : 0u;
    }
    // 0x0002 is bit 1 alone, and 0x0010 below is bit 4 alone.
    EXPECT_EQ(mask, 0x0002u);
    EXPECT_EQ(category, 0x0010u);
    // Sixteen mask calls are expected although one bit ends up set, so the unwanted bits are
    // written as b:0 and not left at whatever the sensor had.
    EXPECT_EQ(Matching(w.Calls("sensor.setMaskBitAt", unit), u + ", n:1, ").size(), 16u);
}

// The carried object: a worker without a stone never touches it; the
// factory's switch hides the stone; an urn carrier without an urn uses its
// mesh.
TEST(UnitKindInit, CarriedObjects) {
    {
        KindWorld w;
        w.flow.TraceSlots({Slot::object_setVisible, Slot::animation_setEnabled, Slot::shape_setMeshOpacity});
        KindWorld::Options o;
        o.parts.carried = false;
        Object* unit = w.Make("Worker", o);
        EXPECT_EQ(w.Var(unit, "bSecondaryObjectDisable"), "b:1");
        EXPECT_EQ(w.Var(unit, "hStone"), "nil");
        // With hStone nil, an unguarded call on the stone would be traced with nil as its first
        // argument, so no line of the three traced slots may contain "(nil".
        EXPECT_TRUE(Matching(w.flow.TraceTexts("call "), "(nil").empty());
    }
    for (const bool animationDisabled : {false, true}) {
        KindWorld w;
        // The level value and the session switch are both read while the unit is set up, so they
        // must be in place before Make.
        w.level.Set("bDoNotShowSecondaryObject", Arg::Boolean(true));
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", animationDisabled);
        w.flow.TraceSlots({Slot::object_setVisible, Slot::animation_setEnabled});
        Object* unit = w.Make("Worker");
        Object* stone = KindWorld::Part(unit, {0, 1});
        // The flag is set in both passes. With animation disabled, however, the setup neither
        // hides the stone nor switches its animation off, so the two expectations below turn into
        // empty lists.
        EXPECT_EQ(w.Var(unit, "bSecondaryObjectDisable"), "b:1");
        EXPECT_EQ(w.Calls("object.setVisible", stone),
                  animationDisabled ? Texts{} : Texts{"call object.setVisible(" + w.O(stone) + ", b:0)"});
        EXPECT_EQ(w.Calls("animation.setEnabled", stone),
                  animationDisabled ? Texts{} : Texts{"call animation.setEnabled(" + w.O(stone) + ", b:0)"});
    }
    {
        KindWorld w;
        KindWorld::Options o;
        o.parts.carried = false;
        Object* unit = w.Make("Urn", o);
        // With no separate urn part, hUrn refers to the same object as hCharacter. bObjectMerged
        // records this, and the urn does not count as animated on its own.
        EXPECT_EQ(w.Var(unit, "hUrn"), w.O(KindWorld::Part(unit, {0, 0})));
        EXPECT_EQ(w.Var(unit, "bObjectMerged"), "b:1");
        EXPECT_EQ(w.Var(unit, "bUrnAnimated"), "b:0");
    }
}

// "bDebugHideCharacters" hides each kind's listed meshes.
TEST(UnitKindInit, DebugHideCharacters) {
    // The supervisor lists its body only; the other kinds list the body and the carried object.
    const struct {
        const char* type;
        Parts hidden;
    } cases[] = {{"Worker", {{0, 0}, {0, 1}}}, {"SuperWorker", {{0, 0}, {0, 1}}}, {"Supervisor", {{0, 0}}},
                 {"Priest", {{0, 0}, {0, 1}}}, {"SuperPriest", {{0, 0}, {0, 1}}}, {"Urn", {{0, 0}, {0, 1}}}};
    for (const auto& c : cases) {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bDebugHideCharacters", true);
        w.flow.TraceSlots({Slot::object_setVisible});
        Object* unit = w.Make(c.type);
        for (const auto& path : c.hidden) {
            Object* part = KindWorld::Part(unit, path);
            // Both checks are needed: the trace proves that the setup touched the part, and
            // Visible proves that the last word was to hide it.
            EXPECT_FALSE(w.Calls("object.setVisible", part).empty()) << c.type;
            EXPECT_FALSE(w.Visible(part)) << c.type;
        }
    }
}

// Resistance durations by clip key, the scale channels ignored, and
// nothing of both with animation disabled.
TEST(UnitKindInit, ResistanceDurationsAndScaleChannels) {
    // keys and clips run in parallel: clips[i] is the clip whose length must be stored under
    // keys[i].
    struct Case {
        const char* type;
        Texts keys;
        std::vector<float> clips;  // measured clip under each key
        Parts scaleIgnored;
    };
    // For the urn carrier key and clip differ in the middle entries: key 22 holds the length of
    // clip 21 and key 25 that of clip 24. Supervisor and priests have no keys, so the duration
    // checks are skipped for them.
    const Case cases[] = {
        {"Worker", {"21", "23", "26", "9"}, {21, 23, 26, 9}, {{0, 0}, {0, 1}}},
        {"SuperWorker", {"21", "23", "26", "9"}, {21, 23, 26, 9}, {{0, 0}, {0, 1}}},
        {"Urn", {"20", "22", "25", "9"}, {20, 21, 24, 9}, {{0, 1}}},
        {"Supervisor", {}, {}, {{0, 0}}},
        {"Priest", {}, {}, {{0, 0}, {0, 1}}},
        {"SuperPriest", {}, {}, {{0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        for (const bool disabled : {false, true}) {
            KindWorld w;
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", disabled);
            w.flow.TraceSlots({Slot::animation_setIgnoreScaleChannels});
            Object* unit = w.Make(c.type);
            const std::string kind = KindWorld::KindOf(c.type);
            if (!c.keys.empty()) {
                Texts keys = w.flow.KeysOf(unit, kind, "htResistanceDuration");
                Texts wanted = disabled ? Texts{} : c.keys;
                // Both lists are sorted because the order of the table's keys is not part of the
                // check. The order is by text, so "9" comes after "26".
                std::sort(keys.begin(), keys.end());
                std::sort(wanted.begin(), wanted.end());
                EXPECT_EQ(keys, wanted) << c.type;
            }
            // With animation disabled the table is empty, so there is no entry to read and the
            // loop does not run.
            for (size_t i = 0; !disabled && i < c.keys.size(); ++i) {
                // The expected duration is the clip's last key at 60 per second. For clip 21 that
                // is 2100 + 20 + 21 = 2141, and 2141 / 60 gives n:35.6833, since %g keeps six
                // significant digits as the stored text does.
                const float last = 100 * c.clips[i] + 20 + c.clips[i];
                char text[32];
                std::snprintf(text, sizeof text, "n:%g", static_cast<double>(last / 60.0f));
                EXPECT_EQ(w.flow.AtOf(unit, kind, "htResistanceDuration", c.keys[i]), text) << c.type << c.keys[i];
            }
            Texts expected;
            for (const auto& path : c.scaleIgnored) {
                expected.push_back("call animation.setIgnoreScaleChannels(" + w.O(KindWorld::Part(unit, path)) +
                                   ", b:1)");
            }
            // The whole list is compared, so the order of the parts counts and a call on a part
            // not listed fails too. For the urn carrier that means the urn only, not the body.
            EXPECT_EQ(w.flow.TraceTexts("call animation.setIgnoreScaleChannels"), disabled ? Texts{} : expected)
                << c.type << disabled;
        }
    }
    // A clip missing from the bank lasts the minimum.
    KindWorld w;
    KindWorld::Options o;
    o.clips = false;
    Object* unit = w.Make("Worker", o);
    // The key is still entered when its clip is missing, with 0.5 as its value, so a lookup does
    // not come back empty.
    EXPECT_EQ(w.flow.AtOf(unit, "CharacterWorkerAI", "htResistanceDuration", "21"), "n:0.5");
}

// The priests keep their shield models loaded, by resolved alias.
TEST(UnitKindInit, PriestsKeepShieldModelsLoaded) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        KindWorld w;
        w.flow.TraceSlots({Slot::application_keepModelLoaded});
        w.Make(type);
        Texts expected;
        // The comparison includes the order, so this list is also the order in which the models
        // must be requested: four lines for the priest, and a fifth, All, for the super priest.
        for (const char* suffix : {"Air", "Fire", "Earth", "Water", "All"}) {
            if (std::string(suffix) == "All" && std::string(type) == "Priest") {
                continue;
            }
            expected.push_back(std::string("call application.keepModelLoaded(s:Res/PriestProtection") + suffix +
                               ", b:1)");
        }
        EXPECT_EQ(w.flow.TraceTexts("call application.keepModelLoaded"), expected) << type;
    }
}

// ResetCharacter through onReset: opacity, visibility, material, animation
// off and the dry look; then the idle state.
TEST(UnitKindReset, PooledLookPerKind) {
    // dryOrder and dry belong together by index: call dryOrder[i] must go to the mesh dry[i], so
    // both need the same length.
    struct Case {
        const char* type;
        Parts opaque;
        Parts hidden;    // {} for the unit object
        Texts dryOrder;  // "S" specular, "F" factors, per mesh in order
        Parts dry;
        const char* idle;
    };
    // {{}} is a list holding one empty path, which stands for the unit, and not an empty list. The
    // dry calls differ in order: the super worker's stone gets its factors before its specular,
    // and the urn carrier treats the urn before the body.
    const Case cases[] = {
        {"Worker", {{0, 0}, {0, 1}}, {{}}, {"S", "F", "S", "F"}, {{0, 0}, {0, 0}, {0, 1}, {0, 1}}, "Idle"},
        {"SuperWorker", {{0, 0}, {0, 1}}, {{}}, {"S", "F", "F", "S"}, {{0, 0}, {0, 0}, {0, 1}, {0, 1}}, "Idle"},
        {"Supervisor", {{0, 0}}, {{}}, {"S", "F"}, {{0, 0}, {0, 0}}, "supervisorIdle"},
        {"Priest", {{0, 0}, {0, 1}}, {{}}, {"S", "F"}, {{0, 0}, {0, 0}}, "PriestIdle"},
        {"SuperPriest", {{0, 0}, {0, 1}}, {{}}, {"S", "F"}, {{0, 0}, {0, 0}}, "PriestIdle"},
        {"Urn", {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}, {"S", "F", "S", "F"}, {{0, 1}, {0, 1}, {0, 0}, {0, 0}}, "idle"},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        // The unit is first moved away from its pooled look: another state, a pending material
        // reset, the dead flag and a shield count. Otherwise the checks after the reset could pass
        // on values left from the setup.
        w.Enter(unit, "toVictory");
        w.Set(unit, "bHasToResetMaterial", Arg::Boolean(true));
        w.Set(unit, "bIsDead", Arg::Boolean(true));
        w.Set(unit, "nNbChangeShield", Arg::Number(3));
        // Tracing starts only after Make and the state change, so the exact one-call expectations
        // below see the reset alone.
        w.flow.TraceSlots({Slot::shape_setMeshOpacity, Slot::object_setVisible, Slot::shape_overrideMeshMaterial,
                           Slot::shape_overrideMeshMaterialEmissive, Slot::animation_setEnabled,
                           Slot::shape_overrideMeshMaterialSpecular,
                           Slot::shape_overrideMeshSubsetMaterialSpecularFactors});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, KindWorld::KindOf(c.type), "onReset");
        w.flow.Tick();
        for (const auto& path : c.opaque) {
            Object* part = KindWorld::Part(unit, path);
            EXPECT_EQ(w.Calls("shape.setMeshOpacity", part), Texts{"call shape.setMeshOpacity(" + w.O(part) + ", n:1)"})
                << c.type;
        }
        for (const auto& path : c.hidden) {
            Object* part = path.empty() ? unit : KindWorld::Part(unit, path);
            EXPECT_EQ(w.Calls("object.setVisible", part), Texts{"call object.setVisible(" + w.O(part) + ", b:0)"})
                << c.type;
        }
        if (std::string(c.type) == "Urn") {
            // The unit object of the urn carrier must not be touched at all, neither hidden nor
            // shown.
            EXPECT_TRUE(w.Calls("object.setVisible", unit).empty());
        }
        EXPECT_EQ(w.Calls("shape.overrideMeshMaterial", mesh), Texts{"call shape.overrideMeshMaterial(" + w.O(mesh) +
                                                                     ", s:Mat" + std::to_string(mesh->GetID()) + ")"})
            << c.type;
        EXPECT_EQ(w.Calls("shape.overrideMeshMaterialEmissive", mesh),
                  Texts{"call shape.overrideMeshMaterialEmissive(" + w.O(mesh) + ", n:0, n:0, n:0, n:0)"})
            << c.type;
        EXPECT_EQ(w.Calls("animation.setEnabled", mesh), Texts{"call animation.setEnabled(" + w.O(mesh) + ", b:0)"})
            << c.type;
        Texts dry;
        // The common prefix brings the specular and the factor calls into one list in call order,
        // which separate queries would lose. "Specular(" includes the bracket and so does not
        // match "SpecularFactors(". What is kept is a letter and the arguments; the material and
        // emissive lines match neither test and drop out.
        for (const std::string& line : w.flow.TraceTexts("call shape.override")) {
            if (line.find("Specular(") != std::string::npos) {
                dry.push_back("S" + line.substr(line.find('(')));
            } else if (line.find("SpecularFactors(") != std::string::npos) {
                dry.push_back("F" + line.substr(line.find('(')));
            }
        }
        Texts expected;
        for (size_t i = 0; i < c.dryOrder.size(); ++i) {
            const std::string o = w.O(KindWorld::Part(unit, c.dry[i]));
            // A dry mesh has specular 0, 0, 0, 1 and factors 0, 0, 1, so the two kinds of call
            // also differ in their number of arguments.
            expected.push_back(c.dryOrder[i] == "S" ? "S(" + o + ", n:0, n:0, n:0, n:1)"
                                                    : "F(" + o + ", n:0, n:0, n:1)");
        }
        EXPECT_EQ(dry, expected) << c.type;
        EXPECT_EQ(w.Var(unit, "bHasToResetMaterial"), "b:0") << c.type;
        EXPECT_EQ(w.State(unit), c.idle) << c.type;
        const std::string type = c.type;
        // The dead flag was set on every kind above, but only the two priests are required to
        // clear it in this reset.
        if (type == "Priest" || type == "SuperPriest") {
            EXPECT_EQ(w.Var(unit, "bIsDead"), "b:0") << c.type;
        }
        if (type == "SuperPriest") {
            EXPECT_EQ(w.Var(unit, "nNbChangeShield"), "n:0");
        }
    }
}

// The priests' reset removes their shield.
TEST(UnitKindReset, PriestsDestroyTheirShield) {
    // The two kinds keep their shield under different variable names, so the name travels with the
    // type.
    for (const auto& [type, variable] : {std::pair<const char*, const char*>{"Priest", "hProtectionShield"},
                                         {"SuperPriest", "hCurrentProtectionShield"}}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* shield = w.flow.AddSceneObject(0x900);
        // The shield is put straight into the variable, so the test does not depend on how a
        // priest creates one.
        w.Set(unit, variable, Arg::ObjectRef(shield));
        w.flow.TraceSlots({Slot::scene_destroyRuntimeObject});
        w.flow.SendTo(unit, KindWorld::KindOf(type), "onReset");
        w.flow.Tick();
        // Filtering by the shield leaves out other destroyed objects, and the count of one rejects
        // both a forgotten shield and one destroyed twice.
        EXPECT_EQ(Matching(w.flow.TraceTexts("call scene.destroyRuntimeObject"), w.O(shield)).size(), 1u) << type;
    }
}

// The animation switch per kind; nothing without a controller.
TEST(UnitKindAnimation, EnableAnimationPerKind) {
    struct Case {
        const char* type;
        bool clips;
        Parts enabled;
    };
    // Without clips the worker makes no call at all, while the urn carrier still switches both of
    // its meshes on.
    const Case cases[] = {
        {"Worker", true, {{0, 0}, {0, 1}}},      {"Worker", false, {}},
        {"SuperWorker", true, {{0, 0}, {0, 1}}}, {"Supervisor", true, {{0, 0}}},
        {"Priest", true, {{0, 0}, {0, 1}}},      {"SuperPriest", true, {{0, 0}, {0, 1}}},
        {"Urn", true, {{0, 0}, {0, 1}}},         {"Urn", false, {{0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        KindWorld w;
        KindWorld::Options o;
        o.clips = c.clips;
        Object* unit = w.Make(c.type, o);
        w.flow.TraceSlots({Slot::animation_setEnabled, Slot::animation_setObjectChannel});
        w.flow.ClearTrace();
        const std::string type = c.type;
        // The models are created on the spot and the call names no unit, so RunAsKind has to
        // supply the unit whose variables EnableAnimation works on.
        w.RunAsKind(unit, [&] {
            if (type == "Worker")
                CharacterWorkerAI().EnableAnimation(true);
            if (type == "SuperWorker")
                CharacterSuperWorkerAI().EnableAnimation(true);
            if (type == "Supervisor")
                CharacterSupervisorAI().EnableAnimation(true);
            if (type == "Priest")
                CharacterPriestAI().EnableAnimation(true);
            if (type == "SuperPriest")
                CharacterSuperPriestAI().EnableAnimation(true);
            if (type == "Urn")
                CharacterUrn().EnableAnimation(true);
        });
        Texts expected;
        for (const auto& path : c.enabled) {
            expected.push_back("call animation.setEnabled(" + w.O(KindWorld::Part(unit, path)) + ", b:1)");
        }
        // The super worker also puts its stone on a channel of its own, and this call must come
        // after both meshes are enabled.
        if (type == "SuperWorker") {
            expected.push_back("call animation.setObjectChannel(" + w.O(KindWorld::Part(unit, {0, 1})) +
                               ", s:ch_workman_neutral_StoneBloc)");
        }
        EXPECT_EQ(w.flow.TraceTexts("call animation."), expected) << c.type << c.clips;
    }
}

// The switch from the factory, both ways: the worker honours it, the
// priest's handler takes no argument and always turns animation off.
TEST(UnitKindAnimation, OnEnableAnimationHonoursItsArgumentButThePriestsDisables) {
    for (const char* type : {"Worker", "Priest"}) {
        for (const bool on : {true, false}) {
            // Of the four combinations only the worker with true expects b:1. Both values are
            // needed: true shows that the priest ignores it, false that the worker does not simply
            // enable.
            const bool enabled = on && std::string(type) == "Worker";
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            w.flow.TraceSlots({Slot::animation_setEnabled});
            w.flow.SendTo(unit, KindWorld::KindOf(type), "onEnableAnimation", {Arg::Boolean(on)});
            w.flow.Tick();
            EXPECT_EQ(w.Calls("animation.setEnabled", mesh),
                      Texts{"call animation.setEnabled(" + w.O(mesh) + (enabled ? ", b:1)" : ", b:0)")})
                << type << on;
        }
    }
}

// Sounds at the stored effects volume, the supervisor's times its factor.
TEST(UnitKindSound, PlaySoundVolume) {
    for (const char* type : kKindTypes) {
        KindWorld w;
        Object* unit = w.Make(type);
        const std::string u = w.O(unit);
        w.flow.TraceSlots({Slot::sound_play});
        const std::string t = type;
        w.RunAsKind(unit, [&] {
            const auto n = OVXX::N(4.0f);
            const auto loop = OVXX::B(true);
            if (t == "Worker")
                CharacterWorkerAI().PlaySound(n, loop);
            if (t == "SuperWorker")
                CharacterSuperWorkerAI().PlaySound(n, loop);
            if (t == "Priest")
                CharacterPriestAI().PlaySound(n, loop);
            if (t == "SuperPriest")
                CharacterSuperPriestAI().PlaySound(n, loop);
            if (t == "Urn")
                CharacterUrn().PlaySound(n, loop);
            // The supervisor's PlaySound takes a third argument, the factor. It is called twice to
            // cover both a missing factor and a given one.
            if (t == "Supervisor") {
                CharacterSupervisorAI().PlaySound(n, loop, OVXX::kNil);
                CharacterSupervisorAI().PlaySound(n, loop, OVXX::N(0.5f));
            }
        });
        // The arguments after the unit are the sound index, the volume, the loop flag and a fixed
        // 1. A nil factor leaves the volume at 0.8, the same as for the other kinds.
        Texts expected = {"call sound.play(" + u + ", n:4, n:0.8, b:1, n:1)"};
        if (t == "Supervisor") {
            // The second call has the factor 0.5, and 0.8 * 0.5 gives 0.4.
            expected.push_back("call sound.play(" + u + ", n:4, n:0.4, b:1, n:1)");
        }
        EXPECT_EQ(w.flow.TraceTexts("call sound.play"), expected) << type;
        // This ties index 4 to a sound the unit really has, so the calls above do not just pass a
        // number through.
        EXPECT_EQ(w.flow.SoundName(unit, 4), "UnitTone04") << type;
    }
}
