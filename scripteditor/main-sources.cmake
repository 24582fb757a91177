# Main window, documents, settings, snippets, preferences, introduction screen.
target_sources(scriptel_core PRIVATE CorePlaceholder.cpp)
