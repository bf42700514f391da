#include <gtest/gtest.h>

#include "core/analysis/analysis_report.h"
#include "core/common/error.h"
#include "support/test_support.h"

using namespace qv;

namespace {

std::vector<DrawRecord> three_draws() {
    return {{"01/02/2024", {1, 2, 3, 4, 5, 6}},
            {"03/02/2024", {1, 12, 23, 34, 45, 46}},
            {"05/02/2024", {7, 8, 9, 10, 11, 12}}};
}

}  // namespace

TEST(AnalysisSummary, WholeTextOfAThreeDrawWindow) {
    const auto r = calculate_analysis(three_draws(), "Primitiva", 3);
    // Never drawn: 2.8 + 6/3 = 4.8 for all 31 of them; 12 of them make the top.
    const std::string expected =
        "Joc: Primitiva\n"
        "Sorteigs analitzats: 3\n"
        "Dades fins al: 05/02/2024\n"
        "\n"
        "Últims sorteigs considerats:\n"
        "  01/02/2024   01 02 03 04 05 06\n"
        "  03/02/2024   01 12 23 34 45 46\n"
        "  05/02/2024   07 08 09 10 11 12\n"
        "\n"
        "SORTITS (16):\n"
        "01 02 03 04 05 06 07 08 09 10 11 12 23 34 45 46\n"
        "\n"
        "REPETITS (2):\n"
        "01 12\n"
        "\n"
        "NO SORTITS (33):\n"
        "13 14 15 16 17 18 19 20 21 22 24 25 26 27 28 29 30 31 32 33 35 36 37 38 39 40 41 42 43 44 47 48 49\n"
        "\n"
        "Números calents (més freqüents a la finestra):\n"
        "01 12 02 03 04 05 06 07 08 09 10 11\n"
        "\n"
        "Números freds:\n"
        "02 03 04 05 06 07 08 09 10 11 23 34\n"
        "\n"
        "Números vençuts / tardans (fa temps que no surten):\n"
        "13 14 15 16 17 18 19 20 21 22 24 25\n"
        "\n"
        "Top 12 puntuació estratègia Sorvenc:\n"
        "  13  ->  4.800\n"
        "  14  ->  4.800\n"
        "  15  ->  4.800\n"
        "  16  ->  4.800\n"
        "  17  ->  4.800\n"
        "  18  ->  4.800\n"
        "  19  ->  4.800\n"
        "  20  ->  4.800\n"
        "  21  ->  4.800\n"
        "  22  ->  4.800\n"
        "  24  ->  4.800\n"
        "  25  ->  4.800";
    EXPECT_EQ(analysis_summary_text(r), expected);
}

// The parts a screen shows line by line make the same text, and the draw
// lines, made one at a time, sit between the heading and the lists.
TEST(AnalysisSummary, PartsGiveTheWholeTextLineByLine) {
    for (int window : {1, 3}) {
        SCOPED_TRACE(window);
        const auto r = calculate_analysis(three_draws(), "Primitiva", window);
        const AnalysisSummary s = analysis_summary(r);
        ASSERT_EQ(s.draws.size(), static_cast<size_t>(window));
        std::string joined;
        for (size_t i = 0; i < s.line_count(); ++i) joined += (i ? "\n" : "") + s.line(i);
        EXPECT_EQ(joined, analysis_summary_text(r));
        EXPECT_EQ(s.line(s.before.size() - 1), "Últims sorteigs considerats:");
        EXPECT_EQ(s.line(s.before.size() + s.draws.size() - 1), "  05/02/2024   07 08 09 10 11 12");
        EXPECT_EQ(s.line(s.before.size() + s.draws.size()), "");
    }
}

// A screen sizes every draw line by this one.
TEST(AnalysisSummary, WidestDrawLineIsAsWideAsAnyDraw) {
    const std::string widest = widest_summary_draw_line();
    for (const DrawRecord &d : std::vector<DrawRecord>{{"31/12/2024", {44, 45, 46, 47, 48, 49}},
                                                       {"1/2/2024", {1, 2, 3, 4, 5, 6}},
                                                       {"05/02/2024", {7, 8, 9, 10, 11, 12}}})
        EXPECT_LE(summary_draw_line(d).size(), widest.size()) << summary_draw_line(d);
    EXPECT_EQ(summary_draw_line({"31/12/2024", {44, 45, 46, 47, 48, 49}}).size(), widest.size());
}

