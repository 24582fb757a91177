# Benchmarks of the store area: the loader into a real list widget against one QSettings parse of the same
# file, and a tick over the full table with nothing due.
add_bench(store bench_store.cpp LIBS zv_ui zv_core Qt6::Widgets)
# The tests' fake clock runs the ticks.
target_include_directories(bench_store PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
