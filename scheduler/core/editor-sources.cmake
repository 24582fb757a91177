# Engine command line composition.
target_sources(zv_core PRIVATE
    CommandLine.h
    CommandLine.cpp
)
