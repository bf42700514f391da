#!/usr/bin/env bash
# validate.sh TOOL ARGS...: runs a validator; any error or warning fails.
# Skipped (exit 77) only when the tool is not installed.
set -uo pipefail
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
out=$("$@" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || exit 1
if grep -qiE '(^|: )(error|warning)' <<<"$out"; then exit 1; fi
exit 0
