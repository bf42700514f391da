#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/common/error.h"
#include "core/online/site_settings.h"
#include "core/online/updater.h"
#include "core/store/draw_import.h"
#include "core/store/history.h"
#include "support/fake_selae_site.h"
#include "support/test_support.h"

using namespace qv;
using namespace qv::test;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

Day ymd(int y, unsigned m, unsigned d) { return Day{year(y), month(m), day(d)}; }

struct UpdaterTest : ::testing::Test {
    TempBaseDir base;
    FakeSelaeSite site;

    // The Bonoloto result page of `d` March 2025.
    static std::string march(unsigned d) { return day_path("Bonoloto", ymd(2025, 3, d)); }
    void write_history(const std::string &game, const std::string &text) { write_text(get_game_filename(game), text); }
    size_t backups() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto &e : fs::directory_iterator(BACKUP_DIR())) ++n;
        return n;
    }
};

}  // namespace

TEST(UpdaterPages, AddressesAndDrawDays) {
    ScopedSiteSettings site(ScopedSiteSettings::both_at("https://example.test"));
    EXPECT_EQ(_selae_result_url("Bonoloto", ymd(2025, 3, 5)),
              "https://example.test/es/bonoloto/resultados/bonoloto-resultados-del-05-de-marzo-de-2025");
    EXPECT_EQ(_selae_result_url("Primitiva", ymd(2024, 9, 21)),
              "https://example.test/es/la-primitiva/resultados/la-primitiva-resultados-del-21-de-septiembre-de-2024");
    try {
        _selae_result_url("Euromillones", ymd(2025, 3, 5));
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_STREQ(e.what(), "Joc no reconegut: Euromillones");
    }
    // 10/03/2025 is a Monday.
    const std::set<unsigned> primitiva_days = {10, 13, 15};
    for (unsigned d = 10; d <= 16; ++d) {
        EXPECT_TRUE(_selae_is_draw_day("Bonoloto", ymd(2025, 3, d)));
        EXPECT_EQ(_selae_is_draw_day("Primitiva", ymd(2025, 3, d)), primitiva_days.count(d) == 1) << d;
        EXPECT_FALSE(_selae_is_draw_day("Euromillones", ymd(2025, 3, d)));
    }
}

TEST(UpdaterPages, ReadsTheWinningNumbers) {
    struct Case {
        std::string html;
        std::vector<int> numbers;  // empty: the error below
        std::string error;
    } cases[] = {
        {day_page("07 - 01 - 49 - 22 - 15 - 30"), {1, 7, 15, 22, 30, 49}, ""},
        {day_page("07 – 01 – 49 – 22 – 15 – 30"), {1, 7, 15, 22, 30, 49}, ""},                      // en dashes
        {day_page("07—01—49—22—15—30"), {1, 7, 15, 22, 30, 49}, ""},                                // em dashes
        {day_page("07&nbsp;-&nbsp;01&#160;-\u00a049 - 22 - 15 - 30"), {1, 7, 15, 22, 30, 49}, ""},  // no-break spaces
        {day_page("<span>07</span> - <b>01</b>-<span>49</span> -\n22 - <i>15</i> - 30"), {1, 7, 15, 22, 30, 49}, ""},
        {"<p>COMBINACIÓN GANADORA HA CORRESPONDIDO A LOS SIGUIENTES NÚMEROS: 3 - 9 - 12 - 20 - 31 - 45</p>",
         {3, 9, 12, 20, 31, 45},
         ""},
        // A closing tag with a space before its ">" closes the script all the same.
        {"<script>var a=1;</script ><p>La combinación ganadora ha correspondido a los siguientes números: "
         "05 - 12 - 18 - 24 - 37 - 45</p>",
         {5, 12, 18, 24, 37, 45},
         ""},
        // Only the shorter sentence.
        {"<p>Los siguientes numeros : 3-9-12-20-31-45 y complementario 8</p>", {3, 9, 12, 20, 31, 45}, ""},
        {day_page("3 - 3 - 12 - 20 - 31 - 45"), {}, "SELAE ha retornat una combinació que no passa la validació."},
        {day_page("3 - 9 - 12 - 20 - 31 - 50"), {}, "SELAE ha retornat una combinació que no passa la validació."},
        {day_page("0 - 9 - 12 - 20 - 31 - 45"), {}, "SELAE ha retornat una combinació que no passa la validació."},
        {day_page("3 - 9 - 12 - 20 - 31"), {}, "La pàgina existeix però no s'hi ha trobat la combinació."},
        {"<p>Sorteo aplazado</p>", {}, "La pàgina existeix però no s'hi ha trobat la combinació."},
    };
    for (const auto &c : cases) {
        try {
            const DrawRecord d = _parse_selae_draw_page(c.html, ymd(2025, 3, 5));
            EXPECT_TRUE(c.error.empty()) << c.html;
            EXPECT_EQ(d.date(), "05/03/2025");
            EXPECT_EQ(d.number_list(), c.numbers) << c.html;
        } catch (const AppError &e) {
            EXPECT_EQ(e.what(), c.error) << c.html;
        }
    }
}

