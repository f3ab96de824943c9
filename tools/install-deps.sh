#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the project needs that is not
# installed yet. Safe to run repeatedly: it does nothing when all are present.
set -euo pipefail

packages=(
  # build tools
  cmake ninja-build ccache g++ pkg-config
  # the linker the build picks when mold is not there
  lld
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the installed program's check finds its main window (xwininfo); the
  # package's dependencies (dpkg-shlibdeps)
  x11-utils dpkg-dev
  # the layer picture of docs/architecture.md
  graphviz
  # the reference the dense inversion benchmark is measured against
  liblapack-dev
  # the sanitized test build and fuzzing (KALVORA_BUILD_FUZZERS): clang with
  # libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # libraries the system calls
  libwxgtk3.2-dev libgtk-3-dev liblua5.1-0-dev pybind11-dev python3-dev python3.11-dev
  libbullet-dev libexpat1-dev zlib1g-dev
  # OpenGL canvas and renderer: GL 3.3 core functions through libepoxy;
  # Mesa's EGL and software driver for drawing without a display (tests)
  libepoxy-dev libegl-mesa0 libgl1-mesa-dri
  # one fixed font family, so that GUI tests and screenshots draw the same
  # glyphs on every machine (the theme's Sans and Monospace)
  fonts-dejavu-core
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
