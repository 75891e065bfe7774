# The table file reader and the store's load/save path over arbitrary bytes.
# The store library is instrumented too, so coverage guides the fuzzer into it.
target_compile_options(qcws_stores PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
qc_add_fuzzer(table_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/table_reader.cpp LIBS qcws_stores)
