#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2 and its satellites, freetype, zlib, SQLite,
# cJSON, GoogleTest) with Debian's emscripten from Debian's own source packages, once, into a
# cache outside the clone. The cache folder is named after the emscripten version, the source
# package versions and this script, so a changed package or recipe builds a new prefix and an
# unchanged one is reused. Prints the prefix on its last line.
#   VEG_WEB_CACHE  the cache root (default ${XDG_CACHE_HOME:-~/.cache}/vegetable-web)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache_root=${VEG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vegetable-web}
jobs=$(nproc)
sources=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype cjson sqlite3 zlib)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# emscripten runs its JavaScript tools with the machine's node, which must find Debian's acorn.
export NODE_PATH=/usr/share/nodejs

# Source packages come from the release's own archive: a deb-src entry beside the deb one.
src_list=/etc/apt/sources.list.d/vegetable-web-src.sources
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  if [ ! -f "$src_list" ]; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" | "${sudo_cmd[@]}" tee "$src_list" > /dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -q >&2
fi

src_version() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}
key_text="emscripten $(dpkg-query -W -f='${Version}' emscripten)"
key_text+=" googletest $(dpkg-query -W -f='${Version}' googletest)"
for s in "${sources[@]}"; do key_text+=" $s $(src_version "$s")"; done
key_text+=" recipe $(sha256sum "$here/web-deps.sh" | cut -c1-16)"
key=$(echo "$key_text" | sha256sum | cut -c1-16)
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "web deps: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "web deps: building into $prefix ($key_text)" >&2
start=$(date +%s)
work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/lib" "$prefix/include"
echo "$key_text" > "$prefix/versions.txt"
cd "$work/src"
for s in "${sources[@]}"; do
  apt-get source --download-only -q "$s=$(src_version "$s")" >&2
done
for t in *.orig.tar.*; do
  case "$t" in *orig-*) continue ;; esac  # freetype's demo and doc tarballs
  tar xf "$t"
done
src() { find "$work/src" -maxdepth 1 -type d -iname "$1" | head -n 1; }

cflags="-O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags")
cmake_build() {  # name source-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  local t0
  t0=$(date +%s)
  emcmake cmake -S "$dir" -B "$work/build-$name" "${cmake_common[@]}" "$@" > "$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >> "$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >> "$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  echo "web deps: $name $(($(date +%s) - t0)) s" >&2
}

# zlib: its CMake wants a Windows resource file that Debian's tarball lacks; compile directly.
z=$(src 'zlib-*')
(cd "$z" && for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
  inflate inftrees trees uncompr zutil; do emcc $cflags -DHAVE_UNISTD_H -c "$c.c" -o "$work/z-$c.o"; done)
emar rcs "$prefix/lib/libz.a" "$work"/z-*.o
cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

# SQLite: the amalgamation, without loadable extensions (no dlopen in a browser).
q=$(src 'sqlite3-*')
(cd "$q" && ./configure --disable-tcl > "$work/sqlite.log" 2>&1 && make sqlite3.c >> "$work/sqlite.log" 2>&1)
emcc $cflags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$q/sqlite3.c" -o "$work/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$q/sqlite3.h" "$q/sqlite3ext.h" "$prefix/include/"

cmake_build cjson "$(src 'cjson-*')" -DENABLE_CJSON_TEST=OFF -DENABLE_CUSTOM_COMPILER_FLAGS=OFF \
  -DENABLE_TARGET_EXPORT=OFF -DBUILD_SHARED_AND_STATIC_LIBS=OFF
cmake_build freetype "$(src 'freetype-*')" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build sdl2 "$(src 'SDL2-*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
sdl_args=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
cmake_build sdl2_image "$(src 'SDL2_image-*')" "${sdl_args[@]}" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF
cmake_build sdl2_mixer "$(src 'SDL2_mixer-*')" "${sdl_args[@]}" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVPACK=OFF
cmake_build sdl2_ttf "$(src 'SDL2_ttf-*')" "${sdl_args[@]}" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
cmake_build googletest /usr/src/googletest -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON

rm -rf "$work"
touch "$prefix/.complete"
echo "web deps: built in $(($(date +%s) - start)) s" >&2
echo "$prefix"
