/* Texture declarations for object 'cam' */
#declare cam_C1 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 1.000 green 1.000 blue 1.000
}

composite {  /* All Objects */
    #include "cam.inc"

    /*
        Scene extents
        X - Min:   0.0000  Max:   2.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   4.0000
    */
}

camera {
    location <6.2000 2.1000 3.2000>
    look_at <1.0000 0.5000 2.0000>
}

object {
    light_source { <21.8000 6.9000 6.8000> color red 1 green 1 blue 1 }
}

