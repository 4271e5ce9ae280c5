/* Texture declarations for object 'squares' */
#declare squares_C1 = texture {
    ambient 0.1
    diffuse 0.7
    phong 1.0
    phong_size 70.0
    color red 1.000 green 1.000 blue 1.000
}

composite {  /* All Objects */
    #include "squares.inc"

    /*
        Scene extents
        X - Min:   0.0000  Max:  11.0000
        Y - Min:   0.0000  Max:   1.0000
        Z - Min:   0.0000  Max:   0.0000
    */
}

