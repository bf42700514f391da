// The two generators at their heaviest, beside a bare loop over the same
// choices with the same balance test.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <vector>

#include "analysis/combo_features.h"
#include "common/random.h"
#include "generation/sorvenc_generator.h"
#include "generation/strategy_generator.h"
#include "store/history.h"

namespace {

const std::filesystem::path kHistory = std::filesystem::path(QV_BENCH_FIXTURES) / "bonoloto_history.txt";

// Every real Bonoloto draw (9,361): the classic sources never return one.
const std::set<std::vector<int>> &avoid_set() {
    static const std::set<std::vector<int>> avoid = [] {
        std::set<std::vector<int>> s;
        for (const auto &d : qv::load_draws(kHistory)) s.insert(d.numbers);
        return s;
    }();
    return avoid;
}

std::vector<int> all_numbers() {
    std::vector<int> v;
    for (int n = 1; n <= 49; ++n) v.push_back(n);
    return v;
}

// 226 of the 13,983,816 combinations pass: too few for the random attempts
// and for the 240 candidates wanted, so the walk goes to the end.
qv::ComboProfile few_pass() {
    qv::ComboProfile p;
    p.min_span = 48;
    p.min_sum = p.max_sum = 151;
    p.min_odd = p.max_odd = 3;
    p.min_low = p.max_low = 3;
    p.max_same_ending = 1;
    p.max_consecutive_pairs = 0;
    return p;
}

// Nothing passes, and the one test that fails (the span) is the last one
// the walk can tell in advance: every otherwise balanced choice is visited.
qv::ComboProfile none_pass() {
    qv::ComboProfile p;
    p.min_span = 49;
    return p;
}

// The reference: all C(49,6) choices in order, each tested for balance.
void BM_bare_balance_loop(benchmark::State &state, const qv::ComboProfile &profile) {
    long passed = 0;
    std::vector<int> c(6);
    for (auto _ : state) {
        passed = 0;
        for (c[0] = 1; c[0] <= 44; ++c[0])
            for (c[1] = c[0] + 1; c[1] <= 45; ++c[1])
                for (c[2] = c[1] + 1; c[2] <= 46; ++c[2])
                    for (c[3] = c[2] + 1; c[3] <= 47; ++c[3])
                        for (c[4] = c[3] + 1; c[4] <= 48; ++c[4])
                            for (c[5] = c[4] + 1; c[5] <= 49; ++c[5])
                                if (qv::combo_is_balanced(c, profile)) ++passed;
        benchmark::DoNotOptimize(passed);
    }
    state.counters["balanced"] = static_cast<double>(passed);
}
BENCHMARK_CAPTURE(BM_bare_balance_loop, few_pass, few_pass())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_bare_balance_loop, none_pass, none_pass())->Unit(benchmark::kMillisecond);

// Source "tots", 20 columns, every real draw avoided.
void BM_strategy_worst_case(benchmark::State &state, const qv::ComboProfile &profile) {
    const auto &avoid = avoid_set();
    const auto pool = all_numbers();
    qv::seed_rng(1);
    size_t columns = 0;
    for (auto _ : state) {
        try {
            columns = qv::generate_strategy_combos(pool, 20, {}, nullptr, profile, 12000, &avoid).size();
        } catch (const std::exception &) {
            columns = 0;
        }
    }
    state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK_CAPTURE(BM_strategy_worst_case, few_pass, few_pass())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_strategy_worst_case, none_pass, none_pass())->Unit(benchmark::kMillisecond);

// What a person can reach on the screen: "tots", 200 columns, the tightest
// choices (3-3, 3-3, decade 2).
void BM_strategy_screen_tightest(benchmark::State &state) {
    qv::ComboProfile p;
    p.min_odd = p.max_odd = 3;
    p.min_low = p.max_low = 3;
    const auto &avoid = avoid_set();
    const auto pool = all_numbers();
    qv::seed_rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(qv::generate_strategy_combos(pool, 200, {}, nullptr, p, 12000, &avoid));
}
BENCHMARK(BM_strategy_screen_tightest)->Unit(benchmark::kMillisecond);

// A spread 30-number box; 200 columns (32,000 candidates) and 219 (35,000).
void BM_sorvenc_30_box(benchmark::State &state) {
    std::vector<int> box;
    for (int n = 1; n <= 49; ++n)
        if ((n * 11) % 49 < 30) box.push_back(n);
    qv::seed_rng(1);
    size_t columns = 0;
    for (auto _ : state) columns = qv::generate_sorvenc_no_sortits_combos(box, static_cast<int>(state.range(0))).size();
    state.counters["columns"] = static_cast<double>(columns);
    state.counters["box"] = static_cast<double>(box.size());
}
BENCHMARK(BM_sorvenc_30_box)->Arg(200)->Arg(219)->Unit(benchmark::kMillisecond);

}  // namespace
