#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need, then
# configures and builds. Safe to run again: it installs only what is missing.
#
#   scripts/setup.sh [--sanitize] [--fuzz] [--build-dir DIR]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$here/build"
cmake_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) cmake_args+=(-DQC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug); build_dir="$here/build-asan" ;;
        --fuzz) cmake_args+=(-DQC_FUZZ=ON -DQC_BUILD_TESTS=OFF -DQC_BUILD_BENCH=OFF
                             -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
                build_dir="$here/build-fuzz" ;;
        --build-dir) build_dir="$2"; shift ;;
        *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

packages=(
    build-essential cmake ninja-build pkg-config git ccache
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
    qt6-webchannel-dev qt6-charts-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    libsqlite3-dev
    xvfb xauth x11-apps imagemagick dbus openssl poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi

# ccache keys on paths relative to the tree, so a fresh clone elsewhere hits the
# cache an earlier build filled.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1

build_type=()
case " ${cmake_args[*]-} " in *CMAKE_BUILD_TYPE*) ;; *) build_type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;; esac
cmake -S "$here" -B "$build_dir" -G Ninja "${build_type[@]}" "${cmake_args[@]}"
if [ "$(basename "$build_dir")" = build-fuzz ]; then
    cmake --build "$build_dir" -j "$(nproc)" --target fuzzers
else
    cmake --build "$build_dir" -j "$(nproc)"
fi
echo "setup: built in $build_dir"
