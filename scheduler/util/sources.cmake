# Sources of the profile layer and utilities.
target_sources(zv_util PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WindowsFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Profile.cpp
)
