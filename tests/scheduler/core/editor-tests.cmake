# Tests of the command line composition.
add_qt_test(NAME zv_commandline_tests
    SOURCES CommandLineTest.cpp
    LIBS zv_core
    LABELS scheduler editor)
