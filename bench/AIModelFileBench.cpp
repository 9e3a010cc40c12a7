// Loading and saving a generated version 10 AI model (118 variables, 110
// handlers, 16 states) in memory, against a copy of the same bytes plus
// std::map insertion of the same names.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

// The caller owns the reference from Create() and must Release() it. Nothing here is random, so
// every call builds the same content and the benchmarks work on equal data.
AIModel* MakeGeneratedModel() {
    AIModel* model = static_cast<AIModel*>(AIModel::Create());
    model->SetName(String("Bench/GeneratedAI"));
    char name[64];
    for (u32 i = 0; i < 118; ++i) {
        // The remainder picks both the first letter and the kind of value: 0 gives "nVariable0"
        // with the number 0, 1 gives "sVariable1" with a text, and 2 gives "bVariable2" with a
        // true boolean.
        std::snprintf(name, sizeof(name), "%cVariable%u", "nsb"[i % 3], i);
        model->AddVariable(String(name));
        const u32 index = static_cast<u32>(model->FindVariable(String(name)));
        if (i % 3 == 0) {
            model->SetVariableNumberAt(index, static_cast<float>(i));
        } else if (i % 3 == 1) {
            model->SetVariableStringAt(index, String("default text"));
        } else {
            model->SetVariableBooleanAt(index, 1);
        }
    }
    for (u32 i = 0; i < 110; ++i) {
        // 37 and 1000 share no factor, so the numbers are distinct for all 110 handlers but do not
        // rise steadily: 27 gives "onDebugCommand999" and 28 gives "onCommand36", from 1036 %
        // 1000.
        std::snprintf(name, sizeof(name), "on%sCommand%u", (i % 3) == 0 ? "Debug" : "", i * 37 % 1000);
        model->AddHandler(String(name));
    }
    for (u32 i = 0; i < 16; ++i) {
        std::snprintf(name, sizeof(name), "State%u", i);
        model->AddState(String(name));
    }
    return model;
}

// The names are copied into std::string, so the list stays valid after the peers release the
// model.
std::vector<std::string> MemberNames(const AIModel* model) {
    std::vector<std::string> names;
    for (u32 i = 0; i < model->GetVariables().GetCount(); ++i) {
        names.emplace_back(model->GetVariables().GetKeyAt(i).GetText());
    }
    for (u32 i = 0; i < model->GetHandlers().GetCount(); ++i) {
        names.emplace_back(model->GetHandlers().GetKeyAt(i).GetText());
    }
    for (u32 i = 0; i < model->GetStates().GetCount(); ++i) {
        names.emplace_back(model->GetStates().GetKeyAt(i).GetText());
    }
    return names;
}

std::string SavedBytes(const AIModel* model) {
    File file;
    OpenMemoryFile(file, std::string());
    model->SaveTo(file);
    return MemoryFileBytes(file);
}

// The target buffer is allocated once, before timing, while the map is built and destroyed in each
// iteration. For the generated model it takes 118 + 110 + 16 = 244 names, all different, so
// emplace drops none.
void CopyAndIndex(benchmark::State& state, const std::string& bytes, const std::vector<std::string>& names) {
    std::vector<char> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        std::map<std::string, int> table;
        for (u32 i = 0; i < names.size(); ++i) {
            table.emplace(names[i], static_cast<int>(i));
        }
        benchmark::DoNotOptimize(table);
    }
}

}  // namespace

static void Ours_LoadModel(benchmark::State& state) {
    AIModel* source = MakeGeneratedModel();
    const std::string bytes = SavedBytes(source);
    source->Release();
    for (auto _ : state) {
        File file;
        // Each iteration needs a file at its start and a model without members, so creating and
        // releasing both is part of the measured time.
        OpenMemoryFile(file, bytes);
        AIModel* model = static_cast<AIModel*>(AIModel::Create());
        model->SetName(String("Bench/GeneratedAI"));
        benchmark::DoNotOptimize(model->LoadFrom(file, 10));
        model->Release();
    }
}
BENCHMARK(Ours_LoadModel);

static void Peer_LoadModel(benchmark::State& state) {
    AIModel* source = MakeGeneratedModel();
    const std::string bytes = SavedBytes(source);
    const std::vector<std::string> names = MemberNames(source);
    source->Release();
    CopyAndIndex(state, bytes, names);
}
BENCHMARK(Peer_LoadModel);

static void Ours_SaveModel(benchmark::State& state) {
    AIModel* model = MakeGeneratedModel();
    for (auto _ : state) {
        File file;
        // A new, empty file each time, so that a save is not appended to the one before.
        OpenMemoryFile(file, std::string());
        model->SaveTo(file);
        benchmark::DoNotOptimize(file.GetBuffer().GetSize());
    }
    model->Release();
}
BENCHMARK(Ours_SaveModel);

static void Peer_SaveModel(benchmark::State& state) {
    AIModel* source = MakeGeneratedModel();
    const std::string bytes = SavedBytes(source);
    const std::vector<std::string> names = MemberNames(source);
    source->Release();
    // The peer for saving does the same work as the one for loading: one copy of the bytes and one
    // index of the names.
    CopyAndIndex(state, bytes, names);
}
BENCHMARK(Peer_SaveModel);
