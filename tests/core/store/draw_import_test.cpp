/*
 * Exercises the two ways draws enter a stored history: one draw typed by hand, or a whole text
 * merged in. Typed text goes through read_typed_draw, which throws a message on bad input, and the
 * record then goes to add_draw, which saves it or reports why nothing was saved. Imported text
 * goes through merge_import_text, which puts every line that is not blank into one of four counts:
 * added, already stored, in conflict, ignored. import_draws_file runs the same counting against a
 * game's stored file and writes only when something is new. Tests that touch the store create a
 * TempBaseDir before using any store path, then compare whole file texts and the number of
 * backups.
 */
#include <gtest/gtest.h>

#include "core/common/error.h"
#include "core/store/draw_import.h"
#include "core/store/history.h"
#include "support/test_support.h"

using namespace qv;
using qv::test::error_of;
using qv::test::read_text;
using qv::test::TempBaseDir;
using qv::test::write_text;

namespace {

// Counts regular files directly inside the backup folder; subfolders are neither counted nor
// entered. The iterator throws if the folder does not exist, so a result of 0 means a folder that
// is there but holds no files.
size_t backup_count() {
    size_t n = 0;
    for (const auto &e : fs::directory_iterator(BACKUP_DIR())) n += e.is_regular_file() ? 1 : 0;
    return n;
}

}  // namespace

