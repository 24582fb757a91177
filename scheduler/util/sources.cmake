# Sources of the profile layer and utilities.
target_sources(zv_util PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WindowsFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Profile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileParse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileFileUnix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileMemoryUnix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyDir.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CenterForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintModule.cpp
)
