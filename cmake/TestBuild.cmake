# How test code is compiled: the sanitizer checks it leaves out.

# Checks test code is compiled without (a -fno-sanitize= list), for instance
# "undefined,float-cast-overflow" in the ci preset: those checks find faults
# in the libraries, which keep them, and double a test source's compile
# time. Empty: test code is compiled like the libraries.
set(KORVA_TEST_NO_SANITIZE "" CACHE STRING "Sanitizer checks test code is compiled without")

# Every target of the calling folder is test code.
macro(korva_test_code_options)
  if(KORVA_TEST_NO_SANITIZE)
    add_compile_options(-fno-sanitize=${KORVA_TEST_NO_SANITIZE})
  endif()
endmacro()

# Library sources a test program compiles itself (under src/, Sources/,
# scripts/) keep the checks test code leaves out.
function(korva_keep_library_checks target)
  if(NOT KORVA_TEST_NO_SANITIZE)
    return()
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
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS -fsanitize=${KORVA_TEST_NO_SANITIZE})
      endif()
    endforeach()
  endforeach()
endfunction()
