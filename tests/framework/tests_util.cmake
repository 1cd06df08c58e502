list(APPEND TEST_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_util_str.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_util_time.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_util_num.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_util_file.cpp)
