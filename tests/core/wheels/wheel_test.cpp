#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "core/common/error.h"
#include "core/wheels/wheel.h"
#include "support/test_support.h"

using namespace qv;
using qv::test::error_of;

namespace {

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int n = from; n <= to; ++n) v.push_back(n);
    return v;
}

// Seven numbers; each bet leaves out one of the first four. A triple is
// missed only by the bets that leave out one of its numbers, and no triple
// holds all four, so the four bets give "3 si 3"; without the last one the
// triple of the other three left-out numbers is missed.
const std::vector<int> SEVEN = {3, 9, 14, 22, 31, 40, 47};
const std::vector<WheelBet> FOUR = {
    {3, 9, 14, 31, 40, 47}, {3, 9, 22, 31, 40, 47}, {3, 14, 22, 31, 40, 47}, {9, 14, 22, 31, 40, 47}};

// Checks what every system build_wheel returns must be.
void expect_well_formed(const WheelResult &r, const std::vector<int> &numbers, int t, int m) {
    ASSERT_FALSE(r.bets.empty());
    for (const auto &bet : r.bets) {
        ASSERT_EQ(bet.size(), 6u);
        EXPECT_TRUE(std::is_sorted(bet.begin(), bet.end()));
        EXPECT_EQ(std::adjacent_find(bet.begin(), bet.end()), bet.end());
        for (int n : bet) EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
    }
    EXPECT_TRUE(std::is_sorted(r.bets.begin(), r.bets.end()));
    EXPECT_EQ(std::adjacent_find(r.bets.begin(), r.bets.end()), r.bets.end());
    EXPECT_EQ(verify_wheel(r.bets, numbers, t, m), std::nullopt);
    EXPECT_GE(static_cast<long long>(r.bets.size()), r.lower_bound);
    EXPECT_LE(static_cast<int>(r.bets.size()), r.greedy_size);
}

}  // namespace

TEST(VerifyWheel, AcceptsAValidSystemAndNamesTheSubsetALostBetLeavesUncovered) {
    EXPECT_EQ(verify_wheel(FOUR, SEVEN, 3, 3), std::nullopt);
    auto three = FOUR;
    three.pop_back();  // the bet that leaves out 3
    EXPECT_EQ(verify_wheel(three, SEVEN, 3, 3), (std::vector<int>{9, 14, 22}));
}

