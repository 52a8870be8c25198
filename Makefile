# Two entry points: `make run` and `make test`. Each installs the Debian packages it needs that are missing,
# configures and builds first.
#
# make run:  what building and running the program needs (RUN_PACKAGES), and builds the program alone.
# make test: that, and what the tests need (TEST_PACKAGES: GoogleTest, Google Benchmark, libimagequant for the
#            brasa-render they run, the virtual X server and input tools, a window manager, the two screensaver
#            daemons, Weston, the accessibility bus and a client of it, the packaging tools, gdb for
#            backtraces); builds everything and runs the whole suite, failing if any test did not run.

RUN_PACKAGES := cmake g++ make pkg-config libsdl2-dev libepoxy-dev libpng-dev libcairo2-dev libx11-dev \
	libatk1.0-dev libatk-bridge2.0-dev libgl1-mesa-dri libegl1 libegl-mesa0
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev libimagequant-dev \
	xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox gdb procps \
	desktop-file-utils appstream dpkg-dev file man-db \
	xscreensaver weston libdecor-0-plugin-1-cairo \
	mate-screensaver dbus libglib2.0-bin util-linux mount at-spi2-core python3-pyatspi
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# BRASA_WERROR=ON (as CI sets it, in its environment or on the command line) makes every warning an error.
BRASA_WERROR ?= OFF
CMAKE_ARGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASA_WERROR=$(BRASA_WERROR)

.PHONY: deps run-deps test-deps configure build run test clean

# Installs whichever of DEBIAN_PACKAGES is missing (as root, or through sudo). NAME>=VERSION also upgrades
# NAME where the installed one is older than VERSION.
deps:
	@missing=""; for p in $(foreach p,$(DEBIAN_PACKAGES),'$(p)'); do \
		name=$${p%%>=*}; least=$${p#"$$name"}; least=$${least#>=}; \
		installed=$$(dpkg-query -W -f='$${Status} $${Version}\n' $$name 2>/dev/null | sed -n 's/^install ok installed //p'); \
		if [ -z "$$installed" ] || { [ -n "$$least" ] && dpkg --compare-versions "$$installed" lt "$$least"; }; then \
			missing="$$missing $$name"; \
		fi; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO=sudo; fi; \
		$$SUDO apt-get update && $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

run-deps:
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(RUN_PACKAGES)"

test-deps:
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(RUN_PACKAGES) $(TEST_PACKAGES)"

# The tests are configured in only once GoogleTest is there (see BRASA_TESTS in CMakeLists.txt).
run: run-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target brasa
	$(BUILD_DIR)/app/brasa

configure: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_ARGS) -DBRASA_TESTS=ON

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	scripts/run_tests.sh $(BUILD_DIR) -j$(JOBS)

clean:
	rm -rf $(BUILD_DIR)
