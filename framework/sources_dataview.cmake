# Data behind the list windows: the column model, the rows with their local sort and filter,
# the data-set array, and the export writers.
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uHBXC_dataobject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXC_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXC_DSA.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXC_colorformula.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBXC_export.cpp)
