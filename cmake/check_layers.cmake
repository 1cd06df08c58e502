# Fails when a library includes a header of a library above it, or publishes an include
# folder other than its own.
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
# Every library folder below lists the folders it may include from: its own and those below
# it. An include is resolved the way the compiler finds it: "platform/x.h" in platform/, a path
# with a folder relative to the including file, a bare name in the library folder that holds a
# header of that name. Names found in no library folder (Qt, the standard library) are not ours.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(LAYERS platform platform/pascal framework/report framework framework/ui mes mes/ui station/engine
           station/servers station/startup station/ui client/shell client/toolkit client/shell/ui
           client/operator client/shell/tabs client/reports client/orders)
set(BELOW_platform "")
set(BELOW_platform/pascal platform)
# The band report engine stands on Qt and the platform layer (its CSV cells are the list
# export's).
set(BELOW_framework/report platform)
set(BELOW_framework platform)
set(BELOW_framework/ui framework/report framework platform)
set(BELOW_mes framework platform/pascal platform)
set(BELOW_mes/ui mes framework/ui framework/report framework platform/pascal platform)
set(BELOW_station/engine mes framework platform/pascal platform)
set(BELOW_station/servers station/engine mes framework platform)
set(BELOW_station/startup station/servers station/engine mes framework platform)
set(BELOW_station/ui station/startup station/servers station/engine mes/ui mes framework/ui framework
                     platform/pascal platform)
# The client shell's least part sits below the toolkit, which draws what it holds.
set(BELOW_client/shell mes framework platform/pascal platform)
set(BELOW_client/toolkit client/shell mes framework/ui framework/report framework platform/pascal
                         platform)
# The client shell's windows stand on the toolkit; the programs' common start installs the MES
# core's own windows.
set(BELOW_client/shell/ui client/toolkit client/shell mes/ui mes framework/ui framework/report
                          framework platform/pascal platform)

set(BELOW_client/operator client/toolkit client/shell mes framework/ui framework/report framework
                          platform/pascal platform)
# The dashboard tabs open the operator panel.
set(BELOW_client/shell/tabs client/operator client/toolkit client/shell mes framework/ui
                            framework/report framework platform/pascal platform)
# The stored documents stand on the toolkit; the facades and windows above open them.
list(APPEND LAYERS client/shell/files)
set(BELOW_client/shell/files client/toolkit client/shell mes framework/ui framework/report
                             framework platform/pascal platform)

# The information panels embed the dashboard tabs' event list and trend drawing.
list(APPEND LAYERS client/info)
set(BELOW_client/info client/shell/tabs client/operator client/toolkit client/shell mes framework/ui
                      framework/report framework platform/pascal platform)

# The report framework stands on the toolkit's selectors, tables and preview.
set(BELOW_client/reports client/toolkit client/shell mes framework/ui framework/report framework
                         platform/pascal platform)

# The orders windows sit over the operator panel, whose order lists they open, and fill the
# order facade it owns.
set(BELOW_client/orders client/operator client/shell/files client/toolkit client/shell mes framework/ui
                        framework/report framework platform/pascal platform)

# The constructor edits the configuration over the client toolkit's windows.
list(APPEND LAYERS constructor)
set(BELOW_constructor client/toolkit client/shell mes framework/ui framework/report framework
                      platform/pascal platform)
# The tool windows fill the tool and maintenance facades of the operator library and reuse
# the catalogue helpers of the orders windows; the tool list opens the tool reports.
list(APPEND LAYERS client/tools)
set(BELOW_client/tools client/orders client/reports client/operator client/shell/files
                       client/toolkit client/shell mes framework/ui framework/report framework
                       platform/pascal platform)
# The standard-layout client stands over every client library.
list(APPEND LAYERS client_std)
set(BELOW_client_std client/orders client/info client/reports client/shell/tabs client/operator
                     client/shell/ui client/shell/files client/toolkit client/shell mes framework/ui
                     framework/report framework platform/pascal platform)
# The report hosts open the machine's and the group's monthly time axis; the report factory
# of the dashboard tabs opens the report windows through the reports' registry.
list(APPEND BELOW_client/reports client/operator)
list(APPEND BELOW_client/shell/tabs client/reports)
# The boards stand on the report framework and on the dashboard tabs' event list and facades.
list(APPEND LAYERS client/boards)
set(BELOW_client/boards client/reports client/shell/tabs client/operator client/toolkit client/shell
                        mes framework/ui framework/report framework platform/pascal platform)
