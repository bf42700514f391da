#pragma once
// Screen state of this subsystem, kept on BonoLotoApp, and the PDF actions
// that the other screens' buttons call.
#include <string>

class QPlainTextEdit;

namespace qv {

class BonoLotoApp;

struct ReportsScreens {};

// Each prints what its screen shows at that moment.
void export_analysis_pdf(BonoLotoApp &app);
// The statistics window's text box and game.
void export_stats_pdf(BonoLotoApp &app, QPlainTextEdit *text_widget, const std::string &game);
void export_generator_pdf(BonoLotoApp &app);
void export_official_results_pdf(BonoLotoApp &app);

}  // namespace qv
