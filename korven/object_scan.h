// The object scan of the first frame's modeller scene: one entry of the
// object list "@Temp.lst" per object marker.
#pragma once

#include "consoletext.h"

#include <optional>
#include <string>

namespace korven {

// The object-list entry of one scene line: the name of a plain marker
// ("/* object Body */" -> "Body"), clone!parent for a clone marker
// ("/*C object Wheel2 CLONEOF Wheel1 */" -> "Wheel2!Wheel1"), nothing for
// any other line. The names are cut at fixed columns that assume the marker
// starts the line; a negative length there is a TextFailure.
std::optional<std::string> object_entry(const std::string &line);

// Scans every line of `scene`, writing one entry per marker to `list`,
// then the two empty lines that end the list. Returns the object count.
int scan_objects(consoletext::LineReader &scene, consoletext::LineWriter &list);

} // namespace korven
