#include <gtest/gtest.h>

#include "support/test_support.h"

#include <algorithm>
#include <random>
#include <set>

#include "core/analysis/combo_features.h"
#include "core/common/error.h"
#include "core/common/random.h"
#include "core/generation/combo_walk.h"
#include "core/generation/sorvenc_generator.h"
#include "core/generation/strategy_generator.h"

using namespace qv;
using qv::test::error_of;

namespace {

// A profile every combination passes, so only the caps decide the count.
ComboProfile loose_profile() {
    ComboProfile p;
    p.min_odd = p.min_low = 0;
    p.max_odd = p.max_low = 6;
    p.max_same_decade = p.max_same_ending = 6;
    p.min_sum = 0;
    p.max_sum = 400;
    p.min_span = 0;
    p.max_consecutive_pairs = 5;
    return p;
}

using Combo = std::vector<int>;

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int n = from; n <= to; ++n) v.push_back(n);
    return v;
}

int shared(const Combo &a, const Combo &b) {
    int s = 0;
    for (int n : a) s += std::count(b.begin(), b.end(), n) ? 1 : 0;
    return s;
}

// Every column: 6 distinct ascending numbers from `allowed`, holding `fixed`,
// balanced under `profile`; no two columns equal.
void expect_sound(const std::vector<Combo> &cols, const std::vector<int> &allowed, const std::vector<int> &fixed,
                  const ComboProfile &profile) {
    std::set<Combo> seen;
    for (const auto &c : cols) {
        ASSERT_EQ(c.size(), 6u);
        EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
        EXPECT_EQ(std::adjacent_find(c.begin(), c.end()), c.end());
        for (int n : c) EXPECT_TRUE(std::count(allowed.begin(), allowed.end(), n)) << n;
        for (int f : fixed) EXPECT_TRUE(std::count(c.begin(), c.end(), f)) << f;
        EXPECT_TRUE(combo_is_balanced(c, profile));
        EXPECT_TRUE(seen.insert(c).second);
    }
}

// Every choice of `need` positions in lexicographic order, without pruning.
void brute_force(const std::vector<int> &rem, int need, const std::vector<int> &fixed, const ComboProfile &p,
                 std::vector<Combo> &out) {
    std::vector<int> idx(static_cast<size_t>(need));
    std::function<void(int, size_t)> rec = [&](int depth, size_t from) {
        if (depth == need) {
            Combo c = fixed;
            for (int i : idx) c.push_back(rem[static_cast<size_t>(i)]);
            std::sort(c.begin(), c.end());
            if (combo_is_balanced(c, p)) out.push_back(c);
            return;
        }
        for (size_t i = from; i < rem.size(); ++i) {
            idx[static_cast<size_t>(depth)] = static_cast<int>(i);
            rec(depth + 1, i + 1);
        }
    };
    rec(0, 0);
}

}  // namespace

TEST(CompletionWalk, HandsOverExactlyTheBalancedCompletionsInOrder) {
    std::mt19937 gen(7);
    int rounds_with_columns = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<int> all = range(1, 49);
        std::shuffle(all.begin(), all.end(), gen);
        const int fixed_count = static_cast<int>(gen() % 4);
        const int pool_size = 8 + static_cast<int>(gen() % 12);
        std::vector<int> fixed(all.begin(), all.begin() + fixed_count);
        // Remaining in a scrambled order: the walk follows positions, not values.
        std::vector<int> rem(all.begin() + fixed_count, all.begin() + fixed_count + pool_size);
        if (round % 2) std::sort(rem.begin(), rem.end());
        ComboProfile p;
        p.min_odd = static_cast<int>(gen() % 4);
        p.max_odd = p.min_odd + static_cast<int>(gen() % 4);
        p.min_low = static_cast<int>(gen() % 4);
        p.max_low = p.min_low + static_cast<int>(gen() % 4);
        p.max_same_decade = 1 + static_cast<int>(gen() % 4);
        p.min_sum = 60 + static_cast<int>(gen() % 80);
        p.max_sum = p.min_sum + static_cast<int>(gen() % 120);
        p.min_span = static_cast<int>(gen() % 40);
        p.max_consecutive_pairs = static_cast<int>(gen() % 3);
        p.max_same_ending = 1 + static_cast<int>(gen() % 2);
        const int need = 6 - fixed_count;

        std::vector<Combo> expected, got;
        brute_force(rem, need, fixed, p, expected);
        CompletionWalk(rem, need, fixed, p).run([&](const Combo &c) {
            if (combo_is_balanced(c, p)) got.push_back(c);
            return true;
        });
        EXPECT_EQ(got, expected) << "round " << round;
        if (!expected.empty()) ++rounds_with_columns;
    }
    EXPECT_GE(rounds_with_columns, 15);
}

