// The mesh optimizer's interface. A caller sets the options, names the two
// output files, hands over triangles one at a time (each preceded by the
// colour or named texture it carries), ends every object with
// opt_end_object, and closes the scene with opt_close_scene.
//
// Errors never return: every call that fails prints its message through
// fatal_error and ends the program with exit status 1.
#pragma once

#include <string>

// Ends the program: fatal_error prints "\n", the message and "\n" on
// standard output, flushes it, and throws OptExit{code}. The program's main
// catches OptExit and returns `code`, so every file still open is flushed
// and closed on the way out. Callers pass 1.
struct OptExit {
    int code;
};
[[noreturn]] void fatal_error(const std::string &message, int code);

// ------------------------------------------------------------------ state
// The optimizer keeps one module state for the life of the program: the
// settings, the object being received and the scene gathered so far.

// Returns all of it to the state of a freshly started program: every setting
// at its default, no object open (what the open one held is released), no
// object written, the extents as before the first object, the output names
// "vexlit.pov" and "vexlit.inc". Files already written stay as they are.
// For callers that run several scenes in one process (tests, fuzz targets).
void opt_reset();

// ------------------------------------------------------------------ settings
// Each setting keeps its value until set again and is read when it acts.

// Output format: 0 the POV-Ray format (default), 1 the patch format (include
// extension "vo", never a bounding tree). Set it before opt_set_outputs.
// Anything else: "ERROR: Invalid parameter passed to opt_set_format."
void opt_set_format(int format);

// Scene syntax of the POV-Ray format (format 0; the patch format ignores it):
//   0 (the default) the POV-Ray 2 form: composite, vectors without commas,
//     colour and finish keywords directly in each texture;
//   1 the same scene (same bounding tree, same order, same numbers) in
//     POV-Ray 3.7 syntax: a "#version 3.7;" and an assumed_gamma line at the
//     top of the main file, union for composite, commas between vector
//     components, textures with pigment and finish blocks, a leaf of one
//     triangle as an object without a union, and an object wrapper instead
//     of a union when the scene holds a single object;
//   2 POV-Ray 3.7 syntax with every object as one mesh2 (its shared
//     vertices, its normals, one texture per face and the object's box).
//     No bounding tree is built: POV-Ray bounds the inside of a mesh itself.
//     The vertices and the smooth-or-flat rule are those of 1, so both
//     render the same picture; a flat triangle of an object that has smooth
//     ones takes its face normal at all three corners, and an object without
//     any smooth triangle gets no normals at all.
// Set it before opt_set_outputs, which writes the version lines.
// Anything else: "ERROR: Invalid parameter passed to opt_set_syntax."
void opt_set_syntax(int syntax);

// 1 silences every progress and statistics line of the optimizer; 0 (the
// default) prints them. Else "ERROR: Invalid parameter passed to opt_set_quiet."
void opt_set_quiet(int quiet);

// Bound mode: 0 or 1 (default 0) build and write nested bounding boxes, 2
// writes none and keeps the triangles in input order.
// Else "ERROR: Invalid parameter passed to opt_set_bound."
void opt_set_bound(int bound);

// Smoothing angle in degrees, 0 to 180 inclusive (default 0: every triangle
// flat). Faces that meet at less than the angle share averaged normals.
// Outside the range, or NaN: "ERROR: Invalid parameter passed to opt_set_smooth."
void opt_set_smooth(float angle);

// Threads the optimizer may use for one object's work (sorting, normals),
// 1 to 4096; the default is every core the process may run on (its CPU
// affinity), and 1 does all the work on the calling thread. The output is
// the same, byte for byte, for every count. Else "ERROR: Invalid parameter
// passed to opt_set_threads."
void opt_set_threads(long threads);

// Number of vertices the vertex table of each object is first allocated
// for; 0 (the default) means 1000. No check; capacity never changes output.
void opt_reserve_vertices(unsigned capacity);

// Decimal places of written coordinates and of the degenerate-triangle test,
// 0 to 9 (default 4). Else "ERROR: Invalid parameter passed to opt_set_dec."
void opt_set_dec(int dec);

