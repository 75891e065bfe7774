# The program directory's component registry, ${QC_PROGRAM_DIR}/components.ini:
# the ProgIDs this build provides, so programs run from the build directory
# find them without --register.
#
#   qc_register_component(PROGID <id> IN_PROCESS LIBRARY <file name in the program directory>)
#   qc_register_component(PROGID <id> OUT_OF_PROCESS SERVICE <bus name> CLASS <class>
#                         PROGRAM <absolute path> [ARGUMENTS <arg>...])
#
# Any folder may register; the file is written once, when the whole tree is
# configured, and only rewritten when its text changes. A ProgID registered
# twice keeps the last entry.

function(qc_register_component)
    cmake_parse_arguments(C "IN_PROCESS;OUT_OF_PROCESS" "PROGID;LIBRARY;SERVICE;CLASS;PROGRAM" "ARGUMENTS" ${ARGN})
    if(NOT C_PROGID)
        message(FATAL_ERROR "qc_register_component: PROGID is required")
    endif()
    if(C_IN_PROCESS AND C_LIBRARY)
        set(section "[${C_PROGID}]\nType=InProcess\nLibrary=${C_LIBRARY}\n")
    elseif(C_OUT_OF_PROCESS AND C_SERVICE AND C_CLASS AND C_PROGRAM)
        set(section "[${C_PROGID}]\nType=OutOfProcess\nService=${C_SERVICE}\nClass=${C_CLASS}\nProgram=${C_PROGRAM}\n")
        if(C_ARGUMENTS)
            set(quoted "")
            foreach(arg IN LISTS C_ARGUMENTS)
                if(arg MATCHES "^[A-Za-z0-9_./:=@%+,-]+$")
                    list(APPEND quoted "${arg}")
                else()
                    string(REGEX REPLACE "([\"\\\\$`])" "\\\\\\1" arg "${arg}")
                    list(APPEND quoted "\"${arg}\"")
                endif()
            endforeach()
            list(JOIN quoted " " joined)
            string(APPEND section "Arguments=${joined}\n")
        endif()
    else()
        message(FATAL_ERROR "qc_register_component(${C_PROGID}): IN_PROCESS needs LIBRARY; "
                            "OUT_OF_PROCESS needs SERVICE, CLASS and PROGRAM")
    endif()
    string(TOUPPER "${C_PROGID}" key)
    get_property(ids GLOBAL PROPERTY QC_COMPONENT_IDS)
    if(NOT key IN_LIST ids)
        set_property(GLOBAL APPEND PROPERTY QC_COMPONENT_IDS "${key}")
    endif()
    set_property(GLOBAL PROPERTY "QC_COMPONENT_${key}" "${section}")
    # Written after the last folder has registered its components.
    get_property(deferred GLOBAL PROPERTY QC_COMPONENT_REGISTRY_DEFERRED)
    if(NOT deferred)
        set_property(GLOBAL PROPERTY QC_COMPONENT_REGISTRY_DEFERRED TRUE)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qc_component_registry)
    endif()
endfunction()

function(qc_component_registry)
    get_property(ids GLOBAL PROPERTY QC_COMPONENT_IDS)
    set(text "; Written by the build: the components this build provides.\n")
    foreach(key IN LISTS ids)
        get_property(section GLOBAL PROPERTY "QC_COMPONENT_${key}")
        string(APPEND text "\n${section}")
    endforeach()
    set(file ${QC_PROGRAM_DIR}/components.ini)
    set(old "")
    if(EXISTS ${file})
        file(READ ${file} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${file} "${text}")
    endif()
endfunction()
