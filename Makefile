# The two set-up commands: `make run` builds and starts Tavlin, `make test` builds and runs
# every test. Both install the Debian packages they need first.

PACKAGES := cmake ninja-build g++ qt6-base-dev libgtest-dev libbenchmark-dev pkg-config libxcb1-dev \
            xvfb xauth trayer openbox xdotool x11-utils imagemagick desktop-file-utils appstream \
            clang libclang-rt-14-dev \
            weston qt6-wayland dbus-daemon \
            python3 python3-xlib python3-gi gir1.2-atspi-2.0 at-spi2-core util-linux procps
# The kernel reclaim tests' guest: QEMU, and the static busybox and cpio for its initramfs.
PACKAGES += qemu-system-x86 busybox-static cpio
# The Windows cross build's own packages, installed by `make windows` and `make test-windows`
# only, so that `make run` and `make test` need no Wine: the compilers, the host's Qt (its tools
# build the static Qt for Windows from Debian's source, which dpkg-source unpacks), GoogleTest's
# sources, Wine, and the private desktop that the program's tests under Wine use.
WINDOWS_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev dpkg-dev xz-utils \
                    googletest wine wine64 xvfb xauth openbox trayer xdotool x11-utils imagemagick \
                    nsis unzip
# The package's end-to-end tests build the Debian package (dpkg-shlibdeps, file) and check it
# with lintian; dpkg-buildflags (dpkg-dev) gives the build its flags.
PACKAGES += dpkg-dev file lintian
# Fonts for the scripts of the shipped languages, so that the windows and their screenshots
# show every text, not boxes: fonts-wqy-microhei for Chinese, fonts-noto-cjk for Japanese,
# Korean and Chinese, fonts-noto-core for Arabic, Hebrew, Persian, Greek, Thai, Devanagari and
# the other scripts.
PACKAGES += fonts-wqy-microhei fonts-noto-core fonts-noto-cjk
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
BUILD := build
RUN_DIR := $(BUILD)/run

.PHONY: all deps deps-windows build test test-asan fuzz run clean windows test-windows package \
        package-windows

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	    | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing: $$missing"; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default

test: build
	ctest --preset default

# Every unit and widget test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Each fuzz target for FUZZ_SECONDS (default 60), starting from the committed seed corpora.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	@bash tests/fuzz/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# tavlin.exe, one static program for 64-bit Windows, cross-built with mingw-w64 against a static
# Qt built from Debian's own source (tools/build-qt-windows.sh: about 30 minutes the first time,
# then kept in ~/.cache/tavlin, or TAVLIN_QT_CACHE).
deps-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES)"

windows: deps-windows
	bash tools/build-qt-windows.sh
	cmake --preset windows -DTAVLIN_QT_WINDOWS="$$(bash tools/build-qt-windows.sh --prefix)"
	cmake --build --preset windows

# The installer build-windows/tavlin-<version>-win64-setup.exe (NSIS) and the portable zip
# build-windows/tavlin-<version>-win64.zip.
package-windows: windows
	cmake --build --preset windows --target package-windows

# Its tests under Wine, in a private prefix in build-windows/ (made on the first run, which
# takes a minute): the platform layer's, the program's own on a private desktop, and the
# installer's and the zip's.
test-windows: package-windows
	ctest --preset windows

# The Debian package build/tavlin_<version>_<arch>.deb, checked with lintian.
package: build
	rm -f $(BUILD)/tavlin_*.deb
	cmake --build --preset default --target package
	lintian --fail-on warning $(BUILD)/tavlin_*.deb

run: build
	@bash tools/run-tavlin.sh "$(BUILD)" "$(RUN_DIR)"

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-windows
