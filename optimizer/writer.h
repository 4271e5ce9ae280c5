// The optimized scene writer: one object's texture declarations into the
// main file and its geometry into the include file, in either format.
#pragma once

#include "mesh.h"

// Writes the current object to both files and prints its console lines.
void write_object_files();
