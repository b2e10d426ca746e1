#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: once in a
# normal build, once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
jobs=$(nproc)

# The printing tests print through a print system of their own, stopped on exit.
source tools/test-printers.sh
monthtax_start_test_printers
trap monthtax_stop_test_printers EXIT

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Every test again, the windows' included, under the sanitizers; the install
# check has nothing to add there. A finding fails its test.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMONTHTAX_SANITIZE=ON -DMONTHTAX_GUI=ON
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --label-exclude packaging

# ---- Fuzzing: each libFuzzer target of the core for a minute (clang) ----
bash tools/fuzz.sh 60
