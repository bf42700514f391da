#include <gtest/gtest.h>

#include "core/common/local_clock.h"
#include "core/online/auto_sync.h"
#include "core/online/site_settings.h"
#include "core/store/history.h"
#include "support/fake_selae_site.h"
#include "support/gui_support.h"

using namespace qv;
using namespace qv::test;
using namespace std::chrono;

namespace {

Day days_before(Day d, int n) { return Day(sys_days(d) - std::chrono::days(n)); }

struct DailySyncTest : ::testing::Test {
    AppHarness h;
    FakeSelaeSite site;
    const Day today = local_today();

    void history(const std::string &game, int days_old) {
        write_text(get_game_filename(game), format_dmy(days_before(today, days_old)) + " 1 2 3 4 5 6\n");
    }
    void state(const std::string &text) { write_text(AUTO_UPDATE_STATE_FILE(), text); }
};

}  // namespace

TEST_F(DailySyncTest, DoneTodayDoesNothingButAnswer) {
    const std::string text = "{\"date\": \"" + format_iso_date(today) + "\"}";
    state(text);
    const QString status_before = h.status_text();
    int calls = 0;
    size_t results = 99;
    h.app->start_daily_auto_sync(false, [&](const std::vector<UpdateResult> &r) {
        ++calls;
        results = r.size();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results, 0u);
    EXPECT_FALSE(h.app->auto_sync_running());
    EXPECT_EQ(h.status_text(), status_before);
    EXPECT_EQ(read_text(AUTO_UPDATE_STATE_FILE()), text);
    EXPECT_EQ(site.request_count(), 0u);
}

TEST_F(DailySyncTest, RunsWhenTheStateIsOldMissingOrBroken) {
    history("Bonoloto", 0);
    history("Primitiva", 0);
    for (const char *old : {"{\"date\": \"2000-01-01\"}", "not json", ""}) {
        if (*old)
            state(old);
        else
            fs::remove(AUTO_UPDATE_STATE_FILE());
        std::optional<std::vector<UpdateResult>> got;
        h.app->start_daily_auto_sync(false, [&](const std::vector<UpdateResult> &r) { got = r; });
        EXPECT_EQ(h.status_text().toStdString(), "Comprovant nous sorteigs de Bonoloto i Primitiva...");
        ASSERT_TRUE(wait_until([&] { return got.has_value(); }, 15000)) << old;
        EXPECT_EQ(got->size(), 2u);
        EXPECT_EQ(h.status_text().toStdString(), "Historial SELAE al dia");
        EXPECT_FALSE(auto_update_is_due(today)) << old;
        EXPECT_FALSE(h.app->auto_sync_running());
    }
    EXPECT_EQ(site.request_count(), 0u);
}

TEST_F(DailySyncTest, TwoAddedWhilePrimitivaFails) {
    history("Bonoloto", 2);  // no Primitiva history
    for (int back : {0, 1})
        site.page(day_path("Bonoloto", days_before(today, back)),
                  day_page("5 - 15 - 25 - 35 - 45 - 4" + std::to_string(back)));
    h.app->remember_analysis({nullptr, DataSignature{1, DrawRecord{"01/01/2025", {1, 2, 3, 4, 5, 6}}}});
    std::optional<std::vector<UpdateResult>> got;
    h.app->start_daily_auto_sync(false, [&](const std::vector<UpdateResult> &r) { got = r; });
    EXPECT_TRUE(h.app->auto_sync_running());
    ASSERT_TRUE(wait_until([&] { return got.has_value(); }, 15000));
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ((*got)[0].added, 2);
    EXPECT_EQ(h.status_text().toStdString(), "Historial actualitzat automàticament: 2 sorteigs nous");
    EXPECT_FALSE(h.app->analysis_signature().has_value());
    EXPECT_FALSE(fs::exists(AUTO_UPDATE_STATE_FILE()));
    EXPECT_TRUE(h.dialogs->messages().empty());
}

TEST_F(DailySyncTest, ASecondCallWhileRunningChangesNothing) {
    history("Bonoloto", 1);
    history("Primitiva", 0);
    site.hold(day_path("Bonoloto", today));
    int first = 0, second = 0;
    h.app->start_daily_auto_sync(true, [&](const std::vector<UpdateResult> &) { ++first; });
    ASSERT_TRUE(wait_until([&] { return site.waiting() == 1; }));
    h.app->start_daily_auto_sync(true, [&](const std::vector<UpdateResult> &) { ++second; });
    site.release();
    ASSERT_TRUE(wait_until([&] { return first == 1; }, 15000));
    wait_until([] { return false; }, 200);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(site.request_count(), 1u);
    EXPECT_EQ(h.status_text().toStdString(), "Historial SELAE al dia");
}
