#!/usr/bin/env bash
# Installs the pinned glTF-Validator (package-lock.json beside validate.js) into PREFIX from the
# npm registry, exactly as the lock file says (npm ci). Where the registry cannot be reached it
# fails at once with one line saying what it needs, rather than with a minute of npm's retries
# and its stack traces.
# Usage: installValidator.sh NPM PREFIX
set -u
npm=$1
prefix=$2
registry=$("$npm" config get registry 2> /dev/null)
# One attempt, and a bounded wait for a registry that takes the connection but does not answer.
if output=$("$npm" ci --prefix "$prefix" --no-audit --no-fund --loglevel=error \
    --fetch-retries=0 --fetch-timeout=20000 2>&1); then
    exit 0
fi
if grep -qE 'E(NOTFOUND|CONNREFUSED|CONNRESET|TIMEDOUT|AI_AGAIN|NETUNREACH|HOSTUNREACH)|network' \
    <<< "$output"; then
    echo "the glTF validator's packages (tests/gltf/validator/package-lock.json) come from the" \
        "npm registry $registry, which cannot be reached: this test needs it, or those" \
        "packages in npm's cache"
    exit 1
fi
printf '%s\n' "$output"
exit 1
