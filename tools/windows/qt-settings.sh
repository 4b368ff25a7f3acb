# SPDX-License-Identifier: MIT
# Sourced by tools/windows/build-qt.sh, which builds the cross Qt with these,
# and by tools/windows/package.sh, whose licence notice names them.
# qt_version: Debian's qt6-base source package, the same version as the
# host tools, which the cross build uses for moc, rcc and uic.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_tabletevent=OFF
  # OpenGL stays: the windows platform plugin of 6.4 does not build without
  # it. It is loaded at run time only, and Ostavel does not use it.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_openssl=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
