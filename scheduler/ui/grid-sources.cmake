# Main window.
target_sources(zv_ui PRIVATE UiPlaceholder.cpp)
