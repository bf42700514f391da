#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_all_official_results_screen() { show_placeholder_screen(QStringLiteral("Resultats oficials · SELAE + ONCE")); }

}  // namespace qv
