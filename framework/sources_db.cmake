# Database layer: the Firebird client calls, connections, values, placeholders, components, the
# report reading and the SQL helper, the database objects, and the schema scripts of sql/
# compiled in.
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB_registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB_params.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB_components.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB_read.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXL_FIB.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_CORE_DB.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_schemaupgrade.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tsdbconnection.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/../sql/schema.cmake)
