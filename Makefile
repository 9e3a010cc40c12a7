# Thin front for the CMake presets; see README.md.
JOBS ?= $(shell nproc)

.PHONY: deps test bench tsan format clean

deps:
	@bash scripts/install-deps.sh

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)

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
