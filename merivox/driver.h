// MERIVOX's run: banner, command line, start-up checks, the feeding of every
// record to the optimizer, the named textures, the final wrapper, the camera.
#pragma once

#include <string>
#include <vector>

// The whole program on its arguments (without the program name); returns
// the exit status. Errors end the run by throwing OptExit{1}.
int run_merivox(const std::vector<std::string> &args);

// The name to open for an input name: the name itself when such a file
// exists, else the first entry (in byte order) of its directory whose name
// equals it ignoring ASCII letter case, else the name unchanged.
std::string resolve_input_name(const std::string &name);

// True when the two names name one file: equal text, or the same device
// and inode when both exist.
bool names_same_file(const std::string &a, const std::string &b);
