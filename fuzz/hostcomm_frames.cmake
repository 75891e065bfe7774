# The host frame decoder and record queue of libqccomm.so, fed raw host bytes.
# The decoder's sources are compiled into the target itself, so they get the
# fuzzer's coverage instrumentation without touching the library targets.
set(_hostcomm ${CMAKE_SOURCE_DIR}/hostcomm)
qc_add_fuzzer(hostcomm_frames
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostcomm_frames.cpp
            ${_hostcomm}/protocol/Message.cpp
            ${_hostcomm}/protocol/FrameCodec.cpp
            ${_hostcomm}/protocol/Utf8.cpp
            ${_hostcomm}/protocol/OutputRecord.cpp
            ${_hostcomm}/library/SecretMask.cpp
            ${_hostcomm}/library/TraceLog.cpp
            ${_hostcomm}/library/CommLog.cpp
            ${_hostcomm}/library/WorkDirWriter.cpp
            ${_hostcomm}/library/TaskChannel.cpp
            ${_hostcomm}/library/ExternalTask.cpp
            ${_hostcomm}/library/CommLibrary.cpp
    LIBS Qt6::Core)
target_include_directories(hostcomm_frames PRIVATE ${_hostcomm} ${_hostcomm}/protocol ${_hostcomm}/library ${_hostcomm}/include)
