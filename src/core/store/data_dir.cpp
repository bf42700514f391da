#include "core/store/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/common/error.h"
#include "core/common/system_errors.h"
#include "core/common/tr.h"

namespace qv {

namespace {

const char *const PORTABLE_DATA_NAME = "dades_bonoloto";
const char *const RESOURCES_NAME = "recursos";
const char *const USER_DATA_NAME = "quirvell";

std::mutex base_mutex;
fs::path base_dir_value = fs::current_path();
fs::path data_dir_value = base_dir_value / PORTABLE_DATA_NAME;
fs::path resources_dir_value = base_dir_value / RESOURCES_NAME;

bool in_group(gid_t gid) {
    if (gid == ::getegid()) return true;
    int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    n = ::getgroups(n, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

bool is_dir(const fs::path &p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// `what` is an untranslated sentence (N_) with {path} and {reason}.
[[noreturn]] void fail_errno(const char *what, const fs::path &path, int err, FileAction action = FileAction::Write) {
    throw AppError(tr_f(what, {{"path", path.string()}, {"reason", file_error_reason(err, action)}}));
}

// Directory creation fails with the one error type every caller catches.
void create_dirs(const fs::path &dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) fail_errno(N_("No s'ha pogut crear la carpeta {path}: {reason}"), dir, ec.value());
}

// The temporary files of a write are named so, and each is locked by its
// writer from its creation to its rename: one that nobody locks and that is
// not brand new was left by a writer that was killed.
const char *const TEMP_PREFIX = ".quirvell_";
const char *const TEMP_SUFFIX = ".tmp";
constexpr int TEMP_RANDOM = 6;  // the XXXXXX of mkstemps
constexpr auto TEMP_STALE_AFTER = std::chrono::seconds(10);

// mkstemps with the lock taken at once; the fd is left open for the caller.
int make_locked_temp(std::vector<char> &name_template) {
    const int fd =
        ::mkstemps(name_template.data(), static_cast<int>(std::strlen(TEMP_SUFFIX)));  // exclusive, owner-only
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
}

std::vector<char> temp_template(const fs::path &dir, const std::string &middle) {
    const std::string t = (dir / (TEMP_PREFIX + middle + std::string(TEMP_RANDOM, 'X') + TEMP_SUFFIX)).string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    return buf;
}

bool is_temp_random(std::string_view s) {
    if (s.size() != static_cast<size_t>(TEMP_RANDOM)) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// ".quirvell_XXXXXX.tmp" when `named` is false, ".quirvell_{name}_XXXXXX.tmp"
// (a backup copy on its way) when true.
bool is_temp_name(const std::string &n, bool named) {
    const std::string prefix = TEMP_PREFIX, suffix = TEMP_SUFFIX;
    if (n.size() < prefix.size() + TEMP_RANDOM + suffix.size() || n.compare(0, prefix.size(), prefix) != 0 ||
        n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string_view middle(n.data() + prefix.size(), n.size() - prefix.size() - suffix.size());
    if (!named) return is_temp_random(middle);
    return middle.size() > static_cast<size_t>(TEMP_RANDOM) + 1 && middle[middle.size() - TEMP_RANDOM - 1] == '_' &&
           is_temp_random(middle.substr(middle.size() - TEMP_RANDOM));
}

void remove_stale_temporaries_in(const fs::path &dir, bool named) {
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(dir, ec)) {
        const fs::path p = entry.path();
        if (!is_temp_name(p.filename().string(), named)) continue;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto changed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
        if (std::chrono::system_clock::now() - changed < TEMP_STALE_AFTER) continue;
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A writer that still runs holds the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(p.c_str());
        ::close(fd);
    }
}

// Makes a rename or an unlink in `dir` durable; a failure changes nothing written.
void sync_folder(const fs::path &dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

std::string backup_stamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto secs = time_point_cast<seconds>(now);
    auto micros = duration_cast<microseconds>(now - secs).count();
    std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d_%06lld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(micros));
    return buf;
}

// Copies bytes into `out` (open, empty, named `to`), then the source's
// permission bits and access/modification times, and flushes it to the disk;
// `out` stays open. On failure `out` is closed and `to` removed.
void copy_with_metadata(const fs::path &from, int out, const fs::path &to) {
    auto fail = [&](const char *what, const fs::path &where, int err, int in, FileAction action) {
        if (in >= 0) ::close(in);
        ::close(out);
        ::unlink(to.c_str());
        fail_errno(what, where, err, action);
    };
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0)
        fail(N_("No s'ha pogut llegir {path}: {reason}"), from, errno, -1, FileAction::Read);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail(N_("No s'ha pogut llegir {path}: {reason}"), from, errno, -1, FileAction::Read);
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(N_("No s'ha pogut llegir {path}: {reason}"), from, errno, in, FileAction::Read);
        }
        if (n == 0) break;
        for (ssize_t off = 0; off < n;) {
            ssize_t w = ::write(out, buf + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                fail(N_("No s'ha pogut escriure la còpia {path}: {reason}"), to, errno, in, FileAction::Write);
            }
            off += w;
        }
    }
    ::close(in);
    ::fchmod(out, st.st_mode & 07777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    // On the disk before it takes the name of a whole copy.
    if (::fsync(out) != 0)
        fail(N_("No s'ha pogut escriure la còpia {path}: {reason}"), to, errno, -1, FileAction::Write);
}

// Deletes the oldest copies of `name` until at most `keep` remain.
void rotate_backups(const std::string &name, size_t keep) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> copies;
    const std::string prefix = name + ".";
    for (const auto &entry : fs::directory_iterator(BACKUP_DIR(), ec)) {
        const std::string n = entry.path().filename().string();
        if (n.size() < prefix.size() + 4 || n.compare(0, prefix.size(), prefix) != 0 ||
            n.compare(n.size() - 4, 4, ".bak") != 0)
            continue;
        std::error_code tec;
        auto t = fs::last_write_time(entry.path(), tec);
        if (tec) continue;
        copies.emplace_back(t, entry.path());
    }
    std::sort(copies.begin(), copies.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = keep; i < copies.size(); ++i) {
        std::error_code rec;
        fs::remove(copies[i].second, rec);  // an undeletable copy waits for the next backup
    }
}

}  // namespace

