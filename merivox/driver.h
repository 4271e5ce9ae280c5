// MERIVOX's run: banner, command line, start-up checks, the feeding of every
// record to the optimizer, the named textures, the final wrapper, the camera.
#pragma once

#include <string>
#include <vector>

// The whole program on its arguments (without the program name); returns
// the exit status. Errors end the run by throwing OptExit{1}.
int run_merivox(const std::vector<std::string> &args);