TEST_F(UpdaterTest, DayOutcomesAreCollectedSavedAndReported) {
    write_history("Bonoloto", "04/03/2025 1 2 3 4 5 6\n05/03/2025 7 8 9 10 11 12\n");
    site.page(march(6), day_page("07 - 01 - 49 - 22 - 15 - 30"));
    site.answer(march(7), {.status = 404});
    site.answer(march(8), {.status = 500, .body = "boom"});
    site.page(march(9), "<p>Sorteo pendiente</p>");
    site.page(march(10), day_page("40 – 41 – 42 – 43 – 44 – 45"));
    site.answer(march(11), {.status = 410});

    std::vector<std::tuple<int, int, std::string>> calls;
    const auto r = update_game_from_selae(
        "Bonoloto", [&](int done, int total, const std::string &date) { calls.emplace_back(done, total, date); },
        ymd(2025, 3, 11));

    EXPECT_EQ(r.game, "Bonoloto");
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.checked, 6);
    EXPECT_EQ(std::set<std::string>(r.errors.begin(), r.errors.end()),
              (std::set<std::string>{
                  "08/03/2025: El servidor té problemes ara mateix; torna-ho a provar més tard. (HTTP 500)",
                  "09/03/2025: La pàgina existeix però no s'hi ha trobat la combinació."}));
    EXPECT_EQ(r.latest, "10/03/2025");
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "04/03/2025 1 2 3 4 5 6\n05/03/2025 7 8 9 10 11 12\n06/03/2025 1 7 15 22 30 49\n"
              "10/03/2025 40 41 42 43 44 45\n");
    EXPECT_EQ(backups(), 1u);

    ASSERT_EQ(calls.size(), 6u);
    std::set<std::string> dates;
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(std::get<0>(calls[i]), static_cast<int>(i + 1));
        EXPECT_EQ(std::get<1>(calls[i]), 6);
        dates.insert(std::get<2>(calls[i]));
    }
    EXPECT_EQ(dates, (std::set<std::string>{"06/03/2025", "07/03/2025", "08/03/2025", "09/03/2025", "10/03/2025",
                                            "11/03/2025"}));
    EXPECT_EQ(site.request_count(), 6u);
}

TEST_F(UpdaterTest, NothingToReadWhenTheNewestDrawIsTodayOrLater) {
    for (const char *text : {"01/03/2025 1 2 3 4 5 6\n10/03/2025 7 8 9 10 11 12\n", "5/4/2025 1 2 3 4 5 6\n"}) {
        write_history("Primitiva", text);
        const auto r = update_game_from_selae("Primitiva", {}, ymd(2025, 3, 10));
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(r.checked, 0);
        EXPECT_TRUE(r.errors.empty());
        EXPECT_EQ(read_text(PRIMITIVA_FILE()), text);
        if (std::string(text).front() == '5') {
            EXPECT_EQ(r.latest, "05/04/2025");
        } else {
            EXPECT_EQ(r.latest, "10/03/2025");
        }
    }
    EXPECT_EQ(site.request_count(), 0u);
    EXPECT_EQ(backups(), 0u);
}

TEST_F(UpdaterTest, PrimitivaFromSaturdayToTuesdayReadsTheMonday) {
    write_history("Primitiva", "08/03/2025 1 2 3 4 5 6\n");  // Saturday
    site.page(day_path("Primitiva", ymd(2025, 3, 10)), day_page("5 - 10 - 15 - 20 - 25 - 30"));
    const auto r = update_game_from_selae("Primitiva", {}, ymd(2025, 3, 11));  // Tuesday
    EXPECT_EQ(r.checked, 1);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.latest, "10/03/2025");
    const auto seen = site.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/es/la-primitiva/resultados/la-primitiva-resultados-del-10-de-marzo-de-2025");
}

TEST_F(UpdaterTest, NoNewDrawMeansNoRewriteAndNoBackup) {
    const std::string text = "05/03/2025   7 8 9 10 11 12\r\n";  // not in the form save_draws writes
    write_history("Bonoloto", text);
    const auto r = update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 9));  // all four answer 404
    EXPECT_EQ(r.checked, 4);
    EXPECT_EQ(r.added, 0);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.latest, "05/03/2025");
    EXPECT_EQ(read_text(BONOLOTO_FILE()), text);
    EXPECT_EQ(backups(), 0u);
}

