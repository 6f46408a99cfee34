# cmake -DSRC=<src folder> [-DPLANTED=ON] -P CheckFloors.cmake
#
# The source tree is a house of floors: a folder includes from its own floor's folder and from the
# floors below it, never from above and never from the other folder of its own floor. This table is
# the one statement of the rule; the folders' CMakeLists.txt point here.
set(floors
    base    0  # shared logic (lampavista_logic: Qt Core only)
    widgets 1  # shared widgets and screen helpers
    testrun 2  # the test run
    mctc    3  # MCTC acceptance
    setup   3  # setup windows
    app     4  # main window and start-up
)
#
# Every `#include "..."` or `#include <...>` line of every source under SRC is resolved the way the
# compiler finds it (beside the including file first, then from SRC, which is the include root), and the
# folder it lands in is compared with the including file's folder. A folder of SRC missing from the
# table fails too, so a new folder cannot escape the rule.
#
# With -DPLANTED=ON the script checks itself on a tree of planted includes: every include line ending
# in the comment `// planted` must be reported and no other line may be.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PlantedCheck.cmake)

if(NOT SRC)
    message(FATAL_ERROR "usage: cmake -DSRC=<src folder> [-DPLANTED=ON] -P CheckFloors.cmake")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)
get_filename_component(root "${SRC}" NAME)

set(names "")
while(floors)
    list(POP_FRONT floors name level)
    set(floor_${name} ${level})
    list(APPEND names ${name})
endwhile()

# The first folder below SRC that `path` (absolute) lies in, or "" when it lies outside SRC.
function(folder_of path out)
    file(RELATIVE_PATH rel "${SRC}" "${path}")
    if(rel MATCHES "^\\.\\./" OR NOT rel MATCHES "/")
        set(${out} "" PARENT_SCOPE)
    else()
        string(REGEX REPLACE "/.*" "" top "${rel}")
        set(${out} "${top}" PARENT_SCOPE)
    endif()
endfunction()

set(problems "")
set(reported "")   # file:line of every reported include, for the self-check
set(planted "")    # file:line of every planted include, for the self-check

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SRC}" "${SRC}/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SRC}/${folder}" AND NOT DEFINED floor_${folder})
        list(APPEND problems "${root}/${folder} has no floor: give it one in cmake/CheckFloors.cmake")
    endif()
endforeach()

file(GLOB_RECURSE sources "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp" "${SRC}/*.cc")
foreach(source IN LISTS sources)
    folder_of("${source}" from)
    if(NOT DEFINED floor_${from})
        continue()
    endif()
    get_filename_component(here "${source}" DIRECTORY)
    file(RELATIVE_PATH shown "${SRC}" "${source}")
    read_source_lines("${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "//[ ]*planted[ ]*$")
            list(APPEND planted "${shown}:${number}")
        endif()
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
            continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        if(EXISTS "${here}/${target}")
            get_filename_component(resolved "${here}/${target}" ABSOLUTE)
        else()
            get_filename_component(resolved "${SRC}/${target}" ABSOLUTE)
        endif()
        folder_of("${resolved}" to)
        if(to STREQUAL "" OR to STREQUAL from OR NOT DEFINED floor_${to})
            continue()
        endif()
        if(floor_${to} GREATER_EQUAL floor_${from})
            if(floor_${to} EQUAL floor_${from})
                set(why "its sibling on floor ${floor_${to}}")
            else()
                set(why "floor ${floor_${to}}, above its own floor ${floor_${from}}")
            endif()
            list(APPEND problems "${root}/${shown}:${number}: ${from} includes ${to}/ (${why}): \"${target}\"")
            list(APPEND reported "${shown}:${number}")
        endif()
    endforeach()
endforeach()

if(PLANTED)
    check_planted("${planted}" "${reported}" include "floor check")
    return()
endif()

report_problems("${problems}" "includes against the floors (the table is in cmake/CheckFloors.cmake)")
list(LENGTH sources count)
message(STATUS "${count} sources keep to their floors")
