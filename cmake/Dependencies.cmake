# Every library the project links is found here, once.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Graphics: EGL + GLES2 (FindOpenGL has no GLES2 component before CMake 3.27)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
find_package(X11 REQUIRED)

# Sound
find_package(OpenAL REQUIRED)
pkg_check_modules(ALUT REQUIRED IMPORTED_TARGET freealut)

# Physics: double precision build, no CMake package
pkg_check_modules(ODE REQUIRED IMPORTED_TARGET ode)

# UCL: no pkg-config file, no CMake package
find_path(UCL_INCLUDE_DIR ucl/ucl.h REQUIRED)
find_library(UCL_LIBRARY NAMES ucl REQUIRED)
if(NOT TARGET UCL::UCL)
  add_library(UCL::UCL UNKNOWN IMPORTED)
  set_target_properties(UCL::UCL PROPERTIES IMPORTED_LOCATION "${UCL_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${UCL_INCLUDE_DIR}")
endif()

# Codecs and fonts
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(OGGVORBIS REQUIRED IMPORTED_TARGET ogg vorbis vorbisfile vorbisenc)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc)

if(KORVA_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  find_package(benchmark CONFIG REQUIRED)
  include(GoogleTest)
endif()
