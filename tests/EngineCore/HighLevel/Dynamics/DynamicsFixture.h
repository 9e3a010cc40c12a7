#pragma once

// A scene with a physics world and objects with dynamics controllers.

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <vector>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"

class DynamicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = SceneDynamicsManager::kDefaultStepTime;

    void SetUp() override;
    void TearDown() override;

    // An object in the scene at position, with a controller; the object
    // keeps the creator's reference until tear-down.
    DYNController* Make(const Vector3& position, Object** object = nullptr);
    // A sphere that takes part in the simulation (enabled, collisions).
    DYNController* Ball(const Vector3& position, float radius, float mass, Object** object = nullptr);
    // A box of mass 3.4028235e38: static.
    DYNController* StaticBox(const Vector3& position, const Vector3& size, Object** object = nullptr);
    static Vector3 BodyPosition(const DYNController* c);
    static Vector3 BodyVelocity(const DYNController* c);
    static Vector3 Position(Object* object) { return object->GetTransform().GetTranslation(); }

    ObjectFactory factory;
    Scene* scene = nullptr;
    SceneDynamicsManager* manager = nullptr;
    std::vector<Object*> made;
    bool opened = false;
};
