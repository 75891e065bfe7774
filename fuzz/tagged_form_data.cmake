# The tagged form data reader and writer over arbitrary text. The form data
# sources are compiled into the target so the fuzzer sees their coverage.
qc_add_fuzzer(tagged_form_data
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tagged_form_data.cpp
            ${CMAKE_SOURCE_DIR}/update/formdata/FormData.cpp
            ${CMAKE_SOURCE_DIR}/update/formdata/TaggedText.cpp
            ${CMAKE_SOURCE_DIR}/update/UpdateLog.cpp
    LIBS qccommon)
target_include_directories(tagged_form_data PRIVATE ${CMAKE_SOURCE_DIR}/update)
