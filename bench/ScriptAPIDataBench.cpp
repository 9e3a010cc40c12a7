// string.format("%s=%d") through the published script API table against
// std::snprintf of the same format into a stack buffer; a walk over the
// 10,000 children of an element with xml.getElementFirstChild and
// xml.getElementNextSibling against the same walk in pugixml.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "support/ScriptTestHost.h"

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

void Ours_FormatKeyValue(benchmark::State& state) {
    ScriptAPITable table;
    ScriptAPIRegistry::RegisterEngineFunctions(table);
    // The table is local to this function, so the earlier published one is kept here and restored
    // after the loop, before this table is destroyed.
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    ScriptAPITable::Publish(&table);
    AIVariable::ResetStringPool(65536);
    // Script numbers are floats, so %d is handed 125.0f and the conversion to an integer falls to
    // the called function; the peer does it with a cast.
    const AIVariable arguments[3] = {AIVariable::MakeString("%s=%d"), AIVariable::MakeString("health"),
                                     AIVariable::MakeNumber(125.0f)};
    AIVariable results[1];
    for (auto _ : state) {
        // Runs inside the timed loop, so the reset of the string pool is counted with each format
        // call.
        AIVariable::ResetStringPool(65536);
        benchmark::DoNotOptimize(
            ScriptAPITable::GetPublished()->GetFunction(Slot::string_format)(3, arguments, results));
        benchmark::DoNotOptimize(results[0]);
    }
    ScriptAPITable::Publish(previous);
}
BENCHMARK(Ours_FormatKeyValue);

void Peer_FormatKeyValue(benchmark::State& state) {
    const char* format = "%s=%d";
    const char* key = "health";
    float value = 125.0f;
    benchmark::DoNotOptimize(format);
    for (auto _ : state) {
        // Makes the compiler treat the value as unknown in each iteration, so the cast and the
        // formatting cannot be reduced to a constant.
        benchmark::DoNotOptimize(value);
        char buffer[64];
        // A float passed through varargs arrives as a double, which %d cannot read, hence the
        // cast. The text is "health=125", 10 characters and a terminator, well inside the 64
        // bytes.
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), format, key, static_cast<int>(value)));
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(Peer_FormatKeyValue);

constexpr int kWalkedElements = 10000;

// Builds <r><e i="0"/><e i="1"/> and so on up to i="9999", then </r>. Nothing stands between the
// tags, so the children of the root are elements alone and the peer, which counts every node,
// reaches the same number.
std::string ManyElements() {
    std::string text = "<r>";
    for (int i = 0; i < kWalkedElements; ++i) {
        text += "<e i=\"" + std::to_string(i) + "\"/>";
    }
    return text + "</r>";
}

void Ours_WalkElements(benchmark::State& state) {
    ScriptTestHost host;
    XMLObject document;
    if (!document.Parse(ManyElements().c_str())) {
        state.SkipWithError("parse failed");
        return;
    }
    // Nothing is published by this benchmark itself; it relies on a table being in place once the
    // host exists and skips if there is none.
    const ScriptAPITable* table = ScriptAPITable::GetPublished();
    if (table == nullptr) {
        state.SkipWithError("no script API table");
        return;
    }
    // Both functions are looked up once before the loop, so the walk times the calls and their
    // handles, not the slot lookup.
    const ScriptAPIFunction first = table->GetFunction(Slot::xml_getElementFirstChild);
    const ScriptAPIFunction next = table->GetFunction(Slot::xml_getElementNextSibling);
    AIModelManager* manager = host.GetManager();
    for (auto _ : state) {
        // The root needs a new handle in each iteration, because the clearing at the end of the
        // previous one has dropped the old handle.
        const AIVariable root = AIVariable::MakeHandle(static_cast<u32>(
            manager->CreateHandle(AIModelManager::kHandleXMLElement, document.GetDocumentElement(), false)));
        AIVariable at[1];
        int count = 0;
        first(1, &root, at);
        // A result of any other type means there is no further element, which ends the walk; a
        // root without children would leave the count at 0.
        while (at[0].type == AIVariable::kTypeHandle) {
            ++count;
            // Copied out because the call writes its result to at; passing at as the argument too
            // would have input and output share one variable.
            const AIVariable element = at[0];
            next(1, &element, at);
        }
        benchmark::DoNotOptimize(count);
        // The end of the outermost call empties the handle table.
        manager->ClearCurrentInstance();
    }
    state.SetItemsProcessed(state.iterations() * kWalkedElements);
}
BENCHMARK(Ours_WalkElements);

void Peer_WalkElements(benchmark::State& state) {
    pugi::xml_document document;
    const std::string text = ManyElements();
    if (!document.load_string(text.c_str())) {
        state.SkipWithError("parse failed");
        return;
    }
    const pugi::xml_node root = document.document_element();
    for (auto _ : state) {
        int count = 0;
        // A null pugixml node converts to false, so the loop ends after the last sibling.
        for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kWalkedElements);
}
BENCHMARK(Peer_WalkElements);

}  // namespace
