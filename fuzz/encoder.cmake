# Encoded files: any bytes decode without a crash, and encoding round-trips.
qc_add_fuzzer(encoder
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoder.cpp ${CMAKE_SOURCE_DIR}/native/encoder/CorvaCodec.cpp
    LIBS ZEK32)
