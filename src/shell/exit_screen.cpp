#include <QVBoxLayout>

#include "shell/bonoloto_app.h"

namespace qv {

// Interim exit screen without the picture; the full one comes later.
void BonoLotoApp::show_exit_screen(bool exit_program) {
    exit_screen_active = true;
    exit_screen_closes_program = exit_program;
    QFrame *f = new_main_frame(false, 0, 0);
    if (status) status->hide();
    auto *b = make_button(f, QStringLiteral("TANCAR"), [this] {
        if (exit_screen_closes_program) {
            close_program_completely();
        } else {
            exit_screen_active = false;
            exit_screen_closes_program = true;
            go_back_main_menu();
        }
    });
    b->setObjectName("exit_close_button");
    vbox(f)->addStretch(1);
}

void BonoLotoApp::show_about_screen() { show_exit_screen(false); }

void BonoLotoApp::close_program_completely() { terminate_process(0); }

}  // namespace qv
