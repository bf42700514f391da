#include <QComboBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <exception>
#include <functional>

#include <QMainWindow>
#include "app/ui/pdf_export.h"
#include "app/ui/program.h"
#include "app/ui/qt_text.h"
#include "app/ui/screen_host.h"
#include "app/ui/tr.h"
#include "core/common/export_path.h"
#include "core/common/local_clock.h"
#include "core/common/text.h"
#include "core/online/official_view.h"
#include "core/online/site_settings.h"
#include "core/reports/pdf_reports.h"
#include "core/store/data_dir.h"

namespace qv {

namespace {

// The steps every report shares once its text passed its guard: the save
// dialog in exports, the document, and the success or error box.
bool save_report_pdf(ScreenHost &app, QWidget *dialog_parent, const QString &title, const std::string &default_name,
                     const QString &success, const std::function<void(const fs::path &, const LocalDateTime &)> &write,
                     const QString &status = QString()) {
    const QString chosen = app.dialogs().save_file(title, qs(EXPORTS_DIR().string()), qs(default_name),
                                                   QStringLiteral("PDF (*.pdf)"), dialog_parent);
    if (chosen.isEmpty()) return false;
    const std::string path = with_default_extension(ss(chosen), ".pdf");
    try {
        write(fs::path(path), local_now());
    } catch (const std::exception &e) {
        app.show_error(trq("No s'ha pogut crear el PDF:\n") + qs(e.what()));
        return false;
    }
    if (!status.isEmpty()) app.set_status(status);
    app.show_info(success + "\n" + qs(path));
    return true;
}

}  // namespace

void export_analysis_pdf(ScreenHost &app, const std::function<std::string()> &summary, const std::string &game) {
    if (!app.analysis_cache().analysis) {
        app.show_warning(trq("Primer has de fer una anàlisi."));
        return;
    }
    const std::string text = trim_ws(summary ? summary() : std::string());
    if (text.empty()) {
        app.show_warning(trq("No hi ha anàlisi per exportar"));
        return;
    }
    // `game` is the one chosen now, whatever game the summary was made for.
    save_report_pdf(app, app.main_window(), trq("Exportar anàlisi a PDF"), analysis_pdf_name(game), trq("PDF creat:"),
                    [&](const fs::path &path, const LocalDateTime &now) { write_analysis_pdf(path, game, text, now); });
}

void export_stats_pdf(ScreenHost &app, QPlainTextEdit *text_widget, const std::string &game) {
    const std::string text = trim_ws(text_widget ? ss(text_widget->toPlainText()) : std::string());
    if (text.empty()) {
        app.show_warning(trq("No hi ha dades per exportar"));
        return;
    }
    save_report_pdf(app, text_widget ? text_widget->window() : app.main_window(), trq("Exportar estadístiques a PDF"),
                    stats_pdf_name(game), trq("PDF creat correctament:"),
                    [&](const fs::path &path, const LocalDateTime &now) { write_stats_pdf(path, game, text, now); });
}

void export_generator_pdf(ScreenHost &app, const std::string &report) {
    const std::string text = trim_ws(report);
    if (text.empty()) {
        app.show_warning(trq("No hi ha combinacions per exportar."));
        return;
    }
    save_report_pdf(app, app.main_window(), trq("Exportar combinacions a PDF"), GENERATOR_PDF_NAME,
                    trq("PDF creat correctament:"),
                    [&](const fs::path &path, const LocalDateTime &now) { write_generator_pdf(path, text, now); });
}

void export_wheel_pdf(ScreenHost &app, const std::string &game, const std::string &report) {
    const std::string text = trim_ws(report);
    if (text.empty()) {
        app.show_warning(trq("No hi ha cap sistema per exportar."));
        return;
    }
    save_report_pdf(app, app.main_window(), trq("Exportar reducció a PDF"), WHEEL_PDF_NAME,
                    trq("PDF creat correctament:"),
                    [&](const fs::path &path, const LocalDateTime &now) { write_wheel_pdf(path, game, text, now); });
}

void export_official_results_pdf(ScreenHost &app, const OfficialResultsExport &shown) {
    if (!shown.loaded || shown.text.empty()) {
        app.show_warning(trq("Primer carrega uns resultats per poder crear el PDF."));
        return;
    }
    OfficialResultsPdf report{
        shown.source,   shown.selection, shown.text, site_domain(SELAE_BASE()), site_domain(ONCE_BASE()),
        ss(APP_VERSION)};
    save_report_pdf(
        app, app.main_window(), trq("Exportar resultats oficials a PDF"),
        official_results_pdf_name(shown.source, shown.selection, local_now()), trq("PDF creat correctament:"),
        [&](const fs::path &path, const LocalDateTime &now) { write_official_results_pdf(path, report, now); },
        trq("PDF de resultats oficials exportat"));
}

}  // namespace qv
