// The sample pack's documents for the main model's start-up, splash,
// mission start and loading, read back through the engine's XML resources:
// the elements, attributes and names the model looks up, and the splash
// HUDs instantiated under the prefix the model gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "SamplePack.h"
#include "support/PluginEngineFixture.h"
#include "support/TempDir.h"

namespace {

using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;
using ScriptAPI::Slot;

// Every flow document as an XML resource of the host, walked through the
// script API as the model walks it.
class SampleFlowDocuments : public ::testing::Test {
protected:
    // Puts every document into the host before any test body runs. FlowDocumentFiles returns one
    // flat list, first the entries of kFlowDocuments in their order, then the navigation graphs of
    // the content folder, so an index below the document count is a flow document and the rest are
    // graphs.
    void SetUp() override {
        std::string error;
        const sample_pack::PackFiles files = sample_pack::FlowDocumentFiles(&error);
        const size_t documents = std::size(sample_pack::kFlowDocuments);
        // Both loops index the list by the two name tables, so the sizes must agree before they
        // start. On failure the message is the builder's own error text.
        ASSERT_EQ(files.size(), documents + std::size(sample_pack::kContentNavigationGraphs)) << error;
        ASSERT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
        // The graph at files[documents] is entry 0 of its table. Its resource name and its path
        // place the folder differently: the resource "DLC01/Graph_MenuEndless_DLC" is the file
        // "DLC01/Resources/XML/Graph_MenuEndless_DLC.xml".
        for (size_t i = documents; i < files.size(); ++i) {
            const std::string name =
                std::string(sample_pack::kContentFolder) + "/" + sample_pack::kContentNavigationGraphs[i - documents];
            ASSERT_EQ(files[i].first, std::string(sample_pack::kContentFolder) + "/Resources/XML/" +
                                          sample_pack::kContentNavigationGraphs[i - documents] + ".xml");
            mContentGraphs.push_back(name);
            Host().AddXMLResource(name, std::string(files[i].second.begin(), files[i].second.end()));
        }
        for (size_t i = 0; i < documents; ++i) {
            const std::string name = sample_pack::kFlowDocuments[i];
            ASSERT_EQ(files[i].first, "Resources/XML/" + name + ".xml");
            mNames.push_back(name);
            Host().AddXMLResource(name, std::string(files[i].second.begin(), files[i].second.end()));
        }
        // Opened once all resources are in the host and closed first in TearDown. If an assertion
        // above ends SetUp early, the pointer stays null and the reset there does nothing.
        mScope = std::make_unique<ScriptTestHost::Scope>(Host());
    }
    void TearDown() override {
        mScope.reset();
        // The name manager is a singleton, so aliases loaded by one test would otherwise still be
        // there for the next.
        OrvexResourceNameManager::DestroyInstance();
    }

    // Kept apart from mNames, so HasDocument does not find the content graphs.
    std::vector<std::string> mContentGraphs;

    ScriptTestHost& Host() { return mEngine.Host(); }
    // Looks only at the names SetUp registered; it does not load or parse the document.
    bool HasDocument(const std::string& name) const {
        return std::find(mNames.begin(), mNames.end(), name) != mNames.end();
    }
    // The document's root element; nil when it does not load.
    Value Load(const std::string& name) {
        const Value document = Host().AnyOfKind(AIModelManager::kHandleXMLDocument);
        // Load returns a value, so a fatal assertion cannot be used in it. It records the failure
        // and returns a nil value, and the test goes on unless it checks the root itself.
        if (!Host().Call(Slot::xml_createFromResource, {document, Host().S(name)}).results[0].GetBoolean()) {
            ADD_FAILURE() << name << " does not load";
            return Value();
        }
        // The handle stays in the fixture while callers go on walking the elements after Load has
        // returned.
        mDocuments.push_back(document);
        return Host().Call(Slot::xml_getRootElement, {document}).results[0];
    }
    // Gives the first match only, and nil when there is none; tests compare the type with kTypeNil
    // to tell whether an element exists.
    Value Child(const Value& element, const char* name) {
        return Host().Call(Slot::xml_getElementFirstChildWithName, {element, Host().S(name)}).results[0];
    }
    // Starts at the first child of that name and asks for the next sibling of the same name until
    // nil comes back. The result is in sibling order, skips elements of other names, and is empty
    // when nothing matches.
    std::vector<Value> Children(const Value& element, const char* name) {
        std::vector<Value> found;
        for (Value child = Child(element, name); child.type != Value::kTypeNil;
             child = Host().Call(Slot::xml_getElementNextSiblingWithName, {child, Host().S(name)}).results[0]) {
            found.push_back(child);
        }
        return found;
    }
    // Takes every child whatever its name, by index. The script API passes numbers as floats,
    // hence the casts on the count and on each index.
    std::vector<Value> AllChildren(const Value& element) {
        std::vector<Value> found;
        const u32 count =
            static_cast<u32>(Host().Call(Slot::xml_getElementChildCount, {element}).results[0].GetNumber());
        for (u32 i = 0; i < count; ++i) {
            found.push_back(
                Host().Call(Slot::xml_getElementChildAt, {element, Host().N(static_cast<float>(i))}).results[0]);
        }
        return found;
    }
    // The attribute's text; "<none>" when it is missing.
    std::string Attribute(const Value& element, const char* name) {
        const Value attribute =
            Host().Call(Slot::xml_getElementAttributeWithName, {element, Host().S(name)}).results[0];
        if (attribute.type == Value::kTypeNil) {
            return "<none>";
        }
        const char* text = Host().Call(Slot::xml_getAttributeValue, {attribute}).results[0].ToString();
        return text != nullptr ? text : "";
    }
    std::string Text(const Value& element) {
        const char* text = Host().Call(Slot::xml_getElementValue, {element}).results[0].ToString();
        return text != nullptr ? text : "";
    }

