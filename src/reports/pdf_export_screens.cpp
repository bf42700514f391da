#include "reports/reports_screens.h"
#include "shell/bonoloto_app.h"

namespace qv {

// Placeholders until the PDF reports exist.
void export_analysis_pdf(BonoLotoApp &app) { app.show_warning(QStringLiteral("Exportació PDF encara no disponible.")); }
void export_stats_pdf(BonoLotoApp &app, const std::string &) {
    app.show_warning(QStringLiteral("Exportació PDF encara no disponible."));
}
void export_generator_pdf(BonoLotoApp &app) { app.show_warning(QStringLiteral("Exportació PDF encara no disponible.")); }
void export_official_results_pdf(BonoLotoApp &app) {
    app.show_warning(QStringLiteral("Exportació PDF encara no disponible."));
}

}  // namespace qv
