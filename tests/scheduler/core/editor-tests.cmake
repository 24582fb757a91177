# Tests of the command line composition.
