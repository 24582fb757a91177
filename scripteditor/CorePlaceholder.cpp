// Removed once the editor core has sources of its own.
