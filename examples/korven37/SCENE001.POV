// Modeller export of frame 1
/* object Body */
triangle { <-2, 0.5, -1>, <2, 0.5, -1>, <2, 1.5, -1> }
triangle { <-2, 0.5, -1>, <2, 1.5, -1>, <-2, 1.5, -1> }
/* object Wheel1 */
triangle { <0, -0.5, 0>, <0.5, 0, 0>, <0, 0.5, 0> }
/*C object Wheel2 CLONEOF Wheel1 */
