#!/usr/bin/env bash
# Builds the static Qt for Windows that the cross build of tavlin.exe links against, from
# Debian's own qt6-base source package, with the mingw-w64 compilers and the host's Qt tools.
#
#   tools/build-qt-windows.sh            build (or reuse) and print the prefix on the last line
#   tools/build-qt-windows.sh --prefix   only print where the prefix is (or would be)
#
# The result lives in a cache folder keyed by the Qt source version and a hash of this
# configuration: $TAVLIN_QT_CACHE (default ~/.cache/tavlin)/qt-<version>-win64-<hash>.
# A folder that is there and complete is reused; a half-built one is started again.
#
# The source comes through apt's own client, so that its checksums are those of Debian's
# signed Sources index, with a private sources list and state folder: the machine's apt
# configuration is left alone. Nothing else is downloaded.
set -euo pipefail

# The compilers, as the project's own toolchain file names them (cmake/mingw-w64-x86_64.cmake),
# written out here so that the cache key changes only with what Qt is built with.
toolchain_text='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
'

# Source and host tools must be the same Qt version: take it from the installed qt6-base-dev.
deb_version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
if [ -z "$deb_version" ]; then
    echo "build-qt-windows: qt6-base-dev is not installed (the host's Qt tools are needed)" >&2
    exit 1
fi
qt_version="${deb_version%%+*}"

# A static, minimal Qt: Core, Gui, Widgets, Test and the Windows platform plugin; the third-party
# libraries it needs bundled; built for size, each function in a section of its own so that the
# program's link can drop what it does not use.
configure_options=(
    -release -static -static-runtime -optimize-size
    -nomake examples -nomake tests -nomake benchmarks
    -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-vulkan
    # Debian's +dfsg source has no wintab headers.
    -no-feature-tabletevent
    # Direct2D itself must stay (6.4's DirectWrite code depends on it); its 1.1 paint engine can go.
    -no-feature-direct2d1_1
)
cmake_options=(
    "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"
    "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections"
    "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections"
)

key="$(printf '%s\n' "$deb_version" "${configure_options[@]}" "${cmake_options[@]}" \
    "$toolchain_text" | sha256sum | cut -c1-12)"
cache="${TAVLIN_QT_CACHE:-$HOME/.cache/tavlin}"
prefix="$cache/qt-$qt_version-win64-$key"

if [ "${1:-}" = "--prefix" ]; then
    echo "$prefix"
    exit 0
fi

# The files the program's build needs; the marker is written only after they are all there.
verify() {
    local f
    for f in lib/cmake/Qt6/Qt6Config.cmake lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake \
        lib/libQt6Core.a lib/libQt6Gui.a lib/libQt6Widgets.a lib/libQt6Test.a \
        plugins/platforms/libqwindows.a plugins/imageformats/libqjpeg.a; do
        if [ ! -s "$prefix/$f" ]; then
            echo "build-qt-windows: $prefix/$f is missing" >&2
            return 1
        fi
    done
}

if [ -f "$prefix/.complete" ] && verify; then
    echo "build-qt-windows: reusing Qt $qt_version for Windows"
    echo "$prefix"
    exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja apt-get dpkg-source /usr/lib/qt6/libexec/moc; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-qt-windows: $tool is missing (make test-windows installs what is needed)" >&2
        exit 1
    fi
done

started=$(date +%s)
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/sources.list.d"
printf '%s' "$toolchain_text" >"$work/toolchain.cmake"
echo "build-qt-windows: building Qt $qt_version for Windows in $work (about 30 minutes on two cores)"

# deb-src entries for the machine's own Debian entries (same suites, same keyring); only
# Debian's archive is asked, never a third-party one (most have no source index, and apt-get
# update would fail on it).
: >"$work/apt/sources.list"
if ! "$(dirname "$0")/apt-debian-sources.sh" /etc/apt/sources.list /etc/apt/sources.list.d/* \
    >"$work/apt/sources.list.d/debian-src.sources"; then
    echo "build-qt-windows: apt has no entry for Debian's archive to take the Qt source from" >&2
    exit 1
fi

apt_private=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache::Archives=$work/apt/archives"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=1"
)
apt-get "${apt_private[@]}" -qq update
# apt-get source checks each file against the checksums of the signed index before unpacking.
(cd "$work" && apt-get "${apt_private[@]}" -qq source --download-only "qt6-base=$deb_version")
(cd "$work" && dpkg-source --no-check -x qt6-base_*.dsc src > "$work/unpack.log" 2>&1) ||
    { cat "$work/unpack.log" >&2; exit 1; }
# dpkg-source --no-check only skips the signature of the .dsc, which apt has already vouched for.

mkdir -p "$work/build"
(
    cd "$work/build"
    "$work/src/configure" -prefix "$prefix" -qt-host-path /usr -xplatform win32-g++ \
        "${configure_options[@]}" -- -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$work/toolchain.cmake" \
        "${cmake_options[@]}" > "$work/configure.log" 2>&1 \
        || { tail -40 "$work/configure.log" >&2; exit 1; }
    cmake --build . --parallel "${TAVLIN_QT_JOBS:-$(nproc)}" > "$work/build.log" 2>&1 \
        || { grep -B5 -A20 -m3 'FAILED\|error:' "$work/build.log" | head -80 >&2; exit 1; }
    cmake --install . > "$work/install.log" 2>&1
)
verify
touch "$prefix/.complete"
rm -rf "$work"

elapsed=$(($(date +%s) - started))
size="$(du -sh "$prefix" | cut -f1)"
echo "build-qt-windows: Qt $qt_version for Windows built in $((elapsed / 60)) min $((elapsed % 60)) s, $size in $prefix"
echo "$prefix"