TEST(VerifyWheel, ChecksEveryMSubsetWhenMIsOverT) {
    // "2 si 3" over 1..8: a triple misses 1..6 by two numbers only when it
    // holds 7 and 8, which the second bet has.
    const std::vector<WheelBet> two = {{1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(verify_wheel(two, range(1, 8), 2, 3), std::nullopt);
    // Without it, the first such triple in lexicographic order.
    EXPECT_EQ(verify_wheel({two[0]}, range(1, 8), 2, 3), (std::vector<int>{1, 7, 8}));
    // "3 si 3" fails on the same pair of bets: 1 2 7 meets each in two.
    EXPECT_EQ(verify_wheel(two, range(1, 8), 3, 3), (std::vector<int>{1, 2, 7}));
}

TEST(VerifyWheel, RefusesMalformedBets) {
    EXPECT_EQ(error_of([] {
                  verify_wheel({{1, 2, 3, 4, 5}}, range(1, 8), 2, 3);
              }),
              "Cada aposta ha de tenir 6 números diferents entre 1 i 49.");
    EXPECT_EQ(error_of([] {
                  verify_wheel({{1, 2, 3, 4, 5, 5}}, range(1, 8), 2, 3);
              }),
              "Cada aposta ha de tenir 6 números diferents entre 1 i 49.");
    EXPECT_EQ(error_of([] {
                  verify_wheel({{1, 2, 3, 4, 5, 50}}, range(1, 8), 2, 3);
              }),
              "Cada aposta ha de tenir 6 números diferents entre 1 i 49.");
}

TEST(OfficialMultiple, HasEverySixCombinationInLexicographicOrder) {
    const std::vector<std::pair<std::vector<int>, size_t>> cases = {
        {{5, 17, 23, 38, 44, 49, 2}, 7},
        {range(40, 47), 28},
        {range(1, 9), 84},
        {{1, 8, 15, 22, 29, 36, 43, 49, 2, 30}, 210},
        {range(39, 49), 462},
    };
    for (const auto &[numbers, count] : cases) {
        const auto bets = official_multiple(numbers);
        ASSERT_EQ(bets.size(), count);
        EXPECT_TRUE(std::is_sorted(bets.begin(), bets.end()));
        EXPECT_EQ(std::adjacent_find(bets.begin(), bets.end()), bets.end());
        for (const auto &bet : bets) EXPECT_TRUE(std::is_sorted(bet.begin(), bet.end()));
        EXPECT_EQ(verify_wheel(bets, numbers, 6, 6), std::nullopt);
    }
}

TEST(OfficialMultiple, FiveNumbersGoWithEachOfTheOther44) {
    const std::vector<int> five = {45, 3, 17, 28, 9};
    const auto bets = official_multiple(five);
    ASSERT_EQ(bets.size(), 44u);
    EXPECT_TRUE(std::is_sorted(bets.begin(), bets.end()));
    std::set<int> sixth;
    for (const auto &bet : bets) {
        ASSERT_EQ(bet.size(), 6u);
        EXPECT_TRUE(std::is_sorted(bet.begin(), bet.end()));
        std::vector<int> rest;
        std::set_difference(bet.begin(), bet.end(), std::begin({3, 9, 17, 28, 45}), std::end({3, 9, 17, 28, 45}),
                            std::back_inserter(rest));
        ASSERT_EQ(rest.size(), 1u);
        sixth.insert(rest[0]);
    }
    EXPECT_EQ(sixth.size(), 44u);
    EXPECT_EQ(bets.front(), (WheelBet{1, 3, 9, 17, 28, 45}));
    EXPECT_EQ(bets.back(), (WheelBet{3, 9, 17, 28, 45, 49}));
}

TEST(OfficialMultiple, RefusesOtherCounts) {
    for (const auto &numbers : {range(1, 4), range(1, 6), range(1, 12)})
        EXPECT_EQ(error_of([&] { official_multiple(numbers); }),
                  "Les apostes múltiples oficials són de 5 o de 7 a 11 números.");
}

TEST(WheelLowerBound, KnownValues) {
    struct Case {
        int v, t, m;
        long long bound;
    };
    // Schönheim for t = m (the Steiner systems S(5,6,12) and S(3,6,22) meet
    // it); the counting bound for the lotto designs.
    const std::vector<Case> cases = {
        {7, 3, 3, 4},    {7, 6, 6, 7},   {8, 4, 4, 7},     {12, 3, 3, 14}, {10, 5, 5, 44},
        {12, 5, 5, 132}, {22, 3, 3, 77}, {30, 4, 4, 1830}, {20, 3, 6, 5},  {14, 3, 4, 6},
    };
    for (const auto &c : cases) EXPECT_EQ(wheel_lower_bound(c.v, c.t, c.m), c.bound) << c.v << " " << c.t << c.m;
}

TEST(WheelLowerBound, NeverAboveTheBestSystemsKnown) {
    struct Case {
        int v, t, m;
        long long best;
    };
    const std::vector<Case> cases = {
        {10, 3, 3, 10}, {10, 4, 4, 20}, {12, 4, 4, 41}, {14, 3, 4, 11}, {18, 3, 4, 24},
        {15, 4, 5, 40}, {20, 3, 5, 18}, {16, 4, 6, 25}, {12, 5, 6, 38}, {20, 3, 6, 10},
    };
    for (const auto &c : cases) EXPECT_LE(wheel_lower_bound(c.v, c.t, c.m), c.best) << c.v << " " << c.t << c.m;
}

TEST(BuildWheel, SmallCasesMeetTheirGuarantee) {
    struct Case {
        std::vector<int> numbers;
        int t, m;
    };
    const std::vector<Case> cases = {
        {{2, 11, 19, 24, 33, 41, 48}, 3, 3},
        {range(1, 8), 4, 4},
        {range(20, 29), 3, 3},
        {{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45}, 3, 4},
        {range(30, 45), 3, 6},
        {range(1, 10), 2, 5},
    };
    for (const auto &c : cases) {
        WheelOptions o;
        o.seed = 7;
        o.round_limit = 4;
        const auto r = build_wheel(c.numbers, c.t, c.m, std::chrono::seconds(60), {}, o);
        SCOPED_TRACE(std::to_string(c.numbers.size()) + " " + std::to_string(c.t) + " si " + std::to_string(c.m));
        expect_well_formed(r, c.numbers, c.t, c.m);
        EXPECT_EQ(r.seed, 7u);
    }
}

TEST(BuildWheel, ReachesTheBoundWhenItCanAndReportsProgress) {
    std::vector<int> sizes;
    WheelOptions o;
    o.seed = 1;
    o.on_progress = [&](int size) { sizes.push_back(size); };
    const auto r = build_wheel(range(1, 8), 4, 4, std::chrono::seconds(60), {}, o);
    EXPECT_EQ(r.bets.size(), 7u);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), r.greedy_size);
    EXPECT_EQ(sizes.back(), 7);
    EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()));
}

