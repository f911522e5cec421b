// Photo picking and the country lookup. Budgets: 24 random positions out of 1 000 000 within
// 1/100 of shuffling all of them (the draw never touches the candidates it does not pick), and
// 10 000 lookups of land positions within 1/5 of the same lookups that test every country's
// rings in order without the box pass.
#include "bench/ratio_reporter.h"
#include "WidgetDataPhotos/picking/photo_countries.h"
#include "WidgetDataPhotos/picking/photo_picking.h"

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

namespace {

constexpr qint64 candidates = 1'000'000;
constexpr quint64 seed = 0x632dc3e8cac224e8ULL;

void BM_RandomIndices24(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PhotoPicking::randomIndices(24, candidates, seed));
}
BENCHMARK(BM_RandomIndices24);

void BM_FullShuffle(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PhotoPicking::randomIndices(candidates, candidates, seed));
}
BENCHMARK(BM_FullShuffle);

// The first country whose rings hold the position, every country tested.
const PhotoCountries::Country* ringsOnly(const PhotoCountries& table, double latitude, double longitude) {
    for (const PhotoCountries::Country& country : table.countries)
        if (country.contains(longitude * 100, latitude * 100)) return &country;
    return nullptr;
}

// 10 000 positions drawn evenly over the map that lie in some country.
const std::vector<std::pair<double, double>>& landPositions() {
    static const std::vector<std::pair<double, double>> positions = [] {
        const PhotoCountries& table = PhotoCountries::shared();
        std::mt19937_64 random(20260330);
        std::uniform_real_distribution<double> latitude(-90, 90), longitude(-180, 180);
        std::vector<std::pair<double, double>> found;
        while (found.size() < 10'000 && !table.countries.isEmpty()) {
            const std::pair<double, double> position{latitude(random), longitude(random)};
            if (ringsOnly(table, position.first, position.second)) found.push_back(position);
        }
        return found;
    }();
    return positions;
}

void BM_Lookups(benchmark::State& state) {
    const PhotoCountries& table = PhotoCountries::shared();
    const auto& positions = landPositions();
    for (auto _ : state)
        for (const auto& [latitude, longitude] : positions) benchmark::DoNotOptimize(table.code(latitude, longitude));
}
BENCHMARK(BM_Lookups)->Unit(benchmark::kMillisecond);

void BM_RingsWithoutBoxes(benchmark::State& state) {
    const PhotoCountries& table = PhotoCountries::shared();
    const auto& positions = landPositions();
    for (auto _ : state)
        for (const auto& [latitude, longitude] : positions) benchmark::DoNotOptimize(ringsOnly(table, latitude, longitude));
}
BENCHMARK(BM_RingsWithoutBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_RandomIndices24", "BM_FullShuffle", "24 of 1 000 000 / full shuffle", 0.01);
    reporter.addRatio("BM_Lookups", "BM_RingsWithoutBoxes", "lookups / rings without boxes", 0.2);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
