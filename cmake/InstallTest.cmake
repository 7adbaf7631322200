# The install as an outside project sees it: installs BUILD into a fresh PREFIX; configures,
# builds and runs the probes beside this file (classes and templates found by name: CLASSES and
# TEMPLATES with every family; ONE_FAMILY, its TEMPLATES_OF_ONE and none of the other classes
# with one) and the example SOURCE, the latter with --screenshot. The build folders under
# WORK are kept between runs, so Ninja and ccache make a rerun cheap. Any step failing fails.
#
#   cmake -DBUILD=<build> -DPREFIX=<dir> -DSOURCE=<example> -DWORK=<dir> -DPROGRAM=<name>
#         [-DCLASSES=<name,...>] [-DTEMPLATES=<name,...>] [-DONE_FAMILY=<class,...>]
#         [-DTEMPLATES_OF_ONE=<name,...>] [-DGENERATOR=Ninja] [-DCXX=<compiler>] [-DLAUNCHER=ccache]
#         [-DFLAGS=<cxx and link flags>] -P InstallTest.cmake

foreach(var BUILD PREFIX SOURCE WORK PROGRAM)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

# A fresh prefix: a file the install no longer writes must not linger from an earlier run.
file(REMOVE_RECURSE ${PREFIX})
run("Install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})

set(common -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if(GENERATOR)
  list(APPEND common -G ${GENERATOR})
endif()
if(CXX)
  list(APPEND common -DCMAKE_CXX_COMPILER=${CXX})
endif()
if(LAUNCHER)
  list(APPEND common -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
if(FLAGS)
  list(APPEND common "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
endif()

run("Configuring the probe" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/InstallProbe -B ${WORK}/probe ${common})
run("Building the probe" ${CMAKE_COMMAND} --build ${WORK}/probe -j 2)
foreach(var CLASSES TEMPLATES ONE_FAMILY TEMPLATES_OF_ONE)
  string(REPLACE "," ";" ${var} "${${var}}")
endforeach()
run("Running the probe" ${WORK}/probe/probe ${CLASSES} --templates ${TEMPLATES})
set(others ${CLASSES})
if(ONE_FAMILY)
  list(REMOVE_ITEM others ${ONE_FAMILY})
endif()
run("Running the one-family probe" ${WORK}/probe/probe_one_family ${ONE_FAMILY} --templates ${TEMPLATES_OF_ONE}
    --absent ${others})

run("Configuring the example" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build ${common})
run("Building the example" ${CMAKE_COMMAND} --build ${WORK}/build -j 2)

set(shot ${WORK}/screenshot.png)
file(REMOVE ${shot})
run("Running the example" ${WORK}/build/${PROGRAM} --screenshot ${shot})
if(NOT EXISTS ${shot})
  message(FATAL_ERROR "The example wrote no screenshot ${shot}")
endif()
file(SIZE ${shot} size)
message(STATUS "Installed, built against and ran: ${shot} (${size} bytes)")
