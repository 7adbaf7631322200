# Runs tillerdeck headless with a click and a hover and checks that it wrote the picture; a
# scripted name that is not on the form must fail with status 2.
file(REMOVE ${OUT})
execute_process(COMMAND ${TILLERDECK} --click OvCircularSpeedometer2 --hover OvCircularSpeedometer2 --after-ms 300
                        --screenshot ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tillerdeck ended with status ${rc}: ${err}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "tillerdeck wrote no screenshot")
endif()
file(SIZE ${OUT} size)
if(size LESS 20000)
  message(FATAL_ERROR "the screenshot is suspiciously small (${size} bytes)")
endif()
execute_process(COMMAND ${TILLERDECK} --click OvNoSuchGauge --screenshot ${OUT}.bad RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no control named OvNoSuchGauge")
  message(FATAL_ERROR "an unknown name gave status ${rc}: ${err}")
endif()
