#pragma once
#include <map>
#include <string>
#include <vector>

#include "store/history.h"

namespace qv {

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
    std::vector<DrawRecord> selected_draws;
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
AnalysisResult calculate_analysis(const std::vector<DrawRecord> &draws, const std::string &game, long long count);

}  // namespace qv
