# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need, if any is missing.
# Sourced by run.sh and test.sh.
monthtax_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-translations-l10n
    # The chart of the year; Debian's Qt Charts package leaves out the OpenGL
    # module's CMake files its own need.
    qt6-charts-dev libqt6opengl6-dev
    libarchive-dev libxml2-utils unzip
    libbenchmark-dev clang libclang-rt-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth imagemagick x11-utils xdotool
    cups cups-client cups-bsd poppler-utils
    appstream desktop-file-utils
    shared-mime-info libglib2.0-bin man-db lintian
)

monthtax_install_missing() {
    local missing=()
    local package
    for package in "${monthtax_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

monthtax_install_missing
