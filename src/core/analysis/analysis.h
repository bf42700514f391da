#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/store/history.h"

namespace qv {

// A loaded history shared by the screens and jobs that read it.
struct LoadedHistory {
    explicit LoadedHistory(std::vector<DrawRecord> all) : draws(std::move(all)) {}
    std::vector<DrawRecord> draws;
};

using SharedDraws = std::shared_ptr<const LoadedHistory>;

// A run of consecutive draws of a loaded history, sharing the history rather
// than copying it: copying a long window cost more than the analysis itself.
class DrawWindow {
public:
    using value_type = DrawRecord;
    using const_iterator = const DrawRecord *;
    using iterator = const_iterator;

    DrawWindow() = default;
    DrawWindow(SharedDraws all, size_t first, size_t count) : all_(std::move(all)), first_(first), count_(count) {}

    const_iterator begin() const { return all_ ? all_->draws.data() + first_ : nullptr; }
    const_iterator end() const { return begin() + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DrawRecord &back() const { return *(end() - 1); }
    const DrawRecord &operator[](size_t i) const { return begin()[i]; }
    friend bool operator==(const DrawWindow &w, const std::vector<DrawRecord> &v) {
        return std::equal(w.begin(), w.end(), v.begin(), v.end());
    }

private:
    SharedDraws all_;
    size_t first_ = 0;
    size_t count_ = 0;
};

// The analysis of the last N draws of one game. Built once by
// calculate_analysis and never changed afterwards; screens share it through
// std::shared_ptr<const AnalysisResult>.
//
// Number lists are std::vector<int> (ascending unless said otherwise); maps are
// keyed by number and iterate in ascending order of number.
struct AnalysisResult {
    std::string game;
    // Window size actually used: 1 to the number of stored draws.
    int draw_count = 0;
    // The last draw_count draws, oldest first.
    DrawWindow selected_draws;
    // Window draws containing each number; numbers absent from the window have
    // no entry (read them as 0).
    std::map<int, int> frequencies;
    std::vector<int> sortits;
    std::vector<int> repetits;
    std::vector<int> no_sortits;
    // Up to 12, by count descending then number ascending.
    std::vector<int> hot_numbers;
    // Up to 12 of the numbers in the window, by count ascending then number ascending.
    std::vector<int> cold_numbers;
    // Exactly 12, over the whole history: oldest last appearance first
    // (never drawn first), then number ascending.
    std::vector<int> overdue_numbers;
    // Every number 1..49: stored draws after its last appearance in the whole
    // history (0 for the newest draw, H for a number never drawn).
    std::map<int, long long> draws_since_seen;
    // One entry for every number 1..49, rounded to 3 decimals.
    std::map<int, double> score_map;
};

// `draws` is the whole history as load_draws returns it (oldest first);
// `count` is any integer and is clamped to 1..draws.size().
// Throws AppError("No hi ha sorteigs guardats.") when `draws` is empty.
// Copies the window out of `draws`; a caller that holds the history in a
// SharedDraws should use calculate_shared_analysis, which copies nothing.
AnalysisResult calculate_analysis(const std::vector<DrawRecord> &draws, const std::string &game, long long count);
// The same analysis; the result's selected_draws keeps `draws` alive.
AnalysisResult calculate_shared_analysis(const SharedDraws &draws, const std::string &game, long long count);

}  // namespace qv
