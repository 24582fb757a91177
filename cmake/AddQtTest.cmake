include(GoogleTest)
find_package(GTest REQUIRED)

# add_qt_test(NAME <name> SOURCES <files...> LIBS <targets...> [NO_WIDGETS] [LABELS <labels...>] [TIMEOUT <s>])
# One gtest executable whose cases run as separate CTest tests, offscreen, with a fixed time zone and locale
# (set by the shared test main). Name it <area>_<what>_test and label it with its area (util, core,
# errortrap, ui, install, scriptel), so that `ctest -L <area>` runs one layer's tests.
# NO_WIDGETS: the test runs under a QCoreApplication and links no widgets, so that a layer that must not
# need a display cannot reach one through its tests either.
function(add_qt_test)
    cmake_parse_arguments(T "NO_WIDGETS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 60)
    endif()
    if(T_NO_WIDGETS)
        set(main qt_core_gtest_main)
    else()
        set(main qt_gtest_main)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${main} GTest::gtest)
    # The test main fixes the time zone and locale itself. List-valued properties are split apart on their
    # way through the discovery script, so the labels travel as one joined label ("scheduler-ui"), which
    # `ctest -L ui` and `ctest -L scheduler` both match.
    string(JOIN "-" labels ${T_LABELS})
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            TIMEOUT ${T_TIMEOUT}
            LABELS "${labels}")
endfunction()
