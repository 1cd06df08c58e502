# List windows bound to SQL: the grid, the list views with their find box and colours, and the
# export window; and the framework's own windows over them (users, dictionaries, the photo base
# with its crop control, database maintenance). A library of its own over the toolkit, so the
# dialogs build without it.
vintu_library(vintu_framework_dataview
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/UQXDBGrid.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tqxbandheader.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBXC_dataView.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBXC_Export_Form.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBXC_FRX.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UMultiEdit.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UMultiFiltr.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBXL_Vgrid.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBX_Forms.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TCropImage.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBX_FotoID_Forms.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBX_DIC_Forms.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBX_USR_Forms.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBX_CORE_DB_Forms.cpp
        ${CMAKE_CURRENT_LIST_DIR}/hbx_windowed_toolkit.cpp
        ${CMAKE_CURRENT_LIST_DIR}/uHBXC_SForm_ME.cpp
    LIBS vintu_framework_ui vintu_report Qt6::Widgets Qt6::PrintSupport)
target_include_directories(vintu_framework_dataview PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
