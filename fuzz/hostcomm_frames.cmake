# The host frame decoder and record queue of libqccomm.so, fed raw host bytes.
qc_add_fuzzer(hostcomm_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostcomm_frames.cpp LIBS qccomm_core)
# Coverage feedback needs the decoder itself instrumented, not just the driver.
target_compile_options(qcprotocol PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_compile_options(qccomm_core PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
