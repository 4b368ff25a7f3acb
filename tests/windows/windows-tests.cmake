# SPDX-License-Identifier: MIT
# The tests of a Windows build, cross-built and run under Wine
# (tests/windows/wine-run.sh; tools/windows.sh puts the Qt and MinGW DLLs
# beside the programs), and the fuzz corpus replays. The platform comes from
# the command line: under Wine QT_QPA_PLATFORM in the environment does not
# reach the program.
#
# Linux's alone, not built here:
# - xtst_*, mtst_*, wtst_*: they need an X server, a window manager or a
#   Wayland compositor;
# - tst_filedialog: named pipes, inotify and POSIX modes (<unistd.h>,
#   <sys/stat.h>), and the POSIX file fixture PosixFileWindow.h.
# The neutral file fixture FileWindow.h is Windows' too (tst_limits,
# tst_linebreaks); tst_filecommands and tst_faults keep their POSIX parts
# behind `#ifdef Q_OS_UNIX`, which the compiler holds them to.

# No application object, so no toolkit options.
set(appless_tests tst_cipher tst_codepage tst_messageform windows/tst_windowsprogram)
# On the offscreen platform.
set(offscreen_tests
    tst_accessibility
    tst_allocfail
    tst_commandroom
    tst_editcommands
    tst_faults
    tst_filecommands
    tst_inputmethod
    tst_limits
    tst_linebreaks
    tst_mainwindow
    tst_memorycap
    tst_messagearea
    tst_messagedialogs
    tst_messagetext
    tst_shortcuts
    tst_soak
    windows/tst_windowsfiles)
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
set(windowed_tests tst_about tst_captions windows/tst_windowsdialogs windows/tst_windowsfonts)
# Tests that look at the file layers' own helpers, from ui/src.
set(internal_tests tst_filecommands windows/tst_windowsdialogs windows/tst_windowsfiles)
if(CMAKE_CROSSCOMPILING)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run.sh)
endif()

foreach(test ${appless_tests} ${offscreen_tests} ${windowed_tests})
  get_filename_component(name ${test} NAME)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${test}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ui Qt6::Test)
  if(test IN_LIST internal_tests)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/ui/src)
  endif()
  if(test IN_LIST appless_tests)
    add_test(NAME ${name} COMMAND ${name})
  elseif(test IN_LIST windowed_tests)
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
add_subdirectory(fuzz)
