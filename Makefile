# qx: two commands on a fresh machine.
#   make run      build the programs (optimised) and start qx in the directory where make was started
#   make test     build and run every test, normally and under ASan + UBSan
#   make install  install qx, qxss, QX.BAT and the defaults under PREFIX (DESTDIR respected)
#   make deb      build the Debian package qx_VERSION_ARCH.deb here (checked by lintian)
ROOT  := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
CMAKE := cmake -G Ninja -S $(ROOT)

.PHONY: deps build programs run install deb test test-debug test-sanitize test-package package-built configure-debug bench fuzz clean

deps:
	@sh $(ROOT)/scripts/deps.sh

configure-debug: deps
	@$(CMAKE) -B $(ROOT)/build/debug -DCMAKE_BUILD_TYPE=Debug >/dev/null

build: configure-debug
	@cmake --build $(ROOT)/build/debug -j $(JOBS)

# Only the programs, optimised: what a user starts first.
programs: deps
	@$(CMAKE) -B $(ROOT)/build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(ROOT)/build/release -j $(JOBS) --target programs

run: programs
	@sh $(ROOT)/build/release/bin/QX.BAT

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(ROOT)/build/release --prefix "$(PREFIX)"

# Built in build/deb from a copy of the sources, so the tree stays clean; the package is then
# copied here.
deb:
	@sh $(ROOT)/scripts/deps.sh build deb
	@sh $(ROOT)/scripts/deb.sh $(ROOT)/build/deb --lintian
	@rm -f $(ROOT)/qx_*.deb
	@cp $(ROOT)/build/deb/qx_*.deb $(ROOT)/
	@cd $(ROOT) && ls qx_*.deb

# Three parts side by side: the debug build and its tests, the sanitizer build and its tests, and
# the package test (label "package": the package made from a copy of the tree, a third compile,
# then lintian; then the tests of the package against this build). The package test runs only
# when a file of the tree is newer than its last pass in this build directory: once per clone,
# again when something it packs changed.
test: configure-debug
	@$(MAKE) --no-print-directory -j3 --output-sync=target test-debug test-sanitize test-package

test-debug: build
	cd $(ROOT)/build/debug && ctest --output-on-failure -j $(JOBS) -LE package

PACKAGE_PASSED := $(ROOT)/build/debug/package.passed
# "yes" when the package test is to run (evaluated where it is used).
PACKAGE_STALE = $(shell if [ ! -f $(PACKAGE_PASSED) ] || [ -n "$$(find $(ROOT) \( -path $(ROOT)/.git \
  -o -path '$(ROOT)/build*' -o -path $(ROOT)/.cache -o -path '$(ROOT)/qx_*' \) -prune -o -type f \
  -newer $(PACKAGE_PASSED) -print -quit)" ]; then echo yes; fi)

# The package is made while the debug build compiles; its tests need that build.
package-built: configure-debug
	@if [ "$(PACKAGE_STALE)" = yes ]; then \
	  touch $(PACKAGE_PASSED).started && \
	  cd $(ROOT)/build/debug && ctest --output-on-failure -R '^package\.build$$'; \
	fi

test-package: package-built build
	@if [ "$(PACKAGE_STALE)" = yes ]; then \
	  cd $(ROOT)/build/debug && ctest --output-on-failure -j $(JOBS) -L package \
	    -E '^package\.build$$' -FS qx_deb && \
	  mv $(PACKAGE_PASSED).started $(PACKAGE_PASSED); \
	else \
	  echo "package: nothing changed since it passed"; \
	fi

test-sanitize: deps
	@$(CMAKE) -B $(ROOT)/build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON >/dev/null
	@cmake --build $(ROOT)/build/sanitize -j $(JOBS)
	cd $(ROOT)/build/sanitize && ctest --output-on-failure -j $(JOBS)

bench:
	@sh $(ROOT)/scripts/deps.sh build test bench
	@$(CMAKE) -B $(ROOT)/build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(ROOT)/build/release -j $(JOBS) --target benchmarks
	@for b in $(ROOT)/build/release/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done

fuzz: deps
	@CXX=clang++ $(CMAKE) -B $(ROOT)/build/fuzz -DCMAKE_BUILD_TYPE=Debug -DQX_FUZZ=ON >/dev/null
	@cmake --build $(ROOT)/build/fuzz -j $(JOBS)
	cd $(ROOT)/build/fuzz && ctest --output-on-failure -L fuzz

clean:
	rm -rf $(ROOT)/build
