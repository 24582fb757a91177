# Event editor, schedule time dialog, folder picker.
target_sources(zv_ui PRIVATE
    EditorLayout.h
    frmScheduleEvent.h
    frmScheduleEvent.cpp
    frmScheduleTime.h
    frmScheduleTime.cpp
    PickPathForm.h
    PickPathForm.cpp
)
