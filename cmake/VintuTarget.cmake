# Common settings of every target of the project: warnings and precompiled headers.
function(vintu_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
                                             -Woverloaded-virtual)
    if(VINTU_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Whether any of the libraries, or one they link, is Qt's widgets module.
function(vintu_links_widgets out)
    set(todo ${ARGN})
    set(seen)
    set(found FALSE)
    while(todo)
        list(POP_FRONT todo lib)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib MATCHES "^Qt6?::Widgets$")
            set(found TRUE)
            break()
        endif()
        if(NOT TARGET ${lib} OR lib IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${lib})
        get_target_property(imported ${lib} IMPORTED)
        get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND todo ${links})
        endif()
        if(NOT imported)
            get_target_property(links ${lib} LINK_LIBRARIES)
            if(links)
                list(APPEND todo ${links})
            endif()
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The Qt and standard headers most sources of the project include, precompiled once for all the
# libraries (or tests) that use them: made by a small object library of their own, whose compile
# definitions are the fewest every user has (GCC refuses a precompiled header made with a macro
# its user lacks). The widgets' headers go into a second one for the targets that link widgets,
# which keeps the headers of the windows out of the core libraries.
set(VINTU_PCH_CORE <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <vector> <string>
    <memory> <atomic>)
set(VINTU_PCH_WIDGETS <QtCore/QTimer> <QtCore/QPointer> <QtGui/QPainter> <QtGui/QImage>
    <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QPushButton> <QtWidgets/QLabel>
    <QtWidgets/QBoxLayout> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QLineEdit>
    <QtWidgets/QPlainTextEdit> <QtWidgets/QTableWidget> <QtWidgets/QTabWidget>
    <QtWidgets/QHeaderView> <QtWidgets/QApplication> <functional> <array> <algorithm>)
set(VINTU_PCH_TEST <gtest/gtest.h> <QtCore/QString> ${CMAKE_SOURCE_DIR}/tests/common/test_qt_print.h)
# Usage: vintu_shared_pch(owner [WIDGETS] LIBS ... HEADERS ... [OPTIONS ...])
function(vintu_shared_pch owner)
    if(TARGET ${owner})
        return()
    endif()
    cmake_parse_arguments(ARG "WIDGETS" "" "LIBS;HEADERS;OPTIONS" ${ARGN})
    set(empty ${CMAKE_BINARY_DIR}/vintu_pch_owner.cpp)
    if(NOT EXISTS ${empty})
        file(WRITE ${empty} "// The source of the targets that only make a precompiled header.\n")
    endif()
    add_library(${owner} OBJECT ${empty})
    target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
    vintu_warnings(${owner})
    target_compile_options(${owner} PRIVATE ${ARG_OPTIONS})
    if(ARG_WIDGETS)
        # The folders only: the definitions of the widgets' module would make the header unusable
        # for a user that does not link it directly.
        target_include_directories(${owner} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
endfunction()

# A library of the project. Usage: vintu_library(name SOURCES ... LIBS ... [PCH headers...])
function(vintu_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    vintu_warnings(${name})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
        return()
    endif()
    vintu_links_widgets(widgets ${ARG_LIBS})
    if(widgets)
        set(owner vintu_pch_widgets)
        vintu_shared_pch(${owner} WIDGETS LIBS Qt6::Core
                         HEADERS ${VINTU_PCH_CORE} ${VINTU_PCH_WIDGETS})
    else()
        set(owner vintu_pch_core)
        vintu_shared_pch(${owner} LIBS Qt6::Core HEADERS ${VINTU_PCH_CORE})
    endif()
    target_precompile_headers(${name} REUSE_FROM ${owner})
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
    # A test's own code is compiled for debugging, not for speed: the optimiser's time goes into
    # the libraries under test, which keep the build's level.
    set(debug $<$<NOT:$<CONFIG:Debug>>:-Og>)
    target_compile_options(${name} PRIVATE ${debug})
    vintu_links_widgets(widgets ${ARG_LIBS})
    if(widgets)
        # A program with windows reads the texts it draws into pictures too.
        target_link_libraries(${name} PRIVATE vintu_test_pictures)
        set(owner vintu_pch_test_widgets)
        vintu_shared_pch(${owner} WIDGETS LIBS vintu_test_common GTest::gtest OPTIONS ${debug}
                         HEADERS ${VINTU_PCH_TEST} ${VINTU_PCH_CORE} ${VINTU_PCH_WIDGETS})
    else()
        set(owner vintu_pch_test)
        vintu_shared_pch(${owner} LIBS vintu_test_common GTest::gtest OPTIONS ${debug}
                         HEADERS ${VINTU_PCH_TEST} ${VINTU_PCH_CORE})
    endif()
    target_precompile_headers(${name} REUSE_FROM ${owner})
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
