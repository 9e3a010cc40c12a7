#pragma once

// Template tests: resources of the kinds a template names (textures,
// fonts, movies, render and pixel maps) that load unless their name holds
// "missing", journal their releases and answer nested dependency walks,
// and a fixture that registers them with a factory of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/HudTemplateWriter.h"
#include "support/MemoryFile.h"

namespace hud_template_test {

// Nested walks add {kNestedType, "nested:" + name}.
constexpr i32 kNestedType = 99;

struct Journal {
    static inline std::vector<std::string> released;
    static inline std::vector<u8> options;
    static inline int alive = 0;
};

template <i32 kType>
class NamedResource : public Resource {
public:
    NamedResource() : Resource(kType) { ++Journal::alive; }
    ~NamedResource() override { --Journal::alive; }
    static Resource* Create() { return MEM_NEW(kMemoryTagResources, NamedResource); }
    void Release() override {
        if (mRefCount == 1) {
            Journal::released.push_back(GetName().GetText());
        }
        DropReference();
    }
    bool Load() override { return std::string(GetName().GetText()).find("missing") == std::string::npos; }
    bool Reload() override { return Load(); }
    bool Save() override { return false; }
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 option) override {
        (void)typeFilter;
        (void)selectedOnly;
        Journal::options.push_back(option);
        return AddResourceReference(list, kNestedType, String(("nested:" + std::string(GetName().GetText())).c_str()));
    }
};

class TemplateFixture : public ::testing::Test {
protected:
    static constexpr i32 kTypes[] = {1, 4, 16, 22, 24};

    void SetUp() override {
        ResourceFactory::RegisterClass(1, &NamedResource<1>::Create);
        ResourceFactory::RegisterClass(4, &NamedResource<4>::Create);
        ResourceFactory::RegisterClass(16, &NamedResource<16>::Create);
        ResourceFactory::RegisterClass(22, &NamedResource<22>::Create);
        ResourceFactory::RegisterClass(24, &NamedResource<24>::Create);
        Journal::released.clear();
        Journal::options.clear();
        Journal::alive = 0;
    }
    void TearDown() override {
        for (i32 type : kTypes) {
            ResourceFactory::RegisterClass(type, nullptr);
        }
        EXPECT_EQ(Journal::alive, 0);
    }

    // A template loaded from the bytes (one reference), or null.
    static HUDTemplate* LoadBytes(const std::string& bytes, bool* loaded = nullptr) {
        HUDTemplate* t = static_cast<HUDTemplate*>(HUDTemplate::Create());
        t->SetName(String("test/template"));
        MemoryOpenScope scope(bytes);
        const bool ok = t->Load();
        if (loaded != nullptr) {
            *loaded = ok;
        }
        return t;
    }
    static HUDTemplate* Load(const HudTemplateFields& fields) { return LoadBytes(HudTemplateWriter::Bytes(fields)); }

    // The template's file as WriteFile makes it, "" when it fails.
    static std::string SavedBytes(HUDTemplate* t) {
        File out;
        if (!OpenMemoryFile(out, "") || !t->WriteFile(out)) {
            return "";
        }
        return MemoryFileBytes(out);
    }

    ResourceFactory mFactory;
};

}  // namespace hud_template_test
