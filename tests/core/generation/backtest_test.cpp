#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/error.h"
#include "core/generation/backtest.h"

using namespace qv;

namespace {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

bool has_line(const std::string &text, const std::string &line) {
    for (const auto &l : lines_of(text))
        if (l == line) return true;
    return false;
}

std::string date_of(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", i % 28 + 1, i / 28 % 12 + 1, 2000 + i / 336);
    return buf;
}

// Four draws covering 1..24, then one draw whose numbers 25..28 fall in the
// window-4 box of 25..49 (or none of them when `last` is changed).
std::vector<DrawRecord> five_draws(std::vector<int> last = {1, 2, 25, 26, 27, 28}) {
    return {{"01/01/2024", {1, 2, 3, 4, 5, 6}},
            {"02/01/2024", {7, 8, 9, 10, 11, 12}},
            {"03/01/2024", {13, 14, 15, 16, 17, 18}},
            {"04/01/2024", {19, 20, 21, 22, 23, 24}},
            {"05/01/2024", last}};
}

}  // namespace

TEST(Hypergeometric, BoxesOf22And6AndTheEnds) {
    EXPECT_NEAR(_hypergeom_at_least(22, 3), 0.5619, 5e-5);
    EXPECT_NEAR(_hypergeom_at_least(22, 4), 0.2398, 5e-5);
    EXPECT_NEAR(_hypergeom_at_least(6, 3), 0.0186, 5e-5);
    EXPECT_NEAR(_hypergeom_at_least(6, 4), 0.00099, 5e-6);
    // Exact integer sums: one single case out of C(49, 6).
    EXPECT_EQ(_hypergeom_at_least(6, 6), 1.0 / 13983816.0);
    EXPECT_EQ(_hypergeom_at_least(0, 3), 0.0);
    EXPECT_EQ(_hypergeom_at_least(0, 0), 1.0);
    EXPECT_EQ(_hypergeom_at_least(49, 3), 1.0);
    EXPECT_EQ(_hypergeom_at_least(46, 3), 1.0);  // at most 3 numbers fall outside
    EXPECT_EQ(_hypergeom_at_least(2, 3), 0.0);   // h > K terms skipped
}

TEST(Backtest, FiveDrawsWithWindows456ByteForByte) {
    const std::string expected =
        "PROVA ESTRATÈGIA SORVENC - CAIXA DE NO SORTITS\n" + std::string(76, '=') +
        "\n"
        "Joc: Bonoloto\n"
        "Sorteigs guardats: 5\n"
        "Període: 01/01/2024 -> 05/01/2024\n"
        "\n"
        "Aquesta prova no pregunta si la caixa 'sembla bona'.\n"
        "La compara amb una caixa aleatòria de la mateixa mida. Si no supera l'atzar,\n"
        "no li regalarem cap medalla. L'atzar ja té prou ego. 😄\n"
        "\n"
        "FINESTRA DE 4 SORTEIGS\n" +
        std::string(76, '-') +
        "\n"
        "Casos comprovats: 1\n"
        "Mida mitjana caixa NO SORTITS: 25.00 números\n"
        "Mitjana real de bons dins la caixa: 4.000 de 6\n"
        "Mitjana esperable per atzar:       3.061 de 6\n"
        "Diferència Sorvenc - atzar:           +0.939\n"
        "3 o més bons: real 100.0%  | atzar esperat  68.6%  | dif. +31.4 punts\n"
        "4 o més bons: real 100.0%  | atzar esperat  35.4%  | dif. +64.6 punts\n"
        "\n"
        "Lectura: SENYAL POSITIU A VIGILAR: supera l'atzar en aquesta mostra, però cal més historial.\n"
        "\n"
        "Distribució real:\n"
        "  0 bons dins la caixa:    0 casos (  0.0%)\n"
        "  1 bons dins la caixa:    0 casos (  0.0%)\n"
        "  2 bons dins la caixa:    0 casos (  0.0%)\n"
        "  3 bons dins la caixa:    0 casos (  0.0%)\n"
        "  4 bons dins la caixa:    1 casos (100.0%)\n"
        "  5 bons dins la caixa:    0 casos (  0.0%)\n"
        "  6 bons dins la caixa:    0 casos (  0.0%)\n"
        "\n"
        "Últims exemples amb 4, 5 o 6 bons dins la caixa:\n"
        "  05/01/2024: 4 bons -> 25 26 27 28   caixa=25\n"
        "\n"
        "FINESTRA 5: no hi ha prou sorteigs per comprovar-la.\n"
        "\n"
        "FINESTRA 6: no hi ha prou sorteigs per comprovar-la.\n"
        "\n"
        "CONCLUSIÓ CORRECTA\n"
        "  El sorteig és aleatori. Aquesta prova mesura una regla; no converteix la regla en predicció.\n"
        "  Si amb més dades la caixa supera de forma persistent el control aleatori, tindrem alguna cosa a "
        "estudiar.\n"
        "  Si no, cap drama: millor descobrir-ho aquí que pagant butlletes.";
    EXPECT_EQ(build_ombrel_backtest_report(five_draws(), "Bonoloto", {4, 5, 6}), expected);
}

