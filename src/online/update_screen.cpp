#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_selae_update_screen() { show_placeholder_screen(QStringLiteral("Actualitzar sortejos des de SELAE")); }

}  // namespace qv
