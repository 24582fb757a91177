# Benchmarks of the editor area.