TEST(AddDraw, ReadsTypedDraw) {
    // The date loses its surrounding spaces and the numbers come back in ascending order, whatever
    // order they were typed in.
    EXPECT_EQ(read_typed_draw(" 01/02/2025 ", "45 3 37 12 24 18").number_list(),
              (std::vector<int>{3, 12, 18, 24, 37, 45}));
    EXPECT_EQ(read_typed_draw("01/02/2025", "1,2,3,4,5,6").number_list(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // No-break spaces around the typed text are white space too.
    EXPECT_EQ(read_typed_draw("\u00a01/2/2025\u00a0", "\u00a06 5 4 3 2 1").date(), "1/2/2025");

    struct Case {
        std::string date, numbers, message;
    };
    // The rows fix the order of the checks: date, count, whole numbers, range, repeats. Semicolons
    // do not separate typed numbers, so that row fails on the count, although an imported line may
    // use them.
    const std::vector<Case> cases = {
        {"31/02/2025", "1 2 3 4 5 6", "La data no és correcta. Format obligatori: dd/mm/aaaa"},
        {"2025-02-01", "1 2 3 4 5 6", "La data no és correcta. Format obligatori: dd/mm/aaaa"},
        {"01/02/2025", "1;2;3;4;5;6", "Cal introduir entre 6 i 6 números."},
        {"01/02/2025", "1 2 3 4 5", "Cal introduir entre 6 i 6 números."},
        {"01/02/2025", "1 2 3 4 5 6 7", "Cal introduir entre 6 i 6 números."},
        {"01/02/2025", "1 2 3 4 5 x", "Tots els valors han de ser números enters."},
        {"01/02/2025", "1 2 3 4 5 50", "Tots els números han d'estar entre 1 i 49."},
        {"01/02/2025", "1 2 3 4 5 5", "Els números no poden estar repetits."},
        // The date is checked first.
        {"32/01/2025", "1 2", "La data no és correcta. Format obligatori: dd/mm/aaaa"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(error_of([&] { read_typed_draw(c.date, c.numbers); }), c.message) << c.date << " | " << c.numbers;
}

TEST(AddDraw, OneDrawPerDateText) {
    TempBaseDir base;
    write_text(BONOLOTO_FILE(), "01/02/2025 3 12 18 24 37 45\n03/02/2025 1 2 3 4 5 6\n");
    // Kept to show that neither refused call below changes a byte of the file.
    const std::string before = read_text(BONOLOTO_FILE());

    // The same six numbers typed in reverse are the same draw, because a record holds them sorted.
    auto same = add_draw("Bonoloto", read_typed_draw("01/02/2025", "45 37 24 18 12 3"));
    EXPECT_EQ(same.status, AddDrawStatus::AlreadyStored);
    auto other = add_draw("Bonoloto", read_typed_draw("01/02/2025", "1 2 3 4 5 6"));
    EXPECT_EQ(other.status, AddDrawStatus::DateTaken);
    // On DateTaken the result carries the stored draw, not the typed one, so that the message can
    // show what is already there.
    EXPECT_EQ(other.draw.number_list(), (std::vector<int>{3, 12, 18, 24, 37, 45}));
    EXPECT_EQ(date_taken_text("Bonoloto", other.draw),
              "Ja hi ha un sorteig de Bonoloto guardat amb la data 01/02/2025:\n\n03 12 18 24 37 45\n\n"
              "Els números introduïts són diferents. Revisa les dades; no s'ha guardat res.");
    EXPECT_EQ(read_text(BONOLOTO_FILE()), before);
    EXPECT_EQ(backup_count(), 0u);

    // A new date lands in date order; 1/2/2025 is another date text than 01/02/2025.
    auto saved = add_draw("Bonoloto", read_typed_draw("02/02/2025", "9 8 7 6 5 4"));
    EXPECT_EQ(saved.status, AddDrawStatus::Saved);
    EXPECT_EQ(add_draw("Bonoloto", read_typed_draw("1/2/2025", "1 2 3 4 5 6")).status, AddDrawStatus::Saved);
    // 1/2/2025 and 01/02/2025 are the same day, so the newcomer goes after the line already stored
    // and before 02/02/2025.
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "01/02/2025 3 12 18 24 37 45\n1/2/2025 1 2 3 4 5 6\n02/02/2025 4 5 6 7 8 9\n03/02/2025 1 2 3 4 5 6\n");
    // One backup for each of the two saves; the two refused calls made none.
    EXPECT_EQ(backup_count(), 2u);
    // Messages pad numbers to two digits, while the file holds them unpadded.
    EXPECT_EQ(draw_saved_status("Bonoloto", saved.draw), "Sorteig guardat a Bonoloto: 02/02/2025 – 04 05 06 07 08 09");
    EXPECT_EQ(draw_saved_text("Primitiva"), "Sorteig guardat correctament a Primitiva.");
}

TEST(Import, CountsEachKindOfLine) {
    std::vector<DrawRecord> draws = {{"01/01/2025", {1, 2, 3, 4, 5, 6}}};
    const std::string file =
        "Data;N1;N2;N3;N4;N5;N6\r\n"
        "01/02/2025;3;12;18;24;37;45\r\n"
        "01/02/2025, 3, 12, 18, 24, 37, 45\r\n"
        "01/02/2025 45 37 24 18 12 3 7 2\r\n"
        "\r\n"
        "   \t \r\n"
        "02/02/2025 1 2 3 4 5 6\n"
        "02/02/2025 1 2 3 4 5 7\n"  // same date, other numbers: conflict
        "01/01/2025 6 5 4 3 2 1\n"  // stored already: duplicate
        "01/01/2025 6 5 4 3 2 9\n"  // stored with other numbers: conflict
        "2025-02-03 1 2 3 4 5 6\n"
        "03-02-2025 1 2 3 4 5 6\n"
        "03.02.2025 1 2 3 4 5 6\n"
        "04/02/2025 0 2 3 4 5 6\n"
        "04/02/2025 50 2 3 4 5 6\n"
        "04/02/2025 2 2 3 4 5 6\n"
        "04/02/2025 x 2 3 4 5 6\n"
        "04/02/2025 1 2 3 4 5\n"
        "1/2/2025 1 2 3 4 5 6\r"  // another date text than 01/02/2025; CR alone ends a line
        "\u00a005/02/2025\t1\u00a02 3 4 5 6\u00a0\n";
    // The two blank lines are not counted, which leaves 18 lines: 4 added, 3 already stored, 2
    // conflicts, 9 ignored. The ignored ones are the heading, three dates in other formats and
    // five lines with bad numbers. The line ending in "3 7 2" is a duplicate, since only the first
    // six numbers after the date are read; parse_draw_line would refuse it.
    const ImportCounts c = merge_import_text(draws, file);
    EXPECT_EQ(c, (ImportCounts{4, 3, 2, 9}));
    // One draw at the start plus four added. The merge appends in file order and does not sort:
    // 1/2/2025 stays behind 02/02/2025.
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[1], (DrawRecord{"01/02/2025", {3, 12, 18, 24, 37, 45}}));
    EXPECT_EQ(draws[2], (DrawRecord{"02/02/2025", {1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(draws[3].date(), "1/2/2025");
    EXPECT_EQ(draws[4].date(), "05/02/2025");
}

TEST(Import, NumbersWrittenOtherwiseAndSeparatorsAlone) {
    // Signs, leading zeros, letters after the draw and a line of separators
    // only: the usual line is read in place, these the general way.
    const struct {
        const char *line;
        ImportCounts counts;
    } cases[] = {
        {"01/02/2025 +1 2 3 4 5 06\n", {1, 0, 0, 0}},
        {"01/02/2025;001;2;3;4;5;6;\n", {1, 0, 0, 0}},
        {"01/02/2025 1 2 3 4 5 6 42 \u00e9s\n", {1, 0, 0, 0}},
        {"01/02/2025 1 2 3 4 5 -6\n", {0, 0, 0, 1}},
        {"01/02/2025 1 2 3 4 5 100\n", {0, 0, 0, 1}},
        {"01/02/2025 1 2 3 4 5 6.0\n", {0, 0, 0, 1}},
        {";;;\n", {0, 0, 0, 1}},
        {" , \n", {0, 0, 0, 1}},
    };
    // Each row starts from an empty history, otherwise the second good row would count as a
    // duplicate of the first.
    for (const auto &c : cases) {
        std::vector<DrawRecord> draws;
        EXPECT_EQ(merge_import_text(draws, c.line), c.counts) << c.line;
        if (c.counts.added) EXPECT_EQ(draws.at(0), (DrawRecord{"01/02/2025", {1, 2, 3, 4, 5, 6}})) << c.line;
    }
}

// Import is more lenient here than load_draws, which refuses a whole file for one invalid byte.
// The last line has no line end and is still read, which makes the second added draw.
TEST(Import, ByteOrderMarkAndBrokenBytes) {
    std::vector<DrawRecord> draws;
    // The mark is skipped, so the first line is a draw; a broken byte spoils only its own line.
    const ImportCounts c =
        merge_import_text(draws,
                          "\xEF\xBB\xBF"
                          "01/02/2025 1 2 3 4 5 6\n02/02/2025 1 2 3 4 5 \xFF\n03/02/2025 1 2 3 4 5 6");
    EXPECT_EQ(c, (ImportCounts{2, 0, 0, 1}));
    EXPECT_EQ(draws.back().date(), "03/02/2025");
}

TEST(Import, LaterStoredDrawOfADateIsTheOneCompared) {
    // A history holding two draws of one date (the store allows it): the later one is indexed.
    std::vector<DrawRecord> draws = {{"01/02/2025", {1, 2, 3, 4, 5, 6}}, {"01/02/2025", {7, 8, 9, 10, 11, 12}}};
    // The first line equals the indexed draw 7 to 12 and is a duplicate. The second is a conflict
    // even though 1 to 6 is stored too, because only the later draw of that date is compared.
    EXPECT_EQ(merge_import_text(draws, "01/02/2025 7 8 9 10 11 12\n01/02/2025 1 2 3 4 5 6\n"),
              (ImportCounts{0, 1, 1, 0}));
}

TEST(Import, WritesSortedWithBackupAndSummarises) {
    TempBaseDir base;
    write_text(PRIMITIVA_FILE(), "10/03/2025 1 2 3 4 5 6\n");
    const fs::path src = base / "in.csv";
    write_text(
        src, "Data;N1;N2;N3;N4;N5;N6\n15/03/2025;9;8;7;6;5;4\n01/01/2024;10;20;30;40;41;42\n10/03/2025 1 2 3 4 5 7\n");
    const ImportCounts c = import_draws_file("Primitiva", src);
    // Two new dates are added, the changed 10/03/2025 line is a conflict and the heading is
    // ignored. The conflict leaves the stored numbers as they were.
    EXPECT_EQ(c, (ImportCounts{2, 0, 1, 1}));
    EXPECT_EQ(read_text(PRIMITIVA_FILE()),
              "01/01/2024 10 20 30 40 41 42\n10/03/2025 1 2 3 4 5 6\n15/03/2025 4 5 6 7 8 9\n");
    EXPECT_EQ(backup_count(), 1u);
    EXPECT_EQ(import_summary_text("Primitiva", c),
              "Primitiva\n\nAfegits: 2\nJa existien: 0\nConflictes de data: 1\nLínies ignorades: 1\n\n"
              "S'ha creat còpia de seguretat abans d'escriure.");
    EXPECT_EQ(import_status_text("Primitiva", c), "Importació Primitiva: 2 sorteigs nous");

    // Nothing new: no write, no backup, the other message.
    const ImportCounts again = import_draws_file("Primitiva", src);
    // The two draws added by the first run now count as already stored; the conflict and the
    // heading count as before.
    EXPECT_EQ(again, (ImportCounts{0, 2, 1, 1}));
    EXPECT_EQ(backup_count(), 1u);
    EXPECT_EQ(import_summary_text("Primitiva", again),
              "Primitiva\n\nNo s'ha afegit cap sorteig.\nJa existien: 2\nConflictes: 1\nLínies ignorades: 1");
}

TEST(Import, EmptyLinesOnlyAndUnreadableFileWriteNothing) {
    TempBaseDir base;
    write_text(BONOLOTO_FILE(), "01/02/2025 1 2 3 4 5 6\n");
    const fs::path blank = base / "blank.txt";
    write_text(blank, "\n\r\n  \n\t\n");
    const ImportCounts c = import_draws_file("Bonoloto", blank);
    // Lines of white space alone do not even count as ignored, so all four counts stay at zero.
    EXPECT_EQ(c, (ImportCounts{}));
    EXPECT_EQ(import_summary_text("Bonoloto", c),
              "Bonoloto\n\nNo s'ha afegit cap sorteig.\nJa existien: 0\nConflictes: 0\nLínies ignorades: 0");
    // A source that cannot be read throws, and the checks below show that the store is left as it
    // was, with no backup made.
    EXPECT_THROW(import_draws_file("Bonoloto", base / "missing.csv"), AppError);
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "01/02/2025 1 2 3 4 5 6\n");
    EXPECT_EQ(backup_count(), 0u);
}
