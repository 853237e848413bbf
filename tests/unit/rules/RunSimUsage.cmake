# Bad arguments must print the usage line and exit 2.
execute_process(COMMAND "${SIM}" --players 9 --matches 1 --seed 1
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "expected exit 2, got ${rc}")
endif()
if(NOT err MATCHES "^usage: quadrazo-sim ")
  message(FATAL_ERROR "expected the usage line, got: ${err}")
endif()
