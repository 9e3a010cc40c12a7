// A HUD list of 2,000 rows, each holding a tagged label in its cell,
// destroyed with its tree entries: every cell component leaves its cell,
// the list's children and the tree's tag table. The peer does the same
// bookkeeping with a std::vector of rows and an unordered_map of tags.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/BenchSize.h"

namespace {

u32 RowCount() {
    return static_cast<u32>(BenchSize(2000, 50));
}

std::string CellTag(u32 row) {
    return "menu.list.cell" + std::to_string(row);
}

}  // namespace

static void Ours_DestroyListCells(benchmark::State& state) {
    const u32 rows = RowCount();
    for (auto _ : state) {
        state.PauseTiming();
        HUDTree tree;
        HUDElement* list = tree.CreateComponent(HUDElement::kTypeList, "menu.list");
        for (u32 r = 0; r < rows; ++r) {
            list->AddListRow(String(""), nullptr);
            list->SetListCellChild(r, 0, tree.CreateComponent(HUDElement::kTypeLabel, CellTag(r).c_str()));
        }
        state.ResumeTiming();
        tree.DestroyComponent(list);
        state.PauseTiming();
        if (tree.GetComponentByTag(CellTag(0).c_str()) != nullptr) {
            state.SkipWithError("a cell outlived its list");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}
BENCHMARK(Ours_DestroyListCells);

static void Peer_DestroyListCells(benchmark::State& state) {
    const u32 rows = RowCount();
    struct Cell {
        std::string tag;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Cell*> cells;
        std::unordered_map<std::string, Cell*> tags;
        for (u32 r = 0; r < rows; ++r) {
            cells.push_back(new Cell{CellTag(r)});
            tags.emplace(cells.back()->tag, cells.back());
        }
        state.ResumeTiming();
        while (!cells.empty()) {
            Cell* cell = cells.back();
            cells.pop_back();
            tags.erase(cell->tag);
            delete cell;
        }
        benchmark::DoNotOptimize(tags.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}
BENCHMARK(Peer_DestroyListCells);
