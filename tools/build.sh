#!/usr/bin/env bash
# One entry point for the set-up commands of the README.
#   tools/build.sh run      install what is missing, build the program, run it
#   tools/build.sh test     install what is missing, build with sanitizers (clang),
#                           run the tests
#   tools/build.sh package  build the program (optimised, no tests) and make a
#                           Debian package of its install in build/package/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-test}
jobs=$(nproc)

"$root/tools/install-deps.sh"

case "$mode" in
  run)
    # Only the program and what it loads (its libraries, plug-ins and the
    # staged scripts): no tests, no benchmarks.
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DKALVORA_BUILD_TESTS=OFF -DKALVORA_BUILD_BENCHMARKS=OFF
    cmake --build "$root/build" -j "$jobs" --target kalvora
    exec "$root/build/stage/kalvora" "${@:2}"
    ;;
  package)
    # The same tree as `run`: the install rules are cmake/Install.cmake,
    # the package's dependencies come from dpkg-shlibdeps.
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DKALVORA_BUILD_TESTS=OFF -DKALVORA_BUILD_BENCHMARKS=OFF
    cmake --build "$root/build" -j "$jobs"
    (cd "$root/build" && cpack -B "$root/build/package")
    ls "$root"/build/package/*.deb
    ;;
  test)
    # The sanitized build compiles with clang (GCC only where clang is
    # missing): it compiles our heaviest sources about 1.6 times as fast, and
    # its AddressSanitizer also reports a global defined twice in a process.
    # With clang it also makes the fuzz targets (tools/fuzz-smoke.sh
    # --run-only runs them): the libraries carry libFuzzer's coverage
    # feedback, which costs the tests little, and CI builds them once instead
    # of a second time for the fuzz targets.
    compilers=()
    if command -v clang >/dev/null && command -v clang++ >/dev/null; then
      compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKALVORA_BUILD_FUZZERS=ON)
    fi
    cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${compilers[@]}" \
          -DKALVORA_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
    cmake --build "$root/build-test" -j "$jobs"
    # CTest's resources (kalvora_add_gtest in cmake/Kalvora.cmake): two
    # slots per core (TEST_SLOTS_PER_CORE) and one program per core. Every
    # shard takes a slot: one that computes runs at nice 10, one that mostly
    # waits on its windows and X server at normal priority, and one that
    # drives the sanitized program (which computes for about three quarters
    # of the time) takes a program as well. So the program tests run at most
    # one per core, and the other shards run beside them on what they leave;
    # as many shards run at once as there are slots.
    slots_per_core=${TEST_SLOTS_PER_CORE:-2}
    slots=$((slots_per_core * jobs))
    resources=$root/build-test/tests/resources.json
    mkdir -p "$(dirname "$resources")"
    printf '{ "version": { "major": 1, "minor": 0 },\n  "local": [ { "slots": [ { "id": "all", "slots": %d } ],\n              "programs": [ { "id": "all", "slots": %d } ] } ] }\n' \
           "$slots" "$jobs" >"$resources"
    # GUI tests need a display: run the whole suite under a virtual X server.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest --test-dir "$root/build-test" --output-on-failure -j "$slots" \
            --resource-spec-file "$resources"
    ;;
  *)
    echo "usage: tools/build.sh run|test|package" >&2
    exit 2
    ;;
esac
