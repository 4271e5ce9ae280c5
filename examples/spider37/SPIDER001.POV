// Modeller export of frame 1: one object, the spider.
/* object SPIDER */
