// Runs the benchmarks of one program and prints, for each pair named
// "Ours_<X>..." and "Peer_<X>...", the ratio of our time to the peer's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }

    void PrintRatios() const {
        static const std::string kOurs = "Ours_";
        static const std::string kPeer = "Peer_";
        bool header = false;
        for (const auto& [name, ours] : times_) {
            if (name.compare(0, kOurs.size(), kOurs) != 0) {
                continue;
            }
            const std::string rest = name.substr(kOurs.size());
            const auto peer = times_.find(kPeer + rest);
            if (peer == times_.end() || peer->second <= 0.0) {
                continue;
            }
            if (!header) {
                std::printf("\n%-48s %10s\n", "ours / peer (cpu time)", "ratio");
                header = true;
            }
            std::printf("%-48s %10.3f\n", rest.c_str(), ours / peer->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
