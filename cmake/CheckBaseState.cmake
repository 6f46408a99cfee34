# cmake -DSRC=<base folder> [-DPLANTED=ON] -P CheckBaseState.cmake
#
# The lowest floor reads no process state: its units take what they need (the language code, the
# reading rules, the settings as read) as arguments. The shared state has one holder per struct, and
# only the holder's own files may call its accessors. This table is the one statement of who holds what.
set(holders
    state         "stato|ReimpostaStato|TestoGen|TestoMctc"
    limits        "limiti|ReimpostaLimiti"
    measurement   "misura|ReimpostaMisura"
    resultsRecord "recordEsito|ReimpostaRecordEsito|ValoreFar"
)
#
# Every line of every source under SRC is searched, comments aside, for a call of an accessor; a call
# in a file whose name (without extension) is not the accessor's holder is reported.
#
# With -DPLANTED=ON the script checks itself on a tree of planted calls: every line ending in the
# comment `// planted` must be reported and no other line may be.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PlantedCheck.cmake)

if(NOT SRC)
    message(FATAL_ERROR "usage: cmake -DSRC=<base folder> [-DPLANTED=ON] -P CheckBaseState.cmake")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

set(problems "")
set(reported "")
set(planted "")

file(GLOB_RECURSE sources "${SRC}/*.h" "${SRC}/*.cpp")
foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown "${SRC}" "${source}")
    get_filename_component(unit "${source}" NAME_WE)
    read_source_lines("${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "//[ ]*planted[ ]*$")
            list(APPEND planted "${shown}:${number}")
        endif()
        string(REGEX REPLACE "//.*" "" code "${line}")
        set(rest ${holders})
        while(rest)
            list(POP_FRONT rest holder accessors)
            if(unit STREQUAL holder)
                continue()
            endif()
            if(code MATCHES "(^|[^A-Za-z0-9_.>])(${accessors})[ \t]*\\(")
                list(APPEND problems
                     "${shown}:${number}: calls ${CMAKE_MATCH_2}(), the shared state of ${holder}.h")
                list(APPEND reported "${shown}:${number}")
                break()
            endif()
        endwhile()
    endforeach()
endforeach()

if(PLANTED)
    check_planted("${planted}" "${reported}" call "shared-state check")
    return()
endif()

report_problems("${problems}" "reads of process state on the lowest floor: pass what the unit needs as an argument (the holders are listed in cmake/CheckBaseState.cmake)")
list(LENGTH sources count)
message(STATUS "${count} sources of the lowest floor read no process state")
