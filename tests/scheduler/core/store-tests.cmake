# Tests of the event store, tick, launch and descriptions.
add_qt_test(NAME core_store_tests
    SOURCES
        CoreTestSupport.h
        DateTimeTest.cpp
        ScheduleTest.cpp
        ScheduleSchemaTest.cpp
        TickTest.cpp
        NameEventTest.cpp
        LaunchTest.cpp
        NextStartTest.cpp
        RunHistoryTest.cpp
        CatchUpTest.cpp
        EngineTest.cpp
        SingleInstanceTest.cpp
    LIBS zv_core zv_test_support
    LABELS scheduler core
    TIMEOUT 60)
