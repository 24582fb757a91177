# Tests of the main window, documents, settings and snippets.
