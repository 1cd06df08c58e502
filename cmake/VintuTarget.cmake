# Common settings of every target of the project: warnings and precompiled headers.
function(vintu_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
                                             -Woverloaded-virtual)
    if(VINTU_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A library of the project. Usage: vintu_library(name SOURCES ... LIBS ...)
function(vintu_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    vintu_warnings(${name})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    else()
        target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QStringList>
                                  <QtCore/QByteArray> <vector> <string> <memory> <atomic>)
    endif()
endfunction()

# A GoogleTest executable registered with CTest as one entry under its own name, or as SHARDS
# entries name.1ofN .. name.NofN, each running all its cases (or every N-th of them) in one process
# and in a shuffled order through cmake/run_test_program.sh, which prints the seed and, on a
# failure, the failed cases' output. Usage:
# vintu_test(name SOURCES ... LIBS ... [TIMEOUT seconds] [SHARDS n]). Every test program gets the
# shared test helpers and the printers of Qt values; the names of parameterised cases stay their
# index, so they are the same in every run. TIMEOUT is the limit of the whole program (of each
# shard), 600 s unless given.
function(vintu_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vintu_test_common GTest::gtest
                                          GTest::gtest_main)
    vintu_warnings(${name})
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QString>
                              ${CMAKE_SOURCE_DIR}/tests/common/test_qt_print.h)
    # CTest's own limit lies above the program's, so the script can still say which case ran.
    math(EXPR ctest_limit "${ARG_TIMEOUT} + 30")
    set(run ${CMAKE_SOURCE_DIR}/cmake/run_test_program.sh --results
            ${CMAKE_BINARY_DIR}/Testing/programs --timeout ${ARG_TIMEOUT})
    foreach(i RANGE 1 ${ARG_SHARDS})
        if(ARG_SHARDS EQUAL 1)
            set(entry ${name})
            set(shard)
        else()
            set(entry ${name}.${i}of${ARG_SHARDS})
            set(shard --shard ${i}/${ARG_SHARDS})
        endif()
        add_test(NAME ${entry} COMMAND bash ${run} --name ${entry} ${shard} $<TARGET_FILE:${name}>
                 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        # The sharded programs are the long ones: they start first.
        set_tests_properties(${entry} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                             TIMEOUT ${ctest_limit} COST ${ARG_SHARDS})
    endforeach()
endfunction()
