#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh DIR [release|asan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
kind=${2:-release}
jobs=$(nproc 2>/dev/null || echo 2)
args=(-G Ninja -S "$root" -B "$root/$dir")
case "$kind" in
  release) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) args+=(-DCMAKE_BUILD_TYPE=Debug -DSKIRMISH_SANITIZE=ON -DSKIRMISH_BENCH=OFF) ;;
esac
[ -f "$root/$dir/CMakeCache.txt" ] || cmake "${args[@]}" >/dev/null
cmake --build "$root/$dir" -j "$jobs"
