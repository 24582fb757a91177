# Tests of the event editor, time dialog and folder picker.