TEST_F(UpdaterTest, FiveHundredFiftyDaysRunAndOneMoreFails) {
    const Day today = ymd(2025, 3, 10);
    write_history("Bonoloto", format_dmy(Day(sys_days(today) - std::chrono::days(550))) + " 1 2 3 4 5 6\n");
    int last_done = 0, last_total = 0;
    const auto r = update_game_from_selae(
        "Bonoloto", [&](int done, int total, const std::string &) { last_done = done, last_total = total; }, today);
    EXPECT_EQ(r.checked, 550);
    EXPECT_EQ(last_done, 550);
    EXPECT_EQ(last_total, 550);
    EXPECT_EQ(site.request_count(), 550u);

    write_history("Bonoloto", format_dmy(Day(sys_days(today) - std::chrono::days(551))) + " 1 2 3 4 5 6\n");
    try {
        update_game_from_selae("Bonoloto", {}, today);
        ADD_FAILURE() << "551 days ran";
    } catch (const AppError &e) {
        EXPECT_STREQ(
            e.what(),
            "Bonoloto: l'historial està massa endarrerit per actualitzar-lo en línia d'una tirada (551 dates). "
            "Importa primer un TXT/CSV més recent.");
    }
    EXPECT_EQ(site.request_count(), 550u);
}

TEST_F(UpdaterTest, FailsBeforeAnyRequestWithoutHistoryOrForAnotherGame) {
    struct Case {
        const char *game;
        const char *message;
    } cases[] = {
        {"Primitiva",
         "Primitiva: no hi ha historial local. Importa primer una base TXT/CSV i després podràs mantenir-la al dia "
         "des de SELAE."},
        {"Euromillones", "Joc no reconegut: Euromillones"},
    };
    for (const auto &c : cases) {
        try {
            update_game_from_selae(c.game, {}, ymd(2025, 3, 10));
            ADD_FAILURE() << c.game;
        } catch (const AppError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(site.request_count(), 0u);
    // The lock was given back after the failures.
    EXPECT_TRUE(SELAE_UPDATE_LOCK.try_lock());
    SELAE_UPDATE_LOCK.unlock();
}

TEST_F(UpdaterTest, NetworkDownGivesOneErrorLinePerDayAndKeepsTheFile) {
    write_history("Bonoloto", "08/03/2025 1 2 3 4 5 6\n");
    ScopedSiteSettings down(ScopedSiteSettings::both_at(closed_site_base()));
    const auto r = update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 10));
    EXPECT_EQ(r.checked, 2);
    EXPECT_EQ(r.added, 0);
    ASSERT_EQ(r.errors.size(), 2u);
    for (const auto &e : r.errors) EXPECT_GT(e.size(), std::string("09/03/2025: ").size()) << e;
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "08/03/2025 1 2 3 4 5 6\n");
    // Nothing was read: the run proves nothing about the days it asked for.
    EXPECT_TRUE(r.read_no_day());
}

TEST_F(UpdaterTest, ARunReadsNoDayOnlyWhenEveryDueDayFailed) {
    struct Case {
        const char *what;
        std::vector<std::pair<int, std::string>> replies;  // 09, 10 and 11 March
        bool read_no_day;
    } cases[] = {
        {"every answer an error", {{500, "x"}, {503, "x"}, {200, "<p>sense resultat</p>"}}, true},
        {"one day read", {{500, "x"}, {200, day_page("1 - 2 - 3 - 4 - 5 - 6")}, {503, "x"}}, false},
        {"one day without a draw", {{500, "x"}, {404, ""}, {503, "x"}}, false},
    };
    for (const auto &c : cases) {
        write_history("Bonoloto", "08/03/2025 1 2 3 4 5 6\n");
        for (int i = 0; i < 3; ++i)
            site.answer(march(9 + static_cast<unsigned>(i)),
                        {.status = c.replies[i].first, .body = c.replies[i].second});
        const auto r = update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 11));
        EXPECT_EQ(r.checked, 3) << c.what;
        EXPECT_EQ(r.read_no_day(), c.read_no_day) << c.what;
    }
    // Nothing due is no failure.
    write_history("Bonoloto", "11/03/2025 1 2 3 4 5 6\n");
    EXPECT_FALSE(update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 11)).read_no_day());
}

// A day sent on to another day's page has no draw of its own; a redirect to
// the same day's page still reads.
TEST_F(UpdaterTest, ADayRedirectedToAnotherDaysPageHasNoDraw) {
    write_history("Bonoloto", "05/03/2025 1 2 3 4 5 6\n");
    site.page(march(6), day_page("2 - 7 - 13 - 20 - 23 - 41"));
    site.answer(march(7), {.status = 302, .location = march(6)});
    site.answer(march(8), {.status = 302, .location = site.base() + march(8) + "/"});
    site.page(march(8) + "/", day_page("8 - 9 - 10 - 11 - 12 - 13"));
    const auto r = update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 8));
    EXPECT_EQ(r.checked, 3);
    EXPECT_EQ(r.added, 2);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "05/03/2025 1 2 3 4 5 6\n06/03/2025 2 7 13 20 23 41\n08/03/2025 8 9 10 11 12 13\n");
}

