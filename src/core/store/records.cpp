#include "core/store/records.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/common/csv.h"
#include "core/common/error.h"
#include "core/common/system_errors.h"
#include "core/common/text.h"
#include "core/common/tr.h"

namespace qv {

std::vector<uint32_t> filter_draw_rows(const std::vector<DrawRecord> &draws, const std::string &filter) {
    const std::string wanted = casefold(trim_ws(filter));
    std::vector<uint32_t> rows;
    if (wanted.empty()) {
        rows.resize(draws.size());
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint32_t>(i);
        return rows;
    }
    // Stored dates and formatted numbers hold only digits, "/" and spaces,
    // which case mapping leaves alone: only the filter needs folding. Both
    // are written into fixed buffers, so a keystroke allocates nothing per
    // draw.
    char date[16];
    char numbers[3 * DRAW_SIZE];
    DateWriter dates;
    for (size_t i = 0; i < draws.size(); ++i) {
        const DrawRecord &d = draws[i];
        bool keep = std::string_view(date, dates.write(d, date)).find(wanted) != std::string_view::npos;
        if (!keep) {
            char *p = numbers;
            for (int n : d.numbers()) {
                *p++ = static_cast<char>('0' + n / 10);
                *p++ = static_cast<char>('0' + n % 10);
                *p++ = ' ';
            }
            keep = std::string_view(numbers, sizeof numbers - 1).find(wanted) != std::string_view::npos;
        }
        if (keep) rows.push_back(static_cast<uint32_t>(i));
    }
    return rows;
}

std::vector<DrawRecord> filter_draws(const std::vector<DrawRecord> &draws, const std::string &filter) {
    std::vector<DrawRecord> kept;
    for (uint32_t i : filter_draw_rows(draws, filter)) kept.push_back(draws[i]);
    return kept;
}

std::string records_csv_text(const std::vector<DrawRecord> &draws) {
    std::string out = csv_row({tr_("Data"), "N1", "N2", "N3", "N4", "N5", "N6"}, ';', "\r\n");
    std::vector<std::string> fields;
    for (const auto &d : draws) {
        fields.assign(1, d.date());
        for (int x : d.numbers()) fields.push_back(std::to_string(x));
        out += csv_row(fields, ';', "\r\n");
    }
    return out;
}

std::string records_csv_file_name(const std::string &game) {
    std::string name = game;
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name + "_registres.csv";
}

void export_records_csv(const fs::path &path, const std::vector<DrawRecord> &draws) {
    const std::string text = records_csv_text(draws);
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    if (!out)
        throw AppError(
            tr_f("No s'ha pogut escriure {path}: {reason}",
                 {{"path", path.string()}, {"reason", file_error_reason(errno ? errno : EIO, FileAction::Write)}}));
}

std::string records_window_title(const std::string &game) { return tr_f("Registres – {game}", {{"game", game}}); }
std::string records_heading(const std::string &game) { return tr_f("Registres de {game}", {{"game", game}}); }
std::string records_total_label(size_t rows) { return tr_f("Total: {count}", {{"count", rows}}); }

std::string latest_saved_label(const std::vector<DrawRecord> &draws) {
    return tr_f("Últim guardat: {date}", {{"date", draws.empty() ? std::string("-") : draws.back().date()}});
}

std::string update_done_label(int added, const std::string &latest) {
    if (added > 0)
        return tr_f("Actualitzat: {count} sorteigs nous · últim {latest}", {{"count", added}, {"latest", latest}});
    return tr_f("Al dia · últim {latest}", {{"latest", latest}});
}

std::string update_failed_text(const std::string &game, const std::string &message) {
    return tr_f("No s'ha pogut actualitzar {game}:\n{message}\n\nEs mantenen intactes els registres que ja tens.",
                {{"game", game}, {"message", message}});
}

std::string csv_saved_text(const std::string &path) {
    return tr_f("CSV guardat correctament:\n{path}", {{"path", path}});
}

std::string delete_question_text(const std::string &date, const std::string &numbers_text) {
    return tr_f("Vols eliminar el sorteig del {date} amb números {numbers}?",
                {{"date", date}, {"numbers", numbers_text}});
}

std::string draw_deleted_status(const std::string &game, const std::string &date) {
    return tr_f("Sorteig eliminat de {game}: {date}", {{"game", game}, {"date", date}});
}

bool delete_draw_locked(const fs::path &filename, const std::string &date, const std::vector<int> &numbers) {
    std::lock_guard<std::mutex> lock(SELAE_UPDATE_LOCK);
    return delete_draw(filename, date, numbers);
}

}  // namespace qv
