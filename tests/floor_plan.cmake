# Checks the floor plan of src/: each folder includes only itself and the folders below it, and
# no two files include each other.
# Run by ctest: cmake -DSRC=<src folder> -P floor_plan.cmake
#
# The floors, bottom first. A file of a floor may include headers of its own floor and of those
# below it; an include of a floor above is reported with the file and the line that makes it.
# Every folder of src/ has its place here, so that a new one is given its floor rather than left
# unchecked. The session (who is signed in, his rights, locks and connections) stands below the
# shell whose windows ask it; the upgrade and the year end stand on the records and computations
# they rewrite, below the administration whose start and set-up run them.
set(floors platform law session shell reference taxpayer computation reports income upgrade yearend administration
           capital_allowances form_export partnership app)

# Folders split into subfolders by kind keep an order inside them too, bottom first ("." is the
# folder's own files): a file may include its own subfolder's headers and those below it, never
# one above (the windows of a folder, last, are included by nothing else of it). The computation's
# tables and the income kinds' column declarations stand below everything else of it.
set(inner_computation schema . engine save dialog_models windows)
set(inner_taxpayer . sources register profile schema windows)
set(inner_shell . lookups forms dialogs)
set(inner_partnership . schema register form_p cp30 windows)
set(inner_reference . code_tables windows)
set(inner_platform . db report ui)
# In income/ the kinds of record stand on what they share (common/), a kind on those it reads
# (the balance sheet on the profit and loss account, which stands on the adjusted income), and the
# folder's own file, which gathers every kind's tables, on all of them.
set(inner_income common employment other_source partnership preceding_year instalments opening_balance adjusted
                 profit_loss balance_sheet .)

# A header and the source file of the same name are one unit: a unit that includes another
# which includes it back is reported.

if(NOT SRC)
  message(FATAL_ERROR "floor_plan.cmake needs -DSRC=<the src folder>")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

set(faults "")
set(units "")
set(unplaced "")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" floor "${file}")
  list(FIND floors "${floor}" own)
  if(own EQUAL -1)
    if(file MATCHES "/")
      list(APPEND unplaced "${floor}")
    endif()
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  # A subfolder of a floor that keeps an inner order has its place in it, so that a new one is
  # given its floor rather than left unchecked.
  if(DEFINED inner_${floor} AND file MATCHES "^[^/]+/([^/]+)/")
    list(FIND inner_${floor} "${CMAKE_MATCH_1}" placed)
    if(placed EQUAL -1)
      string(APPEND faults "  ${file} (${floor}/${CMAKE_MATCH_1} has no place in inner_${floor})\n")
    endif()
  endif()
  string(REGEX REPLACE "\\.[^./]+$" "" unit "${file}")
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    # A header named from src/, else beside the including file.
    if(EXISTS "${SRC}/${header}")
      set(path "${header}")
    elseif(dir AND EXISTS "${SRC}/${dir}/${header}")
      set(path "${dir}/${header}")
    else()
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target "${path}")
    list(FIND floors "${target}" other)
    if(other GREATER own)
      string(APPEND faults "  ${file} -> ${header} (${target} is above ${floor})\n")
    elseif(other EQUAL own AND DEFINED inner_${floor})
      set(from ".")
      if(file MATCHES "^[^/]+/([^/]+)/")
        set(from "${CMAKE_MATCH_1}")
      endif()
      set(to ".")
      if(path MATCHES "^[^/]+/([^/]+)/")
        set(to "${CMAKE_MATCH_1}")
      endif()
      list(FIND inner_${floor} "${from}" fromIndex)
      list(FIND inner_${floor} "${to}" toIndex)
      if(fromIndex GREATER -1 AND toIndex GREATER fromIndex)
        string(APPEND faults "  ${file} -> ${header} (${floor}/${to} is above ${floor}/${from})\n")
      endif()
    endif()
    string(REGEX REPLACE "\\.[^./]+$" "" included "${path}")
    if(NOT included STREQUAL unit)
      set("edge ${unit} > ${included}" 1)
      list(APPEND units "${unit}")
      list(APPEND "from ${unit}" "${included}")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES units)
foreach(unit IN LISTS units)
  set(seenHere "")
  foreach(included IN LISTS "from ${unit}")
    if(unit STRLESS included AND DEFINED "edge ${included} > ${unit}")
      set(pair "${unit} <-> ${included}")
      list(FIND seenHere "${pair}" again)
      if(NOT again EQUAL -1)
        continue()
      endif()
      list(APPEND seenHere "${pair}")
      string(APPEND faults "  ${pair} include each other\n")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES unplaced)
foreach(folder IN LISTS unplaced)
  string(APPEND faults "  ${folder}/ has no place in floors\n")
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the floor plan:\n${faults}")
endif()
message(STATUS "Floor plan kept.")
