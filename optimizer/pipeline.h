// What happens when an object ends: smoothing lists, sorted lists, bounding
// tree, the writer, then everything of the object released.
#pragma once

// Last step of opt_end_object: widens the scene extents by the root's box
// and releases the object's store and tree.
void close_object();
