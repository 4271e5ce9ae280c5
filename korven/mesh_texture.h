// The mesh texture file "Mesh.tex": the legend of the rates, the camera
// aspect, and one "_C1" texture per object of the frame-zero scene.
#pragma once

#include "program_options.h"

#include <optional>
#include <string>
#include <vector>

namespace korven {

// The 19 lines that open Mesh.tex; for POV-Ray 3.7 the Aspect declaration
// ends with ";".
const std::vector<std::string> &
mesh_texture_head(consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

// An object name from a "*/" line: from column 11 to the first blank at or
// after it ("/* object Body */" -> "Body"). A TextFailure when no blank
// follows.
std::string marker_object_name(const std::string &line);

// A texture text from a "texture" line: between "{" and "}", stripped
// ("texture { Chrome }" -> "Chrome"). A TextFailure when the braces give a
// negative length (a "}" missing from the line).
std::string texture_text(const std::string &line);

// "#declare Body_C1 = texture { Chrome }"
std::string texture_declaration(const std::string &object_name, const std::string &texture);

// Scans the frame-zero scene into the work files "@Obj.lst" and "@Tex.lst"
// and writes Mesh.tex from them, pairing names and textures by order.
void write_mesh_texture(const std::string &frame_zero_name,
                        consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

} // namespace korven
