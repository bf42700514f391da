#include "core/wheels/wheel_search.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/common/worker_pool.h"

namespace qv::wheel_search {

namespace {

uint64_t splitmix(uint64_t &x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t choose(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    uint64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * static_cast<uint64_t>(n - k + i) / static_cast<uint64_t>(i);
    return r;
}

Mask random_bit(Mask m, Rng &rng) {
    for (uint32_t r = rng.below(static_cast<uint32_t>(bits(m))); r; --r) m &= m - 1;
    return m & (~m + 1);
}

}  // namespace

Rng::Rng(uint64_t seed) {
    for (auto &w : s_) w = splitmix(seed);
}

uint64_t Rng::next() {
    const uint64_t out = std::rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return out;
}

uint64_t run_seed(uint64_t seed, int index) {
    uint64_t x = seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(index + 1));
    return splitmix(x);
}

Problem::Problem(int v_, int t_, int m_) : v(v_), t(t_), m(m_), full(v_ >= 32 ? ~Mask{0} : (Mask{1} << v_) - 1) {
    subsets.reserve(choose(v, m));
    // Gosper's hack walks the masks with m bits in increasing order.
    for (uint64_t s = (uint64_t{1} << m) - 1; s < (uint64_t{1} << v);) {
        subsets.push_back(static_cast<Mask>(s));
        if (s == 0) break;
        const uint64_t c = s & (~s + 1), r = s + c;
        s = (((r ^ s) >> 2) / c) | r;
    }
    for (unsigned byte = 0; byte < 256; ++byte) byte_bits_[byte] = static_cast<uint8_t>(bits(byte));
    for (int chunk = 0; chunk < 4; ++chunk)
        for (unsigned byte = 0; byte < 256; ++byte)
            for (int below = 0; below <= 6; ++below) {
                if (below + bits(byte) > 6) continue;
                uint64_t sum = 0;
                int j = below;
                for (int q = 0; q < 8; ++q)
                    if (byte >> q & 1u) sum += choose(8 * chunk + q, ++j);
                table_[static_cast<size_t>(chunk)][byte][static_cast<size_t>(below)] = static_cast<uint32_t>(sum);
            }
    for (int i = t; i <= std::min(6, m); ++i)
        cover_size_ += static_cast<long long>(choose(6, i) * choose(v - 6, m - i));
}

namespace {

void extend(const Mask *bit, int n, int from, int k, Mask prefix, std::vector<Mask> &out) {
    if (k == 1) {
        for (int i = from; i < n; ++i) out.push_back(prefix | bit[i]);
        return;
    }
    for (int i = from; i <= n - k; ++i) extend(bit, n, i + 1, k - 1, prefix | bit[i], out);
}

}  // namespace

void subsets_of(Mask mask, int k, std::vector<Mask> &out) {
    out.clear();
    std::array<Mask, 32> bit{};
    int n = 0;
    for (Mask m = mask; m; m &= m - 1) bit[static_cast<size_t>(n++)] = m & (~m + 1);
    if (k < 0 || k > n) return;
    if (k == 0) {
        out.push_back(0);
        return;
    }
    extend(bit.data(), n, 0, k, 0, out);
}

Symmetry::Symmetry() {
    std::array<uint8_t, 32> id{};
    for (size_t p = 0; p < id.size(); ++p) id[p] = static_cast<uint8_t>(p);
    power_.push_back(id);
}

Symmetry Symmetry::cycles(const std::vector<int> &lengths) {
    Symmetry s;
    s.lengths_ = lengths;
    std::array<uint8_t, 32> g = s.power_[0];
    int at = 0;
    for (int len : lengths) {
        for (int i = 0; i < len; ++i) g[static_cast<size_t>(at + i)] = static_cast<uint8_t>(at + (i + 1) % len);
        at += len;
    }
    for (;;) {
        std::array<uint8_t, 32> next{};
        for (size_t p = 0; p < next.size(); ++p) next[p] = g[s.power_.back()[p]];
        if (next == s.power_[0]) break;
        s.power_.push_back(next);
    }
    return s;
}

Mask Symmetry::image(Mask m, int k) const {
    Mask out = 0;
    for (; m; m &= m - 1) out |= Mask{1} << image(std::countr_zero(m), k);
    return out;
}

std::vector<Symmetry> symmetries_for(int v) {
    struct Shape {
        int len, count, fixed;
    };
    std::vector<Shape> shapes;
    for (int len = v; len >= 3; --len)
        for (int count = 1; count * len <= v; ++count)
            if (v - count * len <= 2) shapes.push_back({len, count, v - count * len});
    // Cycles of prime length first, long ones first; among equals, fewer
    // numbers left put.
    auto prime = [](int n) {
        for (int d = 2; d * d <= n; ++d)
            if (n % d == 0) return false;
        return true;
    };
    std::stable_sort(shapes.begin(), shapes.end(), [&](const Shape &a, const Shape &b) {
        if (prime(a.len) != prime(b.len)) return prime(a.len);
        return a.len != b.len ? a.len > b.len : a.fixed < b.fixed;
    });
    std::vector<Symmetry> out;
    for (const auto &sh : shapes)
        out.push_back(Symmetry::cycles(std::vector<int>(static_cast<size_t>(sh.count), sh.len)));
    return out;
}

std::vector<Mask> greedy_cover(const Problem &p, uint64_t seed, const Symmetry &sym) {
    Rng rng(seed);
    const size_t n = p.subsets.size();
    std::vector<uint8_t> covered(n, 0);
    std::vector<uint32_t> seen(n, 0);
    uint32_t stamp = 0;
    const int order = sym.order();
    // Enough tries for a fair choice, within some ten million look-ups.
    const long long per_try = std::max<long long>(1, p.cover_size() * order);
    const long long guess = 2 * std::max<long long>(1, static_cast<long long>(n) / p.cover_size() / order);
    const long long tries = std::clamp<long long>(12'000'000 / (per_try * guess), 4, 64);
    std::vector<Mask> bets;
    std::vector<Mask> heads;
    for (size_t r = 0; r < n; ++r) {
        if (covered[r]) continue;
        const Mask s = p.subsets[r];
        Mask best = 0;
        long long best_gain = -1;
        subsets_of(s, p.t, heads);
        for (long long k = 0; k < tries; ++k) {
            Mask bet = heads[rng.below(static_cast<uint32_t>(heads.size()))];
            while (bits(bet) < 6) bet |= random_bit(p.full & ~bet, rng);
            long long gain = 0;
            ++stamp;
            for (int j = 0; j < order; ++j)
                p.for_each_covered(sym.image(bet, j), [&](uint32_t q) {
                    if (!covered[q] && seen[q] != stamp) seen[q] = stamp, ++gain;
                });
            if (gain > best_gain) best_gain = gain, best = bet;
        }
        for (int j = 0; j < order; ++j) {
            bets.push_back(sym.image(best, j));
            p.for_each_covered(bets.back(), [&](uint32_t q) { covered[q] = 1; });
        }
    }
    return bets;
}

Annealer::Annealer(const Problem &p, std::vector<Mask> cover, uint64_t seed, long long target,
                   const AnnealParams &params)
    : p_(p), rng_(seed), target_(target), params_(params) {
    start(std::move(cover), 0);
}

Annealer::Annealer(const Problem &p, const Symmetry &sym, uint64_t seed, long long target, const AnnealParams &params)
    : p_(p), sym_(sym), rng_(seed), target_(target), params_(params) {
    std::vector<Mask> cover = greedy_cover(p, rng_.next(), sym_);
    const size_t orbits = cover.size() / static_cast<size_t>(sym_.order());
    start(std::move(cover), orbits);
}

void Annealer::start(std::vector<Mask> bets, size_t orbits) {
    exhausted_ = false;
    best_ = bets;
    bets_ = std::move(bets);
    orbits_ = orbits;
    count_.assign(p_.subsets.size(), 0);
    where_.assign(p_.subsets.size(), -1);
    uncovered_.clear();
    for (Mask b : bets_) p_.for_each_covered(b, [&](uint32_t r) { ++count_[r]; });
    for (uint32_t r = 0; r < count_.size(); ++r)
        if (count_[r] == 0) {
            where_[r] = static_cast<int32_t>(uncovered_.size());
            uncovered_.push_back(r);
        }
    if (!done() && uncovered_.empty()) drop_one_bet();
}

void Annealer::adopt(const std::vector<Mask> &cover) {
    sym_ = Symmetry();
    start(cover, 0);
}

void Annealer::cover_dec(uint32_t r) {
    if (--count_[r] == 0) {
        where_[r] = static_cast<int32_t>(uncovered_.size());
        uncovered_.push_back(r);
    }
}

void Annealer::cover_inc(uint32_t r) {
    if (count_[r]++ == 0) {
        const int32_t at = where_[r];
        const uint32_t last = uncovered_.back();
        uncovered_[static_cast<size_t>(at)] = last;
        where_[last] = at;
        uncovered_.pop_back();
        where_[r] = -1;
    }
}

long long Annealer::alone(Mask bet) {
    long long n = 0;
    p_.for_each_covered(bet, [&](uint32_t r) { n += count_[r] == 1; });
    work_ += p_.cover_size();
    return n;
}

// The unit that matters least goes: the free bet, or in a symmetric search
// the whole orbit, whose loss uncovers the fewest subsets (ties drawn).
void Annealer::drop_one_bet() {
    const size_t unit = orbits_ > 0 ? static_cast<size_t>(sym_.order()) : 1;
    if (bets_.size() <= unit) {
        exhausted_ = true;
        return;
    }
    long long least = -1;
    size_t pick = 0, ties = 0;
    for (size_t u = 0; u * unit < bets_.size(); ++u) {
        long long n = 0;
        for (size_t k = 0; k < unit; ++k) n += alone(bets_[u * unit + k]);
        if (least < 0 || n < least) {
            least = n, pick = u, ties = 1;
        } else if (n == least && rng_.below(static_cast<uint32_t>(++ties)) == 0) {
            pick = u;
        }
    }
    // The last unit takes its place.
    const size_t last = bets_.size() / unit - 1;
    for (size_t k = 0; k < unit; ++k) {
        p_.for_each_covered(bets_[pick * unit + k], [&](uint32_t r) { cover_dec(r); });
        bets_[pick * unit + k] = bets_[last * unit + k];
    }
    bets_.resize(last * unit);
    if (orbits_ > 0) --orbits_;
    calibrate();
}

// A cycle cools from hot to cold in a number of moves that grows with the
// number of possible swaps.
void Annealer::set_cycle() {
    const double len = params_.cycle_factor * static_cast<double>(bets_.size()) * 6.0 * (p_.v - 6);
    cycle_len_ = std::clamp(static_cast<long long>(len), params_.cycle_min, params_.cycle_max);
    cooling_ = std::pow(params_.cold / params_.hot, 1.0 / static_cast<double>(cycle_len_));
}

// The temperatures are set against the mean worsening of single-bet moves
// from a cover that has just lost a bet: the moves that matter near the end.
void Annealer::calibrate() {
    double sum = 0;
    int worse = 0;
    for (int i = 0; i < 200 && !uncovered_.empty(); ++i) {
        const Mask s = p_.subsets[uncovered_[rng_.below(static_cast<uint32_t>(uncovered_.size()))]];
        size_t bet;
        int out, in;
        pick_move(s, bet, out, in);
        const long long d = single_cost(bets_[bet], Mask{1} << out, Mask{1} << in, 1LL << 40);
        if (d > 0) sum += static_cast<double>(d), ++worse;
    }
    scale_ = worse ? sum / worse : 1.0;
    temp_ = scale_ * params_.hot;
    cycle_pos_ = 0;
    set_cycle();
}

// A move that covers the subset `s`: a bet one number short of it (or as
// close as any) swaps one of its other numbers for one of s.
void Annealer::pick_move(Mask s, size_t &bet, int &out, int &in) {
    candidates_.clear();
    int level = -1;
    for (size_t i = 0; i < bets_.size(); ++i) {
        const int h = bits(bets_[i] & s);
        if (h > level) {
            level = h;
            candidates_.clear();
        }
        if (h == level) candidates_.push_back(i);
    }
    work_ += static_cast<long long>(bets_.size() / 4);
    bet = candidates_[rng_.below(static_cast<uint32_t>(candidates_.size()))];
    out = std::countr_zero(random_bit(bets_[bet] & ~s, rng_));
    in = std::countr_zero(random_bit(s & ~bets_[bet], rng_));
}

// The change in uncovered subsets if `bet` swapped out_bit for in_bit, or
// `limit` as soon as the change is known to reach it. Gains are counted
// first so that the losses can stop early; loss_ and gain_ hold the subsets
// of a full count.
long long Annealer::single_cost(Mask b, Mask out_bit, Mask in_bit, long long limit) {
    loss_.clear();
    gain_.clear();
    subsets_of(b & ~out_bit, p_.t - 1, inner_);
    subsets_of(p_.full & ~b & ~in_bit, p_.m - p_.t, outer_);
    long long delta = 0;
    for (Mask a : inner_)
        for (Mask c : outer_) {
            const uint32_t r = p_.rank(a | c | in_bit);
            gain_.push_back(r);
            delta -= count_[r] == 0;
        }
    work_ += static_cast<long long>(gain_.size());
    for (Mask a : inner_)
        for (Mask c : outer_) {
            const uint32_t r = p_.rank(a | c | out_bit);
            loss_.push_back(r);
            if (count_[r] == 1 && ++delta >= limit) {
                work_ += static_cast<long long>(loss_.size());
                return limit;
            }
        }
    work_ += static_cast<long long>(loss_.size());
    return delta;
}

// Applies the swap whose subsets single_cost has just listed in full.
void Annealer::change(size_t bet, Mask out_bit, Mask in_bit) {
    work_ += static_cast<long long>(loss_.size() + gain_.size());
    for (uint32_t r : loss_) cover_dec(r);
    for (uint32_t r : gain_) cover_inc(r);
    bets_[bet] = (bets_[bet] & ~out_bit) | in_bit;
}

// Metropolis: a change d > 0 is taken when d < -T ln u; drawing u first
// lets the count stop at the first d that cannot be taken.
long long Annealer::draw_limit(double temp) {
    const double u = rng_.unit();
    const double reach = u > 0 ? -temp * std::log(u) : 1e18;
    return reach > 1e15 ? (1LL << 50) : std::max<long long>(1, std::llround(std::ceil(reach)));
}

// A free bet moves alone; a bet of an orbit moves with every other bet of it
// making the image of its swap, all taken or undone at once, at a
// temperature scaled by the bets that move.
void Annealer::move(Mask s) {
    size_t bet;
    int out, in;
    pick_move(s, bet, out, in);
    if (bet >= orbit_bets()) {
        const Mask o = Mask{1} << out, i = Mask{1} << in;
        const long long limit = draw_limit(temp_);
        if (single_cost(bets_[bet], o, i, limit) < limit) change(bet, o, i);
        return;
    }
    // The net change of each touched subset's count over the whole orbit;
    // nothing is changed unless the move is taken.
    const int order = sym_.order();
    const size_t first = bet - bet % static_cast<size_t>(order);
    const int at = static_cast<int>(bet % static_cast<size_t>(order));
    if (net_.size() != count_.size()) net_.assign(count_.size(), 0), mark_.assign(count_.size(), 0);
    touched_.clear();
    if (++stamp_ == 0) std::fill(mark_.begin(), mark_.end(), 0), stamp_ = 1;
    auto add = [&](uint32_t r, int d) {
        if (mark_[r] != stamp_) mark_[r] = stamp_, touched_.push_back(r);
        net_[r] = static_cast<int16_t>(net_[r] + d);
    };
    for (int k = 0; k < order; ++k) {
        const int shift = ((k - at) % order + order) % order;
        const Mask o = Mask{1} << sym_.image(out, shift), i = Mask{1} << sym_.image(in, shift);
        const Mask b = bets_[first + static_cast<size_t>(k)];
        subsets_of(b & ~o, p_.t - 1, inner_);
        subsets_of(p_.full & ~b & ~i, p_.m - p_.t, outer_);
        for (Mask a : inner_)
            for (Mask c : outer_) {
                add(p_.rank(a | c | o), -1);
                add(p_.rank(a | c | i), +1);
            }
        work_ += static_cast<long long>(2 * inner_.size() * outer_.size());
    }
    long long delta = 0;
    for (uint32_t r : touched_) delta += (count_[r] + net_[r] == 0) - (count_[r] == 0);
    work_ += static_cast<long long>(touched_.size());
    if (delta <= 0 || delta < draw_limit(temp_ * order)) {
        for (uint32_t r : touched_) {
            const int before = count_[r], after = before + net_[r];
            if (before == 0 && after > 0) {
                cover_inc(r);  // takes r off the uncovered list
                count_[r] = static_cast<uint16_t>(after);
            } else if (before > 0 && after == 0) {
                count_[r] = 1;
                cover_dec(r);
            } else {
                count_[r] = static_cast<uint16_t>(after);
            }
        }
        for (int k = 0; k < order; ++k) {
            const int shift = ((k - at) % order + order) % order;
            Mask &b = bets_[first + static_cast<size_t>(k)];
            b = (b & ~(Mask{1} << sym_.image(out, shift))) | (Mask{1} << sym_.image(in, shift));
        }
    }
    for (uint32_t r : touched_) net_[r] = 0;
}

bool Annealer::run(long long work) {
    const long long until = work_ + work;
    while (work_ < until && !exhausted_) {
        if (uncovered_.empty()) {
            if (bets_.size() < best_.size()) best_ = bets_;
            if (done()) return true;
            drop_one_bet();
            continue;
        }
        move(p_.subsets[uncovered_[rng_.below(static_cast<uint32_t>(uncovered_.size()))]]);
        work_ += 16;
        temp_ *= cooling_;
        if (++cycle_pos_ >= cycle_len_) {
            cycle_pos_ = 0;
            temp_ = scale_ * params_.hot;
        }
    }
    return done();
}

std::optional<Symmetry> short_orbit_symmetry(int v, int t, int m) {
    // 16 numbers "4 si 6": orbits of two 6-cycles and two 2-cycles (order 6;
    // orbits of 1, 2, 3 and 6 bets) reach 25, the best known, in a few
    // seconds under nearly every seed, where the free search and full orbits
    // of cycles stay at 28. Under 6+6+3, five 3-cycles, four 4-cycles or
    // three 5-cycles, 26 bets left some subsets uncovered; an exact search
    // over orbits found no cover of 26 under the larger groups it could
    // finish (affine ones of order 12 to 192, Z5 x Z5 on three 5-cycles).
    if (v == 16 && t == 4 && m == 6) return Symmetry::cycles({6, 6, 2, 2});
    return std::nullopt;
}

namespace {

// The temperatures of an orbit search, times the m-subsets one bet covers:
// swaps move some tens of subsets at once.
constexpr double ORBIT_HOT = 0.14, ORBIT_COLD = 0.014;
constexpr long long ORBIT_CYCLE = 30'000;

}  // namespace

OrbitAnnealer::OrbitAnnealer(const Problem &p, const Symmetry &sym, uint64_t seed, long long target, size_t below)
    : sym_(sym), rng_(seed), target_(target), ceiling_(static_cast<long long>(below) - 1) {
    const int order = sym_.order();
    // Rows: the orbits of the m-subsets.
    const size_t n = p.subsets.size();
    std::vector<int32_t> row_of(n, -1);
    for (size_t r = 0; r < n; ++r) {
        if (row_of[r] >= 0) continue;
        const auto id = static_cast<int32_t>(row_size_.size());
        uint32_t size = 0;
        for (int k = 0; k < order; ++k) {
            const uint32_t q = p.rank(sym_.image(p.subsets[r], k));
            if (row_of[q] < 0) row_of[q] = id, ++size;
        }
        row_size_.push_back(size);
    }
    const size_t rows = row_size_.size();
    // Columns: the orbits of the bets, each named by its smallest mask.
    mark_.assign(rows, 0);
    std::vector<uint32_t> per_row(rows + 1, 0);
    col_start_.push_back(0);
    for (uint64_t b = 0x3F; b <= p.full;) {
        const Mask bet = static_cast<Mask>(b);
        // The orbit's size is the first power that maps the bet onto itself.
        uint32_t size = static_cast<uint32_t>(order);
        bool least = true;
        for (int k = 1; k < order; ++k) {
            const Mask img = sym_.image(bet, k);
            if (img == bet) {
                size = static_cast<uint32_t>(k);
                break;
            }
            if (img < bet) {
                least = false;
                break;
            }
        }
        if (least) {
            col_rep_.push_back(bet);
            col_size_.push_back(size);
            ++stamp_;
            p.for_each_covered(bet, [&](uint32_t r) {
                const auto row = static_cast<uint32_t>(row_of[r]);
                if (mark_[row] != stamp_) mark_[row] = stamp_, col_rows_.push_back(row), ++per_row[row + 1];
            });
            col_start_.push_back(static_cast<uint32_t>(col_rows_.size()));
        }
        const uint64_t c = b & (~b + 1), r = b + c;
        b = (((r ^ b) >> 2) / c) | r;
    }
    for (size_t r = 0; r < rows; ++r) per_row[r + 1] += per_row[r];
    row_start_ = per_row;
    row_cols_.resize(col_rows_.size());
    for (uint32_t c = 0; c < col_size_.size(); ++c)
        for (uint32_t i = col_start_[c]; i < col_start_[c + 1]; ++i) row_cols_[per_row[col_rows_[i]]++] = c;

    count_.assign(rows, 0);
    where_.resize(rows);
    for (uint32_t r = 0; r < rows; ++r) {
        where_[r] = static_cast<int32_t>(uncovered_.size());
        uncovered_.push_back(r);
    }
    hot_ = ORBIT_HOT * static_cast<double>(p.cover_size());
    cold_ = ORBIT_COLD * static_cast<double>(p.cover_size());
    temp_ = hot_;
    cooling_ = std::pow(cold_ / hot_, 1.0 / static_cast<double>(ORBIT_CYCLE));

    // A greedy start: for an uncovered row, the orbit that covers it and the
    // most uncovered subsets per bet. It may go over the ceiling: shed()
    // brings it down.
    while (!uncovered_.empty()) {
        const uint32_t r = uncovered_[rng_.below(static_cast<uint32_t>(uncovered_.size()))];
        uint32_t pick = 0;
        double most = -1;
        for (uint32_t i = row_start_[r]; i < row_start_[r + 1]; ++i) {
            const uint32_t c = row_cols_[i];
            long long gain = 0;
            for (uint32_t j = col_start_[c]; j < col_start_[c + 1]; ++j)
                if (count_[col_rows_[j]] == 0) gain += row_size_[col_rows_[j]];
            const double per_bet = static_cast<double>(gain) / col_size_[c];
            if (per_bet > most) most = per_bet, pick = c;
        }
        add(pick);
    }
    if (weight_ <= ceiling_) found();
    shed();
}

void OrbitAnnealer::cover(uint32_t row) {
    if (count_[row]++ == 0) {
        const int32_t at = where_[row];
        const uint32_t last = uncovered_.back();
        uncovered_[static_cast<size_t>(at)] = last;
        where_[last] = at;
        uncovered_.pop_back();
        where_[row] = -1;
    }
}

void OrbitAnnealer::uncover(uint32_t row) {
    if (--count_[row] == 0) {
        where_[row] = static_cast<int32_t>(uncovered_.size());
        uncovered_.push_back(row);
    }
}

void OrbitAnnealer::add(uint32_t col) {
    for (uint32_t i = col_start_[col]; i < col_start_[col + 1]; ++i) cover(col_rows_[i]);
    work_ += col_start_[col + 1] - col_start_[col];
    weight_ += col_size_[col];
    sel_.push_back(col);
}

void OrbitAnnealer::remove(size_t slot) {
    const uint32_t col = sel_[slot];
    for (uint32_t i = col_start_[col]; i < col_start_[col + 1]; ++i) uncover(col_rows_[i]);
    work_ += col_start_[col + 1] - col_start_[col];
    weight_ -= col_size_[col];
    sel_[slot] = sel_.back();
    sel_.pop_back();
}

// The subsets that only `col` covers, but for the rows marked now.
long long OrbitAnnealer::loss(uint32_t col) {
    long long n = 0;
    for (uint32_t i = col_start_[col]; i < col_start_[col + 1]; ++i) {
        const uint32_t r = col_rows_[i];
        if (count_[r] == 1 && mark_[r] != stamp_) n += row_size_[r];
    }
    work_ += col_start_[col + 1] - col_start_[col];
    return n;
}

void OrbitAnnealer::found() {
    best_.clear();
    for (uint32_t c : sel_) {
        const Mask rep = col_rep_[c];
        for (uint32_t k = 0; k < col_size_[c]; ++k) best_.push_back(sym_.image(rep, static_cast<int>(k)));
    }
    ceiling_ = weight_ - 1;
}

// Orbits go, the one whose loss uncovers the fewest subsets first, until
// the cover is under the ceiling.
void OrbitAnnealer::shed() {
    if (++stamp_ == 0) std::fill(mark_.begin(), mark_.end(), 0), stamp_ = 1;
    while (weight_ > ceiling_ && !sel_.empty()) {
        size_t pick = 0, ties = 0;
        long long least = -1;
        for (size_t k = 0; k < sel_.size(); ++k) {
            const long long n = loss(sel_[k]);
            if (least < 0 || n < least) {
                least = n, pick = k, ties = 1;
            } else if (n == least && rng_.below(static_cast<uint32_t>(++ties)) == 0) {
                pick = k;
            }
        }
        remove(pick);
    }
}

// An orbit that covers a random uncovered row comes in: alone when it fits
// under the ceiling, else in place of the orbit (one that leaves room for
// it) whose loss, net of what the newcomer covers, is least. Metropolis on
// the change in uncovered subsets.
void OrbitAnnealer::move() {
    const uint32_t r = uncovered_[rng_.below(static_cast<uint32_t>(uncovered_.size()))];
    const uint32_t c = row_cols_[row_start_[r] + rng_.below(row_start_[r + 1] - row_start_[r])];
    ++work_;
    if (weight_ + col_size_[c] <= ceiling_) {
        add(c);
    } else {
        if (++stamp_ == 0) std::fill(mark_.begin(), mark_.end(), 0), stamp_ = 1;
        long long gain = 0;
        for (uint32_t i = col_start_[c]; i < col_start_[c + 1]; ++i) {
            const uint32_t q = col_rows_[i];
            mark_[q] = stamp_;
            if (count_[q] == 0) gain += row_size_[q];
        }
        work_ += col_start_[c + 1] - col_start_[c];
        size_t pick = sel_.size(), ties = 0;
        long long best = 0;
        for (size_t k = 0; k < sel_.size(); ++k) {
            if (weight_ - col_size_[sel_[k]] + col_size_[c] > ceiling_) continue;
            const long long d = loss(sel_[k]) - gain;
            if (pick == sel_.size() || d < best) {
                best = d, pick = k, ties = 1;
            } else if (d == best && rng_.below(static_cast<uint32_t>(++ties)) == 0) {
                pick = k;
            }
        }
        if (pick < sel_.size()) {
            const double u = rng_.unit();
            if (best <= 0 || (u > 0 && static_cast<double>(best) < -temp_ * std::log(u))) {
                remove(pick);
                add(c);
            }
        }
    }
    temp_ *= cooling_;
    if (++cycle_pos_ >= ORBIT_CYCLE) cycle_pos_ = 0, temp_ = hot_;
}

bool OrbitAnnealer::run(long long work) {
    const long long until = work_ + work;
    while (work_ < until && !done()) {
        if (uncovered_.empty()) {
            found();
            if (done()) break;
            shed();
            continue;
        }
        move();
    }
    return done();
}

namespace {

constexpr size_t RACE_MAX_SUBSETS = 300'000;

std::string shape_name(const Symmetry &s) {
    std::string n;
    for (int len : s.lengths()) n += (n.empty() ? "" : "+") + std::to_string(len);
    return n;
}

// The symmetric searches race: each gets a stage of rounds, then the better
// ones go on to a stage twice as long.
class SymmetryRace {
public:
    SymmetryRace(const Problem &p, uint64_t seed, long long target, const SearchSettings &settings)
        : p_(p), seed_(seed), target_(target), settings_(settings) {
        for (auto &sym : symmetries_for(p.v)) field_.push_back({std::move(sym), nullptr, 0});
        restart();
    }
    bool empty() const { return field_.empty(); }

