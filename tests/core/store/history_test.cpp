/*
 * Pins down how a history file is read, ordered, written and summarised. A shared table of lines
 * states which texts are draws; it is run through parse_draw_line directly and then through
 * load_draws as whole files, so the two readers cannot drift apart. The other tests cover the
 * parts beneath and around them: date and number checks, the record's date text and day number,
 * stable sorting on load and save, UTF-8 refusal, deletion, and the label and signature taken from
 * a history. Tests that write a file create a TempBaseDir first.
 */
#include <gtest/gtest.h>

#include "core/common/error.h"
#include "core/store/history.h"
#include "support/test_support.h"

using namespace qv;
using qv::test::read_text;
using qv::test::TempBaseDir;
using qv::test::write_text;

namespace {

// One line of text and the record it must give. When is_draw is false, date and numbers stay empty
// and are not compared; otherwise numbers must be listed in ascending order, as a record returns
// them.
struct LineCase {
    std::string line;
    bool is_draw;
    std::string date;
    std::vector<int> numbers;
};

// Used by the line reader's test and by both loader tests, which puts limits on new rows. Every
// draw here falls on 1 February 2025, so the stable sort keeps file order; a draw of another day
// would upset the expected lists. Rows must also be valid UTF-8 and contain no CR or LF, or the
// loader would refuse the file or split the row. Numbers are judged by value: a plus sign and
// leading zeros pass, while 0, -0 and 50 are out of range.
const std::vector<LineCase> kLineCases = {
    {"01/02/2025 45 3 37 12 24 18", true, "01/02/2025", {3, 12, 18, 24, 37, 45}},
    {"01/02/2025\t5  12   18\t24 37 45", true, "01/02/2025", {5, 12, 18, 24, 37, 45}},
    {"01/02/2025 05 +12 18 24 37 45", true, "01/02/2025", {5, 12, 18, 24, 37, 45}},
    {"  1/2/2025 5 12 18 24 37 45  ", true, "1/2/2025", {5, 12, 18, 24, 37, 45}},
    {"01/02/2025\u00a05 12 18 24 37 45", true, "01/02/2025", {5, 12, 18, 24, 37, 45}},
    {"01/02/2025 5 12 18 24 37 45 7", false, "", {}},
    {"01/02/2025 5 12 18 24 37", false, "", {}},
    {"01/02/2025 5 5 18 24 37 45", false, "", {}},
    {"01/02/2025 0 12 18 24 37 45", false, "", {}},
    {"01/02/2025 50 12 18 24 37 45", false, "", {}},
    {"01/02/2025 x 12 18 24 37 45", false, "", {}},
    {"01/02/2025 99999999999999999999999 12 18 24 37 45", false, "", {}},
    {"1/2/2025,3,12,18,24,37,45", false, "", {}},
    {"29/02/2025 1 2 3 4 5 6", false, "", {}},
    {"\xEF\xBB\xBF"
     "01/02/2025 1 2 3 4 5 6",
     false,
     "",
     {}},
    {"", false, "", {}},
    // White space and signs as the loader meets them in files.
    {"\v01/02/2025\f1 2 3 4 5 6\t", true, "01/02/2025", {1, 2, 3, 4, 5, 6}},
    {"01/02/2025 0000000000000000000000049 +1 2 3 4 5", true, "01/02/2025", {1, 2, 3, 4, 5, 49}},
    {"01/02/2025 -0 1 2 3 4 5", false, "", {}},
    {"01/02/2025 -5 1 2 3 4 6", false, "", {}},
    {"01/02/2025 + 1 2 3 4 5 6", false, "", {}},
    {"01/02/2025 1+ 2 3 4 5 6", false, "", {}},
    {"001/02/2025 1 2 3 4 5 6", false, "", {}},
    {"01/02/02025 1 2 3 4 5 6", false, "", {}},
    {"01/02/2025/ 1 2 3 4 5 6", false, "", {}},
    {"01/02/2025\u00a0\u00a01 2 3 4 5 6", true, "01/02/2025", {1, 2, 3, 4, 5, 6}},
    {"01/02/2025 1 2 3 4 5 6\u2003", true, "01/02/2025", {1, 2, 3, 4, 5, 6}},
    {"01/02/2025 1 2 3 4 5 \xC3\xA9", false, "", {}},
};

}  // namespace

TEST(History, ReadingRules) {
    for (const auto &c : kLineCases) {
        auto rec = parse_draw_line(c.line);
        EXPECT_EQ(rec.has_value(), c.is_draw) << c.line;
        // EXPECT_EQ does not stop the test, so rec may be empty here after a failure and must not
        // be dereferenced.
        if (rec && c.is_draw) {
            EXPECT_EQ(rec->date(), c.date) << c.line;
            EXPECT_EQ(rec->number_list(), c.numbers) << c.line;
        }
    }
}

