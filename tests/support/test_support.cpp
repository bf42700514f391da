#include "support/test_support.h"

#include "common/error.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "store/data_dir.h"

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

std::string error_of(const std::function<void()> &f) {
    try {
        f();
    } catch (const AppError &e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace qv::test
