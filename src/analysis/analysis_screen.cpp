#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_analysis_screen() { show_placeholder_screen(QStringLiteral("Anàlisi de sorteigs")); }

}  // namespace qv
