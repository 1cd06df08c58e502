# Database layer: the Firebird components and SQL helper, the database objects, and the
# schema scripts of sql/ compiled in.
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_CORE_DB.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/../sql/schema.cmake)
