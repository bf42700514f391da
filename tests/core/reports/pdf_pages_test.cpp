#include "core/reports/pdf_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/error.h"
#include "support/pdf_read.h"
#include "support/test_support.h"

namespace qv {
namespace {

using test::PdfLine;
using test::read_pdf;
using test::TempDir;

constexpr double H = PDF_PAGE_HEIGHT;

std::vector<std::string> texts(const std::vector<PdfLine> &lines) {
    std::vector<std::string> out;
    for (const auto &l : lines) out.push_back(l.text);
    return out;
}

// A plain body from the top of a continuation page.
test::PdfContent plain_body(const TempDir &dir, const std::string &body, double font_size = 10, double line_height = 14,
                            double *end_y = nullptr) {
    PdfCanvas c;
    double y = _draw_pdf_wrapped_text(c, body, c.width(), c.height(), c.height() - 40, 40, 40, 50, "Courier", font_size,
                                      line_height);
    if (end_y) *end_y = y;
    c.save(dir / "body.pdf");
    return read_pdf(dir / "body.pdf");
}

TEST(PdfText, WinAnsiKeepsItsTypographyAndMarksTheRest) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Anàlisi ÇÑ ü", "An\xE0lisi \xC7\xD1 \xFC"},
        {"’ “ ” – — … €", "\x92 \x93 \x94 \x96 \x97 \x85 \x80"},
        {"a\u00A0b",
         "a\xA0"
         "b"},
        // One mark per code point outside the set.
        {"⚠️ avís", "?? av\xEDs"},
        {"🇪🇸!",
         "?"
         "?!"},
        {"e\u0301", "e?"},
        {"Ωx", "?x"},
        {"a\tb", "a b"},
        {"bad \xFF byte", "bad ? byte"},
        {"l1\r\nl2", "l1\r\nl2"},
    };
    for (const auto &c : cases) EXPECT_EQ(to_win_ansi(c.in), c.out) << c.in;
}

TEST(PdfText, CleaningOnlyTouchesDashesDotsAndCurlyQuotes) {
    EXPECT_EQ(clean_pdf_text("a – b — c · d ’e’ “f” ‘g’ …€"), "a - b - c - d 'e' \"f\" ‘g' …€");
}

TEST(PdfPages, CourierLineHoldsEightyFiveCharactersAtTenPoints) {
    TempDir dir;
    const std::string s85(85, 'A'), s86(86, 'B');
    const std::string w1(50, 'x'), w2(50, 'y');
    auto pdf = plain_body(dir, s85 + "\n" + s86 + "\n" + w1 + " " + w2);
    auto lines = pdf.lines(0);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{s85, std::string(85, 'B'), "B", w1, w2}));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].x, 40, 0.05);
        EXPECT_NEAR(lines[i].baseline, H - 40 - 14 * static_cast<double>(i), 0.05);
        EXPECT_EQ(lines[i].font, "Courier");
        EXPECT_NEAR(lines[i].size, 10, 0.01);
    }
}

TEST(PdfPages, LeadingSpacesAreLostInnerRunsKept) {
    TempDir dir;
    auto pdf = plain_body(dir, "  07 -> 12 vegades\nab   cd\n      \nend\n\nlast");
    auto lines = pdf.lines(0);
    ASSERT_EQ(texts(lines), (std::vector<std::string>{"07 -> 12 vegades", "ab   cd", "end", "last"}));
    EXPECT_NEAR(lines[0].x, 40, 0.05);
    // A line of spaces takes no room; an empty line a full one.
    EXPECT_NEAR(lines[1].baseline - lines[2].baseline, 14, 0.05);
    EXPECT_NEAR(lines[2].baseline - lines[3].baseline, 28, 0.05);
}

TEST(PdfPages, LongWordIsCutAndItsLastPieceSharesTheLine) {
    TempDir dir;
    // Courier 9 on a plain page holds 95 characters.
    const std::string word(200, 'w');
    auto pdf = plain_body(dir, word + " tail", 9, 12);
    EXPECT_EQ(texts(pdf.lines(0)),
              (std::vector<std::string>{std::string(95, 'w'), std::string(95, 'w'), std::string(10, 'w') + " tail"}));
}

TEST(PdfPages, PlainContinuationPageTakesFiftyFourLines) {
    TempDir dir;
    std::string body;
    for (int i = 1; i <= 55; ++i) body += "L" + std::to_string(i) + "\n";
    double end_y = 0;
    auto pdf = plain_body(dir, body, 10, 14, &end_y);
    ASSERT_EQ(pdf.page_count(), 2u);
    auto first = pdf.lines(0);
    ASSERT_EQ(first.size(), 54u);
    EXPECT_EQ(first.back().text, "L54");
    EXPECT_NEAR(first.back().baseline, 50.0 + (H - 40 - 50 - 14 * 53), 0.05);
    auto second = pdf.lines(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "L55");
    EXPECT_NEAR(second[0].baseline, H - 40, 0.05);
    EXPECT_EQ(second[0].font, "Courier");
    EXPECT_NEAR(end_y, H - 40 - 14, 1e-6);
}

