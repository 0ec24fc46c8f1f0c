// Defines a single global integer, starting at zero, and includes nothing.
int orphan = 0;
