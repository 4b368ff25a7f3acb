# SPDX-License-Identifier: MIT
# The tests of a Windows build. Every tst_*.cpp that needs neither X11,
# Wayland nor POSIX calls runs, and so do the fuzz corpus replays and the
# Windows file tests of tests/windows. Cross-built, they run under Wine
# (tests/windows/wine-run.sh; tools/windows.sh puts the Qt and MinGW DLLs
# beside the programs). The platform comes from the command line: under Wine
# QT_QPA_PLATFORM in the environment does not reach the program.
# A test that includes POSIX headers, or the POSIX part of the file fixture
# PosixFileWindow.h, is Linux's (tst_filedialog and others); the configure
# step lists them. The neutral file fixture FileWindow.h is Windows' too
# (tst_limits, tst_linebreaks). A test whose POSIX parts are all behind
# `#ifdef Q_OS_UNIX` (tst_filecommands, tst_faults) builds with the rest; the
# compiler holds it to that.
set(posix_includes "#include ([<]unistd[.]h|[<]sys/|[<]fcntl[.]h|\"PosixFileWindow[.]h\")")
# Tests that measure text need the real windows platform and its fonts: the
# offscreen platform on Windows has no font folder to read, and falls back
# to a fixed-width font when given Wine's. Under Wine the whole ctest run has
# one X server (tools/windows.sh runs it in tests/with-xvfb.sh), since all
# programs of a Wine prefix share the desktop of the first one.
# tst_captions measures in a child process per font and scale, which takes
# no toolkit options and so gets the windows platform; under Wine each child
# takes 15 to 20 s to show its windows, menus and dialogs, so a Windows build
# measures Windows' own UI fonts at three scales only (6 children).
# The system's file dialogs and the message area's face need the windows
# platform too.
set(windowed_tests tst_about tst_captions tst_windowsdialogs tst_windowsfonts)
if(CMAKE_CROSSCOMPILING)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run.sh)
endif()

file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/windows/tst_*.cpp)
foreach(source ${test_sources})
  get_filename_component(name ${source} NAME_WE)
  file(READ ${source} text)
  if(text MATCHES "${posix_includes}" AND NOT text MATCHES "#ifdef Q_OS_UNIX")
    list(APPEND posix_tests ${name})
    continue()
  endif()
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ui Qt6::Test)
  if(source MATCHES "/windows/" OR name STREQUAL "tst_filecommands")
    # These look at the file layers' own helpers too.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/ui/src)
  endif()
  if(text MATCHES "QTEST_APPLESS_MAIN")
    # No application, so no toolkit options.
    add_test(NAME ${name} COMMAND ${name})
  elseif(name IN_LIST windowed_tests)
    add_test(NAME ${name} COMMAND ${name} -platform windows)
    # One at a time on the screen, since they look at focus and activation.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK windows_desktop)
  else()
    add_test(NAME ${name} COMMAND ${name} -platform offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS windows)
endforeach()
# tst_windowsprogram reads and starts the program built beside it, whose
# windows share the desktop with the windowed tests.
target_link_libraries(tst_windowsprogram PRIVATE version)
add_dependencies(tst_windowsprogram Ostavel)
set_tests_properties(tst_windowsprogram PROPERTIES RESOURCE_LOCK windows_desktop)
message(STATUS "POSIX tests, not built for Windows: ${posix_tests}")
add_subdirectory(fuzz)