TEST(PdfPages, PlainBodyIsItsLinesSplitAndWrapped) {
    // The body writer reads lines in place and draws a line that fits without
    // wrapping it; the document must be the one the split and the wrap give.
    std::string body;
    for (int i = 0; i < 70; ++i) {
        body += "  " + std::to_string(i) + " -> 12 vegades\r\n";
        if (i % 9 == 0) body += "    \n\n" + std::string(120, 'w') + " tail\r";
        if (i % 13 == 0) body += "àà — “x”\tÿ\n";
    }
    body += "last without its end";
    auto reference = [&] {
        PdfCanvas c;
        const double usable = c.width() - 80;
        double y = c.height() - 40;
        c.set_font("Courier", 9);
        for (const std::string &line : split_pdf_lines(body)) {
            const auto pieces = wrap_pdf_line(to_win_ansi(line), usable, c, "Courier", 9);
            for (size_t i = 0; i < std::max<size_t>(pieces.size(), line.empty() ? 1 : 0); ++i) {
                if (y < 50) {
                    c.show_page();
                    c.set_font("Courier", 9);
                    y = c.height() - 40;
                }
                if (!line.empty()) c.draw_win_ansi(40, y, pieces[i]);
                y -= 12;
            }
        }
        return c.finish();
    };
    PdfCanvas c;
    _draw_pdf_wrapped_text(c, body, c.width(), c.height(), c.height() - 40, 40, 40, 50, "Courier", 9, 12);
    EXPECT_GT(c.page_count(), 1);
    EXPECT_EQ(c.finish(), reference());
}

TEST(PdfPages, FramedPagesCarryHeaderAndNumberedFooter) {
    TempDir dir;
    {
        PdfCanvas c;
        FramedPdfPages pages(c, "RESULTATS OFICIALS", "1.0");
        pages.draw_page_header();
        for (int i = 1; i <= 130; ++i) pages.draw_wrapped_line("Línia " + std::to_string(i) + " – a·b — “c” ’");
        pages.draw_footer();
        c.save(dir / "framed.pdf");
    }
    auto pdf = read_pdf(dir / "framed.pdf");
    ASSERT_EQ(pdf.page_count(), 3u);
    int body_lines = 0;
    for (size_t p = 0; p < 3; ++p) {
        auto lines = pdf.lines(p);
        ASSERT_GE(lines.size(), 4u);
        // The title stands one point above "QUIRVELL".
        EXPECT_EQ(lines[0].text, "RESULTATS OFICIALS");
        EXPECT_NEAR(lines[0].baseline, H - 37, 0.05);
        EXPECT_NEAR(lines[0].size, 11, 0.01);
        EXPECT_EQ(lines[1].text, "QUIRVELL");
        EXPECT_EQ(lines[1].font, "Helvetica-Bold");
        EXPECT_NEAR(lines[1].baseline, H - 38, 0.05);
        EXPECT_NEAR(lines[1].x, 42, 0.05);
        EXPECT_EQ(lines[2].text.rfind("Línia ", 0), 0u);
        EXPECT_EQ(lines[2].font, "Courier");
        EXPECT_NEAR(lines[2].size, 9, 0.01);
        EXPECT_NEAR(lines[2].baseline, H - 66, 0.05);
        EXPECT_NEAR(lines[2].x, 42, 0.05);
        const auto &footer = lines.back();
        EXPECT_EQ(footer.text, "Quirvell V1.0 - Dastrabel Pàgina " + std::to_string(p + 1));
        EXPECT_NEAR(footer.baseline, 25, 0.05);
        for (size_t i = 2; i + 1 < lines.size(); ++i) {
            ++body_lines;
            EXPECT_NE(lines[i].text.find(" - a-b - \"c\" '"), std::string::npos) << lines[i].text;
            EXPECT_GE(lines[i].baseline - 12, 44 - 1e-6);
        }
        if (p == 1) {
            EXPECT_EQ(lines.size(), 63u);  // 60 body lines on a continuation page
        }
    }
    EXPECT_EQ(body_lines, 130);
}

TEST(PdfPages, FontsAreStandardAndNotEmbedded) {
    TempDir dir;
    {
        PdfCanvas c;
        for (const char *f : {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Courier"}) {
            c.set_font(f, 10);
            c.draw_string(40, 400, "x");
        }
        c.save(dir / "fonts.pdf");
    }
    auto pdf = read_pdf(dir / "fonts.pdf");
    std::vector<std::string> names;
    for (const auto &f : pdf.fonts) {
        names.push_back(f.name);
        EXPECT_FALSE(f.embedded) << f.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Courier", "Helvetica", "Helvetica-Bold", "Helvetica-Oblique"}));
}

TEST(PdfPages, RightAlignedTextEndsAtItsPoint) {
    TempDir dir;
    {
        PdfCanvas c;
        c.set_font("Helvetica", 12);
        c.draw_right_string(c.width() - 40, 500, "ESTADÍSTIQUES");
        EXPECT_NEAR(c.string_width("ESTADÍSTIQUES", "Helvetica", 12), c.string_width("ESTADISTIQUES", "Helvetica", 12),
                    1e-9);
        c.save(dir / "right.pdf");
    }
    auto lines = read_pdf(dir / "right.pdf").lines(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "ESTADÍSTIQUES");
    EXPECT_NEAR(read_pdf(dir / "right.pdf").pages[0][0].right, PDF_PAGE_WIDTH - 40, 0.2);
}

TEST(PdfPages, WritingToAnImpossiblePathFailsWithTheSystemReason) {
    TempDir dir;
    PdfCanvas c;
    c.set_font("Courier", 10);
    c.draw_string(40, 400, "x");
    test::write_text(dir / "blocker", "file");
    try {
        c.save(dir / "blocker" / "x.pdf");
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

}  // namespace
}  // namespace qv
