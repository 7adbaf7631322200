# Checks the allowed include directions between folders (docs/ARCHITECTURE.md has the table).
# Run as: cmake -DROOT=<repo> -P cmake/CheckIncludes.cmake; fails listing every wrong include.
#
# A folder is the longest prefix below that names a file's place. Each may include its own
# files (also from its subfolders) and the folders listed for it; a quoted include without a
# slash is a file beside the includer. Third-party headers are kept to the folder that wraps
# them: Qt, FreeType, HarfBuzz, ICU, fontconfig and libpng to platform/qt, libxml2 to platform/xml.

if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

set(CORE platform/core)
set(PLATFORM platform/core platform/xml platform/graphics platform/threads platform/ui)
set(QT platform/qt/graphics platform/qt/host platform/qt/widget)
set(SVG svg/values svg/geometry svg/document svg/shapes svg/text)
set(LIBS ${PLATFORM} collections ${SVG} controls instruments)

# folder -> folders it may include
set(RULE_platform/core "")
set(RULE_platform/xml ${CORE})
set(RULE_platform/graphics ${CORE})
set(RULE_platform/threads ${CORE})
set(RULE_platform/ui ${CORE} platform/graphics platform/threads)
set(RULE_platform/qt/graphics ${CORE} platform/graphics)
set(RULE_platform/qt/host ${CORE} platform/graphics platform/threads platform/ui platform/qt/graphics)
set(RULE_platform/qt/widget ${RULE_platform/qt/host} platform/qt/host)
set(RULE_collections ${CORE})
set(RULE_svg/values ${CORE} platform/graphics platform/xml)
set(RULE_svg/geometry ${CORE} platform/graphics)
set(RULE_svg/document ${CORE} platform/graphics platform/xml collections svg/values svg/geometry)
set(RULE_svg/shapes ${RULE_svg/document} svg/document)
set(RULE_svg/text ${RULE_svg/document} svg/document svg/shapes)
set(RULE_controls ${PLATFORM} collections ${SVG})
set(RULE_instruments ${PLATFORM} collections ${SVG} controls)
# Programs: everything below them, the Qt platform included.
set(RULE_demos ${LIBS} ${QT})
set(RULE_tools ${LIBS} ${QT})
set(RULE_examples ${LIBS} ${QT})
set(RULE_bench ${LIBS} ${QT} tests/fixtures)
set(RULE_fuzz ${LIBS} tests/fixtures)
# Tests: the libraries, the shared helpers and fixtures; never another folder's tests.
set(RULE_tests/fixtures ${LIBS})
set(RULE_tests/support ${LIBS} tests/fixtures)
set(RULE_tests ${LIBS} ${QT} tests/support tests/fixtures)
# A program's tests also reach the program's own classes (its form).
set(RULE_tests/demos ${RULE_tests} demos)

set(FOLDERS platform/core platform/xml platform/graphics platform/threads platform/ui
    platform/qt/graphics platform/qt/host platform/qt/widget collections svg/values svg/geometry svg/document
    svg/shapes svg/text controls instruments demos tools examples bench fuzz tests/fixtures
    tests/support tests/demos tests)
# Folders whose files may include Qt (and the font and PNG libraries), beside platform/qt. The
# Qt example is a Qt program of a user's, built against the installed package.
set(QT_ALLOWED platform/qt tests/platform/qt tests/platform/ui/HostTest.cpp bench/compare_qtsvg
    examples/qt-dashboard)
set(XML_ALLOWED platform/xml)

# The folder of Path: the longest entry of FOLDERS that is Path or one of its parents.
function(folder_of path out)
  set(best "")
  foreach(f IN LISTS FOLDERS)
    string(LENGTH "${f}/" n)
    string(SUBSTRING "${path}/" 0 ${n} head)
    if(head STREQUAL "${f}/")
      string(LENGTH "${f}" n)
      string(LENGTH "${best}" bn)
      if(n GREATER bn)
        set(best ${f})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(starts_with_any path list out)
  set(hit FALSE)
  foreach(p IN LISTS ${list})
    string(LENGTH "${p}" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL p)
      set(hit TRUE)
    endif()
  endforeach()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

set(errors "")
set(count 0)
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
foreach(file IN LISTS files)
  # Build trees and anything outside the listed folders are not ours to check.
  if(file MATCHES "^build" OR file MATCHES "/CMakeFiles/")
    continue()
  endif()
  folder_of("${file}" from)
  if(from STREQUAL "")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  set(allowed ${RULE_${from}} ${from})
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc ${CMAKE_MATCH_1})
      if(NOT inc MATCHES "/")
        continue()
      endif()
      folder_of("${inc}" to)
      if(to STREQUAL "")
        continue()
      endif()
      list(FIND allowed ${to} ok)
      if(ok LESS 0)
        string(APPEND errors "  ${file}: includes \"${inc}\" (${from} may not include ${to})\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<((Q|ft2build|freetype|png|hb|harfbuzz|fontconfig|unicode/)[^>]*)>")
      starts_with_any("${file}" QT_ALLOWED ok)
      if(NOT ok)
        string(APPEND errors "  ${file}: includes <${CMAKE_MATCH_1}> (only platform/qt wraps Qt and the font libraries)\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(libxml/[^>]*)>")
      starts_with_any("${file}" XML_ALLOWED ok)
      if(NOT ok)
        string(APPEND errors "  ${file}: includes <${CMAKE_MATCH_1}> (only platform/xml wraps libxml2)\n")
      endif()
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes against the allowed directions:\n${errors}")
endif()
message(STATUS "Include directions hold in ${count} files")
