# Runs quadrazo-sim and checks that it passed its own property checks and that every match
# ended: cmake -DSIM=... -DPLAYERS=... -DMATCHES=... -DSEED=... [-DSEATS=0,2] -P RunSim.cmake
set(args --players ${PLAYERS} --matches ${MATCHES} --seed ${SEED} --threads 2 --check on)
if(DEFINED SEATS)
  list(APPEND args --seats ${SEATS})
endif()
execute_process(COMMAND "${SIM}" ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quadrazo-sim exited with ${rc}")
endif()
string(STRIP "${out}" out)
string(REGEX MATCH "[^\n]*$" last "${out}")
if(NOT last MATCHES "^matches=${MATCHES} ended=${MATCHES} moves=[0-9]+ per_second=[0-9]+$")
  message(FATAL_ERROR "unexpected last line: ${last}")
endif()
