#include "core/reports/pdf_pages.h"

#include <hpdf.h>
#include <sys/stat.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/common/error.h"
#include "core/common/text.h"
#include "core/common/tr.h"
#include "core/common/vector_state.h"
#include "core/store/data_dir.h"

namespace qv {

namespace {

// Windows-1252 code for a code point, or -1.
int win_ansi_code(UChar32 cp) {
    if (cp == '\t') return ' ';
    if (cp >= 0x20 && cp <= 0x7E) return static_cast<int>(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<int>(cp);
    switch (cp) {
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        return -1;
    }
}

std::string describe_writer_error(unsigned long no, unsigned long detail) {
    if (no == HPDF_FAILD_TO_ALLOC_MEM) return tr_("no hi ha prou memòria per al document");
    char code[32];
    std::snprintf(code, sizeof code, "0x%04lX", no);
    // TRANSLATORS: {code} and {detail} are the PDF library's own numbers for the fault.
    return tr_f("error del generador de PDF (codi {code}, detall {detail})", {{"code", code}, {"detail", detail}});
}

}  // namespace

namespace {

// to_win_ansi into `out`, replacing what it held: a body of many lines reuses
// one buffer.
void win_ansi_into(std::string_view utf8, std::string &out) {
    // Each code point outside Windows-1252 becomes one "?" (broken bytes too),
    // before the text is measured or drawn.
    out.clear();
    out.reserve(utf8.size());
    // Plain ASCII, most of every report, maps byte for byte.
    if (std::all_of(utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        for (char ch : utf8) {
            int code = win_ansi_code(static_cast<UChar32>(ch));
            if (ch == '\r' || ch == '\n') code = ch;
            out.push_back(code < 0 ? '?' : static_cast<char>(code));
        }
        return;
    }
    for (char32_t c : utf8_to_u32(utf8)) {
        int code = win_ansi_code(static_cast<UChar32>(c));
        if (c == '\r' || c == '\n') code = static_cast<int>(c);
        out.push_back(code < 0 ? '?' : static_cast<char>(code));
    }
}

}  // namespace

std::string to_win_ansi(std::string_view utf8) {
    std::string out;
    win_ansi_into(utf8, out);
    return out;
}

std::string clean_pdf_text(std::string_view value) {
    std::string s(value);
    s = replace_all(std::move(s), "\u2013", "-");
    s = replace_all(std::move(s), "\u2014", "-");
    s = replace_all(std::move(s), "\u00B7", "-");
    s = replace_all(std::move(s), "\u2019", "'");
    s = replace_all(std::move(s), "\u201C", "\"");
    s = replace_all(std::move(s), "\u201D", "\"");
    return s;
}

// ---------------------------------------------------------------- canvas

static void HPDF_STDCALL pdf_writer_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void *user_data) {
    auto *err = static_cast<PdfCanvas::WriterError *>(user_data);
    // Keep the first failure: later ones are usually its consequences.
    if (err->no == 0) *err = {error_no, detail_no};
}

PdfCanvas::PdfCanvas() {
    clear_vector_upper_state();  // zlib and the layout are plain SSE code
    doc_ = HPDF_New(pdf_writer_error, &error_);
    if (!doc_) throw AppError(tr_("no s'ha pogut iniciar el generador de PDF"));
    HPDF_SetCompressionMode(static_cast<HPDF_Doc>(doc_), HPDF_COMP_ALL);
    check("init");
    begin_page();
}

PdfCanvas::~PdfCanvas() {
    if (doc_) HPDF_Free(static_cast<HPDF_Doc>(doc_));
}

void PdfCanvas::check(const char *) {
    auto *doc = static_cast<HPDF_Doc>(doc_);
    unsigned long no = error_.no, detail = error_.detail;
    if (no == 0 && doc && HPDF_GetError(doc) != HPDF_OK) {
        no = HPDF_GetError(doc);
        detail = HPDF_GetErrorDetail(doc);
    }
    if (no != 0) throw AppError(describe_writer_error(no, detail));
}

void PdfCanvas::begin_page() {
    auto *doc = static_cast<HPDF_Doc>(doc_);
    HPDF_Page page = HPDF_AddPage(doc);
    check("page");
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(PDF_PAGE_WIDTH));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(PDF_PAGE_HEIGHT));
    check("page size");
    page_ = page;
    ++page_count_;
    current_font_.clear();
    current_size_ = 0;
}

void PdfCanvas::show_page() { begin_page(); }

void *PdfCanvas::font(const std::string &name) {
    auto found = fonts_.find(name);
    if (found != fonts_.end()) return found->second;
    HPDF_Font f = HPDF_GetFont(static_cast<HPDF_Doc>(doc_), name.c_str(), "WinAnsiEncoding");
    check("font");
    if (!f) throw AppError(tr_f("tipus de lletra desconegut: {font}", {{"font", name}}));
    fonts_[name] = f;
    return f;
}