TEST(AnalysisSummary, WindowOfOneHasNoRepeatsAndNegativeScoresKeepTheirSign) {
    const auto r = calculate_analysis(three_draws(), "Bonoloto", 1);
    const std::string text = analysis_summary_text(r);
    EXPECT_NE(text.find("\nREPETITS (0):\nCap\n"), std::string::npos);
    const auto rows = analysis_table_rows(r);
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_EQ(rows[6], (std::array<std::string, 3>{"07", "1", "-0.350"}));
    EXPECT_EQ(rows[48], (std::array<std::string, 3>{"49", "0", "4.800"}));
    // 01 is outside the window: drawn one draw before it, gap 1 of 3.
    EXPECT_EQ(rows[0], (std::array<std::string, 3>{"01", "0", "3.133"}));
}

TEST(AnalysisSummary, TopScoresBreakTiesByNumber) {
    const auto r = calculate_analysis(three_draws(), "Bonoloto", 3);
    const auto top = top_strategy_scores(r, 49);
    ASSERT_EQ(top.size(), 49u);
    for (size_t i = 1; i < top.size(); ++i) {
        EXPECT_GE(top[i - 1].second, top[i].second);
        if (top[i - 1].second == top[i].second) {
            EXPECT_LT(top[i - 1].first, top[i].first);
        }
    }
}

TEST(AnalysisWindowText, AcceptsWholeNumbersOfAtLeastOne) {
    struct Case {
        std::string typed;
        std::optional<std::string> shown;
        long long count;
    };
    const Case cases[] = {
        {" 7 ", "7", 7},
        {"\u00a07\t", "7", 7},
        {"+07", "7", 7},
        {"1", "1", 1},
        {"100000000000000000000000", "100000000000000000000000", 0},
        {"0", std::nullopt, 0},
        {"-2", std::nullopt, 0},
        {"+0", std::nullopt, 0},
        {"set", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"   ", std::nullopt, 0},
        {"7.5", std::nullopt, 0},
        {"1e3", std::nullopt, 0},
        {"7 8", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto w = parse_analysis_window(c.typed);
        ASSERT_EQ(w.has_value(), c.shown.has_value());
        if (!w) continue;
        EXPECT_EQ(w->text, *c.shown);
        if (c.count) {
            EXPECT_EQ(w->count, c.count);
        } else {
            EXPECT_GT(w->count, 1000000000LL);
        }
    }
}

TEST(AnalysisMessages, Texts) {
    EXPECT_EQ(no_draws_message("Primitiva"), "No hi ha sorteigs guardats de Primitiva.");
    EXPECT_EQ(window_too_large_message("10", 3, "Bonoloto"),
              "Has demanat 10 sorteigs, però només n'hi ha 3 guardats de Bonoloto.\n"
              "Faré l'anàlisi amb els 3 disponibles.");
    EXPECT_EQ(analysis_done_status("Bonoloto", 3), "Anàlisi feta a Bonoloto sobre els últims 3 sorteigs");
}

TEST(AnalysisTxt, HeadingRuleBlankThenSummaryWithoutBom) {
    test::TempDir dir;
    const auto path = dir / "analisi.txt";
    test::write_text(path, "old content that is longer than the new one............................................");
    write_analysis_txt(path, "Joc: Bonoloto\nSorteigs analitzats: 5");
    EXPECT_EQ(test::read_text(path),
              "QUIRVELL - ANÀLISI DE SORTEIGS\n"
              "==================================================\n"
              "\n"
              "Joc: Bonoloto\nSorteigs analitzats: 5");
}

TEST(AnalysisTxt, UnwritablePathFailsWithAMessage) {
    test::TempDir dir;
    EXPECT_THROW(write_analysis_txt(dir.path(), "x"), AppError);  // a directory
    EXPECT_THROW(write_analysis_txt(dir / "missing" / "a.txt", "x"), AppError);
}
