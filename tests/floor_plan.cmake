# Checks the floor plan of src/: each folder includes only itself and the folders below it.
# Run by ctest: cmake -DSRC=<src folder> -P floor_plan.cmake
#
# The floors, bottom first. A file of a floor may include headers of its own floor and of those
# below it; an include of a floor above is reported with the file and the line that makes it.
set(floors platform shell reference taxpayer computation reports income administration
           capital_allowances form_export partnership app)

# Includes that still run upwards and wait to be moved down. This list only shrinks: an entry
# that no longer occurs is reported too, so that it is taken off.
set(waiting
  "shell/frmMainMenu.cpp -> administration/DataSources.h"
  "shell/frmMainMenu.cpp -> administration/mduVersionUpgrade.h"
  "shell/frmMainMenu.cpp -> income/ProfitLossItemNames.h"
  "shell/frmMainMenu.cpp -> partnership/MduFormP.h"
  "form_export/FormExportWindows.cpp -> partnership/frmPartnershipExportFormCP30.h"
  "form_export/FormExportWindows.cpp -> partnership/frmPartnershipExportFormP.h"
  "form_export/cp30/FillCP30.cpp -> partnership/cp30_statement.h"
  "form_export/form_p/FormPFields.h -> partnership/formp_record.h"
)

if(NOT SRC)
  message(FATAL_ERROR "floor_plan.cmake needs -DSRC=<the src folder>")
endif()

set(found "")
set(faults "")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" floor "${file}")
  list(FIND floors "${floor}" own)
  if(own EQUAL -1)
    continue()
  endif()
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    list(FIND floors "${target}" other)
    if(other GREATER own)
      set(pair "${file} -> ${header}")
      list(FIND waiting "${pair}" known)
      if(known EQUAL -1)
        string(APPEND faults "  ${pair} (${target} is above ${floor})\n")
      else()
        list(APPEND found "${pair}")
      endif()
    endif()
  endforeach()
endforeach()

foreach(pair IN LISTS waiting)
  list(FIND found "${pair}" seen)
  if(seen EQUAL -1)
    string(APPEND faults "  ${pair} no longer occurs: take it off the waiting list\n")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the floor plan:\n${faults}")
endif()
list(LENGTH found waitingCount)
message(STATUS "Floor plan kept; ${waitingCount} upward includes wait to be moved down.")