    // The entries of a session settings file, "Dictionary/.../Entry" to its
    // type and text, nested dictionaries by their path.
    void ReadSession(const Value& dictionary, const std::string& path,
                     std::map<std::string, std::pair<std::string, std::string>>* entries) {
        // Builds the key from the names on the way down: "LevelVariables/", then
        // "LevelVariables/Player1/", then the entry, giving
        // "LevelVariables/Player1/nSelectedArcane1". Two entries with the same path leave only the
        // later one in the map.
        const std::string here = path + Attribute(dictionary, "Name") + "/";
        for (const Value& entry : Children(dictionary, "Entry")) {
            (*entries)[here + Attribute(entry, "Name")] = {Attribute(entry, "Type"), Text(entry)};
        }
        for (const Value& inner : Children(dictionary, "Dictionary")) {
            ReadSession(inner, here, entries);
        }
    }
    // Flattens a whole settings document into one map. The top dictionaries start from an empty
    // path, so keys have no leading slash.
    std::map<std::string, std::pair<std::string, std::string>> Session(const std::string& name) {
        std::map<std::string, std::pair<std::string, std::string>> entries;
        for (const Value& dictionary : Children(Load(name), "Dictionary")) {
            ReadSession(dictionary, "", &entries);
        }
        return entries;
    }

