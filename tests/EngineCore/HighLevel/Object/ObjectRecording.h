#pragma once

// Recording attribute kinds and controllers: every call they receive is
// appended to one event list as "<owner id>:<what>".

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"

struct ObjectRecording {
    struct BoxAnswer {
        bool answer = false;
        Box box = {};
    };
    static std::vector<std::string> events;
    // What GetBoundingBox gives, per kind bit; absent kinds answer false.
    static std::map<u32, BoxAnswer> boxes;

    static void Record(const Object* owner, const std::string& what) {
        events.push_back(std::to_string(owner != nullptr ? owner->GetID() : 0) + ":" + what);
    }
    // Installs recording makers for every attribute kind but the group's
    // and for the four controllers; the destructor restores the plain ones.
    ObjectRecording();
    ~ObjectRecording();

private:
    Object::AttributeMaker mPrevious[Object::kAttributeKindCount] = {};
};