TEST(Binomial, Values) {
    EXPECT_EQ(binomial(49, 6), 13983816);
    EXPECT_EQ(binomial(9, 3), 84);
    EXPECT_EQ(binomial(6, 0), 1);
    EXPECT_EQ(binomial(3, 4), 0);
}

TEST(ComboSet, HoldsExactlyTheStoredDraws) {
    // Random draws plus both ends of the numbering, then every one of the
    // C(49,6) combinations asked: a rank that two combinations shared, or one
    // out of place, would show up as a wrong answer here.
    std::mt19937 gen(7);
    std::vector<DrawRecord> draws = {{"01/01/2020", {1, 2, 3, 4, 5, 6}}, {"02/01/2020", {44, 45, 46, 47, 48, 49}}};
    std::set<Combo> stored = {draws[0].number_list(), draws[1].number_list()};
    while (draws.size() < 3000) {
        std::vector<int> all = range(1, 49);
        std::shuffle(all.begin(), all.end(), gen);
        Combo c(all.begin(), all.begin() + 6);
        std::sort(c.begin(), c.end());
        draws.push_back({"03/01/2020", c});
        stored.insert(c);
    }
    draws.push_back(draws[10]);  // a repeated draw
    const ComboSet set = combo_set_of_draws(draws);
    size_t found = 0;
    Combo c(6);
    for (c[0] = 1; c[0] <= 44; ++c[0])
        for (c[1] = c[0] + 1; c[1] <= 45; ++c[1])
            for (c[2] = c[1] + 1; c[2] <= 46; ++c[2])
                for (c[3] = c[2] + 1; c[3] <= 47; ++c[3])
                    for (c[4] = c[3] + 1; c[4] <= 48; ++c[4])
                        for (c[5] = c[4] + 1; c[5] <= 49; ++c[5])
                            if (set.contains(combo_mask(c))) {
                                ++found;
                                EXPECT_TRUE(stored.count(c)) << format_numbers(c);
                            }
    EXPECT_EQ(found, stored.size());

    // Masks that are not six numbers of 1..49 are neither stored nor found.
    ComboSet odd;
    for (const Combo &bad : {Combo{0, 1, 2, 3, 4, 5}, Combo{45, 46, 47, 48, 49, 50}, Combo{1, 2, 3, 4, 5},
                             Combo{1, 1, 2, 3, 4, 5}, Combo{1, 2, 3, 4, 5, 6, 7}})
        odd.insert(bad);
    EXPECT_TRUE(odd.empty());
    EXPECT_FALSE(set.contains(combo_mask({1, 2, 3, 4, 5})));
    EXPECT_FALSE(set.contains(combo_mask({1, 2, 3, 4, 5, 6}) | uint64_t{1} << 50));
}

TEST(StrategyGenerator, PropertiesOverManyRuns) {
    seed_rng(11);
    std::map<int, double> scores;
    for (int n = 1; n <= 49; ++n) scores[n] = (n % 7) - 2.0;  // some negative
    std::set<Combo> avoid;
    struct Case {
        std::vector<int> pool;
        std::vector<int> fixed;
        int count;
        ComboProfile profile;
        bool weighted;
    };
    ComboProfile tight;
    tight.min_odd = tight.max_odd = 3;
    tight.min_low = tight.max_low = 3;
    const std::vector<Case> cases = {
        {range(1, 49), {}, 20, {}, false},
        {range(1, 49), {7, 30}, 50, tight, true},
        {range(10, 40), {11}, 200, {}, true},
        {{2, 5, 9, 14, 17, 22, 28, 31, 33, 38, 41, 47}, {}, 30, {}, true},
    };
    for (int run = 0; run < 10; ++run) {
        for (const auto &c : cases) {
            // The avoid set: the first balanced columns of an earlier run.
            const ComboSet avoid_set = ComboSet::of(avoid);
            auto cols = generate_strategy_combos(c.pool, c.count, c.fixed, c.weighted ? &scores : nullptr, c.profile,
                                                 12000, &avoid_set);
            expect_sound(cols, c.pool, c.fixed, c.profile);
            EXPECT_LE(cols.size(), static_cast<size_t>(c.count));
            for (const auto &col : cols) EXPECT_FALSE(avoid.count(col));
            if (!cols.empty()) avoid.insert(cols.front());
        }
    }
}

