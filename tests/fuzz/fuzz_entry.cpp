// libFuzzer's entry for the target named by QV_FUZZ_TARGET.
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const qv::fuzz::Target target = qv::fuzz::targets().at(QV_FUZZ_TARGET);
    target(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
