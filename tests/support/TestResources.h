#pragma once

// Resource classes and a fixture for factory tests: a savable class whose
// file holds a u32 after the header, and a class that cannot be saved.
// The fixture points the kernel's root at a temp folder.

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "support/TempDir.h"

namespace test_resources {

// Resource file header bytes for a tag and a version.
std::string HeaderBytes(const char* tag, u8 version);

class TestResource : public Resource {
public:
    static constexpr i32 kType = 1;
    static constexpr u8 kVersion = 1;

    TestResource();
    ~TestResource() override;
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;
    bool FinishPendingLoad() override { return !decoding; }
    bool CanRelease() const override { return releasable; }

    u32 payload = 0;
    u8 version = 0;
    bool decoding = false;
    bool releasable = true;
    std::string folderDuringLoad;

    static int loads;
    static int alive;
};

class LockedResource : public Resource {
public:
    static constexpr i32 kType = 3;
    LockedResource() : Resource(kType) {}
    static Resource* Create();
    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};

// Classes a product kernel registered in an earlier test of this process
// stay registered. A fixture that holds one of these first starts from the
// empty class table a fresh process has, before anything registers its own.
struct FreshClassTable {
    FreshClassTable();
};

class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file below root + "Resources/", creating its folders.
    void WriteResource(const std::string& relative, const std::string& bytes);
    // Writes a file below the root, creating its folders.
    void WriteFile(const std::string& relative, const std::string& bytes);

    FreshClassTable mFreshClasses;
    TempDir mDir;
    ResourceFactory mFactory;
};

}  // namespace test_resources