TEST(StrategyGenerator, FirstPassKeepsOverlapWithinLimit) {
    seed_rng(3);
    // Enough candidates for the first pass: no pair shares 5 or more.
    for (int run = 0; run < 5; ++run) {
        auto cols = generate_strategy_combos(range(1, 49), 40, {8});
        ASSERT_EQ(cols.size(), 40u);
        for (size_t i = 0; i < cols.size(); ++i)
            for (size_t j = i + 1; j < cols.size(); ++j) EXPECT_LE(shared(cols[i], cols[j]), 4);
        // A limit of 1 with one fixed number: pairs share only it.
        auto strict = generate_strategy_combos(range(1, 49), 5, {8}, nullptr, {}, 12000, nullptr, 1);
        ASSERT_EQ(strict.size(), 5u);
        for (size_t i = 0; i < strict.size(); ++i)
            for (size_t j = i + 1; j < strict.size(); ++j) EXPECT_EQ(shared(strict[i], strict[j]), 1);
    }
}

TEST(StrategyGenerator, TargetCappedByPossibleCompletions) {
    seed_rng(5);
    // 12 numbers, 3 fixed: 9 remain, C(9,3) = 84 completions at most.
    const std::vector<int> pool = {3, 8, 11, 16, 21, 26, 29, 34, 37, 42, 45, 48};
    const ComboProfile loose = loose_profile();
    auto cols = generate_strategy_combos(pool, 200, {3, 26, 48}, nullptr, loose);
    EXPECT_EQ(cols.size(), 84u);
    expect_sound(cols, pool, {3, 26, 48}, loose);
}

TEST(StrategyGenerator, SixFixedGiveThatColumnOrFail) {
    seed_rng(1);
    auto cols = generate_strategy_combos(range(1, 49), 20, {5, 12, 23, 31, 38, 44});
    EXPECT_EQ(cols, (std::vector<Combo>{{5, 12, 23, 31, 38, 44}}));
    const ComboSet avoid = ComboSet::of(std::set<Combo>{{5, 12, 23, 31, 38, 44}});
    const std::string none = "No s'han pogut generar combinacions equilibrades amb aquests criteris.";
    EXPECT_EQ(error_of([&] {
                  generate_strategy_combos(range(1, 49), 20, {5, 12, 23, 31, 38, 44}, nullptr, {}, 12000, &avoid);
              }),
              none);
    EXPECT_EQ(error_of([&] { generate_strategy_combos(range(1, 49), 20, {3, 4, 13, 23, 33, 40}); }), none);
}

TEST(StrategyGenerator, FailureOrder) {
    const std::vector<int> small = {1, 2, 3, 4, 5};
    struct Case {
        std::vector<int> pool;
        std::vector<int> fixed;
        std::string message;
    };
    const std::vector<Case> cases = {
        // A fixed number outside the pool is reported before the count of fixed numbers.
        {range(1, 10), {1, 2, 3, 4, 5, 6, 7, 20}, "Hi ha números fixos que no són dins la caixa seleccionada."},
        {range(1, 10), {1, 2, 3, 4, 5, 6, 7}, "No pots fixar més de 6 números."},
        {small, {1}, "No hi ha prou números a la caixa seleccionada."},
        {small, {9}, "Hi ha números fixos que no són dins la caixa seleccionada."},
        {{}, {}, "No hi ha prou números a la caixa seleccionada."},
        // Six low numbers only: never balanced.
        {range(1, 6), {}, "No s'han pogut generar combinacions equilibrades amb aquests criteris."},
    };
    for (const auto &c : cases) EXPECT_EQ(error_of([&] { generate_strategy_combos(c.pool, 10, c.fixed); }), c.message);
}

TEST(StrategyGenerator, AvoidSetHonouredEvenWhenCandidatesRunShort) {
    seed_rng(9);
    // A pool with few balanced completions: the second pass takes everything
    // left, and still nothing of the avoid set.
    const std::vector<int> pool = {2, 9, 14, 23, 27, 31, 36, 44};
    std::vector<Combo> all;
    brute_force(pool, 6, {}, {}, all);
    ASSERT_GE(all.size(), 3u);
    const std::set<Combo> avoid(all.begin(), all.begin() + 2);
    const ComboSet avoid_set = ComboSet::of(avoid);
    auto cols = generate_strategy_combos(pool, 200, {}, nullptr, {}, 12000, &avoid_set);
    EXPECT_EQ(cols.size(), all.size() - 2);
    for (const auto &c : cols) EXPECT_FALSE(avoid.count(c));
}