// The loader reads plain lines without splitting them: it must keep exactly
// the lines parse_draw_line keeps, with the same records, in every line
// ending.
TEST(History, LoadReadsLinesAsTheReadingRulesSay) {
    TempBaseDir base;
    for (const char *ending : {"\n", "\r\n", "\r"}) {
        std::string text;
        std::vector<DrawRecord> expected;
        for (const auto &c : kLineCases) {
            text += c.line + ending;
            // The expected list is built from the table, not from parse_draw_line, so an error
            // shared by both readers would still show.
            if (c.is_draw) expected.push_back({c.date, c.numbers});
        }
        write_text(BONOLOTO_FILE(), text);
        EXPECT_EQ(load_draws(BONOLOTO_FILE()), expected);  // one date: file order kept
    }
}

// A long file is read in pieces; a line cut by a piece's end, a CR LF cut
// between its two bytes and a character cut inside read as in a short file.
TEST(History, LinesAcrossTheLoadersPiecesReadAsAnyOther) {
    TempBaseDir base;
    // 2^18 = 262144 bytes. This must equal the loader's piece length, or the cuts tried below fall
    // in other places.
    const size_t piece = size_t{1} << 18;
    std::string lines;
    std::vector<DrawRecord> expected;
    for (const auto &c : kLineCases) {
        lines += c.line + "\r\n";
        if (c.is_draw) expected.push_back({c.date, c.numbers});
    }
    // The table starts `shift` bytes before the boundary, so each shift cuts it one byte further
    // on. Its first row takes 27 bytes plus CR LF; at shift 28 the piece ends right after the CR
    // and the next one begins with the LF.
    for (size_t shift = 0; shift < 64; ++shift) {
        // Lines that are not draws, then the cases from `shift` bytes before the piece's end.
        std::string text;
        while (text.size() + 100 < piece - shift) text += std::string(99, '#') + "\n";
        // Fills the gap exactly. The loop stops with 1 to 100 bytes to go, so the subtraction
        // cannot wrap below zero. At shift 0 it stops at 262100, leaving 44 bytes: 43 marks and
        // the line end.
        text += std::string(piece - shift - text.size() - 1, '#') + "\n";
        text += lines;
        write_text(BONOLOTO_FILE(), text);
        // ASSERT rather than EXPECT: the first shift that fails ends the test instead of printing
        // the lists again for each one after it.
        ASSERT_EQ(load_draws(BONOLOTO_FILE()), expected) << shift;
    }
    // A broken byte in a later piece still refuses the whole file.
    write_text(BONOLOTO_FILE(), std::string(piece + 10, '\n') + "\xff\n" + lines);
    EXPECT_THROW(load_draws(BONOLOTO_FILE()), AppError);
}

TEST(History, ValidateDate) {
    // Day and month may have one or two digits, the year needs four. 2000 is a leap year because
    // it divides by 400; 1900, refused below, is not.
    for (const char *ok : {"29/02/2024", "1/2/2025", "31/12/9999", "01/01/0001", "29/02/2000"})
        EXPECT_TRUE(validate_date(ok)) << ok;
    // Nothing is trimmed here: a space on either side makes the date invalid. read_typed_draw
    // accepts such text because it strips the white space first.
    for (const char *bad :
         {"29/02/2025", "31/04/2025", "2025-02-01", "01-02-2025", "01/02/25", " 01/02/2025", "01/02/2025 ",
          "001/02/2025", "01/02/02025", "00/01/2025", "01/13/2025", "01/01/0000", "29/02/1900", "1/2/2025x", ""})
        EXPECT_FALSE(validate_date(bad)) << bad;
}

