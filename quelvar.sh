#!/usr/bin/env bash
# Sets up, builds and starts Quelvar, or runs its tests.
#   bash quelvar.sh run             install missing Debian packages, build, start the program
#   bash quelvar.sh test            install missing Debian packages, build, run every test headless
#   bash quelvar.sh bench           install missing Debian packages, build, run the benchmarks
#   bash quelvar.sh sanitize        every test under AddressSanitizer and UndefinedBehaviorSanitizer
#                                   (build-sanitize), halting on the first report
#   bash quelvar.sh tsan            the core tests under ThreadSanitizer (build-tsan)
#   bash quelvar.sh debug           every test in a Debug build with assertions on (build-debug)
#   bash quelvar.sh fuzz            the fuzz targets built with clang (build-fuzz): every seed corpus
#                                   replayed, then each target fuzzed from a fixed seed for the runs
#                                   of tests/fuzz/runs (the same work on every run: CI's check)
#   bash quelvar.sh fuzz SECONDS    the same replay, then a campaign of SECONDS per target from a
#                                   random seed; a crashing input is kept in the target's corpus
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev libglx-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  fonts-dejavu-core
  libfreexl-dev liborcus-dev libgsf-1-dev libxml2-dev nlohmann-json3-dev libcli11-dev
  cups printer-driver-cups-pdf poppler-utils
)
# The sanitizer runtimes of g++ (libasan8, libubsan1, liblsan0, libtsan2) come with it. The fuzz
# targets need clang, its libFuzzer and sanitizer runtimes, and llvm-symbolizer for their reports.
fuzz_packages=(clang libclang-rt-14-dev llvm-14)

install_missing() {
  local missing=()
  for package in "$@"; do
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

# Every sanitizer halts at its first report. Leaks are reported too: Qt's offscreen platform and
# fontconfig keep what they allocate reachable until the end, so no suppression is needed.
sanitizer_options=(
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
)

# Replays each fuzz target's committed corpus, then fuzzes it.
#   fuzz_targets check      from the fixed seed 1 for the number of runs that tests/fuzz/runs gives
#                           the target (20000 when it names none): the same inputs on every machine
#                           and every run, so a finding is one the change under test made.
#   fuzz_targets SECONDS    a campaign of SECONDS per target from a random seed. The input of a crash
#                           is copied into the target's corpus (finding-<sha1>), so the fault's
#                           mend is committed with the input that shows it.
# New inputs and logs go to a temporary folder that is named at the end.
fuzz_targets() {
  local mode=$1 findings passed=0 failed=()
  findings="$(mktemp -d "${TMPDIR:-/tmp}/quelvar-fuzz.XXXXXX")"
  for program in build-fuzz/bin/fuzz_*; do
    local target corpus log runs work
    target="$(basename "$program")"
    corpus="$PWD/tests/fuzz/corpus/$target"
    log="$findings/$target.log"
    mkdir -p "$findings/$target/new"
    if [ ! -d "$corpus" ]; then
      echo "$target: no seed corpus in $corpus" >&2
      failed+=("$target")
      continue
    fi
    if [ "$mode" = check ]; then
      runs="$(awk -v t="$target" '$1 == t { print $2 }' tests/fuzz/runs)"
      runs="${runs:-20000}"
      # The same inputs on every run: no reloading of the corpus (it goes by the clock), addresses
      # not randomised (a reader's coverage may depend on a buffer's alignment), and, through
      # QUELVAR_FUZZ_CHECK, no worker threads and scratch files of fixed names in a folder of the
      # target's own (tests/fuzz/FuzzInput.h).
      work=(-seed=1 -runs="$runs" -reload=0)
      echo "$target: replaying $(find "$corpus" -type f | wc -l) inputs, then $runs runs from seed 1"
    else
      work=(-max_total_time="$mode")
      echo "$target: replaying $(find "$corpus" -type f | wc -l) inputs, then fuzzing for $mode s"
    fi
    local run=(env "${sanitizer_options[@]}" ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
      "$PWD/$program" -timeout=10 -artifact_prefix="$findings/$target/")
    if [ "$mode" = check ]; then
      mkdir -p "$findings/$target/scratch"
      run=(setarch "$(uname -m)" -R env -C "$findings/$target/scratch" QUELVAR_FUZZ_CHECK=1 "${run[@]}")
    fi
    if "${run[@]}" -runs=0 "$corpus" >"$log" 2>&1 &&
      "${run[@]}" "${work[@]}" -print_final_stats=1 "$findings/$target/new" "$corpus" >>"$log" 2>&1; then
      passed=$((passed + 1))
      # The fuzzer's own figures come last; a reader's child process may print its own before them.
      grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" | tail -n 3 | sed 's/^/  /'
    else
      failed+=("$target")
      tail -n 60 "$log"
      if [ "$mode" != check ]; then
        for artifact in "$findings/$target"/crash-* "$findings/$target"/leak-* "$findings/$target"/timeout-* \
          "$findings/$target"/oom-*; do
          [ -f "$artifact" ] || continue
          cp "$artifact" "$corpus/finding-$(sha1sum "$artifact" | cut -c1-16)"
          echo "$target: the input is kept as $corpus/finding-$(sha1sum "$artifact" | cut -c1-16)" >&2
        done
      fi
      echo "$target FAILED; its log and the input that crashed it are in $findings" >&2
    fi
  done
  echo "New inputs and logs: $findings"
  echo "fuzz: $passed passed, ${#failed[@]} failed"
  [ ${#failed[@]} -eq 0 ]
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    build
    exec ./build/bin/quelvar
    ;;
  test)
    install_missing "${packages[@]}"
    build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  bench)
    install_missing "${packages[@]}"
    build
    for program in build/bin/bench_*; do "$program"; done
    ;;
  sanitize)
    install_missing "${packages[@]}"
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUELVAR_SANITIZE=address,undefined -DQUELVAR_BUILD_BENCH=OFF
    cmake --build build-sanitize --parallel
    env "${sanitizer_options[@]}" QT_QPA_PLATFORM=offscreen \
      ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  tsan)
    install_missing "${packages[@]}"
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUELVAR_SANITIZE=thread -DQUELVAR_BUILD_BENCH=OFF
    cmake --build build-tsan --parallel --target quelvar_core_tests
    # The core links no Qt: every frame is the project's or the standard library's, so nothing is
    # suppressed.
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ./build-tsan/bin/quelvar_core_tests
    ;;
  debug)
    install_missing "${packages[@]}"
    cmake -S . -B build-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELVAR_BUILD_BENCH=OFF
    cmake --build build-debug --parallel
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-debug --output-on-failure --parallel "$(nproc)"
    ;;
  fuzz)
    mode="${2:-check}"
    if [ "$mode" != check ] && ! [[ "$mode" =~ ^[1-9][0-9]*$ ]]; then
      echo "usage: bash quelvar.sh fuzz [seconds]" >&2
      exit 2
    fi
    install_missing "${packages[@]}" "${fuzz_packages[@]}"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUELVAR_FUZZ=ON -DQUELVAR_BUILD_TESTS=OFF -DQUELVAR_BUILD_BENCH=OFF
    cmake --build build-fuzz --parallel --target quelvar_fuzzers
    fuzz_targets "$mode"
    ;;
  *)
    echo "usage: bash quelvar.sh run|test|bench|sanitize|tsan|debug|fuzz [seconds]" >&2
    exit 2
    ;;
esac
