// String::FindPattern "%d+" against std::regex_search "[0-9]+": every match
// over 64 KiB of words and numbers.

#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

const std::string& Subject() {
    static const std::string text = [] {
        std::string s;
        u32 seed = 12345;
        while (s.size() < 64 * 1024) {
            seed = seed * 1103515245u + 12345u;
            // The draw uses the seed's upper bits because the low bits of such a generator repeat
            // after a few steps. About one token in four becomes a number.
            if ((seed >> 16) % 4 == 0) {
                s += std::to_string(seed % 100000);
            } else {
                s += "word";
            }
            s += ' ';
        }
        // The last token can overshoot the limit, so the text is cut to exactly 65,536 characters.
        s.resize(64 * 1024);
        return s;
    }();
    return text;
}

}  // namespace

static void Ours_FindDigits(benchmark::State& state) {
    const String text(Subject().c_str());
    for (auto _ : state) {
        u32 from = 0;
        u32 start = 0;
        u32 end = 0;
        int matches = 0;
        while (text.FindPattern("%d+", &start, &end, from, -1)) {
            ++matches;
            // Resuming at the end of the last match is what ends the loop: with `from` left at 0
            // the same digits would be found again forever.
            from = end;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Subject().size()));
}
BENCHMARK(Ours_FindDigits);

static void Peer_FindDigits(benchmark::State& state) {
    const std::string& text = Subject();
    const std::regex digits("[0-9]+");
    for (auto _ : state) {
        int matches = 0;
        // A default-constructed iterator marks the end of the matches. The regex is compiled
        // before the timed loop.
        for (std::sregex_iterator it(text.begin(), text.end(), digits), last; it != last; ++it) {
            ++matches;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(Peer_FindDigits);
