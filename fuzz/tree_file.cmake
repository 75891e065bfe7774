# Tree and hierarchy files: reading never crashes, and what a save writes of
# the nodes read reads back to the same nodes.
qc_add_fuzzer(tree_file
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_file.cpp ${CMAKE_SOURCE_DIR}/controls/TreeFile.cpp
            ${CMAKE_SOURCE_DIR}/controls/TreeRules.cpp ${CMAKE_SOURCE_DIR}/controls/ControlsLog.cpp
    LIBS qccommon)
target_include_directories(tree_file PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/controls)
