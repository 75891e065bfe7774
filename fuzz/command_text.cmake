# Command texts from pages, menus and the host: the host command and submit
# texts built from them, bracketed field values and "QUOR:" references.
qc_add_fuzzer(command_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_text.cpp
            ${CMAKE_SOURCE_DIR}/workstation/commands/HostCommandText.cpp
    LIBS qccommon qcws_core)
target_include_directories(command_text PRIVATE ${CMAKE_SOURCE_DIR}/workstation ${CMAKE_SOURCE_DIR}/workstation/commands)
