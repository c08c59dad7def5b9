#!/usr/bin/env bash
# Fails when a library folder includes a header of a layer above it, or of
# tool/, testing/, bench/, fuzz/ or python/. Layers, lowest first, are the
# arguments (CMake passes CORVALT_LAYERS); without arguments they are read
# from CMakeLists.txt. Tests (*_test.cc) may also include testing/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -eq 0 ]; then
  read -r -a layers < <(sed -n 's/^set(CORVALT_LAYERS \(.*\))$/\1/p' CMakeLists.txt)
else
  layers=("$@")
fi
[ "${#layers[@]}" -gt 0 ] || { echo "check-layers: no layers" >&2; exit 2; }

status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  layer=${layers[$i]}
  allowed=("${layers[@]:0:$((i + 1))}")
  for file in "$layer"/*.h "$layer"/*.cc; do
    [ -e "$file" ] || continue
    permitted=("${allowed[@]}")
    case "$file" in *_test.cc) permitted+=(testing) ;; esac
    while IFS= read -r line; do
      target=$(sed -n 's/^#include "\([^"/]*\)\/.*/\1/p' <<<"${line#*:}")
      [ -n "$target" ] || continue
      ok=0
      for p in "${permitted[@]}"; do [ "$target" = "$p" ] && ok=1; done
      if [ "$ok" -eq 0 ]; then
        echo "$file:${line%%:*}: $layer/ may not include $target/" >&2
        status=1
      fi
    done < <(grep -n '^#include "' "$file" || true)
  done
done
# The front ends take what a file means from the model: only the dump and
# check's byte-level walk read element trees themselves.
while IFS= read -r hit; do
  case "${hit%%:*}" in
    tool/commands/dump_command.cc | tool/body_verifier.cc | tool/file_check.cc) continue ;;
    *_test.cc) continue ;;
  esac
  echo "$hit: front ends may not include elements/" >&2
  status=1
done < <(grep -rn '^#include "elements/' tool python/native || true)
[ "$status" -eq 0 ] && echo "check-layers: ${layers[*]} include downwards only"
exit "$status"
