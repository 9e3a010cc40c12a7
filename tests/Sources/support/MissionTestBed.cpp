/*
 * Builds a small world for mission tests: a scene, a tagged door and a scene key for each user,
 * plus one gate for user 0. Documents and SetProbe work through script natives rather than engine
 * objects, so they need an open script scope. The scenes found by the constructor are kept in
 * mScenes so that the destructor can untag them.
 */
#include "Sources/support/MissionTestBed.h"

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

MissionTestBed::MissionTestBed(u32 users) {
    // mDoors has four slots, which sets the upper limit.
    EXPECT_LE(users, 4u);
    for (u32 p = 0; p < users; ++p) {
        // User 0 is the one the bed already has; the others are added. For p = 1 the door gets id
        // 11 in scene 2, and the scene is looked up as "HostScene2".
        GamePlayer* user = p == 0 ? User() : Host().AddUser(p);
        const u32 sceneNumber = p + 1;
        mDoors[p] = Host().AddObject(10 + p, sceneNumber);
        EXPECT_NE(Host().Attach(mDoors[p], ai_probe::kName), nullptr);
        if (p == 0) {
            mGate = Host().AddObject(30, sceneNumber);
            EXPECT_NE(Host().Attach(mGate, ai_probe::kName), nullptr);
        }
        const std::string name = "HostScene" + std::to_string(sceneNumber);
        Scene* scene = Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        EXPECT_NE(scene, nullptr) << name;
        // A missing scene fails the test but not the loop: this user gets no tag or scene key, and
        // mScenes never holds a null.
        if (scene == nullptr) {
            continue;
        }
        mScenes.push_back(scene);
        EXPECT_TRUE(scene->SetObjectTag(String("door"), 10 + p));
        if (p == 0) {
            EXPECT_TRUE(scene->SetObjectTag(String("gate"), 30));
        }
        user->SetSceneKey(scene->GetID());
    }
}

MissionTestBed::~MissionTestBed() {
    // The tags hold references the host's objects must not outlive.
    for (Scene* scene : mScenes) {
        scene->RemoveTag(String("door"));
        scene->RemoveTag(String("gate"));
    }
}

Value MissionTestBed::Variable(const char* name) {
    const Value user = Host().Call(Slot::application_getUserAt, {ScriptTestHost::N(0)}).results[0];
    return Host()
        .Call(Slot::user_getAIVariable, {user, Host().S(event_stand_in::kMissionManager), Host().S(name)})
        .results[0];
}

std::pair<Value, Value> MissionTestBed::Documents(const std::string& mission, const std::string& events) {
    const auto load = [this](const char* variable, const std::string& text) {
        // The counter gives every text a resource name of its own: the first Documents call uses
        // MissionDoc1 and MissionDoc2, the next MissionDoc3 and MissionDoc4.
        const std::string resource = "MissionDoc" + std::to_string(++mResources);
        Host().AddXMLResource(resource, text);
        // The native fills the document behind this handle, so the same handle is returned
        // afterwards.
        const Value document = Variable(variable);
        Host().Call(Slot::xml_createFromResource, {document, Host().S(resource)});
        return document;
    };
    const Value missionDocument = load("xMissionXML", mission);
    const Value eventsDocument = load("xEventsXML", events);
    return {missionDocument, eventsDocument};
}

void MissionTestBed::SetProbe(Object* object, const char* variable, const Value& value) {
    Host().Call(Slot::object_setAIVariable,
                {Host().H(AIModelManager::kHandleObject, object), Host().S(ai_probe::kName), Host().S(variable), value});
}