    // Declared before mScope, which is made from this engine's host; members are destroyed in
    // reverse order, so the scope goes first even without TearDown.
    PluginEngineFixture mEngine;
    std::unique_ptr<ScriptTestHost::Scope> mScope;
    std::vector<std::string> mNames;
    std::vector<Value> mDocuments;
};

TEST_F(SampleFlowDocuments, SessionAndVersionFilesGiveNormalPlayOnTheTabletGame) {
    // The session document's name is a common stem followed by a configuration suffix, here
    // "DefaultSessionUserSettingsKVRX_Low".
    const auto session = Session("DefaultSessionUserSettings" + std::string("KVRX_Low"));
    const auto version = Session("VersionUserSettingsDovovoviruPremium");
    ASSERT_FALSE(session.empty());
    ASSERT_FALSE(version.empty());
    // Every entry reads without the loader's warnings.
    for (const auto* file : {&session, &version}) {
        for (const auto& [path, entry] : *file) {
            const auto& [type, text] = entry;
            // Three types are accepted: Bool, String and Float. A Bool must be exactly "true" or
            // "false" in lower case; the text of the other two is not checked here.
            if (type == "Bool") {
                EXPECT_TRUE(text == "true" || text == "false") << path << " " << text;
            } else {
                EXPECT_TRUE(type == "String" || type == "Float") << path << " " << type;
            }
        }
    }
    // Demo mode off: the sample starts its mission in normal play.
    EXPECT_EQ(session.at("RunningVariables/bDemoMode"), (std::pair<std::string, std::string>{"Bool", "false"}));
    EXPECT_EQ(session.at("RunningVariables/bPreloadModels").second, "false");
    // The demo's settings, for a run that turns it on; auto-play stays off.
    EXPECT_EQ(session.at("RunningVariables/nDemoModeMinTimeBeforeSkipAllowed"),
              (std::pair<std::string, std::string>{"Float", "60"}));
    // Values are compared as text, so "1.0" would not match "1". The at() calls throw on a missing
    // entry, which ends the test as a failure.
    EXPECT_EQ(session.at("RunningVariables/nDemoModeFakeLoadingStartId").second, "1");
    EXPECT_EQ(session.at("RunningVariables/nDemoModeNumOfLaunches").second, "0");
    EXPECT_EQ(session.at("DebugConfiguration/bAutoMode").second, "false");
    EXPECT_EQ(session.at("LevelVariables/Player1/nSelectedArcane1").second, "Fire");
    EXPECT_EQ(session.at("LevelVariables/Player1/nSelectedArcane2").second, "Water");

    EXPECT_EQ(version.at("Version/sGameType"), (std::pair<std::string, std::string>{"String", "Tablet"}));
    // The files it names are in the pack.
    for (const char* entry : {"Version/sGraphicConfigList", "Version/sFreemiumGameplayItemsXMLName"}) {
        // The entry's value is itself a document name, so it is looked up among the pack's
        // documents.
        EXPECT_TRUE(HasDocument(version.at(entry).second)) << entry;
    }
}

TEST_F(SampleFlowDocuments, TheGraphicListNamesThreeConfigurationsEachWithItsIntegratedTwin) {
    const Value root = Load("GraphicConfigListTablet");
    const std::vector<Value> configs = Children(root, "Config");
    ASSERT_EQ(configs.size(), 3u);
    // A set drops duplicates, so three configurations give a size of 3 only when their names
    // differ.
    std::set<std::string> names;
    for (const Value& config : configs) {
        const std::string file = Attribute(config, "ConfigFile");
        names.insert(Attribute(config, "Name"));
        EXPECT_TRUE(HasDocument(file)) << file;
        // Each configuration file needs a second document of the same name with "_DLCIntegrated"
        // appended; adding one without the other fails here.
        EXPECT_TRUE(HasDocument(file + "_DLCIntegrated")) << file;
    }
    // Distinct names (the settings screen's titles), none missing.
    EXPECT_EQ(names.size(), 3u);
    // A single missing name would still count as one distinct entry in the set, so the size check
    // alone would not notice it.
    EXPECT_EQ(names.count("<none>"), 0u);
    // The version file shows the settings screen's quality choice.
    EXPECT_EQ(Session("VersionUserSettingsDovovoviruPremium").at("Version/bShowGraphicOptions").second, "true");
}

TEST_F(SampleFlowDocuments, EveryResourceNameConfigurationMapsTheCamera) {
    // Two of the five names below are derived from the first configuration of the graphic list, so
    // they follow the list when its first entry changes.
    const std::string file = Attribute(Children(Load("GraphicConfigListTablet"), "Config").at(0), "ConfigFile");
    for (const std::string& name : {std::string("XMLNameConfig_Low"), std::string("XMLNameConfig_DLCIntegrated_Low"),
                                    file, file + "_DLCIntegrated", std::string("DefaultConfigDLCIntegratedLow")}) {
        // Starting each round with a new manager makes every configuration supply the camera alias
        // by itself. Without this, a document lacking the alias could pass on what the previous
        // one had loaded.
        OrvexResourceNameManager::DestroyInstance();
        const Value document = Host().AnyOfKind(AIModelManager::kHandleXMLDocument);
        ASSERT_TRUE(Host().Call(Slot::xml_createFromResource, {document, Host().S(name)}).results[0].GetBoolean())
            << name;
        OrvexResourceNameManager::GetInstance()->LoadConfigIfSet(document);
        EXPECT_STREQ(OrvexResourceNameManager::GetInstance()->FindResourceName(sample_pack::kCameraAlias),
                     sample_pack::kCameraModelName)
            << name;
    }
    // Covers all five loads at once: no log line beginning with "[RESOURCE]" may have been written
    // during the test.
    EXPECT_EQ(Host().GetLog().CountPrefix("[RESOURCE]"), 0);
}

// A first save gives the player the money the cheaper packs cost.
TEST_F(SampleFlowDocuments, AFirstSaveStartsWithTheSampleMoney) {
    const auto stored = Session("DefaultStoredUserSettingsKVRX_Low");
    // Uses find and an assertion so that a missing entry is reported as such before its type and
    // text are read.
    const auto korvas = stored.find("InApp/Korvas");
    ASSERT_NE(korvas, stored.end());
    EXPECT_EQ(korvas->second, (std::pair<std::string, std::string>{"Float", "500"}));
}

TEST_F(SampleFlowDocuments, ContinueSettingsHaveASessionCapAndDefaultUses) {
    const Value settings = Child(Child(Load("FreemiumGameplayItems"), "Consumables"), "ContinueSettings");
    ASSERT_NE(settings.type, Value::kTypeNil);
    // The cap must be a number above zero; a missing attribute makes stoi throw.
    EXPECT_GT(std::stoi(Attribute(settings, "NbMaxUseInOneSession")), 0);
    const std::vector<Value> towers = Children(settings, "Tower");
    // Exactly one Tower element is expected, and its name has to be "Default".
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_EQ(Attribute(towers[0], "Name"), "Default");
    const std::vector<Value> uses = Children(towers[0], "Use");
    ASSERT_FALSE(uses.empty());
    for (size_t i = 0; i < uses.size(); ++i) {
        // NumUse counts from 1 in document order, so the first Use (i = 0) must read "1". A gap, a
        // repeat or a swapped pair fails.
        EXPECT_EQ(Attribute(uses[i], "NumUse"), std::to_string(i + 1));
        EXPECT_NE(Attribute(uses[i], "ReconstructionTag"), "<none>");
    }
}

TEST_F(SampleFlowDocuments, TheTabletNavigationGraphLinksButtonsOfItsMenus) {
    const Value root = Load("Graph_MenusTablet");
    const std::vector<Value> buttons = Children(root, "Button");
    ASSERT_FALSE(buttons.empty());
    // All names are gathered before any link is checked, since a button may link to one that
    // stands later in the document. The attribute is "name" in lower case here, unlike the "Name"
    // of the other documents.
    std::vector<std::string> names;
    for (const Value& button : buttons) {
        names.push_back(Attribute(button, "name"));
    }
    for (const Value& button : buttons) {
        const std::vector<Value> links = Children(button, "Navigation");
        // Every button needs at least one link, so a button that cannot be left by navigation is
        // reported by name.
        ASSERT_FALSE(links.empty()) << Attribute(button, "name");
        for (const Value& link : links) {
            EXPECT_NE(Attribute(link, "withNavigationSemantics"), "<none>");
            const std::string towards = Attribute(link, "towards");
            // A link may only lead to a button of this same graph.
            EXPECT_NE(std::find(names.begin(), names.end(), towards), names.end()) << towards;
        }
    }
    // HUD elements are optional: with none the loop checks nothing, but each one present needs a
    // name, and each of its targets a name and a default button.
    for (const Value& hud : Children(root, "HUD")) {
        EXPECT_NE(Attribute(hud, "name"), "<none>");
        for (const Value& target : Children(hud, "ToHUD")) {
            EXPECT_NE(Attribute(target, "name"), "<none>");
            EXPECT_NE(Attribute(target, "defaultButton"), "<none>");
        }
    }
}

// The downloadable content's menus have navigation graphs of their own,
// under the content's folder, which the main model loads by these names.
TEST_F(SampleFlowDocuments, TheContentMenusHaveTheirNavigationGraphs) {
    // The order is that of kContentNavigationGraphs, and each name keeps its folder, because that
    // full name is what Load asks the host for.
    ASSERT_EQ(mContentGraphs, (std::vector<std::string>{"DLC01/Graph_MenuEndless_DLC", "DLC01/Graph_MenuMultiCoop_DLC",
                                                        "DLC01/Graph_MenuMultiVersus_DLC"}));
    for (const std::string& name : mContentGraphs) {
        const Value root = Load(name);
        ASSERT_NE(root.type, Value::kTypeNil) << name;
        EXPECT_STREQ(Host().Call(Slot::xml_getElementName, {root}).results[0].ToString(), "NavigationGraph") << name;
    }
}

TEST_F(SampleFlowDocuments, PreloadSettingsHaveThreePowersPerArcaneAndEachProtection) {
    const Value root = Load("PreloadModelsSettings");
    const Value powers = Child(root, "Powers");
    for (const char* arcane : {"Fire", "Water", "Earth", "Air"}) {
        // The same arcane is spelled two ways in this document: "ArcaneFire" under Powers, but
        // plain "Fire" under Protection.
        const Value element = Child(powers, ("Arcane" + std::string(arcane)).c_str());
        ASSERT_NE(element.type, Value::kTypeNil) << arcane;
        // Taken with AllChildren and not by the name "Power", because an index counts every child.
        // Another element, such as Ponctual, placed among the first three would take a power's
        // place.
        const std::vector<Value> children = AllChildren(element);
        ASSERT_GE(children.size(), 3u) << arcane;
        // The powers are taken by index: the first three.
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NE(Attribute(children[k], "Name"), "<none>") << arcane << " " << k;
            const std::vector<Value> models = Children(children[k], "Model");
            ASSERT_FALSE(models.empty()) << arcane << " " << k;
            for (const Value& model : models) {
                EXPECT_NE(Attribute(model, "ModelName"), "<none>") << arcane << " " << k;
            }
        }
        const Value protection = Child(Child(root, "Protection"), arcane);
        ASSERT_NE(protection.type, Value::kTypeNil) << arcane;
        EXPECT_NE(Attribute(protection, "ModelName"), "<none>") << arcane;
    }
    EXPECT_EQ(Attribute(Children(Child(powers, "ArcaneFire"), "Power").at(0), "Name"), "Fireball");
    // Fire's Ponctual element sits beside its powers under ArcaneFire and must list at least one
    // model.
    EXPECT_FALSE(Children(Child(Child(powers, "ArcaneFire"), "Ponctual"), "Model").empty());
    EXPECT_FALSE(Children(Child(root, "ModelsList"), "Model").empty());
}

