# Tests of the wizards, Find, viewers and help.
