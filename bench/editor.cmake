# Benchmarks of the editor area: opening a large page, inserting a snippet into it, starting up.
add_bench(editor bench_editor.cpp LIBS scriptel_ui)
