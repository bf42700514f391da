#pragma once
// Screen state of this subsystem, kept on BonoLotoApp.

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <string>

namespace qv {

class BonoLotoApp;

// The official results screen (SELAE + ONCE). The PDF export reads the box,
// the lists and the last query from here.
struct OfficialResultsScreen {
    QPointer<QComboBox> source_list;  // "SELAE" or "ONCE"
    QPointer<QComboBox> game_list;    // "TOTS ELS JOCS" and the source's games
    QPointer<QPushButton> load_button;
    QPointer<QPushButton> all_button;
    QPointer<QPushButton> export_button;
    QPointer<QLabel> progress_label;
    QPointer<QTextEdit> results_text;  // the results box
    // The last load started on the screen; both empty when the screen opens
    // and after each change of source.
    std::string last_source;
    std::string last_selection;  // a game's display name or "TOTS ELS JOCS"
};

// What the official results PDF prints: the whole box trimmed, and the last
// query with the lists' current values standing in for an empty part.
struct OfficialResultsExport {
    std::string text;
    std::string source;
    std::string selection;
};
OfficialResultsExport official_results_for_export(BonoLotoApp &app);

struct OnlineScreens {
    OfficialResultsScreen official;
};

}  // namespace qv
