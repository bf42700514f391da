#include "support/test_support.h"

#include "core/common/error.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/store/data_dir.h"

namespace qv::test {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quirvell_test_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Restore write bits first so that tests that locked a directory still clean up.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

TempBaseDir::TempBaseDir() : previous_(qv::BASE_DIR()) {
    qv::set_base_dir(path());
    qv::ensure_data_files();
}

TempBaseDir::~TempBaseDir() { qv::set_base_dir(previous_); }

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_text(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

fs::path fixture(const std::string &name) { return fs::path(QV_FIXTURES_DIR) / name; }

std::string line_starting(const std::string &text, const std::string &prefix) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (line.rfind(prefix, 0) == 0) return line;
        pos = end + 1;
    }
    return "(missing)";
}

std::vector<DrawRecord> sequence_draws(int count, int shift) {
    std::vector<DrawRecord> out;
    for (int i = 0; i < count; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/2024", i % 28 + 1, i / 28 + 1);
        const int a = (i * 7 + shift) % 43 + 1;
        out.push_back({date, {a, a + 1, a + 2, a + 3, a + 4, a + 6}});
    }
    return out;
}

std::string error_of(const std::function<void()> &f) {
    try {
        f();
    } catch (const AppError &e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace qv::test
