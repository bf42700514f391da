# make run: install what is missing, configure, build and start the program.
# make test: the same set-up, then the whole test suite (windows offscreen).
# make package: the same set-up, then build/quirvell_VERSION_ARCH.deb.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test package bench clean format format-check

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/bin/quirvell

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

format:
	@git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'resources/*.cpp' | xargs clang-format -i

format-check: deps
	@bash scripts/check-format.sh

package: build
	@cd $(BUILD_DIR) && cpack -G DEB

bench: build
	@for b in $(BUILD_DIR)/bench/*; do echo "== $$b"; $$b; done

clean:
	@rm -rf $(BUILD_DIR)