TEST_F(SampleFlowDocuments, TheSampleMissionNamesItsLevelWhichNamesSceneL01) {
    const Value mission = Load("Mission01");
    const Value level = Child(mission, "Level");
    ASSERT_NE(level.type, Value::kTypeNil);
    // The mission points to its level by document name, and the level points to the scene. The
    // path is asserted first because it is loaded a few lines below.
    const std::string path = Attribute(level, "Path");
    ASSERT_TRUE(HasDocument(path)) << path;
    // No Arcanes: every arcane stays available.
    EXPECT_EQ(Child(mission, "Arcanes").type, Value::kTypeNil);
    const Value scene = Child(Load(path), "Scene");
    ASSERT_NE(scene.type, Value::kTypeNil);
    EXPECT_EQ(Attribute(scene, "Name"), sample_pack::kLevelSceneName);
}

// The endless missions: names the main model reads as endless, the sample
// mission's level and tower, one default waves set that loops, and no way
// to end but the finished tower's defeat (no countdown, no victory). The
// hard one builds faster than the easy one.
TEST_F(SampleFlowDocuments, TheEndlessMissionsLoopTheirWavesAndEndOnlyWhenTheTowerIsBuilt) {
    const Value campaign = Load("Mission01");
    // Collects one value per mission in the order of kEndlessMissionNames, for the comparison
    // after the loop.
    std::vector<float> pace;
    for (const char* name : sample_pack::kEndlessMissionNames) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(HasDocument(name));
        // The word has to be part of the mission's name itself; nothing inside the document is
        // consulted for it.
        EXPECT_NE(std::string(name).find("Endless"), std::string::npos);
        const Value mission = Load(name);
        ASSERT_NE(mission.type, Value::kTypeNil);
        EXPECT_EQ(Attribute(Child(mission, "Level"), "Path"), Attribute(Child(campaign, "Level"), "Path"));
        const Value tower = Child(mission, "Tower");
        EXPECT_EQ(Attribute(tower, "ModelName"), sample_pack::kTowerModel);
        // The speed is divided by the workers a state needs, so both attributes count: a speed of
        // 2 gives a pace of 2 with one worker a state, but only 1 with two.
        pace.push_back(std::stof(Attribute(tower, "AnimationSpeed")) /
                       std::stof(Attribute(tower, "NumberOfWorkerPerState")));
        EXPECT_TRUE(HasDocument(Attribute(Child(mission, "WavesSettings"), "Path")));
        const std::vector<Value> sets = Children(Child(mission, "Waves"), "WavesSet");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(Attribute(sets[0], "Default"), "true");
        EXPECT_EQ(Attribute(sets[0], "Loop"), "true");
        EXPECT_FALSE(Children(sets[0], "Wave").empty());
        // Holds the condition of each Defeat action found. Comparing the whole list with one
        // "TowerBuilt" rejects a mission without a defeat as well as one with a second defeat,
        // even on the same condition.
        std::vector<std::string> endings;
        for (const Value& event : Children(Child(mission, "Mission"), "Event")) {
            for (const Value& action : Children(event, "Action")) {
                const std::string what = Attribute(action, "Name");
                EXPECT_NE(what, "Victory");
                EXPECT_NE(what, "StartCountDown");
                if (what == "Defeat") {
                    endings.push_back(Attribute(Child(event, "Condition"), "Name"));
                }
            }
        }
        EXPECT_EQ(endings, std::vector<std::string>{"TowerBuilt"});
    }
    ASSERT_EQ(pace.size(), 2u);
    // Relies on the easy mission standing before the hard one in kEndlessMissionNames; swapping
    // them there reverses the comparison.
    EXPECT_LT(pace[0], pace[1]);
}

