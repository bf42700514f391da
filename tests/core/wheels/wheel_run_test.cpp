#include <gtest/gtest.h>

#include "core/analysis/analysis.h"
#include "core/generation/generator_run.h"
#include "core/wheels/wheel_run.h"
#include "support/test_support.h"

using namespace qv;
using qv::test::error_of;
using qv::test::sequence_draws;
using qv::test::TempBaseDir;

// Each pool is the generator's pool of the same source over the typed window,
// and the analysis goes to the cache with the history's signature.
TEST(WheelFill, EveryPoolIsTheGeneratorsOverTheTypedWindow) {
    TempBaseDir base;
    const auto draws = sequence_draws(12);
    save_draws(BONOLOTO_FILE(), draws);
    const AnalysisResult three = calculate_analysis(draws, "Bonoloto", 3);
    for (const auto &pool : WHEEL_FILL_POOLS) {
        SCOPED_TRACE(pool.label);
        AnalysisCache cache;
        EXPECT_EQ(wheel_fill_numbers("Bonoloto", pool.label, " 3 ", cache),
                  pool_for_generator_source(pool.source, three));
        ASSERT_TRUE(cache.analysis);
        EXPECT_EQ(cache.analysis->draw_count, 3);
        EXPECT_EQ(cache.signature, data_signature(draws));
    }
    // The window matters: one draw leaves its six numbers out of "no sortits".
    AnalysisCache cache;
    const auto one = wheel_fill_numbers("Bonoloto", "no sortits", "1", cache);
    EXPECT_EQ(one.size(), 43u);
    EXPECT_EQ(wheel_fill_numbers("Bonoloto", "sortits", "1", cache), draws.back().number_list());
}

TEST(WheelFill, RefusesAsTheGeneratorsWindowDoes) {
    TempBaseDir base;
    AnalysisCache cache;
    EXPECT_EQ(error_of([&] { wheel_fill_numbers("Primitiva", "calents", "5", cache); }),
              "No hi ha sorteigs guardats de Primitiva.");
    save_draws(PRIMITIVA_FILE(), sequence_draws(4));
    const std::pair<const char *, const char *> cases[] = {
        {"", "Omplir amb: introdueix un número de sorteigs vàlid."},
        {"dos", "Omplir amb: introdueix un número de sorteigs vàlid."},
        {"0", "Omplir amb: el número de sorteigs ha de ser com a mínim 1."},
        {"-3", "Omplir amb: el número de sorteigs ha de ser com a mínim 1."},
        {"005", "Omplir amb: has demanat 5 sorteigs, però només n'hi ha 4 guardats de Primitiva."},
        {"99999999999999999999999",
         "Omplir amb: has demanat 99999999999999999999999 sorteigs, però només n'hi ha 4 "
         "guardats de Primitiva."},
    };
    for (const auto &[window, message] : cases)
        EXPECT_EQ(error_of([&] { wheel_fill_numbers("Primitiva", "calents", window, cache); }), message) << window;
    EXPECT_FALSE(cache.analysis);  // a refused fill leaves the cache alone
    EXPECT_EQ(error_of([&] { wheel_fill_numbers("Primitiva", "tots", "2", cache); }), "Caixa desconeguda: tots");
}

TEST(WheelTexts, StatusNamesTheSystemAndAStoppedSearch) {
    const WheelReportData reduction{"Primitiva", false, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 5}, {{1, 2, 3, 4, 5, 6}}};
    EXPECT_EQ(wheel_status_text(reduction, false), "Reducció 4 si 5 de 8 números per Primitiva: 1 aposta");
    EXPECT_EQ(wheel_status_text(reduction, true),
              "Reducció 4 si 5 de 8 números per Primitiva: 1 aposta (cerca aturada)");
    const WheelReportData multiple{
        "Bonoloto", true, {1, 2, 3, 4, 5, 6, 7}, {}, official_multiple({1, 2, 3, 4, 5, 6, 7})};
    EXPECT_EQ(wheel_status_text(multiple, false), "Aposta múltiple de 7 números per Bonoloto: 7 apostes");
}
