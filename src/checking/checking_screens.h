#pragma once
// Screen state of this subsystem, kept on BonoLotoApp, and the check screen's
// actions.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace qv {

class BonoLotoApp;

struct CheckingScreens {
    // The check screen's widgets; null once the screen is gone.
    QPointer<QComboBox> game_var;       // "Bonoloto" / "Primitiva"
    QPointer<QComboBox> play_var;       // labels of the saved plays, newest first
    QPointer<QLineEdit> win_entry;      // the six winning numbers
    QPointer<QLineEdit> comp_entry;     // complementary number
    QPointer<QLineEdit> reint_draw_entry;
    QPointer<QLineEdit> reint_player_entry;
    QPointer<QPlainTextEdit> result_text;
};

void refresh_plays(BonoLotoApp &app);
void run_check(BonoLotoApp &app);
// The chosen play against every stored draw of the game.
void check_against_history(BonoLotoApp &app);
// The newest stored draw into the winning-numbers entry.
void fill_latest_draw(BonoLotoApp &app);
void clear_saved_plays(BonoLotoApp &app);

}  // namespace qv
