# Two entry points: `make run` and `make test`. Both install the Debian packages that are missing,
# configure and build first.

DEBIAN_PACKAGES := cmake g++ make pkg-config libsdl2-dev libepoxy-dev libpng-dev libcairo2-dev \
	libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl1 libegl-mesa0 \
	xvfb xauth xdotool x11-utils imagemagick libx11-dev \
	desktop-file-utils appstream dpkg-dev file man-db openbox \
	xscreensaver weston libdecor-0-plugin-1-cairo
DEBIAN_PACKAGES += mate-screensaver dbus libglib2.0-bin util-linux mount libatk1.0-dev libatk-bridge2.0-dev at-spi2-core python3-pyatspi
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps configure build run test clean

deps:
	@missing=""; for p in $(DEBIAN_PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO=sudo; fi; \
		$$SUDO apt-get update && $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	$(BUILD_DIR)/app/brasa

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD_DIR)
