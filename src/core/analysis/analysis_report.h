#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/common/tr.h"
#include "core/store/data_dir.h"

namespace qv {

// In Catalan: tr_ it where it is shown.
inline constexpr const char *NO_ANALYSIS_YET = N_("Encara no has executat cap anàlisi.");

// The summary the analysis screen shows, in three parts, so that a screen
// formats a draw's line only when it shows it: over a long history the lines
// of the window cost more to make and lay out than the analysis itself.
struct AnalysisSummary {
    std::vector<std::string> before;  // the heading, down to "Últims sorteigs considerats:"
    DrawWindow draws;                 // one line each, oldest first
    std::vector<std::string> after;   // the lists, from the empty line after the draws

    size_t line_count() const { return before.size() + draws.size() + after.size(); }
    std::string line(size_t i) const;
};
AnalysisSummary analysis_summary(const AnalysisResult &result);
// The line of one draw of the window: "  {date}   {numbers}".
std::string summary_draw_line(const DrawRecord &draw);
// A draw line at least as wide as any: the longest date and six numbers.
std::string widest_summary_draw_line();

// The summary's lines joined by "\n", no final line end.
std::string analysis_summary_text(const AnalysisResult &result);

// The 12 best (number, score) entries of score_map: score descending, then number ascending.
std::vector<std::pair<int, double>> top_strategy_scores(const AnalysisResult &result, size_t how_many = 12);

// One row per number 1..49: the number in two digits, its window count, its score with 3 decimals.
std::vector<std::array<std::string, 3>> analysis_table_rows(const AnalysisResult &result);

// The window the user typed: trimmed, a whole number (optional sign) of at
// least 1. `text` is its canonical decimal form, exact at any length, for the
// messages; `count` saturates at the largest long long (the engine clamps it anyway).
struct AnalysisWindow {
    long long count = 0;
    std::string text;
};
std::optional<AnalysisWindow> parse_analysis_window(const std::string &typed);

// In Catalan: tr_ it where it is shown (run_analysis_for does).
inline constexpr const char *INVALID_WINDOW_MESSAGE =
    N_("Introdueix un número de sorteigs vàlid. Exemple: 3, 4, 5, 6, 7...");

std::string no_draws_message(const std::string &game);
// The two lines of the warning shown when the window exceeds the history.
std::string window_too_large_message(const std::string &count_text, size_t stored, const std::string &game);
std::string analysis_done_status(const std::string &game, int draw_count);

// The TXT export: heading, 50 "=", an empty line, then the summary as given.
std::string analysis_txt_text(const std::string &summary);
// Writes the export (created or overwritten, UTF-8, no BOM); throws AppError
// with the system's description when it cannot.
void write_analysis_txt(const fs::path &path, const std::string &summary);

}  // namespace qv
