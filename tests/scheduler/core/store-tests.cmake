# Tests of the event store, tick, launch and descriptions.
