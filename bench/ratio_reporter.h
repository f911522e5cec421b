// A console reporter that prints, after the runs, the ratio of one benchmark's time to a
// baseline's measured in the same run, against its budget.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string measured, std::string baseline, std::string label, double budget)
        : measured_(std::move(measured)), baseline_(std::move(baseline)), label_(std::move(label)), budget_(budget) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto baseline = times_.find(baseline_);
        const auto measured = times_.find(measured_);
        if (baseline == times_.end() || measured == times_.end() || baseline->second <= 0) return;
        const double ratio = measured->second / baseline->second;
        std::printf("%s: %.2f (budget %.2f) %s\n", label_.c_str(), ratio, budget_, ratio <= budget_ ? "ok" : "OVER BUDGET");
    }

private:
    std::string measured_, baseline_, label_;
    double budget_;
    std::map<std::string, double> times_;
};