// The pools of every mission that has waves: a wave's units may still be
// out when the next wave of its set comes (the priests and the urn carrier
// wait at their stand positions), so each kind's pool holds what a wave
// and the wave after it ask together, the workers a siege tower brings
// counted with its wave. A looping set's last wave is followed by its
// first; a boat element asks its boat pool's wave.
TEST_F(SampleFlowDocuments, SampleWavePoolsHoldAWaveAndTheNextTogether) {
    using Counts = std::map<std::string, int>;
    // Counted so that the test cannot pass by skipping everything; the total is checked at the end
    // and has to change when a mission with waves is added or removed.
    int missions = 0;
    for (const std::string& name : mNames) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "Mission01"
        // is kept, while a name that merely contains the word is skipped.
        if (name.rfind("Mission", 0) != 0) {
            continue;
        }
        const Value mission = Load(name);
        const std::vector<Value> sets = Children(Child(mission, "Waves"), "WavesSet");
        if (sets.empty()) {
            continue;
        }
        SCOPED_TRACE(name);
        ++missions;
        Counts pools;
        // Each child of the mission's Level element is a unit kind: its tag is the kind's name and
        // its Pool attribute the number available. These tags must equal the UnitType texts of the
        // waves settings, or the lookup below finds no pool.
        for (const Value& kind : AllChildren(Child(mission, "Level"))) {
            const char* tag = Host().Call(Slot::xml_getElementName, {kind}).results[0].ToString();
            pools[tag != nullptr ? tag : ""] = std::stoi(Attribute(kind, "Pool"));
        }
        const Value settings = Load(Attribute(Child(mission, "WavesSettings"), "Path"));
        ASSERT_NE(settings.type, Value::kTypeNil);
        // Units by kind of the pool's wave of the difficulty.
        const auto add = [&](const Value& pool, const std::string& difficulty, Counts* asked) {
            // Difficulties are compared as text, and the groups of every wave that matches are
            // added to what is already in asked. A difficulty without a wave is reported instead
            // of silently counting as zero units.
            bool found = false;
            for (const Value& wave : Children(pool, "Wave")) {
                if (Attribute(wave, "Difficulty") != difficulty) {
                    continue;
                }
                found = true;
                for (const Value& group : Children(wave, "UnitGroup")) {
                    (*asked)[Attribute(group, "UnitType")] += std::stoi(Attribute(group, "Number"));
                }
            }
            EXPECT_TRUE(found) << "no wave of difficulty " << difficulty;
        };
        const auto askedBy = [&](const Value& wave) {
            Counts asked;
            // A boat wave draws on BoatPool alone and returns before the siege tower step.
            if (Attribute(wave, "Kind") == "Boat") {
                add(Child(settings, "BoatPool"), Attribute(wave, "Difficulty"), &asked);
                return asked;
            }
            add(Child(settings, "Pool"), Attribute(wave, "Difficulty"), &asked);
            // Read before the loop, since add changes the map. With two siege towers, the
            // difficulty "1" wave of SiegeTowerPool is added twice. The [] lookup also creates a
            // SiegeTower entry of 0 when the wave has none, so every mission with an ordinary wave
            // needs a SiegeTower pool, if only of size 0.
            const int towers = asked["SiegeTower"];
            for (int t = 0; t < towers; ++t) {
                add(Child(settings, "SiegeTowerPool"), "1", &asked);
            }
            return asked;
        };
        for (const Value& set : sets) {
            const std::string setName = Attribute(set, "Name");
            const std::vector<Value> waves = Children(set, "Wave");
            ASSERT_FALSE(waves.empty()) << setName;
            const bool loop = Attribute(set, "Loop") == "true";
            for (size_t i = 0; i < waves.size(); ++i) {
                Counts asked = askedBy(waves[i]);
                // The last wave has a successor only in a looping set: with three waves, index 2
                // gives (2 + 1) % 3 = 0, the first. In a set that does not loop the last wave is
                // checked alone, and so is the wave of a one-wave set.
                if (i + 1 < waves.size() || (loop && waves.size() > 1)) {
                    for (const auto& [kind, number] : askedBy(waves[(i + 1) % waves.size()])) {
                        asked[kind] += number;
                    }
                }
                for (const auto& [kind, number] : asked) {
                    const auto pool = pools.find(kind);
                    // Fatal, because the next line reads the pool's size through this iterator.
                    ASSERT_NE(pool, pools.end()) << setName << ": no pool of " << kind;
                    EXPECT_GE(pool->second, number) << setName << " wave " << i + 1 << " and the next: " << kind;
                }
            }
        }
    }
    EXPECT_EQ(missions, 4);
}

