// Diagnostic log: written by the foundation work.
