list(APPEND TEST_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_db_params.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_fib.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_report_read.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_upgrade.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_procedures.cpp)
