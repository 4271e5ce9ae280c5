// Which mesh formats MERIVOX reads besides RAW, as the import library
// reports them, for the help text.
#pragma once

#include <string>
#include <vector>

// The file extensions (lower case, without the dot, sorted) that go to the
// import library; empty when MERIVOX is built without it. "raw" is never
// one of them: the RAW reader takes those files.
std::vector<std::string> mesh_extensions();
