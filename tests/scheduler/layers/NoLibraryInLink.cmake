# cmake -DEXECUTABLE=<file> -DLIBRARY=<name part> -P NoLibraryInLink.cmake
# Fails when the executable needs, directly or through another library, a shared library whose name holds
# LIBRARY.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${EXECUTABLE} RESOLVED_DEPENDENCIES_VAR resolved
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(needed ${resolved} ${unresolved})
if(NOT needed)
    message(FATAL_ERROR "no libraries found for ${EXECUTABLE}")
endif()
foreach(library ${needed})
    if(library MATCHES "${LIBRARY}")
        message(FATAL_ERROR "${EXECUTABLE} needs ${library}")
    endif()
endforeach()
list(LENGTH needed count)
message(STATUS "${EXECUTABLE} needs no ${LIBRARY} (${count} libraries in all)")
