# Wizards, Find, outside viewers and help.
