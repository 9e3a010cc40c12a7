#!/usr/bin/env bash
# Installs, through apt, the Debian packages the build and the tests need.
# Idempotent: does nothing when every package is already installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake make ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  # include layer check (tools/check-layers)
  python3
  # graphics (EGL + GLES2 through Mesa), windowed mode
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libx11-dev libxi-dev xvfb xauth
  # sound
  libopenal-dev libalut-dev
  # physics
  libode-dev
  # compression, codecs, fonts
  libucl-dev zlib1g-dev libjpeg62-turbo-dev libpng-dev libfreetype-dev libogg-dev libvorbis-dev libtheora-dev
  fonts-dejavu-core
  # tests and benchmarks (with the peers the benchmarks compare against)
  googletest libgtest-dev libgmock-dev libbenchmark-dev sox locales
  libpugixml-dev libtinyxml2-dev libssl-dev libdeflate-dev libglm-dev
  # FFTW: the peer of the Fourier transform benchmark only
  libfftw3-dev
  # HTTP client: verified TLS; header parser peer of the HTTP benchmark
  libhttp-parser-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q </dev/null
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# Number text must not follow the process locale: tests switch to one with
# a decimal comma to show it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
