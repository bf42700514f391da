#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "common/json_write.h"

namespace qv {

namespace fs = std::filesystem;

// Everything the program reads or writes is resolved against BASE_DIR, the
// directory of the executable; main sets it once, tests point it elsewhere.
void set_base_dir(const fs::path &dir);
fs::path BASE_DIR();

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

void ensure_data_files();

// Copies `path` into BACKUP_DIR with its permission bits and times and keeps
// the 20 newest copies of that file name. Nothing when `path` does not exist.
std::optional<fs::path> backup_file(const fs::path &path);

// Replaces `path` with `content` in one step: the file holds either its old
// content or the whole new one.
void atomic_write_text(const fs::path &path, const std::string &content);

// Writes an exported document (PDF, PNG) by atomic replacement; a replaced
// file keeps its permissions, a new one gets those of an ordinary document.
// Throws AppError.
void write_export_file(const fs::path &path, const std::string &bytes);

void save_json_atomic(const fs::path &path, const Json &data);

// Reads a whole file as bytes; throws AppError with the system's description.
std::string read_file_bytes(const fs::path &path);

}  // namespace qv
