# Collects what configure needs but cannot find, each with the Debian package that brings it, and
# ends configure with one German line listing them all (zef_report_missing).
set(ZEF_MISSING "")

# Records `what` (from `package`) as missing unless the variable named by `found` is true.
macro(zef_require found what package)
  if(NOT ${found})
    list(APPEND ZEF_MISSING "${what} (Paket ${package})")
  endif()
endmacro()

# The Debian package of a Qt 6 module: OpenGL, Charts and Svg have their own, the rest is qt6-base-dev.
function(zef_qt_package module result)
  if(module STREQUAL "Qt6OpenGL")
    set(${result} libqt6opengl6-dev PARENT_SCOPE)
  elseif(module MATCHES "^Qt6Charts")
    set(${result} qt6-charts-dev PARENT_SCOPE)
  elseif(module MATCHES "^Qt6Svg")
    set(${result} qt6-svg-dev PARENT_SCOPE)
  else()
    set(${result} qt6-base-dev PARENT_SCOPE)
  endif()
endfunction()

# Records the Qt components that were not found. Qt says when a component is missing only because a
# module it depends on is; then that module is named.
macro(zef_require_qt)
  if(NOT Qt6_FOUND)
    set(_zef_qt_named FALSE)
    foreach(_zef_component ${ARGN})
      if(NOT Qt6${_zef_component}_FOUND AND DEFINED Qt6${_zef_component}_FOUND)
        set(_zef_module Qt6${_zef_component})
        if(Qt6${_zef_component}_NOT_FOUND_MESSAGE MATCHES "dependency (Qt6[A-Za-z]+) could not be found")
          set(_zef_module ${CMAKE_MATCH_1})
        endif()
        zef_qt_package(${_zef_module} _zef_package)
        list(APPEND ZEF_MISSING "${_zef_module} (Paket ${_zef_package})")
        set(_zef_qt_named TRUE)
      endif()
    endforeach()
    if(NOT _zef_qt_named)
      list(APPEND ZEF_MISSING "Qt ab Version 6.4 (Paket qt6-base-dev)")
    endif()
  endif()
endmacro()

# The line also goes to build/fehlt.txt, since CMake wraps the lines of its own report.
macro(zef_report_missing)
  if(ZEF_MISSING)
    list(REMOVE_DUPLICATES ZEF_MISSING)
    list(JOIN ZEF_MISSING ", " _zef_list)
    file(WRITE ${CMAKE_BINARY_DIR}/fehlt.txt "Es fehlt: ${_zef_list}.")
    message(FATAL_ERROR "Es fehlt: ${_zef_list}.")
  endif()
  file(REMOVE ${CMAKE_BINARY_DIR}/fehlt.txt)
endmacro()
