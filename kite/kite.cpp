// Anchor of the engine library: the version text lives with the text utilities.
