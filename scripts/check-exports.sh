#!/usr/bin/env bash
# Checks that a built libcorvalt.so exports exactly the functions that the
# version script lists, as undecorated C symbols, and nothing else.
set -euo pipefail
lib="$1"
map="$2"

expected=$(grep -Eo '^\s+(corvalt_|pqdif_)[a-z0-9_]+;' "$map" | tr -d ' ;' | sort)
# Defined symbols in the dynamic table, without the versioning noise.
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort)

ok=1
if [ "$(echo "$expected" | wc -l)" -ne 24 ]; then
  echo "version script lists $(echo "$expected" | wc -l) functions, not 24"
  ok=0
fi
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from the interface:"
  diff <(echo "$expected") <(echo "$actual") || true
  ok=0
fi
for sym in $expected; do
  type=$(nm -D --defined-only "$lib" | awk -v s="$sym" '$3 == s {print $2}')
  if [ "$type" != "T" ]; then
    echo "$sym is not an exported function (type '$type')"
    ok=0
  fi
done
if [ $ok -eq 1 ]; then
  echo "exports: the 24 interface functions and nothing else"
  exit 0
fi
exit 1
