// The program starts in the layer
