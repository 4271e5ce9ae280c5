// A camera and a light source placed from the scene extents.
#pragma once

#include <string>

// The scene extents as opt_get_extents delivers them: x, y, z.
struct SceneExtents {
    float min[3];
    float max[3];
};

// The camera and light text for the extents; with pov37 in POV-Ray 3.7
// syntax (commas between the components, the light's colour as rgb).
std::string camera_text(const SceneExtents &extents, bool pov37 = false);

// Appends the camera and light for the optimizer's scene extents to the file.
void write_camera(const std::string &main_name, bool pov37 = false);
