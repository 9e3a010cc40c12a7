# How test code is compiled: the sanitizer checks it leaves out, its
# optimisation, and its sources in batches.

# Checks test code is compiled without (a -fno-sanitize= list), for instance
# "undefined,float-cast-overflow" in the ci preset: those checks find faults
# in the libraries, which keep them, and double a test source's compile
# time. Empty: test code is compiled like the libraries.
set(KORVA_TEST_NO_SANITIZE "" CACHE STRING "Sanitizer checks test code is compiled without")

# Optimisation of test code, for instance "-O0" in the ci preset: the
# libraries keep the build type's level, and test code compiles in about
# half the time without the optimiser. Empty: the build type's level.
set(KORVA_TEST_OPTIMIZE "" CACHE STRING "Optimisation option of test code (empty: the build type's)")

# Every target of the calling folder is test code.
macro(korva_test_code_options)
  if(KORVA_TEST_NO_SANITIZE)
    add_compile_options(-fno-sanitize=${KORVA_TEST_NO_SANITIZE})
  endif()
  if(KORVA_TEST_OPTIMIZE)
    add_compile_options(${KORVA_TEST_OPTIMIZE})
  endif()
endmacro()

# The build type's optimisation option (as in -O1), which library sources
# compiled by a test program keep.
function(korva_library_optimize out)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  string(REGEX MATCH "-O[0-9sgz]" level "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
  set(${out} "${level}" PARENT_SCOPE)
endfunction()

# Library sources a test program compiles itself (under src/, Sources/,
# scripts/) keep the checks and the optimisation test code leaves out.
function(korva_keep_library_checks target)
  if(NOT KORVA_TEST_NO_SANITIZE AND NOT KORVA_TEST_OPTIMIZE)
    return()
  endif()
  set(options)
  if(KORVA_TEST_NO_SANITIZE)
    list(APPEND options -fsanitize=${KORVA_TEST_NO_SANITIZE})
  endif()
  if(KORVA_TEST_OPTIMIZE)
    korva_library_optimize(level)
    if(level)
      list(APPEND options ${level})
    endif()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    foreach(folder IN ITEMS src Sources scripts)
      string(FIND "${source}" "${PROJECT_SOURCE_DIR}/${folder}/" at)
      if(at EQUAL 0)
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS ${options})
        # A header precompiled at the test code's level is refused at another.
        if(KORVA_TEST_OPTIMIZE)
          set_property(SOURCE "${source}" PROPERTY SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# The number of translation units a target compiles.
function(korva_compiled_source_count target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    get_source_file_property(header_only "${source}" HEADER_FILE_ONLY)
    if(source MATCHES "\\.(c|cc|cpp|cxx)$" AND NOT header_only)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# korva_unity_batches(<target>)
#
# Compiles a test program's own sources (those under tests/) in batches of
# KORVA_UNITY_BATCH files: one translation unit parses, instantiates and
# optimises the shared GoogleTest and engine code once per batch instead of
# once per file. 0 or 1 compiles every file alone (the default, so that a
# file missing an include still fails on its own; the ci preset batches).
#
# CMake's UNITY_BUILD is not used: its batch files include the sources by
# absolute path, so a checkout in another folder would miss every cached
# batch. These batches include their sources by paths relative to the
# batch file.
#
# A file stays out of the batches when it sets SKIP_UNITY_BUILD_INCLUSION
# (with a comment saying why) or its own COMPILE_DEFINITIONS or
# COMPILE_OPTIONS; set those before calling this. Files of one batch share
# one anonymous namespace: helpers two test files both need live once in
# tests/support, and helpers that differ carry distinct names.

set(KORVA_UNITY_BATCH 0 CACHE STRING "Test sources per compiled batch (0: one by one)")

function(korva_unity_batches target)
  if(NOT KORVA_UNITY_BATCH GREATER 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  set(tests_dir "${PROJECT_SOURCE_DIR}/tests/")

  set(batched)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    string(FIND "${source}" "${tests_dir}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
    get_source_file_property(options "${source}" COMPILE_OPTIONS)
    if(skip OR definitions OR options)
      continue()
    endif()
    list(APPEND batched "${source}")
  endforeach()

  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  list(SORT batched)

  set(batch_files)
  set(content "")
  set(in_batch 0)
  set(index 0)
  foreach(source IN LISTS batched)
    file(RELATIVE_PATH relative "${batch_dir}" "${source}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL KORVA_UNITY_BATCH)
      korva_write_unity_batch("${batch_dir}/batch-${index}.cpp" "${content}")
      list(APPEND batch_files "${batch_dir}/batch-${index}.cpp")
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    korva_write_unity_batch("${batch_dir}/batch-${index}.cpp" "${content}")
    list(APPEND batch_files "${batch_dir}/batch-${index}.cpp")
  endif()

  # The target compiles the batches in place of their sources; the sources
  # keep their properties for other targets that compile them alone (a
  # stress program sharing a test file, say).
  set(remaining)
  foreach(source IN LISTS sources)
    set(path "${source}")
    if(NOT IS_ABSOLUTE "${path}")
      set(path "${source_dir}/${path}")
    endif()
    if(NOT path IN_LIST batched)
      list(APPEND remaining "${source}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${remaining} ${batch_files})
  # GCC warns of every fixture of an anonymous namespace that a test of an
  # included file derives from, as it would in a header; in a batch every
  # test file is included.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()

# Writes a batch file only when its text changes, so that reconfiguring
# rebuilds nothing that has not changed.
function(korva_write_unity_batch path content)
  set(text "// Generated by korva_unity_batches (cmake/TestBuild.cmake).\n${content}")
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()
