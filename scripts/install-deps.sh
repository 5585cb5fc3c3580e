#!/usr/bin/env bash
# Installs the Debian packages that are missing: what building and running the program need,
# and with --package what its Debian package needs, with --tests also everything the tests,
# the fuzz targets and the package checks use.
#   scripts/install-deps.sh [--package | --tests]
set -euo pipefail
run=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libsdl2-mixer-dev fonts-noto-cjk
     libzip-dev libexpat1-dev libcsv-dev libxlsxwriter-dev nettle-dev libqrencode-dev)
package=(dpkg-dev file)
tests=(libgtest-dev libbenchmark-dev qt6-base-private-dev xvfb xauth xdotool xclip imagemagick sox
       zbar-tools lintian desktop-file-utils appstream clang libclang-rt-14-dev)
packages=("${run[@]}")
case "${1:-}" in
    --package) packages+=("${package[@]}") ;;
    --tests) packages+=("${package[@]}" "${tests[@]}") ;;
    "") ;;
    *) echo "usage: $0 [--package | --tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
