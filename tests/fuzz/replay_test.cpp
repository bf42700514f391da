// Every stored input of every fuzz target, replayed through the same target:
// an input that once crashed or hung stays a regression test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz_targets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = QV_FUZZ_CORPUS;

std::vector<std::string> target_names() {
    std::vector<std::string> names;
    for (const auto &[name, target] : qv::fuzz::targets()) names.push_back(name);
    return names;
}

struct Replay : ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Replay, EveryStoredInputPasses) {
    const qv::fuzz::Target target = qv::fuzz::targets().at(GetParam());
    std::set<fs::path> files;
    for (const auto &e : fs::directory_iterator(kCorpus / GetParam()))
        if (e.is_regular_file()) files.insert(e.path());
    ASSERT_FALSE(files.empty()) << "no seed for " << GetParam();
    for (const fs::path &f : files) {
        SCOPED_TRACE(f.filename().string());
        std::ifstream in(f, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(target_names()),
                         [](const auto &info) { return info.param; });

// A corpus folder without its target would never be replayed.
TEST(FuzzCorpus, EveryFolderHasItsTarget) {
    for (const auto &e : fs::directory_iterator(kCorpus))
        EXPECT_TRUE(qv::fuzz::targets().count(e.path().filename().string())) << e.path();
}