// A boat element waits until every worker is back in its pool before the
// mini-game starts, and launches no wave meanwhile. A tower that needs two
// workers a state would leave a lone builder (the last super worker of its
// wave) waiting for a second one that never comes: no block, no wave and no
// end. So every mission whose waves hold a boat element builds its tower
// with one worker a state.
TEST_F(SampleFlowDocuments, SampleMissionsWithBoatsNeverLeaveALoneBuilderWaiting) {
    // Counts the missions that reach the check, so the test fails if the boat elements vanish or
    // are no longer recognised.
    int withBoats = 0;
    for (const std::string& name : mNames) {
        if (name.rfind("Mission", 0) != 0) {
            continue;
        }
        const Value mission = Load(name);
        bool boats = false;
        for (const Value& set : Children(Child(mission, "Waves"), "WavesSet")) {
            for (const Value& wave : Children(set, "Wave")) {
                // One boat wave in any set is enough to bind the whole mission, as the tower's
                // worker count is set once per mission.
                boats = boats || Attribute(wave, "Kind") == "Boat";
            }
        }
        if (!boats) {
            continue;
        }
        ++withBoats;
        EXPECT_EQ(Attribute(Child(mission, "Tower"), "NumberOfWorkerPerState"), "1") << name;
    }
    EXPECT_EQ(withBoats, 3);
}

