#include "core/analysis/analysis.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/common/error.h"
#include "core/common/rounding.h"
#include "core/common/tr.h"

namespace qv {

namespace {

constexpr double MISSING_BONUS = 2.8;
constexpr double REPEAT_BONUS = 1.2;
constexpr double FREQUENCY_WEIGHT = 0.35;
constexpr double HOT_PENALTY = 0.7;
constexpr double OVERDUE_CAP = 3.0;
constexpr size_t LIST_SIZE = 12;
constexpr size_t HOT_PENALISED = 6;

// `all` is the whole history; `window` holds its newest draws.
AnalysisResult analyse(const std::vector<DrawRecord> &all, DrawWindow window, const std::string &game) {
    const auto h = static_cast<long long>(all.size());
    AnalysisResult r;
    r.game = game;
    r.draw_count = static_cast<int>(window.size());
    r.selected_draws = std::move(window);

    // Plain arrays indexed by number keep this cheap: it runs on every
    // keystroke of the generator's pool preview.
    std::array<int, MAX_NUMBER + 1> freq{};
    for (const auto &d : r.selected_draws)
        for (int n : d.numbers()) ++freq[n];

    std::vector<int> present;
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) {
        if (freq[n] > 0) {
            r.frequencies.emplace_hint(r.frequencies.end(), n, freq[n]);
            r.sortits.push_back(n);
            if (freq[n] > 1) r.repetits.push_back(n);
        } else {
            r.no_sortits.push_back(n);
        }
    }

    std::vector<int> hot = r.sortits;
    std::stable_sort(hot.begin(), hot.end(), [&](int a, int b) { return freq[a] > freq[b]; });
    r.hot_numbers.assign(hot.begin(), hot.begin() + static_cast<long>(std::min(LIST_SIZE, hot.size())));

    std::vector<int> cold = r.sortits;
    std::stable_sort(cold.begin(), cold.end(), [&](int a, int b) { return freq[a] < freq[b]; });
    r.cold_numbers.assign(cold.begin(), cold.begin() + static_cast<long>(std::min(LIST_SIZE, cold.size())));

    // Index of the newest draw holding each number, -1 if it never came out.
    // Walking back from the newest draw finds them all within a few dozen
    // draws, so a long history costs no more than a short one.
    std::array<long long, MAX_NUMBER + 1> last_seen;
    last_seen.fill(-1);
    int unseen = MAX_NUMBER;
    for (long long i = h - 1; i >= 0 && unseen > 0; --i)
        for (int n : all[static_cast<size_t>(i)].numbers())
            if (last_seen[n] < 0) {
                last_seen[n] = i;
                --unseen;
            }

    std::vector<int> overdue(MAX_NUMBER);
    std::iota(overdue.begin(), overdue.end(), MIN_NUMBER);
    std::stable_sort(overdue.begin(), overdue.end(), [&](int a, int b) { return last_seen[a] < last_seen[b]; });
    r.overdue_numbers.assign(overdue.begin(), overdue.begin() + LIST_SIZE);
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) r.draws_since_seen[n] = h - 1 - last_seen[n];

    std::array<bool, MAX_NUMBER + 1> penalised{};
    for (size_t i = 0; i < r.hot_numbers.size() && i < HOT_PENALISED; ++i) penalised[r.hot_numbers[i]] = true;

    const double divisor = std::max(3.0, static_cast<double>(h) / 2.0);
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) {
        const int freq_recent = freq[n];
        const double missing_bonus = freq_recent == 0 ? MISSING_BONUS : 0.0;
        const double repeat_bonus = freq_recent > 1 ? REPEAT_BONUS : 0.0;
        const long long gap = last_seen[n] >= 0 ? h - 1 - last_seen[n] : h + 3;
        const double overdue_component = std::min(static_cast<double>(gap) / divisor, OVERDUE_CAP);
        const double hot_penalty = penalised[n] ? HOT_PENALTY : 0.0;
        // Added left to right, as written: the order changes the last bit.
        const double score =
            missing_bonus + repeat_bonus + overdue_component + FREQUENCY_WEIGHT * freq_recent - hot_penalty;
        r.score_map.emplace_hint(r.score_map.end(), n, round_half_even(score, 3));
    }
    return r;
}

long long window_size(size_t history_size, long long count) {
    if (history_size == 0) throw AppError(tr_("No hi ha sorteigs guardats."));
    return std::max(1LL, std::min(count, static_cast<long long>(history_size)));
}

}  // namespace

AnalysisResult calculate_analysis(const std::vector<DrawRecord> &draws, const std::string &game, long long count) {
    const long long used = window_size(draws.size(), count);
    auto copy = std::make_shared<const LoadedHistory>(std::vector<DrawRecord>(draws.end() - used, draws.end()));
    return analyse(draws, DrawWindow(std::move(copy), 0, static_cast<size_t>(used)), game);
}

AnalysisResult calculate_shared_analysis(const SharedDraws &draws, const std::string &game, long long count) {
    const size_t h = draws ? draws->draws.size() : 0;
    const long long used = window_size(h, count);
    return analyse(draws->draws, DrawWindow(draws, h - static_cast<size_t>(used), static_cast<size_t>(used)), game);
}

}  // namespace qv
