list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_CORE.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_D.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_Lang.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_LangFile.cpp)
# The built-in phrases 1..199 travel inside the program as a resource.
qt_add_resources(FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/data/framework_phrases.qrc)
list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/thbx_usr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_fotoid.cpp)
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/thbx_dic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_ldict.cpp)
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/thbx_debuger.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_crashreport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_freezewatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_eureka.cpp)
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_MAIL_Class.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHBX_MAIL_Sender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_mailreport.cpp)
list(APPEND FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/thbx_vcl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thbx_colortext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thtmlprocessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thtmlhelp.cpp)
list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uHBXL_Server.cpp)