TEST(History, ParseNumbersText) {
    EXPECT_EQ(parse_numbers_text("3, 12, 18, 24, 37, 45"), (std::vector<int>{3, 12, 18, 24, 37, 45}));
    // The last two arguments are the least and greatest count allowed; without them exactly six
    // numbers are required. The result is sorted and the sign and leading zero are dropped.
    EXPECT_EQ(parse_numbers_text("+7 02", 1, 6), (std::vector<int>{2, 7}));
    struct Case {
        std::string text;
        std::string message;
    };
    // The rows fix the order of the checks: count, whole numbers, range, repeats. "1 2 x" fails on
    // its count before x is looked at, and "x 1 2 3 4 99" reports x rather than 99. A number too
    // long for an int is still a whole number, so it is reported as out of range.
    const std::vector<Case> cases = {
        {"1 2 x", "Cal introduir entre 6 i 6 números."},
        {"1;2;3;4;5;6", "Cal introduir entre 6 i 6 números."},
        {"1 2 3 4 5 x", "Tots els valors han de ser números enters."},
        {"-5 1 2 3 4 6", "Tots els números han d'estar entre 1 i 49."},
        {"123456789012345678901234567890 1 2 3 4 6", "Tots els números han d'estar entre 1 i 49."},
        {"1 2 3 4 5 5", "Els números no poden estar repetits."},
        {"x 1 2 3 4 99", "Tots els valors han de ser números enters."},
    };
    for (const auto &c : cases) {
        try {
            parse_numbers_text(c.text);
            // Reached only when nothing was thrown; it records a failure and goes on to the next
            // row.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AppError &e) {
            EXPECT_EQ(e.what(), c.message) << c.text;
        }
    }
    try {
        parse_numbers_text("1 2 3 4 5 6 7", 1, 6);
        ADD_FAILURE();
    } catch (const AppError &e) {
        // The message takes its bounds from the call, so here it says 1 and 6 rather than 6 and 6.
        EXPECT_STREQ(e.what(), "Cal introduir entre 1 i 6 números.");
    }
}

TEST(History, FormatNumbers) {
    EXPECT_EQ(format_numbers({3, 12}), "03 12");
    // Formatting keeps the order given; sorting is the business of the record and the number
    // parser.
    EXPECT_EQ(format_numbers({45, 3}), "45 03");
    EXPECT_EQ(format_numbers(std::vector<int>{}), "");
    // Outside two digits nothing is padded or cut.
    EXPECT_EQ(format_numbers({0, 9, 10, 99, 100, -5, 1234}), "00 09 10 99 100 -5 1234");
    std::string out = "x:";
    // Adds to the end of the string and leaves the text already there alone.
    append_numbers(out, {7, 49});
    EXPECT_EQ(out, "x:07 49");
}

TEST(History, ARecordKeepsItsDateAsWrittenAndOrdersByDay) {
    // Every way a valid date can be written comes back the same, and the
    // day numbers order the dates as the calendar does.
    const char *dates[] = {"01/01/0001", "28/02/1900", "1/3/1900",  "31/12/1969", "1/1/1970",  "1/02/2000",
                           "01/2/2000",  "29/02/2000", "9/09/2025", "10/10/2025", "31/12/9999"};
    int previous_day = 0;
    for (size_t i = 0; i < std::size(dates); ++i) {
        // Numbers are passed out of order to show that the constructor itself sorts them.
        const DrawRecord d(dates[i], {49, 1, 17, 2, 33, 8});
        EXPECT_EQ(d.date(), dates[i]);
        EXPECT_EQ(d.number_list(), (std::vector<int>{1, 2, 8, 17, 33, 49}));
        // The first date has nothing before it. Day 0 is 1/1/1970, so its day number is negative
        // and would fail against the starting 0.
        if (i > 0) {
            // Less or equal, because 1/02/2000 and 01/2/2000 are one day written in two ways and
            // share a day number.
            EXPECT_LE(previous_day, d.day()) << dates[i];
        }
        previous_day = d.day();
    }
    EXPECT_EQ(DrawRecord("1/1/1970", {1, 2, 3, 4, 5, 6}).day(), 0);
    // 2000 has a 29 February, so from the 28th to 1 March is two days; without the leap day it
    // would be one.
    EXPECT_EQ(DrawRecord("01/03/2000", {1, 2, 3, 4, 5, 6}).day() - DrawRecord("28/02/2000", {1, 2, 3, 4, 5, 6}).day(),
              2);
    // The same day written two ways is two date texts.
    EXPECT_FALSE(
        DrawRecord("1/2/2025", {1, 2, 3, 4, 5, 6}).same_date_text(DrawRecord("01/02/2025", {1, 2, 3, 4, 5, 6})));
    // Equality takes in the date as written, so records with the same day and the same numbers can
    // still differ.
    EXPECT_NE(DrawRecord("1/2/2025", {1, 2, 3, 4, 5, 6}), DrawRecord("01/02/2025", {1, 2, 3, 4, 5, 6}));

    struct Bad {
        const char *date;
        std::vector<int> numbers;
        const char *error;
    };
    const Bad bad[] = {
        {"30/02/2024", {1, 2, 3, 4, 5, 6}, "La data no és correcta. Format obligatori: dd/mm/aaaa"},
        {"01/01/2024", {1, 2, 3, 4, 5}, "Cal introduir entre 6 i 6 números."},
        {"01/01/2024", {0, 2, 3, 4, 5, 6}, "Tots els números han d'estar entre 1 i 49."},
        {"01/01/2024", {1, 2, 3, 4, 5, 5}, "Els números no poden estar repetits."},
    };
    // The constructor makes the same checks with the same messages as typed input, so an invalid
    // record cannot be built directly either.
    for (const auto &b : bad) EXPECT_EQ(test::error_of([&] { DrawRecord(b.date, b.numbers); }), b.error) << b.date;
}

