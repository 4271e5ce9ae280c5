#include "colors.inc"
#include "shapes.inc"


#declare Default_Texture =
texture {
	color red .9
	ambient .1
	phong 1
}

//#include "plain.tex"
//#include "plain.dec"
//#include "plain.add"
//#include "plain.inc"


camera {
	location <0 0 -5>
	look_at <0 0 0>
}

