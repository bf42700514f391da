#include <gtest/gtest.h>

#include "core/store/draw_import.h"
#include "core/store/history.h"
#include "core/store/records.h"
#include "support/test_support.h"

using namespace qv;
using qv::test::read_text;
using qv::test::TempBaseDir;
using qv::test::write_text;

namespace {

const std::vector<DrawRecord> kDraws = {
    {"03/01/2023", {7, 12, 18, 24, 37, 45}},  // 07 as a number
    {"07/02/2024", {1, 2, 3, 4, 5, 6}},       // 07 as the day, 2024 as the year
    {"15/07/2024", {3, 12, 17, 20, 30, 40}},  // 07 as the month; 17 holds 7
    {"20/11/2025", {9, 10, 11, 13, 14, 15}},  // none of them
    {"1/2/2024", {2, 8, 27, 33, 44, 49}},
};

std::vector<std::string> dates_of(const std::vector<DrawRecord> &v) {
    std::vector<std::string> out;
    for (const auto &d : v) out.push_back(d.date());
    return out;
}

}  // namespace

TEST(Records, Filter) {
    using V = std::vector<std::string>;
    struct Case {
        std::string filter;
        V dates;
    };
    const std::vector<Case> cases = {
        {"", {"03/01/2023", "07/02/2024", "15/07/2024", "20/11/2025", "1/2/2024"}},
        {" \t\u00a0", {"03/01/2023", "07/02/2024", "15/07/2024", "20/11/2025", "1/2/2024"}},
        {"07", {"03/01/2023", "07/02/2024", "15/07/2024"}},
        {"2024", {"07/02/2024", "15/07/2024", "1/2/2024"}},
        {" 45 ", {"03/01/2023"}},
        {"7", {"03/01/2023", "07/02/2024", "15/07/2024", "1/2/2024"}},
        {"03 12", {"15/07/2024"}},
        {"1/2", {"03/01/2023", "20/11/2025", "1/2/2024"}},
        {"x", {}},
        {"99", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(dates_of(filter_draws(kDraws, c.filter)), c.dates) << "[" << c.filter << "]";
}

TEST(Records, CsvBytesAndRoundTripThroughImport) {
    EXPECT_EQ(records_csv_text({}), "Data;N1;N2;N3;N4;N5;N6\r\n");
    EXPECT_EQ(records_csv_text({kDraws[0], kDraws[4]}),
              "Data;N1;N2;N3;N4;N5;N6\r\n03/01/2023;7;12;18;24;37;45\r\n1/2/2024;2;8;27;33;44;49\r\n");
    EXPECT_EQ(records_csv_file_name("Bonoloto"), "bonoloto_registres.csv");
    EXPECT_EQ(records_csv_file_name("Primitiva"), "primitiva_registres.csv");

    // The exported file is an import file: its header is one ignored line.
    TempBaseDir base;
    const fs::path csv = EXPORTS_DIR() / "out.csv";
    export_records_csv(csv, kDraws);
    std::vector<DrawRecord> same = kDraws;
    EXPECT_EQ(merge_import_text(same, read_text(csv)), (ImportCounts{0, 5, 0, 1}));
    std::vector<DrawRecord> empty;
    EXPECT_EQ(merge_import_text(empty, read_text(csv)), (ImportCounts{5, 0, 0, 1}));
    EXPECT_EQ(empty, kDraws);
}

TEST(Records, ExportToAMissingFolderFails) {
    TempBaseDir base;
    EXPECT_THROW(export_records_csv(base / "no" / "such" / "x.csv", kDraws), std::exception);
}

TEST(Records, Labels) {
    EXPECT_EQ(latest_saved_label({}), "Últim guardat: -");
    EXPECT_EQ(latest_saved_label(kDraws), "Últim guardat: 1/2/2024");
    EXPECT_EQ(records_total_label(0), "Total: 0");
    EXPECT_EQ(update_done_label(3, "05/03/2025"), "Actualitzat: 3 sorteigs nous · últim 05/03/2025");
    EXPECT_EQ(update_done_label(0, "05/03/2025"), "Al dia · últim 05/03/2025");
    EXPECT_EQ(update_failed_text("Bonoloto", "HTTP 500"),
              "No s'ha pogut actualitzar Bonoloto:\nHTTP 500\n\nEs mantenen intactes els registres que ja tens.");
    EXPECT_EQ(delete_question_text("01/02/2025", "03 12 18 24 37 45"),
              "Vols eliminar el sorteig del 01/02/2025 amb números 03 12 18 24 37 45?");
    EXPECT_EQ(records_window_title("Primitiva"), "Registres – Primitiva");
}

TEST(Records, LockedDeleteRemovesEveryCopy) {
    TempBaseDir base;
    write_text(BONOLOTO_FILE(), "01/02/2025 1 2 3 4 5 6\n01/02/2025 6 5 4 3 2 1\n01/02/2025 7 8 9 10 11 12\n");
    EXPECT_TRUE(delete_draw_locked(BONOLOTO_FILE(), "01/02/2025", {6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "01/02/2025 7 8 9 10 11 12\n");
    EXPECT_FALSE(delete_draw_locked(BONOLOTO_FILE(), "01/02/2025", {1, 2, 3, 4, 5, 6}));
    // The lock is free again.
    EXPECT_TRUE(SELAE_UPDATE_LOCK.try_lock());
    SELAE_UPDATE_LOCK.unlock();
}
