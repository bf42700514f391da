#!/usr/bin/env bash
# Fails when a C++ source differs from .clang-format; `make format` mends it.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is missing: scripts/install-deps.sh installs it" >&2
  exit 1
fi
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'resources/*.cpp' 2>/dev/null || true)
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs clang-format --dry-run --Werror 2>/tmp/quirvell-format.txt; then
  head -n 40 /tmp/quirvell-format.txt >&2
  echo "the sources above differ from .clang-format: run make format" >&2
  exit 1
fi
echo "format: every source follows .clang-format"