// What the scene and player initialisation reads: the mission's tower, the
// level's light settings name and its day flag.
TEST_F(SampleFlowDocuments, TheMissionNamesItsTowerAndTheLevelItsLightByDay) {
    const Value tower = Child(Load("Mission01"), "Tower");
    ASSERT_NE(tower.type, Value::kTypeNil);
    EXPECT_EQ(Attribute(tower, "ModelName"), sample_pack::kTowerModel);
    // Both values only have to be above zero here.
    EXPECT_GT(std::stof(Attribute(tower, "AnimationSpeed")), 0.0f);
    EXPECT_GT(std::stoi(Attribute(tower, "NumberOfWorkerPerState")), 0);
    EXPECT_EQ(Attribute(tower, "ConstructionTag"), sample_pack::kTowerConstructionTag);
    // The level is loaded by its own name here, not through the mission's Path.
    const Value scene = Child(Load("LevelIntro1"), "Scene");
    ASSERT_NE(scene.type, Value::kTypeNil);
    const std::string light = Attribute(scene, "LightSettings");
    // The scene gives the light settings by document name, which has to be one of the pack's.
    EXPECT_TRUE(HasDocument(light)) << light;
    EXPECT_EQ(Attribute(scene, "MusicNight"), "false");
}

// The light settings: every effect aims at a setting of the document, a
// derived setting names a plain one, and the powers find their effects.
TEST_F(SampleFlowDocuments, TheLightSettingsHoldPlainDerivedSettingsAndThePowersEffects) {
    const Value root = Load(Attribute(Child(Load("LevelIntro1"), "Scene"), "LightSettings"));
    ASSERT_NE(root.type, Value::kTypeNil);
    EXPECT_NE(Attribute(Child(root, "Light"), "LuminenceAdd"), "<none>");
    std::vector<std::string> plain;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> derived;
    for (const Value& setting : Children(Child(root, "Settings"), "Setting")) {
        const std::string name = Attribute(setting, "Name");
        names.push_back(name);
        // The presence of SettingFrom separates the two kinds. A derived setting is stored with
        // its source and percentage and skips the colour checks, which apply to plain settings
        // alone.
        const std::string from = Attribute(setting, "SettingFrom");
        if (from != "<none>") {
            derived.push_back({from, Attribute(setting, "Percentage")});
            continue;
        }
        plain.push_back(name);
        for (const char* colour : {"Ambient", "SunLight", "FogColor", "SkyDome"}) {
            const Value element = Child(setting, colour);
            ASSERT_NE(element.type, Value::kTypeNil) << name << " " << colour;
            for (const char* channel : {"Red", "Green", "Blue"}) {
                // Each channel is a whole number from 0 to 255, both ends allowed.
                const int value = std::stoi(Attribute(element, channel));
                EXPECT_GE(value, 0) << name << " " << colour;
                EXPECT_LE(value, 255) << name << " " << colour;
            }
        }
        EXPECT_NE(Attribute(Child(setting, "SkyDome"), "Intensity"), "<none>") << name;
    }
    EXPECT_EQ(plain.size(), 2u);
    ASSERT_EQ(derived.size(), 1u);
    // The source must be in plain, not just in names, so a setting derived from another derived
    // one is refused.
    EXPECT_NE(std::find(plain.begin(), plain.end(), derived[0].first), plain.end()) << derived[0].first;
    EXPECT_EQ(derived[0].second, "50");
    const auto known = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const Value effects = Child(root, "Effets");
    // Gathers the effects' names in the first pass, for the powers to be looked up below; extra
    // effects are allowed.
    std::vector<std::string> linear;
    for (const Value& effect : Children(effects, "Linear")) {
        linear.push_back(Attribute(effect, "Name"));
        EXPECT_TRUE(known(Attribute(effect, "To"))) << linear.back();
        EXPECT_GT(std::stof(Attribute(effect, "Duration")), 0.0f) << linear.back();
    }
    for (const char* power : {"LightningBolt", "Tsunami", "MeteorInOut", "Tempest", "RollingStone"}) {
        EXPECT_NE(std::find(linear.begin(), linear.end(), power), linear.end()) << power;
    }
    const std::vector<Value> teeth = Children(effects, "SawTooth");
    ASSERT_EQ(teeth.size(), 1u);
    EXPECT_TRUE(known(Attribute(teeth[0], "From")));
    EXPECT_TRUE(known(Attribute(teeth[0], "To")));
    // Accepts 1 to 256.
    const int number = std::stoi(Attribute(teeth[0], "Number"));
    EXPECT_GT(number, 0);
    EXPECT_LE(number, 256);
    const float factorMin = std::stof(Attribute(teeth[0], "FactorMin"));
    // The lower bound is included and the upper one is not: 0 passes, 1 does not.
    EXPECT_GE(factorMin, 0.0f);
    EXPECT_LT(factorMin, 1.0f);
    for (const char* speed : {"SpeedIn", "SpeedOut", "Duration"}) {
        EXPECT_GT(std::stof(Attribute(teeth[0], speed)), 0.0f) << speed;
    }
    // A linear effect brings the saw-tooth's start.
    bool linked = false;
    // At least one linear effect must end at the setting the saw-tooth starts from, so that the
    // oscillation has a way into its first setting.
    for (const Value& effect : Children(effects, "Linear")) {
        linked = linked || Attribute(effect, "To") == Attribute(teeth[0], "From");
    }
    EXPECT_TRUE(linked);
}