    // Up to `n` different searches for the next round, as jobs that make
    // the search first when it is new (on the worker: that takes a while
    // for large problems).
    std::vector<std::function<int()>> take(size_t n) {
        std::vector<std::function<int()>> out;
        taken_.clear();
        for (size_t i : alive_) {
            Entry &e = field_[i];
            if (out.size() == n) break;
            if (e.left == 0) continue;
            const uint64_t seed = e.run ? 0 : run_seed(seed_, 2 + static_cast<int>(made_++));
            out.push_back([this, &e, seed] {
                if (!e.run) e.run = std::make_unique<Annealer>(p_, e.sym, seed, target_, settings_.anneal);
                return e.run->run(settings_.round_work) ? 1 : 0;
            });
            taken_.push_back(i);
        }
        return out;
    }
    // The searches of the last round, with their symmetries.
    std::vector<std::pair<const Annealer *, std::string>> last() const {
        std::vector<std::pair<const Annealer *, std::string>> out;
        for (size_t i : taken_) out.emplace_back(field_[i].run.get(), shape_name(field_[i].sym));
        return out;
    }

    // After the round of the searches last taken.
    void played() {
        for (size_t i : taken_) {
            Entry &e = field_[i];
            e.left = e.run->exhausted() ? 0 : e.left - 1;
        }
        for (size_t i : alive_)
            if (field_[i].left > 0) return;
        // The smallest cover, then the uncovered subsets now per bet of an
        // orbit (they come in orbits too).
        auto key = [&](size_t i) {
            const Annealer &r = *field_[i].run;
            return std::make_pair(r.best().size(),
                                  r.exhausted() ? 1e300 : static_cast<double>(r.cost()) / field_[i].sym.order());
        };
        std::stable_sort(alive_.begin(), alive_.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
        // The better half, and any other close to the leader: a symmetry of
        // large order moves in large steps and can lag behind for a while.
        size_t keep = (alive_.size() + 1) / 2;
        const double close = 1.15 * static_cast<double>(field_[alive_[0]].run->best().size());
        while (keep < alive_.size() && static_cast<double>(field_[alive_[keep]].run->best().size()) <= close) ++keep;
        while (keep > 1 && field_[alive_[keep - 1]].run->exhausted()) --keep;
        for (size_t k = keep; k < alive_.size(); ++k) field_[alive_[k]].run.reset();
        alive_.resize(keep);
        if (field_[alive_[0]].run->exhausted()) {
            // Nothing left to shrink: the race starts again with new seeds.
            restart();
            return;
        }
        stage_ *= 2;
        for (size_t i : alive_) field_[i].left = stage_;
    }

private:
    struct Entry {
        Symmetry sym;
        std::unique_ptr<Annealer> run;
        long long left;
    };
    void restart() {
        stage_ = settings_.patience;
        alive_.clear();
        for (size_t i = 0; i < field_.size(); ++i) {
            field_[i].run.reset();
            field_[i].left = stage_;
            alive_.push_back(i);
        }
    }
    const Problem &p_;
    uint64_t seed_;
    long long target_;
    const SearchSettings &settings_;
    std::vector<Entry> field_;
    std::vector<size_t> alive_, taken_;
    size_t made_ = 0;
    long long stage_ = 1;
};

}  // namespace

SearchOutcome run_search(const Problem &p, const std::vector<Mask> &start, uint64_t seed, long long target,
                         const SearchSettings &settings, const std::function<bool()> &more,
                         const std::function<void(size_t)> &improved) {
    SearchOutcome out;
    Annealer free_run(p, start, run_seed(seed, 1), target, settings.anneal);
    // Where orbits with short lengths are known to pay off, their searches
    // take the race's turns: one while the free run works, both once it
    // stalls.
    const std::optional<Symmetry> orbit_sym = settings.symmetric ? short_orbit_symmetry(p.v, p.t, p.m) : std::nullopt;
    // Over hundreds of thousands of subsets a symmetric search takes most of
    // a second just to start, and the race would spend the budget starting.
    std::optional<SymmetryRace> race;
    if (settings.symmetric && !orbit_sym && p.subsets.size() <= RACE_MAX_SUBSETS)
        race.emplace(p, seed, target, settings);
    if (race && race->empty()) race.reset();
    std::vector<Mask> sym_cover;
    size_t best = start.size(), free_best = start.size();
    long long free_stale = 0;
    bool done = free_run.done();
    struct OrbitRun {
        std::unique_ptr<OrbitAnnealer> run;
        size_t best = SIZE_MAX;
        long long stale = 0;
    };
    std::array<OrbitRun, 2> orbits;
    int orbit_runs = 0;
    auto orbit_start = [&](OrbitRun &o) {
        o.run =
            std::make_unique<OrbitAnnealer>(p, *orbit_sym, run_seed(seed, 1000 + orbit_runs++), target, start.size());
        o.best = SIZE_MAX;
        o.stale = 0;
    };
    if (orbit_sym && !done)
        for (auto &o : orbits) orbit_start(o);
    while (!done && more()) {
        // The free run gives its turn to the others while it makes no progress.
        const bool free_turn = (!race && !orbit_sym) || free_stale < settings.free_patience;
        const size_t turns = free_turn ? 1 : 2;
        const size_t orbit_turns = orbit_sym ? turns : 0;
        std::vector<std::function<int()>> jobs;
        if (free_turn) jobs.push_back([&] { return free_run.run(settings.round_work) ? 1 : 0; });
        for (size_t i = 0; i < orbit_turns; ++i)
            jobs.push_back([&orbits, &settings, i] { return orbits[i].run->run(settings.round_work) ? 1 : 0; });
        if (race)
            for (auto &job : race->take(turns)) jobs.push_back(std::move(job));
        CompletionPool<int>::run(std::move(jobs), static_cast<size_t>(std::max(1, settings.threads)),
                                 [](CompletionPool<int>::Outcome &o) {
                                     if (o.error) std::rethrow_exception(o.error);
                                 });
        ++out.rounds;
        done = free_run.done();
        if (race) {
            for (const auto &[a, name] : race->last()) {
                done = done || a->done();
                if (a->best().size() < free_run.best().size()) {
                    sym_cover = a->best();
                    out.symmetry = name;
                    free_run.adopt(sym_cover);
                    free_stale = 0;
                }
            }
            race->played();
        }
        for (size_t i = 0; i < orbit_turns; ++i) {
            OrbitRun &o = orbits[i];
            const std::vector<Mask> &found = o.run->best();
            done = done || o.run->done();
            if (!found.empty() && found.size() < free_run.best().size()) {
                free_run.adopt(found);
                out.symmetry = shape_name(*orbit_sym);
                free_stale = 0;
            }
            // A run starts afresh once it stops shrinking its own cover: a
            // new descent from its greedy start does better than a long wait.
            if (!found.empty() && found.size() < o.best) {
                o.best = found.size();
                o.stale = 0;
            } else if (++o.stale >= settings.orbit_patience && !done) {
                orbit_start(o);
            }
        }
        if (free_run.best().size() < free_best) {
            free_best = free_run.best().size();
            free_stale = 0;
        } else if (free_turn) {
            ++free_stale;
        }
        if (free_run.best().size() < best) {
            best = free_run.best().size();
            if (improved) improved(best);
        }
    }
    out.covers.push_back(free_run.best());
    out.covers.push_back(start);
    return out;
}

}  // namespace qv::wheel_search
