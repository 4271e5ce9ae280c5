#include "colors.inc"
#include "shapes.inc"


#declare Default_Texture =
texture {
	color red .9
	ambient .1
	phong 1
}

//#include "BROKEN.tex"
//#include "BROKEN.dec"
//#include "BROKEN.add"
//#include "BROKEN.inc"


camera {
	look_at <0 0 0>
}

// smooth shading follows
