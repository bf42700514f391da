#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_check_screen() { show_placeholder_screen(QStringLiteral("Comprovar resultat")); }

}  // namespace qv
