/* Texture declarations for object 'left' */
#declare left_C1 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 1.000 green 0.000 blue 0.000
}

/* Texture declarations for object 'middle' */
#declare middle_C1 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 0.000 green 1.000 blue 0.000
}

#declare middle_C2 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 0.000 green 0.000 blue 1.000
}

/* Texture declarations for object 'right' */
#declare right_C1 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 0.500 green 0.500 blue 0.500
}

composite {  /* All Objects */
    #include "scene.inc"

    bounded_by {
        box { <0.0000 0.0000 0.0000> <21.0000 1.0000 2.0000> }
    }

    /*
        Scene extents
        X - Min:   0.0000  Max:  21.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   2.0000
    */
}

camera {
    location <16.8000 8.9000 -26.3000>
    look_at <10.5000 0.5000 1.0000>
}

object {
    light_source { <35.7000 34.1000 -108.2000> color red 1 green 1 blue 1 }
}

