#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "colors.inc"
#include "shapes.inc"


#declare Default_Texture =
texture {
	pigment { color red .9 }
	finish { ambient .1 phong 1 }
}

//#include "ROBOT.tex"
//#include "ROBOT.dec"
//#include "ROBOT.add"
//#include "ROBOT.inc"


// Robot, exported for PELVAR
#include "colors.inc"

camera {
	location <0 2 -10>
	look_at <0 1 0>
}


	light_source { <10 20 -30> color red 1 green 1 blue 1 }

object {
	light_source { <-5 10 -20>
	color red 0.8 green 0.8 blue 0.7
	spotlight
	point_at <0 1 0>
	tightness 10
	radius 15
	falloff 25
	}
}



