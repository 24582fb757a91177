# Engine command line composition.