void PdfCanvas::set_font(const std::string &name, double size) {
    if (name == current_font_ && size == current_size_) return;
    HPDF_Font f = static_cast<HPDF_Font>(font(name));
    HPDF_Page_SetFontAndSize(static_cast<HPDF_Page>(page_), f, static_cast<HPDF_REAL>(size));
    check("set font");
    current_font_ = name;
    current_size_ = size;
}

double PdfCanvas::win_ansi_width(std::string_view bytes, const std::string &font_name, double font_size) {
    if (bytes.empty()) return 0;
    HPDF_Font f = static_cast<HPDF_Font>(font(font_name));
    HPDF_TextWidth tw =
        HPDF_Font_TextWidth(f, reinterpret_cast<const HPDF_BYTE *>(bytes.data()), static_cast<HPDF_UINT>(bytes.size()));
    check("width");
    return static_cast<double>(tw.width) * font_size / 1000.0;
}

double PdfCanvas::string_width(std::string_view text, const std::string &font_name, double font_size) {
    return win_ansi_width(to_win_ansi(text), font_name, font_size);
}

void PdfCanvas::draw_win_ansi(double x, double y, std::string_view bytes) {
    if (current_font_.empty()) throw AppError(tr_("no s'ha triat cap tipus de lletra"));
    std::string &text = terminated_;  // the writer wants a terminated string
    text.assign(bytes);
    for (char &ch : text)
        if (ch == '\0') ch = '?';
    auto *page = static_cast<HPDF_Page>(page_);
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), text.c_str());
    HPDF_Page_EndText(page);
    check("text");
}

void PdfCanvas::draw_string(double x, double y, std::string_view text) { draw_win_ansi(x, y, to_win_ansi(text)); }

void PdfCanvas::draw_right_string(double x, double y, std::string_view text) {
    const std::string bytes = to_win_ansi(text);
    if (current_font_.empty()) throw AppError(tr_("no s'ha triat cap tipus de lletra"));
    draw_win_ansi(x - win_ansi_width(bytes, current_font_, current_size_), y, bytes);
}

void PdfCanvas::line(double x1, double y1, double x2, double y2) {
    auto *page = static_cast<HPDF_Page>(page_);
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
    HPDF_Page_Stroke(page);
    check("line");
}

void PdfCanvas::set_stroke_color(double r, double g, double b) {
    HPDF_Page_SetRGBStroke(static_cast<HPDF_Page>(page_), static_cast<HPDF_REAL>(r), static_cast<HPDF_REAL>(g),
                           static_cast<HPDF_REAL>(b));
    check("stroke colour");
}

void PdfCanvas::set_fill_color(double r, double g, double b) {
    HPDF_Page_SetRGBFill(static_cast<HPDF_Page>(page_), static_cast<HPDF_REAL>(r), static_cast<HPDF_REAL>(g),
                         static_cast<HPDF_REAL>(b));
    check("fill colour");
}

std::string PdfCanvas::finish() {
    auto *doc = static_cast<HPDF_Doc>(doc_);
    HPDF_SaveToStream(doc);
    check("save");
    std::string out;
    out.resize(HPDF_GetStreamSize(doc));
    size_t done = 0;
    while (done < out.size()) {
        HPDF_UINT32 n = static_cast<HPDF_UINT32>(out.size() - done);
        HPDF_STATUS st = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE *>(out.data() + done), &n);
        done += n;
        if (st == HPDF_STREAM_EOF) {
            error_ = {};  // the end of the stream is not a failure
            HPDF_ResetError(doc);
            break;
        }
        check("read");
        if (n == 0) break;
    }
    out.resize(done);
    HPDF_ResetStream(doc);
    return out;
}

void PdfCanvas::save(const fs::path &path) { write_export_file(path, finish()); }

// ---------------------------------------------------------------- layout

namespace {

// Calls `each` with every line of `text` split at LF, CR LF or CR, as views.
template <class Each>
void for_each_pdf_line(std::string_view text, Each each) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        each(text.substr(start, end - start));  // the last line may lack its end
        if (end == text.size()) break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

}  // namespace

