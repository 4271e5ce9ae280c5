// Frame zero, prepared by hand from PELVAR's and MERIVOX's files: the object
// Spider is the whole converted mesh, each part with its _C1 look from SPIDER.tex.
#include "SPIDER.tex"
/* object Spider */
#declare Spider = union { #include "SPIDER.inc" }
// The skin that Mesh.tex gives the object: texture { SpiderSkin }
plane { y, -43 pigment { checker color rgb <0.9, 0.9, 0.85> color rgb <0.35, 0.4, 0.45> scale 40 } }
sky_sphere { pigment { gradient y color_map { [0 color rgb <0.8, 0.85, 1>] [1 color rgb <0.3, 0.45, 0.8>] } } }
