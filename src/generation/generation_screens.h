#pragma once
// Screen state of this subsystem, kept on BonoLotoApp, and the generator
// screen's actions.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <string>

namespace qv {

class BonoLotoApp;

struct GenerationScreens {
    // The generator screen's widgets; null once the screen is gone.
    QPointer<QFrame> generator_frame;
    QPointer<QComboBox> generator_game_var;         // "Bonoloto" / "Primitiva"
    QPointer<QComboBox> generator_source_var;       // one of GENERATOR_SOURCES
    QPointer<QLineEdit> generator_combo_count_var;  // column count as typed
    QPointer<QLineEdit> ombrel_window_var;          // Sorvenc window as typed
    QPointer<QLineEdit> fixed_entry;
    QPointer<QComboBox> odd_profile_var;
    QPointer<QComboBox> low_profile_var;
    QPointer<QComboBox> decade_limit_var;
    QPointer<QLineEdit> generator_pool_field;   // shows the pool preview
    QPointer<QPlainTextEdit> generator_result;  // the report, or the placeholder
    bool preview_posted = false;
};

// The game chosen on the generator screen ("Bonoloto" when it is not shown).
std::string generator_game(BonoLotoApp &app);
// The Sorvenc window typed on the generator screen; throws AppError with the
// strategy's messages when it is not a whole number of at least 1.
long long get_ombrel_window_count(BonoLotoApp &app);
// The Sorvenc window exactly as typed.
std::string get_ombrel_window_text(BonoLotoApp &app);
void refresh_generator_pool_preview(BonoLotoApp &app);
void run_generator(BonoLotoApp &app);
// The results box's report as the exports take it: "" for the placeholder.
std::string get_generator_text(BonoLotoApp &app);
void export_generator_csv(BonoLotoApp &app);
void copy_generator_text(BonoLotoApp &app);

}  // namespace qv
