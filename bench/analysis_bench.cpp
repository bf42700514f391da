// The analysis over the full real Bonoloto history (9,361 draws). The
// generator's pool preview runs it on every keystroke, so both the default
// window and the whole history must stay far under a millisecond. The whole
// history of made-up histories of 10k, 100k and 1M draws shows how it grows.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>

#include "core/analysis/analysis.h"
#include "core/analysis/combo_features.h"
#include "core/store/history.h"
#include "synthetic_history.h"

namespace {

const std::vector<qv::DrawRecord> &history() {
    static const auto draws = qv::load_draws(std::filesystem::path(QV_BENCH_FIXTURES) / "bonoloto_history.txt");
    return draws;
}

void BM_calculate_analysis(benchmark::State &state) {
    const auto &draws = history();
    for (auto _ : state) {
        auto r = qv::calculate_analysis(draws, "Bonoloto", state.range(0));
        benchmark::DoNotOptimize(r);
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_calculate_analysis)->Arg(5)->Arg(9361)->Unit(benchmark::kMicrosecond);

// As the analysis and generator screens run it: over the loaded history,
// which the result shares instead of copying the window.
void BM_whole_history_analysis(benchmark::State &state) {
    const auto draws =
        std::make_shared<const qv::LoadedHistory>(qv::bench::synthetic_draws(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        auto r = qv::calculate_shared_analysis(draws, "Bonoloto", state.range(0));
        benchmark::DoNotOptimize(r);
    }
    state.counters["draws"] = static_cast<double>(draws->draws.size());
}
BENCHMARK(BM_whole_history_analysis)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor: one pass counting every number of every draw of the same loaded
// history into a fixed array, the part of the analysis that grows with the
// window.
void BM_whole_history_count_only(benchmark::State &state) {
    const qv::LoadedHistory loaded(qv::bench::synthetic_draws(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        std::array<int, qv::MAX_NUMBER + 1> freq{};
        for (const auto &d : loaded.draws)
            for (int n : d.numbers()) ++freq[static_cast<size_t>(n)];
        benchmark::DoNotOptimize(freq);
    }
}
BENCHMARK(BM_whole_history_count_only)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The weighted generator scores many candidates per generation.
void BM_combo_strategy_score(benchmark::State &state) {
    const auto r = qv::calculate_analysis(history(), "Bonoloto", 5);
    const std::vector<int> combo = {5, 12, 23, 31, 38, 44};
    for (auto _ : state) {
        double s = qv::combo_strategy_score(combo, &r.score_map);
        bool b = qv::combo_is_balanced(combo);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_combo_strategy_score);

}  // namespace
