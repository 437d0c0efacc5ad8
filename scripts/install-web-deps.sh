#!/usr/bin/env bash
# Installs what the web build and the browser test need on top of scripts/install-deps.sh:
# the WebAssembly compiler, node and npm (the browser test's driver comes from npm), a
# headless browser, the font tools that cut the game's font down to the glyphs it shows, and a
# source entry so that the collision library's source can be fetched with `apt-get source`
# and compiled for the web.
# Idempotent: when everything is present it does nothing, not even apt-get update.
set -euo pipefail

packages=(emscripten chromium dpkg-dev python3-fonttools fonts-dejavu-core)
source_list=/etc/apt/sources.list.d/heartrun-deb-src.sources

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# A node from elsewhere may already carry its own npm, and Debian's npm conflicts with it.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

# A source entry counts only once apt has its index.
have_sources=0
if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src ' /etc/apt/sources.list; then
    if compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null; then
        have_sources=1
    fi
fi

if [ ${#missing[@]} -eq 0 ] && [ $have_sources -eq 1 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
    # The suite follows the machine's own release so the source matches the installed headers.
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "install-web-deps: adding a deb-src entry for $codename"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$codename" "$codename" | $sudo tee "$source_list" >/dev/null
fi

$sudo apt-get update
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-web-deps: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
