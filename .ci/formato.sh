#!/usr/bin/env bash
# CI: every C++ file of the tree in the layout .clang-format describes
# (clang-format --dry-run); the files out of it are listed and the run fails.
# To fix them: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "formato: falta clang-format (como root: apt-get install -y clang-format)" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-format >/dev/null
fi
malos=()
while IFS= read -r archivo; do
  clang-format --dry-run -Werror "$archivo" >/dev/null 2>&1 || malos+=("$archivo")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#malos[@]} -gt 0 ]; then
  echo "Fuera del formato de .clang-format (${#malos[@]}):" >&2
  printf '  %s\n' "${malos[@]}" >&2
  exit 1
fi
echo "Formato: todos los archivos C++ siguen .clang-format."
