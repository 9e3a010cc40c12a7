# korva_register_gtest(<target> <prefix> [TIMEOUT <seconds>])
#
# Registers a GoogleTest program with ctest twice over:
#  - one entry per test, named Suite.Case and labelled "unit", so developers
#    run one test or one suite (ctest -R Suite.Case, ctest -R '^Suite');
#  - the whole program split into KORVA_TEST_SHARDS shards, named
#    <prefix>.shard-<i>of<n> and labelled "shard": what CI runs
#    (ctest -LE unit), a few processes per program instead of one per test.
# The settings every test process runs with reach both through env(1) in
# front of the program (the target's CROSSCOMPILING_EMULATOR): discovered
# tests' properties reach set_tests_properties word by word, which would
# split an ENVIRONMENT list.

# Settings every test process runs with: headless graphics drawn on the
# calling thread (LP_NUM_THREADS=0: llvmpipe's worker threads may write into
# a scene fence the caller has freed, KeepSoftwareRasterOnCallingThread in
# src/ClientCore/Engine/Program.h), silent sound.
# intercept_tls_get_addr=0: GCC 12's AddressSanitizer guesses the bounds of
# a dynamic TLS block by glibc 2.19's layout and, for a block that starts
# 16 bytes into a page, reads AddressSanitizer's own chunk header as them;
# LeakSanitizer's exit-time scan then reads a range at a bogus address and
# its tracer crashes (tests/support/README.md, "LeakSanitizer").
set(KORVA_TEST_ENVIRONMENT
    "EGL_PLATFORM=surfaceless"
    "LP_NUM_THREADS=0"
    "ALSOFT_DRIVERS=null"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
    "KORVA_FPS=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

cmake_host_system_information(RESULT korva_host_cores QUERY NUMBER_OF_LOGICAL_CORES)
if(korva_host_cores LESS 2)
  set(korva_host_cores 2)
endif()
set(KORVA_TEST_SHARDS ${korva_host_cores} CACHE STRING
    "Shards each GoogleTest program is split into for CI (at least 2)")

# A shard runs many tests; a hung one is stopped here and the output's last
# [ RUN ] line names it.
set(KORVA_SHARD_TIMEOUT 600 CACHE STRING "Seconds a test shard may run")

# A program whose tests run the whole game (tens of seconds each under the
# sanitizers on a loaded machine) sets KORVA_MIN_SHARDS_<prefix> and
# KORVA_TEST_TIMEOUT_<prefix> before it is registered: more shards than
# cores keep each shard well under its limit.
function(korva_register_gtest target prefix)
  cmake_parse_arguments(arg "" "TIMEOUT" "" ${ARGN})
  if(NOT arg_TIMEOUT AND DEFINED KORVA_TEST_TIMEOUT_${prefix})
    set(arg_TIMEOUT ${KORVA_TEST_TIMEOUT_${prefix}})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "env;${KORVA_TEST_ENVIRONMENT}")
  # The one-per-test entries of a suite whose tests share one long run
  # (KORVA_APART_SUITE_<prefix>, below) each make that whole run again, so
  # they get the limit of the suite's own entry; the other tests keep theirs.
  set(unit_filter "")
  set(apart_filter "")
  if(DEFINED KORVA_APART_SUITE_${prefix})
    foreach(suite ${KORVA_APART_SUITE_${prefix}})
      if(apart_filter)
        string(APPEND apart_filter ":")
      endif()
      string(APPEND apart_filter "${suite}.*")
    endforeach()
    set(unit_filter TEST_FILTER "-${apart_filter}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    ${unit_filter}
    PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS unit)
  set(apart_timeout ${KORVA_SHARD_TIMEOUT})
  if(DEFINED KORVA_APART_TIMEOUT_${prefix})
    set(apart_timeout ${KORVA_APART_TIMEOUT_${prefix}})
  endif()
  if(apart_filter)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${apart_filter}"
      PROPERTIES TIMEOUT ${apart_timeout} LABELS unit)
  endif()

  set(shards ${KORVA_TEST_SHARDS})
  if(shards LESS 2)
    set(shards 2)
  endif()
  if(DEFINED KORVA_MIN_SHARDS_${prefix} AND shards LESS KORVA_MIN_SHARDS_${prefix})
    set(shards ${KORVA_MIN_SHARDS_${prefix}})
  endif()
  # Each suite whose tests share one long run (the list
  # KORVA_APART_SUITE_<prefix>) runs as one entry of its own,
  # <prefix>.<suite>, and no shard holds it.
  set(shard_filter "")
  if(apart_filter)
    foreach(suite ${KORVA_APART_SUITE_${prefix}})
      add_test(NAME ${prefix}.${suite} COMMAND ${target})
      set_tests_properties(${prefix}.${suite} PROPERTIES
        LABELS shard
        TIMEOUT ${apart_timeout}
        # the longest entries: started first
        COST 10000
        ENVIRONMENT "GTEST_FILTER=${suite}.*")
    endforeach()
    set(shard_filter ";GTEST_FILTER=-${apart_filter}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name ${prefix}.shard-${number}of${shards})
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES
      LABELS shard
      TIMEOUT ${KORVA_SHARD_TIMEOUT}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}${shard_filter}")
  endforeach()
endfunction()
