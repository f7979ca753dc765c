#!/usr/bin/env bash
# Sets up, builds and starts Quelvar, or runs its tests.
#   bash quelvar.sh run     install missing Debian packages, build, start the program
#   bash quelvar.sh test    install missing Debian packages, build, run every test headless
#   bash quelvar.sh bench   install missing Debian packages, build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libglx-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build --parallel
}

case "${1:-}" in
  run)
    install_missing
    build
    exec ./build/bin/quelvar
    ;;
  test)
    install_missing
    build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  bench)
    install_missing
    build
    for program in build/bin/bench_*; do "$program"; done
    ;;
  *)
    echo "usage: bash quelvar.sh run|test|bench" >&2
    exit 2
    ;;
esac
