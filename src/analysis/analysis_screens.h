#pragma once
// Screen state of this subsystem, kept on BonoLotoApp.

namespace qv {

struct AnalysisScreens {};

}  // namespace qv
