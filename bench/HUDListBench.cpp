// A HUD list of 2,000 rows, each holding a tagged label in its cell,
// destroyed with its tree entries: every cell component leaves its cell,
// the list's children and the tree's tag table. The peer does the same
// bookkeeping with a std::vector of rows and an unordered_map of tags.
// The big list, ten times as long, shows the teardown stays linear: the
// time per row holds, and "reads/row" counts the cells the list read
// looking for each component's cells.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/BenchSize.h"

namespace {

u32 RowCount(const benchmark::State& state) {
    return static_cast<u32>(BenchSize(static_cast<std::size_t>(state.range(0)), 50));
}

std::string CellTag(u32 row) {
    return "menu.list.cell" + std::to_string(row);
}

}  // namespace

static void Ours_DestroyListCells(benchmark::State& state) {
    const u32 rows = RowCount(state);
    u64 read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HUDTree tree;
        HUDElement* list = tree.CreateComponent(HUDElement::kTypeList, "menu.list");
        // Equal z-orders: children stay in the order added, so the list
        // is built without sorting it again at every cell.
        tree.SetSortingSuspended(true);
        for (u32 r = 0; r < rows; ++r) {
            list->AddListRow(String(""), nullptr);
            list->SetListCellChild(r, 0, tree.CreateComponent(HUDElement::kTypeLabel, CellTag(r).c_str()));
        }
        tree.SetSortingSuspended(false);
        const u64 before = tree.listCellsSearched;
        state.ResumeTiming();
        tree.DestroyComponent(list);
        state.PauseTiming();
        read += tree.listCellsSearched - before;
        if (tree.GetComponentByTag(CellTag(0).c_str()) != nullptr || tree.GetComponentCount() != 0) {
            state.SkipWithError("a cell outlived its list");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
    state.counters["reads/row"] =
        state.iterations() != 0 ? static_cast<double>(read) / static_cast<double>(state.iterations() * rows) : 0.0;
}
BENCHMARK(Ours_DestroyListCells)->Arg(2000)->Arg(20000);

static void Peer_DestroyListCells(benchmark::State& state) {
    const u32 rows = RowCount(state);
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
BENCHMARK(Peer_DestroyListCells)->Arg(2000)->Arg(20000);
