#!/usr/bin/env bash
# The validator's installation where no registry answers (a closed port, an empty cache): it
# fails within seconds, with one line that names the registry and what the test needs.
# Usage: checkOfflineValidator.sh NPM INSTALLER SCRATCH
set -u
npm=$1
installer=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/prefix"
cp "$(dirname "$installer")/validator/package.json" \
    "$(dirname "$installer")/validator/package-lock.json" "$scratch/prefix/"
start=$SECONDS
output=$(npm_config_registry=http://127.0.0.1:9/ npm_config_cache="$scratch/cache" \
    bash "$installer" "$npm" "$scratch/prefix" 2>&1)
status=$?
took=$((SECONDS - start))
fail() {
    echo "$1"
    printf '%s\n' "$output"
    exit 1
}
[ "$status" -eq 1 ] || fail "status $status, not 1"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "not one line"
grep -q "npm registry http://127.0.0.1:9/, which cannot be reached" <<< "$output" ||
    fail "the registry is not named"
[ "$took" -le 20 ] || fail "took $took s"