std::vector<std::string> split_pdf_lines(std::string_view text) {
    std::vector<std::string> lines;
    for_each_pdf_line(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::string> wrap_pdf_line(std::string_view bytes, double usable_width, PdfCanvas &c,
                                       const std::string &font_name, double font_size) {
    std::vector<std::string> pieces;
    auto fits = [&](std::string_view s) { return c.win_ansi_width(s, font_name, font_size) <= usable_width; };
    // Most lines fit whole. Then the greedy walk below would only drop the
    // leading spaces and join the rest again (a prefix is never wider than
    // the whole), so one measure gives its one piece.
    const std::string_view rest = bytes.substr(std::min(bytes.find_first_not_of(' '), bytes.size()));
    if (fits(rest)) {
        if (!rest.empty()) pieces.emplace_back(rest);
        return pieces;
    }
    std::string current;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t space = bytes.find(' ', start);
        const std::string_view word =
            bytes.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
        if (fits(candidate)) {
            current = std::move(candidate);
        } else {
            if (!current.empty()) pieces.push_back(current);
            current.assign(word);
            while (!fits(current)) {
                size_t n = current.size();
                while (n > 0 && !fits(std::string_view(current).substr(0, n))) --n;
                if (n == 0) break;  // not even one character fits
                pieces.push_back(current.substr(0, n));
                current.erase(0, n);
            }
        }
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

double _draw_pdf_wrapped_text(PdfCanvas &c, std::string_view contenido, double width, double height, double y,
                              double margin_left, double margin_right, double bottom_margin,
                              const std::string &font_name, double font_size, double line_height) {
    const double usable = width - margin_left - margin_right;
    c.set_font(font_name, font_size);
    auto page_break = [&] {
        if (y < bottom_margin) {
            c.show_page();
            c.set_font(font_name, font_size);
            y = height - 40;
        }
    };
    // A report can hold a line per draw of the history: each line is read in
    // place and converted into one reused buffer, and one that fits whole is
    // drawn as wrap_pdf_line would give it, without building its pieces.
    std::string bytes;
    for_each_pdf_line(contenido, [&](std::string_view line) {
        if (line.empty()) {
            page_break();
            y -= line_height;
            return;
        }
        win_ansi_into(line, bytes);
        const std::string_view rest =
            std::string_view(bytes).substr(std::min(bytes.find_first_not_of(' '), bytes.size()));
        if (c.win_ansi_width(rest, font_name, font_size) <= usable) {
            if (rest.empty()) return;
            page_break();
            c.draw_win_ansi(margin_left, y, rest);
            y -= line_height;
            return;
        }
        for (const std::string &piece : wrap_pdf_line(bytes, usable, c, font_name, font_size)) {
            page_break();
            c.draw_win_ansi(margin_left, y, piece);
            y -= line_height;
        }
    });
    return y;
}

// ---------------------------------------------------------------- framed

FramedPdfPages::FramedPdfPages(PdfCanvas &canvas, std::string right_title_, std::string version_)
    : c(canvas), right_title(std::move(right_title_)), version(std::move(version_)), y(canvas.height() - 66) {}

void FramedPdfPages::draw_page_header() {
    const double h = c.height();
    c.set_font("Helvetica-Bold", 16);
    c.draw_string(MARGIN, h - 38, "QUIRVELL");
    c.set_font("Helvetica-Bold", 11);
    c.draw_right_string(c.width() - MARGIN, h - 37, right_title);
    c.set_stroke_color(0.7, 0.8, 0.86);
    c.line(MARGIN, h - 48, c.width() - MARGIN, h - 48);
    y = h - 66;
}

void FramedPdfPages::draw_footer() {
    c.set_font("Helvetica", 8);
    c.set_fill_color(0.35, 0.35, 0.35);
    c.draw_string(MARGIN, 25, "Quirvell V" + version + " - Dastrabel");
    c.draw_right_string(c.width() - MARGIN, 25, tr_f("Pàgina {number}", {{"number", page_number}}));
    c.set_fill_color(0, 0, 0);
}

void FramedPdfPages::new_page() {
    draw_footer();
    c.show_page();
    ++page_number;
    draw_page_header();
}

void FramedPdfPages::ensure_space(double line_height) {
    if (y - line_height < BOTTOM_LIMIT) new_page();
}

void FramedPdfPages::draw_wrapped_line(std::string_view line, const std::string &font_name, double font_size,
                                       double line_height) {
    for (const std::string &one : split_pdf_lines(line.empty() ? std::string_view("\n") : line)) {
        if (one.empty()) {
            ensure_space(line_height);
            y -= line_height;
            continue;
        }
        const std::string bytes = to_win_ansi(clean_pdf_text(one));
        for (const std::string &piece : wrap_pdf_line(bytes, usable_width(), c, font_name, font_size)) {
            ensure_space(line_height);
            // After a page break the header's font is current: take the line's own again.
            c.set_font(font_name, font_size);
            c.draw_win_ansi(MARGIN, y, piece);
            y -= line_height;
        }
    }
}

}  // namespace qv
