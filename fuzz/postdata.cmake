# Form post bodies: the browser's byte copy and the decoding into a submit string.
qc_add_fuzzer(postdata
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/postdata.cpp ${CMAKE_SOURCE_DIR}/common/postdata/PostDataDecoder.cpp
            ${CMAKE_SOURCE_DIR}/native/dyncall/PostDataCopy.cpp
    LIBS qccommon)
