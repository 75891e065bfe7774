# Row values as the list sorts them: dates, numbers and amounts read from host data.
# The routines are compiled into the target so the fuzzer sees their coverage.
qc_add_fuzzer(list_sort_values
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_sort_values.cpp ${CMAKE_SOURCE_DIR}/controls/ListSort.cpp
            ${CMAKE_SOURCE_DIR}/controls/ListColumns.cpp
    LIBS qcreports)
target_include_directories(list_sort_values PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/controls)
