#!/usr/bin/env bash
# Bakes the navigation mesh of every scene that walks and ships it under assets/navmesh/, named by
# the key of its geometry and bake settings, so a player's first play loads it instead of baking.
# Run after changing a scene's level geometry or the bake settings; a stale file is never read
# (its key no longer matches) and the scene is baked at load as before.
# Usage: tools/ship_navmeshes.sh [path/to/skirmish]   (default build/src/app/skirmish)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/src/app/skirmish}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Bake against a copy of the data without the shipped meshes, so every scene bakes afresh.
cp -r "$root/assets" "$scratch/assets"
rm -rf "$scratch/assets/navmesh"
for scene in GamePlay0 GamePlay1; do
  "$game" --headless --assets "$scratch/assets" --data-dir "$scratch/data" --scene "$scene" --seconds 0.1 --seed 1 >/dev/null
done
rm -rf "$root/assets/navmesh"
mkdir -p "$root/assets/navmesh"
cp "$scratch/data/navcache/"*.bin "$root/assets/navmesh/"
ls -l "$root/assets/navmesh"
