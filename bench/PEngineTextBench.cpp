// The framework's text stream against std::ostringstream: the same 1,000
// mixed appends (texts, ints, floats), then the text taken out.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Common/pEngine/Core/TextStream.h"

namespace {

// Times building a text from small pieces, with the stream created and destroyed inside each
// iteration so that its allocations count. Both loops feed the same values, and four appends a
// round make 250 rounds.
constexpr int kAppends = 1000;

void Ours_TextStreamAppend(benchmark::State& state) {
    for (auto _ : state) {
        pEngine::TextStream stream;
        for (int i = 0; i < kAppends / 4; ++i) {
            stream.AppendCString("value ").AppendInt(i * 37 - 500).AppendFloat(static_cast<float>(i) * 0.25f);
            stream.AppendChar(';');
        }
        std::string text = stream.ToString();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(Ours_TextStreamAppend);

void Peer_TextStreamAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream stream;
        for (int i = 0; i < kAppends / 4; ++i) {
            // The ints run from -500 to 8713 and the floats from 0 to 62.25; round 1 appends -463
            // and 0.25.
            stream << "value " << (i * 37 - 500) << (static_cast<float>(i) * 0.25f);
            stream << ';';
        }
        std::string text = stream.str();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(Peer_TextStreamAppend);

}  // namespace
