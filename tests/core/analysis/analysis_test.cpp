#include <gtest/gtest.h>

#include <climits>
#include <numeric>

#include "core/analysis/analysis.h"
#include "core/common/error.h"

using namespace qv;

namespace {

std::vector<int> range(int from, int to) {
    std::vector<int> v(static_cast<size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Consecutive days from 01/01/2024, written with two-digit days and months.
std::string day(int i) { return DrawRecord(days_from_civil(2024, 1, 1) + i, 3, {1, 2, 3, 4, 5, 6}).date(); }

std::vector<DrawRecord> history(const std::vector<std::vector<int>> &numbers) {
    std::vector<DrawRecord> out;
    for (size_t i = 0; i < numbers.size(); ++i) out.push_back({day(static_cast<int>(i)), numbers[i]});
    return out;
}

// Ten draws; the window of 5 is indices 5..9.
std::vector<DrawRecord> ten_draws() {
    return history({
        {30, 31, 32, 33, 34, 35},
        {30, 31, 32, 33, 34, 36},
        {40, 41, 42, 43, 44, 45},
        {20, 21, 22, 23, 24, 25},
        {20, 21, 22, 23, 24, 26},
        {10, 11, 12, 13, 14, 15},
        {16, 17, 18, 19, 27, 28},
        {1, 2, 3, 4, 5, 6},
        {7, 8, 9, 29, 37, 38},
        {1, 2, 3, 4, 5, 39},
    });
}

}  // namespace

TEST(CalculateAnalysis, EmptyHistoryFails) {
    try {
        calculate_analysis({}, "Bonoloto", 5);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_STREQ(e.what(), "No hi ha sorteigs guardats.");
    }
}

TEST(CalculateAnalysis, SingleDrawHistoryWhateverTheWindow) {
    const auto draws = history({{1, 2, 3, 4, 5, 6}});
    for (long long count : {LLONG_MIN, -2LL, 0LL, 1LL, 5LL, LLONG_MAX}) {
        SCOPED_TRACE(count);
        const auto r = calculate_analysis(draws, "Primitiva", count);
        EXPECT_EQ(r.game, "Primitiva");
        EXPECT_EQ(r.draw_count, 1);
        EXPECT_EQ(r.selected_draws, draws);
        EXPECT_EQ(r.sortits, range(1, 6));
        EXPECT_TRUE(r.repetits.empty());
        EXPECT_EQ(r.no_sortits, range(7, 49));
        EXPECT_EQ(r.hot_numbers, range(1, 6));
        EXPECT_EQ(r.cold_numbers, range(1, 6));
        EXPECT_EQ(r.overdue_numbers, range(7, 18));
        EXPECT_EQ(r.frequencies, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
        ASSERT_EQ(r.score_map.size(), 49u);
        for (const auto &[n, score] : r.score_map) EXPECT_EQ(score, n <= 6 ? -0.35 : 4.133) << n;
    }
}

TEST(CalculateAnalysis, TenDrawsWindowFive) {
    const auto draws = ten_draws();
    const auto r = calculate_analysis(draws, "Bonoloto", 5);
    EXPECT_EQ(r.draw_count, 5);
    EXPECT_EQ(r.selected_draws, std::vector<DrawRecord>(draws.begin() + 5, draws.end()));
    EXPECT_EQ(r.repetits, range(1, 5));
    EXPECT_EQ(r.frequencies.at(1), 2);
    EXPECT_EQ(r.frequencies.count(40), 0u);
    // Ties ordered by number: 1..5 share the top count, then 6 leads the singles.
    EXPECT_EQ(r.hot_numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(r.cold_numbers, range(6, 17));
    // Never drawn first, then draw 0's last number, then draw 1, then draw 2.
    EXPECT_EQ(r.overdue_numbers, (std::vector<int>{46, 47, 48, 49, 35, 30, 31, 32, 33, 34, 36, 40}));
    EXPECT_EQ(r.sortits.size() + r.no_sortits.size(), 49u);

    struct Case {
        int number;
        double score;
    };
    const Case cases[] = {
        {40, 4.2},   // last seen at index 2: 2.8 + 7/5
        {49, 5.4},   // never drawn: 2.8 + 13/5
        {35, 4.6},   // last seen at index 0: 2.8 + 9/5
        {1, 1.2},    // newest draw and one more, among the 6 hottest: 1.2 + 0 + 0.7 - 0.7
        {6, 0.05},   // once, two draws ago, 6th hottest: 0.4 + 0.35 - 0.7
        {7, 0.55},   // once, one draw ago, not among the 6 hottest: 0.2 + 0.35
        {39, 0.35},  // once, in the newest draw
    };
    for (const auto &c : cases) EXPECT_EQ(r.score_map.at(c.number), c.score) << c.number;
}

TEST(CalculateAnalysis, OverdueComponentOfANeverDrawnNumber) {
    // H copies of one draw: 7..49 never come out, gap H + 3 over max(3, H/2), capped at 3.
    struct Case {
        int h;
        double score;
    };
    const Case cases[] = {{1, 4.133}, {2, 4.467}, {6, 5.8}, {7, 5.657}, {12, 5.3}, {100, 4.86}};
    for (const auto &c : cases) {
        std::vector<std::vector<int>> numbers(static_cast<size_t>(c.h), {1, 2, 3, 4, 5, 6});
        const auto r = calculate_analysis(history(numbers), "Bonoloto", c.h);
        EXPECT_EQ(r.score_map.at(7), c.score) << "H=" << c.h;
    }
}

TEST(CalculateAnalysis, WindowLargerThanHistoryIsClamped) {
    const auto draws = ten_draws();
    const auto r = calculate_analysis(draws, "Bonoloto", 11);
    EXPECT_EQ(r.draw_count, 10);
    EXPECT_EQ(r.selected_draws, draws);
    EXPECT_EQ(r.no_sortits, range(46, 49));
}

// The screens analyse a shared loaded history without copying it; every
// window must read as the copying analysis does.
TEST(SharedAnalysis, SameResultAsTheCopyForEveryWindow) {
    const auto draws = ten_draws();
    const auto loaded = std::make_shared<const LoadedHistory>(draws);
    for (long long count = 0; count <= 11; ++count) {
        SCOPED_TRACE(count);
        const auto copied = calculate_analysis(draws, "Bonoloto", count);
        const auto shared = calculate_shared_analysis(loaded, "Bonoloto", count);
        EXPECT_EQ(shared.draw_count, copied.draw_count);
        EXPECT_EQ(shared.selected_draws,
                  std::vector<DrawRecord>(copied.selected_draws.begin(), copied.selected_draws.end()));
        EXPECT_EQ(shared.frequencies, copied.frequencies);
        EXPECT_EQ(shared.sortits, copied.sortits);
        EXPECT_EQ(shared.repetits, copied.repetits);
        EXPECT_EQ(shared.no_sortits, copied.no_sortits);
        EXPECT_EQ(shared.hot_numbers, copied.hot_numbers);
        EXPECT_EQ(shared.cold_numbers, copied.cold_numbers);
        EXPECT_EQ(shared.overdue_numbers, copied.overdue_numbers);
        EXPECT_EQ(shared.draws_since_seen, copied.draws_since_seen);
        EXPECT_EQ(shared.score_map, copied.score_map);
    }
}
