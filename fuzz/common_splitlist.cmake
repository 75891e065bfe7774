# Self-delimited lists, header columns and key-value lists from host data.
# The routines are compiled into the target so the fuzzer sees their coverage.
qc_add_fuzzer(common_splitlist
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/common_splitlist.cpp ${CMAKE_SOURCE_DIR}/common/lists/ListRoutines.cpp
    LIBS qccommon)
