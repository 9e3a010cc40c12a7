// Parsing and writing a generated XML document against pugixml and tinyxml2
// (Peer_<X> is pugixml, Peer_<X>Tiny... pairs with Ours_<X>Tiny...).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tinyxml2.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "support/BenchSize.h"

namespace {

// glibc moves its mmap and trim thresholds as blocks come and go, so one
// side's frees could decide whether the other side's next parse faults in
// fresh pages. Fixed thresholds keep both sides on a warm heap.
[[maybe_unused]] const bool sHeapFixed = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return true;
}();

// Units with attributes, text and nested waypoints: about 4 MiB in full.
const std::string& Document() {
    static const std::string text = [] {
        const size_t units = BenchSize(20000, 200);
        std::string out = "<?xml version=\"1.0\"?>\n<level name=\"tower\">\n";
        for (size_t i = 0; i < units; ++i) {
            out += "  <unit id=\"" + std::to_string(i) + "\" kind=\"worker\" speed=\"1.25\" wave=\"" +
                   std::to_string(i % 17) + "\">\n";
            out += "    <name>Worker &amp; builder " + std::to_string(i) + "</name>\n";
            for (int w = 0; w < 4; ++w) {
                out += "    <waypoint x=\"" + std::to_string(i * 3 + w) + ".5\" y=\"0\" z=\"-" + std::to_string(w) +
                       "\"/>\n";
            }
            out += "  </unit>\n";
        }
        out += "</level>\n";
        return out;
    }();
    return text;
}

void Ours_Parse(benchmark::State& state) {
    const std::string& text = Document();
    // One untimed parse first on each side: storage opened on first use is
    // not what is measured.
    {
        XMLDocument warm;
        warm.Parse(text.c_str(), nullptr);
    }
    for (auto _ : state) {
        XMLDocument document;
        const char* end = document.Parse(text.c_str(), nullptr);
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Ours_Parse);

void Peer_Parse(benchmark::State& state) {
    const std::string& text = Document();
    {
        pugi::xml_document warm;
        warm.load_buffer(text.data(), text.size());
    }
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Peer_Parse);

// The same parse, paired with tinyxml2.
void Ours_ParseVsTinyXML2(benchmark::State& state) {
    Ours_Parse(state);
}
BENCHMARK(Ours_ParseVsTinyXML2);

void Peer_ParseVsTinyXML2(benchmark::State& state) {
    const std::string& text = Document();
    {
        tinyxml2::XMLDocument warm;
        warm.Parse(text.data(), text.size());
    }
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        const tinyxml2::XMLError result = document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Peer_ParseVsTinyXML2);

void Ours_Write(benchmark::State& state) {
    XMLDocument document;
    document.Parse(Document().c_str(), nullptr);
    {
        String warm;
        document.ToString(warm);
    }
    for (auto _ : state) {
        String out;
        const bool written = document.ToString(out);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(Ours_Write);

void Peer_Write(benchmark::State& state) {
    pugi::xml_document document;
    document.load_buffer(Document().data(), Document().size());
    for (auto _ : state) {
        std::ostringstream out;
        document.save(out);
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(Peer_Write);

void Ours_WriteVsTinyXML2(benchmark::State& state) {
    Ours_Write(state);
}
BENCHMARK(Ours_WriteVsTinyXML2);

void Peer_WriteVsTinyXML2(benchmark::State& state) {
    tinyxml2::XMLDocument document;
    document.Parse(Document().data(), Document().size());
    for (auto _ : state) {
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        benchmark::DoNotOptimize(printer.CStrSize());
    }
}
BENCHMARK(Peer_WriteVsTinyXML2);

}  // namespace
