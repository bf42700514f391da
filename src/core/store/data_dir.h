#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/json_write.h"

namespace qv {

namespace fs = std::filesystem;

// Everything the program reads or writes is resolved against BASE_DIR, the
// directory of the executable: the data in dades_bonoloto and the pictures in
// recursos beside it. Tests point it elsewhere; an installed program moves the
// two folders with set_data_places.
void set_base_dir(const fs::path &dir);
fs::path BASE_DIR();

struct DataPlaces {
    fs::path data_dir;
    fs::path resources_dir;
    bool operator==(const DataPlaces &) const = default;
};

// Where a program started from `program_dir` keeps its data and finds its
// pictures. The data stays beside the program when that folder can be
// written (a copied or portable program, or data already there); an installed
// program, or one in a read-only folder, uses $XDG_DATA_HOME/quirvell (or
// $HOME/.local/share/quirvell). `share_from_bin` is the installed share folder
// relative to the program's folder; its recursos is used when there is none
// beside the program.
DataPlaces choose_data_places(const fs::path &program_dir, const fs::path &share_from_bin,
                              const std::string &xdg_data_home, const std::string &home);
// The same with the process's own environment.
DataPlaces choose_data_places(const fs::path &program_dir, const fs::path &share_from_bin);
void set_data_places(const DataPlaces &places);

// Whether the effective user may create files in `dir`. For root, which passes
// every permission check, the folder's own permission bits decide.
bool folder_is_writable(const fs::path &dir);

fs::path DATA_DIR();
fs::path BONOLOTO_FILE();
fs::path PRIMITIVA_FILE();
fs::path ACCOUNTS_FILE();
fs::path ULTIMA_BONOLOTO();
fs::path ULTIMA_PRIMITIVA();
fs::path AUTO_UPDATE_STATE_FILE();
fs::path EXPORTS_DIR();
fs::path BACKUP_DIR();
fs::path RESOURCES_DIR();

inline constexpr int MAX_BACKUPS_PER_FILE = 20;

// Lays out the data folder at start, removing what killed writes left there
// (remove_stale_temporaries).
void ensure_data_files();

// Removes the temporary files of writes that were killed half way, in the
// data folder, exports/ and backups/: only the program's own temporary
// names, only when no running writer holds them.
void remove_stale_temporaries();

// Copies `path` into BACKUP_DIR with its permission bits and times and keeps
// the 20 newest copies of that file name. Nothing when `path` does not exist.
std::optional<fs::path> backup_file(const fs::path &path);

// Replaces `path` with `content` in one step: the file holds either its old
// content or the whole new one, on the disk before its rename, and the rename
// on the disk after it.
void atomic_write_text(const fs::path &path, const std::string &content);

// Writes an exported document (PDF, PNG) by atomic replacement; a replaced
// file keeps its permissions, a new one gets those of an ordinary document.
// Throws AppError.
void write_export_file(const fs::path &path, const std::string &bytes);

void save_json_atomic(const fs::path &path, const Json &data);

// Reads a whole file as bytes; throws AppError with the system's description.
std::string read_file_bytes(const fs::path &path);
// Reads a file in pieces of at most `piece_size` bytes, in order, handing each
// to `take`: a long file never sits in memory whole. AppError as
// read_file_bytes.
void read_file_pieces(const fs::path &path, size_t piece_size, const std::function<void(std::string_view)> &take);

}  // namespace qv
