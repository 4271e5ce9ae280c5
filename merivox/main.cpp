// MERIVOX: converts a RAW triangle file into an optimized POV-Ray scene.
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "optimizer.h"

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return run_merivox(args);
    } catch (const OptExit &exit) {
        std::fflush(stdout);
        return exit.code;
    }
}
