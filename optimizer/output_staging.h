// Outputs that are replaced only when the run succeeds. While a
// StagedOutputs lives, every output file created through create_output is
// written under a temporary name in its own folder (a hidden name beside
// it), and commit() renames the temporary files over the final names after
// the last write. A run that ends before commit() (an error, or SIGINT or
// SIGTERM) removes its temporary files, so every file that was there before
// stays as it was and nothing is left behind.
//
// A final name that exists and is not a regular file (a device such as
// /dev/null or /dev/full, a pipe) is written directly: renaming over it
// would replace the device itself.
#pragma once

#include <string>

// Creates or empties the output file `name` for writing (staged while a
// StagedOutputs lives). False when it cannot be created: a folder that
// cannot be written, an existing file that cannot be written, a folder of
// that name.
bool create_output(const std::string &name);

// The file that text for the output `name` goes to: its temporary file when
// it is staged, else the name itself.
std::string output_path(const std::string &name);

class StagedOutputs {
  public:
    // Outputs created from now on are staged; SIGINT and SIGTERM remove the
    // temporary files before they end the program as they would have.
    StagedOutputs();
    // Removes every temporary file that commit() did not rename.
    ~StagedOutputs();
    StagedOutputs(const StagedOutputs &) = delete;
    StagedOutputs &operator=(const StagedOutputs &) = delete;

    // Renames every temporary file over its final name (signals held off
    // meanwhile, so an interrupt never leaves a half-replaced pair). A
    // rename that fails ends the program: fatal_error "Error writing output
    // file.".
    void commit();
};
