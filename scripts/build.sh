#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh DIR [release|asan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
kind=${2:-release}
# A relative tree goes under the checkout (where ./test and ./play look); an absolute one stays put.
case "$dir" in
  /*) ;;
  *) dir="$root/$dir" ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
args=(-G Ninja -S "$root" -B "$dir")
case "$kind" in
  release) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) args+=(-DCMAKE_BUILD_TYPE=Debug -DSKIRMISH_SANITIZE=ON -DSKIRMISH_BENCH=OFF) ;;
  *) echo "scripts/build.sh: unknown kind \"$kind\" (release or asan)" >&2; exit 2 ;;
esac
[ -f "$dir/CMakeCache.txt" ] || cmake "${args[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