TEST(BuildWheel, FindsTheSteinerSystemOnTwelveNumbers) {
    // 132 bets that hold every 5 of 12 numbers exactly once (the Steiner
    // system S(5,6,12)) meet the bound; the search must reach it and stop.
    WheelOptions o;
    o.seed = 1;
    const auto numbers = range(38, 49);
    const auto r = build_wheel(numbers, 5, 5, std::chrono::minutes(2), {}, o);
    EXPECT_EQ(r.bets.size(), 132u);
    expect_well_formed(r, numbers, 5, 5);
}

TEST(BuildWheel, SameSeedSameSystemWhateverTheThreads) {
    const auto numbers = range(11, 24);
    auto run = [&](uint64_t seed, int threads) {
        WheelOptions o;
        o.seed = seed;
        o.threads = threads;
        o.round_limit = 6;
        return build_wheel(numbers, 3, 4, std::chrono::minutes(5), {}, o);
    };
    const auto a = run(99, 2);
    const auto b = run(99, 2);
    const auto c = run(99, 1);
    EXPECT_EQ(a.bets, b.bets);
    EXPECT_EQ(a.bets, c.bets);
    EXPECT_EQ(a.greedy_size, c.greedy_size);
    EXPECT_EQ(a.seed, 99u);
}

TEST(BuildWheel, SixteenNumbersFourSiSixFromWholeOrbits) {
    // The free search and the race stop at 28 bets here; whole orbits of two
    // 6-cycles and two 2-cycles, a bet's orbit as long as it really is, give
    // 26 or fewer within a few rounds, and the same whatever the threads.
    const auto numbers = range(20, 35);
    auto run = [&](int threads) {
        WheelOptions o;
        o.seed = 7;
        o.threads = threads;
        o.round_limit = 20;
        return build_wheel(numbers, 4, 6, std::chrono::minutes(5), {}, o);
    };
    const auto a = run(2);
    expect_well_formed(a, numbers, 4, 6);
    EXPECT_LE(a.bets.size(), 26u);
    EXPECT_EQ(run(1).bets, a.bets);
}

TEST(BuildWheel, WithoutASeedOneIsDrawnAndReturned) {
    WheelOptions o;
    o.round_limit = 1;
    const auto a = build_wheel(range(1, 9), 3, 4, std::chrono::minutes(1), {}, o);
    o.seed = a.seed;
    const auto b = build_wheel(range(1, 9), 3, 4, std::chrono::minutes(1), {}, o);
    EXPECT_EQ(a.bets, b.bets);
}

TEST(BuildWheel, StopsWhenAskedWithAVerifiedSystem) {
    const auto numbers = range(10, 29);
    // Asked at once: before any search, the greedy system comes back.
    const auto at_once = build_wheel(numbers, 3, 6, std::chrono::minutes(10), [] { return true; });
    EXPECT_EQ(static_cast<int>(at_once.bets.size()), at_once.greedy_size);
    expect_well_formed(at_once, numbers, 3, 6);
    // Asked after a few polls of a search with ten minutes to run: it
    // returns (else the test would time out) with what it has.
    std::atomic<int> polls{0};
    const auto later = build_wheel(numbers, 3, 6, std::chrono::minutes(10), [&] { return ++polls > 3; });
    expect_well_formed(later, numbers, 3, 6);
}

TEST(BuildWheel, RefusesWhatTheRequestCheckRefuses) {
    EXPECT_EQ(error_of([] { build_wheel(range(1, 6), 3, 6); }), "Tria com a mínim 7 números.");
    EXPECT_EQ(error_of([] { build_wheel(range(1, 30), 6, 6); }),
              "Aquesta reducció necessita com a mínim 593775 apostes; el màxim és 5000.");
}

