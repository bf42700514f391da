#pragma once
// The search behind build_wheel: bets are masks of six bits over the
// positions 0..v-1 of the chosen numbers, and a bet covers an m-subset S when
// it holds at least t of its numbers. A greedy start, then simulated
// annealing over a fixed number of bets (cost: the m-subsets no bet covers),
// one bet fewer after every success, beside annealing restricted to systems
// that a cyclic symmetry maps onto themselves (the best known systems often
// have one, and the search space shrinks by its order). Only wheel.cpp uses
// this header.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::wheel_search {

using Mask = uint32_t;

// Bits set in a mask, written out: the portable build has no popcount
// instruction, and the library call it makes instead costs several times this.
inline int bits(Mask m) {
    m = m - ((m >> 1) & 0x55555555u);
    m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
    m = (m + (m >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((m * 0x01010101u) >> 24);
}

// Small, fast and the same on every platform, so that a seed always gives
// the same system.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    // Uniform in [0, n), n >= 1.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(((next() >> 32) * n) >> 32); }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::array<uint64_t, 4> s_{};
};

// The seed of the run `index` of a search started with `seed`.
uint64_t run_seed(uint64_t seed, int index);

// The m-subsets of 0..v-1 in colex order (the order of their masks as
// numbers), and the rank of a mask in that order through four byte tables.
class Problem {
public:
    Problem(int v, int t, int m);
    int v, t, m;
    Mask full;
    std::vector<Mask> subsets;

    uint32_t rank(Mask s) const {
        const int p0 = byte_bits_[s & 0xFFu];
        const int p1 = p0 + byte_bits_[(s >> 8) & 0xFFu];
        const int p2 = p1 + byte_bits_[(s >> 16) & 0xFFu];
        return table_[0][s & 0xFFu][0] + table_[1][(s >> 8) & 0xFFu][p0] + table_[2][(s >> 16) & 0xFFu][p1] +
               table_[3][s >> 24][p2];
    }

    // Calls f(rank) for every m-subset the bet covers.
    template <typename F>
    void for_each_covered(Mask bet, F &&f) const;

    // How many m-subsets one bet covers.
    long long cover_size() const { return cover_size_; }

private:
    std::array<std::array<std::array<uint32_t, 7>, 256>, 4> table_{};
    std::array<uint8_t, 256> byte_bits_{};
    long long cover_size_ = 0;
};

// Every k-subset of `mask` as a mask, in no particular order.
void subsets_of(Mask mask, int k, std::vector<Mask> &out);

template <typename F>
void Problem::for_each_covered(Mask bet, F &&f) const {
    thread_local std::vector<Mask> inner, outer;
    for (int i = t; i <= std::min(6, m); ++i) {
        subsets_of(bet, i, inner);
        subsets_of(full & ~bet, m - i, outer);
        for (Mask a : inner)
            for (Mask c : outer) f(rank(a | c));
    }
}

// A permutation of the positions, kept with its powers: a symmetric search
// plays whole orbits of bets under it. Order 1 is no symmetry.
class Symmetry {
public:
    Symmetry();
    // Cycles of these lengths over consecutive positions from 0; the other
    // positions stay put.
    static Symmetry cycles(const std::vector<int> &lengths);
    int order() const { return static_cast<int>(power_.size()); }
    int image(int p, int k) const { return power_[static_cast<size_t>(k)][static_cast<size_t>(p)]; }
    Mask image(Mask m, int k) const;
    const std::vector<int> &lengths() const { return lengths_; }

private:
    std::vector<std::array<uint8_t, 32>> power_;
    std::vector<int> lengths_;
};

// The symmetries a search over v numbers tries, most promising first:
// equal cycles of a length of at least 3 leaving at most two numbers put.
std::vector<Symmetry> symmetries_for(int v);

// A cover built one orbit at a time: for the first m-subset still uncovered,
// of some random bets that cover it, the one whose orbit covers most new
// subsets. Not stoppable: it is quick, and it is the answer of last resort.
std::vector<Mask> greedy_cover(const Problem &p, uint64_t seed, const Symmetry &sym = Symmetry());

// The schedule's knobs; the defaults are what the benchmark table was made with.
struct AnnealParams {
    double hot = 0.30;          // a cycle's first temperature, times the mean worsening after a bet is dropped
    double cold = 0.06;         // and its last
    double cycle_factor = 4.0;  // moves per cycle, times the bets times 6 times (v - 6)
    long long cycle_min = 20000, cycle_max = 2000000;
};

// Simulated annealing over a fixed number of bets (cost: the m-subsets no
// bet covers), one bet fewer after every success. In a symmetric search the
// bets are whole orbits of the symmetry, a move on a bet moves every bet of
// its orbit alike and a success drops a whole orbit. Run in slices of work,
// so that the result depends only on the seed and the number of slices run.
class Annealer {
public:
    // Every bet of `cover` free.
    Annealer(const Problem &p, std::vector<Mask> cover, uint64_t seed, long long target,
             const AnnealParams &params = {});
    // Whole orbits of `sym`, from a greedy cover of them.
    Annealer(const Problem &p, const Symmetry &sym, uint64_t seed, long long target, const AnnealParams &params = {});

    // Runs until about `work` units are spent (one unit per subset looked up
    // or bet scanned); returns true once the target size is reached.
    bool run(long long work);

    // The smallest cover found so far (the start when none better).
    const std::vector<Mask> &best() const { return best_; }
    bool done() const { return static_cast<long long>(best_.size()) <= target_; }
    // A symmetric search down to one orbit can go no further.
    bool exhausted() const { return exhausted_; }
    // The bets worked on now, and the m-subsets they leave uncovered.
    size_t size() const { return bets_.size(); }
    size_t cost() const { return uncovered_.size(); }

    // Goes on from `cover` (smaller than the best here) with every bet free.
    void adopt(const std::vector<Mask> &cover);

private:
    void start(std::vector<Mask> bets, size_t orbits);
    size_t orbit_bets() const { return orbits_ * static_cast<size_t>(sym_.order()); }
    void drop_one_bet();
    long long alone(Mask bet);
    void calibrate();
    void set_cycle();
    void move(Mask s);
    long long draw_limit(double temp);
    void pick_move(Mask s, size_t &bet, int &out, int &in);
    long long single_cost(Mask bet, Mask out_bit, Mask in_bit, long long limit);
    void change(size_t bet, Mask out_bit, Mask in_bit);
    void cover_inc(uint32_t r);
    void cover_dec(uint32_t r);

    const Problem &p_;
    Symmetry sym_;
    Rng rng_;
    long long target_;
    AnnealParams params_;
    std::vector<Mask> bets_, best_;  // orbit u: g^k of its first bet at u * order + k
    size_t orbits_ = 0;
    bool exhausted_ = false;
    std::vector<uint16_t> count_;
    std::vector<uint32_t> uncovered_;
    std::vector<int32_t> where_;  // index in uncovered_, or -1
    std::vector<uint32_t> loss_, gain_, touched_;
    std::vector<int16_t> net_;
    std::vector<uint32_t> mark_;
    uint32_t stamp_ = 0;
    std::vector<Mask> inner_, outer_;
    std::vector<size_t> candidates_;
    double scale_ = 1.0, temp_ = 1.0, cooling_ = 1.0;
    long long cycle_len_ = 1, cycle_pos_ = 0, work_ = 0;
};

// The symmetry whose orbits an OrbitAnnealer plays for v numbers with
// guarantee t si m, where one is known to pay off; none elsewhere. Chosen
// offline, by exact and annealing searches over the orbits of every cycle
// type on 16 numbers and of some hundred small affine groups of GF(2)^4.
std::optional<Symmetry> short_orbit_symmetry(int v, int t, int m);

// Simulated annealing over sets of whole orbits of a symmetry, each orbit as
// many bets as it really has: a bet that a power of the symmetry maps onto
// itself has a shorter orbit. Unlike the symmetric Annealer, which moves
// numbers inside the bets of an orbit, a move here swaps whole orbits (one
// that covers some uncovered m-subset comes in, the one whose loss hurts
// least goes), under a ceiling on the bets that drops below every cover
// found. The orbits of m-subsets are the rows and the orbits of bets the
// columns of a set cover as many times smaller as the symmetry's order.
// Run in slices of work, like the Annealer.
class OrbitAnnealer {
public:
    // Looks for covers of fewer than `below` bets.
    OrbitAnnealer(const Problem &p, const Symmetry &sym, uint64_t seed, long long target, size_t below);
    OrbitAnnealer(const OrbitAnnealer &) = delete;
    OrbitAnnealer &operator=(const OrbitAnnealer &) = delete;

    bool run(long long work);
    // The smallest cover found, as bets; empty when none yet.
    const std::vector<Mask> &best() const { return best_; }
    bool done() const { return !best_.empty() && static_cast<long long>(best_.size()) <= target_; }

private:
    void cover(uint32_t row);
    void uncover(uint32_t row);
    void add(uint32_t col);
    void remove(size_t slot);
    long long loss(uint32_t col);
    void found();
    void shed();
    void move();

    Symmetry sym_;
    Rng rng_;
    long long target_;
    // The columns of each row and the rows of each column, flattened: those
    // of row r are row_cols_[row_start_[r]] up to row_start_[r + 1].
    std::vector<uint32_t> row_size_, col_size_, row_start_, row_cols_, col_start_, col_rows_;
    std::vector<Mask> col_rep_;
    std::vector<uint32_t> sel_;
    long long weight_ = 0, ceiling_ = 0;
    std::vector<uint16_t> count_;
    std::vector<uint32_t> uncovered_, mark_;
    std::vector<int32_t> where_;
    uint32_t stamp_ = 0;
    std::vector<Mask> best_;
    double hot_ = 1, cold_ = 1, temp_ = 1, cooling_ = 1;
    long long cycle_pos_ = 0, work_ = 0;
};

// How build_wheel spends its time: one run anneals the greedy cover with
// every bet free; the other races searches under the symmetries (a first
// stage of `patience` rounds each), and takes the free run's turn too once
// that has not improved for `free_patience` rounds. Where a symmetry with
// short orbits is known for the problem, two OrbitAnnealers take the race's
// place, each started afresh after `orbit_patience` rounds in which its
// cover did not shrink. After every round the free run takes over any
// better cover the others have found.
struct SearchSettings {
    AnnealParams anneal;
    long long round_work = 4'000'000;
    long long patience = 8;
    long long free_patience = 60;
    long long orbit_patience = 25;
    bool symmetric = true;
    int threads = 2;
};

struct SearchOutcome {
    std::vector<std::vector<Mask>> covers;  // smallest first; the start last
    long long rounds = 0;
    std::string symmetry;  // the cycles of the symmetry of the last cover taken from the race, "" for none
};

// Searches from the cover `start`. `more()` is asked before every round;
// `improved(size)` hears of every smaller cover after a round.
SearchOutcome run_search(const Problem &p, const std::vector<Mask> &start, uint64_t seed, long long target,
                         const SearchSettings &settings, const std::function<bool()> &more,
                         const std::function<void(size_t)> &improved);

}  // namespace qv::wheel_search
