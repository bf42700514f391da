#pragma once
// Single-column text pages on A4 with the standard PDF fonts (never embedded,
// WinAnsi encoding), drawn through libharu. Two page styles: plain (no header
// or footer) and framed (page header and numbered footer on every page).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

inline constexpr double PDF_PAGE_WIDTH = 595.2756;   // A4, 210 mm
inline constexpr double PDF_PAGE_HEIGHT = 841.8898;  // 297 mm

// UTF-8 to Windows-1252 bytes, the encoding of the standard fonts. Every
// character outside that set (an emoji with its variation selector, a letter
// with a combining mark that has no precomposed form, ...) becomes one "?".
// A tab becomes a space; other control characters become "?".
std::string to_win_ansi(std::string_view utf8);

// Framed-style cleaning: en and em dashes and middle dots become "-", curly
// quotes become straight ones. Nothing else changes. UTF-8 in, UTF-8 out.
std::string clean_pdf_text(std::string_view value);

// An open PDF document, one A4 page at a time. Text arguments are UTF-8 and
// go through to_win_ansi before they are measured or drawn. Fonts are the
// standard ones by name: "Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
// "Courier". Every failure of the writer throws AppError.
class PdfCanvas {
public:
    PdfCanvas();
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas &) = delete;
    PdfCanvas &operator=(const PdfCanvas &) = delete;

    double width() const { return PDF_PAGE_WIDTH; }
    double height() const { return PDF_PAGE_HEIGHT; }
    int page_count() const { return page_count_; }

    void set_font(const std::string &name, double size);
    void draw_string(double x, double y, std::string_view text);
    // Ends at x.
    void draw_right_string(double x, double y, std::string_view text);
    void line(double x1, double y1, double x2, double y2);
    void set_stroke_color(double r, double g, double b);
    void set_fill_color(double r, double g, double b);
    // Ends the current page and begins the next one; font and colours go
    // back to the writer's defaults (no font, black).
    void show_page();
    double string_width(std::string_view text, const std::string &font_name, double font_size);

    // The same on text already in Windows-1252 bytes.
    void draw_win_ansi(double x, double y, std::string_view bytes);
    double win_ansi_width(std::string_view bytes, const std::string &font_name, double font_size);

    // The finished document's bytes.
    std::string finish();
    // Writes the finished document to `path` in one step (the file holds
    // either its old content or the whole document).
    void save(const fs::path &path);

    // Filled by the writer's error handler; checked after each call.
    struct WriterError {
        unsigned long no = 0;
        unsigned long detail = 0;
    };

private:
    void check(const char *what);
    void *font(const std::string &name);
    void begin_page();

    void *doc_ = nullptr;
    void *page_ = nullptr;
    int page_count_ = 0;
    std::string current_font_;
    double current_size_ = 0;
    std::map<std::string, void *> fonts_;
    std::string terminated_;  // draw_win_ansi's copy, kept for the next line
    WriterError error_;
};

// The greedy wrap of one text line (Windows-1252 bytes) into the pieces that
// are drawn, one per printed line. Words are split at every single space;
// leading spaces are lost, inner runs of spaces kept, a word wider than the
// line is cut where it fills the line. A line of spaces gives no piece.
std::vector<std::string> wrap_pdf_line(std::string_view bytes, double usable_width, PdfCanvas &c,
                                       const std::string &font_name, double font_size);

// Splits at LF, CR LF or CR.
std::vector<std::string> split_pdf_lines(std::string_view text);

// Plain style body writer: lays `contenido` out from the cursor `y` down,
// breaking the page when the cursor is below `bottom_margin` before a line;
// a continuation page starts at height - 40. Returns the cursor after the
// last line.
double _draw_pdf_wrapped_text(PdfCanvas &c, std::string_view contenido, double width, double height, double y,
                              double margin_left = 40, double margin_right = 40, double bottom_margin = 50,
                              const std::string &font_name = "Courier", double font_size = 10, double line_height = 14);

// Framed style: page header and footer on every page, cleaned body lines.
struct FramedPdfPages {
    static constexpr double MARGIN = 42;
    static constexpr double BOTTOM_LIMIT = 44;

    FramedPdfPages(PdfCanvas &canvas, std::string right_title, std::string version);

    PdfCanvas &c;
    std::string right_title;
    std::string version;
    double y = 0;
    int page_number = 1;

    double usable_width() const { return c.width() - 2 * MARGIN; }
    void draw_page_header();
    void draw_footer();
    void new_page();
    void ensure_space(double line_height = 12);
    void draw_wrapped_line(std::string_view line, const std::string &font_name = "Courier", double font_size = 9,
                           double line_height = 12);
};

}  // namespace qv
