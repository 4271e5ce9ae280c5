#version 3.7;
global_settings { assumed_gamma 1.0 }

/* Texture declarations for object 'left' */
#declare left_C1 = texture {
    pigment { color rgb <1.000, 0.000, 0.000> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

/* Texture declarations for object 'middle' */
#declare middle_C1 = texture {
    pigment { color rgb <0.000, 1.000, 0.000> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

#declare middle_C2 = texture {
    pigment { color rgb <0.000, 0.000, 1.000> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

/* Texture declarations for object 'right' */
#declare right_C1 = texture {
    pigment { color rgb <0.500, 0.500, 0.500> }
    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }
}

union {  /* All Objects */
    #include "scene.inc"

    bounded_by {
        box { <0.0000, 0.0000, 0.0000>, <21.0000, 1.0000, 2.0000> }
    }

    /*
        Scene extents
        X - Min:   0.0000  Max:  21.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   2.0000
    */
}

camera {
    location <16.8000, 8.9000, -26.3000>
    look_at <10.5000, 0.5000, 1.0000>
}

object {
    light_source { <35.7000, 34.1000, -108.2000> color rgb <1, 1, 1> }
}