TEST(Backtest, NegativeSideWidthsAndNoExamples) {
    // The last draw misses the box entirely: everything below chance.
    const std::string r = build_ombrel_backtest_report(five_draws({1, 2, 3, 4, 5, 7}), "Primitiva", {4});
    EXPECT_TRUE(has_line(r, "Diferència Sorvenc - atzar:           -3.061"));
    EXPECT_TRUE(has_line(r, "3 o més bons: real   0.0%  | atzar esperat  68.6%  | dif. -68.6 punts"));
    EXPECT_TRUE(has_line(r, "4 o més bons: real   0.0%  | atzar esperat  35.4%  | dif. -35.4 punts"));
    EXPECT_TRUE(has_line(r, "Lectura: SENYAL NEGATIU: en aquesta mostra queda per sota de l'atzar."));
    EXPECT_EQ(r.find("Últims exemples"), std::string::npos);
}

TEST(Backtest, EmptyBoxWhenTheWindowCoversAllNumbers) {
    // Nine draws cover 1..49 (the last one repeats some): the box of window 9 is empty.
    std::vector<DrawRecord> draws;
    for (int d = 0; d < 9; ++d) {
        std::vector<int> nums;
        for (int k = 0; k < 6; ++k) nums.push_back(std::min(d * 6 + k + 1, 44 + k));
        draws.push_back({date_of(d), nums});
    }
    draws.push_back({date_of(9), {1, 2, 3, 4, 5, 6}});
    const std::string r = build_ombrel_backtest_report(draws, "Bonoloto", {9});
    EXPECT_TRUE(has_line(r, "Mida mitjana caixa NO SORTITS: 0.00 números"));
    EXPECT_TRUE(has_line(r, "Mitjana esperable per atzar:       0.000 de 6"));
    EXPECT_TRUE(has_line(r, "3 o més bons: real   0.0%  | atzar esperat   0.0%  | dif.  +0.0 punts"));
    EXPECT_TRUE(has_line(r, "  0 bons dins la caixa:    1 casos (100.0%)"));
}