TEST(UpdaterPages, SameDayAddressesIgnoreSchemeHostQueryAndTrailingSlash) {
    const std::string asked =
        "http://127.0.0.1:8080/es/bonoloto/resultados/bonoloto-resultados-del-07-de-marzo-de-2025";
    struct Case {
        std::string final_url;
        bool same;
    } cases[] = {
        {asked, true},
        {"https://127.0.0.1/es/bonoloto/resultados/bonoloto-resultados-del-07-de-marzo-de-2025", true},
        {asked + "/", true},
        {asked + "?origen=web#r", true},
        {"http://127.0.0.1:8080/es/bonoloto/resultados/bonoloto-resultados-del-06-de-marzo-de-2025", false},
        {"http://127.0.0.1:8080/es/bonoloto/resultados", false},
        {"http://127.0.0.1:8080/", false},
    };
    for (const auto &c : cases) EXPECT_EQ(_is_same_day_address(asked, c.final_url), c.same) << c.final_url;
}

// An add-draw and an import started while an update holds the lock wait for
// it, then land; nothing is lost and the file stays sorted.
TEST_F(UpdaterTest, AddDrawAndImportWaitForARunningUpdate) {
    write_history("Bonoloto", "01/03/2025 1 2 3 4 5 6\n03/03/2025 2 3 4 5 6 7\n");
    for (unsigned d = 4; d <= 9; ++d)
        site.answer(march(d), {.body = day_page(std::to_string(d) + " - 20 - 21 - 22 - 23 - 24"), .delay = 80ms});
    const fs::path import_file = base / "import.csv";
    write_text(import_file, "Data;N1;N2;N3;N4;N5;N6\n28/02/2025;9;19;29;39;40;41\n27/02/2025;8;18;28;38;40;41\n");

    std::atomic<bool> add_done{false}, import_done{false};
    std::thread adder, importer;
    AddDrawOutcome added;
    ImportCounts imported;
    int calls = 0;
    const auto r = update_game_from_selae(
        "Bonoloto",
        [&](int done, int total, const std::string &) {
            ++calls;
            if (done == 1) {
                adder = std::thread([&] {
                    added = add_draw("Bonoloto", DrawRecord{"02/03/2025", {11, 12, 13, 14, 15, 16}});
                    add_done = true;
                });
                importer = std::thread([&] {
                    imported = import_draws_file("Bonoloto", import_file);
                    import_done = true;
                });
            }
            if (done == total) std::this_thread::sleep_for(150ms);  // time enough to land if nothing held them
            EXPECT_FALSE(add_done.load());
            EXPECT_FALSE(import_done.load());
        },
        ymd(2025, 3, 9));
    adder.join();
    importer.join();
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(r.added, 6);
    EXPECT_EQ(added.status, AddDrawStatus::Saved);
    EXPECT_EQ(imported.added, 2);
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "27/02/2025 8 18 28 38 40 41\n28/02/2025 9 19 29 39 40 41\n01/03/2025 1 2 3 4 5 6\n"
              "02/03/2025 11 12 13 14 15 16\n03/03/2025 2 3 4 5 6 7\n04/03/2025 4 20 21 22 23 24\n"
              "05/03/2025 5 20 21 22 23 24\n06/03/2025 6 20 21 22 23 24\n07/03/2025 7 20 21 22 23 24\n"
              "08/03/2025 8 20 21 22 23 24\n09/03/2025 9 20 21 22 23 24\n");
}

// Two updates of the same game one after the other: the second starts from
// what the first saved.
TEST_F(UpdaterTest, ConcurrentUpdatesRunOneAtATime) {
    write_history("Bonoloto", "08/03/2025 1 2 3 4 5 6\n");
    site.answer(march(9), {.body = day_page("1 - 2 - 3 - 4 - 5 - 7"), .delay = 50ms});
    site.answer(march(10), {.body = day_page("1 - 2 - 3 - 4 - 5 - 8"), .delay = 50ms});
    UpdateResult a, b;
    std::thread t1([&] { a = update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 10)); });
    std::thread t2([&] { b = update_game_from_selae("Bonoloto", {}, ymd(2025, 3, 10)); });
    t1.join();
    t2.join();
    EXPECT_EQ(a.added + b.added, 2);
    EXPECT_EQ(a.checked + b.checked, 2);  // the later one had nothing left to read
    EXPECT_EQ(site.request_count(), 2u);
    EXPECT_EQ(load_draws(BONOLOTO_FILE()).size(), 3u);
}
