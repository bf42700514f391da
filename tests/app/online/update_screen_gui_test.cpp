#include <gtest/gtest.h>
#include <QComboBox>
#include <QProgressBar>

#include "core/common/local_clock.h"
#include "core/online/site_settings.h"
#include "core/online/update_texts.h"
#include "core/store/history.h"
#include "support/fake_selae_site.h"
#include "support/gui_support.h"

using namespace qv;
using namespace qv::test;
using namespace std::chrono;

namespace {

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    out.push_back(text.substr(start));
    return out;
}

Day days_before(Day d, int n) { return Day(sys_days(d) - std::chrono::days(n)); }

struct UpdateScreenTest : ::testing::Test {
    AppHarness h;
    FakeSelaeSite site;
    const Day today = local_today();

    void SetUp() override { h.app->login("Jugador", "user"); }

    void history(const std::string &game, int days_old, const std::string &numbers = " 1 2 3 4 5 6") {
        write_text(get_game_filename(game), format_dmy(days_before(today, days_old)) + numbers + "\n");
    }
    // The Bonoloto result page of `days_old` days ago.
    std::string bonoloto_day(int days_old) { return day_path("Bonoloto", days_before(today, days_old)); }
    void open() { h.app->show_selae_update_screen(); }
    void choose(const QString &game) { h.find<QComboBox>("selae_update_choice")->setCurrentText(game); }
    QPushButton *update_button() { return h.find<QPushButton>("selae_update_button"); }
    QProgressBar *bar() { return h.find<QProgressBar>("selae_update_progress"); }
    std::string progress_text() { return h.find<QLabel>("selae_update_label")->text().toStdString(); }
    std::string latest(const char *name) { return h.find<QLabel>(name)->text().toStdString(); }
    bool wait_for_message() {
        return wait_until([&] { return !h.dialogs->messages().empty(); }, 15000);
    }
    void mark_cache() {
        h.app->remember_analysis({nullptr, DataSignature{1, DrawRecord{"01/01/2025", {1, 2, 3, 4, 5, 6}}}});
    }
};

}  // namespace

TEST_F(UpdateScreenTest, ShowsSourceLatestDrawsAndChoice) {
    history("Bonoloto", 0);
    open();
    EXPECT_TRUE(h.label_with("Actualitzar des de Loterías y Apuestas del Estado"));
    EXPECT_TRUE(h.label_with("FONT OFICIAL"));
    EXPECT_EQ(h.find<QLabel>("selae_site_host")->text().toStdString(), selae_site_host());
    EXPECT_EQ(latest("selae_latest_bonoloto"),
              "Bonoloto   ·   " + format_dmy(today) + "  ·  01 02 03 04 05 06  ·  1 registres");
    EXPECT_EQ(latest("selae_latest_primitiva"), "Primitiva  ·   Sense sorteigs guardats");
    auto *choice = h.find<QComboBox>("selae_update_choice");
    ASSERT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(0).toStdString(), "Tots dos");
    EXPECT_EQ(choice->itemText(1).toStdString(), "Bonoloto");
    EXPECT_EQ(choice->itemText(2).toStdString(), "Primitiva");
    EXPECT_EQ(choice->currentText().toStdString(), "Tots dos");
    EXPECT_FALSE(choice->isEditable());
    EXPECT_EQ(progress_text(), "Preparat per comprovar resultats oficials.");
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(bar()->width(), 560);
    EXPECT_EQ(h.status_text().toStdString(), "Actualització oficial SELAE");
    h.click("Tornar");
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'usuari");
}

TEST_F(UpdateScreenTest, BothCurrentGivesTheSummaryWithoutRequests) {
    history("Bonoloto", 0);
    history("Primitiva", 0);
    mark_cache();
    open();
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_for_message());
    const auto box = h.dialogs->messages().back();
    EXPECT_EQ(box.kind, "info");
    EXPECT_EQ(box.title, "Actualització SELAE");
    EXPECT_EQ(box.text, "Bonoloto: 0 sorteigs nous · últim guardat " + format_dmy(today) +
                            "\nPrimitiva: 0 sorteigs nous · últim guardat " + format_dmy(today));
    EXPECT_EQ(site.request_count(), 0u);
    EXPECT_EQ(progress_text(), "Actualització acabada.");
    EXPECT_EQ(h.status_text().toStdString(), "Dades SELAE comprovades");
    EXPECT_TRUE(update_button()->isEnabled());
    EXPECT_EQ(update_button()->text().toStdString(), "Actualitzar ara");
    EXPECT_FALSE(h.app->analysis_signature().has_value());
}

TEST_F(UpdateScreenTest, ProgressFollowsTheDaysAndA404AddsNoLine) {
    history("Bonoloto", 2);
    site.answer(bonoloto_day(1), {.status = 404});
    site.page(bonoloto_day(0), day_page("3 - 13 - 23 - 33 - 43 - 49"));
    site.hold(bonoloto_day(0));
    open();
    choose("Bonoloto");
    h.click("Actualitzar ara");
    EXPECT_FALSE(update_button()->isEnabled());
    EXPECT_EQ(update_button()->text().toStdString(), "Actualitzant...");
    ASSERT_TRUE(wait_until([&] { return bar()->value() == 1; }));
    EXPECT_EQ(bar()->maximum(), 2);
    const std::string step = "Bonoloto: comprovant 1 de 2  ·  " + format_dmy(days_before(today, 1));
    EXPECT_EQ(progress_text(), step);
    EXPECT_EQ(h.status_text().toStdString(), step);
    site.release();
    ASSERT_TRUE(wait_for_message());
    EXPECT_EQ(h.dialogs->messages().back().text, "Bonoloto: 1 sorteigs nous · últim guardat " + format_dmy(today));
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(latest("selae_latest_bonoloto"),
              "Bonoloto   ·   " + format_dmy(today) + "  ·  03 13 23 33 43 49  ·  2 registres");
}

