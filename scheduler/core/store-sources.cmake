# Event store, date-time values, tick, launch, descriptions, engine facts.
target_sources(zv_core PRIVATE
    DateTime.cpp
    DateTimeParse.cpp
    Convert.cpp
    Schedule.cpp
    ScheduleSchema.cpp
    SchedulePath.cpp
    Tick.cpp
    Launch.cpp
    NextStart.cpp
    RunHistory.cpp
    RunRecorder.cpp
    Notifier.cpp
    CatchUp.cpp
    NameEvent.cpp
    Engine.cpp
    ShellOpenUnix.cpp
    SingleInstance.cpp
    SingleInstanceUnix.cpp
)
