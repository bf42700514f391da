// The two generators at their heaviest, beside a tight loop over the same
// choices with the same balance test, and the avoid set over long histories.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/analysis/combo_features.h"
#include "core/common/random.h"
#include "core/generation/combo_set.h"
#include "core/generation/sorvenc_generator.h"
#include "core/generation/strategy_generator.h"
#include "core/store/history.h"
#include "synthetic_history.h"

namespace {

const std::filesystem::path kHistory = std::filesystem::path(QV_BENCH_FIXTURES) / "bonoloto_history.txt";

// Every real Bonoloto draw (9,361): the classic sources never return one.
const qv::ComboSet &avoid_set() {
    static const qv::ComboSet avoid = qv::combo_set_of_draws(qv::load_draws(kHistory));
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

// The default profile: 5,350,381 of the choices pass.
qv::ComboProfile defaults() { return {}; }

// The reference: all C(49,6) choices in order, each put through the full
// balance test, written as tightly as plain code allows: six nested loops,
// each number's properties from tables, the counts the test needs kept per
// level and updated as each number is added, and nothing allocated. It
// prunes nothing; skipping branches is the generator's own idea.
long tight_balance_loop(const qv::ComboProfile &p) {
    std::array<int, 50> odd{}, low{}, decade{}, ending{};
    for (int n = 1; n <= 49; ++n) {
        odd[n] = n & 1;
        low[n] = n <= 24;
        decade[n] = (n - 1) / 10;
        ending[n] = n % 10;
    }
    std::array<int, 5> dec{};
    std::array<int, 10> end{};
    long passed = 0;
    // Adds n to the counts; returns the new highest decade and ending counts.
    auto add = [&](int n, int top_dec, int top_end, int &new_dec, int &new_end) {
        new_dec = std::max(top_dec, ++dec[decade[n]]);
        new_end = std::max(top_end, ++end[ending[n]]);
    };
    auto drop = [&](int n) {
        --dec[decade[n]];
        --end[ending[n]];
    };
    for (int a = 1; a <= 44; ++a) {
        int d1, e1;
        add(a, 0, 0, d1, e1);
        for (int b = a + 1; b <= 45; ++b) {
            int d2, e2;
            add(b, d1, e1, d2, e2);
            const int o2 = odd[a] + odd[b], l2 = low[a] + low[b], s2 = a + b, p2 = b == a + 1;
            for (int c = b + 1; c <= 46; ++c) {
                int d3, e3;
                add(c, d2, e2, d3, e3);
                const int o3 = o2 + odd[c], l3 = l2 + low[c], s3 = s2 + c, p3 = p2 + (c == b + 1);
                for (int d = c + 1; d <= 47; ++d) {
                    int d4, e4;
                    add(d, d3, e3, d4, e4);
                    const int o4 = o3 + odd[d], l4 = l3 + low[d], s4 = s3 + d, p4 = p3 + (d == c + 1);
                    for (int e = d + 1; e <= 48; ++e) {
                        int d5, e5;
                        add(e, d4, e4, d5, e5);
                        const int o5 = o4 + odd[e], l5 = l4 + low[e], s5 = s4 + e, p5 = p4 + (e == d + 1);
                        for (int f = e + 1; f <= 49; ++f) {
                            const int o = o5 + odd[f], l = l5 + low[f], sum = s5 + f, pairs = p5 + (f == e + 1);
                            const int top_dec = std::max(d5, dec[decade[f]] + 1);
                            const int top_end = std::max(e5, end[ending[f]] + 1);
                            passed += o >= p.min_odd && o <= p.max_odd && l >= p.min_low && l <= p.max_low &&
                                      sum >= p.min_sum && sum <= p.max_sum && top_dec <= p.max_same_decade &&
                                      top_end <= p.max_same_ending && f - a >= p.min_span &&
                                      pairs <= p.max_consecutive_pairs;
                        }
                        drop(e);
                    }
                    drop(d);
                }
                drop(c);
            }
            drop(b);
        }
        drop(a);
    }
    return passed;
}

void BM_tight_balance_loop(benchmark::State &state, const qv::ComboProfile &profile) {
    long passed = 0;
    for (auto _ : state) {
        passed = tight_balance_loop(profile);
        benchmark::DoNotOptimize(passed);
    }
    state.counters["balanced"] = static_cast<double>(passed);
}
BENCHMARK_CAPTURE(BM_tight_balance_loop, few_pass, few_pass())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tight_balance_loop, none_pass, none_pass())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tight_balance_loop, defaults, defaults())->Unit(benchmark::kMillisecond);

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
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::generate_strategy_combos(pool, 200, {}, nullptr, p, 12000, &avoid));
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

// The boxes the screen makes from the real history: the numbers missing from
// the last draw (43) and from the last 5; 200 columns, with the default
// profile and with the widest one the screen offers (odd 1-5, low 1-5, 4 per
// decade).
std::vector<int> sorvenc_box(long long window) {
    return qv::calculate_analysis(qv::load_draws(kHistory), "Bonoloto", window).no_sortits;
}

qv::ComboProfile widest() {
    qv::ComboProfile p;
    p.min_odd = p.min_low = 1;
    p.max_odd = p.max_low = 5;
    p.max_same_decade = 4;
    return p;
}

void BM_sorvenc_screen(benchmark::State &state, long long window, const qv::ComboProfile &profile) {
    const std::vector<int> box = sorvenc_box(window);
    qv::seed_rng(1);
    size_t columns = 0;
    for (auto _ : state) columns = qv::generate_sorvenc_no_sortits_combos(box, 200, {}, profile).size();
    state.counters["columns"] = static_cast<double>(columns);
    state.counters["box"] = static_cast<double>(box.size());
}
BENCHMARK_CAPTURE(BM_sorvenc_screen, window5, 5, defaults())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_sorvenc_screen, box43, 1, defaults())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_sorvenc_screen, window5_widest, 5, widest())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_sorvenc_screen, box43_widest, 1, widest())->Unit(benchmark::kMillisecond);

// The classic generator's avoid set from a made-up history of 10k, 100k and
// 1M draws: it must grow with the history, no faster.
void BM_avoid_set(benchmark::State &state) {
    const auto draws = qv::bench::synthetic_draws(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto set = qv::combo_set_of_draws(draws);
        benchmark::DoNotOptimize(set);
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_avoid_set)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