TEST(History, LoadSortsStablyAndSaveWritesInOrder) {
    TempBaseDir base;
    write_text(BONOLOTO_FILE(),
               "heading line\r\n"
               "02/02/2025 1 2 3 4 5 6\r\n"
               "1/2/2025 7 8 9 10 11 12\n"
               "31/01/2025 13 14 15 16 17 18\r"
               "01/02/2025 45 3 37 12 24 18\n"
               "\n"
               "01/02/2025 1 2 3 4 5 7 8\n");
    auto draws = load_draws(BONOLOTO_FILE());
    // Seven lines go in; the heading, the empty line and the one with seven numbers are dropped.
    // The three kinds of line end may be mixed in one file.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].date(), "31/01/2025");
    EXPECT_EQ(draws[1].date(), "1/2/2025");  // same day as the next: file order kept
    EXPECT_EQ(draws[2].date(), "01/02/2025");
    EXPECT_EQ(draws[3].date(), "02/02/2025");
    // Saving sorts a copy, stably: the two draws of 1 February keep the order given.
    save_draws(BONOLOTO_FILE(), {draws[3], draws[2], draws[1], draws[0]});
    // Saving writes the draws alone, with LF ends and ascending numbers: the heading that stood in
    // the file is gone.
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "31/01/2025 13 14 15 16 17 18\n"
              "01/02/2025 3 12 18 24 37 45\n"
              "1/2/2025 7 8 9 10 11 12\n"
              "02/02/2025 1 2 3 4 5 6\n");
}

TEST(History, MissingFileIsEmptyAndInvalidUtf8Fails) {
    TempBaseDir base;
    // A missing file is an empty history, not an error; a file that is there but is not valid
    // UTF-8 throws.
    EXPECT_TRUE(load_draws(base / "nope.txt").empty());
    write_text(BONOLOTO_FILE(), "01/02/2025 1 2 3 4 5 6\n\xff\xfe\n");
    EXPECT_THROW(load_draws(BONOLOTO_FILE()), AppError);
    // A failed load leaves the file's bytes alone.
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "01/02/2025 1 2 3 4 5 6\n\xff\xfe\n");

    // A bad sequence anywhere, after ASCII runs of any length, fails; good
    // ones pass.
    const std::string ascii = "01/02/2025 1 2 3 4 5 6\n";
    // The sample line is 23 bytes long with its line end. The offsets lie at and beside multiples
    // of eight, where a check that takes several bytes at a time would change over, and at the
    // full length.
    for (size_t at : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 23u}) {
        const std::string head = ascii.substr(0, at);
        // In order: a continuation byte with no lead, an overlong form, a surrogate, a code point
        // above U+10FFFF, and a three-byte character cut short.
        for (const char *bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
            write_text(BONOLOTO_FILE(), head + bad + ascii);
            EXPECT_THROW(load_draws(BONOLOTO_FILE()), AppError) << at;
            write_text(BONOLOTO_FILE(), ascii + head + bad);  // at the very end
            EXPECT_THROW(load_draws(BONOLOTO_FILE()), AppError) << at;
        }
        write_text(BONOLOTO_FILE(), head + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2\n" + ascii);
        // At 23 the head is a complete line, so it counts as a draw as well as the one after it. A
        // shorter head runs into the non-ASCII characters and that line is no draw, leaving one.
        EXPECT_EQ(load_draws(BONOLOTO_FILE()).size(), at == ascii.size() ? 2u : 1u) << at;
    }
}

