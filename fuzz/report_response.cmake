# Report responses from the host: the parser and the operations on what it gives.
# The routines are compiled into the target so the fuzzer sees their coverage.
qc_add_fuzzer(report_response
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_response.cpp ${CMAKE_SOURCE_DIR}/reports/ReportResponse.cpp
            ${CMAKE_SOURCE_DIR}/reports/ReportRequests.cpp ${CMAKE_SOURCE_DIR}/reports/ReportCollection.cpp
    LIBS qccommon)
target_include_directories(report_response PRIVATE ${CMAKE_SOURCE_DIR})