// The splash templates, instantiated as the main model does.
class SampleSplashHUDs : public ::testing::Test {
protected:
    // Loads the templates from real files: the HUD template type is registered with the resource
    // factory, the kernel's root folder is moved to a temporary directory, and the pack's files
    // are written below it. The old root is stored before it is replaced, since TearDown needs it.
    void SetUp() override {
        ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        const sample_pack::PackFiles files = sample_pack::SplashHUDFiles(&error);
        ASSERT_EQ(files.size(), 2u) << error;
        EXPECT_EQ(files[0].first, "Resources/HUD/HUDSplashScreenTablet.hud");
        EXPECT_EQ(files[1].first, "Resources/HUD/HUDPeltoScreen.hud");
        for (const auto& [path, bytes] : files) {
            // The pack paths contain folders, which have to exist before the file is written.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        // The tree is emptied while the template type is still registered. The registration and
        // the kernel's root folder outlive the fixture, so both are put back for the tests that
        // follow.
        mTree.Reset();
        ResourceFactory::RegisterClass(HUDTemplate::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }
    // Loads the template by its resource name and builds its elements in mTree, their tags
    // starting with the prefix and a dot. Returns false when the resource is missing, is of
    // another type or cannot be instantiated.
    bool Instantiate(const char* name, const char* prefix) {
        Resource* loaded = mResources.GetResource(HUDTemplate::kType, String(name));
        auto* hud = dynamic_cast<HUDTemplate*>(loaded);
        const bool done = hud != nullptr && mTree.InstantiateTemplate(hud, prefix);
        // Released on every path where something was loaded, including a wrong type, and only
        // after the tree has used the template.
        if (loaded != nullptr) {
            loaded->Release();
        }
        return done;
    }

    // The directory is declared first and therefore destroyed last among these members, after the
    // tree and the resource factory.
    TempDir mDir;
    ResourceFactory mResources;
    HUDTree mTree;

private:
    String mPreviousRoot;
};

TEST_F(SampleSplashHUDs, TheTabletSplashIsATransparentContainerWithACornerLogo) {
    // The template goes under the prefix "HUDPeltoScreen" and not under its own name, so the tags
    // looked up below start with that prefix.
    ASSERT_TRUE(Instantiate("HUDSplashScreenTablet", "HUDPeltoScreen"));
    HUDElement* container = mTree.GetComponentByTag("HUDPeltoScreen.Container");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetType(), HUDElement::kTypeContainer);
    // No parent means the container is at the top of the tree.
    EXPECT_EQ(container->GetParent(), nullptr);
    // The scene shows through: no alpha in its background or border.
    EXPECT_EQ(container->backgroundColor & 0xFFu, 0u);
    // The mask keeps the low byte, which holds the alpha: 0xFFFFFF00 passes whatever its other
    // three bytes are.
    EXPECT_EQ(container->borderColor & 0xFFu, 0u);
    HUDElement* logo = mTree.GetComponentByTag("HUDPeltoScreen.Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetParent(), container);
    HUDElement* text = mTree.GetComponentByTag("HUDPeltoScreen.LogoText");
    ASSERT_NE(text, nullptr);
    // The text hangs under the logo and not directly under the container.
    EXPECT_EQ(text->GetParent(), logo);
    EXPECT_EQ(text->GetType(), HUDElement::kTypeLabel);
}

TEST_F(SampleSplashHUDs, TheStudioScreenHasTheLogoTheSplashShows) {
    // Here the template's name and the prefix are the same, so this screen's tags share their
    // prefix with those of the tablet splash.
    ASSERT_TRUE(Instantiate("HUDPeltoScreen", "HUDPeltoScreen"));
    HUDElement* logo = mTree.GetComponentByTag("HUDPeltoScreen.PeltoScreen_Container_LogoPelto");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetType(), HUDElement::kTypeContainer);
    // Checked before the comparison below, where a logo without a parent and a container tag that
    // is not found would both be null and compare equal.
    ASSERT_NE(logo->GetParent(), nullptr);
    EXPECT_EQ(logo->GetParent(), mTree.GetComponentByTag("HUDPeltoScreen.PeltoScreen_Container"));
}

}  // namespace
