#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the three programs and starts monthtax.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target monthtax monthtax-manual monthtax-cli
exec build/editions/full/monthtax
