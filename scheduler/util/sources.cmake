# Sources of the profile layer and utilities.
