# Benchmarks of the profile area: the profile layer against QSettings and a plain write of the same file.
add_bench(profile bench_profile.cpp LIBS zv_util)
