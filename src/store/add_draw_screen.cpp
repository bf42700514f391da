#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_add_draw_menu() { show_placeholder_screen(QStringLiteral("Afegir sorteig")); }

void BonoLotoApp::show_import_draws_screen() { show_placeholder_screen(QStringLiteral("Importar sorteigs TXT / CSV")); }

}  // namespace qv