TEST(History, SameDateQueriesAndDelete) {
    TempBaseDir base;
    write_text(BONOLOTO_FILE(),
               "05/01/2025 1 2 3 4 5 6\n"
               "05/01/2025 10 20 30 40 41 42\n"
               "05/01/2025 1 2 3 4 5 6\n");
    // With several draws on one date the first in the file is returned, and the lookup goes by
    // date text: 5/1/2025 finds nothing.
    EXPECT_EQ(draw_for_date(BONOLOTO_FILE(), "05/01/2025")->number_list(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(draw_for_date(BONOLOTO_FILE(), "5/1/2025").has_value());
    // All draws of the date are searched, not just the first, and the order of the numbers does
    // not matter.
    EXPECT_TRUE(draw_exists(BONOLOTO_FILE(), "05/01/2025", {42, 41, 40, 30, 20, 10}));
    EXPECT_FALSE(delete_draw(BONOLOTO_FILE(), "05/01/2025", {1, 2, 3, 4, 5, 7}));
    // Nothing matched, so no backup was made; the folder may be missing or empty.
    EXPECT_FALSE(fs::exists(BACKUP_DIR()) && !fs::is_empty(BACKUP_DIR()));
    // Removes every copy of the draw: the first and third lines both go, and the other draw of
    // that date stays.
    EXPECT_TRUE(delete_draw(BONOLOTO_FILE(), "05/01/2025", {6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "05/01/2025 10 20 30 40 41 42\n");
}

// The label is read in one pass without loading the history: it must name
// the draw and the count that load_draws gives.
TEST(History, LabelAgreesWithTheLoadedHistory) {
    TempBaseDir base;
    struct Case {
        const char *text;
        const char *label;
    };
    // A null label means the row is only compared with what load_draws gives; the others also fix
    // the exact text.
    const Case cases[] = {
        // Out of date order: the latest date, not the last line.
        {"10/01/2025 1 2 3 4 5 6\n08/01/2025 7 8 9 10 11 12\n", "10/01/2025  ·  01 02 03 04 05 06  ·  2 registres"},
        // Two draws on the latest date: the later line, where the stable sort leaves it.
        {"10/01/2025 1 2 3 4 5 6\n10/01/2025 7 8 9 10 11 12\n09/01/2025 13 14 15 16 17 18\n",
         "10/01/2025  ·  07 08 09 10 11 12  ·  3 registres"},
        // Lines that are not draws count for nothing, whatever their date.
        {"res\n10/01/2025 1 2 3 4 5 6 7\r\n01/02/2025 1 1 2 3 4 5\n05/01/2025 9 8 7 6 5 4\r\n",
         "05/01/2025  ·  04 05 06 07 08 09  ·  1 registres"},
        // A line outside ASCII goes through the general reader.
        {"05/01/2025 1 2 3 4 5 6\n06/01/2025\u00a07 8 9 10 11 12\n06/01/2025 1 2 3 4 5 7 è\n", nullptr},
        {"res\n", "Sense sorteigs guardats"},
        {"", "Sense sorteigs guardats"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        write_text(BONOLOTO_FILE(), c.text);
        const auto draws = load_draws(BONOLOTO_FILE());
        // Builds the label from the loaded list, whose last element is the latest draw because
        // loading sorts by date.
        const std::string loaded = draws.empty()
                                       ? "Sense sorteigs guardats"
                                       : draws.back().date() + "  ·  " + format_numbers(draws.back().number_list()) +
                                             "  ·  " + std::to_string(draws.size()) + " registres";
        EXPECT_EQ(latest_draw_label("Bonoloto"), loaded);
        if (c.label) {
            EXPECT_EQ(loaded, c.label);
        }
    }
}

TEST(History, SignatureAndLabel) {
    TempBaseDir base;
    EXPECT_EQ(data_signature({}), DataSignature{});
    // No history file has been written yet, and the label is the same as for a file without draws.
    EXPECT_EQ(latest_draw_label("Bonoloto"), "Sense sorteigs guardats");
    write_text(BONOLOTO_FILE(), "08/01/2025 1 2 3 4 5 6\n09/01/2025 7 8 9 10 11 12\n10/01/2025 49 41 34 23 12 5\n");
    EXPECT_EQ(latest_draw_label("Bonoloto"), "10/01/2025  ·  05 12 23 34 41 49  ·  3 registres");
    auto draws = load_draws(BONOLOTO_FILE());
    auto sig = data_signature(draws);
    draws.push_back({"01/01/2025", {1, 2, 3, 4, 5, 9}});
    // The older draw was pushed to the end; sorting puts 10/01/2025 last again, so only the count
    // differs between the two signatures.
    sort_draws_by_date(draws);
    auto sig2 = data_signature(draws);
    EXPECT_EQ(sig2.count, sig.count + 1);
    EXPECT_EQ(sig2.last, sig.last);
    // An unknown game throws instead of giving a file name. Names are matched with their case, so
    // "bonoloto" is refused too and is repeated in the message as it was given.
    EXPECT_THROW(get_game_filename("Euromillones"), AppError);
    try {
        get_game_filename("bonoloto");
    } catch (const AppError &e) {
        EXPECT_STREQ(e.what(), "Joc no reconegut: bonoloto");
    }
}
