# Event editor, schedule time dialog, folder picker.
