# Thin front for the CMake presets; see README.md.
JOBS ?= $(shell nproc)

.PHONY: deps test ci-configure ci-build ci-tests ci-tsan run bench fuzz tsan format clean

deps:
	@bash tools/install-deps.sh

# The CI stages, in order; .ci/run times each one.
test: deps
	$(MAKE) ci-configure ci-build ci-tests ci-tsan

ci-configure:
	cmake --preset ci

ci-build:
	cmake --build --preset ci -j $(JOBS)

# Every entry but the one-per-test ones: each test program runs as a few
# shards, beside the fuzz seed replays, the layer check and the rest.
ci-tests:
	ctest --preset ci -j $(JOBS) -LE unit

# The stress tests (label "tsan") under ThreadSanitizer.
ci-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target file_manager_stress particle_updater_stress ocean_updater_stress collider_ray_stress sfx_script_stress plugin_log_stress http_worker_stress social_driver_stress sound_device_stress sound_converter_stress terrain_query_stress movie_player_stress vdbin_worker_stress facebook_events_stress fixed_clock_stress
	ctest --preset tsan -L tsan

# Builds the game, writes a sample pack into a run folder, runs the game
# headless on it, on the fixed game clock at 60 frames a second (frame K is
# the same moment on any machine), for a bounded number of frames, and says where
# its frames and its log are. The sample touches walk the main menu to the
# first mission, then play its gestures. It runs the optimised build of
# the release preset (build/release, shared with make bench).
RUN_DIR ?= build/run
# 87 s: the menus (11 s), then the mission, whose 40 s countdown runs out
# before the workers finish the tower (the victory), its results (63 s),
# and the way back to the main menu through the shop.
RUN_FRAMES ?= 5220

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target korvagame packbuilder
	rm -rf $(RUN_DIR)
	mkdir -p $(RUN_DIR)
	build/release/tools/packbuilder/packbuilder $(RUN_DIR)
	build/release/src/korvagame --app $(RUN_DIR) --data $(RUN_DIR) --frames $(RUN_FRAMES) --fixed-fps 60 --date 2013-03-07 --capture frames --touches tools/packbuilder/data/SampleTouches.txt --audio-out audio.wav
	@echo "frames: $(RUN_DIR)/frames/frame-0001.png ..."
	@echo "log:    $(RUN_DIR)/OVXClient.log"
	@echo "sound:  $(RUN_DIR)/audio.wav"

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# Every benchmark program, then one table against the floors
# (also in build/release/bench-summary.md).
bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target run_benchmarks

# Every libFuzzer target (or those FUZZ_TARGETS names, the only ones built)
# for FUZZ_SECONDS each, FUZZ_JOBS at a time, over a copy of its corpus, then one table (also in build/fuzz/fuzz-summary.md).
# A soak cut short resumes: targets already run that long are skipped
# (FUZZ_RESET=1 starts over). New findings land as seeds under
# fuzz/corpus/<name>/.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell nproc)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(if $(strip $(FUZZ_TARGETS)),$(addprefix fuzzer_,$(FUZZ_TARGETS)),fuzzers)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run-fuzzers.sh build/fuzz

format:
	git ls-files '*.cpp' '*.h' '*.inl' | xargs clang-format -i

clean:
	rm -rf build
