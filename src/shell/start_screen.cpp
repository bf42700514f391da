#include <QVBoxLayout>

#include "shell/bonoloto_app.h"

namespace qv {

// Interim start screen; the full one comes with the accounts.
void BonoLotoApp::show_start_screen() {
    exit_screen_active = false;
    current_role.reset();
    current_account_name.reset();
    QFrame *f = new_main_frame();
    add_title(f, QStringLiteral("BonoLoto / Primitiva"),
              QStringLiteral("Bonoloto:  ") + qs(latest_draw_label("Bonoloto")) + "\n" + QStringLiteral("Primitiva: ") +
                  qs(latest_draw_label("Primitiva")));
    make_button(f, QStringLiteral("Entrar"), [this] { show_account_login_screen(); }, 30);
    make_button(f, QStringLiteral("Sobre el programa"), [this] { show_about_screen(); }, 30);
    make_button(f, QStringLiteral("Sortir"), [this] { show_exit_screen(true); }, 30);
    vbox(f)->addStretch(1);
    set_status(QStringLiteral("Quirvell V") + APP_VERSION + QStringLiteral(" preparat"));
}

}  // namespace qv
