# Benchmarks of the find area: the editor's Find Next against the text document's own find.
add_bench(find bench_find.cpp LIBS scriptel_ui)