// Named objects, for scenes that place the objects themselves (the POV-Ray
// format; the patch format ignores it):
//   0 (the default) the include file holds the bare geometry, which the main
//     file's wrapper includes, and the texture declarations go to the main
//     file;
//   1 the include file stands alone: each object's texture declarations and
//     then "#declare NAME =" and the object, NAME its cleaned name (with "_"
//     after a POV-Ray 3.7 keyword; an object whose name was declared before
//     is renamed NAME_2, NAME_3, ..., textures included, with a note on
//     standard error). In POV-Ray 3.7 syntax each texture declaration is
//     guarded by #ifndef, so that a look the including scene declared first
//     (PELVAR's textures file, KORVEN's Mesh.tex) stays. The main file
//     includes the include file at its top and places every declared object
//     in its wrapper.
// Anything else: "ERROR: Invalid parameter passed to opt_set_named."
void opt_set_named(int named);

// Names and creates (empties) the main file and the include file. An empty
// include name is derived from the main name: everything from its first "."
// (in the last path component) replaced by ".inc" (format 0) or ".vo"
// (format 1). Equal names: "Main file and include file cannot have the same
// name". A file that cannot be created: "Cannot open output file NAME".
// Under syntax 1 and 2 (format 0) the main file then starts with the lines
// "#version 3.7;", "global_settings { assumed_gamma 1.0 }" and an empty line.
// The format and syntax in force here decide the form of every object and of
// the final wrapper for the rest of the run (the POV-Ray 2 form if this is
// never called).
// Defaults when never called: "vexlit.pov" and "vexlit.inc".
void opt_set_outputs(const std::string &main_name, const std::string &include_name);

// ------------------------------------------------------------------ objects

// Makes this colour the current selection of the object being received.
void opt_use_colour(float red, float green, float blue);

// Makes this named texture the current selection; the name is cleaned by
// the identifier rule first.
void opt_use_texture(const std::string &name);

// The calls below carry what imported meshes have beyond a RAW file. Only
// the POV-Ray 3.7 forms (opt_set_syntax 1 and 2) write it; the caller makes
// them only there. An object that never uses them keeps no table for them.

// A colour with transmit (0 opaque .. 1 clear) as the current selection;
// written "color rgbt". Transmit 0 is opt_use_colour.
void opt_use_colour_transmit(float red, float green, float blue, float transmit);

// An image map as the current selection: the picture `file` (written as
// given) of POV-Ray's image type `type` (png, jpeg, tga, ...), mapped by the
// corners' UVs, with `tint` multiplied into its colours (white for none)
// and the transmit of every pixel.
void opt_use_image_map(const std::string &type, const std::string &file, float tint_red,
                       float tint_green, float tint_blue, float transmit);

// Colours at the three corners (red, green, blue of each) of the next
// stored triangle; selects the first corner's colour as the triangle's own.
// The mesh2 form blends the three across the face; the other forms write the
// triangle's own colour.
void opt_use_corner_colours(const float rgb[9]);

// UVs of the first channel at the three corners (u, v of each) of the next
// opt_put_triangle only. Vertices stay welded by position alone, so a seam
// (one vertex, two UVs) keeps both.
void opt_use_corner_uvs(const float uv[6]);

// Stores one triangle (x, y, z of each corner, in order) with the current
// selection (white when nothing was selected). Returns 0 when stored, -1
// when dropped as degenerate at the current decimal places.
int opt_put_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                     float z3);

// Finishes the object received so far under `name` (cleaned by the
// identifier rule): smoothing, bounding tree, and its text appended to both
// files. Does nothing when no triangle was stored since the last object.
void opt_end_object(const std::string &name);

// Appends the final wrapper (include line, scene box, extents comment) to
// the main file. Call once, after the last object.
void opt_close_scene();

// The scene extents over every written object: 1e37 as every minimum and
// -1e37 as every maximum before the first one.
void opt_get_extents(float &min_x, float &min_y, float &min_z, float &max_x, float &max_y,
                     float &max_z);
