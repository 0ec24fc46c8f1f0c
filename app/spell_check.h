#pragma once

// F7: the spell check of the caller's own words (SpellWalk) with the host's
// dictionary, named by [GENERAL] DICTIONARY. At each word the dictionary
// lacks, the word is in view with the cursor on it and the bottom row shows
// the suggestions that fit (up to nine), each after its digit: a digit
// replaces the word (not on a locked text, which says so), Space or Enter
// skips it, a letter ignores it for the rest of the check, Esc ends the
// check there. At the end of the text the cursor goes back to where it was
// and the status line says the check is done; without a dictionary it says
// so and nothing else happens.
void runSpellCheck();