TEST(StrategyGenerator, UniformRankingTiesComeInAscendingOrder) {
    seed_rng(2);
    // Without a map, scores are the balance terms only; ties are ordered by the
    // combinations themselves. With a limit of 6 the first pass takes the
    // whole ranking top.
    auto cols = generate_strategy_combos(range(1, 49), 20, {}, nullptr, {}, 12000, nullptr, 6);
    for (size_t i = 1; i < cols.size(); ++i) {
        const double a = combo_strategy_score(cols[i - 1]), b = combo_strategy_score(cols[i]);
        EXPECT_GE(a, b);
        if (a == b) {
            EXPECT_LT(cols[i - 1], cols[i]);
        }
    }
}

TEST(StrategyGenerator, DiffersBetweenRuns) {
    auto a = generate_strategy_combos(range(1, 49), 20);
    auto b = generate_strategy_combos(range(1, 49), 20);
    EXPECT_NE(a, b);
}

TEST(SorvencGenerator, PropertiesOverManyRuns) {
    seed_rng(21);
    ComboProfile tight;
    tight.min_odd = tight.max_odd = 3;
    tight.max_same_decade = 3;
    struct Case {
        std::vector<int> box;
        std::vector<int> fixed;
        int count;
        ComboProfile profile;
    };
    const std::vector<Case> cases = {
        {{2, 5, 9, 14, 17, 22, 28, 31, 33, 38, 41, 47, 12, 26, 35, 44}, {}, 20, {}},
        {range(1, 30), {}, 100, {}},
        {{2, 5, 9, 14, 17, 22, 28, 31, 33, 38, 41, 47}, {40}, 30, tight},
        {range(20, 49), {3, 7}, 25, {}},
    };
    for (int run = 0; run < 5; ++run) {
        for (const auto &c : cases) {
            auto cols = generate_sorvenc_no_sortits_combos(c.box, c.count, c.fixed, c.profile);
            std::vector<int> allowed = c.box;
            allowed.insert(allowed.end(), c.fixed.begin(), c.fixed.end());
            expect_sound(cols, allowed, c.fixed, c.profile);
            EXPECT_LE(cols.size(), static_cast<size_t>(c.count));
            EXPECT_FALSE(cols.empty());
        }
    }
}

TEST(SorvencGenerator, FirstPhaseColumnsShareAtMostTwo) {
    seed_rng(4);
    // A 16-number box holds a few columns sharing at most 2 numbers; the first
    // column opens the list and, with no fixed numbers, the first columns
    // never share 3.
    const std::vector<int> box = {2, 5, 9, 14, 17, 22, 28, 31, 33, 38, 41, 47, 12, 26, 35, 44};
    for (int run = 0; run < 10; ++run) {
        auto cols = generate_sorvenc_no_sortits_combos(box, 3);
        ASSERT_EQ(cols.size(), 3u);
        for (size_t i = 0; i < cols.size(); ++i)
            for (size_t j = i + 1; j < cols.size(); ++j) EXPECT_LE(shared(cols[i], cols[j]), 2);
    }
    // Over a wide box many columns still share at most 2 numbers.
    auto many = generate_sorvenc_no_sortits_combos(range(1, 49), 20);
    ASSERT_EQ(many.size(), 20u);
    for (size_t i = 0; i < many.size(); ++i)
        for (size_t j = i + 1; j < many.size(); ++j) EXPECT_LE(shared(many[i], many[j]), 2);
}

TEST(SorvencGenerator, SpreadsNumbersEvenly) {
    seed_rng(8);
    // 18 numbers, 3 columns of 6 sharing at most 2: every number once when possible.
    const std::vector<int> box = {1, 4, 8, 11, 15, 19, 23, 26, 27, 30, 33, 36, 38, 40, 42, 45, 47, 49};
    auto cols = generate_sorvenc_no_sortits_combos(box, 3);
    std::map<int, int> use;
    for (const auto &c : cols)
        for (int n : c) ++use[n];
    int most = 0;
    for (auto [n, u] : use) most = std::max(most, u);
    EXPECT_LE(most, 2);
}

