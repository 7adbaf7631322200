# Checks which instrument families a built program carries, from the program file alone:
# cmake -DPROGRAM=<file> -DNM=<nm> -DCARRIED_CLASSES=a,b -DCARRIED_TEMPLATES=c,d
#       -DABSENT_CLASSES=e,f -DABSENT_TEMPLATES=g,h -P cmake/CheckProgramFamilies.cmake
# (ov_add_family_check in cmake/Nimbar.cmake derives the lists from the libraries the program
# links). A class is carried when any symbol of it (its methods, its vtable, a template over
# it) is defined in the program; a template when its resource name is one of the program's
# strings. Fails listing every absent one that is there, or a carried one that is not (then the
# check itself could not see).

cmake_minimum_required(VERSION 3.25)

foreach(var PROGRAM NM)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
foreach(var CARRIED_CLASSES CARRIED_TEMPLATES ABSENT_CLASSES ABSENT_TEMPLATES)
  string(REPLACE "," ";" ${var} "${${var}}")
endforeach()

execute_process(COMMAND ${NM} -C --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${PROGRAM}: ${err}")
endif()
# The resource names are string literals: whole NUL-ended strings of the file.
set(names ${CARRIED_TEMPLATES} ${ABSENT_TEMPLATES})
set(strings "")
if(names)
  list(JOIN names "|" alternatives)
  file(STRINGS ${PROGRAM} strings REGEX "^(${alternatives})$")
endif()

function(class_in_program class out)
  # ov::TOvBattery matches, ov::TOvBatteryModern does not.
  if(symbols MATCHES "ov::${class}([^A-Za-z0-9_]|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
foreach(class IN LISTS ABSENT_CLASSES)
  class_in_program(${class} found)
  if(found)
    list(APPEND faults "carries the class ${class} of a family it does not link")
  endif()
endforeach()
foreach(class IN LISTS CARRIED_CLASSES)
  class_in_program(${class} found)
  if(NOT found)
    list(APPEND faults "lacks the class ${class} of a family it links")
  endif()
endforeach()
foreach(name IN LISTS ABSENT_TEMPLATES)
  if(name IN_LIST strings)
    list(APPEND faults "carries the template ${name} of a family it does not link")
  endif()
endforeach()
foreach(name IN LISTS CARRIED_TEMPLATES)
  if(NOT name IN_LIST strings)
    list(APPEND faults "lacks the template ${name} of a family it links")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${PROGRAM}:\n  ${text}")
endif()
list(LENGTH ABSENT_CLASSES n_absent)
list(LENGTH CARRIED_CLASSES n_carried)
message(STATUS "${PROGRAM}: the ${n_carried} classes of its families and none of the other ${n_absent}")
