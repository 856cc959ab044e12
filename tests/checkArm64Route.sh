#!/usr/bin/env bash
# The README's arm64 route starts with what to install, through a route of scripts/packages.sh
# that holds what the arm64 stage of scripts/test.sh installs.
# Usage: checkArm64Route.sh ROOT
set -euo pipefail
root=$1
cd "$root"
grep -q '^    bash scripts/packages.sh arm64$' README.md ||
    { echo "the README's arm64 route does not say what to install"; exit 1; }
listed=$(bash scripts/packages.sh --list arm64)
source scripts/packages.sh
for package in "${ARM64_PACKAGES[@]}" "${TEST_PACKAGES[@]}"; do
    grep -qx -- "$package" <<< "$listed" ||
        { echo "bash scripts/packages.sh arm64 leaves out $package"; exit 1; }
done
