# Benchmarks of the profile area.