TEST(SorvencGenerator, TargetCappedAndShortResults) {
    seed_rng(6);
    // 9 numbers with 3 fixed among them: 6 remain, C(6,3) = 20 columns at most.
    const ComboProfile loose = loose_profile();
    const std::vector<int> box = {3, 8, 14, 19, 25, 30, 36, 41, 47};
    auto cols = generate_sorvenc_no_sortits_combos(box, 50, {3, 25, 47}, loose);
    EXPECT_EQ(cols.size(), 20u);
    expect_sound(cols, box, {3, 25, 47}, loose);
    // With the default profile fewer are balanced: every one of them comes back.
    std::vector<Combo> balanced;
    brute_force({8, 14, 19, 30, 36, 41}, 3, {3, 25, 47}, {}, balanced);
    auto some = generate_sorvenc_no_sortits_combos(box, 50, {3, 25, 47});
    EXPECT_EQ(std::set<Combo>(some.begin(), some.end()), std::set<Combo>(balanced.begin(), balanced.end()));
}

TEST(SorvencGenerator, FixedNumbersAndBoxSize) {
    seed_rng(12);
    // 5 numbers in the box plus one fixed number outside it: the single column.
    auto one = generate_sorvenc_no_sortits_combos({12, 23, 31, 38, 44}, 20, {5});
    EXPECT_EQ(one, (std::vector<Combo>{{5, 12, 23, 31, 38, 44}}));
    auto six = generate_sorvenc_no_sortits_combos({}, 20, {5, 12, 23, 31, 38, 44});
    EXPECT_EQ(six, (std::vector<Combo>{{5, 12, 23, 31, 38, 44}}));
}

