// A console reporter that also keeps each benchmark's mean real time (its single run, or the
// mean of its repetitions), by "function" or "function/args", for the ratios printed after the
// runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MeanReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type != Run::RT_Iteration && !mean) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Average& average = times_[name];
            average.sum += run.GetAdjustedRealTime();
            ++average.count;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The mean time of the named benchmark, or 0 when it did not run.
    double Mean(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() || found->second.count == 0 ? 0.0 : found->second.sum / found->second.count;
    }

private:
    struct Average {
        double sum = 0;
        int count = 0;
    };
    std::map<std::string, Average> times_;
};
