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

# A GoogleTest executable registered with CTest, one CTest test per case. Usage:
# vintu_test(name SOURCES ... LIBS ... [TIMEOUT seconds]). Every test program gets the shared test
# helpers and the printers of Qt values; the names of parameterised cases stay their index, so
# they are the same in every run. TIMEOUT raises the per-case limit above CTest's default for a
# program whose cases wait on the station's own timers.
function(vintu_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_TIMEOUT)
        list(APPEND props TIMEOUT ${ARG_TIMEOUT})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vintu_test_common GTest::gtest
                                          GTest::gtest_main)
    vintu_warnings(${name})
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QString>
                              ${CMAKE_SOURCE_DIR}/tests/common/test_qt_print.h)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()