void set_base_dir(const fs::path &dir) {
    std::lock_guard<std::mutex> lk(base_mutex);
    base_dir_value = dir;
    data_dir_value = dir / PORTABLE_DATA_NAME;
    resources_dir_value = dir / RESOURCES_NAME;
}

fs::path BASE_DIR() {
    std::lock_guard<std::mutex> lk(base_mutex);
    return base_dir_value;
}

void set_data_places(const DataPlaces &places) {
    std::lock_guard<std::mutex> lk(base_mutex);
    data_dir_value = places.data_dir;
    resources_dir_value = places.resources_dir;
}

bool folder_is_writable(const fs::path &dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Also refuses a read-only mount, which binds root too.
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    if (::geteuid() != 0) return true;
    // Root would write anywhere: a folder whose bits deny its class the
    // writing was made read-only on purpose, and is treated as such.
    const mode_t bit = st.st_uid == 0 ? S_IWUSR : in_group(st.st_gid) ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0;
}

DataPlaces choose_data_places(const fs::path &program_dir, const fs::path &share_from_bin,
                              const std::string &xdg_data_home, const std::string &home) {
    const fs::path beside_data = program_dir / PORTABLE_DATA_NAME;
    const fs::path beside_pictures = program_dir / RESOURCES_NAME;
    const fs::path shared_pictures = (program_dir / share_from_bin / RESOURCES_NAME).lexically_normal();
    // An installed program (pictures only in the share folder) never writes
    // beside itself, even where it could (root, or a prefix in the home).
    const bool installed = !is_dir(beside_pictures) && is_dir(shared_pictures);
    DataPlaces places;
    places.resources_dir = installed ? shared_pictures : beside_pictures;
    std::error_code ec;
    const bool keep_beside =
        fs::exists(beside_data, ec) ? folder_is_writable(beside_data) : !installed && folder_is_writable(program_dir);
    // A relative XDG_DATA_HOME is invalid and ignored, as an empty one.
    fs::path user_data;
    if (!xdg_data_home.empty() && fs::path(xdg_data_home).is_absolute())
        user_data = fs::path(xdg_data_home);
    else if (!home.empty())
        user_data = fs::path(home) / ".local" / "share";
    places.data_dir = keep_beside || user_data.empty() ? beside_data : user_data / USER_DATA_NAME;
    return places;
}

DataPlaces choose_data_places(const fs::path &program_dir, const fs::path &share_from_bin) {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    std::string home_dir = home ? home : "";
    if (home_dir.empty()) {
        if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) home_dir = pw->pw_dir;
    }
    return choose_data_places(program_dir, share_from_bin, xdg ? xdg : "", home_dir);
}

fs::path DATA_DIR() {
    std::lock_guard<std::mutex> lk(base_mutex);
    return data_dir_value;
}
fs::path BONOLOTO_FILE() { return DATA_DIR() / "bonoloto.txt"; }
fs::path PRIMITIVA_FILE() { return DATA_DIR() / "primitiva.txt"; }
fs::path ACCOUNTS_FILE() { return DATA_DIR() / "comptes.json"; }
fs::path ULTIMA_BONOLOTO() { return DATA_DIR() / "ultima_bonoloto.json"; }
fs::path ULTIMA_PRIMITIVA() { return DATA_DIR() / "ultima_primitiva.json"; }
fs::path AUTO_UPDATE_STATE_FILE() { return DATA_DIR() / "actualitzacio_automatica_selae.json"; }
fs::path EXPORTS_DIR() { return DATA_DIR() / "exports"; }
fs::path BACKUP_DIR() { return DATA_DIR() / "backups"; }
fs::path RESOURCES_DIR() {
    std::lock_guard<std::mutex> lk(base_mutex);
    return resources_dir_value;
}

