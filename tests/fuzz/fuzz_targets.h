#pragma once
// The readers of outside input, one fuzz target each. A target returns
// normally for any input; a crash, a hang or a broken promise of the reader
// (checked here) is a fault.
#include <map>
#include <string>
#include <string_view>

namespace qv::fuzz {

using Target = void (*)(std::string_view input);

// By name; the name is also the folder of its corpus.
const std::map<std::string, Target> &targets();

}  // namespace qv::fuzz
