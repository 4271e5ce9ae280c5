// How the coordinates of an imported mesh become POV-Ray's: x to the right,
// y up and z into the picture, a left-handed frame. Mesh files are
// right-handed, so taking their numbers unchanged would mirror every model.
#pragma once

#include <array>
#include <string>

// What a file says about its own axes, as the import library reports it.
// Each direction is a file axis (0 x, 1 y, 2 z) with a sign; "front" points
// from the model towards its viewer (right x up, in a right-handed file).
struct DeclaredAxes {
    bool known = false; // false: the file does not say, the -x option decides
    int right = 0, up = 1, front = 2;
    int right_sign = 1, up_sign = 1, front_sign = 1;
    std::string source; // the format that says so ("glTF"), for the notes
};

// POV-Ray's x, y and z, each taken from one file axis, negated or not.
struct PovFrame {
    std::array<int, 3> from{0, 1, 2};
    std::array<bool, 3> negate{false, false, true};
    bool declared = false; // the file's own axes decided, not -x
    std::string source;    // then: the format that gave them (DeclaredAxes::source)

    // A negated zero comes out as 0, not -0: "-0.0000" where the file holds
    // 0 would only puzzle a reader. Axes taken as they are pass -0 through.
    void apply(float &x, float &y, float &z) const;
};

// The frame for an imported file:
//   - axes the file declares win: right, up and front become POV-Ray's x, y
//     and -z (front towards a viewer, who looks along +z), whatever -x says;
//   - otherwise, without -x, the file is taken as right-handed with Y up:
//     z is negated;
//   - otherwise, with -x, as right-handed with Z up: y and z are swapped.
// Each of the three is a proper rotation of a right-handed model, so nothing
// comes out mirrored. Declared axes that are not three distinct axes with
// signs of +-1 count as not declared.
PovFrame pov_frame(const DeclaredAxes &axes, bool exchange_yz);

struct aiScene;
// What the imported scene says: FBX files carry their axes (UpAxis,
// FrontAxis, CoordAxis and their signs, which assimp passes on as scene
// metadata); glTF is Y up by definition; assimp turns Collada files that
// say Z_UP or X_UP into Y up itself, so a Collada scene is Y up as read.
DeclaredAxes declared_axes(const aiScene &scene);
