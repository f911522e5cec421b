// A console reporter that prints, after the runs, the ratio of a benchmark's time to a
// baseline's measured in the same run, against its budget (one ratio, or more with addRatio).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Keeps the console output and also records each successful run's adjusted real time under its
// benchmark name. ReportRuns fills the map as results arrive, and Finalize divides the wanted
// pairs once the runs are over, so ratios must be added before then.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string measured, std::string baseline, std::string label, double budget) {
        addRatio(std::move(measured), std::move(baseline), std::move(label), budget);
    }

    void addRatio(std::string measured, std::string baseline, std::string label, double budget) {
        ratios_.push_back(Ratio{std::move(measured), std::move(baseline), std::move(label), budget});
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run with the same name replaces the earlier time; aggregates such as a median
        // have names of their own.
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& wanted : ratios_) {
            const auto baseline = times_.find(wanted.baseline);
            const auto measured = times_.find(wanted.measured);
            // A pair is skipped without a message if either run was filtered out or failed.
            if (baseline == times_.end() || measured == times_.end() || baseline->second <= 0)
                continue;
            // Times are in each benchmark's own unit, so both must be registered with the same
            // one.
            const double ratio = measured->second / baseline->second;
            std::printf("%s: %.2f (budget %.2f) %s\n", wanted.label.c_str(), ratio, wanted.budget,
                        ratio <= wanted.budget ? "ok" : "OVER BUDGET");
        }
    }

private:
    struct Ratio {
        std::string measured, baseline, label;
        double budget;
    };
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
};