TEST(WheelProfile, BestHitsOverEverySubsetOfTheChosenNumbers) {
    // One bet 1..6 over 1..8: a triple holds 3, 2 or 1 of it as it has 0, 1
    // or 2 of the numbers 7 and 8.
    const auto one = wheel_profile({{1, 2, 3, 4, 5, 6}}, range(1, 8));
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[0].k, 3);
    EXPECT_EQ(one[0].subsets, 56);
    EXPECT_EQ(one[0].at_least, (std::vector<long long>{56, 56, 50, 20}));
    EXPECT_EQ(one[0].min_best, 1);
    EXPECT_EQ(one[3].k, 6);
    EXPECT_EQ(one[3].at_least, (std::vector<long long>{28, 28, 28, 28, 28, 13, 1}));
    EXPECT_EQ(one[3].min_best, 4);

    // The four bets of SEVEN: a k-subset leaves out 7 - k numbers, and its best
    // is k when one of them is among the four left out by the bets.
    const auto four = wheel_profile(FOUR, SEVEN);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0].at_least, (std::vector<long long>{35, 35, 35, 35}));
    EXPECT_EQ(four[1].at_least, (std::vector<long long>{35, 35, 35, 35, 34}));
    EXPECT_EQ(four[1].min_best, 3);
    EXPECT_EQ(four[2].at_least, (std::vector<long long>{21, 21, 21, 21, 21, 18}));
    EXPECT_EQ(four[3].at_least, (std::vector<long long>{7, 7, 7, 7, 7, 7, 4}));
    EXPECT_EQ(four[3].min_best, 5);
}

TEST(WheelProfile, FiveNumbersStopAtFive) {
    const auto rows = wheel_profile(official_multiple({1, 2, 3, 4, 5}), {1, 2, 3, 4, 5});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().k, 5);
    EXPECT_EQ(rows.back().at_least, (std::vector<long long>{1, 1, 1, 1, 1, 1}));
}

TEST(WheelRequest, Messages) {
    struct Case {
        std::vector<int> numbers;
        int t, m;
        std::string message;
    };
    const std::vector<Case> cases = {
        {range(1, 7), 3, 6, ""},
        {range(20, 49), 3, 6, ""},
        {range(1, 6), 3, 6, "Tria com a mínim 7 números."},
        {range(1, 31), 3, 6, "Com a màxim 30 números en una reducció."},
        {{1, 2, 3, 4, 5, 6, 50}, 3, 6, "Tots els números han d'estar entre 1 i 49."},
        {{1, 2, 3, 4, 5, 6, 6}, 3, 6, "Els números no poden estar repetits."},
        {range(1, 10), 1, 6, "La garantia 1 si 6 no és vàlida."},
        {range(1, 10), 4, 3, "La garantia 4 si 3 no és vàlida."},
        {range(1, 22), 5, 5, ""},
        {range(1, 23), 5, 5, "Aquesta reducció necessita com a mínim 5938 apostes; el màxim és 5000."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wheel_request_problem(c.numbers, c.t, c.m), c.message) << c.numbers.size() << " " << c.t << c.m;

    EXPECT_EQ(multiple_request_problem(range(1, 5)), "");
    EXPECT_EQ(multiple_request_problem(range(1, 11)), "");
    for (const auto &numbers : {range(1, 6), range(1, 12), range(1, 4)})
        EXPECT_EQ(multiple_request_problem(numbers), "Les apostes múltiples oficials són de 5 o de 7 a 11 números.");
    EXPECT_EQ(multiple_request_problem({1, 2, 3, 4, 4}), "Els números no poden estar repetits.");
}

TEST(WheelRequest, GuaranteesOnOffer) {
    const auto seven = wheel_guarantees(7);
    ASSERT_EQ(seven.size(), 15u);
    EXPECT_EQ(guarantee_label(seven.front()), "2 si 2");
    EXPECT_EQ(guarantee_label(seven[1]), "2 si 3");
    EXPECT_EQ(guarantee_label(seven[5]), "3 si 3");
    EXPECT_EQ(guarantee_label(seven.back()), "6 si 6");
    EXPECT_EQ(default_guarantee(7), (Guarantee{3, 6}));
    // Five numbers cannot have six drawn among them.
    const auto five = wheel_guarantees(5);
    EXPECT_EQ(five.size(), 10u);
    EXPECT_EQ(guarantee_label(five.back()), "5 si 5");
    EXPECT_EQ(default_guarantee(5), std::nullopt);
}
