// Runs the benchmarks of one program and prints, for each pair named
// "Ours_<X>..." and "Peer_<X>...", the ratio peer time / our time (above 1:
// ours is faster). With KORVA_BENCH_RATIOS naming a file, the ratios are
// also appended to it, one "program<TAB>benchmark<TAB>ratio" line each, for
// the summary over all programs. A benchmark that reports an error is
// written there as "program<TAB>benchmark<TAB>ERROR<TAB>message" and makes
// the program exit with status 1.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                mErrors[run.benchmark_name()] = run.error_message;
                continue;
            }
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            mTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }

    void PrintRatios(const char* program) const {
        static const std::string kOurs = "Ours_";
        static const std::string kPeer = "Peer_";
        const char* ratiosPath = std::getenv("KORVA_BENCH_RATIOS");
        FILE* ratios = ratiosPath != nullptr && ratiosPath[0] != '\0' ? std::fopen(ratiosPath, "a") : nullptr;
        if (ratiosPath != nullptr && ratiosPath[0] != '\0' && ratios == nullptr) {
            std::fprintf(stderr, "cannot append ratios to %s\n", ratiosPath);
        }
        bool header = false;
        for (const auto& [name, ours] : mTimes) {
            if (name.compare(0, kOurs.size(), kOurs) != 0) {
                continue;
            }
            const std::string rest = name.substr(kOurs.size());
            const auto peer = mTimes.find(kPeer + rest);
            if (peer == mTimes.end() || ours <= 0.0) {
                continue;
            }
            if (!header) {
                std::printf("\n%-48s %10s\n", "peer / ours (cpu time)", "ratio");
                header = true;
            }
            const double ratio = peer->second / ours;
            std::printf("%-48s %10.3f\n", rest.c_str(), ratio);
            if (ratios != nullptr) {
                std::fprintf(ratios, "%s\t%s\t%.3f\n", program, rest.c_str(), ratio);
            }
        }
        for (const auto& [name, message] : mErrors) {
            std::fprintf(stderr, "%s: %s: %s\n", program, name.c_str(), message.c_str());
            if (ratios != nullptr) {
                std::fprintf(ratios, "%s\t%s\tERROR\t%s\n", program, name.c_str(), message.c_str());
            }
        }
        if (ratios != nullptr) {
            std::fclose(ratios);
        }
    }

    bool HasErrors() const { return !mErrors.empty(); }

private:
    std::map<std::string, double> mTimes;
    std::map<std::string, std::string> mErrors;
};

// "bench_XMLBench" from argv[0] gives "XMLBench".
const char* ProgramName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    return std::strncmp(name, "bench_", 6) == 0 ? name + 6 : name;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = ProgramName(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(program);
    benchmark::Shutdown();
    return reporter.HasErrors() ? 1 : 0;
}
