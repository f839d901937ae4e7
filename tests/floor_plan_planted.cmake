# Runs the floor plan's check (floor_plan.cmake) on a tree planted with includes that run up from
# the rooms of the session, the upgrade and the year end, and with a folder given no floor: the
# check must fail and name each of them, and none of the includes that keep the plan.
# Run by ctest: cmake -DCHECK=<floor_plan.cmake> -DPLANTED=<planted tree> -P floor_plan_planted.cmake
if(NOT CHECK OR NOT PLANTED)
  message(FATAL_ERROR "floor_plan_planted.cmake needs -DCHECK=<floor_plan.cmake> -DPLANTED=<the planted tree>")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${PLANTED} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")

set(faults "")
if(result EQUAL 0)
  string(APPEND faults "  the check kept a plan that includes run up from\n")
endif()
foreach(expected
    "session/planted.cpp -> shell/window.h (shell is above session)"
    "upgrade/planted.cpp -> yearend/carry.h (yearend is above upgrade)"
    "yearend/planted.cpp -> administration/setup.h (administration is above yearend)"
    "lounge/ has no place in floors")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND faults "  not named: ${expected}\n")
  endif()
endforeach()
if(out MATCHES "kept\\.(cpp|h)")
  string(APPEND faults "  an include that keeps the plan was named\n")
endif()

if(faults)
  message(FATAL_ERROR "The floor plan's check on the planted tree:\n${faults}What it said:\n${out}")
endif()
message(STATUS "Every include running up was named.")