TEST(Backtest, TinyNegativeDeltaAndOnlyTheLastEightExamples) {
    // Window 1: every box holds the 43 numbers absent from the previous draw,
    // so a case scores 6 minus the overlap with that draw. 83 cases with 61
    // overlaps of one number put the delta at -1/(49*83), about -0.00025.
    std::vector<DrawRecord> draws;
    std::vector<int> prev = {1, 2, 3, 4, 5, 6};
    draws.push_back({date_of(0), prev});
    int cursor = 7;
    for (int i = 1; i <= 83; ++i) {
        const int overlap = i <= 61 ? 1 : 0;
        std::set<int> next(prev.begin(), prev.begin() + overlap);
        while (next.size() < 6) {
            if (std::find(prev.begin(), prev.end(), cursor) == prev.end()) next.insert(cursor);
            cursor = cursor % 49 + 1;
        }
        prev.assign(next.begin(), next.end());
        draws.push_back({date_of(i), prev});
    }
    const std::string r = build_ombrel_backtest_report(draws, "Bonoloto", {1});
    EXPECT_TRUE(has_line(r, "Casos comprovats: 83"));
    EXPECT_TRUE(has_line(r, "Diferència Sorvenc - atzar:           -0.000")) << r;
    EXPECT_TRUE(has_line(r, "Lectura: SENSE SENYAL CLAR: el resultat és molt semblant al que tocaria per atzar."));
    // Chance nearly matches: the small positive difference is padded to width 5.
    EXPECT_TRUE(has_line(r, "4 o més bons: real 100.0%  | atzar esperat  98.1%  | dif.  +1.9 punts")) << r;

    // Every case has 5 or 6 hits; only the 8 newest are listed, oldest first.
    const auto lines = lines_of(r);
    std::vector<std::string> examples;
    for (const auto &l : lines)
        if (l.find("   caixa=43") != std::string::npos) examples.push_back(l);
    ASSERT_EQ(examples.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(examples[k].substr(2, 10), date_of(76 + k)) << examples[k];
    EXPECT_EQ(examples.back(),
              "  " + date_of(83) + ": 6 bons -> " + format_numbers(draws.back().numbers()) + "   caixa=43");
}

TEST(Backtest, VerdictThresholdOnBothSides) {
    const std::string none = "SENSE SENYAL CLAR: el resultat és molt semblant al que tocaria per atzar.";
    const std::string pos = "SENYAL POSITIU A VIGILAR: supera l'atzar en aquesta mostra, però cal més historial.";
    const std::string neg = "SENYAL NEGATIU: en aquesta mostra queda per sota de l'atzar.";
    const std::pair<double, std::string> cases[] = {{0.12, pos},     {-0.12, neg}, {0.1199, none}, {-0.1199, none},
                                                    {-0.0001, none}, {0.0, none},  {1.5, pos}};
    for (const auto &[delta, verdict] : cases) EXPECT_EQ(_backtest_verdict(delta), verdict) << delta;
}

TEST(Backtest, WindowListAndExtraSection) {
    EXPECT_EQ(backtest_windows(8), (std::vector<long long>{4, 5, 6, 8}));
    EXPECT_EQ(backtest_windows(5), (std::vector<long long>{4, 5, 6}));
    EXPECT_EQ(backtest_windows(2), (std::vector<long long>{2, 4, 5, 6}));

    std::vector<DrawRecord> draws;
    for (int i = 0; i < 12; ++i) draws.push_back({date_of(i), {i + 1, i + 9, i + 17, i + 25, i + 33, i + 38}});
    const std::string r = build_ombrel_backtest_report(draws, "Bonoloto", backtest_windows(10));
    const auto p6 = r.find("FINESTRA DE 6 SORTEIGS");
    const auto p10 = r.find("FINESTRA DE 10 SORTEIGS");
    ASSERT_NE(p6, std::string::npos);
    ASSERT_NE(p10, std::string::npos);
    EXPECT_LT(p6, p10);
    EXPECT_TRUE(has_line(r, "Casos comprovats: 2"));
    // A window far beyond the history is no error, just its one line.
    EXPECT_TRUE(has_line(build_ombrel_backtest_report(draws, "Bonoloto", backtest_windows(100000000000LL)),
                         "FINESTRA 100000000000: no hi ha prou sorteigs per comprovar-la."));
}

// Headings name a typed window by the digits typed, even past any integer.
TEST(Backtest, TypedWindowKeepsItsDigitsInTheHeadings) {
    std::vector<DrawRecord> draws;
    for (int i = 0; i < 12; ++i) draws.push_back({date_of(i), {i + 1, i + 9, i + 17, i + 25, i + 33, i + 38}});
    struct Case {
        std::string typed;
        std::string line;
    } cases[] = {
        {"99999999999999999999", "FINESTRA 99999999999999999999: no hi ha prou sorteigs per comprovar-la."},
        {" +000123456789012345678901 ", "FINESTRA 123456789012345678901: no hi ha prou sorteigs per comprovar-la."},
        {"0010", "FINESTRA DE 10 SORTEIGS"},
    };
    for (const auto &c : cases) {
        const auto windows = backtest_windows(c.typed);
        ASSERT_EQ(windows.size(), 4u) << c.typed;
        EXPECT_EQ(windows[0].digits, "4");
        EXPECT_TRUE(has_line(build_named_backtest_report(draws, "Bonoloto", windows), c.line)) << c.typed;
    }
    // The window equal to a fixed one adds nothing; bad text fails as the strategy says.
    EXPECT_EQ(backtest_windows("5").size(), 3u);
    for (const char *bad : {"", "abc", "0", "-3"}) EXPECT_THROW(backtest_windows(std::string(bad)), AppError) << bad;
}

TEST(Backtest, EmptyHistoryFails) {
    try {
        build_ombrel_backtest_report({}, "Bonoloto", {4, 5, 6});
        FAIL();
    } catch (const AppError &e) {
        EXPECT_STREQ(e.what(), "No hi ha sorteigs guardats.");
    }
}
