#pragma once

// The fixture the camera, projector and render-map attribute tests share:
// objects from a factory of their own, map resource doubles held until the
// end, and one attribute chunk loaded from or saved to a memory file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MapResourceDoubles.h"
#include "support/MemoryFile.h"

template <u32 kKinds>
class MapAttributeFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (Object* object : mMade) {
            object->Release();
        }
        for (Resource* resource : mHeld) {
            resource->Release();
        }
    }
    Object* Make(u32 kinds = kKinds) {
        Object* object = mObjects.CreateObject(kinds, 0);
        mMade.push_back(object);
        return object;
    }
    // A present map resource, released at the end.
    Resource* Map(i32 type, const std::string& name) {
        mMaps.Allow(name);
        Resource* resource = mMaps.Get(type, name);
        EXPECT_NE(resource, nullptr) << name;
        mHeld.push_back(resource);
        return resource;
    }
    // Loads one chunk into the attribute; the file's position after it is
    // stored in mEnd.
    bool LoadChunk(ObjectAttributes* attributes, const std::string& bytes, u32 version) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        const bool ok = attributes->Load(file, version);
        mEnd = file.GetPosition();
        return ok;
    }
    static std::string Saved(ObjectAttributes* attributes) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(attributes->Save(file));
        return MemoryFileBytes(file);
    }

    map_doubles::MapResourceScope mMaps;
    ObjectFactory mObjects;
    std::vector<Object*> mMade;
    std::vector<Resource*> mHeld;
    u32 mEnd = 0;
};