# The model editors and the model list draw the model diagram of the dashboard tabs.
list(APPEND BELOW_constructor client/shell/tabs)
# The input-function printout takes its header, footer and preview controller from the report
# tools.
list(APPEND BELOW_constructor client/reports)
# The supervisors page's menu shows a machine's configuration in the MES information window.
list(APPEND BELOW_constructor mes/ui)
# The product catalogue opens the product's report and order analysis.
list(APPEND BELOW_client/orders client/reports)
# The fast help draws its 72-hour trend with the dashboard tabs' trend drawing.
list(APPEND BELOW_client/shell/ui client/shell/tabs client/reports client/operator)

# The library folder of every header by its file name.
foreach(layer IN LISTS LAYERS)
    file(GLOB headers LIST_DIRECTORIES false "${SOURCE_DIR}/${layer}/*.h")
    foreach(h IN LISTS headers)
        get_filename_component(name "${h}" NAME)
        set("OWNER_${name}" "${layer}")
    endforeach()
endforeach()

# The library folder a path lies in directly; empty when none.
function(layer_of path out)
    get_filename_component(dir "${path}" DIRECTORY)
    set(found "")
    foreach(layer IN LISTS LAYERS)
        if(dir STREQUAL "${SOURCE_DIR}/${layer}")
            set(found "${layer}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(faults 0)
set(checked 0)
foreach(layer IN LISTS LAYERS)
    file(GLOB sources LIST_DIRECTORIES false "${SOURCE_DIR}/${layer}/*.h"
         "${SOURCE_DIR}/${layer}/*.cpp")
    set(allowed "${layer}" ${BELOW_${layer}})
    foreach(src IN LISTS sources)
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" inc
                                 "${line}")
            set(owner "")
            if(inc MATCHES "^platform/")
                if(EXISTS "${SOURCE_DIR}/${inc}")
                    layer_of("${SOURCE_DIR}/${inc}" owner)
                endif()
            elseif(inc MATCHES "/")
                get_filename_component(dir "${src}" DIRECTORY)
                get_filename_component(target "${dir}/${inc}" ABSOLUTE)
                if(EXISTS "${target}")
                    layer_of("${target}" owner)
                    if(NOT owner)
                        set(owner "(${inc})") # a folder that is no library of its own
                    endif()
                endif()
            else()
                get_filename_component(dir "${src}" DIRECTORY)
                if(EXISTS "${dir}/${inc}")
                    set(owner "${layer}")
                elseif(DEFINED "OWNER_${inc}")
                    set(owner "${OWNER_${inc}}")
                endif()
            endif()
            if(owner AND NOT owner IN_LIST allowed)
                file(RELATIVE_PATH rel "${SOURCE_DIR}" "${src}")
                message(SEND_ERROR "${rel} (${layer}) includes ${inc} of ${owner}")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

# Every library publishes its own folder only (the platform a folder holding only a link to
# its own): an include path into another folder would let it include what it does not link.
foreach(layer IN LISTS LAYERS)
    set(lists "${SOURCE_DIR}/${layer}/CMakeLists.txt")
    if(NOT EXISTS "${lists}")
        continue()
    endif()
    file(READ "${lists}" text)
    string(REGEX MATCHALL "target_include_directories\\([^)]*\\)" calls "${text}")
    foreach(call IN LISTS calls)
        string(REGEX REPLACE "target_include_directories\\([ \t\n]*[A-Za-z0-9_]+" "" dirs
                             "${call}")
        string(REGEX REPLACE "\\)$" "" dirs "${dirs}")
        string(REGEX REPLACE "(PUBLIC|PRIVATE|INTERFACE|SYSTEM|BEFORE|AFTER)" "" dirs "${dirs}")
        string(REGEX REPLACE "[ \t\n]+" ";" dirs "${dirs}")
        foreach(dir IN LISTS dirs)
            if(dir AND NOT dir STREQUAL "\${CMAKE_CURRENT_SOURCE_DIR}"
               AND NOT dir STREQUAL "\${VINTU_PLATFORM_INCLUDE}")
                message(SEND_ERROR "${layer}/CMakeLists.txt publishes ${dir}")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "check_layers: ${faults} fault(s)")
endif()
message(STATUS "check_layers: ${checked} files, no include of a library above, every library publishes its own folder")
