// Frame zero: MERIVOX's -n output declares the spider in SPIDER.inc, under
// the name of the one object that -1 makes of SPIDER.RAW: SPIDER.
/* object SPIDER */
// The look that KORVEN's Mesh.tex gives it (SPIDER_C1): texture { SpiderSkin }
#include "SPIDER.inc"
plane { y, -43 pigment { checker color rgb <0.9, 0.9, 0.85> color rgb <0.35, 0.4, 0.45> scale 40 } }
sky_sphere { pigment { gradient y color_map { [0 color rgb <0.8, 0.85, 1>] [1 color rgb <0.3, 0.45, 0.8>] } } }
