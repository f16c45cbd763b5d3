#pragma once
// Runs a bash completion file as bash runs it at a Tab: sourced, then the function that it
// registered for gaussjordan called with COMP_WORDS and COMP_CWORD set.

#include <string>
#include <vector>

namespace gj::test {

// What the completion of `script` offers for the command line `words` (the program's name first),
// whose last word is the one being completed, in the working directory `directory`: COMPREPLY,
// sorted. A failure of the script, or anything it writes on standard error, fails the test.
std::vector<std::string> CompletionsFor(const std::string& script,
                                        const std::vector<std::string>& words,
                                        const std::string& directory);

}  // namespace gj::test
