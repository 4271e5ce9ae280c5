// The mesh store of the object being received: vertices found again through
// a hash, the palette, the texture-name table, the triangle records and the
// root group's three lists.
#pragma once

#include "mesh.h"

// Opens the store: empty tables, empty hash, a new root group, box_counter 1,
// box_weight 1.6, selection caches cleared.
void store_init();
// Sizes the vertex hash and table of the objects to come for an input of
// `bytes` bytes (0: unknown), so that they do not grow while it is read.
void store_expect_input_bytes(uint64_t bytes);
// Sizes the vertex table of the next object for an input expected to hold
// `triangles` triangles (0: unknown, the input's length decides), as its
// reader estimates them from its first records.
void store_expect_triangles(uint64_t triangles);
// Releases the vertex hash (the vertex table stays); vertices no longer merge.
void release_vertex_hash();
// Releases every table and pool of the object and closes the store.
void release_store();

// Index of the vertex (x, y, z), added when absent; equal means all three
// components compare equal (so -0 meets 0).
uint32_t vertex_lookup(float x, float y, float z);
// Index of the colour, searched from the newest entry back, added when absent.
uint32_t palette_lookup(float red, float green, float blue);
// The same for a colour with transmit; the palette then keeps a transmit
// per colour (colour_transmit), 0 for the colours given without one.
uint32_t palette_lookup_transmit(float red, float green, float blue, float transmit);
// Index of the image map, searched from the newest entry back, added when absent.
uint32_t image_map_lookup(const ImageMap &map);
// Index of the name, searched from the newest entry back, added when absent.
uint32_t texture_lookup(const std::string &name);
// True when the triangle, rounded to the decimal places N, has a cross
// product shorter than 10^-2N (1e-8 at the default of 4).
bool is_degenerate(const float c[9]);
// The same at `decimal_places` (0 to 9): a pure function, for the threads
// that test triangles ahead of the store.
bool is_degenerate_at(const float c[9], int decimal_places);
// The decimal places of the degenerate test.
int degenerate_test_places();
// opt_put_triangle for a triangle whose degenerate test at the current
// decimal places was made ahead: `degenerate` is its result, 1 or 0, or -1
// when it was not made.
int store_put_triangle(const float c[9], int degenerate);