TEST(SorvencGenerator, FailureOrder) {
    const std::string few =
        "Estratègia Sorvenc: hi ha menys de 6 números disponibles. No es poden fer columnes amb aquesta caixa.";
    const std::string none =
        "Estratègia Sorvenc: cap combinació compleix els fixos i els filtres seleccionats. Prova d'afluixar algun "
        "filtre.";
    struct Case {
        std::vector<int> box;
        int count;
        std::vector<int> fixed;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, 0, {1, 2, 3, 4, 5, 6, 7, 60}, "Estratègia Sorvenc: has de demanar com a mínim 1 columna."},
        {range(1, 49), 5, {1, 2, 3, 4, 5, 6, 60}, "No pots fixar més de 6 números."},
        {range(1, 49), 5, {0}, "Els números fixos han d'estar entre 1 i 49."},
        {range(1, 49), 5, {50}, "Els números fixos han d'estar entre 1 i 49."},
        {{1, 2, 3, 4, 5}, 5, {}, few},
        {{}, 5, {}, few},
        {range(1, 6), 5, {}, none},
        {{}, 5, {3, 4, 13, 23, 33, 40}, none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(error_of([&] { generate_sorvenc_no_sortits_combos(c.box, c.count, c.fixed); }), c.message);
}

TEST(SorvencGenerator, DiffersBetweenRuns) {
    const std::vector<int> box = range(1, 30);
    EXPECT_NE(generate_sorvenc_no_sortits_combos(box, 20), generate_sorvenc_no_sortits_combos(box, 20));
}

TEST(SorvencGenerator, FourFixedNumbersLeaveDisjointPairs) {
    seed_rng(14);
    // Every column holds the 4 fixed numbers; in the phases no two columns
    // share a fifth, so the free pairs are disjoint while enough exist.
    const std::vector<int> fixed = {5, 12, 31, 44};
    const std::vector<int> box = {2, 9, 17, 20, 23, 26, 28, 35, 38, 47};
    auto cols = generate_sorvenc_no_sortits_combos(box, 4, fixed);
    ASSERT_EQ(cols.size(), 4u);
    expect_sound(cols, {2, 5, 9, 12, 17, 20, 23, 26, 28, 31, 35, 38, 44, 47}, fixed, {});
    for (size_t i = 0; i < cols.size(); ++i)
        for (size_t j = i + 1; j < cols.size(); ++j) EXPECT_EQ(shared(cols[i], cols[j]), 4);
    // Asking for every completion: the fallback fills up past the limit.
    std::vector<Combo> all;
    brute_force({2, 9, 17, 20, 23, 26, 28, 35, 38, 47}, 2, fixed, {}, all);
    auto every = generate_sorvenc_no_sortits_combos(box, 200, fixed);
    EXPECT_EQ(std::set<Combo>(every.begin(), every.end()), std::set<Combo>(all.begin(), all.end()));
}

// The columns a fixed seed gives, pinned on the boxes the screen reaches (43
// numbers after one draw, about 23 after five, a small box walked in full, 4
// fixed numbers with the fallback): a faster generator must draw the same
// random numbers in the same order and break ties the same way. The digest
// covers every column in order and the generator's next value; the first
// column is spelled out to show it.
// std::uniform_int_distribution and std::shuffle are the standard library's,
// so the figures hold for libstdc++.
TEST(SorvencGenerator, FixedSeedGivesPinnedColumns) {
    ComboProfile wide;  // the screen's 1-5 odd, 1-5 low, 4 per decade
    wide.min_odd = wide.min_low = 1;
    wide.max_odd = wide.max_low = 5;
    wide.max_same_decade = 4;
    std::vector<int> box43 = range(1, 49);
    for (int n : {3, 11, 19, 27, 38, 45}) box43.erase(std::find(box43.begin(), box43.end(), n));
    const std::vector<int> box23 = {1,  4,  6,  9,  10, 13, 16, 18, 21, 22, 25, 29,
                                    30, 33, 34, 36, 39, 41, 42, 44, 46, 48, 49};
    const std::vector<int> box16 = {2, 5, 9, 14, 17, 22, 28, 31, 33, 38, 41, 47, 12, 26, 35, 44};
    const std::vector<int> box10 = {2, 9, 17, 20, 23, 26, 28, 35, 38, 47};
    struct Case {
        const char *name;
        std::vector<int> box;
        int count;
        std::vector<int> fixed;
        ComboProfile profile;
        uint64_t seed;
        size_t columns;
        Combo first;
        uint64_t digest;
    };
    const std::vector<Case> cases = {
        {"43 numbers", box43, 200, {}, {}, 1, 200, {7, 8, 20, 30, 43, 46}, 0x9eb037d083a2ae36ull},
        {"43 numbers, 1-5/1-5/4", box43, 200, {}, wide, 2, 200, {4, 13, 17, 30, 35, 41}, 0x621cff1ecc350bd9ull},
        {"23 numbers, 1-5/1-5/4", box23, 200, {}, wide, 3, 200, {4, 6, 22, 29, 33, 34}, 0xea6b70c705e3de07ull},
        {"23 numbers, 2 fixed", box23, 150, {7, 40}, {}, 4, 150, {7, 16, 21, 30, 34, 40}, 0xca668d0628043138ull},
        {"16 numbers walked", box16, 200, {}, {}, 5, 200, {2, 14, 17, 26, 31, 44}, 0x556da06832f68d4bull},
        {"4 fixed, fallback", box10, 200, {5, 12, 31, 44}, {}, 6, 42, {5, 12, 31, 35, 44, 47}, 0x5c92b15924462465ull},
        {"49 numbers, 219 columns", range(1, 49), 219, {}, {}, 7, 219, {5, 12, 28, 32, 35, 43}, 0xe93ac7972ed2c4caull},
    };
    for (const auto &c : cases) {
        seed_rng(c.seed);
        const auto cols = generate_sorvenc_no_sortits_combos(c.box, c.count, c.fixed, c.profile);
        uint64_t digest = 1469598103934665603ull;  // FNV-1a over the numbers in order
        for (const auto &col : cols)
            for (int n : col) digest = (digest ^ static_cast<uint64_t>(n)) * 1099511628211ull;
        digest ^= rng()();  // and the generator left where it was
        ASSERT_FALSE(cols.empty()) << c.name;
        EXPECT_EQ(cols.size(), c.columns) << c.name;
        EXPECT_EQ(cols.front(), c.first) << c.name;
        EXPECT_EQ(digest, c.digest) << c.name;
    }
}

// The analysis scores steer which columns come out: the same pool gives the
// favoured numbers' column first, whichever numbers are favoured. A
// generator that ignored the weights could not give both.
TEST(StrategyGenerator, ScoresDecideTheBestColumn) {
    const std::vector<int> pool = {3, 8, 14, 19, 25, 31, 36, 42, 44, 47, 48, 49};
    const Combo first_six = {3, 8, 14, 19, 25, 31};
    const Combo last_six = {36, 42, 44, 47, 48, 49};
    for (const Combo &favoured : {first_six, last_six}) {
        std::map<int, double> scores;
        for (int n : pool) scores[n] = 0.1;
        for (int n : favoured) scores[n] = 40.0;
        seed_rng(17);
        const auto got = generate_strategy_combos(pool, 1, {}, &scores, loose_profile(), 400);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.front(), favoured) << testing::PrintToString(got.front());
    }
}
