#include "core/checking/history_check.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/checking/check_report.h"
#include "core/common/error.h"
#include "core/common/text.h"
#include "core/common/tr.h"
#include "core/generation/generator_report.h"

namespace qv {

namespace {

using Mask = std::uint64_t;  // bit n set for number n

constexpr std::uint64_t ALL_COMBINATIONS = 13983816;  // C(49, 6)
// C(6, k) * C(43, 6 - k) for k = 3..6: the combinations with exactly k hits.
constexpr std::uint64_t WAYS_TO_HIT[7] = {0, 0, 0, 246820, 13545, 258, 1};

std::string two_digits(std::size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02zu", i);
    return buf;
}

Mask mask_of(const std::vector<int> &numbers) {
    Mask m = 0;
    for (int n : numbers) m |= Mask{1} << n;
    return m;
}

std::vector<int> numbers_of(Mask m) {
    std::vector<int> out;
    while (m) {
        out.push_back(std::countr_zero(m));
        m &= m - 1;
    }
    return out;
}

bool valid_column(const std::vector<int> &combo) {
    if (combo.size() != static_cast<std::size_t>(DRAW_SIZE)) return false;
    for (int n : combo)
        if (n < MIN_NUMBER || n > MAX_NUMBER) return false;
    return std::popcount(mask_of(combo)) == DRAW_SIZE;
}

// numerator / denominator to `decimals` places, computed exactly so that a
// value on a tie is known to be one (ties to even, like the rest of the
// program); a double product would round its own error instead.
std::string format_ratio(unsigned __int128 numerator, std::uint64_t denominator, int decimals) {
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const unsigned __int128 scaled = numerator * scale;
    unsigned __int128 q = scaled / denominator;
    const unsigned __int128 twice_rest = (scaled % denominator) * 2;
    if (twice_rest > denominator || (twice_rest == denominator && (q & 1))) ++q;
    const auto whole = static_cast<unsigned long long>(q / scale);
    auto frac = static_cast<unsigned long long>(q % scale);
    std::string text = std::to_string(whole);
    if (decimals > 0) {
        std::string digits = std::to_string(frac);
        text += "." + std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
    }
    return text;
}

std::string no_data_message(const std::string &game) {
    return tr_f("No hi ha dades guardades de {game}.", {{"game", game}});
}

struct BestHit {
    std::size_t draw, column;  // indices into the draws and the checked columns
    Mask common;
};

// Without a target flag GCC calls a library routine for every population
// count, which is most of this loop's time; a clone with the instruction is
// chosen at load time on processors that have it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define QV_POPCOUNT_CLONES
#endif

// tally[8 * j + k]: draws in which column j has k hits.
QV_POPCOUNT_CLONES void tally_hits(const std::vector<Mask> &draws, const std::vector<Mask> &columns,
                                   std::vector<std::uint32_t> &tally, std::vector<BestHit> &best) {
    const std::size_t n = columns.size();
    for (std::size_t d = 0; d < draws.size(); ++d) {
        const Mask drawn = draws[d];
        for (std::size_t j = 0; j < n; ++j) {
            const Mask common = drawn & columns[j];
            const int hits = std::popcount(common);
            ++tally[8 * j + static_cast<std::size_t>(hits)];
            if (hits >= 5) [[unlikely]]
                best.push_back({d, j, common});
        }
    }
}

}  // namespace

std::string build_history_report(const std::string &game, const Json &play, const std::vector<DrawRecord> &draws) {
    if (draws.empty()) throw AppError(no_data_message(game));
    const PlayView p = read_play(play);

    // Stored position (from 1, as in the check report) of every column, and
    // for the valid ones their place among the checked columns.
    struct Column {
        std::size_t number;
        std::optional<std::size_t> checked;
        Mask mask = 0;
    };
    std::vector<Column> columns;
    columns.reserve(p.combos.size());
    std::vector<Mask> checked;
    for (std::size_t i = 0; i < p.combos.size(); ++i) {
        Column c{i + 1, std::nullopt};
        if (valid_column(p.combos[i])) {
            c.mask = mask_of(p.combos[i]);
            c.checked = checked.size();
            checked.push_back(c.mask);
        }
        columns.push_back(c);
    }
    if (checked.empty()) throw AppError(tr_("La jugada no té cap combinació vàlida."));

    std::vector<Mask> drawn;
    drawn.reserve(draws.size());
    for (const auto &d : draws) drawn.push_back(d.number_mask());
    const std::size_t n = checked.size();
    std::vector<std::uint32_t> tally(8 * n, 0);
    std::vector<BestHit> best;
    tally_hits(drawn, checked, tally, best);

    const std::string rule(70, '-');
    const std::size_t h = draws.size();
    std::vector<std::string> lines = {
        tr_f("JOC: {game}", {{"game", game}}),
        tr_f("Jugada: {date}", {{"date", p.date ? *p.date : tr_("sense data")}}),
        tr_f("Sistema: {source}", {{"source", p.source ? play_source_label(*p.source) : tr_("no indicat")}}),
        tr_f("Sorteigs comprovats: {count} ({first} - {last})",
             {{"count", h}, {"first", draws.front().date()}, {"last", draws.back().date()}}),
        "",
        tr_("RESUM PER COLUMNA"),
        rule,
    };
    // TRANSLATORS: {index} is the column's position in the play, such as "03".
    const std::string invalid_column = tr_("{index}. combinació no vàlida, no comprovada");
    std::uint64_t total[7] = {};
    std::vector<std::size_t> number_of_checked(n);
    for (const auto &c : columns) {
        if (!c.checked) {
            lines.push_back(format_named(invalid_column, {{"index", two_digits(c.number)}}));
            continue;
        }
        number_of_checked[*c.checked] = c.number;
        const std::uint32_t *t = &tally[8 * *c.checked];
        std::string line = two_digits(c.number) + ". " + format_numbers(numbers_of(c.mask)) + "  ->";
        for (int k = 6; k >= 3; --k) {
            line += "  " + std::to_string(k) + ": " + std::to_string(t[k]);
            total[k] += t[k];
        }
        lines.push_back(line);
    }
    std::string total_line = tr_("TOTAL:");
    std::string expected_line =
        tr_f("Esperat per atzar en {draws} sorteigs i {columns} columnes:", {{"draws", h}, {"columns", n}});
    for (int k = 6; k >= 3; --k) {
        total_line += (k == 6 ? " " : "  ") + std::to_string(k) + ": " + std::to_string(total[k]);
        const unsigned __int128 ways = static_cast<unsigned __int128>(h) * n * WAYS_TO_HIT[k];
        expected_line += (k == 6 ? " " : "  ") + std::to_string(k) + ": " + format_ratio(ways, ALL_COMBINATIONS, 2);
    }
    lines.push_back(total_line);
    lines.push_back(expected_line);

    lines.insert(lines.end(), {"", tr_("MILLORS ENCERTS (5 o més)"), rule});
    if (best.empty()) lines.push_back(tr_("Cap columna no hauria tingut 5 o més encerts."));
    // One line per draw that a column would have won: translated once, as there may be many.
    // TRANSLATORS: a past draw's date, the column's position ("03"), its hits, the numbers hit.
    const std::string best_line = tr_("{date}  columna {column}  {hits} encerts: {numbers}");
    for (const auto &b : best)
        lines.push_back(format_named(best_line, {{"date", draws[b.draw].date()},
                                                 {"column", two_digits(number_of_checked[b.column])},
                                                 {"hits", std::popcount(b.common)},
                                                 {"numbers", format_numbers(numbers_of(b.common))}}));
    lines.push_back("");
    lines.push_back(tr_("Nota: l'historial no guarda el complementari; 5 encerts inclou 5 + complementari."));
    return join(lines, "\n");
}

HistoryCheckOutcome run_history_check(const std::string &game, const std::vector<Json> &plays, std::size_t position,
                                      const fs::path &history) {
    if (plays.empty()) throw AppError(tr_f("No hi ha cap jugada guardada de {game}.", {{"game", game}}));
    if (position >= plays.size()) throw AppError(tr_(MISSING_PLAY_MESSAGE));
    const auto draws = load_draws(history);
    HistoryCheckOutcome out;
    out.report = build_history_report(game, plays[position], draws);
    out.status = tr_f("Jugada comprovada amb {count} sorteigs de {game}", {{"count", draws.size()}, {"game", game}});
    return out;
}

LatestDrawFill latest_draw_fill(const std::string &game, const fs::path &history) {
    const auto draws = load_draws(history);
    if (draws.empty()) throw AppError(no_data_message(game));
    const DrawRecord &newest = draws.back();  // load_draws sorts by date, oldest first
    return {format_numbers(newest.numbers()),
            tr_f("Números del sorteig del {date} de {game}", {{"date", newest.date()}, {"game", game}})};
}

}  // namespace qv
