#pragma once
// The PDF actions that the other screens' buttons call.
#include <functional>
#include <string>

class QPlainTextEdit;

namespace qv {

class ScreenHost;

// What the official results screen shows, for its PDF.
struct OfficialResultsExport {
    // The box holds the results of a finished load.
    bool loaded = false;
    std::string text;
    std::string source;
    std::string selection;
};

// Each prints what its screen shows at that moment.
// The analysis summary on show, for the game chosen now; `summary` is asked
// for it once an analysis is known to exist.
void export_analysis_pdf(ScreenHost &app, const std::function<std::string()> &summary, const std::string &game);
// The statistics window's text box and game.
void export_stats_pdf(ScreenHost &app, QPlainTextEdit *text_widget, const std::string &game);
// The generator report as the exports take it ("" for the placeholder).
void export_generator_pdf(ScreenHost &app, const std::string &report);
void export_official_results_pdf(ScreenHost &app, const OfficialResultsExport &shown);
// A reduced system or multiple bet of `game`: its report as shown ("" when none).
void export_wheel_pdf(ScreenHost &app, const std::string &game, const std::string &report);

}  // namespace qv