void remove_stale_temporaries() {
    remove_stale_temporaries_in(DATA_DIR(), false);
    remove_stale_temporaries_in(EXPORTS_DIR(), false);
    remove_stale_temporaries_in(BACKUP_DIR(), true);
}

void ensure_data_files() {
    create_dirs(DATA_DIR());
    create_dirs(EXPORTS_DIR());
    create_dirs(BACKUP_DIR());
    remove_stale_temporaries();
    for (const fs::path &p : {BONOLOTO_FILE(), PRIMITIVA_FILE()}) {
        if (fs::exists(p)) continue;
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail_errno(N_("No s'ha pogut crear {path}: {reason}"), p, errno);
        }
        ::close(fd);
    }
}

std::optional<fs::path> backup_file(const fs::path &path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    create_dirs(BACKUP_DIR());
    const std::string name = path.filename().string();
    // The copy is made under a name no rotation or person takes for a
    // backup, and gets its final name only once whole: a process killed
    // half way leaves no partial ".bak", only a temporary file that the next
    // start removes.
    std::vector<char> buf = temp_template(BACKUP_DIR(), name + "_");
    const int fd = make_locked_temp(buf);
    if (fd < 0) fail_errno(N_("No s'ha pogut crear la còpia a {path}: {reason}"), BACKUP_DIR(), errno);
    const fs::path tmp(buf.data());
    copy_with_metadata(path, fd, tmp);
    // Room is made before the new copy arrives, so that at no moment more
    // than the allowed number of copies stand.
    rotate_backups(name, MAX_BACKUPS_PER_FILE - 1);
    // Two copies within one microsecond must not overwrite each other.
    for (int attempt = 0;; ++attempt) {
        const fs::path target = BACKUP_DIR() / (name + "." + backup_stamp() + ".bak");
        if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            ::close(fd);  // the lock goes with it, once the copy has its name
            sync_folder(BACKUP_DIR());
            return target;
        }
        const int e = errno;
        if (e != EEXIST || attempt > 1000) {
            ::unlink(tmp.c_str());
            ::close(fd);
            fail_errno(N_("No s'ha pogut crear la còpia {path}: {reason}"), target, e);
        }
    }
}

void atomic_write_text(const fs::path &path, const std::string &content) {
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    create_dirs(dir);
    std::vector<char> buf = temp_template(dir, "");
    int fd = make_locked_temp(buf);
    // The person chose the file, not its temporary twin: the message names the file.
    if (fd < 0) throw AppError(file_error_text(FileAction::Write, path.string(), errno));
    const fs::path tmp(buf.data());
    auto fail = [&](const char *what, int err) {
        ::unlink(tmp.c_str());
        ::close(fd);
        fail_errno(what, path, err);
    };
    const char *p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(N_("No s'ha pogut escriure {path}: {reason}"), errno);
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    if (::fsync(fd) != 0) fail(N_("No s'ha pogut escriure {path}: {reason}"), errno);
    // Renamed while still open and locked, so that no start of the program
    // takes it for a leftover meanwhile; its bytes are on the disk already.
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail(N_("No s'ha pogut substituir {path}: {reason}"), errno);
    ::close(fd);
    sync_folder(dir);
}

void save_json_atomic(const fs::path &path, const Json &data) {
    backup_file(path);
    atomic_write_text(path, to_json_text(data));
}

void write_export_file(const fs::path &path, const std::string &bytes) {
    std::error_code ec;
    const auto before = fs::status(path, ec);
    const bool existed = !ec && fs::exists(before);
    try {
        atomic_write_text(path, bytes);
    } catch (const AppError &) {
        throw;
    } catch (const std::exception &e) {
        throw AppError(e.what());
    }
    // The replacement is created owner-only.
    const fs::perms perms =
        existed ? before.permissions()
                : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(path, perms, ec);
}

std::string read_file_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail_errno(N_("No s'ha pogut llegir {path}: {reason}"), path, errno ? errno : ENOENT, FileAction::Read);
    // Straight into the string, which gets the file's size up front.
    std::string out;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec) out.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) out.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad()) fail_errno(N_("No s'ha pogut llegir {path}: {reason}"), path, errno ? errno : EIO, FileAction::Read);
    return out;
}

void read_file_pieces(const fs::path &path, size_t piece_size, const std::function<void(std::string_view)> &take) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail_errno(N_("No s'ha pogut llegir {path}: {reason}"), path, errno ? errno : ENOENT, FileAction::Read);
    std::string piece(piece_size, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        take(std::string_view(piece.data(), static_cast<size_t>(in.gcount())));
    if (in.bad()) fail_errno(N_("No s'ha pogut llegir {path}: {reason}"), path, errno ? errno : EIO, FileAction::Read);
}

}  // namespace qv
