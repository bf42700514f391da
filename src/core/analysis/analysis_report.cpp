#include "core/analysis/analysis_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/common/error.h"
#include "core/common/rounding.h"
#include "core/common/system_errors.h"
#include "core/common/text.h"
#include "core/common/tr.h"

namespace qv {

namespace {

std::string two_digits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

std::string list_or_none(const std::vector<int> &numbers) {
    return numbers.empty() ? tr_("Cap") : format_numbers(numbers);
}

}  // namespace

std::vector<std::pair<int, double>> top_strategy_scores(const AnalysisResult &result, size_t how_many) {
    std::vector<std::pair<int, double>> entries(result.score_map.begin(), result.score_map.end());
    // The map iterates by ascending number, so a stable sort keeps ties in that order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    if (entries.size() > how_many) entries.resize(how_many);
    return entries;
}

namespace {

std::string draw_line(const std::string &date, std::span<const std::uint8_t> numbers) {
    std::string line = "  " + date + "   ";
    append_numbers(line, numbers);
    return line;
}

}  // namespace

std::string summary_draw_line(const DrawRecord &draw) { return draw_line(draw.date(), draw.numbers()); }

std::string widest_summary_draw_line() {
    DrawNumbers widest;
    widest.fill(MAX_NUMBER);
    return draw_line("00/00/0000", widest);
}

std::string AnalysisSummary::line(size_t i) const {
    if (i < before.size()) return before[i];
    i -= before.size();
    if (i < draws.size()) return summary_draw_line(draws[i]);
    return after[i - draws.size()];
}

AnalysisSummary analysis_summary(const AnalysisResult &result) {
    AnalysisSummary s;
    s.before.push_back(tr_f("Joc: {game}", {{"game", result.game}}));
    s.before.push_back(tr_f("Sorteigs analitzats: {count}", {{"count", result.draw_count}}));
    s.before.push_back(
        tr_f("Dades fins al: {date}",
             {{"date", result.selected_draws.empty() ? std::string() : result.selected_draws.back().date()}}));
    s.before.emplace_back();
    s.before.push_back(tr_("Últims sorteigs considerats:"));
    s.draws = result.selected_draws;
    auto &lines = s.after;
    lines.emplace_back();
    // TRANSLATORS: SORTITS, REPETITS and NO SORTITS name the analysis's lists of numbers; {count} is how many.
    lines.push_back(tr_f("SORTITS ({count}):", {{"count", result.sortits.size()}}));
    lines.push_back(list_or_none(result.sortits));
    lines.emplace_back();
    lines.push_back(tr_f("REPETITS ({count}):", {{"count", result.repetits.size()}}));
    lines.push_back(list_or_none(result.repetits));
    lines.emplace_back();
    lines.push_back(tr_f("NO SORTITS ({count}):", {{"count", result.no_sortits.size()}}));
    lines.push_back(list_or_none(result.no_sortits));
    lines.emplace_back();
    lines.push_back(tr_("Números calents (més freqüents a la finestra):"));
    lines.push_back(format_numbers(result.hot_numbers));
    lines.emplace_back();
    lines.push_back(tr_("Números freds:"));
    lines.push_back(format_numbers(result.cold_numbers));
    lines.emplace_back();
    lines.push_back(tr_("Números vençuts / tardans (fa temps que no surten):"));
    lines.push_back(format_numbers(result.overdue_numbers));
    lines.emplace_back();
    lines.push_back(tr_("Top 12 puntuació estratègia Sorvenc:"));
    for (const auto &[n, score] : top_strategy_scores(result))
        lines.push_back("  " + two_digits(n) + "  ->  " + format_fixed(score, 3));
    return s;
}

std::string analysis_summary_text(const AnalysisResult &result) {
    const AnalysisSummary s = analysis_summary(result);
    std::string out = join(s.before, "\n");
    for (const DrawRecord &d : s.draws) out += "\n" + summary_draw_line(d);
    return out + "\n" + join(s.after, "\n");
}

std::vector<std::array<std::string, 3>> analysis_table_rows(const AnalysisResult &result) {
    std::vector<std::array<std::string, 3>> rows;
    rows.reserve(MAX_NUMBER);
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) {
        auto f = result.frequencies.find(n);
        auto s = result.score_map.find(n);
        rows.push_back({two_digits(n), std::to_string(f == result.frequencies.end() ? 0 : f->second),
                        format_fixed(s == result.score_map.end() ? 0.0 : s->second, 3)});
    }
    return rows;
}

std::optional<AnalysisWindow> parse_analysis_window(const std::string &typed) {
    const std::string t = trim_ws(typed);
    if (!is_whole_number(t)) return std::nullopt;
    const auto value = parse_whole_number(t);
    if (!value || *value < 1) return std::nullopt;
    // Canonical digits: no sign (it is positive), no leading zeros.
    std::string digits = t.substr(t[0] == '+' ? 1 : 0);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return AnalysisWindow{*value, digits};
}

std::string no_draws_message(const std::string &game) {
    return tr_f("No hi ha sorteigs guardats de {game}.", {{"game", game}});
}

std::string window_too_large_message(const std::string &count_text, size_t stored, const std::string &game) {
    // TRANSLATORS: {requested} is the number as the person typed it; {stored} how many draws there are.
    return tr_f(
        "Has demanat {requested} sorteigs, però només n'hi ha {stored} guardats de {game}.\n"
        "Faré l'anàlisi amb els {stored} disponibles.",
        {{"requested", count_text}, {"stored", stored}, {"game", game}});
}

std::string analysis_done_status(const std::string &game, int draw_count) {
    return tr_f("Anàlisi feta a {game} sobre els últims {count} sorteigs", {{"game", game}, {"count", draw_count}});
}

std::string analysis_txt_text(const std::string &summary) {
    return tr_("QUIRVELL - ANÀLISI DE SORTEIGS") + "\n" + std::string(50, '=') + "\n\n" + summary;
}

void write_analysis_txt(const fs::path &path, const std::string &summary) {
    const std::string text = analysis_txt_text(summary);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    if (!out) {
        const int err = errno;
        // TRANSLATORS: {reason} says why, in lower case, such as "el disc és ple".
        throw AppError(
            tr_f("No s'ha pogut escriure {path}: {reason}",
                 {{"path", path.string()}, {"reason", file_error_reason(err ? err : EIO, FileAction::Write)}}));
    }
}

}  // namespace qv
