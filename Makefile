# qx: two commands on a fresh machine.
#   make run      build the programs (optimised) and start qx in the directory where make was started
#   make test     build and run every test, normally and under ASan + UBSan
#   make install  install qx, qxss, QX.BAT and the defaults under PREFIX (DESTDIR respected)
#   make deb      build the Debian package qx_VERSION_ARCH.deb here (checked by lintian)
ROOT  := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
CMAKE := cmake -G Ninja -S $(ROOT)

.PHONY: deps build programs run install deb test test-debug test-sanitize test-package bench fuzz clean

deps:
	@sh $(ROOT)/scripts/deps.sh

build: deps
	@$(CMAKE) -B $(ROOT)/build/debug -DCMAKE_BUILD_TYPE=Debug >/dev/null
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

# The package test (label "package": a third compile from a copy of the tree, then lintian) runs
# beside the sanitizer build, and only when a file of the tree is newer than its last pass in
# this build directory: once per clone, again when something it packs changed.
test: test-debug
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-sanitize test-package

test-debug: build
	cd $(ROOT)/build/debug && ctest --output-on-failure -j $(JOBS) -LE package

PACKAGE_PASSED := $(ROOT)/build/debug/package.passed
test-package: build
	@if [ -f $(PACKAGE_PASSED) ] && [ -z "$$(find $(ROOT) \( -path $(ROOT)/.git -o \
	  -path '$(ROOT)/build*' -o -path $(ROOT)/.cache -o -path '$(ROOT)/qx_*' \) -prune -o -type f \
	  -newer $(PACKAGE_PASSED) -print -quit)" ]; then \
	  echo "package: nothing changed since it passed"; \
	else \
	  touch $(PACKAGE_PASSED).started && \
	  cd $(ROOT)/build/debug && ctest --output-on-failure -j $(JOBS) -L package && \
	  mv $(PACKAGE_PASSED).started $(PACKAGE_PASSED); \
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
