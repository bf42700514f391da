#include "core/generation/combo_set.h"

#include <array>
#include <bit>

namespace qv {

namespace {

constexpr uint64_t NUMBER_BITS = ((uint64_t{1} << (MAX_NUMBER + 1)) - 1) & ~uint64_t{1};

// C(n, k) for n < 49, k <= 6.
constexpr auto CHOOSE = [] {
    std::array<std::array<uint32_t, DRAW_SIZE + 1>, MAX_NUMBER> c{};
    for (size_t n = 0; n < c.size(); ++n) {
        c[n][0] = 1;
        for (size_t k = 1; k <= DRAW_SIZE && k <= n; ++k) c[n][k] = c[n - 1][k - 1] + c[n - 1][k];
    }
    return c;
}();

constexpr uint32_t COMBINATIONS = CHOOSE[MAX_NUMBER - 1][DRAW_SIZE - 1] + CHOOSE[MAX_NUMBER - 1][DRAW_SIZE];

bool is_combination(uint64_t mask) { return (mask & ~NUMBER_BITS) == 0 && std::popcount(mask) == DRAW_SIZE; }

// Position among all combinations in colexicographic order: the numbers
// 1..49 as 0..48, the i-th smallest adding C(its value, i + 1). One to one.
uint32_t rank_of(uint64_t mask) {
    uint32_t rank = 0;
    for (size_t i = 1; mask; ++i, mask &= mask - 1) rank += CHOOSE[static_cast<size_t>(std::countr_zero(mask) - 1)][i];
    return rank;
}

}  // namespace

void ComboSet::insert(uint64_t mask) {
    if (!is_combination(mask)) return;
    if (bits_.empty()) bits_.assign((COMBINATIONS + 63) / 64, 0);
    const uint32_t r = rank_of(mask);
    bits_[r / 64] |= uint64_t{1} << (r % 64);
}

void ComboSet::insert(const std::vector<int> &combo) {
    if (combo.size() != static_cast<size_t>(DRAW_SIZE)) return;
    uint64_t mask = 0;
    for (int n : combo) {
        if (n < MIN_NUMBER || n > MAX_NUMBER) return;
        mask |= uint64_t{1} << n;
    }
    insert(mask);
}

bool ComboSet::contains(uint64_t mask) const {
    if (bits_.empty() || !is_combination(mask)) return false;
    const uint32_t r = rank_of(mask);
    return bits_[r / 64] >> (r % 64) & 1;
}

ComboSet combo_set_of_draws(const std::vector<DrawRecord> &draws) {
    ComboSet s;
    for (const auto &d : draws) s.insert(d.number_mask());
    return s;
}

}  // namespace qv
