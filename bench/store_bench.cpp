// Reading and writing the full real Bonoloto history (9,361 draws).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "store/data_dir.h"
#include "store/history.h"

namespace {

const std::filesystem::path kHistory = std::filesystem::path(QV_BENCH_FIXTURES) / "bonoloto_history.txt";

void BM_load_draws(benchmark::State &state) {
    size_t n = 0;
    for (auto _ : state) {
        auto draws = qv::load_draws(kHistory);
        n = draws.size();
        benchmark::DoNotOptimize(draws);
    }
    state.counters["draws"] = static_cast<double>(n);
}
BENCHMARK(BM_load_draws)->Unit(benchmark::kMillisecond);

void BM_save_draws(benchmark::State &state) {
    char tmpl[] = "/tmp/quirvell_bench_XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    qv::set_base_dir(dir);
    qv::ensure_data_files();
    const auto draws = qv::load_draws(kHistory);
    for (auto _ : state) qv::save_draws(qv::BONOLOTO_FILE(), draws);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_save_draws)->Unit(benchmark::kMillisecond);

}  // namespace
