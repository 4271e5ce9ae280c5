// Camera and light: the centre and the sizes of the scene in single
// precision, the offsets from the single-precision factors 0.3, 0.4 and 1.3
// formed in double, and the light four times as far along the same line.
#include "camera.h"

#include "optimizer.h"
#include "scene_text.h"

namespace {

std::string point_text(const double p[3], bool pov37) {
    const char *const between = pov37 ? ", " : " ";
    return fixed_text(p[0], 4) + between + fixed_text(p[1], 4) + between + fixed_text(p[2], 4);
}

} // namespace

std::string camera_text(const SceneExtents &e, bool pov37) {
    float centre[3];
    for (int i = 0; i < 3; ++i)
        centre[i] = (e.min[i] + e.max[i]) / 2.0f;
    const float dx = e.max[0] - e.min[0];
    const float dy = e.max[1] - e.min[1];
    const float dz = e.max[2] - e.min[2];
    float s = -32767.0f;
    for (float d : {dx, dy, dz})
        if (d > s) s = d;
    // Set back along -z when the scene is wider in x than deep in z, else along +x.
    const float factors_x_wide[3] = {0.3f, 0.4f, -1.3f};
    const float factors_z_deep[3] = {1.3f, 0.4f, 0.3f};
    const float *k = dx > dz ? factors_x_wide : factors_z_deep;

    double location[3], look_at[3], light[3];
    for (int i = 0; i < 3; ++i) {
        look_at[i] = centre[i];
        location[i] = centre[i] + static_cast<double>(k[i]) * s;
        light[i] = centre[i] + static_cast<double>(k[i]) * 4.0 * s;
    }
    return "camera {\n    location <" + point_text(location, pov37) + ">\n    look_at <" +
           point_text(look_at, pov37) + ">\n}\n\nobject {\n    light_source { <" +
           point_text(light, pov37) +
           (pov37 ? "> color rgb <1, 1, 1> }\n}\n\n" : "> color red 1 green 1 blue 1 }\n}\n\n");
}

void write_camera(const std::string &main_name, bool pov37) {
    OutputFile file(main_name);
    SceneExtents e;
    opt_get_extents(e.min[0], e.min[1], e.min[2], e.max[0], e.max[1], e.max[2]);
    file.write(camera_text(e, pov37));
    file.close();
}