TEST_F(UpdateScreenTest, SevenFailedDaysListSixAndAnEllipsis) {
    history("Bonoloto", 8);  // the eighth day has no draw (404), so the run read a day
    for (int back = 0; back < 7; ++back) site.answer(bonoloto_day(back), {.status = 500, .body = "x"});
    open();
    choose("Bonoloto");
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_for_message());
    const auto box = h.dialogs->messages().back();
    EXPECT_EQ(box.kind, "info");
    const std::string head =
        "Bonoloto: 0 sorteigs nous · últim guardat " + format_dmy(days_before(today, 8)) + "\n\nIncidències (7):\n";
    ASSERT_EQ(box.text.substr(0, head.size()), head);
    const auto lines = split_lines(box.text.substr(head.size()));
    ASSERT_EQ(lines.size(), 7u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i].rfind("Bonoloto - ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(": El servidor té problemes ara mateix; torna-ho a provar més tard. (HTTP 500)"),
                  std::string::npos)
            << lines[i];
    }
    EXPECT_EQ(lines[6], "...");
}

TEST_F(UpdateScreenTest, FailureKeepsLabelsAndCache) {
    history("Bonoloto", 1);  // Bonoloto gets a draw, then Primitiva has no history
    site.page(bonoloto_day(0), day_page("3 - 13 - 23 - 33 - 43 - 49"));
    mark_cache();
    open();
    const std::string before = latest("selae_latest_bonoloto");
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_for_message());
    const auto box = h.dialogs->messages().back();
    EXPECT_EQ(box.kind, "error");
    EXPECT_EQ(box.title, "No s'ha pogut actualitzar");
    EXPECT_EQ(box.text, update_failure_text("Primitiva: no hi ha historial local. Importa primer una base TXT/CSV i "
                                            "després podràs mantenir-la al dia des de SELAE."));
    EXPECT_EQ(progress_text(), "No s'ha pogut completar l'actualització.");
    EXPECT_EQ(h.status_text().toStdString(), "Error actualitzant des de SELAE");
    EXPECT_TRUE(update_button()->isEnabled());
    EXPECT_EQ(update_button()->text().toStdString(), "Actualitzar ara");
    EXPECT_EQ(latest("selae_latest_bonoloto"), before);
    EXPECT_TRUE(h.app->analysis_signature().has_value());
    EXPECT_EQ(load_draws(BONOLOTO_FILE()).size(), 2u);  // the first game's draws were saved
}

// A run that read no day (every answer an error) is a failed update, not
// "0 sorteigs nous".
TEST_F(UpdateScreenTest, EveryDayFailingIsAFailure) {
    history("Bonoloto", 2);
    for (int back = 0; back < 2; ++back) site.answer(bonoloto_day(back), {.status = 503, .body = "x"});
    mark_cache();
    open();
    choose("Bonoloto");
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_for_message());
    const auto box = h.dialogs->messages().back();
    EXPECT_EQ(box.kind, "error");
    EXPECT_EQ(box.title, "No s'ha pogut actualitzar");
    // The first day to finish, either of the two.
    const std::string first_day = box.text.substr(0, std::string("Bonoloto - dd/mm/yyyy").size());
    EXPECT_TRUE(first_day == "Bonoloto - " + format_dmy(today) ||
                first_day == "Bonoloto - " + format_dmy(days_before(today, 1)))
        << box.text;
    EXPECT_EQ(box.text,
              update_failure_text(first_day +
                                  ": El servidor té problemes ara mateix; torna-ho a provar més tard. (HTTP 503)"));
    EXPECT_EQ(progress_text(), "No s'ha pogut completar l'actualització.");
    EXPECT_TRUE(h.app->analysis_signature().has_value());
}

TEST_F(UpdateScreenTest, LeavingDuringAnUpdateLetsItFinishSilently) {
    history("Bonoloto", 1);
    site.page(bonoloto_day(0), day_page("3 - 13 - 23 - 33 - 43 - 49"));
    site.hold(bonoloto_day(0));
    mark_cache();
    open();
    choose("Bonoloto");
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_until([&] { return site.waiting() == 1; }));
    h.click("Tornar");
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'usuari");
    site.release();
    ASSERT_TRUE(wait_until([&] { return load_draws(BONOLOTO_FILE()).size() == 2; }, 15000));
    // The update's last step arrives and shows nothing.
    ASSERT_TRUE(wait_until([&] { return !h.app->analysis_signature().has_value(); }, 5000));
    wait_until([] { return false; }, 200);
    EXPECT_TRUE(h.dialogs->messages().empty());
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'usuari");
}
