#include "colors.inc"
#include "shapes.inc"


#declare Default_Texture =
texture {
	color red .9
	ambient .1
	phong 1
}

//#include "Details.tex"
//#include "Details.dec"
//#include "Details.add"
//#include "Details.inc"


camera {
location <0 0 -5>
look_at <0 0 0>

camera {
	look_at <1 1 1>
}

	light_source { <1 2 3> color red 1 } }
	light_source { <4 5 6> color Red 1
	spotlight
	falloff 5
/*C object VeryLongName12 */
#declare Ball = { 1 }
