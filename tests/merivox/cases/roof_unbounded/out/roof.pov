/* Texture declarations for object 'roof' */
#declare roof_C1 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 1.000 green 1.000 blue 1.000
}

composite {  /* All Objects */
    #include "roof.inc"

    /*
        Scene extents
        X - Min:   0.0000  Max:  30.0000
        Y - Min: -24.0000  Max:  24.0000
        Z - Min:   0.0000  Max:   7.0000
    */
}

