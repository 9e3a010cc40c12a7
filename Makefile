# Thin front for the CMake presets; see README.md.
JOBS ?= $(shell nproc)

.PHONY: deps test run bench tsan format clean

deps:
	@bash tools/install-deps.sh

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target file_manager_stress
	ctest --preset tsan -L tsan

# Builds the game, writes a sample pack into a run folder, runs the game
# headless there for a bounded number of frames and prints its log.
RUN_DIR ?= build/run
RUN_FRAMES ?= 60

run: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target korvagame packbuilder
	rm -rf $(RUN_DIR)
	mkdir -p $(RUN_DIR)
	build/dev/tools/packbuilder/packbuilder $(RUN_DIR)
	cd $(RUN_DIR) && $(CURDIR)/build/dev/src/korvagame --data "$$(pwd)" --frames $(RUN_FRAMES)
	cat $(RUN_DIR)/OVXClient.log

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target run_benchmarks

format:
	git ls-files '*.cpp' '*.h' '*.inl' | xargs clang-format -i

clean:
	rm -rf build
