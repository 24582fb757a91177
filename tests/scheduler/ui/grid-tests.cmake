# Tests of the main window and the end-to-end run.
