# SPDX-License-Identifier: MIT
# The program on Windows: a GUI program (no console window) with its icon and
# version information, installed beside the Qt it needs. tools/windows.sh
# makes the portable zip and the installer from the installed tree.
set_target_properties(Ostavel PROPERTIES WIN32_EXECUTABLE ON)
# Windows 10 at the least, as the Qt it ships needs (its DLLs import
# SHCORE and the api-ms-win-core-winrt sets): the header says so, and an
# older Windows refuses the program outright.
target_link_options(Ostavel PRIVATE
                    -Wl,--major-subsystem-version,10,--minor-subsystem-version,0
                    -Wl,--major-os-version,10,--minor-os-version,0)

# The icon in every size Windows asks for, from the PNGs of the Linux icons;
# the small sizes are scaled down from the 32-pixel program icon.
set(icons ${CMAKE_CURRENT_SOURCE_DIR}/data/icons)
set(ico ${CMAKE_CURRENT_BINARY_DIR}/windows/Ostavel.ico)
find_program(ICOTOOL icotool REQUIRED)
find_program(MAGICK_CONVERT convert REQUIRED)
add_custom_command(
  OUTPUT ${ico}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/windows
  COMMAND ${MAGICK_CONVERT} ${icons}/ostavel-32.png -resize 16x16 ${CMAKE_CURRENT_BINARY_DIR}/windows/ostavel-16.png
  COMMAND ${MAGICK_CONVERT} ${icons}/ostavel-32.png -resize 24x24 ${CMAKE_CURRENT_BINARY_DIR}/windows/ostavel-24.png
  COMMAND ${ICOTOOL} -c -o ${ico} ${CMAKE_CURRENT_BINARY_DIR}/windows/ostavel-16.png
          ${CMAKE_CURRENT_BINARY_DIR}/windows/ostavel-24.png ${icons}/ostavel-32.png
          ${icons}/ostavel-48.png ${icons}/ostavel-64.png ${icons}/ostavel-128.png
          -r ${icons}/ostavel-256.png
  DEPENDS ${icons}/ostavel-32.png ${icons}/ostavel-48.png ${icons}/ostavel-64.png
          ${icons}/ostavel-128.png ${icons}/ostavel-256.png
  VERBATIM)

# A resource string takes a quote doubled and a backslash escaped.
function(ostavel_rc_text variable value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\"\"" value "${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
ostavel_rc_text(OSTAVEL_RC_MAKER_NAME "${OSTAVEL_MAKER_NAME}")
ostavel_rc_text(OSTAVEL_RC_DESCRIPTION "${PROJECT_DESCRIPTION}")
ostavel_rc_text(OSTAVEL_RC_COMMENTS "${OSTAVEL_VERSION_COMMENTS}")
ostavel_rc_text(OSTAVEL_RC_RIGHTS_LINE "${OSTAVEL_RIGHTS_LINE}")
# "1.00" is 1, 0, 0, 0: missing parts count as 0.
set(rc_parts)
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  math(EXPR number "${number}")
  list(APPEND rc_parts ${number})
endforeach()
string(JOIN "," OSTAVEL_RC_VERSION ${rc_parts})
set(OSTAVEL_ICO ${ico})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/Ostavel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/windows/Ostavel.rc @ONLY)
target_sources(Ostavel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/windows/Ostavel.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/windows/Ostavel.rc PROPERTIES OBJECT_DEPENDS ${ico})

install(TARGETS Ostavel RUNTIME DESTINATION .)

# The values the installer script needs, written once here. In an NSIS
# string a dollar sign is doubled and a quote is $\".
string(REPLACE "$" "$$" nsis_maker "${OSTAVEL_MAKER_NAME}")
string(REPLACE "\"" "$\\\"" OSTAVEL_NSIS_MAKER_NAME "${nsis_maker}")
string(JOIN "." OSTAVEL_NSIS_VERSION ${rc_parts})
string(REPLACE "$" "$$" rights_line "${OSTAVEL_RIGHTS_LINE}")
string(REPLACE "\"" "$\\\"" OSTAVEL_NSIS_RIGHTS_LINE "${rights_line}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/installer.nsi.in
               ${CMAKE_CURRENT_BINARY_DIR}/windows/installer.nsi @ONLY)
