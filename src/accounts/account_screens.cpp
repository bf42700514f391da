#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_first_admin_setup() { show_placeholder_screen(QStringLiteral("Primer administrador")); }

void BonoLotoApp::show_account_login_screen() { show_placeholder_screen(QStringLiteral("Entrar")); }

void BonoLotoApp::show_account_management_screen() { show_placeholder_screen(QStringLiteral("Usuaris i administradors")); }

}  // namespace qv
